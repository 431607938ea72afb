// EnemyDescriptor: the enemy type's keys (a table), the boomerang damage
// table, the level scaling and the time-share counter.
#include "game/enemies/base/EnemyDescriptor.h"

#include <cmath>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "engine/render/model/Animation.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSound.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/records/RadizuStone.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "platform/os.h"

// The position of a key here is also its index in names and anims, so the order has to match the
// enumerators that index them, and a new animation needs its key at the same place.
const char* const EnemyBaseAnims::kKeys[EnemyBaseAnims::COUNT] = {
    "baseIdleAnim",      "baseIdle02Anim",   "baseWalkAnim",       "baseRunAnim",          "baseAlertAnim",
    "baseDeathAnim",     "baseMeleeAnim",    "baseRangedAnim",     "baseFlinchAnim",       "baseBlockInAnim",
    "baseBlockOutAnim",  "baseSleepAnim",    "baseWakeUpAnim",     "baseJuggleInAnim",     "baseJuggleLoopAnim",
    "baseJuggleOutAnim", "baseJuggleFlinchAnim",
};

void EnemyBaseAnims::Init() {
    for (int i = 0; i < COUNT; i++) {
        names[i] = nullptr;
        anims[i] = nullptr;
    }
}

// True means that the line was one of these keys, even if it held no readable value, so the caller
// stops looking.
bool EnemyBaseAnims::LoadLine(QEIniLine* line) {
    for (int i = 0; i < COUNT; i++) {
        if (line->IsField(kKeys[i])) {
            line->AsString(0, &names[i]);
            return true;
        }
    }
    return false;
}

// Turns the names read from the lines into animations, so it must run after the last line and once
// the script is loaded. Without a script, or for a key that was not given, the entry is null.
void EnemyBaseAnims::Resolve(QEAnimScript* script) {
    for (int i = 0; i < COUNT; i++) {
        anims[i] = script && names[i] ? script->GetAnim(names[i]) : nullptr;
    }
}

namespace {

const float kDegToRad = 0.0174533f;
const float kArenaRange = 10000.0f;
const char* const kFlashMaterial = "fx_139";
const char* const kMissileFlash = "ZeveviMissileFlash";

enum KeyKind { KEY_FLOAT, KEY_BOOL, KEY_INT, KEY_SOUND };

// One of the three member pointers is set and the other two are null; kind tells LoadKey which to
// follow. KEY_SOUND shares pInt with KEY_INT.
struct EnemyKey {
    const char* key;
    KeyKind kind;
    f32 EnemyDescriptor::*pFloat;
    bool EnemyDescriptor::*pBool;
    s32 EnemyDescriptor::*pInt;
};

using D = EnemyDescriptor;

// The overloads pick the kind from the field's type, so a table row cannot pair a float field with
// a bool reader. Sounds are s32 fields too and have to name KEY_SOUND themselves.
constexpr EnemyKey Key(const char* key, f32 D::*m) { return {key, KEY_FLOAT, m, nullptr, nullptr}; }
constexpr EnemyKey Key(const char* key, bool D::*m) { return {key, KEY_BOOL, nullptr, m, nullptr}; }
constexpr EnemyKey Key(const char* key, s32 D::*m, KeyKind kind = KEY_INT) {
    return {key, kind, nullptr, nullptr, m};
}

// In the order the type's keys are tried, after abilityDamage, rangAbility
// and headNode; the base animations sit between shadowBlockChance and
// EnemyRegionRadius, sndHitByHero (the character's field) after sndHitByRadizu.
const EnemyKey kKeysBeforeAnims[] = {
    Key("headRadius", &D::headRadius),
    Key("bUseQuickHeadDetection", &D::bUseQuickHeadDetection),
    Key("maxHealth", &D::maxHealth),
    Key("biteDamage", &D::biteDamage),
    Key("radizuDamage", &D::radizuDamage),
    Key("explodeDamage", &D::explodeDamage),
    Key("alertRange", &D::alertRange),
    Key("remainAlertRange", &D::remainAlertRange),
    Key("startAttackRange", &D::startAttackRange),
    Key("startMeleeRange", &D::startMeleeRange),
    Key("meleeHitRange", &D::meleeHitRange),
    Key("maxCollisionLOD", &D::maxCollisionLOD),
    Key("visibleAngle", &D::visibleAngle),
    Key("heroKnockBackSpeed", &D::heroKnockBackSpeed),
    Key("sndHeroHit", &D::sndHeroHit, KEY_SOUND),
    Key("sndHitByRadizu", &D::sndHitByRadizu, KEY_SOUND),
};
const EnemyKey kKeysAfterHitSound[] = {
    Key("sndRuzezidirSpin", &D::sndRuzezidirSpin, KEY_SOUND),
    Key("sndHitByJeep", &D::sndHitByJeep, KEY_SOUND),
    Key("sndDeath", &D::sndDeath, KEY_SOUND),
    Key("sndBlock", &D::sndBlock, KEY_SOUND),
    Key("bPlayJeepHitSound", &D::bPlayJeepHitSound),
    Key("bPlayBothJeepHitSounds", &D::bPlayBothJeepHitSounds),
    Key("bImmortal", &D::bImmortal),
    Key("bDieInLava", &D::bDieInLava),
    Key("bDieInWater", &D::bDieInWater),
    Key("bCanUseEnemyRegion", &D::bCanUseEnemyRegion),
    Key("TimeShareFrequency", &D::TimeShareFrequency),
    Key("sootScale", &D::sootScale),
    Key("maxAnticipateDist", &D::maxAnticipateDist),
    Key("patrolMoveSpeed", &D::patrolMoveSpeed),
    Key("patrolRotSpeed", &D::patrolRotSpeed),
    Key("patrolChance", &D::patrolChance),
    Key("blockChance", &D::blockChance),
    Key("cCBlockChance", &D::cCBlockChance),
    Key("biteBlockChance", &D::biteBlockChance),
    Key("shadowBlockChance", &D::shadowBlockChance),
};
const EnemyKey kKeysAfterAnims[] = {
    Key("EnemyRegionRadius", &D::EnemyRegionRadius),
    Key("bFaceDuringAlert", &D::bFaceDuringAlert),
    Key("attackSpaceMultiplier", &D::attackSpaceMultiplier),
    Key("spawnHealthChance", &D::spawnHealthChance),
    Key("meleeOpalCount", &D::meleeOpalCount),
    Key("animPatrolSpeed", &D::animPatrolSpeed),
    Key("bGrabable", &D::bGrabable),
    Key("healthHudWidth", &D::healthHudWidth),
    Key("healthHudHeight", &D::healthHudHeight),
    Key("healthHudYOffset", &D::healthHudYOffset),
    Key("deathKnockBackSpd", &D::deathKnockBackSpd),
    Key("biteKnockBackSpd", &D::biteKnockBackSpd),
    Key("rangKnockBackSpd", &D::rangKnockBackSpd),
    Key("cCRangKnockBackSpd", &D::cCRangKnockBackSpd),
    Key("radizuKnockBackSpeed", &D::radizuKnockBackSpeed),
    Key("explodeKnockBackSpeed", &D::explodeKnockBackSpeed),
    Key("fallDeathHeight", &D::fallDeathHeight),
    Key("bUseCharOffsetCentre", &D::bUseCharOffsetCentre),
    Key("bUseVisibleAngle", &D::bUseVisibleAngle),
};

// True when one of the table's keys is the line's field (its value, when
// present, taken).
template <size_t N> bool LoadKey(D* d, QEIniLine* line, const EnemyKey (&keys)[N]) {
    // The first key that matches ends the search. The result is true even when the value cannot be
    // read, in which case an int or sound field keeps its default.
    for (const EnemyKey& k : keys) {
        if (!line->IsField(k.key)) {
            continue;
        }
        switch (k.kind) {
        case KEY_FLOAT:
            line->AsFloat(0, &(d->*k.pFloat));
            break;
        case KEY_BOOL:
            line->AsBool(0, &(d->*k.pBool));
            break;
        // Read through a local so that the field is written after a successful read and not
        // before.
        case KEY_INT: {
            int v = 0;
            if (line->AsInt(0, &v)) {
                d->*k.pInt = v;
            }
            break;
        }
        case KEY_SOUND: {
            int v = 0;
            if (PXSound_LoadLine(line, k.key, &v)) {
                d->*k.pInt = v;
            }
            break;
        }
        }
        return true;
    }
    return false;
}

// Ranges are plain distances and angles are degrees here, as in the lines that may replace them;
// LoadDone converts both. Everything must be set before the first line is loaded, or it would
// overwrite loaded values.
void SetDefaults(D* d) {
    d->maxHealth = d->biteDamage = d->radizuDamage = d->explodeDamage = d->radizuWeaponDamage = 100;
    d->alertRange = 1200.0f;
    d->remainAlertRange = 1400.0f;
    d->startAttackRange = 1000.0f;
    d->startMeleeRange = 100.0f;
    d->meleeHitRange = 20.0f;
    d->maxCollisionLOD = 0.0f;
    d->visibleAngle = 270.0f;
    d->heroKnockBackSpeed = 220.0f;
    d->maxAnticipateDist = 300.0f;
    d->bImmortal = d->bDieInWater = d->bGrabable = d->bUseCharOffsetCentre = false;
    d->bDieInLava = d->bCanUseEnemyRegion = d->bFaceDuringAlert = d->bUseQuickHeadDetection = true;
    d->bPlayJeepHitSound = d->bPlayBothJeepHitSounds = false;
    d->attackSpaceMultiplier = 2.0f;
    d->quickHeadHeight = 0;
    // With no abilityDamage line every entry stays 0, and CanBeDamagedByRang then refuses
    // boomerang hits.
    for (auto& row : d->rangAbilityDamage) {
        row[0] = row[1] = row[2] = 0;
    }
    // LoadLine can replace the whole mask. The ability bits are tested by the boomerang handlers,
    // the low three bits by Bite.
    d->rangAbility = 0x1A1; // lash, chrono, air, level 1
    d->pFlashMaterial = nullptr;
    d->pMissileFlash = nullptr;
    d->baseAnims.Init();
    d->animPatrolSpeed = 1.0f;
    d->ignoreMatID = 0;
    d->sndHeroHit = 168;
    d->sndHitByRadizu = 467;
    d->sndHitByHero = -2;
    d->sndRuzezidirSpin = 170;
    d->sndHitByJeep = d->sndDeath = d->sndBlock = 0;
    d->pHeadNodeName = nullptr;
    d->headRadius = 0.0f;
    d->sootScale = 1.0f;
    d->patrolMoveSpeed = 65.0f;
    d->patrolRotSpeed = 60.0f;
    d->patrolChance = 50;
    d->blockChance = d->cCBlockChance = d->biteBlockChance = d->shadowBlockChance = 0;
    d->timeShareCounter = 0;
    d->TimeShareFrequency = 5;
    d->EnemyRegionRadius = 1000.0f;
    d->spawnHealthChance = 0;
    d->meleeOpalCount = 0;
    d->healthHudWidth = 90.0f;
    d->healthHudHeight = 12.0f;
    d->healthHudYOffset = 0.0f;
    // The speeds are negative because the impulses in CheckRagDoll rely on the sign to push the
    // body away from the hit.
    d->deathKnockBackSpd = -1200.0f;
    d->biteKnockBackSpd = -900.0f;
    d->rangKnockBackSpd = -600.0f;
    d->cCRangKnockBackSpd = -200.0f;
    d->radizuKnockBackSpeed = -1800.0f;
    d->explodeKnockBackSpeed = -2200.0f;
    d->fallDeathHeight = -800.0f;
    d->bUseVisibleAngle = true;
    // A negative value means not worked out yet; StartMeleeRangeSq fills it in on first use.
    d->cachedStartMeleeRange = -1.0f;
}

} // namespace

// While a chunk loads, the level it belongs to may differ from the current one, so the chunk list
// is searched for it first. With no working chunk, or none that matches, the current level is
// used.
const LevelInfo* Enemy_GetLoadingLevel() {
    QELevelChunk* working = gQE.GetWorkingChunk();
    if (working) {
        for (ChunkInfo* c = Level::GetNextChunk(nullptr); c; c = Level::GetNextChunk(c)) {
            if (c->pLevelChunk == working) {
                return c->pLevel;
            }
        }
    }
    return Level::GetCurrentLevel();
}

void EnemyDescriptor::Init() {
    CharacterDescriptor::Init();
    // Replaces the mask that the base Init left, whereas LoadDone later adds a bit to it.
    searchMask = (u32)PROP_Enemy | (u32)PROP_CutScene | (u32)PROP_ExplodeMsg;
    collisionRadius = 40.0f;
    collisionOffsetY = 50.0f;
    colObjDesc.maxIterations = 3;
    colObjDesc.queryFlags |= 0x100;
    SetDefaults(this);
    // These values are global and not part of the type: each enemy type's Init writes the same
    // ones again. CheckRagDoll reads juggleImpulse for the juggle's push.
    GameGlobals::CloseCombat& cc = gb.closeCombat;
    cc.bEnemyTuning = true;
    cc.enemyTuning[0] = 480.0f;
    cc.enemyTuning[1] = 800.0f;
    cc.juggleImpulse[0] = 13500.0f;
    cc.juggleImpulse[1] = 3000.0f;
}

// The line holds a stone's name and then one damage for each stone level. True means that the line
// was this key, even if its contents were refused.
bool EnemyDescriptor::LoadRangAbilityDamage(QEIniLine* line) {
    if (!line->IsField("abilityDamage")) {
        return false;
    }
    const char* name = nullptr;
    int values[NUM_STONE_LEVELS] = {0, 0, 0};
    if (!line->AsString(0, &name) || !name) {
        return true;
    }
    // The values are collected first and copied at the end, so a line with too few numbers changes
    // nothing instead of leaving half a row.
    for (int i = 0; i < NUM_STONE_LEVELS; i++) {
        if (!line->AsInt(i + 1, &values[i])) {
            return true;
        }
    }
    const int row = RadizuStoneManager::FindTypeEnum(name);
    // An unknown name or one outside the table is dropped here, before it could index past the
    // rows.
    if (row < 0 || row >= NUM_RANG_ABILITIES) {
        return true;
    }
    for (int i = 0; i < NUM_STONE_LEVELS; i++) {
        // The table holds 16-bit values, so damages have to stay within -32768 to 32767.
        rangAbilityDamage[row][i] = (s16)values[i];
    }
    return true;
}

// The base class is asked first, then this type's keys in a fixed order, and the first taker ends
// the search. A key that the base class accepts is therefore not seen here. False means that
// nobody knew the line.
bool EnemyDescriptor::LoadLine(QEIniLine* line) {
    if (CharacterDescriptor::LoadLine(line)) {
        return true;
    }
    if (LoadRangAbilityDamage(line)) {
        return true;
    }
    if (line->IsField("rangAbility")) {
        RadizuStoneAbility::LoadFlags(line, &rangAbility);
        return true;
    }
    if (line->IsField("headNode")) {
        line->AsString(0, &pHeadNodeName);
        return true;
    }
    if (LoadKey(this, line, kKeysBeforeAnims)) {
        return true;
    }
    if (line->IsField("sndHitByHero")) {
        int v = 0;
        if (PXSound_LoadLine(line, "sndHitByHero", &v)) {
            sndHitByHero = v;
        }
        return true;
    }
    if (LoadKey(this, line, kKeysAfterHitSound) || baseAnims.LoadLine(line) || LoadKey(this, line, kKeysAfterAnims)) {
        return true;
    }
    int id = 0;
    if (Material::LoadMaterialID(line, "ignoreMatID", &id)) {
        ignoreMatID = id;
        return true;
    }
    return false;
}

// Must run on plain distances, before LoadDone squares them. On an overworld level the defaults
// become 3000 for the alert range, 3500 to stay alert, 3000 to attack and 1750 for the region; in
// an arena all four are 10000, whatever the type asked for.
void EnemyDescriptor::ApplyLevelScaling(const LevelInfo* level) {
    if (!level) {
        return;
    }
    if (level->bArena) {
        alertRange = remainAlertRange = startAttackRange = EnemyRegionRadius = kArenaRange;
    } else if (level->bOverWorldLevel) {
        alertRange *= 2.5f;
        remainAlertRange *= 2.5f;
        startAttackRange *= 3.0f;
        EnemyRegionRadius *= 1.75f;
    }
}

// Converts the loaded values in place, so it may run once per Init: a second run would square the
// ranges and scale the angles again.
void EnemyDescriptor::LoadDone() {
    CharacterDescriptor::LoadDone();
    searchMask |= 0x800000u; // may carry the hero's lock-on marker
    colObjDesc.spareByte = 2;
    ApplyLevelScaling(Enemy_GetLoadingLevel());
    // Squared so that they can be compared with squared distances without a root: 1200 becomes
    // 1440000. meleeHitRange and EnemyRegionRadius are not squared and stay plain distances.
    alertRange *= alertRange;
    remainAlertRange *= remainAlertRange;
    startAttackRange *= startAttackRange;
    startMeleeRange *= startMeleeRange;
    maxAnticipateDist *= maxAnticipateDist;
    // Degrees to radians: the default 270 becomes about 4.71.
    visibleAngle *= kDegToRad;
    patrolRotSpeed *= kDegToRad;
    pFlashMaterial = Material::Create(kFlashMaterial);
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The scene gets the address of the field and fills it in, so the descriptor has to stay
        // in place meanwhile. Users test the pointer for null.
        scene->CreatePropDeferred(kMissileFlash, &pMissileFlash);
    }
    baseAnims.Resolve(pAnimScript);
    // A height of 0 stands for not given, so a line that sets 0 also gets the default of 5 percent
    // above the model's box: a box 200 high gives 210.
    if (healthHudYOffset == 0.0f && pModel) {
        if (BoundingVolume* box = pModel->GetBoundingVolume(-1)) {
            healthHudYOffset = 1.05f * box->size.y;
        }
    }
    if (pHeadNodeName && pModel && pModel->GetAnimation()) {
        Animation* animation = pModel->GetAnimation();
        headNode = animation->GetNodeIndex(pHeadNodeName);
        // The height is taken from the node's origin in the animation data and cut to a whole
        // number. An unknown node gives a negative index and leaves it at 0.
        if (headNode >= 0 && bUseQuickHeadDetection) {
            quickHeadHeight = (s32)animation->GetNodeOrigin(headNode).y;
        }
    }
    // Update and TakeTimeShareSlot take the remainder by this number, so 0 would be a division by
    // zero.
    if (TimeShareFrequency < 1) {
        OSReport("%s: TimeShareFrequency %d must be 1 or more; 1 is used\n", name ? name : "enemy",
                  (int)TimeShareFrequency);
        TimeShareFrequency = 1;
    }
    timeShareCounter = 0;
    const WorldInfo* world = Level::GetWorldInfo();
    if (world && world->enemyHitpointsScale != 1.0f) {
        // The fraction is cut off, and at least 1 is kept so that no enemy starts out dead: 100 at
        // a scale of 0.75 gives 75, while 1 at 0.5 would give 0 and becomes 1.
        const int scaled = (int)((float)maxHealth * world->enemyHitpointsScale);
        maxHealth = scaled < 1 ? 1 : scaled;
    }
}

void EnemyDescriptor::Deinit() {
    CharacterDescriptor::Deinit();
    // The flash prop is just let go of, while the material made in LoadDone is destroyed here.
    pMissileFlash = nullptr;
    if (pFlashMaterial) {
        pFlashMaterial->Destroy();
        pFlashMaterial = nullptr;
    }
}

void EnemyDescriptor::Update() {
    CharacterDescriptor::Update();
    timeShareCounter = (timeShareCounter + 1) % TimeShareFrequency;
}

// Hands out the slots in turn so that enemies asking one after another spread their work: at a
// frequency of 5 they get 0, 1, 2, 3, 4 and then 0 again. Update moves the same counter.
int EnemyDescriptor::TakeTimeShareSlot() {
    const int slot = timeShareCounter;
    timeShareCounter = (timeShareCounter + 1) % TimeShareFrequency;
    return slot;
}

int EnemyDescriptor::GetRangDamage(const RadizuStoneCollection* stones) const {
    const int abilities = stones ? stones->currentAbilities : 0;
    // The plain damage, the middle column of row 0, counts when the stones hold no element; with
    // an element the rows below supply the damage.
    int damage = (abilities & ELEMENT_ABILITIES) ? 0 : rangAbilityDamage[0][1];
    for (int row = 1; row < NUM_RANG_ABILITIES; row++) {
        // Row 1 answers to bit 8, row 2 to 0x10, row 3 to 0x20 and so on. Abilities add up, so
        // stones with two of them deal the sum of both rows.
        const int bit = 1 << (row + 2);
        if (!(abilities & bit)) {
            continue;
        }
        int level = stones->GetLevel(bit);
        // Levels are counted from 1 and columns from 0. The clamp keeps a level of 0 or one above
        // the last inside the row.
        level = level < 1 ? 1 : (level > NUM_STONE_LEVELS ? NUM_STONE_LEVELS : level);
        damage += rangAbilityDamage[row][level - 1];
    }
    return damage;
}

// Returns a squared distance. Without an active request, or for the hero on foot, this is the
// loaded range, which LoadDone has already squared, so LoadDone must have run.
float EnemyDescriptor::StartMeleeRangeSq(EnemyAttackRequestInfo* request) {
    if (!request || !request->bActive || (request->bHero && !request->bVehicle)) {
        return startMeleeRange;
    }
    if (cachedStartMeleeRange < 0.0f) {
        // The root is worked out once and kept; code that changes startMeleeRange later must set
        // the cache back to a negative value.
        cachedStartMeleeRange = std::sqrt(startMeleeRange);
    }
    float heroRadius = gb.pHeroInterface ? gb.pHeroInterface->GetCollideRadius() : 0.0f;
    // The range is made for the hero's size, so his radius is swapped for the target's: a range of
    // 100, a hero of 30 and a target of 80 give 150, returned as 22500. A hero wider than the
    // range counts as 0 and not as a negative distance.
    float d = cachedStartMeleeRange - heroRadius;
    d = (d < 0.0f ? 0.0f : d) + request->targetRadius;
    return d * d;
}
