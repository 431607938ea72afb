/*
 * Runs the main menu's code-driven parts around buttons that the screen file lays out. OnEnter
 * picks one of two starting states depending on the screen left: after the title, a large logo and
 * an opaque fader that Update then animates to their resting values, otherwise the resting values
 * at once. The logo's scale doubles as the animation's state, so no separate flag exists. The dot
 * bars keep their own height, which the show and reset messages set and their Update grows.
 */
#include "game/menus/frontend/MainMenu.h"

#include "engine/core/QEString.h"

#include "engine/core/System_GC.h"
#include "engine/render/QEPrimitive.h"
#include "framework/input/Controls.h"
#include "framework/sound/PXSound.h"
#include "framework/ui/UIControls.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/audio/MusicManager.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/menus/frontend/FrontEnd.h"
#include "game/menus/frontend/TitleScreens.h"

UI_DEFINE_DESCRIPTOR(LetterboxDotsImage, "LetterboxDotsImage", &UIImage::descriptor);
UI_DEFINE_DESCRIPTOR(MainMenuScreen, "MainMenuScreen", &UIScreen::descriptor);

namespace {

const int kSelectControl = FE_SELECT;
const int kStartControl = 8;

// The flags mark position and scale as set on the object. A missing logo is ignored, so callers
// need no check.
void Place(Zu3Logo* logo, f32 y, f32 scale) {
    if (!logo) {
        return;
    }
    logo->SendMessage(UIMSG_SHOW);
    logo->attributes.position.y = y;
    logo->attributes.scale = scale;
    logo->attributes.flags |= UIATTR_POSITION | UIATTR_SCALE;
}

void SetAlpha(UIImage* image, f32 alpha) {
    if (image) {
        image->attributes.colour.w = alpha;
        image->attributes.flags |= UIATTR_COLOUR;
    }
}

// A lost pad other than the UI's own device: a second player's, which the
// menus do not wait for.
void ForgetLostSecondPad() {
    // A lost device of -1 means that none is lost. The second player's slot may be empty.
    PXInput* second = Controls_GetInputs()->pCartInputs[1];
    if (gb.lostControllerDevice != -1 && second && (int)second->device == gb.lostControllerDevice) {
        FrontEnd_ForgetLostController();
    }
}

} // namespace

// -------------------------------------------------------------- dots

void LetterboxDotsImage::Init() {
    UIImage::Init();
    barHeight = 0.0f;
}

void LetterboxDotsImage::Update() {
    UIImage::Update();
    const f32 full = FullHeight();
    if (bVisible && barHeight < full) {
        // Growth is proportional to the full height, so it takes one second at any size. With a
        // height of 480 the full bar is 192, and a step of 1/60 s adds 3.2.
        barHeight += full * gUpdateTimeDelta;
        if (barHeight > full) {
            barHeight = full;
        }
    }
}

// Both messages only set the height here and still go on to the base class.
int LetterboxDotsImage::Message(UIMessage* msg) {
    if (msg->id == UIMSG_RESET) {
        barHeight = 0.0f;
    } else if (msg->id == UIMSG_SHOW) {
        barHeight = FullHeight();
    }
    return UIImage::Message(msg);
}

void LetterboxDotsImage::Draw(const RenderContext& ctx) {
    const RenderContext local = MenuImage_AlignedContext(ctx, *this);
    const f32 w = attributes.width;
    const f32 h = attributes.height;
    MenuImage_Begin(*this, QEPRIM_QUADS, local.matrix);
    const f32 column = w / (f32)COLUMNS;
    // For a height of 480 and bars of 192, the top bar runs from 0 to 192 and the bottom one from
    // 480 up to 288. Both start at their outer edge, so the texture is mirrored between them.
    const f32 edges[2][2] = {{0.0f, barHeight}, {h, h - barHeight}}; // from (bottom v), to (top v)
    // Two bars of four corners per column: 14 * 8 = 112 vertices, which must match what the loops
    // emit.
    QEBegin(COLUMNS * 8);
    for (int c = 0; c < COLUMNS; c++) {
        const f32 x0 = column * c;
        const f32 x1 = x0 + column;
        for (const auto& bar : edges) {
            // Corners in turn round the quad: the edge's two, then the inner two.
            const f32 xs[4] = {x0, x1, x1, x0};
            const f32 us[4] = {uLeft, uRight, uRight, uLeft};
            for (int k = 0; k < 4; k++) {
                QESetColor(local.colour);
                QESetTexCoord1(us[k], k < 2 ? vBottom : vTop);
                QESetPosition(xs[k], bar[k < 2 ? 0 : 1], 0.0f);
            }
        }
    }
    QEEnd();
    QEEndPrimitive();
}

// --------------------------------------------------------------- menu

void MainMenuScreen::Init() {
    UIScreen::Init();
    dots = nullptr;
    logo = nullptr;
    fader = nullptr;
    buttons = nullptr;
}

void MainMenuScreen::Resolve() {
    UIScreen::Resolve();
    buttons = ui_cast<UIButtonGroup*>(FindChild("MainMenuButtons"));
    UIObject* root = GetRoot();
    // The dots are looked up in a container under the root, not in this screen. Any lookup here
    // may end in null, and the users of these fields check for it.
    UIContainer* common = root && root->IsContainer() ? ui_cast<UIContainer*>(((UIContainer*)root)->FindChild("o_default")) : nullptr;
    dots = common ? ui_cast<LetterboxDotsImage*>(common->FindChild("Img_Dots")) : nullptr;
    logo = ui_cast<Zu3Logo*>(FindChild("Zu3Logo"));
    fader = ui_cast<UIImage*>(FindChild("Img_Fader"));
    Zu3Logo_SetLanguageTextures(logo);
}

void MainMenuScreen::OnEnter() {
    UIScreen::OnEnter();
    PXSound_SetMusicNotInterrupt(false);
    MusicManager::PlayMusic("MainMenu", nullptr);
    if (gb.pMusicBox) {
        gb.pMusicBox->SetMasterMusicVolume(GetGameData()->GetGameSettings()->musicVolume);
    }
    ForgetLostSecondPad();
    Controls_ActivateHeroController();
    gb.gameMode = 4;
    // The hand-over ends with the logo at 192; a return puts it at 190, as
    // the menu was laid out for: the two-unit step is the original's.
    if (UIScreen_CameFrom(this, "Title")) {
        // A scale above 0.5 is what sets UpdateHandOver going; the dots stay hidden until it
        // finishes.
        Place(logo, 256.0f, 1.0f);
        SetAlpha(fader, 1.0f);
        if (dots) {
            dots->SendMessage(UIMSG_HIDE);
        }
    } else {
        // At exactly 0.5 UpdateHandOver returns at once, so nothing moves.
        Place(logo, 190.0f, 0.5f);
        SetAlpha(fader, 0.0f);
        if (dots) {
            dots->SendMessage(UIMSG_SHOW);
        }
    }
}

void MainMenuScreen::UpdateHandOver() {
    if (!logo || logo->attributes.scale <= 0.5f) {
        return;
    }
    const f32 dt = gUpdateTimeDelta;
    // The three rates fit one second: scale 1 to 0.5, height 256 to 192, fader alpha 1 to 0.
    logo->attributes.scale -= 0.5f * dt;
    logo->attributes.position.y -= 64.0f * dt;
    if (fader) {
        fader->attributes.colour.w -= dt;
    }
    if (logo->attributes.scale < 0.5f) {
        // The last step overshoots by part of a frame, so scale and fader are set to their exact
        // end values.
        logo->attributes.scale = 0.5f;
        SetAlpha(fader, 0.0f);
        if (dots) {
            // The order matters: show sets the bars to full height and reset then takes them to
            // zero, from where they grow. The other way round they would appear full at once.
            dots->SendMessage(UIMSG_SHOW);
            dots->SendMessage(UIMSG_RESET);
        }
    }
}

// "NewGame" clears the progress record as soon as it is chosen: nothing
// unsaved is lost, since quitting a level asked first and the front end's
// entry forgot the autosave target.
void MainMenuScreen::Choose(bool bStart) {
    // Without buttons or a selected child there is no id, and neither special case applies.
    UIObject* chosen = buttons ? buttons->GetChild(buttons->GetSelection()) : nullptr;
    const char* choice = chosen ? chosen->id : nullptr;
    if (choice && Str_CompareIgnoreCase(choice, "NewGame") == 0) {
        GameData* data = GetGameData();
        data->ClearData();
        // Set after the clearing, so that the start chunk goes into the emptied record.
        data->SetCurrentChunk(gb.pStartChunk);
    } else if (choice && Str_CompareIgnoreCase(choice, "Options") == 0) {
        UIObject* root = GetRoot();
        UIObject* options = root && root->IsContainer() ? ((UIContainer*)root)->FindChild("OptionsScreen") : nullptr;
        if (options) {
            options->SendMessage(UIMSG_RESET);
        }
    }
    // Select is led by the screen file's events; START activates here.
    if (bStart && buttons) {
        buttons->SendMessage(UIMSG_ACTIVATE);
    }
}

void MainMenuScreen::Update() {
    UIScreen::Update();
    UpdateHandOver();
    // Only the loss of the UI's own device is kept; any other is forgotten on each update, so a
    // pad lost while the menu is open is covered as well.
    if (gb.lostControllerDevice != -1 && gb.lostControllerDevice != (int)UIInput(-1)->device) {
        FrontEnd_ForgetLostController();
    }
    UIInputTracker* input = UIInput(-1);
    const bool bSelect = input->WasPressed(kSelectControl);
    const bool bStart = input->WasPressed(kStartControl);
    if (bSelect || bStart) {
        // With both pressed in one update, select wins and START sends no activation of its own,
        // which avoids activating the button twice.
        Choose(!bSelect && bStart);
    }
}
