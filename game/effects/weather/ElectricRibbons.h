// The crackling ribbons: VorrathEnergyBeam, one shared prop drawing up to
// fifteen wobbling beams that their owners take and give back, and
// ElectricArcs, one shared prop drawing up to five short arcs that grow in
// a quarter of a second and fade over one. Both draw two crossed ribbons
// along a short spline and throw sparks from a particle system of their
// own.
//
// Main thread only.
#pragma once

#include "engine/core/PtrList.h"
#include "engine/core/scene/QEProp.h"
#include "framework/PXSpline.h"

class Material;
class PXParticleSystem;

// Shared by beams and arcs: the material and the scratch spline that each
// ribbon rebuilds.
class ElectricRibbonDescriptor : public QEPropDescriptor {
public:
    void Deinit() override;

    Material* pMaterial;
    PXSpline spline;

protected:
    void InitRibbon(const char* material, int nodes);
};

class VorrathEnergyBeamDescriptor : public ElectricRibbonDescriptor {
public:
    void Init() override;
};

class ElectricArcsDescriptor : public ElectricRibbonDescriptor {
public:
    void Init() override;
};

class VorrathEnergyBeam : public QEProp {
public:
    enum { MAX_BEAMS = 15 };

    struct EnergyBeam {
        QEVector3 start;
        QEVector3 end;
        QEVector3* pFollowedStart; // every point is relative to it when set
        QEVector3* pFollowedEnd;   // the last node when set
        QEVector3 wobble;          // unit
        f32 phase;                 // radians
    };

    void Init() override;
    void Deinit() override;
    void Update() override { UpdateEnergyBeams(); }
    void Draw() override { DrawEnergyBeams(); }

    // Null when all fifteen are in use. The float is not used.
    EnergyBeam* SpawnEnergyBeam(const QEVector3& start, const QEVector3& end, float, QEVector3* followedStart,
                                QEVector3* followedEnd);
    // A null, free or foreign record is ignored.
    void KillEnergyBeam(EnergyBeam* beam);
    void UpdateEnergyBeams();
    void DrawEnergyBeams();
    void DrawEnergyBeam(EnergyBeam* beam);
    // The four nodes DrawEnergyBeam draws through.
    void BeamNodes(const EnergyBeam* beam, QEVector3 nodes[4]) const;

    VorrathEnergyBeamDescriptor* GetDescriptor() const { return (VorrathEnergyBeamDescriptor*)pDescriptor; }

    PtrListDL<EnergyBeam> beams;
    PXParticleSystem* pSparks;
};

class ElectricArcs : public QEProp {
public:
    enum { MAX_ARCS = 5 };
    static constexpr f32 MAX_ELECTRIC_ARC_LIFE = 1.0f;

    struct ZapArc {
        QEVector3 start;
        QEVector3 end;
        QEVector3 drift;
        QEVector3 middleOffset;
        QEVector3 tip;
        f32 growth; // 0 to 1
        f32 life;   // 1 to 0
        QEVector3* pFollowedStart;
        QEVector3* pFollowedEnd;
    };

    void Init() override;
    void Deinit() override;
    void Update() override { UpdateZapArcs(); }
    void Draw() override { DrawZapArcs(); }

    // Skipped (null) when five arcs are alive. The float is not used.
    ZapArc* SpawnZapArc(const QEVector3& start, const QEVector3& end, float, QEVector3* followedStart,
                        QEVector3* followedEnd);
    void StopArcs();
    void UpdateZapArcs();
    void DrawZapArcs();
    void DrawZapArc(ZapArc* arc);
    // The three nodes DrawZapArc draws through.
    void ArcNodes(const ZapArc* arc, QEVector3 nodes[3]) const;

    ElectricArcsDescriptor* GetDescriptor() const { return (ElectricArcsDescriptor*)pDescriptor; }

    PtrListDL<ZapArc> arcs;
    PXParticleSystem* pSparks;
};
