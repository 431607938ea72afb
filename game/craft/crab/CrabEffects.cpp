// The crab's effects and sounds: splashes at the water's edges, bubbles
// under water, the fan and its froth, the engine loop, the terrain sound
// that follows the floor, and scraping with dust while it rolls over.
#include <algorithm>
#include <cmath>

#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/core/math/QERand.h"
#include "framework/PXWaterVolume.h"
#include "framework/sound/PXSound.h"
#include "game/craft/crab/CrabMersible.h"
#include "game/craft/crab/CrabParticles.h"
#include "game/effects/particles/FootParticles.h"
#include "game/effects/particles/LiquidParticles.h"
#include "game/effects/particles/WaterSplash.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// The sound ids share this enum with floor values. FLOOR_SOFT is compared with the floor's whole
// collisionFlags, so a floor with any further bit set does not count as soft. The two TERRAIN
// values replace those flags when the terrain sound is chosen by water state.
enum {
    SOUND_ENGINE = 1350,
    SOUND_DRY_SCRAPE = 1365,
    SOUND_ENTER_FAST = 1368,
    SOUND_GO_UNDER = 1369,
    SOUND_LEAVE_WATER = 1370,
    SOUND_WET_SCRAPE = 1373,
    FLOOR_SOFT = 64,
    TERRAIN_SURFACE = 512,
    TERRAIN_UNDER_WATER = 2,
};
const f32 kEdge = 50.0f;
const f32 kFastEntry = 700.0f;
const f32 kFastCrossing = 200.0f;
const f32 kSplashHeight = 0.7f;
const f32 kBurstEvery = 6.0f;
const f32 kSingleEvery = 0.4f;
const f32 kTwoPi = 6.2831853f;
const f32 kPi = 3.14159265f;

void Splash(const QEVector3& at, f32 size) {
    if (gb.pWaterSplashDesc) {
        static_cast<WaterSplashDescriptor*>(gb.pWaterSplashDesc)->Spawn(at, size, kSplashHeight);
    }
}

} // namespace

// Finds crossings by comparing this update's depth with previousWaterDepth, so it must run while
// that still holds the earlier depth. At most one branch runs per call, and the shallow entry is
// tested first.
void CrabMersible::UpdateWaterEffects() {
    const f32 vy = std::fabs(body.velocity.y);
    const f32 speed = body.velocity.Magnitude();
    const QEVector3 at = QEVector(body.position.x, waterSurfaceHeight, body.position.z);
    // One side of the test is strict and the other is not, so stopping exactly on the edge cannot
    // fire twice: 49 to 50 does nothing, then 50 to 51 counts as the entry.
    if (waterDepth > kEdge && previousWaterDepth <= kEdge) {
        if (vy > kFastEntry) {
            PXSound_Play3d(SOUND_ENTER_FAST, &body.position);
            // The splash is placed at surface height, not at the body. A total speed of 900 gives
            // a size of 0.4 + 0.6 = 1.0.
            Splash(at, 0.4f + speed / 1500.0f);
        }
    } else if (waterDepth > kDeepWater && previousWaterDepth <= kDeepWater) {
        if (vy > kFastCrossing) {
            PXSound_Play3d(SOUND_GO_UNDER, &body.position);
            Splash(at, 0.3f + speed / 1500.0f);
            // Together these two make UpdateBubbles release a burst on its next pass in deep
            // enough water, then run its burst timer eleven times as fast for a second.
            splashTime = 1.0f;
            bubbleBurstTime = 0.0f;
        }
    } else if (waterDepth < kEdge && previousWaterDepth >= kEdge) {
        if (vy > kFastCrossing) {
            PXSound_Play3d(SOUND_LEAVE_WATER, &body.position);
            Splash(at, 0.3f + speed / 1500.0f);
            splashTime = 1.0f;
            bubbleBurstTime = 0.0f;
        }
    }
}

// Picks a new random point on every call, up to 20 units to the side and up or down, and 15 to 25
// along the craft's Z axis. Without a fan node it starts from the body position. It dereferences
// pLocalToWorld unchecked, so callers test that first.
QEVector3 CrabMersible::FanPoint() {
    Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
    const QEVector3 fan = pModel && animation && fanNode >= 0 ? pModel->GetNodeWorldPosition(fanNode) : body.position;
    return fan + *pLocalToWorld->YAxis3() * QERand_Float(-20.0f, 20.0f) +
           *pLocalToWorld->XAxis3() * QERand_Float(-20.0f, 20.0f) + *pLocalToWorld->ZAxis3() * QERand_Float(15.0f, 25.0f);
}

// The timers run down even out of the water, so bubbles that fell due there appear as soon as the
// depth passes kEdge.
void CrabMersible::UpdateBubbles(f32 dt) {
    bubbleSingleTime -= dt;
    bubbleBurstTime -= dt;
    bubbleFanTime -= dt;
    if (splashTime > 0.0f) {
        splashTime -= dt;
        // This comes on top of the normal countdown above. A full 6 second wait would take about
        // 0.55 seconds at this rate.
        bubbleBurstTime -= 10.0f * dt;
    }
    if (!(waterDepth > kEdge) || !pLocalToWorld) {
        return;
    }
    BubblePS* bubbles = static_cast<BubblePS*>(pBubbles);
    // Places one bubble on a ring 70 to 90 units around the body and 25 to 50 above its position.
    // The surface height is handed over with each spawn.
    auto bodyBubble = [&](bool bSound) {
        const f32 angle = QERand_Float(-kPi, kPi);
        const f32 reach = QERand_Float(70.0f, 90.0f);
        QEVector3 at = body.position + QEVector(std::sin(angle) * reach, QERand_Float(25.0f, 50.0f),
                                                std::cos(angle) * reach);
        if (bubbles) {
            bubbles->Spawn(at, QERand_Float(1.0f, 2.5f), waterSurfaceHeight, 4.5f, 0.0f);
            if (bSound) {
                bubbles->PlayBubbleSound(&at);
            }
        }
    };
    // A burst takes the place of a single bubble and restarts both timers, so no single follows
    // straight after it.
    if (bubbleBurstTime < 0.0f) {
        for (int i = 0; i < 10; i++) {
            bodyBubble(true);
        }
        bubbleBurstTime = kBurstEvery;
        bubbleSingleTime = kSingleEvery;
    } else if (bubbleSingleTime < 0.0f) {
        bodyBubble(false);
        bubbleSingleTime = kSingleEvery;
    }
    // The fan's timer stands apart from the two above, so its bubbles can appear in the same
    // update as a burst.
    if (bubbleFanTime < 0.0f) {
        if (pBubbleGroup) {
            static_cast<BubblePS*>(pBubbleGroup)
                ->Spawn(FanPoint(), QERand_Float(5.0f, 8.0f), waterSurfaceHeight, 0.1f, QEVector(0.0f, 100.0f, 0.0f),
                        1.0f);
        }
        for (int i = 0; i < 3; i++) {
            const QEVector3 at = FanPoint();
            if (bubbles) {
                bubbles->Spawn(at, QERand_Float(0.5f, 1.5f), waterSurfaceHeight, 0.3f, 100.0f);
            }
        }
        // Between speeds 8 and 9 the wait shrinks from 0.2 to 0.1 seconds, and outside that range
        // the clamp holds it. At 8.5 it is 0.15.
        bubbleFanTime = std::clamp(1.0f - body.velocity.Magnitude() / 10.0f, 0.1f, 0.2f);
    }
}

void CrabMersible::UpdateFan(f32 dt) {
    const f32 speed = body.velocity.Magnitude();
    fanSpeed = 3.0f + speed / 100.0f;
    // Wrapping at a full turn keeps the angle small, so adding a small step does not lose float
    // precision over a long session.
    fanAngle = std::fmod(fanAngle + fanSpeed * dt, kTwoPi);
    Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
    if (animation && fanNode >= 0) {
        Matrix roll;
        roll.SetIdentity();
        roll.SetRotationRoll(fanAngle);
        const QEVector3 origin = animation->GetNodeOrigin(fanNode);
        // This translation maps the node's origin onto itself, so the fan spins about its own hub
        // instead of circling the model's origin.
        roll.SetTranslation(origin - ApplyRotMatrix(origin, &roll));
        animation->SetNodeMatrix(fanNode, &roll, false);
    }
    if (waterType != 0 || GetState() != STATE_ON_WATER_SURFACE || body.IsGrounded() || !pLocalToWorld) {
        return;
    }
    // The froth timer only runs while the craft floats clear of the ground, as the return above
    // skips it otherwise.
    fanFrothTime -= dt;
    const f32 turn = std::fabs(turnAngle);
    if (fanFrothTime >= 0.0f || !(speed > 0.1f || turn > 0.1f)) {
        return;
    }
    CrabParticle froth;
    froth.position = FanPoint();
    // Froth weakens with the height of its start above the surface: full at or below it, 0.5 at 50
    // units up and nothing from 100.
    const f32 f = std::clamp(1.0f - 0.01f * (froth.position.y - waterSurfaceHeight), 0.0f, 1.0f);
    // The upward throw is drawn between half of h and h. At speed 400 that is 200 to 400, and a
    // slow craft still throws 150 to 300.
    const f32 h = std::clamp(speed, 300.0f, 600.0f);
    froth.velocity = *pLocalToWorld->ZAxis3() * 200.0f +
                     QEVector(QERand_Float(-50.0f, 50.0f), QERand_Float(0.5f * h, h), QERand_Float(-50.0f, 50.0f));
    froth.angle = QERand_Float(-kPi, kPi);
    froth.size = std::clamp(0.1f * speed, 6.0f, 14.0f);
    froth.spin = QERand_Float(-2.0f, 2.0f);
    // The lower limit of 0.3 applies after f, so froth from a fan high above the water still shows
    // faintly.
    froth.fade = std::clamp(f * (0.01f * speed + turn), 0.3f, 1.0f);
    CrabParticle_Spawn(pFroth, froth);
    // The timer is set, not added to, so a long frame yields one particle and no backlog.
    fanFrothTime = 0.02f;
}

// The fader is updated on every call, also when the engine should be silent, so that it learns of
// the change. Pitch follows speed: 700 gives 1.0, and the limit of 2.0 is reached at 2100.
void CrabMersible::UpdateEngine() {
    const bool bRunning = IsActive() && waterDepth < kDeepWater;
    engineFader.Update(SOUND_ENGINE, true, bRunning, this, nullptr, 0, -1);
    if (engineFader.player.handle) {
        PXSound_SetPitch(engineFader.player.handle, std::clamp(0.5f + body.velocity.Magnitude() / 1400.0f, 0.5f, 2.0f));
    }
}

void CrabMersible::UpdateTerrainSound() {
    const f32 speed = body.velocity.Magnitude();
    bool bPlaying = speed >= GetDesc()->terrainSoundMinSpeed;
    const u32 material = body.GetFloor().collisionFlags;
    f32 p;
    // Soft floors reach full pitch at speed 300, others at 650, and only soft floors fall silent
    // when the craft leaves the ground. A speed of 325 on another floor gives p = 0.5 and a pitch
    // of 0.45.
    if (material != FLOOR_SOFT) {
        p = std::min(speed / 650.0f, 1.0f);
    } else {
        p = std::min(speed / 300.0f, 1.0f);
        if (!body.IsGrounded()) {
            bPlaying = false;
        }
    }
    terrainFader.AdjustPitch(0.3f + 0.3f * p);
    const int state = GetState();
    u32 set = material;
    if (state == STATE_ON_WATER_SURFACE && !body.IsGrounded()) {
        set = TERRAIN_SURFACE;
    } else if (state == STATE_ON_GROUND_UNDER_WATER || state == STATE_IN_AIR_UNDER_WATER) {
        set = TERRAIN_UNDER_WATER;
        // Under water the sound plays whatever the speed, overriding the minimum tested above.
        bPlaying = true;
    }
    terrainFader.Update(set, nullptr, bPlaying, -1);
}

void CrabMersible::UpdateTumbling(f32 dt) {
    const f32 speed = body.velocity.Magnitude();
    const bool bRolling = IsActive() && (impactTime > 0.0f || uprightControl < 1.0f);
    const bool bOnGround = bRolling && body.IsGrounded();
    // Dry and wet exclude each other, and both are false off the ground, which lets both scrapes
    // fade out.
    const bool bDry = bOnGround && waterDepth <= kShallowWater;
    const bool bWet = bOnGround && waterDepth > kShallowWater;
    const f32 target = std::clamp(speed / 1000.0f, 0.3f, 1.0f);
    const f32 pitch = std::clamp(speed / 1600.0f, 0.5f, 1.5f);
    // Dust needs a recent impact as well, while the scraping sound also plays when uprightControl
    // alone is below 1.
    if (bDry && impactTime > 0.0f && gb.pFootParticles) {
        const QEVector4 colour = pModel ? QEVector(pModel->colour[0], pModel->colour[1], pModel->colour[2],
                                                   pModel->colour[3])
                                        : QEVector(1.0f, 1.0f, 1.0f, 1.0f);
        static_cast<FootParticleSystem*>(gb.pFootParticles)
            ->EmitStep(1, std::clamp(0.6f * speed, 0.5f, 3.0f), body.position, body.velocity, colour, 16, false, false,
                       false);
    }
    // A stopped handle reads 0, one never started PXSOUND_NO_SOUND.
    const bool bSilent = dryScrapeSound <= 0 && wetScrapeSound <= 0;
    // A scrape starting from silence opens at full volume, then moves a fifth of the way to its
    // target per call, whatever dt is. At speed 500 the target is 0.5, so it runs 1.0, 0.9, 0.82.
    scrapeVolume = bOnGround && bSilent ? 1.0f : 0.8f * scrapeVolume + 0.2f * target;
    // The kind of scrape not in use fades by 1.0 per second, so both can be heard for a moment
    // when the craft rolls into or out of water.
    dryVolume = bDry ? scrapeVolume : std::max(0.0f, dryVolume - dt);
    wetVolume = bWet ? scrapeVolume : std::max(0.0f, wetVolume - dt);
    const struct {
        s32* handle;
        f32 volume;
        int sound;
    } scrapes[2] = {{&dryScrapeSound, dryVolume, SOUND_DRY_SCRAPE}, {&wetScrapeSound, wetVolume, SOUND_WET_SCRAPE}};
    for (const auto& s : scrapes) {
        // The exact comparison works because std::max above ends the fade on exactly 0.
        if (s.volume == 0.0f) {
            PXSound_Stop(s.handle);
            continue;
        }
        // A sound that has ended while its volume is above zero is started again here. The handle
        // is tested once more below because starting may fail.
        if (*s.handle <= 0) {
            *s.handle = PXSound_Play3d(s.sound, &body.position);
        }
        if (*s.handle > 0) {
            PXSound_SetVolume(*s.handle, s.volume);
            PXSound_SetPitch(*s.handle, pitch);
        }
    }
}
