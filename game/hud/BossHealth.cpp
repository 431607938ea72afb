/*
 * Keeps a boss's health as two fractions of its maximum: the one hits lower at once, and the one
 * the bar still shows. Decrement lowers the first; if no fragment is in flight, SpawnFrag cuts the
 * bar down to it and throws off the difference. Update flies the fragment and, once it has fallen
 * away, spawns another if hits have landed since. The fragment's visibility is the flag for a
 * break in progress. Init builds the children the other methods use, so it comes first.
 */
#include "game/hud/BossHealth.h"

#include "engine/core/System_GC.h"
#include "game/hud/HudItem.h"
#include "game/hud/UITools.h"
#include "platform/os.h"

UI_DEFINE_DESCRIPTOR(BossHealth, "BossHealth", &UIContainer::descriptor);

namespace {

const u16 kChildFlags = UIATTR_POSITION | UIATTR_SIZE | UIATTR_ALIGNMENT;       // 50
const u16 kFragmentFlags = kChildFlags | UIATTR_ROTATION;                      // 54
const char* const kBarPicture = "tension";
const f32 kFullWidth = 256.0f;
const f32 kJump = -175.0f;   // upward on the screen
const f32 kGravity = 500.0f;
const f32 kRiseDrift = 200.0f;
const f32 kFallDrag = 48.0f;
const f32 kSpin = 5.0f;
const f32 kFallDepth = 50.0f; // below the bar: gone
const f32 kFloor = 0.0001f;

UIImage* MakeImage(UIObjectDescriptor* type, u16 flags, float x, float y, float w, float h, int alignment) {
    return (UIImage*)HudItem_CreateChild(type, flags, x, y, w, h, alignment);
}

} // namespace

void BossHealth::Init() {
    UIContainer::Init();
    attributes.flags = UIATTR_POSITION | UIATTR_ALIGNMENT;
    attributes.position = {320.0f, 465.0f, 0.0f, 1.0f};
    attributes.alignment = UIALIGN_CENTRE | UIALIGN_BOTTOM;
    const int centred = UIALIGN_CENTRE | UIALIGN_MIDDLE;
    portrait = MakeImage(&UIImage::descriptor, kChildFlags, -160.0f, -5.0f, 80.0f, 80.0f, centred);
    frame = MakeImage(&UIImage::descriptor, kChildFlags, 0.0f, 0.0f, kFullWidth, 32.0f, centred);
    frame->textureName = kBarPicture;
    // The picture holds the frame in its upper half and the fill in its lower half, which bar and
    // fragment share.
    frame->SetUVs(0.0f, 0.0f, 1.0f, 0.5f);
    bar = (ProgressBar*)MakeImage(&ProgressBar::descriptor, kChildFlags, -128.0f, 0.0f, kFullWidth, 32.0f,
                                  UIALIGN_LEFT | UIALIGN_MIDDLE);
    bar->textureName = kBarPicture;
    bar->SetUVs(0.0f, 0.5f, 1.0f, 1.0f);
    bar->fullWidth = kFullWidth;
    fragment = MakeImage(&UIImage::descriptor, kFragmentFlags, 0.0f, 0.0f, kFullWidth, 32.0f, centred);
    fragment->textureName = kBarPicture;
    fragment->SetUVs(0.0f, 0.5f, 1.0f, 1.0f);
    // Drawn frame first, then bar, fragment and the portrait on top.
    Add(portrait);
    Add(fragment);
    Add(bar);
    Add(frame);
    ClearData();
}

void BossHealth::ClearData() {
    maximum = 0.0f;
    shown = value = 0.0f;
    fragment->SendMessage(UIMSG_HIDE);
    fragVelX = fragVelY = 0.0f;
}

void BossHealth::Setup(const char* picture, int max) {
    portrait->textureName = picture;
    if (max <= 0) {
        OSReport("BossHealth: a maximum of %d taken as 1\n", max);
        max = 1;
    }
    maximum = (f32)max;
    shown = value = 1.0f;
}

void BossHealth::Reset(float health) {
    // Before Setup the maximum is 0.
    const f32 max = maximum > 0.0f ? maximum : 1.0f;
    // Setting both fractions together, with the fragment hidden below, leaves no difference for
    // Update to break off.
    shown = value = health / max;
    bar->SetProgress(shown);
    fragment->SendMessage(UIMSG_HIDE);
}

void BossHealth::Decrement(float amount) {
    const f32 max = maximum > 0.0f ? maximum : 1.0f;
    value -= amount / max;
    // Repeated subtraction can leave a tiny rest when the health is used up, so anything below the
    // floor, negative values included, becomes exactly 0.
    if (value < kFloor) {
        value = 0.0f;
    }
    if (IsBreakFinished()) {
        SpawnFrag();
    }
}

void BossHealth::SpawnFrag() {
    fragVelX = 0.0f;
    fragVelY = kJump;
    Attributes& a = fragment->attributes;
    a.rotation.z = 0.0f;
    const f32 broken = shown - value;
    const f32 full = bar->fullWidth;
    a.width = broken * full;
    // The piece's middle, measured from the bar's centre. With value 0.5 and shown 0.75 the width
    // is 64 and x is 256 * (0.5 + 0.125 - 0.5) = 32, so the piece covers 0 to 64, just where the
    // bar loses it.
    a.position.x = full * (value + 0.5f * broken - 0.5f);
    a.position.y = 0.0f;
    fragment->SetUVs(value, 0.5f, value + broken, 1.0f);
    fragment->SendMessage(UIMSG_SHOW);
    bar->SetProgress(value);
    shown = value;
}

void BossHealth::Update() {
    UIContainer::Update();
    if (!fragment->bVisible) {
        return;
    }
    const f32 dt = gUpdateTimeDelta;
    fragVelY += kGravity * dt;
    // The rise lasts 175 / 500 = 0.35 seconds, so the sideways speed builds to about 70 before the
    // drag sets in.
    if (fragVelY < 0.0f) {
        fragVelX += kRiseDrift * dt;
    } else if (fragVelX > 0.0f) {
        fragVelX -= kFallDrag * dt;
    } else {
        fragVelX = 0.0f;
    }
    Attributes& a = fragment->attributes;
    a.position.x += fragVelX * dt;
    a.position.y += fragVelY * dt;
    a.rotation.z -= kSpin * dt;
    if (a.position.y > kFallDepth) {
        fragment->SendMessage(UIMSG_HIDE);
        if (value < shown) {
            SpawnFrag();
        }
    }
}
