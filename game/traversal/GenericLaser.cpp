// The generic laser beam.
#include "game/traversal/GenericLaser.h"

#include <math.h>
#include <string.h>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/QEShape.h"
#include "engine/render/View.h"
#include "framework/PXMath.h"
#include "framework/PXPath.h"
#include "framework/sound/PXSound.h"
#include "game/actors/HurtMessage.h"
#include "game/actors/ToolsShape.h"
#include "game/effects/impacts/Explosion.h"
#include "game/effects/trails/LaserMarks.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/effects/trails/Trails.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropMessages.h"

// Casts a straight damaging beam between two points and draws it as crossed ribbons with flares,
// sparks, marks and a flash at the impact. The descriptor holds the settings and materials shared
// by a type, while a laser keeps its own end points, target and hit state. Start arms the beam;
// Update then moves a waypoint end, asks for a target, sweeps rays and feeds the sparks and marks.
// The sweep leaves its findings in bHit, impactPoint and beamMatrix, which the drawing code reads
// later. Draw must run DrawLaser first, because the flares use the beam length and direction
// computed there.
int GenericLaser::rayCount = 0;

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kHalfPi = 1.5707963f;
constexpr u32 kTrapTypeBit = 32;
const QEVector3 kUp = {0.0f, 1.0f, 0.0f, 0.0f};

// A null name becomes an empty string, which the callers read as no asset. Longer names are cut to
// NAME_LENGTH - 1 characters.
void CopyName(char* out, const char* name) {
    strncpy(out, name ? name : "", GenericLaserDescriptor::NAME_LENGTH - 1);
    // strncpy writes no terminator when the source fills the whole count, so the last byte is set
    // by hand.
    out[GenericLaserDescriptor::NAME_LENGTH - 1] = '\0';
}

// Clearing the caller's pointer makes a second call harmless and lets the "not created yet" tests
// in the descriptor work again after a Deinit.
void DestroyMaterial(Material** m) {
    if (*m) {
        (*m)->Destroy();
        *m = nullptr;
    }
}

void DestroyModel(Model** m) {
    if (*m) {
        (*m)->Destroy();
        *m = nullptr;
    }
}

// The rotation looks along dir unless dir is (nearly) vertical: then the
// old rotation stays.
void LookAlong(Matrix* m, const QEVector3& dir) {
    // For a unit dir the squared cross product is the squared sine of its angle to the vertical,
    // so the limit is reached at roughly 0.18 degrees. A zero dir, as from coinciding end points,
    // also fails the test and keeps the old rotation.
    if (Cross(kUp, dir).MagSquared() > 0.00001f) {
        PXMath_BuildMatrixFromFwd(m, dir, nullptr);
    }
}

// Team 0 is the player's, 1 anyone else's, unless the owner fixed one.
int DerivedTeam(int team, bool bPlayer) { return team >= 0 ? team : (bPlayer ? 0 : 1); }

} // namespace

// ------------------------------------------------------------------ descriptor

void GenericLaserDescriptor::Init() {
    // Defaults are set before the ini lines are read, so a key that is absent from the file keeps
    // the value given here.
    QEPropDescriptor::Init();
    searchMask = kTrapTypeBit;
    flags |= QEPROP_HANDLES_MISSING_FILES;
    minMarkDist = 100.0f;
    sndLaserFire = sndLaserHit = sndLaserCutting = 0;
    colour = QEVector4{1.0f, 0.0f, 0.0f, 1.0f};
    bSendMessageOnHit = bSpawnEffectsOnHit = true;
    bDoExtraHeroCheck = bLoadWayPoints = bDoHeroCollide = bExtendLaser = bUseGlideTrail = false;
    extendSpeed = 750.0f;
    sideWidth = 5.0f;
    bUsedForDrawOnly = false;
    vScalingPerQuad = 1.0f;
    scaleUpValue = 1.0f;
    scaleUpDistance = 0.0f;
    scaleUpAccuracy = 1;
    textureWrapDistance = 0.0f;
    bDoDirectionalLighting = false;
    brightnessMultiplier = 1.0f;
    bDamagesProps = bDamagesOnce = bSpawnExplosionOnHit = false;
    explosionScale = 1.0f;
    overlayMaterialName[0] = flareModelName[0] = '\0';
    pOverlayMaterial = pTrailMaterial = nullptr;
    pFlareModel = nullptr;
    ignoreMatID = 0;
}

// The base class gets the line first, then the tables and single keys below. True means the line
// was consumed, false that nobody here knows it.
bool GenericLaserDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    // The table pairs a key with the address of its member, so a new plain float setting needs one
    // more entry here and a default in Init.
    struct FloatKey {
        const char* key;
        float* value;
    } floats[] = {{"MinMarkDist", &minMarkDist},       {"extendSpeed", &extendSpeed},
                  {"sideWidth", &sideWidth},           {"VScalingPerQuad", &vScalingPerQuad},
                  {"scaleUpValue", &scaleUpValue},     {"scaleUpDistance", &scaleUpDistance},
                  {"textureWrapDistance", &textureWrapDistance},
                  {"brightnessMultiplier", &brightnessMultiplier},
                  {"explosionScale", &explosionScale}};
    for (const FloatKey& k : floats) {
        if (line->IsField(k.key)) {
            *k.value = line->GetFloat(0);
            return true;
        }
    }
    struct BoolKey {
        const char* key;
        bool* value;
    } bools[] = {{"bSendMessageOnHit", &bSendMessageOnHit},
                 {"bSpawnEffectsOnHit", &bSpawnEffectsOnHit},
                 {"bDoExtraHeroCheck", &bDoExtraHeroCheck},
                 {"bLoadWayPoints", &bLoadWayPoints},
                 {"bDoHeroCollide", &bDoHeroCollide},
                 {"bExtendLaser", &bExtendLaser},
                 {"bUseGlideTrail", &bUseGlideTrail},
                 {"bUsedForDrawOnly", &bUsedForDrawOnly},
                 {"bDoDirectionalLighting", &bDoDirectionalLighting},
                 {"bSpawnExplosionOnHit", &bSpawnExplosionOnHit}};
    for (const BoolKey& k : bools) {
        if (line->IsField(k.key)) {
            *k.value = line->GetBool(0);
            return true;
        }
    }
    // The chain stops at the first loader that accepts the line, so the later ones don't see it.
    if (PXSound_LoadLine(line, "sndLaserFire", &sndLaserFire) || PXSound_LoadLine(line, "sndLaserHit", &sndLaserHit) ||
        PXSound_LoadLine(line, "sndLaserCutting", &sndLaserCutting) ||
        Material::LoadMaterialID(line, "ignoreMatID", &ignoreMatID)) {
        return true;
    }
    if (line->IsField("color")) {
        // Parsing goes into a copy, so a malformed value leaves the previous colour whole. The
        // line still counts as handled.
        QEVector4 c = colour;
        if (line->AsVector4(0, &c)) {
            colour = c;
        }
        return true;
    }
    if (line->IsField("scaleUpAccuracy")) {
        scaleUpAccuracy = line->GetInt(0);
        return true;
    }
    if (line->IsField("overlayMaterial")) {
        CopyName(overlayMaterialName, line->GetString(0));
        return true;
    }
    if (line->IsField("flareModel")) {
        CopyName(flareModelName, line->GetString(0));
        return true;
    }
    return false;
}

void GenericLaserDescriptor::CreateGeometry() {
    QEPropDescriptor::CreateGeometry();
    // The null test keeps a repeated call from creating a second model and losing the first one.
    if (flareModelName[0] && !pFlareModel) {
        pFlareModel = Model::Create(flareModelName);
    }
}

void GenericLaserDescriptor::LoadDone() {
    QEPropDescriptor::LoadDone();
    // A taper of no steps would divide by zero.
    if (scaleUpAccuracy < 1) {
        scaleUpAccuracy = 1;
    }
    if (overlayMaterialName[0] && !pOverlayMaterial) {
        pOverlayMaterial = Material::Create(overlayMaterialName);
    }
    // The glow material is loaded just for types with a glide trail; DrawGlow tests the pointer
    // before it draws the quad.
    if (bUseGlideTrail && !pTrailMaterial) {
        pTrailMaterial = Material::Create("FX_190");
    }
}

void GenericLaserDescriptor::Deinit() {
    DestroyMaterial(&pOverlayMaterial);
    DestroyModel(&pFlareModel);
    DestroyMaterial(&pTrailMaterial);
    QEPropDescriptor::Deinit();
}

// ------------------------------------------------------------------ laser

bool GenericLaser::WaypointMode() const { return GetDescriptor()->bLoadWayPoints; }

// Such a laser has no collision, sparks or marks: LoadDone skips its mark list and Update returns
// early. bUseTrail comes from the instance's own "UseTrail" line, so the answer is final once the
// lines have been loaded.
bool GenericLaser::DrawOnlyNoTrail() const { return GetDescriptor()->bUsedForDrawOnly && !bUseTrail; }

void GenericLaser::Init() {
    QEProp::Init();
    pOwner = nullptr;
    bOwnerIsPlayer = false;
    pGlideTrail = nullptr;
    pFlashMaterial = nullptr;
    pBlastModel = nullptr;
    pSparks = nullptr;
    pMarks = nullptr;
    bNewMarkTrail = bUseTrail = false;
    team = -1;
    flashSize = flashRoll = 0.0f;
    flashState = 0;
    bTargetReported = bTargetInvincible = false;
    pTarget = nullptr;
    targetPos = impactPoint = beamDir = QEVector(0.0f, 0.0f, 0.0f);
    targetRadius = 0.0f;
    beamMatrix.SetIdentity();
    pStart = pEnd = nullptr;
    bHit = bOwnsEndPoints = false;
    pPropHit = nullptr;
    collisionStartFraction = fullLength = extension = beamLength = 0.0f;
    // Copied from the descriptor, so one laser's width can be changed without touching the others
    // of its type.
    sideWidth = GetDescriptor()->sideWidth;
    pContinuationDir = nullptr;
    pPath = nullptr;
    pathPos = pathRate = 0.0f;
    moveSpeed = 100.0f;
    pIgnoredCollision = nullptr;
    cuttingFader = PXSoundFader();
    cuttingFader.Init(0.25f, 0.25f);
    bFiring = true;
    pOwnMatrix = nullptr;
    // The path must exist before the ini lines arrive, because LoadLine uses pPath to decide
    // whether to accept "MoveSpeed" and the path's own keys.
    if (WaypointMode()) {
        pPath = new PXSplinePathSegment();
        pPath->Init();
    }
    bDamageEnabled = GetDescriptor()->bDamagesProps;
}

bool GenericLaser::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line)) {
        return true;
    }
    if (line->IsField("UseTrail")) {
        bUseTrail = line->GetBool(0);
        return true;
    }
    // Without a path these keys are refused. With one, whatever is still unknown goes to the path,
    // whose answer becomes the result.
    if (pPath) {
        if (line->IsField("MoveSpeed")) {
            moveSpeed = line->GetFloat(0);
            return true;
        }
        return pPath->LoadLine(line);
    }
    return false;
}

void GenericLaser::LoadDone() {
    QEProp::LoadDone();
    GenericLaserDescriptor* d = GetDescriptor();
    pBlastModel = Model::Create("P0214_LazerBlast");
    pFlashMaterial = Material::Create("FX_131");
    if (d->bUseGlideTrail) {
        pGlideTrail = new GlideTrail();
        pGlideTrail->Init(18, "FX_323");
        pGlideTrail->bEnabled = false;
    }
    QESceneManager* scene = QESceneManager::GetInstance();
    if (scene && d->bSpawnEffectsOnHit) {
        // The request takes the address of pSparks instead of returning a prop, so the pointer can
        // still be null and is tested before each use. Deinit cancels with the same address, which
        // must therefore stay valid until then. The mark list below works the same way.
        scene->CreatePropDeferred("SparkPS", (QEProp**)&pSparks);
    }
    if (scene && !DrawOnlyNoTrail()) {
        scene->CreatePropDeferred("OUPLaserMarkList", (QEProp**)&pMarks);
    }
    // A waypoint laser makes its own end points, both at its placed position. SetPosPtr may later
    // swap the start for the caller's, but the end stays the laser's because UpdatePath writes to
    // it.
    if (pPath) {
        pPath->LoadDone();
        bOwnsEndPoints = true;
        pStart = new QEVector3(loadInfo.pos);
        pEnd = new QEVector3(loadInfo.pos);
    }
}

void GenericLaser::Resolve() {
    QEProp::Resolve();
    if (pSparks && pSparks->pDescriptor) {
        BoundingVolume* box = pSparks->pDescriptor->pBoundingVolume;
        if (box) {
            // A corner at -200 and a size of 400 span -200 to 200 on each axis, a box centred on
            // the impact once the sparks use beamMatrix.
            box->min = QEVector(-200.0f, -200.0f, -200.0f);
            box->size = QEVector(400.0f, 400.0f, 400.0f);
        }
        // The sparks share the beam's matrix by pointer, so they follow the impact without a copy
        // per frame.
        pSparks->pLocalToWorld = &beamMatrix;
    }
    if (pMarks && pMarks->pDescriptor) {
        pMarks->Descriptor()->minMarkDist = GetDescriptor()->minMarkDist;
    }
    if (pPath) {
        const float length = pPath->spline.totalLength;
        // The rate turns units into a fraction of the path: for a length of 400 it is 0.0025, and
        // a speed of 100 then covers a quarter of the path per unit of time. An empty path gets 0
        // instead of a division by zero.
        pathRate = length > 0.0f ? 1.0f / length : 0.0f;
    }
}

void GenericLaser::Reset() {
    QEProp::Reset();
    bTargetReported = bHit = false;
    impactPoint = QEVector(0.0f, 0.0f, 0.0f);
    pPropHit = nullptr;
    // The next impact starts a fresh mark trail, so it isn't joined to one from before the reset.
    bNewMarkTrail = true;
    if (pGlideTrail) {
        pGlideTrail->Clear();
        pGlideTrail->bEnabled = false;
    }
    if (pPath) {
        // Reset can run many times, so the matrix is allocated once and reused; Deinit frees it.
        if (!pOwnMatrix) {
            pOwnMatrix = new Matrix();
        }
        pOwnMatrix->SetIdentity();
        if (pStart) {
            pOwnMatrix->SetTranslation(*pStart);
        }
        // A waypoint laser takes its position from its own matrix, set at the start point.
        // Otherwise the model's matrix serves, and with neither a path nor a model pLocalToWorld
        // is left as it was, which is why Update and HurtHero test it.
        pLocalToWorld = pOwnMatrix;
    } else if (pModel) {
        pLocalToWorld = pModel->GetLocalToWorld();
    }
}

void GenericLaser::Deinit() {
    QEProp::Deinit();
    // pStart is freed only while it is the laser's own. After SetPosPtr it belongs to the caller,
    // and deleting it would free foreign memory.
    if (bOwnsEndPoints) {
        delete pStart;
        pStart = nullptr;
    }
    // pEnd is tied to the path rather than to bOwnsEndPoints, since SetPosPtr clears that flag but
    // leaves a waypoint laser's end allocated here.
    if (pPath) {
        delete pEnd;
        pEnd = nullptr;
        pPath->Deinit();
        delete pPath;
        pPath = nullptr;
    }
    // The shared pointer is cleared before its matrix is deleted, or it would dangle. A matrix
    // borrowed from the model is left alone.
    if (pLocalToWorld == pOwnMatrix) {
        pLocalToWorld = nullptr;
    }
    delete pOwnMatrix;
    pOwnMatrix = nullptr;
    if (pGlideTrail) {
        pGlideTrail->Deinit();
        delete pGlideTrail;
        pGlideTrail = nullptr;
    }
    DestroyMaterial(&pFlashMaterial);
    DestroyModel(&pBlastModel);
    PXSound_Stop(&cuttingFader.player.handle);
    QESceneManager* scene = QESceneManager::GetInstance();
    if (scene) {
        // Cancelling by address keeps a request that is still pending from writing into this laser
        // after it is gone.
        scene->CancelPropDeferred((QEProp**)&pSparks);
        scene->CancelPropDeferred((QEProp**)&pMarks);
    }
}

// The pointers are kept, not the positions, so the caller's vectors must outlive their use here
// and may move between frames. In waypoint mode the end argument is ignored.
void GenericLaser::SetPosPtr(QEVector3* start, QEVector3* end) {
    if (bOwnsEndPoints) {
        // The start made in LoadDone is released before it is replaced; clearing the flag then
        // stops Deinit from deleting the caller's vector.
        delete pStart;
        bOwnsEndPoints = false;
    }
    pStart = start;
    if (!WaypointMode()) {
        pEnd = end;
    }
}

void GenericLaser::SetModel(Model* model) { pModel = model; }

void GenericLaser::Start() {
    // Damage is armed again for each start, because with bDamagesOnce the first damaging hit of a
    // prop switches it off.
    bDamageEnabled = GetDescriptor()->bDamagesProps;
    flashSize = QERand_Float(30.0f, 40.0f);
    flashRoll = QERand_Float(0.0f, kTwoPi);
    flashState = 0;
    if (pStart && GetDescriptor()->sndLaserFire) {
        PXSound_Play3d(GetDescriptor()->sndLaserFire, pStart, 0, -1, 0.0f, false);
    }
    bFiring = true;
    pPropHit = nullptr;
    // One sweep runs at once, with no result wanted, so the hit state and beamMatrix are filled in
    // before the next Update.
    UpdateCollisionAndScale(nullptr);
    Enable();
    if (pGlideTrail) {
        pGlideTrail->Clear();
        pGlideTrail->bEnabled = true;
    }
    extension = 0.0f;
    // Length and direction are set here so they match the new end points before DrawLaser
    // recomputes them.
    if (pStart && pEnd) {
        const QEVector3 d = *pEnd - *pStart;
        beamLength = d.Magnitude();
        beamDir = Normalise(d);
    }
}

// Stops updates through bFiring and disables the prop. The cutting sound is stopped separately, by
// StopSounds or Deinit.
void GenericLaser::End() {
    bFiring = false;
    pPropHit = nullptr;
    if (pGlideTrail) {
        pGlideTrail->bEnabled = false;
        pGlideTrail->Clear();
    }
    Disable();
}

void GenericLaser::StopSounds() { PXSound_Stop(&cuttingFader.player.handle); }

void GenericLaser::UpdateTrail() {
    if (!pGlideTrail || !pStart || !pEnd) {
        return;
    }
    pGlideTrail->Update(*pStart, *pEnd, 0, 0.0f);
    pGlideTrail->SetColour(QEVector4{0.05f, 1.0f, 0.12f, 1.0f});
}

QEVector3 GenericLaser::GetCollisionStartPos() { return InterpolateLinear(*pStart, *pEnd, collisionStartFraction); }

QEVector3 GenericLaser::GetCollisionEndPos(QEVector3 from, QEVector3 dir, float length) { return from + dir * length; }

void GenericLaser::Message(QEMessage* message) {
    switch (message->id) {
    case AttackRequestMsg::MSG_ID:
        if (!GetDescriptor()->bUsedForDrawOnly) {
            AttackRequestMsg* m = (AttackRequestMsg*)message;
            // The report is stored for the sweep later in the same Update, which drops the flag
            // afterwards. Draw-only lasers ignore it, since they hurt nobody.
            bTargetReported = true;
            pTarget = m->pTarget;
            targetPos = m->pos;
            targetRadius = m->radius;
            bTargetInvincible = m->bFlag;
        }
        break;
    case -4:
        if (!GetDescriptor()->bUsedForDrawOnly) {
            cuttingFader.player.Message(message);
        }
        break;
    case 267:
        Disable();
        break;
    case 268:
        Enable();
        break;
    default:
        break;
    }
    QEProp::Message(message);
}

// ------------------------------------------------------------------ update

void GenericLaser::UpdatePath() {
    // With a delta of 0.02, a speed of 100 and a rate of 0.0025, the position advances by 0.005 of
    // the path.
    pathPos += gUpdateTimeDelta * moveSpeed * pathRate;
    if (pathPos >= 1.0f) {
        // Clamping before the turn keeps the position within 0 to 1. The sign of moveSpeed carries
        // the direction, so the end point runs back and forth along the path.
        pathPos = 1.0f;
        moveSpeed = -moveSpeed;
    } else if (pathPos <= 0.0f) {
        pathPos = 0.0f;
        moveSpeed = -moveSpeed;
    }
    // The end is the path point scaled away from the start by kPathOvershoot, so the beam still
    // runs along the line through that point. A path without nodes leaves the end where it was.
    if (pStart && pEnd && pPath->spline.numNodes > 0) {
        *pEnd = pPath->GetPosition(pathPos);
        *pEnd = *pStart + (*pEnd - *pStart) * kPathOvershoot;
    }
}

void GenericLaser::Update() {
    QEProp::Update();
    if (!bFiring) {
        return;
    }
    if (pPath) {
        UpdatePath();
    }
    // The target is requested before the sweep, which reads what Message has stored. The matrix
    // position is preferred, and the beam start stands in when there is no matrix.
    if (gb.pAttackManager && pLocalToWorld) {
        gb.pAttackManager->GetNearestAttackTarget(this, GetPos(), 0);
    } else if (gb.pAttackManager && pStart) {
        gb.pAttackManager->GetNearestAttackTarget(this, *pStart, 0);
    }
    if (DrawOnlyNoTrail()) {
        // Without a sweep there is no impact, so the matrix is simply placed at the beam's end.
        if (pStart && pEnd) {
            LookAlong(&beamMatrix, Normalise(*pEnd - *pStart));
            beamMatrix.SetTranslation(*pEnd);
        }
        return;
    }
    // This must be read before the sweep moves beamMatrix to the new impact; the difference is the
    // movement handed to the mark list.
    const QEVector3 previousImpact = *beamMatrix.Translation3();
    QECollisionResult result;
    result.Init();
    UpdateCollisionAndScale(&result);
    if (bHit) {
        if (pSparks) {
            pSparks->Spawn(impactPoint, nullptr);
        }
        // Marks are left on the world alone, not on props. A miss sets bNewMarkTrail, so the next
        // hit starts a new trail instead of bridging the gap.
        if (pMarks && !result.GetProp()) {
            pMarks->Add(&result, impactPoint - previousImpact, bNewMarkTrail);
            bNewMarkTrail = false;
        }
    } else {
        bNewMarkTrail = true;
    }
    // A report serves a single update. If no new one arrives, the next sweep treats the target as
    // absent.
    bTargetReported = false;
    if (GetDescriptor()->sndLaserCutting && pEnd) {
        cuttingFader.Update(GetDescriptor()->sndLaserCutting, true, bFiring, nullptr, pEnd, 0, -1);
    }
}

// Records the target as the thing hit even when messages are switched off; HurtHero makes its own
// checks before it does harm.
void GenericLaser::TouchTarget() {
    pPropHit = pTarget;
    if (GetDescriptor()->bSendMessageOnHit) {
        HurtHero();
    }
}

// Sweeps the beam in segments from the collision start to the first hit, then aims beamMatrix and
// moves it to the impact. The caller may pass a record to receive the last ray's result, or null
// if it needs only the members.
void GenericLaser::UpdateCollisionAndScale(QECollisionResult* out) {
    if (!pStart || !pEnd) {
        return;
    }
    GenericLaserDescriptor* d = GetDescriptor();
    // The helper is a named local so that the ignored collision stays disabled for the whole
    // sweep, not for one statement.
    QECollisionTempDisableHelper ignore(pIgnoredCollision, false);
    QECollisionResult local;
    QECollisionResult* result = out ? out : &local;
    QEVector3 from = GetCollisionStartPos();
    QEVector3 dir = *pEnd - from;
    float length = dir.Normalise();
    const float radius = GetCollisionRadius();
    // A growing beam is tested just as far as its current extension, which DrawLaser advances.
    if (d->bExtendLaser) {
        length = extension;
    }
    // Adding 0.99 before truncation nearly rounds up: 2.5 segment lengths give 3 pieces, while
    // exactly 2 stay 2. The length is then divided evenly, so the pieces end at the beam's tip.
    const int count = length < kShortestTested ? 0 : (int)(0.99f + length / kSegmentLength);
    const float segment = count > 0 ? length / count : 0.0f;
    const bool bTargetOpen = bTargetReported && !bTargetInvincible && pTarget;
    bool bStopped = false;
    for (int i = 0; i < count && !bStopped; i++) {
        const QEVector3 to = GetCollisionEndPos(from, dir, segment);
        // With bDoHeroCollide the target is tested against the segment itself, and touching it
        // doesn't stop the beam. The later test covers just the stretch up to an impact.
        if (d->bDoHeroCollide && bTargetOpen && Tools_CylinderTest(from, to, radius, targetPos) >= 0.0f) {
            TouchTarget();
        }
        // The record is cleared for each ray, so nothing from an earlier segment remains in it.
        result->Init();
        rayCount++;
        if (!QECollision_RayCollide(from, to, result, QECOLLISION_MODE_ALL, d->ignoreMatID)) {
            // A clear segment wipes the hit state, and the next one begins where it ended. If no
            // segment hits, the state ends up as a miss.
            bHit = false;
            impactPoint = QEVector(0.0f, 0.0f, 0.0f);
            pPropHit = nullptr;
            from = to;
            continue;
        }
        bStopped = true;
        bHit = true;
        impactPoint = result->pos;
        pPropHit = nullptr;
        QECollisionInfo* info = result->GetInfo();
        // The target is checked before the prop that was struck, so a target standing in the beam
        // takes precedence over whatever lies behind it.
        if (bTargetOpen && Tools_CylinderTest(from, impactPoint, radius, targetPos) >= 0.0f) {
            TouchTarget();
        } else if (d->bDoExtraHeroCheck && pTarget && result->GetProp() == pTarget) {
            // Here the ray struck the target's own collision. pTarget may date from an earlier
            // report, but HurtHero still requires a current one before it sends the message.
            TouchTarget();
        } else if (info && info->prop) {
            // A record in an unloaded chunk's memory comes back null above:
            // such a hit counts as the world.
            pPropHit = info->prop;
            if (d->bSendMessageOnHit) {
                KnockProp(info->prop, result);
            }
        }
    }
    // The direction comes from the full beam, not from the shortened collision start. After a miss
    // only the rotation changes, and the matrix keeps its last impact position.
    LookAlong(&beamMatrix, Normalise(*pEnd - *pStart));
    if (bStopped) {
        beamMatrix.SetTranslation(impactPoint);
    }
    beamMatrix.m[15] = 1.0f;
}

void GenericLaser::HurtHero() {
    if (!pStart || !pEnd || !bTargetReported || bTargetInvincible || !pTarget) {
        return;
    }
    // Without a model or a path there is no matrix: the beam start stands
    // in for it.
    const QEVector3 from = pLocalToWorld ? GetPos() : *pStart;
    QEVector3 knock = targetPos - from;
    // The height is removed before normalising, so the push is horizontal and equally strong
    // whatever the difference in height.
    knock.y = 0.0f;
    knock = Normalise(knock) * kHurtKnock;
    HurtMessage hurt;
    hurt.Init(HurtMessage::TYPE_KNOCK_BACK, this, knock, true, HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
    hurt.bForce = false;
    pTarget->Message(&hurt);
    if (GetDescriptor()->sndLaserHit) {
        QEVector3 at = targetPos;
        PXSound_Play3d(GetDescriptor()->sndLaserHit, &at, 0, -1, 0.0f, false);
    }
}

void GenericLaser::KnockProp(QEProp* prop, QECollisionResult* result) {
    GenericLaserDescriptor* d = GetDescriptor();
    QEVector3 v = (prop->pLocalToWorld ? prop->GetPos() : impactPoint) - *pStart;
    v.y = 0.0f;
    v = Normalise(v) * 0.5f;
    // A horizontal length of 0.5 against a height of 1 normalises to about 0.45 and 0.89, so props
    // are thrown upward at about 63 degrees and away from the beam's start.
    v.y = 1.0f;
    KnockMessage knock;
    knock.Init(Normalise(v) * kPropKnock, nullptr, false, false, true);
    prop->Message(&knock);
    // The knock above is sent regardless; the explosion, projectile hit and collect request need
    // an owner and armed damage.
    if (!pOwner || !bDamageEnabled) {
        return;
    }
    if (d->bSpawnExplosionOnHit && gb.pExplosionDesc) {
        ExplosionInit blast;
        blast.Init(impactPoint, this, 49, true);
        blast.scale = d->explosionScale;
        blast.flags |= EXPLOSION_OWNED_VOICE;
        ((ExplosionDescriptor*)gb.pExplosionDesc)->Spawn(&blast);
    }
    HitByProjectileMessage hit;
    hit.pProjectile = pOwner;
    hit.pResult = result;
    hit.bOwnedByHero = bOwnerIsPlayer ? 1 : 0;
    // The flag goes out cleared and is read after the call, so the receiver can answer through the
    // message. If it was set, the owner is told.
    hit.bFlag = 0;
    hit.value = 2.0f;
    hit.trailing = DerivedTeam(team, bOwnerIsPlayer); // the team
    prop->Message(&hit);
    if (hit.bFlag) {
        pOwner->SimpleMessage(218);
    }
    if (bOwnerIsPlayer && pOwner->pLocalToWorld) {
        CollectRequestMsg collect;
        collect.collectionType = 0;
        collect.pCollector = pOwner;
        collect.pCollectorPos = pOwner->GetPosPtr();
        collect.collectHeight = 100.0f;
        collect.collectRadius = 400.0f;
        collect.fieldStrength = 1.0f;
        collect.broadcastRadius = 400.0f;
        collect.count = 1;
        collect.bFlag = 0;
        prop->Message(&collect);
    }
    // With bDamagesOnce this disarms the beam until the next Start; otherwise it stays armed.
    bDamageEnabled = !d->bDamagesOnce;
}

// ------------------------------------------------------------------ drawing

int GenericLaser::RibbonHalfVertexCount(float taperLength, float segmentLength, int steps) {
    if (taperLength == 0.0f) {
        return 2 * ROWS;
    }
    int count = 2 * ((steps < 1 ? 1 : steps) - 1) + 2 * ROWS - 1;
    if (segmentLength > 0.0f && taperLength >= segmentLength) {
        const int k = (int)(taperLength / segmentLength);
        count -= 2 * k;
    }
    return count;
}

QEVector3 GenericLaser::SideVector(const QEVector3& dir) {
    // Near vertical the usual side shrinks toward zero and the ribbon would
    // vanish: the vertical beam's side takes over.
    QEVector3 side = fabsf(dir.Dot(kUp)) > 0.999f ? QEVector(-dir.y, 0.0f, dir.y) : QEVector(-dir.z, 0.0f, dir.x);
    // For a straight-up dir of (0, 1, 0) the substitute (-1, 0, 1) normalises to about (-0.71, 0,
    // 0.71). Otherwise (-z, 0, x) is level and at right angles to dir.
    return Normalise(side);
}

void GenericLaser::DrawBeam(QEVector3& start, QEVector3& side, QEVector3& dir, float segmentLength,
                            float taperLength, float widthMultiplier) {
    DrawRibbon(start, side, dir, segmentLength, taperLength, widthMultiplier, nullptr);
}

// Draws the ribbon as two strips, one on either side of the centre line, with an optional tapered
// beginning and then evenly spaced rows. The centre has texture u 0.5 and the outer edges 0 and 1.
// A null rowAlpha gives one colour throughout.
void GenericLaser::DrawRibbon(QEVector3& start, QEVector3& side, QEVector3& dir, float segmentLength,
                              float taperLength, float widthMultiplier, float (*rowAlpha)(int row)) {
    GenericLaserDescriptor* d = GetDescriptor();
    auto rowColour = [&](int row) {
        QEVector4 c = d->colour;
        c.w = rowAlpha(row);
        QESetColor(c);
    };
    const int steps = d->scaleUpAccuracy < 1 ? 1 : d->scaleUpAccuracy;
    int firstRow = 0;
    if (taperLength != 0.0f) {
        firstRow = 1;
        if (segmentLength > 0.0f && taperLength >= segmentLength) {
            // Rows already covered by the taper are skipped: a taper of 25 over segments of 10
            // makes row 3 the first one at full width.
            firstRow = (int)(taperLength / segmentLength) + 1;
        }
    }
    const int vertexCount = RibbonHalfVertexCount(taperLength, segmentLength, steps);
    const float halfWidth = sideWidth;
    for (int half = 0; half < 2; half++) {
        const float edgeU = (float)half;
        // A taper that covers almost the whole beam can bring the count to 2 or below, which
        // leaves no triangle to draw.
        if (vertexCount > 2) {
            int emitted = 0;
            QEVector3 pos = start;
            float distance = 0.0f;
            // Texture v follows the distance from the start. With a wrap distance of 50, a point
            // 100 along gets v 2; without one, v grows by half of vScalingPerQuad per segment. A
            // zero segment length yields 0 instead of a division by zero.
            auto rowV = [&](float dist) {
                if (dist == 0.0f) {
                    return 0.0f;
                }
                if (d->textureWrapDistance != 0.0f) {
                    return dist / d->textureWrapDistance;
                }
                return segmentLength != 0.0f ? 0.5f * (dist / segmentLength) * d->vScalingPerQuad : 0.0f;
            };
            auto emit = [&](const QEVector3& at, float u, float v) {
                // Vertices beyond the announced count are dropped, and the loop at the end fills
                // up any shortfall.
                if (emitted < vertexCount) {
                    QESetTexCoord1(u, v);
                    QESetPosition(at);
                    emitted++;
                }
            };
            QEBegin(vertexCount);
            if (rowAlpha) {
                rowColour(0);
            } else {
                QESetColor(d->colour);
            }
            if (taperLength != 0.0f) {
                emit(pos, 0.5f, 0.0f);
                const float step = taperLength / steps;
                pos = pos + dir * step;
                distance += step;
                for (int i = 1; i < steps; i++) {
                    // A quarter sine rounds the tip: with 4 steps the inner widths are about 0.38,
                    // 0.71 and 0.92 of full width.
                    const float w = widthMultiplier * sinf(kHalfPi * i / steps);
                    const float v = rowV(distance);
                    emit(pos + side * (halfWidth * w), edgeU, v);
                    emit(pos, 0.5f, v);
                    pos = pos + dir * step;
                    distance += step;
                }
                // Moves from the end of the taper to the next row boundary. For a taper of 25 and
                // segments of 10 the rest is 5, which lands on 30, the place of row 3.
                const float rest = segmentLength > 0.0f ? segmentLength - fmodf(taperLength, segmentLength) : 0.0f;
                pos = pos + dir * rest;
                distance += rest;
            }
            for (int row = firstRow; row < ROWS; row++) {
                if (rowAlpha) {
                    rowColour(row);
                }
                const float v = rowV(distance);
                emit(pos + side * (halfWidth * widthMultiplier), edgeU, v);
                emit(pos, 0.5f, v);
                pos = pos + dir * segmentLength;
                distance += segmentLength;
            }
            // The announced count must be met whatever the rows gave.
            while (emitted < vertexCount) {
                emit(pos, 0.5f, rowV(distance));
            }
            QEEnd();
        }
        // The flip puts the second strip on the other side. Two flips restore the caller's vector.
        side = -side;
    }
}

void GenericLaser::DrawLaser(Material* material) {
    if (!pStart || !pEnd) {
        return;
    }
    GenericLaserDescriptor* d = GetDescriptor();
    if (material) {
        material->Use();
    }
    QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT, 16);
    // The end point is shortened to the impact for drawing and put back at the end. It may be the
    // caller's own vector, so an early return between the two would leave it changed.
    const QEVector3 savedEnd = *pEnd;
    if (bHit) {
        *pEnd = impactPoint;
    }
    QEVector3 d3 = *pEnd - *pStart;
    beamLength = d3.Magnitude();
    beamDir = Normalise(d3);
    float segment = beamLength / 9.0f;
    if (d->bExtendLaser) {
        // The extension grows during drawing and stops growing once it reaches the beam's length.
        if (extension < beamLength) {
            extension += gUpdateTimeDelta * d->extendSpeed;
        }
        segment = extension / 9.0f;
    }
    const float taper = d->scaleUpDistance;
    const float width = d->scaleUpValue;
    // A beam cut short of fullLength can go on from its end in another direction, over the
    // remaining length: with fullLength 500 and a beam of 300, another 200 are drawn.
    const bool bContinue = pContinuationDir && fullLength != 0.0f && beamLength < fullLength;
    QEVector3 start = *pStart;
    QEVector3 side = SideVector(beamDir);
    DrawBeam(start, side, beamDir, segment, taper, width);
    QEVector3 end = *pEnd;
    QEVector3 c = bContinue ? *pContinuationDir : beamDir;
    if (bContinue) {
        QEVector3 side2 = Normalise(QEVector(-c.z, 0.0f, c.x));
        DrawBeam(end, side2, c, (fullLength - beamLength) / 9.0f, 0.0f, width);
    }
    QEVector3 up = kUp;
    // A second ribbon with the up vector as its side crosses the first, so the beam keeps some
    // width when seen edge-on to either one.
    DrawBeam(start, up, beamDir, segment, taper, width);
    if (bContinue) {
        DrawBeam(end, up, c, (fullLength - beamLength) / 9.0f, 0.0f, width);
    }
    QEEndPrimitive();
    *pEnd = savedEnd;
}

void GenericLaser::DrawFlare() {
    Model* flare = GetDescriptor()->pFlareModel;
    if (!flare || !pStart) {
        return;
    }
    flare->SetRenderTypeOverride(3);
    Matrix* m = flare->GetLocalToWorld();
    LookAlong(m, beamDir);
    m->SetTranslation(*pStart);
    flare->SetLocalToWorldDirty();
    flare->Draw();
    // The second flare appears where the beam ends at least one unit short of fullLength. It faces
    // along the continuation, or back along the beam if there is none.
    if (fullLength != 0.0f && beamLength < fullLength - 1.0f && pEnd) {
        LookAlong(m, pContinuationDir ? *pContinuationDir : -beamDir);
        m->SetTranslation(*pEnd);
        flare->SetLocalToWorldDirty();
        flare->Draw();
    }
}

void GenericLaser::DrawGlow() {
    Material* trail = GetDescriptor()->pTrailMaterial;
    View* view = View::GetCurrent();
    if (trail && view && pStart) {
        trail->Use();
        const QEVector3 x = *view->cameraMatrix.XAxis3();
        const QEVector3 y = *view->cameraMatrix.YAxis3();
        // The half size is drawn at random for each call, so the glow flickers between 200 and 300
        // units across. The camera's axes keep the quad facing the viewer.
        const float s = QERand_Float(100.0f, 150.0f);
        QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT, 0);
        QEBegin(4);
        QESetColor(0.1f, 1.0f, 0.2f, 1.0f);
        const QEVector3 a = *pStart;
        QESetTexCoord1(0.0f, 0.0f);
        QESetPosition(a - x * s + y * s);
        QESetTexCoord1(1.0f, 0.0f);
        QESetPosition(a + x * s + y * s);
        QESetTexCoord1(0.0f, 1.0f);
        QESetPosition(a - x * s - y * s);
        QESetTexCoord1(1.0f, 1.0f);
        QESetPosition(a + x * s - y * s);
        QEEnd();
        QEEndPrimitive();
    }
    // The trail pointer isn't tested here, so callers must do so first, as Draw does.
    pGlideTrail->Draw();
}

void GenericLaser::DrawImpact() {
    // The state alternates between calls: one draws the flash, the next just picks a new size and
    // roll. The flash therefore blinks, first at the small size set by Start and then at 100 to
    // 120.
    if (flashState == 0) {
        if (pFlashMaterial) {
            pFlashMaterial->Use();
            QEShape_DrawParticle(impactPoint, QEVector4{1.0f, 1.0f, 1.0f, 1.0f}, flashSize, flashRoll);
        }
        flashState = 1;
    } else {
        flashSize = QERand_Float(100.0f, 120.0f);
        flashRoll = QERand_Float(0.0f, kTwoPi);
        flashState = 0;
    }
    View* view = View::GetCurrent();
    if (pBlastModel && view) {
        Matrix* m = pBlastModel->GetLocalToWorld();
        QEVector3 pyr = view->cameraMatrix.GetRotationPYR();
        // Dropping the roll keeps the blast model upright when the camera tilts sideways.
        pyr.z = 0.0f;
        m->SetIdentity();
        m->SetRotationPYR(pyr);
        Matrix scaled;
        scaled.Scale3x3(m, 0.25f);
        *m = scaled;
        // The position is set last, because the identity and the scaled copy above would overwrite
        // it.
        m->SetTranslation(*beamMatrix.Translation3());
        // The inverse scale must match the scale above: 1 / 0.25 is 4.
        pBlastModel->SetInverseScaleValue(0, 4.0f);
        pBlastModel->SetLocalToWorldDirty();
        pBlastModel->Draw();
    }
}

void GenericLaser::Draw() {
    GenericLaserDescriptor* d = GetDescriptor();
    DrawLaser(d->pMaterial);
    // The overlay repeats the whole beam with a second material on top of the first.
    if (d->pOverlayMaterial) {
        DrawLaser(d->pOverlayMaterial);
    }
    DrawFlare();
    if (pGlideTrail) {
        DrawGlow();
    }
    if (bHit && d->bSpawnEffectsOnHit) {
        DrawImpact();
    }
}
