// Boomerang kinds: the keys and their repairs, the abilities of the stone
// collection of the kind's name, the level tables, and the shared element
// particle systems.
#include "game/hero/boomerang/BoomerangDescriptor.h"

#include <gtest/gtest.h>

#include "BoomerangRig.h"

namespace {

// Builds kinds from key text and stone collections from ability words, then asks the descriptor
// for its derived values. A kind finds its collection by name, ignoring case, as "Rang_T" and
// "RANG_T" show. The particle systems and their count are static and shared by all kinds.
class BoomerangDescriptorTest : public BoomerangWorld {
protected:
    // A kind "Rang_T" over a collection "RANG_T" of one ability word.
    BoomerangDescriptor* Tuned(s32 abilities) {
        // The stones are made before the kind that looks up its collection among them.
        Stones({{"RANG_T", abilities}});
        Kinds({{"Rang_T", "range = 1500\nspeed = 1000\naeoRadius = 100\naeoSpeed = 50\n"}});
        return Kind("Rang_T");
    }
    void SetAbilities(BoomerangDescriptor* d, s32 abilities) {
        // The descriptor's queries follow the collection's current abilities, so changing the
        // basic word must be followed by the recalculation. The kind itself need not be loaded
        // again.
        d->GetCollection()->pBasicAbility->flags = abilities;
        d->GetCollection()->CalculateCurrentAbilities();
    }
};

TEST_F(BoomerangDescriptorTest, LevelTablesScaleTheBaseValuesAtTheMomentOfUse) {
    struct Case {
        const char* what;
        s32 abilities;
        float range, speed, aoeRadius, aoeSpeed;
        int hits;
        float chrono;
    } cases[] = {
        {"distance 2", RANG_DISTANCE | 2, 4500, 1000, 300, 50, 1, 1.0f},
        {"speed 3", RANG_SPEED | 3, 1500, 3000, 100, 200, 1, 1.0f},
        {"lash overrides distance and speed", RANG_LASH | RANG_DISTANCE | RANG_SPEED | 2, 800, 1600, 300, 150, 1, 1.0f},
        {"warp flies as lash", RANG_WARP | 1, 800, 1600, 100, 50, 1, 1.0f},
        {"levels above 3 use the third entry", RANG_DISTANCE | RANG_MULTI_TARGET | 7, 6000, 1000, 400, 50, 6, 1.0f},
        {"speed 1: the ring by the range table, the flight by the speed table", RANG_SPEED | 1, 1500, 1500, 100,
         100, 1, 1.0f},
        {"a present ability at level 0 counts as level 1", RANG_DISTANCE | RANG_CHRONO, 3000, 1000, 200, 50, 1,
         0.5f},
        {"multi-target and chrono at 3", RANG_MULTI_TARGET | RANG_CHRONO | 3, 1500, 1000, 100, 50, 6, 0.0f},
        {"no abilities", 0, 1500, 1000, 100, 50, 1, 1.0f},
    };
    BoomerangDescriptor* d = Tuned(0);
    ASSERT_NE(d->GetCollection(), nullptr);
    // The base values are range 1500, speed 1000, ring radius 100 and ring speed 50. Distance
    // multiplies range and radius by 2, 3 or 4: level 2 gives 4500 and 300. Speed 1 flies at 1.5
    // times the base, 1500, but doubles the ring's speed to 100. Lash flies 800 at 1600 at both
    // levels tried, while the ring still follows distance and speed. One level in the low bits
    // serves all abilities of the word.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetAbilities(d, c.abilities);
        EXPECT_FLOAT_EQ(d->GetRange(), c.range);
        EXPECT_FLOAT_EQ(d->GetSpeed(), c.speed);
        EXPECT_FLOAT_EQ(d->GetAOERadius(), c.aoeRadius);
        EXPECT_FLOAT_EQ(d->GetAOESpeed(), c.aoeSpeed);
        EXPECT_EQ(d->GetMaxNumHits(), c.hits);
        EXPECT_FLOAT_EQ(d->GetChronoMultiplier(), c.chrono);
    }
}

TEST_F(BoomerangDescriptorTest, AKindWithoutACollectionHasNoAbilitiesAndLocksNothing) {
    Stones({{"RANG_OTHER", RANG_FIRE | 2}});
    Kinds({{"Rang_Plain", "range = 1200\nspeed = 600\nitemID = i2\n"}});
    BoomerangDescriptor* d = Kind("Rang_Plain");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetCollection(), nullptr);
    // An argument with all bits set would match any ability present, so false here means the kind
    // has none.
    EXPECT_FALSE(d->HasAbility(-1));
    EXPECT_EQ(d->GetLevel(RANG_FIRE), 0);
    EXPECT_EQ(d->GetCurrentAbilities(), 0);
    EXPECT_EQ(d->GetNumSlots(), 0);
    EXPECT_EQ(d->GetAbility(0), nullptr);
    EXPECT_FLOAT_EQ(d->GetRange(), 1200.0f);
    EXPECT_FLOAT_EQ(d->GetSpeed(), 600.0f);
    EXPECT_EQ(d->GetMaxNumHits(), 1);
    // With no collection there is nothing to count on, so the lock returns 0 instead of 1.
    EXPECT_EQ(d->LockAbilities(), 0);
    EXPECT_EQ(d->GetParticleSystem(), nullptr);
    EXPECT_EQ(d->itemId, ('i' << 24) | 2) << "the id and the item are separate fields";
    EXPECT_EQ(d->GetItem(), FindItem(2));
}

TEST_F(BoomerangDescriptorTest, AmmunitionAndSpeedAreBroughtIntoRangeAtLoad) {
    Kinds({{"Rang_None", "ammoCount = 0\nspeed = 0\n"}, {"Rang_Many", "ammoCount = 7\nspeed = -5\n"},
           {"Rang_Two", "ammoCount = 2\n"}});
    // The ammunition is held between 1 and 4, so 0 becomes 1, 7 becomes 4 and 2 stays. Speeds of 0
    // and -5 both become 1.
    EXPECT_EQ(Kind("Rang_None")->ammoCount, 1);
    EXPECT_EQ(Kind("Rang_Many")->ammoCount, 4) << "the hand's queues have four slots";
    EXPECT_EQ(Kind("Rang_Two")->ammoCount, 2);
    EXPECT_FLOAT_EQ(Kind("Rang_None")->GetSpeed(), 1.0f) << "the flight time divides by it";
    EXPECT_FLOAT_EQ(Kind("Rang_Many")->GetSpeed(), 1.0f);
    EXPECT_STREQ(Kind("Rang_Two")->trailMatName, BOOMERANG_DEFAULT_TRAIL_MAT);
}

TEST_F(BoomerangDescriptorTest, LocksCountOnTheCollection) {
    BoomerangDescriptor* d = Tuned(RANG_FIRE | 1);
    EXPECT_EQ(d->LockAbilities(), 1);
    // Locks nest: each call returns the new count, so two locks need two unlocks before the
    // collection is free again.
    EXPECT_EQ(d->LockAbilities(), 2);
    EXPECT_EQ(d->UnlockAbilities(), 1);
    EXPECT_EQ(d->GetCollection()->reserved, 1) << "the collection's lock count";
    d->UnlockAbilities();
}

TEST_F(BoomerangDescriptorTest, OneElementPicksItsSharedSystemSeveralPickNone) {
    BoomerangDescriptor* d = Tuned(RANG_FIRE | 1);
    EXPECT_EQ(BoomerangDescriptor::particleRefCount, 1);
    // The three named systems were asked of the scene's deferred creation.
    std::vector<std::string> asked;
    for (int i = 0; i < scene.GetDeferredLength(); i++) {
        // Entries of the ring with an empty name are passed over, so only requests by name are
        // compared, in the order they were made.
        if (scene.pDeferredRing[i].name[0]) {
            asked.push_back(scene.pDeferredRing[i].name);
        }
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"ZuFirePS", "ZuSnowFlakePS", "ZuChronoRangPS"}));
    // What the scene's drain does.
    QEProp systems[3] = {};
    Matrix m[3];
    for (int i = 0; i < 3; i++) {
        systems[i].pLocalToWorld = &m[i];
        systems[i].chunkIndex = -1; // made outside the chunks
        m[i].SetIdentity();
        *m[i].Translation3() = QEVector(5.0f, 0.0f, 0.0f);
    }
    // Slots 0, 1 and 4 take the systems in the order of the three names above. Fire is read from
    // slot 0 and chrono from slot 4.
    BoomerangDescriptor::pParticleSystemSlots[0] = &systems[0];
    BoomerangDescriptor::pParticleSystemSlots[1] = &systems[1];
    BoomerangDescriptor::pParticleSystemSlots[4] = &systems[2];
    EXPECT_EQ(d->GetParticleSystem(), &systems[0]);
    SetAbilities(d, RANG_CHRONO | 1);
    EXPECT_EQ(d->GetParticleSystem(), &systems[2]);
    // The two elements share the level in the low bits. Each has a system of its own, and null is
    // returned rather than either of them.
    SetAbilities(d, RANG_FIRE | RANG_ICE | 1);
    EXPECT_EQ(d->GetParticleSystem(), nullptr) << "fire with ice";
    SetAbilities(d, RANG_AIR | 1);
    EXPECT_EQ(d->GetParticleSystem(), nullptr) << "air has no system";
    // The matrices were moved to x = 5 beforehand, so a zero afterwards can only come from this
    // call. The check reads the second system, which the kind, now holding air, does not use.
    d->Resolve();
    EXPECT_FLOAT_EQ(m[1].Translation3()->x, 0.0f) << "a resolve puts every shared system at the origin";
}

TEST_F(BoomerangDescriptorTest, SharedSystemsStayUntilTheLastKindGoes) {
    Kinds({{"Rang_A", ""}, {"Rang_B", ""}});
    BoomerangDescriptor* a = Kind("Rang_A");
    Kind("Rang_B");
    EXPECT_EQ(BoomerangDescriptor::particleRefCount, 2);
    QEProp fire = {};
    fire.chunkIndex = -1;
    BoomerangDescriptor::pParticleSystemSlots[0] = &fire;
    ASSERT_EQ(BoomerangDescriptor::GetSharedParticleSystem(0), &fire);
    // Deinit gives up this kind's share and lowers the count from 2 to 1. The entry is then
    // erased, so the scene's list does not keep a pointer to the deleted kind.
    a->Deinit();
    scene.descriptors.erase(scene.descriptors.begin());
    delete a;
    EXPECT_EQ(BoomerangDescriptor::GetSharedParticleSystem(0), &fire) << "one kind left";
    // The last kind brings the count to 0, which clears every slot. The placed system is a local
    // object, so this has to happen before the test returns.
    scene.descriptors.back()->Deinit();
    delete scene.descriptors.back();
    scene.descriptors.clear();
    EXPECT_EQ(BoomerangDescriptor::particleRefCount, 0);
    for (int i = 0; i < BoomerangDescriptor::NUM_PARTICLE_SYSTEMS; i++) {
        EXPECT_EQ(BoomerangDescriptor::GetSharedParticleSystem(i), nullptr);
    }
}

} // namespace
