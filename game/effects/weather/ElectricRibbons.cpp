/*
 * Keeps pools of beams and arcs and turns each live record into a pair of crossed strips. Update
 * advances the records and emits sparks; Draw computes a record's nodes, loads them into the
 * descriptor's spline and samples that spline for vertices. Because the spline is shared scratch,
 * each record must be rebuilt and drawn before the next one. Beams last until their owner kills
 * them, while arcs expire by themselves.
 */
#include "game/effects/weather/ElectricRibbons.h"

#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "framework/particles/PXParticleSystem.h"

namespace {

const float kTwoPi = 6.2831853f;
const int kPairs = 15;

// Three draws in [-1, 1), the first for Z, then Y, then X.
QEVector3 RandomZYX() {
    QEVector3 r;
    // Separate statements fix the order of the draws; C++ leaves the order of a call's arguments
    // open.
    r.z = QERand_Float(-1.0f, 1.0f);
    r.y = QERand_Float(-1.0f, 1.0f);
    r.x = QERand_Float(-1.0f, 1.0f);
    r.w = 0.0f;
    return r;
}

void EmitSparks(PXParticleSystem* sparks, const QEVector3& position, const QEVector3& velocity) {
    QEParticle* p = sparks ? sparks->CreateParticle() : nullptr;
    if (!p) {
        return;
    }
    p->position = position;
    p->frame = 0.0f;
    PXParticleData* data = PXParticle_Data(p);
    data->velocity = velocity;
    data->startScale = p->scale = QERand_Float(0.75f, 1.5f);
    data->spin = QERand_Float(-kTwoPi, kTwoPi);
    data->birthTime = sparks->clock;
}

PXParticleSystem* CreateSparks(const char* name) {
    QESceneManager* scene = QESceneManager::GetInstance();
    return scene ? (PXParticleSystem*)scene->CreateProp(name) : nullptr;
}

// Two crossed strips of 15 vertex pairs along the spline: the first across
// up, the second across up x the tangent. colour(i) gives pair i's colour.
template <class Colour>
void DrawCrossedRibbons(ElectricRibbonDescriptor* d, float w, Colour colour) {
    if (d->pMaterial) {
        d->pMaterial->Use();
    }
    QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT, 0);
    Matrix identity;
    identity.SetIdentity();
    // The nodes are already final positions, so no transform of the prop may be added.
    QESetMatrix(identity);
    const QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
    for (int ribbon = 0; ribbon < 2; ribbon++) {
        QEBegin(2 * kPairs);
        for (int i = 0; i < kPairs; i++) {
            float t = (float)i / (float)(kPairs - 1);
            t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
            QEVector3 side = up;
            if (ribbon == 1) {
                // The tangent is sampled no further than 0.95, which affects only the last pair:
                // pair 13 sits at 13/14, about 0.929.
                QEVector3 tangent = d->spline.GetMeasure(t > 0.95f ? 0.95f : t, &PXSpline_VelocityMixer);
                tangent.Normalise();
                // Not normalised again: the length is the sine of the angle between tangent and
                // up, so this strip thins as the spline gets steeper.
                side = Cross(up, tangent);
            }
            const QEVector3 p = d->spline.GetPosition(t);
            QESetColor(colour(i));
            QESetTexCoord1(0.0f, 2.0f * t);
            QESetPosition(p + side * w);
            QESetTexCoord1(1.0f, 2.0f * t);
            QESetPosition(p - side * w);
        }
        QEEnd();
    }
    QEEndPrimitive();
}

// Clearing the count reuses the storage made by InitRibbon. n has to match the number given there,
// 4 for beams and 3 for arcs.
void RebuildSpline(PXSpline* spline, const QEVector3* nodes, int n) {
    spline->numNodes = 0;
    for (int i = 0; i < n; i++) {
        spline->AddNode(nodes[i]);
    }
}

} // namespace

// ------------------------------------------------------------ descriptors

void ElectricRibbonDescriptor::InitRibbon(const char* material, int nodes) {
    pMaterial = Material::Create(material);
    spline.Init(nodes, false);
}

void ElectricRibbonDescriptor::Deinit() {
    if (pMaterial) {
        pMaterial->Destroy();
        pMaterial = nullptr;
    }
    spline.Deinit();
    QEPropDescriptor::Deinit();
}

void VorrathEnergyBeamDescriptor::Init() {
    QEPropDescriptor::Init();
    InitRibbon("FX_VorrEnergyBeam", 4);
}

void ElectricArcsDescriptor::Init() {
    QEPropDescriptor::Init();
    InitRibbon("FX_Thunder2Zap", 3);
}

// ------------------------------------------------------------ energy beams

void VorrathEnergyBeam::Init() {
    QEProp::Init();
    beams.Init("ThunderRingEnergyBeams", MAX_BEAMS);
    pSparks = CreateSparks("VorrBeamSparkPS");
}

void VorrathEnergyBeam::Deinit() {
    beams.Deinit();
    QEProp::Deinit();
}

// With followedStart set, the beam is stored relative to it, so end and *followedEnd are offsets
// as well. A followedStart at (100, 0, 0) and a followedEnd of (0, 50, 0) put the last node at
// (100, 50, 0). Both pointers are kept and read at each draw, so they must outlive the beam.
VorrathEnergyBeam::EnergyBeam* VorrathEnergyBeam::SpawnEnergyBeam(const QEVector3& start, const QEVector3& end, float,
                                                                  QEVector3* followedStart, QEVector3* followedEnd) {
    EnergyBeam* b = beams.Get();
    if (!b) {
        return nullptr;
    }
    b->pFollowedStart = followedStart;
    b->pFollowedEnd = followedEnd;
    b->start = followedStart ? QEVector(0.0f, 0.0f, 0.0f) : start;
    b->end = followedEnd ? *followedEnd : end;
    // A random phase keeps beams from swaying in step.
    b->phase = QERand_Float(-kTwoPi, kTwoPi);
    b->wobble = Normalise(RandomZYX());
    return b;
}

void VorrathEnergyBeam::KillEnergyBeam(EnergyBeam* beam) {
    if (beam) {
        beams.Destroy(beam);
    }
}

void VorrathEnergyBeam::UpdateEnergyBeams() {
    for (EnergyBeam** p = beams.Begin(); *p; p++) {
        EnergyBeam* b = *p;
        // 5 radians a second, so one sway takes about 1.26 seconds.
        b->phase += 5.0f * gUpdateTimeDelta;
        const QEVector3 dir = Normalise(b->end - b->start);
        const QEVector3 velocity = (dir + RandomZYX() * 0.75f) * 250.0f;
        const QEVector3 position = b->start + RandomZYX() * 50.0f;
        EmitSparks(pSparks, position, velocity);
    }
}

void VorrathEnergyBeam::BeamNodes(const EnergyBeam* b, QEVector3 nodes[4]) const {
    const QEVector3 d = b->end - b->start;
    // A tenth of the beam's length: 500 units give 50.
    const float k = 100.0f * d.Magnitude() / 1000.0f;
    // A beam of no length has no direction to bow from.
    const QEVector3 along = d.Dot() > 0.0f ? Normalise(d) : QEVector(0.0f, 0.0f, 0.0f);
    // W turns with the phase between the wobble axis and the beam's own axis. It is added at one
    // inner node and taken off at the other, which bends the beam into an S. For length 1000 and
    // phase 0 the inner nodes lie 150 and 850 along.
    const QEVector3 W = (b->wobble * std::sin(b->phase) - along * std::cos(b->phase)) * k;
    nodes[0] = b->start;
    nodes[1] = b->start + d * 0.25f + W;
    nodes[2] = b->start + d * 0.75f - W;
    nodes[3] = b->pFollowedEnd ? *b->pFollowedEnd : b->end;
    for (int i = 0; i < 4; i++) {
        if (b->pFollowedStart) {
            nodes[i] += *b->pFollowedStart;
        }
        nodes[i].w = 1.0f;
    }
}

void VorrathEnergyBeam::DrawEnergyBeam(EnergyBeam* b) {
    VorrathEnergyBeamDescriptor* d = GetDescriptor();
    if (!d) {
        return;
    }
    // A half-width, drawn anew each time so the beam flickers; the full strip is 100 to 140 wide.
    const float w = QERand_Float(50.0f, 70.0f);
    QEVector3 nodes[4];
    BeamNodes(b, nodes);
    RebuildSpline(&d->spline, nodes, 4);
    DrawCrossedRibbons(d, w, [](int i) {
        // The end pairs are black, so the light falls off over the first and last fourteenth.
        const float c = i == 0 || i == kPairs - 1 ? 0.0f : 1.0f;
        return QEVector(c, c, c, 1.0f);
    });
}

void VorrathEnergyBeam::DrawEnergyBeams() {
    for (EnergyBeam** p = beams.Begin(); *p; p++) {
        DrawEnergyBeam(*p);
    }
}

// ---------------------------------------------------------- electric arcs

void ElectricArcs::Init() {
    QEProp::Init();
    arcs.Init("ThunderRingZapArcs", MAX_ARCS);
    pSparks = CreateSparks("ElecSparkPS");
}

void ElectricArcs::Deinit() {
    arcs.Deinit();
    QEProp::Deinit();
}

ElectricArcs::ZapArc* ElectricArcs::SpawnZapArc(const QEVector3& start, const QEVector3& end, float,
                                                QEVector3* followedStart, QEVector3* followedEnd) {
    ZapArc* a = arcs.Get();
    if (!a) {
        return nullptr;
    }
    a->pFollowedStart = followedStart;
    a->pFollowedEnd = followedEnd;
    a->start = followedStart ? QEVector(0.0f, 0.0f, 0.0f) : start;
    a->end = followedEnd ? *followedEnd : end;
    // Each axis of drift lies within 400 units a second either way.
    const float length = 100.0f * QERand_Float(3.0f, 4.0f);
    a->drift = RandomZYX() * length;
    a->middleOffset = QEVector(0.0f, 0.0f, 0.0f);
    a->growth = 0.0f;
    a->life = 1.0f;
    a->tip = a->start;
    return a;
}

void ElectricArcs::StopArcs() {
    while (!arcs.IsEmpty()) {
        arcs.Destroy(arcs.Begin());
    }
}

void ElectricArcs::UpdateZapArcs() {
    const float dt = gUpdateTimeDelta;
    for (ZapArc** p = arcs.Begin(); *p; p++) {
        ZapArc* a = *p;
        a->life = std::fmin(std::fmax(a->life - dt, 0.0f), MAX_ELECTRIC_ARC_LIFE);
        a->growth = std::fmin(std::fmax(a->growth + 4.0f * dt, 0.0f), 1.0f);
        // The factor averages 0.5, so the middle jitters yet tends to move along drift.
        a->middleOffset += a->drift * (QERand_Float(-0.5f, 1.5f) * dt);
        a->tip = a->start + (a->end - a->start) * a->growth;
        EmitSparks(pSparks, a->tip, RandomZYX() * 250.0f);
        if (a->life <= 0.0f) {
            // The first used record, already updated, moves into this slot.
            arcs.Destroy(p);
        }
    }
}

// The middle node is placed on the full span, not on the grown part. The last node is the tip,
// unless a followed end is set; then the arc reaches that end at once.
void ElectricArcs::ArcNodes(const ZapArc* a, QEVector3 nodes[3]) const {
    nodes[0] = a->start;
    nodes[1] = a->start + (a->end - a->start) * 0.5f + a->middleOffset;
    nodes[2] = a->pFollowedEnd ? *a->pFollowedEnd : a->tip;
    for (int i = 0; i < 3; i++) {
        if (a->pFollowedStart) {
            nodes[i] += *a->pFollowedStart;
        }
        nodes[i].w = 1.0f;
    }
}

void ElectricArcs::DrawZapArc(ZapArc* a) {
    ElectricArcsDescriptor* d = GetDescriptor();
    if (!d) {
        return;
    }
    const float w = QERand_Float(30.0f, 50.0f);
    QEVector3 nodes[3];
    ArcNodes(a, nodes);
    RebuildSpline(&d->spline, nodes, 3);
    const float life = a->life;
    DrawCrossedRibbons(d, w, [life](int i) {
        // With life at 0.4 every pair but the last is 0.4 grey, and the last is black.
        const float c = i < kPairs - 1 ? life : 0.0f;
        return QEVector(c, c, c, 1.0f);
    });
}

void ElectricArcs::DrawZapArcs() {
    for (ZapArc** p = arcs.Begin(); *p; p++) {
        DrawZapArc(*p);
    }
}
