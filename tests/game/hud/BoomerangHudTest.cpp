// The boomerang display: the caption of each new kind (its title, 1.5 s at
// full strength, a restart on a second change, y 216 while the wheel is
// open), its suppression, the sight's throb (also while the sight is off)
// and its turn with the zoom, the tint drawn only with the sight, and no
// hero services (kind 0, no text).
#include "game/hud/BoomerangHud.h"

#include "HudFixture.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/UITools.h"

namespace {

// The kind the stubbed hero service reports. SetUp puts it back to 0 before BoomerangHud_Init, so
// a test starts with no change pending and causes one by writing here and running a frame.
int gNextKind = 0;

// Kinds 1 to 3 have titles 190 + kind; kind 0 has no item.
bool TitleOf(int kind, int* id) {
    // A refused kind leaves *id unwritten, so the caller has to go by the return value. Kind 3
    // gives 193.
    if (kind < 1 || kind > 3) {
        return false;
    }
    *id = 190 + kind;
    return true;
}

class ZoomCamera : public GameCameraBase {
public:
    void UpdateCamera() override {}
    void Use() override {}
    float GetFieldOfView() override { return 1.0f; }
    float GetFirstPersonFOVZoomLevel() override { return 0.25f; }
};

// The service table is saved whole and its stubs go in before BoomerangHud_Init. It is put back
// only after BoomerangHud_Deinit, so the display never runs against a half-restored table. name is
// borrowed from the display and is not used after Deinit.
class BoomerangHud : public HudUITest {
protected:
    void SetUp() override {
        HudUITest::SetUp();
        saved = gHeroServices;
        gNextKind = 0;
        gHeroServices.GetNextBoomerangType = [] { return gNextKind; };
        gHeroServices.GetBoomerangTitleId = TitleOf;
        BoomerangHud_Init();
        name = BoomerangHud_GetName();
    }
    void TearDown() override {
        BoomerangHud_Deinit();
        gHeroServices = saved;
        HudUITest::TearDown();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; i++) {
            BoomerangHud_Update();
        }
    }
    HeroServices saved = {};
    BoomerangName* name = nullptr;
};

} // namespace

TEST_F(BoomerangHud, ANewKindShowsItsTitleForOneAndAHalfSecondsAndASecondChangeRestartsIt) {
    // At 0.05 s a frame the 1.5 s stay is 30 frames, and a fade of 8 a second moves the alpha by
    // 0.4 a frame.
    gUpdateTimeDelta = 0.05f;
    Frames(1);
    EXPECT_FALSE(name->bVisible) << "no change yet";
    gNextKind = 1;
    Frames(1);
    ASSERT_TRUE(name->bVisible);
    EXPECT_EQ(name->text->stringId, 191);
    EXPECT_EQ(name->attributes.colour.w, 1.0f) << "the caption starts opaque";
    // These frames use up 0.95 s of the first caption's stay. Without a restart about 0.55 s would
    // be left when showTime is read below.
    Frames(19); // 1.0 s
    gNextKind = 2;
    Frames(1);
    EXPECT_EQ(name->text->stringId, 192);
    EXPECT_FLOAT_EQ(name->showTime, 1.5f);
    Frames(29);
    EXPECT_EQ(name->attributes.colour.w, 1.0f) << "still at full strength 1.45 s after the second change";
    // The stay has 0.05 s left here, so the fade begins within these three frames. It then runs 1,
    // 0.6, 0.2, 0, which the next three frames are enough to finish.
    Frames(3);
    EXPECT_LT(name->attributes.colour.w, 1.0f);
    Frames(3);
    EXPECT_FALSE(name->bVisible) << "faded out at 8 a second";
    EXPECT_EQ(name->attributes.colour.w, 0.0f);

    // A kind without an item shows no text.
    gNextKind = 0;
    // The alpha goes on from the 0 the last fade left, and one frame adds 8 * 0.05 = 0.4. The
    // change alone makes the caption visible, even with no text to show.
    Frames(1);
    EXPECT_TRUE(name->bVisible);
    EXPECT_FLOAT_EQ(name->attributes.colour.w, 0.4f) << "fading in again at 8 a second";
    EXPECT_EQ(name->text->stringId, -1);
    EXPECT_EQ(name->text->GetString(), nullptr);
}

TEST_F(BoomerangHud, TheCaptionSitsLowerWhileTheWheelIsOpenAndHidesAtOnceWhenSuppressed) {
    gNextKind = 3;
    // The flag says whether the wheel is open. Passing it directly tests both heights without a
    // wheel having been built.
    name->UpdateCaption(true);
    EXPECT_EQ(name->attributes.position.y, 216.0f);
    name->UpdateCaption(false);
    EXPECT_EQ(name->attributes.position.y, 140.0f);
    BoomerangHud_SurpressRangName();
    EXPECT_FALSE(name->bVisible);
    EXPECT_LE(name->showTime, 0.0f);
    gNextKind = 1;
    // Suppressing with a change pending takes the new kind into name->type, so the next update
    // compares 1 with 1 and finds nothing to announce.
    BoomerangHud_SurpressRangName();
    Frames(1);
    EXPECT_FALSE(name->bVisible) << "the kind was taken without showing";
    EXPECT_EQ(name->type, 1);
    // The wheel opens it at once, from transparent.
    name->DisplayName();
    EXPECT_TRUE(name->bVisible);
    EXPECT_EQ(name->attributes.colour.w, 0.0f);
    EXPECT_FALSE(BoomerangHud_RangSelectionIsEnabled()) << "the wheel itself is not built";
}

TEST_F(BoomerangHud, TheSightThrobsOnEveryChangeAlsoWhileOffAndTurnsWithTheZoom) {
    // A throb of 0.1 at 2 a second moves the scale by 0.02 a frame, about five frames each way.
    gUpdateTimeDelta = 0.01f;
    Sight* sight = BoomerangHud_GetSight();
    EXPECT_EQ(sight->attributes.position.x, 320.0f);
    EXPECT_EQ(sight->attributes.position.y, 256.0f);
    for (int kind : {1, 2}) {
        gNextKind = kind;
        Frames(1);
        EXPECT_TRUE(BoomerangHud_SightThrobbing());
        float top = 1.0f;
        int frames = 0;
        // The throb is over only when the flag is down and the scale is back at 1. The cap of 200
        // frames makes an endless throb fail the duration check instead of hanging the test.
        while ((BoomerangHud_SightThrobbing() || sight->attributes.scale > 1.0f) && frames++ < 200) {
            Frames(1);
            top = sight->attributes.scale > top ? sight->attributes.scale : top;
        }
        EXPECT_FLOAT_EQ(top, 1.1f);
        EXPECT_EQ(sight->attributes.scale, 1.0f);
        EXPECT_NEAR(frames * 0.01f, 0.1f, 0.03f) << "0.05 s up, 0.05 s down at 2 a second";
    }
    ZoomCamera camera;
    // The camera lives on this stack frame, so the global must be put back before the test
    // returns. Only EXPECT checks stand in between, and these carry on after a failure.
    GameCameraBase* savedCamera = gb.pCamera;
    gb.pCamera = &camera;
    Frames(1);
    EXPECT_EQ(sight->attributes.rotation.z, 0.0f) << "off: not turned";
    BoomerangHud_EnableSight(true);
    Frames(1);
    EXPECT_EQ(sight->attributes.rotation.z, 0.25f);
    gb.pCamera = savedCamera;
}

TEST_F(BoomerangHud, TheTintIsDrawnOnlyWithTheSight) {
    StartDrawing();
    RenderContext ctx;
    auto drawn = [&] {
        BoomerangHud_Draw(ctx);
        return TakeDrawn().size();
    };
    BoomerangHud_EnableInfrarangDisplay(true);
    EXPECT_EQ(drawn(), 0u) << "the sight is off";
    BoomerangHud_EnableSight(true);
    const size_t both = drawn();
    BoomerangHud_EnableInfrarangDisplay(false);
    const size_t sightAlone = drawn();
    EXPECT_GT(sightAlone, 0u);
    // Comparing the two counts keeps the test free of how many entries one quad adds to the
    // record.
    EXPECT_EQ(both, 2 * sightAlone) << "crosshair and tint, one quad each";
}

TEST_F(BoomerangHud, WithoutHeroServicesTheKindIsZeroAndThereIsNoText) {
    // The entries are emptied after Init, so the display has to check them at each use. The frames
    // at the end would otherwise call an empty entry.
    gHeroServices.GetNextBoomerangType = nullptr;
    gHeroServices.GetBoomerangTitleId = nullptr;
    EXPECT_EQ(BoomerangName::GetNextBoomerangType(), 0);
    name->DisplayName();
    EXPECT_EQ(name->text->stringId, -1);
    EXPECT_EQ(name->text->GetString(), nullptr);
    Frames(3);
}
