// Views: one camera with everything needed to draw through it (camera and
// derived matrices, perspective projection, render area, the 2D ortho
// mode, fog distances, three directional lights with an ambient colour and
// a frustum for culling). Exactly one view is current; drawing code reads
// the current view.
//
// Conventions: row vectors (p' = p x M), camera space x right, y up, z
// forward; the camera matrix maps camera to world (rows right, up,
// forward, position) and the view matrix is its rigid inverse. Projected
// depth is 0 at the near plane and 1 at the far plane. 2D positions are in
// the display's 640 x 512 ortho space, origin top left, y down.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "engine/render/model/BoundingVolume.h"
#include "platform/types.h"

// Four 32-bit integers (TransformPoint fills the first three).
struct IntVector {
    s32 x, y, z, w;
};

// A view frustum: unit normals pointing into it, the side planes through
// the apex.
class Frustum {
public:
    // This frustum becomes source carried by m: the apex as a point, the
    // normals as directions; distances and scales are copied.
    void ApplyMatrix(Frustum* source, Matrix* m);
    // True when the bounds are inside or cross the frustum; false only
    // when they are wholly outside (every test is conservative).
    bool IsVisible(const QEVector3& centre, float radius);
    bool IsVisible(BoundingVolume* box);           // world-space axis-aligned
    bool IsVisible(Matrix* m, BoundingVolume* box); // local box placed by m

    QEVector3 forward;
    QEVector3 left, right, bottom, top;
    QEVector3 apex;
    f32 nearDist, farDist;
    f32 recipHorizontalScale, recipVerticalScale; // 1 / P00, 1 / P11
};

class View {
public:
    // Allocates the default view from the current heap and initialises it;
    // no view is current until the first Use.
    static void InitModule();
    static View* GetCurrent() { return pCurrentView; }

    void Init() { Init(0.0f, 0.0f, 639.0f, 511.0f); }
    // Resets every field to the defaults; the area is in ortho units,
    // right and bottom inclusive.
    void Init(float left, float top, float right, float bottom);
    // When this view is current the viewport follows at once.
    void SetRenderArea(float left, float top, float right, float bottom);

    void SetCameraLookAt(const QEVector3& position, const QEVector3& target);
    // Looking straight up or down gives zero right and up rows.
    static void SetCameraMatrixLookAt(Matrix* out, const QEVector3& position, const QEVector3& target);
    // Position, target and direction fields are not changed by these two.
    void SetCameraRot(const QEVector3& position, const QEVector3& rotation);
    void SetCameraMatrix(Matrix* m);
    void CalcMatrices();

    // fieldOfView: horizontal, radians, for a 4:3 picture at scale 1. The
    // projection is loaded into the pipeline at once, current or not.
    void SetProjection(float fieldOfView, float nearPlane, float farPlane);
    void SetAspectRatio(float horizontal, float vertical);
    void UpdateViewFrustum(float horizontalScale, float verticalScale);
    // Returns the previous ortho flag; one view at a time may be in ortho
    // mode (the saved camera matrix is shared).
    bool SetOrtho(bool on);

    // Makes the view current and loads viewport, scissor, lights,
    // projection and matrices.
    void Use();
    // Null: world space.
    void SetLocalToWorldMatrix(Matrix* local);
    // Both draw one quad over the viewport, just short of the far plane,
    // with the depth test off: the depth becomes the far depth. ClearBuffer
    // also writes the colour (low 8 bits of each argument) and leaves the
    // destination alpha on at a (clamped to 0..255); ClearZBuffer leaves
    // the colour and alpha, and the alpha test at always. Matrix slot 1
    // must hold the identity (start-up loads it).
    void ClearZBuffer(bool);
    void ClearBuffer(int red, int green, int blue, int alpha);
    // Out: x, y in ortho units, z the projected depth (outside 0..1: before
    // the near or beyond the far plane).
    void TransformPoint3Dto2D(QEVector3* out, const QEVector3& point);
    // A 2D position at a camera depth to a world point (screen scales not
    // applied).
    void TransformPoint2Dto3D(float x, float y, float depth, QEVector3* out);
    void TransformPoint(IntVector* out, QEVector3* point);
    // The rectangle of ortho space this view shows (beyond 640 x 512 when
    // the screen scales shrink the picture); safeArea keeps 7.5% of the
    // shown extent off each edge. Any output may be null.
    void GetTopLeftBottomRight(float* top, float* left, float* bottom, float* right, bool safeArea);

    // Stored only; material set-up and effects read them.
    void SetFogPlanes(float start, float end) {
        fogStart = start;
        fogEnd = end;
    }
    void SetFogIntensity(float minimum, float maximum) {
        fogIntensityMin = minimum;
        fogIntensityMax = maximum;
    }
    // Index 0 to 2 (others are ignored); each reloads the lights.
    void SetLightDirection(int index, QEVector3* direction);
    void SetLightColor(int index, QEVector4* colour);
    void SetAmbientColor(QEVector4* colour);
    // Loads lights 0 to 2 and channel 0's ambient colour, current or not.
    void UpdateLighting();
    // The same, with hardware lights 0 and 1 as local point lights where
    // point[i] is given (others as the view's directional slot i): the
    // light's world position and own colour, the slot's direction as its
    // spot axis, a 90 degree cos-squared spot and distance attenuation
    // (1, k1, 0).
    struct PointLight {
        QEVector3 position;
        QEVector4 colour;
        f32 k1;
    };
    void LoadHardwareLights(const PointLight* point0, const PointLight* point1);

    static View* pDefaultView;
    static View* pCurrentView;

    // Fields in the documented order (later code reads them directly).
    // Set by look-at cameras only: a camera that sets the matrix leaves it
    // behind, so readers of the camera's place take cameraMatrix's translation.
    QEVector3 cameraPosition;
    QEVector3 lookAtTarget;
    QEVector3 viewDirection;
    Frustum cameraFrustum;
    Frustum worldFrustum;
    u8 bNoDepthWrite;
    u8 bOrtho;
    Matrix cameraMatrix;
    Matrix viewMatrix;
    Matrix projectionMatrix;
    Matrix viewProjectionMatrix;
    f32 renderArea[4]; // left, top, right, bottom
    QEVector4 lightColor[3];
    QEVector4 ambientColor;
    QEVector3 lightDirection[3];
    f32 horizontalScale, verticalScale;
    f32 farPlane, nearPlane;
    f32 fieldOfView;
    f32 fogIntensityMin, fogIntensityMax;
    f32 fogStart, fogEnd;
    f32 gxProjection[7];
    f32 savedGxProjection[7];
};
