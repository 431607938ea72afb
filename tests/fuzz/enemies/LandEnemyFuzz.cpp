// Fuzzes the ground enemies' types and placements: any ini (text when the
// first byte is '#', else a compiled image) is read as type sections, the
// first as a LandEnemy, then a Vorrath02, a Vorrith, the two swimmers, the
// crab, the winged enemy and the lava enemy, and so on round (attack pattern blocks with
// any sub-lines, refNode lines of any length, animation names the script
// lacks); a section's sub-lines place one enemy (the Vorrith's AttackWall
// and the crab's bRiseFromGround among them), which is offered the hero,
// sent into its attack, thrown out by another enemy (now and then onto its
// own feet), woken, set on fire and run for a few frames. Whatever is
// read, a swimmer's type floats with a radius of 150, a
// pattern lunges only with a window whose last frame is after its first,
// counts at most five hit points, the idle count stays 1 to 3, and nothing
// the enemy computes is NaN.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzEnemyTypes.h"
#include "FuzzStart.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/ModelModules.h"
#include "framework/PXPropEx.h"
#include "framework/PropFlags.h"
#include "game/enemies/base/Enemies.h"
#include "game/enemies/land/LandEnemy.h"
#include "game/enemies/land/LavaVorr.h"
#include "game/enemies/land/LavaVorrUnderLava.h"
#include "game/enemies/land/VorrCrab.h"
#include "game/enemies/land/Vorrath02.h"
#include "game/enemies/land/Vorrith.h"
#include "game/enemies/land/WingVorr.h"

namespace {

const int kMaxDescriptors = 10;

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void CheckPattern(const LandEnemyAttackPattern& p) {
    Check(p.hitPointCount >= 0 && p.hitPointCount <= LandEnemyAttackPattern::MAX_HIT_POINTS);
    Check(!p.HasLunge() || p.lungeLastFrame > p.lungeFirstFrame);
    Check(p.lungeSpeed == 0.0f || p.lungeDistance != 0.0f);
}

typedef FuzzEnemyKind Kind;
const Kind kKinds[] = {
    {LandEnemy_CreateDescriptor, LandEnemy_Create},
    {Vorrath02_CreateDescriptor, Vorrath02_Create},
    {Vorrith_CreateDescriptor, Vorrith_Create},
    {LavaVorr_UnderLava_CreateDescriptor, LavaVorr_UnderLava_Create},
    {Vorrath_UnderWater_CreateDescriptor, Vorrath_UnderWater_Create},
    {VorrCrab_CreateDescriptor, VorrCrab_Create},
    {WingVorr_CreateDescriptor, WingVorr_Create},
    {LavaVorr_CreateDescriptor, LavaVorr_Create},
};
const int kKindCount = (int)(sizeof(kKinds) / sizeof(kKinds[0]));
const int kFirstSwimmer = 3;

void Place(const Kind& kind, LandEnemyDescriptor* d, QEIni* ini, QEIniLine* section, int round) {
    LandEnemy* e = (LandEnemy*)kind.create(d);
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
    const float dt = gUpdateTimeDelta;
    gUpdateTimeDelta = 1.0f / 30.0f;
    for (int frame = 0; frame < 6; frame++) {
        e->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE;
        AttackRequestMsg offer;
        offer.Init(e, e->GetPos() + QEVector(40.0f * frame, 0.0f, -60.0f), 30.0f, false, QEVector(0.0f, 0.0f, 0.0f),
                   2, true, false, false, true, true);
        e->Message(&offer);
        if (frame == 1) {
            e->SetState(Enemy::STATE_ATTACK, true);
        } else if (frame == 3) {
            SpawnFromEnemyMessage thrown;
            const QEVector3 at = e->GetPos();
            thrown.Init(at, (round & 1) ? at : at + QEVector(300.0f, 0.0f, 0.0f));
            e->Message(&thrown);
        } else if (frame == 4) {
            QEMessage faster = {};
            faster.id = (round & 2) ? LandEnemy::MSG_INCREASE_SPEED : LandEnemy::MSG_NORMAL_SPEED;
            e->Message(&faster);
        } else if (frame == 5) {
            QEMessage wake = {};
            wake.id = (round & 4) ? PROPFLAG_MSG_FUNCTION_ON : 230;
            e->Message(&wake);
        }
        e->Update();
        e->Draw();
        d->Update();
        Check(Finite(e->GetPos()) || !Finite(e->movement.startPosition.ToVector3()));
        Check(std::isfinite(e->flightParam) && e->rangedCooldown >= 0.0f);
        if (&kind == &kKinds[kKindCount - 1]) {
            const int throwers = ((LavaVorrDescriptor*)d)->longRangeAttackers;
            Check(throwers >= 0 && throwers <= 2);
        }
    }
    gUpdateTimeDelta = dt;
    e->Deinit();
    if (&kind == &kKinds[kKindCount - 1]) {
        Check(((LavaVorrDescriptor*)d)->longRangeAttackers == 0); // the only one of its type is gone
    }
    e->~LandEnemy();
    ::operator delete((void*)e);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzEnemy_ReadTypes<LandEnemyDescriptor>(
        data, size, kKinds, kKindCount, kMaxDescriptors, [](int which, LandEnemyDescriptor* d) {
            CheckPattern(d->attackPatternMelee);
            CheckPattern(d->attackPatternMeleeLarge);
            CheckPattern(d->attackPatternRanged);
            Check(d->idleCount >= 1 && d->idleCount <= 3);
            if (which == kFirstSwimmer || which == kFirstSwimmer + 1) {
                Check(d->movementDesc.gravity == 0.0f && d->collisionRadius == 150.0f && d->collisionOffsetY == 0.0f);
            }
        },
        [](int which, LandEnemyDescriptor* d, QEIni* ini, QEIniLine* section, int round) { Place(kKinds[which], d, ini, section, round); });
}
