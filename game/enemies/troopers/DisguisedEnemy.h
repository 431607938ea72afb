// A drop-ship trooper hidden inside another prop of the level (its
// disguise prop) during a mission: while disguised it follows the prop,
// cannot be touched, targeted or hurt and is not drawn. The hero unmasks
// it by looking at it from close enough with a boomerang of the "ultra"
// ability. Killed, it marks its item of the disguised-enemy collectables
// once and asks for an autosave; once the item is taken it never shows
// again. It uses the trooper's type.
//
// Calling order as for every enemy. Main thread only.
#pragma once

#include "game/enemies/troopers/FutureFrill.h"

class Mission;

class DisguisedEnemy : public FutureFrill {
public:
    static const int ULTRA_ABILITY = 0x400;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    // The reveal test runs here, so once per view in split screen.
    void Draw() override;
    void Message(QEMessage* message) override;
    void IdleEnter() override;
    void IdleUpdate() override;
    void IdleExit() override;
    void DeathEnter() override;
    void DeathExit() override;

    QEProp* GetDisguiseProp() const;
    bool IsDisguised() const { return !bRevealed && GetDisguiseProp(); }
    bool MissionActive() const;
    bool ItemTaken() const;
    // The "ultra" boomerang (level 1 in first person, or 2 and up), within
    // the type's draw distance, in the current view, the disguise enabled.
    bool RevealTest();

    s32 disguisePropID;
    Mission* pMission;
    bool bRevealed;
    bool bFirstUpdatePending;
    bool bRevealPending;
    s32 collectedItemID;

private:
    void FollowDisguise();
    void SendDisguise(int id);
    void TellCamera(int id, bool bAdd);
};

QEPropDescriptor* DisguisedEnemy_CreateDescriptor();
QEProp* DisguisedEnemy_Create(QEPropDescriptor* descriptor);
