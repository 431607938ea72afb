// Sheep: the wander (water, the hero near, platforms, the square), the
// hook's candidate rule and carry yaw, put-downs in and out of the zone,
// hard landings, ice from above and below, scorching and the collision
// walks over every sheep of the type.
#include "game/vehicles/props/Sheep.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PropsWorld.h"
#include "engine/render/model/Model.h"
#include "framework/PropFlags.h"
#include "framework/support/PondDouble.h"
#include "game/actors/PlatformObject.h"
#include "game/flow/messages/GameMessages.h"
#include "game/props/base/PropMessages.h"

namespace {

const float kPi = 3.14159265f;
const QEVector3 kHome = QEVector(207.0f, 0.0f, -113.0f); // off the floor's diagonal
// The event numbers come back in the tests as Played(11), the pick-up cry, and Played(12), the
// launch sound.
const char kSheepKeys[] = "Model = TestSheep\nBadFile = TestSheep\nsndPickupReaction = Event11\n"
                          "sndLaunch = Event12\nlaunchPitch = 1.5\n";

// A platform that takes every rider.
class PlatformDouble : public Listener {
public:
    // The base records the message first, so Count sees attaches and detaches alike. The answer
    // travels back in the message itself, and the id is what makes the cast valid.
    void Message(QEMessage* m) override {
        Listener::Message(m);
        if (m->id == MSG_PLATFORM_ATTACH) {
            ((PlatformAttachDetachMsg*)m)->bAccepted = true;
        }
    }
};

// The character services take plain functions, which cannot capture a test's local crystal, so
// SpawnCrystal reaches it through this pointer. It must be set before the ice message is sent.
Listener* gCrystal = nullptr;
QEProp* SpawnCrystal(QEPropDescriptor*, const QEVector3&, const QEVector3&, QEProp*, float) { return gCrystal; }
// Hands out the address of the link, not its value, so the caller can write the chain through it.
// The cast holds because the crystals in these tests are Listeners.
QEProp** CrystalLink(QEProp* c) { return &((Listener*)c)->link; }

} // namespace

class SheepTest : public PropsWorld {
protected:
    Sheep* MakeSheep(const QEVector3& at = kHome, const std::string& lines = "") {
        // All sheep of one test share this descriptor, which is what lets the collision walk over
        // the type reach each of them. The fixture is built anew for each test, so the pointer
        // starts out null.
        if (!type) {
            type = maker.Type<SheepDescriptor, Sheep>(kSheepKeys);
        }
        char pos[96];
        // %g keeps six significant digits, which is exact for the whole-number positions used
        // here; a longer fraction would be rounded.
        snprintf(pos, sizeof pos, "pos = %g %g %g\n", at.x, at.y, at.z);
        Sheep* s = maker.Make<SheepDescriptor, Sheep>(type, pos + lines);
        Link(s);
        return s;
    }
    static QEVector3 Pos(Sheep* s) { return s->GetPos(); }
    static float DistXZ(const QEVector3& a, const QEVector3& b) {
        return sqrtf((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
    }
    // The sheep answers by writing into the message, so the message is returned for the test to
    // read. A null best with a squared distance of 0 stands for nothing recorded yet.
    HookTargetRequestMsg Request(Sheep* s, const QEVector3& hook, float yaw, bool bAttach,
                                 QEProp* best = nullptr, float bestSq = 0.0f) {
        HookTargetRequestMsg m;
        m.hookPos = hook;
        m.hookYaw = yaw;
        m.bWantAttach = bAttach ? 1 : 0;
        m.pBest = best;
        m.bestDistSq = bestSq;
        s->Message(&m);
        return m;
    }
    // The default release has an upward part of 50, so a test can tell that the throw drops it.
    void PutDown(Sheep* s, bool bZone, const QEVector3& release = QEVector(300.0f, 50.0f, -200.0f)) {
        PutDownMessage m;
        m.release = release;
        m.bZoneRequired = bZone ? 1 : 0;
        s->Message(&m);
    }

    SheepDescriptor* type = nullptr;
};

TEST_F(SheepTest, LoadsItsKeysAndTakesExplosions) {
    Sheep* s = MakeSheep(kHome, "pickDist = 120\nrange = 3\n");
    EXPECT_EQ(s->pickDist, 120.0f);
    EXPECT_EQ(s->range, 300.0f) << "in hundreds of units";
    EXPECT_TRUE(type->searchMask & SheepDescriptor::PROP_EXPLODE_MSG);
    EXPECT_EQ(type->launchPitch, 1.5f);
    EXPECT_NE(s->pWalk, nullptr);
    EXPECT_NE(s->pFallOver, nullptr);
    EXPECT_EQ(s->GetAttachYOffset(), 60.0f);
    EXPECT_EQ(s->GetState(), Sheep::STATE_IDLE);
    // The range reaches 300 to each side of home, which makes the square 600 wide.
    EXPECT_EQ(s->areaMax.x - s->areaMin.x, 600.0f);
    AOEQuery q(nullptr);
    s->Message(&q);
    EXPECT_TRUE(q.bAnswer) << "sheep take area attacks";
}

TEST_F(SheepTest, WaterSendsItHomeFadingInOverASecond) {
    Sheep* s = MakeSheep();
    // The pond's centre is 993 from home, well beyond its 400, so the sheep does not come back
    // into water.
    Pond pond(QEVector(1200.0f, 0.0f, -113.0f), 400.0f);
    Frames(s, 5);
    s->pLocalToWorld->SetTranslation(QEVector(1200.0f, 0.0f, -113.0f));
    Frames(s, 1);
    EXPECT_LT(DistXZ(Pos(s), kHome), 2.0f) << "back at its placement";
    // The frame that sends it home already counts as the first of the fade, so alpha is one
    // frame's time here. After 30 more it is 31/60, about 0.52, and after another 40 the 71 frames
    // have passed the full second and alpha is held at 1.
    EXPECT_NEAR(s->fadeAlpha, kDt, 1e-4f);
    Frames(s, 30);
    EXPECT_NEAR(s->fadeAlpha, 31.0f * kDt, 1e-3f);
    Frames(s, 40);
    EXPECT_EQ(s->fadeAlpha, 1.0f);
    EXPECT_EQ(s->fadeTimer, 0.0f);
}

TEST_F(SheepTest, StandsStillWhileTheHeroIsNearOrOnAPlatform) {
    Sheep* s = MakeSheep();
    hero.matrix.SetTranslation(kHome + QEVector(100.0f, 0.0f, 200.0f)); // 224 away
    // A few frames to settle before the position and yaw are taken as the baseline.
    Frames(s, 5);
    const QEVector3 at = Pos(s);
    const float yaw = s->yaw;
    Frames(s, 120);
    EXPECT_LT(DistXZ(Pos(s), at), 1e-3f);
    EXPECT_EQ(s->yaw, yaw) << "it does not turn";
    EXPECT_EQ(s->animScript->GetCurrentAnim(), s->pIdle);

    hero.matrix.SetTranslation(QEVector(-2500.0f, 0.0f, 2500.0f));
    Frames(s, 600);
    EXPECT_GT(DistXZ(Pos(s), at), 5.0f) << "with the hero gone it wanders";

    PlatformDouble platform;
    s->PlatformAttach(&platform);
    ASSERT_EQ(s->pPlatform, &platform);
    // The hero is still far off, so from here on only the platform can be what holds the sheep
    // still.
    const QEVector3 riding = Pos(s);
    Frames(s, 120);
    EXPECT_LT(DistXZ(Pos(s), riding), 1e-3f) << "a rider stands";
    QEVector3 moved = riding + QEVector(50.0f, 0.0f, 0.0f), turn = QEVector(0.0f, 0.5f, 0.0f);
    PlatformMoveMsg m;
    // The message takes the addresses of moved and turn, so both must stay alive until it is
    // delivered. The position is taken over as it is, while turn.y is added to the yaw.
    m.Init(MSG_PLATFORM_MOVE, &moved, &turn, nullptr, nullptr, 0);
    const float before = s->yaw;
    s->Message(&m);
    EXPECT_EQ(Pos(s).x, moved.x);
    EXPECT_NEAR(s->yaw, before + 0.5f, 1e-6f);
    // The platform is a local and dies before the sheep does, so the reset has to drop the pointer
    // as well as tell the platform.
    s->Reset();
    EXPECT_EQ(s->pPlatform, nullptr);
    EXPECT_EQ(platform.Count(MSG_PLATFORM_DETACH), 1);
}

TEST_F(SheepTest, OutsideItsSquareTheThrowStopsAtOnce) {
    Sheep* s = MakeSheep();
    Frames(s, 2);
    // 600 a second is about 10 units in one frame, which leaves the sheep inside its square.
    s->launchVelocity = QEVector(600.0f, 0.0f, 0.0f);
    Frames(s, 1);
    EXPECT_GT(s->launchVelocity.x, 0.0f) << "inside the square it decays";
    EXPECT_LT(s->launchVelocity.x, 600.0f);
    // 9000 a second is about 150 units in one frame, enough to cross the edge. The speed goes to
    // zero in that same frame instead of decaying over the next ones.
    s->launchVelocity = QEVector(9000.0f, 0.0f, 0.0f);
    Frames(s, 1);
    EXPECT_GT(Pos(s).x, s->areaMax.x);
    EXPECT_EQ(s->launchVelocity.x, 0.0f);
}

TEST_F(SheepTest, TheHookTakesOnlyACloserCandidate) {
    Listener other;
    // Distances are measured from the attach point, 60 above the sheep's origin, not from the
    // origin itself.
    const QEVector3 attach = kHome + QEVector(0.0f, 60.0f, 0.0f);
    const struct {
        const char* name;
        float hookDist;
        QEProp* best;
        float bestSq;
        int busy;
        bool bTaken;
    } cases[] = {
        {"nothing recorded", 200.0f, nullptr, 0.0f, 0, true},
        {"a closer one recorded", 200.0f, &other, 100.0f * 100.0f, 0, false},
        {"an equal one recorded", 200.0f, &other, 200.0f * 200.0f, 0, false},
        {"a farther one recorded", 200.0f, &other, 250.0f * 250.0f, 0, true},
        {"beyond pickDist", 301.0f, nullptr, 0.0f, 0, false},
        {"the hook busy", 10.0f, nullptr, 0.0f, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sheep for each case, because one that was taken has its collision switched off.
        Sheep* s = MakeSheep();
        HookTargetRequestMsg m;
        // Straight above the attach point, so the distance is exactly hookDist. At 200 the square
        // is 40000: it loses to 10000, beats 62500, and on a tie the candidate recorded first
        // stays.
        m.hookPos = attach + QEVector(0.0f, c.hookDist, 0.0f);
        m.pBest = c.best;
        m.bestDistSq = c.bestSq;
        m.busy = c.busy;
        m.attachHeight = -1.0f;
        s->Message(&m);
        EXPECT_EQ(m.pBest, c.bTaken ? (QEProp*)s : c.best);
        EXPECT_EQ(m.bestDistSq, c.bTaken ? c.hookDist * c.hookDist : c.bestSq);
        EXPECT_EQ(m.attachHeight, -1.0f) << "no attach was wanted";
        // Offering itself is enough to switch a sheep's collision off, even with no attach wanted;
        // a refused sheep keeps it on.
        EXPECT_EQ(s->collision.enabled, c.bTaken ? 0 : 1);
    }
    Sheep* rescued = MakeSheep();
    rescued->bRescued = 1;
    // The hook is right at the attach point, so distance cannot be the reason for the refusal.
    EXPECT_EQ(Request(rescued, attach, 0.0f, true).pBest, nullptr) << "a rescued sheep is not offered";
}

TEST_F(SheepTest, TheCarryYawTurnsAThirdBeyondSixtyDegrees) {
    const struct {
        float degrees;
        float offset;
    } cases[] = {{90, -2.0f * kPi / 3.0f}, {-90, 2.0f * kPi / 3.0f}, {59, 0}, {-59, 0}, {0, 0}, {61, -2.0f * kPi / 3.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        Sheep* s = MakeSheep();
        // The angle is how far the hook is turned from the sheep. At 90 the offset is -120, so the
        // sheep ends at -30 from where it stood; at 61 it ends at -59; at 59 there is no offset
        // and it simply takes the hook's yaw. In these cases it never turns by more than 60
        // degrees.
        const float hookYaw = s->yaw + c.degrees * kPi / 180.0f;
        const HookTargetRequestMsg m = Request(s, kHome + QEVector(0.0f, 100.0f, 0.0f), hookYaw, true);
        ASSERT_EQ(m.pBest, s);
        EXPECT_EQ(m.attachHeight, 60.0f);
        EXPECT_NEAR(s->carryYawOffset, c.offset, 1e-5f);
        EXPECT_NEAR(s->yaw, hookYaw + c.offset, 1e-5f);
    }
}

TEST_F(SheepTest, CarriedItPanicsAndHangsAtTheHook) {
    Sheep* s = MakeSheep();
    Frames(s, 2);
    // The attach request comes before the first pick-up message, as it fixes the yaw offset for
    // the carry.
    Request(s, kHome + QEVector(0.0f, 100.0f, 0.0f), s->yaw, true);
    Matrix hook;
    hook.SetIdentity();
    hook.SetTranslation(QEVector(400.0f, 500.0f, -100.0f));
    PickUpMessage m;
    m.pHook = &hook;
    m.hangOffset = -20.0f;
    // The hook repeats its message every frame, so the cry must be tied to the first lift. 70
    // frames is a little over a second, by which time the blend has reached 1.
    for (int i = 0; i < 70; i++) {
        s->Message(&m);
        Frames(s, 1);
    }
    EXPECT_EQ(s->GetState(), Sheep::STATE_PICKED_UP);
    EXPECT_EQ(Played(11), 1) << "one cry on the first lift";
    EXPECT_TRUE(s->bHooked);
    EXPECT_EQ(s->animScript->GetCurrentAnim(), s->pPanic);
    EXPECT_EQ(s->pickUpBlend, 1.0f);
    // The hook is at 500, the hang offset lowers the attach point by 20, and the origin lies 60
    // below that point, which gives 420.
    EXPECT_NEAR(Pos(s).y, 500.0f - 80.0f, 1e-3f) << "the hooked point at the hang offset";
    EXPECT_EQ(s->collision.enabled, 0);
    s->bAirborne = 1;
    PickUpMessage airborne;
    airborne.pHook = &hook;
    s->Message(&airborne);
    EXPECT_EQ(airborne.sound, 0) << "passed on: the base still answers";
}

TEST_F(SheepTest, PutDownOutsideItsZoneOnlyDropsIt) {
    Listener target;
    target.id = 12;
    // Registered before the sheep is made, so targetID 12 can be found whenever the events look it
    // up.
    QESceneManager::PropResolver_Add(&target, "listener");
    const std::string onRescued = "OnRescued {\n  event {\n    message = FunctionOn\n    targetID = 12\n  }\n}\n";
    Sheep* s = MakeSheep(kHome, onRescued);
    // Entering and then leaving must cancel out, so the put-down that follows counts as outside
    // the zone.
    s->SimpleMessage(MSG_HOOK_ZONE_ENTER);
    s->SimpleMessage(MSG_HOOK_ZONE_LEAVE);
    PutDown(s, true);
    EXPECT_FALSE(s->bRescued);
    EXPECT_EQ(Played(Sheep::SND_RESCUED), 0);
    EXPECT_EQ(s->launchVelocity.x, 0.0f) << "no throw";
    EXPECT_TRUE(target.heard.empty());
    EXPECT_TRUE(s->bAirborne);
    EXPECT_EQ(s->GetState(), Sheep::STATE_IDLE);

    s->SimpleMessage(MSG_HOOK_ZONE_ENTER);
    PutDown(s, true);
    EXPECT_TRUE(s->bRescued);
    EXPECT_EQ(target.heard, std::vector<int>{PROPFLAG_MSG_FUNCTION_ON});
    EXPECT_EQ(Played(Sheep::SND_RESCUED), 1);
    // The release of (300, 50, -200) becomes a launch of (300, 0, -200).
    EXPECT_EQ(s->launchVelocity.x, 300.0f);
    EXPECT_EQ(s->launchVelocity.y, 0.0f) << "thrown flat";
    EXPECT_EQ(s->launchVelocity.z, -200.0f);

    PutDown(s, false);
    EXPECT_EQ(Played(Sheep::SND_RESCUED), 2) << "the sound again";
    EXPECT_EQ(target.heard.size(), 1u) << "but no second OnRescued";
    // The target is a local, so it has to leave the resolver before the test returns. The checks
    // above are EXPECTs, which do not return early, so a failed one still gets here.
    QESceneManager::PropResolver_Remove(&target);
}

TEST_F(SheepTest, AHardLandingFallsOverThenStandsUp) {
    for (bool bHard : {true, false}) {
        SCOPED_TRACE(bHard ? "hard" : "soft");
        // The hard case starts at 600 already falling at 800 a second, the soft one at 30 from
        // rest.
        Sheep* s = MakeSheep(kHome + QEVector(0.0f, bHard ? 600.0f : 30.0f, 0.0f));
        s->bAirborne = 1;
        s->velocity.y = bHard ? -800.0f : 0.0f;
        int frames = 0;
        while (s->bAirborne && frames < 120) {
            Frames(s, 1);
            frames++;
        }
        ASSERT_FALSE(s->bAirborne);
        EXPECT_NEAR(Pos(s).y, 0.0f, 1e-3f) << "on the floor";
        // Comparing with bHard checks both ways: the hard landing must play the fall, and the soft
        // one must not.
        EXPECT_EQ(s->animScript->GetCurrentAnim() == s->pFallOver, bHard);
        if (bHard) {
            for (int i = 0; i < 120 && s->animScript->GetCurrentAnim() == s->pFallOver; i++) {
                Frames(s, 1);
            }
            EXPECT_EQ(s->animScript->GetCurrentAnim(), s->pIdle) << "up again once the fall has played";
        }
    }
}

TEST_F(SheepTest, IceFromAboveShattersAndFromBelowStays) {
    Listener crystal;
    gCrystal = &crystal;
    gCharacterServices.SpawnIceCrystal = SpawnCrystal;
    gCharacterServices.IceCrystalLink = CrystalLink;
    Listener iceType;
    gb.pIceCrystalDesc = &iceType.type;
    const struct {
        const char* name;
        float normalY;
        bool bShatters;
    } cases[] = {{"from above", 1.0f, true}, {"from the side", 0.0f, true}, {"from below", -0.656f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sheep* s = MakeSheep();
        crystal.heard.clear();
        // The same crystal serves every case, so its link, its heard messages and the played
        // sounds are cleared to keep one case out of the next.
        crystal.link = nullptr;
        voices.played.clear();
        QECollisionResult hit;
        hit.Init();
        hit.hit = 1;
        hit.info = &s->collision;
        hit.normal = QEVector(0.0f, c.normalY, c.normalY == 0.0f ? 1.0f : 0.0f);
        SpawnIceMessage m;
        m.pResult = &hit;
        s->Message(&m);
        EXPECT_EQ(m.pSpawned, &crystal);
        // The crystal is spawned and linked in all three cases; a shattering one gets its message
        // on top of that.
        EXPECT_EQ(s->pIceCrystals, &crystal);
        EXPECT_EQ(crystal.Count(MSG_SHATTER), c.bShatters ? 1 : 0);
        EXPECT_EQ(Played(12), c.bShatters ? 0 : 1) << "a crystal from below plays the launch sound";
        // Cleared by hand so a second link would show. The next message already carries a crystal,
        // so the sheep must not add its own, and no sheep is left pointing at the local crystal.
        s->pIceCrystals = nullptr;
        SpawnIceMessage again;
        again.pResult = &hit;
        again.pSpawned = &iceType;
        s->Message(&again);
        EXPECT_EQ(s->pIceCrystals, nullptr) << "a message that already holds a crystal";
    }
    // The descriptor belongs to a local Listener, so the global must let go of it before the test
    // ends.
    gb.pIceCrystalDesc = nullptr;
}

TEST_F(SheepTest, FireScorchesItForTwoAndAHalfSeconds) {
    Sheep* s = MakeSheep();
    ExplodeMsg blast;
    s->Message(&blast);
    EXPECT_EQ(s->scorchTimer, Sheep::kScorchSeconds);
    Frames(s, 1);
    EXPECT_NEAR(s->pModel->colour[0], 0.1f, 1e-6f);
    AOEMessage ice(nullptr, kHome, AOEMessage::KIND_ICE);
    // Zeroed by hand, so that a scorch started by the ice ring would show.
    s->scorchTimer = 0.0f;
    s->Message(&ice);
    EXPECT_EQ(s->scorchTimer, 0.0f) << "only a fire ring scorches";
    AOEMessage fire(nullptr, kHome, AOEMessage::KIND_FIRE);
    s->Message(&fire);
    // 2.5 seconds are 150 frames; one more allows for rounding in the summed frame times.
    Frames(s, 151);
    EXPECT_LE(s->scorchTimer, 0.0f);
    EXPECT_FALSE(s->flags & PROPFLAG_FUNCTIONING) << "switched off when the scorch ends";
}

TEST_F(SheepTest, TheCollisionWalkRestoresOnlyWhatWasOn) {
    Sheep* a = MakeSheep();
    Sheep* b = MakeSheep(kHome + QEVector(300.0f, 0.0f, 0.0f));
    // Switched off on its own before the walk, so the walk has to remember it. An enable that
    // simply turned every sheep on would fail the last check.
    b->DisableCollision();
    a->DisableAllSheepCollision();
    EXPECT_EQ(a->collision.enabled, 0);
    EXPECT_EQ(b->collision.enabled, 0);
    a->EnableAllSheepCollision();
    EXPECT_EQ(a->collision.enabled, 1);
    EXPECT_EQ(b->collision.enabled, 0) << "the one that was off stays off";
}

TEST_F(SheepTest, AFencedRegionKeepsItsTargetsInside) {
    // A narrow pen: 40 wide in x around the sheep, so that most points of
    // its 600-wide square lie outside.
    Region({kHome + QEVector(-20, 0, -300), kHome + QEVector(20, 0, -300), kHome + QEVector(20, 0, 300),
            kHome + QEVector(-20, 0, 300)});
    // Made after the region is laid out, so the sheep can find itself inside it.
    Sheep* s = MakeSheep(kHome, "range = 3\n");
    ASSERT_TRUE(s->bHasRegion);
    int home = 0;
    for (int i = 0; i < 200; i++) {
        s->SetNewTargetPoint();
        const bool bInside = s->region.IsPointWithin(s->targetPoint);
        EXPECT_TRUE(bInside || DistXZ(s->targetPoint, kHome) == 0.0f) << "outside the pen it heads home";
        // The exact comparison with zero works because the fallback target is home itself, not a
        // point computed near it.
        home += DistXZ(s->targetPoint, kHome) == 0.0f ? 1 : 0;
    }
    // The pen covers 40 of the square's 600 in x, one part in fifteen. If the draws spread evenly,
    // about 187 of 200 go home, so 100 leaves a wide margin.
    EXPECT_GT(home, 100) << "most draws fall outside and send it home";
    Sheep* loose = MakeSheep(kHome + QEVector(1000.0f, 0.0f, 0.0f));
    EXPECT_FALSE(loose->bHasRegion) << "a sheep outside every region wanders its square";
}
