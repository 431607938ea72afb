/*
 * Plays the full-screen sequence that follows a pickup. Start works out the kind and its totals,
 * then a state machine closes black bars and a dotted curtain, shows the item large, moves it to
 * the top of a circle of icons while the count goes up by one, and opens the screen again. Stones
 * bring in the whole spinning circle; orbs and berries take a shorter path with a single icon. The
 * states share one timer, which restarts on entering most of them and from which Draw derives the
 * wipe shapes, so a state's timing and its drawing have to be changed together. The hero is halted
 * on entering the first wipe and released when the curtain has opened.
 */
#include "game/hud/CollectionScreen.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "framework/PXMath.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/records/RadizuStone.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/Hud.h"
#include "game/hud/HudItem.h"
#include "game/hud/UIShapes.h"
#include "game/hud/UITools.h"
#include "game/props/pickups/Collectable.h"

UI_DEFINE_DESCRIPTOR(IconsCircle, "IconsCircle", &UIContainer::descriptor);
UI_DEFINE_DESCRIPTOR(CollectionScreen, "CollectionScreen", &UIContainer::descriptor);

namespace {

const f32 kPi = 3.14159265f;
const int kCentred = UIALIGN_CENTRE | UIALIGN_MIDDLE;
// Init and SetTextureOnCollected walk the abilities with this same mask, so that entry i gets the
// icon, colour and count of one and the same ability.
const int kStoneRarityMask = (int)0xBE000000u;
const QEVector4 kGrey = {0.478f, 0.478f, 0.478f, 1.0f};
const QEVector4 kWhite = {1.0f, 1.0f, 1.0f, 1.0f};
const QEVector4 kBlack = {0.0f, 0.0f, 0.0f, 1.0f};
const int kBeepSound = 939;
// The hero is stopped at the start and let go at the end (its messages).
enum { MSG_HERO_COLLECT_START = 250, MSG_HERO_COLLECT_END = 251, MSG_HERO_COLLECT_DONE = 245 };
enum { MSG_HERO_MOVEMENT_OFF = 258, MSG_HERO_MOVEMENT_ON = 259 };
// The bars reach past both sides of the 640-wide screen.
const f32 kLeft = -108.0f, kRight = 748.0f, kBarHeight = 60.0f;
const int kColumns = 24;
// Translation ids indexed by kind, in the order of the circle's entries.
const int kNameIds[14] = {201, 202, 203, 204, 213, 209, 205, 207, 210, 211, 214, 215, 552, 554};

// Bought and given items both count as owned; a missing item counts as 0.
int ItemCount(const Item* item) { return item ? item->numPurchased + item->numGiven : 0; }

// A strip of four in screen space: (x0, y0), (x0, y1), (x1, y0), (x1, y1),
// with the texture's u running u0 to u1 and v v0 to v1.
void Quad(Material* material, const QEVector4& colour, f32 x0, f32 y0, f32 x1, f32 y1, f32 u0 = 0.0f,
          f32 u1 = 1.0f, f32 v0 = 0.0f, f32 v1 = 1.0f) {
    Matrix identity;
    identity.SetIdentity();
    UIShapes_BeginStrips(material, identity);
    QEBegin(4);
    const f32 xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y0, y1};
    const f32 us[4] = {u0, u0, u1, u1}, vs[4] = {v0, v1, v0, v1};
    for (int i = 0; i < 4; i++) {
        QESetColor(colour);
        QESetTexCoord1(us[i], vs[i]);
        QESetPosition(xs[i], ys[i], 0.0f);
    }
    QEEnd();
}

void WholeBars(Material* bar) {
    Quad(bar, kBlack, kLeft, 0.0f, kRight, kBarHeight);
    Quad(bar, kBlack, kLeft, 512.0f - kBarHeight, kRight, 512.0f);
}

// The curtain's columns from the bars to their moving edges (closed at 256).
void Curtain(Material* dots, f32 upperEdge, f32 lowerEdge) {
    // The columns are 856 / 24, about 35.7 wide. The lower quads run upward from their bar, y0
    // being the larger value, so in both halves v goes from 0 at the bar to 1 at the moving edge.
    const f32 w = (kRight - kLeft) / (f32)kColumns;
    for (int i = 0; i < kColumns; i++) {
        const f32 x0 = kLeft + (f32)i * w;
        Quad(dots, kWhite, x0, kBarHeight, x0 + w, upperEdge);
        Quad(dots, kWhite, x0, 512.0f - kBarHeight, x0 + w, lowerEdge);
    }
}

void SetScale(UIObject* o, f32 scale) { o->attributes.scale = scale; }

void SetAlpha(UIObject* o, f32 alpha) { o->attributes.colour.w = alpha; }

} // namespace

// ---------------------------------------------------------------- circle

void IconsCircle::Init() {
    // Embedded in its screen, so never made through CreateInstance.
    pDescriptor = &descriptor;
    UIContainer::Init();
    for (int i = 0; i < ENTRIES; i++) {
        Entry& e = entries[i];
        // Steps of 30 degrees from the top, y pointing down: entry 0 lies at (0, -200) and entry 3
        // at (200, 0), relative to the circle's centre.
        e.angle = 2.0f * kPi * (f32)i / 12.0f;
        e.count = 0;
        e.material = nullptr;
        e.colour = kWhite;
        UIObjectDescriptor* type = UIObjectDescriptor::FindByName("UIImage");
        e.image = (UIImage*)(type ? type : &UIImage::descriptor)->CreateInstance();
        Attributes& a = e.image->attributes;
        a.flags = 63;
        a.position = {200.0f * sinf(e.angle), -200.0f * cosf(e.angle), 0.0f, 1.0f};
        a.width = a.height = 60.0f;
        a.rotation = {0.0f, 0.0f, 0.0f, 0.0f};
        a.alignment = kCentred;
        Add(e.image);
    }
    RadizuStoneManager* stones = GetRadizuStoneManager();
    RadizuStoneAbility* ability = nullptr;
    // Passing the previous ability fetches the next one, and null starts the walk. Without a
    // manager, or when the abilities run out early, the remaining stone entries keep a null
    // material.
    for (int i = 0; i < STONES && stones; i++) {
        ability = stones->GetNextAbility(ability, kStoneRarityMask, false);
        if (!ability) {
            break;
        }
        entries[i].material = ability->pItem ? ability->pItem->GetIcon() : nullptr;
        entries[i].colour = ability->colour;
    }
    // These two materials are created here and destroyed in Deinit, while the stones' materials
    // are borrowed from their items.
    entries[ORB].material = Material::Create("fe_999_nuvexiumOrb");
    entries[BERRY].material = Material::Create("fe_999_dirizo");
    for (Entry& e : entries) {
        e.image->pMaterial = e.material;
    }
}

void IconsCircle::Deinit() {
    // The icons only borrow the materials.
    for (Entry& e : entries) {
        if (e.image) {
            e.image->pMaterial = nullptr;
        }
    }
    // Destroyed after the icons have let go of them in the loop above, so no image is left
    // pointing at a dead material.
    for (int i : {(int)ORB, (int)BERRY}) {
        if (entries[i].material) {
            entries[i].material->Destroy();
            entries[i].material = nullptr;
        }
    }
    UIContainer::Deinit();
    // The images went with the container, so the pointers are cleared; GetIconPos then answers
    // with the origin.
    for (Entry& e : entries) {
        e.image = nullptr;
        e.material = nullptr;
    }
}

void IconsCircle::Update() {
    UIContainer::Update();
    for (Entry& e : entries) {
        // Turning each icon back by the circle's own angle keeps the pictures upright while the
        // circle spins.
        e.image->attributes.rotation.z = -attributes.rotation.z;
    }
}

int IconsCircle::Message(UIMessage* msg) {
    // The icons get the message as well as the container, so showing the circle shows all of them.
    // A caller that wants some hidden has to hide them afterwards.
    for (Entry& e : entries) {
        e.image->Message(msg);
    }
    return UIContainer::Message(msg);
}

// The position is relative to the circle's centre and ignores its rotation and scale. A bad index
// or a missing image gives the origin.
QEVector3 IconsCircle::GetIconPos(int i) const {
    return i >= 0 && i < ENTRIES && entries[i].image ? entries[i].image->attributes.position
                                                      : QEVector3{0.0f, 0.0f, 0.0f, 1.0f};
}

// ---------------------------------------------------------------- life

const PXStateMachine<CollectionScreen>::State CollectionScreen::fsmStates[STATE_COUNT] = {
    {&CollectionScreen::StateNoneEnter, nullptr, nullptr},
    {&CollectionScreen::StateWipeInEnter, nullptr, &CollectionScreen::StateWipeInUpdate},
    {&CollectionScreen::StateWipeDownEnter, nullptr, &CollectionScreen::StateWipeDownUpdate},
    {&CollectionScreen::StateShowIconEnter, nullptr, &CollectionScreen::StateShowIconUpdate},
    {&CollectionScreen::StateShowIconCircleEnter, nullptr, &CollectionScreen::StateShowIconCircleUpdate},
    {&CollectionScreen::StateShowSoloIconEnter, nullptr, &CollectionScreen::StateShowSoloIconUpdate},
    {&CollectionScreen::StatePlaceIconEnter, nullptr, &CollectionScreen::StatePlaceIconUpdate},
    {&CollectionScreen::StateRemoveIconsEnter, nullptr, &CollectionScreen::StateRemoveIconsUpdate},
    {&CollectionScreen::StateRemoveSoloIconEnter, nullptr, &CollectionScreen::StateRemoveSoloIconUpdate},
    {&CollectionScreen::StateWipeOutEnter, nullptr, &CollectionScreen::StateWipeOutUpdate},
    {&CollectionScreen::StateBarWipeOutEnter, nullptr, &CollectionScreen::StateBarWipeOutUpdate},
};

void CollectionScreen::Init() {
    UIContainer::Init();
    // The circle is a member that is not added as a child, so this class has to initialise, load,
    // update, draw and close it by explicit calls.
    circle.Init();
    Attributes& c = circle.attributes;
    c.flags = 62;
    c.position = {320.0f, 256.0f, 0.0f, 1.0f};
    c.width = c.height = 400.0f;
    c.scale = 1.0f;
    c.rotation = {0.0f, 0.0f, 0.0f, 0.0f};
    c.alignment = kCentred;

    bigIcon = (UIImage*)HudItem_CreateChild(&UIImage::descriptor, 59, 320.0f, 256.0f, 120.0f, 120.0f, kCentred);
    AddBefore(nullptr, bigIcon);
    bigIcon->SendMessage(UIMSG_HIDE);
    nameText = HudItem_CreateText(nameBuffer, 58, 320.0f, 346.0f, 200.0f, 48.0f, 1.0f, kCentred);
    nameText->fontName = "font_arial";
    AddBefore(nullptr, nameText);
    nameText->SendMessage(UIMSG_HIDE);
    countText = HudItem_CreateText(countBuffer, 59, 320.0f, 106.0f, 200.0f, 48.0f, 1.0f, kCentred);
    countText->fontName = "font_arial";
    countText->attributes.colour = kWhite;
    Add(countText);
    countText->SendMessage(UIMSG_HIDE);

    nameBuffer[0] = countBuffer[0] = '\0';
    edgeMaterial = Material::Create("fx_326");
    barMaterial = Material::Create("blank_square");
    dotsMaterial = Material::Create("Fe_999_Dots");
    timer = countAlpha = targetRotation = 0.0f;
    kind = 0;
    countShown = 0;
    iconTarget = {0.0f, 0.0f, 0.0f, 1.0f};
    stateMachine.Init(fsmStates, this, nullptr);
    // Entering this state touches the big icon and the circle and hides the screen, so it has to
    // come after they have been built.
    SetState(STATE_NONE);

    beepPlayer.Init();
    // Nine beeps climb from pitch 0.4 to 2.0 on the way in and fall from 2.0 to 0.4 on the way
    // out, at shorter intervals. The tenth slot holds -1 instead of a value.
    for (int i = 0; i < 9; i++) {
        spinInIntervals[i] = 0.1f;
        spinOutIntervals[i] = 0.08f;
        spinInPitches[i] = 0.4f + 0.2f * (f32)i;
        spinOutPitches[i] = 2.0f - 0.2f * (f32)i;
    }
    spinInIntervals[9] = spinOutIntervals[9] = spinInPitches[9] = spinOutPitches[9] = -1.0f;
}

void CollectionScreen::Deinit() {
    // The texts were created on this screen's own buffers, so they are detached before the
    // children are torn down.
    if (nameText) {
        nameText->UseText(nullptr);
    }
    if (countText) {
        countText->UseText(nullptr);
    }
    if (bigIcon) {
        bigIcon->pMaterial = nullptr;
    }
    // The children go with the container; FreeResources must not reach
    // them after.
    bigIcon = nullptr;
    nameText = countText = nullptr;
    circle.Deinit();
    UIContainer::Deinit();
    for (Material** m : {&edgeMaterial, &barMaterial, &dotsMaterial}) {
        if (*m) {
            (*m)->Destroy();
            *m = nullptr;
        }
    }
    stateMachine.Deinit();
}

void CollectionScreen::LoadResources() {
    UIContainer::LoadResources();
    circle.LoadResources();
}

void CollectionScreen::FreeResources() {
    // The circle still holds this material, so the big icon drops its pointer before the container
    // frees its resources.
    if (bigIcon) {
        bigIcon->pMaterial = nullptr; // an entry's
    }
    UIContainer::FreeResources();
}

void CollectionScreen::SetState(int state) { stateMachine.SetState(this, state, false); }

bool CollectionScreen::IsState(int state) const { return stateMachine.GetState() == state; }

// ---------------------------------------------------------------- start

int CollectionScreen::KindOfStoneType(int stoneType) {
    // Start treats -1 as nothing to show.
    if (stoneType < 0 || stoneType >= IconsCircle::STONES) {
        return -1;
    }
    // Types 8 and 9 sit in swapped places in the circle: 8 gives 9, 9 gives 8, and 5 stays 5.
    return stoneType == 8 ? 9 : stoneType == 9 ? 8 : stoneType;
}

void CollectionScreen::Start(QEProp* prop) {
    QEPropDescriptor* d = prop ? prop->pDescriptor : nullptr;
    const int type = CollectableDescriptor::IsCollectableType(d) ? ((CollectableDescriptor*)d)->collectableRecord : -1;
    GameData* data = GetGameData();
    int newKind = -1, count = 0;
    if (type == COLLECT_RANG_STONE) {
        const int stoneType = gPropServices.RangStoneGetType ? gPropServices.RangStoneGetType(prop) : -1;
        // A stone type without a circle entry is shown as nothing, as an
        // unknown collectable is.
        newKind = KindOfStoneType(stoneType);
        count = ItemCount(((Collectable*)prop)->GetCollectItem());
    } else if (type == COLLECT_ORB) {
        newKind = KIND_ORB;
        count = data->GetCollectedCount(COLLECT_ORB);
    } else if (type == COLLECT_BERRY) {
        newKind = KIND_BERRY;
        count = data->GetCollectedCount(COLLECT_BERRY);
    }
    // An unknown pickup hides the screen and leaves the state machine alone, so the hero gets no
    // messages.
    if (newKind < 0) {
        SendMessage(UIMSG_HIDE);
        return;
    }
    // SetTextureOnCollected lights the entry of this kind, so it must be set before that call.
    kind = newKind;
    bigIcon->attributes.position = {320.0f, 256.0f, 0.0f, 1.0f};
    countAlpha = 0.0f;
    SetTextureOnCollected();
    // The total already includes this pickup, so the old number is shown first. With a third orb
    // count is 3: the text starts at 2 and StatePlaceIconUpdate changes it to 3. Calling Start
    // before the pickup is booked would show both numbers one too low.
    countShown = count - 1;
    countText->attributes.colour = kWhite;
    SetState(STATE_WIPE_IN);
}

void CollectionScreen::SetTextureOnCollected() {
    RadizuStoneManager* stones = GetRadizuStoneManager();
    RadizuStoneAbility* ability = nullptr;
    for (int i = 0; i < IconsCircle::STONES && stones; i++) {
        ability = stones->GetNextAbility(ability, kStoneRarityMask, false);
        if (!ability) {
            break;
        }
        circle.entries[i].count = ItemCount(ability->pItem);
    }
    GameData* data = GetGameData();
    circle.entries[IconsCircle::ORB].count = data->GetCollectedCount(COLLECT_ORB);
    circle.entries[IconsCircle::BERRY].count = data->GetCollectedCount(COLLECT_BERRY);
    // Everything is greyed first, then the collected kind alone gets its own colour back, on the
    // circle and on the big icon.
    for (IconsCircle::Entry& e : circle.entries) {
        e.image->attributes.colour = kGrey;
        e.image->pMaterial = e.material;
    }
    const QEVector4 lit = circle.entries[kind].colour;
    KindIcon()->attributes.colour = lit;
    bigIcon->attributes.colour = lit;
}

void CollectionScreen::GetTranslationsEnum(int k) {
    // An index out of range leaves the previous name in the buffer; a missing translation empties
    // it. Longer names are cut to fit.
    if (k < 0 || k >= IconsCircle::ENTRIES) {
        return;
    }
    const char* s = Translation_GetString(kNameIds[k]);
    snprintf(nameBuffer, sizeof(nameBuffer), "%s", s ? s : "");
}

// ---------------------------------------------------------------- frame

void CollectionScreen::Update() {
    UIContainer::Update();
    // The state turns the circle before the circle updates, so the icons are righted by this
    // frame's angle and not by the last one's.
    stateMachine.Update(this);
    circle.Update();
    beepPlayer.Update();
}

void CollectionScreen::Draw(const RenderContext& ctx) {
    switch (stateMachine.GetState()) {
    case STATE_WIPE_IN:
        DrawWipeIn();
        break;
    case STATE_WIPE_DOWN:
    // Opening reuses the closing picture, since its timer simply runs backwards.
    case STATE_WIPE_OUT:
        DrawWipeDown();
        break;
    case STATE_SHOW_ICON:
    case STATE_SHOW_ICON_CIRCLE:
    case STATE_SHOW_SOLO_ICON:
    case STATE_PLACE_ICON:
    case STATE_REMOVE_ICONS:
    case STATE_REMOVE_SOLO_ICON:
        DrawBackGround();
        break;
    case STATE_BAR_WIPE_OUT:
        DrawBarWipeOut();
        break;
    default:
        return;
    }
    // The circle goes first so that the big icon and the texts, which are the container's
    // children, are drawn over it.
    circle.Draw(ctx);
    UIContainer::Draw(ctx);
}

void CollectionScreen::DrawWipeIn() {
    const f32 t = timer;
    // The upper bar grows rightward and the lower one leftward, each behind a 250-wide edge. At t
    // = 1 the upper is solid up to 498 with its edge ending at 748, and the lower is solid from
    // 142 with its edge starting at -108.
    Quad(barMaterial, kBlack, kLeft, 0.0f, 748.0f * t - 250.0f, kBarHeight);
    Quad(barMaterial, kBlack, 998.0f - 856.0f * t, 512.0f - kBarHeight, kRight, 512.0f);
    // Each bar's soft edge runs ahead of it.
    Quad(edgeMaterial, kWhite, 748.0f * t - 250.0f, 0.0f, 748.0f * t, kBarHeight);
    Quad(edgeMaterial, kWhite, 748.0f - 856.0f * t, 512.0f - kBarHeight, 998.0f - 856.0f * t, 512.0f, 1.0f, 0.0f);
}

void CollectionScreen::DrawWipeDown() {
    WholeBars(barMaterial);
    // The halves meet in the middle, at 256, when the timer reaches 196 / 256, about 0.77; the
    // clamps stop them from crossing after that.
    const f32 upper = fminf(kBarHeight + 256.0f * timer, 256.0f);
    const f32 lower = fmaxf(512.0f - kBarHeight - 256.0f * timer, 256.0f);
    Curtain(dotsMaterial, upper, lower);
}

void CollectionScreen::DrawBackGround() {
    WholeBars(barMaterial);
    Curtain(dotsMaterial, 256.0f, 256.0f);
}

void CollectionScreen::DrawBarWipeOut() {
    // The bars shrink towards the top and bottom of the screen as the timer falls from 1 to 0.
    Quad(nullptr, kBlack, kLeft, 0.0f, kRight, kBarHeight * timer);
    Quad(nullptr, kBlack, kLeft, 512.0f - kBarHeight * timer, kRight, 512.0f);
}

// ---------------------------------------------------------------- helpers

void CollectionScreen::ShowCount(int count) {
    snprintf(countBuffer, sizeof(countBuffer), "%d", count);
    countText->SendMessage(UIMSG_SHOW);
}

// All four channels follow the fade value, so the text darkens as it becomes transparent.
void CollectionScreen::SetCountColour() { countText->attributes.colour = {countAlpha, countAlpha, countAlpha, countAlpha}; }

void CollectionScreen::StartBeeps(float* intervals, float* pitches) {
    beepPlayer.SetValues(kBeepSound, intervals, pitches, false);
    beepPlayer.StartPlayingBeepSequence(false);
}

// ---------------------------------------------------------------- states

void CollectionScreen::StateNoneEnter() {
    // Reached from Init as well as at the end of a sequence, so it must work before any pickup has
    // been shown.
    circle.SendMessage(UIMSG_HIDE);
    bigIcon->pMaterial = nullptr;
    SendMessage(UIMSG_HIDE);
    kind = 0;
}

void CollectionScreen::StateWipeInEnter() {
    timer = 0.0f;
    // The hero stays halted until StateWipeOutUpdate sends the matching messages, so a new way out
    // of the sequence must send them too.
    Hud_MessageHero(MSG_HERO_MOVEMENT_OFF);
    Hud_MessageHero(MSG_HERO_COLLECT_START);
}

void CollectionScreen::StateWipeInUpdate() {
    timer += 2.0f * gUpdateTimeDelta;
    // The solid bars need more than 1 to cover the screen behind their soft edges: at 1.3 the
    // upper one ends at about 722 and the lower one starts at about -115. At 2 a second this takes
    // 0.65 seconds.
    if (timer >= 1.3f) {
        SetState(STATE_WIPE_DOWN);
    }
}

void CollectionScreen::StateWipeDownEnter() { timer = 0.0f; }

void CollectionScreen::StateWipeDownUpdate() {
    timer += 2.0f * gUpdateTimeDelta;
    // Just past the 0.77 at which the curtain closes, so the next state can draw it fully shut
    // without a jump.
    if (timer >= 0.8f) {
        SetState(kind >= KIND_ORB ? STATE_SHOW_ICON : STATE_SHOW_ICON_CIRCLE);
    }
}

// Also called by StateShowIconCircleEnter, so whatever is set here applies to both paths.
void CollectionScreen::StateShowIconEnter() {
    timer = 0.0f;
    SetScale(bigIcon, 0.0f);
    bigIcon->pMaterial = circle.entries[kind].material;
    bigIcon->SendMessage(UIMSG_SHOW);
    GetTranslationsEnum(kind);
}

void CollectionScreen::StateShowIconUpdate() {
    timer += 2.0f * gUpdateTimeDelta;
    SetScale(bigIcon, timer);
    if (timer >= 1.0f) {
        nameText->SendMessage(UIMSG_SHOW);
        // Made transparent here so that the next state can fade the name in from nothing.
        SetAlpha(nameText, 0.0f);
        SetState(STATE_SHOW_SOLO_ICON);
    }
}

void CollectionScreen::StateShowIconCircleEnter() {
    StateShowIconEnter();
    circle.attributes.scale = 0.0f;
    circle.SendMessage(UIMSG_SHOW);
    // Hidden after the circle's show message, which reaches these two icons as well; the other
    // order would bring them back.
    circle.entries[IconsCircle::ORB].image->SendMessage(UIMSG_HIDE);
    circle.entries[IconsCircle::BERRY].image->SendMessage(UIMSG_HIDE);
    circle.attributes.rotation.z = circle.entries[kind].angle;
    // The target is two full turns away from the start, so the circle comes to rest looking as it
    // did at the beginning. Entry 3, for instance, starts and ends at a quarter turn.
    targetRotation = circle.entries[kind].angle - 4.0f * kPi;
    StartBeeps(spinInIntervals, spinInPitches);
}

void CollectionScreen::StateShowIconCircleUpdate() {
    const f32 dt = gUpdateTimeDelta;
    timer += 0.8f * dt;
    SetScale(bigIcon, fminf(timer, 1.0f));
    if (timer >= 0.5f) {
        nameText->SendMessage(UIMSG_SHOW);
    }
    circle.attributes.scale = fminf(timer, 1.0f);
    SetAlpha(nameText, fminf(nameText->attributes.colour.w + 5.0f * dt, 1.0f));
    f32& rotation = circle.attributes.rotation.z;
    rotation = PXMath_Smooth(rotation, targetRotation, 5.0f, dt);
    // The spin ends this state, not the timer, which drives the scale and the moment the name
    // appears. Smoothing closes in on its target gradually, hence the small tolerance.
    if (fabsf(rotation - targetRotation) <= 0.001f) {
        ShowCount(countShown);
        // Takes the two turns back out; the picture is the same and the angle stays small for the
        // next spin.
        rotation = circle.entries[kind].angle;
        SetState(STATE_PLACE_ICON);
    }
}

void CollectionScreen::StateShowSoloIconEnter() {
    timer = 0.0f;
    // A stone sequence leaves the circle shrunk and turned, so both are put back before the single
    // icon is placed at its top.
    circle.attributes.rotation.z = 0.0f;
    circle.attributes.scale = 1.0f;
    nameText->SendMessage(UIMSG_SHOW);
    UIImage* icon = KindIcon();
    icon->attributes.position = {0.0f, -200.0f, 0.0f, 1.0f};
    SetScale(icon, 0.0f);
    icon->SendMessage(UIMSG_SHOW);
}

void CollectionScreen::StateShowSoloIconUpdate() {
    const f32 dt = gUpdateTimeDelta;
    timer += 2.0f * dt;
    SetScale(KindIcon(), fminf(timer, 1.0f));
    // The name fades in as it does in the stone sequence.
    SetAlpha(nameText, fminf(nameText->attributes.colour.w + 5.0f * dt, 1.0f));
    if (timer >= 1.0f) {
        ShowCount(countShown);
        SetState(STATE_PLACE_ICON);
    }
}

void CollectionScreen::StatePlaceIconEnter() {
    const QEVector3 top = circle.GetIconPos(0);
    // The top slot in screen coordinates: (320, 256) plus (0, -200) gives (320, 56). Entry 0's
    // place serves for all kinds because the icon of the collected kind is shown at the top.
    iconTarget = {circle.attributes.position.x + top.x, circle.attributes.position.y + top.y, 0.0f, 1.0f};
    timer = 0.0f;
    countAlpha = 1.0f;
    nameText->SendMessage(UIMSG_HIDE);
}

void CollectionScreen::StatePlaceIconUpdate() {
    const f32 dt = gUpdateTimeDelta;
    timer += 0.5f * dt;
    if (timer <= 1.0f) {
        QEVector3& p = bigIcon->attributes.position;
        // Moves by a growing share of the distance left, so it starts gently and speeds up. With
        // 200 units to go, a timer of 0.1 moves it 20 in that frame. The test above keeps the
        // share from passing 1 and overshooting.
        p = {p.x + (iconTarget.x - p.x) * timer, p.y + (iconTarget.y - p.y) * timer, 0.0f, 1.0f};
        // Closing in on half size brings the 120-wide picture down to 60, the width of the
        // circle's own icons.
        bigIcon->attributes.scale += timer * (0.5f - bigIcon->attributes.scale);
    }
    // This window lasts 0.1 seconds, so at 5 a second the count fades by about half before the
    // number changes.
    if (timer >= 0.35f && timer <= 0.4f) {
        countAlpha = fmaxf(countAlpha - 5.0f * dt, 0.0f);
        SetCountColour();
    }
    if (timer >= 0.4f) {
        // The entry's count was read after the pickup, so this is where the number goes up by one.
        snprintf(countBuffer, sizeof(countBuffer), "%d", circle.entries[kind].count);
        countAlpha = fminf(countAlpha + 5.0f * dt, 1.0f);
        SetCountColour();
    }
    if (timer >= 1.0f) {
        SetState(kind >= KIND_ORB ? STATE_REMOVE_SOLO_ICON : STATE_REMOVE_ICONS);
    }
}

void CollectionScreen::StateRemoveIconsEnter() {
    timer = 0.0f;
    countText->SendMessage(UIMSG_HIDE);
    bigIcon->SendMessage(UIMSG_HIDE);
    // Two more turns from wherever the circle rests now. The state is left by time, so the spin
    // need not reach this target.
    targetRotation = circle.attributes.rotation.z - 4.0f * kPi;
    StartBeeps(spinOutIntervals, spinOutPitches);
}

void CollectionScreen::StateRemoveIconsUpdate() {
    const f32 dt = gUpdateTimeDelta;
    timer += dt;
    // The name is already hidden; bringing its alpha to 0 lets a following stone sequence start
    // its fade from there.
    SetAlpha(nameText, fmaxf(nameText->attributes.colour.w - 5.0f * dt, 0.0f));
    circle.attributes.scale = PXMath_Smooth(circle.attributes.scale, 0.0f, 6.0f, dt);
    circle.attributes.rotation.z = PXMath_Smooth(circle.attributes.rotation.z, targetRotation, 3.0f, dt);
    if (timer >= 0.6f) {
        SetState(STATE_WIPE_OUT);
    }
}

void CollectionScreen::StateRemoveSoloIconEnter() {
    // Here the timer runs down and doubles as the icon's scale, shrinking it away in half a
    // second.
    timer = 1.0f;
    countText->SendMessage(UIMSG_HIDE);
    bigIcon->SendMessage(UIMSG_HIDE);
    SetScale(KindIcon(), 1.0f);
}

void CollectionScreen::StateRemoveSoloIconUpdate() {
    timer -= 2.0f * gUpdateTimeDelta;
    SetScale(KindIcon(), timer);
    if (timer <= 0.0f) {
        SetState(STATE_WIPE_OUT);
    }
}

void CollectionScreen::StateWipeOutEnter() {
    // Starts where the closing wipe ended, with the curtain shut, and counts down to open it.
    timer = 0.8f;
    circle.SendMessage(UIMSG_HIDE);
}

void CollectionScreen::StateWipeOutUpdate() {
    timer -= 2.0f * gUpdateTimeDelta;
    if (timer <= 0.0f) {
        // The hero is released once the curtain is open, while the black bars are still drawing
        // back.
        Hud_MessageHero(MSG_HERO_COLLECT_DONE);
        Hud_MessageHero(MSG_HERO_MOVEMENT_ON);
        Hud_MessageHero(MSG_HERO_COLLECT_END);
        SetState(STATE_BAR_WIPE_OUT);
    }
}

void CollectionScreen::StateBarWipeOutEnter() { timer = 1.0f; }

void CollectionScreen::StateBarWipeOutUpdate() {
    // The bars are gone in a sixth of a second; the state entered next hides the screen.
    timer -= 6.0f * gUpdateTimeDelta;
    if (timer <= 0.0f) {
        SetState(STATE_NONE);
    }
}
