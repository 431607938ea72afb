/*
 * Sets up, resets and tears down the hero, and answers questions about its state, medium and
 * position. Init gives fields their start values, LoadDone ties the hero to its model, scripts,
 * effects and camera, and Deinit takes those ties down again. ClearData holds the values that Init
 * and Reset share. TryChangeState asks the state machine for a new state; OnStateChange restores
 * the default abilities, gravity and speed limit and hands the state's medium to mediumFSM. Other
 * systems find the hero through pointers in gb, which have to be withdrawn before the hero goes.
 */
#include "game/hero/Zu.h"
#include "game/hero/ZuEffectsProp.h"

#include <cstdio>

#include "engine/core/files/QEIni.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "engine/collision/QECloth.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/properties/GameProperties.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

// NAME_SIZE counts the terminating zero, so a composed name has at most 95 characters.
enum { MSG_ZU_TEARDOWN = 249, PROPFLAG_HERO_DRAWN = 8, NAME_SIZE = 96 };

// prefix + name; a cut name finds nothing rather than a wrong node.
const char* Prefixed(char* out, const char* prefix, const char* name) {
    // snprintf returns the length the whole name needs, even when it was cut: a 90-character
    // prefix with a 6-character name gives 96 and is refused, while 95 still fits.
    const int n = snprintf(out, NAME_SIZE, "%s%s", prefix, name);
    return n >= 0 && n < NAME_SIZE ? out : "";
}

// OnStateChange puts this value back, so a state that alters gravity affects only itself.
const float kGravity = 2700.0f;
const float kTerminalVelocity = 3800.0f;

} // namespace

// An index of -1 means "not found", and GetNodePos falls back on the hero's position when it sees
// one. The real indices arrive with LookUpNames in LoadDone.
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
    // Reads the descriptor for the number of health segments, so the descriptor has to be set
    // before Init runs.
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
    // Disable and Deinit test these two pointers before using them, so they must be null until
    // LoadDone has made the props.
    pEffectsProp = nullptr;
    pRainbowEffect = nullptr;
    bWarpFlowerLand = 0;
    bPieBonus = 0;
    bWasInAir = 0;
    flies.Init();
    soundPlayer.pOwner = this;
    soundPlayer.Init();
    warningTimer.Init();
    bWarningPlaying = 0;
    warningPeriod = 0.0f;
    bRangSelectBlocked = 0;
    grindData[0] = grindData[1] = grindData[2] = 0;
    InitClothCollision();
    frameStartPos = {};
    // The range is stored squared, 2250000 for 1500 units. A real squared distance is never
    // negative, so the -1 below cannot be mistaken for one.
    sonarMaxDistSq = 1500.0f * 1500.0f;
    sonarBestDistSq = -1.0f;
    pSonarTarget = nullptr;
    sonarTargetPos = {};
    nextBeepTime.Init();
}

// Hero gets the first try at each line. True means the line was used; a key that neither knows
// gives false.
bool Zu::LoadLine(QEIniLine* line) {
    if (Hero::LoadLine(line)) {
        return true;
    }
    // Read into a local, so the member changes only when the key matched.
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
    SetUpCollisionObject();
    lastSafePos = startPos;
    // The row table has to be in place before the first SetMedium: without it the machine rejects
    // any sub-state but -1.
    mediumFSM.Init(mediumFSMStates, MEDIUM_NONE, this);
    if (pLocalToWorld) {
        // The hero stands upright: only its yaw is kept.
        pLocalToWorld->SetRotationYaw(PXMath_GetYaw(pLocalToWorld));
    }
    opalMagnet.Init(pLocalToWorld);
    // The order matters from here on: SetAnim needs the scripts, while EnableHead, the glove and
    // nodeRotation read indices that LookUpNames fills. CreateEffectProps passes on the whole-body
    // script, so it too comes later.
    InitAnimScripts();
    LookUpNames();
    SetAnim(1, 0.0f, ANIM_SCRIPT_WHOLE_BODY, 0);
    EnableHead(HEAD_NORMAL);
    if (pModel) {
        pModel->EnableSubObject(SUBOBJECT_MESH, subObjectIndex[SUBOBJECT_GLOVE], GetDesc()->HasGauntlet(),
                                SUBOBJECT_FLAG_HIDDEN);
    }
    nodeRotation.Init(pModel, nodeIndex[NODE_ROOT]);
    bodyRotation.Init(pModel, -1);
    CreateEffectProps();
    InitBoomerangs();
    opalMagnet.LoadDone();
    if (pCamera) {
        AddCameraTrackedShakePropMessage shake;
        shake.Init(this, 100.0f, 30.0f, false, 0.4f);
        pCamera->Message(&shake);
    }
    // Null when the level has no "ZuEffectsProp": every use is skipped.
    QESceneManager* effectsScene = QESceneManager::GetInstance();
    pEffectsProp = effectsScene ? static_cast<ZuEffectsProp*>(effectsScene->CreateProp("ZuEffectsProp")) : nullptr;
    if (gb.pAttackManager) {
        // Registers the hero, then fills in its present sphere and invincibility. Enable and
        // Disable later switch only whether it can be attacked, and Deinit removes the entry.
        gb.pAttackManager->AddAttackObject(this, 2, 0, nullptr, 0);
        gb.pAttackManager->UpdateAttackInfo(this, GetCollideCentre(), GetCollideRadius(), IsInvincible(),
                                            QEVector(0.0f, 0.0f, 0.0f), nullptr, false, false, false, false, false);
    }
    bRangSelectPressed = 0;
    if (pModel) {
        GetDesc()->SetClothProperties(pModel);
        // The hero's cloth is not pushed by the hero's own head sphere.
        if (pModel->pCloth && pModel->pCloth->clothCount > 0) {
            // clothRefPointIndex comes from LookUpNames; only the model's first cloth is told.
            pModel->pCloth->pCloths[0].SoftBodyIgnoreGroup(clothRefPointIndex, 1);
        }
    }
    lightHint.Init();
    // The screen mask closes on the hero.
    if (gb.pScreenMask && cameraIndex == 0 && pLocalToWorld) {
        gb.pScreenMask->SetTarget(reinterpret_cast<const QEVector4*>(pLocalToWorld->Translation3()));
    }
}

// Any of these props may be null, so each is tested before it is handed to a hook. With no scene
// manager none is made.
void Zu::CreateEffectProps() {
    QESceneManager* scene = QESceneManager::GetInstance();
    if (!scene) {
        return;
    }
    pBubblePS = scene->CreateProp("ZuBubblePS");
    // With an identity matrix the bubbles' local space is world space, unlike the props below that
    // follow the hero's matrix.
    if (pBubblePS && pBubblePS->pLocalToWorld) {
        *pBubblePS->pLocalToWorld = Matrix::identity;
    }
    pRainbowEffect = scene->CreateProp("ZuRainbowEffect");
    pWaterDrop = scene->CreateProp("ZuWaterDrop");
    if (pWaterDrop && gHeroEffects.SetMatrix) {
        gHeroEffects.SetMatrix(pWaterDrop, pLocalToWorld);
    }
    pMeleeTrails = scene->CreateProp("ZuMeleeTrails");
    if (pMeleeTrails && gHeroEffects.MeleeTrailsResolveAnims) {
        gHeroEffects.MeleeTrailsResolveAnims(pMeleeTrails, &animScript[ANIM_SCRIPT_WHOLE_BODY]);
    }
    pGeneralParticles = scene->CreateProp("ZuGeneralParticles");
    if (pGeneralParticles && gHeroEffects.SetMatrix) {
        gHeroEffects.SetMatrix(pGeneralParticles, pLocalToWorld);
    }
    pSparkPS = scene->CreateProp("SparkPS");
    if (pSparkPS && gHeroEffects.SparkSetup) {
        const float scale = 0.5f;
        // The box reaches from -400 to 400 on each axis. With a scale of 0.5 the speed comes to
        // -100 and the oldest particle age to 0.75.
        gHeroEffects.SparkSetup(pSparkPS, QEVector(-400.0f, -400.0f, -400.0f), QEVector(800.0f, 800.0f, 800.0f),
                                scale, -200.0f * scale, 1.5f * scale);
    }
    if (pSparkPS && gHeroEffects.SetMatrix) {
        gHeroEffects.SetMatrix(pSparkPS, pLocalToWorld);
    }
}

void Zu::Resolve() {
    Hero::Resolve();
    opalMagnet.Resolve();
    flies.Resolve(pLocalToWorld);
    if (gHeroHud.BoomerangHudResolve) {
        gHeroHud.BoomerangHudResolve(GetDesc()->rangNames, GetDesc()->numRangNames);
    }
}

void Zu::DeathReset() {
    SetAnim(1, 0.0f, ANIM_SCRIPT_WHOLE_BODY, 0);
    // The idle pose shows at the next draw.
    if (animScript[ANIM_SCRIPT_WHOLE_BODY].pTemplate) {
        // InitAnimScripts returns before setting up the scripts when there is no template or
        // model, hence the test above.
        animScript[ANIM_SCRIPT_WHOLE_BODY].Animate(pModel ? pModel->GetAnimation() : nullptr, -1);
    }
    const HeroHealthInfo* info = health.GetInfo();
    // Adds the capacity of a full bar whatever is left: 4 segments of 10 units add 40.
    health.Inc((float)(info->numSegments * info->unitsPerSegment));
    wetUntil.Init();
    bWet = 0;
}

void Zu::Reset() {
    Hero::Reset();
    ClearData();
    // Comes after ClearData, which would otherwise wipe what entering the death state sets.
    stateMachine.Reset(STATE_DEATH, nullptr);
    // Uses the place where the hero stands now, while LoadDone begins with startPos.
    lastSafePos = QEVector(GetPos(), 1.0f);
    // SetUpCollisionObject takes the old collision object down first.
    SetUpCollisionObject();
    ColorZuFromGround(1.0f);
    UpdateCameraInfo();
    if (pCamera) {
        pCamera->ResetCamera();
    }
    SetupCamera();
    opalMagnet.Reset();
    ResetClothCollision();
    battleHudTimer = vorrachGlowTimer = 0.0f;
    wakeMode = 0;
    lastAnimateTime = -1.0f;
    bodyPos = {};
    pendingReposPos = {};
    pendingReposYaw = 0.0f;
    warpFlowerLandTime = pieBonusTime = 0.0f;
    shieldSoundVoice = -1;
    bOnLava = 0;
    lightHint.Init();
}

void Zu::Enable() {
    Hero::Enable();
    rangManager.SetShadow(true);
    if (gb.pAttackManager) {
        // While the mech is active the hero itself is not a target.
        gb.pAttackManager->SetAttackable(this, !RadizuActivated());
    }
    if (pCamera) {
        pCamera->SimpleMessage(MSG_GC2_WALL_SLIDE_ON);
    }
    if (gHeroHud.MapShow) {
        gHeroHud.MapShow();
    }
    // Published for as long as the hero is enabled; Disable and Deinit withdraw it.
    gb.pZuBodyPos = GetBodyPosPtr();
}

void Zu::Disable() {
    Hero::Disable();
    rangManager.Reset();
    bWet = 0;
    stateMachine.Reset(STATE_IDLE, nullptr);
    if (pCamera) {
        pCamera->SimpleMessage(MSG_GC2_AUTO_CENTER_OFF);
        // Wall sliding stays on when the hero is disabled because the mech is active.
        if (!RadizuActivated()) {
            pCamera->SimpleMessage(MSG_GC2_WALL_SLIDE_OFF);
        }
    }
    if (gb.closeCombat.mode) {
        gb.closeCombat.SetCCombatmode(false);
    }
    opalMagnet.Reset();
    // Ends invincibility at once: IsInvincible wants the game time strictly below the end time,
    // and 12.0 < 12.0 is false.
    invincibleUntil.endTime = gb.gameTime;
    if (pRainbowEffect && gHeroEffects.RainbowStop) {
        gHeroEffects.RainbowStop(pRainbowEffect);
    }
    if (gb.pAttackManager) {
        gb.pAttackManager->SetAttackable(this, false);
    }
    // Withdrawn only if it is still this hero's, so a pointer another hero has published since is
    // kept.
    if (gb.pZuBodyPos == GetBodyPosPtr()) {
        gb.pZuBodyPos = nullptr;
    }
}

// The first character of the prefix gives way to "r_p": the prefix "x_hero_" with the name "head"
// makes "r_p_hero_head". A null or empty prefix makes "r_phead".
void Zu::ClothRefPointName(const char* refPtPrefix, char* out, int size) {
    const char* rest = refPtPrefix && refPtPrefix[0] ? refPtPrefix + 1 : "";
    snprintf(out, (size_t)size, "r_p%s%s", rest, pClothRefPointNames[0]);
}

// At most one of the two heads shows; a value that is neither HEAD_NORMAL nor HEAD_BITE hides
// both.
void Zu::EnableHead(int h) {
    if (!pModel) {
        return;
    }
    // A sub-object the model lacks (index -1) is left alone by the model.
    pModel->EnableSubObject(SUBOBJECT_MESH, subObjectIndex[SUBOBJECT_HEAD], h == HEAD_NORMAL, SUBOBJECT_FLAG_HIDDEN);
    pModel->EnableSubObject(SUBOBJECT_MESH, subObjectIndex[SUBOBJECT_BITE_HEAD], h == HEAD_BITE,
                            SUBOBJECT_FLAG_HIDDEN);
}

void Zu::InitAnimScripts() {
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    if (anim) {
        anim->EnableCustomMatrices(true);
    }
    QEAnimScript* scriptTemplate = GetDesc()->pAnimScript;
    if (!scriptTemplate || !pModel) {
        // The manager is set up even without a script, so GetQEAnim has a defined count and table
        // to check against.
        animManager.Init(anims, NUM_ANIMS, nullptr);
        return;
    }
    for (QEAnimScript& s : animScript) {
        s.Init(scriptTemplate, pModel);
        s.SetAnimation(anim);
    }
    animManager.Init(anims, NUM_ANIMS, &animScript[ANIM_SCRIPT_WHOLE_BODY]);
    for (QEAnimScript& s : animScript) {
        s.InitEvents(animEvents);
    }
}

// Turns the name tables into model indices, joining the descriptor's prefix to each name: "zu_"
// and "root" look up "zu_root". Indices start at -1, which is what remains when there is no model.
// All lookups share one buffer, so a composed name lasts only until the next.
void Zu::LookUpNames() {
    const ZuDescriptor* d = GetDesc();
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    char name[NAME_SIZE];
    for (int i = 0; i < NUM_ANIM_SCRIPTS; i++) {
        animScriptNodeIndex[i] = -1;
        // A script's node name may be null, which leaves its index at -1.
        if (anim && pAnimScrNodeNames[i]) {
            anim->NodeExists(Prefixed(name, d->nodePrefix, pAnimScrNodeNames[i]), &animScriptNodeIndex[i]);
        }
    }
    for (int i = 0; i < NUM_SUBOBJECTS; i++) {
        subObjectIndex[i] = pModel ? pModel->GetSubObjectIndex(SUBOBJECT_MESH,
                                                               Prefixed(name, d->subObjectPrefix, pSubObjNames[i]))
                                   : -1;
    }
    for (int i = 0; i < NUM_NODES; i++) {
        nodeIndex[i] = -1;
        if (anim) {
            anim->NodeExists(Prefixed(name, d->nodePrefix, pNodeNames[i]), &nodeIndex[i]);
        }
    }
    for (int i = 0; i < NUM_REFPOINTS; i++) {
        refPointIndex[i] = -1;
        if (pModel) {
            pModel->RefPointExists(Prefixed(name, d->refPtPrefix, pRefPointNames[i]), &refPointIndex[i]);
        }
    }
    clothRefPointIndex = -1;
    if (pModel) {
        ClothRefPointName(d->refPtPrefix, name, NAME_SIZE);
        pModel->RefPointExists(name, &clothRefPointIndex);
    }
}

// Shared by Init and Reset: a field that must not carry over from one life to the next belongs
// here.
void Zu::ClearData() {
    groundNormal = QEVector(0.0f, 1.0f, 0.0f);
    velocity = displacement = {};
    abilities = ZU_ABILITIES_RESET;
    // No clamping is needed here, since the velocity was zeroed above.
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
    pendingClaimItem.Clear();
    groundDistance = 0.0f;
    edgeDir = {};
    // Lets go of the platform and the rail, so that a reset hero is not still tied to what it
    // stood on or rode before.
    pPlatform.Clear();
    pGrindRail.Clear();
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
    // One unit of shield energy for each health segment: 5 segments give 5.0.
    shieldEnergy = (float)segments;
    shieldRechargeDelay = shieldHitTime = 0.0f;
}

void Zu::Deinit() {
    if (gb.pZuBodyPos == GetBodyPosPtr()) {
        gb.pZuBodyPos = nullptr;
    }
    if (gb.pScreenMask && cameraIndex == 0) {
        gb.pScreenMask->SetTarget(nullptr);
    }
    // As with the body position, only this hero's own entry is cleared.
    if (gb.pHero == this) {
        gb.pHero = nullptr;
    }
    // The rainbow follows the model's place, which goes with the hero.
    if (pRainbowEffect && gHeroEffects.RainbowStop) {
        gHeroEffects.RainbowStop(pRainbowEffect);
    }
    pPlatform.Clear();
    pGrindRail.Clear();
    wake.Deinit();
    QEMessage teardown;
    teardown.id = MSG_ZU_TEARDOWN;
    // Sent while the state machine can still pass it on, so the running state can let go of what
    // it holds before Deinit takes the machine down.
    stateMachine.Message(&teardown);
    stateMachine.Deinit();
    ReleaseCollisionObject();
    for (QEAnimScript& s : animScript) {
        s.Deinit();
    }
    rangManager.Deinit();
    if (gb.pAttackManager) {
        gb.pAttackManager->RemoveAttackObject(this);
    }
    DeinitClothCollision();
    Hero::Deinit();
    opalMagnet.Deinit();
    // The effects prop belongs to the scene and may outlive the hero, so its pointer back is cut,
    // unless it already names another hero.
    if (pEffectsProp && pEffectsProp->pHero == this) {
        pEffectsProp->pHero = nullptr;
    }
    pEffectsProp = nullptr;
    flies.Deinit();
    // Undoes the shake tracking added in LoadDone, and only while the game still has a camera.
    if (pCamera && gb.GetCamera()) {
        TrackedShakePropRemoveMessage remove;
        remove.Init(this);
        pCamera->Message(&remove);
    }
    soundPlayer.Deinit();
}

// A false condition wins over force. Asking for the current state is refused unless forced, which
// enters it afresh. True means that the change was passed to the state machine.
bool Zu::TryChangeState(bool condition, u32 id, QEMessage* msg, bool force) {
    if (!condition || (!force && (int)id == GetState())) {
        return false;
    }
    stateMachine.SetState((int)id, msg);
    return true;
}

// Gives each new state the same starting point, so whatever a state wants different it has to set
// after this has run.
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
    // Only the kept bits survive from the old state, and the reset bits come back even if that
    // state had cleared them: old 1010 with kept 0010 and reset 0101 gives 0111.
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
    // Taken from the state being left, before SetMedium below moves the hero to the new medium.
    bWasInAir = stateMachine.GetMedium(oldState) == MEDIUM_AIR;
    const u32 medium = stateMachine.GetMedium(newState);
    // A state without a medium of its own leaves the present one running.
    if (medium != MEDIUM_NONE) {
        SetMedium(medium);
    }
}

// Not forced, so asking for the current medium does nothing. Otherwise the old medium's Deinit
// runs, then the new one's Init.
void Zu::SetMedium(u32 m) { mediumFSM.SetState(this, (int)m, false); }

// Limits rising as well as falling, and applies to the present velocity at once: with 3800, a fall
// of -5000 becomes -3800. t is a magnitude and must not be negative.
void Zu::SetTerminalVelocity(float t) {
    terminalVelocity = t;
    if (velocity.y > t) {
        velocity.y = t;
    } else if (velocity.y < -t) {
        velocity.y = -t;
    }
}

// Null for an id outside the table or when there is no table.
QEAnim* Zu::GetQEAnim(int id) const {
    if (id < 0 || id >= animManager.count || !animManager.entries) {
        return nullptr;
    }
    return animManager.GetAnim(id);
}

// Raised by its radius, the sphere rests on the hero's position instead of being centred on it: a
// radius of 50 and a shockWaveHeight of 20 put the centre 70 above.
QEVector3 Zu::GetCollideCentre() {
    return GetPos() + QEVector(0.0f, GetCollideRadius() + shockWaveHeight, 0.0f);
}

// A cutscene overrides the ability bit.
bool Zu::IsAttackable() { return (abilities & ZU_ABILITY_ATTACKABLE) && !bInCutscene; }

bool Zu::IsInvincible() { return gb.gameTime < invincibleUntil.endTime; }

bool Zu::InAir() {
    // While the hero rides the mech, the mech answers for it; an unfilled hook counts as not in
    // the air.
    if (pPowerRadizu) {
        return gHeroMech.InAir && gHeroMech.InAir(pPowerRadizu);
    }
    return GetMedium() == MEDIUM_AIR;
}

bool Zu::IsInWater() {
    const int m = GetMedium();
    return m == MEDIUM_WATER_SURFACE || m == MEDIUM_UNDER_WATER;
}

// The vehicle state counts as active even while movement is off or the hero is disabled.
bool Zu::IsActive() { return GetState() == STATE_VEHICLE || (bMovementEnabled && bActive); }

// node counts in the hero's own table, not in the model. A bad index, a missing model or a node
// that was not found yields the hero's position instead.
QEVector3 Zu::GetNodePos(int node) {
    const int index = node >= 0 && node < NUM_NODES ? nodeIndex[node] : -1;
    if (!pModel || index < 0) {
        return GetPos();
    }
    return pModel->GetNodeWorldPosition(index);
}

float Zu::GetYaw() const { return PXMath_GetYaw(pLocalToWorld); }
