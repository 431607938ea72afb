// The pick-up and warp props' test world: the movers' room (a floor at
// y = 0 for x in -100..100 and z in -500..100, walls at x = 100 and
// z = 100), box models for the pick-ups, a grass tuft of two sub-objects
// and a hidden "c_" one, a flower with "r_startPoint" and a pad; the
// particle pool, a 60 Hz frame, the room's collision as the scene's, a
// scene over the nine rows and the effects they request, mission items
// and stone abilities, and a hero double that records what it is sent.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../PropSceneWorld.h"
#include "engine/core/files/IniFixture.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

// The hero's prop: a matrix that tests move.
class PickupHeroProp : public QEProp {
public:
    PickupHeroProp() {
        desc.Init();
        pDescriptor = &desc;
        QEProp::Init();
        chunkIndex = -1;
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    ~PickupHeroProp() override { pDescriptor = nullptr; }
    QEPropDescriptor desc;
    Matrix matrix;
};

// The current hero: every message id it is sent, the warp it accepts or
// refuses, the last re-placement, dying on request, the prop it stands on.
class PickupHero : public HeroDouble {
public:
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == WarpStartMessage::kId) {
            WarpStartMessage* w = static_cast<WarpStartMessage*>(m);
            w->bAccepted = bAcceptWarp ? 1 : 0;
            warpHold = w->holdTime;
            pWarpPath = w->pPath;
        } else if (m->id == MSG_STABLE_REPOSITION_HERO) {
            reposition = *static_cast<StableRepositionHero*>(m);
        }
        HeroDouble::Message(m);
    }
    bool IsDieing() override { return bDying; }
    QEProp* OnProp() override { return pOn; }
    void MoveTo(const QEVector3& at) { body.matrix.SetTranslation(at); }
    int Count(int id) const {
        int n = 0;
        for (int i : ids) {
            n += i == id;
        }
        return n;
    }

    PickupHeroProp body;
    std::vector<int> ids;
    bool bAcceptWarp = true;
    bool bDying = false;
    QEProp* pOn = nullptr;
    float warpHold = -1.0f;
    const PXSpline* pWarpPath = nullptr;
    StableRepositionHero reposition;
};

class PickupWorld : public PropSceneWorld {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    // The scene over the rows with the standard sections plus extra, and a
    // chunk of these placement lines.
    void StartScene(const std::string& extra = "");
    QEPropDescriptor* Type(const char* name) { return scene.FindDescriptor(name); }
    // Frames of update: the clock moves first, then each prop updates.
    void Frames(const std::vector<QEProp*>& props, int n);
    void Frames(QEProp* p, int n) { Frames(std::vector<QEProp*>{p}, n); }
    static int MissionId(const char* text);

    PickupHero hero;
    float savedDt = 0.0f;
    CompiledIni missions;
    CompiledIni stones;
};
