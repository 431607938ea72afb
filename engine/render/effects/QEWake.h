// Wakes: the expanding ring ripples a character leaves on water. A trail of
// ripples is dropped along its path while it moves (AddNextPoint every
// frame) and single ripples for footsteps and splashes; each frame the live
// ripples are rendered as a signed slope map into the 128 x 128 frame-buffer
// area right of the picture, copied into an 8-bit texture and laid over the
// water as a rectangle covering them all, lighter on one side of each ring
// and darker on the other.
//
// The owner calls Init, AddNextPoint / AddSingleRipple, Update every frame,
// and Draw in the frame's wake pass; Deinit at the end. Times come from
// gUpdateTimeDelta. Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class Material;

class QEWake {
public:
    static constexpr int MAX_RIPPLES = 30;

    struct Ripple {
        QEVector3 position;
        f32 radius;
        f32 age; // seconds
        f32 strength;
    };

    // Creates the 128 x 128 render texture (raw format 64, the settings of
    // the material definition `name`) and the ripple slope texture
    // ("<name>__3"); every ripple starts expired. A trail speed or maximum
    // age of 0 gives a spacing of 0: no trail points are dropped.
    void Init(const char* name, float trailSpeed, float maxAge);
    void Deinit();
    // Drops trail ripples every point spacing between the last point and
    // pos (the ripple speed counts as distance too, so a wake standing
    // still keeps dropping them); a frame without a call restarts the trail
    // at the next point.
    void AddNextPoint(const QEVector3& pos, float strength, float radius);
    void AddSingleRipple(const QEVector3& pos, float strength, float radius);
    // Ages and grows the live ripples and sets the bounds.
    void Update();
    // Renders the slope map and lays it over the scene; nothing when every
    // ripple has expired or the bounds have no area. The current view is
    // used again afterwards (View::Use).
    void Draw();

    // A 64 x 64 RGBA8 slope texture of one ripple, 128 meaning flat.
    static Material* CreateRipple(const char* name, float sharpness, bool slope);
    // The ripple's height at (x, y), the ring lying between radius
    // 1 - 1 / sharpness and 1.
    static float GetHeight(float x, float y, float sharpness);

    // Fields in the documented order.
    f32 rippleSpeed; // world units a second; radii grow at twice this
    f32 trailSpeed;
    f32 maxAge;
    bool bPointAddedLastUpdate;
    bool bPointAddedThisUpdate;
    Ripple ripples[MAX_RIPPLES];
    s32 newest; // ring index of the newest ripple; new ones go before it
    f32 distanceAccumulator;
    f32 pointSpacing;
    QEVector4 lastPoint;
    Material* pRippleMaterial;
    Material* pWakeMaterial;
    f32 bounds[4]; // minimum x, minimum z, maximum x, maximum z

private:
    Ripple& NewRipple();
};
