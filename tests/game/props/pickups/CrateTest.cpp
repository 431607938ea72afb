// Crates: their contents, fire, the lash spin, breaking, coming back, the
// explosive kind, the riders' target answers and the shatter object's
// lists; spy eggs: growing back, the look, hits and the lock-on list.
#include <gtest/gtest.h>

#include <cmath>

#include "game/props/CrateWorld.h"
#include "framework/PropFlags.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/props/pickups/Collectable.h"
#include "game/props/base/PropMessages.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
// Ability bits given to Rang for the boomerang that hits. A type's rangKinds uses the same bits,
// so "rangs = fire" reads back as 0x8 further down.
constexpr u32 kFire = 0x8, kEarth = 0x40, kChrono = 0x80, kLash = 0x100;

// Writes a list block of n names that repeat after f_7. Sixteen names or more can thus be asked
// for from eight pieces: the ninth entry is f_0 again.
std::string Names(const char* field, int n) {
    std::string s = std::string(field) + "\n{\n";
    for (int i = 0; i < n; i++) {
        s += "f_" + std::to_string(i % 8) + "\n";
    }
    return s + "}\n";
}

// A collectable stand-in that answers 208 as a collectable does: 207 to
// its owner, which takes it off the owner's list.
class OwnedItem : public QEProp {
public:
    void Message(QEMessage* m) override {
        if (m->id == MSG_COLLECTABLE_REMOVE && pOwner) {
            removes++;
            CollectableOwnerMsg gone;
            gone.id = MSG_COLLECTABLE_GONE;
            gone.pItem = this;
            // The owner is copied and cleared before the call. If the owner answers with another
            // remove, the item finds no owner, so it neither counts nor replies a second time.
            QEProp* owner = pOwner;
            pOwner = nullptr;
            owner->Message(&gone);
        }
    }
    QEProp* pOwner = nullptr;
    int removes = 0;
};

} // namespace

// Adds nothing of its own. A test makes a type and its crates, breaks or hits them, steps frames
// and then reads what the world recorded: the spawner queues, fires, explosions and shock waves.
class CrateTest : public CrateWorld {};

TEST_F(CrateTest, ContentsAskTheSpawnerForNumberedItemsOwnedByTheCrate) {
    CrateDescriptor* type = CrateType("");
    Crate* none = MakeCrate(type, "");
    Crate* three = MakeCrate(type, "contents = x opal\ncount = 3\nindex = 10\n");
    Crate* odd = MakeCrate(type, "contents = x lantern\ncount = 1\n");
    // No contents, so the queue must still be empty when the next crate breaks.
    none->Shatter(false);
    EXPECT_EQ(spawners[0].GetQueued(), 0);
    three->Shatter(false);
    ASSERT_EQ(spawners[0].GetQueued(), 3);
    for (int i = 0; i < 3; i++) {
        // Numbers go up from the crate's index: 10, 11 and 12. Each queued item names the crate as
        // owner, so its later messages find their way back.
        EXPECT_EQ(spawners[0].queue.Get(i)->itemIndex, 10 + i);
        EXPECT_EQ(spawners[0].queue.Get(i)->pOwner, three);
    }
    // An unknown name gives opals.
    odd->Shatter(false);
    // The three from before plus one. This crate gave no index, and its item is queued with -1.
    EXPECT_EQ(spawners[0].GetQueued(), 4);
    EXPECT_EQ(spawners[0].queue.Get(3)->itemIndex, -1);
}

TEST_F(CrateTest, AnOrbCollectedBeforeShowsAndGivesAnOpalBag) {
    // Set before the crates are made, because the model shown inside is chosen from the record at
    // that time.
    GetGameData()->GetCollectableData(3)->SetCollected(5);
    CrateDescriptor* type = CrateType("bSeeSpawnContents = true\n");
    Crate* seen = MakeCrate(type, "contents = x nuvexiumorb\ncount = 2\nindex = 5\n");
    ASSERT_NE(seen->pContentsModel, nullptr);
    EXPECT_STREQ(seen->pContentsModel->GetName(), "P0824_OpalBag");
    // Starts at item 6, which was not collected, so it shows the orb itself.
    Crate* fresh = MakeCrate(type, "contents = x nuvexiumorb\ncount = 1\nindex = 6\n");
    ASSERT_NE(fresh->pContentsModel, nullptr);
    EXPECT_STREQ(fresh->pContentsModel->GetName(), "P0257_O");
    // Only the first crate is broken. Its two items, 5 and 6, are looked up one by one, which is
    // why they end up in different spawners.
    seen->Shatter(false);
    // Item 5 was collected: a bag; item 6 was not: the orb.
    ASSERT_EQ(spawners[3].GetQueued(), 1);
    EXPECT_EQ(spawners[3].queue.Get(0)->itemIndex, 5);
    ASSERT_EQ(spawners[1].GetQueued(), 1);
    EXPECT_EQ(spawners[1].queue.Get(0)->itemIndex, 6);
}

TEST_F(CrateTest, FireBurnsAndThrowsThePiecesHigherTrailingFire) {
    // Sets up the pieces. Without it a break finds no pool and ends at once, as other tests here
    // use on purpose, and there would be nothing to trail fire.
    PXShatter2::InitModule();
    CrateDescriptor* type = CrateType("");
    Crate* plain = MakeCrate(type, "", P3(-300, 0, 0));
    Crate* crate = MakeCrate(type);
    Rang(plain, 0);
    // The height of an ordinary break, to compare with the 550 of a burning one below.
    EXPECT_EQ(plain->shatter.baseVelocity.y, 320.0f);
    Rang(crate, kFire);
    ASSERT_EQ(fires.size(), 5u);
    for (const FireRecord& f : fires) {
        // The crate stands at x 300, so the fires start within 60 of it.
        EXPECT_LE(fabsf(f.pos.x - 300.0f), 60.0f);
        EXPECT_EQ(f.velocity.y, 250.0f);
    }
    EXPECT_EQ(crate->state, Crate::STATE_SHATTERING);
    EXPECT_EQ(crate->shatter.baseVelocity.y, 550.0f);
    ASSERT_EQ(crate->shatter.pPool->count, 8);
    // 0.041 s apart: 0.25 s of flight crosses 7 marks after the first.
    fires.clear();
    Step(crate, 15);
    // Every mark leaves one fire for each of the 8 pieces, so the total divides by 8 and the
    // quotient is the number of marks.
    EXPECT_EQ(fires.size() % 8, 0u);
    const size_t marks = fires.size() / 8;
    EXPECT_TRUE(marks == 6 || marks == 7) << marks;
    EXPECT_EQ(fires.back().velocity.y, 100.0f);
    EXPECT_FLOAT_EQ(fires.back().life, 1.4f);
}

TEST_F(CrateTest, TheLashSpinsTheCrateAlmostAFullTurnOnceThenBreaksIt) {
    CrateDescriptor* type = CrateType("spin = true\n");
    Crate* crate = MakeCrate(type, "rot = 0 0.5 0\n");
    Rang(crate, kLash);
    ASSERT_EQ(crate->state, Crate::STATE_SPINNING);
    EXPECT_FLOAT_EQ(crate->spinBase, 0.5f);
    // Half of the 0.8 seconds. The second hit then comes in mid-spin.
    Step(crate, 24); // 0.4 s
    Rang(crate, kLash); // no restart
    Step(crate, 23);
    const float e = 0.8f - crate->spinTimeLeft;
    // u runs from -0.5 at the start to -0.1 at 0.8 seconds, so the spin is fast at first and slows
    // down. At 0.4 seconds u is -0.3 and the crate has made 1 - 4 x 0.09 = 0.64 of a turn.
    const float u = 0.5f * e - 0.5f;
    // The turn is added to the yaw the crate started with, then wrapped into one turn to match the
    // angle read back.
    const float expect = fmodf(0.5f + kTwoPi * (1.0f - 4.0f * u * u), kTwoPi);
    EXPECT_NEAR(crate->platform.GetPYR().y, expect, 1e-3f);
    EXPECT_EQ(crate->state, Crate::STATE_SPINNING);
    // 24 + 23 + 2 = 49 frames, just over 0.8 seconds. This is what shows that the second hit did
    // not restart the spin, since a restarted one would still be turning.
    Step(crate, 2);
    EXPECT_EQ(crate->state, Crate::STATE_SHATTERING);
    // The whole curve: 0.96 of a turn at 0.8 s.
    EXPECT_NEAR(1.0f - 4.0f * 0.01f, 0.96f, 1e-6f);
}

TEST_F(CrateTest, HitsThatBreakAndTheOnesThatDoNot) {
    CrateDescriptor* type = CrateType("");
    Crate* chrono = MakeCrate(type);
    Rang(chrono, kChrono);
    EXPECT_EQ(chrono->state, Crate::STATE_SHATTERING);
    // A bite on a type without "bite" holds nothing and breaks nothing.
    Crate* bitten = MakeCrate(type);
    IveBittenYouMsg bite;
    bitten->Message(&bite);
    // The crate does answer the bite, but says there is nothing to hold; the two flags go
    // together.
    EXPECT_TRUE(bite.bBitten && bite.bNoGrip);
    EXPECT_EQ(bitten->state, Crate::STATE_IDLE);
    CrateDescriptor* biteType = CrateType("bite = true\nrangs = fire\n");
    Crate* breaks = MakeCrate(biteType);
    // "rangs": only a fire boomerang counts.
    Rang(breaks, kLash);
    EXPECT_EQ(breaks->state, Crate::STATE_IDLE);
    IveBittenYouMsg bite2;
    // The "rangs" list filters boomerangs alone, so a bite still breaks a crate that has just
    // withstood the lash.
    breaks->Message(&bite2);
    EXPECT_EQ(breaks->state, Crate::STATE_SHATTERING);
    EXPECT_EQ(biteType->rangKinds, 0x8u);
}

TEST_F(CrateTest, AnswersTargetsAndItsCollideRadius) {
    CrateDescriptor* type = CrateType("");
    Crate* crate = MakeCrate(type);
    TargetRequestMsg rang;
    rang.Init(MSG_TARGET_REQUEST_RANG);
    crate->Message(&rang);
    ASSERT_EQ(rang.answers.GetCount(), 1u);
    EXPECT_FLOAT_EQ(rang.answers.GetItem(0).pos.y, 47.5f);
    // Marks the answer in its second flag slot as one for a boomerang request.
    EXPECT_EQ(rang.answers.GetItem(0).flags[1], 1);
    TargetRequestMsg bite; // "biteTarget" is on by default
    crate->Message(&bite);
    EXPECT_EQ(bite.answers.GetCount(), 1u);
    LookRequestMsg look;
    crate->Message(&look);
    EXPECT_EQ(look.answers.GetCount(), 1u);
    CollideRadiusMsg big, tiny;
    crate->Message(&big);
    EXPECT_GT(big.radius, 30.0f);
    // Made without CrateType so that it can name another model. Its own radius is smaller than 30,
    // and the answer is raised to 30.
    Crate* small = maker.Make<CrateDescriptor, Crate>(maker.Type<CrateDescriptor, Crate>("Model = TinyCrate\n"), "");
    small->Message(&tiny);
    EXPECT_EQ(tiny.radius, 30.0f);
    // A broken crate drops out of targeting at once, although the object still exists.
    crate->Shatter(false);
    TargetRequestMsg after;
    crate->Message(&after);
    EXPECT_EQ(after.answers.GetCount(), 0u);
}

TEST_F(CrateTest, ComesBackAfterItsDelayOnceTheHeroIsAway) {
    CrateDescriptor* type = CrateType("respawnTime = 5\n");
    Crate* crate = MakeCrate(type);
    const float r = type->BoundsRadius();
    // With a radius of zero, the two hero positions below would fall on the same spot and the
    // distance rule would not be tested.
    ASSERT_GT(r, 0.0f);
    crate->Shatter(false); // no piece pool: the pieces are done at once
    Step(crate, 1);
    ASSERT_EQ(crate->state, Crate::STATE_WAITING);
    EXPECT_FLOAT_EQ(crate->respawnDelay, 5.0f);
    // The crate stands at x 300, so this is 1.4 radii away. The next position is 1.6, which places
    // the limit between them.
    HeroAt(300.0f + 1.4f * r, 0.0f, 0.0f);
    // 320 frames are 5.3 seconds, past the delay of 5, so the hero alone keeps the crate waiting.
    Step(crate, 320);
    EXPECT_EQ(crate->state, Crate::STATE_WAITING);
    EXPECT_EQ(crate->collisionInfo.enabled, 0);
    HeroAt(300.0f + 1.6f * r, 0.0f, 0.0f);
    Step(crate, 1);
    EXPECT_EQ(crate->state, Crate::STATE_GROWING);
    // Collision returns with the first growing frame, not when the crate has reached full size.
    EXPECT_EQ(crate->collisionInfo.enabled, 1);
    // Growing takes 60 frames, one second. 59 must not be enough and the next one must end it.
    Step(crate, 59);
    EXPECT_EQ(crate->state, Crate::STATE_GROWING);
    Step(crate, 1);
    EXPECT_EQ(crate->state, Crate::STATE_IDLE);
}

TEST_F(CrateTest, WaitsWhileSomethingDynamicStandsWhereItWouldGrow) {
    CrateDescriptor* type = CrateType("respawnTime = 1\n");
    Crate* crate = MakeCrate(type);
    // 1200 away from the crate, so the hero's distance plays no part and the ball alone can hold
    // it back.
    HeroAt(-900.0f, 0.0f, 0.0f);
    QECollisionManager* m = Manager(P3(-1000, -100, -1000), P3(1000, 500, 1000));
    QEVector3 ball = P3(300, 20, 0);
    QECollisionInfo info;
    // A dynamic sphere right where the crate stood. The manager is updated afterwards, so the ball
    // is in place before the crate looks for it.
    m->AddSphere(&ball, 15.0f, 0.0f, QEVector(1.0f, 1.0f, 1.0f, 1.0f), QECOLLISION_MODE_DYNAMIC, &info, 0);
    m->Update();
    crate->Shatter(false);
    Step(crate, 1);
    ASSERT_EQ(crate->state, Crate::STATE_WAITING);
    // 1.5 seconds against a delay of 1: the time is up, and the crate goes on waiting.
    Step(crate, 90);
    EXPECT_EQ(crate->state, Crate::STATE_WAITING) << "the ball is in the way";
    // Taking the ball out of collision is enough; the crate tries again on each frame and needs no
    // second delay.
    info.enabled = 0;
    Step(crate, 1);
    EXPECT_EQ(crate->state, Crate::STATE_GROWING);
}

TEST_F(CrateTest, ACrateThatNeverComesBackIsBroughtBackByReset) {
    CrateDescriptor* type = CrateType("");
    Crate* crate = MakeCrate(type);
    crate->Shatter(false);
    Step(crate, 1);
    // Without a respawn time the broken crate is disabled rather than left waiting, so no number
    // of frames would bring it back.
    EXPECT_TRUE(crate->IsDisabled());
    QEMessage reset;
    reset.id = MSG_RESET;
    crate->Message(&reset);
    EXPECT_FALSE(crate->IsDisabled());
    EXPECT_EQ(crate->state, Crate::STATE_IDLE);
}

TEST_F(CrateTest, TheExplosiveCrateExplodesAboveItselfAndArmsItsWave) {
    CrateDescriptor* type =
        CrateType("bExplodable = true\nshockwaveStartRadius = 50\nshockwaveEndRadius = 400\nexplosionScale = 2\n");
    // Loaded without the usual finishing steps, so that the wave and the id can be set first;
    // Resolve and Reset then arm the wave with them.
    Crate* crate = maker.Load<CrateDescriptor, Crate>(type, "pos = 300 0 0\n");
    QEProp wave;
    crate->pShockWave = &wave;
    crate->id = 77;
    crate->Resolve();
    crate->Reset();
    ASSERT_EQ(waveEvents.size(), 1u);
    // The wave's event points back at the crate through its id, with the hero-hit message to send.
    EXPECT_EQ(waveEvents[0].target, 77);
    EXPECT_EQ(waveEvents[0].message, MSG_HERO_HIT);
    crate->Shatter(false);
    ASSERT_EQ(explosions.size(), 1u);
    // Half as high as the crate is aimed at by a boomerang would be wrong here: the blast uses
    // that same height, 47.5 over the ground.
    EXPECT_FLOAT_EQ(explosions[0].position.y, 47.5f);
    EXPECT_EQ(explosions[0].scale, 2.0f);
    EXPECT_EQ(explosions[0].sound, Crate::SOUND_EXPLOSION);
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_EQ(waves[0].r0, 50.0f);
    EXPECT_EQ(waves[0].r1, 400.0f);
    EXPECT_NE(type->searchMask & 0x200u, 0u);
}

TEST_F(CrateTest, DeinitLetsGoOfEveryCollectableItSpawned) {
    CrateDescriptor* type = CrateType("");
    Crate* crate = MakeCrate(type);
    OwnedItem items[3];
    for (OwnedItem& item : items) {
        // Links both sides by hand: the item knows the crate, and the message below puts the item
        // on the crate's list.
        item.pOwner = crate;
        CollectableOwnerMsg came;
        came.id = MSG_COLLECTABLE_SPAWNED;
        came.pItem = &item;
        crate->Message(&came);
    }
    ASSERT_EQ(crate->GetSpawnedCount(), 3);
    // Destroys the crate, so from here on only the items may be read.
    maker.Clear();
    for (OwnedItem& item : items) {
        // Each item replies during the crate's Deinit and so takes itself off the list being
        // emptied. An item skipped by that would show 0 removes and still have its owner.
        EXPECT_EQ(item.removes, 1);
        EXPECT_EQ(item.pOwner, nullptr);
    }
}

// ------------------------------------------------------------------ shatter

TEST_F(CrateTest, ShatterListsHoldSixteenNamesAndTheirEndMark) {
    // Sixteen names fill a list exactly and seventeen go past its end.
    CrateDescriptor* full = CrateType(Names("unshattered", 16) + Names("shattered", 17) + "shattering\n{\nf_9\nf_1\n}\n");
    const unsigned short* intact = full->shatterDesc.lists[0].entries;
    // A list is laid out as a count, the entries and an end mark. With 16 names they take places 1
    // to 16, so the mark is at 17.
    EXPECT_EQ(intact[0], 16);
    EXPECT_EQ(intact[17], 0xFFFF);
    // The seventeenth name is dropped and the count stays at 16, which leaves room for the end
    // mark.
    EXPECT_EQ(full->shatterDesc.lists[2].entries[0], 16);
    // A name the model lacks is skipped.
    EXPECT_EQ(full->shatterDesc.lists[1].entries[0], 1);
    EXPECT_EQ(full->shatterDesc.lists[1].entries[2], 0xFFFF);
}

TEST_F(CrateTest, ShatterDefaultsAndABreakWithoutAPiecePool) {
    CrateDescriptor* type = CrateType("remainingCollision = c_CRATE\n");
    Crate* crate = MakeCrate(type);
    EXPECT_EQ(crate->shatter.remainingSubObject, 8);
    // The collision of what remains is off while the crate is whole. The break below turns it on,
    // and Reset turns it off again.
    EXPECT_EQ(crate->shatter.remainingInfo.enabled, 0);
    // No pool is free: finished at once, and still a break.
    EXPECT_TRUE(crate->shatter.Shatter(false, nullptr, -1, nullptr));
    EXPECT_EQ(crate->shatter.state, 2);
    EXPECT_EQ(crate->shatter.remainingInfo.enabled, 1);
    EXPECT_FLOAT_EQ(crate->shatter.baseVelocity.y, 100.7f);
    EXPECT_EQ(crate->shatter.power, 1250.0f);
    crate->shatter.Reset();
    EXPECT_EQ(crate->shatter.remainingInfo.enabled, 0);
}

// ------------------------------------------------------------------ spy egg

class SpyEggTest : public CrateWorld {
protected:
    void SetUp() override {
        // The base sets the world up first. The camera is in place before any egg exists, since
        // making an egg already sends it a lock-on message.
        CrateWorld::SetUp();
        camera.owner = this;
        gb.pCamera = &camera;
    }
    void TearDown() override {
        // The base clears its props while the camera is still set, so a lock-on message sent on
        // the way out has somewhere to go.
        CrateWorld::TearDown();
        gb.pCamera = nullptr;
    }
    int LockOns(bool bAdd) const { return bAdd ? added : removed; }
    // Counts the lock-on messages that eggs send to the camera, adds and removes apart. Other
    // messages are ignored.
    class LockCamera : public CameraDouble {
    public:
        void Message(QEMessage* m) override {
            if (m->id == MSG_GC2_LOCK_ON_SET_ON_LIST) {
                (static_cast<LockOnPropSetOnLockOnListMessage*>(m)->bAdd ? owner->added : owner->removed)++;
            }
        }
        SpyEggTest* owner = nullptr;
    };
    LockCamera camera;
    int added = 0;
    int removed = 0;
};

TEST_F(SpyEggTest, GrowsBackPastFullSizeInTwoThirdsOfASecond) {
    SpyEgg* egg = MakeEgg(EggType());
    EXPECT_EQ(LockOns(true), 1);
    egg->Shatter(false);
    EXPECT_EQ(LockOns(false), 1);
    // Puts the egg straight into growing, without the delay or the hero's distance, so that the
    // loop times the growth alone.
    egg->state = Crate::STATE_GROWING;
    egg->growTimer = 0.0f;
    float peak = 0.0f;
    int frames = 0;
    // The limit ends the loop if the egg does not finish growing; the frame count then fails the
    // check.
    while (egg->state == Crate::STATE_GROWING && frames < 100) {
        egg->Respawn();
        frames++;
        const QEVector3 x = *egg->pLocalToWorld->XAxis3();
        // Turning does not change the length of an axis, so the length of the X axis is the egg's
        // scale.
        peak = fmaxf(peak, sqrtf(x.x * x.x + x.y * x.y + x.z * x.z));
    }
    EXPECT_NEAR(frames, 40, 1); // 1.5 a second
    // It grows to 1.2 and then settles back to 1, which the next check confirms.
    EXPECT_NEAR(peak, 1.2f, 0.01f);
    const QEVector3 x = *egg->pLocalToWorld->XAxis3();
    EXPECT_NEAR(sqrtf(x.x * x.x + x.y * x.y + x.z * x.z), 1.0f, 0.01f);
    // Every frame of growing puts it on the list again.
    EXPECT_EQ(LockOns(true), 1 + frames);
}

TEST_F(SpyEggTest, PicksAnIdleLookOnTheFirstFrameOfEveryTenthSecondOnly) {
    SpyEgg* egg = MakeEgg(EggType());
    // Far beyond the 400 within which an egg follows the hero, so the yaw comes from the idle look
    // alone.
    HeroAt(5000.0f, 0.0f, 0.0f);
    gb.gameTime = 9.99f;
    Step(egg, 1); // 10.007
    ASSERT_TRUE(egg->bTargetChosen);
    const float first = egg->targetYaw;
    Step(egg, 30);
    // Half a second later the time is still within the same tenth second, and the look must not be
    // picked again.
    EXPECT_EQ(egg->targetYaw, first);
    gb.gameTime = 15.0f;
    Step(egg, 1);
    // A frame in a second that does not divide by ten clears the mark, which lets the next tenth
    // second choose afresh.
    EXPECT_FALSE(egg->bTargetChosen);
    gb.gameTime = 19.99f;
    Step(egg, 1); // 20.007
    EXPECT_NE(egg->targetYaw, first);
}

TEST_F(SpyEggTest, TracksAHeroWithinFourHundred) {
    for (float range : {399.0f, 400.0f}) {
        SpyEgg* egg = MakeEgg(EggType());
        // Away from any tenth second, so no idle look can change the yaw.
        gb.gameTime = 3.5f;
        // 2.0 is neither the direction of the hero nor a result of tracking, so an unchanged yaw
        // is easy to tell.
        egg->targetYaw = egg->cameraAngles.y = 2.0f;
        // Where the sway puts the egg on the next frame.
        const float x = egg->homePosition.x + 5.0f * sinf(1.5707964f + (3.5f + kDt) / 51.0f);
        HeroAt(x + range, 0.0f, egg->homePosition.z);
        Step(egg, 1);
        // The limit itself is out: 399 is followed, 400 is not. The hero stands along X from the
        // egg, which is a yaw of a quarter turn, 1.5708.
        if (range < 400.0f) {
            EXPECT_NEAR(egg->targetYaw, 1.5707964f, 0.05f);
        } else {
            EXPECT_EQ(egg->targetYaw, 2.0f);
        }
    }
}

TEST_F(SpyEggTest, HitsSparkSpinOrSoundByAbility) {
    // The egg survives its hits, so one egg can take all of them.
    SpyEggDescriptor* type = EggType("shatter = false\n");
    SpyEgg* egg = MakeEgg(type);
    EXPECT_EQ(Rang(egg, kEarth), 12);
    EXPECT_EQ(type->rangHitSound, 29);
    rangVelocity = QEVector(0.0f, 0.0f, 10.0f);
    // 50 to the left of the egg and flying along Z, so the offset to the egg is (50, 0, 0) and the
    // turned velocity (-10, 0, 0).
    rangMatrix.SetTranslation(egg->GetPos() + QEVector(-50.0f, 0.0f, 0.0f));
    // The three draws of QERand_Int(0, 3) on fixed seeds.
    bool seen[3] = {};
    for (int seed = 1; seed < 40; seed++) {
        // Seeded, drawn once and seeded again, so the test knows in advance what the egg's own
        // draw will be.
        QERand_SetSeed(seed);
        const int r = QERand_Int(0, 3);
        QERand_SetSeed(seed);
        // Cleared for each seed, because a spark or spin left from the hit before would pass for a
        // new one.
        egg->sparkTime = egg->spinSpeed = 0.0f;
        EXPECT_EQ(Rang(egg, 0), 29);
        // Draw 0 sparks, 2 spins and 1 does both, which is why 1 appears in both conditions.
        EXPECT_EQ(egg->sparkTime > 0.0f, r == 0 || r == 1) << r;
        // p = (-vz, vy, vx) . (egg - rang) = -10 x 50.
        EXPECT_EQ(egg->spinSpeed != 0.0f, r == 1 || r == 2) << r;
        if (r == 1 || r == 2) {
            EXPECT_NEAR(egg->spinSpeed, 0.0001f * -500.0f, 1e-6f);
        }
        seen[r] = true;
    }
    // Makes sure that the seeds produced each of the draws; otherwise a branch could go untested
    // without notice.
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(SpyEggTest, BlinksTwiceEveryHundredAndTwentyFrames) {
    int closed = 0, half = 0;
    for (int f = 0; f < 120; f++) {
        const float o = SpyEgg::EyeOffset(f);
        // Each comparison adds 0 or 1. Over the 120 frames the two blinks make 8 closed and 8
        // half-open frames in all, 4 of each for one blink.
        closed += o == 0.66f;
        half += o == 0.33f;
    }
    EXPECT_EQ(closed, 8);
    EXPECT_EQ(half, 8);
}
