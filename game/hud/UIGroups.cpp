/*
 * Adds sounds and moving markers to the framework's button groups by overriding their message,
 * update and draw steps and passing on to the base class. The markers are plain members, not
 * children, so each group hands them their set-up, resource and draw calls itself. The marker
 * group works out its target afresh from the selected button on every update. The radial group
 * instead depends on a stored count of visible buttons, which SetPositions must refresh before an
 * angle is worked out from it.
 */
#include "game/hud/UIGroups.h"

#include <cmath>

#include "engine/core/Input_GC.h"
#include "engine/core/System_GC.h"
#include "engine/render/QEFont.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/ui/UIControls.h"
#include "game/flow/states/GameStateMachine.h"

UI_DEFINE_DESCRIPTOR(NoisyButtonGroup, "NoisyButtonGroup", &UIButtonGroup::descriptor);
UI_DEFINE_DESCRIPTOR(MarkerButtonGroup, "MarkerButtonGroup", &NoisyButtonGroup::descriptor);
UI_DEFINE_DESCRIPTOR(RadialButtonGroup, "RadialButtonGroup", &UIButtonGroup::descriptor);
UI_DEFINE_DESCRIPTOR(NoisySystem, "NoisySystem", &UISystem::descriptor);

const QEVector4 RADIAL_V_COLOR = {0.1569f, 0.6f, 0.9372f, 0.3f};
const QEVector4 RADIAL_V_DISABLED_COLOR = {1.0f, 0.0f, 0.0f, 0.3f};

void (*gUISoundHook)(int id, float pitch) = nullptr;

void UISound_Play(int id, float pitch) {
    // A hook replaces playback altogether, so no voice is started and the pitch goes to the hook
    // unchanged.
    if (gUISoundHook) {
        gUISoundHook(id, pitch);
        return;
    }
    const int voice = PXSound_Play(id, 0, -1);
    // A result of 0 is taken as no voice, which leaves nothing to set a pitch on.
    if (voice && pitch != 1.0f) {
        PXSound_SetPitch(voice, pitch);
    }
}

namespace {

const f32 kPi = 3.14159265f;
const f32 kStickPush = 0.4489f; // 0.67 of full travel, squared
const f32 kPointerRate = 15.0f;

// Game states of the front end's side: language, front-end loading, front end.
bool InFrontEnd() { return gGMState.currState >= 1 && gGMState.currState <= 3; }

} // namespace

// ---------------------------------------------------------------- noisy

int NoisyButtonGroup::Message(UIMessage* msg) {
    switch (msg->id) {
    case UIMSG_ACTIVATE:
        // Sounds whatever the group then returns, unlike the move sound below, which waits for a
        // non-zero result.
        UISound_Play(UISOUND_SELECT);
        return UIButtonGroup::Message(msg);
    case UIMSG_SELECT_NEXT:
    case UIMSG_SELECT_PREVIOUS:
        if (UIButtonGroup::Message(msg)) {
            UISound_Play(UISOUND_MOVE);
            return 1;
        }
        return 0;
    default:
        return UIButtonGroup::Message(msg);
    }
}

// ---------------------------------------------------------------- marker

void MarkerButtonGroup::Init() {
    NoisyButtonGroup::Init();
    marker.Init();
    marker.pDescriptor = &UIImage::descriptor;
    marker.textureName = UIStringTable_Add("FX_231");
    // Chosen once, here: a group keeps this colour even if the game state changes while it exists.
    marker.attributes.colour = InFrontEnd() ? QEVector4{1.0f, 0.0f, 0.0f, 0.5f} : QEVector4{0.0f, 0.75f, 0.0f, 0.5f};
    marker.attributes.width = 100.0f;
    marker.attributes.height = 30.0f;
    // The position is the marker's midpoint, which is why GetTargetAttributes works out the centre
    // of the text.
    marker.attributes.alignment = UIALIGN_CENTRE | UIALIGN_MIDDLE;
    marker.attributes.flags =
        UIATTR_COLOUR | UIATTR_POSITION | UIATTR_ROTATION | UIATTR_SCALE | UIATTR_SIZE | UIATTR_ALIGNMENT;
}

void MarkerButtonGroup::Deinit() {
    NoisyButtonGroup::Deinit();
    marker.Deinit();
}

void MarkerButtonGroup::LoadResources() {
    NoisyButtonGroup::LoadResources();
    marker.LoadResources();
}

void MarkerButtonGroup::FreeResources() {
    NoisyButtonGroup::FreeResources();
    marker.FreeResources();
}

void MarkerButtonGroup::GetTargetAttributes(Attributes* out) {
    out->SetIdentity();
    // The early returns below leave just the size flagged, with no position or rotation offered.
    out->flags = UIATTR_SIZE;
    UIObject* selected = GetChild(selection);
    if (!selected || !selected->IsContainer() || !selected->bVisible) {
        return;
    }
    UIContainer* button = static_cast<UIContainer*>(selected);
    // Only the button's first child is looked at, so the text has to come first in it.
    UIText* text = ui_cast<UIText*>(button->pChildren);
    if (!text) {
        return;
    }
    const Attributes& ta = text->attributes;
    f32 w = ta.width;
    const char* s = text->GetString();
    if (s && text->pFont) {
        // Five units of margin on each side: in a box 200 wide, a text of 90 gives 100, while one
        // of 195 gives 205 and is cut to 200. Without a string or a font the whole box width is
        // used.
        w = text->pFont->CalcLength(s) + 10.0f;
        if (w > ta.width) {
            w = ta.width;
        }
    }
    // The size needs both scales multiplied in by hand; the position further down gets them
    // through the matrix.
    const f32 scale = ta.scale * button->attributes.scale;
    out->rotation = button->attributes.rotation;
    out->width = w * scale;
    out->height = ta.height * scale;

    const int ha = ta.alignment & UIALIGN_HMASK;
    const int va = ta.alignment & UIALIGN_VMASK;
    // Offset from the text's anchor to the middle of the bar. With w = 100, left-aligned text
    // gives 45, so the bar runs from -5 to 95; right-aligned text mirrors this with -45.
    const f32 x = ha == UIALIGN_LEFT ? w * 0.5f - 5.0f : ha == UIALIGN_CENTRE ? 0.0f : -w * 0.5f + 5.0f;
    const f32 y = va == UIALIGN_TOP ? ta.height * 0.5f : va == UIALIGN_MIDDLE ? 0.0f : -ta.height * 0.5f;
    // The chain starts from an empty context and leaves out the group's own attributes, because
    // Draw applies those to the marker.
    const RenderContext inButton(RenderContext(), button->attributes);
    const RenderContext inText(inButton, ta);
    const f32* m = inText.matrix.m;
    out->position = {x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13], x * m[2] + y * m[6] + m[14], 1.0f};
    out->flags = UIATTR_POSITION | UIATTR_ROTATION | UIATTR_SIZE;
}

int MarkerButtonGroup::Message(UIMessage* msg) {
    if (msg->id != UIMSG_RESET) {
        return NoisyButtonGroup::Message(msg);
    }
    // The base handles the reset first, so that the target is read from the selection it leaves
    // behind. The tween factor of 1 then puts the marker there at once.
    NoisyButtonGroup::Message(msg);
    Attributes target;
    GetTargetAttributes(&target);
    marker.attributes.Tween(&marker.attributes, &target, 1.0f);
    return 1;
}

void MarkerButtonGroup::Update() {
    NoisyButtonGroup::Update();
    Attributes target;
    GetTargetAttributes(&target);
    // The step is per call and not scaled by frame time: a gap of 80 goes to 40, 20, then 10.
    marker.attributes.Tween(&marker.attributes, &target, 0.5f);
    marker.Update();
}

void MarkerButtonGroup::Draw(const RenderContext& ctx) {
    // The base draw is given the plain ctx, but the marker is no child and needs the group's
    // attributes applied here.
    const RenderContext inGroup(ctx, attributes);
    if (marker.bVisible) {
        marker.Draw(inGroup);
    }
    NoisyButtonGroup::Draw(ctx);
}

// ---------------------------------------------------------------- radial

void RadialButtonGroup::Init() {
    UIButtonGroup::Init();
    marker.Init();
    marker.pDescriptor = &UIPie::descriptor;
    marker.textureName = UIStringTable_Add("FE_021_RangPie");
    marker.attributes.colour = RADIAL_V_COLOR;
    marker.attributes.width = 1120.0f;
    marker.attributes.height = 1120.0f;
    marker.attributes.alignment = UIALIGN_CENTRE | UIALIGN_MIDDLE;
    marker.attributes.position = {0.0f, 0.0f, 0.0f, 1.0f};
    marker.attributes.rotation = {0.0f, 0.0f, 0.0f, 0.0f};
    marker.attributes.flags |= UIATTR_COLOUR | UIATTR_POSITION | UIATTR_ROTATION | UIATTR_SIZE | UIATTR_ALIGNMENT;
    labels = nullptr;
    visibleCount = 0;
}

void RadialButtonGroup::Deinit() {
    UIButtonGroup::Deinit();
    marker.Deinit();
    // The labels container belongs to the parent's tree, so it is only forgotten, not destroyed.
    labels = nullptr;
}

void RadialButtonGroup::LoadResources() {
    UIButtonGroup::LoadResources();
    marker.LoadResources();
    // An eighth of the circle, whatever the number of buttons; PointerAngle relies on this value.
    marker.fraction = 0.125f;
}

void RadialButtonGroup::FreeResources() {
    UIButtonGroup::FreeResources();
    marker.FreeResources();
}

void RadialButtonGroup::Resolve() {
    UIButtonGroup::Resolve();
    SetPositions();
    labels = pParent ? ui_cast<UIContainer*>(pParent->FindChild("Labels")) : nullptr;
    if (labels == this) {
        labels = nullptr; // a group named "Labels" would message itself forever
    }
}

void RadialButtonGroup::SetPositions() {
    // Visible children are counted first because the spacing depends on the total. The count is
    // stored, so showing or hiding a button takes effect only when this runs again.
    int n = 0;
    for (UIObject* c = pChildren; c; c = c->pNext) {
        n += c->bVisible ? 1 : 0;
    }
    visibleCount = n;
    int i = 0;
    for (UIObject* c = pChildren; c && n > 0; c = c->pNext) {
        if (!c->bVisible) {
            continue;
        }
        // Hidden children take no slot. Four visible buttons in a 200 by 100 group land at (0,
        // -50), (100, 0), (0, 50) and (-100, 0).
        const f32 a = 2.0f * kPi * (f32)i / (f32)n;
        c->attributes.position = {sinf(a) * attributes.width * 0.5f, -cosf(a) * attributes.height * 0.5f, 0.0f, 1.0f};
        c->attributes.flags |= UIATTR_POSITION;
        i++;
    }
}

// The last term is 22.5 degrees, half of the pie's eighth. With eight visible buttons, selection 2
// gives -90 - 22.5 = -112.5 degrees.
float RadialButtonGroup::PointerAngle(int s) const { return -2.0f * kPi * (f32)s / (f32)visibleCount - kPi * 0.125f; }

void RadialButtonGroup::Choose(int i) {
    // Choosing the current index again still sends both messages to the same button. An index
    // without a child, such as -1, sends nothing.
    if (UIObject* old = GetChild(selection)) {
        old->SendMessage(UIMSG_DESELECT);
    }
    selection = i;
    if (UIObject* now = GetChild(selection)) {
        now->SendMessage(UIMSG_SELECT);
    }
}

void RadialButtonGroup::SetMarkerColour() {
    UIObject* selected = GetChild(selection);
    marker.attributes.colour = selected && selected->bEnabled ? RADIAL_V_COLOR : RADIAL_V_DISABLED_COLOR;
}

int RadialButtonGroup::Message(UIMessage* msg) {
    switch (msg->id) {
    case UIMSG_RESET:
        Choose(msg->GetInt());
        // Refreshes visibleCount, which the test below needs before PointerAngle divides by it.
        SetPositions();
        if (selection != -1 && visibleCount > 0) {
            marker.attributes.rotation.z = PointerAngle(selection);
            SetMarkerColour();
            marker.bVisible = 1;
        } else {
            marker.bVisible = 0;
            marker.attributes.rotation.z = 0.0f;
        }
        marker.attributes.position = attributes.position;
        if (labels) {
            labels->Message(msg);
        }
        // Goes straight to the container, past the button group's own reset handling, since the
        // selection has already been set above.
        return UIContainer::Message(msg);
    case UIMSG_ACTIVATE: {
        UIObject* selected = GetChild(selection);
        // A disabled choice is refused with the back sound and never reaches the base. With no
        // selection at all, the select sound plays and the base decides.
        if (selected && !selected->bEnabled) {
            UISound_Play(UISOUND_BACK);
            return 0;
        }
        UISound_Play(UISOUND_SELECT);
        return UIButtonGroup::Message(msg);
    }
    case UIMSG_SET_SELECTION:
        Choose(msg->GetInt());
        onSelectionChanged.Send();
        return 1;
    default:
        return UIButtonGroup::Message(msg);
    }
}

void RadialButtonGroup::Update() {
    // Without a visible button there is no sector to pick nor a pointer to
    // turn (both divide by the count).
    if (bEnabled && visibleCount > 0) {
        // Comparing the index afterwards catches stick and step changes alike, and stays quiet
        // when a step moved nothing.
        const int before = selection;
        UIInputTracker* input = UIInput(-1);
        const InputDevices device = input->device;
        // Readings of 0 and 255 map to -1 and 1; y is negated so that up is positive.
        const f32 x = ((f32)Input_GetButtonState(device, 17, nullptr) - 127.5f) / 127.5f;
        const f32 y = -((f32)Input_GetButtonState(device, 16, nullptr) - 127.5f) / 127.5f;
        const f32 n = (f32)visibleCount;
        // Measured on the length, not on each axis: 0.5 on both gives 0.5 and passes.
        if (x * x + y * y >= kStickPush) {
            // With x first, the angle runs clockwise from the top, as in SetPositions. Half a
            // sector is added so that each sector is centred on its button: with four buttons, a
            // push right is 90 + 45 = 135 degrees, or 1.5 sectors, which floors to 1.
            f32 a = atan2f(x, y) + kPi / n;
            if (a < 0.0f) {
                a += 2.0f * kPi;
            }
            const int sector = (int)floorf(a * n / (2.0f * kPi));
            // Without this test a held stick would send the change event every frame.
            if (sector != selection) {
                UIMessage set(UIMSG_SET_SELECTION, sector);
                Message(&set);
            }
        } else if (input->WasPressed(FE_LEFT)) {
            SendMessage(UIMSG_SELECT_PREVIOUS);
        } else if (input->WasPressed(FE_RIGHT)) {
            SendMessage(UIMSG_SELECT_NEXT);
        }
        if (selection != before) {
            UISound_Play(UISOUND_RADIAL_MOVE);
            SetMarkerColour();
            if (labels) {
                UIMessage set(UIMSG_SET_SELECTION, selection);
                labels->Message(&set);
            }
        }
        if (selection != -1) {
            const f32 target = PointerAngle(selection);
            // A hidden pointer appears straight at its target instead of swinging round from an
            // old angle.
            if (marker.bVisible) {
                marker.attributes.rotation.z =
                    PXMath_SmoothToAngle(marker.attributes.rotation.z, target, kPointerRate, gUpdateTimeDelta);
            } else {
                marker.bVisible = 1;
                marker.attributes.rotation.z = target;
            }
            // The marker is drawn in the parent's context, so it has to follow the group's
            // position by copy.
            marker.attributes.position = attributes.position;
        }
    }
    UIButtonGroup::Update();
}

void RadialButtonGroup::Draw(const RenderContext& ctx) {
    if (marker.bVisible) {
        marker.Draw(ctx);
    }
    UIButtonGroup::Draw(ctx);
}

// ---------------------------------------------------------------- system

int NoisySystem::Message(UIMessage* msg) {
    // The sound is only an addition: the message goes on to the base either way, and its result is
    // returned unchanged.
    if ((msg->id == UIMSG_CHANGE_SCREEN || msg->id == UIMSG_POP_SCREEN) && UIInput(-1)->WasPressed(FE_CANCEL)) {
        UISound_Play(UISOUND_BACK);
    }
    return UISystem::Message(msg);
}
