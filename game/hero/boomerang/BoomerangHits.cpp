// What a flying boomerang hits and what follows: the segment test (the
// hero's sphere, the world and props, ice crystals flown through, the
// water surface), the hit message and its sound, the turn for home, the
// element effects, the way home, and the magnet's opal collection.
#include "engine/collision/QECollision.h"
#include "engine/core/math/QEIntersect.h"
#include "engine/core/math/QERand.h"
#include "engine/render/model/Model.h"
#include "framework/sound/PXSound.h"
#include "framework/PXWaterVolume.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Hero.h"
#include "game/hero/HeroDescriptor.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangManager.h"
#include "game/hero/boomerang/BoomerangWeapon.h"
#include "game/props/base/PropMessages.h"

namespace {

// Material bits of the hit surface.
const u32 kDustyMaterial = 0x10 | 0x40;
const u32 kWaterMaterial = 0x100;
const u32 kWaterSurface = 0x200;
const u32 kHardMaterial = 0x80000 | 0x4000000;
const u32 kShattersIce = 0x20000000;
const int kSplashSound = 79;
// Both casts in RayCollide pass the same mask, so the cast after a shattered crystal skips what
// the first one skipped.
const int kRayIgnore = 0x2200;
const float kSurfaceProbe = 50.0f;
const float kExplodeRadius = 800.0f;
const int kExplodeGroupMask = 0x2000000;
const int kExplosionKind = 49;
const float kExplosionScale = 1.333f;
// Below this distance from the thrower, SpawnIceBerg refuses an iceberg unless the water is ocean,
// and SpawnIceCrystal breaks its crystal at once.
const float kNearOwner = 200.0f;
const float kArcHeight = 700.0f;
// DoDeflection puts this in flightTime, so the way home lasts equally long however far the throw
// got. An update of 0.016 advances t by 0.016 / 0.8 = 0.02.
const float kDeflectTime = 0.8f;
// Compared with t, the fraction of the flight done: from here on only a multi-target kind still
// makes rings.
const float kRingEnd = 0.95f;
const int kSparks = 7;
const int kMagnetBroadcast = 200;
const int kCollectGroupMask = 0x4000000;

// The effect and the sound take separate positions because callers show the splash at the hit
// point but play the sound from the boomerang. The sound plays even when no splash effect is
// installed.
void Splash(const QEVector3& at, const QEVector3& soundAt) {
    if (gHeroRangHits.WaterSplash) {
        gHeroRangHits.WaterSplash(at, 0.3f, 1.0f);
    }
    QEVector3 p = soundAt;
    PXSound_Play3d(kSplashSound, &p);
}

void Shatter(QEProp* prop) {
    QEMessage shatter;
    shatter.id = MSG_SHATTER;
    prop->Message(&shatter);
}

void FillExplode(ExplodeMsg* m, QEProp* source) {
    m->pSource = source;
    m->bHurtEnemies = 1;
}

// A missing prop or matrix gives a huge distance, so a thrower that cannot be located counts as
// far away and none of the near-thrower rules apply.
float DistanceTo(const QEProp* prop, const QEVector3& p) {
    return prop && prop->pLocalToWorld ? (*prop->pLocalToWorld->Translation3() - p).Magnitude() : 1e30f;
}

} // namespace

// Tests one step of the flight and fills result with the first kind of hit found, in the order
// hero, world and props, water. Callers run result->Init() first, since the hero and water
// branches set only some of its fields.
bool Boomerang::RayCollide(const QEVector3& from, const QEVector3& to, QECollisionResult* result, int mode) {
    BoomerangDescriptor* d = GetDescriptor();
    BoomerangManager* manager = pWeapon ? pWeapon->pManager : nullptr;
    // Lives until the function ends, so the early returns below need no clean-up of their own.
    QECollisionTempDisableHelper ownCollision(manager ? manager->pOwnerCollisionInfo : nullptr, false);
    // The hero's sphere only for kinds that may hit the hero.
    Hero* hero = static_cast<Hero*>(gb.GetZu());
    if (d && d->bCollideAgainstHero && hero) {
        const QEVector3 centre = hero->GetCollideCentre();
        float u = 0.0f;
        if (QECollision_RaySphereIntersection(from, to - from, centre, hero->GetCollideRadius(), &u)) {
            result->hit = 1;
            // u is the fraction along the segment: 0.25 puts the hit a quarter of the way from
            // from to to. The same fraction, not a length, goes into dist.
            result->pos = from + (to - from) * u;
            result->pos.w = 1.0f;
            result->normal = Normalise(result->pos - centre);
            result->dist = u;
            if (hero->pModel) {
                result->color = QEVector4{hero->pModel->colour[0], hero->pModel->colour[1], hero->pModel->colour[2],
                                          hero->pModel->colour[3]};
            }
            result->info = hero->GetCollisionInfo();
            return true;
        }
    }
    bool bHit = QECollision_RayCollide(from, to, result, (QECollisionMode)mode, kRayIgnore);
    // A steered kind that misses with the ray gets a second try with a sphere of radius 30 around
    // the end of the step, so passing close by also counts as a hit.
    if (!bHit && d && d->HasAbility(RANG_CONTROL)) {
        bHit = QECollision_SphereCollide(to, 30.0f, result, 1, QECOLLISION_MODE_ALL, 0) > 0;
    }
    if (bHit) {
        QEProp* prop = result->GetProp();
        if (prop && gHeroRangHits.IsIceCrystal && gHeroRangHits.IsIceCrystal(prop)) {
            // Through the shattered crystal: the second cast stands.
            Shatter(prop);
            result->Init();
            // Only one crystal is broken per call. A second one behind it comes back as an
            // ordinary hit.
            return QECollision_RayCollide(from, to, result, (QECollisionMode)mode, kRayIgnore);
        }
        return true;
    }
    // The water surface, crossed either way.
    const bool bFromWater = (flags & FLAG_FROM_WATER) != 0;
    float surface = 0.0f;
    const bool bInside = PXWaterVolume::IsWithin(to, &surface, nullptr);
    // The flag holds where the throw began, as set by InitFired, and not where this step began.
    // Equal values mean the boomerang is still on the side it started from, so no surface was
    // crossed.
    if (bInside == bFromWater) {
        return false;
    }
    if (bFromWater) {
        // Here to is already above the water, so the query at to found no volume and no height.
        // Asking 50 lower does: with the surface at 100 and to.y at 130, the probe at 80 lies
        // inside and yields 100.
        QEVector3 below = to;
        below.y -= kSurfaceProbe;
        PXWaterVolume::IsWithin(below, &surface, nullptr);
    }
    result->hit = 1;
    result->color = QEVector4{1.0f, 1.0f, 1.0f, 1.0f};
    // Points back to the side the boomerang came from, which lets DoDeflection mirror the motion
    // off the surface.
    result->normal = QEVector(0.0f, bFromWater ? -1.0f : 1.0f, 0.0f);
    result->pos = to;
    result->pos.y = surface;
    result->pos.w = 1.0f;
    // Assigned, not added, so a surface crossing matches neither the spark nor the dust bits in
    // CollideWithEnvironment.
    result->collisionFlags = kWaterSurface;
    return true;
}

// Tells the thrower first, even for a bare wall, then the prop that was hit. Returns true only
// when that prop's descriptor carries the Prop or Enemy bit. pDeflected is written only when a
// prop was hit, so callers must give it a starting value.
bool Boomerang::SendHitMessage(QECollisionResult* result, bool bMelee, int hitCount, bool* pDeflected) {
    if (QEProp* owner = GetOwnersQEProp()) {
        BoomerangStatusMessage status;
        status.status = BoomerangStatusMessage::HIT;
        status.bLeft = GetSide() == RANG_SIDE_LEFT ? 1 : 0;
        owner->Message(&status);
    }
    QEProp* hit = result ? result->GetProp() : nullptr;
    if (!hit) {
        PlayDeflectSound(result ? (int)result->collisionFlags : 0);
        return false;
    }
    BoomerangMessage m;
    m.pBoomerang = this;
    m.pResult = result;
    m.hitSound = HIT_SOUND_DEFAULT;
    m.hitCount = hitCount;
    m.bMelee = bMelee ? 1 : 0;
    m.bDeflect = 0;
    // The receiver may write its answer into m. The defaults must therefore be set before this
    // call, and the sound and bDeflect read after it.
    hit->Message(&m);
    PlayHitSound(&m);
    if (pDeflected) {
        *pDeflected = m.bDeflect != 0;
    }
    return hit->pDescriptor && (hit->pDescriptor->searchMask & (PROP_Prop | PROP_Enemy)) != 0;
}

// Only marks the deflection; the normal flight sees the flag later in the same update and calls
// DoDeflection. Ice kinds get no splash here because SpawnIceBerg makes one itself when its
// iceberg does not appear.
void Boomerang::HitWorld(const QEVector3& hitPos, int materialFlags) {
    flags |= FLAG_DEFLECT;
    BoomerangDescriptor* d = GetDescriptor();
    if (!(flags & FLAG_RETURNING) && (materialFlags & kWaterSurface) && !(d && d->HasAbility(RANG_ICE))) {
        Splash(hitPos, pos);
    }
}

// Applies the kind's element effects at the hit. bSurfaceOnly stops after the sparks and dust,
// before any ring, unless bForce is also set.
void Boomerang::CollideWithEnvironment(QECollisionResult* result, bool bSurfaceOnly, bool bForce) {
    BoomerangDescriptor* d = GetDescriptor();
    if (!d || !result) {
        return;
    }
    QEProp* hit = result->GetProp();
    const bool bEarth2 = d->HasAbility(RANG_EARTH) && d->GetLevel(RANG_EARTH) >= 2;
    if (hit && d->HasAbility(RANG_EARTH)) {
        Shatter(hit);
    }
    if (hit && bEarth2) {
        ExplodeMsg explode;
        FillExplode(&explode, this);
        // Sent directly because the broadcast in SendExplodeMessage is limited by a group mask and
        // a radius, which the prop that was hit need not meet.
        hit->Message(&explode);
    }
    if (bEarth2) {
        SendExplodeMessage();
    }
    // The last test does work: it tries the iceberg, and a crystal follows only if that returns
    // false. Keep it last, so that other kinds and steered deflections never reach it.
    if (d->HasAbility(RANG_ICE) && !(flags & FLAG_STEER_DEFLECT) && !SpawnIceBerg(result)) {
        SpawnIceCrystal(result);
    }
    const u32 material = result->collisionFlags;
    if ((material & kHardMaterial) && gHeroRangHits.Spark) {
        for (int i = 0; i < kSparks; i++) {
            gHeroRangHits.Spark(result->pos, result->normal * 30.0f + QERand_Box(60.0f));
        }
    }
    if ((material & kDustyMaterial) && gHeroRangHits.FootDust) {
        gHeroRangHits.FootDust(result->pos, result->color, (int)material);
    }
    if (bSurfaceOnly && !bForce) {
        return;
    }
    if (!d->HasAbility(RANG_FIRE | RANG_ICE | RANG_AIR)) {
        return;
    }
    if (!d->HasAbility(RANG_MULTI_TARGET) && t >= kRingEnd) {
        return;
    }
    QEVector3 ringAt = result->pos;
    if (!hit) {
        // On bare world the ring is lifted clear of the surface by a tenth of its radius: a radius
        // of 300 raises it by 30.
        ringAt.y += 0.1f * d->GetAOERadius();
    }
    const QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
    // At most one ring per hit, with fire before air before ice. An element below level 2 passes
    // the turn on, so fire at level 1 with air at level 2 gives the thunder ring.
    if (d->HasAbility(RANG_FIRE) && d->GetLevel(RANG_FIRE) >= 2) {
        if (gHeroRangHits.LavaRing) {
            gHeroRangHits.LavaRing(ringAt, up, d->GetAOERadius(), d->GetAOESpeed(), this);
        }
    } else if (d->HasAbility(RANG_AIR) && d->GetLevel(RANG_AIR) >= 2) {
        if (gHeroRangHits.ThunderRing) {
            gHeroRangHits.ThunderRing(ringAt, result->normal, d->GetAOERadius(), this);
        }
    } else if (d->HasAbility(RANG_ICE) && d->GetLevel(RANG_ICE) >= 2) {
        SpawnIceMessage ice;
        ice.pResult = result;
        ice.bRing = 1;
        if (gHeroRangHits.IceRing) {
            gHeroRangHits.IceRing(ringAt, up, d->GetAOERadius(), d->GetAOESpeed(), this, &ice);
        }
    }
}

void Boomerang::SendExplodeMessage() {
    flags &= ~(u32)FLAG_NEW_THROW_SOUND;
    throwSound.Reset();
    ExplodeMsg explode;
    FillExplode(&explode, this);
    // The blast is centred on pos. The normal and lash flights move pos to the hit point only
    // after CollideWithEnvironment, so this is the end of the step, not the contact point.
    gb.enemyList.SendMessage(&explode, kExplodeGroupMask, pos, kExplodeRadius);
    gb.propList.SendMessage(&explode, kExplodeGroupMask, pos, kExplodeRadius);
    if (gHeroRangHits.CritterSendMessage) {
        gHeroRangHits.CritterSendMessage(&explode, pos, kExplodeRadius);
    }
    if (gHeroRangHits.Explosion) {
        gHeroRangHits.Explosion(pos, this, kExplosionKind, kExplosionScale);
    }
}

// Returning true means that no crystal should follow. Ocean water returns true even when no
// iceberg could be made.
bool Boomerang::SpawnIceBerg(QECollisionResult* result) {
    QEVector3 p = result->pos;
    if (result->collisionFlags & kWaterSurface) {
        // A surface hit lies exactly at water level; moving the query 5 down puts it inside the
        // volume.
        p.y -= 5.0f;
    }
    int types = 0;
    if (!PXWaterVolume::IsWithin(p, nullptr, &types)) {
        return false;
    }
    const bool bOcean = (types & 0x2) != 0;
    // Ocean water skips both refusals below, even if the 0x1 bit is set as well.
    if (!bOcean) {
        if (types & 0x1) {
            return false;
        }
        // No iceberg at the thrower's feet.
        if (DistanceTo(GetOwnersQEProp(), result->pos) < kNearOwner) {
            return false;
        }
    }
    QEProp* berg = gHeroRangHits.Iceberg ? gHeroRangHits.Iceberg(result->pos, result->normal, result, bOcean) : nullptr;
    if (!berg) {
        Splash(result->pos, pos);
    }
    return bOcean || berg;
}

bool Boomerang::SpawnIceCrystal(QECollisionResult* result) {
    QEProp* hit = result->GetProp();
    if (hit && gHeroRangHits.IsHotRock && gHeroRangHits.IsHotRock(hit)) {
        return false;
    }
    SpawnIceMessage ice;
    ice.pResult = result;
    if (hit) {
        // The prop has first say: it can supply its own crystal in pSpawned or set bHandled, and
        // either one stops the default crystal below.
        hit->Message(&ice);
    }
    QEProp* spawned = ice.pSpawned;
    if (!spawned && !ice.bHandled && gHeroRangHits.IceCrystal) {
        spawned = gHeroRangHits.IceCrystal(result->pos, result->normal, hit, 6.0f);
    }
    const u32 material = result->collisionFlags;
    // Near the thrower, or on these materials, the crystal is broken as soon as it appears, so it
    // is never left standing there.
    if (spawned && (DistanceTo(GetOwnersQEProp(), result->pos) < kNearOwner ||
                    (material & (kShattersIce | kWaterSurface | kWaterMaterial)))) {
        Shatter(spawned);
    }
    return true;
}

// Replaces the path with one from pos to the hand and restarts t. Callers must move pos to the hit
// point first. FLAG_RETURNING makes the normal flight skip its collision test from now on.
void Boomerang::DoDeflection(const QECollisionResult& result) {
    flags |= FLAG_RETURNING;
    flags &= ~(u32)FLAG_THROW_SOUND;
    path.numNodes = 0;
    path.AddNode(pos);
    BoomerangDescriptor* d = GetDescriptor();
    const QEVector3 catchPos = GetCatchPos();
    if (d && d->HasAbility(RANG_ICE) && (flags & FLAG_FROM_WATER)) {
        // Bounce off the surface, then round to the side and home.
        const QEVector3 v = pos - oldPos;
        QEVector3 n = result.normal;
        n.w = 0.0f;
        // Without a usable normal, one is made from the reversed motion, tilted up. For v = (10,
        // 0, 0) it is (-0.7, 0.7, 0), nearly unit length, and the bounce goes almost straight up.
        if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) {
            n = Normalise(-v) * 0.7f;
            n.y = 0.7f;
        }
        // Mirrors the motion about the surface: v = (10, 8, 0) under a water surface with n = (0,
        // -1, 0) gives (10, -8, 0).
        const QEVector3 r = v - n * (2.0f * v.Dot(n));
        QEVector3 e = pos + r * 15.0f;
        QECollisionResult wall;
        wall.Init();
        // Starts 15 off the surface so that the cast does not hit the same surface again. A wall
        // in the way shortens the bounce.
        if (RayCollide(pos + n * 15.0f, e, &wall, QECOLLISION_MODE_ALL)) {
            e = wall.pos + n * 10.0f;
        }
        Matrix* owner = pWeapon && pWeapon->pManager ? pWeapon->pManager->pOwnerMatrix : nullptr;
        QEVector3 s = catchPos;
        if (owner) {
            // Swings wide on the throwing hand's side and 100 behind the thrower, as props face
            // their negated Z axis.
            s = s + *owner->XAxis3() * (GetSide() == RANG_SIDE_RIGHT ? -350.0f : 350.0f) + *owner->ZAxis3() * 100.0f;
        }
        e.w = s.w = 1.0f;
        path.AddNode(e);
        path.AddNode(s);
    } else {
        QEVector3 mid = (catchPos + pos) * 0.5f;
        mid.y += kArcHeight;
        mid.w = 1.0f;
        path.AddNode(mid);
    }
    QEVector3 home = catchPos;
    home.w = 1.0f;
    // Only a first guess at the end: UpdateSplineEndPosition moves this node to the hand on each
    // update of the normal flight.
    path.AddNode(home);
    flightTime = kDeflectTime;
    t = 0.0f;
}

// Names the hero as collector but gives the boomerang's position, so collection centres on the
// boomerang. Without a hero descriptor the request still goes out, with zero height, radius and
// strength.
void Boomerang::SendOpalCollectMessage() {
    BoomerangDescriptor* d = GetDescriptor();
    Hero* hero = static_cast<Hero*>(pHero);
    if (!GetOwnersQEProp() || !d || !d->HasAbility(RANG_MAGNET) || !hero) {
        return;
    }
    HeroDescriptor* hd = (HeroDescriptor*)hero->pDescriptor;
    CollectRequestMsg request;
    request.collectionType = 1;
    request.pCollector = pHero;
    // Points at pos for this call only: receivers must not keep it.
    request.pCollectorPos = &pos;
    request.collectHeight = hd ? hd->collectionHeight : 0.0f;
    request.collectRadius = hd ? hd->collectionRadius : 0.0f;
    request.fieldStrength = hd ? 2.0f * hd->collectionFieldStrength : 0.0f;
    request.broadcastRadius = (float)kMagnetBroadcast;
    request.count = d->GetLevel(RANG_MAGNET);
    request.bFlag = 0;
    gb.collectList.SendMessage(&request, kCollectGroupMask, pos, (float)kMagnetBroadcast);
}
