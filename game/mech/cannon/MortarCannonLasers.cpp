// The cannon's beams (charge, aim, hits and their sparks), its sounds,
// the guns' animation and the idle zaps at the muzzles.
#include "game/mech/cannon/MortarCannon.h"

#include "engine/collision/QECollision.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/particles/PXParticleSystem.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/camera/PXCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropMessages.h"

namespace {

const int kRayMode = QECOLLISION_MODE_ALL;
const int kRayIgnore = 0x2000;

// One particle of a system with its motion; nothing when the system gives
// none.
void Emit(PXEnvParticleSystem* system, const QEVector3& pos, const QEVector3& velocity, float scale) {
    // A null system and a system that gives no particle end alike: no spark, and callers need no
    // check of their own.
    QEParticle* p = system ? system->CreateParticle() : nullptr;
    if (!p) {
        return;
    }
    p->position = pos;
    p->rotation = QERand_Float(-QE_TWO_PI, QE_TWO_PI);
    PXParticleData* d = PXParticle_Data(p);
    d->velocity = velocity;
    d->spin = QERand_Float(-QE_TWO_PI, QE_TWO_PI);
    d->birthTime = system->clock;
    d->startScale = scale;
    // The system's own configure step runs last, once position, motion, birth time and scale are
    // filled in, so it can build on them.
    system->configure(system, p);
}

// A point in a cube, not on a unit sphere: the length varies from 0 up to about 1.73, so sparks
// scaled by it leave at uneven speeds.
QEVector3 RandomUnitBox() {
    const float x = QERand_Float(-1.0f, 1.0f);
    const float y = QERand_Float(-1.0f, 1.0f);
    const float z = QERand_Float(-1.0f, 1.0f);
    return QEVector(x, y, z);
}

} // namespace

// ------------------------------------------------------------------ lasers

void MortarCannon::BlastLasers::Init() {
    // The cannon is not known until LoadDone, so the methods here that can run earlier test
    // pCannon. Without a scene pBeams stays null and each use of it is guarded: charge and hits
    // still work, with no beam drawn.
    pCannon = nullptr;
    QESceneManager* scene = QESceneManager::GetInstance();
    pBeams = scene ? (RadizuCannonBeam*)scene->CreateProp("RadizuCannonBeam") : nullptr;
    hitDelayTime = 1.0f;
    for (Gun& g : guns) {
        g.pBeam = nullptr;
        g.start = g.end = g.visibleEnd = QEVector(0.0f, 0.0f, 0.0f);
        g.muzzle = -1;
    }
    Reset();
}

bool MortarCannon::BlastLasers::LoadLine(QEIniLine* line) { return line->LoadFloat("hitDelayTime", &hitDelayTime); }

// Needs the cannon's model, since the muzzles are looked up by name. The guns' points begin at the
// cannon itself, because UpdateStartPos leaves a gun without a muzzle where it is.
void MortarCannon::BlastLasers::LoadDone(MortarCannon* cannon) {
    pCannon = cannon;
    Model* model = cannon->pModel;
    guns[GUN_LEFT].muzzle = model ? model->GetRefPointIndex("R_GunLeft") : -1;
    guns[GUN_RIGHT].muzzle = model ? model->GetRefPointIndex("R_GunRight") : -1;
    const QEVector3 at = cannon->pLocalToWorld ? cannon->GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    for (Gun& g : guns) {
        g.start = g.end = g.visibleEnd = at;
    }
}

void MortarCannon::BlastLasers::Deinit() {
    // The beam prop is the scene's, freed with the chunk.
    KillBeams();
    pBeams = nullptr;
}

void MortarCannon::BlastLasers::Resolve() {
    for (Gun& g : guns) {
        g.pBeam = nullptr;
    }
}

void MortarCannon::BlastLasers::Reset() {
    chargeTimer = 0.0f;
    powerState = 0;
    intensity = targetIntensity = 0.0f;
    hitCoolDown = 0.0f;
    bHit = false;
    pLastHit = nullptr;
}

void MortarCannon::BlastLasers::UpdatePressedTimer() {
    // A tap adds 0.25, so the rate sets the tapping speed each level asks for: above 3.2 taps a
    // second to climb from level 1 (0.8 / 0.25), 2.4 to hold level 2 and 4.8 to hold level 3.
    const float rate = powerState == 2 ? 0.6f : powerState == 3 ? 1.2f : 0.8f;
    chargeTimer -= rate * gUpdateTimeDelta;
    if (chargeTimer < 0.0f) {
        chargeTimer = 0.0f;
    }
}

void MortarCannon::BlastLasers::KillBeams() {
    for (Gun& g : guns) {
        if (g.pBeam && pBeams) {
            pBeams->KillEnergyBeam(g.pBeam);
        }
        // Dropping the pointer makes a second call harmless and stops Update from writing a width
        // to a killed beam.
        g.pBeam = nullptr;
    }
}

void MortarCannon::BlastLasers::SpawnBeams() {
    // Any beams still held are killed first; overwriting their pointers would leave nothing to
    // kill them by.
    KillBeams();
    for (Gun& g : guns) {
        // The beam is given the addresses of start and visibleEnd besides the first values. Later
        // frames write those two points in place and pass the beam nothing but a width.
        g.pBeam = pBeams ? pBeams->SpawnEnergyBeam(g.start, g.end, 1.0f, &g.start, &g.visibleEnd) : nullptr;
    }
}

void MortarCannon::BlastLasers::Update() {
    // The starts come first because the rays are cast from them. The hits are sent before the
    // level is worked out below, so they use the level of the frame before: the frame that lights
    // the beams does no damage yet.
    UpdateStartPos();
    UpdateEndPos();
    PXInput* input = pCannon ? pCannon->GetInput() : nullptr;
    // Holding the button keeps a lit beam at level 1, since 0.25 is above 0 but below kLevel2. It
    // cannot light one, as level 0 is excluded. After release the charge needs about 0.31 s (0.25
    // / 0.8) to run out.
    if (powerState != 0 && input && input->controls[ZU_THROW] >= PXINPUT_PRESS_THRESHOLD && chargeTimer < kHoldCharge) {
        chargeTimer = kHoldCharge;
    }
    // The level moves at most one step a frame, up on passing a threshold and down on reaching it.
    // With taps 0.1 s apart the charge goes 0.25, 0.42 (0.17 + 0.25), 0.59 (0.34 + 0.25), so the
    // third tap brings level 2. Beams and firing animation change just between 0 and 1.
    switch (powerState) {
    case 0:
        if (chargeTimer > 0.0f) {
            powerState = 1;
            targetIntensity = 1.0f;
            SpawnBeams();
            pCannon->SetFireAnims(true);
        }
        break;
    case 1:
        if (chargeTimer <= 0.0f) {
            powerState = 0;
            targetIntensity = 0.0f;
            KillBeams();
            pCannon->SetFireAnims(false);
        } else if (chargeTimer > kLevel2) {
            powerState = 2;
            targetIntensity = 3.0f;
        }
        break;
    case 2:
        if (chargeTimer <= kLevel2) {
            powerState = 1;
            targetIntensity = 1.0f;
        } else if (chargeTimer > kLevel3) {
            powerState = 3;
            targetIntensity = 5.0f;
        }
        break;
    // Level 3. The charge has no ceiling, so extra taps buy time: from 1.6 it takes half a second
    // at 1.2 a second to fall back to 1.0.
    default:
        if (chargeTimer <= kLevel3) {
            powerState = 2;
            targetIntensity = 3.0f;
        }
        break;
    }
    // The width follows the eased intensity, so a change of level swells or thins the beam instead
    // of jumping. It settles towards 2, 6 and 10 for levels 1, 2 and 3.
    intensity = PXMath_Smooth<float>(intensity, targetIntensity, kIntensityRate, gUpdateTimeDelta);
    for (Gun& g : guns) {
        if (g.pBeam) {
            g.pBeam->width = 2.0f * intensity;
        }
    }
}

void MortarCannon::BlastLasers::UpdateStartPos() {
    Model* model = pCannon ? pCannon->pModel : nullptr;
    if (!model) {
        return;
    }
    // A gun without a muzzle point keeps its last start.
    for (Gun& g : guns) {
        if (g.muzzle >= 0) {
            g.start = model->GetRefPointWorldPosition(g.muzzle);
        }
    }
}

void MortarCannon::BlastLasers::SendHit(const QECollisionResult& hit) {
    QEProp* prop = hit.GetProp();
    // A hit without a prop leaves before the cool-down starts, so sweeping over scenery does not
    // delay the next real hit.
    if (!prop || hitCoolDown > 0.0f) {
        return;
    }
    // The cool-down starts whatever the damage is, so a level 1 touch, worth 0, uses it up too.
    // With the default delay of 1 a prop under a steady level 3 beam takes 2 points about once a
    // second.
    hitCoolDown = hitDelayTime;
    HitByProjectileMessage m;
    m.pProjectile = pCannon;
    QECollisionResult result = hit;
    // The message points to a copy on this stack frame, so a receiver may read the result during
    // the call but must not keep the pointer.
    m.pResult = &result;
    m.bOwnedByHero = 1;
    m.bFlag = 0;
    m.value = DamageOf(powerState);
    m.trailing = 0;
    prop->Message(&m);
    bHit = true;
    pLastHit = prop;
}

void MortarCannon::BlastLasers::UpdateEndPos() {
    hitCoolDown -= gUpdateTimeDelta;
    if (hitCoolDown < 0.0f) {
        hitCoolDown = 0.0f;
    }
    // True from an accepted hit until the next call. MortarCannon::Update reads it for the hit
    // sound.
    bHit = false;
    PXCamera* camera = pCannon ? pCannon->GetCamera() : nullptr;
    if (!camera) {
        return;
    }
    const QEVector3 dir = camera->GetDir();
    // Both guns aim from the midpoint between the muzzles, not from their own, so the two beams
    // meet on the camera's line of sight.
    const QEVector3 middle = (guns[GUN_LEFT].start + guns[GUN_RIGHT].start) * 0.5f;
    // The rays start inside the cannon's own sphere: it is off while they
    // are cast, so a beam does not stop on its own gun.
    const u8 bSphereWas = pCannon->sphereInfo.enabled;
    const u8 bOwnWas = pCannon->collisionInfo.enabled;
    pCannon->sphereInfo.enabled = 0;
    pCannon->collisionInfo.enabled = 0;
    for (Gun& g : guns) {
        g.end = middle + dir * kAimDistance;
        // With no hit the drawn beam stops at 1250 units (10000 * 0.125), while the ray tests the
        // full 10000. A hit farther out than 1250 stretches the drawn beam to it.
        g.visibleEnd = middle + dir * (kAimDistance * kVisibleFraction);
        QECollisionResult hit;
        hit.Init();
        if (!QECollision_RayCollide(g.start, g.end, &hit, (QECollisionMode)kRayMode, kRayIgnore)) {
            continue;
        }
        g.visibleEnd = hit.pos;
        // The rays are cast at level 0 as well, without sparks or messages, so visibleEnd is
        // already right when SpawnBeams uses it later in the same frame.
        if (powerState >= 1) {
            EmitBeamHitFX(hit.pos);
            SendHit(hit);
        }
    }
    // The old values go back, not 1: the cannon's own collision is already off while it is manned
    // and must stay off. The loop has no early return, so this is reached.
    pCannon->sphereInfo.enabled = bSphereWas;
    pCannon->collisionInfo.enabled = bOwnWas;
}

void MortarCannon::BlastLasers::EmitBeamHitFX(const QEVector3& p) {
    // Not tied to the hit cool-down: five sparks for each gun in each frame its beam touches
    // something, scenery included.
    for (int i = 0; i < ZAPS_PER_HIT; i++) {
        const QEVector3 velocity = RandomUnitBox() * 500.0f;
        const float scale = QERand_Float(4.0f, 6.0f);
        Emit(pCannon->pZaps, p, velocity, scale);
    }
}

void MortarCannon::BlastLasers::StopLasers() {
    powerState = 0;
    chargeTimer = 0.0f;
    targetIntensity = 1.0f;
    for (Gun& g : guns) {
        if (g.pBeam && pBeams) {
            pBeams->KillEnergyBeam(g.pBeam);
            if (pCannon) {
                pCannon->SetFireAnims(false);
            }
        }
        g.pBeam = nullptr;
    }
}

// ------------------------------------------------------------------ frame

void MortarCannon::UpdateSounds() {
    PXCamera* camera = GetCamera();
    const float stickX = pInput ? pInput->leftStickX : 0.0f;
    const float stickY = pInput ? pInput->leftStickY : 0.0f;
    const float zoomInput = pInput ? pInput->rightStickY : 0.0f;
    bool bStickRule = true;
    // A moving zoom outranks the stick: the motor sounds higher (1.2) as the level rises and lower
    // (0.8) as it falls. Once the level stops changing, as at a limit, the stick decides again,
    // even with the zoom input still held.
    if (zoomInput != 0.0f && camera) {
        const float zoom = camera->GetFirstPersonFOVZoomLevel();
        if (zoom != lastZoomLevel) {
            ActivateAmbientSound(true);
            SetAmbientSoundPitch(zoom > lastZoomLevel ? 1.2f : 0.8f);
            bStickRule = false;
        }
        lastZoomLevel = zoom;
    }
    if (!bStickRule) {
        return;
    }
    if (stickX != 0.0f || stickY != 0.0f) {
        ActivateAmbientSound(true);
        SetAmbientSoundPitch(1.0f);
    } else {
        ActivateAmbientSound(false);
    }
}

void MortarCannon::UpdateAnimation() {
    const float stick = pInput ? pInput->leftStickX : 0.0f;
    stickValue = PXMath_Smooth<float>(stickValue, stick, kStickRate, gUpdateTimeDelta);
    Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
    QEAnim* fire = GetDescriptor()->pFireAnim;
    if (!animation) {
        return;
    }
    for (FirePoint& f : firePoints) {
        // A gun needs both its script and its node; one that lacks either keeps its pose.
        if (!f.bScript || f.node < 0) {
            continue;
        }
        const bool bPlaying =
            f.script.GetCurrentAnim() && !(f.script.current.flags & QEAnimScript_AnimInfo::FINISHED);
        if (bPlaying) {
            f.script.Animate(animation, f.node);
        } else if (fire) {
            // Held at the first frame of "Fire".
            short start = 0, end = 0;
            f.script.GetStartAndEnd(fire, &start, &end);
            animation->TweenNode((float)start, 1.0f, f.node);
        }
    }
}

void MortarCannon::UpdateZapParticles() {
    zapTimer -= gUpdateTimeDelta;
    // With no particle system or model the timer stays run out, so the first zap comes as soon as
    // both exist.
    if (zapTimer > 0.0f || !pZaps || !pModel) {
        return;
    }
    // Set anew, not added to, so a long frame gives one zap and not a burst to catch up.
    zapTimer = kZapInterval;
    const int gun = QERand_Int(0, BlastLasers::GUNS);
    const s32 muzzle = lasers.guns[gun].muzzle;
    if (muzzle < 0 || !pLocalToWorld) {
        return;
    }
    Matrix world;
    // Takes the guns' turn into the world, so the zaps leave along the barrels (minus Z) wherever
    // TurnGuns has pointed them.
    world.Multiply(&rotateGuns, pLocalToWorld);
    const QEVector3 dir = -*world.ZAxis3();
    // One draw a statement: the order of the draws is fixed, whatever the
    // compiler's order of arguments.
    const QEVector3 at = pModel->GetRefPointWorldPosition(muzzle) + dir * (QERand_Float(0.0f, 1.0f) * 5.0f);
    const QEVector3 velocity = dir * (QERand_Float(0.75f, 1.0f) * 400.0f);
    const float scale = QERand_Float(1.0f, 2.0f);
    Emit(pZaps, at, velocity, scale);
}

void MortarCannon::Update() {
    if (!(flags & PROPFLAG_UPDATING)) {
        GameProp::Update();
        return;
    }
    MortarCannonDescriptor* d = GetDescriptor();
    const float charge = lasers.chargeTimer;
    if (d->laserFireSound != 0) {
        // The pitch climbs with the charge: 1.3 at 0.5, 1.6 at 1.0, and the cap of 3 from about
        // 3.33 on.
        float pitch = 1.0f + 0.6f * charge;
        pitch = pitch < 1.0f ? 1.0f : pitch > 3.0f ? 3.0f : pitch;
        fireSound.AdjustPitch(pitch);
        fireSound.Update(0, pLocalToWorld ? GetPosPtr() : nullptr, charge > 0.0f, -1);
    }
    // Pulses go by game time, one per 0.316 s at most while any charge is left. The last voice is
    // stopped first, so they do not pile up.
    if (d->laserPulseSound != 0 && charge > 0.0f && gb.gameTime - lastPulseTime >= kPulseInterval &&
        pLocalToWorld) {
        PXSound_Stop(&pulseVoice);
        pulseVoice = PXSound_Play3d(d->laserPulseSound, GetPosPtr());
        lastPulseTime = gb.gameTime;
    }
    if (d->laserHitSound != 0) {
        QEProp* hit = lasers.pLastHit;
        // bHit is refreshed just while the lasers are updated and could stay true after the hero
        // leaves, hence the test of bManned. The hit prop must have a matrix, as its position is
        // passed on.
        const bool bPlay = bManned && lasers.bHit && hit && hit->pLocalToWorld;
        hitSound.Update(d->laserHitSound, true, bPlay, bPlay ? hit : nullptr, bPlay ? hit->GetPosPtr() : nullptr, 0,
                        -1);
    }
    UpdateZapParticles();
    GameProp::Update();
}
