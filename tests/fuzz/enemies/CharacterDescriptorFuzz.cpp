// Fuzzes the character descriptor: any ini (text when the first byte is '#',
// else a compiled image) is read as character type sections, each loaded,
// resolved and taken down as a chunk does, on a fixture model ("wolf":
// rag-doll nodes z_wolf_pelvis, z_wolf_spine, z_wolf_head with rag-doll
// records, and a reference point "body") when a section names it. Whatever
// is read, the shadow point has no node, the shadow alpha is 0.8 or 1, and
// a rag-doll type lends exactly three distinct dolls.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "framework/PropFlags.h"
#include "engine/render/model/ModelModules.h"
#include "framework/PXProp.h"
#include "framework/PXPropEx.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterDescriptor.h"
#include "game/flow/services/GameGlobals.h"
#include "game/actors/RagDollSkeleton.h"
#include "tools/anm/AnmWriter.h"
#include "tools/mdl/MdlWriter.h"

namespace {

typedef PXPropExCreationRow<CharacterDescriptor, Character> CharacterRow;

const int kMaxDescriptors = 8;

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

// The fixture's files, handed out into the arena as the loaders want them
// (they use the images in place) and freed after each input.
std::vector<RkvInputFile> gFiles;

void* Load(const char* name, int* outSize, void*, int, int* reserved) {
    return Fuzz_HandOutFile(gFiles, name, outSize, reserved);
}

void Start() {
    std::vector<AnmNode> nodes(3);
    MdlModel wolf;
    wolf.materials = {"wood"};
    MdlSubObject box;
    box.name = "box";
    MdlPart faces;
    const float size[3] = {1, 1, 1}, at[3] = {0, 0, 0};
    const uint8_t white[4] = {255, 255, 255, 255};
    Mdl_AddBox(&faces, size, at, white);
    box.parts = {faces};
    wolf.subObjects = {box};
    RagDollSkeleton_Add(&wolf, &nodes);
    std::vector<u8> mdl, mdg, anm, ang;
    std::string error;
    Check(Mdl_Write(wolf, &mdl, &mdg, &error) && Anm_Write(nodes, &anm, &ang, &error));
    gFiles = {{"wolf.mdl", mdl}, {"wolf.mdg", mdg}, {"wolf.anm", anm}, {"wolf.ang", ang}};
    Fuzz_StartDisc(gFiles, Load);
}

// Everything a character asks of its type's descriptor, checked.
void Exercise(CharacterDescriptor* d) {
    d->Resolve();
    Check(d->defaultShadowPoint.nodeIndex == -1);
    Check(d->shadowAlpha == 0.8f || (d->pAdditiveShadowProp && d->shadowAlpha == 1.0f));
    Check(d->pShadowProp == (PXDropShadow*)gb.pDropShadow); // no scene manager: nothing additive
    QECharacterDynamics* lent[CharacterDescriptor::RagDollPool::SIZE + 1];
    for (QECharacterDynamics*& doll : lent) {
        doll = d->ragDolls.FindRagDoll();
    }
    const bool bPool = d->HasFlag(CHARACTER_FLAG_RAGDOLL);
    for (int i = 0; i < CharacterDescriptor::RagDollPool::SIZE; i++) {
        Check((lent[i] != nullptr) == bPool);
        for (int j = 0; j < i && bPool; j++) {
            Check(lent[i] != lent[j]);
        }
    }
    Check(lent[CharacterDescriptor::RagDollPool::SIZE] == nullptr);
    d->ragDolls.Clear(lent[1]);
    Check(d->ragDolls.FindRagDoll() == lent[1]);
    for (QECharacterDynamics* doll : lent) {
        d->ragDolls.Clear(doll);
    }
}

// One character placed by the section's sub-lines, loaded, run and taken
// down as a chunk does.
void Place(CharacterDescriptor* d, QEIni* ini, QEIniLine* section) {
    Character* c = (Character*)CharacterRow::CreateProp(d);
    c->pDescriptor = d;
    c->Init();
    bool bMissionLine = false, bRetryLine = false;
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        bMissionLine |= l->IsField("missionID");
        bRetryLine |= l->IsField("retryMissionID");
        c->LoadLine(l);
    }
    c->CreateGeometry();
    c->LoadDone();
    c->Resolve();
    Check(c->platformId == 0 && c->GetPlatform() == nullptr);
    c->Reset();
    Check(!bMissionLine || bRetryLine || c->missionIDs.retry == c->missionIDs.during);
    const float dt = gUpdateTimeDelta;
    gUpdateTimeDelta = 1.0f / 30.0f;
    for (int frame = 0; frame < 3; frame++) {
        c->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE;
        c->Update();
        c->moveMode = frame + 1;
        c->yawMode = c->pitchMode = frame + 1;
        c->moveSpeed = 100.0f;
        c->UpdateVelocity();
        c->UpdateMovement();
        c->PlatformUpdate();
        c->Draw();
        const QEVector3 pos = c->GetPos();
        const QEVector3 moved = c->movement.position.ToVector3();
        Check((pos.x == moved.x && pos.y == moved.y && pos.z == moved.z) || pos.x != pos.x || pos.y != pos.y ||
              pos.z != pos.z);
    }
    gUpdateTimeDelta = dt;
    c->Deinit();
    c->~Character();
    ::operator delete((void*)c);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        Start();
        bStarted = true;
    }
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!Fuzz_LoadIni(data, size, "global.model", &aligned, &ini)) {
        return 0;
    }
    ModelModules_Start();
    Fuzz_StartPropModule();
    std::vector<CharacterDescriptor*> descriptors;
    for (QEIniLine* l = ini.GetFirstLine(); l && (int)descriptors.size() < kMaxDescriptors; l = ini.GetNextLine(l)) {
        if (!l->GetSectionName()) {
            continue;
        }
        CharacterDescriptor* d = (CharacterDescriptor*)CharacterRow::CreateDescriptor();
        d->Init();
        d->ParseGMSection(&ini, l);
        // The type's script would give the fixture model its animation.
        if (d->pModelName && Str_CompareIgnoreCase(d->pModelName, "wolf") == 0) {
            d->pAnimationName = d->pModelName;
        }
        d->CreateGeometry();
        d->LoadDone();
        descriptors.push_back(d);
        if (l->GetNmbrOfSubLines() > 0) {
            d->Resolve();
            Place(d, &ini, l);
        }
    }
    for (CharacterDescriptor* d : descriptors) {
        Exercise(d);
    }
    for (CharacterDescriptor* d : descriptors) {
        d->Deinit();
        delete d;
    }
    ini.Deinit();
    ModelModules_Stop();
    Fuzz_FreeHandedOut();
    return 0;
}
