/*
 * Lays the available boomerangs out on an oval ring and lets the player pick one by aiming the
 * stick or stepping left and right. Resolve must come first, as it ties names to models and sets
 * the node count; Display then decides which nodes can be chosen and remembers the kind in use.
 * Update handles the buttons, turns input into a candidate node and passes it to Select, which
 * applies the kind at once. Backing out therefore has to set the remembered kind again. The models
 * belong to their descriptors, so the wheel borrows them, detaches them before release and
 * restores their render type after drawing.
 */
#include "game/hud/BoomerangWheel.h"

#include <cmath>

#include "engine/core/Input_GC.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/ui/UIControls.h"
#include "game/flow/records/RadizuStone.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/hero/boomerang/BoomerangManager.h"
#include "game/hud/BoomerangHud.h"
#include "game/hud/HudItem.h"
#include "game/hud/HudMeters.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UITools.h"

UI_DEFINE_DESCRIPTOR(BoomerangSelectScreen, "BoomerangSelectScreen", &UIContainer::descriptor);

namespace {

const f32 kPi = 3.14159265f;
const f32 kTwoPi = 6.28318531f;
const f32 kTilt = 0.349066f;     // 20 degrees towards the centre
const f32 kHalfWedge = 0.392699f; // the wedge is 45 degrees wide
const f32 kOpenDelay = 0.5f;
const f32 kAimMagnitude = 0.6f;
const f32 kStepDeadZone = 0.2f;
const f32 kDimmed = 0.7f;
const int kCentred = UIALIGN_CENTRE | UIALIGN_MIDDLE;
// Front-end command slots: A, B, X.
const int kJump = FE_SELECT;
const int kAction = FE_CANCEL;
const int kBite = 7;
// The engine's raw ids of the left stick's axes.
const int kRawLeftX = 17, kRawLeftY = 16;
// The top bit of the flags, cast because the value does not fit a positive s32.
const s32 kUberElite = (s32)0x80000000u;

QEPropDescriptor* SceneDescriptor(const char* name) { return name ? gQE.FindDescriptor(name) : nullptr; }

template <class T>
T* Make(u16 flags, float x, float y, float w, float h, int alignment) {
    // The cast holds because the instance is made from T's own descriptor.
    return (T*)HudItem_CreateChild(&T::descriptor, flags, x, y, w, h, alignment);
}

UIImage* MakeImage(const char* texture, const QEVector4& colour, float w, float h) {
    UIImage* image = Make<UIImage>(UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SIZE | UIATTR_ALIGNMENT, 0.0f, 0.0f, w,
                                   h, kCentred);
    image->textureName = texture;
    image->attributes.colour = colour;
    return image;
}

PromptText* MakePrompt(const char* id, int stringId) {
    PromptText* p = Make<PromptText>(UIATTR_POSITION | UIATTR_SIZE | UIATTR_ALIGNMENT, 0.0f, 0.0f, 100.0f, 36.0f,
                                     kCentred);
    p->id = id;
    p->fontName = "font_arial";
    p->stringId = stringId;
    return p;
}

void SetModelAlpha(Model* model, float alpha) {
    // A node may have no model.
    if (model) {
        model->colour[3] = alpha;
    }
}

QEVector3 Normalised(const QEVector3& p) {
    const f32 len = sqrtf(p.x * p.x + p.y * p.y);
    // A zero vector comes back as zero and avoids dividing by a zero length.
    return len > 0.0f ? QEVector3{p.x / len, p.y / len, 0.0f, 0.0f} : QEVector3{0.0f, 0.0f, 0.0f, 0.0f};
}

// The wedge's turn that centres it on a ring position.
float WedgeAngle(const QEVector3& p) { return atan2f(-p.x, -p.y) - kHalfWedge; }

// The left stick of the UI input as the spherical dead zone shapes it (the
// tracker's own reading is octal, too coarse to aim at nine nodes).
void ReadSphericalStick(const UIInputTracker* in, float* x, float* y, float* magnitude) {
    *x = *y = *magnitude = 0.0f;
    // The outputs are already zero here, so a locked tracker or a device with a non-zero status
    // gives no magnitude and aims at nothing.
    if (in->bLocked || Input_GetDeviceStatus(in->device) != 0) {
        return;
    }
    // The raw range 0 to 255 has its middle at 127.5 and maps to -1 to 1. The vertical axis is
    // negated below, so that up is positive as SectorOf expects.
    const float rx = ((float)Input_GetButtonState(in->device, kRawLeftX, nullptr) - 127.5f) / 127.5f;
    const float ry = ((float)Input_GetButtonState(in->device, kRawLeftY, nullptr) - 127.5f) / 127.5f;
    PXInput::ShapeStick(SphericalDeadZone, rx, -ry, x, y);
    const float len = sqrtf(*x * *x + *y * *y);
    // Shaping may leave a length above 1; the direction is kept and the length cut to 1.
    if (len > 1.0f) {
        *x /= len;
        *y /= len;
    }
    *magnitude = len > 1.0f ? 1.0f : len;
}

} // namespace

// A replaceable lookup; Resolve also accepts null here and then finds no models.
QEPropDescriptor* (*BoomerangSelectScreen::findDescriptor)(const char* name) = SceneDescriptor;

// ---------------------------------------------------------------- life

void BoomerangSelectScreen::Init() {
    UIContainer::Init();
    attributes.flags = UIATTR_COLOUR | UIATTR_POSITION;
    attributes.position = {320.0f, 256.0f, 0.0f, 1.0f};
    attributes.colour = {1.0f, 1.0f, 1.0f, 1.0f};
    openDelay = kOpenDelay;
    repeatTimer = 0.0f;
    pieTarget = 0.0f;
    typeAtOpen = 0;
    // No node is selected until Display finds the current kind.
    selected = -1;
    nodeCount = MAX_NODES;

    shadow = MakeImage("fe_021_shadow", {0.9f, 0.7f, 0.1f, 0.5f}, 856.0f, 512.0f);
    pie = Make<UIPie>(UIATTR_COLOUR | UIATTR_ROTATION | UIATTR_SIZE | UIATTR_ALIGNMENT, 0.0f, 0.0f, 1120.0f, 1120.0f,
                      kCentred);
    pie->textureName = "FE_021_RangPie";
    pie->attributes.colour = {0.1569f, 0.6f, 0.9372f, 0.3f};
    // An eighth of the circle, 45 degrees, or twice kHalfWedge. The two must change together, or
    // the wedge no longer centres on its node.
    pie->fraction = 0.125f;
    glow = MakeImage("FE_021_RangGlow", {0.1569f, 0.6f, 0.9372f, 0.8f}, 128.0f, 128.0f);
    // Appended in draw order, back to front.
    AddBefore(nullptr, shadow);
    AddBefore(nullptr, pie);
    AddBefore(nullptr, glow);
    for (int i = 0; i < MAX_NODES; i++) {
        RangNode& n = nodes[i];
        n.model = nullptr;
        n.bAvailable = false;
        n.type = -1;
        n.modelView = Make<UIModel>(UIATTR_POSITION | UIATTR_ROTATION | UIATTR_SCALE, 0.0f, 0.0f, 0.0f, 0.0f, 0);
        n.button = Make<ThrobButton>(UIATTR_COLOUR | UIATTR_SCALE, 0.0f, 0.0f, 0.0f, 0.0f, 0);
        // The model view hangs under its button, so messages to hide or show a node are sent to
        // the button alone.
        n.button->Add(n.modelView);
        AddBefore(nullptr, n.button);
        // Needs the model view made above, whose attributes it fills in. Resolve places the nodes
        // again for the real count.
        PlaceNode(i, MAX_NODES);
    }
    prompts = Make<PromptGroup>(UIATTR_POSITION | UIATTR_SCALE | UIATTR_SIZE | UIATTR_ALIGNMENT, 0.0f, 200.0f, 640.0f,
                                36.0f, 0);
    prompts->attributes.scale = 0.75f;
    // Add puts each at the front: Forward, Back, Circle from left to right.
    prompts->Add(MakePrompt("Circle", 49));
    prompts->Add(MakePrompt("Back", 55));
    prompts->Add(MakePrompt("Forward", 50));
    AddBefore(nullptr, prompts);
}

void BoomerangSelectScreen::FreeResources() {
    // The models are the descriptors': the views must not destroy them.
    for (RangNode& n : nodes) {
        if (n.modelView) {
            n.modelView->pModel = nullptr;
        }
    }
    UIContainer::FreeResources();
}

void BoomerangSelectScreen::Deinit() {
    for (RangNode& n : nodes) {
        if (n.modelView) {
            n.modelView->pModel = nullptr;
        }
        n.modelView = nullptr;
        n.button = nullptr;
        n.model = nullptr;
    }
    // Runs after the borrowed models are detached, so the views no longer point at them when the
    // base class clears up.
    UIContainer::Deinit();
    pie = nullptr;
    prompts = nullptr;
    glow = shadow = nullptr;
}

// ---------------------------------------------------------------- layout

void BoomerangSelectScreen::PlaceNode(int i, int n) {
    // Puts node i of n on the ring, clockwise from the top; n must be above zero. The ring is 200
    // by 140, and y grows downwards: with nine nodes, node 1 at 40 degrees lands near (128.6,
    // -107.2).
    RangNode& node = nodes[i];
    const f32 angle = (f32)i * kTwoPi / (f32)n;
    node.angleMin = angle - kPi / (f32)n;
    // Only node 0 falls below zero. Its range then wraps: with four nodes it runs from 315 degrees
    // to 45, so angleMin is greater than angleMax.
    if (node.angleMin < 0.0f) {
        node.angleMin += kTwoPi;
    }
    node.angleMax = angle + kPi / (f32)n;
    node.position = {200.0f * sinf(angle), -140.0f * cosf(angle), 0.0f, 1.0f};
    const QEVector3 d = Normalised(node.position);
    Attributes& a = node.modelView->attributes;
    a.position = node.position;
    // The unit direction splits the tilt between two axes, so each model leans by the same angle
    // whatever its place on the oval.
    a.rotation = {kPi * 0.5f + kTilt * -d.y, 0.0f, -kTilt * d.x, 0.0f};
}

void BoomerangSelectScreen::Resolve(const char** names, int count) {
    // The last name has no node; a wheel never holds more than nine.
    nodeCount = count - 1;
    // Ten names give nine nodes, twelve are cut to nine, and an empty list gives -1, raised to 0.
    nodeCount = nodeCount < 0 ? 0 : nodeCount > MAX_NODES ? (int)MAX_NODES : nodeCount;
    for (int i = 0; i < MAX_NODES; i++) {
        RangNode& n = nodes[i];
        // Every slot is emptied first, so nothing of an earlier set remains. A node becomes
        // available again only through Display.
        n.modelView->pModel = nullptr;
        n.model = nullptr;
        n.bAvailable = false;
        n.type = -1;
        if (i >= nodeCount) {
            n.button->SendMessage(UIMSG_HIDE);
            continue;
        }
        // A missing list, lookup or descriptor leaves the node without a model. It still counts
        // towards the layout and keeps its gap on the ring.
        QEPropDescriptor* d = names && findDescriptor ? findDescriptor(names[i]) : nullptr;
        n.model = d ? d->pModel : nullptr;
        PlaceNode(i, nodeCount);
    }
    selected = -1;
    prompts->Resolve();
    prompts->SendMessage(UIMSG_RESET);
}

// ---------------------------------------------------------------- opening

void BoomerangSelectScreen::MoveGlow(const RangNode& node) {
    const QEVector3 d = Normalised(node.position);
    // The glow sits 30 further out than the node: for the top node at (0, -140) that is (0, -170).
    glow->attributes.position = {node.position.x + 30.0f * d.x, node.position.y + 30.0f * d.y, 0.0f, 1.0f};
}

void BoomerangSelectScreen::Display() {
    BoomerangManager* m = BoomerangManager::pHeroManager;
    // Recorded before any choice is made, since Select changes the manager's kind as soon as a
    // node is picked.
    typeAtOpen = m ? (s32)m->GetRequestedType() : 0;
    repeatTimer = 0.1f;
    selected = -1;
    for (int i = 0; i < nodeCount; i++) {
        RangNode& n = nodes[i];
        n.button->SendMessage(UIMSG_DESELECT);
        SetModelAlpha(n.model, kDimmed);
        // Without its model a node cannot be shown, so it cannot be chosen.
        n.bAvailable = n.model && m && m->IsAvailable(i);
        if (!n.bAvailable) {
            n.type = -1;
            // The view drops the model while the node keeps its own pointer, so the drawing flags
            // are still set and cleared on it.
            n.modelView->pModel = nullptr;
            n.button->SendMessage(UIMSG_HIDE);
            continue;
        }
        // The node's index is also the boomerang's type, which is why the order of the names given
        // to Resolve matters.
        n.type = i;
        n.model->SetRenderTypeOverride(3);
        const int motion = n.model->GetSubObjectIndex("a_motion");
        // A model without this part gives a negative index and is left as it is.
        if (motion >= 0) {
            n.model->EnableSubObject(SUBOBJECT_MESH, motion, false, 1);
        }
        n.modelView->pModel = n.model;
        n.modelView->attributes.scale = 2.5f;
        n.button->SendMessage(UIMSG_ENABLE);
        n.button->SendMessage(UIMSG_SHOW);
        if (n.type == typeAtOpen) {
            selected = i;
        }
    }
    // Marks the current kind without going through Select, so no sound plays and the kind is not
    // set again. If that kind is not available, selected stays -1.
    if (selected >= 0) {
        RangNode& n = nodes[selected];
        n.button->SendMessage(UIMSG_ENABLE);
        n.button->SendMessage(UIMSG_SELECT);
        SetModelAlpha(n.model, 1.0f);
        MoveGlow(n);
        pieTarget = WedgeAngle(n.position);
        // Set directly, so the wedge opens on the node and does not sweep there from its last
        // place.
        pie->attributes.rotation.z = pieTarget;
    }
}

// ---------------------------------------------------------------- frame

int BoomerangSelectScreen::SectorOf(float stickX, float stickY) const {
    if (nodeCount <= 0) {
        return -1;
    }
    // Half a sector is added so that each sector lies around its node. With nine nodes, a stick
    // held right is 90 degrees, plus 20 makes 110, and at 40 degrees a sector that is 2.75, so
    // node 2, which stands at 80.
    f32 a = atan2f(stickX, stickY) + kPi / (f32)nodeCount;
    if (a < 0.0f) {
        a += kTwoPi;
    }
    // Straight down with one node would give sector 1, a hidden node.
    const int sector = (int)floorf(a * (f32)nodeCount / kTwoPi);
    return ((sector % nodeCount) + nodeCount) % nodeCount;
}

bool BoomerangSelectScreen::MayEditStones() const {
    BoomerangManager* m = BoomerangManager::pHeroManager;
    BoomerangDescriptor* d = m ? m->GetCurrentRangDescriptor() : nullptr;
    RadizuStoneCollection* c = d ? d->GetCollection() : nullptr;
    // Without a collection or a slot screen there is nothing to open.
    if (!c || !gMenuServices.PauseMenuUpdate || !gMenuServices.PauseMenuShowSlotSelectScreen) {
        return false;
    }
    // Both conditions must hold: the flag bit clear and the reserved field zero.
    return (c->typeFlags & kUberElite) == 0 && c->reserved == 0;
}

bool BoomerangSelectScreen::HandleButtons() {
    UIInputTracker* in = UIInput(-1);
    // Only going back waits for the opening delay; the other two buttons work from the first
    // frame. The remembered kind is set before the wheel closes.
    if (openDelay <= 0.0f && in->WasPressed(kAction)) {
        if (BoomerangManager* m = BoomerangManager::pHeroManager) {
            m->SetType((u32)typeAtOpen);
        }
        BoomerangHud_EnableRangSelectionScreen(false);
        return true;
    }
    // Nothing needs to be applied here, because Select has already given the manager the chosen
    // kind.
    if (in->WasPressed(kJump)) {
        BoomerangHud_EnableRangSelectionScreen(false);
        return true;
    }
    if (!in->WasPressed(kBite)) {
        return false;
    }
    if (!MayEditStones()) {
        UISound_Play(WHEEL_SOUND_DENIED);
        // A refused press still counts as handled, so the selection does not move in this frame.
        return true;
    }
    // The wheel closes first and gives movement, camera and sound back before the pause menu takes
    // over. In the other order its closing steps would run on a game already paused.
    BoomerangHud_EnableRangSelectionScreen(false);
    gb.SetGamePaused(true, gMenuServices.PauseMenuUpdate, gMenuServices.PauseMenuDraw, PAUSE_OWNER_PAUSE_MENU);
    gMenuServices.PauseMenuShowSlotSelectScreen();
    return true;
}

int BoomerangSelectScreen::StepCandidate(float stickX) {
    const UIInputTracker* in = UIInput(-1);
    if (stickX != 0.0f) {
        repeatTimer = 0.07f / fabsf(stickX);
    }
    // Update calls this only with left or right pressed, so whatever is not left is right. With
    // both pressed, left wins.
    const int dir = stickX < -kStepDeadZone || in->bPressed[FE_LEFT] ? -1 : 1;
    int i = selected;
    // One full turn at most, and its last try is the selected node itself. From no selection, -1,
    // a step right reaches node 0 and a step left gives -2, which wraps to the last node.
    for (int tries = 0; tries < nodeCount; tries++) {
        i += dir;
        i = i < 0 ? nodeCount - 1 : i >= nodeCount ? 0 : i;
        if (nodes[i].bAvailable) {
            return i;
        }
    }
    // No node is available; the caller takes a negative result as no choice.
    return -1;
}

void BoomerangSelectScreen::Deselect() {
    // Dims the old node but leaves the index alone; Select assigns the new one at its end.
    if (selected >= 0) {
        nodes[selected].button->SendMessage(UIMSG_DESELECT);
        SetModelAlpha(nodes[selected].model, kDimmed);
    }
}

void BoomerangSelectScreen::Select(int candidate) {
    // Must run before selected changes, as it works on the old index.
    Deselect();
    RangNode& n = nodes[candidate];
    // Taken from the drawn place, not from the node's even share of the circle. Because the ring
    // is an oval, node 1 of nine is aimed at 40 degrees but seen at about 50, and the wedge has to
    // point where it is seen.
    pieTarget = WedgeAngle(n.position);
    if (BoomerangManager* m = BoomerangManager::pHeroManager) {
        // Applied at once, not on confirming; this is why going back must set typeAtOpen again.
        m->SetType((u32)n.type);
    }
    n.button->SendMessage(UIMSG_ENABLE);
    n.button->SendMessage(UIMSG_SELECT);
    SetModelAlpha(n.model, 1.0f);
    UISound_Play(WHEEL_SOUND_MOVE);
    MoveGlow(n);
    selected = candidate;
}

void BoomerangSelectScreen::Update() {
    UIContainer::Update();
    const f32 dt = gUpdateTimeDelta;
    openDelay -= dt;
    // A handled button ends the frame here: the wheel may just have closed, and a late stick
    // reading must not change the kind any more.
    if (HandleButtons()) {
        return;
    }
    UIInputTracker* in = UIInput(-1);
    int candidate = -1;
    // A left or right press comes before aiming, so a step is not overruled by the stick's
    // direction in the same frame.
    if (in->bPressed[FE_LEFT] || in->bPressed[FE_RIGHT]) {
        candidate = StepCandidate(in->leftStickX);
    } else {
        float x, y, magnitude;
        ReadSphericalStick(in, &x, &y, &magnitude);
        // Below 0.6 the stick aims at nothing, and the selection stays when it is let go.
        if (magnitude >= kAimMagnitude) {
            candidate = SectorOf(x, y);
        }
    }
    // The node already selected is skipped, or the move sound would play on each frame the stick
    // is held. Aiming at an unavailable node keeps the old choice.
    if (candidate >= 0 && nodes[candidate].bAvailable && candidate != selected) {
        Select(candidate);
    }
    // The wedge eases to its node over several frames, while the glow jumps there in Select.
    pie->attributes.rotation.z = PXMath_SmoothToAngle(pie->attributes.rotation.z, pieTarget, 15.0f, dt);
}

// ---------------------------------------------------------------- drawing

void BoomerangSelectScreen::SetDrawFlags() {
    // Covers hidden nodes as well, so that setting and clearing always reach the same models.
    for (RangNode& n : nodes) {
        n.modelView->SetMatFlag(8);
        n.modelView->SetMatCullMode(1);
        if (n.model) {
            n.model->SetRenderTypeOverride(3);
        }
    }
}

void BoomerangSelectScreen::ClearDrawFlags() {
    for (RangNode& n : nodes) {
        n.modelView->ClearMatFlag(8);
        n.modelView->SetMatCullMode(0);
        if (n.model) {
            // Takes back the override set for the wheel, here and in Display; left on, it would
            // stay with the descriptors' models outside the wheel.
            n.model->SetRenderTypeOverride(-1);
        }
    }
}
