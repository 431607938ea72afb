// The mech's meter (the power bar's half-second slide, the reset at once,
// the bar's visible part, the quarter turn with the slide) and the mortar
// scope (blips on the rim by bearing, their scale and atlas cell, the 17th
// blip, an empty frame, the turning rings and the scale's line count, with
// a zoom at or below -1 and a huge field of view held in bounds).
#include "game/hud/MechHud.h"

#include <cmath>

#include "HudFixture.h"
#include "game/flow/services/GameCamera.h"
#include "game/hud/UITools.h"

namespace {

// Creates the power meter and the mortar scope straight from their descriptors, calls their update
// or draw steps by hand and compares the resulting attributes and captured vertices. The fixture
// puts a stub camera in gb.pCamera, so a test sets zoom and field of view as plain fields, and it
// zeroes the global blip count at both ends so that blips queued by one test don't reach the next.
// The step of 1/64 s is exact in binary, so 32 steps make 0.5 s without rounding.
const f32 kDt = 1.0f / 64.0f;

class ScopeCamera : public GameCameraBase {
public:
    ScopeCamera() { cameraMatrix.SetIdentity(); }
    void UpdateCamera() override {}
    void Use() override {}
    float GetFieldOfView() override { return fov; }
    float GetFirstPersonFOVZoomLevel() override { return zoom; }
    float fov = 1.0471976f;
    float zoom = 0.0f;
};

class MechHudTest : public HudUITest {
protected:
    void SetUp() override {
        HudUITest::SetUp();
        gUpdateTimeDelta = kDt;
        // The stub is a member of the fixture and dies with it, so the old pointer is kept here
        // and put back in TearDown; otherwise gb.pCamera would dangle.
        savedCamera = gb.pCamera;
        gb.pCamera = &camera;
        ghNumBlips = 0;
    }
    void TearDown() override {
        // Null when a test stops before creating its widget. The widget goes while the stub camera
        // is still installed and before the base fixture is torn down.
        if (item) {
            item->Destroy();
        }
        ghNumBlips = 0;
        gb.pCamera = savedCamera;
        HudUITest::TearDown();
    }
    MortarScopeHud* MakeScope() {
        // No resources: this fixture has no model module (the rings draw
        // nothing, the blips untextured).
        MortarScopeHud* scope = (MortarScopeHud*)MortarScopeHud::descriptor.CreateInstance();
        item = scope;
        return scope;
    }
    UIImage* Blip(MortarScopeHud* scope, int i) { return static_cast<UIImage*>(scope->blips->GetChild(i)); }
    // Counts just the vertices sent as GX_LINES, so blips or rings drawn with another primitive
    // don't disturb the scale's total.
    int LineVertices() {
        int n = 0;
        for (const Drawn& d : TakeDrawn()) {
            n += d.prim == GX_LINES ? 1 : 0;
        }
        return n;
    }

    ScopeCamera camera;
    GameCameraBase* savedCamera = nullptr;
    UIObject* item = nullptr;
};

TEST_F(MechHudTest, ThePowerBarSlidesToItsTargetInHalfASecondOrResetsAtOnce) {
    BattleRadizuHud* hud = (BattleRadizuHud*)BattleRadizuHud::descriptor.CreateInstance();
    item = hud;
    EXPECT_FLOAT_EQ(hud->powerBar->attributes.height, 96.0f * BattleRadizuHud::BarProgress(1.0f));
    hud->power = 0.0f;
    EXPECT_FALSE(hud->IsDisplayUpToDate());
    // 31 steps of 1/64 s come to 0.484 s, just short of the end of the slide.
    for (int i = 0; i < 31; i++) {
        hud->UpdateDisplay();
    }
    EXPECT_GT(hud->shownPower, 0.0f);
    hud->UpdateDisplay(); // the 32nd frame: 0.5 s
    EXPECT_FLOAT_EQ(hud->shownPower, 0.0f);
    EXPECT_FLOAT_EQ(hud->powerBar->attributes.height, 96.0f * 0.125f);
    hud->ResetPower(0.5f);
    EXPECT_FLOAT_EQ(hud->shownPower, 0.5f);
    // The bar's share is 0.125 + 0.825 * power: 0.125 when empty, 0.95 when full. Half power gives
    // 0.5375, so the height is 51.6 of 96 and vTop is 0.4625; cutting the texture by the same
    // share keeps the picture from being squashed.
    EXPECT_FLOAT_EQ(hud->powerBar->attributes.height, 96.0f * (0.125f + 0.825f * 0.5f));
    EXPECT_FLOAT_EQ(hud->powerBar->vTop, 1.0f - (0.125f + 0.825f * 0.5f));
    hud->SetPowerBarVisible(false);
    EXPECT_FALSE(hud->powerBar->bVisible || hud->powerBack->bVisible);
}

TEST_F(MechHudTest, TheMeterTurnsAQuarterTurnWithItsSlideUnlessTold) {
    BattleRadizuHud* hud = (BattleRadizuHud*)BattleRadizuHud::descriptor.CreateInstance();
    item = hud;
    hud->transition = 0.5f;
    hud->UpdateTransition();
    EXPECT_FLOAT_EQ(hud->attributes.rotation.z, 1.5707964f * 0.5f);
    EXPECT_TRUE(hud->attributes.flags & UIATTR_ROTATION);
    hud->bTurnWithTransition = false;
    // With the flag off, a further change of the transition leaves the angle where it was, at an
    // eighth of a turn; it is neither advanced nor reset.
    hud->transition = 1.0f;
    hud->UpdateTransition();
    EXPECT_FLOAT_EQ(hud->attributes.rotation.z, 1.5707964f * 0.5f);
}

TEST_F(MechHudTest, BlipsSitOnTheRimByBearingAndShrinkWithDistance) {
    MortarScopeHud* scope = MakeScope();
    struct Case {
        QEVector3 pos;
        f32 x, y, scale;
    };
    // The scale is 1 - distance / 30000, held at 0.3333 or more: 25000 would give 0.167 and is
    // raised. Height doesn't count: with its y of 500 the second blip would be 15008 away and miss
    // 0.5 by more than the tolerance.
    const Case cases[] = {
        {QEVector(0.0f, 0.0f, -1000.0f), 0.0f, -187.5f, 1.0f - 1000.0f / 30000.0f}, // ahead: the top
        {QEVector(0.0f, 500.0f, 15000.0f), 0.0f, 187.5f, 0.5f},                      // behind: the bottom
        {QEVector(0.0f, 0.0f, -25000.0f), 0.0f, -187.5f, 0.3333f},                  // a third at most
    };
    for (const Case& c : cases) {
        Hud_AddBlip(c.pos, 0);
    }
    scope->RefreshRadar();
    // A refresh uses up the queue, so blips must be added again before each one; the second
    // refresh below finds none.
    EXPECT_EQ(ghNumBlips, 0);
    for (int i = 0; i < 3; i++) {
        const UIImage* blip = Blip(scope, i);
        EXPECT_TRUE(blip->bVisible) << i;
        EXPECT_NEAR(blip->attributes.position.x, cases[i].x, 1e-3f) << i;
        EXPECT_NEAR(blip->attributes.position.y, cases[i].y, 1e-3f) << i;
        EXPECT_NEAR(blip->attributes.scale, cases[i].scale, 1e-5f) << i;
        EXPECT_FLOAT_EQ(blip->attributes.width, 32.0f);
    }
    EXPECT_FALSE(Blip(scope, 3)->bVisible);
    scope->RefreshRadar(); // nothing added since: all hidden
    for (int i = 0; i < MortarScopeHud::BLIP_COUNT; i++) {
        EXPECT_FALSE(Blip(scope, i)->bVisible) << i;
    }
}

TEST_F(MechHudTest, SixteenBlipsShowAndTheAtlasCellComesFromTheType) {
    MortarScopeHud* scope = MakeScope();
    for (int i = 0; i < 17; i++) {
        Hud_AddBlip(QEVector(0.0f, 0.0f, -100.0f), 9);
    }
    EXPECT_EQ(ghNumBlips, 16); // the 17th dropped
    scope->RefreshRadar();
    for (int i = 0; i < 16; i++) {
        EXPECT_TRUE(Blip(scope, i)->bVisible) << i;
    }
    // The atlas has 8 columns and 4 rows. Type 9 is column 9 % 8 = 1 and row 9 / 8 = 1, hence u
    // from 0.125 and v from 0.25.
    const UIImage* nine = Blip(scope, 0);
    EXPECT_FLOAT_EQ(nine->uLeft, 0.125f);
    EXPECT_FLOAT_EQ(nine->uRight, 0.25f);
    EXPECT_FLOAT_EQ(nine->vTop, 0.25f);
    EXPECT_FLOAT_EQ(nine->vBottom, 0.5f);
    struct Case {
        int type;
        f32 u0, v0;
    };
    // Types outside 0 to 31 are held to the nearest end: -3 and -9 give cell 0, and 40 gives cell
    // 31, at column 7 and row 3.
    const Case cells[] = {{0, 0.0f, 0.0f}, {31, 0.875f, 0.75f}, {-3, 0.0f, 0.0f}, {40, 0.875f, 0.75f}, {-9, 0.0f, 0.0f}};
    for (const Case& c : cells) {
        f32 u0, v0, u1, v1;
        MortarScopeHud::BlipCell(c.type, &u0, &v0, &u1, &v1);
        EXPECT_FLOAT_EQ(u0, c.u0) << c.type;
        EXPECT_FLOAT_EQ(v0, c.v0) << c.type;
        EXPECT_FLOAT_EQ(u1 - u0, 0.125f);
        EXPECT_FLOAT_EQ(v1 - v0, 0.25f);
    }
}

TEST_F(MechHudTest, TheScaleDrawsTwoPerRungAndTickAndFourForTheCross) {
    MortarScopeHud* scope = MakeScope();
    StartDrawing();
    struct Case {
        f32 zoom, fov;
        int rungs; // -1: not checked
    };
    const Case cases[] = {{0.0f, 1.0471976f, 8}, {1.0f, 0.5f, 4}, {-1.0f, 1.0f, 8}, {-7.0f, 1.0f, 8}, {0.0f, 1e9f, 8}};
    for (const Case& c : cases) {
        camera.zoom = c.zoom;
        camera.fov = c.fov;
        // Throws away what was captured earlier, so that LineVertices counts this Draw alone.
        TakeDrawn();
        RenderContext ctx;
        scope->Draw(ctx);
        int rungs, ticks;
        MortarScopeHud::ScaleCounts(c.zoom, c.fov, &rungs, &ticks);
        EXPECT_EQ(rungs, c.rungs) << c.zoom;
        EXPECT_GE(ticks, 0);
        // A line takes two vertices and the cross is two lines, hence the 4; 8 rungs alone give
        // 16. The huge field of view checks that the tick count stays within MAX_SCALE_VERTICES.
        EXPECT_EQ(scope->lastVertexCount, 2 * rungs + 2 * ticks + 4) << c.zoom;
        EXPECT_LE(scope->lastVertexCount, (int)MortarScopeHud::MAX_SCALE_VERTICES);
        EXPECT_EQ(LineVertices(), scope->lastVertexCount) << c.zoom;
    }
    camera.zoom = 0.5f;
    camera.fov = 1.0f;
    RenderContext ctx;
    scope->Draw(ctx);
    EXPECT_FLOAT_EQ(scope->rings->GetChild(3)->attributes.rotation.y, 2.0f);
    EXPECT_FLOAT_EQ(scope->rings->GetChild(4)->attributes.rotation.y, -2.0f);
    EXPECT_STREQ(static_cast<UIModel*>(scope->rings->GetChild(0))->modelName, "Fe_026_Ring01");
}

} // namespace
