/*
 * Helpers that bosses share for hurting, pushing and messaging the hero, and for finding or
 * creating props. The hero is reached through gb.pHeroInterface and the scene through its
 * instance; when either is absent, the helpers do nothing or return a neutral value, so callers
 * need no check of their own.
 */
#include "game/bosses/BossTools.h"

#include <math.h>

#include "engine/core/scene/QEProp.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PXMath.h"
#include "framework/PXPath.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

HurtMessage Boss_ContactHurt(QEProp* source, const QEVector3& knockBack, float damage, bool bInvincible) {
    HurtMessage hurt;
    if (bInvincible) {
        // Still pushes the hero, whatever the strength of knockBack, but with zero damage.
        hurt.Init(HurtMessage::TYPE_KNOCK_BACK, source, knockBack, true, HurtMessage::RUMBLE_STRONG, 0.0f, false,
                  true);
    } else if (knockBack.Dot() > 100.0f) {
        // Dot without an argument is the squared length, so a knock-back needs a length above 10:
        // (8,0,6) gives exactly 100 and only flinches.
        hurt.Init(HurtMessage::TYPE_KNOCK_BACK, source, knockBack, true, HurtMessage::RUMBLE_STRONG, damage, false,
                  true);
    } else {
        hurt.Init(HurtMessage::TYPE_FLINCH, source, knockBack, true, HurtMessage::RUMBLE_LIGHT, damage, false, true);
    }
    return hurt;
}

float Boss_ContactDamage() {
    return gb.pHeroInterface && gb.pHeroInterface->GetHeroType() == 1 ? 3.0f : 1.0f;
}

QEVector3 Boss_KnockAwayFrom(const QEVector3& point, float speed) {
    if (!gb.pHeroInterface) {
        return QEVector(0.0f, 0.0f, 0.0f);
    }
    QEVector3 d = gb.pHeroInterface->GetPos() - point;
    // Drops the height so that the push is horizontal.
    d.y = 0.0f;
    const float len = sqrtf(d.Dot());
    // A hero straight above or below the point gives no direction to scale.
    if (len <= 0.0001f) {
        return QEVector(0.0f, 0.0f, 0.0f);
    }
    // An offset of (3,0,4) has length 5, so speed 20 gives (12,0,16).
    return d * (speed / len);
}

void Boss_SendToHero(QEMessage* message) {
    if (gb.pHeroInterface) {
        gb.pHeroInterface->Message(message);
    }
}

float Boss_YawOf(const QEVector3& dir) { return PXMath_GetYaw(dir); }

QEProp* Boss_ResolveId(int id) {
    return id > 0 && QESceneManager::PropResolver_GetTable() ? QESceneManager::PropResolver_Resolve(id) : nullptr;
}

PXPathSegment* Boss_ResolvePath(int id) {
    QEProp* p = Boss_ResolveId(id);
    // The cast is unchecked: the id must belong to a PXPathSegmentProp.
    PXPathSegment* segment = p ? &static_cast<PXPathSegmentProp*>(p)->segment : nullptr;
    return segment && segment->GetNumPoints() >= 2 ? segment : nullptr;
}

void Boss_CreateDeferred(const char* name, QEProp** out) {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CreatePropDeferred(name, out);
    }
}

void Boss_CancelDeferred(QEProp** out) {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The request is identified by out, so pass the same address that was given to
        // Boss_CreateDeferred.
        scene->CancelPropDeferred(out);
    }
}
