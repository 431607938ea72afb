// Small adaptations of the framework's UI models and video screen for the
// menus and the HUD: models drawn over what came before them (no depth
// read), a model whose texture is another material's for one draw, a
// video chosen by the language, and an object that only clears the depth
// buffer. Main thread only.
#pragma once

#include "framework/ui/UIElements.h"

// Leaves its materials with cull mode 1 and depth reads on after each draw.
class NoZReadModel : public UIModel {
public:
    UI_DECLARE_DESCRIPTOR();
    void Init() override;
    void Draw(const RenderContext& ctx) override;

    u32 cullMode; // used while drawing
};

class NoZReadAnimatedModel : public UIAnimatedModel {
public:
    UI_DECLARE_DESCRIPTOR();
    void Draw(const RenderContext& ctx) override;
};

// Draws aliasMaterial's texture for this draw only: the model's own is back
// for its other users afterwards.
class AliasModel : public UIModel {
public:
    UI_DECLARE_DESCRIPTOR();
    void Init() override;
    void Draw(const RenderContext& ctx) override;

    Material* aliasMaterial; // null: none
};

// Plays "<video>_<code>" of the language current when its screen was read.
class LocalizedVideoScreen : public UIVideoScreen {
public:
    UI_DECLARE_DESCRIPTOR();
    void LoadDone() override;
};

class UIClearZBuffer : public UIObject {
public:
    UI_DECLARE_DESCRIPTOR();
    // Clears the depth buffer of the current view; draws nothing.
    void Draw(const RenderContext& ctx) override;
    void LoadResources() override {}
    void FreeResources() override {}
};
