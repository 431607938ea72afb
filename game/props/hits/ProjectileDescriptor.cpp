// ProjectileDescriptor and MessageProjectileDescriptor: the per-type
// settings of projectiles, read from a table of keys.
#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "framework/sound/PXSound.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/messages/MessageMap.h"
#include "game/props/hits/Projectile.h"
#include "platform/os.h"

namespace {

// The kind picks both the reader LoadKey calls and the member pointer it writes through. Sounds
// and materials are stored as s32 like plain integers, so the field type alone cannot tell those
// three apart.
enum KeyKind { KEY_FLOAT, KEY_BOOL, KEY_INT, KEY_SOUND, KEY_MATERIAL };

// Exactly one of the three member pointers is set, the one that belongs to kind. LoadKey uses it
// without a null check, so rows should be built with the Key overloads, which keep kind and
// pointer in step.
struct ProjectileKey {
    const char* key;
    KeyKind kind;
    f32 ProjectileDescriptor::*pFloat;
    bool ProjectileDescriptor::*pBool;
    s32 ProjectileDescriptor::*pInt; // ints, sound ids and material ids
};

// The overload is chosen by the type of the field, so a table row cannot pair a float field with
// the bool reader.
constexpr ProjectileKey Key(const char* key, f32 ProjectileDescriptor::*m) {
    return {key, KEY_FLOAT, m, nullptr, nullptr};
}
constexpr ProjectileKey Key(const char* key, bool ProjectileDescriptor::*m) {
    return {key, KEY_BOOL, nullptr, m, nullptr};
}
// Sound and material rows must pass their kind; left at the default, the value would be read as a
// plain number instead of through the sound or material loader.
constexpr ProjectileKey Key(const char* key, s32 ProjectileDescriptor::*m, KeyKind kind = KEY_INT) {
    return {key, kind, nullptr, nullptr, m};
}

using D = ProjectileDescriptor;

// The first row whose key matches wins, so a key must appear once; otherwise the order is free. A
// new setting needs a row here and a default in Init, since a key absent from the data leaves its
// field untouched. The key text need not equal the field name: "UseQuickCollision" fills
// bUseQuickCollision.
const ProjectileKey kKeys[] = {
    Key("maxLifeTime", &D::maxLifeTime),
    Key("collideRadius", &D::collideRadius),
    Key("speedXZ", &D::speedXZ),
    Key("gravity", &D::gravity),
    Key("rotateTypeYaw", &D::rotateTypeYaw),
    Key("rotateTypePitch", &D::rotateTypePitch),
    Key("spinSpeed", &D::spinSpeed),
    Key("modelScale", &D::modelScale),
    Key("bOwnedByHero", &D::bOwnedByHero),
    Key("bCheckHero", &D::bCheckHero),
    Key("bCheckHeroWhenExploding", &D::bCheckHeroWhenExploding),
    Key("bCheckWater", &D::bCheckWater),
    Key("bEnableDropShadow", &D::bEnableDropShadow),
    Key("bEnableRangTarget", &D::bEnableRangTarget),
    Key("bEnableLookTarget", &D::bEnableLookTarget),
    Key("bEnableBounce", &D::bEnableBounce),
    Key("bEnableBounceParticles", &D::bEnableBounceParticles),
    Key("bounceReductionFactor", &D::bounceReductionFactor),
    Key("bounceParticleScale", &D::bounceParticleScale),
    Key("numberOfBounceParticles", &D::numberOfBounceParticles),
    Key("enableCollisionDelay", &D::enableCollisionDelay),
    Key("bSpawnExplosionOnHit", &D::bSpawnExplosionOnHit),
    Key("shockwaveStartRadius", &D::shockwaveStartRadius),
    Key("shockwaveEndRadius", &D::shockwaveEndRadius),
    Key("explosionScale", &D::explosionScale),
    Key("bAlphaFadeOut", &D::bAlphaFadeOut),
    Key("alphaFadeOutTime", &D::alphaFadeOutTime),
    Key("bScaleFadeIn", &D::bScaleFadeIn),
    Key("scaleFadeInStart", &D::scaleFadeInStart),
    Key("scaleFadeInTarget", &D::scaleFadeInTarget),
    Key("scaleFadeInTime", &D::scaleFadeInTime),
    Key("bSpawnTrail", &D::bSpawnTrail),
    Key("trailLength", &D::trailLength),
    Key("bounceLimit", &D::bounceLimit),
    Key("sndLaunch", &D::sndLaunch, KEY_SOUND),
    Key("sndExplode", &D::sndExplode, KEY_SOUND),
    Key("sndBounce", &D::sndBounce, KEY_SOUND),
    Key("UseQuickCollision", &D::bUseQuickCollision),
    Key("minSmokeSpawnAmount", &D::minSmokeSpawnAmount),
    Key("maxSmokeSpawnAmount", &D::maxSmokeSpawnAmount),
    Key("bLaunchStopOnExplode", &D::bLaunchStopOnExplode),
    Key("bCrazyGorvanExplosionSfx", &D::bCrazyGorvanExplosionSfx),
    Key("bCreateDustWhenShatter", &D::bCreateDustWhenShatter),
    Key("shatterUpVel", &D::shatterUpVel),
    Key("shatterPower", &D::shatterPower),
    Key("shatterBounce", &D::shatterBounce),
    Key("shatterGravity", &D::shatterGravity),
    Key("shatterLife", &D::shatterLife),
    Key("shatterAirResistance", &D::shatterAirResistance),
    Key("shatterSpinRate", &D::shatterSpinRate),
    Key("bSendCollideMessage", &D::bSendCollideMessage),
    Key("knockBackVelocity", &D::knockBackVelocity),
    Key("minAniticpateVal", &D::minAniticpateVal),
    Key("maxAniticpateVal", &D::maxAniticpateVal),
    Key("bHurtEnemy", &D::bHurtEnemy),
    Key("bHasCollision", &D::bHasCollision),
    Key("ignoreMatID", &D::ignoreMatID, KEY_MATERIAL),
};

// A key whose value is missing keeps its default, with a message.
bool LoadKey(ProjectileDescriptor* d, QEIniLine* line) {
    for (const ProjectileKey& k : kKeys) {
        if (!line->IsField(k.key)) {
            continue;
        }
        bool ok = false;
        switch (k.kind) {
        case KEY_FLOAT:
            ok = line->AsFloat(0, &(d->*k.pFloat));
            break;
        case KEY_BOOL:
            ok = line->AsBool(0, &(d->*k.pBool));
            break;
        // Integers go through a local and are copied only on success, so a failed read cannot
        // disturb the default already in the field.
        case KEY_INT: {
            int v = 0;
            ok = line->AsInt(0, &v);
            if (ok) {
                d->*k.pInt = v;
            }
            break;
        }
        // Unlike the other kinds, a sound is written even when the load fails: the field then
        // becomes PXSOUND_NO_SOUND, which is also what Init gives it.
        case KEY_SOUND: {
            int v = PXSOUND_NO_SOUND;
            ok = PXSound_LoadLine(line, k.key, &v);
            d->*k.pInt = ok ? v : PXSOUND_NO_SOUND;
            break;
        }
        case KEY_MATERIAL: {
            int v = 0;
            ok = Material::LoadMaterialID(line, k.key, &v);
            if (ok) {
                d->*k.pInt = v;
            }
            break;
        }
        }
        if (!ok) {
            // A type may still have no name at this point, and a null pointer must not reach %s.
            OSReport("ProjectileDescriptor %s: \"%s\" without a usable value; kept\n", d->name ? d->name : "(unnamed)",
                     k.key);
        }
        // The key was recognised, so the line counts as handled even if its value was unusable.
        // Returning false here would pass it on to the base class as an unknown key.
        return true;
    }
    return false;
}

// The first mesh sub-object whose name begins with c, or -1.
int FirstSubObjectStartingWith(Model* model, char c) {
    const int n = model->GetNmbrOfSubObjects(SUBOBJECT_MESH);
    for (int i = 0; i < n; i++) {
        const char* name = model->GetSubObjectName(SUBOBJECT_MESH, i);
        // c must be a lower-case letter: the second test derives its capital by offset, so 'f'
        // (102) gives 102 - 97 + 65 = 70, 'F'. Unnamed sub-objects are skipped, and an empty name
        // matches no letter.
        if (name && (name[0] == c || name[0] == (char)(c - 'a' + 'A'))) {
            return i;
        }
    }
    return -1;
}

} // namespace

// Sets the value each field keeps when the data has no line for it, so it has to run before
// LoadLine. The base goes first, so that the assignments below have the last word.
void ProjectileDescriptor::Init() {
    GamePropDescriptor::Init();
    maxLifeTime = 20.0f;
    collideRadius = 10.0f;
    speedXZ = 500.0f;
    gravity = -980.0f;
    rotateTypeYaw = 0;
    rotateTypePitch = 0;
    spinSpeed = 0.0f;
    modelScale = 1.0f;
    bOwnedByHero = false;
    bCheckHero = true;
    bCheckHeroWhenExploding = false;
    bCheckWater = false;
    bEnableDropShadow = true;
    bEnableRangTarget = true;
    bEnableLookTarget = true;
    bEnableBounce = true;
    bEnableBounceParticles = true;
    bounceReductionFactor = 0.75f;
    bounceParticleScale = 1.0f;
    numberOfBounceParticles = 1;
    enableCollisionDelay = 0.0f;
    bSpawnExplosionOnHit = false;
    shockwaveStartRadius = 0.0f;
    shockwaveEndRadius = 0.0f;
    explosionScale = 1.0f;
    bAlphaFadeOut = false;
    alphaFadeOutTime = 0.0f;
    bScaleFadeIn = false;
    scaleFadeInStart = 1.0f;
    scaleFadeInTarget = 1.0f;
    scaleFadeInTime = 0.0f;
    bSpawnTrail = false;
    trailLength = 16;
    bounceLimit = 100;
    sndLaunch = PXSOUND_NO_SOUND;
    sndExplode = PXSOUND_NO_SOUND;
    sndBounce = PXSOUND_NO_SOUND;
    bUseQuickCollision = true;
    minSmokeSpawnAmount = 0.0f;
    maxSmokeSpawnAmount = 0.0f;
    bLaunchStopOnExplode = false;
    bCrazyGorvanExplosionSfx = false;
    bCreateDustWhenShatter = false;
    shatterUpVel = 0.0f;
    shatterPower = 0.0f;
    shatterBounce = 0.0f;
    shatterGravity = 0.0f;
    shatterLife = 0.0f;
    shatterAirResistance = 0.0f;
    shatterSpinRate = 0.0f;
    bSendCollideMessage = false;
    knockBackVelocity = 220.0f;
    minAniticpateVal = 0.1f;
    maxAniticpateVal = 1.0f;
    bHurtEnemy = true;
    bHasCollision = false;
    ignoreMatID = 0;
    // There is no row for this in kKeys; the mask is fixed here in code and not by the projectile
    // table.
    searchMask = PROP_Projectile | PROP_Prop;
    launchSoundGate.Init();
    bounceSoundGate.Init();
    colObjDesc.Init();
    // Until LoadDone has looked at the model, the type counts as having no fragments, and the
    // record names no sub-object.
    bHasFragments = false;
    fragmentRecord[0] = 1;
    fragmentRecord[1] = 0xFFFF;
    fragmentRecord[2] = 0xFFFF;
}

// Own keys are tried before the inherited ones, so a row in kKeys takes precedence over a base key
// of the same name.
bool ProjectileDescriptor::LoadLine(QEIniLine* line) {
    if (LoadKey(this, line)) {
        return true;
    }
    return GamePropDescriptor::LoadLine(line);
}

// Derives the collision description and fragment record from the loaded values. It must follow the
// last LoadLine: collideRadius and ignoreMatID are copied, so later changes to them do not reach
// colObjDesc. The base call comes first because pModel is read afterwards.
void ProjectileDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    colObjDesc.Init();
    colObjDesc.radius = collideRadius;
    colObjDesc.maxIterations = 2;
    colObjDesc.queryFlags = (u32)ignoreMatID;
    // After CreateGeometry the model field holds the model.
    Model* model = pModel;
    // Index 0 is a valid match, hence the test against zero rather than for a non-zero result. A
    // type without a model has no fragments.
    bHasFragments = model && FirstSubObjectStartingWith(model, 'f') >= 0;
    if (bHasFragments) {
        // Without an "m" sub-object the record names none (0xFFFF) rather
        // than an index left unset.
        const int m = FirstSubObjectStartingWith(model, 'm');
        fragmentRecord[0] = 1;
        // With the "m" sub-object at index 2 the record becomes 1, 2, 0xFFFF.
        fragmentRecord[1] = m >= 0 ? (unsigned short)m : 0xFFFF;
        fragmentRecord[2] = 0xFFFF;
    }
}

void MessageProjectileDescriptor::Init() {
    ProjectileDescriptor::Init();
    collisionMessage = 0;
}

bool MessageProjectileDescriptor::LoadLine(QEIniLine* line) {
    if (line->IsField("collisionMessage")) {
        // A failed lookup resets the field to 0, the value from Init, whatever the call may have
        // left in it. The line still counts as handled and does not go on to the projectile keys.
        if (!MessageMap_LoadLine(line, "collisionMessage", &collisionMessage)) {
            collisionMessage = 0;
        }
        return true;
    }
    return ProjectileDescriptor::LoadLine(line);
}
