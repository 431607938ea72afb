// A bridge of planks hung on a sagging rope between two waypoints. The
// rope is a chain of nodes under gravity, damping and length constraints;
// each plank lies between two neighbouring nodes, tilted along the rope and
// twisted when struck off-centre. Landings, steps and hits push the rope
// (145), and the hero standing on a plank is carried with it. Near the
// camera the rope runs at full rate, farther away at a cheaper one, in the
// distance not at all. Planks take the ground colour found under the two
// ends, fade with distance and when the camera is blocked, and shake off
// any ice frozen onto the bridge.
//
// Every loaded bridge type stands in one class-wide list so that the hero
// can ask whether the prop under it is a bridge (RopeBridge_IsDescriptor).
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/scene/QEProp.h"
#include "engine/render/model/BoundingVolume.h"

class Model;
class QELevelChunk;

class RopeBridgeDescriptor : public QEPropDescriptor {
public:
    void Init() override;
    // "materialID" (a collision material name or number), then the base keys.
    bool LoadLine(QEIniLine* line) override;
    void Deinit() override;

    int materialID = 0;
    QELevelChunk* pChunk = nullptr;
    RopeBridgeDescriptor* pPrevDesc = nullptr;
    RopeBridgeDescriptor* pNextDesc = nullptr;

    static RopeBridgeDescriptor* pFirstDesc;
};

class RopeBridge : public QEProp {
public:
    // Past this a placement's planks are refused (a span and spacing that
    // would ask for millions of them).
    static constexpr int kMaxPlanks = 1024;
    static constexpr float kIceLife = 6.0f;
    static constexpr u32 PROPFLAG_FADING = 0x4000;
    static constexpr u32 PROPFLAG_FADED_OUT = 0x80;

    struct Plank {
        Model* pModel;
        QECollisionInfo collisionInfo;
        float yaw;
        float tilt;
        float twist;
        float scratch;
    };
    struct Node {
        QEVector3 prevPos;
        QEVector3 pos;
        QEVector3 velocity;
        QEVector3 spare;
    };
    enum Detail { DETAIL_NONE, DETAIL_LOW, DETAIL_HIGH };

    void Init() override;
    // The base keys, then the "waypoints" block (its first two "waypoint"
    // lines: start, then end) and the bridge keys.
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    // The push of a landing, a step or a hit at a world point.
    void ApplyForce(const QEVector3& point, const QEVector3& force);
    void AddIceCrystal(QEProp* crystal);
    void RemoveIceCrystal(QEProp* crystal);
    void ShatterIceCrystals();
    int IceCrystalCount() const;

    // One step of the rope: damping k and gravity over h seconds, then n
    // passes of the length constraints with both ends pinned.
    void RopeStep(int passes, float h, float damping);
    // The planks' matrices from their nodes; the rider on the ridden plank
    // (when riderPos is given) is carried with it into *riderPos.
    void BuildPlankMatrices(QEVector3* riderPos);
    // The planks' colours from the ground under the two ends; the planks
    // collide from then on.
    void ColourPlanks();
    // Which rate the rope runs at, seen from the camera at camera.
    Detail ChooseDetail(const QEVector3& camera, bool bRangCam, const QEVector3& hero) const;
    // The plank whose collision record the contact hit, or -1.
    int PlankOfContact(const QECollisionResult* contact) const;

    RopeBridgeDescriptor* GetDescriptor() const { return (RopeBridgeDescriptor*)pDescriptor; }

    QEVector3 start = {};
    QEVector3 end = {};
    Plank* planks = nullptr;
    Node* nodes = nullptr;
    int plankCount = 0;
    float plankSpacing = 55.0f; // after loading: the rope's rest length per link
    float length = 0.0f;
    float sagAmount = 0.15f;
    Matrix bridgeFrame;
    Matrix drawFrame;
    Matrix inverseBridgeFrame;
    QEVector3 carriedHeroPos = {};
    QEProp* pHero = nullptr;
    int riddenPlank = -1;
    const char* plankModel = nullptr;
    QEVector3 localEnd = {};
    Matrix yawFrame;
    QEProp* pIceCrystals = nullptr;
    float fade = 1.0f;
    bool bColourPending = true;

    static BoundingVolume boundingVolume;

private:
    bool LoadWaypoints(QEIniLine* line);
    void BuildPlanks();
    void FreePlanks();
    // The hero's floor contact when it stands on this bridge; null otherwise.
    const QECollisionResult* HeroContact() const;
    int waypointCount = 0;
};

// Whether the type is a rope bridge's (any loaded one, whatever its
// chunk's state); false for null.
bool RopeBridge_IsDescriptor(QEPropDescriptor* descriptor);
// The hero's entry for the test above.
void RopeBridge_InstallHeroEntries();
