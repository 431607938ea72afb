// The manned cannon's energy beams: one prop owns a fixed pool of 15 and
// draws each live beam as two crossed, gently writhing ribbons between two
// positions its owner keeps up to date (the muzzle and the visible end),
// with a fading trail swept behind the moving end. It does no collision
// and deals no damage. Made by class name "RadizuCannonBeam" (creation
// row "CLS_RadizuCannonBeam"); it has no placement of its own.
//
// Main thread only; spawning and killing never allocate.
#pragma once

#include "engine/core/PtrList.h"
#include "engine/core/scene/QEProp.h"
#include "framework/PXSpline.h"

class Material;

class RadizuCannonBeamDescriptor : public QEPropDescriptor {
public:
    // Makes "FX_RadizuCannonBeam", "FX_RadizuBeamTrail" and the shared
    // four-node spline.
    void Init() override;
    void Deinit() override;

    Material* pBeamMaterial;
    Material* pTrailMaterial;
    // Every beam's drawing clears it and fills it anew.
    PXSpline spline;
};

class RadizuCannonBeam : public QEProp {
public:
    enum { MAX_BEAMS = 15, RIBBON_PAIRS = 15 };
    static constexpr float kPhaseRate = 10.0f; // radians per second

    struct EnergyBeam {
        QEVector3 start;     // zero when a live start is given
        QEVector3 end;       // the end drawn last; the trail reaches back to it
        QEVector3* liveStart; // the owner's; read at every drawing
        QEVector3* liveEnd;
        QEVector3 axis;      // unit bending axis
        f32 phase;           // radians
        f32 width;           // the owner may change it at any time; 0 draws nothing visible
    };

    void Init() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;

    // Null when all 15 are live. Both live positions must stay valid until
    // the owner kills the beam; a null one stands for the given position.
    EnergyBeam* SpawnEnergyBeam(const QEVector3& start, const QEVector3& end, float width, QEVector3* liveStart,
                                QEVector3* liveEnd);
    // A null beam, or one not live, is ignored.
    void KillEnergyBeam(EnergyBeam* beam);
    void StopBeams();
    void UpdateEnergyBeams();
    void DrawEnergyBeams();
    void DrawEnergyBeam(EnergyBeam* beam);
    void DrawBeamTrail(EnergyBeam* beam);
    int GetLiveCount() const { return beams.pFirst ? beams.GetSize() : 0; }
    bool IsLive(const EnergyBeam* beam) const;

    RadizuCannonBeamDescriptor* GetDescriptor() const { return (RadizuCannonBeamDescriptor*)pDescriptor; }

    PtrListDL<EnergyBeam> beams;
};

QEPropDescriptor* RadizuCannonBeamDescriptor_Create();
QEProp* RadizuCannonBeam_Create(QEPropDescriptor* descriptor);
