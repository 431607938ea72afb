/*
 * Runs a state machine for a gate that opens, closes and waits on timers, with each movement
 * ending when its clip is done. Messages and the closed timer choose the next state, and Update
 * counts the timers down before it runs the current state, so the states see this frame's values.
 * While closing, the gate probes for the boss by switching collision records off, and a hit leaves
 * them off until the closing state's exit. The door has a collision record apart from the gate's
 * own, so it can stop holding the hero by itself.
 */
#include "game/bosses/HexovorrGate.h"

#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PropFlags.h"
#include "game/actors/HurtMessage.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/Hexovorr.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

typedef PXStateMachine<HexovorrGate>::State Row;
typedef HexovorrGate G;

// Indexed by State, so the rows must keep the enum's order. The slots are enter, exit and update;
// closing alone has an exit, because its strike test can leave collision switched off.
const Row kStates[G::NUM_STATES] = {
    {&G::OpenEnter, nullptr, nullptr},
    {&G::ClosedEnter, nullptr, &G::ClosedUpdate},
    {&G::OpeningEnter, nullptr, &G::OpeningUpdate},
    {&G::ClosingEnter, &G::ClosingExit, &G::ClosingUpdate},
    {&G::CollisionEnter, nullptr, &G::CollisionUpdate},
};

// Same order as the descriptor's Anim enum, since LoadDone uses one index for both.
const char* const kAnimNames[HexovorrGateDescriptor::ANIM_COUNT] = {"open", "close", "opened", "closed", "strike"};
// Null ends the list. CollisionUpdate asks for event 0, so "strike" has to stay first.
const char* kAnimEvents[] = {"strike", nullptr};

} // namespace

QEPropDescriptor* HexovorrGateDescriptor_Create() {
    return PXPropExCreationRow<HexovorrGateDescriptor, HexovorrGate>::CreateDescriptor();
}

QEProp* HexovorrGate_Create(QEPropDescriptor* descriptor) {
    return PXPropExCreationRow<HexovorrGateDescriptor, HexovorrGate>::CreateProp(descriptor);
}

void HexovorrGateDescriptor::Init() {
    GamePropDescriptor::Init();
    // A gate with no "downTime" line keeps 0, and ClosedUpdate then starts opening it as soon as
    // it runs.
    downTime = 0.0f;
    for (QEAnim*& a : anims) {
        a = nullptr;
    }
}

bool HexovorrGateDescriptor::LoadLine(QEIniLine* line) {
    return GamePropDescriptor::LoadLine(line) || line->LoadFloat("downTime", &downTime);
}

void HexovorrGateDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    for (int i = 0; i < ANIM_COUNT; i++) {
        anims[i] = pAnimScript ? pAnimScript->GetAnim(kAnimNames[i]) : nullptr;
    }
}

// ---------------------------------------------------------------- lifecycle

void HexovorrGate::Init() {
    GameProp::Init();
    stateMachine.Init(kStates, this, nullptr);
    closedTimer = 0.0f;
    strikeId = 0;
    strikeTarget = nullptr;
    bStartsAsOpen = false;
    doorCollision = QECollisionInfo();
    doorCollision.enabled = 1;
    doorCollision.prop = this;
    strikeLockout = 0.0f;
    gateBox.min = gateBox.size = QEVector(0.0f, 0.0f, 0.0f);
    parts.Init();
    bStrikeCollisionOff = false;
    flags |= PROPFLAG_FUNCTIONING;
    flags |= QEPROP_NO_COLLISION; // the gate registers its own "C_" pieces
}

bool HexovorrGate::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || line->LoadBool("bStartsAsOpen", &bStartsAsOpen) ||
           line->LoadInt("strikeID", &strikeId);
}

void HexovorrGate::LoadDone() {
    GameProp::LoadDone();
    collisionInfo.prop = this;
    // The strike test recognises its own door by this pointer, comparing the hit record's prop
    // with the gate.
    doorCollision.prop = this;
}

void HexovorrGate::Resolve() {
    GameProp::Resolve();
    SetState(STATE_CLOSED, true);
    closedTimer = 0.0f;
    // A gate without a target still opens and closes; the strike code tests this pointer before
    // each use.
    strikeTarget = (Hexovorr*)Boss_ResolveId(strikeId);
    if (animScript) {
        animScript->InitEvents(kAnimEvents);
    }
    if (pModel && pModel->pTemplate && pModel->pTemplate->pData) {
        gateBox = pModel->pTemplate->pData->box;
    }
    // The doorway only, not the frame's thickness.
    gateBox.min.z += 15.0f;
    // Taking 30 off the size after moving the minimum by 15 trims both faces alike: min -100 and
    // size 200 become -85 and 170, so the box ends at 85 instead of 100. Without model data the
    // zero box becomes 15 to -15, which holds no point.
    gateBox.size.z -= 30.0f;
}

void HexovorrGate::OnPropSwapIn() {
    // The pieces go in before the base class swaps in, and come out after it in OnPropSwapOut.
    parts.SwapIn(pModel, QECOLLISION_MODE_DYNAMIC, 0, "C_DoorCollide", &doorCollision, &collisionInfo);
    flags |= 16;
    GameProp::OnPropSwapIn();
}

void HexovorrGate::OnPropSwapOut() {
    GameProp::OnPropSwapOut();
    parts.SwapOut(pModel);
}

void HexovorrGate::Reset() {
    GameProp::Reset();
    closedTimer = 0.0f;
    SetState(bStartsAsOpen ? STATE_OPEN : STATE_CLOSED, true);
    stateMachine.Update(this);
    flags &= ~0x100000u;
    // Message ignores both open and close while this flag is clear.
    flags |= PROPFLAG_FUNCTIONING;
}

void HexovorrGate::Deinit() {
    GameProp::Deinit();
    stateMachine.Deinit();
}

// Open is taken when closed or closing, so it can turn a closing gate round; ClosingExit then
// restores collision. Close is taken only when fully open with both timers at zero. Accepted or
// not, the message still reaches the base class.
void HexovorrGate::Message(QEMessage* message) {
    const bool functioning = (flags & PROPFLAG_FUNCTIONING) != 0;
    const int state = GetState();
    if (message->id == BOSS_MSG_OPEN && functioning && state != STATE_OPEN && state != STATE_OPENING &&
        state != STATE_COLLISION) {
        SetState(STATE_OPENING);
    } else if (message->id == BOSS_MSG_CLOSE && functioning && state == STATE_OPEN && closedTimer == 0.0f &&
               strikeLockout == 0.0f) {
        SetState(STATE_CLOSING);
    }
    GameProp::Message(message);
}

void HexovorrGate::Update() {
    GameProp::Update();
    const float dt = gUpdateTimeDelta;
    if (closedTimer != 0.0f) {
        closedTimer -= dt;
        // Ends on exactly 0, which the equality tests in Message and ClosedUpdate rely on. The
        // upper limit also cuts long times: a downTime of 45 drops to 30 on the first update.
        closedTimer = closedTimer < 0.0f ? 0.0f : closedTimer > 30.0f ? 30.0f : closedTimer;
    }
    if (strikeLockout > 0.0f) {
        strikeLockout -= dt;
        if (strikeLockout < 0.0f) {
            strikeLockout = 0.0f;
        }
    }
    if (GetState() == STATE_OPENING || GetState() == STATE_CLOSING) {
        ShatterIceCrystals();
    }
    stateMachine.Update(this);
}

void HexovorrGate::Draw() { GameProp::Draw(); }

// ---------------------------------------------------------------- tests

bool HexovorrGate::IsTyWithinGateBounds() const {
    if (!gb.pHeroInterface || !pLocalToWorld) {
        return false;
    }
    Matrix inverse;
    // The box is in the model's own space, so the hero's position is brought there instead of
    // turning the box into the world. Points on the faces count as inside.
    inverse.InverseSimple(pLocalToWorld);
    const QEVector3 p = ApplyMatrix(gb.pHeroInterface->GetPos(), &inverse);
    const QEVector3& lo = gateBox.min;
    const QEVector3& size = gateBox.size;
    return p.x >= lo.x && p.x <= lo.x + size.x && p.y >= lo.y && p.y <= lo.y + size.y && p.z >= lo.z &&
           p.z <= lo.z + size.z;
}

void HexovorrGate::PushHeroOut() {
    // Always along the gate's +Z, whichever side the hero came from. Normalising first keeps the
    // push at kPushOut even for a scaled gate. The matrix is not tested here: callers come only
    // after IsTyWithinGateBounds has returned true, which needs it.
    QEVector3 z = *pLocalToWorld->ZAxis3();
    z.Normalise();
    HurtMessage hurt;
    hurt.Init(HurtMessage::TYPE_KNOCK_BACK, nullptr, z * kPushOut, true, HurtMessage::RUMBLE_STRONG, 0.0f, false,
              true);
    Boss_SendToHero(&hurt);
}

bool HexovorrGate::GateHasCollidedWithHexovorr() {
    if (!strikeTarget) {
        return false;
    }
    // The boss's collision and the gate's own record go off and the door's goes on, so that the
    // probe can meet the door and not the boss or the frame.
    strikeTarget->DisableCollision();
    doorCollision.enabled = 1;
    collisionInfo.enabled = 0;
    QEVector3 centre = strikeTarget->GetPos();
    // Raised by its own radius, the sphere spans from the boss's origin to 300 above it.
    centre.y += 150.0f;
    QECollisionResult results[8];
    // The door is a dynamic item (its own record, swapped in with mode 2):
    // a query of the static lists would never meet it, and the gate could
    // never catch the boss. Only the dynamic lists are asked, so the floor
    // under the body does not come first either.
    const int n = QECollision_SphereCollide(centre, 150.0f, results, 8, QECOLLISION_MODE_DYNAMIC, 0);
    // Only the first result is examined, so a different dynamic item in that place counts as a
    // miss.
    const bool hit = n > 0 && results[0].info && results[0].info->prop == this;
    if (hit) {
        // On a hit, collision stays off until ClosingExit, so the rest of the closing movement
        // does not work against the boss. A miss undoes it at once.
        bStrikeCollisionOff = true;
    } else {
        collisionInfo.enabled = 1;
        strikeTarget->EnableCollision();
    }
    return hit;
}

void HexovorrGate::RestoreStrikeCollision() {
    if (!bStrikeCollisionOff) {
        return;
    }
    bStrikeCollisionOff = false;
    collisionInfo.enabled = 1;
    if (strikeTarget) {
        // The mark stays only if the boss is in its hurt state, which then owns the switch back.
        // In other states it is cleared again and collision is restored here, or nobody would do
        // it.
        strikeTarget->bStruckByGate = true; // the body's Hurt turns its own back on
        if (strikeTarget->GetState() != Hexovorr::STATE_HURT) {
            strikeTarget->bStruckByGate = false;
            strikeTarget->EnableCollision();
        }
    }
}

void HexovorrGate::SendStrike() {
    if (!strikeTarget) {
        return;
    }
    JeepKillMessage kill;
    kill.pSender = this;
    kill.position = GetPos();
    kill.sound = 0;
    kill.value = 1;
    strikeTarget->Message(&kill);
}

bool HexovorrGate::AnimDone() const {
    // No script or no current clip counts as done, so a gate lacking animations moves on instead
    // of staying in a state forever.
    if (!animScript || !animScript->GetCurrentAnim()) {
        return true;
    }
    return (animScript->current.flags & (QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED)) != 0;
}

void HexovorrGate::Play(int anim) { PlayAnim(GetDesc()->anims[anim]); }

// ---------------------------------------------------------------- states

void HexovorrGate::OpenEnter() { Play(HexovorrGateDescriptor::ANIM_OPENED); }

void HexovorrGate::ClosedEnter() {
    Play(HexovorrGateDescriptor::ANIM_CLOSED);
    closedTimer = GetDesc()->downTime;
}

void HexovorrGate::ClosedUpdate() {
    if (IsTyWithinGateBounds()) {
        // The door does not hold the hero while it is pushed out.
        doorCollision.enabled = 0;
        PushHeroOut();
    } else {
        doorCollision.enabled = 1;
    }
    // The timer was counted down earlier in the same Update, so opening starts in the frame it
    // reaches zero.
    if (closedTimer == 0.0f) {
        SetState(STATE_OPENING);
    }
}

void HexovorrGate::OpeningEnter() { Play(HexovorrGateDescriptor::ANIM_OPEN); }

void HexovorrGate::OpeningUpdate() {
    if (AnimDone()) {
        SetState(STATE_OPEN);
    }
}

void HexovorrGate::ClosingEnter() { Play(HexovorrGateDescriptor::ANIM_CLOSE); }

void HexovorrGate::ClosingExit() { RestoreStrikeCollision(); }

void HexovorrGate::ClosingUpdate() {
    if (IsTyWithinGateBounds()) {
        PushHeroOut();
    }
    // The flag and the lockout come first, so the probe, which switches collision, does not run
    // again once this closing has caught the boss. The lockout also makes Message refuse the next
    // close.
    if (strikeTarget && !bStrikeCollisionOff && strikeLockout == 0.0f && GateHasCollidedWithHexovorr()) {
        SendStrike();
        strikeLockout = kStrikeLockout;
    }
    if (AnimDone()) {
        SetState(STATE_CLOSED, true);
    }
}

void HexovorrGate::CollisionEnter() { Play(HexovorrGateDescriptor::ANIM_STRIKE); }

void HexovorrGate::CollisionUpdate() {
    if (animScript && animScript->CheckEvent(0)) {
        SendStrike();
    }
    if (AnimDone()) {
        // Here the timer runs while the gate is open: Message refuses close until these 5 seconds
        // are over.
        closedTimer = 5.0f;
        SetState(STATE_OPEN);
    }
}
