// The kart's skid marks.
#include "game/effects/trails/SkidMark.h"

#include "engine/collision/QECollision.h"
#include "engine/core/QEHeap.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"
#include "framework/PXMath.h"
#include "game/effects/trails/Trails.h"
#include "game/flow/services/GameGlobals.h"

// Lays ribbons of point pairs under a set of wheels and draws them as triangle strips. LoadDone
// frees the tracks, so Setup has to follow it; Setup creates one Track and one queue per wheel,
// sharing the index k. Add appends a pair for each wheel on the ground, Update fades pairs and
// drops expired ones, and Draw splits each queue into runs at the points flagged segmentStart.
// That flag comes from bWasMarking, which Add and Break clear when a wheel stops marking.
void SkidMark::LoadDone() {
    QEProp::LoadDone();
    FreeTracks();
    pMaterial = Material::Create("FX_161");
    bFirstAdd = true;
}

// The queues release their own storage before the array goes. Leaving null pointers and a count of
// 0 makes a second call harmless and turns the loops over the tracks into no-ops.
void SkidMark::FreeTracks() {
    if (pPoints) {
        for (int k = 0; k < trackCount; k++) {
            pPoints[k].Deinit();
        }
    }
    delete[] pPoints;
    delete[] pTracks;
    pPoints = nullptr;
    pTracks = nullptr;
    trackCount = 0;
}

void SkidMark::Deinit() {
    FreeTracks();
    if (pMaterial) {
        pMaterial->Destroy();
        pMaterial = nullptr;
    }
    QEProp::Deinit();
}

void SkidMark::Reset() {
    QEProp::Reset();
    for (int k = 0; k < trackCount; k++) {
        Ribbon_Empty(pPoints[k]);
    }
}

// Replaces earlier tracks; a count or length below 1 just removes them. Drops and half widths are
// copied, but the wheel positions are kept as pointers that Add reads at each call, so they must
// outlive the tracks.
void SkidMark::Setup(int count, QEVector3** wheelPositions, float* drops, float* halfWidths, int pointsPerTrack) {
    FreeTracks();
    if (count < 1 || pointsPerTrack < 1) {
        return;
    }
    pTracks = QE_NEW Track[count];
    pPoints = QE_NEW PXCircularQueue<SkidMarkPoint>[count];
    trackCount = count;
    for (int k = 0; k < count; k++) {
        pTracks[k] = Track{wheelPositions[k], drops[k], halfWidths[k], false};
        pPoints[k].Init(pointsPerTrack);
    }
}

void SkidMark::Break() {
    for (int k = 0; k < trackCount; k++) {
        pTracks[k].bWasMarking = false;
    }
}

void SkidMark::Add(QECollisionResult* hit, const QEVector3& scale, const QEVector3& dir, bool* wheelOnGround) {
    if (!hit) {
        Break();
        return;
    }
    Matrix m;
    m.SetIdentity();
    QEVector3 up = hit->normal;
    // Without a basis nothing is added, yet the runs stay unbroken: the next good hit joins on to
    // the last mark.
    if (!PXMath_BuildMatrixFromFwd(&m, dir, &up)) {
        return;
    }
    const QEVector3 side = ApplyRotMatrix(QEVector(-1.0f, 0.0f, 0.0f), &m);
    const float s = scale.Magnitude();
    for (int k = 0; k < trackCount; k++) {
        Track& t = pTracks[k];
        if (!wheelOnGround[k] || !t.pWheel) {
            t.bWasMarking = false;
            continue;
        }
        SkidMarkPoint* p = pPoints[k].Add();
        if (pPoints[k].count == 1) {
            p->segmentStart = bFirstAdd;
        } else {
            // Read before bWasMarking is set below: a wheel that was off the ground starts a new
            // run and isn't joined across the gap.
            p->segmentStart = !t.bWasMarking || bFirstAdd;
        }
        p->expiry = gb.gameTime + kLife;
        p->colour = QEVector(0.1f, 0.1f, 0.1f, 1.0f);
        const QEVector3 across = side * (t.halfWidth * s);
        // The drop goes straight down and the lift along the surface normal. On flat ground with a
        // drop of 10 and s = 1 the pair lies 8.5 below the wheel position.
        const QEVector3 lift = hit->normal * kLift - QEVector(0.0f, s * t.drop, 0.0f);
        p->left = *t.pWheel + across + lift;
        p->right = *t.pWheel - across + lift;
        t.bWasMarking = true;
    }
    bFirstAdd = false;
}

void SkidMark::Update() {
    const float now = gb.gameTime;
    for (int k = 0; k < trackCount; k++) {
        PXCircularQueue<SkidMarkPoint>& q = pPoints[k];
        for (int i = 0; i < q.count;) {
            SkidMarkPoint* p = q.Get(i);
            if (p->expiry <= now) {
                // Points enter with the same life, so the first expired one found is the oldest.
                // The queue shifts down, hence i stays.
                Ribbon_DropOldest(q);
                if (q.count > 0) {
                    q.Get(0)->segmentStart = true;
                }
                continue;
            }
            // Half the seconds left, capped at 1: 3 s left gives 1, 1 s gives 0.5.
            const float a = 0.5f * (p->expiry - now);
            p->colour.w = a < 1.0f ? a : 1.0f;
            i++;
        }
    }
}

void SkidMark::Draw() {
    View* view = View::GetCurrent();
    if (view) {
        view->bNoDepthWrite = 1;
    }
    if (pMaterial) {
        pMaterial->Use();
    }
    QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT, 9);
    for (int k = 0; k < trackCount; k++) {
        PXCircularQueue<SkidMarkPoint>& q = pPoints[k];
        for (int first = 0; first < q.count;) {
            // A run goes up to the next point that starts one.
            int n = 1;
            while (first + n < q.count && !q.Get(first + n)->segmentStart) {
                n++;
            }
            // A lone point spans no quad. Five points with starts at 0 and 3 give strips of 6 and
            // 4 vertices.
            if (n >= 2) {
                QEBegin(2 * n);
                float v = 0.0f;
                for (int i = first; i < first + n; i++) {
                    const SkidMarkPoint* p = q.Get(i);
                    QESetColor(p->colour);
                    QESetTexCoord1(0.0f, v);
                    QESetPosition(p->left);
                    QESetTexCoord1(1.0f, v);
                    QESetPosition(p->right);
                    v += 0.25f;
                }
                QEEnd();
            }
            first += n;
        }
    }
    QEEndPrimitive();
    if (view) {
        view->bNoDepthWrite = 0;
    }
}
