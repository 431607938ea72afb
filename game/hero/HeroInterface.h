// The hero on foot as the rest of the game reaches it: every operation of
// BaseHeroInterface answered by the bound Hero, and the hand-over
// forwarders that answer for the mech while the hero rides it. Made and
// deleted by its hero; it holds no state of its own.
#pragma once

#include "game/flow/services/GameServices.h"

class Hero;
class Radizu;

class HeroInterface : public BaseHeroInterface {
public:
    explicit HeroInterface(Hero* hero) : pHero(hero) {}

    int GetHeroType() override { return 0; }
    QEProp* GetProp() override;
    void Message(QEMessage* message) override;
    void Update() override;
    void Enable() override;
    void Disable() override;
    float GetCollideRadius() override;
    QEVector3 GetCollideCentre() override;
    u32 GetCollisionIgnoreMaterials() override;
    QECollisionInfo* GetCollisionInfo() override;
    // The shown record's segments and value.
    int GetMaxHealth() override;
    int GetCurrentHealth() override;
    PXInput* GetInput() override;
    bool IsInputActive() override;
    QEProp* GetCamera() override;
    void UpdateCameraInfo(const QEVector3& pos) override;
    bool IsActive() override;
    bool IsAttackable() override;
    bool IsInvincible() override;
    bool IsSpawning() override;
    bool IsDieing() override;
    bool IsRespawning() override;
    bool IsWarping() override;
    bool IsInFirstPerson() override;
    bool InAir() override;
    bool IsInWater() override;
    bool IsBiting() override;
    bool IsOnVehicle() override;
    QEProp* OnProp() override;
    QEVector3 GetHeadPos() override;
    float GetCollectHeight() override;
    // 2 x radius x 1.5 (120 for a radius of 40).
    float GetExclamationYOffset() override;
    bool CollidingWithSphere(const QEVector3& centre, float radius) override;

    virtual void Hide();
    virtual void Show();
    virtual Radizu* GetPowerRadizu();
    virtual QEProp* Hero_GetPropPtr();
    virtual QEVector3 Hero_GetCollideCentre();
    virtual QECollisionInfo* Hero_GetCollisionInfo();
    virtual bool Hero_IsInvincible();
    virtual void Hero_Message(QEMessage* message);
    virtual bool Hero_CollidingWithSphere(const QEVector3& centre, float radius);
    virtual float Hero_GetCollideRadius();

    Hero* pHero; // not owned
};
