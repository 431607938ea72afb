// The hero's message records: msg_cast takes a record only for its own
// ids, and the constructors leave every record ready to send (its id set,
// the second word and the replies cleared, the fields in their places).
#include "game/flow/messages/HeroMessages.h"

#include <gtest/gtest.h>

namespace {

TEST(HeroMessagesTest, CastChecksTheIdAgainstTheRecords) {
    LookRequestMsg look;
    QEMessage* m = &look;
    EXPECT_EQ(msg_cast<LookRequestMsg>(m), &look);
    EXPECT_EQ(msg_cast<CollectMeMsg>(m), nullptr) << "another record's id";
    EXPECT_EQ(msg_cast<LookRequestMsg>(nullptr), nullptr);
    // The target request answers both of its ids and no neighbour's.
    TargetRequestMsg target;
    for (int id : {77, 78, 79, 80}) {
        target.id = id;
        EXPECT_EQ(msg_cast<TargetRequestMsg>(&target) != nullptr, id == 78 || id == 79) << id;
    }
}

// Each record's id and second word as its constructor leaves them.
template <class T> void ExpectFresh(const T& m, int id) {
    EXPECT_EQ(m.id, id);
    EXPECT_EQ(m.word, 0);
}

TEST(HeroMessagesTest, ConstructorsSetTheIdAndClearTheReplies) {
    ExpectFresh(IveBittenYouMsg(), 1);
    ExpectFresh(BoomerangThrownMsg(), 8);
    ExpectFresh(LaunchMessage(), 15);
    ExpectFresh(CollectMeMsg(), 22);
    ExpectFresh(CollectableControlMsg(), 23);
    ExpectFresh(BoomerangStatusMessage(), 68);
    ExpectFresh(FootStepMessage(), 69);
    ExpectFresh(TargetRequestMsg(), 78);
    ExpectFresh(LookRequestMsg(), 80);
    ExpectFresh(ToRuzezidirMessage(), 86);
    ExpectFresh(HitHeroSndMsg(), 113);
    ExpectFresh(InvisibleObjectNearHeroMsg(), 115);
    ExpectFresh(CollisionInfoRequest(), 130);
    ExpectFresh(BoomerangMessage(), 141);
    ExpectFresh(ApplyForceMsg(QEVector(0, 0, 0), QEVector(0, 0, 0)), 145);
    ExpectFresh(FireProjectileMessage(), 169);
    ExpectFresh(QueryChunkLoadedSilentMsg(), 202);
    ExpectFresh(JuggleMessage(), 225);
    ExpectFresh(CollideRadiusMsg(), 246);
    ExpectFresh(GrindRailMsg(), 410);
    ExpectFresh(ProjectVelMsg(), 416);
    ExpectFresh(ZuClimbMessage(), 421);

    EXPECT_EQ(CollisionInfoRequest().pReply, nullptr);
    EXPECT_EQ(BoomerangMessage().hitSound, HIT_SOUND_DEFAULT) << "sent as -1";
    EXPECT_EQ(BoomerangMessage().bDeflect, 0);
    EXPECT_EQ(CollideRadiusMsg().radius, 0.0f);
    EXPECT_EQ(HitHeroSndMsg().sound, 0);
    EXPECT_EQ(QueryChunkLoadedSilentMsg().bLoaded, 1) << "the sender's true";
    EXPECT_EQ(FireProjectileMessage().result, -1);
    const IveBittenYouMsg bite;
    EXPECT_EQ(bite.bBitten + bite.bNoGrip + bite.bNoRebite, 0);
}

TEST(HeroMessagesTest, InitAndConstructorsPutTheirArgumentsInTheNamedFields) {
    // The force goes where the push acts, whatever order other areas name
    // them in.
    const ApplyForceMsg push(QEVector(1, 2, 3), QEVector(4, 5, 6));
    EXPECT_EQ(push.position.x, 1.0f);
    EXPECT_EQ(push.force.z, 6.0f);

    LaunchMessage launch;
    launch.bAccepted = 1;
    launch.Init(QEVector(0, 900, 0));
    EXPECT_EQ(launch.velocity.y, 900.0f);
    EXPECT_EQ(launch.bAccepted, 0) << "Init clears the accepted flag";

    FootStepMessage step;
    step.Init(QEVector(7, 0, 0), true, false, true);
    EXPECT_EQ(step.position.x, 7.0f);
    EXPECT_EQ(step.bLeft + step.bSoft * 2 + step.bLanding * 4, 5);

    ZuClimbMessage climb;
    QEProp wall;
    climb.Init(true, QEVector(1, 2, 3), QEVector(0, 0, -1), &wall);
    EXPECT_EQ(climb.bLedge, 1);
    EXPECT_EQ(climb.pos.y, 2.0f);
    EXPECT_EQ(climb.normal.z, -1.0f);
    EXPECT_EQ(climb.pProp, &wall);

    TargetRequestMsg target;
    TargetRequestMsg::TargetNode node = {QEVector(1, 0, 0), QEVector(1, 0, 0), &wall, {0, 0, 1, 0}};
    target.answers.Add(node);
    EXPECT_EQ(target.answers.GetItem(0).pFollowPos, nullptr) << "no follow position unless given";
    target.Init(MSG_TARGET_REQUEST_RANG);
    EXPECT_EQ(target.id, 79);
    EXPECT_EQ(target.answers.GetCount(), 0u) << "Init empties the answers";
}

} // namespace
