// The mech-fought boss's lifecycle, frame, messages and the outcome of the
// mech's punches.
#include "game/bosses/vederar/Vederar.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSound.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/HurtMessage.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/vederar/BubbleShield.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/effects/hits/HitFX.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "platform/os.h"

namespace {

// Same order as the descriptor's Event enum, because AnimEvent checks events by enum value. The
// null ends the list, as InitEvents is given no count.
const char* const kEvents[VederarDescriptor::EVENT_COUNT + 1] = {
    "Attack", "SideStep", "Land", "Launch", "ForwardStep", "LeftStep", "RightStep", nullptr,
};
// Same order as the RefPoint enum. The two attack hands must stay next to each other, since
// CheckHitHero loops from the left one to the right one.
const char* const kRefPoints[VederarDescriptor::NUM_REF_POINTS] = {
    "r_attackTarget", "r_a343_Attack_L", "r_a343_Attack_R", "r_a343_Foot_L", "r_a343_Foot_R",
};
// Same order as the SubObject enum; EnableAttackObjects picks out the shield scale by its position
// here.
const char* const kSubObjects[VederarDescriptor::NUM_SUB_OBJECTS] = {
    "M_A343_CuddleAttack", "M_A343_VederarShieldScale", "M_A343_HandFlames_L", "M_A343_HandFlames_R",
    "M_A343_VederarJet",
};

} // namespace

// The sixteen rows, in VederarStates.cpp.
const PXStateMachine<Character>::State* Vederar_States();

// Same order as the Anim enum: LoadLine stores the name under the key's index and LoadDone looks
// the animation up under that index, so a key added in one place only would shift the ones after
// it.
const char* const VederarDescriptor::kAnimKeys[ANIM_COUNT] = {
    "IdleAnim",          "RunAnim",          "MeleeIdleAnim",   "MeleeSideStepAnimL",    "MeleeSideStepAnimR",
    "MeleePunchAnim",    "MeleePunch02Anim", "MeleeBlockInAnim", "MeleeBlockLoopAnim",   "MeleeBlockOutAnim",
    "FloorToWallAnim",   "WallRunAnim",      "LaunchAnim",      "MidAirAnim",            "FlipAnim",
    "SkidAnim",          "CoolDownAnim",     "MeleeKnockBackAnim", "CoolDownKnockBackAnim", "TauntAnim",
};

QEPropDescriptor* VederarDescriptor_Create() {
    return PXPropExCreationRow<VederarDescriptor, Vederar>::CreateDescriptor();
}

QEProp* Vederar_Create(QEPropDescriptor* descriptor) {
    return PXPropExCreationRow<VederarDescriptor, Vederar>::CreateProp(descriptor);
}

// ---------------------------------------------------------------- descriptor

void VederarDescriptor::Init() {
    BossDescriptor::Init();
    // Set after the base Init so that 9 stands as the default until a data line replaces it.
    maxHealth = HITS;
    for (int i = 0; i < ANIM_COUNT; i++) {
        animNames[i] = nullptr;
        anims[i] = nullptr;
    }
    for (s32& r : refPoints) {
        r = -1;
    }
    for (s32& s : subObjects) {
        s = -1;
    }
    isHitSound = heroIsHitSound = spinSound = 0;
}

bool VederarDescriptor::LoadLine(QEIniLine* line) {
    // The chain stops at the first reader that accepts the line, so the base class has first claim
    // on a key.
    if (BossDescriptor::LoadLine(line) || PXSound_LoadLine(line, "vederarIsHitSound", &isHitSound) ||
        PXSound_LoadLine(line, "radizuIsHitSound", &heroIsHitSound) ||
        PXSound_LoadLine(line, "vederarSpinSound", &spinSound)) {
        return true;
    }
    for (int i = 0; i < ANIM_COUNT; i++) {
        if (line->LoadString(kAnimKeys[i], &animNames[i])) {
            return true;
        }
    }
    return false;
}

void VederarDescriptor::LoadDone() {
    BossDescriptor::LoadDone();
    if (maxHealth != HITS) {
        // The fight always starts at 9 hits (Reset): another bar maximum
        // never shows full.
        OSReport("Vederar: \"%s\" has MaxHealth %d; the fight has %d hits\n", name ? name : "?", maxHealth, (int)HITS);
    }
    if (pAnimScript) {
        for (int i = 0; i < ANIM_COUNT; i++) {
            // A key that was never given leaves a null animation. Without an anim script the nulls
            // from Init stay.
            anims[i] = animNames[i] ? pAnimScript->GetAnim(animNames[i]) : nullptr;
        }
        pAnimScript->InitEvents((const char**)kEvents);
    }
    colObjDesc.radius = colObjDesc.heightOffset = collisionRadius;
    for (int i = 0; i < NUM_REF_POINTS; i++) {
        // Model indices are looked up once here; -1 marks a point as missing, and the code that
        // uses one tests for that first.
        refPoints[i] = pModel ? pModel->GetRefPointIndex(kRefPoints[i]) : -1;
    }
    for (int i = 0; i < NUM_SUB_OBJECTS; i++) {
        subObjects[i] = pModel ? pModel->GetSubObjectIndex(kSubObjects[i]) : -1;
    }
}

// ---------------------------------------------------------------- lifecycle

void Vederar::Init() {
    Boss::Init();
    stateTimer = 0.0f;
    bPunchLanded = bForcedLaunch = false;
    bSideStepLeft = true;
    pathID = -1;
    // These chances hold until a state sets its own. Chasing, melee idle, cool-down and taunt do;
    // the other states keep whatever the previous one left.
    blockChance = 50;
    sideStepChance = 25;
    spinVoice = 0;
    onDeath.Clear();
    centrePoint = wallTarget = wallPoint = heroTarget = QEVector(0.0f, 0.0f, 0.0f);
    shield = nullptr;
    wallPath = nullptr;
    blockPhase = 0;
    wallIterator.Init();
    stateMachine.Init(Vederar_States(), this, nullptr);
}

bool Vederar::LoadLine(QEIniLine* line) {
    return Boss::LoadLine(line) || line->LoadInt("pathID", &pathID) || line->LoadVector3("CentrePoint", &centrePoint) ||
           onDeath.LoadLine(line, "OnDeath");
}

void Vederar::LoadDone() {
    Boss::LoadDone();
    shadow.Init(pModel, 500.0f, nullptr, 500.0f, this);
    shadow.SetEnabled(true);
    // The field's address is handed over so that it can be filled in later, which is why each use
    // of shield tests it for null.
    Boss_CreateDeferred("BubbleShield", (QEProp**)&shield);
    EnableAttackObjects(false);
}

void Vederar::Resolve() {
    Boss::Resolve();
    wallPath = Boss_ResolvePath(pathID);
    if (wallPath) {
        // The run goes round the arena one way, so the path loops and neither bounces nor
        // reverses.
        wallIterator.SetTo(wallPath, 0);
        wallIterator.bLoop = true;
        wallIterator.bBounce = false;
        wallIterator.bBiDirectional = false;
    } else {
        OSReport("Vederar: pathID %d is no wall path: the boss fights close up only\n", pathID);
    }
}

void Vederar::Reset() {
    Character::Reset();
    // Health and the bar are both set from HITS, not from maxHealth, so they agree whatever the
    // data says.
    health = VederarDescriptor::HITS;
    stateTimer = 0.0f;
    bPunchLanded = false;
    bSideStepLeft = true;
    blockChance = 50;
    sideStepChance = 25;
    // Leaving the leap stops its sound but does not hide the attack objects; FlipEnter normally
    // does that. A reset in mid-leap has to hide them here.
    EnableAttackObjects(false);
    PXSound_Stop(&spinVoice);
    ResetBossHealth((float)VederarDescriptor::HITS);
    SetState(STATE_IDLE);
}

void Vederar::Deinit() {
    // Uses the same address as LoadDone did, so that a creation still pending does not write into
    // this object after it is gone.
    Boss_CancelDeferred((QEProp**)&shield);
    PXSound_Stop(&spinVoice);
    Boss::Deinit();
    wallIterator.Deinit();
    shadow.Deinit();
}

void Vederar::Update() {
    UpdateTargetInfo();
    Boss::Update();
    if (!IsState(STATE_IDLE) && !HeroDying()) {
        SendCamera(MSG_GC2_LOCK_ON_ENTER);
        // The message carries the position of this moment, so it is sent again on each update
        // outside idle to keep the camera on a moving boss.
        SendCameraTarget();
    }
    if (AnimEvent(VederarDescriptor::EVENT_LEFT_STEP)) {
        AddFootEffect(RefPos(VederarDescriptor::REF_FOOT_L), 1.0f);
    }
    if (AnimEvent(VederarDescriptor::EVENT_RIGHT_STEP)) {
        AddFootEffect(RefPos(VederarDescriptor::REF_FOOT_R), 1.0f);
    }
    if (shield) {
        Matrix m;
        const int point = GetDesc()->refPoints[VederarDescriptor::REF_ATTACK_TARGET];
        // Done after Boss::Update, so the bubble takes the placement this update produced. If the
        // point or its matrix is not available, the boss's own matrix serves instead.
        if (pModel && point >= 0 && pModel->GetRefPointWorldMatrix(point, &m)) {
            shield->SetMatrix(&m);
        } else if (pLocalToWorld) {
            shield->SetMatrix(pLocalToWorld);
        }
    }
}

void Vederar::Draw() { Boss::Draw(); }

// ---------------------------------------------------------------- helpers

QEVector3 Vederar::GetTargetPos() {
    const int point = GetDesc()->refPoints[VederarDescriptor::REF_ATTACK_TARGET];
    if (pModel && point >= 0) {
        return pModel->GetRefPointWorldPosition(point);
    }
    // Without the model point, the boss's position raised by its collision offset stands in, so
    // punches and target requests still get a position.
    return GetPos() + QEVector(0.0f, GetDesc()->collisionOffsetY, 0.0f);
}

QEVector3 Vederar::RefPos(int point) {
    // The argument is a RefPoint value, which this table turns into the model's own index.
    const int i = GetDesc()->refPoints[point];
    return pModel && i >= 0 ? pModel->GetRefPointWorldPosition(i) : GetPos();
}

void Vederar::EnableAttackObjects(bool bOn) {
    VederarDescriptor* d = GetDesc();
    // The model test sits in the loop condition, so without a model the loop is skipped but the
    // flag below is still updated.
    for (int i = 0; pModel && i < VederarDescriptor::NUM_SUB_OBJECTS; i++) {
        if (d->subObjects[i] >= 0) {
            // The shield scale is passed false even when the rest are switched on.
            const bool bShow = bOn && i != VederarDescriptor::SUB_SHIELD_SCALE;
            pModel->EnableSubObject(SUBOBJECT_MESH, d->subObjects[i], bShow, SUBOBJECT_FLAG_HIDDEN);
        }
    }
    // Kept as the boss always set it, though nothing in the game reads it.
    flags = bOn ? (flags | PROPFLAG_ATTACK_OBJECTS) : (flags & ~(u32)PROPFLAG_ATTACK_OBJECTS);
}

bool Vederar::HeroDying() const { return gb.pHeroInterface && gb.pHeroInterface->IsDieing(); }

// With no hero the boss's own position stands in and the distance is zero. The chase then goes
// straight to a punch, which CheckHitHero drops because there is no hero.
QEVector3 Vederar::HeroPos() const { return gb.pHeroInterface ? gb.pHeroInterface->GetPos() : GetPos(); }

void Vederar::SendCamera(int id) {
    if (GameCameraBase* camera = gb.GetCamera()) {
        camera->SimpleMessage(id);
    }
}

void Vederar::SendCameraTarget() {
    if (GameCameraBase* camera = gb.GetCamera()) {
        LockOnPropSetTargetPosMessage m;
        m.Init(GetPos(), this);
        camera->Message(&m);
    }
}

// The limits must match those in SelectState. Health 8 gives 9, 5 gives 6 and 2 gives 3.
int Vederar::BandTop() const { return health > 6 ? 9 : (health >= 4 ? 6 : 3); }

void Vederar::SelectState() {
    // Melee idle, cool-down and the leap turn the bubble off; this brings it back whenever a new
    // tactic is chosen.
    if (shield) {
        shield->TurnOn();
    }
    // SkidUpdate reads this flag before it calls here, so clearing it now ends the effect of one
    // forced leap and keeps it from reaching the next.
    bForcedLaunch = false;
    if (!HeroDying()) {
        SendCamera(MSG_GC2_LOCK_ON_ENTER);
    }
    // Without a wall path the wall run has nowhere to go: close combat.
    const bool bWall = wallPath && (health > 6 ? false : (health >= 4 ? true : QERand_Int(0, 100) > 50));
    // Health 7 to 9 stays close and 4 to 6 takes the wall. Below 4, a roll of 51 to 99 takes the
    // wall, 49 chances in 100.
    SetState(bWall ? STATE_MOVE_TO_WALL : STATE_MOVE_TO_TARGET);
}

void Vederar::CheckHitHero() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    // An "Attack" event may span frames: a strike that landed is done.
    if (!hero || !pModel || bPunchLanded) {
        return;
    }
    VederarDescriptor* d = GetDesc();
    const QEVector3 centre = hero->GetCollideCentre();
    for (int hand = VederarDescriptor::REF_ATTACK_L; hand <= VederarDescriptor::REF_ATTACK_R; hand++) {
        const int point = d->refPoints[hand];
        if (point < 0) {
            continue;
        }
        const QEVector3 at = pModel->GetRefPointWorldPosition(point);
        const float reach = hero->GetCollideRadius() + pModel->GetRefPointRadius(point);
        // Compares squared lengths, which needs no square root. With a hero radius of 50 and a
        // hand radius of 30, the hand reaches up to 80 units, tested as 6400.
        if ((centre - at).Dot() > reach * reach) {
            continue;
        }
        QEVector3 knock = centre - at;
        // Dropping the height keeps the push horizontal. An offset of (30, 20, 40) becomes (30, 0,
        // 40) with length 50, and scaling by 1800 / 50 gives (1080, 0, 1440). A hand directly
        // above or below the centre gives no push instead of a division by zero.
        knock.y = 0.0f;
        const float len = sqrtf(knock.Dot());
        knock = len > 0.0001f ? knock * (HAND_KNOCK_BACK / len) : QEVector(0.0f, 0.0f, 0.0f);
        HurtMessage hurt;
        hurt.Init(HurtMessage::TYPE_KNOCK_BACK, this, knock, false, HurtMessage::RUMBLE_STRONG, HAND_DAMAGE, false,
                  true);
        hurt.soundID = d->heroIsHitSound;
        hero->Message(&hurt);
        QEVector3 heroAt = hero->GetPos();
        if (hurt.soundID > 0) {
            PXSound_Play3d(hurt.soundID, &heroAt);
        }
        // Besides stopping a second hurt, this makes PunchUpdate end in a taunt. PunchEnter and
        // AirAttackEnter clear it.
        bPunchLanded = true;
        return; // one hurt a punch, however many hands reach
    }
}

// Shows the block but leaves health and state to the caller. A pulse settles at 0.4, so a bubble
// that was off, as in melee idle, is visible again afterwards.
void Vederar::Block(const QEVector3& at) {
    HitFX_ServiceSpawn(gb.pHitFX, at, 1.0f, HitFX::KIND_BLOCK);
    if (shield) {
        shield->Pulse();
    }
}

// Decides in a fixed order: a state that is not open blocks outright, then comes the block roll,
// then the side-step roll, and only a punch that passes all three costs a hit.
void Vederar::PunchOutcome(RadizuPunchMsg* punch) {
    // The sender may leave the hit position null; the boss's target point is used then.
    const QEVector3 at = punch->pHitPos ? *punch->pHitPos : GetTargetPos();
    const int state = GetState();
    if (state != STATE_MELEE_IDLE && state != STATE_COOL_DOWN && state != STATE_MOVE_TO_TARGET &&
        state != STATE_TAUNT) {
        Block(at); // the bubble takes it
        return;
    }
    // Rolls of 0 to 99 against "at most the chance": a chance of 0 still
    // passes on a roll of 0, as the boss always has.
    if (QERand_Int(0, 100) <= blockChance) {
        SetState(STATE_MELEE_BLOCK);
        Block(at);
        return;
    }
    // A second, separate roll. In melee idle (10 and 0) a punch gets through 89% × 99%, about 88
    // times in 100; during a taunt (90 and 90) only 9% × 9%, less than once in 100.
    if (QERand_Int(0, 100) <= sideStepChance) {
        SetState(STATE_MELEE_SIDE_STEP);
        Block(at);
        return;
    }
    QEVector3 self = GetPos();
    if (GetDesc()->isHitSound > 0) {
        PXSound_Play3d(GetDesc()->isHitSound, &self);
    }
    // Keeps health from going below zero. The death steps inside run only on the hit that takes it
    // from 1 to 0, so onDeath is not sent again by a later punch.
    if (health > 0) {
        health--;
        DecrementBossHealth();
        for (int i = 0; i < 3; i++) {
            HitFX_ServiceSpawn(gb.pHitFX, at + QERand_Box(60.0f), 1.0f, HitFX::KIND_HIT);
        }
        if (health == 0) {
            if (shield) {
                shield->TurnOff();
            }
            SendCamera(MSG_GC2_LOCK_ON_EXIT);
            onDeath.Send(this);
            HideBossHealth();
            SendCamera(1179); // the "Radizu" distance set
        }
    }
    // The last hit also goes through the knock-back; KnockBackUpdate sees zero health and returns
    // the boss to idle.
    SetState(STATE_KNOCK_BACK);
}

void Vederar::AttackIntent(QEMessage* message) {
    const int state = GetState();
    // Before "FunctionOn" (state 0) the boss waits: an intent must not start
    // the fight without its bar and camera.
    if (state != STATE_MOVE_TO_TARGET && state != STATE_MELEE_IDLE && state != STATE_TAUNT) {
        // Cool-down is not in the list either: there the boss can be punched but does not react to
        // an intent.
        return;
    }
    AttackIntentMessage* intent = (AttackIntentMessage*)message;
    if (intent->bBlockable && QERand_Int(0, 100) <= blockChance) {
        SetState(STATE_MELEE_BLOCK);
    } else if (sideStepChance != 0) {
        // The side-step chance is not rolled here; any value but zero makes the step certain.
        // While chasing (60 and 85), a blockable attack is blocked 61 times in 100 and otherwise
        // side-stepped. In melee idle the zero keeps the boss in place.
        SetState(STATE_MELEE_SIDE_STEP);
    }
}

// ---------------------------------------------------------------- messages

void Vederar::Message(QEMessage* message) {
    // Cases that break go on to Boss::Message below; cases that return end here and the base class
    // does not see them.
    switch (message->id) {
    case BOSS_MSG_FUNCTION_ON:
        // A repeat during the fight starts nothing new, but is still passed to the base class.
        if (IsState(STATE_IDLE)) {
            if (shield) {
                shield->TurnOn();
            }
            SendCameraTarget();
            SendCamera(1194); // the "RadizuBoss" distance set
            ShowBossHealth();
            SelectState();
        }
        break;
    case MSG_RADIZU_PUNCH:
        PunchOutcome((RadizuPunchMsg*)message);
        return;
    case AttackIntentMessage::kId:
        AttackIntent(message);
        return;
    case TargetRequestMsg::kIdAlt:
        // An idle boss adds no answer, so it does not offer itself as a target before the fight.
        // The position request below is answered in any state.
        if (!IsState(STATE_IDLE)) {
            TargetRequestMsg::TargetNode node;
            node.pos = node.pos2 = GetTargetPos();
            node.pProp = this;
            node.flags[0] = node.flags[1] = node.flags[2] = node.flags[3] = 0;
            ((TargetRequestMsg*)message)->answers.Add(node);
        }
        return;
    case MSG_TARGET_POSITION_REQUEST: {
        TargetPositionRequest* r = (TargetPositionRequest*)message;
        r->bAnswered = 1;
        r->position = GetTargetPos();
        return;
    }
    case BOSS_MSG_HERO_DIED:
        if (IsState(STATE_IDLE)) {
            return;
        }
        // The boss regains the hits lost in its current band only: a hero who dies with it at 5
        // meets it again at 6, not 9. The bar is reset to the same value before a tactic is
        // chosen.
        health = BandTop();
        ResetBossHealth((float)health);
        SelectState();
        break;
    case BOSS_MSG_HERO_RESPAWNED:
        SendCamera(1194);
        break;
    case MSG_GC2_CAN_DRAW_LOCK_ON_TARGET:
        ((CanDrawLockOnTargetMessage*)message)->bMayDraw = 0;
        return;
    default:
        break;
    }
    Boss::Message(message);
}
