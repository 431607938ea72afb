#include "game/demo/DemoFountain.h"

#include "engine/core/QEHeap.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "engine/render/effects/QEParticleSystem.h"

namespace {

const f32 kDropsPerSecond = 70.0f;

} // namespace

void DemoFountain::Init() {
    QEProp::Init();
    matrix.SetIdentity();
    pLocalToWorld = &matrix;
    pSystem = nullptr;
    bSystemPlaced = false;
    owed = 0.0f;
    seed = 0x5EED;
}

void DemoFountain::LoadDone() {
    QEProp::LoadDone();
    matrix = loadInfo.matrix;
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CreatePropDeferred("FountainPS", &pSystem);
    }
}

void DemoFountain::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CancelPropDeferred(&pSystem);
    }
    pSystem = nullptr;
    QEProp::Deinit();
}

void DemoFountain::Update() {
    QEParticleSystem* s = GetSystem();
    if (!s) {
        return;
    }
    if (!bSystemPlaced) {
        // Drops live in the fountain's own space: born at its origin,
        // bouncing on its floor at height 0, drawn through its placement.
        s->matrix = matrix;
        s->floorHeight = 0.0f;
        s->floorBounce = 0.45f;
        s->floorRestMargin = 2.0f;
        bSystemPlaced = true;
    }
    owed += kDropsPerSecond * gUpdateTimeDelta;
    for (; owed >= 1.0f; owed -= 1.0f) {
        QEParticle* p = s->CreateParticle();
        if (!p) {
            owed = 0.0f; // the system is not running or the pool is spent: skip these drops
            return;
        }
        QEParticleSystem::ParticleData* d = QEParticleSystem::Data(p);
        const f32 turn = QERand_Float(&seed, 0.0f, 6.2831853f);
        const f32 out = QERand_Float(&seed, 40.0f, 130.0f);
        d->velocity = QEVector(out * _table_sinf(turn), QERand_Float(&seed, 460.0f, 560.0f),
                               out * _table_sinf(turn + 1.5707963f));
        d->spin = QERand_Float(&seed, -3.0f, 3.0f);
        d->scaleMultiplier = QERand_Float(&seed, 0.7f, 1.2f);
        p->frame = QERand_Float(&seed, 0.0f, 4.0f);
        p->position.y += 5.0f; // just above the floor it bounces on
    }
}

QEProp* DemoFountain_Create(QEPropDescriptor*) { return QE_NEW DemoFountain; }
