// The plane minigame's two props until the fighter minigame and plane
// land, each of which replaces one (then this file goes):
// - StandInShooter: flies the waypoints of its path (placement "pathID")
//   at "speed", is the target the attack manager hands out (group 0), and
//   every "fireEvery" seconds shoots along its nose (a 170 to the prop its
//   ray of "range" hits: itself as the shot, owned by the player, damage
//   1) and drops a "FighterBomb2" (a 2 to the explosion group within
//   "bombRadius" below it, and a 170 with the bomb as the shot to the prop
//   right under it).
// - StandInPlaneMinigame: sends 84 to the boss of "bossID" every
//   "resetEvery" seconds (0: never), asks it 237 and 238 every frame and
//   logs each answer when it changes.
//
// Main thread only.
#pragma once

#include "game/props/base/GameProp.h"

class PXPathSegment;

class StandInShooter : public GameProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Deinit() override;

    // One shot along the nose and one bomb.
    void Fire();

    s32 pathID;
    PXPathSegment* pPath;
    s32 nextPoint;
    f32 speed;
    f32 fireEvery;
    f32 fireTimer;
    f32 range;
    f32 bombRadius;
    bool bListed;
    QEProp* bomb;
    s32 shots;
};

class StandInPlaneMinigame : public GameProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Resolve() override;
    void Update() override;

    s32 bossID;
    QEProp* boss;
    f32 resetEvery;
    f32 resetTimer;
    s32 finalAnswer; // -1 before the first ask
    s32 hoverAnswer;
};

QEPropDescriptor* StandInShooter_CreateDescriptor();
QEProp* StandInShooter_Create(QEPropDescriptor* descriptor);
QEPropDescriptor* StandInPlaneMinigame_CreateDescriptor();
QEProp* StandInPlaneMinigame_Create(QEPropDescriptor* descriptor);
