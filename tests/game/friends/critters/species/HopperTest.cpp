// Hoppers: both start states (none without a state), no reaction in
// mid-hop, a panic hop straight away from the hero, and a landing in water
// that splashes.
#include "SpeciesWorld.h"

#include "framework/support/PondDouble.h"
#include "game/friends/critters/species/CSHopper.h"

namespace {

// Fixture for the hopper tests. Field makes a type with reactions on and one shared idle clip,
// then resolves the field and runs one frame, so a test starts from hoppers that already know
// their floor and then forces position and state itself.
class Hoppers : public CritterWorld {
protected:
    CSCritterFieldHopper* Field(int count) {
        auto* d = Type<CSCritterFieldHopperDescriptor>(
            "minimumScale = 1\nmaximumScale = 1\nbReactToHero = true\nbReactToWeapons = true\n"
            "reactionActivateDistance = 0.5\n" +
            Block("movementSettingsJump", 2) +
            "movementSettingsJump.jumpDistance = 1.5\nmovementSettingsJump.jumpHeight = 0.4\n"
            "movementSettingsJump.jumpTurnAngle = 0.4\n");
        // The loop takes each slot by reference, so the descriptor's own pointers change and no
        // idle lookup is left without a clip.
        for (QEAnim*& a : d->pIdleAnims) {
            a = &idle;
        }
        auto* f = Place<CSCritterFieldHopper>(d, QEVector(0, 0, 0), QEVector(1400, 400, 1400),
                                              "critterCount = " + std::to_string(count) + "\n");
        f->Resolve();
        f->Update(); // the floor is sampled
        return f;
    }
    static CSHopper* Hopper(CSCritterField* f, int i) { return static_cast<CSHopper*>(f->GetCritter(i)); }

    QEAnim idle = MakeClip("idle1");
};

TEST_F(Hoppers, EveryHopperStartsIdlingOrHopping) {
    Floor(0.0f);
    auto* f = Place<CSCritterFieldHopper>(Type<CSCritterFieldHopperDescriptor>(""), QEVector(0, 0, 0),
                                          QEVector(1400, 400, 1400), "critterCount = 40\n");
    f->Resolve();
    int idle = 0, jump = 0;
    for (int i = 0; i < 40; i++) {
        const int s = Hopper(f, i)->GetState();
        // This check must come before the count, since the count takes whatever is not idle for a
        // jump and would hide a hopper with no state.
        ASSERT_TRUE(s == CSHopper::STATE_IDLE || s == CSHopper::STATE_JUMP) << "hopper " << i << " state " << s;
        (s == CSHopper::STATE_IDLE ? idle : jump)++;
    }
    EXPECT_GT(idle, 0);
    EXPECT_GT(jump, 0);
}

TEST_F(Hoppers, AHopperInMidHopIgnoresTheHeroAndWeaponsThenHopsAwayFromHim) {
    Floor(0.0f);
    auto* f = Field(1);
    CSHopper* h = Hopper(f, 0);
    h->SetPosition(QEVector(0, 0, 0));
    h->SetState(CSHopper::STATE_JUMP);
    HeroStandIn hero(QEVector(20, 0, 0));
    CritterSystem_SetHero(&hero);
    const int slot = CritterSystem_EnableWeapon(1, 40.0f);
    // The weapon lies on the hopper itself while the hero is 20 units off, so both triggers are
    // present in the one frame.
    CritterSystem_SetWeaponPosition(slot, *h->GetPosition());
    f->Update();
    EXPECT_EQ(h->GetState(), CSHopper::STATE_JUMP) << "in mid-hop";
    // With the weapon gone, the hero alone decides the direction of the next hop.
    CritterSystem_DisableWeapon(slot);
    h->SetState(CSHopper::STATE_IDLE);
    h->SetPosition(QEVector(0, 0, 0));
    f->Update();
    ASSERT_EQ(h->GetState(), CSHopper::STATE_JUMP_PANIC);
    const QEVector3 away = h->movement.target - QEVector(0, 0, 0);
    EXPECT_LT(away.x, -100.0f) << "straight away from the hero at +x";
    EXPECT_NEAR(away.z, 0.0f, 1.0f);
}

TEST_F(Hoppers, ALandingInWaterSplashes) {
    Floor(-100.0f);
    Pond pond(QEVector(0, 0, 0), 2000.0f);
    SplashPool splashes(4);
    auto* f = Field(1);
    CSHopper* h = Hopper(f, 0);
    h->SetPosition(QEVector(0, -100, 0));
    h->SetState(CSHopper::STATE_JUMP);
    // The wait ends at the first splash or when the jump ends, whichever comes first. The pool
    // holds four, so a second splash would be counted.
    ASSERT_GE(RunUntil(f, 300, [&] { return h->GetState() != CSHopper::STATE_JUMP || splashes.Spawned() > 0; }), 0);
    EXPECT_EQ(splashes.Spawned(), 1);
}

} // namespace
