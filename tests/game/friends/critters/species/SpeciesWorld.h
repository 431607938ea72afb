// The species' room: the critter room with clips made in memory (the
// species look their clips up by name; a test hands them these instead)
// and the steering blocks the species' tests share.
#pragma once

#include <cmath>
#include <string>

#include "engine/render/model/QEAnimScript.h"
#include "game/friends/CritterWorld.h"

// A clip of frames 0 to 10 that plays once (a third of a second).
inline QEAnim MakeClip(const char* name) {
    QEAnim a = {};
    a.name = name;
    a.start = 0;
    a.end = 10;
    a.length = 10;
    a.mode = QEAnim::STOP;
    return a;
}

// A steering block of the given name: straight at the target at speed
// (hundreds of units a second), arriving within 20 units.
inline std::string Block(const std::string& name, float speed) {
    return name + ".velocityDirection = MovementVelocityDirection_TargetXY\n" + name +
           ".rotationYaw = MovementRotation_Snap\n" + name + ".movementSpeed = " + std::to_string(speed) + "\n" +
           name + ".arrivalDistance = 0.2\n";
}

// Frames until pred holds or the limit passes; the frames run.
template <class F, class P> int RunUntil(F* field, int limit, P pred) {
    for (int frame = 0; frame < limit; frame++) {
        if (pred()) {
            return frame;
        }
        field->Update();
    }
    return pred() ? limit : -1;
}
