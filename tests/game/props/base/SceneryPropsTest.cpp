// Static effect scenery on the level clock, the particle emitter and the
// distance-fade props.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/CharacterServices.h"
#include "game/actors/PlatformObject.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/CameraDouble.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/LODFadeProp.h"
#include "game/props/base/ParticleEmitter.h"
#include "game/props/base/PropEffects.h"
#include "game/props/PropMaker.h"
#include "game/props/base/StaticFXProp.h"

namespace {

// SetUp installs this step as gUpdateTimeDelta and RunTo moves the level clock by it, so
// delta-driven and clock-driven effects agree.
const float kDt = 1.0f / 60.0f;
const float kTwoPi = 6.28318531f;

// The hero standing on whatever the test says, recording the moves it is given.
class RiderProp : public QEProp {
public:
    // The message carries a pointer to the new position, so the vector itself is copied out and
    // stays readable after the call.
    void Message(QEMessage* m) override {
        if (m->id == MSG_PLATFORM_MOVE_ANY) {
            moves.push_back(*static_cast<PlatformMoveMsg*>(m)->pNewPos);
        }
    }
    std::vector<QEVector3> moves;
};

class StandingHero : public HeroDouble {
public:
    // The rider is placed by the hero double's own matrix, so moving the hero moves the prop that
    // receives the platform messages.
    StandingHero() { rider.pLocalToWorld = &matrix; }
    QEProp* GetProp() override { return &rider; }
    QEProp* OnProp() override { return pOn; }
    RiderProp rider;
    // Null means the hero stands on nothing; a test points it at the prop that should carry him.
    QEProp* pOn = nullptr;
};

class OffsetCamera : public CameraDouble {
public:
    void Message(QEMessage* m) override {
        CameraDouble::Message(m);
        if (m->id == MSG_CAMERA_VIEW_OFFSET) {
            offsets.push_back(static_cast<CameraViewOffsetMessage*>(m)->value);
        }
    }
    std::vector<QEVector3> offsets;
};

struct Counters {
    int chips = 0;
    int spawns = 0;
};
// The service hooks below capture nothing, so they reach the running fixture's counters through
// this pointer. It is set in SetUp and null again after TearDown.
Counters* gCount = nullptr;
// Recognised by its address alone: the BoomerangHasAbility hook answers true for this object and
// ability 0x10, and false for everything else.
QEProp gIceRang;

class SceneryWorld : public testing::Test {
protected:
    void SetUp() override {
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = kDt;
        gb.gameTime = 0.0f;
        gCount = &count;
        gPropEffectServices = {};
        gPropEffectServices.SpawnWoodChips = [](QEPropDescriptor*, const QEVector3&) { gCount->chips++; };
        gPropServices.CollectableSpawn = [](const QEVector3&, int, float, int, QEProp*) { gCount->spawns++; };
        gCharacterServices = {};
        gCharacterServices.BoomerangHasAbility = [](QEProp* b, u32 ability) { return b == &gIceRang && ability == 0x10; };
        gb.SetHero(&hero);
        gb.pCamera = &camera;
    }
    // The maker is cleared first, while the globals and service tables are still in place.
    // Resetting gb afterwards drops its pointers to hero and camera, which are members of this
    // fixture and die with it.
    void TearDown() override {
        maker.Clear();
        gb = GameGlobals();
        gPropEffectServices = {};
        gPropServices.CollectableSpawn = nullptr;
        gCharacterServices = {};
        gUpdateTimeDelta = savedDt;
        gCount = nullptr;
    }
    template <class D, class P> D* Type(const std::string& lines) { return maker.Type<D, P>(lines); }
    StaticFXPropDescriptor* FX(const std::string& lines) { return Type<StaticFXPropDescriptor, StaticFXProp>(lines); }
    template <class P = StaticFXProp> P* Make(QEPropDescriptor* d, const std::string& lines = "") {
        return maker.Make<GamePropDescriptor, P>(d, lines);
    }
    // The level clock to t, one frame at a time.
    void RunTo(std::vector<StaticFXProp*> ps, float t) {
        // The half-frame margin absorbs rounding in the summed clock: from 0 to 1.0 this gives 60
        // frames, not 59 or 61. The clock moves before the updates, so props see the new time. A
        // target already passed runs no frame.
        while (gb.gameTime + kDt * 0.5f < t) {
            gb.gameTime += kDt;
            for (StaticFXProp* p : ps) {
                p->Update();
            }
        }
    }

    float savedDt = 0.0f;
    Counters count;
    StandingHero hero;
    OffsetCamera camera;
    PropMaker maker;
};

// The yaw of the Z axis (yaw rows: (c, 0, s) (0, 1, 0) (-s, 0, c)).
float Angle(const Matrix* m) { return atan2f(-m->m[8], m->m[10]); }

// ------------------------------------------------------------------ static effect scenery

TEST_F(SceneryWorld, SwayRunsOnTheLevelClockWithAPhaseOfXOverAHundredSeconds) {
    StaticFXPropDescriptor* d = FX("effect = sway\nswayRange = 0 0.2 0\nswayPeriod = 4");
    StaticFXProp* a = Make(d, "pos = 0 0 0");
    StaticFXProp* b = Make(d, "pos = 100 0 0");
    StaticFXProp* c = Make(d, "pos = 0 0 0");
    // At 1 s with a period of 4, prop a is a quarter through its swing, 0.2 * sin(pi/2) = 0.2.
    // Prop b is at 2 s of the same curve, 0.2 * sin(pi) = 0.
    RunTo({a, b, c}, 1.0f);
    const float yawA1 = Angle(a->pLocalToWorld), yawB1 = Angle(b->pLocalToWorld);
    EXPECT_EQ(yawA1, Angle(c->pLocalToWorld)) << "the same x sways alike";
    EXPECT_NEAR(yawA1, 0.2f * sinf(kTwoPi * 1.0f / 4.0f), 1e-4f);
    EXPECT_NEAR(yawB1, 0.2f * sinf(kTwoPi * 2.0f / 4.0f), 1e-4f) << "x 100 is one second ahead";
    RunTo({a, b, c}, 2.0f);
    // A second later a has reached the yaw b had before, which shows the offset is a shift in time
    // and not a different curve.
    EXPECT_NEAR(Angle(a->pLocalToWorld), yawB1, 1e-4f);
    EXPECT_EQ(a->GetPos().x, 0.0f);
    EXPECT_EQ(b->GetPos().x, 100.0f);

    // A period at or below 0 switches the sway off.
    StaticFXProp* off = Make(FX("effect = sway\nswayPeriod = 0"), "pos = 5 0 0");
    // The clock already stands at 2 s, so this runs one more second. Dividing by the zero period
    // would leave a non-finite matrix, which the next check would catch.
    RunTo({off}, 3.0f);
    EXPECT_TRUE(std::isfinite(off->pLocalToWorld->m[0]));
    EXPECT_EQ(off->GetPos().x, 5.0f);
}

TEST_F(SceneryWorld, AShakeBouncesDownToThePlacementCarryingTheHeroAndAnIceHitDoesNotShake) {
    StaticFXPropDescriptor* d = FX("effect = shake");
    StaticFXProp* bush = Make(d, "pos = 0 50 0");
    hero.pOn = bush;
    BoomerangMessage ice;
    ice.pBoomerang = &gIceRang;
    bush->Message(&ice);
    EXPECT_FALSE(bush->bShaking);
    EXPECT_EQ(count.chips, 0);

    // The hit is stamped with the clock, so starting at 1.0 fixes the end of the 0.6 s shake at
    // 1.6, the figure used in the formula below.
    gb.gameTime = 1.0f;
    BoomerangMessage hit;
    bush->Message(&hit);
    ASSERT_TRUE(bush->bShaking);
    EXPECT_EQ(count.chips, 1);
    for (int i = 0; i < 6; i++) {
        RunTo({bush}, gb.gameTime + 0.05f);
        const float t = gb.gameTime;
        // The amplitude of 7 falls linearly to zero at 1.6, while the sine takes the level clock,
        // not the time since the hit. At t = 1.05 that is 50 + 7 * 0.917 * sin(26.25), about 55.8.
        const float expected = 50.0f + 7.0f * ((1.6f - t) / 0.6f) * sinf(25.0f * t);
        EXPECT_NEAR(bush->GetPos().y, expected, 1e-3f) << t;
    }
    RunTo({bush}, 1.7f);
    EXPECT_FALSE(bush->bShaking);
    // Compared exactly: the end of the shake must put the prop back on its placement, not leave it
    // at the last small offset, or repeated hits could make it drift.
    EXPECT_EQ(bush->GetPos().y, 50.0f);
    ASSERT_FALSE(hero.rider.moves.empty());
    // Equal counts mean one camera offset per hero move, so the two back() values compared below
    // belong to the same frame.
    ASSERT_EQ(camera.offsets.size(), hero.rider.moves.size());
    // Each move takes the hero (at the origin) by the frame's delta; the
    // camera is offset the other way.
    EXPECT_NEAR(hero.rider.moves.back().y + camera.offsets.back().y, 0.0f, 1e-4f);

    // A landing stamps it too; a plain footstep does not.
    FootStepMessage step;
    step.Init(QEVector(0, 50, 0), false, false, false);
    bush->Message(&step);
    EXPECT_FALSE(bush->bShaking);
    // The last flag alone differs from the step above, and it is what marks a landing.
    step.Init(QEVector(0, 50, 0), false, false, true);
    bush->Message(&step);
    EXPECT_TRUE(bush->bShaking);
}

TEST_F(SceneryWorld, APulseIsASquareWaveAndAZeroCycleKeepsTheOffColour) {
    StaticFXPropDescriptor* d = FX("effect = colourPulse\npulseColourOff = 1 0 0 1\npulseColourOn = 0 0 1 1");
    StaticFXProp* p = Make(d, "pos = 0 0 0");
    const struct {
        float t;
        float blue;
    } clock[] = {{0.0f, 0.0f}, {0.49f, 0.0f}, {0.51f, 1.0f}, {0.99f, 1.0f}, {1.2f, 0.0f}, {1.75f, 1.0f}};
    for (const auto& c : clock) {
        // The colour is worked out from the clock on request, so setting the time is enough and no
        // Update is needed. With the default half-second periods, 1.2 is 0.2 into the second cycle
        // (off) and 1.75 is 0.75 into it (on).
        gb.gameTime = c.t;
        EXPECT_EQ(p->GetPulseColour().z, c.blue) << c.t;
    }
    // The prop reads the periods from its descriptor at each query, so the change takes effect at
    // once. At 0.3 s the whole cycle is now the on part, although the earlier timing would have
    // given off.
    d->pulsePeriodOff = 0.0f; // a single period of 0: the other colour stays
    gb.gameTime = 0.3f;
    EXPECT_EQ(p->GetPulseColour().z, 1.0f);
    d->pulsePeriodOn = 0.0f;
    EXPECT_EQ(p->GetPulseColour().x, 1.0f) << "no cycle at all: off";
}

TEST_F(SceneryWorld, RotationTurnsAtTheDefaultHalfRadianAndStaysWithinATurn) {
    StaticFXProp* p = Make(FX("effect = rotate"));
    RunTo({p}, 1.0f);
    EXPECT_NEAR(p->rotation.y, 0.5f, 1e-3f);
    // Another 200 s at 0.5 rad/s adds 100 rad, nearly 16 turns, so the angle has to wrap many
    // times. Clock and delta are stepped together, and TearDown restores the delta.
    for (int i = 0; i < 2000; i++) {
        gb.gameTime += 0.1f;
        gUpdateTimeDelta = 0.1f;
        p->Update();
        ASSERT_GE(p->rotation.y, 0.0f);
        ASSERT_LE(p->rotation.y, kTwoPi);
    }
    // atan2f answers within -pi to pi while rotation.y runs from 0 to a full turn, so remainderf
    // brings it into the same range. The final 100.5 rad wraps to about 6.25, which becomes about
    // -0.03.
    EXPECT_NEAR(Angle(p->pLocalToWorld), remainderf(p->rotation.y, kTwoPi), 1e-3f);
}

TEST_F(SceneryWorld, UpdateInDrawMovesOnlyWhenDrawnAndFunctionOffStopsTheSpawner) {
    StaticFXProp* p = Make(FX("effect = bob\nbUpdateInDraw = true"), "pos = 0 0 0");
    RunTo({p}, 0.5f);
    EXPECT_EQ(p->GetPos().y, 0.0f) << "updated but not drawn";
    // Drawing applies the motion for the current clock: a quarter of the 2 s bob, 10 * sin(pi/2) =
    // 10.
    p->Draw();
    EXPECT_NEAR(p->GetPos().y, 10.0f * sinf(kTwoPi * 0.5f / 2.0f), 1e-3f);

    QEProp opalSpawner;
    // Slot 0 is the one filled here. The first spawner names no colSpawnType and works with it,
    // while type 7 further down finds nothing to spawn from.
    gb.pSpawners[0] = &opalSpawner;
    StaticFXProp* s = Make(FX("effect = colSpawner"), "spawnDelay = 1\nbFunctioning = true");
    // Timer and clock both go back to 0 so that the spawn times can be counted from a known start.
    s->timer = 0.0f;
    gb.gameTime = 0.0f;
    RunTo({s}, 3.1f); // spawns in the frames after 0, 1, 2 and 3 s
    EXPECT_EQ(count.spawns, 4);
    s->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    RunTo({s}, 6.0f);
    EXPECT_EQ(count.spawns, 4);
    StaticFXProp* bad = Make(FX("effect = colSpawner"), "colSpawnType = 7\nbFunctioning = true");
    bad->timer = 0.0f;
    RunTo({bad}, 7.0f);
    EXPECT_EQ(count.spawns, 4) << "no such spawner";
}

// ------------------------------------------------------------------ emitter

class EmitterWorld : public SceneryWorld {
protected:
    void SetUp() override {
        SceneryWorld::SetUp();
        // The particle module comes up before the system that uses it, and TearDown takes them
        // down in the reverse order.
        QEParticleSystem_InitModule(4096);
        psType.Init();
        ps.pDescriptor = &psType;
        ps.Init();
        QEMessage on = {QEPROP_MSG_UPDATE_ON};
        ps.Message(&on);
    }
    void TearDown() override {
        ps.Deinit();
        psType.Deinit();
        QEParticleSystem_DeinitModule();
        SceneryWorld::TearDown();
    }
    ParticleEmitter* Emitter(const std::string& typeLines, const std::string& boxLines) {
        // One ini text holds both halves: the type's lines in the first section, the placement's
        // box in the second. Empty strings leave the defaults to be tested.
        QEIni* ini = maker.Ini("[sparks]\n" + typeLines + "[placement]\nbox {\n" + boxLines + "}\n");
        ParticleEmitterDescriptor* d = new ParticleEmitterDescriptor();
        d->Init();
        d->ParseGMSection(ini, ini->GetFirstLine());
        maker.Adopt(d);
        // Raw storage from the global operator new is constructed in place, then handed to the
        // maker through Adopt once loading is done.
        ParticleEmitter* e = new (::operator new(sizeof(ParticleEmitter))) ParticleEmitter();
        e->pDescriptor = d;
        e->Init();
        QEIniLine* l = ini->GetFirstLine();
        // Skips the type's section. If no placement section is found, l ends up null and the
        // loading loop below does not run.
        while (l && !l->IsSection("placement")) {
            l = ini->GetNextLine(l);
        }
        for (l = l ? ini->GetNextLine(l) : nullptr; l; l = ini->GetNextLine(l)) {
            e->LoadLine(l);
        }
        // Called after the last line, when the whole box has been read.
        e->LoadDone();
        maker.Adopt(e);
        return e;
    }
    QEBaseParticleSystemDescriptor psType{}; // zeroed: no name to free
    QEParticleSystem ps;
};

TEST_F(EmitterWorld, AboutFifteenASecondInsideTheRotatedBoxAndNothingWithoutAnEffect) {
    // A yaw of a quarter turn lays the 300 width along z, so particles may lie up to 150 either
    // side. Zero height and depth pin y to 100 and x to 0.
    ParticleEmitter* e = Emitter("", "pos = 0 100 0\nyaw = 1.5707963\nwidth = 300\nheight = 0\ndepth = 0\n");
    e->pSystem = &ps;
    e->Resolve();
    // 600 frames are 10 s, so about 150 particles are due; the bounds allow 10 either way.
    for (int i = 0; i < 600; i++) {
        e->Emit(kDt);
    }
    EXPECT_GE(ps.particleCount, 140);
    EXPECT_LE(ps.particleCount, 160);
    QEBaseParticleSystem::ParticleRec rec;
    float spreadZ = 0.0f;
    for (QEParticle* p = ps.GetFirstParticle(&rec); p; p = ps.GetNextParticle(&rec)) {
        ASSERT_NEAR(p->position.x, 0.0f, 1e-3f) << "the box's width turned onto z";
        ASSERT_NEAR(p->position.y, 100.0f, 1e-3f);
        ASSERT_LE(fabsf(p->position.z), 150.0f + 1e-3f);
        spreadZ = fmaxf(spreadZ, fabsf(p->position.z));
        const QEVector3 v = QEParticleSystem::Data(p)->velocity;
        ASSERT_TRUE(v.y >= 270.0f && v.y <= 330.0f) << "velocities are not turned";
    }
    // Guards against a box that collapses to its centre, which would pass the per-particle limits
    // above.
    EXPECT_GT(spreadZ, 100.0f);

    ParticleEmitter* none = Emitter("", "");
    none->Resolve();
    none->Emit(1.0f);
    // The timer counts down from 0 by the second passed in, even though there is no system to emit
    // into.
    EXPECT_EQ(none->timer, -1.0f) << "only its timer runs";

    // The system still holds the first emitter's particles, so the check is for no change rather
    // than for zero.
    const int before = ps.particleCount;
    ParticleEmitter* zero = Emitter("minRate = -2\nmaxRate = 0\n", "");
    zero->pSystem = &ps;
    for (int i = 0; i < 60; i++) {
        zero->Emit(kDt);
    }
    EXPECT_EQ(ps.particleCount, before) << "a rate at or below 0 emits nothing";
}

// ------------------------------------------------------------------ distance fade

TEST(LODFade, TheFarPropFadesInSquaredDistanceAndEqualDistancesSwitchHard) {
    const float min2 = 1000.0f * 1000.0f, fade2 = 1100.0f * 1100.0f;
    EXPECT_EQ(LODFadeProp::FadeAlpha(999.0f * 999.0f, min2, fade2), 0.0f);
    EXPECT_EQ(LODFadeProp::FadeAlpha(100.0f, min2, fade2), 0.0f);
    // The blend is linear in squared distance: (1102500 - 1000000) / (1210000 - 1000000) = 0.488,
    // where plain distance would give 0.5.
    EXPECT_NEAR(LODFadeProp::FadeAlpha(1050.0f * 1050.0f, min2, fade2), 102500.0f / 210000.0f, 1e-5f);
    EXPECT_EQ(LODFadeProp::FadeAlpha(1200.0f * 1200.0f, min2, fade2), 1.0f);
    // With both limits equal the fade span is zero and cannot be divided by; below the limit gives
    // 0, and the limit itself already gives 1.
    EXPECT_EQ(LODFadeProp::FadeAlpha(999.0f * 999.0f, min2, min2), 0.0f);
    EXPECT_EQ(LODFadeProp::FadeAlpha(1000.0f * 1000.0f, min2, min2), 1.0f);
}

TEST_F(SceneryWorld, TheFarPropWritesItsAlphaFromTheGameCameraAndBothAnswerTheLinkQuery) {
    LODFadePropDescriptor* d = Type<LODFadePropDescriptor, LODFadeProp>("");
    // The default is held squared, 1000 * 1000, ready to compare with a squared camera distance.
    EXPECT_EQ(d->minDrawDist, 1000000.0f);
    LODFadeProp* far = Make<LODFadeProp>(d, "pos = 0 0 0");
    // The game camera sits 1050 away, inside the default fade band, so Draw must arrive at the
    // 0.488 worked out in the test above.
    camera.cameraMatrix.SetTranslation(QEVector(1050.0f, 0.0f, 0.0f));
    far->Draw();
    EXPECT_NEAR(far->fadeAlpha, 0.488f, 1e-3f);
    camera.cameraMatrix.SetTranslation(QEVector(500.0f, 0.0f, 0.0f));
    far->Draw();
    EXPECT_EQ(far->fadeAlpha, 0.0f);

    HighLODProp* near = Make<HighLODProp>(Type<GamePropDescriptor, HighLODProp>(""));
    far->pLinked = near;
    // The link was set on the far prop alone; Resolve gives the near one its way back, which the
    // second query relies on.
    far->Resolve();
    LinkedPropQueryMsg q;
    far->Message(&q);
    EXPECT_EQ(q.pAnswer, near);
    // The same query object is reused, so the near prop has to overwrite the earlier answer.
    near->Message(&q);
    EXPECT_EQ(q.pAnswer, far);
}

} // namespace
