/*
 * Runs a hittable prop as a small state machine and loads the settings that props of one type
 * share. Message turns hits into presses: it checks them against the type's reactTypes and rangs
 * bits, then moves the machine to pressed through Press or directly. Update drives the machine, so
 * shaking, waiting for animations and releasing advance once per update. Entering pressed sends
 * the OnBoomerangHit events, and a button then also notifies the props those events name. The
 * type's LoadDone has to resolve the animations before a target can play them.
 */
#include "game/props/hits/Target.h"

#include <cmath>
#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSound.h"
#include "framework/PXWaterVolume.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/messages/MessageMap.h"
#include "game/props/base/PropMessages.h"

namespace {

// Indexed by Target::State, so the rows must stay in the order of that enum. The row for
// STATE_HIDDEN is empty: a hidden target runs no handler.
const PXStateMachine<Target>::State targetStates[] = {
    {nullptr, nullptr, nullptr},
    {&Target::IdleEnter, nullptr, &Target::Idle},
    {&Target::PressedEnter, nullptr, &Target::Pressed},
    {&Target::ReleasedEnter, nullptr, &Target::Released},
    {&Target::FinalScaleEnter, nullptr, &Target::FinalScale},
};

// The first 17 names of the stone-ability table, in its order.
const char* const kRangNames[] = {"none",     "fire",        "ice",      "air",   "earth",  "chrono",
                                  "lash",     "warp",        "ultra",    "multiTarget", "distance", "speed",
                                  "magnet",   "shadow",      "control",  "dualThrow",   "underWater"};

// Pairs a word from the data with its bit. Two words may share a bit, as "radizuPunch" and
// "Hero/Radizuspin" do.
struct ReactWord {
    const char* word;
    u32 bit;
};
const ReactWord kReactWords[] = {
    {"foot", TargetDescriptor::REACT_FOOT},
    {"rang", TargetDescriptor::REACT_RANG},
    {"radizu", TargetDescriptor::REACT_RADIZU},
    {"bite", TargetDescriptor::REACT_BITE},
    {"radizuWater", TargetDescriptor::REACT_RADIZU_WATER},
    {"radizuPunch", TargetDescriptor::REACT_RADIZU_PUNCH},
    {"Hero/Radizuspin", TargetDescriptor::REACT_RADIZU_PUNCH},
};

enum {
    MSG_BITE_GROWL = 87,
    MSG_TRIGGER = 402,
    ENGINE_FLAG_EXPLODES_TARGETS = 0x10000,
};

// out must have room for ANIM_NAME_LENGTH characters. strncpy writes no terminator when the source
// fills the space, so the last character is set by hand; longer names are cut, and null becomes an
// empty name.
void CopyName(char* out, const char* in) {
    strncpy(out, in ? in : "", GamePropDescriptor::ANIM_NAME_LENGTH - 1);
    out[GamePropDescriptor::ANIM_NAME_LENGTH - 1] = 0;
}

// When the line does not hold this key, out keeps its earlier content.
bool LoadName(QEIniLine* line, const char* key, char* out) {
    const char* s = nullptr;
    if (!line->LoadString(key, &s)) {
        return false;
    }
    CopyName(out, s);
    return true;
}

// An empty name means that no animation was given, so the script is not searched for it.
QEAnim* FindAnim(QEAnimScript* script, const char* name) { return script && name[0] ? script->GetAnim(name) : nullptr; }

} // namespace

// ------------------------------------------------------------------ descriptor

u32 TargetDescriptor::RangBit(const char* name) {
    // A null name fails the loop condition at once and gives 0.
    for (int n = 0; name && n < (int)(sizeof kRangNames / sizeof kRangNames[0]); n++) {
        if (!strcmp(name, kRangNames[n])) {
            // "none" is name 0 and gives 1 << 2 = 4, which is RANG_ANY; "fire" gives 8, and
            // "underWater", name 16, gives 1 << 18. Reordering kRangNames would therefore change
            // the meaning of each bit.
            return 1u << (n + 2);
        }
    }
    return 0;
}

u32 TargetDescriptor::ReactBit(const char* word, bool bIgnoreCase) {
    for (const ReactWord& w : kReactWords) {
        // Both comparisons return 0 for equal words, hence the negation.
        if (word && !(bIgnoreCase ? Str_CompareIgnoreCase(word, w.word) : strcmp(word, w.word))) {
            return w.bit;
        }
    }
    return 0;
}

// Starts from the given mask, so a line amends the set instead of replacing it. With mask 1
// (foot), the words "rang foot-" give 1 | 2 = 3, then 3 & ~1 = 2, leaving only rang.
u32 TargetDescriptor::LoadReactTypes(QEIniLine* line, u32 mask, bool bIgnoreCase) {
    for (int i = 0; i < line->wordCount; i++) {
        const char* w = line->GetString(i);
        if (!w) {
            continue;
        }
        // The word is copied because the trailing "-" is cut off below, and the line's own text
        // must stay as it is.
        char word[40];
        CopyName(word, w);
        const size_t n = strlen(word);
        const bool bClear = n > 0 && word[n - 1] == '-';
        if (bClear) {
            word[n - 1] = 0;
        }
        // An unknown word yields 0, and both setting and clearing 0 leave the mask unchanged.
        const u32 bit = ReactBit(word, bIgnoreCase);
        mask = bClear ? mask & ~bit : mask | bit;
    }
    return mask;
}

void TargetDescriptor::Init() {
    GamePropDescriptor::Init();
    idleAnimName[0] = pressedAnimName[0] = releasedAnimName[0] = 0;
    pIdleAnim = pPressedAnim = pReleasedAnim = nullptr;
    bShakeWhenHit = bToggle = bKeepReleasedAnimAfterHit = false;
    rangs = reactTypes = 0;
    sndTargetPressed = PXSOUND_NO_SOUND;
    // This assigns rather than adds, so it replaces whatever flags the base Init set.
    flags = ENGINE_FLAGS;
}

bool TargetDescriptor::LoadLine(QEIniLine* line) {
    // The inherited keys come first here, so a base key of the same name would win over the ones
    // below.
    if (GamePropDescriptor::LoadLine(line)) {
        return true;
    }
    if (LoadName(line, "idleAnim", idleAnimName) || LoadName(line, "pressedAnim", pressedAnimName) ||
        LoadName(line, "releasedAnim", releasedAnimName) || line->LoadBool("bShakeWhenHit", &bShakeWhenHit) ||
        line->LoadBool("bToggle", &bToggle) || line->LoadBool("bKeepReleasedAnimAfterHit", &bKeepReleasedAnimAfterHit)) {
        return true;
    }
    if (line->IsField("sndTargetPressed")) {
        PXSound_LoadLine(line, "sndTargetPressed", &sndTargetPressed);
        return true;
    }
    if (line->IsField("rangs")) {
        // Cleared first, so the last "rangs" line counts alone, whereas "reactTypes" below builds
        // on the current bits.
        rangs = 0;
        for (int i = 0; i < line->wordCount; i++) {
            rangs |= RangBit(line->GetString(i));
        }
        return true;
    }
    if (line->IsField("reactTypes")) {
        reactTypes = LoadReactTypes(line, reactTypes, false);
        return true;
    }
    return false;
}

// The base call comes first because the names are looked up in pAnimScript. Names without a
// script, or left empty, give null, which PlayTargetAnim accepts.
void TargetDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    pIdleAnim = FindAnim(pAnimScript, idleAnimName);
    pPressedAnim = FindAnim(pAnimScript, pressedAnimName);
    pReleasedAnim = FindAnim(pAnimScript, releasedAnimName);
}

// ------------------------------------------------------------------ target

void Target::Init() {
    GameProp::Init();
    flags |= PROPFLAG_FUNCTIONING;
    rotation = QEVector(0.0f, 0.0f, 0.0f);
    // The machine gets its state table only in LoadDone; until then it is bound to no states.
    machine.Init(nullptr, this, nullptr);
    scale = 1.0f;
    shake = 0.0f;
    targetRefPoint = -1;
    targetPosition = QEVector(0.0f, 0.0f, 0.0f);
    onBoomerangHit.Clear();
}

bool Target::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || onBoomerangHit.LoadLine(line, "OnBoomerangHit");
}

void Target::LoadDone() {
    GameProp::LoadDone();
    // The shake swings about the placed rotation (a zero base would snap a
    // turned target to face the world's axes while it shakes).
    rotation = loadInfo.rot;
    machine.Init(targetStates, this, nullptr);
    machine.SetState(this, STATE_IDLE);
    // The aim point is taken once, here, and AnswerTarget later reports this stored position.
    // Without "R_Target" it is the prop's position plus the centre of its bounds, or the bare
    // position when the type has no bounds.
    targetRefPoint = pModel ? pModel->GetRefPointIndex("R_Target") : -1;
    if (targetRefPoint >= 0) {
        targetPosition = pModel->GetRefPointWorldPosition(targetRefPoint);
    } else if (pLocalToWorld) {
        const BoundingVolume* bv = pDescriptor->pBoundingVolume;
        targetPosition = GetPos() + (bv ? bv->GetCentre() : QEVector(0.0f, 0.0f, 0.0f));
    }
}

void Target::Reset() {
    GameProp::Reset();
    // A function-off message may have cleared this bit, and without it Press would ignore hits
    // after the reset.
    flags |= PROPFLAG_FUNCTIONING;
    machine.SetState(this, STATE_IDLE, true);
}

void Target::Update() {
    GameProp::Update();
    machine.Update(this);
}

void Target::Draw() {
    if (machine.GetState() != STATE_HIDDEN) {
        GameProp::Draw();
    }
}

// Having nothing to play counts as done, so a state that waits for its animation cannot hang. A
// wrapped animation counts too, so a looping one is finished after its first pass.
bool Target::AnimDone() const {
    if (!animScript || !animScript->GetCurrentAnim()) {
        return true;
    }
    return (animScript->current.flags & (QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED)) != 0;
}

// With a null animation the current one simply goes on.
void Target::PlayTargetAnim(QEAnim* anim) {
    if (anim && animScript) {
        animScript->SetAnim(anim, 1.0f, 0.0f, 0);
    }
}

// Without bToggle, hits during pressed or released are dropped, so one press runs its full course.
// With it, a hit in pressed releases, and a hit in any other state presses.
void Target::Press() {
    if (!(flags & PROPFLAG_FUNCTIONING)) {
        return;
    }
    const int state = machine.GetState();
    if (!GetDescriptor()->bToggle) {
        if (state == STATE_IDLE) {
            machine.SetState(this, STATE_PRESSED);
        }
    } else {
        machine.SetState(this, state == STATE_PRESSED ? STATE_RELEASED : STATE_PRESSED);
    }
}

// Hit type 1 never presses; 3 needs "radizuWater"; 0 and 2 "radizuPunch";
// the mech's other attacks press.
bool Target::HandlePunch(const QEMessage* message) const {
    const u32 react = GetDescriptor()->reactTypes;
    // REACT_RADIZU gates the whole method; the water and punch bits do nothing without it. With
    // reactTypes 36 (4 + 32), hit types 0 and 2 press while 1 and 3 do not.
    if (!(react & TargetDescriptor::REACT_RADIZU)) {
        return false;
    }
    switch (static_cast<const RadizuPunchMsg*>(message)->hitType) {
    case 1:
        return false;
    case 3:
        return (react & TargetDescriptor::REACT_RADIZU_WATER) != 0;
    case 0:
    case 2:
        return (react & TargetDescriptor::REACT_RADIZU_PUNCH) != 0;
    default:
        return true;
    }
}

// Adds this target to the list inside the request, which is how the sender gets its candidates. A
// water-only request gets no entry from a target whose aim point is outside water.
void Target::AnswerTarget(QEMessage* message) {
    TargetRequestMsg* m = static_cast<TargetRequestMsg*>(message);
    if (m->bWaterOnly && !PXWaterVolume::IsWithin(targetPosition, nullptr, nullptr)) {
        return;
    }
    TargetRequestMsg::TargetNode node;
    node.pos = node.pos2 = targetPosition;
    node.pProp = this;
    node.flags[0] = node.flags[1] = node.flags[3] = 0;
    node.flags[2] = 1;
    m->answers.Add(node);
}

void Target::AnswerLook(QEMessage* message) {
    if (!pLocalToWorld) {
        return;
    }
    LookRequestMsg* m = static_cast<LookRequestMsg*>(message);
    const BoundingVolume* bv = pDescriptor->pBoundingVolume;
    // The look point is worked out from the current position at each request, not from
    // targetPosition. It is raised by half the height of the bounds: a height of 40 adds 20.
    QEVector3 pos = GetPos();
    pos.y += bv ? bv->size.y * 0.5f : 0.0f;
    if (m->bWaterOnly && !PXWaterVolume::IsWithin(pos, nullptr, nullptr)) {
        return;
    }
    LookRequestMsg::LookNode node;
    node.pos = node.pos2 = pos;
    node.pProp = this;
    m->answers.Add(node);
}

void Target::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    const TargetDescriptor* d = GetDescriptor();
    const u32 react = d->reactTypes;
    const int state = machine.GetState();
    // A disabled target skips all its own reactions, queries included, but the base class still
    // receives the message at the end.
    if (flags & PROPFLAG_ENABLED) {
        switch (message->id) {
        case MSG_IVE_BITTEN_YOU:
        case MSG_BITE_GROWL:
            if (react & TargetDescriptor::REACT_BITE) {
                Press();
            }
            break;
        case MSG_EXPLODE: {
            const QEProp* from = static_cast<ExplodeMsg*>(message)->pExploding;
            if (from && from->pDescriptor && (from->pDescriptor->flags & ENGINE_FLAG_EXPLODES_TARGETS)) {
                Press();
            }
            break;
        }
        case MSG_RADIZU_PUNCH:
            if (HandlePunch(message)) {
                Press();
            }
            break;
        case MSG_FOOT_STEP:
            // The state is set directly instead of through Press, so further steps on a pressed
            // toggle do not flip it back.
            if ((react & TargetDescriptor::REACT_FOOT) && state != STATE_PRESSED) {
                machine.SetState(this, STATE_PRESSED);
            }
            break;
        case MSG_TARGET_REQUEST_BITE:
            // Only an idle target offers itself, so aiming does not pick one that is already
            // pressed or releasing.
            if ((react & TargetDescriptor::REACT_BITE) && state == STATE_IDLE) {
                AnswerTarget(message);
            }
            break;
        case MSG_TARGET_REQUEST_RANG:
            if ((react & TargetDescriptor::REACT_RANG) && state == STATE_IDLE) {
                AnswerTarget(message);
            }
            break;
        case MSG_LOOK_REQUEST:
            AnswerLook(message);
            break;
        case MSG_BOOMERANG: {
            QEProp* rang = static_cast<BoomerangMessage*>(message)->pBoomerang;
            // RANG_ANY accepts any boomerang without asking the service. Otherwise the service
            // function has to be installed and the message has to carry a boomerang, or the hit
            // does not count.
            const bool bAbility = (d->rangs & TargetDescriptor::RANG_ANY) ||
                                  (gCharacterServices.BoomerangHasAbility && rang &&
                                   gCharacterServices.BoomerangHasAbility(rang, d->rangs));
            if ((flags & PROPFLAG_FUNCTIONING) && (react & TargetDescriptor::REACT_RANG) && bAbility) {
                Press();
            }
            break;
        }
        case MSG_TARGET_POSITION_REQUEST: {
            TargetPositionRequest* m = static_cast<TargetPositionRequest*>(message);
            m->bAnswered = 1;
            m->position = targetPosition;
            break;
        }
        case MSG_AOE_QUERY:
            static_cast<AOEQuery*>(message)->bAnswer = true;
            break;
        case PROPFLAG_MSG_FUNCTION_OFF:
            flags &= ~PROPFLAG_FUNCTIONING;
            break;
        case PROPFLAG_MSG_FUNCTION_ON:
            flags |= PROPFLAG_FUNCTIONING;
            break;
        case MSG_TRIGGER:
            // A trigger needs no reactTypes bit, only the functioning bit, and it never releases a
            // pressed toggle.
            if ((flags & PROPFLAG_FUNCTIONING) && state != STATE_PRESSED) {
                machine.SetState(this, STATE_PRESSED);
            }
            break;
        default:
            break;
        }
    }
    // Messages handled above are passed on as well, so the base class sees every message that is
    // not null.
    GameProp::Message(message);
}

// ------------------------------------------------------------------ states

void Target::IdleEnter() {
    const TargetDescriptor* d = GetDescriptor();
    // The released pose is kept only when idle follows directly on released; entering idle from
    // elsewhere, as at load, plays the idle animation.
    if (d->pReleasedAnim && d->bKeepReleasedAnimAfterHit && machine.GetLastState() == STATE_RELEASED) {
        PlayTargetAnim(d->pReleasedAnim);
    } else {
        PlayTargetAnim(d->pIdleAnim);
    }
}

void Target::PressedEnter() {
    const TargetDescriptor* d = GetDescriptor();
    if (d->bShakeWhenHit) {
        shake = kShakeStart;
    }
    PlayTargetAnim(d->pPressedAnim);
    if (d->sndTargetPressed != PXSOUND_NO_SOUND && pLocalToWorld) {
        PXSound_Play3d(d->sndTargetPressed, GetPosPtr());
    }
    // Sent on entry, so once per press however long the state lasts.
    onBoomerangHit.Send(this);
}

void Target::Pressed() {
    const TargetDescriptor* d = GetDescriptor();
    if (d->bShakeWhenHit) {
        // The negative factor flips the side each frame while the swing dies down: 0.196, -0.147,
        // 0.110 and so on. After 13 frames it is about 0.0047 in size, below kShakeStop, and the
        // shake ends.
        shake *= kShakeFactorPerFrame;
        if (std::fabs(shake) >= kShakeStop) {
            if (pLocalToWorld) {
                // The angle is added to the placed rotation, not to the last frame's, so the swing
                // does not drift. The scale is applied again after the rotation is set.
                pLocalToWorld->SetRotationPYR(rotation + QEVector(shake, 0.0f, 0.0f));
                pLocalToWorld->Scale3x3(pLocalToWorld, scale);
            }
        } else {
            shake = 0.0f;
            // The shake is over, but a pressed animation still running delays the release. As
            // shake is now 0 it stays below the limit, so this test repeats each frame until the
            // animation is done.
            if (!(d->pPressedAnim && !AnimDone())) {
                machine.SetState(this, STATE_RELEASED);
                // Leaves at once, so that the check below does not request the release a second
                // time.
                return;
            }
        }
    }
    // This path depends on a pressed animation. With neither that nor a shake, the target stays
    // pressed until something else changes its state.
    if (animScript && (flags & PROPFLAG_FUNCTIONING) && d->pPressedAnim && AnimDone()) {
        machine.SetState(this, STATE_RELEASED);
    }
}

void Target::ReleasedEnter() {
    PlayTargetAnim(GetDescriptor()->pReleasedAnim);
    // A toggle reports both directions, so its listeners get the events on release as well as on
    // press.
    if (GetDescriptor()->bToggle) {
        onBoomerangHit.Send(this);
    }
}

void Target::Released() {
    // With no script or no released animation there is nothing to wait for, and the target goes
    // idle on its next update.
    if (!animScript || !GetDescriptor()->pReleasedAnim || AnimDone()) {
        machine.SetState(this, STATE_IDLE);
    }
}

void Target::FinalScaleEnter() { scale = 1.0f; }

void Target::FinalScale() {
    // From 1.0 the scale is still about 0.01 after 33 frames; the 34th takes it below zero and
    // hides the target.
    scale -= kShrinkPerFrame;
    if (!pLocalToWorld) {
        return;
    }
    if (scale > 0.0f) {
        pLocalToWorld->Scale3x3(pLocalToWorld, scale);
    } else {
        pLocalToWorld->SetIdentity();
        machine.SetState(this, STATE_HIDDEN);
    }
}

// ------------------------------------------------------------------ button

void Button::PressedEnter() {
    // The base goes first, so the ordinary events are sent before the hit messages below.
    Target::PressedEnter();
    if (!onBoomerangHit.IsValidTarget()) {
        return;
    }
    EventBlock* events = nullptr;
    const int n = onBoomerangHit.GetEvents(&events, 0);
    for (int i = 0; i < n; i++) {
        QEProp* to = QESceneManager::PropResolver_Resolve(events[i].targetID);
        // An event may name a prop that cannot be resolved; it is skipped and the rest are still
        // told.
        if (to) {
            // Each receiver gets a fresh message that lives only for this call, so it must not
            // keep the pointer. An id that occurs in two events is notified twice.
            ButtonWasHitMsg hit;
            hit.buttonID = id;
            to->Message(&hit);
        }
    }
}
