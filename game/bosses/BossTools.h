// What the bosses share: the named message ids they send and answer, and
// the hurt they deal to the hero on contact.
#pragma once

#include "engine/core/math/QEVector.h"
#include "game/actors/HurtMessage.h"

class QEProp;

enum BossMessageId {
    BOSS_MSG_HERO_DIED = 83,      // the hero enters its death state
    BOSS_MSG_HERO_RESPAWNED = 84, // the hero leaves it
    BOSS_MSG_FUNCTION_OFF = 267,
    BOSS_MSG_FUNCTION_ON = 268,
    BOSS_MSG_OPEN = 272,
    BOSS_MSG_CLOSE = 273,
    BOSS_MSG_ENABLE = 277,
    BOSS_MSG_DISABLE = 278,
    BOSS_MSG_HERO_HIT = 355,
    BOSS_MSG_STOP_MOVING = 364,
    BOSS_MSG_PARTICLES1_ON = 388,
    BOSS_MSG_PARTICLES1_OFF = 389,
};

// The hurt of a boss's contact: knock-back above 10 units a second is a
// strong knock-back (kind 2, rumble 1), anything less a flinch (kind 1,
// rumble 0). An invincible hero gets a kind 2 push with no damage.
HurtMessage Boss_ContactHurt(QEProp* source, const QEVector3& knockBack, float damage, bool bInvincible);
// 3 against the mech (hero type 1), 1 against the hero on foot.
float Boss_ContactDamage();
// The horizontal unit vector from point to the hero, times speed; zero
// without a hero or when the hero stands on the point.
QEVector3 Boss_KnockAwayFrom(const QEVector3& point, float speed);
// Sends message to the current hero interface; nothing without one.
void Boss_SendToHero(QEMessage* message);
// The yaw whose matrix faces along a direction (PXMath_GetYaw: characters
// face -Z, and yaw y faces (sin y, 0, -cos y)).
float Boss_YawOf(const QEVector3& dir);

class PXPathSegment;
// The prop of a level id (0 or less, or no resolver: null).
QEProp* Boss_ResolveId(int id);
// The path segment of a "CLS_PXPathSegmentProp" placement; null without one
// or with fewer than two points.
PXPathSegment* Boss_ResolvePath(int id);
// Deferred creation by class name through the scene manager, and its undo;
// nothing without a scene manager.
void Boss_CreateDeferred(const char* name, QEProp** out);
void Boss_CancelDeferred(QEProp** out);
