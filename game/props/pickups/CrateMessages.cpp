// What a crate answers: hits that break, burn or spin it, the hero's
// target requests, its spawned collectables coming and going, and the
// named switches.
#include "game/props/pickups/Crate.h"

#include <cmath>

#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/pickups/Collectable.h"
#include "game/props/base/PropMessages.h"

namespace {

enum : u32 {
    ABILITY_FIRE = 0x8,
    ABILITY_CHRONO = 0x80,
    ABILITY_LASH = 0x100,
};

// A null boomerang, or a service entry left null, counts as having no ability. With
// FLAG_RANG_FILTER such a hit is refused; without it the hit ends in the plain Shatter(false).
bool RangHas(QEProp* boomerang, u32 ability) {
    return boomerang && gCharacterServices.BoomerangHasAbility &&
           gCharacterServices.BoomerangHasAbility(boomerang, ability);
}

} // namespace

// Checks neither IsLive nor FLAG_BURN. The callers test both first and then call Shatter(false)
// themselves.
void Crate::StartFire() {
    QEVector3 at = GetPos();
    PXSound_Play3d(SOUND_FIRE, &at);
    nextFireTime = gb.gameTime;
    Burn();
}

// Expects a live crate, which HandleCrateMessage has checked. Abilities are tried in the order
// fire, lash, chrono, so a boomerang with several acts by the first that matches.
void Crate::HandleBoomerangHit(QEMessage* message) {
    CrateDescriptor* d = GetDescriptor();
    QEProp* rang = static_cast<BoomerangMessage*>(message)->pBoomerang;
    // A refused hit does nothing to the crate, yet the message still goes on to the platform and
    // the base, because the caller returns false either way.
    if (d->HasFlag(CrateDescriptor::FLAG_RANG_FILTER) && !RangHas(rang, d->rangKinds)) {
        return;
    }
    if (RangHas(rang, ABILITY_FIRE)) {
        if (d->HasFlag(CrateDescriptor::FLAG_BURN)) {
            StartFire();
        }
        Shatter(false);
    } else if (RangHas(rang, ABILITY_LASH)) {
        // With crateFlags at DEFAULT_FLAGS (0x8F) the FLAG_SPIN bit (0x100) is clear, so a lash
        // hit breaks the crate at once.
        if (!d->HasFlag(CrateDescriptor::FLAG_SPIN)) {
            // A spin starts only from idle with no spin time left. A second lash hit during the
            // turn therefore neither restarts the timer nor moves spinBase.
            Shatter(false);
        } else if (spinTimeLeft == 0.0f && state == STATE_IDLE) {
            // The turn starts from where the crate faces now.
            spinTimeLeft = d->spinTime;
            spinBase = platform.GetPYR().y;
            state = STATE_SPINNING;
        }
    } else if (RangHas(rang, ABILITY_CHRONO)) {
        Shatter(true);
    } else {
        Shatter(false);
    }
}

// Returning true ends the message here; false lets Message pass it on to the platform and the
// base. bLive is read once, before a case can change the state.
bool Crate::HandleCrateMessage(QEMessage* message) {
    CrateDescriptor* d = GetDescriptor();
    const bool bLive = IsLive();
    // The aim point is 47.5 above the crate's position, so a crate at height 100 is aimed at
    // 147.5. Without a matrix it is homePosition, with no lift.
    const QEVector3 aim = pLocalToWorld ? GetPos() + QEVector(0.0f, kAimHeight, 0.0f) : homePosition;
    switch (message->id) {
    case MSG_IVE_BITTEN_YOU: {
        IveBittenYouMsg* m = static_cast<IveBittenYouMsg*>(message);
        if (bLive) {
            m->bBitten = 1;
            if (d->HasFlag(CrateDescriptor::FLAG_BITE)) {
                Shatter(false);
            } else {
                // A type without FLAG_BITE still reports the bite but refuses the grip and stays
                // whole.
                m->bNoGrip = 1;
            }
        }
        return false;
    }
    case MSG_EXPLODE:
    case MSG_RADIZU_PUNCH:
    case MSG_SHATTER:
        if (bLive) {
            Shatter(false);
        }
        return false;
    case MSG_TARGET_REQUEST_BITE:
    case MSG_TARGET_REQUEST_RANG: {
        const u32 need = message->id == MSG_TARGET_REQUEST_BITE ? CrateDescriptor::FLAG_BITE_TARGET
                                                                 : CrateDescriptor::FLAG_RANG_TARGET;
        if (bLive && d->HasFlag(need)) {
            TargetRequestMsg::TargetNode node{};
            node.pos = node.pos2 = aim;
            node.pProp = this;
            node.flags[1] = 1;
            static_cast<TargetRequestMsg*>(message)->answers.Add(node);
        }
        return false;
    }
    case MSG_LOOK_REQUEST:
        if (bLive && d->HasFlag(CrateDescriptor::FLAG_LOOK_TARGET)) {
            LookRequestMsg::LookNode node{};
            node.pos = node.pos2 = aim;
            node.pProp = this;
            static_cast<LookRequestMsg*>(message)->answers.Add(node);
        }
        return false;
    case MSG_BOOMERANG:
        if (!bLive) {
            return true;
        }
        HandleBoomerangHit(message);
        return false;
    case MSG_SPAWN_ICE:
        // A crate that is not live keeps the message from the platform and the base.
        return !bLive;
    case MSG_AOE: {
        if (!bLive) {
            return true;
        }
        // Runs before the filter below, so the ice breaks even when the blast is refused.
        ShatterIceCrystals();
        AOEMessage* m = static_cast<AOEMessage*>(message);
        if (d->HasFlag(CrateDescriptor::FLAG_RANG_FILTER) && !RangHas(m->pBoomerang, d->rangKinds)) {
            // Unlike a filtered boomerang hit, a filtered blast stops here and is not passed on.
            return true;
        }
        if (m->kind == AOEMessage::KIND_FIRE && d->HasFlag(CrateDescriptor::FLAG_BURN)) {
            StartFire();
        }
        Shatter(false);
        return false;
    }
    case MSG_TARGET_POSITION_REQUEST: {
        TargetPositionRequest* m = static_cast<TargetPositionRequest*>(message);
        // Answered in any state, live or not.
        m->bAnswered = 1;
        m->position = aim;
        return false;
    }
    case MSG_AOE_QUERY:
        static_cast<AOEQuery*>(message)->bAnswer = true;
        return false;
    case MSG_COLLECTABLE_SPAWNED:
        // Once 64 items are held, a further one is not recorded, and its later
        // MSG_COLLECTABLE_GONE matches nothing.
        if (spawnedCount < MAX_SPAWNED) {
            spawned[spawnedCount++] = static_cast<CollectableOwnerMsg*>(message)->pItem;
        }
        return true;
    case MSG_COLLECTABLE_GONE: {
        QEProp* item = static_cast<CollectableOwnerMsg*>(message)->pItem;
        for (int i = spawnedCount - 1; i >= 0; i--) {
            if (spawned[i] == item) {
                // Closes the gap by shifting, which keeps the newest item last: A, B, C without B
                // becomes A, C with a count of 2.
                for (int j = i; j + 1 < spawnedCount; j++) {
                    spawned[j] = spawned[j + 1];
                }
                spawnedCount--;
                break;
            }
        }
        return true;
    }
    case MSG_CRATE_FIRE:
        if (!bLive) {
            return true;
        }
        if (d->HasFlag(CrateDescriptor::FLAG_BURN)) {
            StartFire();
        }
        Shatter(false);
        return false;
    case MSG_COLLIDE_RADIUS: {
        BoundingVolume* bv = pModel ? pModel->GetBoundingVolume(-1) : nullptr;
        // The radius is at least 30: a volume of 12 answers 30, one of 55 answers 55, and no model
        // or volume gives 30.
        static_cast<CollideRadiusMsg*>(message)->radius = fmaxf(kMinCollideRadius, bv ? bv->GetRadius() : 0.0f);
        return true;
    }
    case PROPFLAG_MSG_ENABLE:
        collisionInfo.enabled = 1;
        state = STATE_IDLE;
        return false;
    case PROPFLAG_MSG_DISABLE:
        collisionInfo.enabled = 0;
        state = STATE_OFF;
        return false;
    default:
        return false;
    }
}

// The crate sees the message first, then the platform, then the base. The reset handling below has
// to follow the base's own reset, or that could undo it.
void Crate::Message(QEMessage* message) {
    if (!message || HandleCrateMessage(message)) {
        return;
    }
    platform.Message(message);
    GameProp::Message(message);
    if (message->id != MSG_RESET) {
        return;
    }
    // The base reset the crate; one that comes back stays away while the
    // hero stands where it would grow.
    CrateDescriptor* d = GetDescriptor();
    if (d->respawnTime > 0.0f) {
        // Squares are compared to avoid a root: a bounds radius of 40 keeps the crate away while
        // the hero is within 60 units (3600 squared). A radius of 0 never holds it back.
        const float r = 1.5f * d->BoundsRadius();
        BaseHeroInterface* hero = gb.pHeroInterface;
        if (hero && hero->GetProp() && pLocalToWorld && (hero->GetPos() - GetPos()).MagSquared() < r * r) {
            respawnDelay += gUpdateTimeDelta;
            collisionInfo.enabled = 0;
            state = STATE_WAITING;
        }
    } else {
        Enable();
    }
}
