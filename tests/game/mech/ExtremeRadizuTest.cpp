// The upgraded mech: the hook search, the arm's timing, the pull to a hook,
// leaving Other, the grab, the strike, liquid fire and the messages, in the
// mech's test room with props that answer the arm's questions.
#include "game/mech/ExtremeRadizu.h"

#include <math.h>

#include "engine/collision/QECollisionManager.h"
#include "game/camera/PXCamera.h"
#include "game/effects/particles/LiquidFX.h"
#include "game/effects/impacts/SatelliteStrike.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/hero/boomerang/BoomerangRope.h"
#include "game/mech/OrbitingWeapon.h"
#include "game/mech/RadizuWorld.h"
#include "support/RecordedVoices.h"
#include "tools/anm/AnmWriter.h"
#include "tools/mdl/MdlWriter.h"

namespace {

// Supplies the two factory functions that Riding needs: CreateDescriptor for the type and
// CreateProp for the mech built from it.
typedef PXPropExCreationRow<ExtremeRadizuDescriptor, ExtremeRadizu> XRow;

// A prop the arm may aim at: answers where to attach when told to, latches
// on a hook punch when told to, and keeps the punch types it was sent.
class Mark : public QEProp {
public:
    // The replies are written into the message itself, where the sender reads them once the call
    // returns. The attach reply is a pointer to this prop's own point, so the prop has to outlive
    // its use; the fixture's marks list sees to that.
    void Message(QEMessage* msg) override {
        if (msg->id == BuniypAttach::ID && bAnswers) {
            ((BuniypAttach*)msg)->pAttachPoint = &point;
        } else if (msg->id == MSG_RADIZU_PUNCH) {
            RadizuPunchMsg* p = (RadizuPunchMsg*)msg;
            punchTypes.push_back(p->GetType());
            // Only the hook punch can latch. Release and uppercut punches are recorded as well but
            // leave bGrabbed alone.
            if (bLatches && p->GetType() == ExtremeRadizu::PUNCH_HOOK) {
                p->bGrabbed = 1;
            }
        } else if (msg->id == ExtremeRadizu::MSG_CARRY) {
            carried++;
        }
    }
    bool bAnswers = true;
    bool bLatches = false;
    QEVector3 point = {};
    std::vector<int> punchTypes;
    int carried = 0;
};

// Keeps the overlay-state messages of the weapons (1075 to 1114).
class RecordingCamera : public PXCamera {
public:
    // Nothing is passed on to PXCamera, so its own handling does not run in these tests. The ids
    // are kept in order of arrival, since the tests compare whole sequences.
    void Message(QEMessage* msg) override {
        const int weaponIds[] = {1075, 1076, 1094, 1095, 1112, 1113, 1114};
        for (int id : weaponIds) {
            if (msg->id == id) {
                ids.push_back(id);
            }
        }
    }
    std::vector<int> ids;
};

const char* const kArmSounds = "[events]\n"
                               "GroupIndex 29\nSoundEvent Clank\nmaterial 0\nsound s29\n"
                               "GroupIndex 511\nSoundEvent Launch\nmaterial 0\nsound s511\n"
                               "GroupIndex 509\nSoundEvent Fire\nmaterial 0\nsound s509\n"
                               "GroupIndex 513\nSoundEvent Latch\nmaterial 0\nsound s513\n";

// Drills and a liquid emitter of default types, taken down with the test.
struct OwnDrills {
    // The type is initialised first because the weapon points at it, and the destructor goes the
    // other way round.
    OwnDrills() {
        type.Init();
        w.pDescriptor = &type;
        w.Init();
    }
    ~OwnDrills() {
        w.Deinit();
        type.Deinit();
    }
    OrbitingWeaponDescriptor type;
    OrbitingWeapon w;
};

// The type goes through Init and LoadDone before the emitter refers to it. A test that hands fx to
// a mech must clear the mech's pointer before this object goes out of scope.
struct OwnLiquid {
    OwnLiquid() {
        type.Init();
        type.LoadDone();
        fx.pDescriptor = &type;
        fx.Init();
        fx.LoadDone();
    }
    ~OwnLiquid() {
        fx.Deinit();
        type.Deinit();
    }
    LiquidFXDescriptor type;
    LiquidFX fx;
};

class Upgraded : public RadizuWorld {
protected:
    void SetUp() override {
        RadizuWorld::SetUp();
        voices.Start(&soundIni, kArmSounds);
        gb.enemyList.Init("EnemyList", 50);
        gb.propList.Init("PropList", 100);
        camMatrix.SetIdentity();
        camera.pLocalToWorld = &camMatrix;
    }
    // The lists go before the base fixture is taken down, and the voices stop last, so they are
    // still there while the base fixture cleans up.
    void TearDown() override {
        gb.enemyList.Deinit();
        gb.propList.Deinit();
        RadizuWorld::TearDown();
        voices.Stop();
    }
    // Looks in the record of started sounds, not in those still playing, and the record grows over
    // the whole test. A check that something has not played must therefore come before the step
    // that plays it.
    bool Played(int id) const { return std::find(voices.played.begin(), voices.played.end(), id) != voices.played.end(); }
    // A boarded upgraded mech in Idle at (0, 0, -200), facing -Z.
    ExtremeRadizu* Riding(const std::string& lines = "", const std::string& placement = "pos = 0 0 -200\n") {
        // The compiled ini is stored in the fixture, not in a local, so it stays alive after the
        // return. Each call builds a type and a mech of its own, so a test can ride several in
        // turn.
        inis.push_back(std::make_unique<CompiledIni>());
        RadizuDescriptor* d =
            (RadizuDescriptor*)CharacterType_Load(inis.back().get(), XRow::CreateDescriptor, "[xmech]\n" + lines);
        types.push_back(d);
        ExtremeRadizu* m = (ExtremeRadizu*)XRow::CreateProp(d);
        CharacterPlacement_Load(m, d, placement);
        m->pOwnInput = &pad;
        m->pOwnCamera = &camera;
        mechs.push_back(m);
        m->flags |= PROPFLAG_UPDATING | PROPFLAG_ENABLED;
        m->bBoarded = true;
        m->SetState(Radizu::STATE_IDLE, true);
        // Drops what the set-up itself may have sent, so that a test sees just the messages it
        // causes.
        camera.ids.clear();
        return m;
    }
    // A prop of that type mask at the point, with a collision sphere of
    // radius 20 there.
    Mark* MarkAt(u32 type, const QEVector3& at) {
        marks.push_back(std::make_unique<Mark>());
        Mark* t = marks.back().get();
        StandAt(t, type, at);
        // The attach point equals the prop's position, so a test can compare the aim point
        // directly with the place it chose.
        t->point = at;
        return t;
    }
    void Trigger(float value) {
        // The old value moves to prevControls first, which is how a press is told from a hold.
        // Trigger(0) then Trigger(1) is a fresh press, Trigger(1) twice is a held trigger, and
        // Trigger(1) then Trigger(0) is a release.
        pad.prevControls[ZU_THROW] = pad.controls[ZU_THROW];
        pad.controls[ZU_THROW] = value;
    }
    // The arm fired: Other with weapon 0 runs the search.
    void FireArm(ExtremeRadizu* m) {
        // The weapon must be set before the state, because entering Other acts on the current
        // weapon.
        m->currentWeapon = ExtremeRadizu::WEAPON_HOOK;
        m->SetState(Radizu::STATE_OTHER, false);
    }
    // Counts from 1, so the result is the number of updates made including the one that reached
    // the state. It is -1 if the limit runs out first.
    int ArmFramesUntil(ExtremeRadizu* m, int armState, int limit) {
        for (int i = 1; i <= limit; i++) {
            m->ExtendArmUpdate();
            if (m->GetArmState() == armState) {
                return i;
            }
        }
        return -1;
    }

    CompiledIni soundIni;
    RecordedVoices voices;
    Matrix camMatrix;
    RecordingCamera camera;
    // Held by pointer so that a Mark keeps its address when the list grows; lists, handles and
    // tests keep raw pointers to them.
    std::vector<std::unique_ptr<Mark>> marks;
};

} // namespace

TEST_F(Upgraded, DescriptorReadsTheHookAngleAndAddsHooksToTheTargetSearch) {
    ExtremeRadizu* m = Riding("HookAngle = -0.7\n");
    const ExtremeRadizuDescriptor* d = m->GetXDesc();
    EXPECT_FLOAT_EQ(d->hookAngle, -0.7f);
    EXPECT_TRUE(d->targetSearchMask & PROP_Hook);
    EXPECT_STREQ(d->pWaistNodeFormat, "%sRotatorMain");
    EXPECT_STREQ(d->pPunchPivotNodeFormat, "%sWaist");
    // Code that walks these names has to accept a null in the middle of the table, not just at its
    // end.
    EXPECT_EQ(d->kFillNames[RadizuAnims::PUNCH1 - 1], nullptr) << "one slot is left empty";
    EXPECT_STREQ(d->kFillNames[0], "flinch");
    EXPECT_STREQ(d->kFillNames[RadizuAnims::COUNT - 1], "PunchRightSpam");
    EXPECT_EQ(m->currentWeapon, ExtremeRadizu::WEAPON_HOOK);
    // Fatal, since the next line indexes the block.
    ASSERT_NE(m->pRefBlock, nullptr);
    EXPECT_FLOAT_EQ(m->pRefBlock[ExtremeRadizu::REF_SPHERE_MAIN].radius, 55.0f);
    ASSERT_NE(m->rope, nullptr);
    EXPECT_EQ(m->rope->NumLinks(), 10);
}

// The search from (0, 0, -200) facing -Z: each row places props and names
// the one the arm must aim at (-1 none) and the kind it must take.
struct SearchCase {
    const char* what;
    struct Place {
        u32 type;
        float x, y, z;
    } places[3];
    // The places array has room for three and pads with zeros, so the count tells which entries
    // are real.
    int count;
    int expected; // index into places, -1 nothing
    int kind;
};

TEST_F(Upgraded, HookSearchTable) {
    // The mech stands at z = -200, so distances are 200 less than the z values suggest: the hook
    // at -3800 is 3600 away, just out of reach. The off-axis rows place a hook 1000 away by sine
    // and cosine, for 70 degrees at x = 939.7, z = -542. The kinds expected are 0 for a hook, 2
    // for another prop and 4 for nothing.
    const SearchCase cases[] = {
        {"a hook behind the mech is never chosen, however near", {{PROP_Hook, 0, 0, 100}}, 1, -1, 4},
        {"a hook 70 degrees off the facing is outside the cone",
         {{PROP_Hook, 1000 * 0.9397f, 0, -200 - 1000 * 0.3420f}}, 1, -1, 4},
        {"a hook 50 degrees off is inside", {{PROP_Hook, 1000 * 0.766f, 0, -200 - 1000 * 0.6428f}}, 1, 0, 0},
        {"a hook point beats a nearer enemy", {{PROP_Hook, 0, 0, -2200}, {PROP_Enemy, 0, 0, -700}}, 2, 0, 0},
        {"a non-enemy replaces an enemy best even when farther",
         {{PROP_Enemy, 0, 0, -700}, {PROP_Prop | PROP_Hero, 0, 0, -2200}}, 2, 1, 2},
        {"the nearer of two enemies", {{PROP_Enemy, 0, 0, -1700}, {PROP_Enemy, 0, 0, -900}}, 2, 1, 2},
        {"beyond 3500 nothing", {{PROP_Hook, 0, 0, -3800}}, 1, -1, 4},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        ExtremeRadizu* m = Riding();
        std::vector<Mark*> placed;
        for (int i = 0; i < c.count; i++) {
            const SearchCase::Place& at = c.places[i];
            placed.push_back(MarkAt(at.type, QEVector(at.x, at.y, at.z)));
        }
        FireArm(m);
        // Fatal, because the aim checked below is only meaningful once the search has set the arm
        // going.
        ASSERT_EQ(m->GetArmState(), ExtremeRadizu::ARM_EXTEND);
        EXPECT_EQ(m->armTargetKind, c.kind);
        const QEVector3 aim = m->GetAimPoint();
        if (c.expected >= 0) {
            // The limit is on the squared distance, so 1e-3 allows about 0.03 units.
            EXPECT_LT(SquareDistance(aim, placed[c.expected]->point), 1e-3f);
            EXPECT_TRUE(m->aimProp.Holds(placed[c.expected]));
        } else {
            EXPECT_LT(SquareDistance(aim, QEVector(0.0f, 0.0f, -3700.0f)), 1e-3f) << "3500 straight ahead";
        }
        // The target pointer refers to the mech's own aimPoint, so it follows later changes to
        // that field.
        EXPECT_EQ(m->pTargetPos, &m->aimPoint);
        // The mech leaves Other while the props are still listed. Both lists are then emptied and
        // set up anew, or a hook from an earlier row could win the search in a later one.
        m->SetState(Radizu::STATE_IDLE, true);
        gb.propList.Deinit();
        gb.enemyList.Deinit();
        gb.enemyList.Init("EnemyList", 50);
        gb.propList.Init("PropList", 100);
    }
}

TEST_F(Upgraded, FromFirstPersonTheArmFollowsTheViewNotAProp) {
    ExtremeRadizu* m = Riding();
    // A hook 800 straight ahead, which the ordinary search would pick. It is here to show that the
    // view takes precedence.
    MarkAt(PROP_Hook, QEVector(0.0f, 0.0f, -1000.0f));
    // A quarter turn, so that the camera's axis and the mech's facing give clearly different aim
    // points.
    camMatrix.SetRotationYaw(1.5707963f);
    // First person must be the state at the moment the arm fires, since that is what selects the
    // view as the target.
    m->SetState(Radizu::STATE_FIRST_PERSON, true);
    FireArm(m);
    EXPECT_EQ(m->armTargetKind, ExtremeRadizu::TARGET_VIEW);
    const QEVector3 expected = m->GetPos() + *camMatrix.ZAxis3() * 3500.0f;
    EXPECT_LT(SquareDistance(m->GetAimPoint(), expected), 1e-2f);
}

TEST_F(Upgraded, TheArmReachesFullLengthSevenSixthsOfASecondAfterTheFireEvent) {
    // Off the floor, so that the hand (at the mech without a rig) touches
    // nothing.
    ExtremeRadizu* m = Riding("", "pos = 0 500 -200\n");
    FireArm(m);
    // Without the event the arm does not move.
    m->ExtendArmUpdate();
    // An exact comparison is right here: without the event nothing has been added to the
    // extension.
    EXPECT_EQ(m->armExtension, 0.0f);
    // Set by hand because there is no rig, and so no anim event to set it. The extension then
    // grows by 6/7 a second towards 1, which takes 7/6 s.
    m->bArmFired = true;
    // 1/30 s frames: 35 of them are 7/6 s.
    EXPECT_EQ(ArmFramesUntil(m, ExtremeRadizu::ARM_RETRACT, 40), 35);
    // Without a retract anim the retract time is 0: back to Idle.
    m->RetractArmUpdate();
    EXPECT_EQ(m->GetState(), Radizu::STATE_IDLE);
}

TEST_F(Upgraded, HandContactLatchesIntoHookOrRetractsWithoutALatch) {
    {
        // Without a rig the hand stays at the attack point: the hook is
        // placed there.
        ExtremeRadizu* m = Riding();
        // Placed on the hand itself, so the very first update makes contact and the flight of the
        // arm plays no part.
        Mark* hook = MarkAt(PROP_Hook, m->GetPunchPos());
        hook->bLatches = true;
        FireArm(m);
        m->bArmFired = true;
        m->ExtendArmUpdate();
        EXPECT_EQ(m->GetArmState(), ExtremeRadizu::ARM_HOOK);
        EXPECT_EQ(m->GetLatched(), hook);
        // Gravity is off while the hook holds, so that falling does not work against the pull.
        EXPECT_EQ(m->gravity, 0.0f);
        ASSERT_FALSE(hook->punchTypes.empty());
        EXPECT_EQ(hook->punchTypes.back(), ExtremeRadizu::PUNCH_HOOK);
        EXPECT_TRUE(Played(513));
        // Checked before the second block, which does play sound 29; the record of sounds is
        // shared by both.
        EXPECT_FALSE(Played(29));
        m->SetState(Radizu::STATE_IDLE, true);
    }
    {
        // The first hook is still in the lists, near z = -200. From z = -600 it is behind this
        // mech and out of the hand's reach, so only the wall can be touched.
        ExtremeRadizu* m = Riding("", "pos = 0 0 -600\n");
        Mark* wall = MarkAt(PROP_Prop | PROP_Hero, m->GetPunchPos());
        FireArm(m);
        m->bArmFired = true;
        m->ExtendArmUpdate();
        EXPECT_EQ(m->GetArmState(), ExtremeRadizu::ARM_RETRACT);
        EXPECT_EQ(m->GetLatched(), nullptr);
        // The prop is punched even though it does not latch. The missing bGrabbed reply is what
        // turns the arm back.
        EXPECT_FALSE(wall->punchTypes.empty());
        EXPECT_TRUE(Played(29));
    }
}

TEST_F(Upgraded, TheHookReelsTheMechInThenFallsWithGravityBack) {
    ExtremeRadizu* m = Riding();
    Mark* hook = MarkAt(PROP_Hook, QEVector(0.0f, 0.0f, -2000.0f));
    hook->bLatches = true;
    FireArm(m);
    // The latch and the reach are set by hand to skip the flight, and both must be in place before
    // the Hook state is entered.
    m->latched.Set(hook);
    m->armExtension = 0.5f;
    m->SetArmState(ExtremeRadizu::ARM_HOOK);
    ASSERT_EQ(m->GetArmState(), ExtremeRadizu::ARM_HOOK);
    const float dt = 1.0f / 30.0f;
    m->HookUpdate();
    // HookUpdate shortens the extension and the pull then places the mech by it. One frame takes
    // 0.5 to about 0.4714, a length of 1650, so the mech moves from z = -200 to -350.
    m->PullTowardHook();
    // Facing -Z, level: v is the mech's Z axis, so the mech sits L behind
    // the hook along +Z, and L falls by 3000 a second.
    const float L = 3500.0f * (0.5f - 0.857142866f * dt);
    EXPECT_NEAR(m->GetPos().z, -2000.0f + L, 0.5f);
    int frames = 0;
    // The limit of 100 ends the loop if the mech never lets go, and the state check below then
    // fails.
    while (m->GetState() == Radizu::STATE_OTHER && frames < 100) {
        m->HookUpdate();
        frames++;
    }
    EXPECT_EQ(m->GetState(), Radizu::STATE_FALL);
    // The extension loses about 0.02857 a frame. From 0.5 it first drops below -0.02857 on the
    // 19th update, and one was made before the loop, which leaves 18.
    EXPECT_EQ(frames, 18) << "until the extension falls below minus one frame";
    EXPECT_EQ(m->gravity, ExtremeRadizu::PULL_GRAVITY);
}

TEST_F(Upgraded, LeavingOtherReleasesTheLatchedPropWithTheReleasePunch) {
    // The mech can be torn out of Other by damage, water or the end of the ride, not only by its
    // own arm, so the clean-up has to hang on leaving the state.
    const int exits[] = {Radizu::STATE_HURT, Radizu::STATE_WATER_SURFACE, Radizu::STATE_FINISH};
    for (int to : exits) {
        SCOPED_TRACE(to);
        ExtremeRadizu* m = Riding();
        Mark* grunt = MarkAt(PROP_Enemy, QEVector(0.0f, 0.0f, -900.0f));
        FireArm(m);
        m->latched.Set(grunt);
        // Set by hand so that leaving must end the strike's aiming too; that is where the two
        // camera messages below come from.
        m->bStrikeTargeting = true;
        camera.ids.clear();
        m->SetState(to, true);
        ASSERT_FALSE(grunt->punchTypes.empty());
        EXPECT_EQ(grunt->punchTypes.back(), ExtremeRadizu::PUNCH_RELEASE);
        EXPECT_EQ(m->GetLatched(), nullptr);
        EXPECT_EQ(m->GetArmState(), ExtremeRadizu::ARM_NONE);
        EXPECT_EQ(m->armTargetKind, ExtremeRadizu::TARGET_NOTHING);
        EXPECT_EQ(m->pTargetPos, nullptr);
        // The pair that closes the aiming view. Its counterpart, 1076 and 1094, is sent when
        // aiming begins.
        EXPECT_EQ(camera.ids, (std::vector<int>{1075, 1095}));
        EXPECT_FALSE(m->bFiring);
    }
}

TEST_F(Upgraded, ALatchedEnemyIsGrabbedAndCarriedAtTheHand) {
    ExtremeRadizu* m = Riding();
    // Aimed at an enemy ahead; the one that reaches the hand latches.
    MarkAt(PROP_Enemy, QEVector(0.0f, 0.0f, -900.0f));
    FireArm(m);
    ASSERT_EQ(m->armTargetKind, ExtremeRadizu::TARGET_OTHER);
    // Added only after the arm was fired, so the search cannot have chosen it. What touches the
    // hand is grabbed, whatever the arm was aimed at.
    Mark* grunt = MarkAt(PROP_Enemy, m->GetPunchPos());
    grunt->bLatches = true;
    m->bArmFired = true;
    m->ExtendArmUpdate();
    EXPECT_EQ(m->GetArmState(), ExtremeRadizu::ARM_GRAB);
    // The carry message comes from PostUpdate, one for this one call, so a grabbed enemy follows
    // the hand only while PostUpdate keeps running.
    m->PostUpdate();
    EXPECT_EQ(grunt->carried, 1) << "carried at the hook hand each frame";
}

TEST_F(Upgraded, ALatchedPropThatNoLongerResolvesIsGone) {
    QESceneManager::PropResolver_Init();
    ExtremeRadizu* m = Riding();
    Mark* grunt = MarkAt(PROP_Enemy, QEVector(0.0f, 0.0f, -900.0f));
    // The id is given before the prop is registered and latched, because the latch is checked
    // against it later.
    grunt->id = 77;
    QESceneManager::PropResolver_Add(grunt, "grunt");
    FireArm(m);
    m->latched.Set(grunt);
    QESceneManager::PropResolver_Remove(grunt);
    // The same object returns under another id. Its address is still valid, so a bare pointer
    // would go on finding it, while the latch must treat it as gone.
    grunt->id = 78;
    QESceneManager::PropResolver_Add(grunt, "other");
    m->PostUpdate();
    // Leaving Other would normally send the release punch, and PostUpdate the carry message; both
    // have to stay silent here.
    m->SetState(Radizu::STATE_IDLE, true);
    EXPECT_EQ(grunt->carried, 0);
    EXPECT_TRUE(grunt->punchTypes.empty()) << "nothing is sent to a prop that is not the one latched";
    QESceneManager::PropResolver_Deinit();
}

TEST_F(Upgraded, TheStrikeChargesForFiveSecondsSlowsTimeAndFiresOnRelease) {
    ExtremeRadizu* m = Riding();
    // The strike and its matrix are locals, so the mech's pointer to them is cleared at the end of
    // the test, before the fixture takes the mech down.
    SatelliteStrike strike;
    Matrix strikeMatrix;
    strikeMatrix.SetIdentity();
    strike.pLocalToWorld = &strikeMatrix;
    strike.state = SatelliteStrike::SS_IDLE;
    m->satelliteStrike = &strike;
    m->currentWeapon = ExtremeRadizu::WEAPON_STRIKE;
    m->power = 0.0f;
    Trigger(1.0f);
    // The second call makes this a held trigger and not a fresh press; charging depends on
    // holding.
    Trigger(1.0f);
    // 149 frames of 1/30 s are under 5 s: still charging, nothing aims.
    for (int i = 0; i < 149; i++) {
        m->UpdateAttacks();
    }
    EXPECT_LT(m->power, 1.0f);
    EXPECT_EQ(m->GetState(), Radizu::STATE_IDLE);
    // The 150th frame completes the charge (a float sum may need one more).
    for (int i = 0; i < 2 && m->GetState() == Radizu::STATE_IDLE; i++) {
        m->UpdateAttacks();
    }
    EXPECT_FLOAT_EQ(m->power, 1.0f);
    // Reaching full power with the trigger down starts the aiming by itself, with no second press.
    EXPECT_EQ(m->GetState(), Radizu::STATE_OTHER) << "held and charged: aiming at once";
    EXPECT_TRUE(m->bStrikeTargeting);
    EXPECT_EQ(camera.ids, (std::vector<int>{1076, 1094}));
    EXPECT_TRUE(m->StrikeAimingPicture());
    m->PostUpdate();
    // This is the target value of the time scale; the test does not look at the scale in force.
    EXPECT_FLOAT_EQ(m->timeScaleTarget, 0.1f) << "from the first frame";
    // The reticule moves 50 a frame with the stick and stops at 400, -210.
    Stick(0.0f, 1.0f);
    // Twelve steps of 50 make 600, so the loop pushes well past the limit of 400 and shows that
    // the value is held there.
    for (int i = 0; i < 12; i++) {
        // Repeated each frame to keep the trigger down, because a release would call the strike.
        Trigger(1.0f);
        m->UpdateAttacks();
    }
    EXPECT_FLOAT_EQ(m->aimReach, 400.0f);
    Stick(0.0f, -1.0f);
    // From 400 down to -210 is 610, or 13 steps with the last one cut short; the remaining frames
    // push against the limit.
    for (int i = 0; i < 20; i++) {
        Trigger(1.0f);
        m->UpdateAttacks();
    }
    EXPECT_FLOAT_EQ(m->aimReach, -210.0f);
    // The stick turns the upper body up to 55 degrees.
    Stick(-1.0f, 0.0f);
    for (int i = 0; i < 60; i++) {
        Trigger(1.0f);
        m->UpdateAttacks();
    }
    EXPECT_FLOAT_EQ(m->torsoTwist, ExtremeRadizu::UPPERBODY_MAX_YAW_GRAV);
    Stick(0.0f, 0.0f);
    camera.ids.clear();
    // The step from 1 to 0 is the release that fires the strike. The stick was centred before it
    // so that the aim stays where it was.
    Trigger(0.0f);
    m->UpdateAttacks();
    EXPECT_FALSE(m->bStrikeTargeting);
    EXPECT_NE(strike.state, SatelliteStrike::SS_IDLE) << "the strike was called down";
    // Firing spends the whole charge, so the next strike starts again from zero.
    EXPECT_EQ(m->power, 0.0f);
    EXPECT_EQ(camera.ids, (std::vector<int>{1075, 1095}));
    m->satelliteStrike = nullptr;
}

TEST_F(Upgraded, PausingWhileAimingCancelsAndRestoresTime) {
    ExtremeRadizu* m = Riding();
    m->bStrikeTargeting = true;
    // Stands for the slowed time of aiming, which must not outlast it.
    gb.timeScale[0] = 0.1f;
    QEMessage pause;
    pause.id = 149;
    m->Message(&pause);
    EXPECT_FALSE(m->bStrikeTargeting);
    // Restored by the message alone. No update runs in between, so the return cannot rely on a
    // later frame easing the scale back.
    EXPECT_FLOAT_EQ(gb.timeScale[0], 1.0f);
    EXPECT_EQ(camera.ids, (std::vector<int>{1075, 1095}));
}

TEST_F(Upgraded, LiquidFireEntersOtherOnAPressAndSpraysInTheAirWhileHeld) {
    ExtremeRadizu* m = Riding();
    m->currentWeapon = ExtremeRadizu::WEAPON_LIQUID_FIRE;
    // A fresh press in a jump does nothing.
    m->SetState(Radizu::STATE_JUMP, true);
    Trigger(0.0f);
    Trigger(1.0f);
    m->UpdateAttacks();
    EXPECT_EQ(m->GetState(), Radizu::STATE_JUMP);
    EXPECT_TRUE(m->bLiquidFireSound) << "but the held trigger sprays";
    // The stick turns the upper body without a limit.
    Stick(-1.0f, 0.0f);
    for (int i = 0; i < 45; i++) {
        Trigger(1.0f);
        m->UpdateAttacks();
    }
    // The strike's aiming stops at this same angle, so going past it shows that the limit belongs
    // to the strike and not to the upper body in general.
    EXPECT_GT(m->torsoTwist, ExtremeRadizu::UPPERBODY_MAX_YAW_GRAV);
    Stick(0.0f, 0.0f);
    // On the ground a press enters Other and tells the camera.
    m->SetState(Radizu::STATE_IDLE, true);
    camera.ids.clear();
    Trigger(0.0f);
    Trigger(1.0f);
    m->UpdateAttacks();
    EXPECT_EQ(m->GetState(), Radizu::STATE_OTHER);
    // Liquid fire shares Other with the arm and is told apart by the arm state, so code that
    // handles Other must look at that as well.
    EXPECT_EQ(m->GetArmState(), ExtremeRadizu::ARM_FIRE);
    EXPECT_EQ(camera.ids, (std::vector<int>{1112}));
    // Releasing ends Other through the arm's Fire state.
    Trigger(0.0f);
    // The release is noticed by Other's own update; UpdateAttacks is not called here.
    m->OtherUpdate();
    EXPECT_EQ(m->GetState(), Radizu::STATE_IDLE);
}

TEST_F(Upgraded, MessagesNoDamageBoardingAndCutscene) {
    ExtremeRadizu* m = Riding();
    const float before = m->health;
    QEMessage fire;
    fire.id = 230;
    m->Message(&fire);
    EXPECT_EQ(m->health, before);
    // "FunctionOn" with nobody aboard boards the hero at once.
    ExtremeRadizu* parked = Riding();
    // Riding returns a boarded mech, so boarding and driver are undone to get one that stands
    // empty and asleep.
    parked->bBoarded = false;
    parked->pDriver = nullptr;
    parked->SetState(Radizu::STATE_SLEEP, true);
    QEMessage on;
    on.id = 268;
    parked->Message(&on);
    EXPECT_TRUE(parked->bQuickStart);
    EXPECT_EQ(parked->GetState(), Radizu::STATE_START);
    // A cutscene stops the fire loop at once.
    m->bLiquidFireSound = true;
    m->PostUpdate();
    // Both checks are fatal: if the loop had not started, finding no voice after the cutscene
    // message would prove nothing.
    ASSERT_TRUE(Played(509));
    ASSERT_FALSE(voices.playing.empty());
    QEMessage cutscene;
    cutscene.id = 118;
    m->Message(&cutscene);
    EXPECT_TRUE(voices.playing.empty());
}

TEST_F(Upgraded, WeaponNamesStopAtFourAndAChangeRecallsTheDrills) {
    ExtremeRadizu* m = Riding();
    m->currentWeapon = 5;
    EXPECT_EQ(m->GetCurrentWeaponName(), nullptr);
    // A plain write to the field, which recalls nothing. The recall belongs to SetCurrentWeapon,
    // so gameplay code that changes weapons has to go through it.
    m->currentWeapon = ExtremeRadizu::WEAPON_DRILLS;
    OwnDrills own;
    OrbitingWeapon& drills = own.w;
    drills.state = OrbitingWeapon::STATE_ORBIT;
    m->orbitingWeapon = &drills;
    m->SetCurrentWeapon(ExtremeRadizu::WEAPON_HOOK);
    EXPECT_EQ(drills.state, OrbitingWeapon::STATE_DISAPPEAR);
    EXPECT_EQ(m->currentWeapon, ExtremeRadizu::WEAPON_HOOK);
    // The drills are destroyed when this test returns, before the fixture takes down the mech that
    // points at them.
    m->orbitingWeapon = nullptr;
}

TEST_F(Upgraded, LiquidBlobsLeaveAlongTheUpperBodyRaisedByAHalf) {
    ExtremeRadizu* m = Riding();
    OwnLiquid own;
    LiquidFX& liquid = own.fx;
    // The emitter shares the mech's matrix by pointer, so it moves and turns with it and needs no
    // copying.
    liquid.pLocalToWorld = m->pLocalToWorld;
    m->liquidFire = &liquid;
    m->currentWeapon = ExtremeRadizu::WEAPON_LIQUID_FIRE;
    const float twists[] = {0.0f, 0.7f, -1.2f};
    for (float twist : twists) {
        SCOPED_TRACE(twist);
        m->SetState(Radizu::STATE_JUMP, true); // sprays without entering Other
        // Set after the state change, so that entering the jump cannot overwrite the angle under
        // test.
        m->torsoTwist = twist;
        // Makes the emitter due at once, so the single update below gives exactly one blob in each
        // round.
        liquid.emitTimer = 0.0f;
        const int before = liquid.BlobCount();
        Trigger(1.0f);
        Trigger(1.0f);
        m->UpdateAttacks();
        ASSERT_EQ(liquid.BlobCount(), before + 1);
        const LFX_Blob* b = liquid.blobs.firstUsed; // the newest
        // Facing -Z, turned by the twist about the vertical.
        EXPECT_NEAR(b->velocity.x, -sinf(twist) * 800.0f, 0.05f);
        // The half is a plain addition with no rescaling, so the rise is 400 at any twist while
        // the level part keeps its 800. With no twist the velocity is (0, 400, -800).
        EXPECT_NEAR(b->velocity.y, 0.5f * 800.0f, 0.05f);
        EXPECT_NEAR(b->velocity.z, -cosf(twist) * 800.0f, 0.05f);
        EXPECT_NEAR(b->position.y, m->GetPos().y + 70.0f, 0.05f);
    }
    m->liquidFire = nullptr;
}

TEST_F(Upgraded, TheDrillsMoveWithTheMechAndAPressLaunchesThemEvenWhenHurt) {
    ExtremeRadizu* m = Riding();
    OwnDrills own;
    OrbitingWeapon& drills = own.w;
    drills.state = OrbitingWeapon::STATE_ORBIT;
    m->orbitingWeapon = &drills;
    m->Resolve();
    EXPECT_EQ(drills.pLocalToWorld, m->pLocalToWorld) << "the drills' centre is the mech";
    EXPECT_EQ(drills.state, OrbitingWeapon::STATE_DISAPPEAR) << "recalled at Resolve";
    // One update takes the drills from Disappear to Off, the state from which a press can launch
    // them.
    drills.Update();
    ASSERT_EQ(drills.state, OrbitingWeapon::STATE_OFF);
    m->currentWeapon = ExtremeRadizu::WEAPON_DRILLS;
    // Hurt blocks other actions, so it makes the strictest case: the launch must not depend on the
    // mech's state.
    m->SetState(Radizu::STATE_HURT, true);
    Trigger(0.0f);
    Trigger(1.0f);
    m->UpdateAttacks();
    EXPECT_EQ(drills.state, OrbitingWeapon::STATE_APPEAR);
    // Held, not pressed: nothing more.
    drills.state = OrbitingWeapon::STATE_ORBIT;
    Trigger(1.0f);
    m->UpdateAttacks();
    EXPECT_EQ(drills.state, OrbitingWeapon::STATE_ORBIT);
    // Leaving the mech recalls and resets them.
    drills.drills[0].health = 0;
    m->SwitchFromRadizu(false);
    EXPECT_EQ(drills.state, OrbitingWeapon::STATE_DISAPPEAR);
    EXPECT_EQ(drills.drills[0].health, 3);
    m->orbitingWeapon = nullptr;
}

namespace {

// The upgraded mech on a rig of its own: a root, the waist and the hook
// hand, the main sphere and the two attack points, and the upper body's
// clips with their events ("fireHook" 10 frames into "HookExtend",
// "Kablamee" 15 into "PunchUpperCut").
const char* const kRigScript = "mesh xmech\nskeleton xmech\n"
                               "anim idle01\n0-30\ncycle loop\n"
                               "anim HookExtend\n0-20\nevent fireHook 10-12\n"
                               "anim HookIdle\n20-30\ncycle loop\n"
                               "anim HookRetract\n30-60\n"
                               "anim PunchUpperCut\n60-90\nevent Kablamee 75-77\n";

// With a rig the clips, events and nodes are real, so the arm's timing comes from the anims and
// not from values a test sets. Tests ask for the rig with the line "BadFile = xmech"; without that
// line the mech is as bare as in the parent fixture.
class UpgradedRig : public Upgraded {
protected:
    void AddModels() override {
        MdlModel rig = BoxModel({"wood"}, {{0}});
        rig.nodeOrigins = {{0, 0, 0, 0}, {0, 150, 0, 0}, {-60, 0, 0, 0}};
        MdlRefPoint sphere;
        sphere.name = "r_SphereMain";
        sphere.origin[1] = 150.0f;
        sphere.radius = 55.0f;
        sphere.node = 0;
        MdlRefPoint left;
        left.name = "Attack_L";
        left.origin[1] = -20.0f;
        left.radius = 10.0f;
        left.node = 2;
        // Starts as a copy of the left point and so keeps its height of -20 and radius of 10; only
        // name, x and node differ.
        MdlRefPoint right = left;
        right.name = "Attack_R";
        right.origin[0] = 120.0f;
        right.node = 1;
        rig.refPoints = {sphere, left, right};
        std::vector<AnmNode> nodes(3);
        const char* names[] = {"root", "z_A321_Waist", "z_A321_Hand_L"};
        for (int i = 0; i < 3; i++) {
            nodes[i].name = names[i];
            // Makes a chain: the root has parent -1, the waist hangs on the root and the hand on
            // the waist. The order must match the node numbers used by the reference points.
            nodes[i].parent = i - 1;
            nodes[i].keys.resize(2);
            // A last key at frame 120 covers the script's clips, which end at frame 90.
            nodes[i].keys[1].frame = 120;
        }
        std::vector<u8> anm, ang;
        std::string error;
        ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
        AddFile("xmech.anm", anm);
        AddFile("xmech.ang", ang);
        AddModel("xmech", rig);
        AddFile("xmech.bad.bni", CompileIniText(kRigScript));
    }
    void SetUp() override {
        Upgraded::SetUp();
        QEAnimScript_InitModule();
    }
    void TearDown() override {
        // The mechs and their types go first, since their scripts are built from the templates
        // released on the next line.
        Upgraded::TearDown();
        QEAnimScript::templates.Deinit();
    }
    // Frames of the mech until the upper body reports the event.
    int FramesUntilFired(ExtremeRadizu* m, int limit) {
        // One pass is one frame. The flag is read after both updates, so on return the event has
        // been seen but the arm has not yet moved.
        for (int i = 1; i <= limit; i++) {
            m->PostUpdate();
            m->OtherUpdate();
            if (m->bArmFired) {
                return i;
            }
        }
        return -1;
    }
};

} // namespace

TEST_F(UpgradedRig, TheFireEventLaunchesTheArmAndTheRetractTakesTheAnimScaledByTheReach) {
    ExtremeRadizu* m = Riding("BadFile = xmech\n", "pos = 0 500 -200\n");
    const ExtremeRadizuDescriptor* d = m->GetXDesc();
    ASSERT_NE(d->hookExtendAnim, nullptr);
    ASSERT_NE(d->hookRetractAnim, nullptr);
    ASSERT_GE(d->handNode, 0);
    ASSERT_GE(d->waistNode, 0);
    ASSERT_NE(m->pUpperBodyScript, nullptr);
    FireArm(m);
    EXPECT_EQ(m->pUpperBodyScript->GetCurrentAnim(), d->hookExtendAnim);
    // The event sits 10 frames into the clip, so 30 leaves ample room; -1 would fail the check
    // below.
    const int fired = FramesUntilFired(m, 30);
    EXPECT_GT(fired, 0) << "the fireHook event sets the arm off";
    EXPECT_EQ(m->armExtension, 0.0f) << "the arm starts moving the frame after";
    EXPECT_TRUE(Played(511));
    // Half way out, then retracted by hand: the time left is the retract
    // anim's length times the reach.
    for (int i = 0; i < 18 && m->GetArmState() == ExtremeRadizu::ARM_EXTEND; i++) {
        m->ExtendArmUpdate();
    }
    ASSERT_EQ(m->GetArmState(), ExtremeRadizu::ARM_EXTEND);
    // Read before the state changes, because entering Retract reuses the same field for the time
    // left.
    const float reach = m->armExtension;
    m->SetArmState(ExtremeRadizu::ARM_RETRACT);
    // Taken after the change, when the script already plays the retract clip; earlier it would
    // give the length of another one.
    const float length = m->pUpperBodyScript->GetLength();
    EXPECT_GT(length, 0.0f);
    EXPECT_NEAR(m->armExtension, length * reach, 1e-5f);
    EXPECT_EQ(m->pUpperBodyScript->GetCurrentAnim(), d->hookRetractAnim);
    // 6/7 of it a second: back in Idle after 7/6 of that time.
    const float expected = m->armExtension / (0.857142866f / 30.0f);
    int frames = 0;
    while (m->GetState() == Radizu::STATE_OTHER && frames < 200) {
        m->RetractArmUpdate();
        frames++;
    }
    EXPECT_EQ(m->GetState(), Radizu::STATE_IDLE);
    EXPECT_GE(frames, (int)floorf(expected));
    EXPECT_LE(frames, (int)ceilf(expected) + 1) << "a float sum may take one frame more";
}

TEST_F(UpgradedRig, TheUppercutPunchesTheGrabbedEnemyOnKablameeAndLetsGo) {
    ExtremeRadizu* m = Riding("BadFile = xmech\n", "pos = 0 500 -200\n");
    const ExtremeRadizuDescriptor* d = m->GetXDesc();
    ASSERT_NE(d->punchUpperCutAnim, nullptr);
    Mark* grunt = MarkAt(PROP_Enemy, QEVector(0.0f, 500.0f, -900.0f));
    FireArm(m);
    m->latched.Set(grunt);
    // Below 0.5, the half reach under which a fresh press starts the uppercut.
    m->armExtension = 0.4f;
    m->SetArmState(ExtremeRadizu::ARM_GRAB);
    ASSERT_EQ(m->GetArmState(), ExtremeRadizu::ARM_GRAB);
    Trigger(0.0f);
    Trigger(1.0f);
    m->GrabEnemyUpdate();
    EXPECT_EQ(m->pUpperBodyScript->GetCurrentAnim(), d->punchUpperCutAnim) << "a fresh press under half reach";
    // Turns the press into a hold, so that the frames that follow do not count as new presses.
    Trigger(1.0f);
    int frames = 0;
    // The event comes 15 frames into a clip of 30, so the enemy is let go well before the limit
    // and before the clip ends.
    while (m->GetLatched() && frames < 60) {
        m->PostUpdate();
        m->GrabEnemyUpdate();
        frames++;
    }
    ASSERT_FALSE(grunt->punchTypes.empty());
    // The last message the enemy gets is the uppercut. No release punch follows, unlike when Other
    // is left with a prop still latched.
    EXPECT_EQ(grunt->punchTypes.back(), ExtremeRadizu::PUNCH_UPPERCUT);
    EXPECT_EQ(m->GetLatched(), nullptr);
    // The uppercut plays out: Idle.
    for (int i = 0; i < 60 && m->GetState() == Radizu::STATE_OTHER; i++) {
        m->PostUpdate();
        m->GrabEnemyUpdate();
    }
    EXPECT_EQ(m->GetState(), Radizu::STATE_IDLE);
}
