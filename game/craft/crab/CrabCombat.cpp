// The crab's fighting: the pincer layer's states (melee swipes and missile
// launches sharing one right-first alternation), the claw hits, the
// missiles at the hero's locked targets with their markers, ramming what
// the body runs into, and damage with its sparks and smoke.
#include <algorithm>
#include <cmath>

#include "engine/core/System_GC.h"
#include "engine/core/math/QERand.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "framework/PXPrimitive.h"
#include "framework/PXWaterVolume.h"
#include "framework/input/PXInput.h"
#include "framework/sound/PXSound.h"
#include "game/actors/CharacterMessages.h"
#include "game/craft/crab/CrabMersible.h"
#include "game/craft/crab/CrabParticles.h"
#include "game/effects/impacts/Explosion.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/effects/screen/RainbowEffect.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/Zu.h"
#include "game/hud/HudMeters.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"
#include "game/traversal/ZeveviMissile.h"

namespace {

enum {
    MSG_HERO_HIT = 355,
    MSG_SET_INVINCIBLE = 398,
    SOUND_SWIM_CLAW = 1364,
    SOUND_MARKER = 1846,
    SOUND_EXPLOSION = 49,
    PUNCH_TYPE_CLAW = 67,
    RAM_KILLABLE_TYPE = 0x20000,
};
const f32 kClawRadius = 80.0f;
const int kClawResults = 10;
const f32 kMissileTurnRate = 6.981317f; // 400 degrees a second
const f32 kMissileReach = 80000.0f;
const f32 kTargetHold = 2.0f;
const f32 kMarkerReset = 0.33f;
const f32 kMarkerHalfSize = 90.0f;
const f32 kKillSpeed = 800.0f;
const f32 kShatterSpeed = 600.0f;
const f32 kImmunity = 3.0f;
const f32 kSmokeTime = 5.0f;
const f32 kPi = 3.14159265f;

// Places where damage may show. SetUpMissiles looks each name up and skips those the model lacks,
// so a model may have fewer.
const char* const kDamageNodeNames[CrabMersible::DAMAGE_NODES] = {
    "d_v003_fin_L",       "d_v003_fin_R",       "z_v003_forearm_L",   "z_v003_forearm_R",
    "z_v003_leg1_calf_L", "z_v003_leg1_calf_R", "z_v003_leg2_calf_L", "z_v003_leg2_calf_R",
    "z_v003_leg3_calf_L", "z_v003_leg3_calf_R", "D_v003_pincerLower_L", "D_v003_pincerLower_R"};

// The pincer layer's clip of each state (state 0 has none).
const int kPincerAnims[CrabMersible::PINCER_STATES] = {
    -1, CrabMersible::ANIM_MELEE_ENTRY_L, CrabMersible::ANIM_MELEE_EXIT_L, CrabMersible::ANIM_MELEE_ENTRY_R,
    CrabMersible::ANIM_MELEE_EXIT_R, CrabMersible::ANIM_RANGED_L, CrabMersible::ANIM_RANGED_R};
// The state that follows when a clip ends: an entry leads to its exit (1 to 2, 3 to 4), and exits
// and missile launches lead back to rest.
const int kPincerNext[CrabMersible::PINCER_STATES] = {0, 2, 0, 4, 0, 0, 0};

} // namespace

// ------------------------------------------------------------ set-up

// Claw points, missile points and the damage nodes the model has, from
// LoadDone.
void CrabMersible::SetUpMissiles() {
    const char* const clawNames[2] = {"r_v003_attack_l", "r_v003_attack_r"};
    const char* const missileNames[2] = {"r_v003_missile_l", "r_v003_missile_r"};
    for (int side = 0; side < 2; side++) {
        // -1 marks a missing point. The code that uses these indices tests for it and falls back
        // to the body's position.
        clawPoints[side] = pModel ? pModel->GetRefPointIndex(clawNames[side]) : -1;
        missilePoints[side] = pModel ? pModel->GetRefPointIndex(missileNames[side]) : -1;
        clawFrothTime[side] = 0.0f;
        clawPrevious[side] = clawCurrent[side] = body.position;
    }
    damageNodeCount = 0;
    Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
    for (const char* name : kDamageNodeNames) {
        const int node = animation ? animation->GetNodeIndex(name) : -1;
        if (node >= 0) {
            // The found nodes are packed at the front, so the first damageNodeCount entries can be
            // drawn from without gaps.
            damageNodes[damageNodeCount++] = node;
        }
    }
}

// ------------------------------------------------------------ pincers

void CrabMersible::SetPincerState(int state) {
    // A state out of range is ignored. State 0 starts no clip of its own: UpdatePincers picks the
    // resting clip, which depends on whether the crab swims.
    if (state < 0 || state >= PINCER_STATES) {
        return;
    }
    pincerState = state;
    const int anim = kPincerAnims[state];
    if (anim >= 0 && bLayers && anims[anim]) {
        pincerLayer.SetAnim(anims[anim], 1.0f, 0.0f, 0);
    }
}

void CrabMersible::RefreshClawPoints() {
    for (int side = 0; side < 2; side++) {
        // The old point is kept before the new one is read, as UpdatePincers derives the claw's
        // velocity from the two. This belongs once in a frame: a second call would make the
        // distance almost zero.
        clawPrevious[side] = clawCurrent[side];
        clawCurrent[side] = pModel && clawPoints[side] >= 0 ? pModel->GetRefPointWorldPosition(clawPoints[side])
                                                             : body.position;
    }
}

// Runs the pincer layer for one frame: resting clip and swim sound, the step to the next state,
// new requests from the pad, and froth where a claw skims the water.
void CrabMersible::UpdatePincers(f32 dt) {
    const int state = GetState();
    const bool bSwimming =
        state == STATE_IN_AIR_UNDER_WATER || (state == STATE_ON_WATER_SURFACE && !body.IsGrounded());
    if (bLayers) {
        if (pincerState == PINCER_IDLE) {
            QEAnim* want = bSwimming ? anims[ANIM_SWIM_CLAW] : anims[ANIM_IDLE];
            // Set only when the clip differs, since setting it every frame would keep starting it
            // again.
            if (want && pincerLayer.GetCurrentAnim() != want) {
                pincerLayer.SetAnim(want, 1.0f, 0.5f, 0);
            }
        }
        const bool bSwimClaw = anims[ANIM_SWIM_CLAW] && pincerLayer.GetCurrentAnim() == anims[ANIM_SWIM_CLAW];
        if (!bSwimClaw) {
            // Re-arms the sound once the swim clip is gone, so it plays once for each time the
            // claws change to swimming, when the blend is nearly complete.
            bSwimClawSound = false;
        } else if (!bSwimClawSound && pincerLayer.GetCurrentTweenAmount() >= 0.9f) {
            PXSound_Play3d(SOUND_SWIM_CLAW, &body.position);
            bSwimClawSound = true;
        }
    }
    // The resting clip above is still looked after in these two states, but no swipe, launch or
    // froth starts.
    if (state == STATE_RESPAWNING || state == STATE_EXITING) {
        return;
    }
    // A missing layer or clip counts as finished, so the states still move on, one for each
    // update, and cannot hang.
    if (pincerState != PINCER_IDLE &&
        (!bLayers || !pincerLayer.GetCurrentAnim() || (pincerLayer.current.flags & QEAnimScript_AnimInfo::FINISHED))) {
        SetPincerState(kPincerNext[pincerState]);
    }
    PXInput* input = GetInput();
    if (bControlsOn && input) {
        // A press is remembered until the pincers are free, and the later press replaces the
        // earlier. If both buttons go down in the same frame, the missile wins because it is
        // tested second.
        if (input->WasPressed(CONTROL_BITE)) {
            bMeleeRequest = true;
            bMissileRequest = false;
        }
        if (input->WasPressed(CONTROL_THROW)) {
            bMissileRequest = true;
            bMeleeRequest = false;
        }
    }
    // Melee may cut a melee exit short; missiles wait for the pincers to
    // rest. Both share the one alternation of hands.
    if (bMeleeRequest && (pincerState == 0 || pincerState == 2 || pincerState == 4)) {
        bDiving = true;
        bMeleeRequest = false;
        // True picks the right pincer. Starting from true, a swipe uses state 3 and flips the
        // flag, so a missile fired next comes from the left with state 5.
        SetPincerState(bNextHand ? 3 : 1);
        bNextHand = !bNextHand;
    } else if (bMissileRequest && pincerState == PINCER_IDLE) {
        bMissileRequest = false;
        SetPincerState(bNextHand ? 6 : 5);
        bNextHand = !bNextHand;
    }
    if (waterType != 0) {
        return;
    }
    for (int side = 0; side < 2; side++) {
        clawFrothTime[side] -= dt;
        if (clawFrothTime[side] >= 0.0f) {
            continue;
        }
        // The probe sits 80 below the claw and must be less than 50 deep, so froth appears when
        // the claw is between 30 and 80 above the surface. With the surface at 0, a claw at 60
        // puts the probe 20 deep and froths; a claw at 20 puts it 60 deep and does not.
        const QEVector3 q = clawCurrent[side] - QEVector(0.0f, 80.0f, 0.0f);
        f32 surface = 0.0f;
        if (pLocalToWorld && PXWaterVolume::IsWithin(q, &surface, nullptr) && surface - q.y < 50.0f) {
            // The division relies on dt being above zero. The timer starts at 0 and is set to 0.05
            // after each pass, so it can fall below zero only in an update with a positive dt.
            const QEVector3 velocity = (clawCurrent[side] - clawPrevious[side]) * (1.0f / dt);
            const f32 speed = velocity.Magnitude();
            const f32 away = side == 0 ? 100.0f : -100.0f;
            CrabParticle froth;
            froth.position = q + *pLocalToWorld->XAxis3() * away;
            froth.velocity = velocity + QEVector(0.0f, 100.0f, 0.0f);
            froth.angle = QERand_Float(-kPi, kPi);
            // Faster claws throw larger froth within limits: a speed of 100 gives size 10, below
            // 60 it stays at 6 and above 140 at 14.
            froth.size = std::clamp(0.1f * speed, 6.0f, 14.0f);
            froth.fade = std::clamp(0.01f * speed, 0.3f, 0.5f);
            froth.spin = QERand_Float(-4.0f, 4.0f);
            CrabParticle_Spawn(pFroth, froth);
        }
        // Set even when no froth was made, so the water test too runs at most once in 0.05 seconds
        // for each claw.
        clawFrothTime[side] = 0.05f;
    }
}

// Hits whatever lies within the sphere round one claw at this moment. Each contact's prop is sent
// a shatter message and then a punch that carries the contact.
void CrabMersible::ApplyPincerCollision(int side) {
    const QEVector3 at = pModel && clawPoints[side] >= 0 ? pModel->GetRefPointWorldPosition(clawPoints[side])
                                                         : body.position;
    QECollisionResult results[kClawResults];
    for (QECollisionResult& r : results) {
        r.Init();
    }
    const int n = QECollision_SphereCollide(at, kClawRadius, results, kClawResults, QECOLLISION_MODE_ALL, 0);
    QEProp* rider = gb.GetZu();
    for (int i = n - 1; i >= 0; i--) {
        QEProp* prop = results[i].GetProp();
        // The crab's own body and its rider sit inside the swipe.
        if (!prop || prop == this || prop == rider) {
            continue;
        }
        prop->SimpleMessage(MSG_SHATTER);
        // A fresh copy for each contact: the message holds a pointer to it, so a receiver that
        // changes the position does not affect the next one.
        QEVector3 hitAt = at;
        RadizuPunchMsg punch;
        punch.pPuncher = this;
        punch.pHitPos = &hitAt;
        punch.radius = kClawRadius;
        punch.word = 0;
        punch.hitType = PUNCH_TYPE_CLAW;
        punch.pResult = &results[i];
        prop->Message(&punch);
    }
}

// ------------------------------------------------------------ missiles

void CrabMersible::FirePincerMissile(int side) {
    // Launches the first missile in state 0, which counts here as free. With none free nothing is
    // fired, although the pincer's clip still plays.
    ZeveviMissile* missile = nullptr;
    int slot = 0;
    for (; slot < MISSILES; slot++) {
        missile = (ZeveviMissile*)pMissiles[slot];
        if (missile && missile->GetState() == (ZeveviMissileState)0) {
            break;
        }
    }
    if (slot == MISSILES || !pLocalToWorld) {
        return;
    }
    QEProp* target = nullptr;
    Zu* zu = Crab_TargetingHero();
    if (AutoTarget* targeting = zu ? zu->GetAutoTarget() : nullptr) {
        for (RangCandidate& record : targeting->rangCandidates) {
            // Records on hold already have a missile on the way, so they are passed over. The
            // search ends at the first record not on hold, whether or not it yields a target.
            if (record.holdTime > 0.0f) {
                continue;
            }
            if (record.pProp && record.answerFlag) {
                // Holding the record makes the next launch choose a later one, so that quick shots
                // spread over several targets.
                record.holdTime = kTargetHold;
                record.bSeen = 1;
                target = record.pProp->pLocalToWorld ? record.pProp : nullptr;
            }
            break;
        }
    }
    const QEVector3 from = pModel && missilePoints[side] >= 0 ? pModel->GetRefPointWorldPosition(missilePoints[side])
                                                               : body.position;
    // The sideways part is only about 0.14 long against an upward part of at least 1, so with the
    // crab upright the missile starts almost straight up before it turns to its target.
    QEVector3 direction = (*pLocalToWorld->XAxis3() - *pLocalToWorld->ZAxis3() * 0.5f) * 0.125f;
    direction.y += QERand_Float(1.0f, 1.5f);
    // The aim for a launch without a target, far ahead of the crab. Launch takes the aim by
    // address, so the point is kept in a member, one for each missile slot, and not on the stack.
    missileTargets[slot] = GetPos() + GetDir() * kMissileReach;
    missile->Launch(from, direction, true, target ? target->GetPosPtr() : &missileTargets[slot], true,
                    kMissileTurnRate, direction);
}

// Keeps marker i on the prop of targeting record i. A record without a usable prop, or a hero
// without targeting, switches the marker off and winds its timer back for the next target.
void CrabMersible::UpdateMissileTargets(f32 dt) {
    Zu* zu = Crab_TargetingHero();
    AutoTarget* targeting = zu ? zu->GetAutoTarget() : nullptr;
    for (int i = 0; i < MISSILES; i++) {
        TargetMarker& marker = targetMarkers[i];
        QEProp* prop = targeting ? targeting->rangCandidates[i].pProp : nullptr;
        if (!prop || !prop->pLocalToWorld) {
            marker.bActive = false;
            marker.timer = kMarkerReset;
            continue;
        }
        // The sound plays only when the marker comes on, not in each frame it stays on.
        if (!marker.bActive) {
            PXSound_Play3d(SOUND_MARKER, prop->GetPosPtr());
        }
        marker.bActive = true;
        marker.timer -= dt;
        BoundingVolume* box = prop->pModel ? prop->pModel->GetBoundingVolume(-1) : nullptr;
        // Lifts the marker by half the height of the prop's bounding box; without a box it sits at
        // the prop's position.
        marker.position = prop->GetPos() + QEVector(0.0f, box ? 0.5f * box->size.y : 0.0f, 0.0f);
    }
}

void CrabMersible::DrawMissileTargets() {
    if (!pMarkerMaterial) {
        return;
    }
    pMarkerMaterial->Use();
    const QEVector4 red = QEVector(1.0f, 0.0f, 0.0f, 1.0f);
    for (const TargetMarker& marker : targetMarkers) {
        if (!marker.bActive) {
            continue;
        }
        // A new marker starts large and shrinks onto its target. At a timer of 0.33 the half size
        // is about 209, at 0.1 it is 126, and from 0 on it stays at 90; the max is needed because
        // the timer keeps running below zero.
        const f32 half = kMarkerHalfSize * (1.0f + 4.0f * std::max(marker.timer, 0.0f));
        PXPrimitive_DrawCameraFacingSprite(marker.position, QEVector(2.0f * half, 2.0f * half, 0.0f), 0.0f, 0.0f,
                                           1.0f, 1.0f, 0.0f, red);
    }
}

// ------------------------------------------------------------ ramming

bool CrabMersible::HitPropCallback(QEProp* owner, QECollisionResult* result) {
    // The cast requires that this callback is registered only with a crab as the owner.
    if (owner && result) {
        static_cast<CrabMersible*>(owner)->HitProp(result->GetProp(), result);
    }
    // The answer is true whatever HitProp did, even for a null owner or result.
    return true;
}

// Passes a collision on to the prop, by speed: above 800 and moving towards it a kill message,
// above 600 the shatter messages, and at any speed a knock. A null result is allowed and means
// there is no contact to go by.
void CrabMersible::HitProp(QEProp* prop, QECollisionResult* result) {
    if (GetState() == STATE_RESPAWNING || !prop || !prop->pLocalToWorld || prop == this || !pLocalToWorld) {
        return;
    }
    const QEVector3 v = body.velocity;
    const f32 speed = v.Magnitude();
    const f32 flatSpeed = QEVector(v.x, 0.0f, v.z).Magnitude();
    QEVector3 d = GetPos() - prop->GetPos();
    d.y = 0.0f;
    // d runs from the prop to the crab, so a negative dot product means the crab is closing in.
    // With the prop at x 300, the crab at 0 and a velocity of +900 along x, d is -300 and the test
    // passes.
    if (speed > kKillSpeed && (v * (1.0f / speed)).Dot(d) < 0.0f) {
        Matrix toModel;
        // Brings the prop's position into the crab's own space, where the model's box is aligned
        // with the axes and plain comparisons tell whether the prop is inside.
        toModel.Inverse(pLocalToWorld);
        QEVector3 local = ApplyMatrix(prop->GetPos(), &toModel);
        local.y += 50.0f;
        bool bInside = false;
        if (BoundingVolume* box = pModel ? pModel->GetBoundingVolume(-1) : nullptr) {
            bInside = local.x >= box->min.x && local.y >= box->min.y && local.z >= box->min.z &&
                      local.x <= box->min.x + box->size.x && local.y <= box->min.y + box->size.y &&
                      local.z <= box->min.z + box->size.z;
        }
        const bool bKillable = prop->pDescriptor && (prop->pDescriptor->flags & RAM_KILLABLE_TYPE);
        JeepKillMessage kill;
        kill.pSender = this;
        kill.position = GetPos();
        // For a killable prop outside the box the value grows with speed and is cut to a whole
        // number: 900 gives 1, 1800 gives 3. Other props get 10.
        kill.sound = bKillable && speed > kShatterSpeed && !bInside ? (int)(3.2f * speed / 1800.0f) : 10;
        kill.value = 0;
        prop->Message(&kill);
    }
    if (speed > kShatterSpeed) {
        ShatterExtendedMsg shatter;
        shatter.Init();
        shatter.pSoundPos = &body.position;
        prop->Message(&shatter);
        prop->SimpleMessage(MSG_SHATTER);
    }
    // Uses the speed over the ground only: falling at 700 onto a prop shatters it but does not
    // shake the pad.
    if (flatSpeed > kShatterSpeed) {
        if (PXInput* input = GetInput()) {
            input->RumblePlay(0.2f, 0.5f, 0.1f, 0, 4.0f);
        }
    }
    // Without a contact the knock runs from the crab to the prop at the
    // crab's speed (the flat offset's direction, not its length).
    const f32 away = d.Magnitude();
    // A contact pushes against its normal. Without one, d of (-300, 0, 0) at speed 900 gives a
    // push of (900, 0, 0); when the two positions coincide the push is zero, which avoids dividing
    // by zero.
    const QEVector3 push = result ? -result->normal * speed
                                  : (away > 0.0f ? -d * (speed / away) : QEVector(0.0f, 0.0f, 0.0f));
    KnockMessage knock;
    knock.Init(push, this, false, false, true);
    prop->Message(&knock);
    // The reaction needs a contact position, so it is sent only when there is a result.
    if (result) {
        CSReactionMSG reaction;
        reaction.Init(prop, result->pos);
        prop->Message(&reaction);
    }
}

// ------------------------------------------------------------ damage

void CrabMersible::TakeDamage(int amount, const QEVector3* knockBack) {
    // Applies a hit in a fixed order: the throw, the reasons to refuse, the loss of health with
    // its feedback, then either the crab's destruction or the hurt flash. A respawning crab
    // ignores even the throw.
    const int state = GetState();
    if (state == STATE_RESPAWNING) {
        return;
    }
    // A knock-back throws the crab even when the hit itself is refused.
    if (knockBack) {
        bLaunchRequest = true;
        launchVelocity = *knockBack;
    }
    if (gb.bDevNoDamage || !bControlsOn || !IsActive() || invulnerabilityTime > 0.0f || state == STATE_EXITING) {
        return;
    }
    // An accepted hit costs at least one point, even with an amount of 0, and health stops at 0: 3
    // less 5 gives 0, which the equality test below depends on.
    health = std::max(0, health - std::max(1, amount));
    smokeTime = kSmokeTime;
    // At zero the first puff comes with the next update of the damage effects.
    smokePuffTime = 0.0f;
    if (PXInput* input = GetInput()) {
        input->RumblePlay(0.5f, 0.75f, 0.25f, 0, 4.0f);
    }
    if (pHealthMeter) {
        pHealthMeter->value = (f32)health * 0.125f;
    }
    if (gb.pHeroInterface) {
        QEMessage invincible;
        invincible.id = MSG_SET_INVINCIBLE;
        gb.pHeroInterface->Message(&invincible);
    }
    // Further hits are refused for this long, and the hurt flash below runs for the same time, so
    // the player can see the protection.
    invulnerabilityTime = kImmunity;
    if (health == 0) {
        if (gb.pScreenMask) {
            gb.pScreenMask->SetState(ScreenMask::CLOSING, false);
        }
        if (pLocalToWorld) {
            ExplosionInit request;
            request.Init(GetPos(), this, SOUND_EXPLOSION, true);
            request.scale = 0.75f;
            Explosion_ServiceSpawn(gb.pExplosionDesc, request);
        }
        // From here on the state check at the top turns every hit away until the crab leaves this
        // state.
        SetState(STATE_RESPAWNING);
    } else if (pLocalToWorld) {
        RainbowEffect_ServiceStart(pHurtFlash, kImmunity, GetPosPtr(), 150.0f, QEVector(0.0f, 50.0f, 0.0f));
    }
}

int CrabMersible::SelectRandomDamageNode() {
    if (damageNodeCount <= 0) {
        return -1;
    }
    // One draw only. If the node is already in use the answer is -1 and UpdateDamageEffects tries
    // again in its next update, so there is no loop that could run on when the nodes are used up.
    const int node = damageNodes[QERand_Int(0, damageNodeCount)];
    for (int i = 0; i < damagePointCount; i++) {
        if (damagePoints[i].node == node) {
            return -1;
        }
    }
    return node;
}

void CrabMersible::UpdateDamageEffects(f32 dt) {
    // One damage point for every two points of health lost, rounded down: one lost gives 0, five
    // lost give 2, up to DAMAGE_POINTS.
    const int wanted = std::clamp((MAX_HEALTH - health) / 2, 0, (int)DAMAGE_POINTS);
    // Stretches the gaps between sparks and puffs, so a healthier crab sparks less: 4 health gives
    // 1.5, and 0 health gives 1, the shortest gaps.
    const f32 sparkScale = 1.0f + 0.125f * (f32)health;
    // Adds at most one point in an update. Points are not taken away here when health rises;
    // ExitVehicle clears them.
    if (damagePointCount < wanted) {
        const int node = SelectRandomDamageNode();
        if (node >= 0) {
            DamagePoint& point = damagePoints[damagePointCount++];
            point.node = node;
            // Zero timers make the new point spark and smoke in this same update.
            point.sparkTime = point.smokeTime = 0.0f;
        }
    }
    for (int i = 0; i < damagePointCount; i++) {
        GenerateSpark(&damagePoints[i], sparkScale, dt);
    }
    if (smokeTime > 0.0f) {
        smokeTime -= dt;
        // The general smoke lasts five seconds from the latest hit, with a puff about every 0.2
        // seconds that drifts along with the body.
        smokePuffTime -= dt;
        if (smokePuffTime < 0.0f && pLocalToWorld) {
            if (pBlackSmoke) {
                const QEVector3 at = GetPos() + QEVector(QERand_Float(-40.0f, 40.0f), 0.0f, QERand_Float(-40.0f, 40.0f));
                static_cast<BlackSmokePS*>(pBlackSmoke)->SpawnParticle(at, body.velocity + QEVector(0.0f, 100.0f, 0.0f),
                                                                       3.0f);
            }
            smokePuffTime = 0.2f;
        }
    }
}

void CrabMersible::GenerateSpark(DamagePoint* point, f32 scale, f32 dt) {
    const QEVector3 at = pModel ? pModel->GetNodeWorldPosition(point->node) : body.position;
    point->sparkTime -= dt;
    if (point->sparkTime < 0.0f) {
        CrabParticle spark;
        spark.position = at;
        spark.velocity = QEVector(QERand_Float(-100.0f, 100.0f), QERand_Float(300.0f, 500.0f),
                                  QERand_Float(-100.0f, 100.0f));
        spark.spin = QERand_Float(0.5f, 0.8f);
        // The spark effect keeps its own colour, size and life.
        spark.bKeepLook = true;
        CrabParticle_Spawn(pSparks, spark);
        // Added and not assigned, so the overshoot of a long frame shortens the next gap. Still,
        // at most one spark is made for each call.
        point->sparkTime += scale * QERand_Float(0.01f, 0.6f);
    }
    point->smokeTime -= dt;
    if (point->smokeTime < 0.0f) {
        if (pBlackSmoke) {
            // The spawn can return null, in which case there is no particle to colour.
            if (QEParticle* p = static_cast<BlackSmokePS*>(pBlackSmoke)->SpawnParticle(at, QEVector(0.0f, 100.0f, 0.0f),
                                                                                      2.0f)) {
                p->colour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
            }
        }
        // At 4 health the scale of 1.5 gives a puff every 0.45 seconds. Unlike the spark timer
        // this one is assigned, so a late puff does not bring the next one forward.
        point->smokeTime = 0.3f * scale;
    }
}
