// Picnic baskets and their pies.
#include "game/props/pickups/PicnicBasket.h"

#include <cmath>
#include <cstring>

#include "engine/collision/QECollision.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "framework/physics/PXShatter.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/pickups/Crate.h"
#include "game/props/base/PropMessages.h"
#include "platform/os.h"

// Runs breakable baskets and the pies that spring out of them. The basket type creates fixed pools
// of pies when it loads, and a basket hit while idle shatters and asks its type for a free one, a
// full pie if the hero is low on health. Pie and basket are joined by a handle: the pie messages
// its basket when it is taken, and a basket going away makes the pies forget it. Baskets run as a
// state machine in Update; types other than 2 wait out a delay, and for the hero to move off, then
// grow back.
const char* const PicnicBasketDescriptor::BONUS_PROP_NAME[POOLS] = {"QuarterPieBonus", "FullPieBonus"};

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kPi = 3.14159265f;
constexpr u32 ABILITY_FIRE = 0x8;
constexpr u32 ABILITY_CHRONO = 0x80;
constexpr int SND_BURST = 37;
constexpr u32 BASKET_TYPE_BIT = 0x800000;

// False for a null boomerang or when the service isn't installed, so such a hit counts as a plain
// one.
bool RangHas(QEProp* boomerang, u32 ability) {
    return boomerang && gCharacterServices.BoomerangHasAbility &&
           gCharacterServices.BoomerangHasAbility(boomerang, ability);
}

} // namespace

// ------------------------------------------------------------------ pies

void BasketBonusDescriptor::Init() {
    CollectableDescriptor::Init();
    rotateSpeed = kPi / 6.0f;
    // Assigned, not or-ed in, so flags set by the base are dropped and a pie just bobs and
    // rotates.
    collectableFlags = CF_BOB | CF_ROTATE;
}

void QuarterPieBonusDescriptor::Init() {
    BasketBonusDescriptor::Init();
    sndCollect = SND_COLLECT;
}

void BasketBonus::Init() {
    Collectable::Init();
    basket.Clear();
    ClearData();
    scale = 1.0f;
}

void BasketBonus::LoadDone() {
    Collectable::LoadDone();
    collectFlags &= ~(u32)CIF_ALREADY_COLLECTED;
    ClearData();
}

void BasketBonus::Reset() {
    Collectable::Reset();
    ClearData();
    SetMagnetic(true);
}

void BasketBonus::ClearData() {
    // Init also comes through here, and the pie may have no descriptor at that point.
    if (pDescriptor) {
        SetMagnetic(true);
    }
    bobPhase = QERand_Float(0.0f, kTwoPi);
    startPoint = target = QEVector3{0.0f, 0.0f, 0.0f, 0.0f};
    basket.Clear();
    // Straight into the state: a pool pie waits gone without the gone
    // state's side effects.
    if (HasFlag(CIF_SPAWNABLE)) {
        state = COLLECTABLE_GONE;
        progress = 0.0f;
    } else {
        state = COLLECTABLE_IDLE;
    }
}

// Called by a basket on its way out. The handle is cleared without a message, and a pie that
// belongs to another basket is left alone.
void BasketBonus::ForgetBasket(const QEProp* b) {
    if (basket.Holds(b)) {
        basket.Clear();
    }
}

// Reports the pie as taken to its basket, if that still exists. Clearing the handle afterwards
// means that one spawn is reported at most once.
void BasketBonus::TellBasket() {
    if (QEProp* b = basket.Get()) {
        b->SimpleMessage(MSG_BASKET_PIE_TAKEN);
    }
    basket.Clear();
}

void BasketBonus::Message(QEMessage* message) {
    switch (message->id) {
    case MSG_BASKET_BONUS_SPAWNED:
        // A pie still tied to an earlier basket releases that one first, since the handle is about
        // to be overwritten.
        TellBasket();
        basket.Set(static_cast<BasketBonusSpawnedMsg*>(message)->pBasket);
        break;
    case MSG_COLLECT_REQUEST:
        // Still arcing out, or already being taken: not for collecting.
        if (state < COLLECTABLE_JUST_SPAWNED || state > COLLECTABLE_MAGNETISED) {
            // Returns without calling the base, so the state stays as it was and HealthMessage can
            // tell that the request was refused.
            return;
        }
        TellBasket();
        break;
    default: break;
    }
    Collectable::Message(message);
}

// Second half of a pie's message handling, run after BasketBonus::Message. It compares the state
// before and after to see whether a collect request was accepted, then rewards the hero and
// answers the collector. The kind and hero message passed in are all that separates the two pies.
void BasketBonus::HealthMessage(QEMessage* message, CollectableState before, int kind, int heroMessage) {
    if (message->id == MSG_ARE_U_HEALTH) {
        static_cast<AreUHealthMsg*>(message)->bAnswer = 1;
        return;
    }
    // A request the base dropped (arcing, or already being taken) is
    // ignored entirely: only one that found the pie waiting may take it.
    if (message->id != MSG_COLLECT_REQUEST || before < COLLECTABLE_JUST_SPAWNED || before > COLLECTABLE_MAGNETISED ||
        state < COLLECTABLE_JUST_SPAWNED || state > COLLECTABLE_COLLECTING) {
        return;
    }
    // The reward is given only if the base moved the pie on to collecting. A pie that is, say,
    // still magnetised skips this block, but its collector is answered below all the same.
    if (state == COLLECTABLE_COLLECTING) {
        if (gHudServices.PickupHudCollected) {
            gHudServices.PickupHudCollected(position, rotation, kind);
        }
        if (gb.pHeroInterface) {
            QEMessage pie{heroMessage};
            gb.pHeroInterface->Message(&pie);
        }
        SetState(COLLECTABLE_COLLECTED);
        // Going straight on to gone makes the pie free again at once, because ValidateBonus hands
        // out only pies in that state.
        state = COLLECTABLE_GONE;
    }
    if (QEProp* collector = static_cast<CollectRequestMsg*>(message)->pCollector) {
        RaceVehicleCollectMsg m(this);
        collector->Message(&m);
    }
}

void QuarterPieBonus::Message(QEMessage* message) {
    // Must be read before the base call, which may change the state; HealthMessage needs both
    // values.
    const CollectableState before = state;
    BasketBonus::Message(message);
    HealthMessage(message, before, 0, MSG_QUARTER_PIE);
}

void FullPieBonus::Message(QEMessage* message) {
    const CollectableState before = state;
    BasketBonus::Message(message);
    HealthMessage(message, before, 1, MSG_FULL_PIE);
}

// ------------------------------------------------------------------ basket type

void PicnicBasketDescriptor::Init() {
    GamePropDescriptor::Init();
    rangHitSound = SND_HIT;
    searchMask |= PROP_Prop | BASKET_TYPE_BIT;
    noBonusPassProp[0] = '\0';
    bLostPoolLogged = false;
    for (auto& pool : pies) {
        for (PropHandle& h : pool) {
            h.Clear();
        }
    }
}

bool PicnicBasketDescriptor::LoadLine(QEIniLine* line) {
    if (GamePropDescriptor::LoadLine(line)) {
        return true;
    }
    if (!line->IsField("noBonusPassProp")) {
        return false;
    }
    const char* s = line->GetString(0);
    // Cleared before the length check, so a name that is too long leaves no name at all, not the
    // previous one.
    noBonusPassProp[0] = '\0';
    if (s && (int)strlen(s) < NAME_LENGTH) {
        strcpy(noBonusPassProp, s);
    }
    return true;
}

void PicnicBasketDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    QESceneManager* scene = QESceneManager::GetInstance();
    // All pies are made up front and reused from then on. Each is marked spawnable, put in the
    // gone state and disabled, which is how ValidateBonus expects to find a free one. A pie that
    // couldn't be created leaves a null in its handle.
    for (int pool = 0; scene && pool < POOLS; pool++) {
        for (int i = 0; i < POOL_SIZE; i++) {
            Collectable* pie = static_cast<Collectable*>(scene->CreateProp(BONUS_PROP_NAME[pool]));
            if (pie) {
                pie->SetSpawnable(true);
                pie->SetState(COLLECTABLE_GONE);
                pie->Disable();
            }
            pies[pool][i].Set(pie);
        }
    }
    searchMask |= PROP_Shatterable | PROP_ExplodeMsg;
}

void PicnicBasketDescriptor::Deinit() {
    for (auto& pool : pies) {
        for (PropHandle& h : pool) {
            h.Clear();
        }
    }
    GamePropDescriptor::Deinit();
}

// Returns null both for a pie that was never made and for one that has since gone. The second case
// is recognised by a handle that still has its raw pointer but no longer yields a prop, and it is
// logged once per type.
BasketBonus* PicnicBasketDescriptor::Pie(int pool, int index) {
    PropHandle& h = pies[pool][index];
    QEProp* p = h.Get();
    if (!p && h.pProp) {
        // The chunk that held the pool went before the type did: the pool
        // is empty from here on.
        if (!bLostPoolLogged) {
            bLostPoolLogged = true;
            OSReport("picnic basket type %s: its pies' chunk has gone; no more pies\n", name ? name : "?");
        }
        return nullptr;
    }
    return static_cast<BasketBonus*>(p);
}

// Looks for the first free pie in the pool and returns its index. On failure it lowers pool by one
// through the reference, so the caller's value moves from 1 to 0, or from 0 to -1.
bool PicnicBasketDescriptor::ValidateBonus(int& pool, int& index) {
    for (int i = 0; i < POOL_SIZE; i++) {
        BasketBonus* pie = Pie(pool, i);
        if (pie && pie->GetState() == COLLECTABLE_GONE) {
            index = i;
            return true;
        }
    }
    pool = pool - 1;
    return false;
}

// Takes a free pie from the wanted pool, or failing that from pool 0, ties it to the basket and
// launches it. Returns false when no pie is free, so the number in play never exceeds what the
// pools hold.
bool PicnicBasketDescriptor::ProduceBonus(int pool, QEVector3 pos, QEProp* basket) {
    int index = 0;
    if (pool < 0 || pool >= POOLS) {
        return false;
    }
    if (!ValidateBonus(pool, index)) {
        // The failed search has changed pool, possibly to -1, so it must be set again before it is
        // used as an index.
        pool = 0;
        if (!ValidateBonus(pool, index)) {
            return false;
        }
    }
    BasketBonus* pie = Pie(pool, index);
    BasketBonusSpawnedMsg spawned;
    spawned.pBasket = basket;
    // Sent before Spawn, so that the link to the new basket is made and any older basket released
    // while the pie is still out of play.
    pie->Message(&spawned);
    pos.y += 40.0f;
    pos.w = 1.0f;
    // The ray starts at the raised spawn point, 40 above the basket, and reaches 100 further up.
    // Something solid there makes the pie spawn in immediate mode.
    const bool bImmediate = IsThereColAboveBonus(pos, 100.0f);
    pie->Spawn(&pos, nullptr, bImmediate);
    return true;
}

// Decides whether something overhead should count as a ceiling. A hit without a prop or without a
// model counts. A prop with a model counts only if its model name matches noBonusPassProp,
// ignoring case; with that name empty, no such prop does.
bool PicnicBasketDescriptor::IsThereColAboveBonus(const QEVector3& pos, float height) {
    QECollisionResult hit;
    hit.Init();
    const QEVector3 top = pos + QEVector(0.0f, height, 0.0f);
    if (!QECollision_RayCollide(pos, top, &hit, QECOLLISION_MODE_ALL, 0x200)) {
        return false;
    }
    QEProp* prop = hit.GetInfo() ? hit.GetProp() : nullptr;
    if (!prop || !prop->pModel) {
        return true;
    }
    const char* modelName = prop->pModel->GetName();
    return noBonusPassProp[0] && modelName && strnicmp(modelName, noBonusPassProp, NAME_LENGTH) == 0;
}

// ------------------------------------------------------------------ basket

void PicnicBasket::Init() {
    GameProp::Init();
    position = rotation = QEVector3{0.0f, 0.0f, 0.0f, 0.0f};
    // Outside the valid range of 0 to 2, so a placement that gives no type ends up as type 2 in
    // ValidateBasketType.
    type = 3;
    respawnTime = spawnEndTime = flameEndTime = flameParticleTime = 0.0f;
    // The square of 500, because HeroIsNear compares squared distances and needs no root.
    nearDistanceSq = 250000.0f;
    scale = 1.0f;
    bBurning = false;
    bReady = true;
    bHitLatched = false;
    baseHeight = 0.0f;
    bobOffset = 0.0f;
    bobPhase = QERand_Float(0.0f, kTwoPi);
    bPieProduced = false;
    pFireEffect = nullptr;
    pShatter = nullptr;
    // Inactive until LoadDone, but without the inactive state's flag
    // clearing: LoadDone reads the visible flag the placement leaves to
    // choose idle or broken, and a cleared one would break every basket.
    state = BASKET_UNLOADED;
}

bool PicnicBasket::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || line->LoadInt("type", &type);
}

void PicnicBasket::LoadDone() {
    position = loadInfo.pos;
    position.w = 1.0f;
    rotation = loadInfo.rot;
    GameProp::LoadDone();
    // Must come before DetermineState, which chooses by type: an unchecked 3 would start the
    // basket broken.
    ValidateBasketType();
    // Kept as the fixed reference for the bob, which rewrites position.y on each idle update.
    baseHeight = position.y;
    if (pModel) {
        pShatter = PXShatter_Add(pModel, 1470.0f, 0.289f, 1.6f, 0.0f);
    }
    DetermineState();
    scale = 1.0f;
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The scene keeps the address of pFireEffect and fills it in later, so the pointer can
        // stay null for a while; Deinit has to cancel the request.
        scene->CreatePropDeferred("FireParticleSystem", &pFireEffect);
    }
}

void PicnicBasket::ValidateBasketType() {
    if (type < 0 || type > 2) {
        type = 2;
    }
}

// Visible baskets of type 0 or 2 start whole. Type 1 and hidden ones start broken, and those other
// than type 2 then go through the normal waiting and growing states.
void PicnicBasket::DetermineState() {
    if ((flags & PROPFLAG_VISIBLE) && (type == 0 || type == 2)) {
        SetState(BASKET_IDLE);
    } else {
        SetState(BASKET_BROKEN);
    }
}

void PicnicBasket::Resolve() {
    GameProp::Resolve();
    if (pFireEffect && gCrateServices.SetupFire && pLocalToWorld) {
        BoundingVolume box{};
        if (GetDescriptor()->pBoundingVolume) {
            box = *GetDescriptor()->pBoundingVolume;
            // Doubling both corner and size enlarges the box about the model's origin: a side from
            // -10 with size 20 becomes one from -20 with size 40. Without a bounding volume the
            // box stays zero.
            box.min = box.min * 2.0f;
            box.size = box.size * 2.0f;
        }
        fireMatrix = *pLocalToWorld;
        gCrateServices.SetupFire(pFireEffect, &fireMatrix, box);
    }
}

void PicnicBasket::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // Without this, the scene could still write the created prop into the memory of a basket
        // that is gone.
        scene->CancelPropDeferred(&pFireEffect);
    }
    // The type's pies outlive this basket: none may keep naming it.
    PicnicBasketDescriptor* d = GetDescriptor();
    for (int pool = 0; pool < PicnicBasketDescriptor::POOLS; pool++) {
        for (int i = 0; i < PicnicBasketDescriptor::POOL_SIZE; i++) {
            if (BasketBonus* pie = static_cast<BasketBonus*>(d->pies[pool][i].Get())) {
                pie->ForgetBasket(this);
            }
        }
    }
    if (pShatter) {
        PXShatter_Remove(pShatter);
        pShatter = nullptr;
    }
    GameProp::Deinit();
}

// Sets the state together with what it needs on entry: collision, the enabled flag, timers and
// scale. Idle and spawning baskets are solid; shattering and broken ones are not.
void PicnicBasket::SetState(BasketState s) {
    state = s;
    switch (s) {
    case BASKET_IDLE:
        PropFlagsSet(&flags, PROPFLAG_ENABLED);
        collisionInfo.enabled = 1;
        break;
    case BASKET_SHATTERING: collisionInfo.enabled = 0; break;
    case BASKET_BROKEN:
    case BASKET_INACTIVE:
    case BASKET_UNLOADED:
        PropFlagsClear(&flags, PROPFLAG_ENABLED);
        collisionInfo.enabled = 0;
        bReady = !bPieProduced;
        break;
    // The delay counts from the moment waiting begins, replacing the time that Hit stored.
    case BASKET_WAITING: respawnTime = gb.gameTime + RESPAWN_SECONDS; break;
    case BASKET_SPAWNING:
        PropFlagsSet(&flags, PROPFLAG_ENABLED);
        collisionInfo.enabled = 1;
        // One second of growth, so the time remaining can be used directly as a fraction in
        // Spawning.
        spawnEndTime = gb.gameTime + 1.0f;
        scale = 0.0f;
        break;
    }
}

void PicnicBasket::Update() {
    GameProp::Update();
    switch (state) {
    case BASKET_IDLE: Idle(); break;
    case BASKET_SHATTERING: Shattering(); break;
    // Broken and waiting baskets return before PlaceModel, so their model matrix isn't rewritten
    // while nothing is shown.
    case BASKET_BROKEN: Disabled(); return;
    case BASKET_WAITING: WaitingToSpawn(); return;
    case BASKET_SPAWNING: Spawning(); break;
    default: break;
    }
    PlaceModel();
}

void PicnicBasket::PlaceModel() {
    if (!pLocalToWorld) {
        return;
    }
    // Rotation is rebuilt from scratch before scaling, so the scale doesn't build up from one
    // update to the next.
    pLocalToWorld->SetRotationPYR(rotation);
    pLocalToWorld->Scale3x3(pLocalToWorld, scale);
    pLocalToWorld->SetTranslation(position);
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
}

void PicnicBasket::Idle() {
    DetermineBobAdjustment();
    if (bBurning) {
        UpdateFlameParticles();
    }
}

void PicnicBasket::DetermineBobAdjustment() {
    bobOffset = 5.0f * sinf(bobPhase);
    // Starts again from baseHeight each time so that offsets don't add up. With a base of 100,
    // type 2 moves between 95 and 105, the other types between 115 and 125.
    position.y = type == 2 ? baseHeight : baseHeight + 20.0f;
    bobPhase += 5.0f * gUpdateTimeDelta;
    if (bobPhase >= kTwoPi) {
        bobPhase -= kTwoPi;
    }
    position.y += bobOffset;
}

void PicnicBasket::UpdateFlameParticles() {
    // The burn time is left open: the flame end is set to the moment of the
    // fire hit, so the basket breaks at its next update into flaming
    // fragments. The held flame stays for data that ever adds a burn time.
    if (gb.gameTime >= flameEndTime) {
        Hit(false);
        return;
    }
    HeldFlame();
}

void PicnicBasket::HeldFlame() {
    int batches = 0;
    while (gb.gameTime > flameParticleTime && batches < FLAME_CATCH_UP) {
        flameParticleTime += 0.05f;
        batches++;
        QEVector3 p = position;
        p.x += QERand_Float(-25.0f, 25.0f);
        p.z += QERand_Float(-25.0f, 25.0f);
        p.y = position.y - baseHeight;
        // x before z: one draw a statement (argument order is the compiler's).
        const float vx = QERand_Float(-20.0f, 20.0f);
        const float vz = QERand_Float(-20.0f, 20.0f);
        const QEVector3 v = QEVector(vx, 120.0f, vz);
        if (gCrateServices.SpawnFire) {
            gCrateServices.SpawnFire(pFireEffect, p, QERand_Float(-kPi, kPi), v, 2.0f);
        }
    }
    if (gb.gameTime > flameParticleTime) {
        flameParticleTime = gb.gameTime;
    }
    if (gCrateServices.ApplyHeroPointLight) {
        QEVector3 at = position + QEVector(0.0f, 10.0f, 0.0f) + QERand_Box(4.0f);
        at.w = 1.0f;
        gCrateServices.ApplyHeroPointLight(at, 500.0f, QEVector4{0.6f, 0.6f, 0.0f, 1.0f});
    }
}

void PicnicBasket::Hit(bool bChrono) {
    // Only a whole basket can break, so further hits while it is shattering, broken or growing
    // give no second pie.
    if (state != BASKET_IDLE) {
        return;
    }
    respawnTime = gb.gameTime + RESPAWN_SECONDS;
    Shatter(bChrono);
    SpawnPickup();
}

void PicnicBasket::Shatter(bool bChrono) {
    if (!pShatter) {
        return;
    }
    QEVector3 launch = QEVector(0.0f, 240.0f, 0.0f);
    pShatter->Explode(&launch, 3.6f, 120.0f, bChrono, 0);
    // A burning basket passes through the shattering state, where its fragments trail flames; any
    // other goes straight to broken. The flag is cleared here so that the flames end with this
    // break.
    if (bBurning) {
        bBurning = false;
        PXSound_Play3d(SND_BURST, &position);
        SetState(BASKET_SHATTERING);
    } else {
        SetState(BASKET_BROKEN);
    }
}

void PicnicBasket::SpawnPickup() {
    int pool = 0;
    if (BaseHeroInterface* hero = gb.pHeroInterface) {
        const int maxHealth = hero->GetMaxHealth();
        // The maximum is checked first to avoid dividing by zero, and the casts keep the fraction:
        // 49 of 100 gives 0.49 and a full pie from pool 1, while 50 of 100 gives a quarter pie.
        if (maxHealth > 0 && (float)hero->GetCurrentHealth() / (float)maxHealth < 0.5f) {
            pool = 1;
        }
    }
    bPieProduced = GetDescriptor()->ProduceBonus(pool, position, this);
}

// Emits flames at every fragment in fixed time steps until the shatter effect ends, then leaves
// the basket broken.
void PicnicBasket::Shattering() {
    if (!pShatter || !pShatter->IsActive()) {
        SetState(BASKET_BROKEN);
        return;
    }
    // Bounded: a basket held out of update for a long time catches up by
    // a few batches, not by every missed one.
    int batches = 0;
    while (gb.gameTime > flameParticleTime && batches < FLAME_CATCH_UP) {
        flameParticleTime += FLAME_PARTICLE_STEP;
        batches++;
        for (int i = 0; pFireEffect && gCrateServices.SpawnFire && i < pShatter->GetNumberOfFragments(); i++) {
            QEVector3 p = pShatter->GetLocalFragmentPosition(i);
            p.x += QERand_Float(-8.0f, 8.0f);
            p.z += QERand_Float(-8.0f, 8.0f);
            const float vx = QERand_Float(-15.0f, 15.0f);
            const float vz = QERand_Float(-15.0f, 15.0f);
            const QEVector3 v = QEVector(vx, 80.0f, vz);
            gCrateServices.SpawnFire(pFireEffect, p, QERand_Float(-kPi, kPi), v, 0.7f);
        }
    }
    // After the capped catch-up, the remaining backlog is dropped, so later updates don't go on
    // working it off.
    if (gb.gameTime > flameParticleTime) {
        flameParticleTime = gb.gameTime;
    }
}

void PicnicBasket::Disabled() {
    // Type 2 never leaves the broken state, so it breaks for good. The others move on once bReady
    // is set, on entry to the broken state or by the pie's message.
    if (type != 2 && bReady) {
        SetState(BASKET_WAITING);
    }
}

void PicnicBasket::WaitingToSpawn() {
    // Both conditions must hold, so a basket whose delay is over still won't appear while the hero
    // stands close by.
    if (gb.gameTime > respawnTime && !HeroIsNear()) {
        SetState(BASKET_SPAWNING);
    }
}

// Compares the distance in all three axes. Exactly 500 away no longer counts as near, and without
// a hero nobody is near, so the basket may return.
bool PicnicBasket::HeroIsNear() {
    if (!gb.pHeroInterface) {
        return false;
    }
    QEVector3 d = gb.pHeroInterface->GetPos() - position;
    d.w = 0.0f;
    return d.Dot(d) < nearDistanceSq;
}

// The sine shifted by a quarter turn is a cosine, so the curve is 0.6 times one minus the cosine
// of 3.9826t. It starts at 0, overshoots to 1.2 near t = 0.79 and settles at about 1.0 for t = 1,
// which gives the basket a small bounce.
float PicnicBasket::GrowScale(float t) { return 0.6f * (1.0f - sinf(3.9826f * t + kPi / 2.0f)); }

void PicnicBasket::Spawning() {
    if (spawnEndTime > gb.gameTime) {
        // The argument runs from 0 to 1: with the end at 11.0 and the time at 10.25, t is 0.25 and
        // the scale about 0.27.
        scale = GrowScale(1.0f - (spawnEndTime - gb.gameTime));
        return;
    }
    scale = 1.0f;
    // Released only once the basket is whole, so a bite or blast that struck during growth doesn't
    // block the next one.
    bHitLatched = false;
    SetState(BASKET_IDLE);
}

void PicnicBasket::StartBurning() {
    // Further fire hits while it burns leave the timers as they are.
    if (!bBurning) {
        bBurning = true;
        flameEndTime = flameParticleTime = gb.gameTime;
    }
}

void PicnicBasket::BasketHitByRang(QEMessage* message) {
    QEProp* rang = static_cast<BoomerangMessage*>(message)->pBoomerang;
    // Fire takes precedence: a boomerang with both abilities sets the basket alight and its chrono
    // ability isn't considered.
    if (RangHas(rang, ABILITY_FIRE)) {
        StartBurning();
    } else {
        Hit(RangHas(rang, ABILITY_CHRONO));
    }
}

void PicnicBasket::Draw() {
    if (state == BASKET_IDLE || state == BASKET_SPAWNING) {
        GameProp::Draw();
    }
}

void PicnicBasket::Message(QEMessage* message) {
    switch (message->id) {
    case MSG_IVE_BITTEN_YOU:
        // Bites on a basket that isn't idle are left unanswered. An idle one confirms the bite and
        // then breaks by the same path as an explosion.
        if (state != BASKET_IDLE) {
            break;
        }
        static_cast<IveBittenYouMsg*>(message)->bBitten = 1;
        [[fallthrough]];
    case MSG_EXPLODE:
    case MSG_RADIZU_PUNCH:
    case MSG_SHATTER:
        // The latch lets one strike through until the basket has regrown, so several such messages
        // in a row play the hit sound once. Boomerang and area hits don't use it and rely on the
        // state check in Hit.
        if (!bHitLatched) {
            PXSound_Play3d(PicnicBasketDescriptor::SND_HIT, &position);
            bHitLatched = true;
            Hit(false);
        }
        break;
    case MSG_BASKET_PIE_TAKEN: bReady = true; break;
    case MSG_TARGET_REQUEST_BITE:
    case MSG_TARGET_REQUEST_RANG:
        if (Targetable()) {
            TargetRequestMsg::TargetNode node{};
            node.pos = node.pos2 = position + QEVector(0.0f, 40.0f + bobOffset, 0.0f);
            node.pProp = this;
            node.flags[1] = 1;
            static_cast<TargetRequestMsg*>(message)->answers.Add(node);
        }
        break;
    case MSG_LOOK_REQUEST:
        if (Targetable()) {
            LookRequestMsg::LookNode node{};
            node.pos = node.pos2 = position + QEVector(0.0f, 40.0f, 0.0f);
            node.pProp = this;
            static_cast<LookRequestMsg*>(message)->answers.Add(node);
        }
        break;
    case MSG_BOOMERANG: BasketHitByRang(message); break;
    case MSG_AOE:
        if (Targetable()) {
            if (RangHas(static_cast<AOEMessage*>(message)->pBoomerang, ABILITY_FIRE)) {
                StartBurning();
            } else {
                Hit(false);
            }
        }
        break;
    case MSG_AOE_QUERY: static_cast<AOEQuery*>(message)->bAnswer = true; break;
    case MSG_CRATE_FIRE:
        if (Targetable()) {
            StartBurning();
        }
        break;
    default: break;
    }
    // Reached from every case above, so the base sees each message too, after the basket has acted
    // on it.
    GameProp::Message(message);
}
