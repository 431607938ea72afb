/*
 * Runs the mech's weapon wheel and the caption that names the weapon. The wheel and the caption
 * are two file-level objects, created by RadizuWeaponHud_Init and reached through function
 * pointers in gMechServices. Opening the wheel calls Display, which rebuilds the slots from the
 * mech; from then on Update turns pad input into a candidate slot and Select gives that weapon to
 * the mech at once. Select also raises bWeaponChange, which the caption's Update takes down when
 * it fetches the new name. RadizuWeaponHud_Update runs the wheel before the caption, so outside a
 * pause a change is named in the same frame.
 */
#include "game/mech/RadizuWeaponSelectScreen.h"

#include <math.h>
#include <stdio.h>

#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/ui/UIControls.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/HudItem.h"
#include "game/hud/HudMeters.h"
#include "game/hud/UITools.h"
#include "game/mech/Radizu.h"

UI_DEFINE_DESCRIPTOR(RadizuWeaponSelectScreen, "RadizuWeaponSelectScreen", &UIContainer::descriptor);
UI_DEFINE_DESCRIPTOR(RadizuWeaponName, "RadizuWeaponName", &UIContainer::descriptor);

namespace {

const f32 kPi = 3.14159265f;
const f32 kTwoPi = 6.28318531f;
const f32 kQuarter = 0.78539816f; // half a slot's sector
// A stick must pass this to point at a slot. The lower kStickDirection then decides which stick is
// read, and how far left the left stick must lean to count as a step left.
const f32 kAimMagnitude = 0.6f;
const f32 kStickDirection = 0.2f;
// About 0.063 on the control's analogue value. Below this "action" counts as released and the
// wheel closes.
const f32 kHeld = 16.0f / 255.0f;
const int kCentred = UIALIGN_CENTRE | UIALIGN_MIDDLE;
const int kChangeSound = 939;
const QEVector4 kGrey = {0.7f, 0.7f, 0.7f, 1.0f};
const QEVector4 kWhite = {1.0f, 1.0f, 1.0f, 1.0f};
// In slot order, clockwise from the top: red, yellow, green, blue. The corner piece takes the
// colour as it is, the icon at half strength.
const QEVector4 kSlotColours[RadizuWeaponSelectScreen::SLOTS] = {
    {0.7f, 0.0f, 0.0f, 1.0f}, {0.96f, 0.94f, 0.0f, 1.0f}, {0.27f, 0.8f, 0.18f, 1.0f}, {0.13f, 0.5f, 0.79f, 1.0f}};

RadizuWeaponSelectScreen* pScreen = nullptr;
RadizuWeaponName* pName = nullptr;
// Raised by Select and cleared by the caption's Update. It is the only link from the wheel to the
// caption during a change.
bool bWeaponChange = false;
// Whether the wheel is open. It gates the wheel's Update, and a request that matches it is
// ignored.
bool bScreenEnabled = false;

// The cast holds only if T declares a descriptor of its own. With an inherited one, T::descriptor
// would name the base's and the object made would not be a T.
template <class T>
T* Make(u16 flags, float x, float y, float w, float h, int alignment) {
    return (T*)HudItem_CreateChild(&T::descriptor, flags, x, y, w, h, alignment);
}

UIImage* MakeImage(const char* texture, const QEVector4& colour, float w, float h) {
    UIImage* image =
        Make<UIImage>(UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SIZE | UIATTR_ALIGNMENT, 0.0f, 0.0f, w, h, kCentred);
    image->textureName = texture;
    image->attributes.colour = colour;
    return image;
}

// The mech when it is the game's hero, else null.
Radizu* HeroMech() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    return hero && hero->GetHeroType() == 1 ? Radizu::FromProp(hero->GetProp()) : nullptr;
}

// Prefers the mech's own input and falls back to the global one, which may itself be null, so
// callers test the result.
PXInput* MainInput() {
    if (Radizu* m = HeroMech()) {
        if (PXInput* in = m->GetInput()) {
            return in;
        }
    }
    return gb.inputs.pGlobalInput;
}

bool MaskActive() {
    return gb.pScreenMask && (gb.pScreenMask->GetState() & ScreenMask::STATE_MASK) != ScreenMask::NONE;
}

void SendCamera(int id) {
    if (GameCameraBase* cam = gb.pCamera) {
        QESimpleMessage m;
        m.id = id;
        m.data = 0;
        cam->Message(&m);
    }
}

} // namespace

// ---------------------------------------------------------------- wheel

void RadizuWeaponSelectScreen::Init() {
    UIContainer::Init();
    attributes.flags = UIATTR_COLOUR | UIATTR_POSITION;
    attributes.position = {320.0f, 256.0f, 0.0f, 1.0f};
    attributes.colour = kWhite;
    repeatTimer = 0.0f;
    pieTarget = 0.0f;
    selected = -1;
    shadow = MakeImage("fe_021_shadow", kWhite, 856.0f, 512.0f);
    pie = Make<UIPie>(UIATTR_COLOUR | UIATTR_ROTATION | UIATTR_SIZE | UIATTR_ALIGNMENT, 0.0f, 0.0f, 1120.0f, 1120.0f,
                      kCentred);
    pie->textureName = "FE_021_RangPie";
    pie->attributes.colour = {0.1569f, 0.6f, 0.9372f, 0.3f};
    // A quarter of the circle, one slot's sector. PieAngle's offset of kQuarter is half of this
    // and must change with it.
    pie->fraction = 0.25f;
    // Appended in draw order, back to front.
    AddBefore(nullptr, shadow);
    AddBefore(nullptr, pie);
    for (int i = 0; i < SLOTS; i++) {
        RadizuWeaponNode& n = nodes[i];
        const f32 a = (f32)i * kPi * 0.5f;
        // The angle runs clockwise from the top and y points down, hence the minus. Slots 0 to 3
        // land at (0, -140), (200, 0), (0, 140) and (-200, 0).
        n.position = {200.0f * sinf(a), -140.0f * cosf(a), 0.0f, 1.0f};
        // Kept at zero or above by adding a full turn. For slot 0 this gives a minimum of about
        // 5.50 and a maximum of 0.785, so its range runs through zero and its minimum is the
        // larger number.
        n.angleMin = a - kQuarter < 0.0f ? a - kQuarter + kTwoPi : a - kQuarter;
        n.angleMax = a + kQuarter;
        n.bAvailable = false;
        n.weapon = -1;
        n.pMaterial = nullptr;
        // The button carries the slot's position; the icon and corner are made at 0, 0 and hang
        // from it.
        n.button = Make<ThrobButton>(UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SCALE, n.position.x, n.position.y, 0.0f,
                                     0.0f, 0);
        n.corner = MakeImage("Fe_999_CornerPiece", kSlotColours[i], 96.0f, 96.0f);
        const QEVector4& c = kSlotColours[i];
        // The texture is null because the picture is a material, put in later by
        // RadizuWeaponHud_SetModels. Colour is halved but alpha kept: slot 0's red of 0.7 becomes
        // 0.35.
        n.icon = MakeImage(nullptr, {0.5f * c.x, 0.5f * c.y, 0.5f * c.z, c.w}, 64.0f, 64.0f);
        n.button->Add(n.icon);
        n.button->Add(n.corner);
        AddBefore(nullptr, n.button);
    }
}

void RadizuWeaponSelectScreen::FreeResources() {
    // The icons are the mech type's materials: the images must not free them.
    for (RadizuWeaponNode& n : nodes) {
        if (n.icon) {
            n.icon->pMaterial = nullptr;
        }
        n.pMaterial = nullptr;
    }
    UIContainer::FreeResources();
}

void RadizuWeaponSelectScreen::Deinit() {
    // The borrowed materials are taken off the icons before the base Deinit, while the icons can
    // still be reached. The pointers are nulled as well, since Grey and SetModels test them.
    for (RadizuWeaponNode& n : nodes) {
        if (n.icon) {
            n.icon->pMaterial = nullptr;
        }
        n.icon = n.corner = nullptr;
        n.button = nullptr;
        n.pMaterial = nullptr;
    }
    UIContainer::Deinit();
    pie = nullptr;
    shadow = nullptr;
}

int RadizuWeaponSelectScreen::SlotOf(float x, float y) {
    // Measured clockwise from straight up, then turned by half a sector so that each slot's range
    // is centred on its direction. Pushing right (1, 0) gives 90 + 45 = 135 degrees, and 4 * 135 /
    // 360 = 1.5 floors to slot 1. Pushing left gives -90 + 45 = -45, wrapped to 315, and 3.5
    // floors to slot 3.
    f32 a = atan2f(x, y) + kQuarter;
    if (a < 0.0f) {
        a += kTwoPi;
    }
    const int slot = (int)floorf(4.0f * a / kTwoPi);
    // Rounding can bring the angle up to a full turn, which would give slot 4; the remainder
    // brings it back to 0.
    return ((slot % SLOTS) + SLOTS) % SLOTS;
}

// Turns the other way round from the slot angles: slot 0 at (0, -140) gives -45 degrees and slot 1
// at (200, 0) gives -135. The subtracted kQuarter puts the middle of the wedge, not its edge, on
// the slot.
float RadizuWeaponSelectScreen::PieAngle(const QEVector3& p) { return atan2f(-p.x, -p.y) - kQuarter; }

// A slot of -1 is accepted and ignored, so callers can pass selected without testing it.
void RadizuWeaponSelectScreen::Grey(int slot) {
    if (slot >= 0 && slot < SLOTS && nodes[slot].button) {
        nodes[slot].button->SendMessage(UIMSG_DESELECT);
        nodes[slot].button->attributes.colour = kGrey;
    }
}

void RadizuWeaponSelectScreen::Display() {
    Radizu* mech = HeroMech();
    if (mech) {
        // Without a mech, selected keeps its earlier value and the slots below are all hidden.
        selected = mech->GetCurrentWeapon();
    }
    repeatTimer = 0.1f;
    if (pName) {
        pName->DisplayName();
    }
    // Every slot is first put back to grey and deselected, so no highlight from the last opening
    // survives. The chosen slot is lit only after this loop.
    for (int i = 0; i < SLOTS; i++) {
        RadizuWeaponNode& n = nodes[i];
        n.bAvailable = false;
        n.button->SendMessage(UIMSG_DESELECT);
        n.button->attributes.colour = kGrey;
        if (mech && mech->GetIsWeaponEnabled(i)) {
            n.bAvailable = true;
            n.weapon = i;
        }
        if (n.bAvailable) {
            n.button->attributes.scale = 1.25f;
            n.button->SendMessage(UIMSG_ENABLE);
            n.button->SendMessage(UIMSG_SHOW);
            n.icon->SendMessage(UIMSG_SHOW);
        } else {
            n.weapon = -1;
            n.button->attributes.scale = 1.0f;
            n.icon->SendMessage(UIMSG_HIDE);
            n.button->SendMessage(UIMSG_HIDE);
            n.button->SendMessage(UIMSG_DISABLE);
        }
    }
    if (selected >= 0 && selected < SLOTS) {
        RadizuWeaponNode& n = nodes[selected];
        n.button->SendMessage(UIMSG_ENABLE);
        n.button->SendMessage(UIMSG_SELECT);
        n.button->attributes.colour = kWhite;
        pieTarget = PieAngle(n.position);
        // Set directly as well as through pieTarget, so the pie opens already on the slot. Only
        // later changes swing there, in Update.
        pie->attributes.rotation.z = pieTarget;
    } else {
        selected = -1;
        pie->attributes.rotation.z = pieTarget = 0.0f;
    }
}

int RadizuWeaponSelectScreen::Step(int dir) const {
    // Starts at the neighbour and tries the current slot last. With slots 0 and 2 available and 0
    // selected, a step of 1 passes over slot 1 and returns 2. With nothing selected the count
    // starts from slot 0. The result is -1 when no slot is available.
    int i = selected < 0 ? 0 : selected;
    for (int tries = 0; tries < SLOTS; tries++) {
        // Adding SLOTS keeps the sum from going negative: from slot 0 a step of -1 gives (0 - 1 +
        // 4) % 4 = 3.
        i = (i + dir + SLOTS) % SLOTS;
        if (nodes[i].bAvailable) {
            return i;
        }
    }
    return -1;
}

// The slot must be available, because an unavailable one holds weapon -1 and that would be passed
// to the mech. The old slot is greyed first, while selected still names it.
void RadizuWeaponSelectScreen::Select(int slot) {
    Grey(selected);
    RadizuWeaponNode& n = nodes[slot];
    pieTarget = PieAngle(n.position);
    if (Radizu* mech = HeroMech()) {
        mech->SetCurrentWeapon(n.weapon);
    }
    n.button->SendMessage(UIMSG_ENABLE);
    n.button->SendMessage(UIMSG_SELECT);
    n.button->attributes.colour = kWhite;
    PXSound_Play(kChangeSound);
    selected = slot;
    bWeaponChange = true;
}

void RadizuWeaponSelectScreen::Update() {
    UIContainer::Update();
    const f32 dt = gUpdateTimeDelta;
    PXInput* in = MainInput();
    // Letting go only closes the wheel. There is nothing to confirm, as Select has already changed
    // the mech's weapon.
    if (!in || in->controls[ZU_ACTION] < kHeld || MaskActive()) {
        RadizuWeaponHud_EnableRadizuWeaponSelectionScreen(false);
        return;
    }
    int candidate = -1;
    bool bStepped = false;
    const bool bLeft = in->WasPressed(ZU_LEFT), bRight = in->WasPressed(ZU_RIGHT);
    if (bLeft || bRight) {
        bStepped = true;
        repeatTimer -= dt;
        if (in->leftStickX != 0.0f) {
            repeatTimer = 0.07f / fabsf(in->leftStickX);
        }
        Grey(selected);
        // Left wins if both were pressed in the same frame.
        if (in->leftStickX < -kStickDirection || bLeft) {
            candidate = Step(-1);
        } else {
            candidate = Step(1);
        }
    }
    const float m1 = in->leftStickMagnitude, m2 = in->rightStickMagnitude;
    // A step takes precedence; otherwise a stick held over while stepping would overwrite the
    // stepped candidate with the slot it points to.
    if (!bStepped && (m1 >= kAimMagnitude || m2 >= kAimMagnitude)) {
        // The left stick goes first once it passes the lower threshold, even when the right one is
        // pushed further: left at 0.3 and right at 0.9 reads the left.
        if (m1 >= kStickDirection) {
            candidate = SlotOf(in->leftStickX, in->leftStickY);
        } else if (m2 >= kStickDirection) {
            candidate = SlotOf(in->rightStickX, in->rightStickY);
        } else {
            candidate = SlotOf(0.0f, 0.0f);
        }
    }
    // Pointing at a locked slot changes nothing, and holding a stick on the current one does not
    // replay the sound.
    if (candidate >= 0 && nodes[candidate].bAvailable && candidate != selected) {
        Select(candidate);
    }
    pie->attributes.rotation.z = PXMath_SmoothToAngle(pie->attributes.rotation.z, pieTarget, 15.0f, dt);
}

// ---------------------------------------------------------------- caption

void RadizuWeaponName::Init() {
    UIContainer::Init();
    weapon = 0;
    timer = 0.0f;
    buffer[0] = 0;
    backing = MakeImage("fx_065", {0.4f, 0.4f, 0.4f, 0.5f}, 220.0f, 60.0f);
    text = HudItem_CreateText(buffer, UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SCALE | UIATTR_SIZE | UIATTR_ALIGNMENT,
                              0.0f, 0.0f, 220.0f, 60.0f, 1.0f, kCentred);
    text->fontName = "font_arial";
    // Drawn backing first, the name over it.
    Add(text);
    Add(backing);
}

void RadizuWeaponName::Deinit() {
    buffer[0] = 0;
    UIContainer::Deinit();
    text = nullptr;
    backing = nullptr;
}

void RadizuWeaponName::TakeName(const char* name) {
    // A null name becomes an empty string and a long one is cut to 63 characters. Only buffer is
    // written; the text object is not told of the change.
    snprintf(buffer, sizeof(buffer), "%s", name ? name : "");
    SendMessage(UIMSG_SHOW);
    timer = kShowTime;
}

void RadizuWeaponName::DisplayName() {
    Radizu* mech = HeroMech();
    TakeName(mech ? mech->GetCurrentWeaponName() : nullptr);
    // Starts from transparent, so the caption fades in with the opening wheel. A change of weapon
    // goes through TakeName alone and keeps the alpha it had.
    attributes.colour.w = 0.0f;
}

void RadizuWeaponName::Update() {
    UIContainer::Update();
    // While paused the timer stands still and a raised bWeaponChange waits for the game to resume.
    if (gb.bPaused) {
        return;
    }
    const f32 dt = gUpdateTimeDelta;
    timer -= dt;
    // Handled after the countdown, so a new name gets its full 1.5 seconds, and before the
    // visibility test, so a change can bring back a hidden caption.
    if (bWeaponChange) {
        if (Radizu* mech = HeroMech()) {
            weapon = mech->GetCurrentWeapon();
            TakeName(mech->GetCurrentWeaponName());
        }
        bWeaponChange = false;
    }
    if (!bVisible) {
        return;
    }
    f32& alpha = attributes.colour.w;
    if (timer <= 0.0f) {
        // At kFade of 8 per second a full fade takes 0.125 seconds, or eight frames at 60 per
        // second.
        alpha -= kFade * dt;
        if (alpha <= 0.0f) {
            alpha = 0.0f;
            SendMessage(UIMSG_HIDE);
        }
    } else {
        alpha = alpha + kFade * dt < 1.0f ? alpha + kFade * dt : 1.0f;
    }
}

int RadizuWeaponName::Message(UIMessage* msg) {
    if (msg->id == UIMSG_RESET) {
        weapon = 0;
        if (bVisible) {
            bVisible = 0;
            timer = 0.0f;
        }
    }
    return UIContainer::Message(msg);
}

// ---------------------------------------------------------------- module

void RadizuWeaponHud_Init() {
    // A second Init tears down the first pair of objects before making new ones.
    if (pScreen) {
        RadizuWeaponHud_Deinit();
    }
    pScreen = (RadizuWeaponSelectScreen*)RadizuWeaponSelectScreen::descriptor.CreateInstance();
    pScreen->LoadResources();
    pName = (RadizuWeaponName*)RadizuWeaponName::descriptor.CreateInstance();
    Attributes& n = pName->attributes;
    n.flags = UIATTR_COLOUR | UIATTR_POSITION;
    n.position = {320.0f, 256.0f, 0.0f, 1.0f};
    n.colour = kWhite;
    pName->LoadResources();
    pName->SendMessage(UIMSG_HIDE);
    pScreen->SendMessage(UIMSG_HIDE);
    bWeaponChange = false;
    bScreenEnabled = false;
}

void RadizuWeaponHud_Deinit() {
    if (pScreen) {
        pScreen->Destroy();
        pScreen = nullptr;
    }
    if (pName) {
        pName->Destroy();
        pName = nullptr;
    }
    bScreenEnabled = false;
}

// Must follow RadizuWeaponHud_Init, since it does nothing without a wheel. With a count of 2 only
// slots 0 and 1 are set; slots 2 and 3 keep what they had.
void RadizuWeaponHud_SetModels(RadizuWeapons* weapons, int count) {
    if (!pScreen || !weapons || count <= 0) {
        return;
    }
    // The table holds an icon material per weapon, and the wheel has four
    // slots whatever the table's length.
    const int n = count < RadizuWeaponSelectScreen::SLOTS ? count : (int)RadizuWeaponSelectScreen::SLOTS;
    for (int i = 0; i < n; i++) {
        RadizuWeaponSelectScreen::RadizuWeaponNode& node = pScreen->nodes[i];
        node.pMaterial = weapons[i].pMaterial;
        if (node.icon) {
            node.icon->pMaterial = weapons[i].pMaterial;
        }
    }
}

void RadizuWeaponHud_Update() {
    if (pScreen && bScreenEnabled) {
        pScreen->Update();
    }
    if (pName) {
        pName->Update();
    }
}

void RadizuWeaponHud_Draw(const RenderContext& ctx) {
    View* view = View::GetCurrent();
    // The earlier projection mode is kept and put back at the end, so whatever draws next finds
    // the view as it was.
    const bool bWasOrtho = view ? view->SetOrtho(true) : false;
    if (pScreen && pScreen->bVisible) {
        pScreen->Draw(ctx);
    }
    if (pName && pName->bVisible) {
        pName->Draw(ctx);
    }
    if (view) {
        view->SetOrtho(bWasOrtho);
    }
}

void RadizuWeaponHud_EnableRadizuWeaponSelectionScreen(bool bOn) {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (hero && hero->GetHeroType() == 1) {
        Radizu* mech = Radizu::FromProp(hero->GetProp());
        if (mech && !mech->IsWeaponHudAvailable()) {
            return;
        }
    }
    if (!pScreen || bOn == bScreenEnabled) {
        return; // a wheel already shut is not shut again (nor the sounds resumed)
    }
    // From here on the request is a real change, so each sound pause is matched by one resume.
    bScreenEnabled = bOn;
    if (bOn) {
        SendCamera(1045);
        pScreen->SendMessage(UIMSG_SHOW);
        // Comes after the show message, so the hides that Display sends to locked slots are the
        // last word.
        pScreen->Display();
        // The pad falls still with the world.
        if (PXInput* input = hero ? hero->GetInput() : nullptr) {
            input->RumbleStop();
        }
        SendCamera(1048);
        PXSound_PauseAll(true);
    } else {
        PXSound_PauseAll(false);
        pScreen->SendMessage(UIMSG_HIDE);
        SendCamera(1044);
        SendCamera(1049);
    }
}

bool RadizuWeaponHud_RadizuWeaponSelectionIsEnabled() { return bScreenEnabled; }
RadizuWeaponSelectScreen* RadizuWeaponHud_GetScreen() { return pScreen; }
RadizuWeaponName* RadizuWeaponHud_GetName() { return pName; }

// Only fills the table. The objects do not exist until WeaponHudInit is called.
void RadizuWeaponHud_Install() {
    gMechServices.WeaponHudIsOpen = RadizuWeaponHud_RadizuWeaponSelectionIsEnabled;
    gMechServices.WeaponHudUpdate = RadizuWeaponHud_Update;
    gMechServices.WeaponHudInit = RadizuWeaponHud_Init;
    gMechServices.WeaponHudDeinit = RadizuWeaponHud_Deinit;
    gMechServices.WeaponHudDraw = RadizuWeaponHud_Draw;
}
