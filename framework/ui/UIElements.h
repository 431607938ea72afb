// The framework's concrete UI elements, each created from a screen file by
// its type name: text, image, 3D model (optionally animated), reference,
// button, button group and the video screen. Game widgets derive from them.
//
// An element without its resource (no font, material or model) draws
// nothing, or untextured for the image; nothing is reported.
//
// Main thread only.
#pragma once

#include "engine/render/model/QEAnimScript.h"
#include "framework/ui/UIScreen.h"

class Material;
class Model;
class QEFont;
class Texture;
struct Video;

class UIText : public UIObject {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { REMAP_BUFFER = 512 }; // glyph substitution works on at most 511 characters

    void Init() override;
    void Deinit() override;
    bool LoadLine(UIDataLine* line) override;
    // In the element's own colour, tinted by its parents' (a fading
    // screen's): colour ranges in the text fade with the rest.
    void Draw(const RenderContext& ctx) override;
    void LoadResources() override;
    void FreeResources() override;

    // What Draw shows: the translated entry for stringId >= 0, else the
    // literal; null when there is neither.
    const char* GetString() const;
    // The string as drawn: with bRemap, copied into buffer (REMAP_BUFFER
    // bytes; longer texts are cut at 511 characters) and its button tags
    // replaced through the current input.
    const char* PrepareString(char* buffer) const;
    // 128 x each component (clamped to 255), red in the low byte.
    static u32 PackColour(const QEVector4& colour);
    // Shows a string the caller keeps alive (a buffer of its own, a name, a
    // translation), or nothing: a text the element holds in the string table
    // is given back first, and the caller's string never is.
    void UseText(const char* s);
    // Shows a copy of s held in the current string table.
    void CopyText(const char* s);

    static bool bRemap; // substitute button glyphs when drawing

    const char* fontName;
    QEFont* pFont;
    const char* text;
    s32 stringId;
    f32 shadowOffsetX;
    f32 shadowOffsetY;
    bool bOwnsText; // text is the table's and goes back to it
};

class UIImage : public UIObject {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Deinit() override;
    bool LoadLine(UIDataLine* line) override;
    void Draw(const RenderContext& ctx) override;
    void LoadResources() override;
    void FreeResources() override;

    void SetUVs(float left, float top, float right, float bottom);
    void EnableZWrite(bool bOn);
    void EnableZRead(bool bOn);

    // The texture name loaded gives way (back to the string table) to a
    // picture the owner supplies.
    void ReleaseTextureName();

    const char* textureName;
    Material* pMaterial;
    f32 uLeft, vTop, uRight, vBottom;
};

class UIModel : public UIObject {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Deinit() override;
    bool LoadLine(UIDataLine* line) override;
    void Draw(const RenderContext& ctx) override;
    void LoadResources() override;
    void FreeResources() override;
    virtual Model* GetModel() { return pModel; }

    void EnableZRead();
    void DisableZRead();
    // The cull bits (top two) stay.
    void SetMatFlag(unsigned bits);
    void ClearMatFlag(unsigned bits);
    void SetMatCullMode(unsigned mode);
    void SetTextureAlias(Texture* texture);
    void SetTextureAlias(Material* material);
    void ResetCloth();
    // Camera at the origin looking down +z; the model at the context's
    // screen position at depth 1000 (z + 1), y mirrored.
    void UpdateMatrix(RenderContext* ctx);

    // The model name loaded gives way (back to the string table) to a model
    // the owner supplies.
    void ReleaseModelName();

    const char* modelName;
    Model* pModel;
};

class UIAnimatedModel : public UIModel {
public:
    UI_DECLARE_DESCRIPTOR();

    // Animates and plays the frame's sound events in 2D while enabled.
    void Update() override;
    void LoadResources() override;
    void FreeResources() override;

    QEAnimScript animScript;
};

class UIReference : public UIObject {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Deinit() override;
    bool LoadLine(UIDataLine* line) override;
    void Resolve() override;
    // The target at this place; a reference to itself is drawn once.
    void Draw(const RenderContext& ctx) override;
    void LoadResources() override {}
    void FreeResources() override {}

    const char* targetName;
    UIObject* pTarget;
    u8 bDrawing;
};

class UIButton : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { EVENT_ACTIVATE, EVENT_SELECTION, EVENT_DESELECTION, EVENT_COUNT };

    void Deinit() override;
    bool LoadLine(UIDataLine* line) override;
    // Colour: disabled grey, selected orange, else white (alpha kept).
    void Update() override;
    void Resolve() override;
    int Message(UIMessage* msg) override;

    UIEvent events[EVENT_COUNT];
};

class UIButtonGroup : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Deinit() override;
    bool LoadLine(UIDataLine* line) override;
    void Resolve() override;
    int Message(UIMessage* msg) override;

    // False for a missing or disabled child (selection unchanged).
    bool SetSelection(int i);
    int GetSelection() const { return selection; }

    s32 selection;
    UIEvent onSelectionChanged;

private:
    int Step(int direction);
};

class UIVideoScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Deinit() override;
    bool LoadLine(UIDataLine* line) override;
    // Fades, the button press, the movie; without a movie OnComplete fires
    // every frame, which is harmless since a repeated change or push to
    // the same screen is ignored.
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    void Resolve() override;
    // Master volumes saved and set to 1; the movie ("_60" above 55 Hz, else
    // "_50") with the language's audio track when localised.
    void OnEnter() override;
    // With bFadeOut and no button pressed, fades to black first.
    void OnExit() override;
    const char* GetVideoName() const { return videoName; }

    // The rectangle the movie is drawn in, from the flags and the display.
    void GetVideoRect(float* x0, float* y0, float* x1, float* y1) const;
    // The audio track of a language index when localised.
    static int AudioTrackForLanguage(int language);

    UIEvent onComplete;
    UIEvent onButtonPressed;
    const char* videoName;
    Video* pVideo;
    f32 fadeTarget;
    f32 fadeLevel;
    s32 endFrames;
    u8 bFadeIn, bFadeOut, bWideScreen, bZoom, bLocalized, bButtonPressed;
    f32 savedMusicVolume;
    f32 savedSoundVolume;

private:
    void StopVideo();
};
