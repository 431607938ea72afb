/*
 * Connects gameplay code to the effects by filling shared records of function pointers.
 * Effects_Install does the filling; many entries point straight at functions of the effect
 * modules, while the small adapters in the unnamed namespace turn a general QEProp or descriptor
 * pointer into the concrete effect type. The adapters take the effect pointer from the caller or
 * read it from gb at the time of the call, and a null one makes the call do nothing. Their casts
 * are unchecked, so a caller must hand in a prop of the type the entry expects.
 */
#include "game/effects/base/EffectServices.h"

#include "game/actors/CharacterServices.h"
#include "game/effects/screen/Exclamation.h"
#include "game/effects/impacts/Explosion.h"
#include "game/effects/particles/FootParticles.h"
#include "game/effects/screen/LensFlare.h"
#include "game/effects/screen/ScreenEffects.h"
#include "game/effects/impacts/ShockWave.h"
#include "game/effects/screen/Shadow.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/effects/areas/TimeDistortion.h"
#include "game/effects/trails/Trails.h"
#include "game/effects/particles/WaterSplash.h"
#include "game/effects/weather/Weather.h"
#include "game/effects/hits/DeathGhost.h"
#include "game/effects/hits/HitFX.h"
#include "game/effects/hits/SootSpawner.h"
#include "game/effects/trails/Wakes.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/pickups/Crate.h"
#include "game/props/base/PropEffects.h"
#include "game/props/mission/TriggerProp.h"

namespace {

// The smoke props that owners request by name are smoke members of the
// family ("BlackSmokePS" and the sections aliasing it).
void SpawnSmoke(QEProp* smoke, const QEVector3& pos, const QEVector3& velocity, float size) {
    // The new particle is not handed back, so an owner cannot tell whether the smoke had room for
    // it.
    if (smoke) {
        FamilyParticles_Spawn((QEParticleSystem*)smoke, pos, velocity, size);
    }
}

// The smoke is culled and ranged by its owner's place; its particles stay
// in the world.
void AttachSmoke(QEProp* smoke, Matrix* matrix) {
    // The smoke keeps the pointer, not a copy, so it follows the owner as the matrix changes. The
    // matrix must therefore stay alive for as long as the smoke uses it. A null matrix leaves the
    // earlier attachment as it was.
    if (smoke && matrix) {
        smoke->pLocalToWorld = matrix;
    }
}

// Takes a splash type rather than a placed prop: the descriptor does the spawning itself. With a
// null type there is no splash.
void SpawnPropSplash(QEPropDescriptor* splashType, const QEVector3& pos, float scale, float speed) {
    if (splashType) {
        ((WaterSplashDescriptor*)splashType)->Spawn(pos, scale, speed);
    }
}

// Characters name no splash type of their own, so theirs is the one in gb, read at each call.
// While it is null, the check in SpawnPropSplash drops the request.
void SpawnCharacterSplash(const QEVector3& pos, float scale, float speed) {
    SpawnPropSplash(gb.pWaterSplashDesc, pos, scale, speed);
}

// The collectables' sparkle prop is the one they asked for by the name
// "SpecialPickupPS".
void SpawnPickupSparkle(QEProp* sparkles, const QEVector3& pos, const QEVector4& colour, float size) {
    if (sparkles) {
        static_cast<SpecialPickupPS*>(sparkles)->Spawn(pos, colour, size, true);
    }
}

void SpawnLetter(QEProp* letters, const QEVector3& pos, float scale) {
    // The letters live in the system's own space.
    if (NuvexLetterPS* ps = static_cast<NuvexLetterPS*>(letters)) {
        // Takes the system's place off the world position: at x 120, with the system at x 100, the
        // letter gets local x 20. Rotation and scale of the matrix are not undone here.
        QEVector3 local = pos - *ps->matrix.Translation3();
        // Set after the subtraction, which would not leave a point's w of 1.
        local.w = 1.0f;
        ps->SpawnParticle(local, scale);
    }
}

// The crates' fire, sparks and shock-wave event.
bool SpawnCrateFire(QEProp* fire, const QEVector3& pos, float angle, const QEVector3& velocity, float life) {
    // The result tells the crate whether a flame really exists: false without a fire prop or when
    // the system gives no particle, true once one has been spawned.
    if (!fire) {
        return false;
    }
    QEParticle* p = FamilyParticles_Spawn((QEParticleSystem*)fire, pos, velocity, 1.0f);
    if (!p) {
        return false;
    }
    // Angle and age can be set only now, because the spawn call takes neither and the particle
    // must exist first.
    p->rotation = angle;
    FamilyExtra(p)->age = 0.0f;
    (void)life;
    return true;
}

// The matrix is shared by pointer and must outlive its use by the fire, while the box is copied
// into the fire's own volume. A fire without a volume still gets the matrix.
void SetupCrateFire(QEProp* fire, Matrix* matrix, const BoundingVolume& box) {
    if (fire && matrix) {
        fire->pLocalToWorld = matrix;
        if (fire->pBoundingVolume) {
            *fire->pBoundingVolume = box;
        }
    }
}

// Only stores what the wave is to send and to whom; the wave is started through another entry,
// StartShockWave.
void SetCrateShockWaveMessage(QEProp* shockWave, int targetId, int messageId) {
    if (shockWave) {
        static_cast<ShockWave*>(shockWave)->SetMessage(targetId, messageId, nullptr);
    }
}

void SpawnCrateSpark(QEProp* sparks, const QEVector3& pos) {
    if (sparks) {
        static_cast<SparkPS*>(sparks)->Spawn(pos, nullptr);
    }
}

// Sets the whole spark system up, not a single spark, so it affects later SpawnCrateSpark calls on
// the same prop. Of the acceleration only y is written; x and z keep their values. Unlike in
// SetupCrateFire, a null matrix is stored too.
void SetupCrateSparks(QEProp* sparks, Matrix* matrix, float floor, float scale, float gravity, float maxAge) {
    if (!sparks) {
        return;
    }
    SparkPS* ps = static_cast<SparkPS*>(sparks);
    ps->pLocalToWorld = matrix;
    ps->floorHeight = floor;
    ps->strength = scale;
    ps->acceleration.y = gravity;
    ps->SetMaxParticleAge(maxAge);
}

} // namespace

// Plain assignments, so a second call would store the same pointers again. A function added to one
// of the records does nothing for its callers until it is assigned here, and its signature must
// match the record's entry.
void Effects_Install() {
    gPropEffectServices.SpawnExplosion = Explosion_ServiceSpawn;
    gPropEffectServices.StartShockWave = ShockWave_ServiceStart;
    gPropEffectServices.SpawnSmoke = SpawnSmoke;
    gCrateServices.SpawnFire = SpawnCrateFire;
    gCrateServices.SetupFire = SetupCrateFire;
    gCrateServices.SetShockWaveMessage = SetCrateShockWaveMessage;
    gCrateServices.SpawnSpark = SpawnCrateSpark;
    gCrateServices.SetupSparks = SetupCrateSparks;
    gPropEffectServices.AttachSmoke = AttachSmoke;
    gPropEffectServices.SpawnWaterSplash = SpawnPropSplash;
    gPropEffectServices.SpawnPickupSparkle = SpawnPickupSparkle;
    gPropEffectServices.SpawnLetter = SpawnLetter;
    // Same entry name as in the props' record but a different function: props pass their splash
    // type, characters rely on the one in gb.
    gCharacterServices.SpawnWaterSplash = SpawnCharacterSplash;
    gPropEffectServices.CreateTrail = GlideTrail_ServiceCreate;
    gPropEffectServices.ClearTrail = GlideTrail_ServiceClear;
    gPropEffectServices.SetTrailActive = GlideTrail_ServiceSetActive;
    gPropEffectServices.UpdateTrail = GlideTrail_ServiceUpdate;
    gPropEffectServices.DrawTrail = GlideTrail_ServiceDraw;
    gPropEffectServices.DestroyTrail = GlideTrail_ServiceDestroy;
    gPropEffectServices.EmitGroundParticles = FootParticles_ServiceEmitGround;
    gPropEffectServices.SpawnHitEffect = HitFX_ServiceSpawn;
    gPropEffectServices.SpawnSoot = SootSpawner_ServiceSpawn;
    gCharacterServices.EmitGhost = DeathGhost_ServiceEmit;
    gCharacterServices.EmitFootStep = FootParticles_ServiceEmitFootStep;
    gEffectServices.WakeListInit = WakeList_ServiceInit;
    gEffectServices.WakeListDraw = WakeList_ServiceDraw;
    gEffectServices.WakeListReset = WakeList_ServiceReset;
    gEffectServices.WakeListFlags = WakeList_ServiceFlags;
    // The level-wide marker ("Exclamation") over a trigger's hero.
    gTriggerPropServices.ExclamationSpawn = [](int kind, QEVector3* tracked, float heightOffset) {
        // gb.pExclamation is looked up when the marker is wanted, not at installation, so the
        // entry can be installed before the marker prop exists and follows a later change of it.
        if (gb.pExclamation && tracked) {
            static_cast<Exclamation*>(gb.pExclamation)->Spawn(kind, tracked, heightOffset);
        }
    };
    // No handle is returned by the spawn entry, so the tracked position's address is what tells
    // the marker which one to stop.
    gTriggerPropServices.ExclamationStop = [](QEVector3* tracked, bool fadeOut) {
        if (gb.pExclamation && tracked) {
            static_cast<Exclamation*>(gb.pExclamation)->Stop(tracked, fadeOut);
        }
    };
    // These two have install functions of their own, called from here so that one call of
    // Effects_Install covers them as well.
    TimeDistortion_Install();
    Weather_Install();
    gEffectServices.LetterBoxInit = LetterBox_Init;
    gEffectServices.LetterBoxDeinit = LetterBox_Deinit;
    gEffectServices.LetterBoxActivate = LetterBox_Activate;
    gEffectServices.LetterBoxIsIn = LetterBox_IsIn;
    gEffectServices.LetterBoxUpdate = LetterBox_Update;
    gEffectServices.LetterBoxDraw = LetterBox_Draw;
    gEffectServices.UWWobbleView = UWWobbleView;
    gEffectServices.UWDisableWobble = UWDisableWobble;
    gEffectServices.ShadowDraw = Shadow_Draw;
    gEffectServices.ShadowInit = Shadow_ServiceInit;
    gEffectServices.ShadowSetVisible = Shadow_ServiceSetVisible;
    gEffectServices.ShadowDeinit = Shadow_ServiceDeinit;
    gEffectServices.LensFlareCreate = LensFlare_ServiceCreate;
    gEffectServices.LensFlareDestroy = LensFlare_ServiceDestroy;
    gEffectServices.LensFlareUpdate = LensFlare_ServiceUpdate;
    gEffectServices.LensFlareDraw = LensFlare_ServiceDraw;
    gEffectServices.LensFlareEnable = LensFlare_ServiceEnable;
}
