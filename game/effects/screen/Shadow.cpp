/*
 * Draws model shadows through a replaceable set of renderer functions. Init links a shadow into
 * one global list, which Shadow_Draw walks inside a single shadow scene; each draw places the
 * light, lets AvoidCamera shift it or call the draw off, and then renders. Because the list holds
 * plain pointers into its members, a shadow must be taken out with Deinit before its memory goes.
 * The service functions lend shadows from a static pool and use their addresses as handles.
 */
#include "game/effects/screen/Shadow.h"

#include <cctype>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEProp.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "engine/render/effects/QEShadow.h"
#include "engine/render/View.h"
#include "platform/os.h"

ShadowRenderer gShadowRenderer = {QEShadow_BeginScene, QEShadow_Render, QEShadow_EndScene};

namespace {

bool gbShadowsEnabled = true;
StencilShadow* gpShadowList = nullptr;
int gBeginCount = 0;

// The far cap's extra length beyond the volume.
constexpr float kCapLength = 100.0f;

bool AnyOn() {
    for (StencilShadow* s = gpShadowList; s; s = s->pNext) {
        if (s->bOn) {
            return true;
        }
    }
    return false;
}

// The second character is read only after the first has matched, so an empty name stops at its
// terminator. The cast matters because tolower is undefined for negative characters other than
// EOF.
bool IsShadowOnlyName(const char* name) {
    return name && std::tolower((unsigned char)name[0]) == 's' && name[1] == '_';
}

} // namespace

void Shadow_Enable(bool bOn) { gbShadowsEnabled = bOn; }

void Shadow_BeginDraw() {
    if (gBeginCount++ == 0) {
        gShadowRenderer.BeginScene();
    }
}

void Shadow_EndDraw() {
    // An end without a begin changes nothing, so the count stays at zero or above.
    if (gBeginCount > 0 && --gBeginCount == 0) {
        gShadowRenderer.EndScene(true, false, nullptr);
    }
}

void Shadow_Draw() {
    if (!gbShadowsEnabled || !AnyOn()) {
        return;
    }
    View* view = View::GetCurrent();
    Shadow_BeginDraw();
    for (StencilShadow* s = gpShadowList; s; s = s->pNext) {
        if (!s->bOn || !s->pModel) {
            continue;
        }
        BoundingVolume* box = s->pModel->GetBoundingVolume(-1);
        // With no view or no box there is nothing to test against, and the shadow is drawn rather
        // than dropped.
        if (!view || !box || view->worldFrustum.IsVisible(s->pModel->GetLocalToWorld(), box)) {
            s->Draw();
        }
    }
    Shadow_EndDraw();
}

void StencilShadow::Init(Model* model, float volumeLength_, QEVector3* lightDir, float lightDistance_, QEProp* owner) {
    pModel = model;
    pOwner = owner;
    if (model) {
        const int n = model->GetNmbrOfSubObjects(SUBOBJECT_MESH);
        for (int i = 0; i < n; i++) {
            if (IsShadowOnlyName(model->GetSubObjectName(SUBOBJECT_MESH, i))) {
                model->EnableSubObject(SUBOBJECT_MESH, i, false, 1);
            }
        }
    }
    volumeLength = volumeLength_;
    lightDistance = lightDistance_;
    lightDirection = lightDir ? *lightDir : QEVector(1.0f, -1000.0f, 0.0f);
    lightPosition = QEVector(0.0f, 0.0f, 0.0f);
    minLightDistance = 200.0f;
    radiusFactor = 1.0f;
    lengthFactor = 1.0f;
    BoundingVolume* box = model ? model->GetBoundingVolume(-1) : nullptr;
    // Half the box's diagonal, the radius of the sphere round it: sides 60, 80 and 0 give 50. It
    // is measured once, here.
    radius = box ? 0.5f * box->size.Magnitude() : 0.0f;
    bOn = true;
    bSkip = false;
    // Call Deinit before a second Init on the same shadow. Linking it again while it heads the
    // list would make pNext point to itself, and walks of the list would never end.
    pNext = gpShadowList;
    gpShadowList = this;
}

void StencilShadow::Deinit() {
    for (StencilShadow** link = &gpShadowList; *link; link = &(*link)->pNext) {
        if (*link == this) {
            *link = pNext;
            pNext = nullptr;
            return;
        }
    }
}

QEVector3 StencilShadow::GetModelCentre() {
    BoundingVolume* box = pModel ? pModel->GetBoundingVolume(-1) : nullptr;
    if (!box) {
        return pModel ? *pModel->GetLocalToWorld()->Translation3() : QEVector(0.0f, 0.0f, 0.0f);
    }
    const QEVector3 local = box->min + box->size * 0.5f;
    return ApplyMatrix(local, pModel->GetLocalToWorld());
}

// The direction is not normalised, so the distance counts in lengths of it: the default (1, -1000,
// 0) with distance 1 puts the light at the centre plus (-1, 1000, 0).
void StencilShadow::GetLightPos(QEVector3* out) { *out = GetModelCentre() - lightDirection * lightDistance; }

void StencilShadow::Draw() {
    QEVector3 light;
    GetLightPos(&light);
    Draw(&light, true);
}

void StencilShadow::Draw(const QEVector3* lightPos, bool bAvoidCamera) {
    if (pOwner) {
        QELevelChunk* chunk = gQE.GetWorkingChunk();
        if (!gQE.IsEnabled(pOwner, chunk ? chunk->id : -1)) {
            return;
        }
    }
    lightPosition = *lightPos;
    bSkip = false;
    if (bAvoidCamera) {
        const QEVector3 centre = GetModelCentre();
        QEVector3 d = lightPosition - centre;
        const float distance = d.Magnitude();
        if (distance < minLightDistance) {
            // A light on the centre gives no direction to push it along, and dividing by the
            // distance would fail.
            if (distance < 0.001f) {
                return;
            }
            d = d / distance;
            lightPosition = centre + d * minLightDistance;
        } else {
            d = d / distance;
        }
        AvoidCamera(centre, d, distance);
    }
    if (!bSkip) {
        gShadowRenderer.Render(pModel, lightPosition, volumeLength * lengthFactor, lightPosition);
    }
}

// Treats the volume as a cone that starts at the model's sphere and widens away from the light,
// with a tapering cap behind it. d is the unit vector from the centre to the light. A camera
// inside the sphere sets bSkip; one inside the cone or the cap makes the light move sideways.
void StencilShadow::AvoidCamera(const QEVector3& centre, const QEVector3& d, float distance) {
    View* view = View::GetCurrent();
    if (!view) {
        return;
    }
    const QEVector3 camera = *view->cameraMatrix.Translation3();
    const float r = radiusFactor * radius;
    const float margin = 1.5f * view->nearPlane;
    const float length = volumeLength;
    // Similar triangles from the light give the cone's reach and far radius. With r 50, length 300
    // and distance 200, the reach is 300 + 50 * 500 / 200 = 425 and the far radius 50 * 625 / 200
    // = 156.25, plus the margin.
    const float farExtent = length + r * (length + distance) / distance;
    const float farRadius = r * (farExtent + distance) / distance + margin;
    if ((camera - centre).Magnitude() <= r + margin) {
        bSkip = true;
        return;
    }
    const QEVector3 axis = -d * farExtent;
    const float axis2 = axis.Dot();
    if (axis2 == 0.0f) {
        return;
    }
    const float t = (camera - centre).Dot(axis) / axis2;
    if (t < 0.0f) {
        return;
    }
    if (t < 1.0f) {
        const QEVector3 q = centre + axis * t;
        const float allowed = (r + margin) + t * (farRadius - (r + margin));
        const QEVector3 toAxis = q - camera;
        if (toAxis.Dot() <= allowed * allowed) {
            const float off = toAxis.Magnitude();
            const QEVector3 e = off > 0.0f ? toAxis / off : QEVector(0.0f, 0.0f, 0.0f);
            // The cone pivots about the model's centre, so moving the light towards the camera
            // swings the shaft away from it. The shift is scaled by the lever arms: 40 units short
            // at t 0.5, with distance 200 and reach 425, moves the light by 40 * 200 / 212.5,
            // about 37.6.
            lightPosition -= e * ((allowed - off) * distance / (t * farExtent));
        }
        return;
    }
    const QEVector3 farEnd = centre + axis;
    const float capLength = kCapLength + farExtent + margin;
    // Only the stretch past the cone's end remains, kCapLength plus the margin long. The allowed
    // radius shrinks along it to zero, so at t2 0.25 three quarters of farRadius is left.
    const QEVector3 cap = -d * capLength - axis;
    const float cap2 = cap.Dot();
    const float t2 = (camera - farEnd).Dot(cap) / (cap2 != 0.0f ? cap2 : 1.0f);
    if (t2 < 0.0f || t2 >= 1.0f) {
        return;
    }
    const QEVector3 q2 = farEnd + cap * t2;
    const float allowed2 = farRadius * (1.0f - t2);
    const QEVector3 toCap = q2 - camera;
    if (toCap.Dot() <= allowed2 * allowed2) {
        const float off = toCap.Magnitude();
        const QEVector3 e = off > 0.0f ? toCap / off : QEVector(0.0f, 0.0f, 0.0f);
        lightPosition -= e * ((allowed2 - off) * distance / (farExtent + t2 * (capLength - farExtent)));
    }
}

// ---------------------------------------------------------- the services

namespace {

constexpr int kShadowPool = 64;
struct PooledShadow {
    StencilShadow shadow;
    bool bUsed;
};
PooledShadow gPool[kShadowPool];
bool gbPoolFullLogged = false;

} // namespace

void* Shadow_ServiceInit(Model* model, float volumeLength, QEVector3* lightDir, float lightDistance, QEProp* owner) {
    for (PooledShadow& p : gPool) {
        if (!p.bUsed) {
            p.bUsed = true;
            p.shadow.Init(model, volumeLength, lightDir, lightDistance, owner);
            return &p.shadow;
        }
    }
    if (!gbPoolFullLogged) {
        gbPoolFullLogged = true;
        OSReport("effects: all %d shadows in use, prop %d gets none\n", kShadowPool, owner ? owner->id : 0);
    }
    return nullptr;
}

void Shadow_ServiceSetVisible(void* shadow, bool bVisible) {
    if (shadow) {
        static_cast<StencilShadow*>(shadow)->bOn = bVisible;
    }
}

// The handle is compared with the pool's addresses before it is used, so null, a foreign pointer
// or a second release does nothing. The shadow leaves the list before its slot is free for reuse.
void Shadow_ServiceDeinit(void* shadow) {
    for (PooledShadow& p : gPool) {
        if (&p.shadow == shadow && p.bUsed) {
            p.shadow.Deinit();
            p.bUsed = false;
        }
    }
}
