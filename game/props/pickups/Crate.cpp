/*
 * Runs a breakable crate from loading to respawning. The descriptor holds the tuning read from the
 * data, and the instance moves through states that Update steps: idle, burning or spinning,
 * shattering, waiting, growing and idle again. Shatter turns off collision, requests the contents
 * from the spawners, starts the fragments and, for an explosive crate, notifies nearby enemies and
 * props. The platform helper handles the tilt, the shatter helper the fragments and the crate's
 * drawing. Effects are reached through service pointers that may be null, so they are tested
 * before use.
 */
#include "game/props/pickups/Crate.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/collision/QECollision.h"
#include "engine/core/QEString.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/RadizuStone.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/pickups/Collectable.h"
#include "game/props/pickups/CollectableSpawner.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "platform/os.h"

CrateServices gCrateServices;

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.14159265f;

// The contents a crate can give: the level-wide spawner, the game-data set
// of a one-off item (-1: none) and the model shown inside.
struct ContentsRow {
    const char* name;
    int spawner;
    int dataSet;
    bool bOneOff;
    const char* model;
};
// Row order matters: row 0 is the fallback for an empty or unknown name, and kOpalBagRow must stay
// the index of the opal bag.
const ContentsRow kContents[] = {
    {"opal", 0, -1, false, "P0042_FireOpal"},
    {"nuvexiumorb", 1, 3, true, "P0257_O"},
    {"pickupframe", 2, 2, true, "P0330_PickupFrame"},
    {"opalbag", 3, -1, false, "P0824_OpalBag"},
};
constexpr int kOpalBagRow = 3;
constexpr int kContentsRows = (int)(sizeof kContents / sizeof kContents[0]);

struct FlagKey {
    const char* key;
    u32 bit;
};
const FlagKey kFlagKeys[] = {
    {"lookTarget", CrateDescriptor::FLAG_LOOK_TARGET}, {"biteTarget", CrateDescriptor::FLAG_BITE_TARGET},
    {"rangTarget", CrateDescriptor::FLAG_RANG_TARGET}, {"shatter", CrateDescriptor::FLAG_SHATTER},
    {"bob", CrateDescriptor::FLAG_BOB},                {"fall", CrateDescriptor::FLAG_FALL},
    {"burn", CrateDescriptor::FLAG_BURN},              {"spin", CrateDescriptor::FLAG_SPIN},
    {"bite", CrateDescriptor::FLAG_BITE},
};

// True just for a numbered one-off item whose record says it was taken. Without game data the
// answer is false, so the crate gives the item it lists.
bool CollectedBefore(const ContentsRow& row, int item) {
    if (!row.bOneOff || item < 0 || row.dataSet < 0) {
        return false;
    }
    GameData* data = GetGameData();
    return data && data->GetCollectableData(row.dataSet)->GetCollected(item);
}

int CountCollisionSubObjects(Model* model) {
    int n = 0;
    for (int i = 0; model && i < model->GetNmbrOfSubObjects(SUBOBJECT_MESH); i++) {
        const char* name = model->GetSubObjectName(SUBOBJECT_MESH, i);
        n += name && strnicmp(name, "C_", 2) == 0 ? 1 : 0;
    }
    return n;
}

} // namespace

// ------------------------------------------------------------------ type

void CrateDescriptor::Init() {
    GamePropDescriptor::Init();
    spinTime = 0.8f;
    burnTime = 2.0f;
    fallTime = 0.7f;
    shatterPower = 180.0f;
    bobAmount = 10.0f;
    bobRate = 2.0f;
    alpha = 1.0f;
    crateFlags = DEFAULT_FLAGS;
    rangKinds = 0;
    targetPoint = -1;
    respawnTime = 0.0f;
    platformDesc = PlatformObjectDesc{};
    platformDesc.tiltSpeed = 6.0f;
    bSeeSpawnContents = false;
    bExplodable = false;
    shockwaveStartRadius = 0.0f;
    shockwaveEndRadius = 0.0f;
    explosionScale = 1.0f;
    explodeType = 0;
    rangHitSound = HIT_SOUND_DEFAULT;
    // The riders' platform refreshes every collision item of the crate.
    pxFlags |= PXPROP_STORE_COLLISION_HANDLES;
    shatterDesc.Init(this);
}

// Offers the line to the base type, then to the plain values and shatter settings, then to the
// flag keys and last to rangs; the first taker ends the search. False means none of them knew the
// field.
bool CrateDescriptor::LoadLine(QEIniLine* line) {
    if (GamePropDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->LoadFloat("burnTime", &burnTime) || line->LoadFloat("spinTime", &spinTime) ||
        line->LoadFloat("fallTime", &fallTime) || line->LoadFloat("shatterPower", &shatterPower) ||
        line->LoadFloat("bobAmount", &bobAmount) || line->LoadFloat("bobRate", &bobRate) ||
        line->LoadFloat("alpha", &alpha) || line->LoadFloat("respawnTime", &respawnTime) ||
        line->LoadFloat("maxTilt", &platformDesc.maxTiltAngle) || line->LoadBool("bExplodable", &bExplodable) ||
        line->LoadFloat("shockwaveStartRadius", &shockwaveStartRadius) ||
        line->LoadFloat("shockwaveEndRadius", &shockwaveEndRadius) ||
        line->LoadFloat("explosionScale", &explosionScale) || line->LoadInt("explodeType", &explodeType) ||
        line->LoadBool("bSeeSpawnContents", &bSeeSpawnContents) || shatterDesc.LoadLine(line)) {
        return true;
    }
    for (const FlagKey& k : kFlagKeys) {
        if (line->IsField(k.key)) {
            // A false value clears the bit, so the data can switch off a default flag.
            crateFlags = line->GetBool(0) ? crateFlags | k.bit : crateFlags & ~k.bit;
            return true;
        }
    }
    if (!line->IsField("rangs")) {
        return false;
    }
    // The key turns the filter on even if no listed name is accepted; rangKinds then gains no
    // bits.
    crateFlags |= FLAG_RANG_FILTER;
    for (int w = 0; w < line->wordCount; w++) {
        const int i = RadizuStoneManager::FindTypeEnum(line->GetString(w));
        // Kinds 0 to 16 map to bits 2 to 18: kind 3 sets 1 << 5 = 0x20. Results outside the range
        // are skipped, and repeated lines add up.
        if (i >= 0 && i <= 16) {
            rangKinds |= 1u << (i + 2);
        }
    }
    return true;
}

void CrateDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    targetPoint = -1;
    if (pModel) {
        int index = -1;
        targetPoint = pModel->RefPointExists("r_target", &index) ? index : -1;
    }
    BoundingVolume* bv = pModel ? pModel->GetBoundingVolume(-1) : nullptr;
    if (bv) {
        // Full tilt is reached at the distance from the model's origin to the box's min corner:
        // (-30, 0, -40) gives 50, and levelDistance becomes a tenth of that, 5.
        const QEVector3 corner = QEVector(bv->min.x, bv->min.y, bv->min.z);
        platformDesc.fullTiltDistance = sqrtf(corner.MagSquared());
    }
    platformDesc.levelDistance = 0.1f * platformDesc.fullTiltDistance;
    platformDesc.tiltSpeed = 6.0f;
    platformDesc.flag = 0;
    platformDesc.collisionModelCount = CountCollisionSubObjects(pModel);
    searchMask |= (u32)PROP_Prop | (u32)PROP_ExplodeMsg | PROP_CRATE_SELF;
    if (bExplodable) {
        searchMask |= 0x200;
    }
    if (HasFlag(FLAG_SHATTER)) {
        searchMask |= (u32)PROP_Shatterable;
    }
    // The bob's phase wraps every 3.14159 s: only an integer rate meets
    // itself there, any other jumps (by the full amount at 2.5).
    if (HasFlag(FLAG_BOB) && bobRate != floorf(bobRate)) {
        OSReport("crate %s: bobRate %g is not a whole number; the bob jumps every 3.14 s\n", name ? name : "?",
                 (double)bobRate);
    }
    shatterDesc.LoadDone(pModel, nullptr);
}

// ------------------------------------------------------------------ instance

int Crate::FindContentsRow(const char* name) {
    // No name quietly means opals; a wrong one means opals with a report. Either way the result is
    // a valid row.
    if (!name || !name[0]) {
        return 0;
    }
    for (int i = 0; i < kContentsRows; i++) {
        if (Str_CompareIgnoreCase(name, kContents[i].name) == 0) {
            return i;
        }
    }
    OSReport("crate: unknown contents \"%s\"; opals given\n", name);
    return 0;
}

// Chosen per item, not per crate: with index 12 and count 2, an orb already collected as 12
// becomes an opal bag while an uncollected 13 stays an orb. A contents value outside the table
// counts as row 0.
int Crate::ContentsRowFor(int item) const {
    const int row = contents >= 0 && contents < kContentsRows ? contents : 0;
    return CollectedBefore(kContents[row], item) ? kOpalBagRow : row;
}

void Crate::Init() {
    GameProp::Init();
    collisionInfo.enabled = 1;
    contentsName[0] = '\0';
    contents = 0;
    count = 0;
    itemIndex = -1;
    shatter.Init(&GetDescriptor()->shatterDesc, this);
    pFireEffect = nullptr;
    pShockWave = nullptr;
    pContentsModel = nullptr;
    respawnDelay = 0.0f;
    growTimer = 0.0f;
    spinBase = 0.0f;
    homePosition = QEVector(0.0f, 0.0f, 0.0f);
    platform.Init(&GetDescriptor()->platformDesc, &collisionInfo);
    spawnedCount = 0;
    ClearData();
}

bool Crate::LoadLine(QEIniLine* line) {
    if (GameProp::LoadLine(line)) {
        return true;
    }
    if (line->IsField("contents")) {
        // The second word names the contents.
        const char* name = line->GetString(1);
        snprintf(contentsName, sizeof contentsName, "%s", name ? name : "");
        return true;
    }
    return line->LoadInt("count", &count) || line->LoadInt("index", &itemIndex) || shatter.LoadLine(line);
}

void Crate::PlaceContentsModel() {
    if (!pContentsModel || !pLocalToWorld) {
        return;
    }
    CrateDescriptor* d = GetDescriptor();
    BoundingVolume* crateBox = d->pModel ? d->pModel->GetBoundingVolume(-1) : nullptr;
    BoundingVolume* box = pContentsModel->GetBoundingVolume(-1);
    // Brings the middle of the item level with the middle of the crate when both boxes start at
    // their origins: a crate 100 high and an item 40 high give 50 - 20 = 30.
    const float rise = (crateBox ? crateBox->size.y * 0.5f : 0.0f) - (box ? box->size.y * 0.5f : 0.0f);
    Matrix local;
    local.SetIdentity();
    local.SetTranslation(QEVector(0.0f, rise, 0.0f));
    pContentsModel->GetLocalToWorld()->Multiply(&local, pLocalToWorld);
    pContentsModel->SetLocalToWorldDirty();
}

void Crate::LoadDone() {
    GameProp::LoadDone();
    CrateDescriptor* d = GetDescriptor();
    shatter.LoadDone();
    QEVector3 scale = loadInfo.scale;
    platform.LoadDone(pLocalToWorld, collisionHandles, &scale);
    platform.SetPYR(loadInfo.rot);
    // The name becomes a row here, once the lines have been read, because the preview below needs
    // it. Row 0, opals, shows no model inside.
    contents = FindContentsRow(contentsName);
    if (d->bSeeSpawnContents && contents != 0) {
        const int row = CollectedBefore(kContents[contents], itemIndex) ? kOpalBagRow : contents;
        pContentsModel = Model::Create(kContents[row].model, nullptr, 0);
        PlaceContentsModel();
    }
    fadeAlpha = d->alpha;
    QESceneManager* scene = QESceneManager::GetInstance();
    if (scene) {
        scene->CreatePropDeferred("FireParticleSystem", &pFireEffect);
    }
    collisionInfo.enabled = 1;
    ClearData();
    // The rest point of the bob. Update measures from it and not from the last position, so the
    // motion cannot drift.
    homePosition = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    if (scene && d->bExplodable && d->shockwaveEndRadius > 0.0f) {
        scene->CreatePropDeferred("ShockWave", &pShockWave);
    }
}

void Crate::OnPropSwapIn() {
    GameProp::OnPropSwapIn();
    shatter.SwapIn();
}

void Crate::OnPropSwapOut() {
    shatter.SwapOut();
    GameProp::OnPropSwapOut();
}

void Crate::Deinit() {
    // Each collectable answers 208 with 207, which takes it off the list:
    // pop the head, at most as many times as there were entries.
    for (int guard = spawnedCount; guard > 0 && spawnedCount > 0; guard--) {
        QEProp* item = spawned[spawnedCount - 1];
        CollectableOwnerMsg remove;
        remove.id = MSG_COLLECTABLE_REMOVE;
        remove.pItem = this;
        item->Message(&remove);
        // One that did not answer is let go here.
        if (spawnedCount > 0 && spawned[spawnedCount - 1] == item) {
            spawnedCount--;
        }
    }
    spawnedCount = 0;
    if (pContentsModel) {
        pContentsModel->Destroy();
        pContentsModel = nullptr;
    }
    platform.DetachAll();
    platform.Deinit();
    shatter.Deinit();
    GameProp::Deinit();
}

void Crate::Resolve() {
    GameProp::Resolve();
    if (pFireEffect && gCrateServices.SetupFire && GetDescriptor()->pModel) {
        BoundingVolume* bv = GetDescriptor()->pModel->GetBoundingVolume(-1);
        if (bv) {
            // Doubled in a copy, since the volume belongs to the descriptor's model. A side from
            // -40 with size 80 becomes one from -80 with size 160.
            BoundingVolume box = *bv;
            box.min = QEVector(bv->min.x * 2.0f, bv->min.y * 2.0f, bv->min.z * 2.0f);
            box.size = QEVector(bv->size.x * 2.0f, bv->size.y * 2.0f, bv->size.z * 2.0f);
            gCrateServices.SetupFire(pFireEffect, pLocalToWorld, box);
        }
    }
    if (pShockWave && gCrateServices.SetShockWaveMessage) {
        gCrateServices.SetShockWaveMessage(pShockWave, id, MSG_HERO_HIT);
    }
}

void Crate::Reset() {
    GameProp::Reset();
    ClearData();
    shatter.Reset();
}

// Returns the crate to idle and unlit. Init, LoadDone and Reset share it, so new state that must
// not outlast a reset belongs here.
void Crate::ClearData() {
    fireLight = 0.0f;
    spinTimeLeft = 0.0f;
    nextFireTime = 0.0f;
    state = STATE_IDLE;
    bBurning = false;
}

// A spinning or growing crate still counts as live; a burning, shattering or waiting one does not.
// Beyond the state, the scene must have it enabled and its own flag must be set; without a scene,
// IsDisabled stands in.
bool Crate::IsLive() const {
    if (state == STATE_BURNING || state == STATE_SHATTERING || state == STATE_WAITING) {
        return false;
    }
    QESceneManager* scene = QESceneManager::GetInstance();
    const bool bEnabled = scene ? scene->IsEnabled(const_cast<Crate*>(this), QESceneManager::WorkingChunkIndex())
                                : !IsDisabled();
    return bEnabled && (flags & PROPFLAG_ENABLED) != 0;
}

// ------------------------------------------------------------------ update

void Crate::Update() {
    if (state == STATE_OFF) {
        return;
    }
    CrateDescriptor* d = GetDescriptor();
    // Tilt and bob both happen between BeginUpdate and EndUpdate; keep further movement inside
    // that pair. The contents model is placed after it, or it would trail the crate by a frame. A
    // shattering or waiting crate skips all of this.
    if (state != STATE_SHATTERING && state != STATE_WAITING) {
        UpdateShadow(state == STATE_BURNING);
        platform.BeginUpdate();
        platform.UpdateTilt();
        if (d->HasFlag(CrateDescriptor::FLAG_BOB) && pLocalToWorld) {
            // Kept as the data expect it: the phase wraps every 3.14159 s
            // (LoadDone warns of a rate that jumps there).
            QEVector3 at = homePosition;
            // Adding the home x shifts the phase, so crates side by side need not bob in step. An
            // amount of 10 swings from 10 below home to 10 above.
            at.y += d->bobAmount * sinf(d->bobRate * fmodf(gb.gameTime + homePosition.x, 3.14159f));
            SetPos(at);
        }
        platform.EndUpdate();
        if (pModel) {
            pModel->SetLocalToWorldDirty();
        }
        PlaceContentsModel();
    }
    GameProp::Update();
    // Runs before the switch, so a crate whose wait ends here starts growing in the same update.
    UpdateRespawnDelay();
    switch (state) {
    case STATE_BURNING:
        Burn();
        break;
    case STATE_SPINNING:
        Spin();
        break;
    case STATE_SHATTERING:
        Shattering();
        break;
    case STATE_GROWING:
        Respawn();
        break;
    default:
        break;
    }
}

// Does nothing unless a delay is running. When it runs out, the crate comes back if neither the
// hero nor a hit of the sphere test is in the way; otherwise it keeps trying.
void Crate::UpdateRespawnDelay() {
    if (respawnDelay <= 0.0f) {
        return;
    }
    respawnDelay -= gUpdateTimeDelta;
    if (respawnDelay > 0.0f) {
        return;
    }
    // Off during the sphere test, which could otherwise find the crate itself.
    collisionInfo.enabled = 0;
    const float r = 1.5f * GetDescriptor()->BoundsRadius();
    const QEVector3 at = pLocalToWorld ? GetPos() : homePosition;
    BaseHeroInterface* hero = gb.pHeroInterface;
    bool bBlocked = hero && hero->GetProp() && (hero->GetPos() - at).MagSquared() < r * r;
    if (!bBlocked) {
        QECollisionResult hit;
        hit.Init();
        bBlocked = QECollision_SphereCollide(at, r, &hit, 1, QECOLLISION_MODE_DYNAMIC, 1) > 0;
    }
    // With 0.010 s left and a 0.016 s step the delay falls to -0.006; adding the step back
    // restores 0.010. Left at 0 or below, the first test of this method would return early each
    // time and the crate would stay away.
    if (bBlocked) {
        // Just at its end: tested again next frame.
        respawnDelay += gUpdateTimeDelta;
        return;
    }
    collisionInfo.enabled = 1;
    shatter.Reset();
    state = STATE_GROWING;
    growTimer = 0.0f;
}

void Crate::Draw() {
    if (!(flags & PROPFLAG_VISIBLE) || state == STATE_OFF || state == STATE_WAITING) {
        return;
    }
    // The item inside shows while the crate is whole, but not while it grows back or once it has
    // shattered.
    if (pContentsModel && (state == STATE_IDLE || state == STATE_BURNING || state == STATE_SPINNING)) {
        pContentsModel->Draw();
    }
    if (pModel) {
        SetScissorBit(1.0f);
        pModel->SetColour(color.x, color.y, color.z, color.w * fadeAlpha);
    }
    shatter.Draw();
}

// Drives the light of the fire rather than a shadow: fireLight climbs to 1 while burning and
// otherwise sinks to 0, by kLightRate per second. At 0 no light is applied.
void Crate::UpdateShadow(bool burning) {
    const float step = kLightRate * gUpdateTimeDelta;
    fireLight = burning ? fminf(1.0f, fireLight + step) : fmaxf(0.0f, fireLight - step);
    if (fireLight <= 0.0f || !pModel || !gCrateServices.ApplyHeroPointLight) {
        return;
    }
    // A new random offset on each call makes the light flicker; equal red and green make it
    // yellow.
    const QEVector3 at = pModel->GetWorldCentre() + QERand_Box(4.0f) + QEVector(0.0f, 10.0f, 0.0f);
    gCrateServices.ApplyHeroPointLight(at, 500.0f, QEVector(fireLight, fireLight, 0.0f, 1.0f));
}

// One fire particle about at: moved by up to spread on x and z, a random
// angle, rising at rise with up to drift sideways.
void Crate::SpawnFireNear(QEVector3 at, float spread, float drift, float rise, float life) {
    // SpawnFire is called untested here, so both callers check the entry first.
    at.x += QERand_Float(-spread, spread);
    at.z += QERand_Float(-spread, spread);
    const float angle = QERand_Float(-kPi, kPi);
    const float vx = QERand_Float(-drift, drift);
    const float vz = QERand_Float(-drift, drift);
    gCrateServices.SpawnFire(pFireEffect, at, angle, QEVector(vx, rise, vz), life);
}

void Crate::Burn() {
    // Outlives STATE_BURNING: Shattering reads it to let the fragments trail fire.
    bBurning = true;
    const QEVector3 at = pLocalToWorld ? GetPos() : homePosition;
    for (int i = 0; i < FIRE_PARTICLES && gCrateServices.SpawnFire; i++) {
        SpawnFireNear(at, 60.0f, 30.0f, 250.0f, 10.0f);
    }
    state = STATE_BURNING;
}

void Crate::Spin() {
    spinTimeLeft -= gUpdateTimeDelta;
    if (spinTimeLeft < 0.0f) {
        Shatter(false);
        return;
    }
    const float e = GetDescriptor()->spinTime - spinTimeLeft;
    // With e seconds gone the crate has made 1 - (e - 1)^2 of a turn, fast at first and then
    // slowing. At the default spinTime of 0.8 that is 0 at the start, 0.64 after 0.4 s and 0.96 at
    // the end, when the crate breaks.
    const float u = 0.5f * e - 0.5f;
    QEVector3 pyr = platform.GetPYR();
    pyr.y = PXMath_NormaliseAngle(spinBase + kTwoPi * (1.0f - 4.0f * u * u));
    platform.SetPYR(pyr);
}

void Crate::FireTrail() {
    // One round for each kFireTrailGap that has passed, so a long frame catches up with several.
    while (gb.gameTime > nextFireTime) {
        nextFireTime += kFireTrailGap;
        const int n = shatter.pPool ? shatter.pPool->count : 0;
        for (int i = 0; i < n && gCrateServices.SpawnFire; i++) {
            SpawnFireNear(shatter.GetFragmentPosition(i), 10.0f, 20.0f, 100.0f, 1.4f);
        }
    }
}

void Crate::Shattering() {
    shatter.Update();
    if (bBurning) {
        FireTrail();
    }
    if (shatter.IsShattering()) {
        return;
    }
    bBurning = false;
    respawnDelay = GetDescriptor()->respawnTime;
    // A respawnTime of 0, the default, disables the crate; a positive one starts the wait that
    // UpdateRespawnDelay counts down.
    if (respawnDelay <= 0.0f) {
        Disable();
    } else {
        state = STATE_WAITING;
    }
}

void Crate::Respawn() {
    growTimer += gUpdateTimeDelta;
    if (growTimer >= 1.0f) {
        growTimer = 1.0f;
        state = STATE_IDLE;
    }
}

// ------------------------------------------------------------------ breaking

void Crate::SpawnContents() {
    // One request per item, because ContentsRowFor can send them to different spawners. Radius 0
    // gives the item no landing point away from the crate. An index of 12 with count 2 asks for 12
    // and 13; a negative one asks for -1 each time.
    for (int i = 0; i < count; i++) {
        const int item = itemIndex >= 0 ? itemIndex + i : -1;
        const ContentsRow& row = kContents[ContentsRowFor(item)];
        QEProp* spawner = gb.pSpawners[row.spawner];
        if (spawner) {
            static_cast<CollectableSpawner*>(spawner)->Spawn(GetPos(), 1, 0.0f, item, this);
        }
    }
}

// Does nothing if the crate is off, already shattering or lacks FLAG_SHATTER. The bool is ignored.
void Crate::Shatter(bool) {
    CrateDescriptor* d = GetDescriptor();
    if (state == STATE_OFF || state == STATE_SHATTERING || !d->HasFlag(CrateDescriptor::FLAG_SHATTER)) {
        return;
    }
    collisionInfo.enabled = 0;
    SpawnContents();
    // Worked out before the state changes, since it asks whether the crate was burning.
    QEVector3 push = QEVector(0.0f, state == STATE_BURNING ? kBurningBurstSpeed : kBurstSpeed, 0.0f);
    // The state changes first: the explosion below reaches this crate too.
    state = STATE_SHATTERING;
    shatter.Shatter(false, nullptr, -1, &push);
    QEVector3 at = GetPos();
    if (d->bExplodable) {
        if (gPropEffectServices.SpawnExplosion) {
            ExplosionInit init;
            init.Init(at + QEVector(0.0f, kAimHeight, 0.0f), this, SOUND_EXPLOSION, true);
            init.scale = d->explosionScale;
            gPropEffectServices.SpawnExplosion(gb.pExplosionDesc, init);
        }
        ExplodeMsg m;
        m.pExploding = this;
        m.pSource = this;
        m.bFlag0 = 1;
        m.bFlag1 = 0;
        m.bHurtEnemies = 1;
        m.value2 = d->explodeType;
        gb.enemyList.SendMessage(&m, PROP_ExplodeMsg, at, d->shockwaveEndRadius);
        gb.propList.SendMessage(&m, PROP_ExplodeMsg, at, d->shockwaveEndRadius);
    }
    // LoadDone requests this prop just for explosive crates with an end radius above 0, so other
    // crates skip the step.
    if (pShockWave && gPropEffectServices.StartShockWave) {
        gPropEffectServices.StartShockWave(pShockWave, at, d->shockwaveStartRadius, d->shockwaveEndRadius, true,
                                           false, false, true);
    }
}
