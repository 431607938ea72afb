/*
 * Sends bubbles from the prop up to the water surface and gives air to a hero inside that column.
 * LoadDone asks for the particle prop, Resolve finds the surface and ties the particles to this
 * prop's matrix, and Update does the rest while the updating flag is set. The surface height found
 * in Resolve sets both the bubbles' life and the top of the air column.
 */
#include "game/traversal/pickups/BubbleSpawner.h"

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/PXWaterVolume.h"
#include "framework/PropFlags.h"
#include "game/actors/ToolsShape.h"
#include "game/effects/particles/LiquidParticles.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/Zu.h"
#include "game/traversal/pickups/PickupShared.h"

// One box serves all spawners, and the particle prop's descriptor points at it.
BoundingVolume BubbleSpawner::sharedBox;

namespace {

// Only heroes set gb's hero prop; the column reaches the one on foot.
Zu* CurrentZu() { return static_cast<Zu*>(gb.GetZu()); }

void ZuResetDrownTimer() {
    if (Zu* zu = CurrentZu()) {
        zu->ResetDrownTimer();
    }
}

void ZuGainHealth(float segments) {
    if (Zu* zu = CurrentZu()) {
        zu->GetHealth()->Inc(segments);
    }
}

} // namespace

BubbleSpawnerHero BubbleSpawner::hero = {ZuResetDrownTimer, ZuGainHealth};

void BubbleSpawner::LoadDone() {
    GameProp::LoadDone();
    if (GetDescriptor()->pBoundingVolume) {
        sharedBox = *GetDescriptor()->pBoundingVolume;
    }
    airTimer = kFirstAirTime;
    pBubbles = nullptr;
    surfaceHeight = pLocalToWorld ? GetPos().y : 0.0f;
    Pickup_RequestProp("CLS_BubblePS", &pBubbles);
}

void BubbleSpawner::Deinit() {
    // The request was given the address of pBubbles, so it is withdrawn before this prop goes.
    Pickup_CancelProp(&pBubbles);
    GameProp::Deinit();
}

void BubbleSpawner::Resolve() {
    GameProp::Resolve();
    const QEVector3 at = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    float surface = at.y;
    surfaceHeight = PXWaterVolume::IsWithin(at, &surface, nullptr) ? surface : at.y;
    const float reach = sharedBox.min.y + (surfaceHeight - at.y);
    if (sharedBox.size.y < reach) {
        sharedBox.size.y = reach;
    }
    if (pBubbles) {
        if (pBubbles->pDescriptor) {
            pBubbles->pDescriptor->pBoundingVolume = &sharedBox;
        }
        pBubbles->matrix.SetIdentity();
        pBubbles->pLocalToWorld = pLocalToWorld;
    }
}

void BubbleSpawner::Message(QEMessage* message) {
    if (message->id == PROPFLAG_MSG_FUNCTION_ON) {
        flags |= PROPFLAG_UPDATING;
    } else if (message->id == PROPFLAG_MSG_FUNCTION_OFF) {
        flags &= ~(u32)PROPFLAG_UPDATING;
    }
    GameProp::Message(message);
}

void BubbleSpawner::SpawnBubble() {
    const float size = QERand_Float(6.0f, 25.0f);
    const QEVector3 at = GetPos();
    QEVector3 start = at + QEVector(QERand_Float(-20.0f, 20.0f), 0.0f, QERand_Float(-20.0f, 20.0f));
    const float rise = 8.0f * size;
    // Time to reach the surface: a bubble of size 10 rises at 80, so 400 units take 5 seconds. The
    // cap cuts short slow bubbles in deep water: size 6 rises at 48 and gets 1200 units at most.
    // No rise gives no life, and nothing is spawned.
    float life = (surfaceHeight - at.y) / rise;
    life = life < kMaxBubbleLife ? life : kMaxBubbleLife;
    if (pBubbles && life > 0.0f) {
        pBubbles->Spawn(start, size, surfaceHeight, life, rise);
    }
}

bool BubbleSpawner::HeroInColumn() const {
    BaseHeroInterface* h = gb.pHeroInterface;
    if (!h || !pLocalToWorld) {
        return false;
    }
    const QEVector3 base = GetPos();
    const QEVector3 top = QEVector(base.x, surfaceHeight, base.z);
    return Tools_CylinderTest(base, top, kColumnRadius, h->GetPos()) > 0.0f;
}

void BubbleSpawner::Update() {
    if (!(flags & PROPFLAG_UPDATING) || !pLocalToWorld) {
        return;
    }
    GameProp::Update();
    // The chance is per update, so the number of bubbles follows the update rate.
    if (QERand_Int(0, 20) == 0) {
        SpawnBubble();
    }
    airTimer -= gUpdateTimeDelta;
    // Leaving the column restarts the short first wait, even when the hero was already in the long
    // one. The timer thus measures unbroken time inside.
    if (!HeroInColumn()) {
        airTimer = kFirstAirTime;
        return;
    }
    if (hero.ResetDrownTimer) {
        hero.ResetDrownTimer();
    }
    if (airTimer <= 0.0f) {
        if (hero.GainHealth) {
            hero.GainHealth(1.0f);
        }
        airTimer = kLaterAirFrames * gDisplay.refreshRate;
    }
}
