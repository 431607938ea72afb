// The crab boss's pit: the bosses' arena with the crab's rig (its nine
// reference points, the eye meshes, the neck, shoulder and eye-stem nodes
// and a clip script of its nine anims with the claw events), a camera and
// a target that record what they are sent, a hero body for the drown timer,
// and the crab placed facing -Z at the origin with its ink jet bound.
#pragma once

#include <memory>
#include <string>

#include "game/bosses/RigArena.h"
#include "game/bosses/crab/EyeProp.h"
#include "game/bosses/crab/HermitCrab.h"
#include "game/bosses/crab/HermitCrabAttack.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/hero/Zu.h"

namespace {

typedef BossRow<HermitCrabDescriptor, HermitCrab> CrabRow;
typedef BossRow<PXPropExDescriptor, EyeProp> EyeRow;

struct PlainAttackRow {
    typedef PXPropDescriptor Descriptor;
    typedef HermitCrabAttack Prop;
    static QEPropDescriptor* CreateDescriptor() { return DescriptorCreatorHelper<PXPropDescriptor>::Create(); }
    static QEProp* CreateProp(QEPropDescriptor* d) { return HermitCrabAttack_Create(d); }
};

class CrabArena : public RigArena {
protected:
    CrabArena() : RigArena("crab", BossRig_Crab, 40) {}
    void SetUp() override {
        RigArena::SetUp();
        zu = std::make_unique<Zu>();
        savedZu = gb.pHero;
        gb.pHero = zu.get();
    }
    void TearDown() override {
        RigArena::TearDown();
        gb.pHero = savedZu;
        zu.reset();
    }
    // A crab of the type keys and placement, with its jet and its two eye
    // props, the fight started (it updates).
    HermitCrab* Crab(const std::string& keys = "MaxHealth = 10\n", bool bStart = true,
                     const std::string& placement = "pos = 0 0 0\n") {
        HermitCrab* c = Place<CrabRow>(Type<CrabRow>("BadFile = crab\n" + keys), placement);
        ListenForDeath(&c->onDeath);
        QEPropDescriptor* jetType = Type<PlainAttackRow>();
        c->inkAttack = PlaceProp<PlainAttackRow>(jetType, "");
        QEPropDescriptor* eyeType = Type<EyeRow>();
        for (EyeProp*& e : c->eyeProps) {
            e = PlaceProp<EyeRow>(eyeType, "");
        }
        if (bStart) {
            EventMessage::SendTo(c, BOSS_MSG_FUNCTION_ON, nullptr);
        }
        return c;
    }
    // A boomerang hit on the collision info; true when it went on to the
    // character (which writes its hit sound into the reply).
    bool Rang(HermitCrab* c, QECollisionInfo* info) {
        QECollisionResult r;
        r.Init();
        r.info = info;
        r.normal = QEVector(0.0f, 0.0f, -1.0f);
        BoomerangMessage m;
        m.pResult = &r;
        c->Message(&m);
        return m.hitSound != HIT_SOUND_DEFAULT;
    }
    bool Eye(HermitCrab* c, int eye) { return Rang(c, &c->eyeInfos[eye]); }
    // The request the attack manager would send for a target at pos.
    void Offer(HermitCrab* c, const QEVector3& pos, bool bRecentlyHit = false) {
        target.matrix.SetTranslation(pos);
        AttackRequestMsg m;
        m.Init(&target, pos, 30.0f, bRecentlyHit, QEVector(0, 0, 1), 2, false, false, false, false, false);
        c->Message(&m);
    }
    void Seconds(QEProp* p, float s) { Frames(p, (int)(s * 30.0f + 0.5f)); }
    bool Plays(HermitCrab* c, int eye, int anim) const { return c->EyePlays(eye, anim); }

    LogProp target;
    std::unique_ptr<Zu> zu;
    QEProp* savedZu = nullptr;
};

} // namespace
