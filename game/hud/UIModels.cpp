/*
 * Small variants of the framework's UI elements that change render state around a single draw,
 * pick a video name by language at load, or clear the depth buffer when their turn to draw comes.
 */
#include "game/hud/UIModels.h"

#include <cstdio>

#include "engine/core/files/Translation.h"
#include "engine/render/View.h"

UI_DEFINE_DESCRIPTOR(NoZReadModel, "NoZReadModel", &UIModel::descriptor);
UI_DEFINE_DESCRIPTOR(NoZReadAnimatedModel, "NoZReadAnimatedModel", &UIAnimatedModel::descriptor);
UI_DEFINE_DESCRIPTOR(AliasModel, "AliasModel", &UIModel::descriptor);
UI_DEFINE_DESCRIPTOR(LocalizedVideoScreen, "LocalizedVideoScreen", &UIVideoScreen::descriptor);
UI_DEFINE_DESCRIPTOR(UIClearZBuffer, "UIClearZBuffer", nullptr);

void NoZReadModel::Init() {
    UIModel::Init();
    cullMode = 1;
}

void NoZReadModel::Draw(const RenderContext& ctx) {
    SetMatCullMode(cullMode);
    DisableZRead();
    UIModel::Draw(ctx);
    // Goes back to fixed values, not to whatever was set before the draw.
    EnableZRead();
    SetMatCullMode(1);
}

void NoZReadAnimatedModel::Draw(const RenderContext& ctx) {
    DisableZRead();
    UIModel::Draw(ctx);
    EnableZRead();
}

void AliasModel::Init() {
    UIModel::Init();
    aliasMaterial = nullptr;
}

void AliasModel::Draw(const RenderContext& ctx) {
    if (aliasMaterial) {
        SetTextureAlias(aliasMaterial);
    }
    UIModel::Draw(ctx);
    // Cleared even when no alias was set, so none lasts beyond this draw; the cast picks the
    // texture overload.
    SetTextureAlias((Texture*)nullptr);
}

void LocalizedVideoScreen::LoadDone() {
    UIVideoScreen::LoadDone();
    const int language = Translation_GetLanguage();
    const char* code = language >= 0 ? Translation_GetLanguageCode((TranslationLanguage)language) : nullptr;
    if (!videoName || !code) {
        return;
    }
    char name[128];
    snprintf(name, sizeof name, "%s_%s", videoName, code);
    const char* old = videoName;
    // The old name is released last, after it has been read: "intro" with code "en" becomes
    // "intro_en".
    videoName = UIStringTable_Add(name);
    UIStringTable_Remove(old);
}

void UIClearZBuffer::Draw(const RenderContext&) {
    if (View* view = View::GetCurrent()) {
        view->ClearZBuffer(true);
    }
}
