/*
 * Answers water queries by walking a global list of descriptors and, under each, its chain of
 * instances. Init links a descriptor in and Deinit takes it out, while LoadDone turns an
 * instance's placement into the box that the queries test. Where volumes overlap, the results are
 * merged: the highest top wins and the kinds are ORed together. GetWaterHeight first finds the
 * ground with a ray and then puts that point through IsWithin.
 */
#include "framework/PXWaterVolume.h"

#include <cmath>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "platform/os.h"

PXWaterVolumeDescriptor* PXWaterVolumeDescriptor::pFirstDesc = nullptr;

void PXWaterVolumeDescriptor::Init() {
    QEPropDescriptor::Init();
    volumeType = 0;
    // Needs a Deinit before any second Init: pushing a descriptor already at the front would make
    // it its own successor, and the list walks would not end.
    pNext = pFirstDesc;
    pFirstDesc = this;
}

void PXWaterVolumeDescriptor::Deinit() {
    QEPropDescriptor::Deinit();
    // Walks the links rather than the nodes, so removing the front entry needs no special case; a
    // descriptor not on the list changes nothing there.
    for (PXWaterVolumeDescriptor** link = &pFirstDesc; *link; link = &(*link)->pNext) {
        if (*link == this) {
            *link = pNext;
            break;
        }
    }
    pNext = nullptr;
}

bool PXWaterVolumeDescriptor::LoadLine(QEIniLine* line) {
    const bool bBase = QEPropDescriptor::LoadLine(line);
    if (!pTypeNames || !line->IsField("volumeType")) {
        return bBase;
    }
    for (int w = 0; w < line->wordCount; w++) {
        const char* word = line->GetString(w);
        for (const PXWaterVolumeTypeName* t = pTypeNames; word && t->name; t++) {
            if (!Str_CompareIgnoreCase(word, t->name)) {
                volumeType |= t->bit;
            }
        }
    }
    return true;
}

QEPropDescriptor* PXWaterVolumeDescriptor::Create() { return QE_NEW PXWaterVolumeDescriptor; }

void PXWaterVolume::LoadDone() {
    QEProp::LoadDone();
    Matrix& m = loadInfo.matrix;
    // The Y range is exact only while the X and Z edges stay horizontal.
    const float tilt = std::fabs(m.XAxis3()->y) + std::fabs(m.ZAxis3()->y);
    const float size = m.XAxis3()->Magnitude() + m.ZAxis3()->Magnitude();
    // The limit scales with the box: X and Z edges of length 10 each allow a summed Y tilt of
    // 0.002. Past it the volume is still set up.
    if (tilt > 1e-4f * size) {
        OSReport("water volume: %s is tilted; its water spans the Y range of two corners only\n",
                 pDescriptor && pDescriptor->name ? pDescriptor->name : "a volume");
    }
    volume.Init(m);
}

void PXWaterVolume::Deinit() {
    volume.Deinit();
    QEProp::Deinit();
}

QEProp* PXWaterVolume::Create(QEPropDescriptor*) { return QE_NEW PXWaterVolume; }

namespace {

// Calls fn(volume, descriptor) for every enabled water volume.
template <class Fn>
void ForEachEnabled(Fn fn) {
    for (PXWaterVolumeDescriptor* d = PXWaterVolumeDescriptor::pFirstDesc; d; d = d->pNext) {
        for (QEProp* p = d->pFirstInstance; p; p = p->pNextInstance) {
            // The cast relies on every instance of a listed descriptor being a PXWaterVolume.
            PXWaterVolume* water = static_cast<PXWaterVolume*>(p);
            if (water->IsEnabled()) {
                fn(water, d);
            }
        }
    }
}

} // namespace

bool PXWaterVolume::IsWithin(const QEVector3& p, float* surface, int* types) {
    bool bFound = false;
    float best = -1e11f;
    if (types) {
        *types = 0;
    }
    ForEachEnabled([&](PXWaterVolume* water, PXWaterVolumeDescriptor* d) {
        float top;
        if (!water->volume.IsWithin(p, &top)) {
            return;
        }
        bFound = true;
        best = top > best ? top : best;
        // Written only on a hit, so without one the caller's value stays, whereas *types has
        // already been zeroed. Tops of 3 and 5 give 5 in either order.
        if (surface) {
            *surface = best;
        }
        if (types) {
            *types |= (int)d->volumeType;
        }
    });
    return bFound;
}

float PXWaterVolume::GetWaterSurface(const QEVector3& p) {
    float best = -1e11f;
    ForEachEnabled([&](PXWaterVolume* water, PXWaterVolumeDescriptor*) {
        float top;
        // The height of p plays no part, so a point far above or below the box still gets its top.
        if (water->volume.IsWithinXZ(p, &top) && top > best) {
            best = top;
        }
    });
    return best;
}

bool PXWaterVolume::GetWaterHeight(const QEVector3& p, float depth, float* surface, QECollisionResult* result,
                                   int ignore) {
    const QEVector3 end = {p.x, p.y - depth, p.z, p.w};
    QECollisionResult hit;
    hit.Init();
    if (!QECollision_RayCollide(p, end, &hit, QECOLLISION_MODE_STATIC, ignore)) {
        return false;
    }
    if (result) {
        *result = hit;
    }
    // The Y test is strict, so ground level with the box's bottom counts as dry. *result is filled
    // by then even if this returns false.
    return IsWithin(hit.pos, surface, nullptr);
}
