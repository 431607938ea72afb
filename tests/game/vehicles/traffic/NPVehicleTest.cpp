// Traffic on the race tests' track: joining a road, the end of a one-way
// road, the wait after a bump, the slide without gravity and the snap to
// the ground, hurting the hero, the horn, ice, cutscenes, the race
// broadcasts and a road that is missing.
#include "game/vehicles/traffic/NPVehicle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../race/RaceWorld.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterServices.h"
#include "game/actors/CollisionObject.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/props/base/GameProp.h"
#include "game/vehicles/land/VehicleMessages.h"
#include "game/vehicles/traffic/TrafficMessages.h"

namespace {

// A traffic vehicle that can be handed a wall contact after its move, as
// its rays would report one.
class BumpingVehicle : public NPVehicle {
public:
    // The contact goes in after the base move has run, so that move itself never sees it; code
    // that runs later finds it. While pBump stays set, each call adds another contact, so a test
    // has to clear it to end the bump.
    void UpdateMovement() override {
        NPVehicle::UpdateMovement();
        if (pBump && pBoxCollision) {
            QECollisionResult r;
            r.Init();
            r.info = pBump;
            r.hit = 1;
            r.pos = GetPos();
            // The normal points to +z, against a vehicle driving toward -z as on most roads here,
            // which makes this a head-on contact.
            r.normal = QEVector(0.0f, 0.0f, 1.0f);
            pBoxCollision->wall.Add(&r);
        }
    }
    // Null means no contact. The vehicle only borrows the pointer: the info and the prop it names
    // must stay alive for as long as it is set.
    QECollisionInfo* pBump = nullptr;
};

bool gIceRang = false;
// Stands in for the boomerang's ability query. It ignores which prop is asked about and says yes
// only when the ice bit is among those asked for and gIceRang is on, so one test can send the same
// boomerang with and without ice.
bool IceAbility(QEProp*, u32 bits) { return gIceRang && (bits & RANG_ICE); }

} // namespace

// Puts traffic vehicles into the race tests' world. It swaps two pieces of global state, the
// boomerang query and, on request, the engine's chunk list, and gives both back after each test so
// that none leaks into the next.
class NPVehicleTest : public RaceWorld {
protected:
    void SetUp() override {
        RaceWorld::SetUp();
        // The whole table is copied, though only one entry is replaced, so TearDown can restore it
        // with a single assignment.
        savedServices = gCharacterServices;
        gCharacterServices.BoomerangHasAbility = IceAbility;
        gIceRang = false;
    }
    void TearDown() override {
        gCharacterServices = savedServices;
        gQE.pChunks = savedChunks;
        gQE.chunkCount = savedChunkCount;
        // The chunk only borrows the yard's collision from the owned list, so the pointer is
        // dropped before the base tears the world down and before the chunk member is destroyed.
        chunk.pCollisionManager = nullptr;
        RaceWorld::TearDown();
    }
    // Builds a vehicle type from description text. The extra lines follow the common ones, and
    // each has to end in a newline because further text may be joined on.
    NPVehicleDescriptor* Type(const std::string& extra = "") {
        return maker.Type<NPVehicleDescriptor, BumpingVehicle>("Model = TestBuggy\nAccelerationRate = 800\n"
                                                               "MaxSpeed = 1200\nObjectRadius = 20\n" + extra);
    }
    // Places a vehicle at height 0 with no rotation and loads it from the test's own lines. The
    // path ids in those lines count up from 100 in the order of the test's Path calls, whatever
    // their type.
    BumpingVehicle* Car(NPVehicleDescriptor* type, const std::string& lines, float x = 0.0f, float z = 0.0f) {
        char at[96];
        snprintf(at, sizeof at, "pos = %g 0 %g\nrot = 0 0 0\n", x, z);
        BumpingVehicle* v = maker.Make<NPVehicleDescriptor, BumpingVehicle>(type, at + lines);
        // The type's instance list is cut down to this one vehicle. The type's pass in Drive
        // therefore reaches only the newest car of a type; cars made earlier from it drop out of
        // the list.
        type->pFirstInstance = v;
        v->pNextInstance = nullptr;
        return v;
    }
    // The type's pass, then the vehicle, as the level runs them.
    void Drive(NPVehicle* v, int frames) {
        // The clock moves first, so both updates see the new time. The type's pass comes before
        // the vehicle because it settles whether gravity is on, and the vehicle's move depends on
        // that.
        for (int i = 0; i < frames; i++) {
            gb.gameTime += kDt;
            v->pDescriptor->Update();
            v->Update();
        }
    }
    // One ready chunk whose collision is the yard's.
    void ReadyYard() {
        chunk.state = QECHUNK_READY;
        chunk.pCollisionManager = owned.front();
        chunkList[0] = &chunk;
        // The old list is saved before it is replaced. Call this once per test: a second call
        // would save the test's own list as the one to restore.
        savedChunks = gQE.pChunks;
        savedChunkCount = gQE.chunkCount;
        gQE.pChunks = chunkList;
        gQE.chunkCount = 1;
    }

    CharacterServices savedServices;
    QEDistanceLevelChunk chunk;
    QELevelChunk* chunkList[1] = {};
    // Filled in at construction too, so TearDown puts back the right list even in tests that never
    // call ReadyYard.
    QELevelChunk** savedChunks = gQE.pChunks;
    s32 savedChunkCount = gQE.chunkCount;
};

TEST_F(NPVehicleTest, JoinsTheNearestRoadOrItsOwnPathAndAMissingOneLeavesItParked) {
    Path(5, {V3(0, 0, 0), V3(0, 0, -500)});                     // no road: another type
    PXPathSegment* far = Path(22, {V3(1500, 0, 0), V3(1500, 0, -800)});
    PXPathSegment* near = Path(22, {V3(400, 0, 300), V3(200, 0, 100), V3(200, 0, -700)});
    NPVehicleDescriptor* type = Type();

    // From (190, 90) the second point of the near road, (200, 100), is about 14 away, while its
    // first point is almost 300 away. A path id of 0 asks for this search; any other id names a
    // road.
    BumpingVehicle* joined = Car(type, "pathID = 0\n", 190, 90);
    EXPECT_EQ(joined->iterator.pSegment, near);
    EXPECT_EQ(joined->iterator.index, 1) << "the nearest point, not the first";
    EXPECT_FALSE(joined->iterator.bBiDirectional);
    EXPECT_FALSE(joined->iterator.bLoop);

    // Id 101 is the far road, the second path made. Its point 0 is both its first and its nearest,
    // about 1313 away against 1584 for the other, and the nearer road is passed over because the
    // id decides.
    BumpingVehicle* own = Car(type, "pathID = 101\nbLooping = 1\n", 190, 90);
    EXPECT_EQ(own->iterator.pSegment, far);
    EXPECT_EQ(own->iterator.index, 0);
    EXPECT_TRUE(own->iterator.bLoop);

    BumpingVehicle* lost = Car(type, "pathID = 777\n", 190, 90);
    EXPECT_FALSE(lost->HasPath());
    lost->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(lost->GetState(), Vehicle::STATE_IDLE) << "no road: it stays parked";
    Drive(lost, 30);
    EXPECT_EQ(lost->GetState(), Vehicle::STATE_IDLE);
    EXPECT_NEAR(lost->GetPos().x, 190.0f, 1e-3f);
    // Unlike the function-on message, this one may change the state, so only the position is
    // checked afterwards: without a road there is nothing to drive toward.
    lost->SimpleMessage(MSG_RACE_START); // passed on to the vehicle base: Move
    Drive(lost, 30);
    EXPECT_NEAR(lost->GetPos().x, 190.0f, 1e-3f) << "no road to drive";
    EXPECT_NEAR(lost->GetPos().z, 90.0f, 1e-3f);
}

TEST_F(NPVehicleTest, SlidesWithoutGravityAtTheCappedStepAndSwitchesOffAtTheRoadsEnd) {
    Path(22, {V3(0, 0, 0), V3(0, 0, -400), V3(0, 0, -800)});
    NPVehicleDescriptor* type = Type("MaxDrawDist = 100\n");
    BumpingVehicle* v = Car(type, "pathID = 100\n");
    // The value is a squared distance: 1e8 is 10000 units, far beyond the 110 at which gravity
    // goes off. Many tests below use this to drive along a road with no floor under it.
    v->distanceSq = 1e8f; // beyond the draw distance + 10
    v->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    ASSERT_EQ(v->GetState(), Vehicle::STATE_MOVE);
    Drive(v, 1);
    EXPECT_FALSE(v->bUseGravity);
    // Taken after the first frame, as the ceiling for the whole drive.
    const float y = v->GetPos().y;

    int frames = 0;
    // The frame limit turns a vehicle that never stops into a failed state check instead of a
    // hang.
    while (v->GetState() == Vehicle::STATE_MOVE && frames < 2000) {
        Drive(v, 1);
        frames++;
        // It slides toward the road's points (at 0), never falling below.
        ASSERT_GE(v->GetPos().y, -1e-3f) << "no gravity";
        ASSERT_LE(v->GetPos().y, y + 1e-3f);
    }
    EXPECT_EQ(v->GetState(), Vehicle::STATE_IDLE) << "off at the last point of a road that does not loop";
    EXPECT_LT(v->GetPos().z, -700.0f) << "it drove the road first";
    const QEVector3 parked = v->GetPos();
    Drive(v, 30);
    EXPECT_EQ(v->GetState(), Vehicle::STATE_IDLE);
    EXPECT_NEAR((v->GetPos() - parked).Magnitude(), 0.0f, 0.5f);
}

// Calls the move directly, without the type's pass, so gravity stays as set here and each case is
// exactly one step.
TEST_F(NPVehicleTest, ASlideStepIsTheSmallerOfTheScaledAccelerationAndTheDistance) {
    Path(22, {V3(0, 0, 0), V3(0, 0, -400)});
    BumpingVehicle* v = Car(Type("MaxDrawDist = 100\n"), "pathID = 100\n");
    v->SetUseGravity(false);
    const struct {
        float targetZ, acceleration, step;
    } cases[] = {
        {-2.0f, 1000.0f, 2.0f},             // the distance caps it
        {-5000.0f, 680.0f, 0.85f * 680.0f}, // 0.85 x the acceleration
        {-5000.0f, 0.0f, 0.0f},             // held
    };
    for (const auto& c : cases) {
        // Read again for each case, because the previous one moved the vehicle and the target is
        // set relative to where it now stands.
        const QEVector3 at = v->pPhysics->GetPos();
        v->targetPosition = at + V3(0, 0, c.targetZ);
        // The acceleration column is not handed to the vehicle. It only chooses between a free
        // vehicle and one still held by a bump, whose step has to be 0.
        v->blockedTimer = c.acceleration > 0.0f ? 0.0f : 1.0f;
        v->UpdateMovement();
        EXPECT_NEAR(v->pPhysics->horizontalSpeed, c.step, 1e-3f) << c.targetZ;
        // The step is a speed, so the distance covered in one frame is that speed times kDt: a
        // speed of 2 moves it by 2 x kDt.
        EXPECT_NEAR(at.z - v->pPhysics->GetPos().z, c.step * kDt, 1e-3f) << c.targetZ;
    }
}

TEST_F(NPVehicleTest, GravityFollowsTheDrawRangeAndTheReadyChunksAndReturnsWithASnapToTheGround) {
    Path(22, {V3(0, 0, 0), V3(0, 0, -400)});
    NPVehicleDescriptor* type = Type("MaxDrawDist = 1000\n");
    BumpingVehicle* v = Car(type, "pathID = 100\n");
    v->distanceSq = 0.0f;
    type->Update();
    EXPECT_FALSE(v->bUseGravity) << "no ready chunk holds it";

    ReadyYard();
    // One more than the square of 1000 + 10, so it lies just past the limit.
    v->distanceSq = 1010.0f * 1010.0f + 1.0f;
    type->Update();
    EXPECT_FALSE(v->bUseGravity) << "beyond MaxDrawDist + 10";

    // In range again over the yard, 40 above the floor: it slides on for
    // a second, then snaps to the ground within 75.
    v->distanceSq = 0.0f;
    v->pPhysics->position.y = 40.0f;
    v->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    // Set again after the start message, so the drop begins at 40 whatever that message did to the
    // position.
    v->pPhysics->position.y = 40.0f;
    Drive(v, 1);
    EXPECT_TRUE(v->bUseGravity);
    EXPECT_GT(v->groundSnapTimer, 0.0f) << "the slide goes on for a second";
    // Together with the frame before, 63 frames have passed, just over a second. The floor is 40
    // below, inside the reach of 75, so the snap succeeds and the timer goes to -10, its value
    // when no slide is running.
    Drive(v, 62);
    EXPECT_EQ(v->groundSnapTimer, -10.0f);
    EXPECT_NEAR(v->pPhysics->position.y, 0.0f, 1.5f);

    // Off the yard: outside every chunk's collision.
    v->SetUseGravity(false);
    v->pPhysics->position.x = 5000.0f;
    // No vehicle update runs here, so the matrix is moved by hand to agree with the physics
    // position before the type's pass looks for a chunk.
    v->pLocalToWorld->SetTranslation(v->pPhysics->GetPos());
    type->Update();
    EXPECT_FALSE(v->bUseGravity);

    // Back over the yard but 200 above it when the slide ends: no ground
    // within 75, so it goes on without gravity for a frame.
    v->pPhysics->position = QEVector(0.0f, 200.0f, 0.0f, 1.0f);
    v->bUseGravity = 1;
    // Gravity on with the timer at 0 is the moment at which the slide ends, so the next call has
    // to look for the ground.
    v->groundSnapTimer = 0.0f;
    v->SetUseGravity(true);
    EXPECT_FALSE(v->bUseGravity);
    // One frame's worth of slide is left on the timer, so the search for the ground can be made
    // again on the next frame.
    EXPECT_NEAR(v->groundSnapTimer, kDt, 1e-6f);
}

TEST_F(NPVehicleTest, ABumpIntoAPropHoldsItASecondAfterTheContactAndPlainContactsAreForgotten) {
    Path(22, {V3(0, 0, 0), V3(0, 0, -4000)});
    BumpingVehicle* v = Car(Type("MaxDrawDist = 100\n"), "pathID = 100\n");
    v->distanceSq = 1e8f;
    IdRecorder box;
    QEPropDescriptor plain;
    // An empty mask makes the box a plain prop, neither vehicle nor friend.
    plain.searchMask = 0;
    box.pDescriptor = &plain;
    QECollisionInfo info;
    info.prop = &box;
    v->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Drive(v, 5);
    // The vehicle has to be accelerating before the bump, or the zeros checked below would prove
    // nothing.
    ASSERT_GT(v->pPhysics->acceleration.Magnitude(), 1.0f);

    v->pBump = &info;
    Drive(v, 1);
    EXPECT_FLOAT_EQ(v->blockedTimer, 1.0f);
    ASSERT_GT(v->pBoxCollision->wall.count, 0);
    EXPECT_EQ(v->pBoxCollision->wall.LastResult()->GetProp(), nullptr) << "neither vehicle nor friend: forgotten";
    // Left in place, the contact would start the one-second wait afresh on each frame.
    v->pBump = nullptr;
    Drive(v, 1);
    EXPECT_EQ(v->pPhysics->acceleration.Magnitude(), 0.0f) << "waits";
    // With the frame before, 59 frames have passed since the last contact, still inside the
    // second; the 3 after them carry it past the end.
    Drive(v, 58);
    EXPECT_EQ(v->pPhysics->acceleration.Magnitude(), 0.0f);
    Drive(v, 3);
    EXPECT_GT(v->pPhysics->acceleration.Magnitude(), 1.0f) << "moves again a second after the contact";

    // Another vehicle stays a contact.
    QEPropDescriptor car;
    car.searchMask = PROP_Vehicle;
    box.pDescriptor = &car;
    v->pBump = &info;
    Drive(v, 1);
    EXPECT_EQ(v->pBoxCollision->wall.LastResult()->GetProp(), &box);
    // The info and the box are locals of this test, so the vehicle lets go of them before they are
    // gone.
    v->pBump = nullptr;
}

// The vehicle faces -z, so a hero at z = -100 is ahead of it and one at +100 is behind. Each
// refused case breaks just one of the three conditions, which shows that all of them are needed.
TEST_F(NPVehicleTest, HurtsTheHeroOnlyFromTheFrontFastEnoughAndWhenAllowed) {
    Path(22, {V3(0, 0, 0), V3(0, 0, -400)});
    NPVehicleDescriptor* type = Type();
    CollisionObject heroBody;
    heroBody.SetOwner(&hero);
    const struct {
        const char* name;
        float heroZ, speed;
        bool flag, hurt;
    } cases[] = {
        {"in front, fast, allowed", -100.0f, 40.0f, true, true},
        {"at exactly 30", -100.0f, 30.0f, true, true},
        {"too slow", -100.0f, 29.0f, true, false},
        {"behind", 100.0f, 40.0f, true, false},
        {"not allowed", -100.0f, 40.0f, false, false},
    };
    for (const auto& c : cases) {
        // HurtHero is read when the vehicle loads, so each case makes a new one.
        BumpingVehicle* v = Car(type, std::string("pathID = 100\nHurtHero = ") + (c.flag ? "1" : "0") + "\n");
        heroMatrix.SetTranslation(V3(0, 0, c.heroZ));
        v->pPhysics->horizontalSpeed = c.speed;
        hero.ids.clear();
        CollisionObjectCollideMsg m(nullptr, &heroBody);
        v->Message(&m);
        // Compares the whole list of received ids: a hurt hero got exactly one message, the hurt
        // message, and nothing else.
        EXPECT_EQ(hero.ids == std::vector<int>{HurtMessage::ID}, c.hurt) << c.name;
    }
    // A side-on touch (dot -0.7) does not count as the front.
    BumpingVehicle* v = Car(type, "pathID = 100\nHurtHero = 1\n");
    heroMatrix.SetTranslation(V3(100, 0, -100));
    // Well above 30 and with hurting allowed, so the angle alone rejects this touch: the hero
    // stands 45 degrees off the nose.
    v->pPhysics->horizontalSpeed = 100.0f;
    hero.ids.clear();
    CollisionObjectCollideMsg side(nullptr, &heroBody);
    v->Message(&side);
    EXPECT_TRUE(hero.ids.empty());
    // A collision object of anyone else.
    CollisionObject other;
    IdRecorder stranger;
    other.SetOwner(&stranger);
    // The hero is straight ahead again, so the owner of the collision object is the only reason
    // left to do nothing.
    heroMatrix.SetTranslation(V3(0, 0, -100));
    CollisionObjectCollideMsg notHero(nullptr, &other);
    v->Message(&notHero);
    EXPECT_TRUE(hero.ids.empty());
}

TEST_F(NPVehicleTest, TheHitSoundWaitsTwoSecondsAndNeedsSpeedAndASound) {
    Path(22, {V3(0, 0, 0), V3(0, 0, -400)});
    NPVehicleDescriptor* loud = Type();
    loud->sndHitByJeep = 12; // the test has no sound bank to name it
    BumpingVehicle* v = Car(loud, "pathID = 100\n");
    v->pPhysics->horizontalSpeed = 40.0f;
    gb.gameTime = 10.0f;
    v->SimpleMessage(MSG_JEEP_KILL);
    // hornTime is the earliest time for the next sound: played at 10, it is set to 12.
    EXPECT_FLOAT_EQ(v->hornTime, 12.0f);
    gb.gameTime = 11.9f;
    v->SimpleMessage(MSG_JEEP_KILL);
    EXPECT_FLOAT_EQ(v->hornTime, 12.0f) << "too soon";
    // Exactly 12 is late enough. The slow attempt fails on speed alone and leaves the time as it
    // was, so the fast one at the same moment still plays and moves it to 14.
    gb.gameTime = 12.0f;
    v->pPhysics->horizontalSpeed = 20.0f;
    v->SimpleMessage(MSG_JEEP_KILL);
    EXPECT_FLOAT_EQ(v->hornTime, 12.0f) << "too slow";
    v->pPhysics->horizontalSpeed = 40.0f;
    v->SimpleMessage(MSG_JEEP_KILL);
    EXPECT_FLOAT_EQ(v->hornTime, 14.0f);

    BumpingVehicle* mute = Car(Type(), "pathID = 100\n");
    mute->pPhysics->horizontalSpeed = 40.0f;
    mute->SimpleMessage(MSG_JEEP_KILL);
    EXPECT_FLOAT_EQ(mute->hornTime, 0.0f) << "no sound";
}

TEST_F(NPVehicleTest, IceFreezesItForTwoSecondsAndAFrozenVehicleIgnoresTheStartMessages) {
    Path(22, {V3(0, 0, 0), V3(0, 0, -4000)});
    BumpingVehicle* v = Car(Type("MaxDrawDist = 100\n"), "pathID = 100\n");
    v->distanceSq = 1e8f;
    gb.gameTime = 5.0f;
    SpawnIceMessage ice;
    v->Message(&ice);
    EXPECT_TRUE(v->IsFrozen());
    v->SimpleMessage(MSG_TRAFFIC_GO);
    // A larger value than the 122501 that the cutscene test's restart accepts, so the freeze is
    // the only thing that can stop this one.
    TrafficMessage restart(MSG_TRAFFIC_RESTART, 200000.0f);
    v->Message(&restart);
    EXPECT_EQ(v->GetState(), Vehicle::STATE_IDLE) << "51 and 52 wait for the thaw";

    RemoveIceMessage thaw;
    v->Message(&thaw);
    EXPECT_FALSE(v->IsFrozen()) << "thawed at once";
    v->SimpleMessage(MSG_TRAFFIC_GO);
    EXPECT_EQ(v->GetState(), Vehicle::STATE_MOVE);

    // A frozen moving vehicle stands still, and moves on after 2 s.
    Drive(v, 3);
    // A boomerang message with no boomerang in it must be ignored, not followed through its null
    // pointer.
    BoomerangMessage plain;
    v->Message(&plain);
    EXPECT_FALSE(v->IsFrozen()) << "no boomerang";
    IdRecorder rang;
    BoomerangMessage fire;
    fire.pBoomerang = &rang;
    v->Message(&fire);
    EXPECT_FALSE(v->IsFrozen()) << "not an ice boomerang";
    gIceRang = true;
    v->Message(&fire);
    EXPECT_TRUE(v->IsFrozen());
    const QEVector3 at = v->GetPos();
    // 100 frames fall short of the 2 seconds and the 30 after them go past it. The position is
    // compared with where the ice struck, so any creeping while frozen shows up.
    Drive(v, 100);
    EXPECT_NEAR((v->GetPos() - at).Magnitude(), 0.0f, 1e-3f);
    Drive(v, 30);
    EXPECT_LT(v->GetPos().z, at.z - 1.0f) << "moves again after 2 s";
}

TEST_F(NPVehicleTest, CutscenesPauseItAndTheFinishAndRestartMessagesSteerItsState) {
    Path(22, {V3(0, 0, 0), V3(0, 0, -4000)});
    BumpingVehicle* v = Car(Type("MaxDrawDist = 100\n"), "pathID = 100\n");
    v->distanceSq = 1e8f;
    v->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Drive(v, 3);
    // Two different messages start a cutscene and the same stop message ends either, so the
    // vehicle is driven through both in turn.
    for (int start : {MSG_CUTSCENE_START, MSG_CUTSCENE_START_ALT}) {
        v->SimpleMessage(start);
        const QEVector3 at = v->GetPos();
        Drive(v, 20);
        EXPECT_NEAR((v->GetPos() - at).Magnitude(), 0.0f, 1e-3f) << start;
        CutsceneStopMsg stop;
        v->Message(&stop);
        Drive(v, 2);
        EXPECT_LT(v->GetPos().z, at.z) << "resumes after " << start;
    }
    TrafficMessage zero(MSG_TRAFFIC_FINISH, 0.0f);
    v->Message(&zero);
    EXPECT_EQ(v->GetState(), Vehicle::STATE_MOVE) << "a value of 0 does nothing";
    TrafficMessage finish(MSG_TRAFFIC_FINISH, 1.0f);
    v->Message(&finish);
    EXPECT_EQ(v->GetState(), Vehicle::STATE_FINISH);
    // Sent while the vehicle is in the finish state. The restart has to leave that state and put
    // the vehicle back at the road's start as well as set it moving.
    TrafficMessage restart(MSG_TRAFFIC_RESTART, 122501.0f);
    v->Message(&restart);
    EXPECT_EQ(v->GetState(), Vehicle::STATE_MOVE);
    EXPECT_NEAR(v->GetPos().z, 0.0f, 1.0f) << "back at the start through the Finish exit";
}

TEST_F(NPVehicleTest, RaceBroadcastsNeitherTakeNorClearAPlayerSlotAndTheStartIsPassedOn) {
    Path(22, {V3(0, 0, 0), V3(0, 0, -400)});
    BumpingVehicle* v = Car(Type(), "pathID = 100\n");
    CountingVehicle* racer = Buggy(BuggyType(), 500, 0);
    // A player's vehicle takes slot 0 first, so a traffic vehicle that wrongly took or cleared a
    // slot would be noticed in slot 0 or 1.
    racer->SimpleMessage(MSG_VEHICLE_START);
    ASSERT_EQ(gb.GetTimeAttackPlayer(0), racer);
    // Drops whatever the racer's own start sent to the hero, so later messages can only come from
    // the traffic vehicle.
    hero.ids.clear();

    v->SimpleMessage(MSG_VEHICLE_START);
    v->SimpleMessage(MSG_RACE_END);
    EXPECT_EQ(gb.GetTimeAttackPlayer(0), racer);
    EXPECT_EQ(gb.GetTimeAttackPlayer(1), nullptr);
    EXPECT_TRUE(hero.ids.empty()) << "the hero is neither hidden nor given back";
    EXPECT_FALSE(v->bControlsSetUp);

    v->SimpleMessage(MSG_RACE_START);
    EXPECT_EQ(v->GetState(), Vehicle::STATE_MOVE) << "275 goes on to the vehicle base";
}

TEST_F(NPVehicleTest, LevelStartStartsOnlyAutoStartVehiclesAndFunctionOffParksThem) {
    Path(22, {V3(0, 0, 0), V3(0, 0, -400)});
    NPVehicleDescriptor* type = Type();
    BumpingVehicle* manual = Car(type, "pathID = 100\n");
    BumpingVehicle* automatic = Car(type, "pathID = 100\nbAutoStart = 1\n");
    manual->SimpleMessage(MSG_PLAY_STARTS);
    automatic->SimpleMessage(MSG_PLAY_STARTS);
    EXPECT_EQ(manual->GetState(), Vehicle::STATE_IDLE);
    EXPECT_EQ(automatic->GetState(), Vehicle::STATE_MOVE);
    EXPECT_EQ(automatic->bEngineOn, 1) << "its engine and extra sounds play";
    EXPECT_EQ(automatic->bExtraOn, 1);
    automatic->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    EXPECT_EQ(automatic->GetState(), Vehicle::STATE_IDLE);
    EXPECT_EQ(automatic->pPhysics->acceleration.Magnitude(), 0.0f);
    EXPECT_EQ(automatic->bEngineOn, 0);
    EXPECT_EQ(automatic->bExtraOn, 0);
}

TEST_F(NPVehicleTest, AJunctionMessageTurnsItOntoTheNamedRoad) {
    Path(22, {V3(0, 0, 0), V3(0, 0, -300), V3(0, 0, -3000)});
    PXPathSegment* spur = Path(22, {V3(0, 0, -300), V3(600, 0, -300), V3(1500, 0, -300)});
    BumpingVehicle* v = Car(Type("MaxDrawDist = 100\n"), "pathID = 100\n");
    v->distanceSq = 1e8f;
    v->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Drive(v, 2);
    // Sent two frames into the drive, well before the junction at z = -300. The vehicle has to
    // remember the spur and turn when it gets there.
    ChangeDirectionMsg turn(spur);
    v->Message(&turn);
    Drive(v, 240);
    EXPECT_EQ(v->iterator.pSegment, spur);
    // Its own road runs along x = 0, so only driving on the spur can bring it this far in x.
    EXPECT_GT(v->GetPos().x, 200.0f) << "it drove off along the spur";
}

TEST_F(NPVehicleTest, WheelsAndRoofComeFromTheTypeAndOddWheelListsLoadSafely) {
    // Records is how many wheels the type makes room for, the stated count held between 0 and 32.
    // Found is how many of them got a part of the model: the model has a part called body but none
    // called nothing.
    const struct {
        const char* name;
        const char* lines;
        int records, found;
    } cases[] = {
        {"two wheels, one found", "NumberOfWheels = 2\nWheelNames {\nWheel = body\nWheel = nothing\n}\n", 2, 1},
        {"more names than wheels", "NumberOfWheels = 1\nWheelNames {\nWheel = body\nWheel = body\n}\n", 1, 1},
        {"fewer names than wheels", "NumberOfWheels = 3\nWheelNames {\nWheel = body\n}\n", 3, 1},
        {"no count: the list is not read", "WheelNames {\nWheel = body\n}\n", 0, 0},
        {"a negative count", "NumberOfWheels = -4\nWheelNames {\nWheel = body\n}\n", 0, 0},
        {"a huge count", "NumberOfWheels = 100000\nWheelNames {\nWheel = body\n}\n", 32, 1},
    };
    for (const auto& c : cases) {
        NPVehicleDescriptor* type = Type(std::string("WheelRadius = 10\n") + c.lines);
        EXPECT_EQ(type->wheelCount, c.records) << c.name;
        int found = 0;
        for (int i = 0; i < type->wheelCount; i++) {
            // A wheel whose name was missing or not in the model keeps a negative sub-object, so
            // the comparison adds 1 for each one found.
            found += type->pWheels[i].subObject >= 0;
        }
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(type->pPhysics->bRayFloor, 1);
        EXPECT_EQ(type->bUseGameCamera, 0);
        EXPECT_FLOAT_EQ(type->collision.floor.threshold, 0.6f);
        EXPECT_EQ(type->collideMessage.id, 342);
    }

    Path(22, {V3(0, 0, 0), V3(0, 0, -4000)});
    NPVehicleDescriptor* bus = Type("UsePlatformObject = 1\nWheelRadius = 10\nMaxDrawDist = 100\n"
                                    "NumberOfWheels = 1\nWheelNames {\nWheel = body\n}\n");
    BumpingVehicle* v = Car(bus, "pathID = 100\n");
    ASSERT_NE(v->pPlatform, nullptr);
    ASSERT_NE(v->pWheelMatrices, nullptr);
    EXPECT_EQ(v->pExtraCollisionMessage->id, 342) << "what it hits dies";
    v->distanceSq = 1e8f;
    v->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Drive(v, 30);
    EXPECT_GT(v->wheelSpin, 0.0f);
    // The spin is an angle that wraps at a full turn, 2 pi or about 6.2832, so it does not grow
    // without end on a long drive.
    EXPECT_LE(v->wheelSpin, 6.2832f);
    // The wheel turns about its own origin: that point stays put.
    const QEVector3 o = bus->pWheels[0].origin.ToVector3();
    EXPECT_NEAR((ApplyMatrix(o, &v->pWheelMatrices[0]) - o).Magnitude(), 0.0f, 1e-3f);
}

TEST_F(NPVehicleTest, AtTheEndOfOneRoadItCarriesOnOntoTheRoadThatMeetsIt) {
    Path(22, {V3(0, 0, 0), V3(0, 0, -400), V3(0, 0, -800)});
    // The second road's first point is the first road's last, (0, 0, -800). That shared point is
    // what lets the vehicle carry on.
    PXPathSegment* next = Path(22, {V3(0, 0, -800), V3(400, 0, -1200), V3(800, 0, -1200)});
    BumpingVehicle* v = Car(Type("MaxDrawDist = 100\n"), "pathID = 100\n");
    v->distanceSq = 1e8f;
    v->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    bool reached = false;
    for (int i = 0; i < 2000 && v->GetState() == Vehicle::STATE_MOVE; i++) {
        Drive(v, 1);
        // Remembered across frames, since the vehicle is on the second road for only part of the
        // drive. The loop also ends by itself when the vehicle parks.
        reached = reached || v->iterator.pSegment == next;
    }
    EXPECT_TRUE(reached) << "it went on at the junction of the two";
    EXPECT_EQ(v->GetState(), Vehicle::STATE_IDLE) << "and stopped at the second one's end";
    EXPECT_GT(v->GetPos().x, 600.0f);
}

namespace {

// A rider on the roof: tells the platform where it stands and goes where
// each move puts it.
class RoofRider : public QEProp {
public:
    RoofRider() {
        pDescriptor = nullptr;
        pLocalToWorld = nullptr;
    }
    // Plays the rider's half of the exchange: it answers a position request with the address of
    // its own position, and takes over the new position when the platform moves it. Other messages
    // are ignored.
    void Message(QEMessage* m) override {
        if (m->id == MSG_GET_POS) {
            static_cast<GetPosMsg*>(m)->pPos = &pos;
        } else if (m->id == MSG_PLATFORM_MOVE) {
            pos = *static_cast<PlatformMoveMsg*>(m)->pNewPos;
            moves++;
        }
    }
    QEVector3 pos = {};
    int moves = 0;
};

} // namespace

TEST_F(NPVehicleTest, ARiderOnTheBusRoofIsCarriedAlongItsRoad) {
    Path(22, {V3(0, 0, 0), V3(0, 0, -4000)});
    NPVehicleDescriptor* bus = Type("UsePlatformObject = 1\nMaxDrawDist = 100\n");
    BumpingVehicle* v = Car(bus, "pathID = 100\n");
    v->distanceSq = 1e8f;
    v->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    RoofRider rider;
    rider.id = 600; // riders are held by id
    rider.chunkIndex = -1;
    // The platform looks its riders up by id, so the rider is registered before it attaches. It is
    // a local, so it is taken out again at the end of the test, before it is destroyed.
    QESceneManager::PropResolver_Add(&rider, "rider");
    rider.pos = v->GetPos() + V3(0, 20, 0);
    PlatformAttachDetachMsg attach;
    attach.Init(MSG_PLATFORM_ATTACH, &rider, nullptr, false);
    v->Message(&attach);
    ASSERT_TRUE(attach.bAccepted);
    // The rider's place relative to the bus at the moment of attaching. After 60 frames it may
    // have shifted by no more than 2 units, while the bus itself has gone over 100.
    const QEVector3 offset = rider.pos - v->GetPos();
    Drive(v, 60);
    EXPECT_GT(rider.moves, 30);
    EXPECT_LT(v->GetPos().z, -100.0f);
    EXPECT_NEAR((rider.pos - v->GetPos() - offset).Magnitude(), 0.0f, 2.0f) << "it kept its place on the roof";
    QESceneManager::PropResolver_Remove(&rider);
}
