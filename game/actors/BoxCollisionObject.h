// The collision mover of vehicles and other box-shaped movers. It keeps the
// sphere object's lists, descriptor, flags and Update, but tests eight rays
// from the box centre to the corners of the box at its destination, sets
// the box down on the ground when teleported, keeps a ground normal under
// each bottom corner, pushes racing vehicles apart, and ends every move with
// a validation ray that can cancel it (stuck). Seven or more corner hits
// mean trapped. The box never moves the owner's transform in Update: the
// owner reads the position; Teleport and Reset write the transform.
// Main thread only; nothing is allocated after Init.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "game/actors/CollisionObject.h"

class PXInput;
struct BoundingVolume;

// Asks a racing vehicle for its speed; the receiver fills velocity and mass
// and sets the byte.
struct GetSpeedMsg : QEMessage {
    enum { ID = 156 };
    GetSpeedMsg() : word(0), velocity{0.0f, 0.0f, 0.0f, 0.0f}, mass(1.0f), bProtected(0) { id = ID; }
    s32 word;
    QEVector4 velocity;
    float mass;
    u8 bProtected; // set by a vehicle that answers (its protected flag)
};

// Tells the box's owner that it was shoved by another vehicle (word).
struct ShoveOver : QEMessage {
    enum { ID = 47 };
    ShoveOver() : other(nullptr), position{}, direction{}, strength(0.0f) { id = ID; }
    QEProp* other;
    QEVector4 position;
    QEVector4 direction;
    float strength;
};

// Moves the other vehicle of a contact: a displacement and a velocity.
struct CollisionMoveMsg : QEMessage {
    enum { ID = 48 };
    CollisionMoveMsg() : word(0), offset{}, velocity{} { id = ID; }
    // velocity = v / the frame time (zero while the frame time is 0).
    void Init(const QEVector3& moveBy, const QEVector3& v);
    s32 word;
    QEVector4 offset;
    QEVector4 velocity;
};

// A prop that sets the byte lets the box pass.
struct EnemyVehicleMsg : QEMessage {
    enum { ID = 49 };
    EnemyVehicleMsg() : word(0), bAnswered(0) { id = ID; }
    s32 word;
    u8 bAnswered;
};

class BoxCollisionObject : public CollisionObject {
public:
    enum {
        PROP_RACE_VEHICLE = 0x400,
        PROP_KNOCKABLE = 0x800,
        PROP_IGNORABLE = 0x1000,
        PROP_HEAVY = 0x400000, // a type bit without a name in the prop-type table
    };

    // The sphere form stays callable beside the box's own.
    using CollisionObject::Init;
    // Corners from the bounding volume, shrunk by 0.95 about the owner's
    // origin; teleports onto the ground under the transform's translation.
    bool Init(ColObjDescriptor* descriptor, Matrix* transform, BoundingVolume* box, QECollisionInfo* info,
              bool bAddSphere, bool bAlwaysTest, unsigned int sphereFlags);
    // Sets the box down on the ground under pos (four corner rays): tilts
    // it by roll and pitch to the ground, keeps its yaw, writes the
    // transform. Always true; the float and int are not read.
    bool Teleport(const QEVector3& pos, float unused, int passes) override;
    void SetScale(float s) override { scale = s; }
    // Respawn: not stuck or trapped, at rest, teleported onto pos.
    void Reset(const QEVector3& pos, const QEVector3& rot) override;
    bool IsStuck() override { return (flags & FLAG_STUCK) != 0; }
    bool IsTrapped() override { return (flags & FLAG_TRAPPED) != 0; }
    void SetRotation(QEVector3* r) override { rotation = QEVector(*r, rotation.w); }
    QEVector4* GetRotation() { return &rotation; }
    // One pass per frame: corner rays, their responses, the validation ray.
    void ResolveCollisions(QEVector3* centre, QEVector3* move, int unused) override;
    // The alternative resolver (no owner selects it): one sweep of the whole
    // box along the move, its contacts answered as corner hits are, then the
    // validation ray; corner normal 0 becomes the sum of the floor and roof
    // contacts' normals (up without any).
    virtual void ResolveBoxCollisions(QEVector3* centre, QEVector3* move, int unused);

    // Rays from centre to the eight world corners (results must hold 8);
    // returns how many hit. Touched props are messaged; ignored props are
    // passed for the remaining rays.
    int RayCheck(QEVector3* centre, const QEVector3& move, QECollisionResult* results, QECollisionMode mode,
                 int queryMask);
    // The last ray along the whole step: an impossible step becomes no step
    // with a rebound velocity (stuck).
    void ValidatePosition(QEVector3* pos, QEVector3* move, QEVector3* velocityCorrection,
                          QEVector3* positionCorrection, QEVector3* unused, QEVector3* dir, float* count);
    // Two circles of radius r: on entry a, b positions and va, vb
    // velocities; on return push-out displacements and velocity changes.
    // True when they overlap, or when they were closing.
    bool CirclePushOut(QEVector3* a, QEVector3* b, QEVector3* va, QEVector3* vb, float e, float r, float ma,
                       float mb);
    // A bottom corner's default ground normal from the transform's axes.
    void UpdateNormal(int corner);
    QEVector4 GetCollisionNormal(int corner) const { return cornerNormals[corner]; }

    Matrix* pTransform = nullptr;
    QEVector4 rotation = {};
    QEVector4 localCorners[8] = {};
    QEVector4 worldCorners[8] = {};
    QEVector4 cornerNormals[4] = {};
    float scale = 1.0f;
    float wallRestitution = 1.3f; // 1.0 stops at a wall, 1.3 bounces back 0.3
    float speedThreshold = 50.0f;
    float speedSq = 0.0f; // horizontal, per second, of the last move
    float mass = 1.0f;
    u32 ignoredTypes = PROP_KNOCKABLE;
    u32 fastIgnoredTypes = PROP_IGNORABLE;
    u8 bIgnoreProps = 0;
    PXInput* pRumble = nullptr;

private:
    struct Corrections {
        QEVector3 P; // position
        QEVector3 M; // move
        QEVector3 V; // velocity, shared among k contacts
        float k;
    };
    // The prop rules, vehicle contacts and wall and floor corrections of the
    // hit results; offsets[i] is how far result i's contact point lies past
    // its surface (hit point less the box point that reached it). With
    // bCorners the results are the eight corners, whose normals follow.
    void RespondToHits(QECollisionResult* results, const QEVector3* offsets, int count, const QEVector3& c,
                       const QEVector3& move, const QEVector3& dir, bool bCorners, Corrections* out,
                       QECollisionTempDisableHelper* heavy);
    // Validation and the centre handed back to Update.
    void FinishMove(QEVector3* centre, QEVector3* move, QEVector3 c, const QEVector3& lift, const QEVector3& up,
                    QEVector3* dir, Corrections* k);
    void Rumble(float strength, float pulse, float duration);
    bool IsFast() const { return speedSq > speedThreshold * speedThreshold; }
    // A corner ray met a racing vehicle on the wall list: shove, push apart.
    void VehicleContact(QEProp* other, const QEVector3& c, const QEVector3& move, int wallHits, bool* bShoved,
                        QEVector3* P, QEVector3* M, float* k);
};
