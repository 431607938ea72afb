// The demo enemy's answers: a close-combat enemy target at its aim point,
// its aim and radius, boomerang hits, bites; no hero, no harm. In close
// combat it deflects every fourth melee strike and is frozen by the latch.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/QEHeap.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/standins/StandInEnemies.h"

namespace {

TEST(DemoEnemyTest, ItIsACloseCombatTargetAnsweringAtItsAimPoint) {
    // Declared before prop, so the enemy is destroyed first and its type after it.
    std::unique_ptr<QEPropDescriptor> type(DemoEnemy_CreateDescriptor());
    type->Init();
    type->LoadDone();
    // The literal pins the value of CLOSE_COMBAT_BIT: a changed constant fails here even if the
    // enemy's mask changes with it.
    EXPECT_EQ(type->searchMask & ((u32)PROP_Enemy | DemoEnemy::CLOSE_COMBAT_BIT), (u32)PROP_Enemy | 0x800000u);
    std::unique_ptr<QEProp> prop(DemoEnemy_Create(type.get()));
    DemoEnemy* e = static_cast<DemoEnemy*>(prop.get());
    e->pDescriptor = type.get();
    e->Init();
    Matrix at;
    at.SetIdentity();
    at.SetTranslation(QEVector(100.0f, 20.0f, -300.0f));
    // The enemy keeps a pointer to this local matrix, so the matrix has to last until the enemy is
    // done with it.
    e->pLocalToWorld = &at;
    QEProp* savedHero = gb.pHero;
    gb.pHero = nullptr;
    e->Update(); // no hero: nothing to attack

    // Both kinds of request get the same answer: the feet at 20 plus 60 gives an aim height of 80.
    for (s32 id : {MSG_TARGET_REQUEST_BITE, MSG_TARGET_REQUEST_RANG}) {
        TargetRequestMsg ask;
        ask.Init(id);
        e->Message(&ask);
        ASSERT_EQ(ask.answers.GetCount(), 1u) << id;
        const TargetRequestMsg::TargetNode& n = ask.answers.GetItem(0);
        EXPECT_EQ(n.pProp, e);
        EXPECT_FLOAT_EQ(n.pos.y, 80.0f) << "60 above its feet";
        EXPECT_FLOAT_EQ(n.pos2.y, 80.0f);
        EXPECT_EQ(n.flags[2], 1) << "answered as a target";
    }
    LookRequestMsg look;
    // The second argument restricts the look to targets in water. The enemy has none around its
    // aim point, so it answers only when the flag is false.
    look.Init(nullptr, true);
    e->Message(&look);
    EXPECT_EQ(look.answers.GetCount(), 0u) << "its aim is not in water";
    look.Init(nullptr, false);
    e->Message(&look);
    EXPECT_EQ(look.answers.GetCount(), 1u);

    TargetPositionRequest where;
    where.Init();
    e->Message(&where);
    EXPECT_TRUE(where.bAnswered);
    EXPECT_FLOAT_EQ(where.position.x, 100.0f);
    CollideRadiusMsg radius;
    e->Message(&radius);
    EXPECT_FLOAT_EQ(radius.radius, 40.0f);
    BoomerangMessage hit;
    e->Message(&hit);
    // The enemy names its own hit sound in the message itself, and the same message raises its hit
    // count.
    EXPECT_EQ(hit.hitSound, HIT_SOUND_OWN);
    EXPECT_EQ(e->hits, 1);
    IveBittenYouMsg bite;
    e->Message(&bite);
    EXPECT_TRUE(bite.bBitten);
    gb.pHero = savedHero;
    e->Deinit();
    type->Deinit();
}

TEST(DemoEnemyTest, ItDeflectsEveryFourthMeleeStrikeAndFreezesWhileLatched) {
    std::unique_ptr<QEPropDescriptor> type(DemoEnemy_CreateDescriptor());
    type->Init();
    type->LoadDone();
    std::unique_ptr<QEProp> prop(DemoEnemy_Create(type.get()));
    DemoEnemy* e = static_cast<DemoEnemy*>(prop.get());
    e->pDescriptor = type.get();
    e->Init();
    Matrix at;
    at.SetIdentity();
    e->pLocalToWorld = &at;
    std::vector<int> deflected;
    for (int i = 0; i < 10; i++) {
        BoomerangMessage hit;
        // Strikes 0 to 3 are counted and the fourth, i = 3, is deflected. The throw at 4 and the
        // uppercut at 5 are passed over, so 6 to 9 are the next four and i = 9 is deflected.
        hit.bMelee = i != 4; // a thrown one among them does not count
        hit.hitCount = i == 5 ? 2 : 1; // nor an uppercut
        e->Message(&hit);
        deflected.push_back(hit.bDeflect);
    }
    EXPECT_EQ(deflected, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0, 0, 1}));
    IveBittenYouMsg lethal;
    // A finishing latch is a bite with its own kind. It is answered like any other but also
    // counted in lethalBites.
    lethal.Init(IveBittenYouMsg::LATCH_FINISH, nullptr, 0);
    e->Message(&lethal);
    EXPECT_TRUE(lethal.bBitten);
    EXPECT_EQ(e->lethalBites, 1);
    // The latch works by two bare ids: 261 freezes the enemy and 262 lets it go, both at once and
    // without an Update.
    e->SimpleMessage(261);
    EXPECT_TRUE(e->bFrozen);
    e->SimpleMessage(262);
    EXPECT_FALSE(e->bFrozen);
    e->Deinit();
    type->Deinit();
}

} // namespace
