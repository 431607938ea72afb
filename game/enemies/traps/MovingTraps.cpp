/*
 * Runs two moving hazards: a propeller with burning tips and a drum that rolls along a path. For
 * both, PropUpdate advances timers and angles, rebuilds a matrix and then refreshes the sounds.
 * The hero's attack request arrives through Message, which tests the requester's position against
 * a capsule or cylinder at the current placement and answers a hit with a HurtMessage. The
 * propeller also spawns smoke and flames from its reference points, while the drum needs Resolve
 * to find its path before it can travel.
 */
#include "game/enemies/traps/MovingTraps.h"

#include <cmath>

#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/actors/HurtMessage.h"
#include "game/actors/ToolsShape.h"
#include "game/effects/particles/ParticleFamily.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

constexpr f32 kTwoPi = 6.2831853f;
constexpr f32 kPi = 3.1415927f;

// Each draw of its own statement: the order of a call's arguments is the
// compiler's, and the level's random sequence must not depend on it.
QEVector3 RandomUnit() {
    const float x = QERand_Float(-1.0f, 1.0f);
    const float y = QERand_Float(-1.0f, 1.0f);
    const float z = QERand_Float(-1.0f, 1.0f);
    QEVector3 v = QEVector(x, y, z);
    // Dot gives the squared length, so a vector shorter than 0.001 is replaced by straight up
    // instead of being divided by almost zero.
    return v.Dot() > 1e-6f ? Normalise(v) : QEVector(0.0f, 1.0f, 0.0f);
}

int RefIndex(Model* model, const char* name) { return model ? model->GetRefPointIndex(name) : -1; }

} // namespace

// ------------------------------------------------------------------ propeller

void FlamingPropeller::Init() {
    GameProp::Init();
    smokePS = flamePS = nullptr;
    angle = StartingAngle = 0.0f;
    nextSmoke = 0.0f;
    nextFlame[0] = 0.0f;
    nextFlame[1] = 0.1256f;
    fastTimer = waitTimer = fastSpeedTime = timeBetweenFastSpins = 0.0f;
    spinSpeed = kPi;
    propNode = smokeRef = tipRefs[0] = tipRefs[1] = -1;
    pivot = tipPos[0] = tipPos[1] = worldPivot = QEVector(0.0f, 0.0f, 0.0f);
    bFastSpin = false;
    hurtVoice = 0;
    propMatrix.SetIdentity();
}

bool FlamingPropeller::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || line->LoadFloat("StartingAngle", &StartingAngle) ||
           line->LoadFloat("fastSpeedTime", &fastSpeedTime) ||
           line->LoadFloat("timeBetweenFastSpins", &timeBetweenFastSpins) ||
           line->LoadFloat("RotationSpeed", &spinSpeed);
}

void FlamingPropeller::LoadDone() {
    GameProp::LoadDone();
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    propNode = anim ? anim->GetNodeIndex("Z_Prop") : -1;
    if (propNode >= 0) {
        pivot = anim->GetNodeOrigin(propNode);
        anim->EnableCustomMatrices(true);
        // The node receives the address of propMatrix once. PropUpdate later rewrites that member
        // in place and does not call this again.
        anim->SetNodeMatrix(propNode, &propMatrix, false);
    }
    angle = 0.0f;
    // The two systems keep their own (identity) matrices: smoke and flames
    // are spawned at world positions, which a system drawing through this
    // prop's matrix would move again.
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // Creation is deferred and fills the pointers through their addresses, so Emit has to cope
        // with null, and Deinit cancels both requests before these members go away.
        scene->CreatePropDeferred("BlackSmokePS", &smokePS);
        scene->CreatePropDeferred("PropFlamePS", &flamePS);
    }
    smokeRef = RefIndex(pModel, "R_Smoke");
    tipRefs[0] = RefIndex(pModel, "R_Flame00");
    tipRefs[1] = RefIndex(pModel, "R_Flame01");
    nextSmoke = 0.0f;
    nextFlame[0] = 0.0f;
    nextFlame[1] = 0.1256f;
    hurtVoice = 0;
    const QEVector3 scale = loadInfo.scale;
    // The pivot is a model position, so it is scaled before the prop's position is added: a pivot
    // of (0, 100, 0) at scale 2 on a prop at (10, 0, 0) gives (10, 200, 0). It is computed once
    // and serves the hub sound and the last fallback of RefWorld.
    worldPivot = (pLocalToWorld ? GetPos() : loadInfo.pos) +
                 QEVector(pivot.x * scale.x, pivot.y * scale.y, pivot.z * scale.z);
}

void FlamingPropeller::Reset() {
    GameProp::Reset();
    angle = StartingAngle;
    bFastSpin = false;
    spinSpeed = kPi;
    // The cycle begins with the slow spell. A timeBetweenFastSpins of zero means no fast spin at
    // all, because PropUpdate starts one only when a positive wait runs out.
    waitTimer = timeBetweenFastSpins;
    fastTimer = 0.0f;
    PXSound_Stop(&hurtVoice);
}

void FlamingPropeller::Deinit() {
    GameProp::Deinit();
    for (PXSoundPlayer& s : sounds) {
        s.Stop();
    }
    PXSound_Stop(&hurtVoice);
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CancelPropDeferred(&smokePS);
        scene->CancelPropDeferred(&flamePS);
    }
}

QEVector3 FlamingPropeller::RefWorld(int ref) {
    // A missing reference point falls back to the prop's position, and without a world matrix to
    // worldPivot, so callers can pass -1.
    return pModel && ref >= 0 ? pModel->GetRefPointWorldPosition(ref) : (pLocalToWorld ? GetPos() : worldPivot);
}

void FlamingPropeller::PropUpdate() {
    Trap::PropUpdate();
    const f32 dt = gUpdateTimeDelta;
    // The two timers hand over to each other: a wait of 4 s and a fastSpeedTime of 2 s repeat
    // every 6 s or so. When the wait ends, the fast timer is already reduced in the same update by
    // the block below.
    if (waitTimer > 0.0f) {
        waitTimer -= dt;
        if (waitTimer <= 0.0f) {
            waitTimer = 0.0f;
            fastTimer = fastSpeedTime;
            bFastSpin = true;
        }
    }
    if (fastTimer > 0.0f) {
        fastTimer -= dt;
        if (fastTimer <= 0.0f) {
            bFastSpin = false;
            fastTimer = 0.0f;
            waitTimer = timeBetweenFastSpins;
        }
    }
    // bFastSpin only chooses the sign of the acceleration. The speed ramps up or down and is held
    // between the two limits, whereas the pitch of the hub sound below switches at once.
    spinSpeed += (bFastSpin ? kSpinAccel : -kSpinAccel) * dt;
    spinSpeed = spinSpeed < MIN_SPIN_SPEED ? MIN_SPIN_SPEED : (spinSpeed > MAX_SPIN_SPEED ? MAX_SPIN_SPEED : spinSpeed);
    if (sounds[0].handle) {
        PXSound_SetPitch(sounds[0].handle, bFastSpin ? 1.0f : 0.6f);
    }
    angle += dt * spinSpeed;
    // One subtraction is enough while a single step stays below a full turn: 6.4 becomes about
    // 0.117.
    if (angle > kTwoPi) {
        angle -= kTwoPi;
    }
    // About the pivot: translate to it, roll, translate back.
    Matrix roll;
    roll.SetRotationRoll(angle);
    Matrix toPivot;
    toPivot.SetIdentity();
    toPivot.SetTranslation(-pivot);
    // A point on the pivot becomes zero, stays zero under the roll and is then moved back, so the
    // hub stays in place while the blades turn around it.
    propMatrix.Multiply(&toPivot, &roll);
    propMatrix.Translate(&propMatrix, pivot);
    if (pModel) {
        pModel->SetFlag(MODEL_FLAG_CUSTOM_MATRICES, true);
    }
    // Emit refreshes tipPos, which the tip sounds are positioned by, so it runs before
    // UpdateSounds.
    Emit();
    UpdateSounds();
}

void FlamingPropeller::Emit() {
    if (nextSmoke < gb.gameTime) {
        // The next time counts from now, not from the missed due time, so a long frame yields one
        // puff and no burst: due at 2.00 but reached at 2.35, the next is due after 2.45.
        nextSmoke = gb.gameTime + 0.1f;
        if (smokePS) {
            const QEVector3 at = RefWorld(smokeRef) + RandomUnit() * 5.0f;
            const float rise = QERand_Float(20.0f, 90.0f);
            static_cast<BlackSmokePS*>(smokePS)->SpawnParticle(at, QEVector(0.0f, rise, 0.0f), 0.5f);
        }
    }
    for (int k = 0; k < 2; k++) {
        // The tips are recomputed on every call, even when no flame is due, since the light below
        // and the sounds follow them.
        tipPos[k] = RefWorld(tipRefs[k]);
        if (gHeroServices.ApplyPointLight) {
            gHeroServices.ApplyPointLight(tipPos[k], 400.5f, QEVector4{1.0f, 1.0f, 1.0f, 1.0f});
        }
        if (nextFlame[k] < gb.gameTime) {
            // At 60 updates a second the 0.02 s gap is longer than one update, so each tip spawns
            // on every second one, about 30 flames a second.
            nextFlame[k] = gb.gameTime + 0.02f;
            // Both a system not yet created and a failed particle request end as null, and that
            // flame is simply skipped.
            QEParticle* p = flamePS ? static_cast<QEParticleSystem*>(flamePS)->CreateParticle() : nullptr;
            if (p) {
                QEVector3 off = RandomUnit() * 10.0f;
                // Flattening the offset spreads the flames sideways only, by at most 10 units, and
                // leaves them at the tip's height.
                off.y = 0.0f;
                p->position = tipPos[k] + off;
                // The rotation draws from viewSeed, apart from the default sequence that the
                // offset and the scale use.
                p->rotation = QERand_Float(&viewSeed, -kPi, kPi);
                p->scale = QERand_Float(2.0f, 4.0f);
            }
        }
    }
}

void FlamingPropeller::UpdateSounds() {
    sounds[0].Update(SND_HUB, true, true, nullptr, &worldPivot, 0, -1);
    sounds[1].Update(SND_TIP, true, true, nullptr, &tipPos[0], 0, -1);
    sounds[2].Update(SND_TIP, true, true, nullptr, &tipPos[1], 0, -1);
}

void FlamingPropeller::Message(QEMessage* message) {
    if (message->id == AttackRequestMsg::MSG_ID) {
        AttackRequestMsg* req = static_cast<AttackRequestMsg*>(message);
        if (req->bFlag) {
            return; // an invincible hero is never burnt by the blades
        }
        const QEVector3 a = RefWorld(tipRefs[0]), b = RefWorld(tipRefs[1]);
        // The blades are one capsule from tip to tip. Adding the requester's radius to the capsule
        // lets the test treat the requester as a single point.
        const f32 r = kBladeRadius + req->radius;
        if (Tools_CapsuleTest(a, b, r, r, req->pos)) {
            BaseHeroInterface* hero = gb.pHeroInterface;
            // The voice is held back while an earlier one still plays or the hero is dying; the
            // hurt message below is sent either way.
            if (!PXSound_IsVoicePlaying(hurtVoice) && !(hero && hero->IsDieing())) {
                QEVector3 at = GetPos();
                hurtVoice = PXSound_Play3d(SND_HURT, &at);
            }
            QEVector3 knock = req->pos - GetPos();
            // The push is made level and normalised first, then given its lift, so height above
            // the hub does not weaken it. An offset of (30, 80, 40) becomes (0.6, 0.2, 0.8) before
            // kKnockSpeed. A hero exactly above or below the origin gets the lift alone.
            knock.y = 0.0f;
            knock = knock.Dot() > 1e-6f ? Normalise(knock) : QEVector(0.0f, 0.0f, 0.0f);
            knock.y = 0.2f;
            HurtMessage hurt;
            hurt.Init(HurtMessage::TYPE_KNOCK_BACK, this, knock * kKnockSpeed, true, HurtMessage::RUMBLE_STRONG, 1.0f,
                      false, true);
            if (req->pTarget) {
                req->pTarget->Message(&hurt);
            }
        }
    } else if (message->id == QEPROP_MSG_UPDATE_OFF) {
        // The sounds are refreshed only from PropUpdate, so they are stopped here when updating is
        // switched off.
        for (PXSoundPlayer& s : sounds) {
            s.Stop();
        }
        PXSound_Stop(&hurtVoice);
    }
    Trap::Message(message);
}

// ------------------------------------------------------------------ roller

void TempleRollerDescriptor::Init() {
    GamePropDescriptor::Init();
    rollTime = 1.0f;
    spinRate = kTwoPi;
    searchMask |= PROP_Trap;
    bChronorangable = true;
}

bool TempleRollerDescriptor::LoadLine(QEIniLine* line) {
    return GamePropDescriptor::LoadLine(line) || line->LoadFloat("rollTime", &rollTime);
}

void TempleRollerDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    // A zero roll time would spin infinitely fast: the drum stands still.
    spinRate = rollTime != 0.0f ? kTwoPi / rollTime : 0.0f;
}

void TempleRoller::Init() {
    GameProp::Init();
    iterator.Init();
    rotation = position = QEVector(0.0f, 0.0f, 0.0f);
    rollAngle = PauseTime = progress = 0.0f;
    MoveTime = 3.0f;
    pathSegment = 0;
    LoopingPath = bKnockToSafePos = false;
    current = next = nullptr;
    matrix.SetIdentity();
}

bool TempleRoller::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || line->LoadFloat("PauseTime", &PauseTime) ||
           line->LoadFloat("MoveTime", &MoveTime) || line->LoadInt("pathSegment", &pathSegment) ||
           line->LoadBool("LoopingPath", &LoopingPath) || line->LoadBool("bKnockToSafePos", &bKnockToSafePos);
}

void TempleRoller::LoadDone() {
    GameProp::LoadDone();
    position = loadInfo.pos;
    rotation = loadInfo.rot;
    // The placed roll is dropped because rollAngle alone supplies the turn about the drum's axis.
    rotation.z = 0.0f;
    rollAngle = 0.0f;
    PlaceMatrix();
}

// Combines the spin with the placed rotation, then sets the position. The result is kept in matrix
// as well as in the world matrix, because Message reads the drum's axis from it.
void TempleRoller::PlaceMatrix() {
    Matrix spin;
    spin.SetRotationRoll(rollAngle);
    matrix.RotatePYR(&spin, rotation);
    matrix.SetTranslation(position);
    if (pLocalToWorld) {
        *pLocalToWorld = matrix;
    }
}

// Steps the iterator until it stands on a point other than current, so current must be set before
// the call. This skips a point reported twice in a row, which would otherwise cost a whole leg of
// standing still. The number of tries is bounded, 9 for a path of 4 points, so a path with a
// single point cannot loop forever.
void TempleRoller::AdvanceToNext() {
    PXPathSegment* seg = iterator.GetCurrentSegment();
    const int laps = seg ? 2 * seg->GetNumPoints() + 1 : 0;
    for (int i = 0; i < laps; i++) {
        if (!iterator.Next()) {
            break;
        }
        if (iterator.GetCurrentPoint() != current) {
            next = iterator.GetCurrentPoint();
            return;
        }
    }
    next = current; // no other point: it stays and spins
}

void TempleRoller::Resolve() {
    GameProp::Resolve();
    QEProp* p = pathSegment > 0 ? QESceneManager::PropResolver_Resolve(pathSegment) : nullptr;
    PXPathSegment* seg = p ? &static_cast<PXPathSegmentProp*>(p)->segment : nullptr;
    if (!seg || seg->GetNumPoints() < 1) {
        // Marking the path as absent makes PropUpdate skip the travel, and the drum spins where it
        // was placed.
        pathSegment = -1;
        return;
    }
    iterator.Init();
    iterator.SetTo(seg, 0);
    // A loop runs on from the last point to the first; otherwise it turns
    // back at the ends.
    iterator.bLoop = LoopingPath;
    iterator.bBounce = !LoopingPath;
    iterator.bBiDirectional = !LoopingPath;
    const QEVector3 at = pLocalToWorld ? GetPos() : position;
    int nearest = 0;
    f32 best = 0.0f;
    for (int i = 0; i < seg->GetNumPoints(); i++) {
        // Squared distances are enough for comparing. The strict test keeps the earlier point when
        // two are equally near.
        const f32 d = (seg->GetPoint(i)->GetPos() - at).Dot();
        if (i == 0 || d < best) {
            best = d;
            nearest = i;
        }
    }
    // The iterator starts at point 0, so it takes as many steps as the index of the nearest point.
    for (int i = 0; i < nearest; i++) {
        iterator.Next();
    }
    current = iterator.GetCurrentPoint();
    AdvanceToNext();
    // The drum is moved onto the nearest point itself, so the first leg starts exactly there.
    position = current->GetPos();
    progress = 0.0f;
    PlaceMatrix();
}

void TempleRoller::PropUpdate() {
    Trap::PropUpdate();
    const f32 dt = gUpdateTimeDelta;
    if (pathSegment > 0 && current && next) {
        // Progress is measured in legs: 0 to 1 is travel, and from there to 1 + PauseTime is rest.
        // PauseTime is therefore a multiple of MoveTime: 0.5 with a MoveTime of 3 rests for 1.5 s.
        // A MoveTime of zero or less completes one leg per update instead of dividing by it.
        progress += MoveTime > 0.0f ? dt / MoveTime : 1.0f + PauseTime;
        if (progress >= 1.0f + PauseTime) {
            // The excess carries into the next leg so that no time is lost: with a PauseTime of
            // 0.5, a progress of 1.52 continues at 0.02.
            progress -= 1.0f + PauseTime;
            current = next;
            AdvanceToNext();
        }
        const QEVector3 a = current->GetPos(), b = next->GetPos();
        // During the rest progress exceeds 1, and using it as a factor would carry the drum beyond
        // b.
        position = progress <= 1.0f ? a + (b - a) * progress : b;
    }
    rollAngle += dt * GetDescriptor()->spinRate;
    // Truncation removes whole turns in either direction and keeps the sign: 7.0 becomes about
    // 0.717 and -7.0 about -0.717.
    rollAngle -= kTwoPi * std::trunc(rollAngle / kTwoPi);
    PlaceMatrix();
    UpdateSounds();
}

void TempleRoller::UpdateSounds() { voice.Update(SND_ROLL, true, true, this, nullptr, 0, -1); }

void TempleRoller::Message(QEMessage* message) {
    if (message->id == AttackRequestMsg::MSG_ID) {
        AttackRequestMsg* req = static_cast<AttackRequestMsg*>(message);
        // Collision comes back on with each request, ending the gap a previous hit left.
        collisionInfo.enabled = 1;
        // The roll turns about the Z axis, so this axis does not change as the drum spins.
        // Normalising removes any scale, and each end lies kHalfLength from the centre.
        const QEVector3 axis = Normalise(*matrix.ZAxis3()) * kHalfLength;
        if (Tools_CylinderTest(position + axis, position - axis, kRadius + req->radius, req->pos) > 0.0f) {
            // Off until the next request, so the knocked hero is not held
            // against the drum for the frame of the hit.
            collisionInfo.enabled = 0;
            HurtMessage hurt;
            hurt.Init(bKnockToSafePos ? HurtMessage::TYPE_KNOCK_TO_SAFETY : HurtMessage::TYPE_KNOCK_BACK, this,
                      (req->pos - position) * kKnockFactor, false, HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
            if (req->bFlag) {
                hurt.id = HurtMessage::ID_PUSH; // invincibility does not block the knock
            }
            if (gb.pHeroInterface) {
                gb.pHeroInterface->Message(&hurt);
            }
            if (req->bFlag) {
                // An invincible hero's hit ends here without reaching the base class; a miss, or a
                // hit on a vulnerable hero, still goes on to it.
                return;
            }
        }
    } else if (message->id == QEPROP_MSG_UPDATE_OFF) {
        voice.Stop();
    }
    Trap::Message(message);
}

void TempleRoller::Deinit() {
    GameProp::Deinit();
    iterator.Deinit();
    voice.Stop();
}
