/*
 * Plays a text box over the game: the background grows in, then avatar, heading, body and an
 * action line or two answer buttons appear, a press answers, the owner prop is told and the box
 * goes. SetParameters comes first, since Activate refuses to open without a parameter block;
 * Update then carries the state from step to step and Draw paints the result in the box's own
 * view. Opening pauses the sounds and, where enabled, cuts the cameras' pad input; Finish undoes
 * both. One static box serves the game through gHudServices, and shop screens drive boxes of the
 * same type through gShopServices.
 */
#include "game/hud/ControlTextBox.h"

#include <cmath>

#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "framework/input/PXInput.h"
#include "framework/sound/PXSound.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/services/Tools.h"
#include "game/flow/states/SplitScreen.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/hero/boomerang/BoomerangManager.h"
#include "game/hud/ControlCommandProp.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UITools.h"
#include "game/props/shops/ShopServices.h"

UI_DEFINE_DESCRIPTOR(NonUniformScaleModel, "NonUniformScaleModel", &UIModel::descriptor);
UI_DEFINE_DESCRIPTOR(ControlTextBox, "ControlTextBox", &UIContainer::descriptor);

ControlTextBox controlTextBox;

namespace {

const f32 kPi = 3.14159265f;
const f32 kStep = 1.0f / 6.0f; // each fade of the opening
// From 0.1 to 1.25 at this rate takes 1.15 / 6.9, a sixth of a second for each axis; settling back
// by 0.25 at 3 a second takes a twelfth. With four fades of kStep the whole opening lasts about
// 1.08 seconds when nothing holds up the action line.
const f32 kGrowRate = 6.9f;    // background scale a second
const f32 kSettleRate = 3.0f;
const f32 kOvershoot = 1.25f;
const f32 kCloseFade = 0.25f;
const f32 kLoadingDelay = 5.0f;   // seconds before the waiting line shows
const f32 kWobble = 0.0628319f;   // radians either way
// Text scaled to 0.85 gets a box larger by the inverse, so that width times scale comes back to
// the intended share: 1.17647 x 0.85 = 1. kResizedFit does the same for a scale of 0.95.
const f32 kTextFit = 1.17647f;    // 1 / 0.85
const f32 kResizedFit = 1.05263f; // 1 / 0.95
const f32 kBoxBase = 384.0f;
const int kMusicGame = 1;

// Camera messages of the framework camera's input switch.
enum { MSG_CAMERA_PAD_INPUT = 1044, MSG_CAMERA_NULL_INPUT = 1045 };

// Replaces the whole flag set, so a caller that wants a flag off must clear it afterwards, as
// Build does for the avatar's holder. The colour and rotation values are left as they were.
void Place(UIObject* o, f32 x, f32 y, f32 w, f32 h, f32 scale, int alignment) {
    Attributes& a = o->attributes;
    a.position = {x, y, 0.0f, 1.0f};
    a.width = w;
    a.height = h;
    a.scale = scale;
    a.alignment = alignment;
    a.flags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_ROTATION | UIATTR_SCALE | UIATTR_SIZE | UIATTR_ALIGNMENT;
}

DSText* MakeText(const char* font, int stringId) {
    DSText* t = (DSText*)DSText::descriptor.CreateInstance();
    t->fontName = UIStringTable_Add(font);
    t->stringId = stringId;
    return t;
}

void SetAlpha(UIObject* o, f32 alpha) { o->attributes.colour.w = alpha; }

// The hero's pad: a press is this frame's rise through the threshold.
bool Pressed(int control) {
    PXInput* input = gb.inputs.pGlobalInput;
    return input && input->WasPressed(control);
}

bool HeroDying() { return gb.pHeroInterface && gb.pHeroInterface->IsDieing(); }

void SendCamera(GameCameraBase* camera, int id) {
    if (camera) {
        QESimpleMessage msg;
        msg.id = id;
        msg.data = 0;
        camera->Message(&msg);
    }
}

} // namespace

// ---------------------------------------------------------------- model

void NonUniformScaleModel::Init() {
    UIModel::Init();
    scaleX = scaleY = widthFactor = heightFactor = 1.0f;
}

void NonUniformScaleModel::Draw(const RenderContext& ctx) {
    // Works on a copy, so the stretch does not reach what is drawn after this model. The x and y
    // axes are scaled and the translation from m[12] on is not, so the model grows about its own
    // place. scaleX and scaleY carry the opening animation and the factors the box's size, so a
    // resized box still grows from a tenth to full.
    RenderContext stretched = ctx;
    const f32 sx = scaleX * widthFactor, sy = scaleY * heightFactor;
    for (int i = 0; i < 3; i++) {
        stretched.matrix.m[i] *= sx;
        stretched.matrix.m[4 + i] *= sy;
    }
    UIModel::Draw(stretched);
}

// ---------------------------------------------------------------- life

void ControlTextBox::Init() {
    pDescriptor = &ControlTextBox::descriptor;
    UIContainer::Init();
    // Build takes its layout from these two, so they are set before it.
    width = height = kBoxBase;
    Place(this, 0.0f, 0.0f, width, height, 1.0f, UIALIGN_CENTRE | UIALIGN_MIDDLE);
    background = nullptr;
    avatarImage = nullptr;
    buttons = nullptr;
    loadingText = nullptr;
    for (DSText*& l : lines) {
        l = nullptr;
    }
    openTime = fadeTimer = wobbleTime = 0.0f;
    state = STATE_CLOSED;
    answer = 0;
    params = nullptr;
    bActionReady = true;
    bBlankScreen = false;
    owner = nullptr;
    cameraMask = 0;
    bHandleCameraInputs = false;
    beepInterval = beepTimer = 0.0f;
    bBeepRising = bBeepFalling = false;
    beepCount = beepsPlayed = 0;
    beepPitch = 1.0f;
    callback = nullptr;
    callbackArg = nullptr;
    view.Init();
    view.SetFogPlanes(0.0f, 0.0f);
    view.SetProjection(1.0471976f, 300.0f, 1000000.0f);
    Build();
    LoadResources();
    background->DisableZRead();
    // Set last: until then Activate, Close and Deinit return at once.
    bBuilt = true;
}

// Children in drawing order, first behind: background, buttons, avatar,
// loading text, action, body, heading.
void ControlTextBox::Build() {
    const f32 W = width, H = height;
    const int centre = UIALIGN_CENTRE | UIALIGN_MIDDLE;

    background = (NonUniformScaleModel*)NonUniformScaleModel::descriptor.CreateInstance();
    background->modelName = UIStringTable_Add("fe_30_bg");
    Place(background, 0.0f, 0.0f, 1.0f, 1.0f, 7.25f, 0);
    background->attributes.colour = {1.0f, 1.0f, 1.0f, 0.75f};
    AddBefore(nullptr, background);

    buttons = (NoisyButtonGroup*)NoisyButtonGroup::descriptor.CreateInstance();
    Place(buttons, -0.1375f * W, 0.35f * H, 0.725f * W, 0.25f * H, 1.0f, centre);
    const int answers[2] = {44, 45};
    // Button 0 goes left and button 1 right; Answer turns a selection of 1 into answer 1, so
    // swapping the order here would swap the answers.
    for (int i = 0; i < 2; i++) {
        ThrobButton* b = (ThrobButton*)ThrobButton::descriptor.CreateInstance();
        Place(b, (i == 0 ? -0.15f : 0.15f) * W, 0.0f, 0.2f * W, 0.1f * H, 1.0f, centre);
        DSText* t = MakeText("font_wizbang", answers[i]);
        Place(t, 0.0f, 0.0f, 0.2f * W, 0.1f * H, 2.0f, centre);
        b->AddBefore(nullptr, t);
        buttons->AddBefore(nullptr, b);
    }
    AddBefore(nullptr, buttons);

    // The holder carries the place and the image sits at its origin, so turning and scaling the
    // avatar leaves its position alone.
    UIContainer* holder = (UIContainer*)UIContainer::descriptor.CreateInstance();
    Place(holder, 0.375f * W, 0.35f * H, 0.0f, 0.0f, 1.0f, 0);
    holder->attributes.flags &= ~UIATTR_SIZE;
    avatarImage = (UIImage*)UIImage::descriptor.CreateInstance();
    Place(avatarImage, 0.0f, 0.0f, 0.25f * W, 0.25f * H, 1.0f, centre);
    holder->AddBefore(nullptr, avatarImage);
    AddBefore(nullptr, holder);

    loadingText = MakeText("font_wizbang", 58);
    loadingText->id = UIStringTable_Add("LoadingText");
    Place(loadingText, -0.5f * W, 0.475f * H, kTextFit * 0.725f * W, kTextFit * 0.25f * H, 0.85f, UIALIGN_BOTTOM);
    SetAlpha(loadingText, 0.0f);
    AddBefore(nullptr, loadingText);

    // Shares its place with the loading text, which is why StepActionLine fades that one out
    // before this one comes in.
    lines[2] = MakeText("font_wizbang", -1);
    Place(lines[2], -0.5f * W, 0.475f * H, kTextFit * 0.725f * W, kTextFit * 0.25f * H, 0.85f, UIALIGN_BOTTOM);
    AddBefore(nullptr, lines[2]);
    lines[1] = MakeText("font_wizbang", -1);
    Place(lines[1], -0.5f * W, -0.36f * H, kTextFit * W, kTextFit * 0.57f * H, 0.85f, 0);
    AddBefore(nullptr, lines[1]);
    lines[0] = MakeText("font_arial", -1);
    Place(lines[0], 0.0f, -0.48f * H, W, 0.1f * H, 1.0f, UIALIGN_CENTRE);
    AddBefore(nullptr, lines[0]);
}

void ControlTextBox::Deinit() {
    if (!bBuilt) {
        return;
    }
    if (state != STATE_CLOSED) {
        cameraMask = 0; // the level's cameras go with it: nothing to give back
        Close(false);
    }
    // A box that is already closed may still be playing its closing beeps, and the branch above
    // does not run for it.
    bBeepRising = bBeepFalling = false;
    for (DSText* l : lines) {
        l->UseText(nullptr);
    }
    avatarImage->pMaterial = nullptr; // the parameter block's
    FreeResources();
    UIContainer::Deinit();
    params = nullptr;
    bBuilt = false;
}

// ---------------------------------------------------------------- set-up

void ControlTextBox::SetParameters(ControlTextParameters* p) {
    // The block is kept by pointer and read again while the box is open and when it closes, so it
    // has to live that long. Null leaves the old texts in place and makes the next Activate
    // refuse.
    params = p;
    if (p && bBuilt) {
        for (int i = 0; i < ControlTextParameters::LINE_COUNT; i++) {
            lines[i]->UseText(nullptr);
            lines[i]->stringId = p->stringId[i];
        }
        avatarImage->pMaterial = p->avatar;
        avatarImage->bVisible = p->avatar ? 1 : 0;
        // False holds the box at the action step until the flag turns true; StepActionLine calls
        // the callback, if there is one, each frame meanwhile.
        bActionReady = p->bShowAction;
    }
    if (gb.pHeroInterface) {
        if (PXInput* input = gb.pHeroInterface->GetInput()) {
            input->RumbleStop();
        }
    }
}

void ControlTextBox::SetBoxSize(float w, float h) {
    width = w;
    height = h;
    attributes.width = w;
    attributes.height = h;
    if (!bBuilt) {
        return;
    }
    // A box 576 wide gets a factor of 1.5, one of 384 a factor of 1. Besides the background, the
    // three text lines are laid out again here; the buttons, avatar and loading text keep the
    // places Build gave them.
    background->widthFactor = w / kBoxBase;
    background->heightFactor = h / kBoxBase;
    Place(lines[0], 0.0f, -0.48f * h, w, 0.1f * h, 1.0f, UIALIGN_CENTRE);
    Place(lines[1], -0.5f * w, -0.36f * h, kResizedFit * w, kResizedFit * 0.57f * h, 0.95f, 0);
    Place(lines[2], -0.5f * w, 0.475f * h, kResizedFit * 0.725f * w, kResizedFit * 0.25f * h, 0.95f, UIALIGN_BOTTOM);
}

void ControlTextBox::SetContainerPosition(float x, float y) { attributes.position = {x, y, 0.0f, 1.0f}; }

void ControlTextBox::HideLoadingText() {
    if (bBuilt) {
        SetAlpha(loadingText, 0.0f);
    }
}

void ControlTextBox::ReleaseOwner(QEProp* prop) {
    // Drops a prop that Answer would otherwise still message. The box stays open and can be
    // answered with nobody told.
    if (prop && owner == prop) {
        owner = nullptr;
    }
}

// ---------------------------------------------------------------- open

void ControlTextBox::Activate(QEProp* newOwner, void (*cb)(void*), void* arg) {
    if (!bBuilt) {
        return;
    }
    // Done before the checks below, so even a refused call hides the waiting line.
    SetAlpha(loadingText, 0.0f);
    // A box that is open or still fading out is not started again, and keeps its owner and
    // callback.
    if (!params || state != STATE_CLOSED || gb.autoLevelSwitchMode) {
        return;
    }
    ControlCommandProp_HideCurrent();
    bBlankScreen = false;
    owner = newOwner;
    callback = cb;
    callbackArg = arg;
    state = STATE_GROW_HEIGHT;
    background->scaleX = background->scaleY = 0.1f;
    fadeTimer = 0.0f;
    avatarImage->attributes.scale = 0.0f;
    openTime = 0.0f;
    buttons->SendMessage(UIMSG_RESET);
    SetAlpha(buttons, 0.0f);
    buttons->SetSelection(0);
    for (DSText* l : lines) {
        SetAlpha(l, 0.0f);
    }
    StartBeeps(true);
    // A boomerang the player steers would fly on unsteered under the box.
    if (BoomerangManager* rangs = BoomerangManager::pHeroManager) {
        rangs->DestroyRangsInFlight(RANG_CONTROL);
    }
    if (gEffectServices.StopRumble) {
        gEffectServices.StopRumble();
    }
    SetCameraInputs();
}

// Goes straight to waiting for a press: no growth, beeps, sound pause or camera messages, and
// owner and callback keep their values. The step that fades in the action line or buttons is
// passed over, so lines[2] keeps its alpha and the buttons stay hidden.
void ControlTextBox::SetStateVisible() {
    if (!bBuilt) {
        return;
    }
    state = STATE_WAITING;
    background->scaleX = background->scaleY = 1.0f;
    fadeTimer = 0.0f;
    avatarImage->attributes.scale = 1.0f;
    openTime = 0.0f;
    buttons->SendMessage(UIMSG_RESET);
    SetAlpha(buttons, 0.0f);
    buttons->SetSelection(0);
    SetAlpha(lines[0], 1.0f);
    SetAlpha(lines[1], 1.0f);
}

// ---------------------------------------------------------------- sounds

void ControlTextBox::StartBeeps(bool bRising) {
    bBeepRising = bRising;
    bBeepFalling = !bRising;
    // Rising gives four beeps at pitches 0.8, 1.8, 2.8 and 3.8, falling two at 3.0 and 0.8. The
    // first is played in this method, so beepsPlayed starts at 1 and UpdateBeeps adds the rest.
    beepInterval = bRising ? 0.05f : 0.1f;
    beepTimer = 0.0f;
    beepCount = bRising ? 4 : 2;
    beepPitch = bRising ? 0.8f : 3.0f;
    MasterMusicBox* music = gb.pMusicBox;
    const char* track = params ? params->musicTrack : "";
    if (bRising) {
        UISound_Play(BEEP_SOUND, beepPitch);
        beepsPlayed = 1;
        if (track[0] && music) {
            music->PlayMusic(track, nullptr);
        }
        PXSound_PauseAll(true);
        return;
    }
    if (track[0] && music) {
        music->StopMusic(track, nullptr);
    }
    if (params && params->bPlayGameMusicOnExit && !HeroDying() && music) {
        music->PlayMusic(kMusicGame);
    }
    UISound_Play(BEEP_SOUND, beepPitch);
    beepsPlayed = 1;
}

void ControlTextBox::UpdateBeeps(float dt) {
    if (!bBeepRising && !bBeepFalling) {
        return;
    }
    // The timer restarts from zero instead of carrying the excess over, so a long frame gives one
    // late beep and not several at once.
    beepTimer += dt;
    if (beepTimer <= beepInterval) {
        return;
    }
    beepPitch += bBeepRising ? 1.0f : -2.2f;
    UISound_Play(BEEP_SOUND, beepPitch);
    if (++beepsPlayed >= beepCount) {
        bBeepRising = bBeepFalling = false;
    } else {
        beepTimer = 0.0f;
    }
}

// ---------------------------------------------------------------- cameras

void ControlTextBox::SetCameraInputs() {
    if (!bHandleCameraInputs) {
        return;
    }
    cameraMask = 0;
    if (gSplitScreen.IsActive() && gSplitScreen.GetActiveCameraCount() > 1) {
        for (int i = 0; i < CAMERA_MAIN_BIT; i++) {
            if (GameCameraBase* camera = gSplitScreen.GetCameraAtIndex(i)) {
                cameraMask |= 1u << i;
                SendCamera(camera, MSG_CAMERA_NULL_INPUT);
            }
        }
    } else if (gb.pCamera) {
        cameraMask |= 1u << CAMERA_MAIN_BIT;
        SendCamera(gb.pCamera, MSG_CAMERA_NULL_INPUT);
    }
}

void ControlTextBox::ResetCameraInputs() {
    if (!bHandleCameraInputs) {
        return;
    }
    for (int i = 0; i < CAMERA_MAIN_BIT; i++) {
        if (cameraMask & (1u << i)) {
            SendCamera(gSplitScreen.GetCameraAtIndex(i), MSG_CAMERA_PAD_INPUT);
        }
    }
    if (cameraMask & (1u << CAMERA_MAIN_BIT)) {
        SendCamera(gb.pCamera, MSG_CAMERA_PAD_INPUT);
    }
    cameraMask = 0;
}

// ---------------------------------------------------------------- close

void ControlTextBox::Close(bool bFade) {
    if (!bBuilt || state == STATE_CLOSED) {
        return;
    }
    if (bFade) {
        state = STATE_CLOSING;
        fadeTimer = kCloseFade;
        return;
    }
    Finish(false);
}

// Every way to state 0 gives the sounds, the cameras and the owner back;
// only the closing beeps belong to the faded close.
void ControlTextBox::Finish(bool bBeeps) {
    state = STATE_CLOSED;
    fadeTimer = 0.0f;
    if (bBeeps) {
        StartBeeps(false);
    } else {
        bBeepRising = bBeepFalling = false;
    }
    PXSound_PauseAll(false);
    owner = nullptr;
    bActionReady = true;
    ResetCameraInputs();
}

// ---------------------------------------------------------------- frame

void ControlTextBox::Update() {
    if (!IsOpen()) {
        return;
    }
    const f32 dt = gUpdateTimeDelta;
    UIContainer::Update();
    openTime += dt;
    // Relies on the enum's order. In a full opening wobbleTime was zeroed as the body text
    // finished, so the wobble starts at sin 0, the upright pose the avatar already has, and swings
    // 3.6 degrees either way over two seconds.
    if (state >= STATE_ACTION_IN) {
        wobbleTime += dt;
        avatarImage->attributes.rotation.z = kWobble * sinf(kPi * wobbleTime);
    }
    StepState(dt);
    // StepState may just have closed the box. For the static box the closing beeps are then
    // advanced by BoxDraw, and running UpdateBeeps here as well would count this frame twice.
    if (state != STATE_CLOSED) {
        if (gb.pMusicBox) {
            gb.pMusicBox->Update();
        }
        UpdateBeeps(dt);
    }
}

void ControlTextBox::StepState(float dt) {
    Attributes& avatar = avatarImage->attributes;
    switch (state) {
    case STATE_GROW_HEIGHT:
        background->scaleY += kGrowRate * dt;
        if (background->scaleY > kOvershoot) {
            background->scaleY = kOvershoot;
            state = STATE_GROW_WIDTH;
        }
        break;
    case STATE_GROW_WIDTH:
        background->scaleX += kGrowRate * dt;
        if (background->scaleX > kOvershoot) {
            background->scaleX = kOvershoot;
            state = STATE_SETTLE;
        }
        break;
    case STATE_SETTLE:
        background->scaleX -= kSettleRate * dt;
        background->scaleY -= kSettleRate * dt;
        if (background->scaleX < 1.0f || background->scaleY < 1.0f) {
            background->scaleX = background->scaleY = 1.0f;
            fadeTimer = kStep;
            state = STATE_AVATAR_IN;
        }
        break;
    case STATE_AVATAR_IN:
        fadeTimer -= dt;
        // fadeTimer runs from a sixth of a second to zero, so halfway the avatar is at -45 degrees
        // and half size.
        avatar.rotation.z = -kPi * 0.5f * fadeTimer / kStep;
        avatar.scale = 1.0f - fadeTimer / kStep;
        if (fadeTimer <= 0.0f) {
            avatar.rotation.z = 0.0f;
            avatar.scale = 1.0f;
            fadeTimer = kStep;
            state = STATE_HEADING_IN;
        }
        break;
    case STATE_HEADING_IN:
    case STATE_BODY_IN: {
        DSText* line = lines[state == STATE_HEADING_IN ? 0 : 1];
        fadeTimer -= dt;
        SetAlpha(line, 1.0f - fadeTimer / kStep);
        if (fadeTimer <= 0.0f) {
            SetAlpha(line, 1.0f);
            fadeTimer = kStep;
            wobbleTime = 0.0f;
            // Heading moves on to body and body to the action step, so these three states must
            // stay consecutive in the enum.
            state++;
        }
        break;
    }
    case STATE_ACTION_IN:
        StepActionLine(dt);
        break;
    case STATE_WAITING:
        Answer();
        break;
    case STATE_CLOSING:
        fadeTimer -= dt;
        if (fadeTimer <= 0.0f) {
            Finish(true);
        }
        break;
    default:
        break;
    }
}

void ControlTextBox::StepActionLine(float dt) {
    f32& loading = loadingText->attributes.colour.w;
    if (!bActionReady) {
        if (callback) {
            callback(callbackArg);
        }
        // Five seconds after Activate the waiting line starts its fade, on the fadeTimer that the
        // body text left at kStep. Once full it is not stepped again.
        if (openTime >= kLoadingDelay && loading < 1.0f) {
            fadeTimer -= dt;
            loading = 1.0f - fadeTimer / kStep;
            if (loading >= 1.0f) {
                loading = 1.0f;
                fadeTimer = kStep;
            }
        }
        return;
    }
    if (loading > 0.0f) {
        // The waiting line goes first, over a sixth of a second.
        loading -= dt / kStep;
        if (loading < 0.0f) {
            loading = 0.0f;
        }
        // Rearmed while the waiting line leaves, so what follows starts its own fade from the full
        // sixth.
        fadeTimer = kStep;
        return;
    }
    UIObject* shown = params && params->responseType == ControlTextParameters::RESPONSE_YES_NO ? (UIObject*)buttons
                                                                                               : (UIObject*)lines[2];
    fadeTimer -= dt;
    SetAlpha(shown, 1.0f - fadeTimer / kStep);
    if (fadeTimer <= 0.0f) {
        SetAlpha(shown, 1.0f);
        fadeTimer = kStep;
        state = STATE_WAITING;
    }
}

void ControlTextBox::Answer() {
    const int type = params ? params->responseType : ControlTextParameters::RESPONSE_JUMP;
    if (type == ControlTextParameters::RESPONSE_YES_NO && (Pressed(ZU_LEFT) || Pressed(ZU_RIGHT))) {
        buttons->SendMessage(UIMSG_SELECT_NEXT);
    }
    const bool bJump = Pressed(ZU_JUMP);
    // With two keys, a jump in the same frame wins over action, so the answer is 0.
    const bool bAction = type == ControlTextParameters::RESPONSE_TWO_KEYS && !bJump && Pressed(ZU_ACTION);
    const bool bClose = type == ControlTextParameters::RESPONSE_SELECT ? Pressed(ZU_SELECT) : bJump || bAction;
    if (!bClose) {
        return;
    }
    // Stored before the owner hears of it. Yes/no gives 1 when button 1 is selected and two keys
    // give 1 for action, so the owner gets MSG_FIRST_ANSWER + 1; jump with button 0, or jump of
    // the two keys, gives 0. The other response types send MSG_CLOSED.
    answer = 0;
    if ((type == ControlTextParameters::RESPONSE_YES_NO && buttons->GetSelection() == 1) || bAction) {
        answer = 1;
        PXSound_StopAll();
    }
    const bool bAnswers =
        type == ControlTextParameters::RESPONSE_YES_NO || type == ControlTextParameters::RESPONSE_TWO_KEYS;
    if (owner) {
        owner->SimpleMessage(bAnswers ? MSG_FIRST_ANSWER + answer : MSG_CLOSED);
    }
    if (state != STATE_WAITING) {
        return; // the owner closed the box itself
    }
    // The select response goes without the fade and the closing beeps.
    if (type == ControlTextParameters::RESPONSE_SELECT) {
        Finish(false);
        return;
    }
    state = STATE_CLOSING;
    fadeTimer = kCloseFade;
}

void ControlTextBox::Draw() {
    if (!IsOpen()) {
        return;
    }
    // The box draws in its own view; its ortho flag and then the caller's view are put back at the
    // end.
    View* previous = View::GetCurrent();
    view.Use();
    const bool bWasOrtho = view.bOrtho != 0;
    view.SetOrtho(true);
    if (bBlankScreen) {
        // Laid down before the children so that it lies behind them, over the whole 640 by 512 of
        // the ortho space.
        Material::UseNone(-1);
        QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_NO_MATERIAL, 0);
        QEBegin(4);
        QESetColor(0.0f, 0.0f, 0.0f, 0.0f);
        QESetPosition(0.0f, 0.0f, 0.0f);
        QESetPosition(640.0f, 0.0f, 0.0f);
        QESetPosition(0.0f, 512.0f, 0.0f);
        QESetPosition(640.0f, 512.0f, 0.0f);
        QEEnd();
        QEEndPrimitive();
    }
    RenderContext ctx;
    ctx.matrix.SetIdentity();
    // Children are placed from the middle of that space: with the box at its first size and place,
    // the heading at -0.48 x 384 = -184.32 lands at y 71.68.
    ctx.matrix.m[12] = 320.0f;
    ctx.matrix.m[13] = 256.0f;
    if (state == STATE_CLOSING) {
        // With 0.125 of the 0.25 seconds left the box is drawn at half its alpha.
        ctx.colour.w = fadeTimer / kCloseFade;
    }
    UIContainer::Draw(ctx);
    view.SetOrtho(bWasOrtho);
    if (previous) {
        previous->Use();
    }
}

// ---------------------------------------------------------------- services

namespace {

void BoxInit() {
    if (!controlTextBox.bBuilt) {
        controlTextBox.Init();
        // Has to follow Init, which clears the flag.
        controlTextBox.bHandleCameraInputs = true;
    }
}
void BoxDeinit() { controlTextBox.Deinit(); }
bool BoxIsActive() { return controlTextBox.IsOpen(); }
void BoxUpdate() { controlTextBox.Update(); }
void BoxDraw() {
    // The closing beeps outlast the box, which is updated only while open.
    if (controlTextBox.bBuilt && !controlTextBox.IsOpen()) {
        controlTextBox.UpdateBeeps(gUpdateTimeDelta);
    }
    controlTextBox.Draw();
}
void BoxShow(ControlTextParameters* p, QEProp* prop) {
    controlTextBox.SetParameters(p);
    controlTextBox.Activate(prop, nullptr, nullptr);
}
// The one static box: callers test it through its own built flag.
void* BoxGet() { return &controlTextBox; }
View* BoxView() { return &controlTextBox.view; }
void BoxReleaseOwner(QEProp* prop) { controlTextBox.ReleaseOwner(prop); }

} // namespace

// Fills in function pointers and builds nothing; the static box is made when ControlTextBoxInit is
// called. The command prop's hint line asks ControlTextBoxIsActive whether to stand still.
void ControlTextBox_InstallServices() {
    gHudServices.ControlTextBoxInit = BoxInit;
    gHudServices.ControlTextBoxDeinit = BoxDeinit;
    gHudServices.ControlTextBoxIsActive = BoxIsActive;
    gHudServices.ControlTextBoxUpdate = BoxUpdate;
    gHudServices.ControlTextBoxDraw = BoxDraw;
    gHudServices.ControlTextBoxShow = BoxShow;
    gHudServices.GetControlTextBox = BoxGet;
    gHudServices.GetControlTextBoxView = BoxView;
    gHudServices.ControlTextBoxReleaseOwner = BoxReleaseOwner;
    // A shop screen's own box ("BlueBox"), reached as a UI object.
    ShopServices& shop = gShopServices;
    shop.RegisterTextBoxType = [] { UIObjectDescriptor::Register(&ControlTextBox::descriptor); };
    // The shop hands its box over as a plain UIObject and the cast is unchecked, so the object
    // must really be a ControlTextBox.
    shop.TextBoxSetUp = [](UIObject* box, ControlTextParameters* params, float w, float h, float x, float y) {
        ControlTextBox* b = static_cast<ControlTextBox*>(box);
        b->SetParameters(params);
        b->SetBoxSize(w, h);
        b->SetContainerPosition(x, y);
    };
    shop.TextBoxActivate = [](UIObject* box, QEProp* owner) {
        static_cast<ControlTextBox*>(box)->Activate(owner, nullptr, nullptr);
    };
    shop.TextBoxState = [](UIObject* box) { return (int)static_cast<ControlTextBox*>(box)->state; };
    shop.TextBoxShowNow = [](UIObject* box) {
        ControlTextBox* b = static_cast<ControlTextBox*>(box);
        b->SetStateVisible();
        // SetStateVisible does not touch the waiting line, so it is hidden separately.
        b->HideLoadingText();
    };
    shop.TextBoxSetWideScreen = [](UIObject* box, bool bWide) {
        Tools_EnableWideScreen(&static_cast<ControlTextBox*>(box)->view, bWide);
    };
}
