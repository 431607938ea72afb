/*
 * Turns the level data's spheres into static collision. LoadLine counts, allocates and fills the
 * records, LoadDone registers them, and Deinit switches them off. Registration hands out addresses
 * inside the records, so the block is allocated once at its final size and never moved. Deinit
 * leaves a chunk heap's block alone and puts any other on a list that
 * CollideSphereProp_FreeRetired empties.
 */
#include "game/traversal/pickups/CollideSphereProp.h"

#include <cstring>
#include <new>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "platform/os.h"

namespace {

// Blocks of props taken down with no heap pushed (a list of the blocks;
// the first word of each holds the next).
struct Retired {
    Retired* pNext;
    PickupBlock block;
};
// One list for all props.
Retired* gpRetired = nullptr;

void Retire(PickupBlock* block) {
    Retired* r = new (std::nothrow) Retired;
    if (!r) {
        // Keeping the block reachable matters more than its bytes.
        block->pData = nullptr;
        return;
    }
    // Ownership moves to the list: the caller's block is emptied afterwards, so the memory has one
    // owner.
    r->block = *block;
    r->pNext = gpRetired;
    gpRetired = r;
    *block = PickupBlock{};
}

void FillSphere(QEIniLine* line, CollideSphereProp::Sphere* s, QEProp* owner) {
    s->centre = QEVector(0.0f, 0.0f, 0.0f);
    // A sub-line without a radius keeps 0, which LoadDone leaves out.
    s->radius = 0.0f;
    s->info = QECollisionInfo{};
    s->info.ownerWord = 0;
    s->info.enabled = 1;
    s->info.prop = owner;
    PickupBlock_ForEachSubLine(line, [s](QEIniLine* sub) {
        sub->LoadVector3("pos", &s->centre) || sub->LoadFloat("radius", &s->radius);
    });
}

} // namespace

void CollideSphereProp_FreeRetired() {
    while (gpRetired) {
        Retired* r = gpRetired;
        // The head moves on first, because the node's link is gone once it is deleted.
        gpRetired = r->pNext;
        PickupBlock_Free(&r->block);
        delete r;
    }
}

void CollideSphereProp::Init() {
    QEProp::Init();
    sphereCount = 0;
    pSpheres = nullptr;
    sphereBlock = PickupBlock{};
}

void CollideSphereProp::CreateGeometry() {
    QEProp::CreateGeometry();
    pModel = nullptr;
}

bool CollideSphereProp::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line)) {
        return true;
    }
    if (!line->IsField("Sphere")) {
        return false;
    }
    if (pSpheres) {
        OSReport("CollideSphereProp: a second Sphere block is ignored\n");
        return true;
    }
    int n = 0;
    // Counted in a pass of its own, so that the block gets its final size: three sub-lines of
    // which two are "sphere" need two records.
    PickupBlock_ForEachSubLine(line, [&n](QEIniLine* sub) { n += sub->IsField("sphere") ? 1 : 0; });
    if (n == 0) {
        return true;
    }
    // On failure the line still counts as handled, and sphereCount stays 0, so the later steps
    // have nothing to do.
    if (!PickupBlock_Alloc(&sphereBlock, sizeof(Sphere) * (size_t)n)) {
        OSReport("CollideSphereProp: no room for %d spheres\n", n);
        return true;
    }
    pSpheres = static_cast<Sphere*>(sphereBlock.pData);
    // Sub-lines of another name would take records never filled: skipped.
    PickupBlock_ForEachSubLine(line, [this, n](QEIniLine* sub) {
        if (sub->IsField("sphere") && sphereCount < n) {
            FillSphere(sub, &pSpheres[sphereCount++], this);
        }
    });
    return true;
}

void CollideSphereProp::LoadDone() {
    QEProp::LoadDone();
    QESceneManager* scene = QESceneManager::GetInstance();
    QECollisionManager* manager = scene ? scene->GetCollisionManager() : nullptr;
    if (!manager) {
        return;
    }
    for (int i = 0; i < sphereCount; i++) {
        Sphere& s = pSpheres[i];
        // Written this way round, the test also turns away a radius that is not a number, as well
        // as zero and negative ones. The other spheres are still added.
        if (!(s.radius > 0.0f)) {
            OSReport("CollideSphereProp: sphere %d has no radius; left out\n", i);
            s.info.enabled = 0;
            continue;
        }
        manager->AddSphere(&s.centre, s.radius, 0.0f, QEVector4{1.0f, 1.0f, 1.0f, 1.0f}, QECOLLISION_MODE_STATIC,
                           &s.info, SURFACE_FLAGS);
    }
}

void CollideSphereProp::Deinit() {
    for (int i = 0; i < sphereCount; i++) {
        // The manager's items still point at these infos, so they are switched off and lose the
        // prop before the prop lets go of the block.
        pSpheres[i].info.enabled = 0;
        pSpheres[i].info.prop = nullptr;
    }
    // A chunk heap's block goes with the chunk, after its collision.
    if (sphereBlock.pData && !sphereBlock.pHeap) {
        Retire(&sphereBlock);
    }
    // This drops the reference without freeing anything.
    sphereBlock = PickupBlock{};
    pSpheres = nullptr;
    sphereCount = 0;
    QEProp::Deinit();
}

void CollideSphereProp::Message(QEMessage* message) { QEProp::Message(message); }
