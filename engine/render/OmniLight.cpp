// The omni-light pool and its searches.
#include "engine/render/OmniLight.h"

#include <cstring>

#include "engine/core/PtrList.h"
#include "engine/render/View.h"

s32 OmniLight::totalEnabled = 0;

namespace {

PtrListDL<OmniLight> lightList;
bool bPoolReady = false;
u8 bSuspendAll = 0;

// Compares squares to avoid a root. With radius 2 and range 3 the reach is 5: a light at distance
// 4 passes (16 < 25), one at exactly 5 does not.
bool Qualifies(const OmniLight* l, const QEVector3& centre, float radius) {
    f32 reach = radius + l->range;
    return l->bEnabled && SquareDistance(centre, l->position) < reach * reach;
}

// Tested before a search touches lightList, which is usable only between init and deinit. A zero
// totalEnabled also saves walking the pool.
bool SearchesOff() { return !bPoolReady || bSuspendAll || OmniLight::totalEnabled == 0; }

// Squared distance to the current view's camera (the camera matrix's
// translation); without a current view every light is at distance 0.
f32 CameraDistance(const OmniLight* l) {
    View* v = View::GetCurrent();
    return v ? SquareDistance(l->position, *v->cameraMatrix.Translation3()) : 0.0f;
}

} // namespace

// A zero range stores zero reciprocals instead of dividing by zero. Range 4 gives 16, 0.25 and
// 0.0625.
void OmniLight::SetRange(f32 r) {
    range = r;
    rangeSquared = r * r;
    recipRange = r != 0.0f ? 1.0f / r : 0.0f;
    recipRangeSquared = r != 0.0f ? 1.0f / rangeSquared : 0.0f;
}

// Counts only real changes, so enabling twice adds one. Writing bEnabled directly would leave
// totalEnabled wrong, and a total of 0 switches the searches off.
void OmniLight::Enable(bool bOn) {
    if (bOn && !bEnabled) {
        totalEnabled++;
    } else if (!bOn && bEnabled) {
        totalEnabled--;
    }
    bEnabled = bOn ? 1 : 0;
}

// Falloff is linear in the squared distance: at distance 5 with range 10, t is 0.25 and the
// falloff 0.75; a dot product of -0.5 then scales the colour by 0.375. A zero range gives t = 1
// and so black.
QEVector4 OmniLight::CalculateColor(const QEVector3& point, const QEVector3& normal) {
    QEVector3 v = point - position;
    f32 d2 = v.MagSquared();
    f32 t = rangeSquared > 0.0f ? d2 / rangeSquared : 1.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    f32 falloff = 1.0f - t;
    // Must follow the squared distance above, which needs the vector's full length.
    v.Normalise();
    f32 k = v.Dot(normal);
    k = falloff * (k < 0.0f ? -k : k);
    return {colour.x * k, colour.y * k, colour.z * k, 1.0f};
}

void OmniLight_InitModule() {
    if (bPoolReady) {
        OmniLight_DeinitModule();
    }
    lightList.Init("OmniLights", OMNILIGHT_POOL_SIZE);
    bPoolReady = true;
    bSuspendAll = 0;
    OmniLight::totalEnabled = 0;
}

void OmniLight_DeinitModule() {
    if (bPoolReady) {
        lightList.Deinit();
    }
    bPoolReady = false;
    OmniLight::totalEnabled = 0;
}

OmniLight* OmniLight_Create() {
    if (!bPoolReady) {
        return nullptr;
    }
    OmniLight* l = lightList.Get();
    if (l) {
        // A new light starts disabled with range 0. Clearing bEnabled here bypasses the count,
        // which holds because OmniLight_Destroy disables a light before giving it back.
        memset((void*)l, 0, sizeof(*l));
    }
    return l;
}

void OmniLight_Destroy(OmniLight* light) {
    if (!light || !bPoolReady) {
        return;
    }
    light->Enable(false);
    lightList.Destroy(light);
}

bool OmniLight_SuspendAll(bool bSuspend) {
    bool previous = bSuspendAll != 0;
    bSuspendAll = bSuspend ? 1 : 0;
    return previous;
}

bool OmniLight_IsLit(const QEVector3& centre, float radius) {
    if (SearchesOff()) {
        return false;
    }
    // The pool's pointer array ends with a null, which stops the walk.
    for (OmniLight** p = lightList.Begin(); *p; p++) {
        if (Qualifies(*p, centre, radius)) {
            return true;
        }
    }
    return false;
}

OmniLight* OmniLight_FindNearest(const QEVector3& centre, float radius) {
    if (SearchesOff()) {
        return nullptr;
    }
    OmniLight* best = nullptr;
    f32 bestDistance = 0.0f;
    for (OmniLight** p = lightList.Begin(); *p; p++) {
        if (!Qualifies(*p, centre, radius)) {
            continue;
        }
        f32 d = CameraDistance(*p);
        if (!best || d < bestDistance) {
            best = *p;
            bestDistance = d;
        }
    }
    return best;
}

// An insertion sort that never holds more than limit lights. With limit 2 and distances 4 and 9
// kept, a light at 6 gets position 1 and replaces the 9, while one at 12 gets position 2 and is
// skipped. The out array needs room for the smaller of max and the pool size.
int OmniLight_FindNearestGroup(const QEVector3& centre, float radius, OmniLight** out, int max) {
    if (SearchesOff() || max <= 0) {
        return 0;
    }
    OmniLight* kept[OMNILIGHT_POOL_SIZE];
    f32 dist[OMNILIGHT_POOL_SIZE];
    int limit = max < OMNILIGHT_POOL_SIZE ? max : OMNILIGHT_POOL_SIZE;
    int n = 0;
    for (OmniLight** p = lightList.Begin(); *p; p++) {
        if (!Qualifies(*p, centre, radius)) {
            continue;
        }
        f32 d = CameraDistance(*p);
        // Behind lights of equal distance; a full list drops its last.
        int at = n;
        while (at > 0 && dist[at - 1] > d) {
            at--;
        }
        if (at >= limit) {
            continue;
        }
        // A growing list shifts into the new place n; a full one shifts over its last entry.
        int last = n < limit ? n : limit - 1;
        for (int i = last; i > at; i--) {
            kept[i] = kept[i - 1];
            dist[i] = dist[i - 1];
        }
        kept[at] = *p;
        dist[at] = d;
        if (n < limit) {
            n++;
        }
    }
    for (int i = 0; i < n; i++) {
        out[i] = kept[i];
    }
    return n;
}
