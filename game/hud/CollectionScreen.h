// The collection screen: the short full-screen sequence played when the
// player claims a rang stone, an orb or a berry. Black bars sweep in, a
// dotted curtain closes over the game, the thing's big icon grows with its
// name, then the circle of the twelve stone icons spins in and brings the
// stone to the top (stones) or the single orb or berry icon grows there;
// the big icon flies to that place, the count under it ticks up by one,
// and everything spins or shrinks away, the curtain opens and the bars
// leave. The hero's movement is off for the whole sequence.
//
// The HUD owns the one instance (Hud_Init makes it by class name in its
// centre container): Hud_StartCollectorScreen starts it and
// Hud_CollectionScreenActive reads its visible flag. Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "framework/PXStateMachine.h"
#include "framework/ui/UIElements.h"
#include "game/flow/audio/BeepPlayer.h"

class DSText;
class QEProp;

// The fourteen icons: the twelve stones in the stone manager's ability
// order, the orb (12) and the berry (13). It keeps its icons upright while
// it turns.
class IconsCircle : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { ENTRIES = 14, STONES = 12, ORB = 12, BERRY = 13 };

    struct Entry {
        UIImage* image;
        Material* material; // the stone items', the orb's and berry's own
        QEVector4 colour;
        f32 angle;
        s32 count;
    };

    void Init() override;
    void Deinit() override;
    void Update() override;
    // To every icon, then the container: showing the circle shows them all.
    int Message(UIMessage* msg) override;
    // Entry i's icon position in the circle's space, unrotated.
    QEVector3 GetIconPos(int i) const;

    Entry entries[ENTRIES];
};

class CollectionScreen : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    enum State {
        STATE_NONE,
        STATE_WIPE_IN,
        STATE_WIPE_DOWN,
        STATE_SHOW_ICON,
        STATE_SHOW_ICON_CIRCLE,
        STATE_SHOW_SOLO_ICON,
        STATE_PLACE_ICON,
        STATE_REMOVE_ICONS,
        STATE_REMOVE_SOLO_ICON,
        STATE_WIPE_OUT,
        STATE_BAR_WIPE_OUT,
        STATE_COUNT
    };
    enum { KIND_ORB = 12, KIND_BERRY = 13, NAME_LENGTH = 32 };
    // The collectable types the screen shows.
    enum { COLLECT_BERRY = 0, COLLECT_ORB = 3, COLLECT_RANG_STONE = 6 };

    void Init() override;
    void Deinit() override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    void LoadResources() override;
    void FreeResources() override;
    virtual void SetState(int state);
    virtual bool IsState(int state) const;

    // Begins the sequence for a collected prop; anything but a stone of
    // type 0 to 11, an orb or a berry hides the screen at once. A start
    // while a sequence runs begins it again (the hero is told to stop
    // again: it keeps its movement as a flag, not a count).
    void Start(QEProp* prop);
    void GetTranslationsEnum(int kind);
    void SetTextureOnCollected();
    void DrawWipeIn();
    void DrawWipeDown();
    void DrawBackGround();
    void DrawBarWipeOut();

    // The stone's circle entry for a stone type: 8 and 9 trade places; -1
    // outside 0 to 11.
    static int KindOfStoneType(int stoneType);

    PXStateMachine<CollectionScreen> stateMachine;
    Material* edgeMaterial;
    Material* barMaterial;
    Material* dotsMaterial;
    f32 timer;
    f32 targetRotation;
    f32 countAlpha;
    s32 kind;
    s32 countShown;
    QEVector3 iconTarget;
    IconsCircle circle;
    UIImage* bigIcon;
    DSText* nameText;
    DSText* countText;
    BeepPlayer beepPlayer;
    f32 spinInIntervals[10];
    f32 spinOutIntervals[10];
    f32 spinInPitches[10];
    f32 spinOutPitches[10];
    char nameBuffer[NAME_LENGTH];
    char countBuffer[NAME_LENGTH];

    static const PXStateMachine<CollectionScreen>::State fsmStates[STATE_COUNT];

private:
    void StateNoneEnter();
    void StateWipeInEnter();
    void StateWipeInUpdate();
    void StateWipeDownEnter();
    void StateWipeDownUpdate();
    void StateShowIconEnter();
    void StateShowIconUpdate();
    void StateShowIconCircleEnter();
    void StateShowIconCircleUpdate();
    void StateShowSoloIconEnter();
    void StateShowSoloIconUpdate();
    void StatePlaceIconEnter();
    void StatePlaceIconUpdate();
    void StateRemoveIconsEnter();
    void StateRemoveIconsUpdate();
    void StateRemoveSoloIconEnter();
    void StateRemoveSoloIconUpdate();
    void StateWipeOutEnter();
    void StateWipeOutUpdate();
    void StateBarWipeOutEnter();
    void StateBarWipeOutUpdate();

    void ShowCount(int count);
    void SetCountColour();
    void StartBeeps(float* intervals, float* pitches);
    UIImage* KindIcon() { return circle.entries[kind].image; }
};
