// The hot rock: a glowing rock that hurts the hero on foot who lands on it
// until an ice attack cools it (turning blue, steaming, ringed by a rock
// crystal); after its cool-down it warms back through a neutral colour to
// red and the crystal sinks away. It never takes an ice crystal.
//
// The rock crystal: the ring of 10 to 14 crystal pieces a cooled rock
// grows; pooled, from the first rock-crystal type loaded.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "framework/PXStateMachine.h"
#include "game/props/base/GameProp.h"

class HeatWave;
class Model;
class SteamPS;

class HotRockDescriptor : public GamePropDescriptor {
public:
    // The type mask is Prop and Trap; the type joins the list of hot-rock types.
    void Init() override;
    // Leaves the list.
    void Deinit() override;

    HotRockDescriptor* pNextHotRock;
};

// Whether d is one of the loaded hot-rock types (false for null).
bool HotRock_IsDescriptor(QEPropDescriptor* d);

class RockCrystal;

class HotRock : public GameProp {
public:
    enum State { STATE_HOT = 0, STATE_RANG_HIT = 1, STATE_COLD = 2, STATE_WARM_UP = 3 };
    enum { SND_CRYSTAL = 42, SND_COLD = 236, STEAM_PUFFS = 30, HURT = 4, PUNCH_FREEZE = 3 };
    static constexpr float kDefaultTime = 5.0f;
    static constexpr float kFadeToCold = 0.4f;

    void Init() override;
    void LoadDone() override;
    void Resolve() override;
    void Deinit() override;
    void PropUpdate() override;
    void Message(QEMessage* message) override;

    // Clears the standing flag; with the attach message of the hero on
    // foot, hurts him.
    void KnockHeroOff(QEMessage* attach);
    int GetState() const { return states.GetState(); }

    void Hot_Enter();
    void RangHit_Enter();
    void RangHit_Update();
    void Cold_Enter();
    void Cool_Down();
    void Warm_Up();

    PXStateMachine<HotRock> states;
    float timer;
    float heat;
    u8 bStanding;
    QEVector4 colour;
    QEVector4 remembered;
    HeatWave* pHeatWave;
    SteamPS* pSteam;
    RockCrystal* pCrystal;
    u8 bCrystalPending;
    float steamMark;
    float coolDownTime;
    float warmUpTime;

private:
    void Cooled(float seconds);
    void ApplyColour();
    void MeltCrystal();
};

class RockCrystalDescriptor : public QEPropDescriptor {
public:
    // Joins the list of rock-crystal types (newest first).
    void Init() override;
    void Deinit() override;
    RockCrystal* Spawn(const QEVector3& pos);

    RockCrystalDescriptor* pNextRockCrystal;
};

class RockCrystal : public QEProp {
public:
    enum { PIECES = 15 };
    enum State { STATE_INTRO = 0, STATE_IDLE = 1, STATE_MELT = 2 };
    static constexpr float kIntroTime = 2.0f;
    static constexpr float kMeltTime = 6.0f;

    struct Piece {
        Model* pModel;
        float targetScale;
        float growthRate;
        float scale;
        float delay;
        float alpha;
        QEVector3 pyr;
        QEVector3 pos;
    };

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;

    void Spawn(const QEVector3& pos);
    void SetMelt() { states.SetState(this, STATE_MELT); }
    int GetState() const { return states.GetState(); }

    void IntroEnter();
    void IntroUpdate();
    void IdleEnter();
    void MeltEnter();
    void MeltUpdate();

    Matrix matrix;
    Piece pieces[PIECES];
    int pieceCount;
    float timer;
    PXStateMachine<RockCrystal> states;
};

// From the first rock-crystal type; null without one or with its pool empty.
RockCrystal* RockCrystal_Spawn(const QEVector3& pos);
