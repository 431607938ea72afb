// The crab's states: the transitions between them, the tumble of a flight
// and its stunt reward, the message table and the respawn after the last
// point of health.
#include <algorithm>
#include <cmath>

#include "engine/core/System_GC.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Model.h"
#include "engine/collision/QEDynamicBones.h"
#include "framework/PXWaterVolume.h"
#include "framework/input/PXInput.h"
#include "framework/sound/PXSound.h"
#include "game/actors/BoxCollisionObject.h"
#include "game/actors/CollisionObject.h"
#include "game/actors/HurtMessage.h"
#include "game/actors/PlatformObject.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/craft/crab/CrabMersible.h"
#include "game/craft/crab/ParkingBay.h"
#include "game/effects/impacts/ShockWave.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/HudMeters.h"
#include "game/props/base/PropMessages.h"
#include "game/props/pickups/CollectableSpawner.h"

namespace {

// MSG_BAY_LOADED has the same value as ParkingBay::MSG_LOADED, which a bay sends when its load
// clip ends; the two must change together. KNOCK_BACK_KIND is no message id: it is compared with
// the type of a HurtMessage.
enum {
    MSG_BAY_LOADED = 231,
    MSG_CONTROLS_OFF = 250,
    MSG_CONTROLS_ON = 251,
    MSG_ENABLE_EXIT = 335,
    MSG_DISABLE_EXIT = 336,
    MSG_REPICK_BAY = 133,
    KNOCK_BACK_KIND = 6,
    MSG_TOGGLE = 274,
};
const f32 kBigStunt = 10.99557f;   // 3.5 pi
const f32 kSmallStunt = 4.712389f; // 1.5 pi
const int kBigStuntItems = 4;
const int kOpalSpawner = 0;
const f32 kRewardDrop = 400.0f;
const f32 kWithinRange = 300.0f;
const f32 kTargetScatter = 600.0f;
const f32 kBlastRange = 1000.0f;
const u32 kBlastGroup = 8;
const f32 kShockWaveReach = 800.0f;
const f32 kHardLanding = 0.8f;
const f32 kFastTumble = 4.0f;

enum { MASK_NONE = 0, MASK_CLOSING = 1, MASK_HELD = 2, MASK_OPENING = 3 };

int MaskState() { return gb.pScreenMask ? (gb.pScreenMask->GetState() & 0xFFFF) : MASK_NONE; }

void Blast(QEProp* from, f32 radius) {
    QESceneManager* scene = QESceneManager::GetInstance();
    if (!scene || !from->pLocalToWorld) {
        return;
    }
    ExplodeMsg blast;
    blast.pSource = from;
    QEVector3 at = from->GetPos();
    scene->SendMessage(&blast, kBlastGroup, false, &at, radius, true);
}

} // namespace

// ------------------------------------------------------------ transitions

void CrabMersible::UpdateStateTransitions() {
    // Picks the state from ground contact and water depth, grounded cases first and deeper water
    // before shallower, so the order of the branches is part of the rule. Exiting and respawning
    // are left alone here: MSG_BAY_LOADED ends the first and RespawningUpdate the second.
    const int state = GetState();
    if (state == STATE_EXITING || state == STATE_RESPAWNING) {
        return;
    }
    const f32 depth = waterDepth; // the previous frame's
    const bool bGrounded = body.IsGrounded();
    // d is the cosine between the crab's up axis and the floor normal: 1 when it stands flat, 0 on
    // its side, -1 on its back.
    const f32 d = pLocalToWorld->YAxis3()->Dot(body.GetFloor().normal);
    auto impact = [&]() {
        // The faster the tumble and the worse the angle, the longer the impact, capped at 2: a
        // tumble of 5 with d at 0 gives 0.2 * 5 * 1 = 1, with d at 0.9 it gives 0.1. Upright
        // control is withheld when the result is above zero.
        impactTime = std::min(2.0f, std::max(0.0f, 0.2f * tumbleSpeed * (1.0f - d)));
        uprightControl = impactTime == 0.0f ? 1.0f : 0.0f;
    };
    auto takeBodyTumble = [&]() {
        tumbleAxis = bodyAngularAxis;
        tumbleSpeed = bodyAngularSpeed;
    };
    if (bGrounded && depth > kDeepWater) {
        if (state != STATE_ON_GROUND_UNDER_WATER) {
            if (d < kHardLanding || tumbleSpeed > kFastTumble) {
                // impact must come before SetState: a flight ends through InAirExit, and
                // StuntReward reads impactTime there to refuse a reward after a hard landing.
                impact();
            }
            SetState(STATE_ON_GROUND_UNDER_WATER);
        }
    } else if (bGrounded && depth > kShallowWater) {
        if (state != STATE_ON_WATER_SURFACE) {
            if (d < kHardLanding || tumbleSpeed > kFastTumble) {
                impact();
            }
            SetState(STATE_ON_WATER_SURFACE);
        }
    } else if (bGrounded) {
        if (state != STATE_ON_GROUND) {
            // On dry ground an angle better than kHardLanding clears the impact whatever the
            // tumble speed, so a quick spin that lands flat can still earn its stunt reward.
            if (d > kHardLanding) {
                impactTime = 0.0f;
                uprightControl = 1.0f;
            } else if (d < kHardLanding || tumbleSpeed > kFastTumble) {
                impact();
            }
            if (state == STATE_IN_AIR) {
                PXSound_Play(SOUND_LAND);
            }
            SetState(STATE_ON_GROUND);
        }
    } else if (depth > kDeepWater) {
        // Every frame under water, so the tumble follows the body (a fall
        // from the air keeps the air's).
        if (state != STATE_IN_AIR) {
            takeBodyTumble();
        }
        SetState(STATE_IN_AIR_UNDER_WATER);
    } else if (depth > kShallowWater && body.IsLaunched()) {
        // A launched body counts as in the air although the water is still deeper than
        // kShallowWater; without this branch the next one would put it back on the surface.
        if (state != STATE_IN_AIR) {
            takeBodyTumble();
        }
        SetState(STATE_IN_AIR);
    } else if (depth > kShallowWater) {
        if (state != STATE_ON_WATER_SURFACE) {
            if (d < kHardLanding || tumbleSpeed > kFastTumble) {
                impact();
            }
            SetState(STATE_ON_WATER_SURFACE);
        }
    } else if (state != STATE_IN_AIR) {
        if (flickTime > 0.0f) {
            // A flick tumbles the crab about the level axis square to its direction, at 7 radians
            // a second per unit of flick: a length of 0.5 gives 3.5.
            tumbleAxis = CrossRH(Normalise(flickDirection), QEVector(0.0f, 1.0f, 0.0f));
            tumbleSpeed = 7.0f * flickDirection.Magnitude();
        } else {
            takeBodyTumble();
        }
        SetState(STATE_IN_AIR);
    }
}

// ------------------------------------------------------------ state entries

void CrabMersible::OnGroundEnter() { landingBlendTime = 1.0f; }

void CrabMersible::InAirEnter() { tumbleTotal = tumbleAbout[0] = tumbleAbout[1] = tumbleAbout[2] = 0.0f; }

void CrabMersible::InAirUpdate() {
    UpdateInAir();
    const f32 turn = tumbleSpeed * gUpdateTimeDelta;
    tumbleTotal += turn;
    const QEVector3* axes[3] = {pLocalToWorld->XAxis3(), pLocalToWorld->YAxis3(), pLocalToWorld->ZAxis3()};
    for (int i = 0; i < 3; i++) {
        // The absolute value makes turns to either side add up. With the axis midway between X and
        // Z, a turn of 0.1 adds about 0.07 to both, so the three sums together can exceed
        // tumbleTotal.
        tumbleAbout[i] += std::fabs(tumbleAxis.Dot(*axes[i])) * turn;
    }
}

void CrabMersible::InAirExit() { StuntReward(); }

// A flight that ended in an impact earns nothing. Otherwise one full turn (6.28) lies between the
// limits and gives 1 item, two turns (12.57) pass kBigStunt and give 4, and half a turn gives
// none.
void CrabMersible::StuntReward() {
    if (impactTime != 0.0f) {
        return;
    }
    const int count = tumbleTotal > kBigStunt ? kBigStuntItems : (tumbleTotal > kSmallStunt ? 1 : 0);
    if (count == 0) {
        return;
    }
    if (QEProp* spawner = gb.pSpawners[kOpalSpawner]) {
        static_cast<CollectableSpawner*>(spawner)->Spawn(body.position - QEVector(0.0f, kRewardDrop, 0.0f), count,
                                                          100.0f, -1, nullptr);
    }
}

void CrabMersible::OnWaterSurfaceEnter() {
    bDiving = false;
    driveSpeed = 0.0f;
}

void CrabMersible::OnWaterSurfaceExit() { bDiving = false; }

void CrabMersible::RespawningEnter() { respawnStep = 0; }

void CrabMersible::ExitingEnter() {
    SetHatchState(HATCH_DOWN);
    turnAngle = 0.0f;
}

void CrabMersible::ExitingExit() {
    // ExitVehicle sends the hero 29, and the hero at once sends 267 back:
    // that nested request for Exiting is ignored because the machine is
    // still in Exiting until this exit has returned.
    if (IsActive()) {
        ExitVehicle(false);
    }
}

// ------------------------------------------------------------ respawning

void CrabMersible::RespawningUpdate() {
    // Step 0 does the whole reset in the one frame in which the mask is found held, so the jump in
    // pose happens behind it; later frames go past this block.
    if (respawnStep == 0) {
        if (MaskState() != MASK_HELD) {
            return;
        }
        gb.pScreenMask->SetState(MASK_OPENING, false);
        if (pHealthMeter) {
            pHealthMeter->ResetMeter(1.0f);
        }
        health = MAX_HEALTH;
        damagePointCount = 0;
        // The body is clamped first because the floor and grounded tests below read its result.
        body.ClampToGround();
        body.velocity = body.acceleration = QEVector(0.0f, 0.0f, 0.0f);
        driveSpeed = 0.0f;
        Matrix m = *pLocalToWorld;
        QEVector3 forward = *m.ZAxis3();
        // Below 0.6 the up axis leans more than about 53 degrees, and the old heading gives way to
        // world Z.
        if (m.YAxis3()->y < 0.6f) {
            forward = QEVector(0.0f, 0.0f, 1.0f);
        }
        const QEVector3 n = body.GetFloor().normal;
        // The floor normal must be within about 72 degrees of straight up. The dot test turns away
        // a forward nearly along the normal, for which the cross product shrinks toward zero.
        if (body.IsGrounded() && n.y > 0.3f && forward.Dot(n) < 0.9f) {
            const QEVector3 x = Normalise(CrossRH(forward, n));
            m.SetXAxis(x);
            m.SetZAxis(Normalise(CrossRH(n, x)));
            m.SetYAxis(n);
        }
        SetLTW(&m);
        if (pModel) {
            gDynamicBones.ResetModel(pModel);
        }
        if (GameCameraBase* camera = gb.GetCamera()) {
            TrackedShakePropTriggerMessage shake;
            shake.Init(this);
            camera->Message(&shake);
        }
        if (PXInput* input = GetInput()) {
            input->RumblePlay(0.3f, 0.3f, 0.17f, 0, 4.0f);
        }
        if (animScript) {
            animScript->SetAnim(body.IsGrounded() ? anims[ANIM_RESPAWN] : anims[ANIM_IDLE], 1.0f, 0.0f, 0);
        }
        // In water one blast at full range stands in for the shock wave; the handle of -1 then
        // makes the radius below read as 0, so step 1 does not wait for a wave.
        if (PXWaterVolume::IsWithin(body.position, nullptr, nullptr)) {
            Blast(this, kBlastRange);
            shockWaveHandle = -1;
            SetHatchState(HATCH_UP);
        } else {
            shockWaveHandle = pShockWave ? pShockWave->Start(body.position, 100.0f, kBlastRange, true, false, false, true)
                                         : -1;
            SetHatchState(HATCH_DOWN);
        }
        respawnStep = 1;
        return;
    }
    const f32 radius = pShockWave && shockWaveHandle >= 0 ? pShockWave->GetCurrentShockWaveRadius(shockWaveHandle) : 0.0f;
    // While the wave is out, a blast of its current radius is sent each frame up to
    // kShockWaveReach; beyond that the wave still runs but sends nothing.
    if (radius > 0.0f && radius < kShockWaveReach) {
        Blast(this, radius);
    }
    const bool bAnimEnded = !animScript || !animScript->GetCurrentAnim() ||
                            (animScript->current.flags &
                             (QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED)) != 0;
    // The mask, the wave and the clip must all be done. STATE_ON_GROUND is just a way out: the
    // next UpdateStateTransitions corrects it when the crab is in the air or in water.
    if (MaskState() == MASK_NONE && radius <= 0.0f && bAnimEnded) {
        SetState(STATE_ON_GROUND);
    }
}

// ------------------------------------------------------------ messages

void CrabMersible::Message(QEMessage* message) {
    switch (message->id) {
    case QEPROP_MSG_UPDATE_OFF:
        terrainFader.Message(message);
        engineFader.player.Message(message);
        return;
    case MSG_EXPLODE:
    case MSG_KNOCK:
    case MSG_HIT_BY_PROJECTILE:
        TakeDamage(1, nullptr);
        return;
    case HurtMessage::ID: {
        HurtMessage* hurt = static_cast<HurtMessage*>(message);
        // The cast cuts the amount to whole points, 1.9 to 1, and the knock-back is passed on for
        // one hurt type alone.
        TakeDamage((int)hurt->amount, hurt->type == KNOCK_BACK_KIND ? &hurt->knockBack : nullptr);
        return;
    }
    case MSG_IS_WITHIN: {
        IsWithInMessage* ask = reinterpret_cast<IsWithInMessage*>(message);
        if (!ask->bAnswer) {
            ask->bAnswer = SquareDistance(body.position, ask->position) < kWithinRange * kWithinRange;
        }
        return;
    }
    case CollisionObjectCollideMsg::ID: {
        CollisionObjectCollideMsg* touch = static_cast<CollisionObjectCollideMsg*>(message);
        QEProp* prop = touch->object ? touch->object->GetProp() : nullptr;
        if (prop && prop->pLocalToWorld) {
            EnemyVehicleMsg enemy;
            prop->Message(&enemy);
            QEVector3 to = body.position - prop->GetPos();
            to.y = 0.0f;
            const bool bInvincible = gb.pHeroInterface && gb.pHeroInterface->IsInvincible();
            // The prop must have answered as an enemy vehicle, the crab must not lie ahead of it
            // along its Z axis, and the hero must not be invincible. HitProp runs whether or not
            // the crab was hurt.
            if (enemy.bAnswered && prop->pLocalToWorld->ZAxis3()->Dot(to) <= 0.0f && !bInvincible) {
                TakeDamage(1, nullptr);
            }
            HitProp(prop, nullptr);
        }
        return;
    }
    case MSG_PLATFORM_MOVE: {
        PlatformMoveMsg* move = static_cast<PlatformMoveMsg*>(message);
        if (move->pNewPos) {
            bUpdatedThisFrame = false;
            body.Teleport(*move->pNewPos);
            Matrix m;
            if (move->pAngleChange) {
                m.RotatePYR(pLocalToWorld, *move->pAngleChange);
            } else {
                m = *pLocalToWorld;
            }
            SetLTW(&m);
            bUpdatedThisFrame = true;
        }
        return;
    }
    case MSG_REPICK_BAY:
        ParkingBayDescriptor::SummonToCurrent();
        return;
    case MSG_TARGET_POSITION_REQUEST: {
        TargetPositionRequest* ask = static_cast<TargetPositionRequest*>(message);
        ask->bAnswered = IsActive();
        QEVector3 dir = QEVector(QERand_Float(-1.0f, 1.0f), QERand_Float(-1.0f, 1.0f), QERand_Float(-1.0f, 1.0f));
        dir = dir.Dot() > 1e-6f ? Normalise(dir) : QEVector(0.0f, 1.0f, 0.0f);
        ask->position = (pLocalToWorld ? GetPos() : body.position) + dir * QERand_Float(0.0f, kTargetScatter);
        return;
    }
    case MSG_GET_POS:
        // The asker receives a pointer to the live position, which moves on with the body and must
        // not outlast the crab.
        static_cast<GetPosMsg*>(message)->pPos = &body.position;
        return;
    case MSG_BAY_LOADED:
        // Parking ends here: leaving Exiting runs ExitingExit, which puts the hero out of an
        // active crab. In other states the message does nothing.
        if (GetState() == STATE_EXITING) {
            SetState(STATE_ON_GROUND);
        }
        return;
    case MSG_CONTROLS_OFF:
        bControlsOn = false;
        return;
    case MSG_CONTROLS_ON:
        bControlsOn = true;
        return;
    case PROPFLAG_MSG_FUNCTION_OFF:
        SetState(STATE_EXITING);
        return;
    case PROPFLAG_MSG_FUNCTION_ON:
        bBoardRequest = true;
        return;
    case MSG_TOGGLE:
        SwapCrabs();
        return;
    case MSG_RESET:
        if (pLocalToWorld) {
            // The reset keeps the place and drops the rotation; body.position is taken from the
            // matrix, so that the two agree.
            body.position = GetPos();
            Matrix m;
            m.SetIdentity();
            m.SetTranslation(body.position);
            SetLTW(&m);
        }
        if (pModel) {
            gDynamicBones.ResetModel(pModel);
        }
        return;
    case MSG_ENABLE_EXIT:
        bExitAllowed = true;
        return;
    case MSG_DISABLE_EXIT:
        bExitAllowed = false;
        return;
    default:
        GameProp::Message(message);
    }
}
