// The impacts' test world: the effects' world with sound events 37, 49, 168,
// 211, 294, 515 and 1112 whose 3D plays and stops are recorded, a camera at the
// origin in the split-screen list that records its messages (gb.pCamera),
// and a stand-in hero whose place, air, invincibility and type the test
// sets and which records the hurts it is sent.
#pragma once

#include <string>
#include <vector>

#include "game/effects/EffectsWorld.h"
#include "engine/core/files/IniFixture.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameServices.h"

class RecordingCamera : public GameCameraBase {
public:
    void UpdateCamera() override {}
    void Use() override {}
    float GetFieldOfView() override { return 1.0f; }
    void Message(QEMessage* m) override;
    std::vector<int> ids;
    std::vector<float> shakeStrengths; // of each 1170
};

class StandInHero : public BaseHeroInterface {
public:
    int GetHeroType() override { return heroType; }
    QEProp* GetProp() override { return &prop; }
    void Message(QEMessage* m) override {
        if (m->id == HurtMessage::ID) {
            hurts.push_back(*(HurtMessage*)m);
        }
    }
    void Enable() override {}
    void Disable() override {}
    PXInput* GetInput() override { return nullptr; }
    QEProp* GetCamera() override { return pCamera; }
    bool IsInvincible() override { return bInvincible; }
    bool IsDieing() override { return false; }
    bool InAir() override { return bInAir; }

    RecorderProp prop;
    QEProp* pCamera = nullptr;
    int heroType = 0;
    bool bInvincible = false;
    bool bInAir = false;
    std::vector<HurtMessage> hurts;
};

class ImpactWorld : public EffectsWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // The sound event ids played in 3D since the last call, in order.
    std::vector<int> TakeSounds();
    // Voice handles are 1, 2, ... in the order of the plays.
    static std::vector<int> StoppedVoices();
    static bool VoicePlaying(int handle);
    void PlaceHero(const QEVector3& p) { hero.prop.pLocalToWorld->SetTranslation(p); }

    RecordingCamera camera;
    StandInHero hero;
    CompiledIni soundIni;
};
