// The racer tests' track: the race tests' ring (12 waypoints on a circle
// of radius 2000) with racers bound to a scripted race, contacts written
// into a racer's box lists as a move would leave them, and the game's
// difficulty put back after each test.
#pragma once

#include "../race/RaceWorld.h"
#include "game/actors/BoxCollisionObject.h"
#include <cstddef>

#include "framework/PXProp.h"
#include "game/flow/records/GameData.h"
#include "game/vehicles/land/VehicleMessages.h"

class RacerTrack : public RaceTrack {
protected:
    void SetUp() override {
        RaceTrack::SetUp();
        savedDDA = *GetGameData()->GetDDA();
    }
    void TearDown() override {
        *GetGameData()->GetDDA() = savedDDA;
        RaceTrack::TearDown();
    }
    static void SetDifficulty(float level) {
        GameDDA* dda = GetGameData()->GetDDA();
        dda->value[dda->activeType] = level;
    }
    // One contact of the list with prop's collision (the world's when null).
    template <class P> static void Touch(ContextInfo* list, P* prop, const QEVector3& at = V3(0, 0, 0)) {
        QECollisionResult& r = list->results[0];
        r.Init();
        r.hit = prop ? 1 : 0;
        r.info = prop ? &prop->collisionInfo : nullptr;
        r.pos = at;
        list->count = 1;
    }
    static void Touch(ContextInfo* list, std::nullptr_t) { Touch(list, (PXProp*)nullptr); }
    static void Untouch(RaceVehicle* v) { v->pBoxCollision->ResetResults(); }
    // Frames of game time, dt at 60 Hz.
    static void Tick(int frames = 1) { gb.gameTime += kDt * (float)frames; }

    GameDDA savedDDA = {};
};
