#include "game/demo/DemoFountain.h"

#include "engine/core/QEHeap.h"
#include "engine/core/QERand.h"
#include "engine/core/QETrig.h"
#include "engine/core/System_GC.h"

namespace {

const f32 kDropsPerSecond = 70.0f;

// Full for most of a drop's life, then gone; a little smaller as it fades.
QEParticleSystem::Envelope gFountainEnvelope[3] = {
    {0.0f, 1.0f, 1.0f, 0.0f, 0.0f},
    {0.6f, 0.9f, 1.0f, 0.0f, 0.0f},
    {1.0f, 0.0f, 0.6f, 0.0f, 0.0f},
};

} // namespace

void DemoFountainDescriptor::Init() {
    QEBaseParticleSystemDescriptor::Init();
    numSubTextures = 4;
    recipNumSubTextures = 0.25f;
}

void DemoFountain::Init() {
    QEParticleSystem::Init();
    halfWidth = halfHeight = 5.0f;
    acceleration = QEVector(0.0f, -900.0f, 0.0f);
    floorBounce = 0.45f;
    floorRestMargin = 2.0f;
    textureAnimationSpeed = 6.0f;
    SetEnvelope(gFountainEnvelope, 3);
    SetMaxParticleAge(2.4f);
    owed = 0.0f;
    seed = 0x5EED;
}

void DemoFountain::LoadDone() {
    QEParticleSystem::LoadDone();
    // Drops live in the fountain's own space: born at its origin, bouncing
    // on its floor at height 0, drawn through its placement.
    matrix = loadInfo.matrix;
    floorHeight = 0.0f;
}

void DemoFountain::EmitParticles() {
    owed += kDropsPerSecond * gUpdateTimeDelta;
    for (; owed >= 1.0f; owed -= 1.0f) {
        QEParticle* p = CreateParticle();
        if (!p) {
            owed = 0.0f; // the pool is spent: skip these drops
            return;
        }
        ParticleData* d = Data(p);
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

QEPropDescriptor* DemoFountain_CreateDescriptor() { return QE_NEW DemoFountainDescriptor; }
QEProp* DemoFountain_Create(QEPropDescriptor*) { return QE_NEW DemoFountain; }
