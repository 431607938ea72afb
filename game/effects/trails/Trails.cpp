// The three ribbon trails and the gameplay props' trail entries.
#include "game/effects/trails/Trails.h"

#include "engine/core/QEHeap.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"

namespace {

// Builds three kinds of ribbon from pairs of edge points: Update feeds a circular queue and Draw
// turns it into one triangle strip, oldest pair first. The glide trail adds pairs on a timer and
// bends them with a smoothing pair, the boomerang trail stores a pair at every second update, and
// the missile trail emits pairs at a set rate and ages them. Each needs its queue allocated, by
// Init or Setup, before pairs are stored. The service functions at the end wrap a heap-allocated
// glide trail behind a void pointer.
void UseMaterial(Material* m) {
    if (m) {
        m->Use();
    }
}

void DestroyMaterial(Material** m) {
    if (*m) {
        (*m)->Destroy();
        *m = nullptr;
    }
}

const int kStripUnlit = QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT;

} // namespace

// ------------------------------------------------------------------ glide trail

void GlideTrail::Init(int pointCount, const char* materialName) {
    pMaterial = Material::Create(materialName ? materialName : "R_GlideTrail");
    points.Init(pointCount);
    colour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
}

void GlideTrail::Deinit() {
    DestroyMaterial(&pMaterial);
    points.Deinit();
}

void GlideTrail::Clear() { Ribbon_Empty(points); }

// While enabled, adds the current pair when the timer runs out and otherwise moves the newest pair
// along with the edges. While disabled it drops one pair per call, so the owner has to keep
// calling for the ribbon to shrink away.
void GlideTrail::Update(QEVector3 edge1, QEVector3 edge0, int flags, float lift) {
    edge1.y += lift;
    edge0.y += lift;
    if (bEnabled && points.items) {
        addTimer -= gUpdateTimeDelta;
        const GlideTrailPoint current = {edge0, edge1};
        if (addTimer <= 0.0f) {
            // With two points in the queue both pending pairs belong to this ribbon; after Clear
            // they may still hold positions of the old one.
            if (points.count >= 2) {
                // A pair ahead of the last one along its motion, so the
                // ribbon bends instead of kinking.
                GlideTrailPoint* smooth = points.Add();
                // Along one axis, with pending[1] at 0, pending[0] at 7 and the current edge at
                // 14, the blend gives 10 and the motion term adds 1, so the extra point lands at
                // 11.
                smooth->edge0 = Lerp(pending[0].edge0, current.edge0, kSmoothBlend) +
                                (pending[0].edge0 - pending[1].edge0) * (1.0f / 7.0f);
                smooth->edge1 = Lerp(pending[0].edge1, current.edge1, kSmoothBlend) +
                                (pending[0].edge1 - pending[1].edge1) * (1.0f / 7.0f);
            }
            // Set afresh, not added to, so a long frame causes one addition and no burst to catch
            // up.
            addTimer = kAddInterval;
            *points.Add() = current;
            pending[1] = pending[0];
            pending[0] = current;
        } else if (points.count >= 2) {
            // The head follows the edges between additions.
            *points.Last() = current;
            pending[0] = current;
        }
    } else if (!bEnabled) {
        Ribbon_DropOldest(points);
        // The first update after enabling then adds a pair at once.
        addTimer = 0.0f;
    }
    // With neither flag the colour stays as it was, so a tint lasts until another flag or
    // SetColour replaces it.
    if (flags & FLAG_BLUE) {
        colour = QEVector(0.2f, 0.2f, 1.0f, 1.0f);
    } else if (flags & FLAG_ORANGE) {
        colour = QEVector(1.0f, 0.4f, 0.15f, 1.0f);
    }
}

void GlideTrail::Draw() {
    const int n = points.count;
    // One pair makes no quad, and the step below would divide by zero.
    if (n < 2) {
        return;
    }
    UseMaterial(pMaterial);
    QEPrimitive(kStripUnlit, 0);
    QEBegin(2 * n);
    QESetColor(colour);
    const float step = 1.0f / (float)(n - 1);
    for (int i = 0; i < n; i++) {
        const GlideTrailPoint* p = points.Get(i);
        // Runs from 1 at the oldest pair to 0 at the newest: five pairs give 1, 0.75, 0.5, 0.25
        // and 0.
        const float v = 1.0f - step * (float)i;
        QESetTexCoord1(1.0f, v);
        QESetPosition(p->edge0);
        QESetTexCoord1(0.875f, v);
        QESetPosition(p->edge1);
    }
    QEEnd();
    QEEndPrimitive();
}

void GlideTrail::Teleport(const QEVector3& offset) {
    for (int i = 0; i < points.count; i++) {
        points.Get(i)->edge0 += offset;
        points.Get(i)->edge1 += offset;
    }
    // The pending pairs move too; otherwise the next smoothing pair would be pulled towards the
    // place the owner left.
    for (GlideTrailPoint& p : pending) {
        p.edge0 += offset;
        p.edge1 += offset;
    }
}

// ------------------------------------------------------------------ boomerang trail

void BoomerangTrail::Init(const char* materialName, float brightness) {
    pMaterial = Material::Create(materialName);
    nodes.Init(NODES);
    headBrightness = brightness;
    Reset();
}

void BoomerangTrail::Deinit() {
    DestroyMaterial(&pMaterial);
    nodes.Deinit();
}

void BoomerangTrail::Reset() {
    Ribbon_Empty(nodes);
    updateCounter = 0;
}

// The current pair is kept at each call for Draw's head, but a node is stored at even counts only.
// After an even call the newest node therefore equals the current pair.
void BoomerangTrail::Update(const QEVector3& a, const QEVector3& b) {
    currentA = a;
    currentB = b;
    updateCounter++;
    if ((updateCounter & 1) == 0 && nodes.items) {
        *nodes.Add() = TrailNode{a, b};
    }
}

void BoomerangTrail::Draw() {
    UseMaterial(pMaterial);
    QEPrimitive(kStripUnlit, 1);
    const int n = nodes.count;
    // On an odd counter the current pair is one the nodes do not hold yet,
    // so the ribbon has one more distinct step.
    float step = 0.0f;
    if (n > 1) {
        step = (updateCounter & 1) ? 1.0f / (float)n : 1.0f / (float)(n - 1);
    }
    if (n >= 1) {
        // One pair more than the nodes, for the head. With five nodes an odd counter gives v = 1,
        // 0.8, 0.6, 0.4, 0.2 and then 0 at the head; an even one gives 1, 0.75, 0.5, 0.25, 0 and a
        // head that coincides with the last node.
        QEBegin(2 * (n + 1));
        QESetColor(1.0f, 1.0f, 1.0f, 1.0f);
        float v = 1.0f;
        for (int i = 0; i < n; i++) {
            const TrailNode* node = nodes.Get(i);
            QESetTexCoord1(0.0f, v);
            QESetPosition(node->a);
            QESetTexCoord1(1.0f, v);
            QESetPosition(node->b);
            v -= step;
        }
        QESetColor(headBrightness, headBrightness, headBrightness, 1.0f);
        QESetTexCoord1(0.0f, 0.0f);
        QESetPosition(currentA);
        QESetTexCoord1(1.0f, 0.0f);
        QESetPosition(currentB);
        QEEnd();
    }
    QEEndPrimitive();
}

// ------------------------------------------------------------------ missile trail

void MissileTrail::Init() {
    QEProp::Init();
    pMaterial = nullptr;
}

// May be called again to change the trail: the old material and points are released first. It
// doesn't turn emission on; Reset does, so a new trail needs both. The queue holds at least one
// point because Update divides by its capacity.
void MissileTrail::Setup(const char* materialName, int pointCount, float rate) {
    DestroyMaterial(&pMaterial);
    pMaterial = Material::Create(materialName);
    emitTimer = 0.0f;
    emitRate = rate;
    points.Deinit();
    points.Init(pointCount > 0 ? pointCount : 1);
}

void MissileTrail::Reset() {
    QEProp::Reset();
    bEmitting = true;
    emitTimer = 0.0f;
    Ribbon_Empty(points);
}

void MissileTrail::Deinit() {
    QEProp::Deinit();
    DestroyMaterial(&pMaterial);
    points.Deinit();
}

void MissileTrail::Update(const QEVector3& pos, const QEVector3& back, float spread) {
    // A rate of 0 or less emits nothing (its point life would be unbounded).
    if (!points.items || emitRate <= 0.0f) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    const float n = (float)points.capacity;
    // With 20 points at 10 per second a point lives 2 s. For a dt of 0.02, s is 0.01, the share of
    // that life which passes in this update.
    const float life = n / emitRate;
    const float s = dt * emitRate / n;
    for (int i = 0; i < points.count;) {
        TrailData* p = points.Get(i);
        p->life -= dt;
        if (p->life < 0.0f) {
            // Points get equal lives in order of emission, so the expired one is the oldest. The
            // next moves into its index, so i stays.
            Ribbon_DropOldest(points);
            continue;
        }
        if (i == 0) {
            p->alpha = 0.0f; // the tail always fades into nothing
        } else if (p->life > 0.9f * life) {
            // Fades in over the first tenth of the life and out over the last half. With s = 0.01
            // alpha rises by 0.1 per update, then later falls by 0.02.
            p->alpha = p->alpha + s / 0.1f < 1.0f ? p->alpha + s / 0.1f : 1.0f;
        } else if (p->life < 0.5f * life) {
            p->alpha = p->alpha - s / 0.5f > 0.0f ? p->alpha - s / 0.5f : 0.0f;
        }
        p->leftV += s;
        p->rightV += s;
        i++;
    }
    emitTimer -= dt;
    // The timer runs on while emission is off, so the first update after it resumes can emit at
    // once. At most one point comes per call.
    if (emitTimer > 0.0f || !bEmitting) {
        return;
    }
    emitTimer = 1.0f / emitRate;
    TrailData* p = points.Add();
    p->life = life;
    p->alpha = 0.0f;
    p->leftV = 0.0f;
    p->rightV = s;
    // A random half width for each point roughens the edges: a spread of 10 gives 8 to 12 to
    // either side for a level back of length 1.
    const float w = QERand_Float(0.8f * spread, 1.2f * spread);
    // Back turned a quarter turn about the vertical, not normalised: a trail
    // straight down gets no width (kept: missiles rarely dive vertically).
    const QEVector3 side = QEVector(back.z, back.y, -back.x);
    p->left = pos - side * w;
    p->right = pos + side * w;
}

void MissileTrail::Draw() {
    const int n = points.count;
    if (n < 2) {
        return;
    }
    UseMaterial(pMaterial);
    QEPrimitive(kStripUnlit, 0);
    QEBegin(2 * n);
    for (int i = 0; i < n; i++) {
        const TrailData* p = points.Get(i);
        // Alpha goes into the colour channels, so a fading point darkens while its own alpha stays
        // 1.
        QESetColor(p->alpha, p->alpha, p->alpha, 1.0f);
        QESetTexCoord1(0.0f, p->leftV);
        QESetPosition(p->left);
        QESetTexCoord1(1.0f, p->rightV);
        QESetPosition(p->right);
    }
    QEEnd();
    QEEndPrimitive();
}

// ------------------------------------------------------------------ prop services

void* GlideTrail_ServiceCreate(int length) {
    if (length < 1) {
        return nullptr;
    }
    GlideTrail* t = QE_NEW GlideTrail();
    if (t) {
        t->Init(length, nullptr);
    }
    return t;
}

void GlideTrail_ServiceClear(void* trail) { static_cast<GlideTrail*>(trail)->Clear(); }

void GlideTrail_ServiceSetActive(void* trail, bool bActive) { static_cast<GlideTrail*>(trail)->bEnabled = bActive; }

void GlideTrail_ServiceUpdate(void* trail, const QEVector3& edge0, const QEVector3& edge1) {
    // The edges swap places here because GlideTrail::Update takes edge1 first. Flags of 0 keep the
    // white set by Init.
    static_cast<GlideTrail*>(trail)->Update(edge1, edge0, 0, 0.0f);
}

void GlideTrail_ServiceDraw(void* trail) { static_cast<GlideTrail*>(trail)->Draw(); }

// The cast restores the type so that delete runs the destructor; a trail from
// GlideTrail_ServiceCreate must end here and not through a delete of the void pointer.
void GlideTrail_ServiceDestroy(void* trail) {
    GlideTrail* t = static_cast<GlideTrail*>(trail);
    t->Deinit();
    delete t;
}
