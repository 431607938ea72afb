#include "game/hero/Zu.h"

#include "engine/core/QEIni.h"
#include "engine/render/Model.h"
#include "framework/PXMath.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/flow/services/GameGlobals.h"

namespace {

enum { MSG_ZU_TEARDOWN = 249, PROPFLAG_HERO_DRAWN = 8 };

const float kGravity = 2700.0f;
const float kTerminalVelocity = 3800.0f;

} // namespace

Zu::Zu() {
    for (s32& i : nodeIndex) {
        i = -1;
    }
    for (s32& i : subObjectIndex) {
        i = -1;
    }
    for (s32& i : refPointIndex) {
        i = -1;
    }
    animScriptNodeIndex[0] = animScriptNodeIndex[1] = -1;
}

void Zu::Init() {
    wake.Init("FX_01", 600.0f, 1.0f);
    wakeMode = 0;
    Hero::Init();
    ClearData();
    bClothCollisionInit = 0;
    bSpawning = 1;
    bDieing = bRespawning = bWarping = 0;
    bCameraLocked = 0;
    bUseCollisionInfo = 0;
    // Drawn through Hero_Draw only, never by the scene's prop drawing.
    flags |= PROPFLAG_HERO_DRAWN;
    stateMachine.Init(this, stateCreators, NUM_STATES);
    rangTypeBeforeAqua = 0;
    gravity = kGravity;
    bLowJump = 0;
    bWaitForStickRest = 0;
    bubbleTimer = 0.0f;
    bubbleRate = 10;
    bubbleCount = 1;
    groundColour = {1.0f, 1.0f, 1.0f, 1.0f};
    alpha = 1.0f;
    battleHudTimer = vorrachGlowTimer = 0.0f;
    bBattleHudOn = 0;
    shieldSoundVoice = -1;
    bOnLava = 0;
    drownTimer.Init();
    pEffectsProp = nullptr;
    bWarpFlowerLand = 0;
    bPieBonus = 0;
    bWasInAir = 0;
    warningTimer.Init();
    bWarningPlaying = 0;
    warningPeriod = 0.0f;
    bRangSelectBlocked = 0;
    grindData[0] = grindData[1] = grindData[2] = 0;
    frameStartPos = {};
    sonarMaxDistSq = 1500.0f * 1500.0f;
    sonarBestDistSq = -1.0f;
    pSonarTarget = nullptr;
    sonarTargetPos = {};
    nextBeepTime.Init();
}

bool Zu::LoadLine(QEIniLine* line) {
    if (Hero::LoadLine(line)) {
        return true;
    }
    bool b;
    if (line->LoadBool("bUseCollisionInfo", &b)) {
        bUseCollisionInfo = b;
        return true;
    }
    return false;
}

void Zu::LoadDone() {
    Hero::LoadDone();
    gb.pHero = this;
    collisionInfo = {};
    collisionInfo.ownerWord = 0;
    collisionInfo.enabled = 1;
    collisionInfo.prop = this;
    lastSafePos = startPos;
    mediumFSM.Init(mediumFSMStates, MEDIUM_NONE, this);
}

void Zu::ClearData() {
    groundNormal = QEVector(0.0f, 1.0f, 0.0f);
    velocity = displacement = {};
    abilities = ZU_ABILITIES_RESET;
    terminalVelocity = kTerminalVelocity;
    horizForceDamping = 0.0f;
    shockWaveHeight = 0.0f;
    climbWallTime = 0.0f;
    closestPropsDist = 1500.0f;
    frameDeltaY = 0.0f;
    bRepositionPending = bNearEdge = bOverDrop = bInCutscene = bCancelWarpLanding = 0;
    bSlowed = bWaitForStickRest = bEnemyCameraOn = bRangSelectPressed = 0;
    bFunctionOn = 1;
    collectMeMsg = CollectMeMsg();
    bClaimPending = 0;
    groundDistance = 0.0f;
    edgeDir = {};
    pPlatform = nullptr;
    pGrindRail = nullptr;
    bReleaseGrindRail = 0;
    bMovementEnabled = 1;
    bLongMove = bWet = bWaterMedium = bRangSelectBlocked = 0;
    wetUntil.Init();
    invincibleUntil.Init();
    firstPersonTimer.Init();
    firstPersonHoldTime = 0.0f;
    netSagVelocity = netSagDepth = 0.0f;
    const int segments = GetDesc()->maxHealthSegments;
    health.SetMaxSegments(segments, HERO_HEALTH);
    frameStartPos = {};
    shieldEnergy = (float)segments;
    shieldRechargeDelay = shieldHitTime = 0.0f;
}

void Zu::Deinit() {
    if (gb.pHero == this) {
        gb.pHero = nullptr;
    }
    pPlatform = nullptr;
    pGrindRail = nullptr;
    wake.Deinit();
    QEMessage teardown;
    teardown.id = MSG_ZU_TEARDOWN;
    stateMachine.Message(&teardown);
    stateMachine.Deinit();
    Hero::Deinit();
}

bool Zu::TryChangeState(bool condition, u32 id, QEMessage* msg, bool force) {
    if (!condition || (!force && (int)id == GetState())) {
        return false;
    }
    stateMachine.SetState((int)id, msg);
    return true;
}

void Zu::OnStateChange(int oldState, int newState) {
    BoomerangManagerAnims set;
    set.bCatchFromWaist = 1;
    set.pBothThrowAnim = GetQEAnim(29);
    set.pThrowAnim[0] = GetQEAnim(30);
    set.pThrowAnim[1] = GetQEAnim(31);
    set.pCatchAnim[0] = GetQEAnim(32);
    set.pCatchAnim[1] = GetQEAnim(33);
    rangManager.SetAnims(&set);

    const u32 old = abilities;
    abilities = (old & ZU_ABILITY_KEPT) | ZU_ABILITIES_RESET;
    if (old & ZU_ABILITY_RANGS_AWAY) {
        // Put away stays put away, and nothing can be thrown.
        abilities = (abilities | ZU_ABILITY_RANGS_AWAY) & ~(u32)ZU_ABILITY_THROW;
    }
    gravity = kGravity;
    SetTerminalVelocity(kTerminalVelocity);
    bodyRotation.ResetPYR();
    targetRoll = 0.0f;
    if (bCameraFollow && !bCameraLocked && pCamera) {
        pCamera->SimpleMessage(MSG_GC2_PLAYER_ADJUST_ON);
        pCamera->SimpleMessage(MSG_CAMERA_JUMP_OFFSET_SUSPEND);
    }
    bWasInAir = stateMachine.GetMedium(oldState) == MEDIUM_AIR;
    const u32 medium = stateMachine.GetMedium(newState);
    if (medium != MEDIUM_NONE) {
        SetMedium(medium);
    }
}

void Zu::SetMedium(u32 m) { mediumFSM.SetState(this, (int)m, false); }

void Zu::SetTerminalVelocity(float t) {
    terminalVelocity = t;
    if (velocity.y > t) {
        velocity.y = t;
    } else if (velocity.y < -t) {
        velocity.y = -t;
    }
}

QEAnim* Zu::GetQEAnim(int id) const {
    if (id < 0 || id >= animManager.count || !animManager.entries) {
        return nullptr;
    }
    return animManager.GetAnim(id);
}

QEVector3 Zu::GetCollideCentre() {
    return GetPos() + QEVector(0.0f, GetCollideRadius() + shockWaveHeight, 0.0f);
}

bool Zu::IsAttackable() { return (abilities & ZU_ABILITY_ATTACKABLE) && !bInCutscene; }

bool Zu::IsInvincible() { return gb.gameTime < invincibleUntil.endTime; }

bool Zu::InAir() {
    if (pPowerRadizu) {
        return gHeroMech.InAir && gHeroMech.InAir(pPowerRadizu);
    }
    return GetMedium() == MEDIUM_AIR;
}

bool Zu::IsInWater() {
    const int m = GetMedium();
    return m == MEDIUM_WATER_SURFACE || m == MEDIUM_UNDER_WATER;
}

bool Zu::IsActive() { return GetState() == STATE_VEHICLE || (bMovementEnabled && bActive); }

QEVector3 Zu::GetNodePos(int node) {
    const int index = node >= 0 && node < NUM_NODES ? nodeIndex[node] : -1;
    if (!pModel || index < 0) {
        return GetPos();
    }
    return pModel->GetNodeWorldPosition(index);
}

float Zu::GetYaw() const { return PXMath_GetYaw(pLocalToWorld); }
