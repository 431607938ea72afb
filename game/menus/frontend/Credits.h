// The credits: a screen that scrolls "credits<language code>.ini" up over
// an endless cave wall decorated at random with rock art, and pops itself
// once the last line has passed the top; and the level prop that runs it
// as the closing credits, pausing the game and telling the level whether
// the game was complete. Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "framework/ui/UIElements.h"
#include "game/flow/messages/EventMessage.h"

class QEFont;
class QEIni;
class View;

class CreditsScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { ROCK_ART = 4, PICKS = 16, SPARES = 3, SPOTS = 4 };
    static constexpr float SCROLL_SPEED = 40.0f; // units a second
    static constexpr float START_Y = 512.0f;
    static constexpr float BAND_TOP = -40.0f;
    static constexpr float BAND_BOTTOM = 552.0f;
    static constexpr float LINE_HEIGHT = 34.0f;
    static constexpr float SEGMENT_HEIGHT = 1569.0f;
    static constexpr float SEGMENT_START_Y = 784.5f;

    struct WallSegment {
        UIContainer* container;
        Material* art[SPOTS]; // null shows nothing
    };

    // A text line inside the band: its text, where and how large.
    typedef void (*LineVisitor)(void* user, const char* text, float y, float scale);

    void Init() override;
    void Deinit() override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    void LoadResources() override;
    void FreeResources() override;
    void Resolve() override;
    void OnEnter() override;
    void OnExit() override;

    // Walks the credits from the top of the file as this frame lays them
    // out: text lines inside the band go to visit, pictures are placed and
    // (with a context) drawn. Returns the y below the last line walked;
    // *pbEnd tells whether the walk reached the end of the file.
    float Layout(LineVisitor visit, void* user, const RenderContext* ctx, bool* pbEnd);
    // Four new picks for the segment's spots: rock art one time in four.
    void PickArt(WallSegment* segment);

    f32 scroll;
    QEFont* pFont;
    QEIni* pIni;
    Material* cornerMaterials[SPOTS];
    Material* rockArt[PICKS];
    Material* pBlankMaterial;
    WallSegment segments[2];
    UIContainer* spareSegments[SPARES];
    s32 numImages;
    UIImage** images;
    UIContainer* pHelpPrompt;
    UIObject* pPromptBG;

private:
    void DrawWall(const RenderContext& ctx);
    void PlaceImages(const char* id, float* y, const RenderContext* ctx);
};

class CreditsPropDescriptor : public QEPropDescriptor {};

// On "FunctionOn", unless the game is paused already, shows its own credits
// screen "Scr_Credits" (from "CreditsScreen.ui") with the game paused for
// owner 3; when they end it resumes the game and sends "on100Percent" at a
// completion of exactly 100 percent, otherwise "onFinish".
class CreditsProp : public QEProp {
public:
    enum { MSG_FUNCTION_ON = 268, PAUSE_OWNER_CREDITS = 3, STRING_CAPACITY = 1024 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Deinit() override;
    void Update() override { QEProp::Update(); }
    void Message(QEMessage* message) override;

    // The paused update and draw while the credits run.
    bool UpdateUI();
    void DrawUI();
    // "on100Percent" at exactly 100 percent, else "onFinish".
    void SendEndEvent(int percent);

    EventMessage onFinish;
    EventMessage on100Percent;
    View* creditsView;
    UISystem* pCreditsSystem;
    UIStringTable* pCreditsStrings;

    static CreditsProp* pCurrentCreditsProp;
};

// The last initialised prop's UpdateUI and DrawUI; false and nothing drawn
// without one.
bool UpdateCreditsUI();
void DrawCreditsUI();
