/*
 * Builds the game's widgets by changing an element's own fields and leaving the drawing to the
 * framework's base classes. The texts swap in a string composed on the stack for one draw and then
 * put their own back. The buttons take a resting scale in LoadDone, jump to a state on Reset and
 * move towards the current one in Update by gUpdateTimeDelta; the bars scale a size noted in
 * LoadDone. On Reset each prompt first measures itself, and its group then lays the row out from
 * those widths. UITools_RegisterAll hands the screen-file types to the framework.
 */
#include "game/hud/UITools.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/QEFont.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/records/GameData.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UIModels.h"
#include "game/hud/UIShapes.h"

UI_DEFINE_DESCRIPTOR(PromptText, "PromptText", &UIText::descriptor);
UI_DEFINE_DESCRIPTOR(PromptGroup, "PromptGroup", &UIContainer::descriptor);
UI_DEFINE_DESCRIPTOR(DSText, "DSText", &UIText::descriptor);
UI_DEFINE_DESCRIPTOR(GameText, "GameText", &DSText::descriptor);
UI_DEFINE_DESCRIPTOR(ThrobButton, "ThrobButton", &UIButton::descriptor);
UI_DEFINE_DESCRIPTOR(OptionButton, "OptionButton", &UIButton::descriptor);
UI_DEFINE_DESCRIPTOR(ProgressBar, "ProgressBar", &UIImage::descriptor);
UI_DEFINE_DESCRIPTOR(ProgressBar2, "ProgressBar2", &UIImage::descriptor);

namespace {

// buttonIndex is a row number in this table, so the order matters to whoever passes a number to
// GetButtonString. PROMPT_ROWS has to match the rows: a missing one would leave a null id for
// Resolve to compare.
const struct {
    const char* id;
    const char* tag;
} kPrompts[PromptText::PROMPT_ROWS] = {
    {"Back", "<btn=square>"},        {"Forward", "<btn=cross>"},        {"LeftRight", "<btn=left><btn=right>"},
    {"UpDown", "<btn=up><btn=down>"}, {"L1R1", "<btn=l1><btn=r1>"},      {"Circle", "<btn=circle>"},
    {"LStick", "<btn=lthumb>"},
};

// The translated text of a string id, "" for none.
const char* Translated(int stringId) {
    // Never null, so the result can go straight to a %s or a copy loop.
    const char* s = stringId >= 0 ? Translation_GetString(stringId) : nullptr;
    return s ? s : "";
}

// What a prompt of a table row shows: the tag and its text, or the tag
// alone without a string id.
void PromptString(const PromptText* prompt, char* out, size_t size) {
    // Needs a valid row: both callers check for -1 first. A result too long for the buffer is cut
    // by snprintf.
    const char* tag = kPrompts[prompt->buttonIndex].tag;
    if (prompt->stringId < 0) {
        snprintf(out, size, "%s", tag);
    } else {
        snprintf(out, size, "%s %s", tag, Translated(prompt->stringId));
    }
}

} // namespace

// ---------------------------------------------------------------- prompts

const char* PromptText::GetButtonString(int index) {
    return index >= 0 && index < PROMPT_ROWS ? kPrompts[index].tag : nullptr;
}

void PromptText::Init() {
    UIText::Init();
    buttonIndex = -1;
}

void PromptText::Resolve() {
    UIText::Resolve();
    // Cleared first so that resolving again under another id leaves no old row behind. A null id
    // skips the loop and makes a plain text.
    buttonIndex = -1;
    for (int i = 0; id && i < PROMPT_ROWS; i++) {
        if (Str_CompareIgnoreCase(id, kPrompts[i].id) == 0) {
            buttonIndex = i;
            break;
        }
    }
}

int PromptText::Message(UIMessage* msg) {
    if (msg->id == UIMSG_RESET && buttonIndex != -1) {
        char s[REMAP_BUFFER];
        // Measures the very string that Draw composes. A later change of stringId leaves the width
        // stale until the next Reset; without a font the width is just 20.
        PromptString(this, s, sizeof s);
        attributes.width = 20.0f + (pFont ? pFont->CalcLength(s) : 0.0f);
    }
    return UIObject::Message(msg);
}

void PromptText::Draw(const RenderContext& ctx) {
    if (buttonIndex == -1) {
        UIText::Draw(ctx);
        return;
    }
    char s[REMAP_BUFFER];
    PromptString(this, s, sizeof s);
    // text points into this call's stack buffer while the base draws, so both fields must be put
    // back before returning. The id is set to -1 so that the base takes the literal.
    const char* savedText = text;
    const s32 savedId = stringId;
    text = s;
    stringId = -1;
    UIText::Draw(ctx);
    text = savedText;
    stringId = savedId;
}

int PromptGroup::Message(UIMessage* msg) {
    // Has to run before the lay-out: it lets the prompts measure their widths, which Reset adds
    // up.
    UIContainer::Message(msg);
    if (msg->id == UIMSG_RESET) {
        Reset();
    }
    return 1;
}

void PromptGroup::Reset() {
    const f32 width = attributes.width > 0.0f ? attributes.width : 0.0f;
    f32 total = 0.0f;
    int n = 0;
    for (UIObject* c = pChildren; c; c = c->pNext) {
        if (c->bVisible) {
            total += c->attributes.width;
            n++;
        }
    }
    // total > width >= 0 whenever the row is scaled, so s is finite.
    const f32 s = total > width ? width / total : 1.0f;
    // n children have n + 1 gaps, and the 1 also keeps the divisor above 0 when none is visible.
    // In a width of 300, prompts of 60 and 90 leave 150, so each gap is 50.
    const f32 gap = total > width ? 0.0f : (width - total) / (f32)(n + 1);
    // Each child has a cell of its scaled width plus one gap, and the row of cells starts half a
    // gap in from the left edge. In that example x starts at -125 and the centres come out at -70
    // and 55, which leaves 50 free at both ends and between the two.
    f32 x = gap * 0.5f - width * 0.5f;
    for (UIObject* c = pChildren; c; c = c->pNext) {
        if (!c->bVisible) {
            continue;
        }
        Attributes& a = c->attributes;
        // Read before the width is overwritten below. The stored width then includes the gap, so
        // the next lay-out counts on the prompts having measured themselves again.
        const f32 w = a.width;
        a.scale = s;
        // The flag is cleared as well as set, so a row that fits again drops the scaling of an
        // earlier lay-out.
        if (s != 1.0f) {
            a.flags |= UIATTR_SCALE;
        } else {
            a.flags &= ~UIATTR_SCALE;
        }
        x += (w * s + gap) * 0.5f;
        a.position = {x, 0.0f, 0.0f, 1.0f};
        a.flags |= UIATTR_POSITION;
        // The gap is 0 whenever s is not 1: w + gap / s without the division.
        a.width = w + gap;
        x += (w * s + gap) * 0.5f;
    }
}

// ---------------------------------------------------------------- texts

void DSText::Init() {
    UIText::Init();
    shadowOffsetX = 2.0f;
    shadowOffsetY = 2.0f;
}

namespace {

// Appends s to out (at *len), never past the last byte of a buffer of
// GameText::EXPANDED_MAX.
void Append(char* out, int* len, const char* s) {
    // Writes no terminator but leaves room for one; Expand adds it at the end.
    while (*s && *len < GameText::EXPANDED_MAX - 1) {
        out[(*len)++] = *s++;
    }
}

// The comparison stops at the end of s, so a token cut short by the end of the text is not read
// past.
bool TokenAt(const char* s, const char* token) { return strnicmp(s, token, (int)strlen(token)) == 0; }

const char* LevelName() {
    LevelInfo* level = Level::GetCurrentLevel();
    return level ? Translated(level->titleId) : "";
}

} // namespace

void GameText::Expand(const char* source, char* out) {
    int len = 0;
    // Inserted values are not scanned again, so a "%" in a level title stays as it is. With 7
    // opals "100%% of %OPAL_COUNT%" becomes "100% of $7"; a lone "%" is copied unchanged and a
    // null source gives an empty string.
    for (const char* s = source; s && *s && len < EXPANDED_MAX - 1;) {
        if (s[0] == '%' && TokenAt(s + 1, "OPAL_COUNT%")) {
            char number[16];
            GameData* data = GetGameData();
            snprintf(number, sizeof number, "$%d", data ? data->GetOpalCount() : 0);
            Append(out, &len, number);
            // The length of the token with both its percent signs; the same holds for the level
            // name.
            s += 12;
        } else if (s[0] == '%' && TokenAt(s + 1, "LEVEL_NAME%")) {
            Append(out, &len, LevelName());
            s += 12;
        } else if (s[0] == '%' && s[1] == '%') {
            out[len++] = '%';
            s += 2;
        } else {
            out[len++] = *s++;
        }
    }
    out[len] = 0;
}

void GameText::Draw(const RenderContext& ctx) {
    // Fetched before text and stringId are replaced, since it depends on them.
    const char* source = GetString();
    if (!source) {
        return; // neither a string id nor a literal: nothing to show
    }
    char buffer[EXPANDED_MAX];
    Expand(source, buffer);
    const char* savedText = text;
    const s32 savedId = stringId;
    text = buffer;
    stringId = -1;
    DSText::Draw(ctx);
    text = savedText;
    stringId = savedId;
}

// ---------------------------------------------------------------- buttons

namespace {

const f32 kTwoPi = 6.2831853f;
const f32 kThrobSpeed = 6.0f;   // radians a second
// Growing from the base to 1.2 of it therefore takes a tenth of a second.
const f32 kGrowSpeed = 2.0f;    // base scales a second
const f32 kThrobTop = 1.2f;     // the selected size over the base
const f32 kThrobDepth = 0.025f; // the pulse about it
const f32 kFadeSpeed = 5.0f;    // option buttons' alpha a second

} // namespace

QEVector4 ThrobButton::StateColour(bool bEnabled, bool bSelected) {
    // Disabled buttons are darker, and a selected one keeps more red than green and blue so that
    // it can still be told apart.
    if (bEnabled) {
        return bSelected ? QEVector4{1.0f, 1.0f, 1.0f, 1.0f} : QEVector4{0.625f, 0.625f, 0.625f, 1.0f};
    }
    return bSelected ? QEVector4{0.625f, 0.3125f, 0.3125f, 1.0f} : QEVector4{0.3125f, 0.3125f, 0.3125f, 1.0f};
}

void ThrobButton::Init() {
    UIContainer::Init();
    throbPhase = 0.0f;
    baseScale = 1.0f;
}

void ThrobButton::LoadDone() {
    UIButton::LoadDone();
    // Divides by the pulse's peak of 1.225 so that the peak equals the authored scale: 1.0 gives a
    // base of about 0.816 and a selected size of about 0.98. A second run without a reload would
    // shrink the button again, as the scale is overwritten here.
    baseScale = attributes.scale / (kThrobTop + kThrobDepth);
    attributes.scale = baseScale;
    attributes.flags |= UIATTR_COLOUR | UIATTR_SCALE;
}

void ThrobButton::Update() {
    UIContainer::Update();
    if (!bVisible) {
        return;
    }
    const f32 dt = gUpdateTimeDelta;
    f32& scale = attributes.scale;
    if (bEnabled && bSelected) {
        // The phase doubles as the state: above 0 the button pulses, at 0 it is still growing.
        // Wrapping only past a full turn keeps it above 0, and one subtraction is enough while an
        // update lasts less than about a second.
        if (throbPhase > 0.0f) {
            throbPhase += kThrobSpeed * dt;
            if (throbPhase > kTwoPi) {
                throbPhase -= kTwoPi;
            }
            scale = baseScale * (kThrobTop + kThrobDepth * sinf(throbPhase));
        } else {
            scale += baseScale * kGrowSpeed * dt;
            if (scale > kThrobTop * baseScale) {
                // Any value above 0 starts the pulse. At 6 radians the sine is about -0.28, so the
                // size goes on from about 1.193 of the base and rises.
                throbPhase = kThrobSpeed;
                scale = baseScale * (kThrobTop + kThrobDepth * sinf(throbPhase));
            }
        }
    } else if (scale > baseScale) {
        // Shrinks at the speed it grew and stops exactly at the base.
        scale -= baseScale * kGrowSpeed * dt;
        if (scale < baseScale) {
            scale = baseScale;
        }
    }
}

int ThrobButton::Message(UIMessage* msg) {
    switch (msg->id) {
    case UIMSG_RESET:
        attributes.colour = StateColour(bEnabled, bSelected);
        // Jumps to the final size without animating; a selected button then passes 1.2 in its next
        // update and begins to pulse.
        attributes.scale = bEnabled && bSelected ? kThrobTop * baseScale : baseScale;
        throbPhase = 0.0f;
        break;
    case UIMSG_ENABLE:
        // The new state is passed outright because the base class sees the message only after this
        // switch.
        attributes.colour = StateColour(true, bSelected);
        break;
    case UIMSG_DISABLE:
        attributes.colour = StateColour(false, bSelected);
        break;
    case UIMSG_SELECT:
        attributes.colour = StateColour(bEnabled, true);
        // Makes the button grow from its present size and not continue an earlier pulse.
        throbPhase = 0.0f;
        break;
    case UIMSG_DESELECT:
        attributes.colour = StateColour(bEnabled, false);
        break;
    default:
        break;
    }
    return UIButton::Message(msg);
}

void OptionButton::Init() {
    UIContainer::Init();
    baseScale = 1.0f;
}

void OptionButton::LoadDone() {
    UIButton::LoadDone();
    // The authored scale is the full size here, reached at alpha 1.
    baseScale = attributes.scale;
    attributes.flags |= UIATTR_COLOUR | UIATTR_SCALE;
}

void OptionButton::Update() {
    UIContainer::Update();
    if (!bVisible) {
        return;
    }
    f32& alpha = attributes.colour.w;
    if (bEnabled && bSelected) {
        alpha += kFadeSpeed * gUpdateTimeDelta;
        if (alpha > 1.0f) {
            alpha = 1.0f;
        }
    } else if (alpha <= 0.0f) {
        // Reached one update after alpha got to 0. Once hidden, Update returns early and this is
        // not sent again.
        SendMessage(UIMSG_HIDE);
    } else {
        alpha -= kFadeSpeed * gUpdateTimeDelta;
        if (alpha < 0.0f) {
            alpha = 0.0f;
        }
    }
    // The size follows alpha alone, from 0.75 of the base when transparent to all of it when
    // opaque; alpha 0.5 gives 0.875.
    attributes.scale = baseScale * (0.75f + 0.25f * alpha);
}

int OptionButton::Message(UIMessage* msg) {
    switch (msg->id) {
    case UIMSG_RESET:
        if (bEnabled && bSelected) {
            bVisible = 1;
            attributes.colour.w = 1.0f;
            attributes.scale = baseScale;
        } else {
            bVisible = 0;
            attributes.colour.w = 0.0f;
            attributes.scale = 0.5f * baseScale;
        }
        break;
    case UIMSG_ENABLE:
        if (bSelected) {
            bVisible = 1;
        }
        break;
    case UIMSG_SELECT:
        // Alpha is left alone, so the fade goes on from where it was. A disabled button that is
        // selected becomes visible too, but Update fades it out and hides it again.
        bVisible = 1;
        break;
    default:
        break;
    }
    return UIButton::Message(msg);
}

// ---------------------------------------------------------------- bars

void ProgressBar::Init() {
    UIImage::Init();
    fullWidth = 0.0f;
}

void ProgressBar::LoadDone() {
    UIImage::LoadDone();
    // SetProgress scales this value, which is 0 until LoadDone, so progress set earlier gives a
    // bar of no width.
    fullWidth = attributes.width;
}

void ProgressBar::SetProgress(float fraction) {
    // Width and texture range shrink together, which crops the picture: 0.25 of a bar 200 wide
    // shows its left quarter at 50 units. The fraction is not clamped.
    attributes.width = fullWidth * fraction;
    uLeft = 0.0f;
    uRight = fraction;
}

void ProgressBar2::Init() {
    UIImage::Init();
    fullHeight = 0.0f;
}

void ProgressBar2::LoadDone() {
    UIImage::LoadDone();
    fullHeight = attributes.height;
}

void ProgressBar2::SetProgress(float fraction) {
    // At 0.25 the bar shows v from 0.75 to 1. Only the height changes and not the position, so the
    // alignment decides which end stays in place.
    attributes.height = fullHeight * fraction;
    vTop = 1.0f - fraction;
    vBottom = 1.0f;
}

// ---------------------------------------------------------------- registration

namespace {

// The kit's screen-file types in their registration order.
UIObjectDescriptor* const kKitTypes[] = {
    &PromptText::descriptor,           &PromptGroup::descriptor,       &ThrobButton::descriptor,
    &OptionButton::descriptor,         &ProgressBar::descriptor,       &DSText::descriptor,
    &GameText::descriptor,             &NoisyButtonGroup::descriptor,  &MarkerButtonGroup::descriptor,
    &LocalizedVideoScreen::descriptor, &BorderedBox::descriptor,       &BorderedElipse::descriptor,
    &UIClearZBuffer::descriptor,       &RadialButtonGroup::descriptor, &ImageBox::descriptor,
    &ImageArc::descriptor,
};

} // namespace

void UITools_RegisterAll() {
    // AlphaEdgedImage and ProgressBar2 are not in the list, so this does not register them.
    for (UIObjectDescriptor* d : kKitTypes) {
        UIObjectDescriptor::Register(d);
    }
}

PromptGroup* FindPrompt(UIContainer* container) {
    // A null container counts as one without children.
    for (UIObject* c = container ? container->pChildren : nullptr; c; c = c->pNext) {
        if (PromptGroup* group = ui_cast<PromptGroup*>(c)) {
            return group;
        }
    }
    return nullptr;
}
