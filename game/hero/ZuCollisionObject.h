// The hero's sphere mover: a CollisionObject that can glue itself to the
// ground after a move, set itself down on the ground after a teleport, and
// push itself out of what moves into it (a platform under a standing hero,
// a spiked panel) with the hero's own rules. The hero makes one at load
// time on its descriptor's collision settings and copies its position from
// it after every move. Main thread only; nothing is allocated after Init.
#pragma once

#include "game/actors/CollisionObject.h"

class ZuCollisionObject : public CollisionObject {
public:
    enum { PUSHOUT_RECORDS = 30, GLUE_RESULT = 8 };

    using CollisionObject::Init;
    using CollisionObject::Teleport;
    using CollisionObject::Update;

    // The base's with the same first seven arguments, no owner and no
    // knock-back test; then the owner, the glue distances (20) and off the
    // platform. The base's result.
    virtual bool Init(ColObjDescriptor* desc, const QEVector3& pos, bool bQuick, QECollisionInfo* info,
                      bool bAddSphere, bool bAlwaysTest, unsigned int sphereFlags, QEProp* owner);
    // The base's move; with glue and no floor contact after it, glued to the
    // ground within the glue distance (the result then GLUE_RESULT). The
    // glue distance then follows its target.
    int Update(QEVector3* displacement, bool bGlue);
    // The base's teleport (2.5, mode passes); with glue, raised by 1 and
    // glued to the ground. The base's result.
    int Teleport(const QEVector3& pos, bool bGlue, int mode);
    // The position, all four words, with no test and no contact update.
    void UncheckedTeleport(const QEVector3& pos) { position = QEVector(pos, pos.w); }
    // Sweeps the sphere down by the glue distance with floors stopping it;
    // on a floor contact the position is put down there. Always GLUE_RESULT.
    int GlueToGround();
    // Pushes the sphere out of the overlaps around it (up to 30), tells the
    // props touched, knocks the owner back off spiked props, and moves: a
    // standing hero on a platform or a prop floor only up or down.
    void PushOutOfThings(QEVector3 velocity);
    // Not a floor with a wall-mask bit; a floor above the floor threshold or
    // with a floor-mask bit.
    bool IsFloorCollision(const QECollisionResult* hit) const;

    f32 glueTargetDistance = 20.0f;
    f32 glueDistance = 20.0f;
    u8 bOnPlatform = 0;
};
