/*
 * Drives a mech that adds a hook arm on a rope, weapon props, sound loops and punches to Radizu.
 * While the base machine is in STATE_OTHER, armStateMachine runs inside it: OtherEnter starts it
 * firing or extending, and extending leads to retracting, reeling in or grabbing. Those end by
 * setting a base state, and OtherExit then undoes what the arm did. The arm states share
 * armExtension, armTargetKind, aimPoint and latched. PostUpdate aims the waist, moves the rope and
 * feeds the sound loops from flags set during the frame. LoadDone must run before the arm is used.
 */
#include "game/mech/ExtremeRadizu.h"

#include <math.h>
#include <stdio.h>

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/PXProp.h"
#include "framework/sound/PXSound.h"
#include "framework/PXWaterVolume.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/PlatformObject.h"
#include "game/camera/PXCamera.h"
#include "game/effects/particles/LiquidFX.h"
#include "game/effects/impacts/SatelliteStrike.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Zu.h"
#include "game/hero/boomerang/BoomerangRope.h"
#include "game/mech/OrbitingWeapon.h"
#include "game/props/base/IceCrystalList.h"
#include "game/traversal/GrindRail.h"

namespace {

typedef PXStateMachine<ExtremeRadizu>::State ArmRow;

// Indexed by arm state, each row being enter, exit and update. The first row has nothing to run.
// PostUpdate and Draw take any state above ARM_FIRE to mean that the rope is in use, so rows that
// use the rope must stay behind the firing one.
const ArmRow kArmStates[ExtremeRadizu::ARM_STATES] = {
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, &ExtremeRadizu::FireUpdate},
    {&ExtremeRadizu::ExtendArmEnter, nullptr, &ExtremeRadizu::ExtendArmUpdate},
    {&ExtremeRadizu::RetractArmEnter, nullptr, &ExtremeRadizu::RetractArmUpdate},
    {&ExtremeRadizu::GrabEnemyEnter, &ExtremeRadizu::GrabEnemyExit, &ExtremeRadizu::GrabEnemyUpdate},
    {&ExtremeRadizu::HookEnter, &ExtremeRadizu::HookExit, &ExtremeRadizu::HookUpdate},
};

struct RefPointRow {
    int index;
    const char* pattern; // "%s": the descriptor's reference-point prefix
    float radius;        // 0: no collision sphere
};

// Read by position, so the order must match the REF_ constants that index pRefBlock. Only the main
// sphere has a radius, and its name takes no prefix; the other rows just track a position.
const RefPointRow kRefPoints[ExtremeRadizu::REF_POINTS] = {
    {0, "%szu", 0.0f},           {1, "%sfootL", 0.0f},         {2, "%sfootR", 0.0f},
    {3, "r_SphereMain", 55.0f},  {4, "%sSphereArmL02", 0.0f}, {5, "%sSphereArmR02", 0.0f},
    {6, "%sAttack_L", 0.0f},     {7, "%sAttack_R", 0.0f},     {8, "%sShoulderTrailL", 0.0f},
};

// InitEvents gets no count, so the null must stay last. The arm waits for these events through
// EVENT_FIRE_HOOK and EVENT_KABLAMEE, so the order has to agree with those constants.
const char* const kUpperBodyEvents[] = {"attack", "Kablamee", "fireHook", nullptr};

constexpr float kSearchRangeSq = 12250000.0f; // 3500 squared
constexpr u32 kHookSearchMask = PROP_Hero | PROP_Hook | PROP_Enemy;
constexpr u32 kLavaFloor = 256;
constexpr int kMsgFunctionOn = 268;
constexpr int kMsgFunctionOff = 267;
constexpr int kMsgEmitterOff = 371;
constexpr int kMsgEmitterOn = 372;
constexpr int kMsgNoDamage = 230;
constexpr int kMsgCutscene = 118;
constexpr int kMsgLeaveUpdate = -4;
constexpr int kMsgPause = 149;

// A looping animation counts as done once it wraps, as does a script with no animation at all. The
// script pointer itself must not be null; callers test it first.
bool ScriptDone(const QEAnimScript* s) {
    return !s->GetCurrentAnim() ||
           (s->current.flags & (QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED)) != 0;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The hand slides out along its node's -Y by l, replacing the animation.
void SetHandOut(Animation* anim, int hand, float l) {
    // Static because SetNodeMatrix is given the address, which has to stay good after this
    // returns. Every caller shares this one matrix and each call rebuilds it: with l = 100 the
    // hand moves by (0, -100, 0) in its node's space.
    static Matrix out;
    out.SetIdentity();
    *out.Translation3() = *out.YAxis3() * -l;
    anim->SetNodeMatrix(hand, &out, true);
}

// The mech's punch, refilled for every send; the reply flag cleared.
RadizuPunchMsg* MechPunch(QEProp* mech, const QEVector3& centre, float radius, int type, QECollisionResult* result) {
    // Message and position are shared by every send, so the returned pointer keeps its contents
    // only until the next call: send it and read bGrabbed at once. The centre is copied because
    // pHitPos needs an address that outlives a caller's temporary.
    static RadizuPunchMsg msg;
    static QEVector3 position;
    position = centre;
    msg = RadizuPunchMsg();
    msg.pPuncher = mech;
    msg.pHitPos = &position;
    msg.radius = radius;
    msg.hitType = type;
    msg.hitSound = ExtremeRadizu::PUNCH_VALUE;
    msg.pResult = result;
    return &msg;
}

} // namespace

QEPropDescriptor* ExtremeRadizuDescriptor_Create() {
    return PXPropExCreationRow<ExtremeRadizuDescriptor, ExtremeRadizu>::CreateDescriptor();
}

QEProp* ExtremeRadizu_Create(QEPropDescriptor* descriptor) {
    return PXPropExCreationRow<ExtremeRadizuDescriptor, ExtremeRadizu>::CreateProp(descriptor);
}

// ---------------------------------------------------------------- descriptor

const char* const ExtremeRadizuDescriptor::kFillNames[RadizuAnims::COUNT] = {
    "flinch",     "death",          "idle01",          "idle01",          "idle01",       "walk",       "walk",
    "jog",        "run",            "jump",            "fall",            "glide",        "glidereachIdle",
    "flinch",     "surfaceSwimIdle", "surfaceSwim",    "surfaceSwimIdle", "swimSlow",     "swimFast",   "swimdive01",
    "swimdive02", nullptr,          "PunchLeft",       "PunchRight",      "PunchLeftRecover", "PunchRightRecover",
    "PunchLeftSpam", "PunchRightSpam",
};

void ExtremeRadizuDescriptor::Init() {
    RadizuDescriptor::Init();
    // The limit used when the data has no HookAngle line. FindHookTarget compares it with a cosine
    // measured against the mech's +Z, and since the mech faces -Z, -0.5 admits targets up to 60
    // degrees to either side of straight ahead.
    hookAngle = -0.5f;
    waistNode = handNode = -1;
    hookExtendAnim = hookIdleAnim = hookRetractAnim = punchUpperCutAnim = nullptr;
}

bool ExtremeRadizuDescriptor::LoadLine(QEIniLine* line) {
    return RadizuDescriptor::LoadLine(line) || line->LoadFloat("HookAngle", &hookAngle);
}

void ExtremeRadizuDescriptor::LoadDone() {
    // Both formats are set before the base LoadDone runs, so that it finds this mech's node names.
    pWaistNodeFormat = "%sRotatorMain";
    pPunchPivotNodeFormat = "%sWaist";
    RadizuDescriptor::LoadDone();
    // Comes after the base LoadDone and overwrites every slot by name. Several slots share one
    // animation (2, 3 and 4 are all idle01), and a slot whose name is null ends up null, so
    // whoever plays a slot must expect that.
    for (int i = 0; i < RadizuAnims::COUNT; i++) {
        anims.anims[i] = pAnimScript && kFillNames[i] ? pAnimScript->GetAnim(kFillNames[i]) : nullptr;
    }
    hookExtendAnim = pAnimScript ? pAnimScript->GetAnim("HookExtend") : nullptr;
    hookRetractAnim = pAnimScript ? pAnimScript->GetAnim("HookRetract") : nullptr;
    punchUpperCutAnim = pAnimScript ? pAnimScript->GetAnim("PunchUpperCut") : nullptr;
    hookIdleAnim = pAnimScript ? pAnimScript->GetAnim("HookIdle") : nullptr;
    handNode = pAnimation ? pAnimation->GetNodeIndex("z_A321_Hand_L") : -1;
    waistNode = pAnimation ? pAnimation->GetNodeIndex("z_A321_Waist") : -1;
    targetSearchMask |= PROP_Hook;
}

void ExtremeRadizuDescriptor::Deinit() {
    // The anims belong to the script the base destroys.
    hookExtendAnim = hookIdleAnim = hookRetractAnim = punchUpperCutAnim = nullptr;
    RadizuDescriptor::Deinit();
}

// ---------------------------------------------------------------- lifecycle

void ExtremeRadizu::Init() {
    Radizu::Init();
    currentWeapon = WEAPON_HOOK;
    armStateMachine.Init(nullptr, this, nullptr);
    aimMatrix.SetIdentity();
    orbitingWeapon = nullptr;
    satelliteStrike = nullptr;
    liquidFire = nullptr;
    bStrikeTargeting = false;
    latched.Clear();
    aimProp.Clear();
    pAimAnswer = nullptr;
    aimPoint = QEVector(0.0f, 0.0f, 0.0f);
    armTargetKind = TARGET_NOTHING;
    armExtension = 0.0f;
    underWaterSound.Init(0.25f, 1.0f);
    liquidFireSound.Init(0.01f, 0.5f);
    armMotorSound.Init(0.25f, 0.25f);
    rope = nullptr;
    ropeMaterial = nullptr;
    ropeEnd = QEVector(0.0f, 0.0f, 0.0f);
    ropeStart = ropeEnd;
    bArmFired = bLiquidFireSound = bUnderWaterSound = bArmMotorSound = bGlideEmitters = false;
    launchVoice = -1;
    pRefBlock = nullptr;
    bUpperBodyReady = false;
    grabTime = 0.0f;
}

void ExtremeRadizu::LoadDone() {
    Radizu::LoadDone();
    ExtremeRadizuDescriptor* d = GetXDesc();
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    if (anim) {
        anim->EnableCustomMatrices(true);
    }
    // Owned by the mech and freed in Deinit without running destructors, so CharacterRefPoint must
    // not come to hold anything that needs one.
    pRefBlock = QEHeap_NewZeroedArray<CharacterRefPoint>(REF_POINTS);
    char name[96];
    for (int i = 0; i < REF_POINTS; i++) {
        snprintf(name, sizeof(name), kRefPoints[i].pattern, d->pRefPtPrefix ? d->pRefPtPrefix : "");
        pRefBlock[i].nodeIndex = pModel ? pModel->GetRefPointIndex(name) : -1;
        pRefBlock[i].radius = kRefPoints[i].radius;
        pRefBlock[i].position = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    }
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The scene fills these pointers later, through the addresses given here. They stay null
        // until then, hence the null tests where they are used, and Deinit cancels by the same
        // addresses.
        scene->CreatePropDeferred("OrbiDrill", (QEProp**)&orbitingWeapon);
        scene->CreatePropDeferred("SatelliteStrike", (QEProp**)&satelliteStrike);
        scene->CreatePropDeferred("LiquidFire", (QEProp**)&liquidFire);
    }
    // bUpperBodyReady records that upperBody was really set up, so that Deinit undoes only what
    // was done. Without a script or a model pUpperBodyScript is not set here, and the arm code
    // tests for that.
    if (d->pAnimScript && pModel) {
        upperBody.Init(d->pAnimScript, pModel);
        upperBody.InitEvents((const char**)kUpperBodyEvents);
        pUpperBodyScript = &upperBody;
        bUpperBodyReady = true;
    }
    armStateMachine.Init(kArmStates, this, nullptr);
    latched.Clear();
    ropeMaterial = Material::Create("rope_01");
    rope = QE_NEW BoomerangRope;
    // The rope gets the addresses of ropeStart, ropeEnd and aimMatrix, so later writes to these
    // members can reach it without another call. It must therefore be gone before the mech is.
    rope->Init(&ropeStart, &ropeEnd, &aimMatrix, 100.0f, 10, ropeMaterial, 3.0f, 4, 3, 1.0f / 60.0f, 494.99997f);
    ropeEnd = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
}

void ExtremeRadizu::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // Requests not served yet would write into a gone mech.
        scene->CancelPropDeferred((QEProp**)&orbitingWeapon);
        scene->CancelPropDeferred((QEProp**)&satelliteStrike);
        scene->CancelPropDeferred((QEProp**)&liquidFire);
    }
    Radizu::Deinit();
    armStateMachine.Deinit();
    if (rope) {
        if (ropeMaterial) {
            ropeMaterial->Destroy();
        }
        rope->Deinit();
        delete rope;
        rope = nullptr;
    } else if (ropeMaterial) {
        ropeMaterial->Destroy();
    }
    ropeMaterial = nullptr;
    ::operator delete((void*)pRefBlock);
    pRefBlock = nullptr;
    if (bUpperBodyReady) {
        upperBody.Deinit();
        bUpperBodyReady = false;
    }
    pUpperBodyScript = nullptr;
    underWaterSound.Reset();
    liquidFireSound.Reset();
    armMotorSound.Reset();
    latched.Clear();
    aimProp.Clear();
}

void ExtremeRadizu::Resolve() {
    Radizu::Resolve();
    if (orbitingWeapon) {
        orbitingWeapon->SimpleMessage(kMsgFunctionOff);
        // The weapon takes the mech's matrix pointer and not a copy, so it moves with the mech by
        // itself. It is switched off first and waits until it is wanted.
        orbitingWeapon->pLocalToWorld = pLocalToWorld;
    }
    if (liquidFire) {
        liquidFire->pLocalToWorld = pLocalToWorld;
        liquidFire->pOwnerSwitch = &collisionInfo;
    }
}

void ExtremeRadizu::Reset() {
    Radizu::Reset();
    if (rope) {
        rope->Reset();
    }
    bArmFired = false;
    launchVoice = -1;
    bStrikeTargeting = bUnderWaterSound = false;
    underWaterSound.Reset();
    armMotorSound.Reset();
    bArmMotorSound = false;
    SimpleMessage(kMsgEmitterOff);
    bGlideEmitters = false;
}

void ExtremeRadizu::SetupCollisionSphere() {
    UpdateRefPoints();
    AddRefPointSpheres(pRefBlock, REF_POINTS);
}

void ExtremeRadizu::UpdateRefPoints() { MoveRefPoints(pRefBlock, REF_POINTS); }

QEVector3 ExtremeRadizu::GetPunchPos() {
    if (!pRefBlock) {
        return pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    }
    return pRefBlock[armSide ? REF_ATTACK_R : REF_ATTACK_L].position;
}

void ExtremeRadizu::ReturnUpperBodyToZero() {
    // The arm and the strike aiming pose the upper body themselves, and a reset by the base would
    // break that pose.
    if (GetState() != STATE_OTHER && !bStrikeTargeting) {
        Radizu::ReturnUpperBodyToZero();
    }
}

bool ExtremeRadizu::TouchingLava() {
    // Unlike the base test, walls do not count.
    int types = 0;
    const bool bLava = TestFloorID(kLavaFloor) ||
                       (PXWaterVolume::IsWithin(GetPos(), nullptr, &types) && (types & 1) != 0);
    if (bLava) {
        // WaterSurfaceEnter calls this method for the flag alone and ignores the answer, so the
        // flag must be cleared here and not left to callers.
        bSafeCandidate = false;
    }
    return bLava;
}

void ExtremeRadizu::SwitchFromRadizu(bool launch) {
    Radizu::SwitchFromRadizu(launch);
    if (orbitingWeapon) {
        orbitingWeapon->SimpleMessage(kMsgFunctionOff);
        orbitingWeapon->Reset();
    }
    if (satelliteStrike) {
        satelliteStrike->Reset();
    }
}

// ---------------------------------------------------------------- base states

void ExtremeRadizu::FallUpdate() {
    if (subMode == SUBMODE_GLIDING) {
        if (!bGlideEmitters) {
            SimpleMessage(kMsgEmitterOn);
            bGlideEmitters = true;
        }
    } else {
        SimpleMessage(kMsgEmitterOff);
        bGlideEmitters = false;
    }
    // Comes last because the base update can leave the state and so run FallExit; switching the
    // emitters on after that would leave them running outside the fall.
    Radizu::FallUpdate();
}

void ExtremeRadizu::FallExit() {
    Radizu::FallExit();
    SimpleMessage(kMsgEmitterOff);
    bGlideEmitters = false;
}

void ExtremeRadizu::WaterSurfaceEnter() {
    Radizu::WaterSurfaceEnter();
    TouchingLava();
    // Coming up from under water makes no splash; any other way in does.
    if (stateMachine.GetLastState() != STATE_UNDER_WATER) {
        QEVector3 at = GetPos();
        PXSound_Play3d(SOUND_SPLASH, &at);
    }
}

void ExtremeRadizu::UnderWaterUpdate() {
    Radizu::UnderWaterUpdate();
    bUnderWaterSound = strokeLevel > 0 || swimSpeed > 0.0f;
}

void ExtremeRadizu::UnderWaterExit() {
    Radizu::UnderWaterExit();
    bUnderWaterSound = false;
}

void ExtremeRadizu::HurtEnter() {
    Radizu::HurtEnter();
    power = 0.0f;
}

void ExtremeRadizu::DeathEnter() {
    SetAnimRadizu(GetDesc()->anims.anims[RadizuAnims::LEAVE], 0.2f, 1.5f, true);
    Radizu::DeathEnter();
}

void ExtremeRadizu::DeathUpdate() {
    // Replaces the base update instead of extending it. The mech is braked, then respawns when its
    // animation is done, or at once if there is no script to wait for, so it cannot hang in this
    // state.
    SetDesiredVelocity(QEVector(0.0f, 0.0f, 0.0f), kStopAccel);
    if (OnValidFloor()) {
        bOnGround = true;
    }
    if (!animScript || ScriptDone(animScript)) {
        SetState(STATE_RESPAWN, true);
    }
}

void ExtremeRadizu::OtherEnter() {
    bFiring = true;
    bPunching = bRecovering = bPunchQueued = false;
    armTargetKind = TARGET_NOTHING;
    if (stateMachine.GetLastState() != STATE_FALL) {
        SetAnimRadizu(GetDesc()->anims.anims[RadizuAnims::IDLE2], 0.2f, 1.0f, true);
    }
    // The hook goes straight to extending, whose enter function picks a target; that is why
    // armTargetKind is cleared before this call and not after it.
    armStateMachine.SetState(this, currentWeapon != WEAPON_HOOK ? ARM_FIRE : ARM_EXTEND, false);
}

void ExtremeRadizu::OtherUpdate() {
    if (collision.HasHitFloor()) {
        bOnGround = true;
        airControlDamping = 0.0f;
        SetDesiredVelocity(QEVector(0.0f, 0.0f, 0.0f), kStopAccel);
    }
    if (animScript && ScriptDone(animScript)) {
        SetAnimRadizu(GetDesc()->anims.anims[RadizuAnims::IDLE2], 0.2f, 1.0f, true);
    }
    armStateMachine.Update(this);
}

void ExtremeRadizu::OtherExit() {
    ExtremeRadizuDescriptor* d = GetXDesc();
    // A null matrix hands the node back to the animation. Without this the hand would stay pushed
    // out and the waist turned after the arm is put away.
    if (Animation* anim = pModel ? pModel->GetAnimation() : nullptr) {
        if (d->handNode >= 0) {
            anim->SetNodeMatrix(d->handNode, nullptr, false);
        }
        if (d->waistNode >= 0) {
            anim->SetNodeMatrix(d->waistNode, nullptr, false);
        }
    }
    if (pUpperBodyScript) {
        QEAnim* now = pUpperBodyScript->GetCurrentAnim();
        if (now != d->hookRetractAnim && now != d->punchUpperCutAnim && d->hookRetractAnim) {
            pUpperBodyScript->SetAnim(d->hookRetractAnim, 1.0f, 0.15f, 0);
        }
    }
    airControlDamping = 0.0f;
    DetachEnemy();
    SetTargetPosPtr(nullptr);
    // Exit runs the current arm state's own exit function, for instance HookExit, which brings
    // gravity back. The state is then written directly, so that no enter or exit function runs a
    // second time.
    armStateMachine.Exit(this);
    armStateMachine.current = ARM_NONE;
    armTargetKind = TARGET_NOTHING;
    aimProp.Clear();
    pAimAnswer = nullptr;
    if (bStrikeTargeting) {
        SendCamera(1075);
        SendCamera(1095);
    }
    bFiring = false;
}

// True means that a new base state was set, so a caller with more to do can stop. With
// bCanExitFromRadizu, empty health gives STATE_DEATH over lava and STATE_FINISH elsewhere, and
// touching a grind rail counts as empty health. Without it, a mech with a driver goes to
// STATE_DEATH and one without to STATE_FINISH.
bool ExtremeRadizu::FinishTransition() {
    if (bCanExitFromRadizu) {
        if (health <= 0.0f) {
            SetState(TouchingLava() ? STATE_DEATH : STATE_FINISH, true);
            return true;
        }
        int index = 0;
        if (GrindRail_TestHit(&collision.floor, &index) || GrindRail_TestHit(&collision.wall, &index)) {
            health = 0.0f;
            SetState(STATE_FINISH, true);
            return true;
        }
        return false;
    }
    if (health <= 0.0f) {
        SetState(pDriver ? STATE_DEATH : STATE_FINISH, true);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- messages

void ExtremeRadizu::Message(QEMessage* message) {
    underWaterSound.player.Message(message);
    armMotorSound.player.Message(message);
    switch (message->id) {
    case kMsgFunctionOn:
        // Only an empty mech takes this path. The driver and bQuickStart are set before SetState
        // so that the start state finds them; an occupied mech passes the message on to the base.
        if (!bBoarded && !pDriver) {
            pDriver = (Zu*)gb.pHero;
            Enable();
            bQuickStart = true;
            SetState(STATE_START, true);
            return;
        }
        break;
    case kMsgNoDamage:
        return;
    case kMsgCutscene:
        liquidFireSound.Reset();
        break;
    case kMsgLeaveUpdate:
        liquidFireSound.player.Message(message);
        break;
    case kMsgPause:
        gb.timeScale[0] = 1.0f;
        bStrikeTargeting = false;
        SendCamera(1075);
        SendCamera(1095);
        return;
    default:
        break;
    }
    Radizu::Message(message);
}

// ---------------------------------------------------------------- the arm

void ExtremeRadizu::FindHookTarget() {
    // Settles the point to shoot at in one of three ways: along the camera's view when coming from
    // first person, at the best prop in reach, or straight ahead when there is none. Whatever an
    // earlier shot still held is released first.
    const ExtremeRadizuDescriptor* d = GetXDesc();
    armSide = 0;
    DetachEnemy();
    aimProp.Clear();
    pAimAnswer = nullptr;
    const QEVector3 here = GetPos();
    const QEVector3 z = *pLocalToWorld->ZAxis3();
    if (stateMachine.GetLastState() == STATE_FIRST_PERSON) {
        armTargetKind = TARGET_VIEW;
        PXCamera* cam = GetCamera();
        const QEVector3 view = cam && cam->pLocalToWorld ? *cam->pLocalToWorld->ZAxis3() : -z;
        aimPoint = here + view * ARM_LENGTH;
    } else {
        nearby.StoreClosestProps(here, ARM_LENGTH, (int)kHookSearchMask);
        QEProp* best = nullptr;
        float bestSq = 0.0f;
        QELevelChunk* chunk = gQE.GetWorkingChunk();
        const int chunkId = chunk ? chunk->id : -1;
        for (int i = 0; i < nearby.GetCount(); i++) {
            const Tools_SendMessageHelper::Entry& e = nearby.GetEntry(i);
            QEProp* p = e.prop;
            if (!p || !gQE.IsEnabled(p, chunkId) || e.distSq > kSearchRangeSq) {
                continue;
            }
            const u32 type = p->pDescriptor ? p->pDescriptor->searchMask : 0;
            const u32 bestType = best && best->pDescriptor ? best->pDescriptor->searchMask : 0;
            bool bConsider;
            // An enemy does not displace a hook however near it is, while a prop without the enemy
            // bit displaces an enemy at any distance. So a hook at squared distance 900 beats an
            // enemy at 100, whichever comes first in the list. Otherwise the nearer one wins, and
            // on a tie an enemy replaces the current pick.
            if (type & PROP_Enemy) {
                bConsider = !(bestType & PROP_Hook) && (!best || e.distSq <= bestSq);
            } else {
                bConsider = !best || e.distSq < bestSq || (bestType & PROP_Enemy);
            }
            if (!bConsider) {
                continue;
            }
            // Height is dropped so that a target above or below is judged by its bearing alone.
            // With the mech facing -Z, a prop straight ahead gives -1 and passes a limit of -0.5;
            // one directly to the side gives 0 and fails.
            QEVector3 flat = p->GetPos() - here;
            flat.y = 0.0f;
            flat = Normalise(flat);
            if (flat.Dot(z) < d->hookAngle) {
                best = p;
                bestSq = e.distSq;
            }
        }
        if (best) {
            armTargetKind = (best->pDescriptor->searchMask & PROP_Hook) ? TARGET_HOOK : TARGET_OTHER;
            // The target answers by filling pAttachPoint while it handles the message. If it gives
            // none, the arm still fires at its position, but the kind drops to TARGET_NOTHING, so
            // the waist is not turned towards it.
            BuniypAttach ask;
            ask.pSender = this;
            best->Message(&ask);
            if (ask.pAttachPoint) {
                aimProp.Set(best);
                pAimAnswer = ask.pAttachPoint;
                aimPoint = *pAimAnswer;
            } else {
                armTargetKind = TARGET_NOTHING;
                aimPoint = best->GetPos();
            }
        } else {
            armTargetKind = TARGET_NOTHING;
            aimPoint = here - z * ARM_LENGTH;
        }
    }
    SetTargetPosPtr(&aimPoint);
    armExtension = 0.0f;
    if (pUpperBodyScript && GetXDesc()->hookExtendAnim) {
        pUpperBodyScript->SetAnim(GetXDesc()->hookExtendAnim, 1.0f, 0.0f, 0);
    }
    bArmFired = false;
}

void ExtremeRadizu::ApplyArmGeometry(float length, float ropeLength, bool bMotor) {
    const int hand = GetXDesc()->handNode;
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    // Held to at least 1, so that an extension that has run below zero cannot push the hand the
    // wrong way.
    const float l = Clamp(length, 1.0f, ARM_LENGTH);
    if (anim && hand >= 0) {
        // The override is lifted before the hand is measured, so ropeStart is where the arm begins
        // and not last frame's stretched tip.
        anim->SetNodeMatrix(hand, nullptr, false);
        ropeStart = pModel->GetNodeWorldPosition(hand);
        SetHandOut(anim, hand, l);
    }
    if (rope) {
        rope->SetMaxLength(ropeLength);
    }
    if (bMotor) {
        bArmMotorSound = true;
    }
}

void ExtremeRadizu::UpdateArm() {
    // The aim follows a moving target through its own answer, copied while
    // the prop still resolves; a gone target leaves the last point.
    if (pAimAnswer && aimProp.Get()) {
        aimPoint = *pAimAnswer;
    } else if (pAimAnswer) {
        pAimAnswer = nullptr;
        aimProp.Clear();
    }
    const int waist = GetXDesc()->waistNode;
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    QEVector3 from = GetPos();
    QEVector3 origin = QEVector(0.0f, 0.0f, 0.0f);
    if (anim && waist >= 0) {
        // Measured without the old override; otherwise each frame's aim would feed into the next
        // one.
        anim->SetNodeMatrix(waist, nullptr, false);
        origin = anim->GetNodeOrigin(waist);
        from = pModel->GetNodeWorldPosition(waist);
    }
    const QEVector3 dir = Normalise(aimPoint - from);
    // The turn is split in two: the whole body yaws towards the target, while the waist alone
    // takes the pitch, measured in the mech's own space.
    targetYaw = PXMath_GetYaw(dir);
    yawMode = 2;
    Matrix inverse;
    inverse.InverseSimple(pLocalToWorld);
    const QEVector3 local = ApplyMatrix(aimPoint, &inverse);
    const float pitch = PXMath_GetPitch(Normalise(local - origin));
    Matrix roll;
    roll.SetIdentity();
    roll.SetRotationRoll(pitch);
    // Shifts the rotation R so that it turns about the waist and not the model's origin. The waist
    // point itself is carried to R(origin) - R(origin) + origin, which is origin again, so it
    // stays in place.
    const QEVector3 back = ApplyRotMatrix(-origin, &roll);
    *roll.Translation3() = back + origin;
    aimMatrix = roll;
    if (anim && waist >= 0) {
        anim->SetNodeMatrix(waist, &aimMatrix, false);
    }
}

void ExtremeRadizu::ExtendArmEnter() { FindHookTarget(); }

void ExtremeRadizu::ExtendArmUpdate() {
    const float dt = gUpdateTimeDelta;
    if (!bArmFired) {
        // Nothing leaves the arm until the animation reaches its fireHook event; till then the
        // state just waits.
        if (pUpperBodyScript && pUpperBodyScript->CheckEvent(EVENT_FIRE_HOOK)) {
            bArmFired = true;
            ropeStart = GetXDesc()->handNode >= 0 && pModel ? pModel->GetNodeWorldPosition(GetXDesc()->handNode)
                                                            : GetPunchPos();
            launchVoice = PXSound_Play3d(SOUND_LAUNCH, &ropeStart);
            bArmMotorSound = true;
        }
        return;
    }
    // A fraction of ARM_LENGTH while extending: 0.25 is a quarter of the way out, 1 the full
    // reach.
    armExtension += ARM_RATE * dt;
    ApplyArmGeometry(ARM_LENGTH * armExtension, ARM_LENGTH * armExtension, true);
    // True for anything struck, walls included, while latched is filled only by a prop that
    // answers the punch with bGrabbed. A hit without a latch therefore goes straight to
    // retracting.
    if (PunchSphereCollideCheck(GetPunchPos(), 55.0f, PUNCH_HOOK)) {
        if (QEProp* held = latched.Get()) {
            // A latched enemy is grabbed; anything else reels the mech in.
            const bool bEnemy = armTargetKind == TARGET_OTHER && held->pDescriptor &&
                                (held->pDescriptor->searchMask & PROP_Enemy);
            SetArmState(bEnemy ? ARM_GRAB : ARM_HOOK);
            PXSound_Play3d(SOUND_LATCH, &ropeEnd);
            bArmMotorSound = false;
            PXSound_Stop(&launchVoice);
            launchVoice = -1;
        } else {
            SetArmState(ARM_RETRACT);
            PXSound_Play3d(SOUND_RETRACT_HIT, &ropeEnd);
        }
        return;
    }
    if (WaterTransition() || FinishTransition() || armExtension >= 1.0f) {
        SetArmState(ARM_RETRACT);
    }
}

void ExtremeRadizu::RetractArmEnter() {
    if (launchVoice > 0) {
        PXSound_Stop(&launchVoice);
    }
    launchVoice = -1;
    bArmMotorSound = true;
    float length = 0.0f;
    if (pUpperBodyScript && GetXDesc()->hookRetractAnim) {
        pUpperBodyScript->SetAnim(GetXDesc()->hookRetractAnim, 1.0f, 0.0f, 0);
        length = pUpperBodyScript->GetLength();
    }
    // From here armExtension is measured in the animation's length and is no longer a fraction.
    // With a length of 0.5 and an extension of 0.8 it becomes 0.4, and RetractArmUpdate divides by
    // 0.5 to get 0.8 back. Without a retract animation it is 0, and the next update ends the
    // state.
    armExtension = length * fminf(armExtension, 1.0f);
    torsoTwist = 0.0f;
}

void ExtremeRadizu::RetractArmUpdate() {
    armExtension -= ARM_RATE * gUpdateTimeDelta;
    const float length = pUpperBodyScript ? pUpperBodyScript->GetLength() : 0.0f;
    const float l = Clamp(length > 0.0f ? ARM_LENGTH * (armExtension / length) : 0.0f, 1.0f, ARM_LENGTH);
    ApplyArmGeometry(l, l, true);
    if (armTargetKind != TARGET_NOTHING) {
        UpdateArm();
    }
    if (armExtension <= 0.0f) {
        SetState(STATE_IDLE, false);
    } else if (!WaterTransition()) {
        FinishTransition();
    }
}

void ExtremeRadizu::HookEnter() {
    armExtension = fminf(1.0f, armExtension);
    if (QEProp* held = latched.Get()) {
        // From here the arm follows the latched prop, copied each frame.
        aimProp.Set(held);
        pAimAnswer = held->GetPosPtr();
        aimPoint = *pAimAnswer;
    }
    SetTargetPosPtr(&aimPoint);
    // Gravity would drag the mech off the line of the rope. HookExit then sets PULL_GRAVITY, not
    // the value that was in force here.
    gravity = 0.0f;
    bArmMotorSound = true;
    bOnGround = false;
}

void ExtremeRadizu::HookUpdate() {
    const float dt = gUpdateTimeDelta;
    armExtension -= ARM_RATE * dt;
    ApplyArmGeometry(ARM_LENGTH * armExtension, ARM_LENGTH * armExtension, true);
    if (armTargetKind != TARGET_NOTHING) {
        UpdateArm();
    }
    if (armExtension < -dt) {
        SetState(STATE_FALL, true);
    }
}

void ExtremeRadizu::HookExit() {
    bOnGround = true;
    gravity = PULL_GRAVITY;
    bArmMotorSound = false;
    TeleportPos(GetPos(), nullptr);
}

void ExtremeRadizu::GrabEnemyEnter() {
    armExtension = fminf(1.0f, armExtension);
    armTargetKind = TARGET_OTHER;
    grabTime = 0.0f;
}

void ExtremeRadizu::GrabEnemyUpdate() {
    const ExtremeRadizuDescriptor* d = GetXDesc();
    const float dt = gUpdateTimeDelta;
    grabTime += dt;
    armExtension -= ARM_RATE * dt;
    ApplyArmGeometry(ARM_LENGTH * armExtension, ARM_LENGTH * armExtension, false);
    // Sampled before the trigger is read, so on the frame that starts the upper cut the waist
    // still aims, and the end test below does not yet look at the new animation.
    const bool bUpperCut = pUpperBodyScript && d->punchUpperCutAnim && pUpperBodyScript->GetCurrentAnim() == d->punchUpperCutAnim;
    if (TriggerFreshPress() && armExtension < 0.5f && !bUpperCut && pUpperBodyScript && d->punchUpperCutAnim) {
        pUpperBodyScript->SetAnim(d->punchUpperCutAnim, 1.0f, 0.0f, 0);
    }
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    if (bUpperCut) {
        if (anim && d->waistNode >= 0) {
            anim->SetNodeMatrix(d->waistNode, nullptr, false);
        }
    } else {
        UpdateArm();
    }
    if (pUpperBodyScript && pUpperBodyScript->CheckEvent(EVENT_KABLAMEE)) {
        if (QEProp* held = latched.Get()) {
            QECollisionResult fresh;
            fresh.Init();
            const CharacterRefPoint* r = pRefBlock ? &pRefBlock[REF_ATTACK_R] : nullptr;
            const QEVector3 at = r ? r->position : GetPos();
            QECollision_SphereCollide(at, r ? r->radius : 0.0f, &fresh, 1, (QECollisionMode)3, 0);
            held->Message(MechPunch(this, at, r ? r->radius : 0.0f, PUNCH_UPPERCUT, &fresh));
        }
        // Forgotten right after the blow, so that DetachEnemy in OtherExit does not send a release
        // as well.
        latched.Clear();
    }
    if (FinishTransition()) {
        return;
    }
    // The time limit frees an enemy that is held but not struck: going idle leads to OtherExit,
    // which sends the release.
    if ((bUpperCut && ScriptDone(pUpperBodyScript)) || stateTime > GRAB_TIME_LIMIT) {
        SetState(STATE_IDLE, false);
    }
}

void ExtremeRadizu::FireUpdate() {
    if (TriggerValue() < TRIGGER) {
        SetState(STATE_IDLE, false);
    } else if (!WaterTransition()) {
        FinishTransition();
    }
}

void ExtremeRadizu::PullTowardHook() {
    const int hand = GetXDesc()->handNode;
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    const float l = Clamp(ARM_LENGTH * armExtension, 1.0f, ARM_LENGTH);
    const QEVector3 here = GetPos();
    QEVector3 w = here;
    if (anim && hand >= 0) {
        anim->SetNodeMatrix(hand, nullptr, false);
        w = pModel->GetNodeWorldPosition(hand);
    }
    const QEVector3 d = w - here;
    Matrix r;
    r.SetIdentity();
    r.SetRotationYaw(torsoTwist);
    Matrix pitched;
    pitched.RotatePitch(&r, PXMath_GetPitch(Normalise(aimPoint - w)));
    Matrix full;
    full.SetIdentity();
    full.Multiply3x3(&pitched, pLocalToWorld);
    const QEVector3 v = *full.ZAxis3();
    // Puts the hand's resting place a distance l behind aimPoint on the arm's line, then takes off
    // the hand's offset d to get the mech's position. With aimPoint (0, 0, -1000), v (0, 0, 1), l
    // 300 and d (0, 50, 0) this is (0, -50, -700): the hand rests at z -700 and, stretched by 300,
    // reaches the target.
    const QEVector3 next = aimPoint + v * l - d;
    collision.Teleport(next, 1.0f, 10);
    *pLocalToWorld->Translation3() = next;
    if (anim && hand >= 0) {
        SetHandOut(anim, hand, l);
    }
}

// PostUpdate tests the raw pointer, so this also runs for a prop that no longer resolves, and that
// is when the latch is cleared.
void ExtremeRadizu::CarryLatched() {
    QEProp* held = latched.Get();
    if (!held) {
        latched.Clear();
        return;
    }
    static QEVector3 at;
    static QEVector3 zero;
    at = pRefBlock ? pRefBlock[REF_ATTACK_L].position : GetPos();
    zero = QEVector(0.0f, 0.0f, 0.0f);
    PlatformMoveMsg carry;
    carry.Init(MSG_CARRY, &at, &zero, nullptr, nullptr, 0);
    held->Message(&carry);
}

// ---------------------------------------------------------------- punches

bool ExtremeRadizu::PunchSphereCollideCheck(const QEVector3& centre, float radius, int type) {
    QECollisionResult results[10];
    int n = 0;
    {
        // The mech's own collision is off only inside this block. The query cannot hit the mech
        // itself, and the collision is back before the props struck are sent their messages.
        QECollisionTempDisableHelper own(&collisionInfo, false);
        n = QECollision_SphereCollide(centre, radius, results, 10, (QECollisionMode)3, 0);
    }
    for (int i = 0; i < n; i++) {
        QEProp* prop = results[i].info ? results[i].info->prop : nullptr;
        if (!prop || prop == this) {
            continue;
        }
        if (gb.pIceCrystalDesc && prop->pDescriptor == gb.pIceCrystalDesc) {
            IceCrystalList_Shatter(prop);
            continue;
        }
        RadizuPunchMsg* msg = MechPunch(this, centre, radius, type, &results[i]);
        prop->Message(msg);
        if (msg->bGrabbed) {
            latched.Set(prop);
        }
    }
    return n > 0;
}

void ExtremeRadizu::DetachEnemy() {
    if (QEProp* held = latched.Get()) {
        // A release carries a null pResult, so a receiver must look at the hit type before it
        // reads the result.
        const CharacterRefPoint* r = pRefBlock ? &pRefBlock[REF_ATTACK_R] : nullptr;
        held->Message(MechPunch(this, r ? r->position : GetPos(), r ? r->radius : 0.0f, PUNCH_RELEASE, nullptr));
    }
    latched.Clear();
}

// ---------------------------------------------------------------- frame

void ExtremeRadizu::PostUpdate() {
    const ExtremeRadizuDescriptor* d = GetXDesc();
    const bool bOther = GetState() == STATE_OTHER;
    if (pUpperBodyScript && pModel) {
        if (!ScriptDone(pUpperBodyScript)) {
            if (!bPunching) {
                pUpperBodyScript->Animate(pModel->GetAnimation(), waistNode);
            }
        } else {
            // A finished extension passes into the idle animation, so the upper body keeps a hook
            // pose for as long as the arm is out.
            if (pUpperBodyScript->GetCurrentAnim() == d->hookExtendAnim && d->hookIdleAnim) {
                pUpperBodyScript->SetAnim(d->hookIdleAnim, 1.0f, 0.0f, 0);
            }
            if (pUpperBodyScript->GetCurrentAnim()) {
                pUpperBodyScript->Animate(pModel->GetAnimation(), waistNode);
            }
        }
    }
    if (bOther && armTargetKind != TARGET_NOTHING) {
        // Aimed again after the upper body has been animated, as the waist may have moved since
        // the arm state's update.
        UpdateArm();
    }
    if (rope) {
        const int hand = d->handNode;
        ropeEnd = pModel && hand >= 0 ? pModel->GetNodeWorldPosition(hand) : GetPunchPos();
        rope->Update(bOther && GetArmState() > ARM_FIRE);
    }
    UpdateAttacks();
    Radizu::PostUpdate();
    QEVector3 at = GetPos();
    liquidFireSound.Update(SOUND_LIQUID_FIRE, true, bLiquidFireSound, this, &at, 0, -1);
    underWaterSound.Update(SOUND_UNDER_WATER, true, bUnderWaterSound, this, &at, 0, -1);
    armMotorSound.Update(SOUND_ARM_MOTOR, true, bArmMotorSound, this, &at, 0, -1);
    // The flags are requests for one frame: whoever wants a loop sets its flag again in the next
    // update, so leaving a state silences its loop with no further code.
    bLiquidFireSound = bUnderWaterSound = bArmMotorSound = false;
    // The state is read again because the base PostUpdate may have changed it since bOther was
    // taken.
    if (GetState() == STATE_OTHER && latched.pProp) {
        CarryLatched();
    }
    if (StrikeAimingPicture()) {
        timeScaleTarget = 0.1f;
        UpdateWeaponTargetReticule(220.0f);
        FallTransition();
    } else {
        timeScaleTarget = 1.0f;
    }
}

void ExtremeRadizu::Draw() {
    const bool bOther = GetState() == STATE_OTHER;
    const int waist = GetXDesc()->waistNode;
    if (bOther && armTargetKind != TARGET_NOTHING && pModel && pModel->GetAnimation() && waist >= 0) {
        pModel->GetAnimation()->SetNodeMatrix(waist, &aimMatrix, false);
    }
    // In first person the base drawing is left out, but the rope and the strike aids below can
    // still appear.
    if (GetState() != STATE_FIRST_PERSON) {
        Radizu::Draw();
    }
    if (rope && bOther && GetArmState() > ARM_FIRE && bArmFired) {
        rope->Draw();
    }
    if (StrikeAimingPicture()) {
        DrawWeaponTargetReticule();
        DrawWeaponTargetArc(QEVector(0.0f, 0.0f, 1.0f, 1.0f));
    }
}
