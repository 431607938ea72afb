// Fuzzes the split boss's readers: every section of any ini (text when the
// first byte is '#', else a compiled image) is read as the five types (the
// body, both halves, the burrowing shot and the arena gate) and its
// sub-lines as a placement of each ("pathIDattack1", "attack2StartPos",
// "HexovorrHalfID", "OnEndAttackOne", "pathIDattack3", "strikeID",
// "downTime", "bStartsAsOpen" ...). The props are wired as the level wires
// them and the fight is driven through every stage with the level's and
// the hero's messages, gate kills and boomerangs, then taken down: the hit
// count stays between 0 (or a negative maximum) and the type's maximum, the stage only grows and ends by
// 3, and every state stays in its table.
#include <cstdint>
#include <cstdlib>

#include "FuzzPropSections.h"
#include "FuzzSectionProp.h"
#include "engine/collision/QECollision.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/Hexovorr.h"
#include "game/bosses/HexovorrGate.h"
#include "game/bosses/HexovorrHalf.h"
#include "game/bosses/HexovorrProjectile.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/messages/HeroMessages.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

// A hero that every sphere reaches, so that every contact path runs.
class TouchingHero : public HeroDouble {
public:
    int GetHeroType() override { return type; }
    bool IsInvincible() override { return bInvincible; }
    bool CollidingWithSphere(const QEVector3&, float) override { return true; }
    int type = 0;
    bool bInvincible = false;
};

template <class D, class P> using Made = FuzzSectionProp<D, P>;

void Send(QEProp* p, int id) { EventMessage::SendTo(p, id, nullptr); }

void Fight(QEIni* ini, QEIniLine* section) {
    Made<HexovorrDescriptor, Hexovorr> body;
    Made<HexovorrHalfDescriptor, HexovorrHalf> half;
    Made<HexovorrOtherHalfDescriptor, HexovorrOtherHalf> other;
    Made<HexovorrProjectileDescriptor, HexovorrProjectile> shot;
    Made<HexovorrGateDescriptor, HexovorrGate> gate;
    body.Make(ini, section);
    half.Make(ini, section);
    other.Make(ini, section);
    shot.Make(ini, section);
    gate.Make(ini, section);
    body.Start();
    half.Start();
    other.Start();
    shot.Start();
    gate.Start();
    Hexovorr* b = body.p;
    b->half = half.p;
    half.p->hexovorr = b;
    half.p->otherHalf = other.p;
    other.p->InitialSetup(half.p, b);
    b->projectiles[0] = shot.p;
    half.p->projectiles[0] = shot.p;
    gate.p->strikeTarget = b;
    const int maxHealth = b->maxHealth;

    TouchingHero hero;
    BaseHeroInterface* savedHero = gb.pHeroInterface;
    gb.pHeroInterface = &hero;
    int lastStage = b->stage;
    Send(b, BOSS_MSG_FUNCTION_ON);
    for (int frame = 0; frame < 90; frame++) {
        gb.gameTime += gUpdateTimeDelta;
        hero.matrix.SetTranslation(QEVector(0.0f, 0.0f, (float)(frame % 9) * 150.0f - 600.0f));
        hero.type = frame % 2;
        hero.bInvincible = frame % 5 == 0;
        switch (frame % 15) {
        case 1: {
            JeepKillMessage kill;
            b->Message(&kill);
            break;
        }
        case 4: {
            BoomerangMessage m;
            QECollisionResult at;
            at.pos = half.p->GetPos();
            m.pResult = &at;
            b->Message(&m);
            Check(m.bDeflect);
            half.p->Message(&m);
            other.p->Message(&m);
            break;
        }
        case 7:
            Send(b, BOSS_MSG_HERO_DIED);
            Send(half.p, BOSS_MSG_HERO_DIED);
            Send(b, BOSS_MSG_HERO_RESPAWNED);
            break;
        case 9:
            Send(gate.p, BOSS_MSG_CLOSE);
            Send(b, BOSS_MSG_STOP_MOVING);
            break;
        case 12:
            Send(gate.p, BOSS_MSG_OPEN);
            Send(b, BOSS_MSG_FUNCTION_ON);
            if (b->IsSplit() || b->GetState() == Hexovorr::STATE_IDLE) {
                half.p->TriggerHit(true);
            }
            break;
        default:
            break;
        }
        b->Update();
        half.p->Update();
        other.p->Update();
        shot.p->Update();
        gate.p->Update();
        // A hit is taken only above 0 and a restart refills to at most the maximum.
        Check(b->health <= (maxHealth > 0 ? maxHealth : 0) && b->health >= (maxHealth < 0 ? maxHealth : 0));
        Check(b->stage >= lastStage && b->stage <= 3);
        lastStage = b->stage;
        Check(b->GetState() >= 0 && b->GetState() < Hexovorr::NUM_STATES);
        Check(half.p->GetState() >= -1 && half.p->GetState() < HexovorrHalf::NUM_STATES);
        Check(other.p->GetState() >= 0 && other.p->GetState() < HexovorrOtherHalf::NUM_STATES);
        Check(shot.p->GetState() >= 0 && shot.p->GetState() < HexovorrProjectile::NUM_STATES);
        Check(shot.p->furrows.count <= HexovorrProjectile::FURROWS);
        Check(gate.p->GetState() >= 0 && gate.p->GetState() < HexovorrGate::NUM_STATES);
    }
    gb.pHeroInterface = savedHero;
    gate.Unmake();
    shot.Unmake();
    other.Unmake();
    half.Unmake();
    body.Unmake();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Fuzz_ReadPropSections(data, size, "splitboss.ini", 3, Fight);
}
