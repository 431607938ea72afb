// Depth-visibility requests: the pool, the one-frame lag, points off
// screen, behind the camera or hidden, measured on the frame buffer.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEVisibilityTest.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "support/Golden.h"

namespace {

class QEZRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        gxtest::Reset();
        System_SetFixedGraphicsState();
        QE_InvalidateVDMode();
        Material::pCurrent = nullptr;
        Golden_ClearEfb(GXColor{20, 40, 60, 0});
        saved = gQEDefaults.zRequestCount;
        gQEDefaults.zRequestCount = 3;
        QEZRequest_InitModule();
        view.Init();
        view.SetCameraLookAt(QEVector(0, 0, 0), QEVector(0, 0, 10));
        view.Use();
    }
    void TearDown() override {
        QEZRequest_DeinitModule();
        gQEDefaults.zRequestCount = saved;
        View::pCurrentView = nullptr;
        Material::pCurrent = nullptr;
    }
    // Where a world point lands in the 512 x 448 frame buffer.
    void Pixel(const QEVector3& p, int* x, int* y) {
        QEVector3 s;
        view.TransformPoint3Dto2D(&s, p);
        *x = (int)(512.0f * s.x / 640.0f);
        *y = (int)(448.0f * s.y / 512.0f);
    }
    // Depth nearer than anything: a point behind it fails the test.
    static void Occlude(int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; y++) {
            for (int x = x0; x < x1; x++) {
                GXPokeZ((u16)x, (u16)y, 0);
            }
        }
    }
    u32 saved = 0;
    View view;
};

TEST_F(QEZRequestTest, PoolHandsOutClearedRequestsUntilFull) {
    QEZRequest* r[3];
    for (QEZRequest*& p : r) {
        p = QEZRequest_Create();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ((uintptr_t)p->buffer % 32, 0u);
    }
    EXPECT_EQ(QEZRequest_Create(), nullptr);
    r[1]->point = QEVector(1, 2, 3);
    r[1]->visibility = 0.5f;
    r[1]->buffer[7] = QEZREQUEST_MARK;
    QEZRequest_Destroy(r[1]);
    QEZRequest_Destroy(nullptr);
    QEZRequest* again = QEZRequest_Create();
    ASSERT_EQ(again, r[1]);
    EXPECT_EQ(again->point.x, 0.0f);
    EXPECT_EQ(again->visibility, 0.0f);
    EXPECT_EQ(again->buffer[7], 0);
    // The buffers do not overlap.
    EXPECT_GE(r[1]->buffer, r[0]->buffer + QEZREQUEST_BUFFER_SIZE);
    // Without a pool there is nothing to hand out.
    QEZRequest_DeinitModule();
    EXPECT_EQ(QEZRequest_Create(), nullptr);
}

TEST_F(QEZRequestTest, FullyVisibleFromTheSecondCallWithoutTouchingColourOrDepth) {
    QEZRequest* r = QEZRequest_Create();
    r->point = QEVector(1, 0.5f, 10);
    int x, y;
    Pixel(r->point, &x, &y);
    u32 colourBefore = gxtest::Peek((u16)x, (u16)y);
    QEZRequest_CheckRequest(r);
    EXPECT_EQ(r->visibility, 0.0f) << "nothing measured yet";
    QEZRequest_CheckRequest(r);
    EXPECT_EQ(r->visibility, 1.0f);
    QEZRequest_CheckRequest(r);
    EXPECT_EQ(r->visibility, 1.0f);
    // Only destination alpha was marked, and the marks were taken out.
    EXPECT_EQ(gxtest::Peek((u16)x, (u16)y), colourBefore);
    EXPECT_EQ(gxtest::PeekZ((u16)x, (u16)y), 0xFFFFFFu);
    // Colour writes are back on.
    EXPECT_TRUE(plat::GX_State().colorUpdate);
}

TEST_F(QEZRequestTest, HiddenPartsCountWithOneFrameLag) {
    QEZRequest* r = QEZRequest_Create();
    // The screen centre, (256, 224): the point covers pixels 251 to 260.
    r->point = QEVector(0, 0, 10);
    int x, y;
    Pixel(r->point, &x, &y);
    ASSERT_EQ(x, 256);
    ASSERT_EQ(y, 224);
    QEZRequest_CheckRequest(r);
    QEZRequest_CheckRequest(r);
    ASSERT_EQ(r->visibility, 1.0f);
    // Something near now covers the left half of the 10 x 10 point: this
    // call still reports the last frame, the next one the half.
    Occlude(x - 16, y - 16, x, y + 16);
    QEZRequest_CheckRequest(r);
    EXPECT_EQ(r->visibility, 1.0f);
    QEZRequest_CheckRequest(r);
    EXPECT_EQ(r->visibility, 0.5f);
    // Wholly covered.
    Occlude(x - 16, y - 16, x + 16, y + 16);
    QEZRequest_CheckRequest(r);
    QEZRequest_CheckRequest(r);
    EXPECT_EQ(r->visibility, 0.0f);
}

TEST_F(QEZRequestTest, OffScreenBehindOrBeyondReportsZeroAtOnce) {
    const QEVector3 points[] = {
        QEVector(0, 0, -10),      // behind the camera
        QEVector(0, 0, 0.1f),     // before the near plane
        QEVector(0, 0, 5000),     // beyond the far plane
        QEVector(200, 0, 10),     // far off to the right
        QEVector(-200, 0, 10),    // and left
        QEVector(0, 200, 10),     // above
        QEVector(1e30f, 0, 10),   // no integer pixel at all
        QEVector(0, 0, 0),        // in the camera's plane
    };
    QEZRequest* r = QEZRequest_Create();
    for (const QEVector3& p : points) {
        r->point = QEVector(0, 0, 10);
        QEZRequest_CheckRequest(r);
        QEZRequest_CheckRequest(r);
        ASSERT_EQ(r->visibility, 1.0f);
        r->point = p;
        QEZRequest_CheckRequest(r);
        EXPECT_EQ(r->visibility, 0.0f) << p.x << " " << p.y << " " << p.z;
    }
    // A box that only reaches onto the screen is measured: the point at the
    // very edge shows what of it lies on screen.
    // x = 10 at 90 degrees and depth 10 is the right edge of the picture.
    r->point = QEVector(10.0f, 0, 10);
    QEZRequest_CheckRequest(r);
    QEZRequest_CheckRequest(r);
    EXPECT_GT(r->visibility, 0.2f);
    EXPECT_LT(r->visibility, 0.8f);
}

} // namespace
