// A beam between two points: owned by a weapon that keeps its end points
// up to date, or stand-alone with its end sweeping back and forth along a
// waypoint path. Each frame it casts rays along the beam in segments of at
// most 1,000 units, stops at the first surface, hurts the hero it touches,
// knocks and may damage the props it cuts, leaves scorch marks, throws
// sparks, flashes at the impact point and plays a cutting loop.
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "framework/sound/PXSoundPlayer.h"

class GlideTrail;
class Material;
class Model;
class OUPLaserMarkList;
class PXSplinePathSegment;
class SparkPS;

class GenericLaserDescriptor : public QEPropDescriptor {
public:
    enum { NAME_LENGTH = 32 };

    // The trap type bit; loads with missing files.
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The base geometry, then the flare model.
    void CreateGeometry() override;
    // The overlay material, and the trail material with a glide trail.
    void LoadDone() override;
    void Deinit() override;

    float minMarkDist;
    int sndLaserFire;
    int sndLaserHit;
    int sndLaserCutting;
    QEVector4 colour;
    bool bSendMessageOnHit;
    bool bSpawnEffectsOnHit;
    bool bDoExtraHeroCheck;
    bool bLoadWayPoints;
    bool bDoHeroCollide;
    bool bExtendLaser;
    bool bUseGlideTrail;
    float extendSpeed;
    float sideWidth;
    bool bUsedForDrawOnly;
    float vScalingPerQuad;
    float scaleUpValue;    // width multiplier
    float scaleUpDistance; // taper length
    int scaleUpAccuracy;   // taper steps, at least 1
    float textureWrapDistance;
    bool bDoDirectionalLighting; // accepted, unused
    float brightnessMultiplier;  // accepted, unused
    bool bDamagesProps;          // owners set it
    bool bDamagesOnce;           // owners set it
    bool bSpawnExplosionOnHit;
    float explosionScale;
    char overlayMaterialName[NAME_LENGTH];
    Material* pOverlayMaterial;
    Material* pTrailMaterial;
    char flareModelName[NAME_LENGTH];
    Model* pFlareModel;
    int ignoreMatID;
};

class GenericLaser : public QEProp {
public:
    enum { ROWS = 10 }; // ten rows make the nine segments of a ribbon
    static constexpr float kSegmentLength = 1000.0f;
    static constexpr float kShortestTested = 10.0f;
    static constexpr float kHurtKnock = 250.0f;
    static constexpr float kPropKnock = 1400.0f;
    static constexpr float kPathOvershoot = 1.1f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    // One ribbon: two strips, one each side of the centre line. side comes
    // back as it went in.
    virtual void DrawBeam(QEVector3& start, QEVector3& side, QEVector3& dir, float segmentLength, float taperLength,
                          float widthMultiplier);
    virtual QEVector3 GetCollisionStartPos();
    virtual QEVector3 GetCollisionEndPos(QEVector3 from, QEVector3 dir, float length);
    virtual float GetCollisionRadius() { return targetRadius; }

    // The owner's end points (a stand-alone laser keeps its own end).
    void SetPosPtr(QEVector3* start, QEVector3* end);
    void SetModel(Model* model);
    // The ray tests begin this fraction along the beam.
    void SetParameters(float fraction) { collisionStartFraction = fraction; }
    void Start();
    void End();
    void StopSounds();
    // A glide-trail laser's ribbon follows the beam; nothing without one.
    void UpdateTrail();
    GenericLaserDescriptor* GetDescriptor() const { return (GenericLaserDescriptor*)pDescriptor; }

    // The rays of one frame: optionally into the caller's result.
    void UpdateCollisionAndScale(QECollisionResult* out);
    // The vertices one half of a ribbon announces (taper length, segment
    // length and taper steps): 2 or fewer means the half is skipped.
    static int RibbonHalfVertexCount(float taperLength, float segmentLength, int steps);
    // The side vector of the first ribbon along the unit direction.
    static QEVector3 SideVector(const QEVector3& dir);

    static int rayCount; // rays cast since start-up (the benchmark reads it)

protected:
    // DrawBeam's ribbon. With rowAlpha, each row takes the type's colour
    // with the alpha it gives for the row (0 to 9; the taper takes row 0's).
    void DrawRibbon(QEVector3& start, QEVector3& side, QEVector3& dir, float segmentLength, float taperLength,
                    float widthMultiplier, float (*rowAlpha)(int row));

public:

    QEProp* pOwner;
    bool bOwnerIsPlayer;
    GlideTrail* pGlideTrail;
    Material* pFlashMaterial;
    Model* pBlastModel;
    SparkPS* pSparks;
    OUPLaserMarkList* pMarks;
    bool bNewMarkTrail;
    bool bUseTrail;
    int team;
    float flashSize;
    int flashState;
    float flashRoll;
    bool bTargetReported;
    QEProp* pTarget;
    QEVector3 targetPos;
    float targetRadius;
    bool bTargetInvincible;
    Matrix beamMatrix;
    QEVector3* pStart;
    QEVector3* pEnd;
    bool bHit;
    bool bOwnsEndPoints;
    QEVector3 impactPoint;
    QEProp* pPropHit;
    float collisionStartFraction;
    float sideWidth;
    float fullLength;
    QEVector3* pContinuationDir;
    PXSplinePathSegment* pPath;
    float pathPos;
    float moveSpeed;
    float pathRate;
    float extension;
    float beamLength;
    QEVector3 beamDir;
    QECollisionInfo* pIgnoredCollision;
    bool bDamageEnabled;
    PXSoundFader cuttingFader;
    bool bFiring;
    Matrix* pOwnMatrix; // stand-alone: the laser's own matrix

private:
    bool WaypointMode() const;
    bool DrawOnlyNoTrail() const;
    void UpdatePath();
    void HurtHero();
    void KnockProp(QEProp* prop, QECollisionResult* result);
    void TouchTarget();
    void DrawLaser(Material* material);
    void DrawFlare();
    void DrawGlow();
    void DrawImpact();
    void AimBeamMatrix();
};
