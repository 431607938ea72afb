// The blade trap's cycle on a box model (start open, stay extended, "Open"
// and "Close", dust around "Enable" and "Disable", the holds while not
// functioning or not updating, a type without animations, "bDisplayAsTrap"
// and "animBase"); the boulder on its pool over the floor (invincible
// targets, the two hurt kinds, hops with and without drop-off, rolling at
// the spline's height, the rolling sound's fades, the fade-in of the drop,
// bursting without a shatter record, a bare "Spawn"); the pool's radius
// and the pools it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/RecordedVoices.h"
#include "game/enemies/TrapWorld.h"
#include "framework/physics/PXShatter.h"
#include "framework/PropFlags.h"
#include "game/enemies/traps/BladeTrap.h"
#include "game/enemies/traps/Boulder.h"
#include "game/enemies/traps/TrapSpawnPool.h"

namespace {

// Runs blade traps and boulders frame by frame on box models and checks their states, timers,
// hurts, dust and sounds. Blade makes a trap from placement and type lines, and Until steps it to
// a wanted state. Pool builds a spawn pool with its boulders, Release starts the first of them,
// and Run moves it together with the shatter records. Dust reaches the tests through a replaced
// particle service that writes to static pointers, which SetUp must point at the current fixture.
// Sounds are checked by the group numbers registered there.
inline constexpr const char* kBladeScript = R"(
mesh P_Blade
skeleton none
anim rin
0-2
cycle loop
anim rin2
0-2
cycle loop
anim outidle
20-22
cycle loop
anim out
2-12
anim out2
2-12
anim back
12-20
anim base
22-24
cycle loop
)";

// There is no animBase in these lines; the swap-in test adds it to see what difference it makes.
constexpr const char* kBladeAnims = "BadFile = P_Blade\nanimRetractIdle = rin\nanimRetractIdle2 = rin2\n"
                                    "animExtendIdle = outidle\nanimExtend = out\nanimExtend2 = out2\n"
                                    "animRetract = back\n";

// One call for ground particles, stored with the game time and the trap's flags at that moment, so
// a test can tell whether the dust came before or after a switch.
struct Dust {
    int count;
    float size;
    QEVector3 pos;
    QEVector3 dir;
    float time;
    u32 trapFlags; // the blade trap's flags when it came
};

// A character that keeps the hurts it is sent.
class HurtLog : public MessageLog {
public:
    void Message(QEMessage* m) override {
        MessageLog::Message(m);
        if (m->id == HurtMessage::ID) {
            // The message is copied, so the test can still read it after the sender's own is gone.
            hurts.push_back(*static_cast<HurtMessage*>(m));
        }
    }
    std::vector<HurtMessage> hurts;
};

class BladeBoulderTest : public TrapTest {
protected:
    void AddModels() override {
        TrapTest::AddModels();
        AddModel("P_Blade", NamedBoxes({{"M_Blade", 0}}));
        AddFile("P_Blade.bad.bni", CompileIniText(kBladeScript));
        // 60 wide along x: a pool radius of 30 at scale 1.
        AddModel("P_Rock", NamedBoxes({{"M_Rock", 0}, {"f_1", -10}, {"f_2", 10}}, 40.0f));
        // One box with no "f_" pieces beside it, for the boulder that has to end without a shatter
        // record.
        AddModel("P_Lump", NamedBoxes({{"M_Lump", 0}}, 60.0f));
    }
    void SetUp() override {
        TrapTest::SetUp();
        PXShatter_Init();
        // Out of the boulders' way: the attack manager offers him to them.
        breakHero.matrix.SetTranslation(QEVector(0.0f, 0.0f, 5000.0f));
        // The particle hook is a lambda without captures, so it reaches the fixture only through
        // static pointers. Each test has its own fixture, so the pointer must be set again here or
        // it would name the vector of an earlier test.
        dusts = &dust;
        trapOfDust = nullptr;
        gb.pFootParticles = &feet;
        gPropEffectServices.EmitGroundParticles = [](QEProp*, int count, float size, const QEVector3& pos,
                                                     const QEVector3& dir, const QEVector4&, u32 bits) {
            EXPECT_EQ(bits, 16u);
            // The flags are read during the call, before the trap can go on and change them. With
            // no trap under watch, 0 is stored.
            dusts->push_back({count, size, pos, dir, gb.gameTime, trapOfDust ? trapOfDust->flags : 0u});
        };
        voices.Start(&soundIni, "[events]\nGroupIndex 220\nSoundEvent Roll\nmaterial 0\nsound s220\n"
                                "GroupIndex 221\nSoundEvent Burst\nmaterial 0\nsound s221\n"
                                "GroupIndex 223\nSoundEvent Land\nmaterial 0\nsound s223\n"
                                "GroupIndex 1112\nSoundEvent Thud\nmaterial 0\nsound s1112\n");
    }
    void TearDown() override {
        // The props go first, while the voices and shatter records that boulders hold still exist;
        // only then are those systems closed.
        maker.Clear();
        voices.Stop();
        PXShatter_Deinit();
        gb.pFootParticles = nullptr;
        gPropEffectServices.EmitGroundParticles = nullptr;
        TrapTest::TearDown();
    }

    // The first argument holds placement lines and the second type lines. Each call loads a type
    // of its own, so traps in one test do not share a descriptor.
    BladeTrap* Blade(const std::string& lines, const std::string& type = kBladeAnims) {
        auto* d = maker.Type<BladeTrapDescriptor, BladeTrap>(type);
        return maker.Make<BladeTrapDescriptor, BladeTrap>(d, lines);
    }
    // Frames until the trap is in state (at most n); the frames taken.
    int Until(BladeTrap* t, int state, int n = 300) {
        for (int i = 1; i <= n; i++) {
            // A frame passes before the first look, so a trap already in the wanted state never
            // gives 0. Running out of frames gives -1, which is why callers check for more than 0.
            Frames(t, 1);
            if (t->GetState() == state) {
                return i;
            }
        }
        return -1;
    }

    // A pool of count boulders of the model over the floor, resolved.
    TrapSpawnPool* Pool(const std::string& type, const std::string& lines, int count = 1,
                        const char* model = "P_Rock") {
        auto* bt = maker.Type<BoulderDescriptor, Boulder>(std::string("Model = ") + model + "\n");
        QEIni* ini = maker.Ini("[thing]\npropName = boulder\n" + type);
        auto* d = new TrapSpawnPoolDescriptor;
        d->Init();
        d->ParseGMSection(ini, ini->GetFirstLine());
        d->LoadDone();
        maker.Adopt(d);
        // The count written here is the one the loop below fills, so the writes stay within the
        // pool's slots.
        QEIni* place = maker.Ini("[placement]\nnumberInPool = " + std::to_string(count) + "\n" + lines);
        TrapSpawnPool* p = new (::operator new(sizeof(TrapSpawnPool))) TrapSpawnPool();
        maker.Adopt(p);
        p->pDescriptor = d;
        p->Init();
        // Loading begins with the second line, since the first is only the section's heading.
        for (QEIniLine* l = place->GetNextLine(place->GetFirstLine()); l; l = place->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->LoadDone();
        for (int i = 0; i < count; i++) {
            p->pool[i] = maker.Make<BoulderDescriptor, Boulder>(bt, "");
        }
        // Resolve comes last, once the placement is loaded and the boulders are in their slots.
        p->Resolve();
        return p;
    }
    // The path is 1200 long, which the hop tests rely on: a bounceLength of 400 gives three hops,
    // 1200 exactly one and 2000 none.
    static constexpr const char* kPath = "waypoints {\n  waypoint = -600 0 0\n  waypoint = 0 0 0\n"
                                         "  waypoint = 600 0 0\n}\n";
    // The pool's first boulder, released.
    Boulder* Release(TrapSpawnPool* p) {
        Boulder* b = static_cast<Boulder*>(p->pool[0]);
        SpawnMsg spawn;
        // The message must name its pool, because a spawn without one is ignored.
        spawn.pPool = p;
        b->Enable();
        b->Message(&spawn);
        return b;
    }
    // Frames of the boulder and of the level's shatter records.
    static void Run(Boulder* b, int n) {
        for (int i = 0; i < n; i++) {
            // The boulder is updated directly, so the game time has to be moved on here, before
            // the update that reads it.
            gb.gameTime += gUpdateTimeDelta;
            b->Update();
            PXShatter_Update();
        }
    }
    // The flags matter as much as the target: hero or mech selects the hurt that goes to the hero,
    // and invincible keeps the boulder from hitting at all.
    AttackRequestMsg Hit(const QEVector3& pos, bool invincible, bool hero, bool mech, QEProp* target) {
        AttackRequestMsg m;
        m.Init(target, pos, 30.0f, invincible, QEVector(0.0f, 0.0f, 1.0f), 2, hero, mech, false, false, false);
        return m;
    }

    QEProp feet;
    std::vector<Dust> dust;
    static std::vector<Dust>* dusts;
    static QEProp* trapOfDust;
    RecordedVoices voices;
    CompiledIni soundIni;
};
std::vector<Dust>* BladeBoulderTest::dusts = nullptr;
QEProp* BladeBoulderTest::trapOfDust = nullptr;

// ------------------------------------------------------------------ blade trap

TEST_F(BladeBoulderTest, AStartOpenTrapBeginsExtendedAfterLoadingAndEveryReset) {
    BladeTrap* t = Blade("bStartOpen = true\nextendedTime = 1\nretractedTime = 1\n");
    EXPECT_EQ(t->GetState(), BladeTrap::BT_EXTEND_IDLE);
    EXPECT_EQ(t->animScript->GetCurrentAnim(), t->GetDescriptor()->anims[BladeTrapDescriptor::ANIM_EXTEND_IDLE]);
    const int out = Until(t, BladeTrap::BT_RETRACT);
    EXPECT_NEAR(out, 30, 1); // extended for a second
    EXPECT_GT(Until(t, BladeTrap::BT_RETRACT_IDLE), 0);
    t->Reset();
    EXPECT_EQ(t->GetState(), BladeTrap::BT_EXTEND_IDLE);

    BladeTrap* held = Blade("bStartOpen = true\nbStayExtended = true\nextendedTime = 1\n");
    // 90 frames are 3 s, three times the extended time, so only the stay flag can be holding the
    // blades out.
    Frames(held, 90);
    EXPECT_EQ(held->GetState(), BladeTrap::BT_EXTEND_IDLE);
}

TEST_F(BladeBoulderTest, StayExtendedFromTheIniExtendsOnceUntilOpenThenCycles) {
    BladeTrap* t = Blade("bStayExtended = true\nextendedTime = 0.5\nretractedTime = 0.5\n");
    EXPECT_EQ(t->GetState(), BladeTrap::BT_RETRACT_IDLE);
    // Without bStartOpen the trap begins retracted, and 0.5 s at 30 frames a second makes 15
    // frames.
    EXPECT_NEAR(Until(t, BladeTrap::BT_EXTEND), 15, 1);
    EXPECT_GT(Until(t, BladeTrap::BT_EXTEND_IDLE), 0);
    Frames(t, 120);
    EXPECT_EQ(t->GetState(), BladeTrap::BT_EXTEND_IDLE);
    t->SimpleMessage(BladeTrap::MSG_OPEN);
    // Open clears the flag itself and does not just start one retract, so the cycle afterwards
    // runs on without further messages.
    EXPECT_FALSE(t->bStayExtended);
    EXPECT_EQ(t->GetState(), BladeTrap::BT_RETRACT);
    // A full cycle now: in, out, out-idle, in again.
    EXPECT_GT(Until(t, BladeTrap::BT_RETRACT_IDLE), 0);
    EXPECT_GT(Until(t, BladeTrap::BT_EXTEND), 0);
    EXPECT_GT(Until(t, BladeTrap::BT_EXTEND_IDLE), 0);
    EXPECT_GT(Until(t, BladeTrap::BT_RETRACT), 0);
    t->Reset();
    EXPECT_FALSE(t->bStayExtended) << "a reset keeps the last Open";
}

TEST_F(BladeBoulderTest, CloseInExtendIdleOnlyHoldsTheBladesAndOpenInRetractIdleReplaysTheRetract) {
    BladeTrap* t = Blade("bStartOpen = true\nextendedTime = 0.5\nretractedTime = 2\n");
    // The blades are already out, so Close changes no state here and only sets the flag that stops
    // the 0.5 s from ending the idle.
    t->SimpleMessage(BladeTrap::MSG_CLOSE);
    EXPECT_EQ(t->GetState(), BladeTrap::BT_EXTEND_IDLE);
    EXPECT_TRUE(t->bStayExtended);
    Frames(t, 90);
    EXPECT_EQ(t->GetState(), BladeTrap::BT_EXTEND_IDLE);

    t->SimpleMessage(BladeTrap::MSG_OPEN);
    ASSERT_GT(Until(t, BladeTrap::BT_RETRACT_IDLE), 0);
    Frames(t, 30); // a second of the two retracted
    t->SimpleMessage(BladeTrap::MSG_OPEN);
    EXPECT_EQ(t->GetState(), BladeTrap::BT_RETRACT);
    EXPECT_EQ(t->animScript->GetCurrentAnim(), t->GetDescriptor()->anims[BladeTrapDescriptor::ANIM_RETRACT]);
    ASSERT_GT(Until(t, BladeTrap::BT_RETRACT_IDLE), 0);
    // Until returns in the very frame that entered the state, so the game time now is the time of
    // entry, and endTime must lie 2 s after it.
    const float entered = gb.gameTime;
    EXPECT_NEAR(t->endTime, entered + 2.0f, 1e-4f) << "the retracted time starts again";

    // "Close" while retracted brings the blades out at once.
    t->SimpleMessage(BladeTrap::MSG_CLOSE);
    EXPECT_EQ(t->GetState(), BladeTrap::BT_EXTEND);
}

TEST_F(BladeBoulderTest, DustComesBeforeTheSwitchAndOnlyWithSpawnDust) {
    for (bool bDust : {false, true}) {
        dust.clear();
        BladeTrap* t = Blade(std::string("bSpawnDust = ") + (bDust ? "true" : "false") + "\n");
        trapOfDust = t;
        t->SimpleMessage(PROPFLAG_MSG_DISABLE);
        // What remains of the flag after Disable is kept for comparison: the second puff must have
        // seen this same value, which shows that it came before Enable set it.
        const u32 off = t->flags & PROPFLAG_ENABLED;
        t->SimpleMessage(PROPFLAG_MSG_ENABLE);
        if (!bDust) {
            EXPECT_TRUE(dust.empty());
            continue;
        }
        ASSERT_EQ(dust.size(), 2u);
        EXPECT_EQ(dust[0].trapFlags & PROPFLAG_UPDATING, (u32)PROPFLAG_UPDATING) << "before it was switched off";
        EXPECT_EQ(dust[1].trapFlags & PROPFLAG_ENABLED, off) << "before it was switched on";
        EXPECT_EQ(dust[0].count, 5);
        EXPECT_FLOAT_EQ(dust[0].dir.y, 1.0f);
        EXPECT_NEAR(dust[0].size, 20.0f / 50.0f, 1e-4f); // (20 + 20) / 2 / 50
    }
    // The trap is forgotten here, so any later puff is stored with flags of 0.
    trapOfDust = nullptr;
}

TEST_F(BladeBoulderTest, NotFunctioningHoldsTheIdlesAndAFinishedRetractButNotUpdatingStopsTheMachine) {
    BladeTrap* t = Blade("extendedTime = 0.2\nretractedTime = 0.2\n");
    t->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    // 60 frames are 2 s, ten times the idle's 0.2 s, so its time is long past when the function
    // comes back on. That is why a single frame is then enough to extend.
    Frames(t, 60);
    EXPECT_EQ(t->GetState(), BladeTrap::BT_RETRACT_IDLE);
    t->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Frames(t, 1);
    EXPECT_EQ(t->GetState(), BladeTrap::BT_EXTEND) << "its time had passed";
    t->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    EXPECT_GT(Until(t, BladeTrap::BT_EXTEND_IDLE), 0) << "an extend completes all the same";
    Frames(t, 60);
    EXPECT_EQ(t->GetState(), BladeTrap::BT_EXTEND_IDLE);

    t->SimpleMessage(BladeTrap::MSG_OPEN);
    // The retract clip has only 8 frames, so it is long finished; the state stays because the trap
    // is not functioning.
    Frames(t, 60);
    EXPECT_EQ(t->GetState(), BladeTrap::BT_RETRACT) << "a finished retract waits";
    t->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Frames(t, 1);
    EXPECT_EQ(t->GetState(), BladeTrap::BT_RETRACT_IDLE);

    t->SimpleMessage(PROPFLAG_MSG_UPDATE_OFF);
    const float end = t->endTime;
    Frames(t, 60);
    EXPECT_EQ(t->GetState(), BladeTrap::BT_RETRACT_IDLE);
    // The state alone would prove little: a full cycle takes about 30 frames here, so 60 could end
    // in the same idle again. Each entry to the idle sets a new endTime, so an unchanged one shows
    // that the machine stood still.
    EXPECT_EQ(t->endTime, end);
}

TEST_F(BladeBoulderTest, MissingAnimationsMoveOnAtOnceAndTheTypeFollowsDisplayAsTrap) {
    // Only idles: a looping idle never finishes, so a state without its
    // own animation must not wait for one.
    BladeTrap* t = Blade("", "BadFile = P_Blade\nanimRetractIdle = rin\nanimExtendIdle = outidle\n"
                             "searchMask = PROP_Trap\nbDisplayAsTrap = false\n");
    // The limits of two frames and the expected answer of 1 mean that each step takes exactly one
    // frame. With no times given, the idles end at once as well.
    EXPECT_EQ(Until(t, BladeTrap::BT_EXTEND, 2), 1);
    EXPECT_EQ(Until(t, BladeTrap::BT_EXTEND_IDLE, 2), 1);
    EXPECT_EQ(Until(t, BladeTrap::BT_RETRACT, 2), 1);
    EXPECT_EQ(Until(t, BladeTrap::BT_RETRACT_IDLE, 2), 1);
    // The type asks for PROP_Trap in its searchMask, but bDisplayAsTrap = false takes it out
    // again. The trap on the next line names neither and has the bit.
    EXPECT_EQ(t->GetDescriptor()->searchMask & PROP_Trap, 0u);
    EXPECT_NE(Blade("")->GetDescriptor()->searchMask & PROP_Trap, 0u);
    // No "animBase": the swap-in keeps what plays.
    QEAnim* now = t->animScript->GetCurrentAnim();
    t->OnPropSwapIn();
    EXPECT_EQ(t->animScript->GetCurrentAnim(), now);

    BladeTrap* based = Blade("", std::string(kBladeAnims) + "animBase = base\n");
    QEAnim* playing = based->animScript->GetCurrentAnim();
    based->OnPropSwapIn();
    // Even with a base clip in the type, the swap-in leaves the current animation as it was.
    EXPECT_EQ(based->animScript->GetCurrentAnim(), playing);
}

// ------------------------------------------------------------------ boulder

TEST_F(BladeBoulderTest, InvincibleTargetsAreNeverHitAndTheirRequestStopsThere) {
    TrapSpawnPool* p = Pool("", std::string(kPath) + "bounceLength = 400\nbounceTime = 1\n");
    Boulder* b = Release(p);
    // The request lies right at the boulder's own position, so only the invincible flag can keep
    // it from being a hit.
    AttackRequestMsg shielded = Hit(b->GetPos(), true, true, false, &breakHero.prop);
    b->Message(&shielded);
    EXPECT_EQ(shielded.numAttackers, 0) << "not passed to the trap base";
    EXPECT_TRUE(breakHero.hurts.empty());
    EXPECT_EQ(b->GetState(), Boulder::BOL_NORMAL);

    AttackRequestMsg far = Hit(b->GetPos() + QEVector(500.0f, 0.0f, 0.0f), false, true, false, &breakHero.prop);
    b->Message(&far);
    // A vulnerable target out of reach is no hit either, but its request does go on to the trap
    // base, which counts itself as an attacker.
    EXPECT_EQ(far.numAttackers, 1);
    EXPECT_TRUE(breakHero.hurts.empty());
}

TEST_F(BladeBoulderTest, AHitKnocksTheHeroOrACharacterBackAndBurstsTheBoulder) {
    const struct {
        bool hero, mech;
        unsigned kind;
    } cases[] = {{true, false, 2}, {false, true, 2}, {false, false, 1}};
    for (const auto& c : cases) {
        // A hit bursts the boulder, so each case needs a new one.
        TrapSpawnPool* p = Pool("", std::string(kPath) + "bounceLength = 400\nbounceTime = 1\n");
        Boulder* b = Release(p);
        HurtLog other;
        breakHero.hurts.clear();
        // The target is 30 to the side and 40 up. The height is dropped before the direction is
        // scaled to length 1, so (30, 40, 0) becomes (1, 0, 0) and the knock-back is the full 350
        // along x. With the height kept, x would be only 210.
        const QEVector3 at = b->GetPos() + QEVector(30.0f, 40.0f, 0.0f);
        AttackRequestMsg m = Hit(at, false, c.hero, c.mech, &other);
        b->Message(&m);
        // For a hero or mech request the hurt goes to the game's hero, even though the request
        // names the other character as its target. Only the plain character gets the hurt itself.
        const std::vector<HurtMessage>& got = c.kind == 2 ? breakHero.hurts : other.hurts;
        ASSERT_EQ(got.size(), 1u) << c.kind;
        EXPECT_EQ((c.kind == 2 ? other.hurts : breakHero.hurts).size(), 0u);
        EXPECT_EQ(got[0].type, c.kind);
        EXPECT_FLOAT_EQ(got[0].amount, 1.0f);
        EXPECT_NEAR(got[0].knockBack.x, 350.0f, 1e-3f); // flat, away from the boulder
        EXPECT_EQ(got[0].knockBack.y, 0.0f);
        EXPECT_EQ(b->GetState(), Boulder::BOL_SHATTERED);
        ASSERT_NE(b->pShatter, nullptr);
        EXPECT_TRUE(b->pShatter->IsActive());
        EXPECT_NE(std::find(voices.played.begin(), voices.played.end(), 221), voices.played.end());
        // The pieces fly for their life, then the boulder is free again.
        Run(b, 30 * 4);
        EXPECT_TRUE(b->IsDisabled());
        SpawnRequestMsg ask;
        b->Message(&ask);
        // Accepting the request shows that the pool could release this boulder again.
        EXPECT_TRUE(ask.bAccepted);
    }
}

TEST_F(BladeBoulderTest, HopsKeepTheirHeightWithoutDropOffAndShrinkToASlideWithIt) {
    const std::string hops = std::string(kPath) + "bounceHeight = 150\nbounceLength = 150\nbounceTime = 0.8\n";
    Boulder* keep = Release(Pool("", hops));
    // A hop takes 0.8 s, so 3 s include three landings, each of which could have lowered the
    // height.
    Run(keep, 30 * 3);
    EXPECT_EQ(keep->hopHeight, 150.0f);

    dust.clear();
    Boulder* b = Release(Pool("", hops + "bounceDropOff = 30\n"));
    float lastHeight = b->hopHeight;
    bool bShrank = false;
    // The eight hops of 150 along the path take 6.4 s, so this limit of 6 s ends before the path
    // does. The state check stops the loop if the boulder bursts earlier.
    for (int i = 0; i < 30 * 6 && b->GetState() == Boulder::BOL_NORMAL; i++) {
        Run(b, 1);
        bShrank |= b->hopHeight < lastHeight;
        // The height either stays at kMinHop or more or drops straight to 0; no value in between
        // may show up in any frame.
        EXPECT_TRUE(b->hopHeight == 0.0f || b->hopHeight >= Boulder::kMinHop) << b->hopHeight;
        lastHeight = b->hopHeight;
    }
    EXPECT_TRUE(bShrank);
    EXPECT_EQ(b->hopHeight, 0.0f) << "below 20 it slides";
    // Sliding raises one puff straight up every 0.2 s.
    std::vector<float> slide;
    for (const Dust& d : dust) {
        // Count and direction pick out the sliding puffs from the others the boulder raised while
        // it was hopping.
        if (d.count == 1 && d.dir.y == 1.0f) {
            slide.push_back(d.time);
        }
    }
    ASSERT_GE(slide.size(), 3u);
    for (size_t i = 1; i < slide.size(); i++) {
        // A puff comes on the first frame after 0.2 s have passed, so the gap lies between 0.2 s
        // and 0.2 s plus one frame of 1/30 s. The check takes the middle of that span and allows
        // half a frame to each side.
        EXPECT_NEAR(slide[i] - slide[i - 1], 0.2f + 1.0f / 60.0f, 1.0f / 60.0f + 1e-3f);
    }
}

TEST_F(BladeBoulderTest, ARollingBoulderKeepsTheSplinesHeightAndFadesItsSoundInAndOut) {
    TrapSpawnPool* p = Pool("bRoll = true\n", std::string(kPath) + "timeComplete = 2\n");
    Boulder* b = Release(p);
    ASSERT_EQ(b->GetState(), Boulder::BOL_NORMAL);
    EXPECT_TRUE(b->bRolling);
    // Four frames are 0.133 s of the 0.25 s fade, so the sound should be about half in. The six
    // frames that follow bring it to 0.33 s, past the end of the fade.
    Run(b, 4);
    const float part = b->rollingSound.fader.GetFadePercentage();
    EXPECT_GT(part, 0.2f);
    EXPECT_LT(part, 0.8f);
    Run(b, 6);
    EXPECT_NEAR(b->rollingSound.fader.GetFadePercentage(), 1.0f, 1e-3f) << "in over 0.25 s";
    for (int i = 0; i < 20; i++) {
        Run(b, 1);
        // The height is compared with the spline at the boulder's own progress, so the check does
        // not depend on how far it moves in a frame.
        EXPECT_NEAR(b->GetPos().y, p->spline.GetPosition(b->progress).y, 1e-3f);
        EXPECT_FLOAT_EQ(b->startColour.x, b->endColour.x);
        EXPECT_NEAR(b->endNormal.y, 1.0f, 1e-4f); // the floor's
    }
    EXPECT_NEAR(b->GetPos().y, 30.0f, 1e-3f) << "a radius above the floor";
    // At the end it bursts and the sound fades out over 0.25 s.
    for (int i = 0; i < 60 && b->GetState() == Boulder::BOL_NORMAL; i++) {
        Run(b, 1);
    }
    ASSERT_EQ(b->GetState(), Boulder::BOL_SHATTERED);
    EXPECT_FALSE(b->bRolling);
    Run(b, 4);
    // The voice must still be held while the sound fades, although bRolling is already off. Its
    // handle returns to 0 only when the fade is over.
    EXPECT_GT(b->rollingSound.player.handle, 0);
    EXPECT_LT(b->rollingSound.fader.GetFadePercentage(), 0.8f);
    Run(b, 6);
    EXPECT_EQ(b->rollingSound.player.handle, 0);
}

TEST_F(BladeBoulderTest, ADroppedBoulderFadesInOverTheFirstHalfOfItsDrop) {
    TrapSpawnPool* p =
        Pool("", std::string(kPath) + "dropPos = -600 630 0\nbounceLength = 400\nbounceTime = 1\nbolFallSpeed = 600\n");
    ASSERT_TRUE(p->bDrop);
    Boulder* b = Release(p);
    ASSERT_EQ(b->GetState(), Boulder::BOL_FALL);
    // The drop starts at 630 and ends a radius of 30 above the path, which leaves 600. At a
    // bolFallSpeed of 600 it lasts one second, or 30 frames.
    EXPECT_NEAR(b->fallDistance, 600.0f, 1e-3f);
    // 29 frames stop just short of the landing, so the falling state holds for each check.
    for (int i = 1; i <= 29; i++) {
        Run(b, 1);
        const float t = std::min(1.0f, b->fallTime * 600.0f / 600.0f);
        // The opacity rises twice as fast as the drop: at a fallTime of 0.2 s it is 0.4 and the
        // height is 510, and from 0.5 s on it stays at 1.
        EXPECT_NEAR(b->pModel->colour[3], std::min(1.0f, 2.0f * t), 1e-4f) << i;
        EXPECT_NEAR(b->GetPos().y, 630.0f - 600.0f * t, 1e-2f) << i;
    }
    Run(b, 2);
    EXPECT_EQ(b->GetState(), Boulder::BOL_NORMAL);
    EXPECT_NE(std::find(voices.played.begin(), voices.played.end(), 1112), voices.played.end());
}

TEST_F(BladeBoulderTest, WithoutAShatterRecordOrWithTwoWaypointsItBurstsAsWritten) {
    // No "f_" pieces, so no record: the boulder is simply gone.
    Boulder* plain = Release(Pool("", std::string(kPath) + "bounceLength = 400\nbounceTime = 1\n", 1, "P_Lump"));
    EXPECT_EQ(plain->pShatter, nullptr);
    AttackRequestMsg m = Hit(plain->GetPos(), false, true, false, &breakHero.prop);
    plain->Message(&m);
    // With no pieces to wait for, the boulder goes straight to its final state and is disabled
    // within the message itself, before any update.
    EXPECT_EQ(plain->GetState(), Boulder::BOL_FINAL);
    EXPECT_TRUE(plain->IsDisabled());

    // Its waypoint index never passes 1: a two-point path ends at once.
    TrapSpawnPool* two = Pool("bRoll = true\n", "waypoints {\n  waypoint = 0 0 0\n  waypoint = 900 0 0\n}\n");
    // The pool accepts a path of two points; it is the boulder that bursts during its release,
    // before a frame has run.
    EXPECT_FALSE(two->bBroken);
    EXPECT_EQ(Release(two)->GetState(), Boulder::BOL_SHATTERED);
}

TEST_F(BladeBoulderTest, ABareSpawnIsIgnored) {
    TrapSpawnPool* p = Pool("bRoll = true\n", kPath);
    Boulder* b = static_cast<Boulder*>(p->pool[0]);
    SpawnMsg bare; // a level event "Spawn": zero after its sender
    b->Message(&bare);
    EXPECT_EQ(b->pPool, nullptr);
    // A state of -1 means that the message started none of the boulder's states, and it stays
    // disabled as well.
    EXPECT_EQ(b->GetState(), -1);
    EXPECT_TRUE(b->IsDisabled());
}

// ------------------------------------------------------------------ pool

TEST_F(BladeBoulderTest, ThePoolsRadiusRaisesItsWaypoints) {
    TrapSpawnPool* p = Pool("bRoll = true\n", std::string(kPath) + "scale = 2\n");
    EXPECT_FLOAT_EQ(p->radius, 60.0f); // half of 60 wide, twice
    for (int i = 0; i < p->waypoints.GetNumPoints(); i++) {
        // The waypoints are written at height 0, so the whole 60 comes from the radius. This lets
        // a boulder roll with its surface on the floor.
        EXPECT_FLOAT_EQ(p->waypoints.GetPoint(i)->y, 60.0f);
    }
    // No dropPos is given, yet the point carries the same raised height, and bDrop stays false.
    EXPECT_FLOAT_EQ(p->dropPos.y, 60.0f);
    EXPECT_FALSE(p->bDrop);
    EXPECT_FLOAT_EQ(p->spline.GetPosition(0.5f).y, 60.0f);
}

TEST_F(BladeBoulderTest, PoolsWhoseBouldersWouldDivideByZeroAreRefused) {
    // A hopping pool needs at least one whole hop on its path: 1200 / 1200 gives one, while 1200 /
    // 2000 gives none and would leave a count of zero to divide by. A rolling pool needs a path
    // and a time above zero instead.
    const struct {
        const char* type;
        const char* lines;
        bool refused;
    } cases[] = {
        {"bRoll = true\n", "waypoints {\n  waypoint = 0 0 0\n}\n", true},
        {"bRoll = true\n", "waypoints {\n}\n", true},
        {"bRoll = true\n", "timeComplete = 0\n", true},
        {"bRoll = true\n", "timeComplete = 1\n", false},
        {"", "bounceTime = 1\n", true},                            // no bounce length
        {"", "bounceLength = 400\n", true},                        // no bounce time
        {"", "bounceLength = 2000\nbounceTime = 1\n", true},       // not one whole hop
        {"", "bounceLength = 1200\nbounceTime = 1\n", false},      // exactly one
    };
    for (const auto& c : cases) {
        // Cases without waypoints of their own get the common path in front of their lines, so
        // those about time or hop length fail for that reason alone.
        const std::string path = std::string(c.lines).find("waypoints") == std::string::npos ? kPath : "";
        TrapSpawnPool* p = Pool(c.type, path + c.lines + "spawnTime = 0.1\n");
        EXPECT_EQ(p->bBroken, c.refused) << c.type << c.lines;
        // Ten frames are a third of a second, well past the spawnTime of 0.1. An accepted pool has
        // released its boulder by then, while a refused one must have left it disabled.
        Frames(p, 10);
        EXPECT_EQ(static_cast<Boulder*>(p->pool[0])->IsDisabled(), c.refused) << c.type << c.lines;
    }
}

} // namespace
