// Fuzzes the magma boss's readers: every section of any ini (text when the
// first byte is '#', else a compiled image) is read as the boss's type and
// as its rock's type, and its sub-lines as a placement of each (the attack
// pattern blocks with any number of "refNode" lines, unknown anim names,
// "SpawnerPoints" with any number of "waypoint" lines, "spawnerID%d",
// "mortarCannonID" and ids that do not resolve). The boss gets its five
// rocks and a shock wave as the scene would bind them, and both variants'
// fights are driven with attack offers near and far, hits of every kind
// on the chest and elsewhere in every sub-state, the hero's death, the
// objective increments and the level's messages: health stays within its
// maximum, the phase, the volley counter and every state stay in range,
// and no table holds more than it can.
#include <cstdint>
#include <cstdlib>

#include "FuzzPropSections.h"
#include "FuzzSectionProp.h"
#include "engine/collision/QECollision.h"
#include "game/actors/CharacterMessages.h"
#include "game/bosses/magma/MagmaVorrRock.h"
#include "game/bosses/magma/Magmavorr.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/effects/impacts/ShockWave.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/props/base/PropMessages.h"

namespace {

void Send(QEProp* p, int id) { EventMessage::SendTo(p, id, nullptr); }

void Offer(Magmavorr* b, QEProp* target, float distance) {
    const QEVector3 at = QEVector(0.0f, 0.0f, -distance);
    target->pLocalToWorld->SetTranslation(at);
    AttackRequestMsg m;
    m.Init(target, at, 30.0f, false, QEVector(0, 0, 1), 2, true, false, false, true, true);
    b->Message(&m);
}

void Hit(Magmavorr* b, int frame) {
    QECollisionResult r;
    r.Init();
    r.info = frame % 3 == 0 ? &b->vulnerableInfo : &b->collisionInfo;
    QECollisionResult* result = frame % 5 == 0 ? nullptr : &r;
    switch (frame % 3) {
    case 0: {
        RadizuPunchMsg m;
        m.pResult = result;
        b->Message(&m);
        break;
    }
    case 1: {
        HitByProjectileMessage m;
        m.pResult = result;
        m.value = (float)(frame % 4);
        m.bOwnedByHero = 1;
        b->Message(&m);
        break;
    }
    default: {
        BoomerangMessage m;
        m.pResult = result;
        b->Message(&m);
        break;
    }
    }
}

void Fight(QEIni* ini, QEIniLine* section) {
    FuzzSectionProp<MagmavorrDescriptor, Magmavorr> boss;
    boss.Make(ini, section);
    FuzzSectionProp<MagmaVorrRockDescriptor, MagmaVorrRock> rocks[Magmavorr::NUM_ROCKS];
    for (FuzzSectionProp<MagmaVorrRockDescriptor, MagmaVorrRock>& r : rocks) {
        r.Make(ini, section);
    }
    PXPropDescriptor waveType;
    waveType.Init();
    ShockWave* wave = new ShockWave();
    wave->pDescriptor = &waveType;
    wave->pLocalToWorld = nullptr;
    wave->Init();
    Magmavorr* b = boss.p;
    for (int i = 0; i < Magmavorr::NUM_ROCKS; i++) {
        b->rocks[i] = rocks[i].p;
        rocks[i].Start();
    }
    b->pShockWave = wave;
    b->Resolve();
    b->Reset();
    MagmavorrDescriptor* d = b->GetDescriptor();
    for (const MagmaVorrAttackPattern& p : d->patterns) {
        Fuzz_Check(p.count >= 0 && p.count <= MagmaVorrAttackPattern::MAX_REF_POINTS);
    }
    Fuzz_Check(b->spawner.waypointCount >= 0 && b->spawner.waypointCount <= Magmavorr::WAYPOINTS);
    const int most = d->maxHealth > Magmavorr::CANNON_HEALTH ? d->maxHealth : Magmavorr::CANNON_HEALTH;

    HeroDouble hero;
    BaseHeroInterface* savedHero = gb.pHeroInterface;
    gb.pHeroInterface = &hero;
    HeroDouble target;
    Send(b, Magmavorr::MSG_UPDATE_ON);
    for (int frame = 0; frame < 150; frame++) {
        gb.gameTime += gUpdateTimeDelta;
        Offer(b, target.GetProp(), (float)(frame % 9) * 300.0f);
        if (frame % 10 == 0) {
            b->SetState(frame % 20 ? Enemy::STATE_ATTACK : Enemy::STATE_ALERT, true);
        }
        if (frame % 7 == 0) {
            b->SetSubState(frame % Magmavorr::NUM_SUB_STATES, true);
        }
        switch (frame % 11) {
        case 1:
        case 4:
            Hit(b, frame);
            break;
        case 2:
            Send(b, Magmavorr::MSG_OBJECTIVE_INCREMENT);
            break;
        case 3:
            b->helpTimer = 0.0f;
            b->CheckForCallForHelp();
            break;
        case 5:
            Send(b, Magmavorr::MSG_HERO_DIED);
            break;
        case 6:
            b->pCurrentRock = b->rocks[frame % Magmavorr::NUM_ROCKS];
            b->ThrowRockM24();
            break;
        case 7:
            b->spawner.Spawn(b);
            break;
        case 8: {
            CanDrawLockOnTargetMessage m;
            m.Init(b, b->GetPos());
            b->Message(&m);
            Send(b, frame % 2 ? Magmavorr::MSG_UPDATE_OFF : Magmavorr::MSG_UPDATE_ON);
            break;
        }
        case 9:
            if (MagmaVorrRock* r = MagmaVorrRock::Find(b->rocks[frame % 5])) {
                HitByProjectileMessage m;
                m.bOwnedByHero = (u8)(frame % 2);
                r->Message(&m);
            }
            break;
        default:
            break;
        }
        b->Update();
        for (FuzzSectionProp<MagmaVorrRockDescriptor, MagmaVorrRock>& r : rocks) {
            r.p->Update();
        }
        b->Draw();
        Fuzz_Check(b->health <= most);
        Fuzz_Check(b->phase >= 0 && b->phase <= 2);
        Fuzz_Check(b->volleyCounter >= 0 && b->volleyCounter <= 2);
        Fuzz_Check(b->GetState() >= -1 && b->GetState() < Enemy::NUM_SUPER_STATES);
        Fuzz_Check(b->GetSubState() >= -1 && b->GetSubState() < Magmavorr::NUM_SUB_STATES);
    }
    gb.pHeroInterface = savedHero;
    boss.Unmake();
    wave->Deinit();
    delete wave;
    waveType.Deinit();
    for (FuzzSectionProp<MagmaVorrRockDescriptor, MagmaVorrRock>& r : rocks) {
        r.Unmake();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Fuzz_ReadPropSections(data, size, "magmaboss.ini", 3, Fight);
}
