// Vehicle wakes and the frame's list of ripple wakes.
#include "game/effects/trails/Wakes.h"

#include <initializer_list>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/effects/QEWake.h"
#include "framework/PXMath.h"
#include "framework/PXWaterVolume.h"
#include "game/effects/trails/Trails.h"
#include "game/flow/services/GameGlobals.h"

void WakeDescriptor::Init() {
    QEPropDescriptor::Init();
    flags |= QEPROP_HANDLES_MISSING_FILES;
}

void Wake::Init() {
    QEProp::Init();
    points.Init(MAX_POINTS);
    box.min = QEVector(-1.0f, -1.0f, -1.0f);
    box.size = QEVector(2.0f, 2.0f, 2.0f);
    if (pDescriptor) {
        // The descriptor holds a single volume pointer, so the wake initialised last is the one it
        // points at; Deinit compares before clearing for that reason.
        pDescriptor->pBoundingVolume = &box;
    }
    matrix.SetIdentity();
    pLocalToWorld = &matrix;
    pMaterial = Material::Create("fx_077");
    pCurrent = nullptr;
    life = spread = minDistSq = distSq = halfWidth = 0.0f;
}

// Forgets the newest pair, so the next Add lays a new one. A minDistance of zero turns reuse off.
// It is squared because Add compares squared lengths.
void Wake::Setup(float lifeSeconds, float spreadWidth, bool, float minDistance) {
    pCurrent = nullptr;
    life = lifeSeconds;
    spread = spreadWidth;
    minDistSq = minDistance * minDistance;
    distSq = 0.0f;
    halfWidth = spread * QERand_Float(0.3f, 0.8f);
}

void Wake::Reset() {
    QEProp::Reset();
    Ribbon_Empty(points);
    pCurrent = nullptr;
    flags &= ~QEPROP_BELOW_WATER;
    box.min = QEVector(-1.0f, -1.0f, -1.0f);
    box.size = QEVector(2.0f, 2.0f, 2.0f);
}

void Wake::Deinit() {
    QEProp::Deinit();
    if (pDescriptor && pDescriptor->pBoundingVolume == &box) {
        pDescriptor->pBoundingVolume = nullptr;
    }
    points.Deinit();
    pCurrent = nullptr;
    if (pMaterial) {
        pMaterial->Destroy();
        pMaterial = nullptr;
    }
}

void Wake::Add(QEVector3 pos, QEVector3 dir, QEVector4 colour, float size, bool segmentStart) {
    if (!points.items) {
        return;
    }
    if (points.count == points.capacity && points.count >= 2) {
        // The oldest is about to be replaced: its successor starts the run.
        points.Get(1)->segmentStart = points.Get(0)->segmentStart;
    }
    bool bNew = true;
    // The gap is measured from the last pair but one, since the newest moves with the emitter.
    // With a minDistance of 30, minDistSq is 900: 20 units away gives 400 and the newest pair is
    // moved, 30 or more lays another.
    if (minDistSq > 0.0f && pCurrent && points.count > 1) {
        const WakeData* before = points.Get(points.count - 2);
        const QEVector3 mid = (before->left + before->right) * 0.5f;
        distSq = (mid - pos).MagSquared();
        if (distSq < minDistSq) {
            bNew = false;
        } else {
            distSq = minDistSq;
        }
    }
    WakeData* p = bNew ? points.Add() : pCurrent;
    pCurrent = p;
    p->segmentStart = segmentStart;
    // Renewed on each call, so a dragged pair does not age until it is left behind.
    p->expiry = gb.gameTime + life;
    p->leftColour = p->rightColour = colour;
    // Update scales this stored colour afresh each time, so the fading does not compound.
    p->base = QEVector(colour.x * 0.9f, colour.y * 0.9f, colour.z * 0.9f);
    p->leftU = 0.0f;
    p->rightU = 1.0f;
    p->spreadVelocity = Normalise(QEVector(-dir.z, 0.0f, dir.x)) * kSpreadSpeed;
    // Drawn once per pair; a new random width on each drag would make the edges flicker.
    if (bNew) {
        halfWidth = size * spread * QERand_Float(0.3f, 0.8f);
    }
    Matrix m;
    m.SetIdentity();
    QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
    PXMath_BuildMatrixFromFwd(&m, dir, &up);
    const QEVector3 lift = QEVector(0.0f, 0.5f, 0.0f);
    p->left = ApplyRotMatrix(QEVector(-halfWidth, 0.0f, 0.0f), &m) + pos + lift;
    p->right = ApplyRotMatrix(QEVector(halfWidth, 0.0f, 0.0f), &m) + pos + lift;
    matrix.SetTranslation(pos);
}

void Wake::Update() {
    const float now = gb.gameTime;
    const float dt = gUpdateTimeDelta;
    for (int i = 0; i < points.count;) {
        WakeData* p = points.Get(i);
        // Expired pairs are taken off the front, which relies on expiries rising from oldest to
        // newest. Add keeps that order while life is unchanged. i stays put because the next pair
        // slides into this index.
        if (p->expiry < now) {
            Ribbon_DropOldest(points);
            if (points.count > 0) {
                points.Get(0)->segmentStart = true;
            } else {
                pCurrent = nullptr;
            }
            continue;
        }
        p->left -= p->spreadVelocity * dt;
        p->right += p->spreadVelocity * dt;
        for (QEVector3* edge : {&p->left, &p->right}) {
            float surface = 0.0f;
            // Probing 10 units down finds the water for an edge slightly above it. An edge in
            // water is set 1 above the surface; elsewhere its height stays.
            if (PXWaterVolume::IsWithin(*edge - QEVector(0.0f, 10.0f, 0.0f), &surface, nullptr)) {
                edge->y = surface + 1.0f;
            }
        }
        // Time since Add last stamped the pair. With a life of 4 the brightness climbs to 1 over
        // the first second, is about 0.65 at 2 seconds and reaches 0 at 3.85.
        const float t = now + life - p->expiry;
        float a = 0.0f;
        if (life > 0.0f) {
            a = t < kFadeIn * life ? t / (kFadeIn * life) : 1.0f - (t - kFadeIn * life) / (kFadeOut * life);
        }
        a = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
        p->leftColour = p->rightColour = QEVector(p->base.x * a, p->base.y * a, p->base.z * a, 1.0f);
        i++;
    }
}

// With five points and marks at 0 and 3, first 0 gives 3 and first 3 gives 2. In range the result
// is at least 1, which Draw's loop needs to advance.
int Wake::GetWakeLength(int first) {
    if (first < 0 || first >= points.count) {
        return 0;
    }
    // The first point opens the run whether or not it is marked, so a run
    // never joins across the next mark.
    int n = 1;
    while (first + n < points.count && !points.Get(first + n)->segmentStart) {
        n++;
    }
    return n;
}

void Wake::Draw() {
    if (points.count < 2) {
        return;
    }
    if (pMaterial) {
        pMaterial->Use();
    }
    QEPrimitive(QEPRIM_TRIANGLESTRIP, 0);
    for (int first = 0; first < points.count;) {
        const int n = GetWakeLength(first);
        if (n >= 2) {
            QEBegin(2 * n);
            for (int k = first; k < first + n; k++) {
                const WakeData* p = points.Get(k);
                float v = (float)k;
                // With distSq 225 and minDistSq 900, pair k gets v = k - 0.75.
                if (p == pCurrent && minDistSq > 0.0f) {
                    // The newest pair's texture slides in as the emitter moves on.
                    v += distSq / minDistSq - 1.0f;
                }
                QESetColor(p->leftColour);
                QESetTexCoord1(0.0f, v);
                QESetPosition(p->left);
                QESetColor(p->rightColour);
                QESetTexCoord1(1.0f, v);
                QESetPosition(p->right);
            }
            QEEnd();
        }
        first += n;
    }
    QEEndPrimitive();
}

// ------------------------------------------------------------------ wake list

namespace {
// Filled from the front without gaps, so the first null marks the end. The wakes are borrowed and
// must last until Draw or resetList.
QEWake* gWakes[WakeList::MAX_WAKES];
// Outlives resetList and Draw; Init zeroes it.
int gWaterVolumeFlag = 0;
} // namespace

void WakeList::Init() {
    resetList();
    gWaterVolumeFlag = 0;
}

// The flag is stored even if the wake is then refused. Scanning to the first empty slot is enough
// to catch duplicates, and a null wake matches that slot and returns false.
bool WakeList::AddToDrawList(QEWake* wake, int flag) {
    if (flag > 0) {
        gWaterVolumeFlag = flag;
    }
    for (QEWake*& slot : gWakes) {
        if (slot == wake) {
            return false;
        }
        if (!slot) {
            slot = wake;
            return true;
        }
    }
    return false;
}

int WakeList::GetWatervolumeFlag() { return gWaterVolumeFlag; }

void WakeList::resetList() {
    for (QEWake*& slot : gWakes) {
        slot = nullptr;
    }
}

void WakeList::Draw() {
    for (QEWake* w : gWakes) {
        if (!w) {
            break;
        }
        w->Draw();
    }
    resetList();
}

void WakeList_ServiceInit() { WakeList::Init(); }
void WakeList_ServiceDraw() { WakeList::Draw(); }
void WakeList_ServiceReset() { WakeList::resetList(); }
u32 WakeList_ServiceFlags() { return (u32)WakeList::GetWatervolumeFlag(); }
