// The base of the character-shaped bosses: a character with a count of
// hits left and a boss health bar on the HUD. The concrete boss decides
// when it is hurt, how many hits a stage has and when it dies; the base
// holds the count, shows, hides, lowers and refills the bar and runs the
// state machine every frame. The bar is held by value and is set up only
// when the type names its material ("HUDMaterialName"); every bar call is
// harmless without it.
//
// Main thread only.
#pragma once

#include "game/actors/Character.h"
#include "game/hud/BossHealth.h"

class BossDescriptor : public CharacterDescriptor {
public:
    // The character's, then "MaxHealth" 10, no bar, the enemy and cutscene
    // search groups, three sphere-check passes and collision flag 0x100.
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;

    s32 maxHealth;               // "MaxHealth": the bar's hits, and the starting count
    const char* hudMaterialName; // "HUDMaterialName": the bar's picture; null, no bar
};

class Boss : public Character {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The character's; the bar set up hidden on the HUD when the type
    // names it; health and maxHealth from the type.
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    // The character's, the bar, the current state, the velocity and the
    // (virtual) movement: a subclass must not run its states again.
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    BossDescriptor* GetBossDescriptor() const { return (BossDescriptor*)pDescriptor; }
    // One hit's share off the bar; health is not changed.
    void DecrementBossHealth();
    // The bar shows value hits of its maximum; health is not changed.
    void ResetBossHealth(float value);
    void ShowBossHealth();
    void HideBossHealth();
    bool HasHealthBar() const { return bHealthBarSetUp; }
    int GetState() const { return stateMachine.GetState(); }

    s32 health;
    s32 maxHealth;
    BossHealth healthBar;
    bool bHealthBarSetUp; // Init and Setup ran: the bar has its parts
};
