// The racer's presentation: the camera heading during a spin-out and at
// speed, the sound position of a human racer far from the listener, the
// bump sound at most once a second, the rail's grind sound in place of the
// terrain sound, the lock-on sounds, and the effect props driven by the
// racer only in the two-player modes.
#include <gtest/gtest.h>

#include <algorithm>

#include "RacerWorld.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/effects/screen/LockOnTarget.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/traversal/GrindRail.h"
#include "support/RecordedVoices.h"

namespace {

// Calls a racer's camera, sound and effect methods directly, with its fields set by hand, and
// checks the answer or what was recorded. The table binds each named sound event to a numbered
// group, and the racer types name most of these events in their keys, so a sound that plays turns
// up as a number that Played can count. The fixture holds what must outlast a test body: the
// recorded voices, the sound table and the saved level info. Some tests hang their own locals on
// globals or on a racer, and these have to be detached before the racers are taken down.
const char* const kEvents = "[events]\n"
                            "GroupIndex 394\nSoundEvent Bump\nmaterial 0\nsound s394\n"
                            "GroupIndex 410\nSoundEvent Grind\nmaterial 0\nsound s410\n"
                            "GroupIndex 411\nSoundEvent Terrain\nmaterial 0\nsound s411\n"
                            "GroupIndex 412\nSoundEvent LockedOn\nmaterial 0\nsound s412\n"
                            "GroupIndex 413\nSoundEvent LockingOn\nmaterial 0\nsound s413\n";

// An effect prop that counts its updates, draws and messages.
class CountingEffect : public IdRecorder {
public:
    CountingEffect() { pLocalToWorld = nullptr; }
    void Update() override { updates++; }
    void Draw() override { draws++; }
    int updates = 0, draws = 0;
};

class RaceEffectsTest : public RacerTrack {
protected:
    void SetUp() override {
        RacerTrack::SetUp();
        voices.Start(&soundIni, kEvents);
        // One test points this global at a WorldInfo on its own stack, so the previous pointer is
        // kept for TearDown to put back.
        savedWorld = Level::pWorldInfo;
    }
    // When this runs the test body has returned, so the level info and the listener may still be
    // addresses of its dead locals; both are replaced before the racers go. The racers are then
    // cleared while the voices are still recording, and only after that does the recording stop
    // and the track come down.
    void TearDown() override {
        Level::pWorldInfo = savedWorld;
        PXSound_SetListenerPos(nullptr);
        maker.Clear();
        voices.Stop();
        RacerTrack::TearDown();
    }
    // Counts over the whole recording, not since the last check, so the later expectations of a
    // test are running totals.
    int Played(int id) const { return (int)std::count(voices.played.begin(), voices.played.end(), id); }

    RecordedVoices voices;
    CompiledIni soundIni;
    WorldInfo* savedWorld = nullptr;
};

TEST_F(RaceEffectsTest, TheCameraKeepsTheSpinsHeadingAndFollowsTheTravelOnlyAtGreatSpeed) {
    // A clock well past zero lets a spinEndTime of 0 stand for a spin that is over and 11 for one
    // still running.
    gb.gameTime = 10.0f;
    TestRacer* v = Racer(RacerType(), nullptr);
    const float yaw = 0.7f;
    v->pLocalToWorld->SetRotationPYR(QEVector(0.0f, yaw, 0.0f));
    // Read back from the matrix, so the rows compare with the same yaw function whatever its
    // convention is.
    const float matrixYaw = PXMath_GetYaw(v->pLocalToWorld);
    // The travel heads for 1.2 and the spin for 2.5, so the tolerance of 1e-4 tells which source a
    // row's heading came from.
    const QEVector3 ahead = PXMath_GetDirection(1.2f);
    const struct {
        bool spinning;
        int state;
        float speed;
        QEVector3 travel;
        float heading;
        const char* what;
    } rows[] = {
        {true, Vehicle::STATE_MOVE, 20000, ahead, 2.5f, "the spin's heading"},
        {false, Vehicle::STATE_MOVE, 900, ahead, matrixYaw, "the matrix at racing speeds"},
        {false, Vehicle::STATE_IDLE, 20000, ahead, matrixYaw, "the matrix outside Move"},
        {false, Vehicle::STATE_MOVE, 20000, ahead, 1.2f, "the travel when very fast"},
        {false, Vehicle::STATE_MOVE, 20000, *v->pLocalToWorld->ZAxis3(), matrixYaw, "the matrix going backward"},
    };
    for (const auto& row : rows) {
        v->state = row.state;
        v->spinCameraYaw = 2.5f;
        // The spinning row also has the state, speed and travel of the "very fast" row, which
        // shows that the spin wins over the travel.
        v->spinEndTime = row.spinning ? gb.gameTime + 1.0f : 0.0f;
        v->pPhysics->flags = row.spinning ? VehiclePhysicsObject::FLAG_SPINNING : 0u;
        v->pPhysics->horizontalSpeed = row.speed;
        v->pPhysics->travelDir = row.travel;
        EXPECT_NEAR(v->CameraHeading(), row.heading, 1e-4f) << row.what;
    }
    // The spin's flag without its time (and the time without the flag)
    // is no spin.
    v->state = Vehicle::STATE_MOVE;
    // At speed 0 the travel cannot be chosen, which leaves the matrix or the 2.5 still held in
    // spinCameraYaw from the rows.
    v->pPhysics->horizontalSpeed = 0.0f;
    v->spinEndTime = 0.0f;
    v->pPhysics->flags = VehiclePhysicsObject::FLAG_SPINNING;
    EXPECT_NEAR(v->CameraHeading(), matrixYaw, 1e-4f);
}

TEST_F(RaceEffectsTest, AHumanRacerFarFromTheListenerIsHeardAtTheSoundDistanceInItsDirection) {
    WorldInfo world;
    world.Init();
    world.maxSndDistForMultiPlayerRace = 1000.0f;
    Level::pWorldInfo = &world;
    QEVector3 listener = V3(100, 50, 100);
    PXSound_SetListenerPos(&listener);
    RaceVehicleDescriptor* d = RacerType();
    TestRacer* human = Racer(d, nullptr);
    TestRacer* ai = Racer<AiRacer>(d, nullptr);
    for (TestRacer* v : {human, ai}) {
        Place(v, V3(3100, 10, 4100)); // 5000 away along (0.6, 0, 0.8)
        v->SetSoundPosition();
    }
    // The offset of (3000, -40, 4000) has a length of about 5000.2, so dir is about (0.6, -0.008,
    // 0.8). The sound then belongs near x = 700 and z = 900, while y moves only by the unscaled
    // -0.008, to 49.992.
    const QEVector3 dir = Normalise(V3(3000, -40, 4000));
    EXPECT_NEAR(human->soundPosition.x, 100 + dir.x * 1000.0f, 0.01f);
    EXPECT_NEAR(human->soundPosition.z, 100 + dir.z * 1000.0f, 0.01f);
    EXPECT_NEAR(human->soundPosition.y, 50 + dir.y, 0.001f) << "only x and z are scaled";
    EXPECT_FLOAT_EQ(ai->soundPosition.x, 3100.0f) << "AI racers sound where they are";
    // Only about 502 from the listener, under the limit of 1000, so the position is taken
    // unchanged.
    Place(human, V3(600, 10, 100));
    human->SetSoundPosition();
    EXPECT_FLOAT_EQ(human->soundPosition.x, 600.0f) << "within the distance";
    // A level without the distance places the sound at the racer.
    world.maxSndDistForMultiPlayerRace = 0.0f;
    // Back at the far spot that was pulled in before, so only the distance of 0 can explain the
    // unchanged position.
    Place(human, V3(3100, 10, 4100));
    human->SetSoundPosition();
    EXPECT_FLOAT_EQ(human->soundPosition.x, 3100.0f);
}

TEST_F(RaceEffectsTest, TheBumpSoundPlaysAtMostOnceASecond) {
    TestRacer* v = Racer(RacerType(), nullptr);
    SlowMessage slow;
    slow.factor = 0.5f;
    v->pPhysics->velocity = V3(800, 0, 0);
    for (int f = 0; f < 150; f++) { // 2.5 s of slowing hits
        Tick();
        // The message is sent in every frame, so the limit has to come from the racer and not from
        // the sender.
        v->Message(&slow);
    }
    EXPECT_EQ(Played(394), 3) << "at 0, 1 and 2 s";
    // Only the sound is held back, not the slowing: at a factor of 0.5 a speed of 800 is down to
    // 0.78 after ten hits.
    EXPECT_LT(v->pPhysics->velocity.Magnitude(), 1.0f) << "each hit scales the velocity";
}

TEST_F(RaceEffectsTest, OnARailTheGrindSoundTakesOverFromTheTerrainSound) {
    RaceVehicleDescriptor* d = RacerType("sndGrindRail = Grind\nbTerrainSound = 1\nterrainSoundEvent = Terrain\n");
    TestRacer* v = Racer(d, nullptr);
    GrindRail rail;
    v->grindRail = &rail;
    // Speed and water flag stay the same for both updates, so clearing grindRail is the only
    // change between the two results.
    v->pPhysics->velocity = V3(0, 0, -500);
    v->pPhysics->flags = VehiclePhysicsObject::FLAG_IN_WATER;
    v->UpdateTerrainSounds();
    EXPECT_EQ(Played(410), 1);
    EXPECT_EQ(Played(411), 0) << "no terrain sound on the rail";
    v->grindRail = nullptr;
    v->UpdateTerrainSounds();
    EXPECT_EQ(Played(411), 1) << "the terrain sound back off the rail";
    // The total stays at 1: the update off the rail does not start the grind sound again.
    EXPECT_EQ(Played(410), 1);
    // Without a grind sound the racer has no terrain sound either.
    TestRacer* quiet = Racer(RacerType("bTerrainSound = 1\nterrainSoundEvent = Terrain\n"), nullptr);
    quiet->pPhysics->velocity = V3(0, 0, -500);
    quiet->pPhysics->flags = VehiclePhysicsObject::FLAG_IN_WATER;
    quiet->UpdateTerrainSounds();
    EXPECT_EQ(Played(411), 1) << "nothing more";
}

TEST_F(RaceEffectsTest, LockOnSoundsPlayOncePerLockForHumanRacers) {
    RaceVehicleDescriptor* d = RacerType("sndLockedOn = LockedOn\nsndLockingOn = LockingOn\nlockingOnPitch = 1.5\n");
    TestRacer* human = Racer(d, nullptr);
    LockOnTarget marker;
    // The two sounds have separate triggers: LockedOn follows bLockedOn, and LockingOn follows the
    // state of the racer's own marker, which plays nothing at 0 and plays at 2.
    marker.state = 0;
    human->activeMarker = &marker;
    human->bLockedOn = true;
    for (int f = 0; f < 3; f++) {
        human->UpdateLockOnSound();
    }
    EXPECT_EQ(Played(412), 1) << "once while locked";
    human->bLockedOn = false;
    // This update with the flag down is what arms the sound again; setting the flag off and on
    // between two updates would go unseen.
    human->UpdateLockOnSound();
    human->bLockedOn = true;
    human->UpdateLockOnSound();
    EXPECT_EQ(Played(412), 2) << "again for a new lock";
    marker.state = 2;
    human->UpdateLockOnSound();
    human->UpdateLockOnSound();
    EXPECT_EQ(Played(413), 1) << "the racer's own marker locked";
    // The marker is a local of the test while the racer lives on until TearDown, so the pointer
    // must not stay behind.
    human->activeMarker = nullptr;
    TestRacer* ai = Racer<AiRacer>(d, nullptr);
    ai->bLockedOn = true;
    ai->UpdateLockOnSound();
    EXPECT_EQ(Played(412), 2) << "AI racers hear nothing";
}

TEST_F(RaceEffectsTest, InTheTwoPlayerModesTheRacerRunsItsEffectPropsAndOtherwiseTheSceneDoes) {
    TestRacer* v = Racer(RacerType(), nullptr);
    CountingEffect sparks;
    // With this one null, the counts belong to the sparks alone, and all three calls have to cope
    // with an effect that is absent.
    v->rainbowEffect = nullptr;
    v->sparksEffect = &sparks;
    const struct {
        int mode;
        int runs;
    } rows[] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}};
    for (const auto& row : rows) {
        gb.gameMode = row.mode;
        // Cleared for each row, so a row expects exactly one update, draw and message, or none.
        sparks.updates = sparks.draws = 0;
        sparks.ids.clear();
        v->UpdateEffects();
        v->DrawEffects();
        QESimpleMessage m;
        m.id = QEPROP_MSG_UPDATE_ON;
        m.data = 0;
        v->MessageEffects(&m);
        EXPECT_EQ(sparks.updates, row.runs) << row.mode;
        EXPECT_EQ(sparks.draws, row.runs) << row.mode;
        EXPECT_EQ((int)sparks.ids.size(), row.runs) << row.mode;
    }
    // The effect dies with the test body, before the racer does. The game mode is global and would
    // otherwise stay at the last row's 4 for later tests.
    v->sparksEffect = nullptr;
    gb.gameMode = 0;
}

} // namespace
