/*
 * Runs a hovering camera egg on top of the crate's life cycle: the crate handles breaking and
 * state, and this code adds motion, gaze, blinking, smoke and sparks while the egg is idle. A
 * boomerang hit only sets a spin speed and a spark time, which later updates play out and let
 * fade. The camera head is posed through a matrix member that the model points at, so it is
 * attached on load and detached before teardown. The game camera's lock-on list is told when the
 * egg loads, shatters, regrows and goes away.
 */
#include "game/props/pickups/SpyEgg.h"

#include <cmath>
#include <cstdio>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/render/material/Material.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterServices.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/services/Tools.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kHeadTurn = 1.2566f; // 72 degrees
constexpr u32 kEarthAbility = 0x40;

// Tries the two names in turn. With no model, or neither name in it, the result is zero, which
// puts the effects at the egg's own position.
QEVector3 SubObjectOrigin(Model* model, const char* name, const char* other) {
    int i = -1;
    if (!model || (!model->SubObjectExists(SUBOBJECT_MESH, name, &i) &&
                   !model->SubObjectExists(SUBOBJECT_MESH, other, &i))) {
        return QEVector(0.0f, 0.0f, 0.0f);
    }
    return model->GetSubObjectOrigin(i);
}

} // namespace

void SpyEggDescriptor::Init() {
    CrateDescriptor::Init();
    eyeMaterial[0] = '\0';
    rangHitSound = HIT_SOUND;
}

bool SpyEggDescriptor::LoadLine(QEIniLine* line) {
    // The crate sees each line first, so only a line it does not take is tried as the eye
    // material.
    if (CrateDescriptor::LoadLine(line)) {
        return true;
    }
    const char* name = nullptr;
    if (!line->LoadString("eyeMaterial", &name)) {
        return false;
    }
    // Copied into the fixed buffer, cut to 31 characters if longer and always terminated.
    snprintf(eyeMaterial, sizeof eyeMaterial, "%s", name ? name : "");
    return true;
}

void SpyEggDescriptor::LoadDone() {
    CrateDescriptor::LoadDone();
    // Done after the base has built its mask, since this adds one bit to it and removes another.
    searchMask = (searchMask | (u32)PROP_ExplodeMsg) & ~(u32)PROP_CRATE_SELF;
}

// ------------------------------------------------------------------ egg

void SpyEgg::Init() {
    Crate::Init();
    pEyeMaterial = nullptr;
    pSmoke = nullptr;
    pSparks = nullptr;
    bTargetChosen = false;
    spinSpeed = 0.0f;
    sparkTime = 0.0f;
    targetYaw = targetPitch = 0.0f;
    smokeTimer = kSmokeGap;
    cameraMatrix.SetIdentity();
    cameraOrigin = rotation = cameraAngles = propellerOrigin = QEVector(0.0f, 0.0f, 0.0f);
    cameraSubObject = -1;
    // A random start keeps eggs loaded together from blinking and bobbing in step, as both read
    // this counter.
    frameCounter = QERand_Int(0, 29);
}

void SpyEgg::SendLockOn(bool bAdd) {
    GameCameraBase* camera = gb.GetCamera();
    // With no camera the message is dropped and not retried here.
    if (!camera) {
        return;
    }
    LockOnPropSetOnLockOnListMessage m;
    m.Init(this, bAdd);
    camera->Message(&m);
}

void SpyEgg::LoadDone() {
    Crate::LoadDone();
    cameraSubObject = -1;
    if (pModel && !pModel->SubObjectExists(SUBOBJECT_MESH, "M_Camera", &cameraSubObject)) {
        // Back to -1 before the second name is tried, because later code reads a negative index as
        // having no camera head.
        cameraSubObject = -1;
        pModel->SubObjectExists(SUBOBJECT_MESH, "A_Camera", &cameraSubObject);
    }
    cameraMatrix.SetIdentity();
    if (pModel && cameraSubObject >= 0) {
        // The model keeps the address of cameraMatrix, so UpdateLook only has to rewrite the
        // member to turn the head.
        pModel->SetSubObjectLocalMatrix(cameraSubObject, &cameraMatrix);
        cameraOrigin = pModel->GetSubObjectOrigin(cameraSubObject);
    }
    propellerOrigin = SubObjectOrigin(pModel, "M_ZPropeller", "A_Propeller");
    rotation = cameraAngles = loadInfo.rot;
    smokeTimer = kSmokeGap;
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CreatePropDeferred("BlackSmokePS", &pSmoke);
        scene->CreatePropDeferred("SparkPS", &pSparks);
    }
    SendLockOn(true);
}

void SpyEgg::Resolve() {
    Crate::Resolve();
    if (pSmoke && gPropEffectServices.AttachSmoke) {
        gPropEffectServices.AttachSmoke(pSmoke, pLocalToWorld);
    }
    if (pSparks && gCrateServices.SetupSparks) {
        gCrateServices.SetupSparks(pSparks, pLocalToWorld, -1000000000.0f, 0.5f, -200.0f * 0.5f, 1.5f * 0.5f);
    }
}

void SpyEgg::OnPropSwapIn() {
    Crate::OnPropSwapIn();
    // The null test keeps a repeated swap-in from creating a second material over the first.
    if (!pEyeMaterial && GetDescriptor()->eyeMaterial[0]) {
        pEyeMaterial = Material::Create(GetDescriptor()->eyeMaterial);
    }
}

void SpyEgg::OnPropSwapOut() {
    Crate::OnPropSwapOut();
    if (pEyeMaterial) {
        pEyeMaterial->Destroy();
        // Cleared so that UpdateEye skips it, Deinit does not destroy it twice and the next
        // swap-in creates it afresh.
        pEyeMaterial = nullptr;
    }
}

void SpyEgg::Deinit() {
    if (pEyeMaterial) {
        pEyeMaterial->Destroy();
        pEyeMaterial = nullptr;
    }
    if (pModel && cameraSubObject >= 0) {
        // The matrix lives inside this egg, so the model must let go of it before the egg is gone.
        pModel->SetSubObjectLocalMatrix(cameraSubObject, nullptr);
    }
    SendLockOn(false);
    Crate::Deinit();
}

float SpyEgg::EyeOffset(int frame) {
    // The second + 120 and % 120 keep the phase in 0 to 119 even for a negative sum. Frame 33
    // gives 244 % 120 = 4, so frames 33 to 36 return 0.33, 37 to 44 return 0.66, 47 to 50 return
    // 0.33 and the rest of the cycle 0.
    const int p = ((frame + 211) % 120 + 120) % 120;
    if ((p >= 4 && p <= 7) || (p >= 18 && p <= 21)) {
        return 0.33f;
    }
    return p >= 8 && p <= 15 ? 0.66f : 0.0f;
}

// Picks a yaw and pitch to aim for, then eases the head toward them. A random target is drawn once
// in each second divisible by ten, and a hero in range replaces it.
void SpyEgg::UpdateLook() {
    const float t = gb.gameTime;
    const int second = (int)floorf(t);
    if (second % 10 == 0) {
        // Only the first frame of such a second picks.
        if (!bTargetChosen) {
            targetYaw = QERand_Float(0.0f, kTwoPi);
            targetPitch = QERand_Float(0.0f, 0.5f);
            bTargetChosen = true;
        }
    } else {
        bTargetChosen = false;
    }
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (hero && hero->GetProp()) {
        const QEVector3 egg = GetPos();
        const QEVector3 at = hero->GetPos();
        QEVector3 d = at - egg;
        d.y = 0.0f;
        const float flat = sqrtf(d.MagSquared());
        if (flat < kTrackRange) {
            // Normally aims two collide radii above the hero's position, and at the position
            // itself during seconds divisible by 11.
            const float h = second % 11 == 0 ? 0.0f : 2.0f * hero->GetCollideRadius();
            // The hero's bearing relative to the egg's body, so a spinning egg keeps correcting
            // its head. With no body turn, a hero along +x gives pi/2 and one along +z gives pi.
            const float a = PXMath_NormaliseAngle(kHalfPi + atan2f(at.z - egg.z, at.x - egg.x) - rotation.y);
            const float diff = PXMath_NormaliseAngle(targetYaw - cameraAngles.y);
            // This compares the head with the target it already has, not with the hero, so a large
            // turn must come within 72 degrees of its end before the hero takes over. The second
            // test covers the wrap: head 0.2 and target 6.2 give 6.0, which is above 5.03 and
            // passes.
            if (diff < kHeadTurn || diff > kTwoPi - kHeadTurn) {
                targetYaw = a;
                const float pitch = atan2f(cameraOrigin.y + egg.y - (at.y + h), flat);
                // Held just short of straight up or down, which is about 1.571.
                targetPitch = fminf(1.5f, fmaxf(-1.5f, pitch));
            }
        }
    }
    cameraAngles.y = PXMath_SmoothToAngle(cameraAngles.y, targetYaw, 1.0f, gUpdateTimeDelta);
    cameraAngles.x = PXMath_SmoothToAngle(cameraAngles.x, targetPitch, 1.0f, gUpdateTimeDelta);
    // The head turns about its own origin.
    Matrix toOrigin, turn, back, tmp;
    toOrigin.SetIdentity();
    toOrigin.SetTranslation(QEVector(-cameraOrigin.x, -cameraOrigin.y, -cameraOrigin.z));
    turn.SetIdentity();
    turn.SetRotationPYR(cameraAngles);
    back.SetIdentity();
    back.SetTranslation(cameraOrigin);
    // A point at cameraOrigin moves to zero, is unchanged by the turn and moves back, so the head
    // stays seated in the body.
    tmp.Multiply(&toOrigin, &turn);
    cameraMatrix.Multiply(&tmp, &back);
}

void SpyEgg::UpdateEye() {
    // Counts even without an eye material, because the bob in Update uses it too.
    frameCounter++;
    if (pEyeMaterial) {
        pEyeMaterial->uvMatrix.m[12] = EyeOffset(frameCounter);
    }
}

void SpyEgg::Update() {
    Crate::Update();
    // Checked after the crate's update, which may have changed the state. A broken or regrowing
    // egg gets no motion or effects from here.
    if (!(flags & PROPFLAG_UPDATING) || state != STATE_IDLE || !pLocalToWorld) {
        return;
    }
    // Per frame, as the egg was tuned.
    spinSpeed *= kSpinDecayPerFrame;
    // The decay makes a knock die out: a spin of 0.05 turns the egg about 1.6 radians in all.
    rotation.y += spinSpeed;
    // Worked out from the home position every frame, so the sway cannot build up into drift.
    QEVector3 at = homePosition;
    // At 60 updates a second frameCounter / 60 grows as fast as game time, so the bob repeats
    // about every 3.1 s. The sideways sway takes about 320 s.
    at.y += 5.0f * sinf(gb.gameTime + (float)frameCounter / 60.0f);
    at.x += 5.0f * sinf(kHalfPi + gb.gameTime / 51.0f);
    pLocalToWorld->SetRotationYaw(rotation.y);
    SetPos(at);
    if (sparkTime > 0.0f) {
        if (gCrateServices.SpawnSpark) {
            gCrateServices.SpawnSpark(pSparks, at + propellerOrigin);
        }
        sparkTime -= gUpdateTimeDelta;
    }
    if (pModel) {
        // The matrix was changed in place, so the model has to be told.
        pModel->SetLocalToWorldDirty();
    }
    UpdateLook();
    UpdateEye();
    smokeTimer -= gUpdateTimeDelta;
    if (smokeTimer <= 0.0f) {
        // Restarted from the full gap, so a long frame yields one puff and no catch-up burst.
        smokeTimer = kSmokeGap;
        if (gPropEffectServices.SpawnSmoke) {
            gPropEffectServices.SpawnSmoke(pSmoke, at + propellerOrigin, QEVector(2.0f, -5.0f, 2.0f), 1.0f);
        }
    }
}

void SpyEgg::HitByBoomerang(QEMessage* message) {
    BoomerangMessage* m = static_cast<BoomerangMessage*>(message);
    QEProp* rang = m->pBoomerang;
    if (rang && gCharacterServices.BoomerangHasAbility && gCharacterServices.BoomerangHasAbility(rang, kEarthAbility)) {
        // The descriptor is shared by the eggs of this type, so the sound is swapped only for the
        // length of the crate's handling and then put back.
        GetDescriptor()->rangHitSound = SpyEggDescriptor::EARTH_HIT_SOUND;
        Crate::Message(message);
        GetDescriptor()->rangHitSound = SpyEggDescriptor::HIT_SOUND;
        return;
    }
    // 0 gives sparks, 1 sparks and a spin, 2 a spin, and any other value neither.
    const int r = QERand_Int(0, 3);
    if (r == 0 || r == 1) {
        sparkTime = kSparkSeconds;
    }
    if ((r == 1 || r == 2) && rang && rang->pLocalToWorld && pLocalToWorld && gCrateServices.BoomerangVelocity) {
        const QEVector3 v = gCrateServices.BoomerangVelocity(rang);
        // The velocity turned a quarter circle on the ground plane. Its dot product with the
        // offset to the egg makes off-centre hits spin and dead-centre ones not: velocity (300, 0,
        // 0) with offset (40, 0, 10) gives 0.0001 * 3000 = 0.3 radians per frame, and with (40, 0,
        // 0) gives 0.
        const QEVector3 p = QEVector(-v.z, v.y, v.x);
        const QEVector3 d = GetPos() - rang->GetPos();
        spinSpeed = 0.0001f * (p.x * d.x + p.y * d.y + p.z * d.z);
    }
    Crate::Message(message);
}

void SpyEgg::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    switch (message->id) {
    case MSG_IVE_BITTEN_YOU:
    case MSG_EXPLODE:
    case MSG_RADIZU_PUNCH:
        // Hits count only on a live egg. Messages outside these cases reach the crate whatever the
        // state.
        if (IsLive()) {
            Crate::Message(message);
        }
        return;
    case MSG_BOOMERANG:
        if (IsLive()) {
            HitByBoomerang(message);
        }
        return;
    default:
        Crate::Message(message);
        return;
    }
}

void SpyEgg::Shatter(bool slowSpin) {
    Crate::Shatter(slowSpin);
    // A broken egg must not stay a lock-on target; Respawn puts it back on the list.
    SendLockOn(false);
}

void SpyEgg::Respawn() {
    // Each call adds one step of growth, so at 1.5 per second the egg is full size after about
    // 0.67 s, and the idle state then lets Update move it again.
    growTimer += kGrowRate * gUpdateTimeDelta;
    if (growTimer >= 1.0f) {
        growTimer = 1.0f;
        state = STATE_IDLE;
        smokeTimer = kSmokeGap;
    }
    if (pLocalToWorld) {
        const float s = Tools_GetRespawnScale(growTimer);
        const QEVector3 keep = *pLocalToWorld->Translation3();
        // The rotation is rebuilt on every call because the scale is applied in place and would
        // otherwise multiply up from frame to frame. The position is saved first and put back
        // last.
        pLocalToWorld->SetRotationPYR(rotation);
        pLocalToWorld->Scale3x3(pLocalToWorld, QEVector(s, s, s));
        pLocalToWorld->SetTranslation(keep);
        if (pModel) {
            pModel->SetLocalToWorldDirty();
        }
    }
    // Clears what the last hit left behind, so the egg does not return spinning or sparking.
    spinSpeed = 0.0f;
    sparkTime = 0.0f;
    // The camera keeps a prop once however often it is told.
    SendLockOn(true);
}
