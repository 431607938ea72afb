// Fuzzes the water species' types and placements: any ini (text when the
// first byte is '#', else a compiled image) is read as type sections, taken
// in turn as a Shark, a Barracuda, a Croc and a MorayEel ("croctype" of any
// value, a "NodePrefix" naming no nodes or longer than any node name,
// ranges of 0 or below, reference and animation names the model lacks); a
// section's sub-lines place one enemy, which is offered the hero, sent into
// its attack and its turn-around, hit by a projectile, bitten and run for a
// few frames, one of them a step of 0. Whatever is read, the shark's type
// keeps its forced body and no gravity, the eel's segments are lengths (0
// or more, finite), and nothing the enemy computes is NaN.
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzEnemyTypes.h"
#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/ModelModules.h"
#include "framework/PXPropEx.h"
#include "framework/PropFlags.h"
#include "game/enemies/water/Barracuda.h"
#include "game/enemies/water/Croc.h"
#include "game/enemies/base/Enemies.h"
#include "game/enemies/water/MorayEel.h"
#include "game/enemies/water/Shark.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/props/base/PropMessages.h"

namespace {

const int kMaxDescriptors = 8;

// A broken rule names its line before the run stops.
void Check(bool ok, int line = __builtin_LINE()) {
    if (!ok) {
        fprintf(stderr, "WaterEnemyFuzz: the check at line %d failed\n", line);
        abort();
    }
}

bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

typedef FuzzEnemyKind Kind;
const Kind kKinds[] = {
    {Shark_CreateDescriptor, Shark_Create},
    {Barracuda_CreateDescriptor, Barracuda_Create},
    {Croc_CreateDescriptor, Croc_Create},
    {MorayEel_CreateDescriptor, MorayEel_Create},
};
const int kKindCount = (int)(sizeof(kKinds) / sizeof(kKinds[0]));
enum { KIND_SHARK, KIND_BARRACUDA, KIND_CROC, KIND_EEL };

void CheckType(int which, EnemyDescriptor* d) {
    if (which == KIND_SHARK) {
        SharkDescriptor* s = (SharkDescriptor*)d;
        Check(s->colObjDesc.radius == 100.0f && s->colObjDesc.heightOffset == 10.0f);
        Check(s->movementDesc.gravity == 0.0f && s->fallDeathHeight == 0.0f);
        Check(s->noseColObjDesc.radius == 40.0f && s->noseColObjDesc.maxIterations == 3);
    } else if (which == KIND_BARRACUDA) {
        Check(d->movementDesc.gravity == 0.0f && !d->bUseQuickHeadDetection);
    } else if (which == KIND_EEL) {
        MorayEelDescriptor* e = (MorayEelDescriptor*)d;
        Check(e->movementDesc.gravity == 0.0f && (e->searchMask & 0x2000000) == 0);
        for (float l : e->segmentLengths) {
            Check(std::isfinite(l) && l >= 0.0f);
        }
    }
}

void Place(int which, EnemyDescriptor* d, QEIni* ini, QEIniLine* section, int round) {
    const Kind& kind = kKinds[which];
    Enemy* e = (Enemy*)kind.create(d);
    e->pDescriptor = d;
    e->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        e->LoadLine(l);
    }
    e->CreateGeometry();
    e->LoadDone();
    e->Resolve();
    e->OnPropSwapIn();
    e->Reset();
    if (which == KIND_CROC) {
        const int k = ((Croc*)e)->kind;
        Check(((Croc*)e)->IsWaterCroc() == (k == Croc::KIND_WATER));
    }
    const float dt = gUpdateTimeDelta;
    for (int frame = 0; frame < 8; frame++) {
        gUpdateTimeDelta = frame == 5 ? 0.0f : 1.0f / 30.0f;
        e->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE;
        AttackRequestMsg offer;
        offer.Init(e, e->GetPos() + QEVector(40.0f * frame, 0.0f, -60.0f), 30.0f, false, QEVector(0.0f, 0.0f, 0.0f),
                   2, true, false, false, true, true);
        e->Message(&offer);
        if (frame == 1) {
            e->SetState(Enemy::STATE_ATTACK, true);
        } else if (frame == 3) {
            e->SetState((round & 1) ? Enemy::STATE_OTHER : Enemy::STATE_ALERT, true);
        } else if (frame == 4) {
            HitByProjectileMessage shot;
            shot.bOwnedByHero = 1;
            e->Message(&shot);
            TargetRequestMsg aim;
            aim.Init(MSG_TARGET_REQUEST_RANG);
            aim.bFlag = 1;
            e->Message(&aim);
        } else if (frame == 6) {
            IveBittenYouMsg bite;
            e->Message(&bite);
        }
        e->Update();
        e->Draw();
        d->Update();
        Check(Finite(e->GetPos()) || !Finite(e->movement.startPosition.ToVector3()));
        Check(Finite(e->movement.velocity.ToVector3()) || !Finite(e->movement.startPosition.ToVector3()));
        if (which == KIND_EEL) {
            MorayEel* eel = (MorayEel*)e;
            Check(std::isfinite(eel->extension) && std::isfinite(eel->extensionSpeed));
            for (const NodeLookAtIK& l : eel->lookAt) {
                Check(std::isfinite(l.yaw) && std::isfinite(l.pitch));
            }
        }
    }
    gUpdateTimeDelta = dt;
    e->Deinit();
    e->~Enemy();
    ::operator delete((void*)e);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzEnemy_ReadTypes<EnemyDescriptor>(
        data, size, kKinds, kKindCount, kMaxDescriptors, [](int which, EnemyDescriptor* d) { CheckType(which, d); },
        [](int which, EnemyDescriptor* d, QEIni* ini, QEIniLine* section, int round) { Place(which, d, ini, section, round); });
}
