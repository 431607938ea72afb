// The lava trap: a vent that, at a fixed interval, erupts for half a second,
// throwing lava blobs and a rising column whose top follows a ballistic
// curve; the hero in the column's upper quarter while it is dangerous is
// hurt and bounced straight up. Between eruptions the vent steams.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "framework/PXPropEx.h"

class QEParticleSystem;

class LavaTrapDescriptor : public PXPropExDescriptor {
public:
    void Init() override;

    float blobRate; // blobs a second
};

class LavaTrap : public PXPropEx {
public:
    enum State { WAITING = 1, ERUPTING = 2 };
    static constexpr float kEruptTime = 0.5f;
    static constexpr float kSteamInterval = 0.25f;
    static constexpr float kHurtReach = 150.0f;
    static constexpr float kGravity = 620.0f;
    // Without a blob system the column hurts for 0.75 of the blobs' usual
    // 2.5 s life.
    static constexpr float kDefaultBlobAge = 2.5f;
    enum { SOUND_HURT = 19, SOUND_ERUPT = 276 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;

    LavaTrapDescriptor* GetDescriptor() const { return (LavaTrapDescriptor*)pDescriptor; }
    // The column's upward speed at the start of an eruption.
    static float ThrowSpeed(float height);
    // The column's gravity for a height.
    static float ColumnGravity(float height);

    int state;
    float timer;
    float timeOffset;
    float delay;
    float height;
    float columnHeight;
    float columnSpeed;
    float blobsOwed;
    float steamTimer;
    float hurtTime;
    QEProp* pBlobs;
    QEProp* pSteam;

private:
    void HurtHero();
    void Steam();
    void ThrowBlobs(float dt);
    QEParticleSystem* Blobs() const { return (QEParticleSystem*)pBlobs; }
    QEParticleSystem* SteamSystem() const { return (QEParticleSystem*)pSteam; }
};
