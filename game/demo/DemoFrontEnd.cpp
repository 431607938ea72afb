/*
 * Runs one interface system between start and stop. gpSystem marks whether it is running: while it
 * is null, update and draw do nothing and a start may go ahead. Drawing borrows the current view's
 * place and hands it back afterwards.
 */
#include "game/demo/DemoFrontEnd.h"

#include "engine/render/View.h"
#include "framework/UIElements.h"
#include "platform/os.h"

namespace {

UISystem* gpSystem = nullptr;
View gView;
bool gbViewReady = false;

const int kMenuStringBytes = 8 * 1024;

} // namespace

bool DemoFrontEnd_Start() {
    if (gpSystem) {
        return true;
    }
    UIText::bRemap = true; // <btn=...> tags in texts become button glyphs
    UIObject_MenuStringsInit(kMenuStringBytes);
    UISystem* system = (UISystem*)UISystem::descriptor.CreateInstance();
    if (!system->Load("frontend.ui", nullptr)) {
        OSReport("front end: no frontend.ui\n");
        system->Destroy();
        UIObject_MenuStringsDeinit();
        return false;
    }
    system->Resolve();
    system->LoadResources();
    system->ChangeScreen("title");
    // Set only after loading succeeded, so a failed start leaves it null and can be tried again.
    gpSystem = system;
    return true;
}

void DemoFrontEnd_Update() {
    if (gpSystem) {
        gpSystem->Update();
    }
}

void DemoFrontEnd_Draw() {
    if (!gpSystem) {
        return;
    }
    // Its own view: models in the interface move the camera of the view
    // they draw in.
    View* previous = View::GetCurrent();
    if (!gbViewReady) {
        gView.Init();
        gbViewReady = true;
    }
    gView.Use();
    // The view's own mode is kept and put back after drawing.
    bool bWasOrtho = gView.SetOrtho(true);
    RenderContext ctx;
    gpSystem->Draw(ctx);
    gView.SetOrtho(bWasOrtho);
    if (previous && previous != &gView) {
        previous->Use();
    }
}

void DemoFrontEnd_Stop() {
    if (gpSystem) {
        gpSystem->Destroy();
        gpSystem = nullptr;
        UIObject_MenuStringsDeinit();
    }
    // Draw leaves this view current when there was none before it, so the pointer is cleared here.
    if (View::GetCurrent() == &gView) {
        View::pCurrentView = nullptr;
    }
    gbViewReady = false;
}

UISystem* DemoFrontEnd_GetSystem() { return gpSystem; }
