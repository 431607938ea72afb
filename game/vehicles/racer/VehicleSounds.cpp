// The sound and small-effect side of every land vehicle: the looping
// engine, skid, terrain, wall-scrape and extra sounds, the one-shot
// power-up and collision sounds with their cool-down, the collide message
// that lets a touched prop play its own sound, the wake on water and the
// grass pushed aside. Everything plays at the sound position, copied once
// a frame. Main thread only.
#include <cmath>

#include "engine/core/System_GC.h"
#include "engine/render/grass/QEGrass.h"
#include "engine/render/model/Model.h"
#include "framework/PXWaterVolume.h"
#include "framework/sound/PXSound.h"
#include "game/actors/BoxCollisionObject.h"
#include "game/effects/trails/Wakes.h"
#include "game/flow/services/GameGlobals.h"
#include "game/vehicles/land/Vehicle.h"
#include "game/vehicles/land/VehicleMessages.h"

namespace {

// Turns the vehicle's physics and contact state into sound once a frame through UpdateSounds. The
// position is set first, then the one-shots are checked, then the loops are fed. A null fader
// pointer means the descriptor has that loop switched off. SoundMessage and CheckForCollisionSound
// share bCollideMsgSent and nextCollisionSoundTime, so a hit reported by message also holds back
// the vehicle's own check. The wake and grass methods stand apart from this path.
constexpr float kCollisionCoolDown = 0.5f;
// Bridges short gaps in wall contact: after a last scrape at 10.0 s, bScraping can be cleared from
// 10.2 s on.
constexpr float kScrapeHold = 0.2f;
// Above this horizontal speed a contact crunches or scrapes.
constexpr float kLoudContactSpeed = 200.0f;
constexpr unsigned kWaterMaterial = 512;
// Bits of a prop's searchMask. A touched prop with either one gets the collide message, but this
// vehicle plays no crunch of its own for it.
constexpr u32 kPropRaceVehicle = 0x400;
constexpr u32 kPropEnemy = 0x8;

// Height is left out, so a fast fall straight down counts as standing still. A velocity of 300 in
// x and 400 in z gives 500.
float HorizontalSpeed(const VehiclePhysicsObject* p) {
    return sqrtf(p->velocity.x * p->velocity.x + p->velocity.z * p->velocity.z);
}

// Materials 0 and 1 are the plain walls that make no scrape.
bool PlainWall(u32 material) { return material == 0 || material == 1; }

} // namespace

void Vehicle::CreateSoundPlayers() {
    const VehicleSoundSettings& s = GetDescriptor()->sounds;
    // Cleared first, so a loop the settings leave out ends up null. The pointers aim at members of
    // the vehicle and own nothing.
    pEngineFader = pSkidFader = pExtraFader = nullptr;
    pTerrainFader = pScrapeFader = nullptr;
    if (s.bEngineSound) {
        engineFader.Init(s.engineSoundFadeIn, s.engineSoundFadeOut);
        pEngineFader = &engineFader;
    }
    if (s.bSkidSound) {
        skidFader.Init(s.skidSoundFadeInTime, s.skidSoundFadeOutTime);
        pSkidFader = &skidFader;
    }
    if (s.bTerrainSound) {
        // The terrain and scrape faders are given their event here; the engine, skid and extra
        // ones receive theirs with each Update.
        terrainFader.Init(s.terrainSoundEvent, s.terrainSoundFadeInTime, s.terrainSoundFadeOutTime, this, true);
        pTerrainFader = &terrainFader;
    }
    // The event itself is the switch: 0 means no scrape loop.
    if (s.sndWallScrape != 0) {
        scrapeFader.Init(s.sndWallScrape, s.wallScrapeFadeInTime, s.wallScrapeFadeOutTime, this, true);
        pScrapeFader = &scrapeFader;
    }
    if (s.bExtraLoopingSound) {
        extraFader.Init(0.25f, 0.25f);
        pExtraFader = &extraFader;
    }
}

// The pointers stay set, so a later UpdateSounds would go on feeding the same faders.
void Vehicle::StopSoundPlayers() {
    PXSoundFader* faders[3] = {pEngineFader, pSkidFader, pExtraFader};
    for (PXSoundFader* f : faders) {
        if (f) {
            f->Reset();
        }
    }
    if (pTerrainFader) {
        pTerrainFader->Stop();
    }
    if (pScrapeFader) {
        pScrapeFader->Stop();
    }
}

void Vehicle::SoundMessage(QEMessage* message) {
    if (message->id == MSG_VEHICLE_COLLIDE) {
        PXSound_Play3d(GetDescriptor()->sounds.sndVehicleCollision, &soundPosition, 0, CalculateCollisionVolume(),
                       0.0f, false);
        // Marks this contact as already reported, so CheckForCollisionSound does not send a
        // collide message back.
        bCollideMsgSent = 1;
        nextCollisionSoundTime = gb.gameTime + kCollisionCoolDown;
    } else if (message->id == MSG_LEAVING_UPDATE) {
        StopSoundPlayers();
    }
}

void Vehicle::UpdateSounds() {
    // The collision, scrape and terrain methods below read pPhysics unchecked and rely on this
    // return.
    if (!pPhysics) {
        return;
    }
    SetSoundPosition();
    CheckForPowerUpSound();
    CheckForCollisionSound();
    UpdateEngineSounds();
    UpdateSkidSounds();
    UpdateTerrainSounds();
    UpdateExtraLoopingSounds();
}

// Plays once per boost. The flag is rearmed only when the boost time has run out, so a boost
// renewed before then stays silent.
void Vehicle::CheckForPowerUpSound() {
    if (boostTimeLeft > 0.0f) {
        if (!bPowerUpSoundPlayed) {
            PXSound_Play3d(GetDescriptor()->sounds.sndPowerUp, &soundPosition, 0, -1, 0.0f, true);
            bPowerUpSoundPlayed = 1;
        }
    } else {
        bPowerUpSoundPlayed = 0;
    }
}

int Vehicle::CalculateCollisionVolume() const {
    const float s = pPhysics ? HorizontalSpeed(pPhysics) : 0.0f;
    const float full = GetDescriptor()->sounds.maxColVolSpeed;
    // With a full speed of 1000, a speed of 500 gives 127. At or above full speed the result is
    // -1. A full speed of 0 also ends there, so there is no division by zero.
    if (s < full) {
        return (int)(s / full * 255.0f);
    }
    return -1;
}

void Vehicle::CheckForCollisionSound() {
    const VehicleSoundSettings& s = GetDescriptor()->sounds;
    const float h = HorizontalSpeed(pPhysics);
    if (gb.gameTime >= nextCollisionSoundTime && h > s.sndCollisionMinSpeed && pBoxCollision) {
        if (!pBoxCollision->HasHitWall()) {
            // Rearms the collide message once the wall contact has ended. This happens only while
            // the vehicle is fast enough and the cool-down is over.
            bCollideMsgSent = 0;
        } else {
            QECollisionResult* r = &pBoxCollision->wall.results[0];
            QEProp* prop = r->GetProp();
            bool bPlay = false;
            if (prop) {
                if (!bCollideMsgSent) {
                    VehicleCollideMsg m;
                    prop->Message(&m);
                    nextCollisionSoundTime = gb.gameTime + kCollisionCoolDown;
                    bCollideMsgSent = 1;
                }
                // A prop without a descriptor counts as an ordinary one and can crunch.
                const u32 type = prop->pDescriptor ? prop->pDescriptor->searchMask : 0;
                if (!(type & (kPropRaceVehicle | kPropEnemy))) {
                    bPlay = !bScraping && h > kLoudContactSpeed;
                    // The cool-down restarts even if nothing plays, as when the vehicle is
                    // scraping or no faster than kLoudContactSpeed.
                    nextCollisionSoundTime = gb.gameTime + kCollisionCoolDown;
                }
            } else if (!(s.bSndWallColCheck && PlainWall(r->collisionFlags))) {
                bPlay = !bScraping && h > kLoudContactSpeed;
                nextCollisionSoundTime = gb.gameTime + kCollisionCoolDown;
            }
            if (bPlay) {
                PXSound_Play3d(s.sndCollision, &soundPosition, r->collisionFlags, CalculateCollisionVolume(), 0.0f,
                               false);
            }
        }
    }
    // Kept last because it sets bScraping. The tests above must see the previous frame's value, or
    // the first touch of a wall would already count as scraping and make no crunch.
    UpdateWallScrapingSounds();
}

// Returns the wall's material, or 0 when there is no loud scrape this frame. During the hold it
// returns 0 while bScraping is still set, so the flag, not the result, tells whether to play.
unsigned Vehicle::IsScrapingWall() {
    const bool bWall = pBoxCollision && pBoxCollision->HasHitWall();
    if (bWall && HorizontalSpeed(pPhysics) > kLoudContactSpeed) {
        const u32 m = pBoxCollision->wall.results[0].collisionFlags;
        if (PlainWall(m)) {
            return 0;
        }
        bScraping = 1;
        scrapeEndTime = gb.gameTime + kScrapeHold;
        return m;
    }
    if (gb.gameTime >= scrapeEndTime) {
        bScraping = 0;
    }
    return 0;
}

void Vehicle::UpdateWallScrapingSounds() {
    // Called before the fader test because the collision check needs bScraping even on a vehicle
    // without a scrape loop.
    const unsigned m = IsScrapingWall();
    if (!pScrapeFader) {
        return;
    }
    if (bScraping) {
        pScrapeFader->Update(m, &soundPosition, true, CalculateCollisionVolume());
    } else {
        pScrapeFader->FadeOut();
    }
}

void Vehicle::UpdateEngineSounds() {
    if (pEngineFader) {
        pEngineFader->Update(GetDescriptor()->sounds.engineSoundEvent, true, bEngineOn != 0, nullptr, &soundPosition,
                             0, engineVolume);
    }
}

void Vehicle::UpdateSkidSounds() {
    if (!pSkidFader) {
        return;
    }
    const VehicleSoundSettings& s = GetDescriptor()->sounds;
    // Refreshed only on vehicles that have a skid fader.
    bSkidding = VehicleIsSkidding() ? 1 : 0;
    pSkidFader->Update(s.skidSoundEvent, true, bSkidding != 0, nullptr, &soundPosition, 0, s.normalSkidVol);
}

void Vehicle::UpdateTerrainSounds() {
    if (!pTerrainFader) {
        return;
    }
    const VehicleSoundSettings& s = GetDescriptor()->sounds;
    const float h = HorizontalSpeed(pPhysics);
    const float maxSpeed = GetDescriptor()->pPhysics->maxSpeed;
    if (maxSpeed > 0.0f) {
        // With a minimum of 0.8 and an addition of 0.4, half the maximum speed gives a pitch of
        // 1.0. Nothing caps it above maximum speed.
        pTerrainFader->AdjustPitch(s.terrainSoundMinPitch + s.terrainSoundAdditionalPitch * h / maxSpeed);
    }
    const bool bInWaterNow = pPhysics->HasFlag(VehiclePhysicsObject::FLAG_IN_WATER);
    const bool bPlay = h >= s.terrainSoundVehicleMinSpeed &&
                       (pPhysics->HasFlag(VehiclePhysicsObject::FLAG_ON_FLOOR) || bInWaterNow);
    // Without a collision object the fader's current material is passed back, so the terrain sound
    // does not change.
    unsigned material = pBoxCollision ? pBoxCollision->GetFloorMaterialID() : pTerrainFader->GetCurrentMatID();
    // Water overrides whatever floor lies beneath it, so this must follow the floor lookup.
    if (bInWaterNow) {
        material = kWaterMaterial;
    }
    pTerrainFader->Update(material, nullptr, bPlay, terrainVolume);
}

void Vehicle::UpdateExtraLoopingSounds() {
    if (pExtraFader) {
        pExtraFader->Update(GetDescriptor()->sounds.extraLoopingSoundEvent, true, bExtraOn != 0, nullptr,
                            &soundPosition, 0, -1);
    }
}

// Not part of UpdateSounds; the rail ride calls it, for one. At a standstill the pitch is the
// descriptor's minimum.
void Vehicle::UpdateEngineSoundPitchMoving() {
    if (!pEngineFader || !pPhysics) {
        return;
    }
    const VehicleSoundSettings& s = GetDescriptor()->sounds;
    const float maxSpeed = GetDescriptor()->pPhysics->maxSpeed;
    if (maxSpeed > 0.0f) {
        PXSound_SetPitch(pEngineFader->player.handle,
                         s.engineSoundMinPitch + s.engineSoundAdditionalPitch * HorizontalSpeed(pPhysics) / maxSpeed);
    }
}

bool Vehicle::VehicleIsSkidding() const {
    const VehicleSoundSettings& s = GetDescriptor()->sounds;
    if (!pPhysics || !pBoxCollision || !pLocalToWorld) {
        return false;
    }
    if (HorizontalSpeed(pPhysics) < s.minSkidSpeed || pBoxCollision->HasHitWall() || !pBoxCollision->HasHitFloor()) {
        return false;
    }
    const QEVector3 v = Normalise(pPhysics->velocity);
    const QEVector3 x = Normalise(-*pLocalToWorld->XAxis3());
    // The share of the motion that points sideways, from -1 to 1. A minSkidTurnValue of 0.5 means
    // sliding at least 30 degrees off the vehicle's axis, to either side.
    const float d = v.Dot(x);
    return d >= s.minSkidTurnValue || d <= -s.minSkidTurnValue;
}

void Vehicle::UpdateWake() {
    int inWater = 0;
    for (int i = 0; i < 3; i++) {
        bInWater[i] = PXWaterVolume::IsWithin(refPointPos[i], nullptr, nullptr) ? 1 : 0;
        inWater += bInWater[i];
    }
    // All three reference points must be in water; with one or two only their own flags are set
    // and no wake is added.
    bOnWater = inWater == 3 ? 1 : 0;
    if (bOnWater && pWake && pLocalToWorld) {
        // White stands in when there is no model to take the colour from.
        QEVector4 colour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
        if (pModel) {
            colour = QEVector(pModel->colour[0], pModel->colour[1], pModel->colour[2], pModel->colour[3]);
        }
        pWake->Add(GetPos() + QEVector(0.0f, 1.0f, 0.0f), GetDir(), colour, 1.0f, false);
    }
}

void Vehicle::UpdateGrassPushAway() {
    const float radius = GetDescriptor()->collision.radius;
    const float r = radius > 1.1f ? radius : 1.1f;
    QEVector3 sphere = GetPos();
    // The radius travels in w, so it is set again after the second position is copied in below.
    sphere.w = r;
    QEGrass_SetPushAwaySphere(sphere, 0);
    if (pBoxCollision) {
        sphere = pBoxCollision->GetPos();
        sphere.w = r;
        QEGrass_SetPushAwaySphere(sphere, 1);
    }
}
