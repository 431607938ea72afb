// Depth of field: which distances blur under which planes, the mask's
// ramp, the switch, the plane checks of the debug menu and a reference
// picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/ModelFixture.h"
#include "engine/core/Game.h"
#include "engine/core/QEVertexModes.h"
#include "engine/render/material/Material.h"
#include "engine/render/effects/QEDOF.h"
#include "engine/render/material/Texture.h"
#include "platform/gx/GxTestUtil.h"
#include "support/Golden.h"

namespace {

// One debug-menu entry as the module registered it. value points at the module's own variable, so
// writing through it changes the effect and reading it shows the current setting.
struct Option {
    std::string menu, label;
    QEDebugMenuSystem::OptionType type;
    void* value;
    void (*onChange)(void*);
};
// Filled in registration order, which the tests index: 0 is the enable switch, 1 the debug view, 2
// to 5 the four planes from near blur to far blur.
std::vector<Option> gOptions;

void RecordOption(const char* menu, const char* label, QEDebugMenuSystem::OptionType type, void* value,
                  QEDebugMenuSystem::ModifyAmount, void (*onChange)(void*), void*) {
    gOptions.push_back({menu, label, type, value, onChange});
}

class QEDOFTest : public ModelFixture {
protected:
    void SetUp() override {
        Begin();
        // The module offers its values through the game's debug-menu seam.
        gOptions.clear();
        // The hook is replaced only around the module's start-up and put back at once, so gOptions
        // holds nothing but this module's entries.
        auto saved = gQEGame.DebugMenuAddOption;
        gQEGame.DebugMenuAddOption = RecordOption;
        QEDOF_InitModule();
        gQEGame.DebugMenuAddOption = saved;
        // The code below and Plane() index up to entry 5. A fatal failure here keeps the test body
        // from running on a short list.
        ASSERT_EQ(gOptions.size(), 6u);
        *(u8*)gOptions[0].value = 1; // enabled
        *(u8*)gOptions[1].value = 0; // no debug view
        Mtx identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        GXLoadPosMtxImm(identity, GX_PNMTX1);
        ClearFrame(GXColor{0, 0, 0, 0});
        PlaceCamera();
    }

    // From the origin along +z, a point's world z is its depth, so the distances given to Bars
    // compare directly with the planes. Near 20 and far 7000 enclose the distances used here, 300
    // to 3000.
    void PlaceCamera() {
        view.SetCameraLookAt(QEVector(0, 0, 0), QEVector(0, 0, 1));
        view.SetProjection(1.2f, 20.0f, 7000.0f);
        view.Use();
    }

    float Plane(int i) const { return *(float*)gOptions[2 + i].value; }

    // Vertical bars two pixels wide over screen columns x0..x1 at a
    // distance, alternating between two colours.
    void Bars(int x0, int x1, float distance, GXColor a, GXColor b) {
        Material::UseNone(-1);
        view.SetLocalToWorldMatrix(nullptr);
        QE_InvalidateVDMode(); // the frame clear set the descriptor itself
        QE_SetVDMode(QE_VDMODE_POS_CLR);
        GXSetCullMode(GX_CULL_NONE);
        // Half the visible width at this distance, since x * m[0] / z is 1 at the right edge.
        // Column 0 thus maps to -half, column 256 to 0 and column 512 to +half.
        const float half = distance / view.projectionMatrix.m[0];
        for (int x = x0; x < x1; x += 2) {
            const GXColor& c = ((x / 2) & 1) ? a : b;
            float l = (2.0f * x / 512.0f - 1.0f) * half, r = (2.0f * (x + 2) / 512.0f - 1.0f) * half;
            GXBegin(GX_QUADS, GX_VTXFMT1, 4);
            const float corner[4][2] = {{l, distance}, {r, distance}, {r, -distance}, {l, -distance}};
            for (const auto& k : corner) {
                GXPosition3f32(k[0], k[1], distance);
                GXColor4u8(c.r, c.g, c.b, 255);
            }
            GXEnd();
        }
    }

    std::vector<u32> Snapshot() {
        GXDrawDone();
        std::vector<u32> px(512 * 448);
        for (int y = 0; y < 448; y++) {
            for (int x = 0; x < 512; x++) {
                px[y * 512 + x] = gxtest::Peek((u16)x, (u16)y) & 0xFFFFFF;
            }
        }
        return px;
    }

    // Pixels of columns x0..x1 (rows 100..350) that changed.
    static int Changed(const std::vector<u32>& a, const std::vector<u32>& b, int x0, int x1) {
        int n = 0;
        for (int y = 100; y < 350; y++) {
            for (int x = x0; x < x1; x++) {
                n += a[y * 512 + x] != b[y * 512 + x];
            }
        }
        return n;
    }

    // The mask texel (green) under a screen pixel.
    int MaskAt(int x, int y) {
        Material* capture = Material::Create("capture");
        Texture* t = capture->pTexture;
        std::vector<u8> rgba(64 * 64 * 4);
        EXPECT_TRUE(plat::GX_DecodeTexels((u8*)t->data + 65536, 64, 64, GX_TF_RGBA8, rgba.data()));
        // The 64 by 64 mask covers the 512 by 448 screen, so a texel spans 8 columns and 7 rows.
        // Pixel (256, 224) is texel (32, 32), byte (32 * 64 + 32) * 4 + 1 = 8321.
        return rgba[((y * 64 / 448) * 64 + x / 8) * 4 + 1];
    }
};

const GXColor kWhite = {255, 255, 255, 255}, kBlack = {0, 0, 0, 255};

} // namespace

// The thirds stand at 300, 1000 and 3000. With planes 400, 800, 1500, 2500 the first is nearer
// than near blur, the second lies between the clear planes and the third is beyond far blur. A
// pair of zeros turns its side off.
TEST_F(QEDOFTest, PlanesChooseTheSidesThatBlur) {
    struct Case {
        const char* what;
        float planes[4];
        bool bNear, bMid, bFar; // changed
    } cases[] = {
        {"far side only", {0, 0, 1500, 2500}, false, false, true},
        {"near side only", {400, 800, 0, 0}, true, false, false},
        {"both off", {0, 0, 0, 0}, false, false, false},
        {"both", {400, 800, 1500, 2500}, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The effect alters the frame buffer, so each case draws its scene afresh.
        ClearFrame(GXColor{0, 0, 0, 0});
        PlaceCamera();
        Bars(0, 170, 300, kWhite, kBlack);
        Bars(170, 340, 1000, kWhite, kBlack);
        Bars(340, 512, 3000, kWhite, kBlack);
        const std::vector<u32> before = Snapshot();
        QEDOF_SetPlanes(c.planes[0], c.planes[1], c.planes[2], c.planes[3]);
        QEDOF_ApplyEffect();
        const std::vector<u32> after = Snapshot();
        // Inside each third, away from the mask's soft edges.
        EXPECT_EQ(Changed(before, after, 16, 154) > 1000, c.bNear);
        EXPECT_EQ(Changed(before, after, 186, 324) > 1000, c.bMid);
        EXPECT_EQ(Changed(before, after, 356, 496) > 1000, c.bFar);
        // Up to 1000 changed pixels would pass the checks above, so a third that must stay sharp
        // is also held to none at all.
        if (!c.bNear) {
            EXPECT_EQ(Changed(before, after, 16, 154), 0);
        }
        if (!c.bMid) {
            EXPECT_EQ(Changed(before, after, 186, 324), 0);
        }
        if (!c.bFar) {
            EXPECT_EQ(Changed(before, after, 356, 496), 0);
        }
    }
}

// Between far clear and far blur the mask is linear: at 2000 it is (2000 - 1500) / (2500 - 1500) =
// 0.5 of 255, about 128, and at 1750 a quarter, about 64. At 1200, between the clear planes, it is
// 0; past far blur it is 255.
TEST_F(QEDOFTest, MaskRampsBetweenFarClearAndFarBlur) {
    QEDOF_SetPlanes(400, 800, 1500, 2500);
    const struct {
        float distance;
        int mask;
    } cases[] = {{2000, 128}, {1750, 64}, {1200, 0}, {3000, 255}};
    for (const auto& c : cases) {
        ClearFrame(GXColor{0, 0, 0, 0});
        PlaceCamera();
        Bars(0, 512, c.distance, GXColor{90, 90, 90, 255}, GXColor{90, 90, 90, 255});
        QEDOF_ApplyEffect();
        const int mask = MaskAt(256, 224);
        EXPECT_NEAR(mask, c.mask, 3) << c.distance;
        if (c.distance == 2000) {
            EXPECT_NEAR(mask / 255.0f * 200.0f / 255.0f, 0.39f, 0.01f) << "the blend factor";
        }
    }
}

TEST_F(QEDOFTest, SwitchedOffItChangesNothing) {
    Bars(0, 512, 3000, kWhite, kBlack);
    const std::vector<u32> before = Snapshot();
    std::vector<u8> state(sizeof(plat::GXState)), scratch(128 * 256 * 4);
    // Copied after Snapshot, so that its GXDrawDone and pixel reads are not part of the
    // comparison.
    memcpy(state.data(), &plat::GX_State(), state.size());
    *(u8*)gOptions[0].value = 0;
    QEDOF_ApplyEffect();
    GXFlush();
    EXPECT_EQ(memcmp(state.data(), &plat::GX_State(), state.size()), 0);
    EXPECT_EQ(Snapshot(), before);
    *(u8*)gOptions[0].value = 1;
}

TEST_F(QEDOFTest, DebugMenuOptionsAndPlaneOrder) {
    const char* labels[] = {"Enabled", "Debug", "Near blurr", "Near clear", "Far clear", "Far blurr"};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(gOptions[i].menu, "Depth Of Field");
        EXPECT_EQ(gOptions[i].label, labels[i]);
        EXPECT_EQ(gOptions[i].type, i < 2 ? QEDebugMenuSystem::OPTION_BOOL : QEDebugMenuSystem::OPTION_FLOAT);
        EXPECT_EQ(gOptions[i].onChange != nullptr, i >= 2);
    }
    // Stored as given, in the wrong order too.
    QEDOF_SetPlanes(900, 100, 50, 20);
    EXPECT_EQ(Plane(0), 900);
    EXPECT_EQ(Plane(1), 100);
    EXPECT_EQ(Plane(2), 50);
    EXPECT_EQ(Plane(3), 20);
    // The menu's callback raises each plane to the one before it.
    gOptions[2].onChange(nullptr);
    // Each plane is compared with the already raised one before it; against the old values plane 2
    // would end at 100, not 900.
    EXPECT_EQ(Plane(1), 900);
    EXPECT_EQ(Plane(2), 900);
    EXPECT_EQ(Plane(3), 900);
    QEDOF_SetPlanes(0, 0, 1500, 2500);
    // Both flags start opposite to the expected answer, so a call that wrote nothing would fail.
    bool nearOn = true, farOn = false;
    AssertPlaneData(&nearOn, &farOn);
    EXPECT_FALSE(nearOn);
    EXPECT_TRUE(farOn);
    AssertPlaneData(nullptr, nullptr);
}

TEST_F(QEDOFTest, NearAndFarStripesBlurred) {
    // Same layout as the case with both sides on: the left and right thirds blur, the middle one
    // keeps its stripes.
    QEDOF_SetPlanes(400, 800, 1500, 2500);
    Bars(0, 170, 300, GXColor{240, 200, 60, 255}, GXColor{40, 60, 160, 255});
    Bars(170, 340, 1000, GXColor{240, 200, 60, 255}, GXColor{40, 60, 160, 255});
    Bars(340, 512, 3000, GXColor{240, 200, 60, 255}, GXColor{40, 60, 160, 255});
    QEDOF_ApplyEffect();
    Golden_ExpectEfbPicture("depth_of_field.png");
}
