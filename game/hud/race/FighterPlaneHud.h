// The fighter-plane game's display for one player or two in split screen:
// each plane's health and power meter, a kill count with the player's icon,
// up to six pick-up slots with their count and charge, a score label the
// game writes, and a radar whose dots mark the level's targets (fortresses,
// the dragon boss, turrets, the "P1446_M21Blocker" props, the walker boss).
// The minigame creates it, shows it, feeds it every frame and hides it.
// Main thread only.
#pragma once

#include "framework/ui/UIElements.h"

class BattleRadizuHud;
class DSText;
class OpalCounter;
class QEPropDescriptor;
class RaceMap;

struct FighterPickupSlot {
    bool bShown;
    const char* textureName;
    UIImage* icon;
    DSText* label;
    char labelLine[20];
    DSText* chargeText;
    f32 charge; // -1: none
    char chargeLine[16];
    DSText* countText;
    s32 count; // -1: none
    char countLine[16];
};

struct FighterPlayerBlock {
    enum { SLOTS = 6 };

    BattleRadizuHud* meter;
    UIImage* icon;
    DSText* killText;
    char killLine[16];
    s32 kills;
    OpalCounter* scoreCounter;
    FighterPickupSlot slots[SLOTS];
};

class FighterPlaneHud : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { MAX_DOTS = 32, SCORE_BUFFER = 16 };
    static constexpr f32 kWideScale = 856.0f / 640.0f;
    static constexpr f32 kWideShift = -108.0f;
    static const char kBlockerName[];
    // The flying-fortress descriptors' linked walk (the one after after;
    // null: the first), filled by the game's start-up: the fortresses are
    // enemies, an area the HUD's library does not link, which keeps the
    // order of the areas' static set-up. Null: no fortresses.
    static QEPropDescriptor* (*pNextFortress)(QEPropDescriptor* after);

    // Through its type, InitHud, the resources, hidden.
    static FighterPlaneHud* Create(const char* iconName);

    void Init() override;
    void InitHud(const char* iconName);
    void Deinit() override;
    void Update() override;
    // A changed wide-screen setting lays the HUD out first; with two
    // players the black line between the halves.
    void Draw(const RenderContext& ctx) override;
    int Message(UIMessage* msg) override;

    void ShowHud(int players, bool showKills, bool showScore);
    void HideHud();
    void SetUpHudPositions(int players);
    void SetPickupHudPositions();
    void SetHealth(int player, float value, bool atOnce);
    void SetPower(int player, float value, bool atOnce);
    void SetKillCount(int player, int kills);
    void SetPickupHud(const int& player, const int& slot, const bool& shown, const int& count, const float& charge);
    int SetRaceStartPosition(QEVector3* pos, float* dir, int slot);
    void Reset();
    // The radar's dots on the targets, in order, at most MAX_DOTS; the
    // rest cleared. The count given out.
    int GiveOutDots();

    // x of the normal layout on a wide screen.
    static float WideX(float x) { return kWideScale * x + kWideShift; }

    RaceMap* radar;
    FighterPlayerBlock players[2];
    bool bWideScreen;
    s32 playerCount;
    s32 scoreValue; // the game writes it
    DSText* scoreText;
    char scoreLine[SCORE_BUFFER];
    DSText* opponentLabel;
    char opponentName[12];
    bool bInitialised;

private:
    void BuildBlock(FighterPlayerBlock& b, const char* iconName);
    void ShowSlot(FighterPickupSlot& s, bool bShow);
    bool IsWide() const;
};
