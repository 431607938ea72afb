// A rail the hero (and later the race vehicle and the mech) slides along:
// a spline through the placement's waypoints, drawn as a tube with support
// posts and end caps and covered by a chain of collision capsules. It is
// built once at load and does no per-frame work besides drawing.
//
// Every loaded rail type stands in one class-wide list so that a mover
// can ask whether its last move touched a rail (GrindRail_TestHit). Riders
// read the spline and the keys below directly, and switch the rail's
// capsules off while they ride it.
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/scene/QEProp.h"
#include "engine/render/effects/QESplineTube.h"
#include "framework/PXCircularQueue.h"
#include "framework/PXSpline.h"
#include "game/hero/HeroNeighbours.h"

class Material;
class QELevelChunk;
struct ContextInfo;

class GrindRailDescriptor : public QEPropDescriptor {
public:
    void Init() override;
    // "materialID" (a collision material name or number), then the base keys.
    bool LoadLine(QEIniLine* line) override;
    void Deinit() override;

    // The list's descriptors whose chunk is in play; null at the end.
    static GrindRailDescriptor* GetFirstLinkedDesc();
    GrindRailDescriptor* GetNextLinkedDesc();

    int materialID = 0;
    QELevelChunk* pChunk = nullptr;
    GrindRailDescriptor* pPrevDesc = nullptr;
    GrindRailDescriptor* pNextDesc = nullptr;

    static GrindRailDescriptor* pFirstDesc;
};

class GrindRail : public QEProp {
public:
    static constexpr float kPostInset = 20.0f;     // posts start and end this far inside the rail
    static constexpr float kCapsuleLength = 100.0f;
    // Past these a placement's posts or capsules are refused (a spacing or
    // length that would ask for millions of them).
    static constexpr int kMaxPosts = 10000;
    static constexpr int kMaxCapsules = 65536;

    void Init() override;
    // The "waypoints" block, the rail keys, then the prop-flag names.
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Draw() override;
    // Enable (277) and Disable (278) switch the capsules too; every message
    // then goes to the base and the prop flags.
    void Message(QEMessage* message) override;

    void EnableCollision() { collisionInfo.enabled = 1; }
    void DisableCollision() { collisionInfo.enabled = 0; }
    bool IsCollisionEnabled() const { return collisionInfo.enabled != 0; }
    // Whether the rail has a spline riders can follow (two waypoints or more).
    bool HasSpline() const { return bBuilt; }

    GrindRailDescriptor* GetDescriptor() const { return (GrindRailDescriptor*)pDescriptor; }

    // The hero's entries for rails (test hit, spline and keys, usable flag,
    // collision switch).
    static void InstallHeroEntries();

    // Post count for a rail of length S: truncate((S - 40) / spacing) + 1;
    // none for a spacing not above 0 or a count below 1.
    static int PostCount(float length, float spacing);
    // The spline fraction of post k of count.
    static float PostFraction(int k, int count, float length);
    // Capsules for a rail of length S: ceil(S / 100).
    static int CapsuleCount(float length);

    Material* pMaterial = nullptr;
    QESplineTube tube = {};
    PXUniformSpline spline;
    const char* postModelName = nullptr; // the ini's text; read in LoadDone only
    const char* materialName = nullptr;
    float radius = 0.0f;
    float postSpacing = 200.0f;
    float leanAmount = 400.0f;
    bool doubleDirection = false;
    bool bLooping = false;
    bool bGrindable = true;
    bool bCollide = true;
    bool bUseGrindCamera = true; // read and kept; nothing reads it
    QECollisionInfo collisionInfo;
    Model* pPostModel = nullptr;
    Model* pEndCapModel = nullptr;
    PXCircularQueue<QEVector3> postPositions;
    float metresPerTexture = 2.0f;
    Matrix localMatrix;
    bool bCap = true;
    int numsides = 4;
    bool bUseGroundColor = true;
    int numCapsules = 0; // capsules made at load
    HeroGrindRailInfo heroInfo = {};

private:
    bool LoadWaypoints(QEIniLine* line);
    void BuildTube();
    void BuildPosts();
    void BuildCapsules();
    void BuildEndCap();
    bool bBuilt = false;
    bool bTubeUp = false;
};

// Whether any result of the context touched a rail: the first type (list
// order, the one initialised last first) with a result ends the walk, and
// *index (when not null) gets that type's first result.
bool GrindRail_TestHit(ContextInfo* context, int* index);
