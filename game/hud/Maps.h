// The two maps in use (game/hud/Map.h):
//
// RaceMap, the radar of races and of the fighter-plane game: up to eight
// coloured arrows over the track's picture "Fe_000_<nn>_Race" (from the
// current chunk's name), always the whole picture, no fading or zoom input.
//
// OverworldMap, the in-game map in the HUD's bottom-right corner: the
// hero's orange arrow, the dots, two rings pulsing round the active
// mission's dot, a circular frame, and a magnifier hint fading in while the
// player is in a mapped area with the map switched off. Not drawn during a
// letterbox, while the message box is open or in a race level (unless
// paused), nor while the boomerang wheel is open; hidden while there is no
// hero.
//
// Main thread only.
#pragma once

#include "game/hud/Map.h"

class RaceMap : public Map {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { MAX_RACERS = 8 };

    void Init() override;
    // Follows the time-attack player, else (in a level with a race map) the
    // hero; with neither the picture and the arrows are hidden.
    void Update() override;
    void ExitPauseMap() override;

    // Slot 0 for the first player; otherwise the next free slot (-1 when
    // all are taken), the second player's always showing slot 1's blue.
    int GetNextFreeSlot(bool bPlayer, int player);
    void DisableSlot(int i);
    void SetDrawBorder(bool b);

    // "Fe_000_%s_Race" of the chunk name's second to fourth characters (the
    // fourth dropped when it is "_"), only those the name has.
    static void PictureName(const char* chunkName, char* out, int outSize);
    static const QEVector4 kSlotColours[MAX_RACERS];

    QEVector3 savedPos;
    bool bFirstPlayerTaken;
    bool bDrawBorder;

private:
    void SetShownPicture(bool b);
};

class OverworldMap : public Map {
public:
    UI_DECLARE_DESCRIPTOR();

    static constexpr f32 kSmallSize = 160.0f;

    void Init() override;
    // The selection rings' material lets nearly all of its picture through
    // its alpha test.
    void LoadResources() override;
    void FreeResources() override;
    void Deinit() override;
    // Enable, Disable, Show and Hide, with the hidden flag.
    int Message(UIMessage* msg) override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    void UpdateMissionHighLight(Mission* active, MapDot* dot) override;
    void EnterPauseMap() override;
    void ExitPauseMap() override;

    // The frame ring's texture repeat at a side: 1.5 at 160, 3.5 at 416.
    static float FrameRingRepeat(float side) { return (side - kSmallSize) * 0.0078125f + 1.5f; }

    UIContainer* hintContainer;
    UIImage* hintIcon;
    BorderedBox* hintBox;
    AlphaEdgedImage* frameRing;
    MapDot* highlight1;
    MapDot* highlight2;
    bool bHighlighting;
    f32 heading; // the hero's, kept for the arrow's pointer

private:
    void Layout();
    void UpdateHint();
    void UpdatePulse();
    void SetArrowScale();
};
