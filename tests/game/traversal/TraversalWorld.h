// The platforms' test world: the movers' room (a floor at y = 0), platform
// models centred on their origin (a plain slab, one with smoke pairs 1 and
// 3 and a propeller), the particle pool, a 60 Hz frame, a scene manager
// over the traversal rows and black smoke for deferred creation, riders
// that answer where they stand and move when carried, a hero interface
// double, and the level's drop shadow with a queue of its own.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PropSceneWorld.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/HurtMessage.h"
#include "game/actors/PlatformObject.h"
#include "game/actors/ShadowQueue.h"
#include "game/flow/services/GameServices.h"
#include "game/traversal/AirLockElevator.h"
#include "support/RecordedVoices.h"

// A box w x h x d centred on the origin as sub-object "slab", with the
// named extra sub-objects (small boxes) and reference points.
MdlModel Slab(float w, float h, float d, const std::vector<std::string>& extras,
              const std::vector<std::pair<std::string, std::array<float, 3>>>& refs);

// A prop that rides: it answers 205 with its position, moves where 126
// puts it, answers 247 as the special rider when told to, and records
// every message id.
class RiderProp : public QEProp {
public:
    RiderProp() {
        pDescriptor = nullptr;
        QEProp::Init();
        id = 0;
        chunkIndex = -1; // of no chunk: its handles stay good
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    void Message(QEMessage* m) override;
    // Asks the platform to carry it (127); the platform's answer.
    bool Board(QEProp* platform);
    void Leave(QEProp* platform);
    void SetPos(float x, float y, float z) { matrix.SetTranslation(QEVector(x, y, z)); }
    int Count(int messageId) const;

    Matrix matrix;
    std::vector<int> ids;
    bool bSpecial = false;
};

class TraversalWorld : public PropSceneWorld {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    // The scene over the traversal rows with these descriptor sections.
    void StartScene(const std::string& descriptors);
    // Frames of update for the listed props, the level clock moving.
    void Frames(const std::vector<QEProp*>& props, int n);
    void Frames(QEProp* p, int n) { Frames(std::vector<QEProp*>{p}, n); }
    static void Send(QEProp* p, int id);
    RiderProp* Rider(float x, float y, float z);
    // Sound events "Hum" (7), "Clunk" (9) and "Tick" (11), recorded in voices.
    void StartVoices();
    void StopVoices();

    std::vector<std::unique_ptr<RiderProp>> riders;
    ShadowQueue* pShadows = nullptr;
    HeroDouble hero;
    float savedDt = 0.0f;
    RecordedVoices voices;
    CompiledIni soundIni;
};
