/*
 * Gives traps their common attack handling and dust, and runs a floor that collapses and may come
 * back. The floor waits in the retracted state until Message accepts a trigger, then passes
 * through collapsing, collapsed and retracting by timers and finished animations. The descriptor
 * supplies the triggers, delays and animations. Two collision infos, one for the main pieces and
 * one for what remains, let the state methods switch off the floor while keeping its remainder
 * solid.
 */
#include "game/enemies/traps/Trap.h"

#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/PropEffects.h"

namespace {

// The row order has to follow the CT_ numbers, with an empty row for no state. The middle slot
// stays null throughout, so nothing runs on leaving a state and each Enter must set up what it
// needs.
const PXStateMachine<CollapsableTrap>::State CTStates[] = {
    {nullptr, nullptr, nullptr},
    {&CollapsableTrap::RetractedEnter, nullptr, nullptr},
    {&CollapsableTrap::CollapsedEnter, nullptr, &CollapsableTrap::CollapsedUpdate},
    {&CollapsableTrap::CollapsingEnter, nullptr, &CollapsableTrap::CollapsingUpdate},
    {&CollapsableTrap::RetractingEnter, nullptr, &CollapsableTrap::RetractingUpdate},
};

// The state methods use these positions directly: 0 retracted, 1 collapsed, 2 collapsing, 3
// retracting.
const char* const kAnimKeys[4] = {"retractedAnim", "collapsedAnim", "collapsingAnim", "retractingAnim"};

bool LoadName(QEIniLine* line, const char* key, char* out, size_t size) {
    const char* s = nullptr;
    if (!line->LoadString(key, &s)) {
        return false;
    }
    strncpy(out, s ? s : "", size - 1);
    out[size - 1] = 0;
    return true;
}

} // namespace

// ------------------------------------------------------------------ trap

void Trap::PropUpdate() {
    GameProp::PropUpdate();
    if (gb.pAttackManager && pLocalToWorld) {
        // The result is ignored; the call is made for what the manager does with this trap as the
        // asker.
        gb.pAttackManager->GetNearestAttackTarget(this, GetPos(), 0);
    }
}

void Trap::Message(QEMessage* message) {
    if (message->id == AttackRequestMsg::MSG_ID) {
        // The trap counts itself as an attacker in the request, then lets GameProp handle the
        // message as well.
        static_cast<AttackRequestMsg*>(message)->numAttackers++;
    }
    GameProp::Message(message);
}

void Trap::EmitDust(int count, float size, const QEVector3& pos, const QEVector3& dir, const QEVector4& colour) {
    enum : u32 { DUST_MATERIAL = 16 };
    // Both the service and the foot particle system are needed; without either one no dust
    // appears.
    if (gPropEffectServices.EmitGroundParticles && gb.pFootParticles) {
        gPropEffectServices.EmitGroundParticles(gb.pFootParticles, count, size, pos, dir, colour, DUST_MATERIAL);
    }
}

QEVector4 Trap::ModelColour() const {
    return pModel ? QEVector(pModel->colour[0], pModel->colour[1], pModel->colour[2], pModel->colour[3])
                  : QEVector(1.0f, 1.0f, 1.0f, 1.0f);
}

// ------------------------------------------------------------------ descriptor

void CollapsableTrapDescriptor::Init() {
    GamePropDescriptor::Init();
    for (int i = 0; i < 4; i++) {
        animNames[i][0] = 0;
        anims[i] = nullptr;
    }
    remainingColName[0] = safeSubObjectName[0] = 0;
    timeToCollapse = timeToRetract = 0.0f;
    collapseType = COLLAPSE_FOOT;
}

// Each known word sets its bit, and a trailing '-' clears it: foot is 1, rang 2, explode 4,
// closeable 8. Starting from foot (1), the words "rang foot-" give 3 and then 2. Case is ignored,
// and so are unknown words. The line counts as handled once the field name matches.
bool CollapsableTrapDescriptor::LoadTypeFlags(int& flags, QEIniLine* line) {
    if (!line->IsField("collapseType")) {
        return false;
    }
    static const char* const kWords[4] = {"foot", "rang", "explode", "closeable"};
    for (int n = 0; n < line->wordCount; n++) {
        const char* w = line->GetString(n);
        if (!w) {
            continue;
        }
        const int len = (int)strlen(w);
        const bool bClear = len > 0 && w[len - 1] == '-';
        for (int k = 0; k < 4; k++) {
            // Comparing lengths first keeps a mere beginning such as "foo" from matching "foot";
            // the minus sign is left out of the count.
            if ((int)strlen(kWords[k]) == len - (bClear ? 1 : 0) && strnicmp(w, kWords[k], len - (bClear ? 1 : 0)) == 0) {
                flags = bClear ? (flags & ~(1 << k)) : (flags | (1 << k));
            }
        }
    }
    return true;
}

bool CollapsableTrapDescriptor::LoadLine(QEIniLine* line) {
    if (GamePropDescriptor::LoadLine(line) || LoadTypeFlags(collapseType, line)) {
        return true;
    }
    for (int i = 0; i < 4; i++) {
        if (LoadName(line, kAnimKeys[i], animNames[i], ANIM_NAME_LENGTH)) {
            return true;
        }
    }
    return LoadName(line, "RemainingColName", remainingColName, NAME_LENGTH) ||
           LoadName(line, "SafeSubObjectName", safeSubObjectName, NAME_LENGTH) ||
           line->LoadFloat("timeToCollapse", &timeToCollapse) || line->LoadFloat("timeToRetract", &timeToRetract);
}

void CollapsableTrapDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    for (int i = 0; i < 4; i++) {
        anims[i] = pAnimScript && animNames[i][0] ? pAnimScript->GetAnim(animNames[i]) : nullptr;
    }
    // Replaces the inherited mask, keeping only its cutscene bit.
    searchMask = PROP_Trap | PROP_ExplodeMsg | (searchMask & PROP_CutScene); // still hears cutscenes
}

// ------------------------------------------------------------------ collapsing floor

void CollapsableTrap::Init() {
    GameProp::Init();
    timer = 0.0f;
    bCollapsed = bStartCollapsing = false;
    safeSubObject = -1;
    remainingCol = QECollisionInfo();
    parts.Init();
    flags |= QEPROP_NO_COLLISION; // the trap registers its own "C_" pieces
    stateMachine.Init(CTStates, this, nullptr);
}

bool CollapsableTrap::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || line->LoadBool("bStartCollapsing", &bStartCollapsing);
}

void CollapsableTrap::LoadDone() {
    GameProp::LoadDone();
    remainingCol = QECollisionInfo();
    remainingCol.enabled = 1;
    remainingCol.prop = this;
    collisionInfo.prop = this;
    CollapsableTrapDescriptor* d = GetDescriptor();
    // -1 means there is no safe plank, and both Message and SetsOff test for it.
    safeSubObject = pModel && d->safeSubObjectName[0] ? pModel->GetSubObjectIndex(SUBOBJECT_MESH, d->safeSubObjectName)
                                                      : -1;
    // Comes last, because it switches the collision infos prepared above and enters the first
    // state.
    Reset();
}

void CollapsableTrap::OnPropSwapIn() {
    // The named remaining piece gets its own collision info so that it can stay solid when the
    // main one is turned off. Swapping out undoes the two steps in reverse order.
    parts.SwapIn(pModel, QECOLLISION_MODE_DYNAMIC, 0, GetDescriptor()->remainingColName, &remainingCol, &collisionInfo);
    GameProp::OnPropSwapIn();
}

void CollapsableTrap::OnPropSwapOut() {
    GameProp::OnPropSwapOut();
    parts.SwapOut(pModel);
}

void CollapsableTrap::Deinit() {
    GameProp::Deinit();
    stateMachine.Deinit();
}

void CollapsableTrap::Reset() {
    GameProp::Reset();
    bCollapsed = false;
    SetCollision(true, true);
    stateMachine.SetState(this, bStartCollapsing ? CT_COLLAPSING : CT_RETRACTED, true);
}

void CollapsableTrap::Update() {
    GameProp::Update();
    // Timers hold absolute game times, so a deadline that passes while the trap is not updating
    // takes effect on its next update.
    if (flags & PROPFLAG_UPDATING) {
        stateMachine.Update(this);
    }
}

void CollapsableTrap::SetCollision(bool bMain, bool bRemaining) {
    collisionInfo.enabled = bMain ? 1 : 0;
    remainingCol.enabled = bRemaining ? 1 : 0;
}

// Without a script or a current animation the answer is true, so a floor lacking animations cannot
// get stuck in a state that waits for one. A looping animation counts as done once it has wrapped.
bool CollapsableTrap::AnimDone() const {
    if (!animScript || !animScript->GetCurrentAnim()) {
        return true;
    }
    return (animScript->current.flags & (QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED)) != 0;
}

void CollapsableTrap::RetractedEnter() {
    SetCollision(true, true);
    bCollapsed = false;
    PlayAnim(GetDescriptor()->anims[0]);
}

void CollapsableTrap::CollapsedEnter() {
    PlayAnim(GetDescriptor()->anims[1]);
    // An absolute deadline: entered at game time 12 with a delay of 3, the floor starts to retract
    // at 15. A delay of 0 is met on the first update.
    timer = gb.gameTime + GetDescriptor()->timeToRetract;
}

void CollapsableTrap::CollapsedUpdate() {
    if (gb.gameTime >= timer) {
        stateMachine.SetState(this, CT_RETRACTING);
    }
}

void CollapsableTrap::CollapsingEnter() {
    PlayAnim(GetDescriptor()->anims[2]);
    bCollapsed = false;
    timer = gb.gameTime + GetDescriptor()->timeToCollapse;
}

// Works in two steps: the timer first drops the main collision, then a closeable floor waits for
// its animation before it counts as collapsed. A floor that is not closeable stays in this state,
// with bCollapsed set, until Reset.
void CollapsableTrap::CollapsingUpdate() {
    CollapsableTrapDescriptor* d = GetDescriptor();
    if (!bCollapsed && gb.gameTime >= timer) {
        bCollapsed = true;
        // Without a remaining piece the main collision stays on, as the
        // level data expects of such floors.
        if (d->remainingColName[0]) {
            SetCollision(false, true);
        }
    }
    if (bCollapsed && (d->collapseType & CollapsableTrapDescriptor::COLLAPSE_CLOSEABLE) && AnimDone()) {
        stateMachine.SetState(this, CT_COLLAPSED);
    }
}

// Collision is left as it was; the main pieces become solid again only in RetractedEnter, after
// the animation.
void CollapsableTrap::RetractingEnter() { PlayAnim(GetDescriptor()->anims[3]); }

void CollapsableTrap::RetractingUpdate() {
    if (AnimDone()) {
        stateMachine.SetState(this, CT_RETRACTED);
    }
}

bool CollapsableTrap::SetsOff(QEMessage* message) const {
    const int type = GetDescriptor()->collapseType;
    switch (message->id) {
    case MSG_FOOT_STEP:
        return (type & CollapsableTrapDescriptor::COLLAPSE_FOOT) != 0;
    case MSG_BOOMERANG: {
        if (!(type & CollapsableTrapDescriptor::COLLAPSE_RANG)) {
            return false;
        }
        const QECollisionResult* r = static_cast<BoomerangMessage*>(message)->pResult;
        // A hit on the safe plank does not count. If there is no such plank, or the message
        // carries no collision result, any hit sets the floor off.
        return safeSubObject < 0 || !r || r->subObject != safeSubObject;
    }
    case MSG_EXPLODE:
    case MSG_SHATTER:
        return (type & CollapsableTrapDescriptor::COLLAPSE_EXPLODE) != 0;
    default:
        return false;
    }
}

void CollapsableTrap::Message(QEMessage* message) {
    // Triggers matter only while retracted, so a second step cannot restart the timer of a floor
    // that is already falling.
    if (stateMachine.GetState() == CT_RETRACTED) {
        if (message->id == MSG_FOOT_STEP && (GetDescriptor()->collapseType & CollapsableTrapDescriptor::COLLAPSE_FOOT) &&
            safeSubObject >= 0 && gHeroServices.FloorContactOnSubObject &&
            gHeroServices.FloorContactOnSubObject(this, safeSubObject)) {
            return; // a step on the safe plank: not passed on
        }
        if (SetsOff(message)) {
            stateMachine.SetState(this, CT_COLLAPSING);
        }
    }
    Trap::Message(message);
}
