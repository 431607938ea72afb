/*
 * Steps a hint line through fade in, stay and fade out, and ties that line to a level prop. A
 * switch-on message puts the text in its first fade; from then on the prop's Update moves the text
 * and repeats a state change through its own SetState, so that pCurrent and the prop's enabled
 * state follow. Starting one prop's line hides the one pCurrent named before. Settings have to be
 * read after Init, which writes the defaults they replace.
 */
#include "game/hud/ControlCommandProp.h"

#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "game/flow/services/GameServices.h"

ControlCommandProp* ControlCommandProp::pCurrent = nullptr;

namespace {

const f32 kFade = 2.0f; // alpha a second

bool MessageBoxOpen() { return gHudServices.ControlTextBoxIsActive && gHudServices.ControlTextBoxIsActive(); }

} // namespace

// ---------------------------------------------------------------- text

void ControlTextObject::Init() {
    stayOnTime = 3.0f;
    stayTimer = 0.0f;
    state = STATE_HIDDEN;
    bWideApplied = false;
    normalWidth = 332.8f;
    wideWidth = 558.08f;
    normalX = 64.0f;
    wideX = -44.0f;
    pDescriptor = &DSText::descriptor;
    DSText::Init();
    fontName = "font_wizbang";
    LoadResources();
    Attributes& a = attributes;
    a.flags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SCALE | UIATTR_SIZE | UIATTR_ALIGNMENT;
    a.position = {normalX, 422.0f, 0.0f, 1.0f};
    a.width = normalWidth;
    a.height = 432.0f;
    a.scale = 1.0f;
    a.alignment = UIALIGN_LEFT | UIALIGN_MIDDLE;
    a.colour = {1.0f, 1.0f, 1.0f, 0.0f};
}

void ControlTextObject::Deinit() {
    UseText(nullptr);
    DSText::Deinit();
}

bool ControlTextObject::LoadPropLine(QEIniLine* line) {
    int id;
    if (line->LoadInt("stringID", &id)) {
        SetStringID(id);
        return true;
    }
    return line->LoadFloat("stayOnTime", &stayOnTime);
}

void ControlTextObject::SetState(int s) {
    // The enum's numbers are not the order of play (shown is 3, fading out 2), so each permitted
    // step is spelled out. Asking again for the current state does nothing, so a second switch-on
    // does not restart a fade.
    const bool bStep = (state == STATE_HIDDEN && s == STATE_FADING_IN) ||
                       (state == STATE_FADING_IN && s == STATE_SHOWN) ||
                       (state == STATE_SHOWN && s == STATE_FADING_OUT) || s == STATE_HIDDEN;
    if (s == state || !bStep) {
        return;
    }
    state = s;
    f32& alpha = attributes.colour.w;
    switch (s) {
    case STATE_FADING_IN:
        alpha = 0.0f;
        attributes.position.x = normalX;
        attributes.width = normalWidth;
        // Cleared along with the return to the normal place, so that the next Draw on a wide
        // screen moves the line again.
        bWideApplied = false;
        break;
    case STATE_HIDDEN:
        alpha = 0.0f;
        break;
    default:
        alpha = 1.0f;
        break;
    }
}

// With the default stay of 3 seconds a line lasts about 4: alpha climbs from 0 to 1 in half a
// second at 2 a second, stayTimer runs down, and alpha falls for another half. SetState writes the
// end values, which trims the overshoot of a fade's last step.
void ControlTextObject::Update() {
    const f32 dt = gUpdateTimeDelta;
    f32& alpha = attributes.colour.w;
    switch (state) {
    case STATE_FADING_IN:
        alpha += kFade * dt;
        if (alpha >= 1.0f) {
            SetState(STATE_SHOWN);
            stayTimer = stayOnTime;
        }
        break;
    case STATE_SHOWN:
        stayTimer -= dt;
        if (stayTimer <= 0.0f) {
            SetState(STATE_FADING_OUT);
        }
        break;
    case STATE_FADING_OUT:
        alpha -= kFade * dt;
        if (alpha <= 0.0f) {
            SetState(STATE_HIDDEN);
        }
        break;
    default:
        break;
    }
}

void ControlTextObject::Draw() {
    View* view = View::GetCurrent();
    if (state == STATE_HIDDEN || !view) {
        return;
    }
    const bool bWasOrtho = view->SetOrtho(true);
    const bool bWide = System_IsWideScreenEnabled();
    if (bWide != bWideApplied) {
        bWideApplied = bWide;
        attributes.position.x = bWide ? wideX : normalX;
        attributes.width = bWide ? wideWidth : normalWidth;
    }
    RenderContext ctx;
    DSText::Draw(ctx);
    view->SetOrtho(bWasOrtho);
}

// The owner's place and width become the text's normal ones, which every
// fade-in and screen-shape change restores; the wide screen's keep their
// offset and proportion to them.
void ControlTextObject::SetTextWidthHeight(float w, float h) {
    // Uses the old normalWidth, so it has to come before the overwrite: from the defaults, w =
    // 166.4 halves 558.08 to 279.04. The test keeps a zero width from being the divisor.
    if (normalWidth > 0.0f) {
        wideWidth *= w / normalWidth;
    }
    normalWidth = w;
    attributes.width = w;
    attributes.height = h;
}

void ControlTextObject::SetTextPosition(QEVector3 pos) {
    // From the defaults, x = 100 against 64 shifts the wide x from -44 to -8.
    wideX += pos.x - normalX;
    normalX = pos.x;
    attributes.position = pos;
}

void ControlTextObject::SetStringID(int id) {
    UseText(nullptr);
    stringId = id;
}

// ---------------------------------------------------------------- prop

void ControlCommandProp::Init() {
    QEProp::Init();
    flags |= QEPROP_DRAW_VERY_LAST;
    // No early frame has this number, so the first draw is not taken for a repeat.
    drawnFrame = ~0u;
    text.Init();
}

bool ControlCommandProp::LoadLine(QEIniLine* line) { return QEProp::LoadLine(line) || text.LoadPropLine(line); }

void ControlCommandProp::LoadDone() {
    QEProp::LoadDone();
    // The chunk updates only placed props.
    placement = loadInfo.matrix;
    pLocalToWorld = &placement;
}

void ControlCommandProp::Deinit() {
    QEProp::Deinit();
    text.Deinit();
    // Otherwise the draw service would go on calling a prop that has shut down.
    if (pCurrent == this) {
        pCurrent = nullptr;
    }
}

void ControlCommandProp::Message(QEMessage* message) {
    if (message->id == MSG_FUNCTION_OFF || message->id == MSG_HIDE) {
        Deactivate();
    } else if (message->id == MSG_FUNCTION_ON) {
        Activate();
    }
    QEProp::Message(message);
}

// The text decides first, and may refuse. When Update passes on a state the text has already
// reached, the text ignores it and just the bookkeeping below runs: a finished fade-out thus
// clears pCurrent and disables the prop.
void ControlCommandProp::SetState(int s) {
    text.SetState(s);
    if (s == ControlTextObject::STATE_FADING_IN && text.GetState() == s) {
        // The other prop's SetState clears pCurrent, so this prop is entered after it.
        if (pCurrent && pCurrent != this) {
            pCurrent->SetState(ControlTextObject::STATE_HIDDEN);
        }
        pCurrent = this;
        Enable();
    } else if (s == ControlTextObject::STATE_HIDDEN) {
        if (pCurrent == this) {
            pCurrent = nullptr;
        }
        Disable();
    }
}

void ControlCommandProp::Update() {
    if (MessageBoxOpen()) {
        return;
    }
    const int before = text.GetState();
    text.Update();
    if (text.GetState() != before) {
        SetState(text.GetState());
    }
}

void ControlCommandProp::Draw() {
    if (MessageBoxOpen() || drawnFrame == gFrameCounter) {
        return;
    }
    drawnFrame = gFrameCounter;
    text.Draw();
}

void ControlCommandProp_HideCurrent() {
    if (ControlCommandProp::pCurrent) {
        ControlCommandProp::pCurrent->text.SetState(ControlTextObject::STATE_HIDDEN);
    }
}

namespace {

void DrawCurrent() {
    if (ControlCommandProp::pCurrent) {
        ControlCommandProp::pCurrent->Draw();
    }
}

} // namespace

void ControlCommandProp_InstallServices() { gPropServices.ControlCommandDraw = DrawCurrent; }
