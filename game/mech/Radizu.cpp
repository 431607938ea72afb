// The mech's lifecycle, frame update and movement model.
#include "game/mech/Radizu.h"

#include <math.h>
#include <stdio.h>

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/effects/QEShockWave.h"
#include "engine/core/math/QETrig.h"
#include "framework/PXMath.h"
#include "framework/PXWaterVolume.h"
#include "framework/PropFlags.h"
#include "game/camera/PXCamera.h"
#include "game/effects/particles/FootParticles.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/properties/AttackManager.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"
#include "game/mech/RadizuWeaponSelectScreen.h"

namespace {

typedef PXStateMachine<Character>::State Row;
typedef void (Character::*CharacterFn)();

// Casting to a base member pointer is valid only while the object called through it really is a
// Radizu. Init keeps that true by giving the state machine `this` along with the table.
CharacterFn C(void (Radizu::*fn)()) { return static_cast<CharacterFn>(fn); }

// Rows nothing of this class fills (the warp states) stay so the
// numbers keep their meaning.
const Row kStates[Radizu::NUM_STATES] = {
    {C(&Radizu::AppearEnter), nullptr, C(&Radizu::AppearUpdate)},
    {C(&Radizu::DisappearEnter), nullptr, C(&Radizu::DisappearUpdate)},
    {C(&Radizu::StartEnter), C(&Radizu::StartExit), C(&Radizu::StartUpdate)},
    {C(&Radizu::FinishEnter), C(&Radizu::FinishExit), C(&Radizu::FinishUpdate)},
    {C(&Radizu::SleepEnter), C(&Radizu::SleepExit), C(&Radizu::SleepUpdate)},
    {C(&Radizu::IdleEnter), C(&Radizu::IdleExit), C(&Radizu::IdleUpdate)},
    {C(&Radizu::MoveEnter), nullptr, C(&Radizu::MoveUpdate)},
    {C(&Radizu::JumpEnter), C(&Radizu::JumpExit), C(&Radizu::JumpUpdate)},
    {C(&Radizu::FallEnter), C(&Radizu::FallExit), C(&Radizu::FallUpdate)},
    {C(&Radizu::WaterSurfaceEnter), C(&Radizu::WaterSurfaceExit), C(&Radizu::WaterSurfaceUpdate)},
    {C(&Radizu::UnderWaterEnter), C(&Radizu::UnderWaterExit), C(&Radizu::UnderWaterUpdate)},
    {C(&Radizu::HurtEnter), C(&Radizu::HurtExit), C(&Radizu::HurtUpdate)},
    {C(&Radizu::FirstPersonEnter), C(&Radizu::FirstPersonExit), C(&Radizu::FirstPersonUpdate)},
    {C(&Radizu::OtherEnter), C(&Radizu::OtherExit), C(&Radizu::OtherUpdate)}, // the derived mechs' own actions
    {C(&Radizu::DeathEnter), nullptr, C(&Radizu::DeathUpdate)},
    {C(&Radizu::RespawnEnter), C(&Radizu::RespawnExit), C(&Radizu::RespawnUpdate)},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
};

// The step never passes a frame of four display periods, so a stalled
// host cannot throw the mech through a floor.
float Step() { return gUpdateTimeDelta; }

} // namespace

QEPropDescriptor* RadizuDescriptor_Create() { return PXPropExCreationRow<RadizuDescriptor, Radizu>::CreateDescriptor(); }

QEProp* Radizu_Create(QEPropDescriptor* descriptor) {
    return PXPropExCreationRow<RadizuDescriptor, Radizu>::CreateProp(descriptor);
}

// ---------------------------------------------------------------- lifecycle

Radizu* Radizu::pFirstMech = nullptr;
Radizu* Radizu::pCritterHero = nullptr;

// Only addresses are compared and prop is never read, so a prop of any kind can be passed in.
// Null, or a prop that is not a mech in the list, gives null.
Radizu* Radizu::FromProp(QEProp* prop) {
    for (Radizu* m = pFirstMech; m && prop; m = m->pNextMech) {
        if (m == prop) {
            return m;
        }
    }
    return nullptr;
}

void Radizu::Init() {
    Character::Init();
    // New mechs go on the front of the list. Each stays linked until Deinit takes it out, so the
    // two calls must be paired.
    pNextMech = pFirstMech;
    pFirstMech = this;
    stateMachine.Init(kStates, this, nullptr);
    onStart.Clear();
    onEnd.Clear();
    bDisplayControlsOnEnter = false;
    bActivateAtLevelStart = false;
    bCanExitFromRadizu = true;
    bUseRadizuCameraDistances = true;
    bRespawnAtCheckPoint = true;
    bDieOnFinish = false;
    stateTime = secondTimer = runningTime = 0.0f;
    subMode = -1;
    bSubModeEntered = false;
    stateArgument = -1;
    bTransitionTaken = bGlideRequested = bQuickStart = false;
    pDriver = nullptr;
    pOwnInput = nullptr;
    pOwnCamera = nullptr;
    pOwnAutoTarget = nullptr;
    // Input and auto target are borrowed from the hero. With no hero at this point both stay null,
    // which is why the input helpers further down test what GetInput returns.
    if (Zu* hero = (Zu*)gb.pHero) {
        pOwnInput = hero->pInput;
        pOwnAutoTarget = hero->GetAutoTarget();
    }
    bPlayerControl = true;
    health = power = fade = timeScaleTarget = 1.0f;
    invulnerableTime = 0.0f;
    bBoarded = bHeroNear = bOnGround = bFirstUpdate = bSafeCandidate = false;
    safeCandidate = QEVector(0.0f, 0.0f, 0.0f, 1.0f);
    bWeaponsAllowed = bDrawBody = true;
    bDrawBodyOverride = bControlsShown = bActionLatched = false;
    firstPersonTimer = 0.0f;
    bFirstPersonPending = false;
    bRefPointsResolved = false;
    // -1 means the rig has no such node. LoadDone replaces it only when the lookup can be made.
    waistNode = punchPivotNode = driverSubObject = -1;
    velocity = externalForce = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    lastFloorNormal = QEVector(0.0f, 1.0f, 0.0f, 0.0f);
    collideCentre = rememberedPos = QEVector(0.0f, 0.0f, 0.0f, 1.0f);
    // A starting value only; ResetStatus puts the descriptor's gravity in its place.
    gravity = 2700.0f;
    terminalSpeed = kTerminalSpeed;
    airControlDamping = turnRate = currentMoveSpeed = 0.0f;
    gear = 0;
    framesWithoutFloor = 0;
    lavaTimer = shockWaveOffset = 0.0f;
    heroInterface.pRadizu = this;
    nearby.ClearData();
    // Has to be null before LoadDone asks for the props, since Resolve and AddFootEffect take a
    // null slot to mean there is no prop.
    for (QEProp*& p : pStepProps) {
        p = nullptr;
    }
    footEffectPos = QEVector(0.0f, 0.0f, 0.0f, 1.0f);
    bPunching = bPunchQueued = bRecovering = bFiring = false;
    armSide = 0;
    torsoTwist = torsoTwistTarget = 0.0f;
    pPunchTarget = nullptr;
    pUpperBodyScript = nullptr;
    currentWeapon = pendingWeapon = 0;
    bWeaponPending = bRecharging = false;
    aimTarget = QEVector(0.0f, 0.0f, 0.0f, 1.0f);
    aimReach = 0.0f;
    aimArc.Init(aimArcNodes, kAimArcNodes, false);
    bHurt = bHurtInDeepWater = false;
    knockBack = attackerPos = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    yawTarget = pitchTarget = 0.0f;
    for (RadizuFrillNode& n : frillNodes) {
        n.Init();
    }
    frillCount = 0;
    wiggle = wiggleAngle = 0.0f;
    swimSpeed = strokeReleaseTimer = 0.0f;
    strokeLevel = 0;
    bDiveLoop = false;
    bSplashOn = true;
}

// Character is offered the line first and the chain ends at the first taker, so a key that
// Character accepts never reaches the ones below.
bool Radizu::LoadLine(QEIniLine* line) {
    return Character::LoadLine(line) || onStart.LoadLine(line, "OnStart") || onEnd.LoadLine(line, "OnEnd") ||
           line->LoadBool("bDisplayControlsOnEnter", &bDisplayControlsOnEnter) ||
           line->LoadBool("bActivateAtLevelStart", &bActivateAtLevelStart) ||
           line->LoadBool("bCanExitFromRadizu", &bCanExitFromRadizu) ||
           line->LoadBool("bUseRadizuCameraDistances", &bUseRadizuCameraDistances) ||
           line->LoadBool("bRespawnAtCheckPoint", &bRespawnAtCheckPoint) ||
           line->LoadBool("bDieOnFinish", &bDieOnFinish);
}

void Radizu::LoadDone() {
    Character::LoadDone();
    RadizuDescriptor* d = GetDesc();
    nearby.ClearData();
    // Node names print from the descriptor's formats; the plain mech has
    // none, so its nodes stay absent rather than printing from null.
    char name[96];
    const char* prefix = d->pNodePrefix ? d->pNodePrefix : "";
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    if (anim && d->pWaistNodeFormat) {
        snprintf(name, sizeof(name), d->pWaistNodeFormat, prefix);
        waistNode = anim->GetNodeIndex(name);
    }
    if (anim && d->pPunchPivotNodeFormat) {
        snprintf(name, sizeof(name), d->pPunchPivotNodeFormat, prefix);
        punchPivotNode = anim->GetNodeIndex(name);
    }
    // The clinging places are the rig's nodes "<prefix>Frill01" to
    // "<prefix>Frill06"; a rig without one has no place there.
    for (int i = 0; i < kFrillNodes; i++) {
        snprintf(name, sizeof(name), "%sFrill%02d", prefix, i + 1);
        frillNodes[i].nodeIndex = anim ? anim->GetNodeIndex(name) : -1;
    }
    if (anim) {
        anim->EnableCustomMatrices(true);
    }
    if (pModel) {
        snprintf(name, sizeof(name), "%sAZu", d->pSubObjectPrefix ? d->pSubObjectPrefix : "");
        driverSubObject = pModel->GetSubObjectIndex(name);
    }
    InputRegistry* registry = gb.pInputRegistry;
    inputListener.Init(this, 5, registry);
    inputController.Init(this, nullptr, registry);
    inputController.bActive = 0;
    // Requested by literal names: the deferred creation keeps the pointer
    // until its queue drains.
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CreatePropDeferred("FX057_RadizuSnowStep", &pStepProps[STEP_SNOW]);
        scene->CreatePropDeferred("FX057_RadizuSandStep", &pStepProps[STEP_SAND]);
        scene->CreatePropDeferred("FX057_RadizuIceStep", &pStepProps[STEP_ICE]);
    }
}

// The step effects are enabled and at once sent the off message, so they wait idle until a
// footfall toggles them. A slot that is still null is passed over.
void Radizu::Resolve() {
    Character::Resolve();
    for (QEProp* p : pStepProps) {
        if (p) {
            p->Enable();
            QEMessage off;
            off.id = PROPFLAG_MSG_FUNCTION_OFF;
            p->Message(&off);
        }
    }
}

// The mech lets go of everything that holds its address before the base class shuts down: the
// input registry, the platform, the global hero interface, the critters' hero and the mech list.
void Radizu::Deinit() {
    collision.ResetResults();
    if (InputRegistry* registry = gb.pInputRegistry) {
        registry->RemoveListener(&inputListener);
        registry->RemoveController(&inputController);
    }
    PlatformDetach();
    // A mech deleted while it is the hero must not leave gb holding its
    // interface.
    if (bBoarded || gb.pHeroInterface == &heroInterface) {
        SwitchFromRadizu(false);
    }
    // A battle mech is boarded without a driver and never the current
    // hero: leaving does not give these back, so they would point into
    // the freed mech.
    if (gb.pZuBodyPos == &collideCentre) {
        gb.pZuBodyPos = nullptr;
    }
    // The critters are handed back to the real hero before the pointer is cleared, so they do not
    // go on following a mech that is going away.
    if (pCritterHero == this) {
        if (gHeroCritters.SetHero) {
            gHeroCritters.SetHero(gb.pHero);
        }
        pCritterHero = nullptr;
    }
    // Walking the links rather than the nodes lets the first mech be unlinked the same way as one
    // in the middle. A mech that is not in the list changes nothing.
    for (Radizu** m = &pFirstMech; *m; m = &(*m)->pNextMech) {
        if (*m == this) {
            *m = pNextMech;
            break;
        }
    }
    Character::Deinit();
}

// Registers one moving sphere for each point that has both a radius and a node. If none qualifies,
// or there is no manager or no points, the mech gets Character's own collision sphere instead.
void Radizu::AddRefPointSpheres(CharacterRefPoint* points, int count) {
    QECollisionManager* manager = gQE.GetCollisionManager();
    bool bAny = false;
    for (int i = 0; manager && points && i < count; i++) {
        CharacterRefPoint& r = points[i];
        if (r.radius > 0.0f && r.nodeIndex >= 0) {
            manager->AddSphere(&r.position, r.radius, 0.0f, QEVector(1.0f, 1.0f, 1.0f, 1.0f), QECOLLISION_MODE_DYNAMIC,
                               &collisionInfo, (unsigned)GetDesc()->materialID);
            bAny = true;
        }
    }
    if (!bAny) {
        Character::SetupCollisionSphere();
    }
}

// Brings the points to their nodes' current world positions. A point without a node takes the
// mech's position, and without a matrix it keeps its old one.
void Radizu::MoveRefPoints(CharacterRefPoint* points, int count) {
    if (!points) {
        return;
    }
    for (int i = 0; i < count; i++) {
        CharacterRefPoint& r = points[i];
        if (pModel && r.nodeIndex >= 0) {
            r.position = pModel->GetRefPointWorldPosition(r.nodeIndex);
        } else if (pLocalToWorld) {
            r.position = GetPos();
        }
    }
    // The points from seat to right foot are copied into refPoints, which the foot effects read.
    // The second bound covers a mech that has fewer points.
    for (int i = REF_SEAT; i <= REF_RIGHT_FOOT && i < count; i++) {
        refPoints[i] = points[i];
    }
}

// Restores health, power and motion values but not the position or the state; Reset handles those.
void Radizu::ResetStatus() {
    health = power = fade = 1.0f;
    wiggle = 0.0f;
    airControlDamping = turnRate = currentMoveSpeed = 0.0f;
    terminalSpeed = kTerminalSpeed;
    externalForce = velocity = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    gravity = GetDesc()->movementDesc.gravity;
}

void Radizu::Reset() {
    Character::Reset();
    collision.SetAlwaysTest(true);
    collision.SetPerformPushOut(false);
    collision.SetTestKnockBackOut(true);
    collision.SetOwner(this);
    // The teleport comes first because the position read further down seeds the safe spot and the
    // collision centre.
    TeleportPos(movement.startPosition.ToVector3(), nullptr);
    velocity = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    // A reset while boarded keeps the driver and, further down, the current state; only an empty
    // mech is sent back to sleep.
    if (!bBoarded) {
        pDriver = nullptr;
    }
    stateTime = 0.0f;
    bPunching = bPunchQueued = bRecovering = false;
    bWeaponsAllowed = true;
    bDrawBody = true;
    bSplashOn = true;
    attackerPos = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    torsoTwist = torsoTwistTarget = 0.0f;
    const QEVector3 here = GetPos();
    safeCandidate = QEVector(here, 1.0f);
    bSafeCandidate = false;
    timeScaleTarget = 1.0f;
    lavaTimer = GetDesc()->lavaInterval;
    if (!bBoarded) {
        stateArgument = -1;
        subMode = -1;
        // Forced, so that the sleep state is entered afresh even if the mech is already asleep.
        SetState(STATE_SLEEP, true);
        // Must follow the assignment of true above. Draw tests the flag only while the mech is
        // boarded, so a parked mech stays visible.
        bDrawBody = false;
    }
    firstPersonTimer = 0.0f;
    bFirstPersonPending = false;
    PlatformDetach();
    ResetStatus();
    for (RadizuFrillNode& n : frillNodes) {
        n.Reset(nullptr);
    }
    UpdateRefPoints();
    bFirstUpdate = true;
    collideCentre = QEVector(here + QEVector(0.0f, GetDesc()->colObjDesc.heightOffset, 0.0f), 1.0f);
    // A mech that is not enabled must not leave solid spheres in the world after its reset.
    if (!(flags & PROPFLAG_ENABLED)) {
        DisableCollision();
    }
}

// The qualified call goes straight to PXPropEx, so an override in Character would not run here.
void Radizu::Enable() { PXPropEx::Enable(); }
void Radizu::Disable() { PXPropEx::Disable(); }

void Radizu::TeleportPos(const QEVector3& pos, QEVector3* rot) {
    Character::TeleportPos(pos, rot);
}

void Radizu::SetAnim(QEAnim* anim, float tweenTime, float speed, bool restart) {
    Character::SetAnim(anim, tweenTime, speed, restart);
}

// A null animation leaves the current one playing, so a descriptor may leave slots empty. Any
// other animation is restarted, even if it is the one already playing.
void Radizu::SetAnimRadizu(QEAnim* anim, float blend, float speed, bool once) {
    if (anim) {
        Character::SetAnim(anim, blend, speed, true);
    }
}

// Hands the attack manager this frame's collision centre, radius, velocity and head matrix.
// Without a head node or animation the head stays the identity matrix.
void Radizu::UpdateAttackRequest() {
    AttackManager* attack = gb.pAttackManager;
    if (!attack) {
        return;
    }
    Matrix head = Matrix::identity;
    const int node = GetDesc()->headNodeIndex;
    if (node >= 0 && pModel && pModel->GetAnimation()) {
        short n = (short)node;
        pModel->GetAnimation()->CalculateMatrices(&head, 1, &n, nullptr);
        const QEVector3 at = pModel->GetNodeWorldPosition(node);
        // Only the translation is replaced, by the node's world position; the rest of the matrix
        // stays as CalculateMatrices left it.
        head.m[12] = at.x;
        head.m[13] = at.y;
        head.m[14] = at.z;
    }
    attack->UpdateAttackInfo(this, GetCollideCentre(), GetCollideRadius(), IsInvincible(), velocity.ToVector3(), &head,
                             false, true, false, true, true);
}

QEVector3 Radizu::GetHeadPos() {
    const int node = GetDesc()->headNodeIndex;
    if (node >= 0 && pModel) {
        return pModel->GetNodeWorldPosition(node);
    }
    return GetPos();
}

// Finishing counts as dying here along with death and respawn, so callers treat all three alike.
bool Radizu::IsDieing() const {
    const int s = GetState();
    return s == STATE_DEATH || s == STATE_RESPAWN || s == STATE_FINISH;
}

void Radizu::SetState(int state, bool force) {
    // Both timers are cleared before the switch, so the enter function starts from zero and may
    // set its own values without losing them.
    stateTime = secondTimer = 0.0f;
    stateMachine.SetState(this, state, force);
}

// Returns false and leaves the timers running when the mech is already in that state, so a state
// can call it every frame. The argument is stored before SetState so that the enter function can
// read it.
bool Radizu::TryChangeState(bool condition, int state, int argument) {
    if (!condition || state == GetState()) {
        return false;
    }
    stateArgument = argument;
    SetState(state, true);
    bTransitionTaken = true;
    return true;
}

PXCamera* Radizu::GetCamera() { return pDriver ? pDriver->GetCamera() : pOwnCamera; }

// With player control off, the result is the locked input or a resting one and never null. With
// control on it is the driver's input or the borrowed one, which can be null.
PXInput* Radizu::GetInput() {
    if (!bPlayerControl) {
        static PXInput neutral; // never read from a pad: all at rest
        return gb.inputs.pLockedInput ? gb.inputs.pLockedInput : &neutral;
    }
    if (pDriver) {
        return pDriver->GetInput();
    }
    return pOwnInput;
}

// ---------------------------------------------------------------- frame update

void Radizu::Update() {
    // The global step is swapped for the length of this call, so every way out has to put it back;
    // a new early return without that would change the step for whatever updates next.
    const float savedStep = gUpdateTimeDelta;
    // The mech runs at full speed under a global slow motion.
    gUpdateTimeDelta = gb.savedFrameTime > 0.0f ? gb.savedFrameTime : savedStep;
    const float dt = Step();
    if (invulnerableTime > 0.0f) {
        invulnerableTime -= dt;
    }
    // Movement runs before the states, so a velocity that a state sets in this frame moves the
    // mech in the next one. It also runs ahead of the flag and cutscene tests, so the mech still
    // falls and rides platforms while its states are held.
    UpdateMovement();
    UpdatePlatform();
    if (fade < 1.0f) {
        fade = fade + dt < 1.0f ? fade + dt : 1.0f;
    }
    if (!(flags & PROPFLAG_UPDATING)) {
        gUpdateTimeDelta = savedStep;
        return;
    }
    float& scale = gb.timeScale[0];
    scale = PXMath_Smooth(scale, timeScaleTarget, kTimeScaleRate, dt);
    // Smoothing only creeps up on the target, so the last bit is snapped to let the scale land
    // exactly on it.
    if (fabsf(scale - timeScaleTarget) < 0.0001f) {
        scale = timeScaleTarget;
    }
    if (CutscenePlayingNormal()) {
        gUpdateTimeDelta = savedStep;
        return;
    }
    stateTime += dt;
    secondTimer += dt;
    runningTime += dt;
    // Taken after the movement but before the states run; SpawnSplash gets this position at the
    // end of the frame even if a state has moved the mech since.
    rememberedPos = QEVector(GetPos(), 1.0f);
    // Cleared once per frame ahead of PreUpdate, so it tells the code below whether TryChangeState
    // has already switched states in this frame.
    bTransitionTaken = false;
    PreUpdate();
    stateMachine.Update(this);
    UpdateShockWave();
    Character::Update();
    if (bBoarded) {
        UpdateCameraInfo();
        frillCount = GetFrillAttackCount();
        if (frillCount > 0) {
            UpdateWiggleRate(0.05f);
        }
        // Counts frames in a row without a valid floor and falls back to 0 on the first frame with
        // one.
        framesWithoutFloor = OnValidFloor() ? 0 : framesWithoutFloor + 1;
        if (!GetDesc()->bCanSwimLava && TouchingLava()) {
            lavaTimer += dt;
            // Away from lava the timer is held at the full interval, so the first frame of contact
            // passes this test at once. Later hits come one interval apart, as the timer restarts
            // from zero.
            if (lavaTimer > GetDesc()->lavaInterval) {
                health -= GetDesc()->lavaDamage;
                lavaTimer = 0.0f;
                ExtendedLavaEffects();
            }
        } else {
            // The first contact hurts at once.
            lavaTimer = GetDesc()->lavaInterval;
        }
    } else {
        frillCount = 0;
        wiggle = 0.0f;
    }
    // Refreshes the reference points before the driver and the frill nodes are placed, so those
    // use this frame's pose.
    PostUpdate();
    if (bBoarded) {
        UpdateZuPosition();
        for (RadizuFrillNode& n : frillNodes) {
            n.UpdateMatrix(pModel);
        }
    }
    const int s = GetState();
    if (s == STATE_MOVE || s == STATE_JUMP || s == STATE_FALL || s == STATE_HURT) {
        SpawnSplash(rememberedPos.ToVector3());
    }
    // Step events are ignored for the first 0.1 s of the move state. Left is tested first, so one
    // frame gives at most one footfall.
    if (s == STATE_MOVE && secondTimer > 0.1f && animScript) {
        if (animScript->CheckEvent(RADIZU_EVENT_GROUND_HIT_LEFT)) {
            AddFootEffect(true, false, nullptr);
        } else if (animScript->CheckEvent(RADIZU_EVENT_GROUND_HIT_RIGHT)) {
            AddFootEffect(false, false, nullptr);
        }
    }
    // This range test leans on the order of the state numbers: a state added between IDLE and
    // OTHER joins in, while death and respawn stay out.
    if (s >= STATE_IDLE && s <= STATE_OTHER) {
        nearby.StoreClosestProps(GetPos(), 5500.0f, PROP_Prop | PROP_Friend | PROP_Enemy | PROP_Trap | PROP_Hero);
        UpdateAttackRequest();
    }
    if (pDriver && bActionLatched && bWeaponsAllowed && IsWeaponHudAvailable() && bPlayerControl &&
        (!gb.pScreenMask || (gb.pScreenMask->GetState() & ScreenMask::STATE_MASK) == ScreenMask::NONE) &&
        !CutscenePlayingNormal()) {
        RadizuWeaponHud_EnableRadizuWeaponSelectionScreen(true);
    }
    // A weapon change asked for in the middle of an attack waits here until the attack ends, so
    // the weapon does not switch under a running attack.
    if (bWeaponPending && !CurrentlyAttacking()) {
        currentWeapon = pendingWeapon;
        bWeaponPending = false;
    }
    // The latch lasts for one full update; a press that was not used above is dropped, not kept
    // for later.
    bActionLatched = false;
    gUpdateTimeDelta = savedStep;
}

// Tilts the body to the floor within 50 units below. In a jump or fall the normal stays straight
// up, so the mech levels out in the air. The water, first person and OTHER states are left to set
// their own tilt.
void Radizu::PostUpdate() {
    UpdateRefPoints();
    const int s = GetState();
    if (s != STATE_WATER_SURFACE && s != STATE_UNDER_WATER && s != STATE_FIRST_PERSON && s != STATE_OTHER) {
        QEVector3 normal = QEVector(0.0f, 1.0f, 0.0f);
        QECollisionResult floor;
        if (s != STATE_JUMP && s != STATE_FALL && FindStaticFloorPosY(GetPos(), 50.0f, &floor)) {
            normal = floor.normal;
        }
        UpdateRollAccordingToFloorNormal(normal, GetDesc()->maxGroundRoll, 9.0f);
        movement.rotation.x = PXMath_Smooth(movement.rotation.x, 0.0f, 6.0f, Step());
    }
    ReturnUpperBodyToZero();
}

void Radizu::Draw() {
    if (!(flags & PROPFLAG_VISIBLE)) {
        return;
    }
    // The cutscene system's override keeps the mech drawn through a
    // cutscene that leaves the hero visible.
    if (!bDrawBodyOverride && HeldByCutscene()) {
        return;
    }
    // The driver's figure sits inside the mech's own model; it shows only while someone is aboard
    // and the view is not first person.
    if (pModel && driverSubObject >= 0) {
        pModel->EnableSubObject(SUBOBJECT_MESH, driverSubObject, bBoarded && !IsInFirstPerson(), 0xff);
    }
    // The body is hidden from the cockpit's own view (first person); a
    // parked mech always shows.
    if (bBoarded && !bDrawBody && !bDrawBodyOverride) {
        return;
    }
    Matrix* m = pLocalToWorld;
    // The ground wave lifts or sinks only the drawn model. The offset is taken off again after
    // drawing, so collision and movement never see it.
    if (m && shockWaveOffset != 0.0f) {
        m->m[13] += shockWaveOffset;
    }
    Character::Draw();
    if (m && shockWaveOffset != 0.0f) {
        m->m[13] -= shockWaveOffset;
    }
}

// ---------------------------------------------------------------- movement

void Radizu::SetDesiredVelocity(const QEVector3& v, float accel) {
    const float dt = Step();
    // The wanted change is divided by dt below, so a frame with no time in it is skipped.
    if (dt <= 0.0f) {
        return;
    }
    QEVector3 target = v;
    // On the ground the wish is laid along the floor and keeps its length, so slopes do not slow
    // the mech. With v (100, 0, 0) and normal (0.6, 0.8, 0), along is (64, -48, 0) with length 80,
    // and scaling by 100 / 80 gives (80, -60, 0).
    if (collision.HasHitFloor() && bOnGround) {
        const float len = sqrtf(v.Dot());
        if (len > 0.0f) {
            const QEVector3 n = lastFloorNormal.ToVector3();
            const QEVector3 along = v - n * v.Dot(n);
            const float l = sqrtf(along.Dot());
            if (l > 0.0f) {
                target = along * (len / l);
            }
        }
    }
    // This force would reach the target in a single frame; SetForce limits it. At dt 1/60 a change
    // of 60 needs 3600, so an accel of 1200 gives 20 per frame.
    SetForce((target - velocity.ToVector3()) * (1.0f / dt), accel);
}

// The present vertical speed is passed as the wish, so off the floor no vertical force results and
// gravity keeps its effect.
void Radizu::SetDesiredVelocityHoriz(const QEVector3& v, float accel) {
    SetDesiredVelocity(QEVector(v.x, velocity.y, v.z), accel);
}

void Radizu::SetDesiredVelocityVertical(float vy, float accel) {
    SetDesiredVelocity(QEVector(velocity.x, vy, velocity.z), accel);
}

// The limit applies to each axis by itself, not to the length, so a diagonal push can be stronger
// than accel. accel must not be negative.
void Radizu::SetForce(const QEVector3& force, float accel) {
    auto clamp = [accel](float f) { return f < -accel ? -accel : (f > accel ? accel : f); };
    QEVector3 f = QEVector(clamp(force.x), clamp(force.y), clamp(force.z));
    // Damping weakens sideways control only: 0 leaves it whole and 1 removes it. The vertical
    // force is untouched.
    f.x *= 1.0f - airControlDamping;
    f.z *= 1.0f - airControlDamping;
    const float dt = Step();
    velocity = QEVector(velocity.ToVector3() + f * dt, 0.0f);
    SetTerminalVelocity(terminalSpeed);
}

// Also stores the speed as the new limit, which UpdateMovement then applies to falling. The speed
// must not be negative, as it bounds the velocity in both directions.
void Radizu::SetTerminalVelocity(float speed) {
    terminalSpeed = speed;
    if (velocity.y < -speed) {
        velocity.y = -speed;
    } else if (velocity.y > speed) {
        velocity.y = speed;
    }
}

void Radizu::YawTowards(const QEVector3& dir, float rate) {
    // A direction that is almost vertical or zero has no usable heading, so the mech keeps the one
    // it has.
    if (dir.x * dir.x + dir.z * dir.z < 0.001f) {
        return;
    }
    // The matrix of yaw y faces PXMath_GetDirection(y): the mech turns its
    // front, not its back or a mirror of it, toward dir.
    const float yaw = PXMath_GetYaw(dir);
    movement.rotation.y = PXMath_SmoothToAngle(movement.rotation.y, yaw, rate, Step());
}

// The stick's angle is added to the camera's move yaw: straight ahead adds 0, full right adds
// -pi/2. Without a camera the angle is relative to the world.
float Radizu::GetJoyYaw() {
    PXInput* in = GetInput();
    float yaw = 0.0f;
    if (PXCamera* cam = GetCamera()) {
        yaw = cam->GetMoveYaw();
    }
    return yaw + (in ? atan2f(-in->leftStickX, in->leftStickY) : 0.0f);
}

// Gives the direction to go in, not a rotation, and does not turn the mech. With the stick at rest
// it is the way the mech faces now.
QEVector3 Radizu::CalcTurnDir(float rate) {
    // The stick's yaw is measured as the hero's is: the facing yaw plus pi
    // names the same way, and the way of a yaw is its reverse direction.
    float yaw = PXMath_NormaliseAngle(movement.rotation.y + QE_PI);
    if (StickMoved()) {
        yaw = PXMath_SmoothToAngle(yaw, GetJoyYaw(), rate, Step());
    }
    return -PXMath_GetDirection(yaw);
}

// Turns the stick's tilt into a gear from 0 to 4, with h shifting all the thresholds up together.
// With h 0.1 and a speed scale of 1, a tilt of 0.5 is above 0.43 but not above 0.7, so it gives
// gear 2.
int Radizu::GetMoveState(float h) {
    PXInput* in = GetInput();
    if (!in) {
        return 0;
    }
    float m = sqrtf(in->leftStickX * in->leftStickX + in->leftStickY * in->leftStickY);
    // The corners of the stick can pass 1, so the tilt is capped before the scale is applied.
    m = (m < 1.0f ? m : 1.0f) * GetSpeedScale();
    if (m <= h) {
        return 0;
    }
    if (m <= 0.33f + h) {
        return 1;
    }
    if (m <= 0.6f + h) {
        return 2;
    }
    if (m <= 0.95f + h) {
        return 3;
    }
    return 4;
}

void Radizu::SetMoveAnimAndSpeed() {
    static const float kSpeeds[5] = {0.0f, 84.0f, 180.0f, 420.0f, 600.0f};
    RadizuDescriptor* d = GetDesc();
    // kSpeeds has an entry for standing still, but the walk animations and walkSpeeds start at
    // gear 1, hence the g - 1 below. Gear 2 with a moveSpeedScale of 1.5 moves at 180 * 1.5 = 270.
    const int g = gear < 0 ? 0 : (gear > 4 ? 4 : gear);
    if (g == 0) {
        SetAnimRadizu(d->anims.anims[RadizuAnims::IDLE], 0.2f, 1.0f, false);
        currentMoveSpeed = 0.0f;
        return;
    }
    SetAnimRadizu(d->anims.anims[RadizuAnims::WALK1 + g - 1], 0.2f, d->walkSpeeds[g - 1], false);
    currentMoveSpeed = kSpeeds[g] * d->moveSpeedScale;
}

void Radizu::UpdateMovement() {
    const float dt = Step();
    // Uses the velocity from before gravity; the half-g term below adds this frame's share of the
    // fall. With gravity 2700 and dt 1/60, vy drops by 45 and the move by 0.375.
    QEVector3 move = velocity.ToVector3() * dt;
    const bool bGrounded = collision.HasHitFloor() && bOnGround;
    if (!bGrounded) {
        // Gravity is positive and downward: subtracted here, never handed
        // to the character's own integrator.
        float vy = velocity.y - gravity * dt;
        velocity.y = vy < -terminalSpeed ? -terminalSpeed : (vy > terminalSpeed ? terminalSpeed : vy);
        move.y -= 0.5f * gravity * dt * dt;
    }
    // Despite its name this acts as a velocity for one frame: it is multiplied by dt once and then
    // cleared, so a lasting push must be set again every frame.
    move = move + externalForce.ToVector3() * dt;
    externalForce = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    if (bGrounded) {
        const QEVector3 pos = GetPos();
        QECollisionResult r;
        // Looks for ground right under the feet. The ray is tried first, and the small sphere only
        // when it misses, so a narrow gap does not count as an edge.
        const bool bRay = QECollision_RayCollide(pos, pos - QEVector(0.0f, 15.0f, 0.0f), &r, (QECollisionMode)7, 0);
        QECollisionResult s[1];
        const bool bSphere =
            !bRay && QECollision_SphereCollide(pos - QEVector(0.0f, 10.0f, 0.0f), 8.0f, s, 1, (QECollisionMode)7, 0) > 0;
        if (!bRay && !bSphere) {
            // On an edge: slide off instead of hovering on it.
            const QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
            const QEVector3 n = PXMath_Smooth(up, lastFloorNormal.ToVector3(), 6.0f, dt);
            // The up-slope gradient of the contact's plane: pushed the
            // other way, harder the steeper it leans.
            const QEVector3 grad = up - n * n.y;
            // grad.y is 1 - n.y squared, so flat ground gives no push. For a normal of (0.6, 0.8,
            // 0), grad is (-0.48, 0.36, 0) and the push is about (138, -104, 0) per second, down
            // the slope.
            const QEVector3 push = grad * (-800.0f * grad.y) * dt;
            velocity = QEVector(velocity.ToVector3() + push, 0.0f);
            move = move + push * dt;
        }
    }
    UpdateCollisionObject(move);
    movement.position = QEVector(collision.GetPos(), 1.0f);
    // Without a floor contact the last normal is kept. With one, only downward speed is dropped,
    // so a jump that has just begun keeps its rise.
    if (const QECollisionResult* last = collision.floor.LastResult()) {
        lastFloorNormal = QEVector(last->normal, 0.0f);
        if (velocity.y < 0.0f) {
            velocity.y = 0.0f;
        }
    }
    if (collision.HasHitRoof() && velocity.y > 0.0f) {
        velocity.y = 0.0f;
    }
    UpdateModel();
    // Reset works the centre out the same way; the two must agree or the centre would jump on the
    // first update.
    collideCentre = QEVector(GetPos() + QEVector(0.0f, GetDesc()->colObjDesc.heightOffset, 0.0f), 1.0f);
}

void Radizu::UpdateCollisionObject(const QEVector3& displacement) {
    // A parked mech is swept only if something moves it or it stands on a platform, which could
    // carry it away.
    if (GetState() == STATE_SLEEP && displacement.Dot() == 0.0f && !GetPlatform()) {
        return; // parked: the previous contacts stay
    }
    const bool bWasOn = IsCollisionEnabled();
    // The mech's own collision is off during the sweeps so that it cannot run into itself, and
    // comes back on only if it was on before.
    DisableCollision();
    const bool bHadFloor = collision.HasHitFloor() && bOnGround;
    QEVector3 move = displacement;
    collision.Update(&move, 0.0f);
    // Applies only when the mech stood on the ground before the sweep and lost the floor in it.
    // With bOnGround cleared there is no pull down, so a jump is left alone.
    if (bHadFloor && !collision.HasHitFloor() && collision.pDescriptor) {
        // A short step down keeps the mech on stairs and slopes.
        ColObjResponse& floor = collision.pDescriptor->floor;
        // The response belongs to the descriptor, not to this one sweep, so the old value has to
        // be put back straight after the extra step.
        const s32 saved = floor.response;
        floor.response = 4;
        QEVector3 down = QEVector(0.0f, -20.0f, 0.0f);
        collision.Update(&down, 0.0f);
        floor.response = saved;
    }
    if (bWasOn) {
        EnableCollision();
    }
}

// Acts only when the prop underfoot changes. The old platform is let go before the new one is
// taken, and leaving the floor altogether detaches too.
void Radizu::UpdatePlatform() {
    QEProp* floorProp = collision.HasHitFloor() ? collision.GetFloorProp() : nullptr;
    if (floorProp == GetPlatform()) {
        return;
    }
    if (GetPlatform()) {
        PlatformDetach();
    }
    if (floorProp) {
        const QECollisionResult* last = collision.floor.LastResult();
        PlatformAttach(floorProp, last ? last->info : nullptr);
    }
}

QEProp* Radizu::OnProp() { return collision.HasHitFloor() ? collision.GetFloorProp() : nullptr; }

// True if any bit of the mask is set on the last wall contact, and false when there is none.
bool Radizu::TestWallID(u32 mask) {
    const QECollisionResult* last = collision.wall.LastResult();
    return last && (last->collisionFlags & mask) != 0;
}

// Depth is measured from the mech's position up to the surface, so it is positive under water.
// When the result is false, depth is left unwritten.
bool Radizu::InWaterDepth(float* depth) {
    float surface = 0.0f;
    const QEVector3 pos = GetPos();
    if (!PXWaterVolume::IsWithin(pos, &surface, nullptr)) {
        return false;
    }
    if (depth) {
        *depth = surface - pos.y;
    }
    return true;
}

bool Radizu::TouchingLava() {
    // Lava finishes the mech on its first contact with the default damage
    // and interval, as the mech's damage rules intend: a lava floor or
    // wall, or a volume of lava (type bit 0) it stands in.
    if (TestFloorID(256) || TestWallID(256)) {
        return true;
    }
    int types = 0;
    // types starts at 0, so nothing is read as lava unless the volume query sets the bit.
    return PXWaterVolume::IsWithin(GetPos(), nullptr, &types) && (types & 1) != 0;
}

bool Radizu::NoOtherTriggerAround() { return true; }

// ---------------------------------------------------------------- foot effects

namespace {

constexpr int kToggle = 274;
constexpr u32 kSnowFloor = 128, kSandFloor = 16, kIceFloor = 8;

} // namespace

void Radizu::AddFootEffect(bool left, bool landing, float* strength) {
    const CharacterRefPoint& foot = refPoints[left ? REF_LEFT_FOOT : REF_RIGHT_FOOT];
    const QEVector3 at = pModel && foot.nodeIndex >= 0 ? pModel->GetNodeWorldPosition(foot.nodeIndex) : GetPos();
    footEffectPos = QEVector(at, 1.0f);
    const u32 floor = GetFloorID();
    // The order decides for a floor with several of these bits: snow before sand before ice.
    // Floors with none of them get ground particles instead.
    const int step = (floor & kSnowFloor) ? STEP_SNOW : (floor & kSandFloor) ? STEP_SAND : (floor & kIceFloor) ? STEP_ICE : -1;
    if (step >= 0) {
        if (QEProp* p = pStepProps[step]) {
            QEMessage toggle;
            toggle.id = kToggle;
            p->Message(&toggle);
        }
        // Returns even when the step prop was not created, so these floors never fall back to the
        // plain particles.
        return;
    }
    SpawnFootEffect(at, left, landing, strength);
}

// Puts particles at both feet at once for a landing. It does not go through the step props, so
// snow, sand and ice floors get particles here as well.
void Radizu::AddFootEffectOnLand(bool landing) {
    for (int foot = REF_LEFT_FOOT; foot <= REF_RIGHT_FOOT; foot++) {
        const CharacterRefPoint& p = refPoints[foot];
        const QEVector3 at = pModel && p.nodeIndex >= 0 ? pModel->GetNodeWorldPosition(p.nodeIndex) : GetPos();
        SpawnFootEffect(at, foot == REF_LEFT_FOOT, landing, nullptr);
    }
}

void Radizu::SpawnFootEffect(const QEVector3& pos, bool left, bool landing, float* strength) {
    if (InWaterDepth(nullptr)) {
        return; // the splashes come with swimming
    }
    float s = 0.0f;
    if (strength) {
        s = *strength;
    } else {
        // Strength follows speed, with a floor and a cap: speed 60 gives 0.2, which counts as 0;
        // 150 gives 0.5 * 1.7 = 0.85; from 240 up it stays at 0.8 * 1.7 = 1.36.
        s = sqrtf(velocity.ToVector3().Dot()) / 300.0f;
        s = s > 0.8f ? 0.8f : s;
        s = (s < 0.3f ? 0.0f : s) * 1.7f;
    }
    if (gb.pRadizuFootParticles) {
        FootParticles_ServiceEmitGround(gb.pRadizuFootParticles, 1, s, pos, QEVector(0.0f, 0.0f, 0.0f),
                                        QEVector(1.0f, 1.0f, 1.0f, 1.0f), GetFloorID());
    }
}

void Radizu::UpdateShockWave() {
    const float before = shockWaveOffset;
    const float dt = Step();
    if (collision.HasHitFloor()) {
        // On a platform the wave is ignored, as the platform carries the mech by itself.
        shockWaveOffset = GetPlatform() ? 0.0f : QEShockWave_Height(GetPos());
        if (shockWaveOffset < 0.0f) {
            shockWaveOffset *= 0.9f;
        }
    } else if (shockWaveOffset > 0.0f) {
        shockWaveOffset = shockWaveOffset - 150.0f * dt > 0.0f ? shockWaveOffset - 150.0f * dt : 0.0f;
    } else if (shockWaveOffset < 0.0f) {
        shockWaveOffset = shockWaveOffset + 250.0f * dt < 0.0f ? shockWaveOffset + 250.0f * dt : 0.0f;
    }
    // The camera is told only on the frame the offset crosses zero, once on the way down and once
    // on the way back, not on every frame between.
    if (shockWaveOffset < 0.0f && before >= 0.0f) {
        SendCamera(1039);
    } else if (shockWaveOffset >= 0.0f && before < 0.0f) {
        SendCamera(1038);
    }
}

// Only ever sets the flag; code that lifts the mech off the ground must clear it.
void Radizu::SetOnGroundFromFloor() {
    if (OnValidFloor()) {
        bOnGround = true;
    }
}

bool Radizu::StickMoved() {
    PXInput* in = GetInput();
    return in && in->leftStickMagnitude > 0.0f;
}

bool Radizu::Pressed(int command) {
    PXInput* in = GetInput();
    return in && in->WasPressed(command);
}

// Tests the current level of the control, where Pressed asks for a new press. The command is used
// directly as an index, so it must be a valid control number.
bool Radizu::Held(int command) {
    PXInput* in = GetInput();
    return in && in->controls[command] >= PXINPUT_PRESS_THRESHOLD;
}
