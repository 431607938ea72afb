// Character::Message and the hit and attack hooks: engine notices (which
// also add and remove a broadcastAttack character's attack-manager entry),
// cutscene start and stop, platform moves, collision suspension, mission
// changes, position and generic queries, boomerang and mech hits, the
// named flag and mission messages, and the cutscene player's actor
// messages. Every id but 241, 2052 and 2055 then reaches the flag messages
// and the property prop's own handling.
#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/render/model/Model.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/PropFlags.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/Tools.h"

namespace {

const float kChronoSeconds = 12.0f;
const int kRadizuHitSound = 467;

bool BoomerangHasAbility(QEProp* boomerang, u32 ability) {
    // A null boomerang or an absent service counts as having no ability, so the hit is treated as
    // an ordinary one.
    return boomerang && gCharacterServices.BoomerangHasAbility &&
           gCharacterServices.BoomerangHasAbility(boomerang, ability);
}

} // namespace

void Character::MessageBase(QEMessage* message) {
    // The flag word is updated first, so the base handles the message with the new flags in place.
    PropFlagsMessage(&flags, message);
    PXPropEx::Message(message);
}

// The message rows in three steps: engine and cutscene notices, the
// character's body (hits, riding, collision, queries), then the named
// messages of the message map. A step answers NOT_MINE for an id it has no
// row for; every handled id but 241, 2052 and 2055 then reaches the flag
// messages and the base's handling.
void Character::Message(QEMessage* message) {
    // The first step that knows the id decides. MESSAGE_THEN_BASE and an id that no step knows
    // both go on to MessageBase; only MESSAGE_DONE ends here.
    MessageFlow flow = MessageNotice(message);
    if (flow == MESSAGE_NOT_MINE) {
        flow = MessageBody(message);
    }
    if (flow == MESSAGE_NOT_MINE) {
        flow = MessageNamed(message);
    }
    if (flow != MESSAGE_DONE) {
        MessageBase(message);
    }
}

// The engine's update notices, cutscene start and stop, and the cutscene
// player's actor messages.
Character::MessageFlow Character::MessageNotice(QEMessage* message) {
    switch (message->id) {
    case QEPROP_MSG_UPDATE_OFF:
        MessageAmbientSound(message);
        ActivateAmbientSound(false);
        // Contacts are dropped on the off notice and again on the on notice, so a floor from
        // before the pause is not taken for a present one.
        collision.ResetResults();
        if (GetDescriptor()->HasFlag(CHARACTER_FLAG_BROADCAST_ATTACK)) {
            gAttackManager.RemoveAttackObject(this);
        }
        if (id > 0 && gCharacterServices.ObjectivePointerRemove) {
            gCharacterServices.ObjectivePointerRemove(this);
        }
        return MESSAGE_THEN_BASE;
    case QEPROP_MSG_UPDATE_ON: {
        collision.ResetResults();
        CharacterDescriptor* d = GetDescriptor();
        if (d->HasFlag(CHARACTER_FLAG_BROADCAST_ATTACK)) {
            // Added under the same flag test that guards the removal in the off notice, so the two
            // stay paired.
            gAttackManager.AddAttackObject(this, d->attackPriority, ATTACK_AREA_POINT, nullptr, 0);
        }
        ResetAmbientSound();
        return MESSAGE_THEN_BASE;
    }
    case MSG_CUTSCENE_START:
    case MSG_CUTSCENE_START_ALT:
        stateFlags |= CHARACTER_STATE_CUTSCENE_SUSPENDED;
        // collisionMsg is a member because it carries state from start to stop: the suspend row
        // overwrites bFlag with whether collision was on, and stop sends the same message back.
        // Collision that was off before the cutscene therefore stays off after it.
        collisionMsg.id = MSG_COLLISION_SUSPEND;
        collisionMsg.bFlag = 1;
        // Goes through Message and not straight to DisableCollision, so the base handles the
        // suspend notice as well.
        Message(&collisionMsg);
        return MESSAGE_THEN_BASE;
    case MSG_CUTSCENE_STOP:
        // A mission change flagged as part of a cutscene was only noted by MSG_MISSION_CHANGED; it
        // is applied here. There is room for one id, so a later change replaces an earlier one.
        if (bMissionChangePending && MissionData_IsPropMission(pendingMissionID, missionIDs)) {
            MissionData_UpdatePropFromStatus(this, &missionIDs);
        }
        bMissionChangePending = 0;
        pendingMissionID = -1;
        // Guards against a stop without a start, which would restore collision from a message that
        // no suspend had filled in.
        if (stateFlags & CHARACTER_STATE_CUTSCENE_SUSPENDED) {
            // The complement is computed as an int with its upper bits set; the cast brings it
            // back to the eight bits of the mask.
            stateFlags &= (u8)~CHARACTER_STATE_CUTSCENE_SUSPENDED;
            collisionMsg.id = MSG_COLLISION_RESTORE;
            Message(&collisionMsg);
        }
        return MESSAGE_THEN_BASE;
    case PXT_MSG_PROP_RESOLVE:
        static_cast<PXT_Message_PropResolve*>(message)->Set(this, animScript);
        return MESSAGE_THEN_BASE;
    case MSG_CUTSCENE_ACTOR_START:
        // Only characters with the animate flag stop updating for their part in the cutscene.
        // While the bit is off, MSG_GENERIC_QUERY also answers false for them.
        if (flags & CHARACTER_PROPFLAG_ANIMATE) {
            flags &= ~(u32)PROPFLAG_UPDATING;
        }
        return MESSAGE_THEN_BASE;
    case MSG_CUTSCENE_ACTOR_END:
        if (flags & CHARACTER_PROPFLAG_ANIMATE) {
            flags |= PROPFLAG_UPDATING;
        }
        return MESSAGE_THEN_BASE;
    case PXT_MSG_PROP_SET_POS_ROT: {
        PXT_Message_PropSetPosRot* m = static_cast<PXT_Message_PropSetPosRot*>(message);
        TeleportPos(m->position, &m->rotation);
        return MESSAGE_DONE;
    }
    case PXT_MSG_PROP_OFFSET_POS: {
        PXT_Message_PropOffsetPos* m = static_cast<PXT_Message_PropOffsetPos*>(message);
        TeleportPos(GetPos() + m->offset, nullptr);
        if (QECollisionManager* manager = gQE.GetCollisionManager()) {
            // The move above is a jump, so the manager is told to refresh the entry at once.
            // Without a handle there is no entry to refresh.
            if (collisionInfo.handle) {
                manager->ForceUpdate(collisionInfo.handle);
            }
        }
        return MESSAGE_DONE;
    }
    default:
        return MESSAGE_NOT_MINE;
    }
}

// Hits, platform riding, collision suspension, mission changes and the
// position, attack and generic queries.
Character::MessageFlow Character::MessageBody(QEMessage* message) {
    switch (message->id) {
    case MSG_RADIZU_PUNCH:
        RespondRadizuHit(message);
        return MESSAGE_THEN_BASE;
    case MSG_BOOMERANG:
        RespondRangHit(message);
        return MESSAGE_THEN_BASE;
    case MSG_PLATFORM_MOVE:
        // Ignored when the character rides nothing; MSG_PLATFORM_MOVE_ANY does the same move
        // without this test.
        if (platform.pProp) {
            OnPlatformMove(message);
        }
        return MESSAGE_THEN_BASE;
    case MSG_PLATFORM_DETACH:
        if (platform.pProp) {
            PlatformDetach();
            // Otherwise the old contact would still count as standing on the platform just left.
            collision.floor.count = 0;
        }
        return MESSAGE_THEN_BASE;
    case MSG_PLATFORM_MOVE_ANY:
        OnPlatformMove(message);
        return MESSAGE_THEN_BASE;
    case MSG_COLLISION_SUSPEND:
        // Answers in the sender's own message, which the sender keeps and passes back with
        // MSG_COLLISION_RESTORE. Suspending twice with one message records "off" the second time
        // and loses the original state.
        static_cast<CollisionMsg*>(message)->bFlag = collisionInfo.enabled;
        DisableCollision();
        return MESSAGE_THEN_BASE;
    case MSG_COLLISION_RESTORE:
        if (static_cast<CollisionMsg*>(message)->bFlag) {
            EnableCollision();
        } else {
            DisableCollision();
        }
        return MESSAGE_THEN_BASE;
    case MSG_MISSION_CHANGED: {
        MissionChangedMessage* m = reinterpret_cast<MissionChangedMessage*>(message);
        // During a cutscene the id is noted without checking whether it concerns this character;
        // MSG_CUTSCENE_STOP makes that check before applying it.
        if (m->bCutsceneStarted) {
            pendingMissionID = m->missionId;
            bMissionChangePending = 1;
        } else if (MissionData_IsPropMission(m->missionId, missionIDs)) {
            MissionData_UpdatePropFromStatus(this, &missionIDs);
        }
        return MESSAGE_THEN_BASE;
    }
    case MSG_MISSION_RESET: {
        MissionResetMessage* m = static_cast<MissionResetMessage*>(message);
        // A during of 0 means no mission, so a reset for id 0 never matches.
        if (missionIDs.during != 0 && missionIDs.during == m->missionId) {
            // Sent as a message of its own, so both the MSG_RESET row and the base see it.
            QEMessage reset = {MSG_RESET};
            Message(&reset);
        }
        return MESSAGE_THEN_BASE;
    }
    case MSG_GET_POS: {
        GetPosMsg* m = static_cast<GetPosMsg*>(message);
        // The answer is a pointer into the character, not a copy, so it follows later moves and
        // must not outlive the character. With an active rag doll it is the body's position. With
        // neither a doll nor a matrix pPos is left as the sender set it.
        if (pRagDoll && (stateFlags & CHARACTER_STATE_RAGDOLL_ACTIVE)) {
            m->pPos = &currentPos.ToVector3();
        } else if (pLocalToWorld) {
            m->pPos = pLocalToWorld->Translation3();
        }
        return MESSAGE_THEN_BASE;
    }
    case MSG_SEND_ATTACK_REQUEST:
        SendAttackRequest(static_cast<SendAttackRequestMsg*>(message)->pProp);
        return MESSAGE_THEN_BASE;
    case MSG_GENERIC_QUERY: {
        QESceneManager* scene = QESceneManager::GetInstance();
        // Without a scene manager the prop's own disabled state decides.
        const bool bEnabled = scene ? scene->IsEnabled(this, QESceneManager::WorkingChunkIndex()) : !IsDisabled();
        // True only when the character is enabled, updating and visible at once; a hidden but
        // running one answers false.
        static_cast<GenericQuery*>(message)->bAnswer =
            bEnabled && (flags & PROPFLAG_UPDATING) && (flags & PROPFLAG_VISIBLE);
        return MESSAGE_DONE;
    }
    default:
        return MESSAGE_NOT_MINE;
    }
}

// The named flag, mission and objective messages of the message map.
Character::MessageFlow Character::MessageNamed(QEMessage* message) {
    switch (message->id) {
    case PROPFLAG_MSG_COLLIDE_OFF:
    case PROPFLAG_MSG_COLLIDE_ON:
        // The flag change comes first, so the bit decides.
        PropFlagsMessage(&flags, message);
        if (flags & PROPFLAG_COLLIDE_ON) {
            EnableCollision();
        } else {
            DisableCollision();
        }
        // Calls the base directly and answers DONE because MessageBase would apply the flag change
        // a second time.
        PXPropEx::Message(message);
        return MESSAGE_DONE;
    case PROPFLAG_MSG_FUNCTION_OFF:
    case PROPFLAG_MSG_FUNCTION_ON:
        if (GetDescriptor()->bSndFunctionOnOff) {
            // The comparison turns the two ids into on and off. Types without bSndFunctionOnOff
            // leave their sounds alone here.
            ActivateAmbientSound(message->id == PROPFLAG_MSG_FUNCTION_ON);
        }
        return MESSAGE_THEN_BASE;
    case PROPFLAG_MSG_ENABLE:
        Activate();
        ResetAmbientSound();
        return MESSAGE_THEN_BASE;
    case PROPFLAG_MSG_DISABLE:
        Deactivate();
        ActivateAmbientSound(false);
        return MESSAGE_THEN_BASE;
    case MSG_MISSION_ENABLE:
        // Mission messages change the default flags as well as the present state; the plain enable
        // and disable messages above leave the defaults alone.
        defaultFlags |= PROPFLAG_ENABLED;
        Activate();
        return MESSAGE_THEN_BASE;
    case MSG_MISSION_DISABLE:
        defaultFlags &= ~(u32)PROPFLAG_ENABLED;
        Deactivate();
        return MESSAGE_THEN_BASE;
    case MSG_RESET:
        Reset();
        return MESSAGE_THEN_BASE;
    case MSG_GAIN_OBJECTIVE_POINTER:
        if (gCharacterServices.ObjectivePointerAdd) {
            gCharacterServices.ObjectivePointerAdd(this);
        }
        return MESSAGE_THEN_BASE;
    case MSG_LOSE_OBJECTIVE_POINTER:
        // Tests the id as the update-off notice does, while the row that adds a pointer does not.
        if (id > 0 && gCharacterServices.ObjectivePointerRemove) {
            gCharacterServices.ObjectivePointerRemove(this);
        }
        return MESSAGE_THEN_BASE;
    case MSG_RESET_EACH_INSTANCE:
        Tools_ResetEachInstance(pDescriptor);
        return MESSAGE_THEN_BASE;
    default:
        return MESSAGE_NOT_MINE;
    }
}

// 126 and 129: the carrier moved the character and turned it by the
// angle change's yaw.
void Character::OnPlatformMove(QEMessage* message) {
    PlatformMoveMsg* m = static_cast<PlatformMoveMsg*>(message);
    // Without a new position nothing happens, not even the turn.
    if (!m->pNewPos) {
        return;
    }
    if (m->pAngleChange) {
        movement.rotation.y += m->pAngleChange->y;
    }
    const QEVector3 newPos = *m->pNewPos;
    collision.Move(newPos); // placed without tests
    // The position is read back from the collision object and then copied to the matrix, so all
    // three agree. The w component is carried over unchanged.
    movement.position = QEVector(collision.GetPos(), movement.position.w);
    if (pLocalToWorld) {
        pLocalToWorld->SetTranslation(movement.position.ToVector3());
        if (pModel) {
            // The model is marked because its matrix was changed from outside; the new yaw is not
            // written to the matrix here and stays in movement.rotation.
            pModel->SetLocalToWorldDirty();
        }
    }
}

// ------------------------------------------------------------------ hits

void Character::RespondRangHit(QEMessage* message) {
    // The sound is settled for every boomerang hit, whether or not the time-slowing effect below
    // applies.
    DoRangSounds(message);
    BoomerangMessage* m = static_cast<BoomerangMessage*>(message);
    // Needs the boomerang's ability and the type's consent. A further hit sets the time back to 12
    // seconds and does not add to it, and effects already running are kept.
    if (BoomerangHasAbility(m->pBoomerang, BOOMERANG_ABILITY_CHRONO) && GetDescriptor()->bChronorangable) {
        chronoTime = kChronoSeconds;
        ActivateChronoParticle(true);
    }
}

void Character::DoRangSounds(QEMessage* message) {
    BoomerangMessage* m = static_cast<BoomerangMessage*>(message);
    // A boomerang with its own sound, or a message already marked that way, is left untouched.
    // Otherwise the type's sound goes into the message as the answer, replacing what was there.
    if (BoomerangHasAbility(m->pBoomerang, BOOMERANG_ABILITY_OWN_HIT_SOUND) || m->hitSound == HIT_SOUND_OWN) {
        return;
    }
    m->hitSound = GetDescriptor()->sndHitByHero;
}

// A punch is answered with a sound only, the same one for every type, unlike a boomerang hit,
// which uses the descriptor's sndHitByHero.
void Character::RespondRadizuHit(QEMessage* message) { DoRadizuSounds(message); }

void Character::DoRadizuSounds(QEMessage* message) {
    static_cast<RadizuPunchMsg*>(message)->hitSound = kRadizuHitSound;
}

void Character::SendAttackRequest(QEProp* prop) {}

// The entry a broadcastAttack character holds from its update-on notice to
// its update-off notice or Deinit; without one the manager refuses.
void Character::UpdateAttackRequest() {
    // The radius comes from the collision settings, where Init puts 40, and not from
    // "charaColRadius"; changing that key leaves the attack entry's size as it is.
    gAttackManager.UpdateAttackInfo(this, movement.position.ToVector3(), GetDescriptor()->colObjDesc.radius, false,
                                    movement.velocity.ToVector3(), nullptr, false, false, false, true, true);
}
