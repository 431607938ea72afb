// The meteor: a rock that falls from the sky onto a spot near its
// placement, hurts the hero under it or near the impact, shatters the props
// around the impact and falls again after a delay. The meteors of a type
// take turns: only the launch meteor the type picks (the one whose impact
// point lies closest to the hero, furthest from him, or the first) falls
// and is drawn. A growing shadow marks the spot and a warning plays toward
// the end of the fall.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "game/props/breakables/Shatterable.h"

class Meteor;
class ShockWave;

class MeteorDescriptor : public ShatterableDescriptor {
public:
    enum Behaviour { FIRST = 0, CLOSEST_TO_HERO = 1, FURTHEST_FROM_HERO = 2 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;

    // Picks the launch meteor among the type's instances.
    void CalculateMeteorToLaunch();
    bool IsLaunchMeteor(QEProp* prop) const { return prop && prop == (QEProp*)pLaunchMeteor; }

    int behaviour;
    float startHeight;
    float flightTime;
    float spawnDelay;
    float sndWarningStartPoint;
    int sndWarning;
    Meteor* pLaunchMeteor;
};

class Meteor : public Shatterable {
public:
    static constexpr float kGroundSearch = 1000.0f;
    static constexpr float kSpotScatter = 500.0f;
    static constexpr float kWaitForHero = 0.5f;
    static constexpr float kFallHurtRange = 100.0f;
    static constexpr float kImpactHurtRange = 250.0f;
    static constexpr float kFallKnock = 200.0f;
    static constexpr float kImpactKnock = 400.0f;
    static constexpr float kShatterRange = 500.0f;
    static constexpr float kShadowSize = 200.0f;
    static constexpr float kSpinRate = 8.0f * 6.2831853f;
    enum { MSG_HERO_HIT = 355 };

    void Init() override;
    void LoadDone() override;
    void Resolve() override;
    void Reset() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;

    MeteorDescriptor* GetDescriptor() const { return (MeteorDescriptor*)pDescriptor; }
    bool IsLaunch() const { return GetDescriptor()->IsLaunchMeteor((QEProp*)this); }

    QEVector3 groundNormal;
    QEVector3 groundPoint;
    QEVector3 impactPoint;
    float spinAngle;
    float timer;
    bool bWarned;
    ShockWave* pShockWave;

private:
    void FindGround();
    void Fall(float t);
    void Impact();
    void HurtHero(float knockSpeed, int rumble);
};
