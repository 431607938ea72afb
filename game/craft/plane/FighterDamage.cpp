// How the plane is hurt (bullets, missiles, crashes), how it dies and comes
// back, what it tells its camera, and its message table.
#include <cmath>
#include <initializer_list>

#include "engine/core/math/QERand.h"
#include "framework/PXDataMessage.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "framework/sound/PXSound.h"
#include "game/camera/PXCamera.h"
#include "game/craft/plane/FighterMinigame.h"
#include "game/craft/plane/FighterPlane.h"
#include "game/effects/impacts/Explosion.h"
#include "game/effects/screen/RainbowEffect.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/flow/level/BlockProp.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/Hero.h"
#include "game/hero/Zu.h"
#include "game/mech/shadow/DadadaCollectable.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"

namespace {

constexpr float kQuarterPi = 0.785398163f;
constexpr int kAdventureMode = 4;

enum {
    MSG_ENGINE_A = -3,
    MSG_ENGINE_B = -4,
    MSG_NO_INPUT = 50,
    MSG_CRASH_CONTACT = 85,
    MSG_PAUSED = 149,
    MSG_RESUMED = 150,
    MSG_BOMB_EXPLODED = 168,
    MSG_HIT = 170,
    MSG_CRASH_HARMLESS = 171,
    MSG_TARGET_REQUEST = 79,
    MSG_KILL = 218,
    MSG_PLAYER_TEST = 233,
    MSG_HURT_TEST = 234,
    MSG_GUIDED_TEST = 236,
    MSG_SAY_PHRASE0 = 305,
    MSG_EMITTER_OFF = 371,
    MSG_EMITTER_ON = 372,
    MSG_PARTICLES1_ON = 388,
    MSG_PARTICLES1_OFF = 389,
    MSG_PARTICLES2_ON = 390,
    MSG_PARTICLES2_OFF = 391,
    MSG_CAMERA_FLAG_SET = 1137,
    MSG_CAMERA_VIEW_ON = 1060,
    MSG_CAMERA_VIEW_OFF = 1061,
    MSG_CAMERA_FINAL_ON = 1062,
    MSG_CAMERA_FINAL_OFF = 1063,
    MSG_CAMERA_HOVER_ON = 1064,
    MSG_CAMERA_HOVER_OFF = 1065,
    // Not a message: HandleCollision plays it as a sound.
    MSG_CRASH_SOUND = 1842,
};

void EmitSpark(const QEVector3& at) {
    if (Hero* hero = Hero_Find(gb.pHero)) {
        ((Zu*)hero)->EmitHit(at);
    }
}

// The camera's ON messages carry the value 1; the OFF ones go out as plain messages without one.
void SendValue(PXCamera* camera, int id) {
    PXDataMessage<float, 0> m;
    m.Init(1.0f);
    m.id = id;
    camera->Message(&m);
}

} // namespace

// ---------------------------------------------------------------- damage

bool FighterPlane::IsHittable() const {
    // The damage paths here ask this first. A dying or dead plane is not hittable, so it cannot be
    // sent into STATE_DIEING a second time by a late hit, and a running shield blocks the hit
    // completely.
    const int s = fsm.GetState();
    return !(bPlayerControlled && gb.bDevNoDamage) && !(pickup.shieldTime > 0.0f) && !bInvulnerable &&
           s != STATE_NONE && s != STATE_IDLE && s != STATE_DIEING && s != STATE_DEAD;
}

// Gives a player a moment of grace after a hit: 2 seconds with the rainbow in adventure mode,
// otherwise half a second. The time is set, not added; callers come here after IsHittable, so no
// longer shield is running that this could cut short. Other planes get no grace, and every bullet
// counts against them.
void FighterPlane::HitShield() {
    if (!bPlayerControlled) {
        return;
    }
    if (gb.gameMode == kAdventureMode) {
        pickup.shieldTime = 2.0f;
        if (pickup.pRainbow && pLocalToWorld) {
            pickup.pRainbow->StartEffect(2.0f, GetPosPtr(), 210.0f, QEVector(0.0f, 0.0f, 0.0f));
        }
    } else {
        pickup.shieldTime = 0.5f;
    }
    pickup.bShieldHold = true;
}

// Called when a plane dies by its own crash, not when it is shot down. The count stops at zero.
void FighterPlane::LoseKill() { kills = kills > 0 ? kills - 1 : 0; }

void FighterPlane::HitByProjectile(HitByProjectileMessage* hit) {
    // Sent before the hittable test, so the phrase is asked for even when the shield or the team
    // makes the hit harmless.
    if (hit->bOwnedByHero) {
        SimpleMessage(MSG_SAY_PHRASE0);
    }
    // Friendly fire still arrives (the shooter's team rides along); it is
    // ignored here.
    if (!IsHittable() || hit->trailing == team) {
        return;
    }
    health -= hit->value;
    SetParticlesOnHealth();
    // The place of the explosion is the contact point if the message has one, then the plane's own
    // position, then the origin.
    const QEVector3 at = hit->pResult ? hit->pResult->pos : (pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f));
    Explode(at, 0.12f, false);
    if (health <= 0.0f) {
        // The answer to the shooter: FighterBullet::Update reads it when Message returns and sends
        // its owner MSG_KILL. It may only be set when this hit is the fatal one.
        hit->bFlag = 1;
        fsm.SetState(this, STATE_DIEING);
        return;
    }
    HitShield();
    // One hit voice at a time: the old one is stopped before its handle is overwritten, or it
    // could no longer be stopped.
    if (hitVoice && PXSound_IsVoicePlaying(hitVoice)) {
        PXSound_Stop(&hitVoice);
    }
    const int sound = GetDescriptor()->hitSound;
    hitVoice = sound && pLocalToWorld ? PXSound_Play3d(sound, GetPosPtr()) : 0;
}

// Picks the damage effects from the health left. All three switches are sent every time, so the
// result is right whether health went down or up. With a maximum of 6, health 4 gives 0.67 and the
// first particles; health 2 gives 0.33 and both sets; at a quarter or less the emitter joins them.
void FighterPlane::SetParticlesOnHealth() {
    if (!bPlayerControlled) {
        return;
    }
    const float f = health / GetDescriptor()->maxHealth;
    int ids[3];
    if (f > 0.75f) {
        ids[0] = MSG_PARTICLES1_OFF, ids[1] = MSG_PARTICLES2_OFF, ids[2] = MSG_EMITTER_OFF;
    } else if (f > 0.5f) {
        ids[0] = MSG_PARTICLES1_ON, ids[1] = MSG_PARTICLES2_OFF, ids[2] = MSG_EMITTER_OFF;
    } else if (f > 0.25f) {
        ids[0] = MSG_PARTICLES1_ON, ids[1] = MSG_PARTICLES2_ON, ids[2] = MSG_EMITTER_OFF;
    } else {
        ids[0] = MSG_EMITTER_ON, ids[1] = MSG_PARTICLES1_ON, ids[2] = MSG_PARTICLES2_ON;
    }
    for (int id : ids) {
        SimpleMessage(id);
    }
}

void FighterPlane::Explode(const QEVector3& at, const float& size, const bool& big) {
    ExplosionInit request;
    request.Init(at, this, GetDescriptor()->explodeSound, true);
    request.scale = size;
    if (big) {
        request.flags |= 2;
    }
    Explosion_ServiceSpawn(gb.pExplosionDesc, request);
    if (bPlayerControlled && pInput) {
        pInput->idleTime = 0.0f;
        // The rumble grows with the explosion: a bullet hit of size 0.12 gives 0.078, the final
        // blast of size 1 gives 0.65.
        pInput->RumblePlay(0.65f * size, 0.65f * size, size, 0, 4.0f);
    }
}

// Handles the contacts found by the collision code: tells the props, turns the plane away from its
// course by 45 degrees, takes a third of the full health and plays the crash sound. A harmless
// prop skips only the damage, and a collected pick-up ends the whole handling early.
void FighterPlane::HandleCollision() {
    if (!bCollisionReady || !collision.HasHitAnything()) {
        return;
    }
    QEMessage contact;
    contact.id = MSG_CRASH_CONTACT;
    collision.SendMessageToProps(&contact);
    const int s = fsm.GetState();
    // A shielded plane in one of these stunts gets neither the turn nor the damage.
    if (s == STATE_STURN || s == STATE_DUCK) {
        // A crash in the middle of those stunts is always fatal.
        if (IsHittable()) {
            LoseKill();
            fsm.SetState(this, STATE_DIEING);
        }
    } else if (s != STATE_DIEING && s != STATE_DEAD && pLocalToWorld) {
        if (bPlayerControlled && pInput) {
            pInput->idleTime = 0.0f;
            pInput->RumblePlay(0.65f, 0.65f, 1.0f, 0, 4.0f);
        }
        QEProp* prop = collision.GetProp();
        if (!prop) {
            prop = collision.GetFloorProp();
        }
        bool harmless = false;
        const QEVector3 side = *pLocalToWorld->XAxis3();
        if (prop) {
            // The prop answers through bFlag. Even a harmless one still causes the sparks and the
            // turn.
            TestFlagMsg ask(MSG_CRASH_HARMLESS);
            prop->Message(&ask);
            harmless = ask.bFlag != 0;
            if (bPlayerControlled) {
                CollectRequestMsg request;
                FighterBullet_InitCollectRequest(&request, this, 4);
                prop->Message(&request);
                // Returning here also skips the crash sound, so collecting something is not heard
                // as a crash.
                if (request.bFlag) {
                    return; // a pick-up flown into
                }
            }
            // One contact stands for the whole crash, looked for in the order floor, wall, roof.
            // With none recorded the prop gets no collision message and the course stays, but the
            // damage below still applies.
            QECollisionResult* r = collision.floor.LastResult();
            if (!r) {
                r = collision.wall.LastResult();
            }
            if (!r) {
                r = collision.roof.LastResult();
            }
            if (r) {
                for (int i = 0; i < 4; i++) {
                    EmitSpark(r->pos + QERand_Box(80.0f));
                }
                HitByCollisionMessage m;
                m.pResult = r;
                prop->Message(&m);
                // The sign comes from the side the surface faces, measured along the plane's X
                // axis. A head-on contact gives 0 and takes the negative turn.
                yaw += side.Dot(r->normal) <= 0.0f ? -kQuarterPi : kQuarterPi;
            }
        } else {
            QEVector3 normal = QEVector(0.0f, 0.0f, 0.0f);
            int n = 0;
            for (ContextInfo* list : {&collision.floor, &collision.wall, &collision.roof}) {
                // A list that reports this ID is left out as a whole, both from the average and
                // from the sparks.
                if (list->HitID(0x2000)) {
                    continue;
                }
                for (int i = 0; i < list->count; i++) {
                    normal = normal + list->results[i].normal;
                    EmitSpark(list->results[i].pos);
                    n++;
                }
            }
            // With every list left out there is nothing to divide by; the normal stays zero and
            // the turn is the negative one.
            if (n > 0) {
                normal = normal * (1.0f / (float)n);
            }
            // A banked plane has an X axis with a vertical part, so without this the floor or roof
            // normal would choose the side of the turn.
            normal.y = 0.0f;
            yaw += side.Dot(normal) <= 0.0f ? -kQuarterPi : kQuarterPi;
        }
        yaw = PXMath_NormaliseAngle(yaw);
        if (IsHittable() && !harmless) {
            // Health 6 of 6 goes to 4, 2 and 0, so the third crash is fatal unless something
            // repairs the plane in between.
            health -= GetDescriptor()->maxHealth / 3.0f;
            SetParticlesOnHealth();
            if (health <= 0.0f) {
                LoseKill();
                fsm.SetState(this, STATE_DIEING);
            } else {
                HitShield();
            }
        }
    }
    // A plane scraping along a surface has contacts frame after frame; the half second keeps the
    // sound from starting again each time.
    if (bPlayerControlled && gb.gameTime - lastCrashTime >= 0.5f) {
        lastCrashTime = gb.gameTime;
        PXSound_Stop(&crashVoice);
        crashVoice = pLocalToWorld ? PXSound_Play3d(MSG_CRASH_SOUND, GetPosPtr()) : 0;
    }
}

// The target is expected to fill in the message during the call, since it lives on this stack. A
// plane that receives one notes the target and raises numAttackers.
void FighterPlane::SendAttackRequest(QEProp* target) {
    if (!target || !pLocalToWorld) {
        return;
    }
    AttackRequestMsg m;
    m.Init(this, GetPos(), GetDescriptor()->CollisionRadius, fsm.GetState() == STATE_DIEING, displacement, 2, false,
           false, false, false, false);
    target->Message(&m);
}

// ---------------------------------------------------------------- camera

void FighterPlane::ViewOff() {
    // Only notes the wish; SendPendingViews passes it to the camera. Clearing the override here
    // makes a second call do nothing, so a bomb that explodes after its plane began to die sends
    // no second exit.
    if (pCamera && bViewOverride) {
        bViewOverride = false;
        bViewExitPending = true;
    }
}

// Requests made in a boss level, during a warp or without a camera are dropped, not kept for
// later: both flags are cleared in every case. When both are set, the exit goes last and wins.
void FighterPlane::SendPendingViews() {
    if (!bInBossLevel && pickup.warpTime <= 0.0f && pCamera) {
        if (bViewEnterPending) {
            SendValue(pCamera, MSG_CAMERA_VIEW_ON);
        }
        if (bViewExitPending) {
            pCamera->SimpleMessage(MSG_CAMERA_VIEW_OFF);
        }
    }
    bViewEnterPending = bViewExitPending = false;
}

// The stage flag is stored even when there is no camera to tell.
void FighterPlane::SetIsFinalStageOfBossLevel(const bool& b) {
    bFinalStage = b;
    if (pCamera) {
        if (b) {
            SendValue(pCamera, MSG_CAMERA_FINAL_ON);
        } else {
            pCamera->SimpleMessage(MSG_CAMERA_FINAL_OFF);
        }
    }
}

void FighterPlane::SetIsHoverStageOfBossLevel(const bool& b) {
    bHoverStage = b;
    if (pCamera) {
        if (b) {
            SendValue(pCamera, MSG_CAMERA_HOVER_ON);
        } else {
            pCamera->SimpleMessage(MSG_CAMERA_HOVER_OFF);
        }
    }
}

// ---------------------------------------------------------------- dying and dead

void FighterPlane::DieingEnter() {
    if (bPlayerControlled) {
        pickup.Reset();
    }
    health = 0.0f;
    // Counts up as the time spent falling. STATE_DEAD uses the same field the other way, as a
    // countdown.
    stuntTime = 0.0f;
    // The spin continues to the side the plane already leans to.
    bTurnLeft = roll > 0.0f;
    // Taken off the block manager here, and off the attack manager below; DeadExit is where both
    // are given back.
    if (gb.pBlockManager) {
        gb.pBlockManager->SetEnabled(this, false);
    }
    targetSpeed = GetDescriptor()->maxSpeed;
    if (bAttackable && gb.pAttackManager) {
        gb.pAttackManager->SetAttackable(this, false);
    }
    if (pLocalToWorld) {
        // Read from the matrix so that the dive starts from the attitude on screen, whatever the
        // pitch field held.
        pitch = pLocalToWorld->GetRotationPYR().x;
    }
    if (const int sound = GetDescriptor()->nosediveSound) {
        PXSound_Stop(&nosediveVoice);
        nosediveVoice = pLocalToWorld ? PXSound_Play3d(sound, GetPosPtr()) : 0;
        PXSound_Stop(&fadingVoice);
    }
    ViewOff();
}

void FighterPlane::DieingUpdate() {
    stuntTime += dt;
    speed = PXMath_Smooth(speed, targetSpeed, 8.0f, dt);
    // 1.4 radians is about 80 degrees, just short of straight down.
    pitch = PXMath_Smooth(pitch, 1.4f, 0.4f, dt);
    const float spin = 6.28318531f * dt;
    // The goal is moved ahead of the roll every frame, by about 0.1 radians at 60 frames a second,
    // so the roll never reaches it and the plane keeps spinning.
    roll = PXMath_Smooth(roll, bTurnLeft ? roll + spin : roll - spin, 26.0f, dt);
    ApplyPYRAndImpulse();
    // The time limit ends a fall that meets nothing, such as one from a great height.
    if (stuntTime >= 3.0f || (bCollisionReady && collision.HasHitAnything())) {
        fsm.SetState(this, STATE_DEAD);
    }
}

// Switches off whatever SetParticlesOnHealth had turned on for the damage.
void FighterPlane::DieingExit() {
    SimpleMessage(MSG_EMITTER_OFF);
    SimpleMessage(MSG_PARTICLES1_OFF);
    SimpleMessage(MSG_PARTICLES2_OFF);
    PXSound_Stop(&nosediveVoice);
}

// Takes the wreck out of the game: hidden, without shadow, trails or collision spheres, and no
// longer attackable. The explosion is made at the place it fell to.
void FighterPlane::DeadEnter() {
    health = 0.0f;
    if (gb.pBlockManager) {
        gb.pBlockManager->SetEnabled(this, false);
    }
    PropFlagsClear(&flags, PROPFLAG_VISIBLE);
    bAmbientOn = false;
    if (pLocalToWorld) {
        Explode(GetPos(), 1.0f, true);
    }
    shadow.SetEnabled(false);
    const bool multiplayer = pMinigame && pMinigame->IsMultiplayer();
    // The wait before coming back, counted down by DeadUpdate: one second for a player or in
    // multiplayer, ten for other planes.
    stuntTime = bPlayerControlled || multiplayer ? 1.0f : 10.0f;
    collisionInfo.enabled = 0;
    for (GlideTrail& t : trails) {
        t.Clear();
        t.bEnabled = false;
    }
    if (bAttackable && gb.pAttackManager) {
        gb.pAttackManager->SetAttackable(this, false);
    }
}

// Waits out the countdown, then brings the plane back. In a minigame the minigame is told of the
// death, with the place it happened; a standalone plane is lifted to its cruise height above that
// place and keeps its heading.
void FighterPlane::DeadUpdate() {
    stuntTime -= dt;
    if (stuntTime > 0.0f || !pLocalToWorld) {
        return;
    }
    JustDiedMessage died;
    died.Init(GetPos(), this);
    if (pMinigame && !bStandalone) {
        pMinigame->Message(&died);
    } else if (bStandalone) {
        const QEVector3 at = GetPos();
        Teleport(QEVector(at.x, cruiseHeight, at.z), QEVector(0.0f, yaw, 0.0f), false);
    }
    fsm.SetState(this, STATE_ACTIVE);
    UpdateCameraInfo();
    if (pCamera) {
        pCamera->SimpleMessage(MSG_CAMERA_FLAG_SET);
    }
}

// Gives back what DeadEnter took: block manager, collision spheres, shadow and attack manager.
// Both sides test bAttackable, so a plane that is not attackable is not registered on the way out.
void FighterPlane::DeadExit() {
    if (gb.pBlockManager) {
        gb.pBlockManager->SetEnabled(this, true);
    }
    collisionInfo.enabled = 1;
    SimpleMessage(MSG_EMITTER_OFF);
    SimpleMessage(MSG_PARTICLES1_OFF);
    SimpleMessage(MSG_PARTICLES2_OFF);
    shadow.SetEnabled(true);
    if (bAttackable && gb.pAttackManager) {
        gb.pAttackManager->SetAttackable(this, true);
    }
}

// ---------------------------------------------------------------- messages

void FighterPlane::Message(QEMessage* message) {
    // A case that breaks goes on to the base class and the two sound faders; one that returns
    // keeps the message to itself. New cases have to choose between the two on purpose.
    switch (message->id) {
    case MSG_ENGINE_A:
    case MSG_ENGINE_B:
        collision.ResetResults();
        break;
    case DadadaCollectMsg::ID:
        Collect(((DadadaCollectMsg*)message)->pickup);
        break;
    case MSG_NO_INPUT:
        fsm.SetState(this, STATE_NO_INPUT);
        break;
    case MSG_TARGET_REQUEST: {
        const int s = fsm.GetState();
        // A plane that may not be aimed at adds no answer, which the asker sees as no target here.
        if (s == STATE_DIEING || s == STATE_DEAD || bFriendly || !pLocalToWorld) {
            return;
        }
        TargetRequestMsg::TargetNode node = {};
        node.pos = node.pos2 = GetPos();
        node.pProp = this;
        // The position above is a snapshot; this pointer follows the plane as it moves.
        node.pFollowPos = GetPosPtr();
        ((TargetRequestMsg*)message)->answers.Add(node);
        break;
    }
    case MSG_CUTSCENE_START:
        // A cutscene must not start in slow motion, so the warp ends and the time scale returns to
        // 1. In an active minigame the plane also sends itself the OFF message, which runs this
        // method again from inside.
        pickup.warpTime = 0.0f;
        gb.timeScale[0] = 1.0f;
        bViewEnterPending = false;
        bViewExitPending = true;
        if (pMinigame && pMinigame->IsActive()) {
            SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
        }
        break;
    case MSG_CUTSCENE_STOP:
        if (pMinigame && pMinigame->IsActive()) {
            SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        }
        break;
    case MSG_SHATTER_EXTENDED:
        if (!IsHittable()) {
            return;
        }
        // Kills outright whatever health is left; DieingEnter sets it to zero.
        fsm.SetState(this, STATE_DIEING);
        break;
    case AttackRequestMsg::MSG_ID: {
        AttackRequestMsg* request = (AttackRequestMsg*)message;
        pAttackTarget = request->pTarget;
        // This is the reply: the sender sees that someone took up the request.
        request->numAttackers++;
        break;
    }
    case MSG_PAUSED:
        // Keeps the present time scale, slow motion included, so that MSG_RESUMED can restore it.
        savedTimeScale = gb.timeScale[0];
        gb.timeScale[0] = 1.0f;
        return;
    case MSG_RESUMED:
        gb.timeScale[0] = savedTimeScale;
        // A resume without its pause finds nothing kept.
        savedTimeScale = 1.0f;
        return;
    case MSG_BOMB_EXPLODED:
        ViewOff();
        // Sent by FighterBomb::Explode, also when the bomb went off at once. Until it arrives the
        // plane's next bomb stays unarmed.
        bBombArmed = true;
        break;
    case MSG_HIT:
        HitByProjectile((HitByProjectileMessage*)message);
        return;
    case MSG_TARGET_POSITION_REQUEST: {
        TargetPositionRequest* request = (TargetPositionRequest*)message;
        if (pLocalToWorld) {
            // The answer is off by up to 200 units ahead of or behind the plane, so those who ask
            // do not all get the exact spot.
            request->position = GetPos() + GetDir() * (100.0f * QERand_Float(-2.0f, 2.0f));
            request->bAnswered = 1;
        }
        break;
    }
    case MSG_SEND_ATTACK_REQUEST:
        SendAttackRequest(((SendAttackRequestMsg*)message)->pProp);
        break;
    case MSG_KILL:
        // Comes from FighterBullet::Update when the plane that was hit reported its death.
        AddKill();
        break;
    case WingSideMessage::ID:
        ((WingSideMessage*)message)->reply = wingSide == 0;
        break;
    case IsLeaderMessage::ID:
        ((IsLeaderMessage*)message)->reply = bIsLeader;
        break;
    case MSG_PLAYER_TEST:
        ((TestFlagMsg*)message)->bFlag = bPlayerControlled;
        break;
    case MSG_HURT_TEST:
        ((TestFlagMsg*)message)->bFlag = health < GetDescriptor()->maxHealth;
        break;
    case MSG_IS_DESTROYED_TEST: {
        const int s = fsm.GetState();
        ((TestFlagMsg*)message)->bFlag = s == STATE_DIEING || s == STATE_DEAD;
        break;
    }
    case MSG_GUIDED_TEST:
        ((TestFlagMsg*)message)->bFlag = pickup.bUseGuidedMissiles;
        break;
    case PROPFLAG_MSG_FUNCTION_OFF:
        Deactivate();
        bAmbientOn = false;
        // The time scale belongs to the whole game, so a plane switched off during a warp must not
        // leave it slowed.
        gb.timeScale[0] = 1.0f;
        Disable();
        break;
    case PROPFLAG_MSG_FUNCTION_ON:
        // Without an input the plane stays off, and neither the base class nor the faders hear the
        // message.
        if (!pInput) {
            return;
        }
        // The reverse order of switching off, where Deactivate comes before Disable.
        Enable();
        bAmbientOn = true;
        Activate();
        break;
    default:
        break;
    }
    PXPropEx::Message(message);
    if (pAmbientFader) {
        pAmbientFader->player.Message(message);
    }
    if (pShieldFader) {
        pShieldFader->player.Message(message);
    }
}
