/*
 * Holds the settings shared by mechs of one kind and the resources those settings name. Init
 * writes the defaults, LoadLine overrides them line by line from a text description, and
 * CreateGeometry and LoadDone then turn the stored names and ids into materials, animations, a
 * node index and mission items. Most plain settings go through two tables that pair a key with a
 * pointer to the member it fills, while the weapon table is built by hand. Init has to come before
 * the first line, and LoadDone after the last, as it uses what the lines stored. Deinit gives back
 * what was created and leaves the weapon table empty.
 */
#include "game/mech/RadizuDescriptor.h"

#include <math.h>
#include <stdio.h>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/render/model/Animation.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSound.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/os.h"

// A name's position is its event number, so the order has to follow the event enum. The closing
// null marks the end for InitEvents, which is given no count.
const char* const RadizuDescriptor::kEventNames[RADIZU_EVENT_COUNT + 1] = {
    "groundHitLeft", "groundHitRight", "groundHit",   "showItem",      "hideItem",
    "startEvent",    "endEvent",       "genericEvent", "genericEvent2", nullptr};

namespace {

typedef RadizuDescriptor D;

enum KeyKind { KEY_BOOL, KEY_FLOAT, KEY_SOUND, KEY_STRING };

// One row of a key table. Only the member pointer that belongs to its kind is set and the others
// are null, so a row should be built with B, F, S or T, which keep the two in step. LoadKey
// follows the pointer for the kind without checking it.
struct MechKey {
    const char* key;
    KeyKind kind;
    bool D::*pBool;
    f32 D::*pFloat;
    s32 D::*pInt;
    const char* D::*pString;
};

constexpr MechKey B(const char* k, bool D::*p) { return {k, KEY_BOOL, p, nullptr, nullptr, nullptr}; }
constexpr MechKey F(const char* k, f32 D::*p) { return {k, KEY_FLOAT, nullptr, p, nullptr, nullptr}; }
constexpr MechKey S(const char* k, s32 D::*p) { return {k, KEY_SOUND, nullptr, nullptr, p, nullptr}; }
constexpr MechKey T(const char* k, const char* D::*p) { return {k, KEY_STRING, nullptr, nullptr, nullptr, p}; }

// In the order LoadLine tries them; the control-text block sits between
// "minPitch" and "bayDescriptor".
const MechKey kKeysBeforeControls[] = {
    B("bWaterSurfaceSound", &D::bWaterSurfaceSound),
    S("sndWaterSurface", &D::sndWaterSurface),
    S("sndLand", &D::sndLand),
    F("sndWaterSurfaceMinPitch", &D::sndWaterSurfaceMinPitch),
    F("sndWaterSurfaceAdditionalPitch", &D::sndWaterSurfaceAdditionalPitch),
    F("sndWaterSurfaceFadeInTime", &D::sndWaterSurfaceFadeInTime),
    F("sndWaterSurfaceFadeOutTime", &D::sndWaterSurfaceFadeOutTime),
    B("bGlideSound", &D::bGlideSound),
    S("sndGlide", &D::sndGlide),
    F("sndGlideFadeInTime", &D::sndGlideFadeInTime),
    F("sndGlideFadeOutTime", &D::sndGlideFadeOutTime),
    S("sndWeaponRecharge", &D::sndWeaponRecharge),
    S("sndHurtByLava", &D::sndHurtByLava),
    F("CollectionHeight", &D::collectionHeight),
    T("nodePrefix", &D::pNodePrefix),
    T("refPtPrefix", &D::pRefPtPrefix),
    T("subObjectPrefix", &D::pSubObjectPrefix),
    T("lowPolyModelName", &D::pLowPolyModelName),
    F("maxPitch", &D::maxPitch),
    F("minPitch", &D::minPitch),
};

const MechKey kKeysAfterControls[] = {
    T("bayDescriptor", &D::pBayDescriptorName),
    B("bUseEnergyMeter", &D::bUseEnergyMeter),
    T("DriverAnimName", &D::pDriverAnimName),
    B("bCanSwimSurface", &D::bCanSwimSurface),
    B("bCanSwimUnderWater", &D::bCanSwimUnderWater),
    B("bCanSwimLava", &D::bCanSwimLava),
    F("damageUnit", &D::damageUnit),
    F("swimWaterDepth", &D::swimWaterDepth),
    F("maxAttackAngle", &D::maxAttackAngle),
};

// True when one of the keys is the line's field; a malformed value keeps
// the field as it was.
template <size_t N> bool LoadKey(D* d, QEIniLine* line, const MechKey (&keys)[N]) {
    // Searches in table order and stops at the first match. The line counts as used even when its
    // value cannot be read, so no later loader tries it.
    for (const MechKey& k : keys) {
        if (!line->IsField(k.key)) {
            continue;
        }
        switch (k.kind) {
        case KEY_BOOL:
            line->AsBool(0, &(d->*k.pBool));
            break;
        case KEY_FLOAT:
            line->AsFloat(0, &(d->*k.pFloat));
            break;
        case KEY_SOUND: {
            // Read into a local first, so that a sound that fails to load leaves the default in
            // place.
            int v = 0;
            if (PXSound_LoadLine(line, k.key, &v)) {
                d->*k.pInt = v;
            }
            break;
        }
        case KEY_STRING:
            // Stores a pointer that Deinit does not free, so the text has to outlive the
            // descriptor.
            line->AsString(0, &(d->*k.pString));
            break;
        }
        return true;
    }
    return false;
}

// Entry i belongs to weapon record i + 1. The first weapon has no id key: its itemId stays 0, and
// LoadDone gives it no item.
const char* const kWeaponIdKeys[3] = {"WeaponID02", "WeaponID03", "WeaponID04"};

} // namespace

// The second idle comes only on a draw of 0, so the first is the usual one. Init clears both, and
// an animation that was never filled in is returned as null.
QEAnim* RadizuAnims::GetRandomIdle() const { return QERand_Int(0, 5) == 0 ? anims[IDLE2] : anims[IDLE]; }

void RadizuDescriptor::Init() {
    // The base defaults come first, because several of the lines below replace them.
    CharacterDescriptor::Init();
    searchMask = 2 | 64; // props and cutscenes
    collisionRadius = 0.0f;
    collisionOffsetY = 0.0f;
    bNoRayCollideShadow = true;
    bEnableDropShadow = false;
    bShadowOnDynamicProp = false;
    bFindGroundColour = true;
    bDrawShadowInUpdate = false;
    bFreezable = false;
    // Downward and positive: the mech integrates its own gravity (its
    // movement code subtracts it), never the character's signed one.
    movementDesc.gravity = 2700.0f;
    sndHitByHero = -1;
    colObjDesc.radius = 100.0f;
    colObjDesc.heightOffset = 100.0f;
    colObjDesc.maxIterations = 8;
    colObjDesc.queryFlags = 0x220;
    colObjDesc.floor.threshold = 0.5f;
    colObjDesc.floor.approachLimit = 0.5f;
    colObjDesc.wall.threshold = 0.8f;
    colObjDesc.wall.approachLimit = -1.0f;
    colObjDesc.roof.threshold = -0.8f;
    colObjDesc.roof.approachLimit = -1.0f;

    bWaterSurfaceSound = false;
    sndWaterSurface = sndLand = PXSOUND_NO_SOUND;
    sndWaterSurfaceMinPitch = sndWaterSurfaceAdditionalPitch = 0.0f;
    sndWaterSurfaceFadeInTime = sndWaterSurfaceFadeOutTime = 0.0f;
    bGlideSound = false;
    sndGlide = PXSOUND_NO_SOUND;
    sndGlideFadeInTime = sndGlideFadeOutTime = 0.2f;
    sndWeaponRecharge = sndHurtByLava = PXSOUND_NO_SOUND;
    collectionHeight = 50.0f;
    pNodePrefix = pRefPtPrefix = pSubObjectPrefix = pLowPolyModelName = nullptr;
    maxPitch = 1.5f;
    minPitch = -0.9f;
    controlText.Init();
    // Points to a literal, as the loaded names point to text held elsewhere; none of them may be
    // freed here.
    pBayDescriptorName = "RadizuBay";
    bUseEnergyMeter = true;
    pDriverAnimName = nullptr;
    // This flag, rather than the pointer alone, tells Deinit whether there is a driver animation
    // to destroy, so it must be false before anything is loaded.
    bDriverAnimLoaded = false;
    bCanSwimSurface = bCanSwimUnderWater = bCanSwimLava = false;
    damageUnit = 0.025f;
    swimWaterDepth = 80.0f;
    // An angle in radians until LoadDone replaces it with its cosine.
    maxAttackAngle = 3.14159265f;
    // A null table always goes with a count of 0, which lets the loops over the weapons run
    // without testing the pointer.
    pWeapons = nullptr;
    weaponCount = 0;
    for (QEAnim*& a : anims.anims) {
        a = nullptr;
    }
    pWaistNodeFormat = pPunchPivotNodeFormat = nullptr;

    // The key tables do not reach the fields from here to the end, so those tables leave them at
    // these values.
    moveSpeedScale = 1.0f;
    jumpScale = 2.4f;
    for (f32& s : walkSpeeds) {
        s = 1.0f;
    }
    surfaceIdleSpeed = surfaceSwimSpeed = 1.0f;
    footprintSize = 2.0f;
    firstPersonZoom = 200.0f;
    firstPersonAngle = 1.0471976f;
    lavaDamage = 1.0f;
    lavaInterval = 0.0f;
    bGlideAllowed = bGlideCamera = true;
    groundTurnRate = 24.0f;
    jumpTurnRate = 19.2f;
    airTurnRate = 2.4f;
    glideTerminalSpeed = 330.0f;
    maxGroundRoll = 0.34906584f;
    punchTargetRange = 360.0f;
    targetSearchMask = PROP_Prop | PROP_Friend | PROP_Enemy;
    headNodeIndex = -1;
    pGlowMaterial = nullptr;
}

bool RadizuDescriptor::LoadLine(QEIniLine* line) {
    // Each loader is tried only if the ones before it refused the line, so a key known to the base
    // class never reaches the tables.
    if (CharacterDescriptor::LoadLine(line) || LoadKey(this, line, kKeysBeforeControls) ||
        controlText.LoadLine(line) || LoadKey(this, line, kKeysAfterControls)) {
        return true;
    }
    if (line->IsField("weaponNames")) {
        // Ids already read go with the old table, so WeaponID lines have to follow the last
        // weaponNames line.
        if (pWeapons) {
            OSReport("%s: a second weaponNames line replaces the first\n", name ? name : "mech");
            delete[] pWeapons;
            pWeapons = nullptr;
            weaponCount = 0;
        }
        const int n = line->wordCount;
        // An empty list makes no table, and the WeaponID lines after it are then refused as
        // unknown.
        if (n > 0) {
            pWeapons = new RadizuWeapons[n];
            for (int i = 0; i < n; i++) {
                pWeapons[i].pItem = nullptr;
                pWeapons[i].itemId = 0;
                pWeapons[i].name = line->GetString(i);
                pWeapons[i].pMaterial = nullptr;
                pWeapons[i].bUnlockOverride = 0;
            }
            weaponCount = n;
        }
        return true;
    }
    if (!pWeapons) {
        return false; // the ids name records of a table not read yet
    }
    for (int i = 0; i < 3; i++) {
        if (!line->IsField(kWeaponIdKeys[i])) {
            continue;
        }
        const int record = i + 1;
        int id = 0;
        // With two names listed, WeaponID02 fills record 1, but WeaponID03 would need record 2 and
        // is reported and skipped. It still counts as used.
        if (record >= weaponCount) {
            // The table holds one record per listed word only.
            OSReport("%s: %s names weapon %d of %d: ignored\n", name ? name : "mech", kWeaponIdKeys[i], record + 1,
                     weaponCount);
        } else if (MissionData_LoadID(line, kWeaponIdKeys[i], &id)) {
            pWeapons[record].itemId = id;
        }
        return true;
    }
    return false;
}

void RadizuDescriptor::CreateGeometry() {
    CharacterDescriptor::CreateGeometry();
    for (int i = 0; i < weaponCount; i++) {
        // Records start with a null pMaterial, so one without a name simply stays without a
        // material.
        if (pWeapons[i].name) {
            pWeapons[i].pMaterial = Material::Create(pWeapons[i].name);
        }
    }
}

void RadizuDescriptor::LoadDone() {
    CharacterDescriptor::LoadDone();
    controlText.LoadDone();
    if (pAnimScript) {
        pAnimScript->InitEvents((const char**)kEventNames);
    }
    if (pDriverAnimName) {
        Animation* anim = Animation::Create(pDriverAnimName, 0);
        if (!anim) {
            OSReport("%s: no driver animation \"%s\"\n", name ? name : "mech", pDriverAnimName);
        }
        pDriverAnim = anim;
        bDriverAnimLoaded = anim != nullptr;
        // A missing animation is reported but does not stop the load; pDriverAnim is then null and
        // the flag stays false.
        if (anim) {
            anim->EnableCustomMatrices(true);
        }
    }
    // Turns the angle into a cosine, which can be compared with a dot product directly: 1.0472
    // becomes 0.5, and the default pi becomes -1. It must run once per Init, since a second pass
    // would take the cosine of 0.5 and give 0.88.
    maxAttackAngle = cosf(maxAttackAngle);
    headNodeIndex = -1;
    if (pAnimation) {
        char node[96];
        // A prefix of "Mech_" looks for "Mech_Head", and no prefix for "Head". Text beyond the
        // buffer is cut, so a prefix over 91 characters would lose part of the ending. Without an
        // animation the index stays -1.
        snprintf(node, sizeof(node), "%sHead", pNodePrefix ? pNodePrefix : "");
        headNodeIndex = pAnimation->GetNodeIndex(node);
    }
    MissionData* missions = GetMissionData();
    for (int i = 0; i < weaponCount; i++) {
        const int id = pWeapons[i].itemId;
        // An id of 0 means no item was named. It is not looked up, and pItem stays null as it does
        // when there is no mission data.
        pWeapons[i].pItem = id != 0 && missions ? missions->FindItem(id) : nullptr;
    }
    pGlowMaterial = Material::Create("FX_294");
}

void RadizuDescriptor::Deinit() {
    CharacterDescriptor::Deinit();
    controlText.Deinit();
    // The materials have to go before the table, which holds the only pointers to them kept here.
    for (int i = 0; i < weaponCount; i++) {
        if (pWeapons[i].pMaterial) {
            pWeapons[i].pMaterial->Destroy();
        }
    }
    delete[] pWeapons;
    pWeapons = nullptr;
    weaponCount = 0;
    if (bDriverAnimLoaded && pDriverAnim) {
        pDriverAnim->Destroy();
    }
    // Clearing the pointers and flags lets a second call find nothing of this class's own left to
    // destroy.
    pDriverAnim = nullptr;
    bDriverAnimLoaded = false;
    if (pGlowMaterial) {
        pGlowMaterial->Destroy();
        pGlowMaterial = nullptr;
    }
}
