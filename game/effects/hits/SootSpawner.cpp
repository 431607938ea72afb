/*
 * Places a fixed set of soot props in rotation, so no prop is created at a burn. Resolve collects
 * them, Spawn hands out the one at next, and Deinit frees the pointer array but not the props.
 */
#include "game/effects/hits/SootSpawner.h"

#include "engine/core/QEHeap.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PXProp.h"

void SootSpawner::Init() {
    QEProp::Init();
    ppSoot = nullptr;
    sootCount = 0;
    next = 0;
}

void SootSpawner::Resolve() {
    QEProp::Resolve();
    QESceneManager* scene = QESceneManager::GetInstance();
    QEPropDescriptor* soot = scene ? scene->FindDescriptor("FX014_Soot") : nullptr;
    delete[] ppSoot; // a second resolve starts again
    ppSoot = nullptr;
    sootCount = next = 0;
    if (!soot) {
        return;
    }
    // Counting first lets the array be allocated at its exact size; the second walk then fills it
    // in the same order.
    int count = 0;
    for (QEProp* p = soot->pFirstInstance; p; p = p->pNextInstance) {
        count++;
    }
    if (count == 0) {
        return;
    }
    ppSoot = QE_NEW QEProp*[count];
    for (QEProp* p = soot->pFirstInstance; p; p = p->pNextInstance) {
        ppSoot[sootCount++] = p;
    }
}

void SootSpawner::Deinit() {
    delete[] ppSoot;
    ppSoot = nullptr;
    sootCount = next = 0;
    QEProp::Deinit();
}

void SootSpawner::Spawn(QEVector3 pos, float scale) {
    if (sootCount <= 0) {
        return;
    }
    QEProp* soot = ppSoot[next];
    static_cast<PXProp*>(soot)->SetPos(pos);
    if (Matrix* m = soot->pLocalToWorld) {
        // Sized from its unit axes: a prop reused every few burns keeps the
        // size of its latest one instead of growing by each.
        m->SetXAxis(Normalise(*m->XAxis3()) * scale);
        m->SetYAxis(Normalise(*m->YAxis3()) * scale);
        m->SetZAxis(Normalise(*m->ZAxis3()) * scale);
    }
    soot->SimpleMessage(MSG_TOGGLE);
    // Wraps to reuse the oldest placement: with three props the indices run 0, 1, 2, 0, so the
    // fourth burn moves the first prop.
    next = next + 1 >= sootCount ? 0 : next + 1;
}

void SootSpawner_ServiceSpawn(QEProp* spawner, const QEVector3& pos, float scale) {
    if (spawner) {
        static_cast<SootSpawner*>(spawner)->Spawn(pos, scale);
    }
}
