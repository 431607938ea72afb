// The component that lets a prop carry riders. Platforms, see-saws,
// icebergs, crates, vehicles on paths and other movers embed one and drive
// it from their own update: BeginUpdate, move the matrix and the angles,
// optionally UpdateTilt, EndUpdate. Riders ask to be carried with 127 and
// let go with 128 (the owner passes 126 to 128 on to Message); after each
// move every rider is told by 126 where it now stands and how much the
// platform turned, so it moves and turns with it. The riders' centre of
// mass tilts the platform when the descriptor allows it.
//
// Riders and ice crystals may live in other chunks than the platform, so
// they are held as handles that are checked before every use: one whose
// chunk went away or whose id left the prop resolver is dropped without a
// message. The per-move scratch is part of the object (at most MAX_RIDERS
// riders and MAX_ICE_CRYSTALS crystals), so a move allocates nothing.
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/PtrList.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/level/PropHandle.h"
#include "platform/types.h"

// Riders and ice crystals are held as handles (game/flow/level/PropHandle.h).
typedef PropHandle PlatformPropHandle;

// Owned by the owner's descriptor; read only here.
class CollisionObject;

struct PlatformObjectDesc {
    f32 maxTiltAngle;       // radians; 0 or less switches tilting off
    f32 fullTiltDistance;   // centre-of-mass distance of the full tilt; 0 or less: no tilt
    f32 levelDistance;      // below this distance the platform levels out
    f32 tiltSpeed;          // smoothing rate of the tilt
    u8 flag;                // passed unchanged to every rider in 126
    s32 collisionModelCount; // 0: the collision record's one item; else the handles given to LoadDone
};

// MSG_PLATFORM_MOVE (126), and MSG_PLATFORM_MOVE_ANY (129) for characters.
// Every pointer stays valid only while the message is delivered.
struct PlatformMoveMsg : QEMessage {
    void Init(s32 messageId, QEVector3* newPos, QEVector3* angleChange, Matrix* oldInverse, Matrix* newMatrix,
              u8 moveFlag) {
        id = messageId;
        word = 0;
        pNewPos = newPos;
        pAngleChange = angleChange;
        pOldInverse = oldInverse;
        pNewMatrix = newMatrix;
        flag = moveFlag;
    }

    s32 word;
    QEVector3* pNewPos;      // the rider's new world position
    QEVector3* pAngleChange; // pitch, yaw, roll turned since the move began
    Matrix* pOldInverse;     // inverse of the platform matrix before the move
    Matrix* pNewMatrix;      // the platform matrix after it
    u8 flag;                 // the descriptor's flag byte
};

// MSG_PLATFORM_ATTACH (127) and MSG_PLATFORM_DETACH (128). The platform
// reads the rider and writes bAccepted; the collision info and the flag
// belong to the rider.
struct PlatformAttachDetachMsg : QEMessage {
    void Init(s32 messageId, QEProp* rider, QECollisionInfo* info, bool bRiderFlag) {
        id = messageId;
        word = 0;
        pRider = rider;
        bAccepted = false;
        pInfo = info;
        bFlag = bRiderFlag;
        bKnockOff = 0;
    }

    s32 word;
    QEProp* pRider;
    bool bAccepted;
    QECollisionInfo* pInfo;
    bool bFlag;
    u8 bKnockOff; // set by a platform that throws the rider off (a hot rock); the rider reads it
};

// MSG_GET_POS (205): the receiver points pPos at its position; null until
// answered.
struct GetPosMsg : QEMessage {
    void Init() {
        id = MSG_GET_POS;
        word = 0;
        pPos = nullptr;
    }

    s32 word;
    QEVector3* pPos;
};

class PlatformObject {
public:
    enum { MAX_RIDERS = 6, MAX_ICE_CRYSTALS = 16 };

    // Stores both (either may be null), angles 0, scale 1, no riders, no
    // crystals, no collision handles; the rider list is made in the current
    // heap.
    void Init(PlatformObjectDesc* desc, QECollisionInfo* info);
    // The platform's matrix (the owner's, kept), its collision handles (one
    // per collision model, owned by the owner; may be null) and the scale
    // when given.
    void LoadDone(Matrix* m, QECollisionHandle* handles, QEVector3* scale);
    // Forgets a move under way, lets the ice crystals go, angles 0.
    void Reset();
    // Drops every rider, then frees the rider list.
    void Deinit();

    // 126: a move by the platform this one rides (BeginUpdate, translation
    // to the new position, angles plus the change, EndUpdate). 127 and 128:
    // Attach and Detach, the answer written into bAccepted. Others, and all
    // after Deinit, ignored.
    void Message(QEMessage* message);

    // At the front of the rider list; false only when the list is full (or
    // the prop is null). A prop attached twice rides twice.
    bool Attach(QEProp* prop);
    // Removes one entry of the prop; true, also when it was not listed.
    bool Detach(QEProp* prop);
    // Sends 128 to every rider (a whole PlatformAttachDetachMsg with no
    // rider, so that a rider that is a platform itself reads a whole record),
    // empties the list, then lets the crystals go.
    void DetachAll();
    // A crystal frozen onto the platform at pos (platform space), counted
    // into the centre of mass as it stands; false when MAX_ICE_CRYSTALS are
    // held (or the prop is null).
    bool AttachIceCrystal(QEProp* crystal, const QEVector3& pos);
    // Sends 271 (Shatter) to every crystal held and empties the list.
    void DetachIceCrystals();

    // Bracket every change of the platform's matrix. BeginUpdate asks each
    // rider where it stands (205); EndUpdate rebuilds the rotation from the
    // angles and the scale, refreshes the collision and sends each rider its
    // new position (126). A rider that does not answer 205 is left out of
    // that move. Without riders and crystals nothing is asked or sent.
    void BeginUpdate();
    void EndUpdate();
    // Tilts toward the centre of mass, or levels out (between the two).
    void UpdateTilt();

    // Between BeginUpdate and EndUpdate the centre of mass of riders and
    // crystals in platform space; else zero.
    QEVector3 GetCentreOfMass() const;
    // True between BeginUpdate and EndUpdate of a move with something aboard.
    bool IsMoving() const { return bMoving; }
    // Riders listed, stale ones included until the next use finds them.
    int GetNumAttached() const { return riders.GetSize(); }
    int GetNumIceCrystals() const { return crystalCount; }
    // The prop holds an entry of the rider list (stale or not).
    bool IsListed(const QEProp* prop) const;
    void SetPYR(const QEVector3& pyr) { angles = pyr; }
    QEVector3 GetPYR() const { return angles; }
    void SetScale(const QEVector3& s) { scale = s; }
    void SetScale(float s) { scale = QEVector(s, s, s); }

    struct IceCrystalEntry {
        PlatformPropHandle crystal;
        QEVector3 pos;
    };
    struct MoveScratch {
        Matrix oldInverse;
        QEVector3 oldAngles;
        QEVector3 centreOfMass;
        s32 riderCount;
        PlatformPropHandle riders[MAX_RIDERS]; // the riders that answered, in list order
        QEVector3 riderPos[MAX_RIDERS];        // platform space, then world space after the move
    };

    PlatformObjectDesc* pDesc;
    QECollisionInfo* pCollisionInfo;
    QEVector3 angles; // pitch, yaw, roll
    Matrix* pMatrix;
    PtrListDL<PlatformPropHandle> riders; // "PlatformAttachments"
    QEVector3 scale;
    IceCrystalEntry crystals[MAX_ICE_CRYSTALS];
    s32 crystalCount;
    QECollisionHandle* pCollisionHandles;
    MoveScratch scratch;
    bool bMoving;

private:
    // Takes the riders whose handles have gone out of the list.
    void DropStaleRiders();
    void RefreshCollision();
    void UpdateAttached();
};

// A rider's side of riding (characters, the hero): as its floor changes,
// the platform under the floor contact is asked to take it (127; kept only
// when it accepts) and the one left is let go (128; one whose chunk went
// is forgotten without a message).
void PlatformRider_Update(PlatformPropHandle* ridden, QEProp* rider, CollisionObject* collision);
void PlatformRider_Attach(PlatformPropHandle* ridden, QEProp* rider, QEProp* platform, QECollisionInfo* info);
void PlatformRider_Detach(PlatformPropHandle* ridden, QEProp* rider);
