// The hero's water effects (wake, ripples, the wet flag, the entry splash,
// bubbles under water), the flickering light in shallow water and the
// sparkles after a warp-flower landing or a pie bonus.
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "framework/sound/PXSound.h"
#include "framework/PXWaterVolume.h"
#include "game/actors/CharacterServices.h"
#include "game/effects/trails/Wakes.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/ZuEffectsProp.h"

namespace {

// Makes the hero's water and sparkle effects from his depth, his movement and a few timers.
// UpdateEffects measures the depth, stores it for SetLighting, and drives ripples, wetness, splash
// and bubbles; a hero in a vehicle takes a shorter path. The sparkle setters only raise a flag
// with an end time, and UpdateParticleEffects emits until that time passes. EffectsPropEvent
// passes animation events on to the effects prop. Effect services are reached through function
// pointers that are tested before use, so one that is not set drops its effect.
const float kWetDepth = 35.0f;  // deeper than this the hero comes out wet
const float kWetTime = 2.0f;    // and stays wet this long
const float kShallowDepth = 85.0f;
const float kWakeDepth = 20.0f; // the splash line too
const float kVehicleRippleDepth = 140.0f;
const float kBubbleCycle = 3.0f;
const float kSparkleSpeed = 200.0f;
const float kWarpLandSparkleTime = 1.0f;
const float kPieSparkleTime = 0.5f;
const int kSplashSound = 9;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Ripple offsets and speed: one draw a statement, so the order is fixed.
QEVector3 RippleOffset(float range, float y) {
    const float x = QERand_Float(-range, range);
    const float z = QERand_Float(-range, range);
    return QEVector(x, y, z);
}

} // namespace

float Zu::EntrySplashSize(float velocityY) {
    // Rising counts as 0 and falls are capped at 1000. A fall slower than 300 makes no splash; 300
    // gives 0.125, 600 gives 0.25, and 1000 or more about 0.42, the largest size.
    float v = Clamp(velocityY, -1000.0f, 0.0f);
    if (v > -300.0f) {
        v = 0.0f;
    }
    return v / -2400.0f;
}

void Zu::UpdateEffects(QEVector3* previousPos) {
    float depth = 0.0f;
    const bool inWater = InWater(&depth, &wakeMode);
    // Out of water the depth is forced to 0, so neither the tests below nor SetLighting see a
    // leftover value.
    if (!inWater) {
        depth = 0.0f;
    }
    bEffectsInWater = inWater;
    effectsDepth = depth;
    const int state = GetState();
    if (state == STATE_VEHICLE) {
        // A ridden vehicle stirs the water round it.
        if (inWater) {
            // The ripple's height is counted from the hero's position: 50 below the water line at
            // his depth, with up to 50 of scatter to each side.
            const QEVector3 point = GetPos() + RippleOffset(50.0f, -50.0f + depth);
            if (depth < kVehicleRippleDepth) {
                wake.AddSingleRipple(point, 0.25f, QERand_Float(10.0f, 20.0f));
                WakeList::AddToDrawList(&wake, wakeMode);
            }
        }
        UpdateShockwavePosition();
        // The ride leaves out wetness, splash, breath and the knock-back checks, so a wet hero's
        // flag stays as it was until he gets off.
        return;
    }
    if (inWater && depth > kWetDepth) {
        bWet = 1;
        // Pushed forward while he is deep, so the two seconds count from the last deep frame: out
        // at 10.0, dry at 12.0.
        wetUntil.endTime = gb.gameTime + kWetTime;
    } else if (bWet && gb.gameTime >= wetUntil.endTime) {
        bWet = 0;
    }
    if (inWater && depth <= kShallowDepth) {
        const QEVector3 surface = GetPos() + QEVector(0.0f, depth, 0.0f);
        // About one call in ten adds a ripple, so a hero standing still also stirs the water a
        // little.
        if (QERand_Int(0, 10) == 0) {
            const QEVector3 at = surface + RippleOffset(20.0f, 0.0f);
            wake.AddSingleRipple(at, 0.25f, QERand_Float(10.0f, 20.0f));
        }
        // The trail needs a depth between 20 and 85 and a moving or surface-swimming hero.
        if (depth > kWakeDepth && (state == STATE_MOVE || state == STATE_WATER_SURFACE)) {
            wake.AddNextPoint(surface, 0.25f, 40.0f);
        }
    }
    // Queued out of water too, so ripples already made go on being drawn after he leaves.
    WakeList::AddToDrawList(&wake, wakeMode);
    if (inWater) {
        SpawnSplash(previousPos, depth);
    }
    UpdateBubbles();
    if (pCollisionObject) {
        // The contacts tested are those the collision object holds from its latest move.
        CheckForKnockBack(pCollisionObject->floor, 0.0f);
        CheckForKnockBack(pCollisionObject->wall, 1.0f);
        CheckForKnockBack(pCollisionObject->roof, 1.0f);
    }
    UpdateShockwavePosition();
}

void Zu::UpdateBubbles() {
    // Under water the hero breathes out in the second half of every
    // three-second cycle.
    if (bubbleTimer < 0.0f) {
        bubbleTimer = kBubbleCycle;
    } else {
        bubbleTimer -= gUpdateTimeDelta;
    }
    if (GetMedium() != MEDIUM_UNDER_WATER || bubbleTimer >= 0.5f * kBubbleCycle) {
        return;
    }
    // A rate of 0 breathes on each call in the active half; a larger rate makes it rarer, 4 giving
    // about one call in four. The 0 is tested first, so no random number is drawn for it.
    if (bubbleRate != 0 && QERand_Int(0, bubbleRate) != 0) {
        return;
    }
    const QEVector3 head = GetNodePos(NODE_HEAD);
    for (int i = 0; i < bubbleCount; i++) {
        const QEVector3 at = head + QERand_Vector(QEVector(-10.0f, -10.0f, -10.0f), QEVector(10.0f, 10.0f, 10.0f));
        const float size = QERand_Float(1.0f, 2.5f);
        // The bubble's own height stands in if the lookup writes no surface.
        float surface = at.y;
        PXWaterVolume::IsWithin(at, &surface, nullptr);
        if (pBubblePS && gHeroBody.BubbleSpawn) {
            gHeroBody.BubbleSpawn(pBubblePS, at, size, surface, 4.5f, 0.0f);
        }
    }
    if (pBubblePS && gHeroBody.BubblePlaySound) {
        // One sound for the whole burst, outside the loop.
        gHeroBody.BubblePlaySound(pBubblePS, nullptr);
    }
}

void Zu::SpawnSplash(QEVector3* previousPos, float depth) {
    // Only on the frame the hero goes from shallower than 20 to deeper.
    const float drop = GetPos().y - previousPos->y;
    if (!(depth > kWakeDepth && depth + drop < kWakeDepth)) {
        return;
    }
    const float s = EntrySplashSize(velocity.y);
    // A slow wade across the line ends here, with neither splash nor sound.
    if (s == 0.0f) {
        return;
    }
    if (gCharacterServices.SpawnWaterSplash) {
        gCharacterServices.SpawnWaterSplash(GetPos() + QEVector(0.0f, depth, 0.0f), s, 1.0f);
    }
    QEVector3 at = GetPos();
    // The size is scaled to a whole number from 0 to 255: 0.25 gives 63. The sound doesn't depend
    // on the splash service being there.
    PXSound_Play3d(kSplashSound, &at, 0, (int)(255.0f * Clamp(s, 0.0f, 1.0f)), 0.0f, false);
}

void Zu::SetLighting() {
    // The base goes first, since light 0 is then replaced; in the other order its lighting could
    // overwrite the ripple light.
    Hero::SetLighting();
    View* view = View::GetCurrent();
    LevelInfo* level = Level::GetCurrentLevel();
    // The water flag and depth are those of the last UpdateEffects, so that must run before this
    // for the light to match the hero's place.
    if (!bEffectsInWater || effectsDepth > kShallowDepth || !view || !level) {
        return;
    }
    // The light off the rippling surface. The wobble is a function of the
    // time and takes no draw from the shared generator.
    const float t = gb.gameTime;
    // The two rates differ slightly, so the direction wanders and doesn't trace one fixed circle.
    QEVector3 dir = QEVector(sinf(8.5f * t), 1.0f, cosf(8.1f * t));
    const float w = fabsf(QERand_Wobble(t / 1.2f));
    // The floor of 0.175 keeps the light from going out when the wobble passes through zero.
    const float k = w > 0.175f ? w : 0.175f;
    // A copy is scaled, so the level's own colour stays whole and the dimming doesn't build up
    // from frame to frame.
    QEVector4 colour = level->lights.col[0];
    colour.x *= k;
    colour.y *= k;
    colour.z *= k;
    colour.w *= k;
    view->SetLightDirection(0, &dir);
    view->SetLightColor(0, &colour);
}

void Zu::DisplayGeneralParticles() {
    if (!pGeneralParticles || !gHeroEffects.GeneralParticlesSpawn) {
        return;
    }
    // Forward is the negative Z axis; without a matrix the world's negative Z stands in.
    const QEVector3 forward = pLocalToWorld ? -*pLocalToWorld->ZAxis3() : QEVector(0.0f, 0.0f, -1.0f);
    const float size = QERand_Float(1.0f, 2.5f);
    gHeroEffects.GeneralParticlesSpawn(pGeneralParticles, GetCollideCentre(), forward * kSparkleSpeed, size);
}

void Zu::SetWarpFlowerLaunch() {
    // The colour is set at launch, and SetWarpFlowerLand doesn't touch it: the landing sparkles
    // have whichever colour was set last.
    if (pGeneralParticles && gHeroEffects.GeneralParticlesSetColour) {
        gHeroEffects.GeneralParticlesSetColour(pGeneralParticles, 0);
    }
}

void Zu::SetWarpFlowerLand() {
    bWarpFlowerLand = 1;
    warpFlowerLandTime = gb.gameTime + kWarpLandSparkleTime;
}

void Zu::SetPieBonusCollected() {
    bPieBonus = 1;
    // Collecting again while it runs restarts the half second and doesn't add to it.
    pieBonusTime = gb.gameTime + kPieSparkleTime;
    if (pGeneralParticles && gHeroEffects.GeneralParticlesSetColour) {
        gHeroEffects.GeneralParticlesSetColour(pGeneralParticles, 1);
    }
}

void Zu::UpdateParticleEffects() {
    // Pointers, because an ended effect clears the member itself. The two run independently, so
    // with both active two particles are emitted in a call.
    u8* flags[2] = {&bWarpFlowerLand, &bPieBonus};
    const float ends[2] = {warpFlowerLandTime, pieBonusTime};
    for (int i = 0; i < 2; i++) {
        if (!*flags[i]) {
            continue;
        }
        if (gb.gameTime < ends[i]) {
            DisplayGeneralParticles();
        } else {
            *flags[i] = 0;
        }
    }
}

void Zu::EmitNoDamage(QEVector3 pos) {
    if (pEffectsProp) {
        pEffectsProp->EmitNoDamage(pos);
    }
}

void Zu::EmitHit(QEVector3 pos) {
    if (pEffectsProp) {
        pEffectsProp->EmitHit(pos);
    }
}

void Zu::SetGlowVisible(bool bOn) {
    if (pEffectsProp && pEffectsProp->pGlow) {
        // Changes visibility alone; turning the glow on and off stays with UpdateVorrachGlow.
        pEffectsProp->pGlow->bVisible = bOn;
    }
}

void Zu::EffectsPropEvent(int event) {
    ZuEffectsProp* fx = pEffectsProp;
    if (!fx) {
        return;
    }
    const int L = ZuEffectsProp::LEFT, R = ZuEffectsProp::RIGHT;
    switch (event) {
    case EVENT_TRAIL_ON:
        // No hand trail starts while the boomerangs are away. Turning off has no such test, so a
        // trail begun before the throw can still be ended.
        if (!(abilities & ZU_ABILITY_RANGS_AWAY)) {
            fx->SetHandTrail(L, true);
            fx->SetHandTrail(R, true);
        }
        break;
    case EVENT_TRAIL_OFF:
        fx->SetHandTrail(L, false);
        fx->SetHandTrail(R, false);
        break;
    case EVENT_C_TRAIL_ON:
    case EVENT_C_TRAIL_OFF:
        // The on and off events share one case, and the comparison supplies the switch: this pair
        // sets both hands, the next two pairs one hand each.
        fx->SetMaterialTrail(L, event == EVENT_C_TRAIL_ON);
        fx->SetMaterialTrail(R, event == EVENT_C_TRAIL_ON);
        break;
    case EVENT_LC_TRAIL_ON:
    case EVENT_LC_TRAIL_OFF:
        fx->SetMaterialTrail(L, event == EVENT_LC_TRAIL_ON);
        break;
    case EVENT_RC_TRAIL_ON:
    case EVENT_RC_TRAIL_OFF:
        fx->SetMaterialTrail(R, event == EVENT_RC_TRAIL_ON);
        break;
    case EVENT_BREATH:
        fx->EmitBreath();
        break;
    default:
        break;
    }
}
