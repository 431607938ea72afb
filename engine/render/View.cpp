// Views: camera, projection, render area, ortho mode, point transforms and
// frustum tests. The lights are in ViewLighting.cpp.
#include "engine/render/View.h"

#include <cmath>
#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "platform/gx.h"

View* View::pDefaultView = nullptr;
View* View::pCurrentView = nullptr;

namespace {

// One slot for all views, filled when ortho mode goes on and read back when it goes off.
Matrix orthoSaveCameraMatrix;
// Scratch for SetLocalToWorldMatrix, in GX's 3 x 4 column-vector layout.
Mtx View_Matrix;

// Normalise with the engine's rule: a vector not above 0.000001 squared
// becomes zero.
QEVector3 Unit(f32 x, f32 y, f32 z) {
    QEVector3 v = {x, y, z, 0.0f};
    v.Normalise();
    return v;
}

struct LightSetup {
    QEVector3 direction;
    QEVector4 colour;
};
const LightSetup defaultLightSetup[4] = {
    {{-0.2f, -1.0f, 0.7f, 0.0f}, {0.6f, 0.6f, 0.6f, 1.0f}},
    {{0.2f, -1.0f, 0.5f, 0.0f}, {0.6f, 0.6f, 0.6f, 1.0f}},
    {{0.0f, 1.0f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f, 1.0f}},
    {{0.0f, 0.0f, 0.0f, 0.0f}, {0.3f, 0.3f, 0.3f, 1.0f}}, // ambient
};

// Extent of a box's half-axes along a normal.
f32 Extent(const QEVector3 axes[3], const QEVector3& n) {
    // Absolute values pick the corner furthest along n. Half-axes of 1, 2 and 3 along x, y and z
    // with n = (0, 0.6, 0.8) give 0 + 1.2 + 2.4 = 3.6.
    return std::fabs(axes[0].Dot(n)) + std::fabs(axes[1].Dot(n)) + std::fabs(axes[2].Dot(n));
}

// Rejects a box only when it lies wholly beyond a single plane. Near and far are tested as
// distances along forward, the sides as signed distances from planes through the apex.
bool BoxVisible(const Frustum& f, const QEVector3& centre, const QEVector3 axes[3]) {
    QEVector3 d = centre - f.apex;
    f32 depth = d.Dot(f.forward);
    f32 e = Extent(axes, f.forward);
    if (depth < f.nearDist - e || depth > f.farDist + e) {
        return false;
    }
    const QEVector3* sides[4] = {&f.left, &f.right, &f.bottom, &f.top};
    for (const QEVector3* n : sides) {
        if (d.Dot(*n) < -Extent(axes, *n)) {
            return false;
        }
    }
    return true;
}

} // namespace

// ------------------------------------------------------------------ frustum

void Frustum::ApplyMatrix(Frustum* source, Matrix* m) {
    *this = *source;
    // The global function is meant, which the member of the same name would hide. The apex takes
    // m's translation while the normals only rotate; they stay unit length only if m has no scale.
    apex = ::ApplyMatrix(source->apex, m);
    forward = ApplyRotMatrix(source->forward, m);
    left = ApplyRotMatrix(source->left, m);
    right = ApplyRotMatrix(source->right, m);
    bottom = ApplyRotMatrix(source->bottom, m);
    top = ApplyRotMatrix(source->top, m);
}

bool Frustum::IsVisible(const QEVector3& centre, float radius) {
    QEVector3 d = centre - apex;
    f32 depth = d.Dot(forward);
    if (depth < nearDist - radius || depth > farDist + radius) {
        return false;
    }
    const QEVector3* sides[4] = {&left, &right, &bottom, &top};
    for (const QEVector3* n : sides) {
        // A sphere just touching a side plane counts as outside, while one touching the near or
        // far plane is kept. A radius of 0 tests a point.
        if (d.Dot(*n) <= -radius) {
            return false;
        }
    }
    return true;
}

bool Frustum::IsVisible(BoundingVolume* box) {
    // The box is stored as corner and size; the test wants centre and half-axes. Min (0, 0, 0) and
    // size (2, 4, 6) give centre (1, 2, 3).
    QEVector3 h = box->size * 0.5f;
    QEVector3 axes[3] = {{h.x, 0, 0, 0}, {0, h.y, 0, 0}, {0, 0, h.z, 0}};
    return BoxVisible(*this, box->min + h, axes);
}

bool Frustum::IsVisible(Matrix* m, BoundingVolume* box) {
    QEVector3 h = box->size * 0.5f;
    QEVector3 centre = ::ApplyMatrix(box->min + h, m);
    Matrix scaled;
    // The rows of the scaled matrix serve as the half-axes of the placed box, so the test follows
    // its orientation instead of using a larger axis-aligned box.
    scaled.Scale3x3(m, h);
    QEVector3 axes[3] = {*scaled.XAxis3(), *scaled.YAxis3(), *scaled.ZAxis3()};
    return BoxVisible(*this, centre, axes);
}

// ------------------------------------------------------------------- module

void View::InitModule() {
    pDefaultView = QE_NEW View;
    pDefaultView->Init();
    pCurrentView = nullptr;
}

void View::Init(float left, float top, float right, float bottom) {
    memset((void*)this, 0, sizeof(*this));
    // Must precede SetProjection, which multiplies by the scales and then takes reciprocals of the
    // results; the zeros left by memset would divide by zero.
    horizontalScale = verticalScale = 1.0f;
    // SetCameraLookAt below already derives matrices from the projection, before SetProjection has
    // filled it.
    viewMatrix.SetIdentity();
    projectionMatrix.SetIdentity();
    SetCameraLookAt(QEVector(0, 0, 0), QEVector(0, 0, 1));
    SetProjection(3.14159265f / 2.0f, 0.5f, 1000.0f);
    fogStart = fogEnd = 0.0f;
    SetFogIntensity(0.0f, 255.0f);
    for (int i = 0; i < 3; i++) {
        QEVector3 d = defaultLightSetup[i].direction;
        QEVector4 c = defaultLightSetup[i].colour;
        SetLightDirection(i, &d);
        SetLightColor(i, &c);
    }
    QEVector4 ambient = defaultLightSetup[3].colour;
    SetAmbientColor(&ambient);
    bNoDepthWrite = 0;
    // Comes after SetProjection because, for the current view, this runs Use, which loads the
    // gxProjection captured there.
    SetRenderArea(left, top, right, bottom);
    bOrtho = 0;
    CalcMatrices();
}

void View::SetRenderArea(float left, float top, float right, float bottom) {
    renderArea[0] = left;
    renderArea[1] = top;
    renderArea[2] = right;
    renderArea[3] = bottom;
    if (pCurrentView == this) {
        Use();
    }
}

// ------------------------------------------------------------------- camera

void View::SetCameraLookAt(const QEVector3& position, const QEVector3& target) {
    cameraPosition = position;
    lookAtTarget = target;
    SetCameraMatrixLookAt(&cameraMatrix, position, target);
    // The third row is the normalised direction from position to target.
    viewDirection = *cameraMatrix.ZAxis3();
    CalcMatrices();
}

void View::SetCameraMatrixLookAt(Matrix* out, const QEVector3& position, const QEVector3& target) {
    QEVector3 forward = target - position;
    // If position and target coincide, forward becomes zero and so do the other two axes.
    forward.Normalise();
    QEVector3 right = Unit(forward.z, 0.0f, -forward.x); // (0, 1, 0) x forward
    // Forward x right, already unit length because the two are perpendicular unit vectors. Forward
    // (0, 0, 1) gives right (1, 0, 0) and up (0, 1, 0).
    QEVector3 up = {forward.y * right.z - forward.z * right.y, forward.z * right.x - forward.x * right.z,
                    forward.x * right.y - forward.y * right.x, 0.0f};
    out->SetXAxis(right);
    out->SetYAxis(up);
    out->SetZAxis(forward);
    out->SetTranslation(position);
}

void View::SetCameraRot(const QEVector3& position, const QEVector3& rotation) {
    cameraMatrix.SetRotationPYR(rotation);
    cameraMatrix.SetTranslation(position);
    CalcMatrices();
}

void View::SetCameraMatrix(Matrix* m) {
    cameraMatrix = *m;
    CalcMatrices();
}

// Has to run after each change to cameraMatrix, projectionMatrix or cameraFrustum, or the derived
// matrices and the world frustum go stale. The rigid inverse requires a camera matrix without
// scale. View comes before projection in the product because vectors are rows.
void View::CalcMatrices() {
    cameraMatrix.ClearWColumn();
    viewMatrix.InverseSimple(&cameraMatrix);
    viewProjectionMatrix.Multiply4x4(&viewMatrix, &projectionMatrix);
    worldFrustum.ApplyMatrix(&cameraFrustum, &cameraMatrix);
}

// --------------------------------------------------------------- projection

void View::SetProjection(float fov, float nearZ, float farZ) {
    fieldOfView = fov;
    // The angle must lie between 0 and pi. At pi / 2 c is 1, so with scales of 1 p00 is 1 and p11
    // is 1.333.
    f32 c = 1.0f / tanf(fov * 0.5f);
    f32 p00 = c * horizontalScale;
    f32 p11 = (c / 0.75f) * verticalScale;
    // Depth after the divide is q * (z - nearZ) / z: 0 at nearZ and 1 at farZ. The two distances
    // must differ.
    f32 q = farZ / (farZ - nearZ);
    for (f32& e : projectionMatrix.m) {
        e = 0.0f;
    }
    projectionMatrix.m[0] = p00;
    projectionMatrix.m[5] = p11;
    projectionMatrix.m[10] = q;
    projectionMatrix.m[11] = 1.0f;
    projectionMatrix.m[14] = -q * nearZ;
    viewProjectionMatrix.Multiply4x4(&viewMatrix, &projectionMatrix);

    GXGetProjectionv(savedGxProjection);
    // The hardware form of the same projection. GX looks along -z and clips depth to -1..0, so the
    // near plane lands on -1 and the far plane on 0.
    Mtx44 p = {{p00, 0, 0, 0},
               {0, p11, 0, 0},
               {0, 0, -nearZ / (farZ - nearZ), -(farZ * nearZ) / (farZ - nearZ)},
               {0, 0, -1, 0}};
    GXSetProjection(p, GX_PERSPECTIVE);
    // Keeps the packed seven-value form, which Use reloads without computing it again.
    GXGetProjectionv(gxProjection);

    // Stored before UpdateViewFrustum, which reads both fields; CalcMatrices then carries the new
    // frustum into world space.
    nearPlane = nearZ;
    farPlane = farZ;
    UpdateViewFrustum(p00, p11);
    CalcMatrices();
}

void View::SetAspectRatio(float horizontal, float vertical) {
    horizontalScale = horizontal;
    verticalScale = vertical;
    SetProjection(fieldOfView, nearPlane, farPlane);
}

void View::UpdateViewFrustum(float hs, float vs) {
    Frustum& f = cameraFrustum;
    f.forward = QEVector(0, 0, 1);
    // A point is inside the left edge while x * hs + z >= 0, which makes (hs, 0, 1) the inward
    // normal. With hs = 1, (-1, 0, 1) lies exactly on the plane. The other sides follow by sign
    // and axis.
    f.left = Unit(hs, 0, 1);
    f.right = Unit(-hs, 0, 1);
    f.bottom = Unit(0, vs, 1);
    f.top = Unit(0, -vs, 1);
    f.apex = QEVector(0, 0, 0);
    f.nearDist = nearPlane;
    f.farDist = farPlane;
    // Half the visible width at depth 1; the next line holds half the height.
    f.recipHorizontalScale = 1.0f / hs;
    f.recipVerticalScale = 1.0f / vs;
}

bool View::SetOrtho(bool on) {
    bool previous = bOrtho != 0;
    // Asking for the mode already set changes nothing, so a nested call cannot overwrite the saved
    // camera. Passing the returned flag back later restores the caller's mode.
    if (on == previous) {
        return previous;
    }
    if (on) {
        orthoSaveCameraMatrix = cameraMatrix;
        // With an identity camera, 2D positions reach the projection unmoved. Until ortho mode
        // ends, worldFrustum and viewProjectionMatrix are derived from this camera too.
        cameraMatrix.SetIdentity();
        CalcMatrices();
        SetLocalToWorldMatrix(nullptr);
        // Must be read before the ortho projection replaces it; leaving ortho mode loads it back.
        GXGetProjectionv(savedGxProjection);
        f32 a = horizontalScale, b = verticalScale;
        f32 w = gDisplay.orthoWidth, h = gDisplay.orthoHeight;
        // At scale 1, x from 0 to the ortho width maps to -1..1 and y from 0 to the height to
        // 1..-1, which puts y = 0 at the top. Depth 0..1 maps to GX's -1..0.
        Mtx44 p = {{2 * a / w, 0, 0, -a}, {0, -2 * b / h, 0, b}, {0, 0, -1, -1}, {0, 0, 0, 1}};
        GXSetProjection(p, GX_ORTHOGRAPHIC);
        bOrtho = 1;
    } else {
        cameraMatrix = orthoSaveCameraMatrix;
        CalcMatrices();
        SetLocalToWorldMatrix(nullptr);
        GXSetProjectionv(savedGxProjection);
        bOrtho = 0;
    }
    // Use loads gxProjection, so this keeps the view in its mode when it is used again.
    GXGetProjectionv(gxProjection);
    return previous;
}

// ---------------------------------------------------------------------- use

void View::Use() {
    pCurrentView = this;
    // Scales last coordinate to last coordinate, as right and bottom are inclusive: on a 512-wide
    // display 639 maps to 511, and the + 1 below makes the width 512.
    f32 sx = (f32)(gDisplay.width - 1) / 639.0f;
    f32 sy = (f32)(gDisplay.height - 1) / 511.0f;
    f32 l = renderArea[0] * sx, t = renderArea[1] * sy;
    f32 r = renderArea[2] * sx, b = renderArea[3] * sy;
    f32 w = r - l + 1.0f, h = b - t + 1.0f;
    GXSetViewport(l, t, w, h, 0.0f, 1.0f);
    GXSetScissor((u32)l, (u32)t, (u32)w, (u32)h);
    UpdateLighting();
    GXSetProjectionv(gxProjection);
    // Derives everything again, so direct changes to cameraMatrix take effect here.
    CalcMatrices();
    // Drops any local matrix; callers that draw in local space must set theirs after Use.
    SetLocalToWorldMatrix(nullptr);
}

void View::SetLocalToWorldMatrix(Matrix* local) {
    Matrix m;
    if (local) {
        // Local to world first, then world to camera. viewMatrix must be current, so CalcMatrices
        // has to come before this.
        m.Multiply(local, &viewMatrix);
    } else {
        m = viewMatrix;
    }
    // Transposes row-vector storage into GX's column-vector rows. The third row is negated because
    // the engine looks along +z and GX along -z.
    for (int c = 0; c < 4; c++) {
        View_Matrix[0][c] = m.m[c * 4 + 0];
        View_Matrix[1][c] = m.m[c * 4 + 1];
        View_Matrix[2][c] = -m.m[c * 4 + 2];
    }
    GXLoadPosMtxImm(View_Matrix, GX_PNMTX0);
    GXLoadNrmMtxImm(View_Matrix, GX_PNMTX0);
    // Slot 2 receives the same rotation without translation, for directions or geometry that
    // should stay centred on the camera.
    View_Matrix[0][3] = View_Matrix[1][3] = View_Matrix[2][3] = 0.0f;
    GXLoadPosMtxImm(View_Matrix, GX_PNMTX2);
    GXLoadNrmMtxImm(View_Matrix, GX_PNMTX2);
}

// ----------------------------------------------------------- point transforms

void View::TransformPoint3Dto2D(QEVector3* out, const QEVector3& p) {
    const f32* m = viewProjectionMatrix.m;
    f32 cx = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
    f32 cy = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
    f32 cz = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
    f32 cw = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    // cw is the depth along the camera's forward axis. At 0 the results are infinite or NaN;
    // behind the camera it is negative, x and y come out mirrored and z exceeds 1, so callers must
    // check z before using the position.
    f32 nx = cx / cw, ny = cy / cw;
    f32 w = gDisplay.orthoWidth, h = gDisplay.orthoHeight;
    f32 a = horizontalScale, b = verticalScale;
    // At scale 1 and width 640, nx of -1, 0 and 1 gives 0, 320 and 640.
    out->x = w * 0.5f + (w / a) * nx * 0.5f;
    // Only the vertical offset is cut to a whole number; x keeps its fraction. At scale 1 and
    // height 512, ny = 0.5 gives t = 128 and y = 512 - 256 - 128 = 128.
    f32 t = truncf((h / b) * ny * 0.5f);
    out->y = h / b - h * 0.5f - t;
    out->z = cz / cw;
}

void View::TransformPoint2Dto3D(float x, float y, float depth, QEVector3* out) {
    // Visible width at that depth: a 90 degree view at depth 10 is 20 wide and 15 high. The
    // screen's centre gives u = v = 0, a point on the camera axis; the right edge gives u = 0.5,
    // 10 units to the right.
    f32 w = 2.0f * tanf(fieldOfView * 0.5f) * depth;
    f32 h = 0.75f * w;
    f32 u = x / gDisplay.orthoWidth - 0.5f;
    f32 v = 0.5f - y / gDisplay.orthoHeight;
    *out = *cameraMatrix.Translation3() + *cameraMatrix.ZAxis3() * depth + *cameraMatrix.XAxis3() * (w * u) +
           *cameraMatrix.YAxis3() * (h * v);
}

namespace {

// A point in the camera plane projects to infinity (or NaN); the integer
// form of such a coordinate is pinned to the representable range (NaN to 0)
// instead of an undefined conversion.
s32 ToScreenInt(f32 v) {
    // NaN is the one value that differs from itself.
    if (!(v == v)) {
        return 0;
    }
    // This is the largest float below 2 to the 31st, so whatever passes both limits fits an s32.
    // The cast then truncates towards zero.
    if (v >= 2147483520.0f) {
        return 0x7FFFFFFF;
    }
    if (v <= -2147483648.0f) {
        return (s32)0x80000000;
    }
    return (s32)v;
}

} // namespace

void View::TransformPoint(IntVector* out, QEVector3* point) {
    QEVector3 p;
    TransformPoint3Dto2D(&p, *point);
    out->x = ToScreenInt(p.x);
    out->y = ToScreenInt(p.y);
    // Truncation leaves 0 for depths from the near plane up to just short of the far plane, so
    // this z does not order visible points.
    out->z = ToScreenInt(p.z);
    out->w = 0;
}

// ------------------------------------------------------------------- clears

namespace {

// The clears draw through an orthographic 0..100 space over the viewport;
// saved receives the projection it replaces.
void BeginClear(f32 saved[7]) {
    GXGetProjectionv(saved);
    const Mtx44 p = {{0.02f, 0, 0, -1}, {0, -0.02f, 0, 1}, {0, 0, 1, -1}, {0, 0, 0, 1}};
    GXSetProjection(p, GX_ORTHOGRAPHIC);
    // Slot 1 holds the identity, so the view matrix does not move the quad. EndClear must follow
    // to return to slot 0 and the saved projection.
    GXSetCurrentMtx(GX_PNMTX1);
    Material::UseNone(-1);
}

void DrawClearQuad(GXColor c) {
    QE_SetVDMode(QE_VDMODE_POS_CLR_TEX);
    const f32 corners[4][2] = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, 4);
    for (const f32* xy : corners) {
        // Becomes about -0.000001 after the projection, just inside the far end of GX's -1..0 clip
        // range.
        GXPosition3f32(xy[0], xy[1], 0.999999f);
        GXColor4u8(c.r, c.g, c.b, c.a);
        // The chosen vertex mode includes a texture coordinate, so each vertex must send one even
        // though no texture is used; otherwise the vertex stream would go out of step.
        GXTexCoord2f32(0, 0);
    }
    GXEnd();
}

void EndClear(const f32 saved[7]) {
    GXSetProjectionv(saved);
    // A fixed state, not the one found on entry: callers that need another depth mode must set it
    // again after a clear.
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetCurrentMtx(GX_PNMTX0);
}

} // namespace

void View::ClearZBuffer(bool) {
    f32 saved[7];
    BeginClear(saved);
    // Always passing lets the quad replace nearer depths; the usual less-or-equal test would
    // reject it there.
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    GXSetAlphaUpdate(GX_FALSE);
    GXSetColorUpdate(GX_FALSE);
    // The quad's alpha is 0, so an alpha test left over from earlier drawing could discard it
    // before its depth is written.
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 255);
    DrawClearQuad(GXColor{0, 0, 0, 0});
    EndClear(saved);
    GXSetAlphaUpdate(GX_TRUE);
    GXSetColorUpdate(GX_TRUE);
}

void View::ClearBuffer(int red, int green, int blue, int alpha) {
    f32 saved[7];
    BeginClear(saved);
    // Alpha is clamped but the colours below wrap: 300 becomes 255 as alpha and 44 as red.
    GXSetDstAlpha(GX_TRUE, (u8)(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha)));
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    DrawClearQuad(GXColor{(u8)red, (u8)green, (u8)blue, 255});
    EndClear(saved);
}

// ------------------------------------------------------------------- lights

void View::SetLightDirection(int index, QEVector3* direction) {
    // There are three directional slots; the ambient colour has its own setter.
    if (index < 0 || index > 2) {
        return;
    }
    lightDirection[index] = *direction;
    UpdateLighting();
}

void View::SetLightColor(int index, QEVector4* colour) {
    if (index < 0 || index > 2) {
        return;
    }
    lightColor[index] = *colour;
    UpdateLighting();
}

void View::SetAmbientColor(QEVector4* colour) {
    // The colour is copied, so the caller's need not outlive the call. The pointer must not be
    // null.
    ambientColor = *colour;
    UpdateLighting();
}
