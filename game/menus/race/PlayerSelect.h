// The multiplayer vehicle choice: two player panels side by side, each a
// turntable of up to 19 models (karts or planes) turned with left and
// right, a name, a win count and a start prompt. Player 2 joins with start
// on another pad and leaves with back; each player confirms with select,
// and once every joined player has, the level screen follows.
// CartSelectScreen is the kart version, DadadaSelectScreen the plane
// version (a one-player battle gives player 2 a random plane), DadadaModel
// the planes' model with its muzzle flashes hidden. Main thread only.
#pragma once

#include "framework/ui/UIElements.h"
#include "framework/ui/UIScreen.h"

class ControlConfigScreen;
class Material;
class PromptGroup;

struct PlayerPanel {
    enum { MAX_MODELS = 19 };

    UIText* startText;
    UIText* winsText;
    UIText* nameText;
    UIContainer* panel;
    UIContainer* modelHolder;
    UIContainer* models[MAX_MODELS];
    s32 numModels;
    s32 shownChoice; // differs from the choice while a change slides
    f32 slideDir;    // +1 or -1
    f32 slide;       // 0 to 1
    bool bSwitching;
    bool bReady;
};

class PlayerSelectScreen : public UIScreen {
public:
    enum { NO_DEVICE = 7 };
    enum { SOUND_TURN = 122, SOUND_CONFIRM = 123, SOUND_CANCEL = 124 };
    enum { FE_CONFIG = 6, FE_START = 8 };
    static constexpr f32 kSlideSpeed = 3.0f; // a change in 1/3 s
    static constexpr f32 kSlideWidth = 120.0f;

    void Init() override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    void LoadResources() override;
    void Resolve() override;
    void OnEnter() override;
    void OnExit() override;
    virtual void UpdateControls();

    // The model choice one step to the right (-1) or left (+1) of the
    // current, wrapped; 0 without models.
    static int Step(int choice, int dir, int numModels);
    bool HasPlayer2() const { return devices[1] != NO_DEVICE; }
    UISystem* System() const;

    ControlConfigScreen* configScreen;
    s32 configBase;
    s32 winsStringId;
    s32 nameStringId;
    UIText* configPrompt;
    UIObject* backPrompt;
    UIObject* forwardPrompt;
    PromptGroup* promptGroup;
    s32 modeStringId;
    UIText* modeText;
    PlayerPanel players[2];
    bool bModelsLoaded;
    s32 devices[2];
    s32 hPackage;
    char winsBuffer[2][64];

protected:
    // LoadModels of both kinds over their package and music.
    bool LoadModelsOf(bool bNoPackage, const char* packageName, const char* music);
    // The subclass's exit: unless a push, the main one-player game again
    // and the music off.
    void ExitKind(const char* music);
    void DrawWins(const RenderContext& ctx, const int* wins);
    void FadeInModels();

private:
    void UpdateTransitions();
    void ShowPlayer2Texts(bool bShow);
    void Turn(PlayerPanel& p, int player, int dir);
};

class CartSelectScreen : public PlayerSelectScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    void OnEnter() override;
    void OnExit() override;
    bool LoadModels(bool bNoPackage);

    UIModel* kartModels[2][PlayerPanel::MAX_MODELS];
    Material* redKartMaterial;
    const char* packageName;

    static CartSelectScreen* pCurrent;
};

class DadadaSelectScreen : public PlayerSelectScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Deinit() override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    void OnEnter() override;
    void OnExit() override;
    bool LoadModels(bool bNoPackage);

    const char* packageName;

    static DadadaSelectScreen* pCurrent;
};

class DadadaModel : public UIModel {
public:
    UI_DECLARE_DESCRIPTOR();
    // The model's resources, then the muzzle flashes hidden.
    void LoadResources() override;
};

// Hides a model's mesh sub-objects "M_Flash_L" and "M_Flash_R" when it has
// them.
void DadadaModel_HideFlashes(UIModel* model);

// The front end's automatic level switch polls these: true without a live
// screen, else its LoadModels.
bool CartSelectScreen_LoadModels();
bool DadadaSelectScreen_LoadModels();
