/*
 * Sets up, updates and draws fighter planes flown by a pad or by an AI, and holds the tuning that
 * planes of one type share. Types and planes load in the same order: Init sets defaults, LoadLine
 * overrides them, and LoadDone turns names into model indices, materials and props; a plane's
 * Resolve then wires up the bomb, lasers and missiles that LoadDone asked for. Activate starts a
 * flight, and in Update the state machine runs first so that guns, trails, collision, sound and
 * camera work from this frame's motion. Planes and types each sit on a global linked list, joined
 * in Init and left in Deinit.
 */
#include "game/craft/plane/FighterPlane.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "framework/particles/PXParticleEffects.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/camera/GameCamera2.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/craft/plane/FighterBomb.h"
#include "game/craft/plane/FighterMinigame.h"
#include "game/craft/plane/FrameTimeSwap.h"
#include "game/effects/screen/LockOnTarget.h"
#include "game/effects/screen/RainbowEffect.h"
#include "game/flow/level/BlockProp.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/SplitScreen.h"
#include "game/traversal/GenericLaser.h"
#include "game/traversal/ZeveviMissile.h"
#include "game/hud/race/FighterPlaneHud.h"
#include "platform/os.h"

namespace {

// The camera's air-vehicle messages (GameCamera2's own).
enum {
    MSG_CAMERA_PLANE_ON = 1118,
    MSG_CAMERA_PLANE_OFF = 1119,
    MSG_CAMERA_FLAG_SET = 1137,
    MSG_CAMERA_PLAYER_ADJUST_ON = 1075,
    MSG_CAMERA_PLAYER_ADJUST_OFF = 1076,
};

// The AI pilot's input reads no pad.
constexpr InputDevices kNoDevice = (InputDevices)-1;

// Head of the list of live planes, linked through pNextPlane. OtherPlayerWarps walks it, so a
// plane has to unlink itself before its memory goes.
FighterPlane* gFirstPlane = nullptr;

// Cuts a name that is too long to NAME_LENGTH - 1 characters and still terminates it. A null name
// becomes an empty one, which LoadDone reads as "not set".
void CopyName(char* out, const char* in) { snprintf(out, FighterPlaneDescriptor::NAME_LENGTH, "%s", in ? in : ""); }

// False if any axis is NaN or infinite. Such a value would spread through all later motion sums,
// so placements and teleports are tested with it.
bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

QEProp* MakeNow(const char* name) {
    QESceneManager* scene = QESceneManager::GetInstance();
    return scene ? scene->CreateProp(name) : nullptr;
}

// Asks the scene to create the prop later and to deliver it through out. The slot is cleared
// first, so until then it reads as null. Its address also identifies the request in CancelLater,
// so the slot must stay where it is and outlive the request.
void MakeLater(const char* name, QEProp** out) {
    *out = nullptr;
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CreatePropDeferred(name, out);
    }
}

// Withdraws a request made by MakeLater, found by the same slot address. Deinit needs this so that
// no prop is delivered into a plane that is gone.
void CancelLater(QEProp** out) {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CancelPropDeferred(out);
    }
}

} // namespace

// ---------------------------------------------------------------- RotPath

void RotPath::Init(int n) {
    // Frees an earlier key array, so Init may be called again with another size.
    Deinit();
    // A zero or negative n leaves no array and a capacity of 0, and Add then refuses all keys.
    capacity = n > 0 ? n : 0;
    keys = capacity ? QE_NEW QEVector3[capacity] : nullptr;
    count = 0;
}

void RotPath::Deinit() {
    delete[] keys;
    keys = nullptr;
    capacity = count = 0;
}

// Returns false when the path is full and leaves the stored keys as they were; the array does not
// grow.
bool RotPath::Add(const QEVector3& pyr) {
    if (count >= capacity) {
        return false;
    }
    keys[count++] = pyr;
    return true;
}

// Spreads the keys evenly over t from 0 to 1 and blends linearly between the two neighbours. With
// 5 keys and t = 0.6, s is 2.4, so the result lies 40% of the way from key 2 to key 3. Angles are
// blended as plain numbers, without taking the short way round, so neighbouring keys should not
// jump across the wrap.
void RotPath::GetPYR(QEVector3* out, float t) const {
    if (count <= 0) {
        *out = QEVector(0.0f, 0.0f, 0.0f);
        return;
    }
    if (count == 1) {
        *out = keys[0];
        return;
    }
    const float s = t * (float)(count - 1);
    int i = (int)s;
    float f = fmodf(s, 1.0f);
    // From t = 1 upward the result holds at the last key. Stepping i back to count - 2 with f = 1
    // gives exactly that key and keeps keys[i + 1] inside the array.
    if (i >= count - 1) {
        i = count - 2;
        f = 1.0f;
    } else if (i < 0) {
        i = 0;
        f = 0.0f;
    }
    *out = keys[i] + (keys[i + 1] - keys[i]) * f;
}

// ---------------------------------------------------------------- descriptor

namespace {
// Head of the list of plane types, linked through pNextPlaneType and used by IsPlaneType.
FighterPlaneDescriptor* gFirstPlaneType = nullptr;
}

// Compares addresses alone and does not read through type, so a descriptor of any class can be
// asked about before it is cast. Null gives false.
bool FighterPlaneDescriptor::IsPlaneType(const QEPropDescriptor* type) {
    for (FighterPlaneDescriptor* d = gFirstPlaneType; d && type; d = d->pNextPlaneType) {
        if (d == type) {
            return true;
        }
    }
    return false;
}

// Fills in the values that hold when the ini leaves a key out, so it has to run before the first
// LoadLine. It also puts the type on the list that IsPlaneType searches.
void FighterPlaneDescriptor::Init() {
    PXPropExDescriptor::Init();
    pNextPlaneType = gFirstPlaneType;
    gFirstPlaneType = this;
    collision.Init();
    pCrosshair = pReticule = nullptr;
    bulletColour = QEVector(1.0f, 1.0f, 0.0f, 1.0f);
    memset(gunSubObject, 0, sizeof gunSubObject);
    memset(bombDescriptor, 0, sizeof bombDescriptor);
    for (int i = 0; i < 2; i++) {
        // -1 means "no such point on the model". Users test for >= 0 before they index with these.
        gunFlashIndex[i] = wingRefPoint[i] = gunRefPoint[i] = crossHairRefPoint[i] = -1;
    }
    gunCount = validMuzzles = 0;
    sharedKills = 0;
    CollisionRadius = 150.0f;
    maxPower = 5.0f;
    bCanBomb = false;
    bPlayerControlled = true;
    rollSpeed = 2.0f;
    yawSpeed = 8.0f;
    yawDampen = 6.0f;
    maxRoll = 1.5f;
    maxYaw = 2.4f;
    maxSpeed = 1000.0f;
    maxHealth = 12.0f;
    acceleration = 4.0f;
    bombLead = 2500.0f;
    // A sound of 0 means none: the plane's Init makes no shield fader when invincUpSound is 0.
    hitSound = turnSound = fireSound = laserSound = warpUpSound = sndAmbient = explodeSound = healthUpSound =
        invincUpSound = nosediveSound = 0;
    bAmbientSound = false;
    bInitialAmbientSoundOn = false;
    fadeQuietTime = 0.25f;
    maxVolume = 255;
    fadeInOut = 1.0f;

    // The sphere's settings, then the floor, wall and roof groups.
    collision.radius = CollisionRadius;
    collision.mode = (QECollisionMode)7;
    collision.defaultResponse = 3;
    collision.maxIterations = 2;
    collision.spareByte = 0;
    collision.queryFlags = 0x200;
    collision.floor.threshold = 0.8f;
    collision.floor.approachLimit = -1.0f;
    collision.floor.response = 5;
    collision.floor.forceMask = 0x4000;
    collision.wall.threshold = 0.0f;
    collision.wall.approachLimit = -1.0f;
    collision.wall.response = 5;
    collision.wall.forceMask = 1;
    collision.roof.threshold = -0.8f;
    collision.roof.approachLimit = -1.0f;
    collision.roof.response = 5;
    collision.roof.forceMask = 0;
}

// Offers the line to the base class first, then to the names, the colour and the three tables, and
// stops at the first one that takes it. False means that no key here matched.
bool FighterPlaneDescriptor::LoadLine(QEIniLine* line) {
    if (PXPropExDescriptor::LoadLine(line)) {
        return true;
    }
    const char* text = nullptr;
    if (line->LoadString("LeftGunSubObject", &text)) {
        CopyName(gunSubObject[0], text);
        return true;
    }
    if (line->LoadString("RightGunSubObject", &text)) {
        CopyName(gunSubObject[1], text);
        return true;
    }
    if (line->LoadString("BombDescriptor", &text)) {
        CopyName(bombDescriptor, text);
        return true;
    }
    if (line->LoadVector4("bulletColour", &bulletColour)) {
        return true;
    }
    // Pairs each ini key with the member it fills, so a new float setting needs just one more row.
    // The bool and sound tables below work the same way.
    static const struct {
        const char* key;
        f32 FighterPlaneDescriptor::*field;
    } kFloats[] = {
        {"CollisionRadius", &FighterPlaneDescriptor::CollisionRadius},
        {"rollSpeed", &FighterPlaneDescriptor::rollSpeed},
        {"maxRoll", &FighterPlaneDescriptor::maxRoll},
        {"yawSpeed", &FighterPlaneDescriptor::yawSpeed},
        {"yawDampen", &FighterPlaneDescriptor::yawDampen},
        {"maxYaw", &FighterPlaneDescriptor::maxYaw},
        {"maxSpeed", &FighterPlaneDescriptor::maxSpeed},
        {"fadeInOut", &FighterPlaneDescriptor::fadeInOut},
        {"fadeQuietTime", &FighterPlaneDescriptor::fadeQuietTime},
    };
    for (const auto& k : kFloats) {
        if (line->LoadFloat(k.key, &(this->*k.field))) {
            // The radius is held twice, here and in the collision settings, and both have to
            // change together.
            if (k.field == &FighterPlaneDescriptor::CollisionRadius) {
                collision.radius = CollisionRadius;
            }
            return true;
        }
    }
    static const struct {
        const char* key;
        bool FighterPlaneDescriptor::*field;
    } kBools[] = {
        {"bAmbientSound", &FighterPlaneDescriptor::bAmbientSound},
        {"bInitialAmbientSoundOn", &FighterPlaneDescriptor::bInitialAmbientSoundOn},
        {"bCanBomb", &FighterPlaneDescriptor::bCanBomb},
        {"bPlayerControlled", &FighterPlaneDescriptor::bPlayerControlled},
    };
    for (const auto& k : kBools) {
        if (line->LoadBool(k.key, &(this->*k.field))) {
            return true;
        }
    }
    static const struct {
        const char* key;
        s32 FighterPlaneDescriptor::*field;
    } kSounds[] = {
        {"turnSound", &FighterPlaneDescriptor::turnSound},
        {"fireSound", &FighterPlaneDescriptor::fireSound},
        {"laserSound", &FighterPlaneDescriptor::laserSound},
        {"hitSound", &FighterPlaneDescriptor::hitSound},
        {"explodeSound", &FighterPlaneDescriptor::explodeSound},
        {"sndAmbient", &FighterPlaneDescriptor::sndAmbient},
        {"healthUpSound", &FighterPlaneDescriptor::healthUpSound},
        {"invincUpSound", &FighterPlaneDescriptor::invincUpSound},
        {"nosediveSound", &FighterPlaneDescriptor::nosediveSound},
        {"warpUpSound", &FighterPlaneDescriptor::warpUpSound},
    };
    // Sounds go through the sound system's own loader instead of a plain integer read, which is
    // why they have a separate table.
    for (const auto& k : kSounds) {
        if (PXSound_LoadLine(line, k.key, &(this->*k.field))) {
            return true;
        }
    }
    return false;
}

// Looks up the model's sub-objects and reference points by name, once, so that flight code can
// work with indices. It needs the gun names from LoadLine, and it adds to the counters that Init
// set to 0.
void FighterPlaneDescriptor::LoadDone() {
    PXPropExDescriptor::LoadDone();
    Model* model = pModel;
    static const char* const kSides[2] = {"Left", "Right"};
    for (int i = 0; i < 2; i++) {
        gunFlashIndex[i] = gunRefPoint[i] = -1;
        // An unnamed gun is left out of both counts and keeps its -1 indices.
        if (!gunSubObject[i][0]) {
            continue;
        }
        if (model) {
            model->SubObjectExists((SubObjectType)0, gunSubObject[i], &gunFlashIndex[i]);
            char name[16];
            // Gives "R_GunLeft" or "R_GunRight", which fit in the 16 bytes with room to spare.
            snprintf(name, sizeof name, "R_Gun%s", kSides[i]);
            gunRefPoint[i] = model->GetRefPointIndex(name);
            // Muzzles are counted apart from guns, because a gun can be named in the ini while the
            // model lacks its point. With both guns named and just R_GunLeft on the model,
            // gunCount ends at 2 and validMuzzles at 1.
            if (gunRefPoint[i] >= 0) {
                validMuzzles++;
            }
        }
        gunCount++;
    }
    // Firing walks the muzzles of the named guns: without one it would read
    // past them, so such a type does not fire.
    if (validMuzzles == 0) {
        OSReport("FighterPlane %s: no gun with a muzzle point, the plane does not fire\n", name ? name : "");
    }
    // Without a model these four points stay at -1, the same mark as for a point the model does
    // not have.
    wingRefPoint[0] = model ? model->GetRefPointIndex("R_WINGLeft") : -1;
    wingRefPoint[1] = model ? model->GetRefPointIndex("R_WINGRight") : -1;
    crossHairRefPoint[0] = model ? model->GetRefPointIndex("R_CrossHair01") : -1;
    crossHairRefPoint[1] = model ? model->GetRefPointIndex("R_CrossHair02") : -1;
    // The type owns these two materials and destroys them in Deinit; its planes share them.
    pCrosshair = Material::Create("Fx_313");
    pReticule = Material::Create("Fx_294");
    for (Material* m : {pCrosshair, pReticule}) {
        if (m) {
            m->flags |= 8;
        }
    }
    searchMask |= PROP_Enemy;
    collision.radius = CollisionRadius;
    // Speed and the dip's half time divide the engine pitch, the stunt rate
    // and the dip volume.
    if (!(maxSpeed >= 1.0f)) {
        OSReport("FighterPlane %s: maxSpeed %g raised to 1\n", name ? name : "", maxSpeed);
        maxSpeed = 1.0f;
    }
    if (!(fadeInOut >= 0.01f)) {
        OSReport("FighterPlane %s: fadeInOut %g raised to 0.01\n", name ? name : "", fadeInOut);
        fadeInOut = 0.01f;
    }
}

void FighterPlaneDescriptor::Deinit() {
    for (Material** m : {&pCrosshair, &pReticule}) {
        if (*m) {
            (*m)->Destroy();
            *m = nullptr;
        }
    }
    // Walks the links themselves and not the nodes, so removing the first type needs no special
    // case. If the type is not on the list, the loop ends without a change.
    for (FighterPlaneDescriptor** d = &gFirstPlaneType; *d; d = &(*d)->pNextPlaneType) {
        if (*d == this) {
            *d = pNextPlaneType;
            break;
        }
    }
    PXPropExDescriptor::Deinit();
}

// The mask belongs to the type, so one plane calling this changes it for all planes of that type.
// Setting the bit again does no harm.
void FighterPlaneDescriptor::SetIsEnemy() { searchMask |= PROP_Enemy; }

// ---------------------------------------------------------------- plane

void FighterPlane::Init() {
    PXPropEx::Init();
    pPlaneDescriptor = (FighterPlaneDescriptor*)pDescriptor;
    FighterPlaneDescriptor* d = pPlaneDescriptor;
    fsm.Init(fighterPlaneStates, this, nullptr);
    fsm.SetState(this, STATE_IDLE);

    displacement = angularVelocity = bombReticule = bombAim = QEVector(0.0f, 0.0f, 0.0f);
    wingTips[0] = wingTips[1] = QEVector(0.0f, 0.0f, 0.0f);
    power = speed = targetSpeed = 0.0f;
    yaw = roll = pitch = targetRoll = 0.0f;
    health = rollTurned = cruiseHeight = stuntTime = fireTime = attackHoldTime = 0.0f;
    cameraIndex = -1;
    pCamera = nullptr;
    pInput = nullptr;
    pAI = nullptr;
    pMinigame = nullptr;
    savedTimeScale = 1.0f;
    attackDistance = 10000000.0f;
    controllerID = -1;
    pHud = nullptr;
    radarSlot = -1;
    // The plane keeps its own copy of the flag, because CreateInput can turn a single plane into
    // an AI pilot without touching the type.
    bPlayerControlled = d->bPlayerControlled;
    bullets.Init(this, bPlayerControlled, d->bulletColour);
    for (int i = 0; i < 2; i++) {
        gunFlashes[i] = {i, 0.0f, false};
        laserStart[i] = laserEnd[i] = QEVector(0.0f, 0.0f, 0.0f);
        laserTime[i] = 0.0f;
    }
    for (int i = 0; i < MISSILES; i++) {
        missileTargets[i] = nullptr;
        missileTargetPos[i] = nullptr;
        missileOwnTarget[i] = QEVector(0.0f, 0.0f, 0.0f);
    }
    hitVoice = fireVoice = turnVoice = nosediveVoice = crashVoice = fadingVoice = 0;
    fadingLevel = 0.0f;
    lastCrashTime = 0.0f;
    bShieldSoundOn = bAmbientDip = false;
    dipFadeTime = dipQuietTime = 0.0f;
    bInBossLevel = bFinalStage = bHoverStage = false;
    bCollisionReady = false;
    pNearbyProps = nullptr;
    pShellEmitter = nullptr;
    bStandalone = false;
    for (GlideTrail& t : trails) {
        t.Init(TRAIL_POINTS, nullptr);
    }
    speedLines.Init();
    pBomb = pAttackTarget = pMissileTarget = nullptr;
    pMissileTargetPos = nullptr;
    pLeader = nullptr;
    bIsLeader = false;
    pWingMen[0] = pWingMen[1] = nullptr;
    wingSide = -1;
    lasers[0] = lasers[1] = nullptr;
    for (QEProp*& m : missiles) {
        m = nullptr;
    }
    pLockOn = nullptr;
    gunIndex = kills = team = 0;
    bBombArmed = true;
    bTurnLeft = bFriendly = bAttackable = bViewOverride = bInvulnerable = bSharedKills = false;
    bFollowPaths = bDoVisibilityTests = bViewExitPending = bViewEnterPending = bSnapReticule = false;
    pAmbientFader = pShieldFader = nullptr;
    // A fader exists when the type has the matching sound, so its users have to check for null.
    if (d->bAmbientSound) {
        pAmbientFader = QE_NEW PXSoundFader();
        pAmbientFader->Init(0.25f, 0.5f);
    }
    if (d->invincUpSound) {
        pShieldFader = QE_NEW PXSoundFader();
        pShieldFader->Init(0.25f, 0.25f);
    }
    bAmbientOn = d->bInitialAmbientSoundOn;
    // The stunt's positions and rotations get the same number of nodes, STUNT_NODES.
    stuntPath.Init(STUNT_NODES, true);
    stuntRotations.Init(STUNT_NODES);
    // Clears the pickup state, its rainbow pointer included. This has to come before LoadLine,
    // which may set pickup.bUseGuidedMissiles.
    memset(&pickup, 0, sizeof pickup);
    dt = gUpdateTimeDelta;
    pNextPlane = gFirstPlane;
    gFirstPlane = this;
}

// The base class and the common prop flags get the line first; after that the first matching key
// ends the chain.
bool FighterPlane::LoadLine(QEIniLine* line) {
    if (PXPropEx::LoadLine(line) || PropFlagsLoadLine(&flags, line)) {
        return true;
    }
    return line->LoadInt("controllerID", &controllerID) || line->LoadBool("bFollowPaths", &bFollowPaths) ||
           line->LoadBool("bDoVisibilityTests", &bDoVisibilityTests) ||
           line->LoadFloat("attackDistance", &attackDistance) ||
           line->LoadBool("UseGuidedMissiles", &pickup.bUseGuidedMissiles);
}

// Builds what depends on the final ini values and the placement: shadow, collision, effects and
// weapon props. Bomb, lasers and missiles are created deferred, so they must not be used here;
// Resolve picks them up.
void FighterPlane::LoadDone() {
    PXPropEx::LoadDone();
    FighterPlaneDescriptor* d = GetDescriptor();
    // A placement past the float range would fly a plane of NaNs.
    if (pLocalToWorld && !Finite(GetPos())) {
        OSReport("FighterPlane %d: placed at no finite position, put at the origin\n", (int)id);
        pLocalToWorld->SetTranslation(QEVector(0.0f, 0.0f, 0.0f));
    }
    shadow.Init(pModel, 2500.0f, nullptr, 500.0f, this);
    TurnAllGunFlashOff();
    if (d->bCanBomb && d->bombDescriptor[0]) {
        MakeLater(d->bombDescriptor, &pBomb);
    }
    if (bPlayerControlled) {
        pNearbyProps = QE_NEW Tools_SendMessageHelper();
    }
    const QEVector3 at = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    // Remembers whether collision could be set up. Reset and Teleport move the collision object
    // when this is true and otherwise leave it alone.
    bCollisionReady = collision.Init(&d->collision, at, false, &collisionInfo, false, false, 0, this, false);
    QESceneManager* scene = QESceneManager::GetInstance();
    if (QECollisionManager* manager = scene ? scene->GetCollisionManager() : nullptr) {
        const QEVector4 white = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
        if (pLocalToWorld) {
            manager->AddSphere(GetPosPtr(), d->CollisionRadius, 0.0f, white, (QECollisionMode)7, &collisionInfo, 0);
        }
        // Each wing tip gets a sphere of half the body's radius, 75 for the default of 150. The
        // tips start at the plane's own position, since Update is what first works out where they
        // really are.
        for (QEVector3& tip : wingTips) {
            tip = at;
            manager->AddSphere(&tip, 0.5f * d->CollisionRadius, 0.0f, white, (QECollisionMode)7, &collisionInfo, 0);
        }
    }
    // The spheres stay switched off until Activate, so an idle plane takes no part in collision.
    collisionInfo.enabled = 0;
    SetBlockable(true);
    pickup.pRainbow = (RainbowEffect*)MakeNow("ZuRainbowEffect");
    if (pickup.pRainbow) {
        pickup.pRainbow->bUnscaledTime = bPlayerControlled;
    }
    // Lasers, missiles and the lock-on marker belong to player planes. On an AI plane these slots
    // stay null, and the loops over them skip it.
    if (bPlayerControlled) {
        for (QEProp*& l : lasers) {
            MakeLater("DadadaTurboLaser", &l);
        }
        for (QEProp*& m : missiles) {
            MakeLater("DadadaMissile", &m);
        }
        pLockOn = (LockOnTarget*)MakeNow("FighterLockOnTarget");
    }
    // Only an emitter property's instance is an emitter.
    PXProperty* shells = d->propertySet.Find(kShellEmitterName);
    if (shells && shells->GetClassInfo() == &PXParticleEmitterProperty::classInfo) {
        // Makes this plane the current property context for the GetEmitter call; it ends with the
        // enclosing brace.
        const PropertyContextHelper current(this);
        pShellEmitter = ((PXParticleEmitterProperty*)shells)->GetEmitter();
    }
}

// Wires up the deferred props from LoadDone and skips the slots that are still null. A plane that
// nobody gave an input or a minigame by now is turned into a standalone AI drone.
void FighterPlane::Resolve() {
    PXPropEx::Resolve();
    FighterBomb* bomb = FighterBomb_FromProp(pBomb);
    if (pBomb && !bomb) {
        // The ini can name any prop type as the bomb, so one of the wrong kind is dropped here.
        // Later code can then treat a non-null pBomb as a bomb.
        OSReport("FighterPlane %d: bomb type %s is no bomb, the plane does not bomb\n", (int)id,
                 GetDescriptor()->bombDescriptor);
        pBomb = nullptr;
    }
    if (bomb) {
        bomb->Reset();
    }
    // Ties each laser to the plane: it shares the plane's matrix and model, and its beam runs
    // between laserStart and laserEnd. It stays disabled until it is fired.
    for (int i = 0; i < 2; i++) {
        if (GenericLaser* laser = (GenericLaser*)lasers[i]) {
            laser->pOwner = this;
            laser->bOwnerIsPlayer = bPlayerControlled;
            laser->pLocalToWorld = pLocalToWorld;
            laser->SetModel(pModel);
            if (GenericLaserDescriptor* ld = laser->GetDescriptor()) {
                // The beam is culled with the plane, and it hurts what it
                // cuts (without the flag a turbo laser never damages).
                if (pModel) {
                    ld->pBoundingVolume = pModel->GetBoundingVolume(-1);
                }
                ld->bDamagesProps = true;
            }
            laser->SetPosPtr(&laserStart[i], &laserEnd[i]);
            laser->SetParameters(0.0f);
            laser->Disable();
        }
    }
    for (QEProp* m : missiles) {
        if (ZeveviMissile* missile = (ZeveviMissile*)m) {
            missile->LoadDone((int)id, 355, this);
        }
    }
    // The missile type is shared: tuned once, through the first missile.
    // The smoke system keeps its own puff sizes (it has no size to scale).
    if (ZeveviMissile* first = (ZeveviMissile*)missiles[0]) {
        if (ZeveviMissileDescriptor* md = first->GetDescriptor()) {
            md->launchSpeed = kMissileMaxSpeed;
            md->cruiseSpeed = kMissileMinSpeed;
            md->collisionOffTime = 0.0f;
            md->modelScale = 3.0f;
            md->explosionScale = 1.5f;
            md->baseType = 1.0f;
        }
    }
    bStandalone = false;
    // SetInput or CreateInput with an input or a minigame before this point keeps the plane out of
    // the standalone path.
    if (!pMinigame && !pInput) {
        CreateInput(1, nullptr, false);
        // Has to follow CreateInput, which clears bPlayerControlled: the attack manager is told a
        // different value for players and for drones.
        SetAttackable(true, 1);
        bStandalone = true;
        GetDescriptor()->SetIsEnemy();
        // Comes after CreateInput as well, because that call overwrites pMinigame with its own
        // argument, here null. A controllerID of -1 means that the plane has no controller.
        if (controllerID > -1) {
            QEProp* p = QESceneManager::PropResolver_Resolve(controllerID);
            pMinigame = FighterMinigame_FromProp(p);
            pHud = pMinigame ? pMinigame->hud : nullptr;
        }
        if (pHud && pHud->radar && pLocalToWorld) {
            radarSlot = FighterMinigame_NextRadarSlot(pHud, bPlayerControlled, 1);
            // A negative slot means that the radar gave none, and the plane then flies without a
            // mark on it.
            if (radarSlot >= 0) {
                pHud->SetRaceStartPosition(GetPosPtr(), &yaw, radarSlot);
                FighterMinigame_ColourRadarSlot(pHud, radarSlot, false, 1);
            }
        }
    }
}

// Returns the plane to its starting state and silences voices left from the last flight. A
// standalone drone then switches itself on, as there is no minigame to activate it.
void FighterPlane::Reset() {
    PXProp::Reset();
    ResetData();
    PXSound_Stop(&crashVoice);
    savedTimeScale = 1.0f;
    lastCrashTime = 0.0f;
    shadow.SetEnabled(true);
    PXSound_Stop(&fadingVoice);
    // The collision object keeps a position of its own, so it has to be brought to where the plane
    // now stands.
    if (bCollisionReady && pLocalToWorld) {
        collision.Teleport(GetPos(), 0.0f, 1);
        collision.Move(GetPos());
    }
    if (bStandalone && (flags & PROPFLAG_FUNCTIONING) && pLocalToWorld) {
        // Set before the message below, so the drone starts with its placed height as its cruising
        // height.
        cruiseHeight = GetPos().y;
        SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    }
}

// Shared by Reset and Activate, so a flight begins with full health and power, full speed and no
// bullets in the air. It does not touch kills; Activate clears those.
void FighterPlane::ResetData() {
    FighterPlaneDescriptor* d = GetDescriptor();
    displacement = angularVelocity = QEVector(0.0f, 0.0f, 0.0f);
    speed = targetSpeed = d->maxSpeed;
    power = d->maxPower;
    // The heading is taken from the matrix, while roll and pitch start level, whatever tilt the
    // plane was placed with.
    yaw = pLocalToWorld ? PXMath_NormaliseAngle(pLocalToWorld->GetRotationPYR().y) : 0.0f;
    roll = pitch = 0.0f;
    bViewOverride = false;
    bBombArmed = true;
    // A drone has half a player's health, but never so little that one
    // bullet is certain death before it flies.
    health = bPlayerControlled ? d->maxHealth : fmaxf(0.5f * d->maxHealth, 1.0f);
    bullets.Clear();
    speedLines.Reset();
    for (GlideTrail& t : trails) {
        t.Clear();
    }
    pAttackTarget = nullptr;
    if (bPlayerControlled) {
        pickup.Reset();
        for (QEProp* m : missiles) {
            if (m) {
                m->Reset();
            }
        }
        if (pLockOn) {
            pLockOn->Stop(true);
            pLockOn->Reset();
        }
    }
    if (!bPlayerControlled && !bFriendly) {
        d->SetIsEnemy();
    }
}

// Stores the pilot's input without owning it. Call it before Resolve, or the plane becomes a
// standalone drone.
void FighterPlane::SetInput(PXInput* input, int camera, FighterMinigame* minigame) {
    pInput = input;
    cameraIndex = camera;
    pMinigame = minigame;
}

// Hands the plane to an AI pilot. It may be called again: the existing AIModule is then set up
// afresh instead of being replaced. The plane owns that module through pAI, and pInput is a second
// pointer to the same object.
bool FighterPlane::CreateInput(int camera, FighterMinigame* minigame, bool friendly) {
    bPlayerControlled = false;
    bFriendly = friendly;
    bullets.SetPlayerBullet(false);
    if (!pAI) {
        pAI = QE_NEW AIModule();
    }
    // The second argument grows with the plane: a radius of 150 gives 1050.
    pAI->Init(kNoDevice, 7.0f * GetDescriptor()->CollisionRadius);
    pAI->pPlane = this;
    pAI->SetFlag(AIModule::AI_AVOID_COLLISIONS | AIModule::AI_AVOID_ATTACKS);
    AIModule::ButtonConfig fire = {CONTROL_FIRE, CONTROL_POWER_TURN, CONTROL_STUNT, CONTROL_BOOST};
    pAI->SetButtonConfig(&fire);
    pAI->SetFlag(AIModule::AI_TURN_TO_TARGET | AIModule::AI_ATTACK);
    pInput = pAI;
    if (pCamera) {
        // The AI reads no pad, so the camera takes the global input instead of the pilot's.
        pCamera->pAssignedInput = gb.inputs.pGlobalInput;
    }
    cameraIndex = camera;
    pMinigame = minigame;
    // Points at the plane's own displacement, so the AI reads the current motion without being
    // told of each change.
    pAI->pVelocity = &displacement;
    return true;
}

// An index of 0 or less borrows the shared game camera and stores -1. A positive index creates a
// separate camera, which Activate adds to the split screen and Deactivate removes. The new camera
// copies pInput, so the input should be set first.
void FighterPlane::CreateCamera(int index) {
    if (index <= 0) {
        pCamera = (PXCamera*)gb.GetCamera();
        cameraIndex = -1;
        return;
    }
    QESceneManager* scene = QESceneManager::GetInstance();
    pCamera = scene ? GameCamera2_FromProp(scene->CreateProp("GameCamera2")) : nullptr;
    if (pCamera) {
        pCamera->Disable();
        pCamera->pAssignedInput = pInput;
        pCamera->pAlternateInput = gb.inputs.pGlobalInput;
        if (!gb.autoLevelSwitchMode) {
            pCamera->ResetCamera();
        }
    }
    cameraIndex = index;
}

// Starts a flight. The data is reset first, since the rotation is rebuilt from the fresh yaw, roll
// and pitch; the state changes last, when camera and collision are ready.
void FighterPlane::Activate() {
    ResetData();
    kills = 0;
    TurnAllGunFlashOff();
    RebuildRotation(true);
    ApplyPYRAndImpulse();
    collisionInfo.enabled = 1;
    if (pCamera) {
        // The borrowed game camera has index -1 and is not added to the split screen.
        if (cameraIndex > 0) {
            gSplitScreen.AddCamera(pCamera, cameraIndex);
        }
        // Assigned again because the input may have changed since CreateCamera, for example
        // through CreateInput.
        pCamera->pAssignedInput = pInput;
        pCamera->pAlternateInput = gb.inputs.pGlobalInput;
        UpdateCameraInfo();
        const int on[] = {MSG_CAMERA_PLANE_ON, MSG_GC2_DISTANCE_SET_DADADA, MSG_CAMERA_FLAG_SET, MSG_CAMERA_PLAYER_ADJUST_OFF};
        for (int id : on) {
            pCamera->SimpleMessage(id);
        }
        pCamera->UpdateCamera();
    }
    if (bAttackable && gb.pAttackManager) {
        gb.pAttackManager->SetAttackable(this, true);
    }
    fsm.SetState(this, STATE_ACTIVE);
}

// Undoes Activate: the spheres go off, the camera returns to its default distance and player
// adjustment, and the plane goes idle. Health and kills stay as they are, so they can still be
// read afterwards.
void FighterPlane::Deactivate() {
    collisionInfo.enabled = 0;
    if (pCamera) {
        const int off[] = {MSG_CAMERA_PLANE_OFF, MSG_GC2_DISTANCE_SET_DEFAULT, MSG_CAMERA_FLAG_SET,
                           MSG_CAMERA_PLAYER_ADJUST_ON};
        for (int id : off) {
            pCamera->SimpleMessage(id);
        }
        if (cameraIndex > 0) {
            gSplitScreen.RemoveCamera(pCamera, false);
        }
    }
    fsm.SetState(this, STATE_IDLE);
}

// Moves the plane in one of two ways. A wingman takes its place beside its leader and ignores the
// given rotation and the effect; any other plane goes to the given position and rotation. A
// request with a value that is not finite is ignored as a whole.
void FighterPlane::Teleport(QEVector3 position, QEVector3 pyr, bool effect) {
    if (!pLocalToWorld || !Finite(position) || !Finite(pyr)) {
        return;
    }
    // Taken from the requested position, not from the raised drop point below. A drone sent to
    // height 1000 with the effect appears at 6000 but still has 1000 as its cruising height.
    cruiseHeight = position.y;
    QEVector3 to = position;
    bool bTurnBack = false;
    if (pLeader && pLeader->pLocalToWorld) {
        Matrix* lm = pLeader->pLocalToWorld;
        const QEVector3 z = *lm->ZAxis3();
        // The leader's forward axis turned a quarter circle on the ground plane. For a leader at
        // the origin facing (0, 0, 1), side is (-1, 0, 0) and the wingman goes to (-1000, 0,
        // 1000); with wingSide 0 it goes to (1000, 0, 1000).
        QEVector3 side = QEVector(-z.z, 0.0f, z.x);
        if (wingSide == 0) {
            side = -side;
        }
        to = pLeader->GetPos() + (z + side) * 1000.0f;
        pLocalToWorld->CopyRotation(lm);
        yaw = PXMath_NormaliseAngle(lm->GetRotationPYR().y);
        pitch = 0.0f;
    } else {
        pLocalToWorld->SetRotationPYR(pyr);
        roll = 0.0f;
        yaw = PXMath_NormaliseAngle(pyr.y);
        if (effect && bPlayerControlled) {
            // The shield and the rainbow effect below get the same 2 seconds, so change both
            // together.
            pickup.shieldTime = 2.0f;
            pickup.bShieldHold = true;
            if (pickup.pRainbow) {
                pickup.pRainbow->StartEffect(2.0f, GetPosPtr(), 210.0f, QEVector(0.0f, 0.0f, 0.0f));
            }
        } else if (effect) {
            to.y += 5000.0f;
            bTurnBack = true;
        }
    }
    if (bCollisionReady) {
        collision.Teleport(to, 1.0f, 2);
        collision.Move(to);
        // The position is read back from the collision object, which may have ended somewhere
        // other than the requested point. Using it keeps the plane and its collision together.
        pLocalToWorld->SetTranslation(collision.GetPos());
    } else {
        pLocalToWorld->SetTranslation(to);
    }
    // Otherwise the trails would stretch from the old place to the new one.
    for (GlideTrail& t : trails) {
        t.Clear();
    }
    bSnapReticule = true;
    // Runs after the move, so the search starts from the new position.
    if (pAI && bFollowPaths) {
        pAI->FindPath();
    }
    // A drone dropped in from above flies back down into the arena.
    if (bTurnBack) {
        fsm.SetState(this, STATE_TURN_TO_PLAY);
    }
}

// Adds the plane to the attack manager or takes it out. The flag and the team are stored even when
// there is no manager. Switching off keeps the last team.
void FighterPlane::SetAttackable(bool on, int newTeam) {
    if (gb.pAttackManager) {
        if (on) {
            gb.pAttackManager->AddAttackObject(this, bPlayerControlled ? 2 : 0, ATTACK_AREA_POINT, nullptr, newTeam);
        } else {
            gb.pAttackManager->RemoveAttackObject(this);
        }
    }
    if (on) {
        team = newTeam;
        // The bullets' hits carry the team (the pool was made before the
        // plane had one: left at 0, drones hurt each other and never the
        // player).
        bullets.team = newTeam;
    }
    bAttackable = on;
}

void FighterPlane::SetBlockable(bool on) {
    BlockPropManager* blocks = gb.pBlockManager;
    if (!blocks) {
        return;
    }
    if (on) {
        // Registers the plane with twice its collision radius, 300 for the default of 150.
        blocks->AddToList(this, 6000.0f, 2.0f * GetDescriptor()->CollisionRadius, false, &displacement);
    } else {
        blocks->RemoveFromList(this);
    }
}

// With bSharedKills the count lives in the type, so planes of the same type score together.
// AddKill makes the same choice, and both must agree.
int FighterPlane::GetKillCount() const { return bSharedKills ? GetDescriptor()->sharedKills : kills; }

void FighterPlane::AddKill() {
    if (bSharedKills) {
        GetDescriptor()->sharedKills++;
    } else {
        kills++;
    }
}

// Releases what the plane owns and withdraws it from the managers and lists that may still refer
// to it. Owned pointers are set to null after they are deleted.
void FighterPlane::Deinit() {
    PXPropEx::Deinit();
    // For an AI plane this is the same object as pAI, deleted on the next line, so the pointer
    // must not stay behind.
    pInput = nullptr;
    delete pAI;
    pAI = nullptr;
    // Unlinks the plane, or OtherPlayerWarps would later walk through freed memory.
    for (FighterPlane** p = &gFirstPlane; *p; p = &(*p)->pNextPlane) {
        if (*p == this) {
            *p = pNextPlane;
            break;
        }
    }
    // The game camera outlives the level: it must not keep the bomb view
    // or the slow motion.
    if (pCamera) {
        pCamera->SimpleMessage(MSG_GC2_BITE_EFFECT_EXIT);
        pCamera->SimpleMessage(MSG_GC2_BOMB_DROP_EXIT);
    }
    gb.timeScale[0] = 1.0f;
    SetAttackable(false, 0);
    SetBlockable(false);
    CancelLater(&pBomb);
    for (QEProp*& l : lasers) {
        CancelLater(&l);
    }
    for (QEProp*& m : missiles) {
        CancelLater(&m);
    }
    shadow.Deinit();
    stuntRotations.Deinit();
    stuntPath.Deinit();
    for (GlideTrail& t : trails) {
        t.Deinit();
    }
    speedLines.Deinit();
    bullets.Deinit();
    fsm.Deinit(this);
    collision.Deinit();
    bCollisionReady = false;
    delete pNearbyProps;
    pNearbyProps = nullptr;
    pShellEmitter = nullptr;
    // Both faders are optional, so each is checked before it is reset and deleted.
    for (PXSoundFader** f : {&pAmbientFader, &pShieldFader}) {
        if (*f) {
            (*f)->Reset();
            delete *f;
            *f = nullptr;
        }
    }
}

bool FighterPlane::CutscenePlaying() const { return gb.pCutsceneSystem && gb.pCutsceneSystem->IsPlaying(); }

// Runs one frame. The order matters: timers and AI targets come before the state machine, which
// moves the plane, and whatever reads the new position or displacement comes after it.
void FighterPlane::Update() {
    // Built before dt is read and held until the function returns, so all the steps below run
    // under the same frame time.
    const FrameTimeSwap swap(bPlayerControlled);
    dt = gUpdateTimeDelta;
    PXPropEx::Update();
    // A cutscene or an active screen mask ends a running warp at once.
    if (CutscenePlaying() || (gb.pScreenMask && (gb.pScreenMask->GetState() & 0xFFFF) != 0)) {
        pickup.warpTime = 0.0f;
    }
    if (fsm.GetState() == STATE_NONE) {
        return;
    }
    if (bPlayerControlled && !CutscenePlaying() && pLocalToWorld) {
        pickup.UpdateTimers(dt);
        // Offers to collect whatever lies within 600 units of the plane. It is not sent during a
        // cutscene, nor for AI planes.
        CollectRequestMsg request;
        FighterBullet_InitCollectRequest(&request, this, 0);
        gb.collectList.SendMessage(&request, PROP_CollectRequestMsg, GetPos(), 600.0f);
    }
    // Targets are chosen before the state machine runs, so the AI steers by this frame's targets.
    if (!bPlayerControlled) {
        UpdateAITargeting();
    }
    if (bPlayerControlled && pNearbyProps && pLocalToWorld) {
        pNearbyProps->StoreClosestProps(GetPos(), 15500.0f, PROP_Prop | PROP_Enemy | PROP_Trap);
    }
    // A frame of no time has no flight step: the stunt rate, the speed
    // smoothing and the sounds divide by it or scale with it.
    if (dt > 0.0f) {
        fsm.Update(this);
    }
    if (gb.pAttackManager && pLocalToWorld) {
        gb.pAttackManager->UpdateAttackInfo(this, GetPos(), GetDescriptor()->CollisionRadius, false, displacement,
                                            nullptr, false, false, false, true, true);
    }
    {
        // The guns sit inside the plane's own spheres: with them on, every
        // bullet's first ray stopped on its shooter and no bullet ever
        // reached anything (as the bomb, the plane steps out of its rays).
        const u8 was = collisionInfo.enabled;
        collisionInfo.enabled = 0;
        bullets.Update();
        collisionInfo.enabled = was;
    }
    if (bPlayerControlled) {
        UpdateLasersAndMissiles();
    }
    if (pCamera) {
        const QEVector3 pyr = pCamera->cameraMatrix.GetRotationPYR();
        // Leaves out the camera's roll, so the speed lines do not tilt with it.
        speedLines.Update(pCamera->GetPosition(), QEVector(pyr.x, pyr.y, 0.0f));
    }
    FighterPlaneDescriptor* d = GetDescriptor();
    for (int i = 0; i < 2; i++) {
        // A type without this wing point skips the step, and its tip then stays where it was.
        if (d->wingRefPoint[i] >= 0 && pModel && pLocalToWorld) {
            wingTips[i] = pModel->GetRefPointWorldPosition(d->wingRefPoint[i]);
            trails[i].Update(GetPos(), wingTips[i], 0, 0.0f);
        }
    }
    UpdateGunFlashes();
    HandleCollision();
    if (d->bCanBomb) {
        UpdateBombReticule(bSnapReticule);
    }
    UpdateEngineSound();
    // A null voice takes over nothing and just moves the running fade on. At 0.25 per second a
    // level of 1 needs 4 seconds to reach 0.
    TakeAndFadeSound(nullptr, 0.25f);
    SendPendingViews();
    if (pCamera && fsm.GetState() != STATE_IDLE) {
        // The camera swings wider the harder the plane turns.
        AirVehicleCameraUpdateDataMessage turn;
        // Squaring makes left and right turns count alike and favours hard ones: an angular
        // velocity of 0.5 gives 12.5, 1 gives 50 and -2 gives 200.
        turn.Init(50.0f * angularVelocity.y * angularVelocity.y);
        pCamera->Message(&turn);
    }
    if (bPlayerControlled) {
        pickup.UpdateEffects(dt, OtherPlayerWarps());
    }
    // Cleared before the fader's update, so the shield sound starts to go in the same frame the
    // shield runs out.
    if (pickup.shieldTime <= 0.0f) {
        bShieldSoundOn = false;
    }
    if (pShieldFader) {
        pShieldFader->Update(d->invincUpSound, true, bShieldSoundOn, this, GetPosPtr(), 0, -1);
    }
    if (bStandalone && pHud && radarSlot >= 0) {
        // The radar mark shows while the drone has health left. Planes that are not standalone are
        // not handled here.
        FighterMinigame_ShowRadarSlot(pHud, radarSlot, health > 0.0f);
    }
}

// Looks for another player plane with warp time left and leaves itself out. Update passes the
// answer to the pickup effects.
bool FighterPlane::OtherPlayerWarps() const {
    for (const FighterPlane* p = gFirstPlane; p; p = p->pNextPlane) {
        if (p != this && p->bPlayerControlled && p->pickup.warpTime > 0.0f) {
            return true;
        }
    }
    return false;
}

void FighterPlane::UpdateEngineSound() {
    FighterPlaneDescriptor* d = GetDescriptor();
    if (!d->bAmbientSound || !pAmbientFader) {
        return;
    }
    int volume = -1;
    // The dip has three steps: the fade time runs down, the quiet time runs down in silence, and
    // the fade time climbs back to fadeInOut, which ends the dip. Starting from a fade time of 1
    // and a quiet time of 0.25, the sound falls for one second, is silent for a quarter and rises
    // for one more.
    if (bAmbientDip) {
        if (dipFadeTime > 0.0f && dipQuietTime > 0.0f) {
            dipFadeTime -= dt;
        } else if (dipQuietTime > 0.0f) {
            dipQuietTime -= dt;
        } else if (dipFadeTime < d->fadeInOut) {
            dipFadeTime += dt;
            if (dipFadeTime >= d->fadeInOut) {
                bAmbientDip = false;
            }
        }
        if (bAmbientDip) {
            // During the quiet step the fade time is 0 or just below, which counts as silence.
            // Halfway through a fade the level is 0.5 and the volume 127.
            const float level = dipFadeTime > 0.0f ? dipFadeTime / d->fadeInOut : 0.0f;
            volume = (int)(level * 255.0f);
            volume = volume < 0 ? 0 : (volume > 255 ? 255 : volume);
        }
    }
    pAmbientFader->Update(d->sndAmbient, true, bAmbientOn, this, pLocalToWorld ? GetPosPtr() : nullptr, 0, volume);
    if (!bAmbientDip && pAmbientFader->player.handle) {
        // Pitch rises with bank and speed. Level at maxSpeed gives 1.0, full roll at maxSpeed
        // gives 1.5, and level at half of maxSpeed gives 0.6. The added part is capped at 2.5, so
        // the pitch stays at 3.5 or below.
        const float p = fminf(0.5f * fabsf(roll) / d->maxRoll + 0.8f * (speed / d->maxSpeed - 1.0f), 2.5f);
        PXSound_SetPitch(pAmbientFader->player.handle, 1.0f + p);
    }
}

// Given a voice, takes it over to fade it out and zeroes the caller's handle, so the caller can
// start a new sound at once. There is one fading slot, so a voice still fading from before is
// stopped. Update's call with null then lowers the level frame by frame.
void FighterPlane::TakeAndFadeSound(int* voice, float rate) {
    if (voice) {
        if (fadingVoice && PXSound_IsVoicePlaying(fadingVoice)) {
            PXSound_Stop(&fadingVoice);
        }
        fadingVoice = *voice;
        *voice = 0;
        fadingLevel = fadingVoice ? PXSound_GetVolume(fadingVoice) : 0.0f;
    }
    // The level is kept here: read back from the voice's byte volume each
    // frame, the truncation would fade it twice as fast.
    if (fadingVoice && fadingLevel > 0.0f) {
        fadingLevel = fmaxf(fadingLevel - rate * dt, 0.0f);
        PXSound_SetVolume(fadingVoice, fadingLevel);
    }
}

// Bullets and trails come before the state check, so shots already in the air stay visible when
// the plane goes idle or is hidden.
void FighterPlane::Draw() {
    bullets.Draw();
    for (GlideTrail& t : trails) {
        t.Draw();
    }
    const int s = fsm.GetState();
    if (s == STATE_NONE || s == STATE_IDLE || !(flags & PROPFLAG_VISIBLE)) {
        return;
    }
    // Speed lines and aiming marks belong to the pilot's own view. Comparing cameras keeps them
    // out of other players' views in split screen.
    if (pCamera && (GameCameraBase*)pCamera == gb.GetCamera()) {
        speedLines.Draw();
        DrawCrosshairs();
        if (GetDescriptor()->bCanBomb && (s == STATE_ACTIVE || s == STATE_BOOST || s == STATE_POWER_TURN)) {
            DrawBombReticule();
        }
    }
    // The marker is drawn while there are missiles to guide, or when the plane is set to use
    // guided ones without a pickup.
    if (bPlayerControlled && pLockOn && (pickup.missileCount > 0 || pickup.bUseGuidedMissiles)) {
        pLockOn->Draw();
    }
    PXProp::Draw();
    if (bPlayerControlled && pickup.pRainbow) {
        pickup.pRainbow->Draw();
    }
}

// Together with FighterPlane_Create, this pairs the plane class with its descriptor class. Init
// casts pDescriptor on the strength of that pairing, so both must name the same two types.
QEPropDescriptor* FighterPlane_CreateDescriptor() {
    return PXPropExCreationRow<FighterPlaneDescriptor, FighterPlane>::CreateDescriptor();
}

QEProp* FighterPlane_Create(QEPropDescriptor* descriptor) {
    return PXPropExCreationRow<FighterPlaneDescriptor, FighterPlane>::CreateProp(descriptor);
}
