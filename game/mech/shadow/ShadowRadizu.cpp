/*
 * Sets up the shadow mech, hands it its effect props and changes the base mech's states wherever a
 * weapon must own the body. LoadDone requests the props, Resolve ties those that arrived to the
 * mech's matrices and end points, and Deinit undoes both before the base goes. In play, Update
 * handles sounds, slow motion and the beam's visibility, while PostUpdate runs the attacks or
 * drops them when the state allows none. The flags bHeavyWeapon, bBlasting and bBeamOn link the
 * two: state, animation and camera methods read them to choose between the base behaviour and
 * standing still.
 */
#include "game/mech/shadow/ShadowRadizu.h"

#include <math.h>
#include <stdio.h>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "framework/PXMath.h"
#include "framework/PXProp.h"
#include "framework/sound/PXSound.h"
#include "game/camera/PXCamera.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hud/Hud.h"
#include "game/mech/shadow/ShadowRadizuProjectiles.h"
#include "game/traversal/GenericLaser.h"

namespace {

// The mech's own step: unscaled while its update runs.
float Step() { return gUpdateTimeDelta; }

// One reference point to look up in the model, with the size of the collision sphere it carries.
struct RefPointRow {
    const char* pattern; // "%s": the descriptor's reference-point prefix
    float radius;        // 0: no collision sphere
};

// The row order is a contract: the REF_ constants index this table and refBlock alike. Row 4
// (Sphere04) is the left punch, row 5 (Sphere09) the right, row 12 (Laser01) the muzzle and row 13
// (Laser02) the beam aim. Moving a row without its constant would shift where punches and shots
// start.
const RefPointRow kRefPoints[ShadowRadizu::REF_POINTS] = {
    {"%sZu", 0.0f},        {"%sFootL", 0.0f},     {"%sFootR", 0.0f},     {"%sSphere01", 55.0f},
    {"%sSphere04", 0.0f},  {"%sSphere09", 0.0f},  {"%sSphere02", 25.0f}, {"%sSphere07", 25.0f},
    {"%sSphere03", 25.0f}, {"%sSphere08", 25.0f}, {"%sSphere05", 30.0f}, {"%sSphere06", 30.0f},
    {"%sLaser01", 0.0f},   {"%sLaser02", 0.0f},
};

// An event's place here is its number: punchHit is EVENT_PUNCH_HIT (0) and shootLaser is
// EVENT_SHOOT_LASER (1). The null ends the list, so new names go before it.
const char* const kUpperBodyEvents[] = {"punchHit", "shootLaser", nullptr};

constexpr float kAttackCone = 1.0461504f; // 59.94 degrees
constexpr float kLavaFlash = 0.5f;
constexpr float kLavaKnock = 500.0f;
constexpr float kLavaLift = 100.0f;
constexpr float kFinishGravity = 2700.0f;
constexpr float kFloatOmega = 9.0f;
constexpr int kMsgLeaveUpdate = -4;
constexpr int kWeaponRecordShadowLaser = 2;


// A missing script or one with no current anim counts as done, so a step waiting for an absent
// anim moves on instead of waiting forever. A looping anim counts as done when it is flagged as
// wrapped.
bool ScriptDone(const QEAnimScript* s) {
    return !s || !s->GetCurrentAnim() ||
           (s->current.flags & (QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED)) != 0;
}

} // namespace

int ShadowRadizu::rayCount = 0;

QEPropDescriptor* ShadowRadizuDescriptor_Create() {
    return PXPropExCreationRow<ShadowRadizuDescriptor, ShadowRadizu>::CreateDescriptor();
}

QEProp* ShadowRadizu_Create(QEPropDescriptor* descriptor) {
    return PXPropExCreationRow<ShadowRadizuDescriptor, ShadowRadizu>::CreateProp(descriptor);
}

// ---------------------------------------------------------------- descriptor

const char* const ShadowRadizuDescriptor::kFillNames[RadizuAnims::COUNT] = {
    "Flinch",      "Death",       "idle01",          "idle01",           "idle01",       "walk",
    "walk",        "jog",         "run",             nullptr,            "fall",         "glideidle",
    "glideReachIdle", "Flinch",   "SurfaceSwim",     "SurfaceSwim",      nullptr,        nullptr,
    nullptr,       nullptr,       nullptr,           nullptr,            "PunchLeft",    "PunchRight",
    "PunchLeftReturn", "PunchRightReturn", "PunchLeftSpam", "PunchRightSpam",
};

// The node formats and attack cone are written after the base Init so that they replace whatever
// it set. The anim pointers stay null until LoadDone looks them up.
void ShadowRadizuDescriptor::Init() {
    RadizuDescriptor::Init();
    pWaistNodeFormat = "%sWaist";
    pPunchPivotNodeFormat = "%sTorsoPunchPivot";
    maxAttackAngle = kAttackCone;
    blastLaserDescriptor = nullptr;
    jumpAnim = shootAnim = shootReturnAnim = gravShoot1Anim = gravShoot2Anim = nullptr;
    for (QEAnim*& a : bigShootAnims) {
        a = nullptr;
    }
    turnLeftAnim = turnRightAnim = nullptr;
}

// The base sees each line first, and only a line it turns down is tried as blastLaserDescriptor.
bool ShadowRadizuDescriptor::LoadLine(QEIniLine* line) {
    return RadizuDescriptor::LoadLine(line) || line->LoadString("blastLaserDescriptor", &blastLaserDescriptor);
}

// Anims are looked up by name in pAnimScript once the base has finished. Without a script, or
// where kFillNames holds null, the entry becomes null, so users of these pointers must expect
// that.
void ShadowRadizuDescriptor::LoadDone() {
    RadizuDescriptor::LoadDone();
    QEAnimScript* s = pAnimScript;
    for (int i = 0; i < RadizuAnims::COUNT; i++) {
        anims.anims[i] = s && kFillNames[i] ? s->GetAnim(kFillNames[i]) : nullptr;
    }
    jumpAnim = s ? s->GetAnim("Jump") : nullptr;
    shootAnim = s ? s->GetAnim("Shoot") : nullptr;
    shootReturnAnim = s ? s->GetAnim("ShootReturn") : nullptr;
    gravShoot1Anim = s ? s->GetAnim("GravShoot1") : nullptr;
    gravShoot2Anim = s ? s->GetAnim("GravShoot2") : nullptr;
    const char* const big[4] = {"BigShoot01", "BigShoot02", "BigShoot03", "BigShoot04"};
    for (int i = 0; i < 4; i++) {
        bigShootAnims[i] = s ? s->GetAnim(big[i]) : nullptr;
    }
    turnLeftAnim = s ? s->GetAnim("TurnLeft") : nullptr;
    turnRightAnim = s ? s->GetAnim("TurnRight") : nullptr;

    // These assignments come after the base's LoadDone, so they win over values already in the
    // same fields. Tuning this mech's speeds, swimming or lava damage means changing them here.
    moveSpeedScale = 1.0f;
    walkSpeeds[0] = 0.6f;
    walkSpeeds[1] = 1.2f;
    walkSpeeds[2] = 1.1f;
    walkSpeeds[3] = 1.1f;
    surfaceIdleSpeed = 0.4f;
    surfaceSwimSpeed = 2.2f;
    footprintSize = 1.9f;
    swimWaterDepth = 130.0f;
    firstPersonZoom = 230.0f;
    // In radians: 0.87266463 is 50 degrees.
    firstPersonAngle = 0.87266463f;
    bCanSwimSurface = true;
    bCanSwimUnderWater = false;
    bCanSwimLava = false;
    lavaDamage = 0.125f;
    lavaInterval = 0.5f;
    colObjDesc.radius = 120.0f;
    // Clears a single query bit and keeps the others the base chose.
    colObjDesc.queryFlags &= ~0x2000u;
}

void ShadowRadizuDescriptor::Deinit() {
    // The anims belong to the script the base destroys.
    jumpAnim = shootAnim = shootReturnAnim = gravShoot1Anim = gravShoot2Anim = nullptr;
    for (QEAnim*& a : bigShootAnims) {
        a = nullptr;
    }
    turnLeftAnim = turnRightAnim = nullptr;
    RadizuDescriptor::Deinit();
}

// ---------------------------------------------------------------- lifecycle

void ShadowRadizu::Init() {
    // The base goes first, since the fields set below include some of its own, such as
    // currentWeapon.
    Radizu::Init();
    bPunchBlocked = bHeavyWeapon = bCharging = bBlasting = bBeamOn = bShotReturn = bGrenadeAiming = false;
    bicepNode = -1;
    beamHitTimer = armPitch = armPitchTarget = turnSpeed = lavaFlashTimer = blastCharge = blastDuration = 0.0f;
    turnMode = TURN_NONE;
    blastDrainRate = 4.0f;
    modelColour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    lavaVoice = -1;
    blastLaser = nullptr;
    beamStart = beamEnd = beamBounceDir = screenAimPoint = aimArcMid = QEVector(0.0f, 0.0f, 0.0f);
    sparks = nullptr;
    sparkMatrix.SetIdentity();
    // Null marks a slot whose prop has not arrived; Resolve and Deinit test for it before touching
    // the prop.
    for (int i = 0; i < POOL; i++) {
        lasers[i] = nullptr;
        grenades[i] = nullptr;
    }
    chargeSound.Init(1.0f, 0.25f);
    blastSound.Init(0.25f, 0.25f);
    nucleonShield = nullptr;
    pShieldMatrix = pSparksMatrix = nullptr;
    bCameraOverride = false;
    for (CharacterRefPoint& r : refBlock) {
        r = CharacterRefPoint();
    }
    bRefBlockLoaded = false;
    bUpperBodyReady = false;
    currentWeapon = WEAPON_PULSE_LASER;
}

// Finds the model's nodes, starts the upper body's script and orders the effect props. The props
// are created later and written straight into the given members, so each pointer can still be null
// after this returns.
void ShadowRadizu::LoadDone() {
    Radizu::LoadDone();
    ShadowRadizuDescriptor* d = GetSDesc();
    char name[96];
    for (int i = 0; i < REF_POINTS; i++) {
        // The prefix replaces %s: with the prefix "ab", "%sFootL" becomes "abFootL". A null prefix
        // counts as empty, and snprintf cuts a name off at 95 characters.
        snprintf(name, sizeof(name), kRefPoints[i].pattern, d->pRefPtPrefix ? d->pRefPtPrefix : "");
        refBlock[i].nodeIndex = pModel ? pModel->GetRefPointIndex(name) : -1;
        refBlock[i].radius = kRefPoints[i].radius;
        // Starts each point at the mech's position, so a reader before the first UpdateRefPoints
        // gets a place on the mech and not stale memory.
        refBlock[i].position = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    }
    bRefBlockLoaded = true;
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    if (anim) {
        snprintf(name, sizeof(name), "%sBicep_R", d->pNodePrefix ? d->pNodePrefix : "");
        bicepNode = anim->GetNodeIndex(name);
    }
    // The upper body has its own script on the same model and anim set, which lets the torso play
    // a punch or shot while the legs play something else. bUpperBodyReady records that Init ran,
    // so Deinit undoes it only then.
    if (d->pAnimScript && pModel) {
        upperBody.Init(d->pAnimScript, pModel);
        upperBody.InitEvents((const char**)kUpperBodyEvents);
        pUpperBodyScript = &upperBody;
        bUpperBodyReady = true;
    }
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        if (d->blastLaserDescriptor) {
            scene->CreatePropDeferred(d->blastLaserDescriptor, (QEProp**)&blastLaser);
        }
        // The loop variable must be a reference: the scene keeps the address of the array slot and
        // fills it later. A plain copy would hand it the address of a local that is gone by then.
        for (ShadowRadizuLaser*& l : lasers) {
            scene->CreatePropDeferred("ShadowRadizuLaser", (QEProp**)&l);
        }
        scene->CreatePropDeferred("SparkPS", (QEProp**)&sparks);
        for (ShadowRadizuGravGrenade*& g : grenades) {
            scene->CreatePropDeferred("ShadowRadizuGravGrenade", (QEProp**)&g);
        }
        scene->CreatePropDeferred("NucleonShield", &nucleonShield);
    }
}

void ShadowRadizu::Deinit() {
    // Order matters in this method: open requests are cancelled first, then the props that did
    // arrive are released, and only then does the base tear down the mech they point into.
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // Requests not served yet would write into a gone mech.
        scene->CancelPropDeferred((QEProp**)&blastLaser);
        for (int i = 0; i < POOL; i++) {
            scene->CancelPropDeferred((QEProp**)&lasers[i]);
            scene->CancelPropDeferred((QEProp**)&grenades[i]);
        }
        scene->CancelPropDeferred((QEProp**)&sparks);
        scene->CancelPropDeferred(&nucleonShield);
    }
    // The pooled props outlive the mech in the scene: none keeps it.
    for (int i = 0; i < POOL; i++) {
        if (lasers[i]) {
            lasers[i]->owner = nullptr;
        }
        if (grenades[i]) {
            grenades[i]->owner = nullptr;
        }
    }
    if (blastLaser) {
        // It drew from the mech's end points and model: off, and pointing
        // at none of them.
        blastLaser->Disable();
        blastLaser->SetPosPtr(nullptr, nullptr);
        blastLaser->SetModel(nullptr);
        blastLaser->pContinuationDir = nullptr;
    }
    // The matrix is given back only if the sparks still use the mech's one, which is so only after
    // Resolve has swapped it. Otherwise pSparksMatrix may never have been filled.
    if (sparks && sparks->pLocalToWorld == &sparkMatrix) {
        sparks->pLocalToWorld = pSparksMatrix;
    }
    // Compares against pLocalToWorld, so it has to come before the base Deinit.
    if (nucleonShield && nucleonShield->pLocalToWorld == pLocalToWorld) {
        nucleonShield->SimpleMessage(MSG_FUNCTION_OFF);
        nucleonShield->pLocalToWorld = pShieldMatrix;
    }
    Radizu::Deinit();
    bRefBlockLoaded = false;
    if (bUpperBodyReady) {
        upperBody.Deinit();
        bUpperBodyReady = false;
    }
    pUpperBodyScript = nullptr;
    chargeSound.Reset();
    blastSound.Reset();
    PXSound_Stop(&lavaVoice);
}

// Connects the created props to this mech. Each one is optional, and the matrix swaps are written
// so that a second call does no harm.
void ShadowRadizu::Resolve() {
    Radizu::Resolve();
    if (blastLaser) {
        // The beam gets the addresses of the two end points, not their values, so later changes to
        // beamStart and beamEnd move it without another call.
        blastLaser->SetPosPtr(&beamStart, &beamEnd);
        blastLaser->fullLength = BEAM_LENGTH;
        blastLaser->SetModel(pModel);
        blastLaser->Disable();
    }
    for (int i = 0; i < POOL; i++) {
        if (lasers[i]) {
            lasers[i]->owner = this;
        }
        if (grenades[i]) {
            grenades[i]->owner = this;
        }
    }
    if (nucleonShield) {
        nucleonShield->SimpleMessage(MSG_FUNCTION_OFF);
        // On a repeated Resolve the shield already uses the mech's matrix. Saving that as the
        // shield's own would lose the real one, and Deinit would have nothing proper to give back.
        if (nucleonShield->pLocalToWorld != pLocalToWorld) {
            pShieldMatrix = nucleonShield->pLocalToWorld;
        }
        nucleonShield->pLocalToWorld = pLocalToWorld;
    }
    if (sparks) {
        if (QEBaseParticleSystemDescriptor* sd = (QEBaseParticleSystemDescriptor*)sparks->pDescriptor) {
            // A 400 box around the beam's end, where the matrix is.
            sd->boundingVolume.min = QEVector(-200.0f, -200.0f, -200.0f, 0.0f);
            sd->boundingVolume.size = QEVector(400.0f, 400.0f, 400.0f, 0.0f);
        }
        // The same guard as for the shield: the sparks' own matrix is saved only while they still
        // use it.
        if (sparks->pLocalToWorld != &sparkMatrix) {
            pSparksMatrix = sparks->pLocalToWorld;
        }
        sparks->pLocalToWorld = &sparkMatrix;
    }
}

void ShadowRadizu::Reset() {
    Radizu::Reset();
    bHeavyWeapon = bCharging = bBlasting = bBeamOn = bShotReturn = bGrenadeAiming = false;
    turnMode = TURN_NONE;
    armPitch = armPitchTarget = beamHitTimer = lavaFlashTimer = blastCharge = 0.0f;
    screenAimPoint = QEVector(0.0f, 0.0f, 0.0f);
    blastDrainRate = 4.0f;
    if (pModel) {
        // Samples the model's present colour, which ExtendedLavaEffects puts back after the red
        // flash. Until a Reset with a model, the white set in Init is used.
        modelColour = QEVector(pModel->colour[0], pModel->colour[1], pModel->colour[2], pModel->colour[3]);
    }
}

// The points are moved to the current pose first, so the spheres are added where the body is now.
// Points with radius 0 are there for their position only.
void ShadowRadizu::SetupCollisionSphere() {
    UpdateRefPoints();
    AddRefPointSpheres(refBlock, REF_POINTS);
}

void ShadowRadizu::UpdateRefPoints() { MoveRefPoints(refBlock, REF_POINTS); }

// The drawn beam is switched off here directly because a disabled mech gets no further Update to
// do it.
void ShadowRadizu::Disable() {
    if (blastLaser) {
        blastLaser->Disable();
    }
    StopBlastLaser();
    Radizu::Disable();
}

// The base update may change the state and the weapon flags, so the cutscene check, the grenade
// aim and the beam's visibility all follow it.
void ShadowRadizu::Update() {
    Radizu::Update();
    if (CutsceneLoading()) {
        if (bBeamOn && blastLaser) {
            blastLaser->Disable();
        }
        if (bBlasting) {
            StopBlastLaser();
        }
    }
    UpdateSounds();
    // While a grenade is aimed the time scale target drops to a tenth, and any frame without the
    // aim sets it back to 1. Nothing else has to restore it when the aim is broken off.
    if (CanUpdateAndDrawWeaponTargetReticule(WEAPON_GRAV_GRENADE)) {
        timeScaleTarget = 0.1f;
        UpdateWeaponTargetReticule(300.0f);
    } else {
        timeScaleTarget = 1.0f;
    }
    if (blastLaser) {
        // bBeamOn alone decides whether the beam shows. Code that ends a blast need only clear the
        // flag, and the prop follows at this point.
        if (bBeamOn) {
            blastLaser->Enable();
        } else {
            blastLaser->Disable();
        }
    }
}

void ShadowRadizu::Draw() {
    // In first person the mech itself is not drawn. The screen point (320, 256) at depth 100 is
    // turned into a world position instead, while the view being drawn is current.
    if (GetState() == STATE_FIRST_PERSON) {
        if (View* view = View::GetCurrent()) {
            view->TransformPoint2Dto3D(320.0f, 256.0f, 100.0f, &screenAimPoint);
        }
    } else {
        Radizu::Draw();
    }
    if (CanUpdateAndDrawWeaponTargetReticule(WEAPON_GRAV_GRENADE)) {
        DrawWeaponTargetReticule();
        DrawWeaponTargetArc(QEVector(1.0f, 0.0f, 0.0f, 1.0f));
    }
}

void ShadowRadizu::PostUpdate() {
    const int s = GetState();
    // Weapons run only in these five states. Entering any other, such as hurt or finish, drops the
    // shot in progress and empties the power, so nothing resumes when the mech recovers.
    if (s != STATE_IDLE && s != STATE_MOVE && s != STATE_JUMP && s != STATE_FALL && s != STATE_FIRST_PERSON) {
        GameCameraBase* c = gb.pCamera;
        const bool bVolume = c && c->IsVolumeOverrideActive();
        // A camera volume that has taken over keeps its hold when only the beam was on. A heavy
        // weapon hands the camera back to the player in either case.
        if (bHeavyWeapon || (bBeamOn && !bVolume)) {
            SendCamera(CAM_PLAYER_ADJUST_ON);
            SendCamera(CAM_SMOOTH_BEHIND_OFF);
        }
        bHeavyWeapon = bGrenadeAiming = bBlasting = bBeamOn = false;
        power = 0.0f;
    } else {
        UpdateAttacks();
    }
    UpdateLookAtLaserCamera();
    // With no shot or blast to hold it up, the arm eases back to level. The pitch is then applied
    // to the bicep node below, so the easing shows on the model.
    if (!bFiring && !bBlasting) {
        armPitch = PXMath_Smooth(armPitch, 0.0f, 6.0f, Step());
    }
    if (bBoarded && bicepNode >= 0) {
        RotateNodePitch(bicepNode, armPitch);
    }
    Radizu::PostUpdate();
}

// ---------------------------------------------------------------- rules

QEVector3 ShadowRadizu::GetPunchPos() { return RefPos(armSide ? REF_RIGHT_PUNCH : REF_LEFT_PUNCH); }

void ShadowRadizu::CheckPunchShadow() {
    if (!bFiring && !bHeavyWeapon && !bBlasting) {
        ProcessPunch();
    }
}

bool ShadowRadizu::CurrentlyAttacking() { return bPunching || bFiring || bHeavyWeapon || bBlasting || bBeamOn; }

// The twist is normalised before smoothing, so leftover full turns are not unwound one by one. A
// punch, shot, charge or blast keeps its twist.
void ShadowRadizu::ReturnUpperBodyToZero() {
    if (bPunching || bFiring || bHeavyWeapon || bBlasting) {
        return;
    }
    torsoTwist = PXMath_Smooth(PXMath_NormaliseAngle(torsoTwist), 0.0f, 6.0f, Step());
}

// Drops the base's idle, walk and first-person anims while a heavy weapon or blast owns the body;
// otherwise they would replace the weapon's anim on the next frame.
void ShadowRadizu::SetAnimRadizu(QEAnim* anim, float blend, float speed, bool once) {
    const int s = GetState();
    if ((s == STATE_IDLE || s == STATE_MOVE || s == STATE_FIRST_PERSON) && (bHeavyWeapon || bBlasting)) {
        return;
    }
    Radizu::SetAnimRadizu(anim, blend, speed, once);
}

// The qualified call skips this class's own SetAnimRadizu, which would refuse the anim during a
// heavy weapon or blast. Weapon anims must therefore go through here.
void ShadowRadizu::PlayBody(QEAnim* anim, float tween, float speed) { Radizu::SetAnimRadizu(anim, tween, speed, true); }

bool ShadowRadizu::BodyAnimDone() const { return ScriptDone(animScript); }

bool ShadowRadizu::UpperBodyDone() const { return ScriptDone(pUpperBodyScript); }

void ShadowRadizu::ExtendedLavaEffects() {
    if (GetDesc()->sndHurtByLava >= 0 && health > 0.0f) {
        lavaFlashTimer = kLavaFlash;
        // One voice handle is kept, so the previous cry is stopped before a new one takes its
        // place.
        PXSound_Stop(&lavaVoice);
        QEVector3 at = GetPos();
        lavaVoice = PXSound_Play3d(GetDesc()->sndHurtByLava, &at);
    }
    if (!pModel) {
        return;
    }
    if (health > 0.0f && lavaFlashTimer > 0.0f) {
        // Only red, green and blue change; the alpha stays as sampled, so a faded mech does not
        // turn solid during the flash.
        pModel->SetColour(1.0f, 0.0f, 0.0f, modelColour.w);
        lavaFlashTimer -= Step();
    } else {
        pModel->SetColour(modelColour.x, modelColour.y, modelColour.z, modelColour.w);
    }
}

void ShadowRadizu::ResetStatus() {
    Radizu::ResetStatus();
    // Kept as designed: a freshly boarded shadow mech fires its first bolt
    // only after 0.3 s of refill.
    power = 0.0f;
}

// Moves to the finish state at zero health and returns whether it did so.
bool ShadowRadizu::FinishTransition() {
    if (health <= 0.0f) {
        SetState(STATE_FINISH, true);
        return true;
    }
    return false;
}

void ShadowRadizu::SwitchFromRadizu(bool launch) {
    // Only a boarded mech hides the reticule. The test comes before the base call, which handles
    // leaving the mech.
    if (bBoarded) {
        Hud_Reticule_Hide();
    }
    Radizu::SwitchFromRadizu(launch);
}

// ---------------------------------------------------------------- states

void ShadowRadizu::IdleUpdate() {
    // During a charge, aim or blast the mech brakes to a stop instead of idling. First person can
    // still be entered, except while a grenade is aimed.
    if (!bHeavyWeapon && !bBlasting) {
        Radizu::IdleUpdate();
        return;
    }
    SetDesiredVelocityHoriz(QEVector(0.0f, 0.0f, 0.0f), kStopAccel);
    if (!bGrenadeAiming) {
        FirstPersonTransition();
    }
}

void ShadowRadizu::MoveUpdate() {
    if (!bHeavyWeapon && !bBlasting) {
        Radizu::MoveUpdate();
        return;
    }
    gear = -1;
    SetDesiredVelocityHoriz(QEVector(0.0f, 0.0f, 0.0f), kStopAccel);
    FirstPersonTransition();
}

void ShadowRadizu::JumpEnter() {
    // The anim is put into the shared table just before the base enters the jump. It is written to
    // the descriptor, so every mech using that descriptor sees it.
    GetDesc()->anims.anims[RadizuAnims::JUMP] = GetSDesc()->jumpAnim;
    Radizu::JumpEnter();
}

// A hit ends the blast and the charge before the base starts its hurt state.
void ShadowRadizu::HurtEnter() {
    StopBlastLaser();
    bCharging = false;
    Radizu::HurtEnter();
}

void ShadowRadizu::FirstPersonEnter() {
    SendCamera(CAM_SMOOTH_BEHIND_OFF);
    SendCamera(CAM_SHOOT_OFF);
    Radizu::FirstPersonEnter();
}

void ShadowRadizu::FirstPersonExit() {
    Radizu::FirstPersonExit();
    UpdateRollAccordingToFloorNormal(lastFloorNormal.ToVector3(), 100.0f, 9.0f);
    SendCamera(CAM_SMOOTH_BEHIND_OFF);
    // The flag is refreshed right here because the choice below depends on the camera at this
    // moment. Under a volume override no weapon camera is switched on; otherwise a heavy weapon
    // takes precedence over a blast.
    RefreshCameraOverride();
    if (!bCameraOverride) {
        if (bHeavyWeapon) {
            SendCamera(CAM_SMOOTH_BEHIND_ON);
        } else if (bBlasting) {
            SendCamera(CAM_SHOOT_ON);
        }
    }
}

void ShadowRadizu::FirstPersonUpdate() {
    if (!bHeavyWeapon && !bBlasting) {
        Radizu::FirstPersonUpdate();
        return;
    }
    SetDesiredVelocityHoriz(QEVector(0.0f, 0.0f, 0.0f), kStopAccel);
    if (!bBlasting) {
        // While charging or aiming, the body turns with the camera, using its yaw only and staying
        // upright. During a blast the heading is left alone here.
        if (PXCamera* cam = GetCamera()) {
            movement.rotation.y = PXMath_GetYaw(&cam->cameraMatrix);
        }
        movement.rotation.x = movement.rotation.z = 0.0f;
    }
    PXInput* in = GetInput();
    // First person lasts as long as its control is held to at least 16/255. A mech without a pad
    // leaves it at once.
    if (!in || in->controls[ZU_FIRSTPERSON] < TRIGGER) {
        SetState(STATE_IDLE, false);
    }
}

void ShadowRadizu::FinishEnter() {
    Radizu::FinishEnter();
    // Set after the base has entered the state, so this value stands: no gravity in lava, where
    // the wreck floats, and a strong pull elsewhere.
    gravity = TouchingLava() ? 0.0f : kFinishGravity;
}

// Lava contact is tested anew on each update, so a mech that falls into lava begins to float and
// one that leaves it falls again.
void ShadowRadizu::FinishUpdate() {
    if (TouchingLava()) {
        gravity = 0.0f;
        float depth = 0.0f;
        if (InWaterDepth(&depth)) {
            // Floats up to the swim depth, critically damped.
            const float goal = GetPos().y + depth - GetDesc()->swimWaterDepth;
            const float y = PXMath_CriticalDamp(GetPos().y, goal, velocity.y, kFloatOmega, Step());
            const float dt = Step();
            if (dt > 0.0f) {
                // The damped height is turned into the speed that covers the gap in one step: 2
                // units in 1/60 s ask for 120 per second. The test on dt keeps a zero-length step
                // from dividing by zero.
                SetDesiredVelocityVertical((y - GetPos().y) / dt, kStopAccel);
            }
        }
    } else {
        gravity = kFinishGravity;
    }
    Radizu::FinishUpdate();
}

void ShadowRadizu::RefreshCameraOverride() {
    GameCameraBase* c = gb.pCamera;
    bCameraOverride = c && c->IsVolumeOverrideActive();
}

// ---------------------------------------------------------------- messages

void ShadowRadizu::Message(QEMessage* message) {
    // Handled ahead of the updating test below, so a mech that is switched off can be started by
    // this message. It takes the hero as driver and goes straight to the start state; a mech that
    // is boarded or has a driver treats the message like any other.
    if (message->id == MSG_FUNCTION_ON && !bBoarded && !pDriver) {
        pDriver = (Zu*)gb.pHero;
        Enable();
        bQuickStart = true;
        SetState(STATE_START, true);
        return;
    }
    // The shield moves with the mech and would strike it, so punches from its own shield are
    // dropped.
    if (message->id == MSG_RADIZU_PUNCH && nucleonShield && ((RadizuPunchMsg*)message)->pPuncher == nucleonShield) {
        return;
    }
    // A mech that is not updating leaves everything to the base; the cases below apply only to a
    // running one.
    if (!(flags & PROPFLAG_UPDATING)) {
        Radizu::Message(message);
        return;
    }
    switch (message->id) {
    case MSG_DISABLE:
        if (bBoarded) {
            if (blastLaser) {
                blastLaser->Disable();
            }
            StopBlastLaser();
        }
        break;
    case MSG_LAVA_PROJECTILE: {
        const int s = GetState();
        if (!bBoarded || s == STATE_HURT || s == STATE_START || s == STATE_FINISH) {
            break;
        }
        LavaProjectileMsg* lava = (LavaProjectileMsg*)message;
        const QEVector3 centre = GetPos() + QEVector(0.0f, kLavaLift, 0.0f);
        const QEVector3 off = lava->position - centre;
        // Squared distances save a root: the limit is 170 * 170 = 28900, measured from 100 above
        // the mech's position. An offset of (100, 0, 120) gives 24400 and hits. A projectile whose
        // hit flag is already set counts at any distance.
        if (off.Dot() > LAVA_HIT_RANGE * LAVA_HIT_RANGE && !lava->bHit) {
            break;
        }
        lava->bHit = 1;
        attackerPos = QEVector(lava->position, 1.0f);
        QEVector3 push = GetPos() - lava->position;
        const float len = sqrtf(push.Dot());
        // Scales the push to length 500 whatever the distance. A projectile exactly at the mech's
        // position has no direction, so it pushes nowhere instead of dividing by zero.
        push = len > 0.0f ? push * (kLavaKnock / len) : QEVector(0.0f, 0.0f, 0.0f);
        SetKnockBack(push);
        health -= 5.0f * GetDesc()->damageUnit;
        // Snaps a tiny or negative remainder to exactly 0, so rounding cannot leave the mech alive
        // with a sliver of health.
        if (health < 0.001f) {
            health = 0.0f;
        }
        SetState(STATE_HURT, true);
        break;
    }
    case MSG_BUY_SHADOW_BEAM:
    case MSG_SELL_SHADOW_BEAM: {
        RadizuDescriptor* d = GetDesc();
        // The count must exceed 2 for record 2 to exist. Buying sets the unlock and selling clears
        // it, on the descriptor and so for every mech that shares it.
        if (d->pWeapons && d->GetWeaponCount() > kWeaponRecordShadowLaser) {
            d->pWeapons[kWeaponRecordShadowLaser].bUnlockOverride = message->id == MSG_BUY_SHADOW_BEAM;
        }
        break;
    }
    case MSG_PAUSE:
        // Grenade aiming may have slowed the game, so the scale is put back to 1 as the aim is
        // dropped. The return keeps this message from the sound players and the base.
        gb.timeScale[0] = 1.0f;
        bHeavyWeapon = bCharging = bGrenadeAiming = false;
        return;
    default:
        break;
    }
    chargeSound.player.Message(message);
    blastSound.player.Message(message);
    // Both faders are reset when the mech leaves the update, after their players have seen the
    // message. The base still receives it.
    if (message->id == kMsgLeaveUpdate) {
        chargeSound.Reset();
        blastSound.Reset();
    }
    Radizu::Message(message);
}
