/*
 * Runs a character's two hands of boomerangs by choosing the throwing hand, forwarding work to the
 * per-kind weapons and playing the hand clips. Fire only hands the throw to a weapon.
 * StartThrowAnim and StartCatchAnim pick a clip and its root node, and UpdateAnimation turns the
 * clip's events into the weapon flags bFireNow and bCatchNow. SetType merely records a request,
 * which Update carries out through ChangeType once numInFlight, counted by OnFired and OnCaught,
 * is back at zero. Init must come before everything else, and after Deinit the kind count is zero,
 * so lookups give null and loops do nothing.
 */
#include "game/hero/boomerang/BoomerangManager.h"

#include "engine/collision/QECollision.h"
#include "engine/core/QEHeap.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "platform/os.h"

namespace {

const float kAnimSpeed = 1.0f;
const float kAnimTween = 0.1f;
const int kAnimFlags = QEAnimScript::RESTART | QEAnimScript::EASE_TO_END;
// Bits of the manager's five events.
const u32 kBothThrowEvent = 1u << 4;

// The comparison ignores case and unnamed events are skipped. The clip itself must not be null;
// the caller tests that.
bool AnimHasEvent(const QEAnim* anim, const char* event) {
    for (int i = 0; i < anim->eventCount[QEAnim::LIST_CODE]; i++) {
        const char* name = anim->events[QEAnim::LIST_CODE][i].name;
        if (name && Str_CompareIgnoreCase(name, event) == 0) {
            return true;
        }
    }
    return false;
}

// A hand clip without its event throws or catches only at its end.
void WarnOfClipsWithoutEvents(const BoomerangManagerAnims& a) {
    const struct {
        const QEAnim* anim;
        const char* event;
    } clips[] = {{a.pBothThrowAnim, "leftThrowBoomerang"}, {a.pThrowAnim[0], "leftThrowBoomerang"},
                 {a.pThrowAnim[1], "rightThrowBoomerang"}, {a.pCatchAnim[0], "leftCatch"},
                 {a.pCatchAnim[1], "rightCatch"}};
    for (const auto& c : clips) {
        // A clip the owner left null is no error and is passed over silently.
        if (c.anim && !AnimHasEvent(c.anim, c.event)) {
            OSReport("BoomerangManager: hand clip \"%s\" has no event \"%s\"; it acts at its end\n",
                     c.anim->name ? c.anim->name : "", c.event);
        }
    }
}

} // namespace

BoomerangManager* BoomerangManager::pHeroManager = nullptr;

// Rotation and position come from separate sources: the 3x3 part from the node's animated matrix,
// the position from GetNodeWorldPosition. Without a model, an animation or a valid node index, the
// hand stays unrotated and the position is the fallback; lift is added in either case.
void BoomerangManager_HandMatrix(Model* model, int node, float lift, bool bLeft, const QEVector3& fallback,
                                 Matrix* out) {
    Matrix hand;
    hand.SetIdentity();
    QEVector3 at = fallback;
    Animation* animation = model ? model->GetAnimation() : nullptr;
    if (animation && node >= 0 && node < animation->GetNmbrOfNodes()) {
        short n = (short)node;
        animation->CalculateMatrices(&hand, 1, &n, model->GetLocalToWorld());
        at = model->GetNodeWorldPosition(node);
    }
    at.y += lift;
    at.w = 1.0f;
    Matrix turn;
    // A quarter turn in radians; the left hand adds a half turn of roll below.
    turn.SetRotationYaw(1.5707964f);
    if (bLeft) {
        // The roll reads from a copy because turn is also its destination.
        Matrix yaw = turn;
        turn.RotateRoll(&yaw, 3.1415927f);
    }
    // This product covers the rotation only, so the translation has to be written separately
    // afterwards.
    out->Multiply3x3(&turn, &hand);
    *out->Translation3() = at;
}

// The order of animEvents is the bit order that UpdateAnimation tests: 0 and 1 are the left and
// right throw, 2 and 3 the left and right catch, 4 the two-handed throw. Entries 0 and 4 share a
// name, so one event in a clip can stand for either throw, and bBothHands decides whether bit 4
// counts.
BoomerangManagerInit::BoomerangManagerInit()
    : rangNames(nullptr), numTypes(0), initialType(0), bScaleWithDistance(1), pAnimScript(nullptr), waistNode(-1),
      bicepNode{-1, -1},
      animEvents{{"leftThrowBoomerang", nullptr},
                 {"rightThrowBoomerang", nullptr},
                 {"leftCatch", nullptr},
                 {"rightCatch", nullptr},
                 {"leftThrowBoomerang", nullptr}},
      anims{1, nullptr, {nullptr, nullptr}, {nullptr, nullptr}}, pOwnerMatrix(nullptr), pOwner(nullptr),
      pOwnerCollisionInfo(nullptr) {}

// The settings are copied first because each weapon receives this manager in its own Init. Weapons
// of both hands follow, then the links between them, and Reset comes last because it walks all the
// weapons.
void BoomerangManager::Init(BoomerangManagerInit* init) {
    rangNames = init->rangNames;
    // Without a name list the count is forced to zero, so the loops below never index rangNames.
    numTypes = init->rangNames ? init->numTypes : 0;
    initialType = init->initialType;
    bScaleWithDistance = init->bScaleWithDistance;
    pAnimScript = init->pAnimScript;
    waistNode = init->waistNode;
    bicepNode[0] = init->bicepNode[0];
    bicepNode[1] = init->bicepNode[1];
    for (int i = 0; i < RANG_NUM_ANIM_EVENTS; i++) {
        animEvents[i] = init->animEvents[i];
    }
    anims = init->anims;
    pOwnerMatrix = init->pOwnerMatrix;
    pOwner = init->pOwner;
    pOwnerCollisionInfo = init->pOwnerCollisionInfo;
    if (numTypes == 0) {
        OSReport("BoomerangManager: no boomerang kinds\n");
    }
    // The saved kind may come from other data.
    if (initialType >= numTypes && initialType != 0) {
        OSReport("BoomerangManager: kind %u outside the %u kinds; kind 0 held\n", initialType, numTypes);
        initialType = 0;
    }
    currentType = requestedType = initialType;
    spinPhase = 0.0f;
    if (pAnimScript) {
        // The event manager is given a pointer to eventDesc, so the description must be filled in
        // first and live as long as the manager does; both are members.
        eventDesc.Init(animEvents, RANG_NUM_ANIM_EVENTS, pAnimScript);
        eventManager.Init(&eventDesc);
        WarnOfClipsWithoutEvents(anims);
    }
    for (int side = 0; side < RANG_NUM_SIDES; side++) {
        weapons[side] = numTypes ? QE_NEW BoomerangWeapon[numTypes] : nullptr;
        // Deinit takes a non-null pTemplate as the sign that a script needs releasing, so it is
        // cleared even when there is no script to initialise.
        handScripts[side].pTemplate = nullptr;
        if (pAnimScript) {
            handScripts[side].Init(pAnimScript, nullptr);
        }
        for (u32 i = 0; i < numTypes; i++) {
            weapons[side][i].Init((int)i, (BoomerangSide)side, rangNames[i], this);
        }
    }
    // This needs a pass of its own: the right hand's weapons do not exist until the loop above has
    // finished both sides.
    for (u32 i = 0; i < numTypes; i++) {
        weapons[RANG_SIDE_LEFT][i].SetupOtherBoomerangs(&weapons[RANG_SIDE_RIGHT][i].allRangs);
    }
    Reset();
}

void BoomerangManager::Deinit() {
    // Only the registered manager clears the pointer, so tearing down a companion's manager leaves
    // the hero's in place.
    if (pHeroManager == this) {
        pHeroManager = nullptr;
    }
    for (int side = 0; side < RANG_NUM_SIDES; side++) {
        if (handScripts[side].pTemplate) {
            handScripts[side].Deinit();
        }
        for (u32 i = 0; weapons[side] && i < numTypes; i++) {
            weapons[side][i].Deinit();
        }
        delete[] weapons[side];
        weapons[side] = nullptr;
    }
    // With the count at zero GetWeapon answers null and the per-kind loops run no times, so late
    // calls do not touch the deleted arrays.
    numTypes = 0;
}

void BoomerangManager::Reset() {
    // The value 2 means that neither hand holds the waist; 0 and 1 name the side that does.
    waistSide = 2;
    numInFlight = 0;
    bEnabled = 1;
    bBothHands = 0;
    requestedType = currentType;
    lastSide = 0;
    bShadows = 1;
    bDrawSide[0] = bDrawSide[1] = 1;
    rootNode[0] = bicepNode[0];
    rootNode[1] = bicepNode[1];
    if (BoomerangDescriptor* d = GetCurrentRangDescriptor()) {
        d->SetCurrentCollection();
    }
    for (int side = 0; side < RANG_NUM_SIDES; side++) {
        for (u32 i = 0; i < numTypes; i++) {
            BoomerangWeapon& w = weapons[side][i];
            // Only the held kind is made ready in both hands. The others are unloaded and lose
            // their shadows until ChangeType brings them in.
            if (i == currentType) {
                w.Reset();
            } else {
                w.Unload();
                w.SetShadow(false);
            }
        }
    }
}

BoomerangWeapon* BoomerangManager::GetWeapon(int side, int type) const {
    // Rejects every index outside the arrays, so callers may pass any side or kind and need only
    // test for null.
    if (side < 0 || side >= RANG_NUM_SIDES || type < 0 || (u32)type >= numTypes || !weapons[side]) {
        return nullptr;
    }
    return &weapons[side][type];
}

BoomerangDescriptor* BoomerangManager::GetRangDescriptor(int i) const {
    // Asking the left hand is enough, since both hands' weapons of a kind are built from the same
    // name.
    BoomerangWeapon* w = GetWeapon(RANG_SIDE_LEFT, i);
    return w ? w->pDescriptor : nullptr;
}

QEProp* BoomerangManager::GetFirstRang(int i) const {
    BoomerangDescriptor* d = GetRangDescriptor(i);
    return d ? d->pFirstInstance : nullptr;
}

bool BoomerangManager::IsAvailable(int i) const {
    BoomerangDescriptor* d = GetRangDescriptor(i);
    return d && (!d->GetItem() || d->GetItem()->ObjectGained());
}

int BoomerangManager::GetEnabledCount() const {
    int n = 0;
    for (u32 i = 0; i < numTypes; i++) {
        n += IsAvailable((int)i) ? 1 : 0;
    }
    return n;
}

bool BoomerangManager::IsReady(int side) const {
    BoomerangWeapon* w = GetCurrentWeapon(side);
    return bEnabled && w && w->IsReady();
}

bool BoomerangManager::HasFired() const {
    // The count covers boomerangs already away; the loop below adds a held weapon that has left
    // its idle state without being counted yet.
    if (numInFlight > 0) {
        return true;
    }
    for (int side = 0; side < RANG_NUM_SIDES; side++) {
        BoomerangWeapon* w = GetCurrentWeapon(side);
        if (w && w->GetState() != BoomerangWeapon::STATE_IDLE) {
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------ frame

void BoomerangManager::ChangeType() {
    // Both old weapons are fetched before currentType changes, because GetCurrentWeapon looks them
    // up by that field.
    BoomerangWeapon* held[2] = {GetCurrentWeapon(0), GetCurrentWeapon(1)};
    for (BoomerangWeapon* w : held) {
        if (w && w->GetState() == BoomerangWeapon::STATE_FIRING) {
            // The request is left standing, so the next Update tries again once the throw has left
            // the hand.
            return;
        }
    }
    if (requestedType >= numTypes) {
        requestedType = currentType; // no such kind
        return;
    }
    for (BoomerangWeapon* w : held) {
        if (w) {
            w->Unload();
        }
    }
    currentType = requestedType;
    numInFlight = 0;
    waistSide = 2;
    if (BoomerangDescriptor* d = GetCurrentRangDescriptor()) {
        d->SetCurrentCollection();
    }
    for (int side = 0; side < RANG_NUM_SIDES; side++) {
        BoomerangWeapon* w = GetCurrentWeapon(side);
        // The kind was checked against numTypes above, so no null test is made here.
        w->Reset();
        // Hidden hands and the shadow setting belong to the manager and are passed on to the new
        // kind, so a switch does not make a hidden boomerang reappear.
        if (!bDrawSide[side]) {
            w->Disable();
        } else {
            w->SetShadow(bShadows != 0);
        }
    }
}

void BoomerangManager::Update(Matrix* left, Matrix* right, QEVector4* colour, bool bArmsOnly, bool bUpdateRangs) {
    // Repeated on each such Update, this takes back any waist root that a throw or catch has set,
    // leaving the clips on the arms alone.
    if (bArmsOnly) {
        rootNode[0] = bicepNode[0];
        rootNode[1] = bicepNode[1];
    }
    // The boomerangs must not hit their own thrower.
    QECollisionTempDisableHelper ownerOff(pOwnerCollisionInfo, false);
    spinPhase += gUpdateTimeDelta;
    // The phase wraps and keeps its remainder: 0.98 plus a step of 0.03 gives 1.01, then 0.01. One
    // subtraction suffices for steps of up to 1.
    if (spinPhase > 1.0f) {
        spinPhase -= 1.0f;
    }
    // The switch comes before the weapons' updates, so a newly held kind is already updated in
    // this same call.
    if (requestedType != currentType && numInFlight == 0) {
        ChangeType();
    }
    for (u32 i = 0; i < numTypes; i++) {
        weapons[RANG_SIDE_LEFT][i].Update(left, colour, bUpdateRangs);
        weapons[RANG_SIDE_RIGHT][i].Update(right, colour, bUpdateRangs);
    }
}

void BoomerangManager::Draw() {
    if (!bEnabled) {
        return;
    }
    for (int side = 0; side < RANG_NUM_SIDES; side++) {
        BoomerangWeapon* w = GetCurrentWeapon(side);
        if (w && bDrawSide[side]) {
            w->Draw();
        }
    }
}

bool BoomerangManager::Fire(const QEVector3& dir, const QEVector3* target) {
    BoomerangWeapon* left = GetCurrentWeapon(RANG_SIDE_LEFT);
    BoomerangWeapon* right = GetCurrentWeapon(RANG_SIDE_RIGHT);
    // A pending change of kind refuses new throws; otherwise constant throwing could keep the old
    // kind in flight and put off the change indefinitely.
    if (requestedType != currentType || !bEnabled || !left || !right) {
        return false;
    }
    if (left->pDescriptor && left->pDescriptor->HasAbility(RANG_DUAL_THROW)) {
        if (!IsReady(RANG_SIDE_LEFT) || !IsReady(RANG_SIDE_RIGHT)) {
            return false;
        }
        // StartThrowAnim reads this flag to choose the two-handed clip, so it is set before either
        // weapon is told to fire.
        bBothHands = 1;
        return left->Fire(dir, target) && right->Fire(dir, target);
    }
    // The hand that did not throw last is preferred. After Reset lastSide is 0, so the first throw
    // prefers side 1, the right hand.
    const int other = (lastSide + 1) % 2;
    if (IsReady(other)) {
        lastSide = other;
        return GetCurrentWeapon(other)->Fire(dir, target);
    }
    // When the other hand is not ready the same hand may throw again. lastSide stays as it is, so
    // the next call still prefers the other hand.
    if (IsReady(lastSide)) {
        return GetCurrentWeapon(lastSide)->Fire(dir, target);
    }
    return false;
}

void BoomerangManager::Message(QEMessage* m) {
    for (u32 i = 0; i < numTypes; i++) {
        weapons[RANG_SIDE_LEFT][i].Message(m);
        weapons[RANG_SIDE_RIGHT][i].Message(m);
    }
}

// ------------------------------------------------------------ hand clips

void BoomerangManager::StartHandAnim(int side, QEAnim* anim) {
    if (pAnimScript) {
        handScripts[side].SetAnim(anim, kAnimSpeed, kAnimTween, kAnimFlags);
    }
}

void BoomerangManager::StartThrowAnim(BoomerangSide side) {
    const int other = 1 - side;
    if (bBothHands) {
        waistSide = 0;
        // The order matters when side is the left: its root is set to the bicep, then overwritten
        // with the waist. For the right, the left root gets the waist and the right keeps its
        // bicep.
        rootNode[side] = bicepNode[side];
        rootNode[0] = waistNode;
        StartHandAnim(side, anims.pBothThrowAnim);
        return;
    }
    // A free waist goes to the throwing hand, and the other hand drops to its bicep so that two
    // clips never drive the waist. If the right already holds it, a left throw plays from the left
    // bicep.
    if (waistSide == 2) {
        waistSide = side;
        if (rootNode[other] == waistNode) {
            rootNode[other] = bicepNode[other];
        }
    }
    rootNode[side] = waistSide == side ? waistNode : bicepNode[side];
    StartHandAnim(side, anims.pThrowAnim[side]);
}

void BoomerangManager::StartCatchAnim(BoomerangSide side) {
    if (pOwner) {
        BoomerangStatusMessage m;
        m.status = BoomerangStatusMessage::CATCHING;
        m.bLeft = side == RANG_SIDE_LEFT ? 1 : 0;
        pOwner->Message(&m);
    }
    const int other = 1 - side;
    if (waistSide == 2 && anims.bCatchFromWaist) {
        // From the waist, without holding it.
        if (rootNode[other] == waistNode) {
            rootNode[other] = bicepNode[other];
        }
        rootNode[side] = waistNode;
    } else {
        rootNode[side] = bicepNode[side];
    }
    StartHandAnim(side, anims.pCatchAnim[side]);
}

void BoomerangManager::UpdateAnimation(Model* model) {
    if (!pAnimScript) {
        return;
    }
    Animation* animation = model ? model->GetAnimation() : nullptr;
    // The hand rooted at the waist goes first, so the other hand's arm is laid over the upper body
    // and is not overwritten by it.
    const int first = rootNode[0] == waistNode ? 0 : 1;
    for (int k = 0; k < RANG_NUM_SIDES; k++) {
        const int side = k == 0 ? first : 1 - first;
        QEAnimScript& script = handScripts[side];
        if (!script.GetCurrentAnim() || !animation) {
            continue;
        }
        // A finished clip no longer poses the skeleton, but it is still stepped and checked for
        // events below.
        if (!(script.current.flags & QEAnimScript_AnimInfo::FINISHED)) {
            script.Apply(animation, rootNode[side]);
        }
        script.Animate(animation, rootNode[side]); // its root motion is not the owner's
        eventManager.Update(&script);
        // Both hands share one event manager, so the bits must be read before the other hand's
        // script is passed to it.
        const u32 bits = eventManager.raised;
        BoomerangWeapon* w = GetCurrentWeapon(side);
        // Each script may raise only its own hand's bits: masks 1 and 4 for the left, 2 and 8 for
        // the right.
        if (w && (bits & (1u << side))) {
            w->bFireNow = 1;
        }
        if (w && (bits & (1u << (side + 2)))) {
            w->bCatchNow = 1;
        }
        if ((bits & kBothThrowEvent) && bBothHands) {
            // One clip stands for both hands here, so its single event releases both weapons
            // together.
            for (int s = 0; s < RANG_NUM_SIDES; s++) {
                if (BoomerangWeapon* h = GetCurrentWeapon(s)) {
                    h->bFireNow = 1;
                }
            }
        }
    }
}

// ------------------------------------------------------------ showing

void BoomerangManager::Enable() {
    bEnabled = 1;
    SetShadow(true);
}

void BoomerangManager::Disable() {
    // Stops drawing and new throws only; Update does not look at this flag, so the weapons go on
    // being updated.
    bEnabled = 0;
    SetShadow(false);
}

void BoomerangManager::DrawOn(int side) {
    // Remembered apart from the weapon, because ChangeType has to apply it to the next kind as
    // well.
    bDrawSide[side & 1] = 1;
    if (BoomerangWeapon* w = GetCurrentWeapon(side)) {
        w->Enable();
    }
}

void BoomerangManager::DrawOff(int side) {
    bDrawSide[side & 1] = 0;
    if (BoomerangWeapon* w = GetCurrentWeapon(side)) {
        w->Disable();
    }
}

void BoomerangManager::SetShadow(bool bOn) {
    bShadows = bOn ? 1 : 0;
    ForEachHeld([bOn](BoomerangWeapon* w) { w->SetShadow(bOn); });
}

void BoomerangManager::ShowShadow(bool bOn) {
    // Unlike SetShadow this leaves bShadows alone, so the setting is not carried over to another
    // kind.
    ForEachHeld([bOn](BoomerangWeapon* w) { w->ShowShadow(bOn); });
}

void BoomerangManager::SetShadowDir(const QEVector3& dir) {
    ForEachHeld([&dir](BoomerangWeapon* w) { w->SetShadowDir(dir); });
}

void BoomerangManager::SetAlpha(float alpha) {
    // Only the held kind is told and the manager keeps no copy, so ChangeType has no value to hand
    // on.
    ForEachHeld([alpha](BoomerangWeapon* w) { w->SetAlpha(alpha); });
}

void BoomerangManager::EnableParticles() {
    ForEachWeapon([](BoomerangWeapon* w) { w->bShowParticles = 1; });
}

void BoomerangManager::DisableParticles() {
    ForEachWeapon([](BoomerangWeapon* w) { w->bShowParticles = 0; });
}

void BoomerangManager::DestroyRangsInFlight(int abilityMask) {
    ForEachWeapon([abilityMask](BoomerangWeapon* w) { w->DestroyRangsInFlight(abilityMask); });
}

void BoomerangManager::Teleport(const QEVector3& offset) {
    for (int side = 0; side < RANG_NUM_SIDES; side++) {
        BoomerangWeapon* w = GetCurrentWeapon(side);
        // The slots are fixed in number and may be empty, hence the null test on each.
        for (int i = 0; w && i < BoomerangWeapon::MAX_RANGS; i++) {
            if (Boomerang* b = w->GetRang(i)) {
                b->Teleport(offset);
            }
        }
    }
}
