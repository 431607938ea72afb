// The species' room: the critter room with clips made in memory (the
// species look their clips up by name; a test hands them these instead)
// and the steering blocks the species' tests share.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/model/QEAnimScript.h"
#include "game/effects/particles/WaterSplash.h"
#include "game/flow/services/GameGlobals.h"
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

// A pool of splashes made as a chunk's "pool" line makes them, lent to the
// game's globals for its life; each spawn takes one (its position kept).
class SplashPool {
public:
    explicit SplashPool(int n) : splashes(n) {
        type.Init();
        for (WaterSplash& s : splashes) {
            s.pDescriptor = &type;
            s.Init();
            s.Disable();
            s.pNextInstance = type.pFirstInstance;
            type.pFirstInstance = &s;
        }
        saved = gb.pWaterSplashDesc;
        gb.pWaterSplashDesc = &type;
    }
    ~SplashPool() {
        gb.pWaterSplashDesc = saved;
        type.pFirstInstance = nullptr;
        for (WaterSplash& s : splashes) {
            s.Deinit();
        }
        type.Deinit();
    }
    SplashPool(const SplashPool&) = delete;
    SplashPool& operator=(const SplashPool&) = delete;
    int Spawned() const {
        int n = 0;
        for (const WaterSplash& s : splashes) {
            n += s.IsDisabled() ? 0 : 1;
        }
        return n;
    }

    WaterSplashDescriptor type;
    std::vector<WaterSplash> splashes;
    QEPropDescriptor* saved = nullptr;
};
