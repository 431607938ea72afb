// The burning mine that race vehicles drop behind them: a small breakable
// that falls onto the track (or is put on it), grows, sits in its flame and
// explodes when broken, reaching enemies, racers and breakables within
// 500. While it lies on the track it is an obstruction of its track
// section, which the race prop hears of (243 on, 244 off).
//
// Pooled by the vehicles: inactive after Reset until Start.
// Main thread only.
#pragma once

#include "game/flow/services/GameGlobals.h"
#include "game/props/breakables/Shatterable.h"

enum { MSG_OBSTRUCTION_ON = 243, MSG_OBSTRUCTION_OFF = 244 };

// 243 / 244: the mine obstructs its track section, or no longer does. The
// sender fills the fields.
struct ObstructionMsg : QEMessage {
    ObstructionMsg() {}
    QEProp* pProp;
    void* pTrackSection;
};

class FlameMine : public Shatterable {
public:
    static constexpr f32 kFallSpeed = 980.0f;
    static constexpr f32 kSink = 5.0f;
    static constexpr f32 kGrowRate = 1.5f;
    static constexpr f32 kCollideScale = 0.4f;
    static constexpr f32 kAirFlameScale = 0.6f;
    static constexpr f32 kStartScale = 0.001f;
    static constexpr f32 kWithinScale = 18.0f;
    static constexpr f32 kBlastRange = 500.0f;
    // A mine that finds no ground in this long (or leaves its chunk's
    // collision box) is over a void: it is switched off.
    static constexpr f32 kVoidTime = 10.0f;
    enum { SND_LOOP = 416, BLAST_MASK = PROP_Enemy | PROP_RaceVehicle | PROP_Shatterable };

    // How the blast reaches the props around it; the scene manager's range
    // broadcast unless a test replaces it.
    static void (*pBroadcast)(QEMessage* message, u32 searchMask, QEVector3* pos, float range);

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void Shatter(bool slowSpin, QEVector3* soundPos, int sound, QEVector3* push) override;

    void Start(QEVector3 pos, QEVector3 up, QEProp* owner, bool onGround);

    Model* pFlameModel;
    QEProp* pRaceProp;
    void* pTrackSection;
    ExplodeMsg explodeMsg;
    Matrix inverseFrame;
    QEVector3 position;
    QEVector3 rotation;
    f32 scale;
    f32 flameScale;
    bool bLanded;
    int loopVoice;
    f32 airTime;

private:
    void SendObstruction(int id);
    void PlaceModel(Model* model, float s);
    void Fall();
    void AnswerWithin(QEMessage* message);
    void SwitchOff();
};
