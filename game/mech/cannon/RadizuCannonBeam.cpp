/*
 * Turns a pool of beams into triangle strips at drawing time. Spawning gives a pooled beam a
 * random bending axis and phase; Update only moves the phases on, and Draw reads both ends through
 * pointers, so an owner steers a beam by changing its own vectors. The beams share one spline in
 * the descriptor, which DrawEnergyBeam rebuilds and DrawBeamTrail then reads, so the two must run
 * back to back for the same beam. A null beams.pFirst stands for a pool that is not set up.
 */
#include "game/mech/cannon/RadizuCannonBeam.h"

#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "game/flow/level/PropCreation.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kHalfPi = 1.5707963f;
// The last pair has index 14, so i / kLast runs from 0 to exactly 1, with pair 7 at 0.5.
constexpr float kLast = (float)(RadizuCannonBeam::RIBBON_PAIRS - 1);

void DestroyMaterial(Material** m) {
    if (*m) {
        (*m)->Destroy();
        *m = nullptr;
    }
}

} // namespace

void RadizuCannonBeamDescriptor::Init() {
    QEPropDescriptor::Init();
    pBeamMaterial = Material::Create("FX_RadizuCannonBeam");
    pTrailMaterial = Material::Create("FX_RadizuBeamTrail");
    spline.Init(4, false);
}

void RadizuCannonBeamDescriptor::Deinit() {
    DestroyMaterial(&pBeamMaterial);
    DestroyMaterial(&pTrailMaterial);
    spline.Deinit();
    QEPropDescriptor::Deinit();
}

void RadizuCannonBeam::Init() {
    QEProp::Init();
    beams.Init("RadizuEnergyBeams", MAX_BEAMS);
}

void RadizuCannonBeam::Deinit() {
    if (beams.pFirst) {
        StopBeams();
        beams.Deinit();
    }
    QEProp::Deinit();
}

void RadizuCannonBeam::Update() { UpdateEnergyBeams(); }

void RadizuCannonBeam::Draw() { DrawEnergyBeams(); }

RadizuCannonBeam::EnergyBeam* RadizuCannonBeam::SpawnEnergyBeam(const QEVector3& start, const QEVector3& end,
                                                                 float width, QEVector3* liveStart,
                                                                 QEVector3* liveEnd) {
    EnergyBeam* b = beams.pFirst ? beams.Get() : nullptr;
    if (!b) {
        return nullptr;
    }
    const QEVector3 zero = QEVector(0.0f, 0.0f, 0.0f);
    b->start = liveStart ? zero : start;
    // With a live end, the stored end begins at the live one, so the first drawing after an
    // unmoved spawn sees no movement and its trail has no width.
    b->end = liveEnd ? *liveEnd : end;
    // Without a live position the beam reads its own copy, so a drawing
    // never follows a null pointer.
    b->liveStart = liveStart ? liveStart : &b->start;
    b->liveEnd = liveEnd ? liveEnd : &b->end;
    // Only x and z are random; with y fixed at 1 the vector cannot have zero length when it is
    // normalised.
    const float ax = QERand_Float(-1.0f, 1.0f);
    const float az = QERand_Float(-1.0f, 1.0f);
    b->axis = Normalise(QEVector(ax, 1.0f, az));
    b->phase = QERand_Float(-kTwoPi, kTwoPi);
    b->width = width;
    return b;
}

bool RadizuCannonBeam::IsLive(const EnergyBeam* beam) const {
    if (!beam || !beams.pFirst) {
        return false;
    }
    for (EnergyBeam** p = beams.Begin(); *p; p++) {
        if (*p == beam) {
            return true;
        }
    }
    return false;
}

void RadizuCannonBeam::KillEnergyBeam(EnergyBeam* beam) {
    if (beam && beams.pFirst) {
        beams.Destroy(beam);
    }
}

void RadizuCannonBeam::StopBeams() {
    while (beams.pFirst && !beams.IsEmpty()) {
        beams.Destroy(beams.Begin());
    }
}

void RadizuCannonBeam::UpdateEnergyBeams() {
    if (!beams.pFirst) {
        return;
    }
    for (EnergyBeam** p = beams.Begin(); *p; p++) {
        (*p)->phase += kPhaseRate * gUpdateTimeDelta;
    }
}

void RadizuCannonBeam::DrawEnergyBeams() {
    if (!beams.pFirst || !pDescriptor) {
        return;
    }
    for (EnergyBeam** p = beams.Begin(); *p; p++) {
        DrawEnergyBeam(*p);
    }
}

void RadizuCannonBeam::DrawEnergyBeam(EnergyBeam* beam) {
    RadizuCannonBeamDescriptor* d = GetDescriptor();
    if (d->pBeamMaterial) {
        d->pBeamMaterial->Use();
    }
    QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT, 0); // identity matrix
    // Half the ribbon's width, drawn anew at each drawing so the beam flickers: a width of 1 gives
    // 5 to 7 units to either side.
    const float h = 0.1f * beam->width * QERand_Float(50.0f, 70.0f);
    const QEVector3 from = *beam->liveStart;
    const QEVector3 to = *beam->liveEnd;
    const QEVector3 delta = to - from;
    // The bend is 2 % of the length: a beam of 1000 units gets a = 20. As the phase runs, o loops
    // in the plane of the axis and the beam's direction; at phase 0 it points 20 units back along
    // the beam. It is added to one inner node and taken from the other, so they swing in opposite
    // ways while both ends stay put.
    const float a = 200.0f * delta.Magnitude() / 10000.0f;
    const QEVector3 o = beam->axis * (std::sin(beam->phase) * a) +
                        Normalise(delta) * (-std::sin(beam->phase + kHalfPi) * a);
    PXSpline& spline = d->spline;
    // Without this reset the nodes of the beam drawn before would stay in front of these four.
    spline.numNodes = 0;
    spline.AddNode(from);
    spline.AddNode(from + delta * 0.25f + o);
    spline.AddNode(from + delta * 0.75f - o);
    spline.AddNode(to);
    const QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
    for (int ribbon = 0; ribbon < 2; ribbon++) {
        QEBegin(RIBBON_PAIRS * 2);
        for (int i = 0; i < RIBBON_PAIRS; i++) {
            const float t = (float)i / kLast;
            const QEVector3 p = spline.GetPosition(t);
            QEVector3 side = up;
            if (ribbon == 1) {
                // The direction is sampled no later than 0.95. With 15 pairs this touches only the
                // last one, since pair 13 lies at 0.929.
                const float tt = t < 0.95f ? t : 0.95f;
                side = Cross(up, Normalise(spline.GetMeasure(tt, &PXSpline_VelocityMixer)));
            }
            const float c = (i == 0 || i == RIBBON_PAIRS - 1) ? 0.0f : 1.0f;
            QESetColor(c, c, c, 1.0f);
            QESetTexCoord1(0.0f, 2.0f * t);
            QESetPosition(p + side * h);
            QESetTexCoord1(1.0f, 2.0f * t);
            QESetPosition(p - side * h);
        }
        QEEnd();
    }
    QEEndPrimitive();
    // The trail needs the spline just built and the end of the previous drawing, so beam->end may
    // take the new end only after this call.
    DrawBeamTrail(beam);
    beam->end = to;
}

void RadizuCannonBeam::DrawBeamTrail(EnergyBeam* beam) {
    RadizuCannonBeamDescriptor* d = GetDescriptor();
    if (d->pTrailMaterial) {
        d->pTrailMaterial->Use();
    }
    QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT, 0); // identity matrix
    // The offset s * t is nothing at the start and full at the end: if the end moved 10 units with
    // width 1, the middle pair reaches 5 units back. A beam without a live end has liveEnd
    // pointing at its own end, so s is zero.
    const QEVector3 s = (beam->end - *beam->liveEnd) * beam->width;
    QEBegin(RIBBON_PAIRS * 2);
    for (int i = 0; i < RIBBON_PAIRS; i++) {
        const float t = (float)i / kLast;
        const QEVector3 p = d->spline.GetPosition(t);
        QESetColor(0.25f, 1.0f, 0.75f, 1.0f);
        QESetTexCoord1(0.0f, 2.0f * t);
        QESetPosition(p);
        QESetColor(0.0f, 0.0f, 0.0f, 1.0f);
        QESetTexCoord1(1.0f, 2.0f * t);
        QESetPosition(p + s * t);
    }
    QEEnd();
    QEEndPrimitive();
}

QEPropDescriptor* RadizuCannonBeamDescriptor_Create() {
    return DescriptorCreatorHelper<RadizuCannonBeamDescriptor>::Create();
}

QEProp* RadizuCannonBeam_Create(QEPropDescriptor*) { return PropCreatorHelper<RadizuCannonBeam>::Create(nullptr); }
