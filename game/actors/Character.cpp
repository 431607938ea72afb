// The character's lifecycle, update and drawing, movement and turning,
// ground and water queries, node rotation and platform riding. Messages are
// in CharacterMessage.cpp, shadows and effects in CharacterEffects.cpp.
#include "game/actors/Character.h"

#include <cmath>

#include "engine/collision/QECharacterDynamics.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/PXWaterVolume.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

const float kHalfPi = 1.5707964f;
// Height grows upward, so falling speeds are negative and the limit is a lower bound: -1800 is
// raised to -1500, while -900 stays.
const float kMaxFallSpeed = -1500.0f;
const float kIceGravity = -980.0f;
const float kGlueProbe = 10.0f;

// The sphere-mode bit of the descriptor's engine "Type".
bool IsDynamicType(const QEPropDescriptor* d) { return (d->flags & QEPROP_TYPE_MASK) == QEPROP_TYPE_DYNAMIC; }

// Needs a limit of zero or more. With a limit of 0.5, -0.8 becomes -0.5 and 0.3 passes unchanged.
float ClampAngle(float a, float limit) { return a < -limit ? -limit : (a > limit ? limit : a); }

// acos that stays defined for dot products a rounding step outside [-1, 1].
float SafeAcos(float d) { return std::acos(d < -1.0f ? -1.0f : (d > 1.0f ? 1.0f : d)); }

} // namespace

// ---------------------------------------------------------------- lifecycle

void Character::Init() {
    PXPropEx::Init();
    defaultFlags = PROPFLAG_ENABLED;
    // The address of this record is handed on by LoadDone and SetupCollisionSphere, so it has to
    // be filled before either of them runs.
    collisionInfo.ownerWord = 0;
    collisionInfo.enabled = 1;
    collisionInfo.prop = this;
    collisionInfo.handle = nullptr;
    collision.ResetResults();
    groundColour = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    floorID = 0;
    pIceCrystal = nullptr;
    shadowCount = 0;
    pShadowList = nullptr;
    chronoTime = 0.0f;
    pChronoParticle = nullptr;
    pChronoDistortion = nullptr;
    chronoParticleOffset = QEVector(0.0f, 0.0f, 0.0f);
    stateFlags = 0;
    bDrawDuringCutscenes = 0;
    moveMode = yawMode = pitchMode = 0;
    pTargetPos = nullptr;
    targetOffset = QEVector(0.0f, 0.0f, 0.0f);
    moveSpeed = turnRateLinear = turnRateSmooth = 0.0f;
    targetYaw = targetPitch = targetDistSq = targetDistSqXZ = 0.0f;
    platform.Clear();
    platformId = 0;
    chronoTimeScale = 1.0f;
    pRagDoll = nullptr;
    ragDollBounds[0] = ragDollBounds[1] = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    currentPos = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    shadowOffset = QEVector(0.0f, 0.0f, 0.0f);
    subclassFloats[0] = subclassFloats[1] = 0.0f;
    bCollisionWasOn = IsCollisionEnabled() ? 1 : 0;
    missionIDs = {0, 0, 0, 0};
    bMissionChangePending = 0;
    pendingMissionID = -1;
    collisionMsg = CollisionMsg();
    stateMachine.Init(nullptr, this, nullptr);
}

// The readers are tried in order and the first to consume the line ends the search. The two
// bTempra keys return false even though they have been read.
bool Character::LoadLine(QEIniLine* line) {
    // The base sees every line first: its placement record takes "pos",
    // "rot" and "scale" without consuming them.
    if (PXPropEx::LoadLine(line)) {
        return true;
    }
    if (movement.LoadLine(line) || PropFlagsLoadLine(&defaultFlags, line)) {
        return true;
    }
    bool b = false;
    if (line->LoadBool("bTempraLookAt", &b)) {
        // A false value leaves the flag as it was; it does not clear a bit that is already set.
        if (b) {
            flags |= CHARACTER_PROPFLAG_LOOK_AT;
        }
        return false; // still offered to the readers after this one
    }
    if (line->LoadBool("bTempraAnimate", &b)) {
        if (b) {
            flags |= CHARACTER_PROPFLAG_ANIMATE;
        }
        return false;
    }
    if (MissionData_LoadPropMissionID(line, &missionIDs)) {
        return true;
    }
    if (line->LoadBool("bDrawDuringCutscenes", &b)) {
        bDrawDuringCutscenes = b ? 1 : 0;
        return true;
    }
    int id = 0;
    if (line->LoadInt("platformID", &id)) {
        platformId = id;
        return true;
    }
    return false;
}

void Character::CreateGeometry() {
    PXPropEx::CreateGeometry();
    // The flag comes from the placement lines, so those must have been read by the time this test
    // is made.
    if ((flags & CHARACTER_PROPFLAG_LOOK_AT) && pModel && pModel->GetAnimation()) {
        pModel->GetAnimation()->EnableCustomMatrices(true);
    }
}

void Character::LoadDone() {
    PXPropEx::LoadDone();
    if (pModel && pModel->GetNmbrOfClothObjects() > 0) {
        pModel->SetClothManualUpdate(true);
    }
    // Reset overwrites flags with defaultFlags, so bits that loading put straight into flags, such
    // as the look-at bit, would be lost at the first Reset without this merge.
    defaultFlags |= flags;
    CharacterDescriptor* d = GetDescriptor();
    // The character registers its sphere itself (SetupCollisionSphere).
    collision.Init(&d->colObjDesc, movement.startPosition.ToVector3(), d->bQuickResolve, &collisionInfo, false,
                   false, 0, nullptr, false);
    // The movement object receives a pointer to the collision object, which is why that one is set
    // up first.
    movement.Init(&d->movementDesc, pModel, &collision);
    const QEVector3 start = collision.GetPos();
    // The start is taken back from the collision object after its Init, so Reset later teleports
    // to that position and not to the raw placement.
    movement.startPosition = QEVector(start, 1.0f);
    if (pLocalToWorld) {
        pLocalToWorld->SetTranslation(start);
    }
    // GetPos reads the matrix translation written just above, so this line has to follow it.
    movement.position = QEVector(GetPos(), 1.0f);
    lightHint.Init();
    shadowOffset = QEVector(0.0f, 0.0f, 0.0f);
    SetupShadowList();
    if (d->HasFlag(CHARACTER_FLAG_BROADCAST_ATTACK)) {
        UpdateAttackRequest();
    }
}

void Character::OnPropSwapIn() {
    PXPropEx::OnPropSwapIn();
    SetupCollisionSphere();
}

void Character::SetupCollisionSphere() {
    CharacterDescriptor* d = GetDescriptor();
    QECollisionManager* manager = gQE.GetCollisionManager();
    // Without a matrix there is no centre to register, and the character then gets no sphere from
    // this call.
    if (!manager || !pLocalToWorld) {
        return;
    }
    const QECollisionMode mode = IsDynamicType(d) ? QECOLLISION_MODE_DYNAMIC : QECOLLISION_MODE_STATIC;
    const QEVector4 one = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    // The existence of a rag doll decides here, not its active bit. Its sphere is centred on
    // currentPos, which Update refreshes in both modes, with a Y offset of zero in place of the
    // descriptor's.
    if (pRagDoll) {
        manager->AddSphere(&currentPos.ToVector3(), d->collisionRadius, 0.0f, one, mode, &collisionInfo,
                           (unsigned)d->materialID);
    } else {
        manager->AddSphere(pLocalToWorld->Translation3(), d->collisionRadius, d->collisionOffsetY, one, mode,
                           &collisionInfo, (unsigned)d->materialID);
    }
}

void Character::Resolve() {
    PXPropEx::Resolve();
    if (platformId != 0) {
        const int id = platformId;
        // Zero means nothing to resolve. The id is copied and cleared before the lookup, so an id
        // that finds no prop is not left behind for another try.
        platformId = 0;
        QEProp* p = QESceneManager::PropResolver_GetTable() ? QESceneManager::PropResolver_Resolve(id) : nullptr;
        PlatformAttach(p, nullptr);
    }
}

void Character::Reset() {
    PXPropEx::Reset();
    movement.Reset();
    movement.drag = 0.0f;
    bMissionChangePending = 0;
    pendingMissionID = -1;
    stateFlags &= (u8)~CHARACTER_STATE_RAGDOLL_SHADOWS;
    subclassFloats[0] = subclassFloats[1] = 0.0f;
    // The targets start at the rotation the movement object has after its own Reset, so a turn
    // mode switched on before a target is set has no turn to make.
    targetYaw = PXMath_NormaliseAngle(movement.rotation.y);
    targetPitch = PXMath_NormaliseAngle(movement.rotation.x);
    targetDistSq = targetDistSqXZ = 0.0f;
    chronoTime = 0.0f;
    chronoParticleOffset = QEVector(0.0f, 0.0f, 0.0f);
    ActivateChronoParticle(false);
    // Follows movement.Reset because the teleport ends in UpdateModel, which places the matrix
    // from the movement object. A null rotation leaves the angles alone.
    TeleportPos(movement.startPosition.ToVector3(), nullptr);
    groundColour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    floorID = 0;
    if (pModel) {
        pModel->colour[3] = 1.0f;
    }
    pIceCrystal = nullptr;
    // A whole assignment, so flag bits gained or lost during play go back to their loaded state.
    flags = defaultFlags;
    chronoTimeScale = 1.0f;
    // The teleport above put collision back to what it was before Reset; from here the restored
    // flag decides instead.
    if (flags & PROPFLAG_COLLIDE_ON) {
        EnableCollision();
    } else {
        DisableCollision();
    }
    bCollisionWasOn = IsCollisionEnabled() ? 1 : 0;
    StopMovement();
    // Runs after flags has been reassigned, so that whatever the mission status changes on the
    // prop is not overwritten.
    MissionData_UpdatePropFromStatus(this, &missionIDs);
    ResetAmbientSound();
}

void Character::Deinit() {
    ActivateChronoParticle(false);
    PlatformDetach();
    // The hooks in the service table may be null, so each is tested before it is called.
    if (gCharacterServices.ObjectivePointerRemove) {
        gCharacterServices.ObjectivePointerRemove(this);
    }
    stateMachine.Deinit();
    collision.Deinit();
    // Counterpart of the UpdateAttackRequest calls in LoadDone and Update: the attack manager must
    // not keep an entry for a character that is going away.
    if (GetDescriptor() && GetDescriptor()->HasFlag(CHARACTER_FLAG_BROADCAST_ATTACK)) {
        gAttackManager.RemoveAttackObject(this);
    }
    PXPropEx::Deinit();
}

void Character::Enable() {
    PXPropEx::Enable();
    collisionMsg.bFlag = 1;
    Activate();
    ResetAmbientSound();
}

void Character::Disable() {
    PXPropEx::Disable();
    Deactivate();
    ActivateAmbientSound(false);
}

void Character::Activate() {
    PropFlagsSet(&flags, PROPFLAG_ENABLED);
    EnableCollision();
    // Deactivate switches the particle off, so a character that is reactivated with chrono time
    // left needs it started again.
    if (chronoTime > 0.0f) {
        ActivateChronoParticle(true);
    }
}

void Character::Deactivate() {
    PropFlagsClear(&flags, PROPFLAG_ENABLED);
    DisableCollision();
    ActivateAmbientSound(false);
    ActivateChronoParticle(false);
}

// Only the byte in the shared record changes. The sphere is not unregistered, so EnableCollision
// can bring it back without another SetupCollisionSphere.
void Character::DisableCollision() { collisionInfo.enabled = 0; }

void Character::EnableCollision() {
    collisionInfo.enabled = 1;
    collisionMsg.bFlag = 1;
}

bool Character::IsCollisionEnabled() { return collisionInfo.enabled != 0; }

// ---------------------------------------------------------------- frame

void Character::Update() {
    if (!(flags & PROPFLAG_UPDATING) || HeldByCutscene()) {
        return;
    }
    CharacterDescriptor* d = GetDescriptor();
    // Both conditions are needed: a rag doll may exist while the animated model still drives the
    // character. GetPos and Draw make the same test.
    const bool bRagDoll = pRagDoll && (stateFlags & CHARACTER_STATE_RAGDOLL_ACTIVE);
    if (bRagDoll) {
        pRagDoll->Update();
        // A negative pelvisNode means there is no node to follow; currentPos then keeps its last
        // value.
        if (pModel && d->pelvisNode >= 0) {
            currentPos = QEVector(pModel->GetNodeWorldPosition(d->pelvisNode), 1.0f);
        }
        const BoundingVolume volume = pRagDoll->GetCurrentVolume();
        ragDollBounds[0] = QEVector(volume.min, 1.0f);
        // The volume holds a corner and a size, the bounds hold two corners: min (1, 0, 2) with
        // size (2, 3, 2) gives (3, 3, 4).
        ragDollBounds[1] = QEVector(volume.min + volume.size, 1.0f);
        PXProp::Update(); // the prop alone, no properties
    } else {
        // Read before the base update, so currentPos is the position at the start of this call.
        currentPos = QEVector(GetPos(), 1.0f);
        PXPropEx::Update();
        if (animScript) {
            const unsigned mask = InWater(movement.position.ToVector3(), nullptr) ? 0x200u : 0u;
            PXSound_Play3d(animScript, &movement.position.ToVector3(), mask, 0.0f, false);
        }
    }
    // Exactly one of Update and Draw makes the shadow call, chosen by this descriptor field. When
    // it is made here it does not depend on the visible flag.
    if (d->bDrawShadowInUpdate) {
        UpdateDropShadow();
    }
    // Zero is not stored, so floorID keeps the last non-zero value through a jump: after a floor
    // with 0x10 it stays 0x10 until another floor reports flags.
    if (const unsigned id = GetFloorID()) {
        floorID = id;
    }
    if (d->HasFlag(CHARACTER_FLAG_BROADCAST_ATTACK)) {
        UpdateAttackRequest();
    }
}

void Character::Draw() {
    if (!(flags & PROPFLAG_VISIBLE) || HeldByCutscene()) {
        return;
    }
    CharacterDescriptor* d = GetDescriptor();
    if (d->pxFlags & PXPROP_USE_GROUND_COLOR) {
        SetGroundColour(d->bFindGroundColour, d->bStoreGroundColourResult);
    }
    if (!d->bDrawShadowInUpdate) {
        UpdateDropShadow();
    }
    SetScissorBit(1.0f); // unscaled, unlike a plain prop's
    if (pModel) {
        // The two fades multiply, so 0.5 and 0.5 draw at 0.25. The value is written on each draw,
        // which replaces the 1 set by Reset.
        pModel->colour[3] = bDrawAtFullAlpha ? 1.0f : fadeAlpha * cameraAlpha;
    }
    const bool bRagDoll = pRagDoll && (stateFlags & CHARACTER_STATE_RAGDOLL_ACTIVE);
    const QEVector3 point = bRagDoll ? currentPos.ToVector3() : GetPos();
    // LightBegin and LightEnd bracket the drawing, and LightEnd is reached even when there is
    // neither an active rag doll nor a model.
    GameLightManager::LightBegin(this, point, &lightHint);
    if (bRagDoll) {
        pRagDoll->Draw();
    } else if (pModel) {
        pModel->Draw(nullptr);
    }
    GameLightManager::LightEnd();
}

QEVector3 Character::GetPos() const {
    if (pRagDoll && (stateFlags & CHARACTER_STATE_RAGDOLL_ACTIVE)) {
        return currentPos.ToVector3();
    }
    return pLocalToWorld ? *pLocalToWorld->Translation3() : movement.position.ToVector3();
}

// Zero is ambiguous: it means either no floor contact or a contact whose collision flags are all
// clear. Use OnValidFloor to ask whether there is a floor.
unsigned int Character::GetFloorID() {
    const QECollisionResult* last = collision.floor.LastResult();
    return last ? last->collisionFlags : 0u;
}

bool Character::OnValidFloor() {
    const QECollisionResult* last = collision.floor.LastResult();
    // Both of the two lowest bits must be clear: flags of 0x10 pass, 0x12 fails, and having no
    // contact fails too.
    return last && (last->collisionFlags & 0x3u) == 0;
}

// ---------------------------------------------------------------- movement

void Character::UpdateMovement() {
    // Remembered before collision is switched off, so the end of the step turns it on again only
    // for a character that had it on.
    bCollisionWasOn = IsCollisionEnabled() ? 1 : 0;
    const float savedGravity = movement.gravity;
    // Ice gravity applies only out of water; an encased character in water moves under its own
    // gravity.
    const bool bIce = pIceCrystal && !InWater(nullptr);
    if (bIce) {
        if (gCharacterServices.IceCrystalEnableCollision) {
            gCharacterServices.IceCrystalEnableCollision(pIceCrystal, false);
        }
        movement.gravity = kIceGravity;
    }
    DisableCollision(); // the character's own sphere must not stop its sweep
    movement.Update(0.0f);
    if (pIceCrystal && gCharacterServices.IceCrystalEnableCollision) {
        gCharacterServices.IceCrystalEnableCollision(pIceCrystal, true);
    }
    // Restored before the floor and fall tests below, which must judge the character's own gravity
    // and not the ice value.
    movement.gravity = savedGravity;
    // Position queries read the matrix, so without a model the new position has to be written into
    // it here.
    if (!pModel && pLocalToWorld) {
        pLocalToWorld->SetTranslation(movement.position.ToVector3());
    }
    // The probe runs the collision object once more, so it comes before the floor test, where a
    // contact it finds can still stop the fall.
    GlueToGroundCheck();
    // With zero or upward gravity the vertical speed is left alone, so the 3D move modes can carry
    // a flying character up or down past floors.
    if (movement.gravity < 0.0f) {
        if (collision.HasHitFloor()) {
            movement.velocity.y = 0.0f;
        } else if (movement.velocity.y < kMaxFallSpeed) {
            movement.velocity.y = kMaxFallSpeed;
        }
    }
    if (bCollisionWasOn) {
        EnableCollision();
    }
    bCollisionWasOn = 0;
}

void Character::GlueToGroundCheck() {
    CharacterDescriptor* d = GetDescriptor();
    if (!d->HasFlag(CHARACTER_FLAG_GLUE_TO_GROUND) || OnValidFloor()) {
        return;
    }
    // The byte is saved and written directly because EnableCollision would also set
    // collisionMsg.bFlag, and both calls are virtual.
    const u8 bWasEnabled = collisionInfo.enabled;
    collisionInfo.enabled = 0;
    // Without a wall contact the downward probe stops where it lands; sliding could carry the
    // character along a slope. The change is made in the descriptor itself, so no return may be
    // added before the response is set again below.
    if (!collision.HasHitWall()) {
        d->colObjDesc.defaultResponse = COLOBJ_RESPONSE_STOP;
    }
    QEVector3 probe = QEVector(0.0f, -kGlueProbe, 0.0f);
    collision.Update(&probe, 0.0f);
    // The resulting position is kept whether or not a floor was met, so over a drop the probe
    // itself can lower the character by up to 10 units a step.
    movement.position = QEVector(collision.GetPos(), movement.position.w);
    if (pLocalToWorld) {
        pLocalToWorld->SetTranslation(movement.position.ToVector3());
    }
    d->colObjDesc.defaultResponse = COLOBJ_RESPONSE_SLIDE;
    collisionInfo.enabled = bWasEnabled;
}

// Turns first and moves second, so the modes that follow the current yaw or pitch already use this
// frame's angle. Call UpdateTargetInfo before it, or the turn works towards old targets.
void Character::UpdateVelocity() {
    const float dt = gUpdateTimeDelta;
    float* yaw = &movement.rotation.y;
    float* pitch = &movement.rotation.x;
    // Yaw and pitch share one loop; the angle is held by pointer so that the loop writes straight
    // into movement.rotation.
    struct Turn {
        s32 mode;
        float* angle;
        float target;
    } turns[2] = {{yawMode, yaw, targetYaw}, {pitchMode, pitch, targetPitch}};
    for (const Turn& t : turns) {
        switch (t.mode) {
        case CHARACTER_TURN_LINEAR:
            *t.angle = PXMath_TurnToAngle(*t.angle, t.target, turnRateLinear, dt);
            break;
        case CHARACTER_TURN_SMOOTH:
            *t.angle = PXMath_SmoothToAngle(*t.angle, t.target, turnRateSmooth, dt);
            break;
        case CHARACTER_TURN_SNAP:
            *t.angle = t.target;
            break;
        default:
            break;
        }
    }
    // Starts at zero, so a move mode of none, or an unknown one, brings the character to a halt
    // horizontally.
    QEVector3 v = QEVector(0.0f, 0.0f, 0.0f);
    bool bVertical = false;
    const Matrix* m = pLocalToWorld;
    // The axes come from the matrix as last placed, so they do not yet include the turn made
    // above. Without a matrix the world axes stand in.
    const QEVector3 x = m ? *m->XAxis3() : QEVector(1.0f, 0.0f, 0.0f);
    const QEVector3 minusZ = m ? -*m->ZAxis3() : QEVector(0.0f, 0.0f, -1.0f);
    switch (moveMode) {
    case CHARACTER_MOVE_YAW:
        v = PXMath_GetDirection(*yaw) * moveSpeed;
        break;
    case CHARACTER_MOVE_TARGET_YAW:
        v = PXMath_GetDirection(targetYaw) * moveSpeed;
        break;
    case CHARACTER_MOVE_YAW_PITCH:
        v = PXMath_GetDirection(*yaw, *pitch) * moveSpeed;
        bVertical = true;
        break;
    case CHARACTER_MOVE_TARGET_3D:
        v = PXMath_GetDirection(targetYaw, targetPitch) * moveSpeed;
        bVertical = true;
        break;
    case CHARACTER_MOVE_X_AXIS:
        v = x * moveSpeed;
        break;
    case CHARACTER_MOVE_BACK_LEFT:
        // The parts add up without being normalised: with unit axes, a moveSpeed of 100 gives 100
        // along -X and 50 along -Z, about 112 in total.
        v = -x * moveSpeed + minusZ * (moveSpeed * 0.5f);
        break;
    case CHARACTER_MOVE_X_FORWARD:
        // At a moveSpeed of 100 this is 100 along X and 30 along -Z, about 104 in total.
        v = (x + minusZ * 0.3f) * moveSpeed;
        break;
    default:
        break;
    }
    movement.velocity.x = v.x;
    movement.velocity.z = v.z;
    // Only the two 3D modes set the vertical speed. In the others it must survive, or the fall
    // built up by gravity would be cancelled each frame.
    if (bVertical) {
        movement.velocity.y = v.y;
    }
}

void Character::UpdateTargetInfo() {
    // With no target the angles and distances keep their last values; they are not cleared.
    if (!pTargetPos) {
        return;
    }
    const QEVector3 d = (*pTargetPos + targetOffset) - movement.position.ToVector3();
    targetYaw = PXMath_NormaliseAngle(PXMath_GetYaw(d));
    targetPitch = PXMath_NormaliseAngle(PXMath_GetPitch(d));
    // Distances stay squared to avoid a root, so compare them with squared ranges. An offset of
    // (3, 4, 12) gives 169 here and 153 for the horizontal one.
    targetDistSq = d.MagSquared();
    targetDistSqXZ = d.x * d.x + d.z * d.z;
}

// The pointer is kept and read again on each UpdateTargetInfo, so a moving target is followed. The
// vector must therefore outlive its use here, or be replaced with null first.
void Character::SetTargetPosPtr(QEVector3* p) {
    pTargetPos = p;
    UpdateTargetInfo();
}

// Vertical speed is left out, so a character stopped in mid-air goes on falling. The turn rates
// return to the descriptor's values, which drops any changes made during play.
void Character::StopMovement() {
    CharacterDescriptor* d = GetDescriptor();
    pTargetPos = nullptr;
    targetOffset = QEVector(0.0f, 0.0f, 0.0f);
    moveSpeed = 0.0f;
    turnRateLinear = d->turnRateLinear;
    turnRateSmooth = d->turnRateSmooth;
    moveMode = yawMode = pitchMode = 0;
    movement.velocity.x = 0.0f;
    movement.velocity.z = 0.0f;
}

void Character::TeleportPos(const QEVector3& pos, QEVector3* rot) {
    const bool bWasEnabled = IsCollisionEnabled();
    // The character's own sphere must be off, or the search for a free place could push it away
    // from itself.
    DisableCollision();
    collision.Teleport(pos, 2.0f, 20);
    // Taken from the collision object, since being pushed out of geometry can leave it somewhere
    // other than pos. The old w is kept.
    movement.position = QEVector(collision.GetPos(), movement.position.w);
    lightHint.Init();
    if (rot) {
        movement.rotation = QEVector(*rot, movement.rotation.w);
    }
    if (bWasEnabled) {
        EnableCollision();
    }
    // The matrix is placed after position and rotation are final, and before the cloth is
    // initialised, so the cloth starts from the new placement.
    UpdateModel();
    if (pModel && pModel->GetNmbrOfClothObjects() > 0) {
        pModel->InitialiseCloth(); // every cloth object back to its rest
    }
}

void Character::UpdateModel() {
    if (!pLocalToWorld) {
        return;
    }
    movement.PlaceMatrix(pLocalToWorld);
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
}

// Nothing moves now: the new start position takes effect when Reset teleports to it.
void Character::SetStartPosAndRot(const QEVector3& pos, const QEVector3& rot) {
    movement.startPosition = QEVector(pos, 1.0f);
    movement.startRotation = QEVector(rot, 0.0f);
}

QEVector3 Character::GetRandomVectorXZ(float min, float max) {
    // In order: the order of an operator's operands is the compiler's.
    const QEVector3 dir = QERand_UnitVectorXZ();
    return dir * QERand_Float(min, max);
}

// ---------------------------------------------------------------- floor alignment

void Character::UpdatePitchAccordingToFloorNormal(const QEVector3& n, float limit, float rate) {
    const float yaw = movement.rotation.y;
    // The horizontal facing at this yaw: yaw 0 gives (0, 0, -1).
    const QEVector3 f = QEVector(std::sin(yaw), 0.0f, -std::cos(yaw));
    // For a unit normal, a flat floor has a dot product of 0 and gives pitch 0. A normal leaning
    // forward with a dot product of 0.5 gives 1.571 - 1.047 = 0.524, cut to 0.4 if that is the
    // limit.
    const float a = ClampAngle(kHalfPi - SafeAcos(n.Dot(f)), limit);
    movement.rotation.x = PXMath_SmoothToAngle(movement.rotation.x, a, rate, gUpdateTimeDelta);
}

void Character::UpdateRollAccordingToFloorNormal(const QEVector3& n, float limit, float rate) {
    const float yaw = movement.rotation.y;
    const QEVector3 s = QEVector(-std::cos(yaw), 0.0f, -std::sin(yaw));
    // The subtraction runs the other way round from the pitch: a dot product of 0.5 with the side
    // vector, (-1, 0, 0) at yaw 0, gives a roll of -0.524.
    const float a = ClampAngle(SafeAcos(n.Dot(s)) - kHalfPi, limit);
    movement.rotation.z = PXMath_SmoothToAngle(movement.rotation.z, a, rate, gUpdateTimeDelta);
}

void Character::UpdatePitchAndRollAccordingToFloorNormal(const QEVector3& n, float limit, float rate) {
    UpdatePitchAccordingToFloorNormal(n, limit, rate);
    UpdateRollAccordingToFloorNormal(n, limit, rate);
}

// ---------------------------------------------------------------- nodes

void Character::SetNodeRotation(int node, Matrix* rotation, Matrix* out) {
    Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
    // Only the upper bound is tested here; the three RotateNode methods turn negative nodes away
    // before calling.
    if (!animation || node >= animation->GetNmbrOfNodes()) {
        return;
    }
    const QEVector3 origin = animation->GetNodeOrigin(node);
    out->SetIdentity();
    // Moves the node's origin to zero, rotates, then moves it back, so the node turns about its
    // own origin. An origin of (0, 10, 0) ends where it began; the rotation alone could swing it
    // away.
    out->SetTranslation(-origin);
    out->Multiply4x4(out, rotation);
    Matrix back;
    back.SetIdentity();
    back.SetTranslation(origin);
    out->Multiply4x4(out, &back);
    animation->SetNodeMatrix(node, out, false);
}

void Character::RotateNodeYaw(int node, float yaw) {
    // Static, so the address passed to SetNodeMatrix stays valid after the return. One matrix
    // serves all characters, and the next yaw call that reaches a valid node overwrites it.
    static Matrix matrix;
    if (node < 0) {
        return;
    }
    Matrix r;
    r.SetIdentity();
    r.SetRotationYaw(yaw);
    SetNodeRotation(node, &r, &matrix);
}

void Character::RotateNodePitch(int node, float pitch) {
    static Matrix matrix;
    if (node < 0) {
        return;
    }
    Matrix r;
    r.SetIdentity();
    r.SetRotationPitch(pitch);
    SetNodeRotation(node, &r, &matrix);
}

void Character::RotateNodePYR(int node, const QEVector3& pyr) {
    static Matrix matrix;
    if (node < 0) {
        return;
    }
    Matrix r;
    r.SetIdentity();
    r.SetRotationPYR(pyr);
    SetNodeRotation(node, &r, &matrix);
}

// ---------------------------------------------------------------- ground and water

bool Character::FindPosY(const QEVector3& pos, float depth, QECollisionResult* result, QECollisionMode mode,
                         int queryFlags) {
    // The character's sphere is off during the ray, which starts close to the character and could
    // otherwise hit it. The old state is put back whether or not something was hit.
    const u8 bWasEnabled = collisionInfo.enabled;
    collisionInfo.enabled = 0;
    // Starting 10 above finds a floor slightly higher than pos: with pos.y at 100 and a depth of
    // 50 the ray runs from 110 down to 50.
    const bool bHit = QECollision_RayCollide(pos + QEVector(0.0f, 10.0f, 0.0f), pos - QEVector(0.0f, depth, 0.0f),
                                             result, mode, queryFlags);
    collisionInfo.enabled = bWasEnabled;
    return bHit;
}

bool Character::FindGroundPosY(const QEVector3& pos, float depth, QECollisionResult* result) {
    return FindPosY(pos, depth, result, QECOLLISION_MODE_GROUND, 0x201);
}

bool Character::FindStaticFloorPosY(const QEVector3& pos, float depth, QECollisionResult* result) {
    return FindPosY(pos, depth, result, QECOLLISION_MODE_STATIC, 0x201);
}

bool Character::FindAnyFloorPosY(const QEVector3& pos, float depth, QECollisionResult* result) {
    return FindPosY(pos, depth, result, QECOLLISION_MODE_ALL, 0x201);
}

bool Character::FindAnyCollisionPosY(const QEVector3& pos, float depth, QECollisionResult* result) {
    // Same mode as FindAnyFloorPosY; the difference is the lowest query flag, which is clear here.
    return FindPosY(pos, depth, result, QECOLLISION_MODE_ALL, 0x200);
}

bool Character::InWater(float* depth) { return InWater(GetPos(), depth); }

// depth is written only when the point is inside a volume, so the caller must set it beforehand or
// check the result. With the surface at 120 and the character at 100 it becomes 20, even if the
// tested point is at 110.
bool Character::InWater(const QEVector3& pos, float* depth) {
    float surface = 0.0f;
    const bool bInside = PXWaterVolume::IsWithin(pos, &surface, nullptr);
    if (bInside && depth) {
        *depth = surface - GetPos().y;
    }
    return bInside;
}

// ---------------------------------------------------------------- animation

void Character::SetAnim(QEAnim* anim, float tweenTime, float speed, bool restart) {
    if (!anim || !animScript) {
        return;
    }
    // The script takes speed before tween time, the reverse of this method's own order.
    animScript->SetAnim(anim, speed, tweenTime, restart ? QEAnimScript::RESTART : 0);
}

bool Character::AnimFinished() const {
    if (!animScript || !animScript->GetCurrentAnim()) {
        return true;
    }
    // A wrapped clip counts as finished too, so waiting on a looping animation ends after a pass
    // instead of never.
    return (animScript->current.flags & (QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED)) != 0;
}

QEAnim* Character::GetCurrentAnim() const { return animScript ? animScript->GetCurrentAnim() : nullptr; }

// ---------------------------------------------------------------- cutscenes

bool Character::CutscenePlayingNormal() const {
    CutsceneSystemBase* c = gb.pCutsceneSystem;
    return c && c->IsPlaying() && c->GetMode() == 0;
}

bool Character::CutscenePlayingAsync() const {
    CutsceneSystemBase* c = gb.pCutsceneSystem;
    return c && c->IsPlaying() && c->GetMode() == 1;
}

// Tests the state without asking whether the cutscene plays, and only for mode 0. State 3 passes
// here but not in CutsceneLoading, while state 1 does the opposite.
bool Character::CutsceneIsLoading() const {
    CutsceneSystemBase* c = gb.pCutsceneSystem;
    return c && c->GetState() > 1 && c->GetMode() == 0;
}

bool Character::CutsceneLoading() const {
    CutsceneSystemBase* c = gb.pCutsceneSystem;
    if (!c) {
        return false;
    }
    const int state = c->GetState();
    // The mode is not looked at, so asynchronous cutscenes count as well.
    return state == 1 || state == 2 || state == 4;
}

// The widest of these tests: any state but 0, in either mode.
bool Character::CutsceneActive() const {
    CutsceneSystemBase* c = gb.pCutsceneSystem;
    return c && c->GetState() != 0;
}

// ---------------------------------------------------------------- platforms

void Character::PlatformUpdate() { PlatformRider_Update(&platform, this, &collision); }

// The ride's state lives in the platform handle, which this call shares with PlatformUpdate and
// PlatformDetach. Resolve comes through here with no collision info.
void Character::PlatformAttach(QEProp* prop, QECollisionInfo* info) {
    PlatformRider_Attach(&platform, this, prop, info);
}

void Character::PlatformDetach() { PlatformRider_Detach(&platform, this); }
