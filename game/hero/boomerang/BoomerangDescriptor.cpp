/*
 * Reads one kind's tuning from its ini section and answers range, speed, hit and chrono questions
 * by scaling those base values with the levels of the kind's stone collection. Init sets defaults,
 * LoadLine overwrites them and LoadDone clamps them before it registers with the stone manager, so
 * the getters give ability values only after LoadDone. The particle systems are counted across all
 * kinds: Init takes a reference and Deinit gives it back, so the two must be paired. Deferred
 * creation fills raw slots, which GetSharedParticleSystem turns into handles.
 */
#include "game/hero/boomerang/BoomerangDescriptor.h"

#include <cstdio>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/records/RadizuStone.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/os.h"

// The four tables are indexed by TableLevel(bit) - 1, so levels 1 to 3 read entries 0 to 2.
const s32 BoomerangDescriptor::maxNumHits[3] = {2, 4, 6};
const f32 BoomerangDescriptor::rangeMultiplier[3] = {2.0f, 3.0f, 4.0f};
const f32 BoomerangDescriptor::speedMultiplier[3] = {1.5f, 2.0f, 3.0f};
const f32 BoomerangDescriptor::chronoMultiplier[3] = {0.5f, 0.2f, 0.0f};
const f32 BoomerangDescriptor::lashRange = 800.0f;
const f32 BoomerangDescriptor::lashSpeed = 1600.0f;
// By element bit position minus 3: fire, ice, air, earth, chrono.
const char* const BoomerangDescriptor::particleSystemNames[NUM_PARTICLE_SYSTEMS] = {"ZuFirePS", "ZuSnowFlakePS",
                                                                                   nullptr, nullptr, "ZuChronoRangPS"};
// The scene keeps the addresses of these slots until it creates the prop or the request is
// cancelled, so they need static storage.
QEProp* BoomerangDescriptor::pParticleSystemSlots[NUM_PARTICLE_SYSTEMS] = {};
PropHandle BoomerangDescriptor::pParticleSystems[NUM_PARTICLE_SYSTEMS] = {};
s32 BoomerangDescriptor::particleRefCount = 0;

// Every field gets a usable value here, since an ini section may leave out any key. The default
// flight time is 1500 / 1000 = 1.5 seconds.
void BoomerangDescriptor::Init() {
    QEPropDescriptor::Init();
    sndThrowFadeInTime = 0.0f;
    sndThrowFadeOutTime = 0.5f;
    nextThrowSoundTime = gb.gameTime;
    collection = nullptr;
    itemId = 0;
    pItem = nullptr;
    ammoCount = 1;
    range = 1500.0f;
    speed = 1000.0f;
    deathTime = 0.0f;
    maxControllableHeight = 200.0f;
    aeoRadius = 0.0f;
    aeoSpeed = 0.0f;
    snprintf(trailMatName, sizeof(trailMatName), "%s", BOOMERANG_DEFAULT_TRAIL_MAT);
    bCollideAgainstHero = 0;
    CreateParticleSystems();
}

// Returns true once a key is taken. The base class sees the line first, so a key it accepts never
// reaches the tests below.
bool BoomerangDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    if (MissionData_LoadID(line, "itemID", &itemId) || line->LoadFloat("range", &range) ||
        line->LoadFloat("speed", &speed) || line->LoadFloat("deathTime", &deathTime)) {
        return true;
    }
    const char* text = nullptr;
    if (line->LoadString("trailMatName", &text)) {
        // Copies at most 31 characters and the terminator; a null text leaves the name empty.
        snprintf(trailMatName, sizeof(trailMatName), "%s", text ? text : "");
        return true;
    }
    bool bCollide = false;
    if (line->LoadBool("bCollideAgainstHero", &bCollide)) {
        bCollideAgainstHero = bCollide ? 1 : 0;
        return true;
    }
    return line->LoadInt("ammoCount", &ammoCount) || line->LoadFloat("sndThrowFadeInTime", &sndThrowFadeInTime) ||
           line->LoadFloat("sndThrowFadeOutTime", &sndThrowFadeOutTime) ||
           line->LoadFloat("maxControllableHeight", &maxControllableHeight) ||
           line->LoadFloat("aeoRadius", &aeoRadius) || line->LoadFloat("aeoSpeed", &aeoSpeed);
}

void BoomerangDescriptor::LoadDone() {
    QEPropDescriptor::LoadDone();
    const char* kind = name ? name : "";
    // The hand's queues have four slots and wrap at the count.
    if (ammoCount < 1 || ammoCount > MAX_AMMO) {
        const int clamped = ammoCount < 1 ? 1 : MAX_AMMO;
        OSReport("boomerang %s: ammoCount %d clamped to %d\n", kind, ammoCount, clamped);
        ammoCount = clamped;
    }
    // The flight time is range / speed.
    if (!(speed >= 1.0f)) {
        // The negated test also catches NaN, which speed < 1.0f would let through to the division.
        OSReport("boomerang %s: speed %g counts as 1\n", kind, speed);
        speed = 1.0f;
    }
    // Must come before Register, which is given pItem.
    pItem = itemId ? GetMissionData()->FindItem(itemId) : nullptr;
    collection = GetRadizuStoneManager()->Register(this, pItem);
}

void BoomerangDescriptor::Resolve() {
    QEPropDescriptor::Resolve();
    ResetParticleSystems();
}

// Clearing collection returns the ability queries to their no-collection answers.
void BoomerangDescriptor::Deinit() {
    QEPropDescriptor::Deinit();
    if (collection) {
        collection->Deregister(this);
        collection = nullptr;
    }
    ReleaseParticleSystems();
}

// ------------------------------------------------------------ abilities

bool BoomerangDescriptor::HasAbility(int bits) const { return collection && collection->HasAbility(bits); }

int BoomerangDescriptor::GetLevel(int bit) const { return collection ? collection->GetLevel(bit) : 0; }

int BoomerangDescriptor::GetCurrentAbilities() const { return collection ? collection->currentAbilities : 0; }

RadizuStoneAbility* BoomerangDescriptor::GetAbility(int slot) const {
    return collection ? collection->GetAbility(slot) : nullptr;
}

int BoomerangDescriptor::GetNumSlots() const { return collection ? collection->slotCount : 0; }

void BoomerangDescriptor::SetCurrentCollection() { GetRadizuStoneManager()->SetCurrentCollection(collection); }

int BoomerangDescriptor::TableLevel(int bit) const {
    // A present ability at level 0 (a stone without level bits) counts as
    // level 1; stones add up to 7, the tables stop at 3.
    const int level = GetLevel(bit);
    // An absent ability also gives 1, so callers test HasAbility first. A summed level of 7 gives
    // 3, the last table entry.
    return level < 1 ? 1 : level > 3 ? 3 : level;
}

// Lash or warp replaces the kind's range outright, so distance stones add nothing then. Otherwise
// a base of 1500 at distance level 2 gives 1500 * 3 = 4500.
float BoomerangDescriptor::GetRange() const {
    if (HasAbility(RANG_LASH_OR_WARP)) {
        return lashRange;
    }
    return HasAbility(RANG_DISTANCE) ? range * rangeMultiplier[TableLevel(RANG_DISTANCE) - 1] : range;
}

// The same precedence as GetRange, which keeps the pair matched: a lash flight takes 800 / 1600 =
// 0.5 seconds whatever the ini says.
float BoomerangDescriptor::GetSpeed() const {
    if (HasAbility(RANG_LASH_OR_WARP)) {
        return lashSpeed;
    }
    return HasAbility(RANG_SPEED) ? speed * speedMultiplier[TableLevel(RANG_SPEED) - 1] : speed;
}

// Unlike GetRange, lash and warp do not override this value.
float BoomerangDescriptor::GetAOERadius() const {
    return HasAbility(RANG_DISTANCE) ? aeoRadius * rangeMultiplier[TableLevel(RANG_DISTANCE) - 1] : aeoRadius;
}

float BoomerangDescriptor::GetAOESpeed() const {
    // The range table, not the speed table.
    return HasAbility(RANG_SPEED) ? aeoSpeed * rangeMultiplier[TableLevel(RANG_SPEED) - 1] : aeoSpeed;
}

int BoomerangDescriptor::GetMaxNumHits() const {
    return HasAbility(RANG_MULTI_TARGET) ? maxNumHits[TableLevel(RANG_MULTI_TARGET) - 1] : 1;
}

// Without the ability 1.0 leaves a value unchanged; level 3 gives 0.0, so never divide by the
// result.
float BoomerangDescriptor::GetChronoMultiplier() const {
    return HasAbility(RANG_CHRONO) ? chronoMultiplier[TableLevel(RANG_CHRONO) - 1] : 1.0f;
}

// The collection's lock count is its reserved word: only these two change
// it.
int BoomerangDescriptor::LockAbilities() { return collection ? ++collection->reserved : 0; }

// Call it once for each earlier LockAbilities.
int BoomerangDescriptor::UnlockAbilities() { return collection ? --collection->reserved : 0; }

// ------------------------------------------------------ particle systems

void BoomerangDescriptor::CreateParticleSystems() {
    // Only the step from 0 to 1 creates: with three kinds loaded the count is 3 and the systems
    // exist once.
    if (particleRefCount++ != 0) {
        return;
    }
    QESceneManager* scene = QESceneManager::GetInstance();
    for (int i = 0; i < NUM_PARTICLE_SYSTEMS; i++) {
        // Emptied before the request, because the scene may write the slot from then on.
        pParticleSystemSlots[i] = nullptr;
        pParticleSystems[i].Clear();
        if (particleSystemNames[i] && scene) {
            scene->CreatePropDeferred(particleSystemNames[i], &pParticleSystemSlots[i]);
        }
    }
}

QEProp* BoomerangDescriptor::GetSharedParticleSystem(int i) {
    if (i < 0 || i >= NUM_PARTICLE_SYSTEMS) {
        return nullptr;
    }
    // The scene wrote the slot since the last look: hold it by handle from
    // now on (the slot's address is not read once its chunk is gone).
    QEProp* made = pParticleSystemSlots[i];
    if (made && !pParticleSystems[i].Holds(made)) {
        // A prop whose chunk has already gone is stored as null instead of being held.
        pParticleSystems[i].Set(gQE.IsStaleChunkPointer(made) ? nullptr : made);
        pParticleSystemSlots[i] = nullptr;
    }
    return pParticleSystems[i].Get();
}

void BoomerangDescriptor::ResetParticleSystems() {
    if (particleRefCount == 0) {
        return;
    }
    for (int i = 0; i < NUM_PARTICLE_SYSTEMS; i++) {
        // Going through the getter also moves a freshly created system into its handle.
        QEProp* p = GetSharedParticleSystem(i);
        if (p && p->pLocalToWorld) {
            p->pLocalToWorld->SetIdentity();
        }
    }
}

// Only the last user's release clears the systems; a call at count 0 changes nothing.
void BoomerangDescriptor::ReleaseParticleSystems() {
    if (particleRefCount <= 0 || --particleRefCount != 0) {
        return;
    }
    QESceneManager* scene = QESceneManager::GetInstance();
    for (int i = 0; i < NUM_PARTICLE_SYSTEMS; i++) {
        if (scene) {
            // Cancelled before the slot is cleared, so that a pending creation cannot fill it
            // afterwards.
            scene->CancelPropDeferred(&pParticleSystemSlots[i]);
        }
        pParticleSystemSlots[i] = nullptr;
        pParticleSystems[i].Clear();
    }
}

QEProp* BoomerangDescriptor::GetParticleSystem() const {
    // elements & (elements - 1) drops the lowest set bit, so anything left means several elements.
    // Fire with ice is 0x18 & 0x17 = 0x10, hence null.
    const u32 elements = (u32)GetCurrentAbilities() & RANG_ELEMENTS;
    if (!elements || (elements & (elements - 1))) {
        return nullptr;
    }
    int bit = 0;
    // Ends because elements is not zero here. Ice, 0x10, stops at bit 4 and reads index 1; air and
    // earth reach indices 2 and 3, which have no system name and give null.
    while (!((elements >> bit) & 1)) {
        bit++;
    }
    return GetSharedParticleSystem(bit - 3);
}
