// The race manager's tests: a real RaceProp on the race tests' 12-waypoint
// ring (RaceWorld.h), its type loaded from ini text with one PropNames
// entry per racer, its chunk a distance chunk of a race level that the
// test enables or not, and its racers made directly into the table (the
// deferred creation is the scene manager's).
#pragma once

#include <string>

#include "../race/RaceWorld.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/LevelInfo.h"
#include "game/hud/race/RaceHud.h"
#include "game/vehicles/manager/RacePropDescriptor.h"

class RaceManagerWorld : public RaceTrack {
protected:
    void SetUp() override {
        RaceTrack::SetUp();
        level.bRaceLevel = 1;
        level.name = "Race01";
        info.pLevel = &level;
        slot.pChunk = &info;
        chunk.pUserData = &slot;
        chunk.appliedFlags = QECHUNK_APPLY_ALL;
        gb.gameMode = 4;
    }
    // The type's lines for n racers (each entry its own type name).
    static std::string TypeLines(int n, const std::string& extra = "") {
        std::string t = "PropNames {\n";
        for (int i = 0; i < n; i++) {
            t += "  PropName = Racer" + std::to_string(i) + "\n";
        }
        return t + "}\n" + extra;
    }
    // The manager's type from its lines, as a chunk parses it.
    RacePropDescriptor* RaceType(const std::string& lines) {
        RacePropDescriptor* d = new RacePropDescriptor;
        d->Init();
        QEIni* ini = maker.Ini("[race]\n" + lines);
        d->ParseGMSection(ini, ini->GetFirstLine());
        d->LoadDone();
        maker.Adopt(d);
        return d;
    }
    // Loaded from its placement lines; not yet resolved.
    RaceProp* RaceLoad(RacePropDescriptor* d, const std::string& lines) {
        RaceProp* p = QE_NEW RaceProp;
        p->pDescriptor = d;
        p->Init();
        QEIni* ini = maker.Ini("[placement]\n" + lines);
        for (QEIniLine* l = ini->GetNextLine(ini->GetFirstLine()); l; l = ini->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->LoadDone();
        maker.Adopt(p);
        return p;
    }
    // A resolved manager of n racers on the test chunk (its racers come
    // with Add).
    RaceProp* Manager(int n, const std::string& placement = "NumberOfLaps = 3\n", const std::string& type = "") {
        RaceProp* r = RaceLoad(RaceType(TypeLines(n, type)), "NumberOfRacers = " + std::to_string(n) + "\n" + placement);
        r->chunk = &chunk;
        r->Resolve();
        return r;
    }
    // Racer i of the table, at its grid slot, of a type of its own.
    template <class R = TestRacer> R* Add(RaceProp* r, int i, const std::string& typeExtra = "") {
        char lines[128];
        const QEVector4 at = r->gridPositions ? r->gridPositions[i] : QEVector(0.0f, 0.0f, 0.0f, 0.0f);
        snprintf(lines, sizeof lines, "pos = %g 0 %g\nrot = 0 %g 0\n", at.x, at.z, r->racers[i].gridHeading);
        R* v = maker.Make<RaceVehicleDescriptor, R>(RacerType(typeExtra), lines);
        v->race = r;
        v->racerIndex = i;
        r->racerProps[i] = v;
        r->racers[i].vehicle = v;
        return v;
    }
    // The manager's frame as the level runs it (its racers' own updates
    // are the test's).
    static void Frames(RaceProp* r, int n) {
        for (int i = 0; i < n; i++) {
            r->Update();
        }
    }

    QEDistanceLevelChunk chunk;
    ChunkSlotInfo slot = {};
    ChunkInfo info = {};
    LevelInfo level = {};
};
