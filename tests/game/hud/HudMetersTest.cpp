// Pies and meters: the pie's fan at 0.003, 0.5, 0.53 and a full turn
// (vertex capture) and the view matrix it leaves reset, the simple meter's
// 2.5 s from full to a quarter, and the hero's health paw: never in a race
// level, draining at 0.3 a second on a loss, full at once on a gain, and the
// air paw's cross-fade.
#include "game/hud/HudMeters.h"

#include <cmath>

#include "HudFixture.h"
#include "game/hero/HeroFixture.h"

namespace {

// Owns the UI objects a test makes and one hero. Tests borrow raw pointers from Make and never
// destroy them themselves.
class HudMeters : public HudUITest {
protected:
    void TearDown() override {
        // The objects go before the base TearDown, while what the base fixture set up still
        // stands.
        for (UIObject* o : made) {
            o->Destroy();
        }
        // The hero is a member of this fixture, so a global still pointing at it would dangle once
        // the test ends. A pointer set by someone else is left alone.
        if (gb.pHero == &hero) {
            gb.pHero = nullptr;
        }
        HeroHealth::ResetRecords();
        HudUITest::TearDown();
    }
    // Builds a T through its descriptor, as the UI system does, and records it in made so that
    // TearDown destroys it. A second Destroy in a test would hit the same object twice.
    template <class T>
    T* Make() {
        T* t = (T*)T::descriptor.CreateInstance();
        made.push_back(t);
        return t;
    }
    // The hero with its meter of kind k at current of 4 segments.
    void HeroWith(HeroHealthType k, int current) {
        // The records are static and shared by all heroes, so they are reset before the one for k
        // is filled in. With 4 segments of 1 unit, a current of 3 reads as 3 / 4 = 0.75.
        HeroHealth::ResetRecords();
        hero.health.type = k;
        HeroHealth::heathInfo[k].numSegments = 4;
        HeroHealth::heathInfo[k].unitsPerSegment = 1;
        HeroHealth::heathInfo[k].current = current;
        gb.pHero = &hero;
    }
    std::vector<UIObject*> made;
    StandingHero hero;
};

const float kPi = 3.14159265f;

} // namespace

TEST_F(HudMeters, PiesFanFromTheTopCounterClockwiseInSixteenthsOfATurn) {
    StartDrawing();
    UIPie* pie = Make<UIPie>();
    Attributes& a = pie->attributes;
    a.flags = UIATTR_POSITION | UIATTR_SIZE | UIATTR_ALIGNMENT;
    a.position = {100.0f, 200.0f, 0.0f, 1.0f};
    a.width = 48.0f;
    a.height = 64.0f;
    a.alignment = UIALIGN_LEFT | UIALIGN_TOP;
    const float cx = 124.0f, cy = 232.0f; // turns about the picture's centre
    // A rim has a point at the top, one per whole sixteenth, and one more at the exact end if a
    // part is left over. 0.5 is 8 sixteenths, so 9 points; 0.53 is 8.48, so 9 + 1 = 10; a full
    // turn has 17, the last on top of the first.
    const struct {
        float fraction;
        int rims;           // rim points after the centre
        float lastAngle;    // of the last rim point
    } cases[] = {
        {0.003f, 0, 0.0f},
        {0.5f, 9, kPi},
        {0.53f, 10, 2.0f * kPi * 0.53f},
        {1.0f, 17, 2.0f * kPi},
    };
    RenderContext ctx;
    for (const auto& tc : cases) {
        pie->fraction = tc.fraction;
        pie->Draw(ctx);
        std::vector<Drawn> v = TakeDrawn();
        if (tc.rims == 0) {
            EXPECT_TRUE(v.empty()) << tc.fraction;
            continue;
        }
        // Fatal, because the lines below index the vertices; the extra one is the fan's centre.
        ASSERT_EQ(v.size(), (size_t)tc.rims + 1) << tc.fraction;
        EXPECT_EQ(v[0].prim, GX_TRIANGLEFAN);
        EXPECT_NEAR(v[0].pos.x, cx, 1e-3f);
        EXPECT_NEAR(v[0].pos.y, cy, 1e-3f);
        EXPECT_FLOAT_EQ(v[0].u, 0.5f);
        // The first rim point at the top, the next to its left (counter-
        // clockwise on a screen with y down), the last at its angle.
        EXPECT_NEAR(v[1].pos.x, cx, 1e-3f);
        EXPECT_NEAR(v[1].pos.y, cy - 32.0f, 1e-3f);
        EXPECT_NEAR(v[1].v, 0.0f, 1e-5f);
        // One sixteenth is 22.5 degrees, which puts this point near x = 124 - 24 * 0.383 = 114.8.
        EXPECT_LT(v[2].pos.x, cx);
        const Drawn& last = v.back();
        // The angle runs from the top, so sine moves x and cosine moves y. At half a turn the
        // point is (124, 264), the middle of the bottom edge, with u 0.5 and v 1.
        EXPECT_NEAR(last.pos.x, cx - 24.0f * sinf(tc.lastAngle), 1e-3f) << tc.fraction;
        EXPECT_NEAR(last.pos.y, cy - 32.0f * cosf(tc.lastAngle), 1e-3f) << tc.fraction;
        EXPECT_NEAR(last.u, 0.5f - 0.5f * sinf(tc.lastAngle), 1e-5f) << tc.fraction;
        EXPECT_NEAR(last.v, 0.5f - 0.5f * cosf(tc.lastAngle), 1e-5f) << tc.fraction;
    }
}

TEST_F(HudMeters, APieLeavesTheViewsLocalMatrixReset) {
    StartDrawing();
    view.SetLocalToWorldMatrix(nullptr);
    // The x translation of the loaded position matrix, taken with no local matrix as the baseline.
    const float plain = plat::GX_State().posMtx[GX_PNMTX0][3];
    Matrix shifted;
    shifted.SetIdentity();
    shifted.SetTranslation({50.0f, 0.0f, 0.0f, 1.0f});
    view.SetLocalToWorldMatrix(&shifted);
    // Proves the shift really reached the matrix; without this the final comparison could pass
    // with nothing having been reset.
    ASSERT_NE(plat::GX_State().posMtx[GX_PNMTX0][3], plain);
    UIPie* pie = Make<UIPie>(); // fraction 0: draws nothing, resets all the same
    pie->Draw(RenderContext());
    EXPECT_EQ(plat::GX_State().posMtx[GX_PNMTX0][3], plain);
}

TEST_F(HudMeters, ASimpleMeterTakesTwoAndAHalfSecondsFromFullToAQuarter) {
    SimpleHealthMeter* m = Make<SimpleHealthMeter>();
    EXPECT_EQ(m->value, 1.0f);
    EXPECT_EQ(m->pie->fraction, 1.0f);
    EXPECT_STREQ(m->pie->textureName, "paw_health");
    EXPECT_EQ(m->image->attributes.colour.w, 0.25f);
    EXPECT_EQ(m->GetChild(0), m->image) << "the faint paw drawn first";
    m->ResetMeter(1.0f);
    m->value = 0.25f;
    int counting = 0;
    float at24 = 0.0f;
    // The cap of 100 frames ends the loop if the pie never lands on exactly 0.25.
    for (int i = 0; i < 100 && m->pie->fraction != 0.25f; i++) {
        m->Update();
        // Counts just the frames in which the pie has begun to drain, so any time spent bringing
        // the meter on screen is left out.
        if (m->state == HUDSTATE_COUNTING && m->pie->fraction < 1.0f) {
            counting++;
            if (counting == 24) {
                at24 = m->pie->fraction;
            }
        }
    }
    EXPECT_EQ(m->pie->fraction, 0.25f);
    // A drop of 0.75 at 0.3 a second takes 2.5 s, or 25 frames of 0.1 s. Rounding in the repeated
    // subtraction may cost one frame more.
    EXPECT_GE(counting, 25);
    EXPECT_LE(counting, 26);
    EXPECT_NEAR(at24, 1.0f - 0.3f * 2.4f, 1e-3f);
    m->ResetMeter(0.6f);
    EXPECT_EQ(m->pie->fraction, 0.6f);
    EXPECT_TRUE(m->IsDisplayUpToDate());
}

TEST_F(HudMeters, TheHealthPawNeverShowsInARaceLevel) {
    HudTestLevel race(true);
    // Half health, so there is a loss that the paw would have reason to show outside a race.
    HeroWith(HERO_HEALTH, 2);
    HealthLivesCounter* c = Make<HealthLivesCounter>();
    for (int i = 0; i < 50; i++) {
        c->Update();
        EXPECT_EQ(c->state, HUDSTATE_OFF);
    }
    EXPECT_FALSE(c->bVisible);
}

TEST_F(HudMeters, TheHealthPawDrainsOnALossAndFillsAtOnceOnAGain) {
    HudTestLevel level(false);
    HeroWith(HERO_HEALTH, 4);
    HealthLivesCounter* c = Make<HealthLivesCounter>();
    EXPECT_STREQ(c->pies[HERO_AIR]->textureName, "paw_air");
    EXPECT_FALSE(c->pies[HERO_AIR]->bVisible);
    // Starts the display at full, matching the hero's record, so the first Update finds no
    // difference.
    c->SetMeter(1.0f);
    c->Update();
    EXPECT_EQ(c->state, HUDSTATE_OFF) << "full health shown: nothing to do";

    HeroHealth::heathInfo[HERO_HEALTH].current = 3; // a loss to 0.75
    std::vector<float> seen;
    for (int i = 0; i < 40 && c->state != HUDSTATE_ON; i++) {
        c->Update();
        EXPECT_GE(c->pies[HERO_HEALTH]->fraction, 0.75f);
        if (c->pies[HERO_HEALTH]->fraction < 1.0f) {
            EXPECT_EQ(c->transition, 0.0f) << "drains only once on screen";
            EXPECT_EQ(c->pies[HERO_AIR]->fraction, c->pies[HERO_HEALTH]->fraction) << "the air pie copies it";
            // The pie holds its final value once the state is on, so recording stops with the
            // counting.
            if (c->state == HUDSTATE_COUNTING) {
                seen.push_back(c->pies[HERO_HEALTH]->fraction);
            }
        }
    }
    ASSERT_EQ(c->state, HUDSTATE_ON);
    // 0.97 down to 0.76 in steps of 0.03 makes 8 values; a ninth step would pass 0.75 and has to
    // stop there.
    ASSERT_GE(seen.size(), 8u);
    EXPECT_NEAR(seen[0], 0.97f, 1e-5f) << "0.3 a second, frames of 0.1 s";
    EXPECT_NEAR(seen[1], 0.94f, 1e-5f);
    EXPECT_EQ(c->pies[HERO_HEALTH]->fraction, 0.75f);
    EXPECT_FLOAT_EQ(c->attributes.position.y, 38.4f) << "at the top left";

    HeroHealth::heathInfo[HERO_HEALTH].current = 4; // a gain, while holding
    c->Update();
    EXPECT_EQ(c->state, HUDSTATE_COUNTING);
    c->Update();
    c->Update();
    // At the draining rate two frames could add only 0.06 to 0.75, so reaching 1 shows that a gain
    // isn't animated.
    EXPECT_EQ(c->pies[HERO_HEALTH]->fraction, 1.0f) << "at once";
}

TEST_F(HudMeters, TheAirPawCrossFadesInAndStaysOnScreen) {
    HudTestLevel level(false);
    // Air is full here, so no loss explains the paw being on screen; the health paw stays off in
    // the same situation.
    HeroWith(HERO_AIR, 4);
    HealthLivesCounter* c = Make<HealthLivesCounter>();
    c->SetMeter(1.0f);
    // Ten seconds of frames, enough for the fade to finish so that the exact end values can be
    // compared.
    for (int i = 0; i < 100; i++) {
        c->Update();
    }
    EXPECT_EQ(c->pies[HERO_AIR]->attributes.colour.w, 1.0f);
    EXPECT_TRUE(c->pies[HERO_AIR]->bVisible);
    EXPECT_FALSE(c->pies[HERO_HEALTH]->bVisible);
    EXPECT_EQ(c->pies[HERO_HEALTH]->attributes.colour.w, 0.0f);
    EXPECT_EQ(c->images[HERO_AIR]->attributes.colour.w, 0.25f);
    EXPECT_NE(c->state, HUDSTATE_OFF) << "the air meter keeps it on screen";
    EXPECT_TRUE(c->bVisible);
    // No hero: nothing to show.
    gb.pHero = nullptr;
    EXPECT_TRUE(c->IsDisplayUpToDate());
}
