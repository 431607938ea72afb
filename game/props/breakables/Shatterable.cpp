/*
 * Turns hits, explosions and other messages into damage and, once health runs out, into a break.
 * Message passes each one to HandleAttack and then HandleRequest; many of them end in
 * RequestShatter, which sends the prop an extended shatter message, and HandleExtended takes the
 * damage and calls Shatter. Shatter swaps the collision records, starts the pieces and sends the
 * events; Update then carries the state from shattering to shattered and may Reset the prop while
 * it is out of view. The descriptor half loads the type's rules, gathering sub-object names in
 * file-wide scratch that its LoadDone resolves.
 */
#include "game/props/breakables/Shatterable.h"

#include <cstring>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/effects/QEShockWave.h"
#include "framework/PXProperty.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/CharacterServices.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/level/BlockProp.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/RadizuStone.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/CollisionSubObjects.h"
#include "engine/core/QEString.h"

ShatterableServices gShatterableServices;

namespace {

// Both tables are indexed by the same stage: 0 whole, 1 breaking, 2 broken. The descriptor's
// lists, its animations and SetStateAnim use that order too, so entries must move together.
const char* const kListFields[ShatterableDescriptor::STATE_ANIMS] = {"unshattered", "shattering", "shattered"};
const char* const kAnimKeys[ShatterableDescriptor::STATE_ANIMS] = {"animIntact", "animShatter", "animShattered"};

struct RadizuWord {
    const char* name;
    u32 bit;
};
const RadizuWord kRadizuWords[] = {
    {"punch", ShatterableDescriptor::RADIZU_PUNCH},
    {"Laser", ShatterableDescriptor::RADIZU_LASER},
    {"Shield", ShatterableDescriptor::RADIZU_SHIELD},
    {"ShadowLaser", ShatterableDescriptor::RADIZU_SHADOW_LASER},
    {"GravGrenade", ShatterableDescriptor::RADIZU_GRAV_GRENADE},
    {"LeftHook", ShatterableDescriptor::RADIZU_LEFT_HOOK},
    {"SatelliteStrike", ShatterableDescriptor::RADIZU_SATELLITE_STRIKE},
    {"HydroCannon", ShatterableDescriptor::RADIZU_HYDRO_CANNON},
    {"Orbidrills", ShatterableDescriptor::RADIZU_ORBIDRILLS},
};

// The weapon-set bit that admits a mech weapon type; 0 for 9, 10 and the
// types without one.
u32 RadizuBitFor(int weaponType) {
    // Punch types 0 to 2 share one bit, so the data can't admit one of them without the others. A
    // type that maps to 0 fails the test in CanBeDamagedByRadizu whatever the flags hold.
    switch (weaponType) {
    case 0:
    case 1:
    case 2: return ShatterableDescriptor::RADIZU_PUNCH;
    case 3: return ShatterableDescriptor::RADIZU_HYDRO_CANNON;
    case 4: return ShatterableDescriptor::RADIZU_LASER;
    case 5: return ShatterableDescriptor::RADIZU_SHADOW_LASER;
    case 6: return ShatterableDescriptor::RADIZU_SHIELD;
    case 7: return ShatterableDescriptor::RADIZU_GRAV_GRENADE;
    case 8: return ShatterableDescriptor::RADIZU_LEFT_HOOK;
    case 11: return ShatterableDescriptor::RADIZU_SATELLITE_STRIKE;
    case 12: return ShatterableDescriptor::RADIZU_ORBIDRILLS;
    default: return 0;
    }
}

void CopyName(const QEIniLine* line, char* out, int size) {
    const char* s = nullptr;
    out[0] = '\0';
    // A name that doesn't fit with its terminator is dropped, not cut: with a size of 8, seven
    // characters are kept and eight leave an empty string. A cut name could match the wrong
    // sub-object or animation.
    if (line->AsString(0, &s) && s && (int)strlen(s) < size) {
        strcpy(out, s);
    }
}

bool BoomerangHas(QEProp* boomerang, u32 bits) {
    return boomerang && gCharacterServices.BoomerangHasAbility && gCharacterServices.BoomerangHasAbility(boomerang, bits);
}

} // namespace

// ------------------------------------------------------------ sub-object lists

namespace {

struct NameScratch {
    char names[ShatterSubObjectList::MAX_NAMES][ShatterSubObjectList::NAME_LENGTH];
    int count;
};
// One scratch per list slot, shared by the types. A type has to finish its LoadDone before the
// next one starts loading, or their names would mix.
NameScratch gNameScratch[ShatterableDescriptor::STATE_ANIMS];

} // namespace

void ShatterSubObjectList::Clear() {
    entries[0] = 0;
    entries[1] = END;
    // The slot must be set before Clear, as the descriptor's Init does, or the names left in the
    // scratch would survive into this type.
    if (slot >= 0 && slot < ShatterableDescriptor::STATE_ANIMS) {
        gNameScratch[slot].count = 0;
    }
}

void ShatterSubObjectList::AddName(const char* name, const char* typeName) {
    if (!name || !name[0]) {
        return;
    }
    NameScratch& scratch = gNameScratch[slot];
    // Tested before the copy because strcpy has no limit of its own. A name that is skipped leaves
    // the earlier ones in place.
    if (scratch.count >= MAX_NAMES || (int)strlen(name) >= NAME_LENGTH) {
        OSReport("Shatterable %s: sub-object \"%s\" skipped (at most %d names of %d characters)\n",
                 typeName ? typeName : "?", name, MAX_NAMES, NAME_LENGTH - 1);
        return;
    }
    strcpy(scratch.names[scratch.count++], name);
}

void ShatterSubObjectList::Resolve(Model* model, const char* typeName) {
    NameScratch& scratch = gNameScratch[slot];
    int count = 0;
    for (int i = 0; i < scratch.count; i++) {
        int index = -1;
        if (model && model->SubObjectExists(SUBOBJECT_MESH, scratch.names[i], &index) && index >= 0) {
            // Count first, then the indices, then END. Unknown names are reported and leave no
            // gap, so indices 3 and 9 out of three names give 2, 3, 9, END.
            entries[1 + count++] = (unsigned short)index;
        } else {
            OSReport("Shatterable %s: the model has no sub-object \"%s\"\n", typeName ? typeName : "?",
                     scratch.names[i]);
        }
    }
    entries[0] = (unsigned short)count;
    entries[1 + count] = END;
    // The names are used up here, so resolving again without new names would give an empty list.
    scratch.count = 0;
}

// ------------------------------------------------------------------ descriptor

void ShatterableDescriptor::Init() {
    GamePropDescriptor::Init();
    rangAbility = kDefaultRangAbility;
    // PROP_Ignorable is on by default; a "cartIgnore" line that reads false takes it out again.
    searchMask = PROP_Prop | PROP_Shatterable | PROP_Ignorable;
    remainingCollision[0] = '\0';
    for (int i = 0; i < STATE_ANIMS; i++) {
        lists[i].slot = i;
        lists[i].Clear();
        animNames[i][0] = '\0';
        pStateAnims[i] = nullptr;
    }
    sndShatter = 0;
    bShatterUnderForce = bIgnoreProjectile = bBiteable = bBurnable = false;
    bDisableParticlesOnShatter = bRadizuPunchOnly = bNoRadizuPunch = bIgnoreExplosion = false;
    bSpawnExplosionOnShatter = bDamageTyOnShatter = bToggleOnShatter = bRangAutoTarget = false;
    radizuPunchFlags = 0;
    shadowBeamTime = 0.0f;
    health = 1.0f;
    respawnRadius = 0.0f;
    pShatterScript = nullptr;
    // The piece physics has no defaults of its own: those of the framework
    // shatter, launched with no upward velocity.
    PXShatter2 defaults;
    // A temporary shatter is set up just to read its values, and is released again below once they
    // are copied.
    defaults.Init();
    upVel = 0.0f;
    power = defaults.power;
    spinRate = defaults.spinRate;
    bounce = defaults.bounce;
    gravity = defaults.gravity;
    life = defaults.life;
    airResistance = defaults.airResistance;
    defaults.Deinit();
}

bool ShatterableDescriptor::LoadBools(QEIniLine* line) {
    static const struct {
        const char* key;
        bool ShatterableDescriptor::*field;
    } kBools[] = {
        {"bBiteable", &ShatterableDescriptor::bBiteable},
        {"bBurnable", &ShatterableDescriptor::bBurnable},
        {"bDisableParticlesOnShatter", &ShatterableDescriptor::bDisableParticlesOnShatter},
        {"bRadizuPunchOnly", &ShatterableDescriptor::bRadizuPunchOnly},
        {"bNoRadizuPunch", &ShatterableDescriptor::bNoRadizuPunch},
        {"bIgnoreExplosion", &ShatterableDescriptor::bIgnoreExplosion},
        {"bIgnoreProjectile", &ShatterableDescriptor::bIgnoreProjectile},
        {"bSpawnExplosionOnShatter", &ShatterableDescriptor::bSpawnExplosionOnShatter},
        {"bDamageTyOnShatter", &ShatterableDescriptor::bDamageTyOnShatter},
        {"bShatterUnderForce", &ShatterableDescriptor::bShatterUnderForce},
        {"bToggleOnShatter", &ShatterableDescriptor::bToggleOnShatter},
        {"bRangAutoTarget", &ShatterableDescriptor::bRangAutoTarget},
    };
    for (const auto& k : kBools) {
        if (line->IsField(k.key)) {
            // The line counts as handled once its key matches, whatever AsBool makes of the value.
            line->AsBool(0, &(this->*k.field));
            return true;
        }
    }
    return false;
}

bool ShatterableDescriptor::LoadSubObjectList(QEIniLine* line) {
    for (int l = 0; l < STATE_ANIMS; l++) {
        if (!line->IsField(kListFields[l])) {
            continue;
        }
        QEIni* ini = line->GetIni();
        // The names sit on sub-lines that repeat the list's own key. Sub-lines with another key
        // are passed over, and a list without sub-lines is still accepted as an empty one.
        for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
            const char* s = nullptr;
            if (sub->IsField(kListFields[l]) && sub->AsString(0, &s)) {
                lists[l].AddName(s, name);
            }
        }
        return true;
    }
    return false;
}

bool ShatterableDescriptor::LoadRadizuFlags(QEIniLine* line) {
    if (!line->IsField("RadizuPunchFlags")) {
        return false;
    }
    for (int w = 0; w < line->wordCount; w++) {
        const char* word = line->GetString(w);
        if (!word) {
            continue;
        }
        for (const RadizuWord& r : kRadizuWords) {
            const size_t n = strlen(r.name);
            const size_t len = strlen(word);
            // A trailing '-' takes a weapon out: "punch Laser Laser-" leaves just punch. The
            // length must match exactly, so "ShadowLaser" doesn't also set the Laser bit, and
            // word[n] is read when the word is known to reach that far.
            const bool bClear = len == n + 1 && word[n] == '-';
            if ((len == n || bClear) && strnicmp(word, r.name, (int)n) == 0) {
                // Words apply from left to right on top of the current flags, so a second line
                // adds to the first and doesn't replace it.
                radizuPunchFlags = bClear ? (radizuPunchFlags & ~r.bit) : (radizuPunchFlags | r.bit);
            }
        }
    }
    return true;
}

bool ShatterableDescriptor::LoadLine(QEIniLine* line) {
    // The base gets first pick: a key that it accepts doesn't reach the tables below.
    if (GamePropDescriptor::LoadLine(line)) {
        return true;
    }
    static const struct {
        const char* key;
        f32 ShatterableDescriptor::*field;
    } kFloats[] = {
        {"upVel", &ShatterableDescriptor::upVel},
        {"power", &ShatterableDescriptor::power},
        {"bounce", &ShatterableDescriptor::bounce},
        {"gravity", &ShatterableDescriptor::gravity},
        {"respawnRadius", &ShatterableDescriptor::respawnRadius},
        {"life", &ShatterableDescriptor::life},
        {"airResistance", &ShatterableDescriptor::airResistance},
        {"spinRate", &ShatterableDescriptor::spinRate},
        {"health", &ShatterableDescriptor::health},
        {"shadowBeamTime", &ShatterableDescriptor::shadowBeamTime},
    };
    for (const auto& k : kFloats) {
        if (line->IsField(k.key)) {
            line->AsFloat(0, &(this->*k.field));
            return true;
        }
    }
    if (line->IsField("remainingCollision")) {
        CopyName(line, remainingCollision, (int)sizeof remainingCollision);
        return true;
    }
    if (LoadBools(line)) {
        return true;
    }
    if (line->IsField("rangAbility")) {
        RadizuStoneAbility::LoadFlags(line, &rangAbility);
        return true;
    }
    if (line->IsField("sndShatter")) {
        // A sound that fails to load leaves 0, so no half-read value is kept.
        if (!PXSound_LoadLine(line, "sndShatter", &sndShatter)) {
            sndShatter = 0;
        }
        return true;
    }
    if (LoadRadizuFlags(line)) {
        return true;
    }
    for (int i = 0; i < STATE_ANIMS; i++) {
        if (line->IsField(kAnimKeys[i])) {
            CopyName(line, animNames[i], ANIM_NAME_LENGTH);
            return true;
        }
    }
    if (LoadSubObjectList(line)) {
        return true;
    }
    if (line->IsField("cartIgnore")) {
        bool b = false;
        line->AsBool(0, &b);
        searchMask = b ? (searchMask | PROP_Ignorable) : (searchMask & ~(u32)PROP_Ignorable);
        return true;
    }
    return false;
}

void ShatterableDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    for (int i = 0; i < STATE_ANIMS; i++) {
        lists[i].Resolve(pModel, name);
        pStateAnims[i] = pAnimScript && animNames[i][0] ? pAnimScript->GetAnim(animNames[i]) : nullptr;
    }
    PXProperty* p = propertySet.Find("OnShatter");
    // The type is checked before the cast, because a property of another kind could carry the same
    // name.
    pShatterScript = p && p->IsOfType(&PXScriptProperty::classInfo) ? static_cast<PXScriptProperty*>(p) : nullptr;
    // Decided here and not in Init, since bIgnoreExplosion is known once the type's lines have
    // been read.
    if (!bIgnoreExplosion) {
        searchMask |= PROP_ExplodeMsg;
    }
}

bool ShatterableDescriptor::CanBeDamagedByRang(QEProp* boomerang) const {
    if (rangAbility == 0) {
        return true;
    }
    // The setting packs two things: bits 3 to 24 name the ability and the low three bits hold the
    // level it needs. 0x42 asks for ability 0x40 at level 2.
    const u32 ability = (u32)rangAbility & 0x1FFFFF8u;
    const int level = rangAbility & 7;
    if (!BoomerangHas(boomerang, ability)) {
        return false;
    }
    const int has = gShatterableServices.BoomerangStoneLevel ? gShatterableServices.BoomerangStoneLevel(boomerang, ability)
                                                             : 0;
    // Without the level service the boomerang counts as level 0, so a setting that asks for level
    // 0 still passes and a higher one fails.
    return has >= level;
}

bool ShatterableDescriptor::CanBeDamagedByRadizu(int weaponType) const {
    // The flags start at 0, so a type whose data names no weapon can't be damaged by a mech punch
    // message.
    return (radizuPunchFlags & RadizuBitFor(weaponType)) != 0;
}

// ------------------------------------------------------------------ life cycle

void Shatterable::Init() {
    GameProp::Init();
    PropFlagsSet(&flags, PROPFLAG_FUNCTIONING);
    // The breakable registers its "C_" sub-objects itself (one of them under
    // the remaining-collision record).
    flags |= QEPROP_NO_COLLISION;
    respawnTimer = 0.0f;
    shattererID = 0;
    bRespawnWhenNotInView = false;
    bDrawn = false;
    shatter.Init();
    onShatter.Clear();
    bStartActive = true;
    // Health belongs to the placement and the descriptor holds the full value, which Reset copies
    // back.
    health = GetDescriptor()->health;
    beamTime = 0.0f;
    state = STATE_INTACT;
    loadHeight = 0.0f;
    remainingCollision = QECollisionInfo();
    parts.Init();
}

bool Shatterable::LoadLine(QEIniLine* line) {
    if (GameProp::LoadLine(line)) {
        return true;
    }
    if (line->IsField("shattererID")) {
        line->AsInt(0, &shattererID);
        return true;
    }
    if (line->IsField("bRespawnWhenNotInView")) {
        line->AsBool(0, &bRespawnWhenNotInView);
        return true;
    }
    if (line->IsField("bStartActive")) {
        line->AsBool(0, &bStartActive);
        return true;
    }
    return onShatter.LoadLine(line, "onShatter");
}

void Shatterable::LoadDone() {
    GameProp::LoadDone();
    ShatterableDescriptor* d = GetDescriptor();
    remainingCollision.prop = this;
    // The part that remains is not solid until Shatter enables it.
    remainingCollision.enabled = 0;
    if (pModel) {
        for (int i = 0; i < pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH); i++) {
            if (CollisionSubObjects_IsCollision(pModel, i)) {
                pModel->EnableSubObject(SUBOBJECT_MESH, i, false, 1);
            }
        }
    }
    shatter.gravity = d->gravity;
    shatter.bounce = d->bounce;
    shatter.life = d->life;
    shatter.airResistance = d->airResistance;
    shatter.spinRate = d->spinRate;
    shatter.power = d->power;
    // The shatter reads the type's lists in place, so the descriptor must outlive the prop. The
    // settings go in before LoadDone binds the model.
    shatter.pIntactVisible = d->lists[0].entries;
    shatter.pShatterVisible = d->lists[1].entries;
    shatter.pFinishedVisible = d->lists[2].entries;
    if (Model* m = GetShatterableModel()) {
        shatter.LoadDone(m);
    }
    loadHeight = pLocalToWorld ? GetPos().y : 0.0f;
    if (!bStartActive) {
        // A prop that starts inactive waits for PROPFLAG_MSG_FUNCTION_ON, which moves it to
        // intact.
        state = STATE_INACTIVE;
    }
}

void Shatterable::OnPropSwapIn() {
    GameProp::OnPropSwapIn();
    const QECollisionMode mode =
        (flags & QEPROP_TYPE_MASK) == QEPROP_TYPE_STATIC ? QECOLLISION_MODE_STATIC : QECOLLISION_MODE_DYNAMIC;
    ShatterableDescriptor* d = GetDescriptor();
    // Two records are handed over so that Shatter can switch the whole prop's collision off and
    // the remaining part's on separately.
    parts.SwapIn(pModel, mode, (unsigned int)d->materialID, d->remainingCollision, &remainingCollision,
                 &collisionInfo);
}

void Shatterable::OnPropSwapOut() {
    GameProp::OnPropSwapOut();
    parts.SwapOut(pModel);
}

void Shatterable::Deinit() {
    shatter.Deinit();
    GameProp::Deinit();
}

void Shatterable::Reset() {
    GameProp::Reset();
    ShatterableDescriptor* d = GetDescriptor();
    state = (flags & PROPFLAG_FUNCTIONING) ? STATE_INTACT : STATE_INACTIVE;
    if (d->bBlockable && gb.pBlockManager) {
        gb.pBlockManager->SetEnabled(this, true);
    }
    SimpleMessage(MSG_EMITTER_ON);
    respawnTimer = 0.0f;
    bDrawn = false;
    shatter.nearDistance = d->maxScissorDist;
    // Shatter may have scaled the spin down for a slow break, so the type's rate is put back.
    shatter.spinRate = d->spinRate;
    shatter.Reset();
    remainingCollision.enabled = 0;
    beamTime = 0.0f;
    health = d->health;
    // Overrides the state chosen from the functioning flag above, so a respawn also brings such a
    // prop back inactive.
    if (!bStartActive) {
        state = STATE_INACTIVE;
    }
    SetStateAnim(0);
}

void Shatterable::SetStateAnim(int i) {
    ShatterableDescriptor* d = GetDescriptor();
    // A stage without an animation changes nothing: whatever is playing carries on.
    if (animScript && i >= 0 && i < ShatterableDescriptor::STATE_ANIMS && d->pStateAnims[i]) {
        animScript->SetAnim(d->pStateAnims[i], 1.0f, 0.0f, 0);
    }
}

void Shatterable::Update() {
    GameProp::Update();
    if (state == STATE_SHATTERING) {
        ShatterIceCrystals();
        shatter.Update();
        // The shatter has left its in-flight state, so the break is over. This comes before the
        // respawn test below, which accepts a shattered prop and can therefore run in the same
        // update.
        if (shatter.state != 1) {
            state = STATE_SHATTERED;
            shatter.alpha = 0.0f;
            SetStateAnim(2);
        }
    }
    if (AbleToRespawn()) {
        Reset();
    }
    // Cleared last, after AbleToRespawn has read it. The flag thus tells whether Draw ran since
    // the previous update.
    bDrawn = false;
}

void Shatterable::Draw() {
    if (!(flags & PROPFLAG_VISIBLE) || !pLocalToWorld) {
        return;
    }
    // Set after the visibility test, so a hidden prop counts as out of view and may respawn.
    bDrawn = true;
    const f32 h = QEShockWave_Height(GetPos());
    // The shock wave lifts the prop for drawing alone. The same height is taken off again below,
    // so collision and game code see the unlifted position.
    pLocalToWorld->m[13] += h;
    if (pModel) {
        pModel->colour[3] = bDrawAtFullAlpha ? 1.0f : fadeAlpha * cameraAlpha;
    }
    shatter.Draw();
    pLocalToWorld->m[13] -= h;
}

void Shatterable::Deactivate() {
    GameProp::Deactivate();
    if (GetDescriptor()->bRangAutoTarget) {
        Disable();
    }
}

// More than a query: it runs the timer down and rearms it, so each call brings the next test
// closer. Update calls it, and so do the two update messages.
bool Shatterable::AbleToRespawn() {
    if (state != STATE_SHATTERED || !bRespawnWhenNotInView || bDrawn) {
        return false;
    }
    respawnTimer -= gUpdateTimeDelta;
    if (respawnTimer > 0.0f) {
        return false;
    }
    // Rearmed before the costlier tests, so a blocked respawn is tried again after a full interval
    // and not on each update.
    respawnTimer = kRespawnInterval;
    f32 radius = GetDescriptor()->respawnRadius;
    if (radius <= 0.0f) {
        BoundingVolume* bv = pModel ? pModel->GetBoundingVolume(SUBOBJECT_MESH, -1) : nullptr;
        // Half the sum of width and depth: bounds 100 wide and 60 deep give a radius of 80. The
        // type's respawnRadius, when above zero, takes precedence.
        radius = bv ? 0.5f * (bv->size.x + bv->size.z) : 0.0f;
    }
    const QEVector3 at = GetPos();
    if (BaseHeroInterface* hero = gb.pHeroInterface) {
        if ((hero->GetPos() - at).MagSquared() < radius * radius) {
            return false;
        }
    }
    QECollisionResult hit;
    // Dynamic collision inside the sphere also blocks the respawn, so the prop doesn't reappear
    // around something standing there.
    return QECollision_SphereCollide(at, radius, &hit, 1, QECOLLISION_MODE_DYNAMIC, 0) == 0;
}

// ------------------------------------------------------------------ shatter

void Shatterable::SpawnExplosion() {
    // If any of these is missing there is no explosion, and the break goes on without it.
    if (!gb.pExplosionDesc || !gPropEffectServices.SpawnExplosion || !pModel) {
        return;
    }
    ExplosionInit init;
    init.Init(ApplyMatrix(pModel->GetCentre(), pLocalToWorld), this, EXPLOSION_SOUND, true);
    gPropEffectServices.SpawnExplosion(gb.pExplosionDesc, init);
}

void Shatterable::HurtHero() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (!hero) {
        return;
    }
    QEVector3 d = hero->GetPos() - GetPos();
    // The range is measured in three dimensions, before the height is flattened, so a hero far
    // above is out of reach even when directly overhead.
    if (d.MagSquared() > kHurtRange * kHurtRange || hero->IsInvincible()) {
        return;
    }
    // A hero straight above or below gets no push (Normalise gives zero).
    d.y = 0.0f;
    const QEVector3 k = Normalise(d) * kKnockBackSpeed;
    const float damage = hero->GetHeroType() == 1 ? 3.0f : 1.0f;
    HurtMessage hurt;
    // The squared length is compared, so 100 stands for a speed of 10. A zero push therefore falls
    // to the flinch.
    if (k.MagSquared() > 100.0f) {
        hurt.Init(HurtMessage::TYPE_KNOCK_BACK, this, k, true, HurtMessage::RUMBLE_STRONG, damage, false, true);
    } else {
        hurt.Init(HurtMessage::TYPE_FLINCH, this, k, true, HurtMessage::RUMBLE_LIGHT, damage, false, true);
    }
    hero->Message(&hurt);
}

void Shatterable::Shatter(bool slowSpin, QEVector3* soundPos, int sound, QEVector3* push) {
    ShatterableDescriptor* d = GetDescriptor();
    // Shattering from here on: a "Shatter" that the toggle's events or the
    // explosion send back finds the prop already breaking.
    const s32 before = state;
    state = STATE_SHATTERING;
    if (d->bBlockable && gb.pBlockManager) {
        gb.pBlockManager->SetEnabled(this, false);
    }
    if (d->bSpawnExplosionOnShatter) {
        SpawnExplosion();
    }
    if (d->bToggleOnShatter) {
        SimpleMessage(MSG_TOGGLE);
    }
    if (d->bDamageTyOnShatter) {
        HurtHero();
    }
    // Without a push the pieces leave straight up at the type's upVel, which is 0 unless the data
    // sets it.
    shatter.baseVelocity = push ? *push : QEVector(0.0f, d->upVel, 0.0f);
    shatter.spinRate = d->spinRate * (slowSpin ? kSlowSpin : 1.0f);
    QEVector3 at = GetPos();
    // A sound of -1 picks the type's own; any other value, 0 included, is passed on as given.
    shatter.Shatter(sound == -1 ? d->sndShatter : sound, soundPos ? soundPos : &at);
    if (shatter.state != 1 && shatter.state != 2) {
        state = before;
        return;
    }
    // The two records change places: the whole prop stops being solid and the part that remains
    // starts. Reset turns the second one off again.
    collisionInfo.enabled = 0;
    remainingCollision.enabled = 1;
    ShatterIceCrystals();
    if (d->bDisableParticlesOnShatter) {
        SimpleMessage(MSG_EMITTER_OFF);
    }
    if (shatter.state == 1) {
        state = STATE_SHATTERING;
        SetStateAnim(1);
    } else {
        state = STATE_SHATTERED;
        // The break is already over, so the first respawn test needn't wait out the rest of an old
        // interval.
        respawnTimer = 0.0f;
        SetStateAnim(2);
    }
    // Sent after the state and collision are settled, so receivers that query the prop find it
    // broken.
    onShatter.Send(this, 0);
    if (d->pShatterScript) {
        PropertyContextHelper context(this);
        d->pShatterScript->Trigger();
    }
}

// ------------------------------------------------------------------ messages

void Shatterable::TakeDamage(float amount) { health -= amount; }

// Goes through Message and not straight to Shatter, so the request takes the same damage and
// shatterer checks as one from outside. It may therefore lower the health without breaking the
// prop.
void Shatterable::RequestShatter() {
    ShatterExtendedMsg m;
    m.Init();
    Message(&m);
    ActivateAmbientSound(false);
}

void Shatterable::HandleExtended(ShatterExtendedMsg* m) {
    if (!Intact()) {
        return;
    }
    // Damage adds up across messages: with health 3 and damage 1, the first two leave 2 and 1 and
    // the third breaks the prop.
    TakeDamage(m->damage);
    // A prop tied to a shatterer breaks for that prop alone, though others can wear its health
    // down beforehand.
    if (shattererID != 0 && QESceneManager::PropResolver_Resolve(shattererID) != m->pShatterer) {
        return; // the damage stays taken
    }
    if (health <= 0.0f) {
        // Written into the sender's message, so the sender can tell whether its hit broke the
        // prop.
        m->bShattered = 1;
        QEVector3 push = m->push;
        // The sender sets the sideways push and the type sets the lift: a push of (300, 50, 0)
        // with upVel 0 becomes (300, 0, 0).
        push.y = GetDescriptor()->upVel;
        Shatter(m->bSlowSpin != 0, m->pSoundPos, m->sound, &push);
    }
}

void Shatterable::HandlePunch(QEMessage* message) {
    ShatterableDescriptor* d = GetDescriptor();
    RadizuPunchMsg* m = static_cast<RadizuPunchMsg*>(message);
    const int type = m->GetType();
    if (d->bNoRadizuPunch || !d->CanBeDamagedByRadizu(type)) {
        return;
    }
    if (type == 5 && d->shadowBeamTime > 0.0f) {
        // The beam's exposure adds up across bursts until Reset.
        beamTime += gUpdateTimeDelta;
        // With shadowBeamTime 0.5 and updates of 0.125 seconds, the first three messages return
        // here and the fourth, reaching 0.5, asks for the break.
        if (beamTime < d->shadowBeamTime) {
            return;
        }
    }
    RequestShatter();
}

void Shatterable::HandleTargetRequest(QEMessage* message) {
    if (!GetDescriptor()->bRangAutoTarget) {
        return;
    }
    TargetRequestMsg* m = static_cast<TargetRequestMsg*>(message);
    BoundingVolume* bv = pModel ? pModel->GetBoundingVolume(SUBOBJECT_MESH, -1) : nullptr;
    TargetRequestMsg::TargetNode node;
    node.pos = GetPos();
    // Aims above the prop's position by half the model's height: bounds 80 high raise the target
    // by 40, and no bounds leave it unraised.
    node.pos.y += bv ? 0.5f * bv->size.y : 0.0f;
    node.pos2 = node.pos;
    node.pProp = this;
    node.flags[0] = node.flags[3] = 0;
    node.flags[1] = 0;
    node.flags[2] = 1;
    m->answers.Add(node);
}

// The hero's attacks that take health directly. True when handled without
// the base.
bool Shatterable::HandleAttack(QEMessage* message) {
    ShatterableDescriptor* d = GetDescriptor();
    // The direct attacks below leave a prop that is tied to a shatterer alone and don't even take
    // its health.
    const bool bFree = shattererID == 0;
    switch (message->id) {
    case MSG_IVE_BITTEN_YOU:
    case MSG_FIRE:
        if (Intact() && bFree && (message->id == MSG_FIRE ? d->bBurnable : d->bBiteable)) {
            TakeDamage(1.0f);
            if (health <= 0.0f) {
                Shatter(false, nullptr, -1, nullptr);
            }
        }
        // The base sees bites and fire as well, whether or not they did damage.
        return false;
    case MSG_BOOMERANG:
    case MSG_AOE: {
        QEProp* rang = message->id == MSG_BOOMERANG ? static_cast<BoomerangMessage*>(message)->pBoomerang
                                                    : static_cast<AOEMessage*>(message)->pBoomerang;
        if (!Intact() || !bFree || !d->CanBeDamagedByRang(rang)) {
            return false;
        }
        TakeDamage(1.0f);
        if (health <= 0.0f) {
            // The two hits part here. A boomerang's goes through MSG_SHATTER, which
            // bRadizuPunchOnly can refuse; an area hit calls Shatter itself, so that it can ask
            // for the slow spin when the boomerang has the chrono ability.
            if (message->id == MSG_BOOMERANG) {
                SimpleMessage(MSG_SHATTER);
            } else {
                Shatter(BoomerangHas(rang, BOOMERANG_ABILITY_CHRONO), nullptr, -1, nullptr);
            }
        }
        return true;
    }
    case MSG_FIGHTER_PLANE_HIT:
        // Bit 0x40 of the type's ability setting is tested on its own here, with no boomerang or
        // level involved.
        if (bFree && Intact() && (d->rangAbility & 0x40)) {
            // Whatever health was left becomes 1, so a prop with 5 left needs no more damage from
            // the request than one with 1.
            health = 1.0f;
            SimpleMessage(MSG_SHATTER);
        }
        return false;
    default: return false;
    }
}

// The requests and queries. True when handled without the base.
bool Shatterable::HandleRequest(QEMessage* message) {
    ShatterableDescriptor* d = GetDescriptor();
    switch (message->id) {
    case MSG_EXPLODE:
        if (d->bIgnoreExplosion) {
            // True keeps the explosion from the base too, so a type that ignores explosions
            // ignores them entirely.
            return true;
        }
        SimpleMessage(MSG_SHATTER);
        return false;
    case MSG_RADIZU_PUNCH: HandlePunch(message); return false;
    // Handled here even when the type is no auto target, so the base doesn't get to answer.
    case MSG_TARGET_REQUEST_RANG: HandleTargetRequest(message); return true;
    case MSG_SHATTER_EXTENDED: HandleExtended(static_cast<ShatterExtendedMsg*>(message)); return false;
    case MSG_APPLY_FORCE:
        if (shatter.state != 2 && state != STATE_SHATTERING && d->bShatterUnderForce) {
            SimpleMessage(MSG_SHATTER);
        }
        return false;
    case MSG_HIT_BY_PROJECTILE:
        // bNoRadizuPunch keeps projectiles out as well as punches, while bIgnoreProjectile affects
        // projectiles alone.
        if (Intact() && !d->bNoRadizuPunch && !d->bIgnoreProjectile) {
            SimpleMessage(MSG_SHATTER);
        }
        return false;
    case MSG_AOE_QUERY: static_cast<AOEQuery*>(message)->bAnswer = true; return false;
    case MSG_GENERIC_QUERY: {
        QESceneManager* sm = QESceneManager::GetInstance();
        // Being enabled is asked for the chunk being worked on; without a scene manager the prop's
        // own disabled state decides.
        const bool bEnabled = sm ? sm->IsEnabled(this, QESceneManager::WorkingChunkIndex()) : !IsDisabled();
        static_cast<GenericQuery*>(message)->bAnswer = Intact() && bEnabled ? 1 : 0;
        return true;
    }
    case PROPFLAG_MSG_FUNCTION_OFF:
        // Off and on move the prop between intact and inactive. A prop that is breaking or broken
        // stays so, and switching it on doesn't mend it.
        if (Intact()) {
            state = STATE_INACTIVE;
        }
        return false;
    case PROPFLAG_MSG_FUNCTION_ON:
        if (state == STATE_INACTIVE) {
            state = STATE_INTACT;
        }
        return false;
    case MSG_SHATTER:
        // The gate for the indirect causes: explosions, forces, projectiles and boomerangs arrive
        // here and a punch-only type refuses them. HandlePunch calls RequestShatter itself and so
        // passes by this test.
        if (Intact() && !d->bRadizuPunchOnly) {
            RequestShatter();
        }
        return false;
    default: return false;
    }
}

void Shatterable::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    switch (message->id) {
    case QEPROP_MSG_UPDATE_OFF:
        if (state == STATE_SHATTERING) {
            // A break still in flight is ended here, before the respawn test that both update
            // messages share.
            shatter.Finish();
        }
        [[fallthrough]];
    case QEPROP_MSG_UPDATE_ON:
        // Takes effect for a shattered prop that is allowed to respawn. The message then goes on
        // to the base either way.
        if (AbleToRespawn()) {
            Reset();
        }
        break;
    case MSG_SPAWN_ICE:
        if (!Intact()) {
            break;
        }
        // The base has to act first: pSpawned is read after it, and the prop may break while it
        // runs.
        GameProp::Message(message);
        if (state == STATE_SHATTERING) {
            QEProp* crystal = static_cast<SpawnIceMessage*>(message)->pSpawned;
            // Just the crystal hosted by this prop is shattered along with it; one attached
            // elsewhere is left alone.
            if (crystal && gCharacterServices.IceCrystalHost && gCharacterServices.IceCrystalHost(crystal) == this) {
                crystal->SimpleMessage(MSG_SHATTER);
            }
        }
        // Returns because the base has had the message already; falling out of the switch would
        // deliver it twice.
        return;
    default:
        // HandleRequest is tried when HandleAttack doesn't claim the message, and the base gets
        // what neither claims. A handler that acts and still returns false lets the base react
        // too.
        if (HandleAttack(message) || HandleRequest(message)) {
            return;
        }
        break;
    }
    GameProp::Message(message);
}
