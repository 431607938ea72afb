// The collectable base: items collected before, counting once, the
// collector rules, timeout and respawn, the collect-sound gate, the spawn
// arcs and the magnet flight; and its presentation (camera facing with a
// pitch, the locator levels, the map dot's answer, shadows over a pit).
#include <gtest/gtest.h>

#include <cmath>

#include "game/props/CollectableWorld.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/PropFlags.h"
#include "framework/support/PondDouble.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/records/MissionData.h"

namespace {

const float kPi = 3.14159265f;

// Counts the collect sounds its type plays.
class SoundCounter : public Collectable {
public:
    int PlayCollectSound() override {
        sounds++;
        return 0;
    }
    // Shared by all instances, so it totals the sounds of many items. It also lasts from test to
    // test, so a test sets it to 0 first.
    static int sounds;
};
int SoundCounter::sounds = 0;

// A test builds a type from ini lines, makes items of it, then sends a collect request or throws
// an item, steps frames and reads the state. The helpers below cover items with a save record,
// thrown items and the length of a state.
class CollectableTest : public CollectableWorld {
protected:
    CollectableDescriptor* Recorded(const std::string& lines) {
        CollectableDescriptor* d = Type<CollectableDescriptor>(lines);
        // Ties the type to record 2, the one the tests read back with GetCollectableData(2). The
        // item's "type = 3" then selects entry 3 in it.
        d->collectableRecord = 2;
        return d;
    }
    // Spawns the item on an arc from `from` to `to`.
    void Throw(Collectable* c, const QEVector3& from, const QEVector3& to) {
        c->SetSpawnable(true);
        c->Spawn(&from, &to, false);
    }
    // Returns the number of frames until the state differs from the one at the call, counting from
    // 1, or -1 when the limit passes. It stops on the frame of the change, so calls in a row time
    // one state after another.
    int FramesUntilStateChanges(Collectable* c, int limit) {
        const CollectableState s = c->GetState();
        for (int n = 1; n <= limit; n++) {
            Frames({c}, 1);
            if (c->GetState() != s) {
                return n;
            }
        }
        return -1;
    }
};

TEST_F(CollectableTest, AnItemCollectedBeforeIsGoneUnlessItsTypeIsTransparent) {
    CollectableData* record = GetGameData()->GetCollectableData(2);
    // Set before Make, because the item's state is already decided when Make returns.
    record->SetCollected(3);
    Collectable* plain = Make(Recorded(""), "pos = 0 0 0\ntype = 3\n");
    EXPECT_EQ(plain->GetState(), COLLECTABLE_COLLECTED);
    EXPECT_FALSE(plain->flags & PROPFLAG_VISIBLE);
    EXPECT_TRUE(plain->IsDisabled());

    Collectable* faded = Make(Recorded("collectableFlags = transparent\n"), "pos = 0 0 0\ntype = 3\n");
    EXPECT_EQ(faded->GetState(), COLLECTABLE_IDLE);
    EXPECT_TRUE(faded->HasFlag(CIF_ALREADY_COLLECTED));
    // The alpha is worked out while drawing, so it is read after Draw.
    faded->Draw();
    EXPECT_FLOAT_EQ(faded->drawAlpha, 0.15f);
    // Still collectable, but it counts nothing.
    CollectRequestMsg r = Request(0.0f, 0.0f, 50.0f, 0.0f);
    faded->Message(&r);
    EXPECT_EQ(faded->GetState(), COLLECTABLE_COLLECTING);
    // One from SetCollected above; taking the faded item adds nothing.
    EXPECT_EQ(record->collected, 1);
}

TEST_F(CollectableTest, ARespawningItemCountsOnceHoweverOftenItIsTaken) {
    CollectableDescriptor* d = Recorded("collectableFlags = respawning collectImmediately\nrespawnTime = 1\n");
    Item item;
    d->pCollectItem = &item;
    Collectable* c = Make(d, "pos = 0 0 0\ntype = 3\n");
    for (int round = 0; round < 2; round++) {
        // A collect radius of 50 with no magnet field: an item at the origin is taken at once
        // without being pulled first.
        CollectRequestMsg r = Request(0.0f, 0.0f, 50.0f, 0.0f);
        c->Message(&r);
        ASSERT_EQ(c->GetState(), COLLECTABLE_COLLECTING) << round;
        // With collectImmediately the collecting state lasts a single frame, where other types
        // shrink for a while first.
        Frames({c}, 1);
        ASSERT_EQ(c->GetState(), COLLECTABLE_COLLECTED) << round;
        // 120 frames are two seconds. The longest return is 1 second times 1.5 plus a quarter
        // second of growing, 1.75 seconds or 105 frames, so the item is surely back.
        Frames({c}, 120);
        ASSERT_EQ(c->GetState(), COLLECTABLE_IDLE) << "grown back, round " << round;
    }
    EXPECT_TRUE(GetGameData()->GetCollectableData(2)->GetCollected(3));
    EXPECT_EQ(GetGameData()->GetCollectableData(2)->collected, 1);
    // Taken twice but given once: the second take finds entry 3 already set in the record. The
    // collector below still hears of both.
    EXPECT_EQ(item.numGiven, 1);
    EXPECT_EQ(collector.collected.size(), 2u) << "each take tells the collector";
}

TEST_F(CollectableTest, CollectorsPullAndTakeByTheirRules) {
    struct Case {
        const char* type;
        float x;   // the item on the X axis, the collector at the origin
        int collector;
        int level;
        CollectableState want;
    };
    // The "fourfold" for collector 5 applies to the squared range: 100 x 100 x 4 is 200 x 200, so
    // the reach doubles. An item at 150 is pulled and one at 250 is not, although 250 would be
    // within four times 100.
    const Case cases[] = {
        {"boomerangLevel = 2\n", 10, 1, 1, COLLECTABLE_IDLE},        // a boomerang below the type's level
        {"boomerangLevel = 2\n", 10, 1, 2, COLLECTABLE_COLLECTING},  // at it
        {"", 200, 0, 0, COLLECTABLE_IDLE},                           // not magnetic: never pulled
        {"", 10, 0, 0, COLLECTABLE_COLLECTING},                      // but taken inside the radius
        {"bMagnetic = true\n", 400, 0, 0, COLLECTABLE_MAGNETISED},   // no range: the whole field
        {"bMagnetic = true\nmagRange = 100\n", 200, 0, 0, COLLECTABLE_IDLE},
        {"bMagnetic = true\nmagRange = 100\n", 90, 0, 0, COLLECTABLE_MAGNETISED},
        {"bMagnetic = true\nmagRange = 100\n", 150, 5, 0, COLLECTABLE_MAGNETISED}, // fourfold: 200
        {"bMagnetic = true\nmagRange = 100\n", 250, 5, 0, COLLECTABLE_IDLE},
    };
    for (const Case& c : cases) {
        Collectable* item = Make(Type<CollectableDescriptor>(c.type), "pos = " + std::to_string(c.x) + " 0 0\n");
        // Radius 50 and field 500. Every x in the table is inside the field, so an item left idle
        // was refused by its own type's rules and not by distance to the field's edge. Only the
        // items at 10 are within the collect radius.
        CollectRequestMsg r = Request(0.0f, 0.0f, 50.0f, 500.0f, c.collector, c.level);
        item->Message(&r);
        EXPECT_EQ(item->GetState(), c.want) << c.type << " at " << c.x << " collector " << c.collector;
    }
}

TEST_F(CollectableTest, ASpawnedItemTimesOutAfterItsIdleTimeOnly) {
    // Without the collision check the target stays where it is thrown, so the arc needs no ground
    // to land on.
    Collectable* c = Make(Type<CollectableDescriptor>("timeout = 4\ncollectableFlags = DontCheckCollisionOnSpawn\n"));
    Throw(c, P3(0, 0, 0), P3(100, 0, 0));
    // One second is 60 frames; the change is seen one frame later, hence 61.
    const int arc = FramesUntilStateChanges(c, 200);
    EXPECT_NEAR(arc, 61, 1) << "the arc lasts a second, then lands";
    const int landing = FramesUntilStateChanges(c, 200);
    EXPECT_NEAR(landing, 31, 1) << "half a second just spawned";
    ASSERT_EQ(c->GetState(), COLLECTABLE_IDLE);
    // Four more seconds pass after landing and the item is still there. Counted from the throw,
    // the 4 seconds would have run out during this wait, since arc and landing already took about
    // 92 frames.
    Frames({c}, 240);
    EXPECT_EQ(c->GetState(), COLLECTABLE_IDLE);
    const int shrink = FramesUntilStateChanges(c, 100);
    EXPECT_NEAR(shrink, 15, 2) << "gone a quarter second after the timeout";
    EXPECT_EQ(c->GetState(), COLLECTABLE_GONE);
}

TEST_F(CollectableTest, ARespawningItemComesBackAfterOneToOneAndAHalfTimesItsDelay) {
    Collectable* c = Make(Type<CollectableDescriptor>("collectableFlags = respawning\nrespawnTime = 5\n"));
    CollectRequestMsg r = Request(0.0f, 0.0f, 50.0f, 0.0f);
    c->Message(&r);
    // Returns on the frame the shrink ends, so the time read below is the moment of collection.
    FramesUntilStateChanges(c, 60); // the shrink
    ASSERT_EQ(c->GetState(), COLLECTABLE_COLLECTED);
    const float collectedAt = gb.gameTime;
    // In the collected state stateTimer holds the game time of the return, not a countdown, so the
    // delay is the difference between the two.
    EXPECT_GE(c->stateTimer - collectedAt, 5.0f);
    // The random stretch reaches up to half the delay: 5 x 1.5 = 7.5, with the upper end left out.
    EXPECT_LT(c->stateTimer - collectedAt, 7.5f);
    // Steps to the drawn time instead of a fixed count, since the delay differs from run to run.
    while (gb.gameTime < c->stateTimer) {
        Frames({c}, 1);
    }
    const int grow = FramesUntilStateChanges(c, 60);
    EXPECT_NEAR(grow, 15, 1) << "full size a quarter second later";
    EXPECT_EQ(c->GetState(), COLLECTABLE_IDLE);
    EXPECT_FLOAT_EQ(c->scale, 1.0f);
}

TEST_F(CollectableTest, ATypePlaysOneCollectSoundEveryTwentiethOfASecond) {
    CollectableDescriptor* d = Type<CollectableDescriptor>("");
    SoundCounter::sounds = 0;
    std::vector<Collectable*> items;
    for (int i = 0; i < 11; i++) {
        // All eleven share one type, and the gate belongs to the type. Ten ask in the same frame
        // and the last one is kept for the later tries.
        items.push_back(Make<SoundCounter>(d, "pos = 0 0 0\n"));
    }
    for (int i = 0; i < 10; i++) {
        CollectRequestMsg r = Request(0.0f, 0.0f, 50.0f, 0.0f);
        items[i]->Message(&r);
    }
    EXPECT_EQ(SoundCounter::sounds, 1) << "ten in one frame";
    // 0.03 is below the 0.05 between sounds, so this take is silent.
    gb.gameTime += 0.03f;
    CollectRequestMsg r = Request(0.0f, 0.0f, 50.0f, 0.0f);
    items[10]->Message(&r);
    EXPECT_EQ(SoundCounter::sounds, 1);
    // The silent take still collected the item, so it is set back to idle before it can be taken
    // again.
    items[10]->SetState(COLLECTABLE_IDLE);
    // 0.03 + 0.021 = 0.051 seconds since the sound that played. A gate restarted by the silent try
    // would see 0.021 and stay shut, so this also shows that silent tries do not count.
    gb.gameTime += 0.021f;
    items[10]->Message(&r);
    EXPECT_EQ(SoundCounter::sounds, 2);
}

TEST_F(CollectableTest, ACollectSoundOfNoneStartsTheTypesBeepsAtOneBeatAFrame) {
    CollectableDescriptor* d = Type<CollectableDescriptor>("sndCollect = 0\n");
    float waits[BeepPlayer::MAX_BEEPS] = {1.0f, 1.0f, -1.0f};
    float pitches[BeepPlayer::MAX_BEEPS] = {};
    d->beeper.SetValues(7, waits, pitches, false);
    std::vector<QEProp*> items;
    for (int i = 0; i < 10; i++) {
        items.push_back(Make(d, "pos = 500 0 0\n"));
    }
    Collectable* first = static_cast<Collectable*>(items[0]);
    // Brought within the request's radius of 50, while the other nine stay out at x 500.
    first->position = P3(0, 0, 0);
    CollectRequestMsg r = Request(0.0f, 0.0f, 50.0f, 0.0f);
    first->Message(&r);
    ASSERT_TRUE(d->beeper.bPlaying);
    // One frame: every item updates, the type once.
    Frames(items, 1);
    // The beeper belongs to the type, so its time must move here and not in the ten item updates
    // before; otherwise the timer would hold many times kDt.
    d->Update();
    EXPECT_FLOAT_EQ(d->beeper.timer, kDt) << "not ten beats in one frame";
}

TEST_F(CollectableTest, SpawnArcsLandOnTheGroundAndRiseAHundredAndFiftyOnTheWay) {
    Collectable* c = Make(Type<CollectableDescriptor>(""));
    Throw(c, P3(0, 0, 0), P3(200, 0, 0));
    EXPECT_FALSE(c->HasFlag(CIF_FAR_DROP));
    EXPECT_NEAR(c->target.y, 50.0f, 0.5f) << "50 over the ground";
    float top = 0.0f;
    // 59 frames stop just short of landing, so the whole rise and fall is sampled while the item
    // is still spawning.
    for (int i = 0; i < 59; i++) {
        Frames({c}, 1);
        // Takes away the straight line from height 0 to the target's 50, which leaves the hump
        // alone. Halfway the item is at 25 + 150 = 175, and the difference is 150.
        top = std::max(top, c->position.y - 50.0f * c->progress);
    }
    EXPECT_NEAR(top, 150.0f, 1.0f);
    EXPECT_EQ(c->GetState(), COLLECTABLE_SPAWNING);
    // Three frames more cross the one-second mark with some room for rounding.
    Frames({c}, 3);
    EXPECT_EQ(c->GetState(), COLLECTABLE_JUST_SPAWNED);
    EXPECT_NEAR(c->position.x, 200.0f, 0.01f);
}

TEST_F(CollectableTest, SpawnTargetsFollowTheWorld) {
    Pond pond(P3(-500, -470, 500), 1000.0f);
    const float surface = PXWaterVolume::GetWaterSurface(P3(-500, 0, 500));
    // The shallow water case needs a surface close to the floor. These two checks stop the test if
    // the pond does not give one.
    ASSERT_GT(surface, -50.0f);
    ASSERT_LT(surface, 50.0f);
    struct Case {
        const char* type;
        QEVector3 to;
        bool bFar;
        QEVector3 want;
    };
    // The last two cases repeat the targets of the far drop and the wall, this time without
    // collision tests, and get them back unchanged and with no far-drop flag.
    const Case cases[] = {
        // No ground under the target: a far drop.
        {"", P3(-1500, 0, 0), true, P3(-1500, 0, 0)},
        // The wall at x 500 pulls the target back 50 along the throw.
        {"", P3(800, 0, 0), false, P3(450, 50, 0)},
        // Shallow water: the surface, plus the hover.
        {"", P3(-500, 0, 500), false, P3(-500, surface + 50.0f, 500)},
        // No collision tests at all.
        {"collectableFlags = DontCheckCollisionOnSpawn\n", P3(800, 0, 0), false, P3(800, 0, 0)},
        {"collectableFlags = DontCheckCollisionOnSpawn\n", P3(-1500, 0, 0), false, P3(-1500, 0, 0)},
    };
    for (const Case& k : cases) {
        Collectable* c = Make(Type<CollectableDescriptor>(k.type));
        Throw(c, P3(0, 0, 0), k.to);
        // Each throw starts at the origin, so the pull back from the wall runs along X: 500 - 50 =
        // 450.
        EXPECT_EQ(c->HasFlag(CIF_FAR_DROP), k.bFar) << k.type << k.to.x;
        EXPECT_NEAR(c->target.x, k.want.x, 0.5f) << k.type << k.to.x;
        EXPECT_NEAR(c->target.y, k.want.y, 0.5f) << k.type << k.to.x;
        EXPECT_NEAR(c->target.z, k.want.z, 0.5f) << k.type << k.to.x;
    }
}

TEST_F(CollectableTest, AFarDropFliesToTheHeroAfterItsArc) {
    Collectable* c = Make(Type<CollectableDescriptor>(""));
    // The hero stands far from the landing place, so the item has a real way to fly.
    hero.matrix.SetTranslation(P3(0, 0, 0));
    Throw(c, P3(-900, 0, 0), P3(-1500, 0, 0));
    ASSERT_TRUE(c->HasFlag(CIF_FAR_DROP));
    FramesUntilStateChanges(c, 100);
    EXPECT_EQ(c->GetState(), COLLECTABLE_MAGNETISED);
    // No collect request was sent; the far drop picks its collector by itself when the arc ends.
    EXPECT_EQ(c->pCollector, &collector);
    EXPECT_FLOAT_EQ(c->collectHeight, 40.0f);
}

TEST_F(CollectableTest, EverySpawnArcRunsItsWholeSecond) {
    Collectable* c = Make(Type<CollectableDescriptor>("collectableFlags = DontCheckCollisionOnSpawn\n"));
    Throw(c, P3(0, 0, 0), P3(100, 0, 0));
    // Arc and landing take about 61 + 31 = 92 frames, so 100 leave the item idle.
    Frames({c}, 100); // landed; the just-spawned timer ran below zero
    ASSERT_EQ(c->GetState(), COLLECTABLE_IDLE);
    // The second arc is only a real test if the timer starts out negative. An arc that kept this
    // old value would end on its first frame.
    ASSERT_LT(c->stateTimer, 0.0f);
    Throw(c, P3(0, 0, 0), P3(-100, 0, 0));
    Frames({c}, 30);
    EXPECT_EQ(c->GetState(), COLLECTABLE_SPAWNING) << "halfway, not ended at once";
    // 30 of 60 frames take it half of the way to -100.
    EXPECT_NEAR(c->position.x, -50.0f, 2.0f);
}

TEST_F(CollectableTest, TheMagnetNeverCarriesAnItemPastItsTarget) {
    Collectable* c = Make(Type<CollectableDescriptor>("bMagnetic = true\n"), "pos = 300 0 0\n");
    // A field but no collect radius: the item is only ever pulled.
    CollectRequestMsg r = Request(0.0f, 0.0f, 0.0f, 500.0f);
    r.fieldStrength = 4.0f;
    c->Message(&r);
    ASSERT_EQ(c->GetState(), COLLECTABLE_MAGNETISED);
    // Ten seconds, checked on every frame, because an overshoot that swings back would not show in
    // the final position.
    for (int i = 0; i < 600; i++) {
        Frames({c}, 1);
        // Catches the moment of arrival, where the distance to the target is zero and dividing by
        // it would give a value that is not finite.
        ASSERT_TRUE(std::isfinite(c->position.x)) << "frame " << i;
        ASSERT_LE(std::fabs(c->position.x), 300.0f) << "frame " << i;
    }
    EXPECT_NEAR(c->position.x, 0.0f, 0.01f);
}

TEST_F(CollectableTest, APitchedCameraFacingTypeKeepsItsTiltWhileTurning) {
    Collectable* c = Make(Type<CollectableDescriptor>("collectableFlags = frontFacing pitch\n"), "pos = 0 0 0\n");
    CameraDouble camera;
    gb.pCamera = &camera;
    QEVector3 lastZ = P3(0, 0, 0);
    // Three places around the item at the same height, so the heading changes from one to the next
    // while the tilt has to stay equal.
    for (const QEVector3& at : {P3(0, 100, -500), P3(500, 100, 0), P3(-300, 100, 300)}) {
        camera.cameraMatrix.SetIdentity();
        camera.cameraMatrix.SetTranslation(at);
        c->RotateCameraFacing();
        // A tilt of 45 degrees leaves cos(45), about 0.707, of the Y axis upright, whatever the
        // heading.
        EXPECT_NEAR(c->ownMatrix.YAxis3()->y, cosf(kPi / 4.0f), 1e-4f) << at.x;
        const QEVector3 z = *c->ownMatrix.ZAxis3();
        // Guards against a matrix that keeps its tilt because it does not turn. The first round
        // compares with a zero vector, so the later two carry the check.
        EXPECT_GT((z - lastZ).Magnitude(), 0.1f) << "turned toward the camera at " << at.x;
        lastZ = z;
    }
}

TEST_F(CollectableTest, TheLocatorShowsForTheNamedAbilityFromItsLevel) {
    const u32 flags = 0x40 | 2; // ability 0x40 at level 2
    EXPECT_FALSE(Collectable::LocatorRevealed(flags, 0x40, 1));
    EXPECT_TRUE(Collectable::LocatorRevealed(flags, 0x40, 2));
    // The two sides may share just one ability bit, and a level above the named one is enough: 3
    // against 2.
    EXPECT_TRUE(Collectable::LocatorRevealed(flags, 0x40 | 0x80, 3));
    EXPECT_FALSE(Collectable::LocatorRevealed(flags, 0x80, 3)) << "another ability";
    CollectableDescriptor* d = Type<CollectableDescriptor>("collectableFlags = locator\n");
    // The type asked for a locator but gave nothing to show, so the flag is dropped while loading.
    EXPECT_FALSE(d->HasFlag(CF_LOCATOR)) << "no material or flags: no locator";
}

TEST_F(CollectableTest, TheMapDotOfAnUnnumberedItemGoesWhileItIsTakenAndComesBack) {
    Collectable* c = Make(Type<CollectableDescriptor>(
        "collectableFlags = respawning\nrespawnTime = 1\nmapDotData\n  colour = 1 0 0 1\n  material = dot\n"));
    // The block may give just one field and still creates the dot data.
    EXPECT_TRUE(Type<CollectableDescriptor>("mapDotData\n  upperUV = 0.5 0.25\n")->pMapDotData);
    // One query is used throughout. Its answer goes 1, 0, 0, 1, so the item has to write a 0 as
    // well as a 1 each time.
    GenericQuery q;
    c->Message(&q);
    EXPECT_EQ(q.bAnswer, 1);
    c->SetState(COLLECTABLE_DISABLED);
    c->Message(&q);
    EXPECT_EQ(q.bAnswer, 0) << "only between spawning and magnetised";
    c->SetState(COLLECTABLE_IDLE);
    CollectRequestMsg r = Request(0.0f, 0.0f, 50.0f, 0.0f);
    c->Message(&r);
    Frames({c}, 1);
    c->Message(&q);
    EXPECT_EQ(q.bAnswer, 0) << "its fade dropped";
    // Waits through shrink, delay and growth. It relies on the type respawning, since an item that
    // stayed away would keep the loop running.
    while (c->GetState() != COLLECTABLE_IDLE) {
        Frames({c}, 1);
    }
    c->Message(&q);
    EXPECT_EQ(q.bAnswer, 1) << "grown back";
}

TEST_F(CollectableTest, AnItemOverAPitKeepsItsLastShadow) {
    Collectable* c = Make(Type<CollectableDescriptor>(""), "pos = 0 100 0\n");
    EXPECT_FLOAT_EQ(c->shadowHeight, 1.0f) << "the floor, plus one";
    // 77 is no height the floor could give, so finding it again shows that CalcShadowPos left the
    // value alone. There is no ground at x -1500.
    c->shadowHeight = 77.0f;
    c->position = P3(-1500, 100, 0);
    c->CalcShadowPos();
    EXPECT_FLOAT_EQ(c->shadowHeight, 77.0f);
}

TEST_F(CollectableTest, TheOwnerHearsOfItsItem) {
    struct Owner : QEProp {
        void Message(QEMessage* m) override { ids.push_back(m->id); }
        std::vector<int> ids;
    } owner;
    Collectable* c = Make(Type<CollectableDescriptor>("collectableFlags = DontCheckCollisionOnSpawn\n"));
    // Set before the throw, because the owner is told of the spawn as well as of the end.
    c->pOwner = &owner;
    Throw(c, P3(0, 0, 0), P3(100, 0, 0));
    QEMessage remove{MSG_COLLECTABLE_REMOVE};
    c->Message(&remove);
    EXPECT_EQ(owner.ids, (std::vector<int>{MSG_COLLECTABLE_SPAWNED, MSG_COLLECTABLE_GONE}));
    // The item lets go of its owner once it has reported, so it cannot report the same end twice.
    EXPECT_EQ(c->pOwner, nullptr);
    EXPECT_EQ(c->GetState(), COLLECTABLE_GONE);
    PXT_Message_PropOffsetPos offset;
    offset.Init(P3(0, 0, 25));
    // A gone item still follows an offset: it was thrown from z 0, and 25 is added.
    c->Message(&offset);
    EXPECT_FLOAT_EQ(c->position.z, 25.0f);
}

} // namespace
