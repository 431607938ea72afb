// Views: defaults, camera, projection, frustum, point transforms, the
// pipeline state Use loads, ortho mode and the lights.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"

namespace {

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        gxtest::Reset();
        View::pCurrentView = nullptr;
        view.Init();
    }
    void TearDown() override { View::pCurrentView = nullptr; }
    View view;
};

TEST_F(ViewTest, NewViewHasTheDefaults) {
    EXPECT_EQ(view.cameraMatrix.m[10], 1.0f); // looks along +z
    EXPECT_EQ(view.cameraMatrix.m[0], 1.0f);
    EXPECT_EQ(view.cameraMatrix.m[5], 1.0f);
    EXPECT_EQ(view.cameraMatrix.m[12], 0.0f);
    EXPECT_FLOAT_EQ(view.fieldOfView, 3.14159265f / 2);
    EXPECT_EQ(view.nearPlane, 0.5f);
    EXPECT_EQ(view.farPlane, 1000.0f);
    EXPECT_EQ(view.renderArea[2], 639.0f);
    EXPECT_EQ(view.renderArea[3], 511.0f);
    EXPECT_FLOAT_EQ(view.lightColor[0].x, 0.6f);
    EXPECT_FLOAT_EQ(view.lightColor[2].y, 0.2f);
    EXPECT_FLOAT_EQ(view.ambientColor.z, 0.3f);
    EXPECT_FLOAT_EQ(view.lightDirection[1].z, 0.5f);
    EXPECT_EQ(view.fogIntensityMax, 255.0f);
    // Projection figures: P00 = 1 / tan(45 deg), P11 = P00 / 0.75, depth 0
    // at the near plane and 1 at the far plane.
    EXPECT_FLOAT_EQ(view.projectionMatrix.m[0], 1.0f);
    EXPECT_FLOAT_EQ(view.projectionMatrix.m[5], 1.0f / 0.75f);
    QEVector3 out;
    view.TransformPoint3Dto2D(&out, QEVector(0, 0, 0.5f));
    EXPECT_NEAR(out.z, 0.0f, 1e-6);
    view.TransformPoint3Dto2D(&out, QEVector(0, 0, 1000));
    EXPECT_NEAR(out.z, 1.0f, 1e-6);
    // The packed projection loaded into the pipeline.
    EXPECT_EQ(view.gxProjection[0], (f32)GX_PERSPECTIVE);
    EXPECT_FLOAT_EQ(view.gxProjection[1], 1.0f);
    EXPECT_FLOAT_EQ(view.gxProjection[5], -0.5f / 999.5f);
    EXPECT_FLOAT_EQ(view.gxProjection[6], -500.0f / 999.5f);
}

TEST_F(ViewTest, LookAtTargetProjectsToTheScreenCentre) {
    view.SetCameraLookAt(QEVector(10, 5, -20), QEVector(3, 2, 40));
    QEVector3 out;
    view.TransformPoint3Dto2D(&out, view.lookAtTarget);
    EXPECT_NEAR(out.x, 320.0f, 1e-3);
    EXPECT_NEAR(out.y, 256.0f, 1e-3);
    EXPECT_GT(out.z, 0.0f);
    EXPECT_LT(out.z, 1.0f);
    // And back: the 2D centre at the target's depth is the target.
    f32 depth = (view.lookAtTarget - view.cameraPosition).Magnitude();
    QEVector3 back;
    view.TransformPoint2Dto3D(320, 256, depth, &back);
    EXPECT_NEAR(back.x, 3.0f, 1e-3);
    EXPECT_NEAR(back.z, 40.0f, 1e-3);
    IntVector iv;
    view.TransformPoint(&iv, &view.lookAtTarget);
    EXPECT_EQ(iv.x, 320);
    EXPECT_EQ(iv.y, 256);
    EXPECT_EQ(iv.z, 0);
    // The camera's own position projects to no point: the integer form stays
    // defined (the sanitizer build traps an undefined conversion).
    QEVector3 eye = view.cameraPosition;
    view.TransformPoint(&iv, &eye);
    EXPECT_EQ(iv.w, 0);
}

TEST_F(ViewTest, PointTransformsMatchTheEdgesOfThePicture) {
    // At depth z the visible half-width is z (fov 90 deg), half-height 0.75 z.
    QEVector3 out;
    view.TransformPoint3Dto2D(&out, QEVector(10, 0, 10));
    EXPECT_NEAR(out.x, 640.0f, 1e-3);
    view.TransformPoint3Dto2D(&out, QEVector(0, 7.5f, 10));
    EXPECT_NEAR(out.y, 0.0f, 1e-3);
    QEVector3 p;
    view.TransformPoint2Dto3D(0, 512, 10, &p);
    EXPECT_NEAR(p.x, -10.0f, 1e-4);
    EXPECT_NEAR(p.y, -7.5f, 1e-4);
    EXPECT_NEAR(p.z, 10.0f, 1e-4);
}

TEST_F(ViewTest, LookingStraightUpGivesZeroRightAndUpRows) {
    view.SetCameraLookAt(QEVector(1, 2, 3), QEVector(1, 7, 3));
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(view.cameraMatrix.m[i], 0.0f);
        EXPECT_EQ(view.cameraMatrix.m[4 + i], 0.0f);
    }
    EXPECT_EQ(view.cameraMatrix.m[9], 1.0f);
}

TEST_F(ViewTest, UseLoadsViewportScissorAndMatrices) {
    view.SetCameraLookAt(QEVector(0, 0, -10), QEVector(0, 0, 0));
    view.Use();
    EXPECT_EQ(View::GetCurrent(), &view);
    f32 vp[6];
    GXGetViewportv(vp);
    EXPECT_FLOAT_EQ(vp[0], 0);
    EXPECT_FLOAT_EQ(vp[1], 0);
    EXPECT_FLOAT_EQ(vp[2], 512);
    EXPECT_FLOAT_EQ(vp[3], 448);
    u32 l, t, w, h;
    GXGetScissor(&l, &t, &w, &h);
    EXPECT_EQ(l, 0u);
    EXPECT_EQ(w, 512u);
    EXPECT_EQ(h, 448u);
    // The world origin lies 10 in front: eye space (0, 0, -10).
    const plat::GXState& s = plat::GX_State();
    EXPECT_FLOAT_EQ(s.posMtx[2][3], -10.0f);
    EXPECT_FLOAT_EQ(s.posMtx[2][2], -1.0f);
}

TEST_F(ViewTest, RenderAreaOfAViewNotCurrentWaitsForUse) {
    View other;
    other.Init();
    view.Use();
    other.SetRenderArea(0, 0, 319, 255);
    f32 vp[6];
    GXGetViewportv(vp);
    EXPECT_FLOAT_EQ(vp[2], 512);
    other.Use();
    GXGetViewportv(vp);
    EXPECT_NEAR(vp[2], 319 * 511.0f / 639 + 1, 1e-3);
    // The current view follows at once.
    other.SetRenderArea(0, 0, 639, 511);
    GXGetViewportv(vp);
    EXPECT_FLOAT_EQ(vp[2], 512);
}

TEST_F(ViewTest, OrthoModeSwitchesOnceAndRestores) {
    view.Use();
    f32 before[7];
    GXGetProjectionv(before);
    EXPECT_FALSE(view.SetOrtho(true));
    f32 ortho[7];
    GXGetProjectionv(ortho);
    EXPECT_EQ(ortho[0], (f32)GX_ORTHOGRAPHIC);
    EXPECT_FLOAT_EQ(ortho[1], 2.0f / 640);
    GXSetProjectionv(before); // a second call must load nothing
    EXPECT_TRUE(view.SetOrtho(true));
    f32 now[7];
    GXGetProjectionv(now);
    EXPECT_EQ(now[0], (f32)GX_PERSPECTIVE);
    EXPECT_TRUE(view.SetOrtho(false));
    GXGetProjectionv(now);
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(now[i], before[i]);
    }
    EXPECT_EQ(view.cameraMatrix.m[10], 1.0f);
}

TEST_F(ViewTest, WideAspectKeepsTheVerticalExtentAndMatchesOrthoDrawing) {
    f32 p11 = view.projectionMatrix.m[5];
    view.SetAspectRatio(0.75f, 1.0f);
    EXPECT_FLOAT_EQ(view.projectionMatrix.m[0], 0.75f);
    EXPECT_FLOAT_EQ(view.projectionMatrix.m[5], p11);
    // A point projected to 2D and drawn there in ortho mode lands on the
    // pixel the 3D point draws on.
    view.SetCameraLookAt(QEVector(0, 0, 0), QEVector(0, 0, 1));
    QEVector3 p = QEVector(4, -2, 10), s;
    view.TransformPoint3Dto2D(&s, p);
    f32 m[16];
    memcpy(m, view.viewProjectionMatrix.m, sizeof(m));
    f32 nx = (p.x * m[0] + p.z * m[8] + m[12]) / (p.z * m[11] + m[15]);
    f32 orthoX = (2 * 0.75f / 640) * s.x - 0.75f; // the ortho projection of x
    EXPECT_NEAR(orthoX, nx, 1e-5);
}

struct SphereCase {
    const char* what;
    QEVector3 centre;
    f32 radius;
    bool bVisible;
};

TEST_F(ViewTest, FrustumSphereAndBoxTests) {
    view.SetCameraLookAt(QEVector(0, 0, 0), QEVector(0, 0, 1));
    Frustum& f = view.worldFrustum;
    // The left plane's normal is (1, 0, 1) / sqrt 2: a point at (-10, 0, 10)
    // lies on it.
    f32 s2 = sqrtf(2.0f);
    SphereCase cases[] = {
        {"centre", QEVector(0, 0, 10), 1, true},
        {"touching the left plane from outside", QEVector(-10 - 2 * s2, 0, 10), 2, false},
        {"crossing the left plane", QEVector(-10 - 1.9f * s2, 0, 10), 2, true},
        {"beyond far + r", QEVector(0, 0, 1003), 2, false},
        {"behind the near plane", QEVector(0, 0, -2), 2, false},
        {"crossing the near plane", QEVector(0, 0, -1), 2, true},
    };
    for (const SphereCase& c : cases) {
        EXPECT_EQ(f.IsVisible(c.centre, c.radius), c.bVisible) << c.what;
    }
    // A box whose extent just reaches the left plane: d . n = -e exactly.
    BoundingVolume box = {QEVector(-14, -1, 9), QEVector(2, 2, 2)};
    // centre (-13, 0, 10): d . n = (-13 + 10) / s2 = -3 / s2; e = (1 + 1) / s2.
    EXPECT_FALSE(f.IsVisible(&box));
    box.min.x = -13; // centre (-12, 0, 10): d . n = -2 / s2 = -e
    EXPECT_TRUE(f.IsVisible(&box));
    // The same box under a matrix that carries it there.
    Matrix m;
    m.SetIdentity();
    m.SetTranslation(QEVector(-12, 0, 10));
    BoundingVolume local = {QEVector(-1, -1, -1), QEVector(2, 2, 2)};
    EXPECT_TRUE(f.IsVisible(&m, &local));
    m.SetTranslation(QEVector(-13.5f, 0, 10));
    EXPECT_FALSE(f.IsVisible(&m, &local));
    // Turned 45 degrees about y a face lies along the plane, so the box
    // reaches less far towards it: e = 1 instead of 2 / sqrt 2.
    m.SetTranslation(QEVector(-11.8f, 0, 10));
    EXPECT_TRUE(f.IsVisible(&m, &local));
    m.SetRotationYaw(3.14159265f / 4);
    EXPECT_FALSE(f.IsVisible(&m, &local));
}

TEST_F(ViewTest, WorldFrustumFollowsTheCamera) {
    view.SetCameraLookAt(QEVector(100, 0, 0), QEVector(100, 0, -50));
    EXPECT_TRUE(view.worldFrustum.IsVisible(QEVector(100, 0, -20), 1));
    EXPECT_FALSE(view.worldFrustum.IsVisible(QEVector(100, 0, 20), 1));
    EXPECT_FALSE(view.worldFrustum.IsVisible(QEVector(0, 0, -20), 1));
}

TEST_F(ViewTest, LightsLoadClampedColoursAndEyeSpaceDirections) {
    view.SetCameraLookAt(QEVector(0, 0, 0), QEVector(1, 0, 0)); // looking along +x
    QEVector4 bright = {1.5f, 0.5f, -0.2f, 1};
    view.SetLightColor(0, &bright);
    QEVector3 down = QEVector(0, -2, 0);
    view.SetLightDirection(1, &down);
    QEVector3 along = QEVector(1, 0, 0); // shining where the camera looks
    view.SetLightDirection(0, &along);
    QEVector4 amb = {0.5f, 1.0f, 0.0f, 1};
    view.SetAmbientColor(&amb);
    const plat::GXState& s = plat::GX_State();
    EXPECT_EQ(s.light[0].color.r, 255);
    EXPECT_EQ(s.light[0].color.g, 127);
    EXPECT_EQ(s.light[0].color.b, 0);
    EXPECT_EQ(s.light[0].color.a, 255);
    // Eye space looks down -z: a light shining forward sits at +z.
    EXPECT_NEAR(s.light[0].pos[2], 1000000.0f, 1.0f);
    EXPECT_NEAR(s.light[0].pos[0], 0.0f, 1e-3);
    // Shining down: the light is above.
    EXPECT_NEAR(s.light[1].pos[1], 1000000.0f, 1.0f);
    EXPECT_EQ(s.light[1].k[0], 1.0f);
    EXPECT_EQ(s.light[1].a[0], 1.0f);
    EXPECT_EQ(s.chan[0].amb.r, 127);
    EXPECT_EQ(s.chan[0].amb.g, 255);
}

TEST_F(ViewTest, VisibleRectangleFollowsTheScreenScales) {
    struct Case {
        f32 sx, sy;
        bool bSafe;
        f32 top, left, bottom, right;
    } cases[] = {
        {1.0f, 1.0f, false, 0.0f, 0.0f, 512.0f, 640.0f},
        {1.0f, 1.0f, true, 38.4f, 48.0f, 473.6f, 592.0f},
        // A wide picture shows more than 640 across; the margin is taken
        // from the shown extent.
        {0.8f, 1.0f, false, 0.0f, -80.0f, 512.0f, 720.0f},
        {0.8f, 1.0f, true, 38.4f, -20.0f, 473.6f, 660.0f},
        {1.0f, 2.0f, false, 128.0f, 0.0f, 384.0f, 640.0f},
    };
    for (const Case& c : cases) {
        view.SetAspectRatio(c.sx, c.sy);
        f32 t = -1, l = -1, b = -1, r = -1;
        view.GetTopLeftBottomRight(&t, &l, &b, &r, c.bSafe);
        EXPECT_NEAR(t, c.top, 1e-3) << c.sx << " " << c.sy << " " << c.bSafe;
        EXPECT_NEAR(l, c.left, 1e-3) << c.sx << " " << c.sy << " " << c.bSafe;
        EXPECT_NEAR(b, c.bottom, 1e-3) << c.sx << " " << c.sy << " " << c.bSafe;
        EXPECT_NEAR(r, c.right, 1e-3) << c.sx << " " << c.sy << " " << c.bSafe;
    }
    // The edges agree with where points at the frustum's edges project.
    view.SetAspectRatio(0.8f, 1.0f);
    f32 l = 0, r = 0, t = 0;
    view.GetTopLeftBottomRight(&t, &l, nullptr, &r, false);
    QEVector3 out;
    view.TransformPoint3Dto2D(&out, QEVector(-10.0f / 0.8f, 0, 10)); // P00 = 0.8 at 90 degrees
    EXPECT_NEAR(out.x, l, 0.01);
    view.TransformPoint3Dto2D(&out, QEVector(10.0f / 0.8f, 0, 10));
    EXPECT_NEAR(out.x, r, 0.01);
    // Any output may be null.
    view.GetTopLeftBottomRight(nullptr, nullptr, nullptr, nullptr, true);
}

} // namespace
