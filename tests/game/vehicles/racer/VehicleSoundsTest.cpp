// The land vehicle's sounds on the yard's buggy, with a recording sound
// engine: the collision sound's cool-down and threshold, the collide
// message once per contact, the volume by speed, the plain-wall check, the
// terrain material in water, the wake on three points in water and the
// skid test. Wall contacts are written into the box's list, as a move
// would leave them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "../land/VehicleWorld.h"
#include "framework/support/PondDouble.h"
#include "game/actors/BoxCollisionObject.h"
#include "game/effects/trails/Wakes.h"
#include "game/vehicles/land/VehicleMessages.h"
#include "support/RecordedVoices.h"

namespace {

// A case writes a velocity and contacts into the buggy by hand, calls one check such as
// CheckForCollisionSound, and then counts the ids in voices.played or the messages a TouchedProp
// kept. No whole-vehicle update runs, so a contact stays in the list until the case replaces it,
// and game time moves where the case raises it. SetUp loads this table through voices.Start; the
// vehicle keys refer to its events by name (Bump, Terrain), while Played counts the sound numbers.
const char* const kEvents = "[events]\n"
                            "GroupIndex 378\nSoundEvent PowerUp\nmaterial 0\nsound s378\n"
                            "GroupIndex 379\nSoundEvent Crash\nmaterial 0\nsound s379\n"
                            "GroupIndex 401\nSoundEvent Bump\nmaterial 0\nsound s401\n"
                            "GroupIndex 402\nSoundEvent Terrain\nmaterial 0\nsound s402\n";

// A prop of the given type bits that keeps the ids it is sent.
class TouchedProp : public IdRecorder {
public:
    // The descriptor and collision info are members, and info points back at the prop, so a
    // contact leads from its info to the prop and its type bits. The prop must outlive the contact
    // that refers to it.
    explicit TouchedProp(u32 typeBits) {
        type.searchMask = typeBits;
        pDescriptor = &type;
        info.prop = this;
    }
    QEPropDescriptor type;
    QECollisionInfo info;
};

class VehicleSoundsTest : public VehicleWorld {
protected:
    void SetUp() override {
        VehicleWorld::SetUp();
        voices.Start(&soundIni, kEvents);
    }
    // The maker is cleared while the recording engine still runs, and the base fixture goes last.
    void TearDown() override {
        maker.Clear();
        voices.Stop();
        VehicleWorld::TearDown();
    }
    // The extra keys are added after the common ones, so a case can switch on one more feature.
    // The check is an EXPECT because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value.
    CountingVehicle* Loud(const std::string& extra = "") {
        CountingVehicle* v = Buggy(BuggyType("sndVehicleCollision = Bump\nsndCollisionMinSpeed = 50\n" + extra));
        EXPECT_NE(v->pBoxCollision, nullptr);
        return v;
    }
    // One wall contact this frame: a prop's (prop not null) or the world's
    // of the material.
    static void Wall(Vehicle* v, TouchedProp* prop, u32 material = 8) {
        // Slot 0 is reset and refilled, then count is set to 1 to make it the one contact. A world
        // contact has hit 0 and no info, so the material is all that describes it.
        QECollisionResult& r = v->pBoxCollision->wall.results[0];
        r.Init();
        r.hit = prop ? 1 : 0;
        r.info = prop ? &prop->info : nullptr;
        r.collisionFlags = material;
        v->pBoxCollision->wall.count = 1;
    }
    // The old result stays in slot 0; the count of 0 alone means there is no contact.
    static void NoWall(Vehicle* v) { v->pBoxCollision->wall.count = 0; }
    // The total covers the whole case, so rows that share the recorder compare it with a count
    // taken beforehand.
    int Played(int id) const { return (int)std::count(voices.played.begin(), voices.played.end(), id); }
    static int Count(const std::vector<int>& ids, int id) { return (int)std::count(ids.begin(), ids.end(), id); }

    RecordedVoices voices;
    CompiledIni soundIni;
};

TEST_F(VehicleSoundsTest, CollisionSoundsKeepHalfASecondApartAndTheCollideMessageGoesOncePerContact) {
    CountingVehicle* v = Loud();
    TouchedProp crate(0);
    v->pPhysics->velocity = V3(300, 0, 0);
    // A plain wall material: a scrape (other materials) holds the crunch back.
    for (int f = 0; f < 66; f++) { // 1.1 s of contact
        Wall(v, &crate, 1);
        v->CheckForCollisionSound();
        // Time moves after the check, so the first crunch falls at 0 s and the 66 frames reach
        // just past the third at 1.0 s.
        gb.gameTime += kDt;
    }
    EXPECT_EQ(Played(379), 3) << "at 0, 0.5 and 1.0 s";
    EXPECT_EQ(Count(crate.ids, 110), 1) << "one collide message for the contact";
    NoWall(v);
    gb.gameTime += 1.0f;
    // A check without a wall has to run between the two contacts; it is what ends the first one,
    // so that the next wall counts as new.
    v->CheckForCollisionSound();
    Wall(v, &crate, 1);
    v->CheckForCollisionSound();
    EXPECT_EQ(Count(crate.ids, 110), 2) << "a new contact is told again";
    // While scraping along a wall the contact does not crunch again.
    const int scraped = Played(379);
    // The 1.1 s here is longer than two cool-downs, so the silence comes from the scraping and not
    // from the half-second gap.
    for (int f = 0; f < 66; f++) {
        Wall(v, &crate, 8);
        v->CheckForCollisionSound();
        gb.gameTime += kDt;
    }
    EXPECT_EQ(Played(379), scraped);

    // Racers and enemies play their own sound (message 110) and none here.
    for (u32 bits : {0x400u, 0x8u}) {
        TouchedProp racer(bits);
        const int before = Played(379);
        // A second passes first, so the cool-down cannot be the reason no crunch is heard. The
        // message must still arrive.
        gb.gameTime += 1.0f;
        NoWall(v);
        v->CheckForCollisionSound();
        Wall(v, &racer, 1);
        v->CheckForCollisionSound();
        EXPECT_EQ(Played(379), before) << bits;
        EXPECT_EQ(Count(racer.ids, 110), 1) << bits;
    }
}

TEST_F(VehicleSoundsTest, OnlyAboveTwoHundredDoesAContactCrunchOrScrape) {
    // The limit is exclusive: exactly 200 is still silent, although the buggy's
    // sndCollisionMinSpeed is 50.
    const struct {
        float speed;
        int sounds;
        u8 scraping;
    } rows[] = {{199.0f, 0, 0}, {200.0f, 0, 0}, {201.0f, 1, 1}};
    for (const auto& row : rows) {
        CountingVehicle* v = Loud();
        const int before = Played(379);
        v->pPhysics->velocity = V3(0, 0, row.speed);
        gb.gameTime += 1.0f;
        Wall(v, nullptr, 8);
        v->CheckForCollisionSound();
        EXPECT_EQ(Played(379) - before, row.sounds) << row.speed;
        EXPECT_EQ(v->bScraping, row.scraping) << row.speed;
    }
}

TEST_F(VehicleSoundsTest, CollisionVolumeRisesWithSpeedUpToMaxColVolSpeed) {
    const struct {
        // The rows fit 255 * speed / maxColVolSpeed with the fraction dropped: 200 of 400 gives
        // 127.5, so 127, and 100 gives 63.75, so 63. From the maximum speed upwards the answer is
        // -1.
        const char* keys;
        float speed;
        int volume;
    } rows[] = {
        {"maxColVolSpeed = 400\n", 200.0f, 127}, {"maxColVolSpeed = 400\n", 100.0f, 63},
        {"maxColVolSpeed = 400\n", 400.0f, -1},  {"maxColVolSpeed = 400\n", 900.0f, -1},
        {"", 300.0f, -1}, // 0: always the event's own
    };
    for (const auto& row : rows) {
        CountingVehicle* v = Loud(row.keys);
        // The 0.6 and 0.8 parts make the horizontal speed exactly row.speed. The 50 upwards must
        // not count: with it, 100 would become 111.8 and the volume 71 instead of 63.
        v->pPhysics->velocity = V3(row.speed * 0.6f, 50, row.speed * 0.8f);
        EXPECT_EQ(v->CalculateCollisionVolume(), row.volume) << row.keys << row.speed;
    }
}

TEST_F(VehicleSoundsTest, WithTheWallCheckPlainWallsAreSilentAndKeepTheCoolDown) {
    const struct {
        const char* keys;
        // Materials 0 and 1 are the ones the check silences; 8 still sounds.
        u32 material;
        int sounds;
    } rows[] = {
        {"bSndWallColCheck = 1\n", 0, 0}, {"bSndWallColCheck = 1\n", 1, 0}, {"bSndWallColCheck = 1\n", 8, 1},
        {"", 1, 1}, // without the check a plain wall crunches too
    };
    for (const auto& row : rows) {
        CountingVehicle* v = Loud(row.keys);
        v->pPhysics->velocity = V3(400, 0, 0);
        gb.gameTime += 1.0f;
        const int before = Played(379);
        Wall(v, nullptr, row.material);
        v->CheckForCollisionSound();
        EXPECT_EQ(Played(379) - before, row.sounds) << row.keys << row.material;
        EXPECT_EQ(v->nextCollisionSoundTime > gb.gameTime, row.sounds == 1)
            << "the cool-down restarts only with a sound";
    }
}

TEST_F(VehicleSoundsTest, AnotherVehiclesCollideMessagePlaysTheVehicleSoundAndStartsTheCoolDown) {
    CountingVehicle* v = Loud();
    VehicleCollideMsg m;
    v->Message(&m);
    EXPECT_EQ(Played(401), 1);
    EXPECT_EQ(v->bCollideMsgSent, 1);
    EXPECT_FLOAT_EQ(v->nextCollisionSoundTime, gb.gameTime + 0.5f);
    TouchedProp crate(0);
    // A speed of 400 and a fresh contact would crunch by themselves, so the cool-down started by
    // the message is what keeps this silent.
    v->pPhysics->velocity = V3(400, 0, 0);
    Wall(v, &crate);
    v->CheckForCollisionSound();
    EXPECT_EQ(Played(379), 0) << "still cooling down";
}

TEST_F(VehicleSoundsTest, TheTerrainSoundTakesTheFloorMaterialAndFiveHundredTwelveInWater) {
    CountingVehicle* v = Loud("bTerrainSound = 1\nterrainSoundEvent = Terrain\nterrainSoundVehicleMinSpeed = 10\n");
    ASSERT_NE(v->pTerrainFader, nullptr);
    v->pPhysics->velocity = V3(0, 0, -300);
    v->pPhysics->flags = VehiclePhysicsObject::FLAG_ON_FLOOR;
    QECollisionResult& floor = v->pBoxCollision->floor.results[0];
    floor.Init();
    floor.collisionFlags = 8;
    v->pBoxCollision->floor.count = 1;
    v->UpdateTerrainSounds();
    EXPECT_EQ(v->pTerrainFader->GetCurrentMatID(), 8u);
    // The assignment replaces the whole flag word, so the on-floor flag is gone too. The floor
    // contact with material 8 is still in the list, which shows that water takes precedence over
    // it.
    v->pPhysics->flags = VehiclePhysicsObject::FLAG_IN_WATER;
    v->UpdateTerrainSounds();
    EXPECT_EQ(v->pTerrainFader->GetCurrentMatID(), 512u);
}

TEST_F(VehicleSoundsTest, TheWakeNeedsAllThreeReferencePointsInWater) {
    Pond pond(V3(0, 0, 0), 200.0f);
    CountingVehicle* v = Loud();
    WakeDescriptor wakeType;
    wakeType.name = nullptr;
    wakeType.Init();
    Wake wake;
    wake.pDescriptor = &wakeType;
    wake.Init();
    wake.Reset();
    wake.Setup(4.0f, 20.0f, false, 0.0f);
    v->pWake = &wake;
    // The pond reaches 200 from the origin, so a point at x = 1000 lies well outside it.
    const QEVector3 wet = V3(0, 0, 0), dry = V3(1000, 0, 0);
    v->refPointPos[0] = v->refPointPos[1] = wet;
    v->refPointPos[2] = dry;
    v->UpdateWake();
    EXPECT_EQ(v->bOnWater, 0) << "two are not enough";
    EXPECT_EQ(wake.points.count, 0);
    v->refPointPos[2] = wet;
    v->UpdateWake();
    EXPECT_EQ(v->bOnWater, 1);
    EXPECT_EQ(wake.points.count, 1);
    // The wake is a local that the vehicle would otherwise still point to, so the pointer is
    // dropped before the wake is taken down.
    v->pWake = nullptr;
    wake.Deinit();
    wakeType.Deinit();
    WakeList::Init();
}

TEST_F(VehicleSoundsTest, ASkidIsSidewaysTravelOnTheFloorAwayFromWalls) {
    CountingVehicle* v = Loud("bSkidSound = 1\nminSkidSpeed = 100\nminSkidTurnValue = 0.5\n");
    // With the vehicle facing -Z, a row's x is its sideways speed and its z the forward part.
    v->pLocalToWorld->SetIdentity(); // facing -Z, its left +X
    QECollisionResult& floor = v->pBoxCollision->floor.results[0];
    floor.Init();
    const struct {
        QEVector3 velocity;
        // At (300, -300) the sideways share is 0.71, above 0.5. (50, -500) is fast enough but has
        // a share of just 0.1, and (60, -60) has the share but does only 85 of the 100 needed. The
        // last two rows repeat a skidding velocity off the floor and against a wall.
        bool floor, wall, skids;
    } rows[] = {
        {V3(300, 0, -300), true, false, true},  {V3(-300, 0, -300), true, false, true},
        {V3(50, 0, -500), true, false, false},  {V3(60, 0, -60), true, false, false},
        {V3(300, 0, -300), false, false, false}, {V3(300, 0, -300), true, true, false},
    };
    for (const auto& row : rows) {
        v->pPhysics->velocity = row.velocity;
        // The floor result was initialised once above; the rows switch the contact on and off
        // through the count.
        v->pBoxCollision->floor.count = row.floor ? 1 : 0;
        if (row.wall) {
            Wall(v, nullptr);
        } else {
            NoWall(v);
        }
        EXPECT_EQ(v->VehicleIsSkidding(), row.skids) << row.velocity.x << " " << row.velocity.z;
    }
}

} // namespace
