// What the mech does with the messages it is sent, its damage and the
// windows in which it cannot be hurt, the Hurt, Death and Respawn states,
// and the six places where drop-ship troopers cling to it.
#include <math.h>

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "game/camera/PXCamera.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Zu.h"
#include "game/mech/Radizu.h"
#include "game/mech/RadizuBay.h"
#include "game/mech/RadizuWeaponSelectScreen.h"
#include "game/props/mission/CheckPoint.h"
#include "game/actors/CharacterServices.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/props/base/IceCrystalList.h"

namespace {

// The ids of the table that have no shared name.
enum {
    MSG_HERO_RESPAWNED = 84,
    MSG_IN_GAME_START = 133,
    MSG_HERO_MOVEMENT_OFF = 258,
    MSG_HERO_MOVEMENT_ON = 259,
    MSG_ENABLE = 277,
    MSG_DISABLE = 278,
    MSG_FIRE = 340,
    MSG_DONT_FIRE = 403,
    MSG_CUTSCENE_STOPPED = 119,
    MSG_CUTSCENE_STARTED = 118,
    MSG_SET_INVINCIBLE = 398,
    MSG_DRAW_BODY_ON = 164,
    MSG_DRAW_BODY_OFF = 165,
    MSG_ADD_HEALTH = 64,
    MSG_FULL_HEALTH = 65,
    MSG_CHANGE_ENERGY = 112,
    MSG_MOVE_HOME = 301,
    MSG_DIE = 342,
    MSG_MECH_HIT = 230,
    MSG_THROW_NEAREST_CAR = 317,
};

// This window starts when Hurt ends, or at once for a hit taken under water, where TakeDamage does
// not enter Hurt.
constexpr float kHurtInvulnerability = 0.5f;
constexpr int kHurtReply = 500;
// Compared with wiggle, which runs from 0 to 1. Above this limit DetachFrillCheck answers true.
constexpr float kWiggleLimit = 0.7f;
constexpr float kPi = 3.14159265f;

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

struct ChangeEnergyMessage : QEMessage {
    s32 word;
    // Added to power and clamped to 0..1, so a negative amount drains it.
    f32 amount;
};

// 230: a hit from another mech; its sender follows the usual word.
struct MechHitMessage : QEMessage {
    s32 word;
    QEProp* pSender;
};

} // namespace

// ---------------------------------------------------------------- frill nodes

void RadizuFrillNode::Init() {
    bOccupied = false;
    spare = 0;
    nodeIndex = -1;
    matrix = Matrix::identity;
    value = 60.0f;
}

// Keeps nodeIndex and value, so the place stays bound to its node and is only emptied.
void RadizuFrillNode::Reset(QEVector3*) {
    bOccupied = false;
    matrix = Matrix::identity;
}

// Joins two sources: the animation fills the whole matrix, then the translation is overwritten
// with the node's world position. FindAvailableFrillNodeIndex needs both parts fresh, as it reads
// the axis in m[8..10] and the position in m[12..14].
void RadizuFrillNode::UpdateMatrix(Model* model) {
    if (!IsValid() || !model) {
        return;
    }
    if (Animation* anim = model->GetAnimation()) {
        // An index beyond this animation's nodes skips the calculation: the axes of the last
        // matrix stay and only the position is renewed.
        if (nodeIndex < anim->GetNmbrOfNodes()) {
            short node = (short)nodeIndex;
            anim->CalculateMatrices(&matrix, 1, &node, nullptr);
        }
    }
    const QEVector3 at = model->GetNodeWorldPosition(nodeIndex);
    matrix.m[12] = at.x;
    matrix.m[13] = at.y;
    matrix.m[14] = at.z;
    matrix.m[15] = 1.0f;
}

// Returns the first free place in index order, not the nearest, whose outward axis points to the
// same side as the caller, or -1 when none does. With the axis at (0, 0, 1), a caller offset by
// (300, 0, 300) gives a dot product of about 0.71 and fits, while (0, 0, -300) gives -1 and is
// passed over. Nothing is reserved here: bOccupied has to be set by whoever takes the place.
int Radizu::FindAvailableFrillNodeIndex(const QEVector3& from) {
    for (int i = 0; i < kFrillNodes; i++) {
        const RadizuFrillNode& n = frillNodes[i];
        if (!n.IsValid() || n.bOccupied) {
            continue;
        }
        QEVector3 out = QEVector(n.matrix.m[8], n.matrix.m[9], n.matrix.m[10]);
        QEVector3 to = from - QEVector(n.matrix.m[12], n.matrix.m[13], n.matrix.m[14]);
        const float lo = sqrtf(out.Dot()), lt = sqrtf(to.Dot());
        // A zero vector is left as it is instead of being divided by zero. Its dot product is then
        // 0, which still passes the test below, so a caller exactly at the node is accepted.
        if (lo > 0.0f) {
            out = out * (1.0f / lo);
        }
        if (lt > 0.0f) {
            to = to * (1.0f / lt);
        }
        if (out.Dot(to) >= 0.0f) {
            return i;
        }
    }
    return -1;
}

int Radizu::GetFrillAttackCount() const {
    int n = 0;
    for (const RadizuFrillNode& f : frillNodes) {
        n += f.IsValid() && f.bOccupied ? 1 : 0;
    }
    return n;
}

// Any one of these conditions is enough. The check only reads state: it neither frees a place nor
// clears wiggle.
bool Radizu::DetachFrillCheck() {
    const int s = GetState();
    return !bBoarded || wiggle > kWiggleLimit || s == STATE_FINISH || s == STATE_DEATH || s == STATE_RESPAWN ||
           s == STATE_WATER_SURFACE || s == STATE_UNDER_WATER || !IsActive();
}

// Turns circling of the left stick into wiggle, a value from 0 to 1. The angle moved in this step
// is scaled to what it would be over a sixth of a second, then divided by pi, so half a turn in
// that time counts as 1. At dt = 1/60 a step of 0.314 radians gives 0.314 * 10 / pi = 1, and with
// a rate of 0.1 wiggle climbs from 0 to 0.1.
void Radizu::UpdateWiggleRate(float rate) {
    const float dt = gUpdateTimeDelta;
    // The spin is measured per step: a paused frame has none.
    if (dt <= 0.0f) {
        return;
    }
    PXInput* in = gb.inputs.pGlobalInput ? gb.inputs.pGlobalInput : GetInput();
    if (!in) {
        return;
    }
    const float x = in->leftStickX, y = in->leftStickY;
    // Near the centre the stick's angle means nothing, so wiggle fades towards 0 instead.
    // wiggleAngle is kept, and the next push is measured from it.
    if (fabsf(x) < 0.2f && fabsf(y) < 0.2f) {
        wiggle = PXMath_Smooth(wiggle, 0.0f, 6.0f, dt);
        return;
    }
    const float a = atan2f(x, y);
    // The smallest angle is needed because atan2f jumps from pi to -pi: a tiny movement across
    // that seam would otherwise read as almost a full turn.
    const float d = fabsf(PXMath_GetSmallestAngle(wiggleAngle, a));
    wiggleAngle = a;
    // The target can be far above 1, up to 10 for a half turn in one step at dt = 1/60, so the
    // clamp is what keeps wiggle in range.
    wiggle = Clamp01(wiggle + rate * (d * (0.16666667f / dt) / kPi - wiggle));
}

// Each clinging trooper takes a sixth of the speed, down to a floor of 0.3. Three leave 0.5 and
// four leave 0.33; five would leave 0.17 and six 0, so both get 0.3.
float Radizu::GetSpeedScale_FrillAttachment() const {
    const float s = (6.0f - (float)frillCount) / 6.0f;
    return s > 0.3f ? s : 0.3f;
}

// ---------------------------------------------------------------- damage

bool Radizu::IsInvincible() {
    const int s = GetState();
    if (s < STATE_IDLE || s > STATE_OTHER) {
        return true;
    }
    return invulnerableTime > 0.0f || bHurt;
}

// Keeps only the horizontal part of the push. A weak push keeps its direction and is lengthened to
// kMinKnockBack; the push back from the facing is for a vector with no horizontal part, such as a
// blow from straight above. Strong pushes are not capped.
void Radizu::SetKnockBack(const QEVector3& v) {
    QEVector3 flat = QEVector(v.x, 0.0f, v.z);
    const float len = sqrtf(flat.Dot());
    if (len < kMinKnockBack) {
        // Too weak (or no direction): straight back from the facing.
        flat = len > 0.0f ? flat * (kMinKnockBack / len)
                          : PXMath_GetDirection(movement.rotation.y) * -kMinKnockBack;
    }
    knockBack = QEVector(flat, 0.0f);
}

// The amount is a fraction of full health, which is 1. With the default damageUnit of 0.025, forty
// single-unit hits empty it, and the cut at 0.001 removes any rounding remainder. No invincibility
// is tested here, so callers that respect it must ask first. Reaching zero does not pick a
// different state at this point.
void Radizu::TakeDamage(float amount) {
    health -= amount;
    if (health < 0.001f) {
        health = 0.0f;
    }
    // Under water the mech keeps its swimming state. HurtExit will not run for this hit, so the
    // window it would open is opened here.
    if (GetState() == STATE_UNDER_WATER) {
        invulnerableTime = kHurtInvulnerability;
    } else {
        SetState(STATE_HURT, true);
    }
}

// ---------------------------------------------------------------- messages

void Radizu::Message(QEMessage* message) {
    RadizuDescriptor* d = GetDesc();
    switch (message->id) {
    case INPUT_MESSAGE_ID: {
        InputMessage* input = (InputMessage*)message;
        input->bHandled = HandleInputMessage(input->controller) ? 1 : 0;
        return;
    }
    case MSG_HERO_RESPAWNED:
        // RespawnUpdate broadcasts this same id to the driver. The mech has left STATE_DEATH by
        // then, so an echo of it cannot reset the mech a second time.
        if (GetState() == STATE_DEATH) {
            ResetStatus();
            UpdateRefPoints();
            if (!bActivateAtLevelStart) {
                SetState(STATE_APPEAR, true);
                TeleportPos(movement.startPosition.ToVector3(), nullptr);
            }
        }
        break;
    case QEPROP_MSG_UPDATE_ON:
        // One-time setup, put off until the mech first updates. Later UPDATE_ON messages skip it,
        // so they do not force the parked animation on a mech in use.
        if (bFirstUpdate) {
            bFirstUpdate = false;
            if (flags & PROPFLAG_COLLIDE_ON) {
                EnableCollision();
            }
            SetAnimRadizu(d->anims.anims[RadizuAnims::PARKED], 0.0f, 1.0f, true);
            UpdateRefPoints();
        }
        break;
    case MSG_IN_GAME_START:
        // Puts the hero straight into the mech at level start through STATE_START with
        // bQuickStart, without going through SwitchToRadizu.
        if (bActivateAtLevelStart && IsActive() && gb.pHeroInterface && !bBoarded) {
            pDriver = (Zu*)gb.pHeroInterface->GetProp();
            bQuickStart = true;
            SetState(STATE_START, true);
            UpdateCameraInfo();
            if (PXCamera* cam = GetCamera()) {
                cam->ResetCamera();
            }
            SendCamera(1075);
        }
        break;
    case MSG_HERO_MOVEMENT_OFF:
    case MSG_HERO_MOVEMENT_ON:
        bPlayerControl = message->id == MSG_HERO_MOVEMENT_ON;
        // Losing player control also takes the mech off the list of things to attack, and
        // regaining it puts it back. The driver gets the same message.
        if (gb.pAttackManager) {
            gb.pAttackManager->SetAttackable(this, bPlayerControl);
        }
        if (pDriver) {
            pDriver->SimpleMessage(message->id);
        }
        break;
    case PROPFLAG_MSG_FUNCTION_ON:
        if (!bBoarded && CanZuEnterRadizu() && gb.pHeroInterface) {
            pDriver = (Zu*)gb.pHeroInterface->GetProp();
            SwitchToRadizu();
        }
        return;
    case PROPFLAG_MSG_FUNCTION_OFF:
        if (bBoarded) {
            SwitchFromRadizu(false);
        }
        return;
    case MSG_ENABLE:
    case MSG_DISABLE:
        if (bBoarded) {
            bDrawBody = message->id == MSG_ENABLE;
        }
        break;
    case MSG_FIRE:
    case MSG_DONT_FIRE:
        bWeaponsAllowed = message->id == MSG_FIRE;
        return;
    default:
        break;
    }
    if (!(flags & PROPFLAG_UPDATING)) {
        Character::Message(message);
        return;
    }
    switch (message->id) {
    case MSG_CUTSCENE_STOPPED:
        if (bBoarded) {
            bDrawBody = true;
            SetState(STATE_IDLE, true);
            UpdateCameraInfo();
        }
        break;
    case MSG_CUTSCENE_STARTED:
        bDrawBody = false;
        RadizuWeaponHud_EnableRadizuWeaponSelectionScreen(false);
        break;
    case MSG_SET_INVINCIBLE:
        // Set, not added: a repeat starts the five afresh.
        invulnerableTime = 5.0f;
        break;
    case MSG_KNOCK:
        if (!IsInvincible() && bBoarded) {
            // The push has to be stored before TakeDamage, because the change to STATE_HURT leads
            // to HurtEnter, which launches the mech with knockBack.
            SetKnockBack(((KnockMessage*)message)->velocity);
            TakeDamage(d->damageUnit);
        }
        break;
    case HurtMessage::ID: {
        HurtMessage* hurt = (HurtMessage*)message;
        // bIgnoreInvincible overrides the invincible windows only. An empty mech, or one in
        // STATE_FINISH, still refuses the hit.
        if (GetState() != STATE_FINISH && bBoarded && (!IsInvincible() || hurt->bIgnoreInvincible)) {
            attackerPos = QEVector(hurt->sourcePos, 1.0f);
            SetKnockBack(hurt->knockBack);
            // A reply written into the sender's own message. A refused hit leaves the field
            // untouched, so the sender can tell the two apart.
            hurt->soundID = kHurtReply;
            TakeDamage(hurt->amount * d->damageUnit);
        }
        break;
    }
    case MSG_COLLECT_ME: {
        CollectMeMsg* collect = (CollectMeMsg*)message;
        if (collect->bClaim && collect->pItem) {
            StartCollectionScreen(collect->pItem);
        }
        break;
    }
    case MSG_LOOK_REQUEST: {
        LookRequestMsg* look = (LookRequestMsg*)message;
        if (IsActive() && look->answers.added < 10) {
            const QEVector3 at = pModel ? pModel->GetCentre() : GetPos();
            LookRequestMsg::LookNode node = {at, at, this};
            look->answers.Add(node);
        }
        break;
    }
    case MSG_STABLE_REPOSITION_HERO: {
        StableRepositionHero* to = (StableRepositionHero*)message;
        // Only the yaw is taken over, so the mech arrives upright.
        QEVector3 rot = QEVector(0.0f, to->yaw, 0.0f);
        TeleportPos(to->position, &rot);
        UpdateZuPosition();
        if (to->bResetCamera) {
            SendCamera(1137);
        }
        break;
    }
    case MSG_IS_WITHIN: {
        IsWithInMessage* ask = (IsWithInMessage*)message;
        if (ask->bAnswer) {
            return; // answered already: only
        }
        ask->bAnswer = bHeroNear ? 1 : 0;
        break;
    }
    case MSG_SPAWN_ICE:
        if (gCharacterServices.SpawnIceCrystal && gb.pIceCrystalDesc) {
            QEProp* crystal = gCharacterServices.SpawnIceCrystal(gb.pIceCrystalDesc, GetPos(),
                                                                 QEVector(0.0f, 1.0f, 0.0f), this, 6.0f);
            ((SpawnIceMessage*)message)->pSpawned = crystal;
            if (crystal) { // an empty pool makes none
                IceCrystalList_Shatter(crystal);
            }
        }
        break;
    case MSG_DRAW_BODY_ON:
    case MSG_DRAW_BODY_OFF:
        bDrawBody = message->id == MSG_DRAW_BODY_ON;
        break;
    case MSG_ADD_HEALTH:
        // Adds a quarter without passing full: 0.5 becomes 0.75, and 0.9 becomes 1.
        health = health + 0.25f < 1.0f ? health + 0.25f : 1.0f;
        break;
    case MSG_FULL_HEALTH:
        health = 1.0f;
        break;
    case MSG_CHANGE_ENERGY:
        power = Clamp01(power + ((ChangeEnergyMessage*)message)->amount);
        break;
    case MSG_MOVE_HOME: {
        RadizuBay* bay = RadizuBay::GetCurrent();
        // An empty mech goes back to the current bay only if that bay is its own. Without a match
        // it stays where it is, but still goes on to STATE_FINISH below.
        if (!bBoarded && bay && bay->radizuID == id) {
            Reset();
            bay->MoveRadizuToHere(true);
        }
        // On a boarded mech too, as the level asks: the rider is put out.
        // Kept as the game has it.
        health = 0.0f;
        SetState(STATE_FINISH, true);
        break;
    }
    case MSG_DIE:
        health = 0.0f;
        SetState(STATE_FINISH, true);
        break;
    case MSG_MECH_HIT: {
        MechHitMessage* hit = (MechHitMessage*)message;
        // A mech must not be hurt by its own blow, and one already at zero health is not sent back
        // into Hurt. Unlike the knock and hurt messages, this one also counts on a mech without a
        // rider.
        if (!IsInvincible() && hit->pSender != this && health > 0.0f) {
            TakeDamage(d->damageUnit);
        }
        break;
    }
    case MSG_TARGET_POSITION_REQUEST: {
        TargetPositionRequest* ask = (TargetPositionRequest*)message;
        ask->bAnswered = bBoarded ? 1 : 0;
        // The position is blurred by up to 600 units in a random direction, so whoever aims by it
        // does not hit dead centre each time. It is filled in even when bAnswered is 0.
        ask->position = GetPos() + QERand_UnitVector() * QERand_Float(0.0f, 600.0f);
        return;
    }
    case MSG_THROW_NEAREST_CAR:
        TakeDamage(d->damageUnit);
        return;
    default:
        break;
    }
    Character::Message(message);
}

// The item must not be null. It is told that it is being collected from a vehicle, and where,
// before the HUD opens its screen for it.
void Radizu::StartCollectionScreen(QEProp* item) {
    CollectableControlMsg control;
    control.Init(GetPos(), CollectableControlMsg::STATE_IN_VEHICLE);
    item->Message(&control);
    if (gHudServices.HudStartCollectorScreen) {
        gHudServices.HudStartCollectorScreen(item);
    }
}

// ---------------------------------------------------------------- Hurt

void Radizu::HurtEnter() {
    // Blocks further hits through IsInvincible until HurtExit clears it.
    bHurt = true;
    bHurtInDeepWater = false;
    airControlDamping = 0.0f;
    SetDesiredVelocityHoriz(knockBack.ToVector3(), kStopAccel);
    const QEVector3 pos = GetPos();
    const QEVector3 to = attackerPos.ToVector3() - pos;
    // An attacker directly above or below gives no horizontal direction to turn to, so the present
    // facing is kept.
    if (to.x * to.x + to.z * to.z > 0.0f) {
        yawTarget = PXMath_GetYaw(to); // to face the attacker
    } else {
        yawTarget = movement.rotation.y;
    }
    SetAnimRadizu(GetDesc()->anims.anims[RadizuAnims::HURT], 0.2f, 1.0f, true);
}

// Lets the push run out by asking for zero horizontal speed, while the mech turns to the yaw
// picked in HurtEnter. The exits at the end are tried in order: finishing first, then water, then
// Idle or Sleep.
void Radizu::HurtUpdate() {
    float depth = 0.0f;
    // Runs at most once per Hurt. Gravity is switched off so that the mech does not sink while
    // stunned, and the flag tells HurtExit to switch it on again.
    if (!bHurtInDeepWater && InWaterDepth(&depth) && depth > GetDesc()->swimWaterDepth) {
        bHurtInDeepWater = true;
        velocity.y = 0.0f;
        bOnGround = false;
        gravity = 0.0f;
    }
    airControlDamping = 0.95f;
    SetDesiredVelocityHoriz(QEVector(0.0f, 0.0f, 0.0f), kStopAccel);
    movement.rotation.y = PXMath_SmoothToAngle(movement.rotation.y, yawTarget, 9.0f, gUpdateTimeDelta);
    if (secondTimer >= 0.1f) {
        secondTimer = 0.0f;
        AddFootEffectOnLand(false);
    }
    const QEVector3 v = velocity.ToVector3();
    // 40000 is 200 squared, which spares a square root. A horizontal velocity of (150, 150) gives
    // 45000 and shatters the prop behind the wall; (140, 140) gives 39200 and does not.
    if (v.x * v.x + v.z * v.z > 40000.0f) {
        if (const QECollisionResult* wall = collision.wall.LastResult()) {
            if (wall->info && wall->info->prop) {
                wall->info->prop->SimpleMessage(MSG_SHATTER);
            }
        }
    }
    if (FinishTransition()) {
        return;
    }
    // Both must hold: a short animation cannot cut the stun below 0.65, and a longer one is played
    // to its end.
    if (stateTime > 0.65f && AnimFinished()) {
        if (!WaterTransition()) {
            SetState(bBoarded ? STATE_IDLE : STATE_SLEEP, true);
        }
    }
}

void Radizu::HurtExit() {
    bHurt = false;
    airControlDamping = 0.0f;
    if (bHurtInDeepWater) {
        // The same value RadizuDescriptor::Init gives as the mech's gravity; the two have to be
        // changed together.
        gravity = 2700.0f;
    }
    invulnerableTime = kHurtInvulnerability;
}

// ---------------------------------------------------------------- Death and Respawn

void Radizu::DeathEnter() {
    DisableCollision();
    bOnGround = false;
    if (bUseRadizuCameraDistances) {
        SendCamera(1165);
    }
    if (pDriver) {
        pDriver->BroadcastMessage(MSG_HERO_DEATH);
    }
}

void Radizu::DeathUpdate() {
    SetDesiredVelocity(QEVector(0.0f, 0.0f, 0.0f), kStopAccel);
    SetOnGroundFromFloor();
    SetState(STATE_RESPAWN, true);
}

void Radizu::RespawnEnter() {
    ScreenMask* mask = gb.pScreenMask;
    // A mask already closing or held is left alone, so its run is not started over.
    if (mask && (mask->GetState() & ScreenMask::STATE_MASK) == ScreenMask::NONE) {
        mask->SetState(ScreenMask::CLOSING, false);
    }
}

void Radizu::RespawnUpdate() {
    if (ScreenMask* mask = gb.pScreenMask) {
        const int s = mask->GetState() & ScreenMask::STATE_MASK;
        // Waits one update at a time while the mask is moving. NONE is let through as well, so a
        // mask that never closed cannot hold up the respawn.
        if (s != ScreenMask::HELD && s != ScreenMask::NONE) {
            return;
        }
    }
    CheckPoint* cp = CheckPoint::pCurrentCheckPoint;
    if (cp && bRespawnAtCheckPoint && cp->pLocalToWorld) {
        const Matrix& m = *cp->pLocalToWorld;
        // Props face along -Z: 100 behind the checkpoint is +Z.
        const QEVector3 back = QEVector(m.m[8], m.m[9], m.m[10]);
        QEVector3 rot = m.GetRotationPYR();
        // The mech is set 50 above the checkpoint's height. For a checkpoint at (1000, 0, 500)
        // whose third axis is (0, 0, 1), it lands at (1000, 50, 600), facing as the checkpoint
        // does.
        TeleportPos(cp->GetPos() + back * 100.0f + QEVector(0.0f, 50.0f, 0.0f), &rot);
        cp->SetCurrentChunk();
    } else {
        TeleportPos(movement.startPosition.ToVector3(), nullptr);
    }
    ResetStatus();
    UpdateRefPoints();
    if (pDriver && pDriver->GetPowerRadizu() == this) {
        UpdateCameraInfo();
        SendCamera(1138);
        if (PXCamera* cam = GetCamera()) {
            cam->ResetCamera();
        }
        SendCamera(1138);
        SendCamera(1075);
        if (bUseRadizuCameraDistances) {
            SendCamera(1179);
        }
        SendCamera(1165);
        SendCamera(1150);
        SendCamera(1168);
        bQuickStart = true;
        SetState(STATE_START, true);
        pDriver->BroadcastMessage(MSG_HERO_RESPAWNED);
        return;
    }
    // No driver that still holds this mech: it would teleport for ever
    // behind the closed mask. It starts afresh where it stands instead.
    bQuickStart = true;
    SetState(STATE_START, true);
}

// Tied to leaving the state, so the mask opens whichever way RespawnUpdate ended.
void Radizu::RespawnExit() {
    if (ScreenMask* mask = gb.pScreenMask) {
        mask->SetState(ScreenMask::OPENING, true);
    }
}
