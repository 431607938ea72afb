// The multiplayer level screens of the front end: a row of invisible
// buttons, one per entry, stepped by left and right, under a carousel of
// four picture panels that glide into each other's places in half a second;
// the two players' win counts; select starts the chosen level.
// RaceLevelScreen offers the race levels plus a random track and all tracks
// in turn, DadadaBattleScreen the plane-battle arenas. Main thread only.
#pragma once

#include "framework/ui/UIElements.h"

class Material;
class PromptGroup;
class ThrobButton;
struct LevelInfo;

// Translation ids of the race screen's two extra entries.
enum {
    LEVELSCREEN_RANDOM_STRING = 332,
    LEVELSCREEN_ALLTRACKS_STRING = 333,
};

struct LevelMapPanel {
    UIContainer* panel; // "LevelMap%02d"; its first child shows the picture
    QEVector3 homePos;  // as the screen file placed it
    QEVector3 fromPos;  // where the running move starts; the resting place
    QEVector3 toPos;
    f32 homeScale;
    f32 fromScale;
    f32 toScale;
};

// What tells the two screens apart.
struct LevelScreenKind {
    u8 LevelInfo::*flag; // the levels offered
    const char* groupName;
    const char* packageName;
    const char* const* pictureNames; // entry i takes name i modulo the count
    int pictureCount;
    int extraEntries;  // random and all tracks after the levels
    bool bWhiteLabels; // label colour set to white (else the widget's own)
    const char* music; // played once the pictures are in; null: none
};

class LevelScreen : public UIScreen {
public:
    enum { PANELS = 4 };

    void Init() override;
    // Frees the arrays; the class statics cleared only when they point here.
    void Deinit() override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    void FreeResources() override;
    void Resolve() override;
    void OnEnter() override;
    // True once the pictures are in (queued on the first call).
    virtual bool LoadModels();

    // The entry index wrapped into 0 .. numButtons - 1 (0 without entries).
    int WrapEntry(int i) const;
    // The picture of an entry (wrapped), or null without pictures.
    Material* PictureOf(int entry) const;
    // The image of a panel (0 to 3): its first child, when it is one.
    UIImage* PanelImage(int panel) const;

    UIButtonGroup* buttonGroup;
    ThrobButton** buttons;
    Material** pictures;
    LevelInfo** levels;
    s32 chosenLevel;
    LevelMapPanel panels[PANELS];
    s32 numLevels;
    s32 numButtons;
    u8 bMoving;
    s32 moveDir;
    f32 moveTime;
    UIText* winsText[2];
    UIContainer* winsShadow;
    s32 selection;
    s32 winsStringId;
    UIObject* backPrompt;
    UIObject* forwardPrompt;
    UIObject* leftRightPrompt;
    PromptGroup* promptGroup;
    u8 bPicturesLoaded;
    s32 hPackage;
    // What Draw formats the win counts into (the texts point here for the
    // one draw).
    char winsBuffer[2][64];

    static LevelScreen* pCurrent;

protected:
    // The subclasses' Init, Resolve, OnEnter and LoadModels over their kind.
    void InitKind(const LevelScreenKind& kind);
    void ResolveKind(const LevelScreenKind& kind);
    void EnterKind(const LevelScreenKind& kind);
    bool LoadModelsKind(const LevelScreenKind& kind);
    // Draw's steps 1 and 3 over one tally; the player-2 text shown or hidden
    // only when bToggle.
    void DrawWins(const RenderContext& ctx, const int* wins, bool bToggle);

private:
    void UpdateControls();
    void SetTargets();
    void UpdateTransition();
    void SetPanelPictures();
    void ShowPanels(bool bShow);
    void ShowPrompts(bool bShow);
    void Choose();
    void SetPicture(int panel, Material* picture);
};

class RaceLevelScreen : public LevelScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Deinit() override;
    void Resolve() override;
    void OnEnter() override;
    bool LoadModels() override;

    static const LevelScreenKind kind;
    static RaceLevelScreen* pCurrent;
};

class DadadaBattleScreen : public LevelScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Deinit() override;
    void Resolve() override;
    void OnEnter() override;
    bool LoadModels() override;
    void Draw(const RenderContext& ctx) override;

    static const LevelScreenKind kind;
    static DadadaBattleScreen* pCurrent;
};

// The front end's automatic level switch polls these: true without a live
// screen, else that screen's LoadModels.
bool RaceLevelScreen_LoadModels();
bool DadadaBattleScreen_LoadModels();
