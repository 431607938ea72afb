// The critter system's hooks: weapon slots (the eleventh, reuse, slots
// that do not exist), the weapon-inside flag on the box's face, a weapon
// hit from one report, broadcasts by reach and capability, and the level's
// unload forgetting the hero.
#include "CritterWorld.h"

namespace {

// The weapon slots, the hero and the shadow used here belong to the critter system as a whole, not
// to one field.
class CritterHooks : public CritterWorld {};

TEST_F(CritterHooks, WeaponSlotsFillInOrderAndIgnoreSlotsOutOfRange) {
    // Slots are handed out from 0 upwards, so the returned slot equals the loop counter while the
    // weapon ids start at 100.
    for (int i = 0; i < CS_WEAPON_SLOTS; i++) {
        EXPECT_EQ(CritterSystem_EnableWeapon(100 + i, 25.0f), i);
    }
    EXPECT_EQ(CritterSystem_EnableWeapon(7, 25.0f), -1) << "all ten in use";
    CritterSystem_SetWeaponPosition(3, QEVector(1, 2, 3));
    CritterSystem_DisableWeapon(3);
    // The slot is a fixed record reached by pointer. Disabling clears its position as well as the
    // flag, so the next owner does not inherit (1, 2, 3), and the same pointer shows the new
    // weapon after the slot is reused.
    CSWeaponSlot* s3 = CSCritterFieldDescriptor::GetWeaponData(3);
    EXPECT_FALSE(s3->enabled);
    EXPECT_EQ(s3->position.x, 0.0f);
    EXPECT_EQ(CritterSystem_EnableWeapon(42, 10.0f), 3) << "the freed slot is the lowest free";
    EXPECT_EQ(s3->weaponId, 42);
    EXPECT_EQ(s3->radius, 10.0f);
    // A caller that got -1 reports and releases nothing (nor does 10).
    for (int bad : {-1, 10, 1 << 30}) {
        CritterSystem_SetWeaponPosition(bad, QEVector(9, 9, 9));
        CritterSystem_DisableWeapon(bad);
    }
    // All ten slots are checked, since a bad index that was wrapped or clamped would have changed
    // one of them.
    for (int i = 0; i < CS_WEAPON_SLOTS; i++) {
        EXPECT_TRUE(CSCritterFieldDescriptor::GetWeaponData(i)->enabled) << i;
        EXPECT_NE(CSCritterFieldDescriptor::GetWeaponData(i)->position.x, 9.0f) << i;
    }
}

// The test is on the weapon's centre, with the face included. The box reaches 50 to each side, so
// 50 counts as inside. At 50.5 it is outside, although a weapon of radius 5 would still overlap
// the box.
TEST_F(CritterHooks, AWeaponOnTheBoxFaceIsInside) {
    Floor(0.0f);
    auto* d = Type("bReactToWeapons = true\n");
    auto* f = Place(d, QEVector(0, 0, 0), QEVector(100, 100, 100), "critterCount = 1\n");
    f->Resolve();
    ASSERT_TRUE(f->GetCollision()->IsReady());
    const int slot = CritterSystem_EnableWeapon(1, 5.0f);
    const struct {
        float x;
        bool bInside;
    } cases[] = {{50.0f, true}, {-50.0f, true}, {50.5f, false}, {0.0f, true}};
    for (const auto& c : cases) {
        CritterSystem_SetWeaponPosition(slot, QEVector(c.x, 0, 0));
        f->Update();
        EXPECT_EQ(f->bWeaponInside, c.bInside) << c.x;
    }
    // The last reported position was the centre of the box, so the flag can only clear because the
    // slot is no longer in use.
    CritterSystem_DisableWeapon(slot);
    f->Update();
    EXPECT_FALSE(f->bWeaponInside) << "a free slot is not a weapon";
}

// A hit is tested against the current and the previous report, each as a separate sphere, and a
// previous position of zero means there was none. The path between the two is not swept.
TEST_F(CritterHooks, OneReportTestsOnlyTheCurrentPosition) {
    Floor(0.0f);
    // Both scale limits are 1, which fixes the critter's size and makes the reach exactly 5 + 1 =
    // 6.
    auto* d = Type("bReactToWeapons = true\nminimumScale = 1\nmaximumScale = 1\n");
    auto* f = Place(d, QEVector(0, 0, 0), QEVector(400, 400, 400), "critterCount = 1\n");
    f->Resolve();
    CSCritter* c = f->GetCritter(0);
    c->SetPosition(QEVector(0, 0, 0)); // where a zero previous position lies
    const int slot = CritterSystem_EnableWeapon(1, 5.0f);
    CritterSystem_SetWeaponPosition(slot, QEVector(100, 0, 0));
    f->Update();
    // Put back at the origin after the update, exactly where a zero previous position would score
    // a false hit.
    c->SetPosition(QEVector(0, 0, 0));
    ASSERT_TRUE(f->bWeaponInside);
    EXPECT_FALSE(f->GetWeaponHit(c)) << "the zero previous position is no report";
    // The second report makes 100 the previous position. A critter at 103 is 3 away from it and is
    // hit; one at 125 is 25 from both reports and is missed.
    CritterSystem_SetWeaponPosition(slot, QEVector(150, 0, 0));
    c->SetPosition(QEVector(103, 0, 0));
    EXPECT_TRUE(f->GetWeaponHit(c)) << "within 5 + 1 of the previous report";
    c->SetPosition(QEVector(125, 0, 0));
    EXPECT_FALSE(f->GetWeaponHit(c)) << "between the two reports, near neither";
    auto* deaf = Type("minimumScale = 1\nmaximumScale = 1\n");
    auto* g = Place(deaf, QEVector(0, 0, 0), QEVector(400, 400, 400), "critterCount = 1\n");
    g->Resolve();
    g->Update();
    // The critter stands right on the weapon, so only the type's missing key can explain the miss.
    g->GetCritter(0)->SetPosition(QEVector(150, 0, 0));
    EXPECT_FALSE(g->GetWeaponHit(g->GetCritter(0))) << "the type does not react to weapons";
}

// A field is reached when its distance minus its radius is less than the range: 90 - 41 = 49 is
// below 50, while 90 - 40 = 50 is not. Either of the two type keys is enough to receive the
// message; without both, the field hears nothing.
TEST_F(CritterHooks, BroadcastsReachFieldsByRangeAndRadiusWithTheCapability) {
    // A field 90 from the point: range 50 reaches it when its radius is
    // above 40. Its radius is half its size vector's length.
    const struct {
        const char* type;
        float radius;
        bool bReached;
    } cases[] = {
        {"bReceiveMessagingCapability = true\n", 41.0f, true},
        {"bReceiveMessagingCapability = true\n", 40.0f, false},
        {"bReactToMessagingObstacles = true\n", 41.0f, true},
        {"", 41.0f, false},
    };
    for (const auto& c : cases) {
        auto* d = Type(c.type);
        // The size has length only along x, so half its length is exactly the wanted radius.
        auto* f = Place(d, QEVector(90, 0, 0), QEVector(2.0f * c.radius, 0, 0), "");
        EXPECT_FLOAT_EQ(f->GetRadius(), c.radius);
        QEMessage m = {4096};
        CritterSystem_SendMessage(&m, QEVector(0, 0, 0), 50.0f);
        EXPECT_EQ(f->messages.size(), c.bReached ? 1u : 0u) << c.type << c.radius;
        f->messages.clear();
        // Taken out of the list so that the next case's broadcast does not
        // reach it.
        d->pFirstInstance = nullptr;
    }
}

// The system keeps the hero by pointer, and the hero here is a local object, as a real one is gone
// after its level. After the unload the hero queries must answer null or false, and a field that
// is still updated must cope with that.
TEST_F(CritterHooks, TheLevelsUnloadForgetsTheHeroAndTheFieldSkipsIt) {
    Floor(0.0f);
    HeroStandIn hero(QEVector(10, 0, 0));
    CritterSystem_SetHero(&hero);
    EXPECT_EQ(CSCritterFieldDescriptor::GetHeroPosition(), hero.GetPosPtr());
    auto* d = Type("bReactToHero = true\nminimumScale = 1\nmaximumScale = 1\n");
    auto* f = Place(d, QEVector(0, 0, 0), QEVector(100, 100, 100), "critterCount = 1\n");
    f->Resolve();
    // The first update gives the field a position to compare with; the second sees the hero go
    // from 10 to 20 and sets bHeroMoved.
    f->Update();
    hero.m.SetTranslation(QEVector(20, 0, 0));
    f->Update();
    EXPECT_TRUE(f->bHeroMoved);
    f->GetCritter(0)->SetPosition(QEVector(20, 0, 0));
    EXPECT_TRUE(f->IsReactionInducingHeroNear(f->GetCritter(0)));
    // Serves only as a non-null value to be forgotten; the shadow is never used between being set
    // and the unload.
    PXDropShadow* shadow = reinterpret_cast<PXDropShadow*>(&hero);
    CritterSystem_SetDropShadow(shadow);
    CritterSystem_LevelUnload();
    EXPECT_EQ(CSCritterFieldDescriptor::GetHero(), nullptr);
    EXPECT_EQ(CSCritterFieldDescriptor::GetHeroPosition(), nullptr);
    EXPECT_EQ(CSCritterFieldDescriptor::GetDropShadow(), nullptr);
    f->Update();
    EXPECT_FALSE(f->bHeroMoved);
    EXPECT_FALSE(f->IsReactionInducingHeroNear(f->GetCritter(0)));
    const QEVector3 away = f->GeneratePositionAwayFromHero(f->GetCritter(0), true, false);
    EXPECT_EQ(away.x, 20.0f) << "no hero to flee from: the critter stays";
    // Passing null must be accepted as well, and must not leave a position pointer behind.
    CritterSystem_SetHero(nullptr);
    EXPECT_EQ(CSCritterFieldDescriptor::GetHeroPosition(), nullptr);
}

} // namespace
