// A trap whose model carries flame nozzles: each blows a jet along its own
// direction in a timed on/off cycle (nozzles staggered by a delay), growing
// from the nozzle while on and shrinking towards its tip while off, spits
// particles into the level's flame system, flickers the prop's light and
// burns the hero (230) inside the burning part. A turning part may follow
// the hero, steering the first nozzle; ice puts every jet out.
//
// Main thread only.
#pragma once

#include "engine/render/model/BoundingVolume.h"
#include "framework/sound/PXSoundPlayer.h"
#include "game/actors/NodeLookAt.h"
#include "game/enemies/traps/Trap.h"

struct GameLight;

// 230: fire touched the receiver; the sender is the burning prop.
struct FireTouchMsg : QEMessage {
    enum { MSG_ID = 230 };
    FireTouchMsg() : word(0), pSender(nullptr) { id = MSG_ID; }
    s32 word;
    QEProp* pSender;
};

class FlameTrapDescriptor : public GamePropDescriptor {
public:
    enum { NAME_LENGTH = 32 };
    // More nozzles than a model carries reference points for are refused:
    // a count past this is held to it.
    enum { MAX_NOZZLES = 32 };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;

    char rotateSubObject[NAME_LENGTH];
    int rotateNode;
    int* flameRefs;
    int* dirRefs;
    int flameRefPoints;
    int sndFlame;
};

class FlameTrap : public Trap {
public:
    enum { FLAME_UNLIT = 0, FLAME_OFF = 1, FLAME_ON = 2 };
    static constexpr f32 kEmitPeriod = 0.033333f;
    static constexpr f32 kBurnRadius = 45.0f;
    static constexpr f32 kFullLength = 220.0f;
    static constexpr f32 kCullWiden = 400.0f;

    struct Flame {
        QEVector3 start;
        QEVector3 end;
        QEVector3 worldDir;
        QEVector3 localDir;
        int state;
        f32 timer;
        f32 nextEmit;
        f32 length;
    };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;

    bool IsFlameOn() const;
    void EmitFire(int nozzle);
    void FollowHero();
    void UpdateSounds();
    FlameTrapDescriptor* GetDescriptor() const { return (FlameTrapDescriptor*)pDescriptor; }
    int NozzleCount() const { return flames ? GetDescriptor()->flameRefPoints : 0; }

    NodeLookAt lookAt;
    BoundingVolume cullVolume;
    GameLight* light;
    bool bLightLooked;
    Flame* flames;
    f32 offTime;
    f32 onTime;
    f32 startOffset;
    f32 delay;
    f32 HeightOffset;
    f32 flameHeight;
    f32 flameScale;
    QEProp* flamePS;
    PXSoundPlayer sound;
    bool bLookAtReady;

private:
    void UpdateFlame(int i);
    void FindLight();
    // The burn test of one request; true when it was answered (a hit, or
    // an invincible hero that ends the test).
    bool Burn(QEMessage* message);
};
