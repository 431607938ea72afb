// The gun turret and its bullets.
#include "game/traversal/turrets/TurretProp.h"

#include <math.h>
#include <string.h>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/actors/CharacterMessages.h"
#include "game/effects/impacts/Explosion.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"
#include "game/props/pickups/CollectableSpawner.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr int kOpalSpawner = 0; // the level's first spawner throws opals

// A null source gives an empty name. A long one is cut to size - 1 characters, as strncpy alone
// would leave it without a terminator.
void CopyName(const char* from, char* to, int size) {
    to[0] = '\0';
    if (from) {
        strncpy(to, from, (size_t)size - 1);
        to[size - 1] = '\0';
    }
}

// Returns true once the key matches, even if the string is null; the name is then cleared rather
// than left at its default.
bool LoadName(QEIniLine* line, const char* key, char* out, int size) {
    const char* s = nullptr;
    if (!line->LoadString(key, &s)) {
        return false;
    }
    CopyName(s, out, size);
    return true;
}

// Two words: min and max; a line of one word leaves the max alone.
bool LoadPair(QEIniLine* line, const char* key, float out[2], float scale) {
    if (!line->IsField(key)) {
        return false;
    }
    // Each word goes through v so that a failed read leaves the default standing. A PitchRange of
    // 0 and 45 is stored as 0 and 0.785 radians.
    float v = 0.0f;
    if (line->AsFloat(0, &v)) {
        out[0] = v * scale;
    }
    if (line->AsFloat(1, &v)) {
        out[1] = v * scale;
    }
    return true;
}

// One step of an angle toward its goal, at most maxStep.
float StepAngle(float current, float desired, float maxStep) {
    const float delta = PXMath_GetSmallestAngle(current, desired);
    // The step never exceeds the remaining angle, so the goal is reached without overshoot: with
    // maxStep 0.1 a gap of 1.0 moves 0.1, and a gap of 0.05 moves 0.05.
    const float step = fabsf(delta) < maxStep ? fabsf(delta) : maxStep;
    return current + (delta < 0.0f ? -step : step);
}

// The chunk being loaded is remembered at Init by descriptors and turrets. With no scene it is
// null, and they then count as not updating.
QELevelChunk* WorkingChunk() {
    QESceneManager* scene = QESceneManager::GetInstance();
    return scene ? scene->GetWorkingChunk() : nullptr;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A custom node matrix turning about a rest origin: -origin, r, +origin.
void TurnAbout(Matrix* out, const Matrix& r, const QEVector3& origin) {
    Matrix toOrigin, back;
    toOrigin.SetIdentity();
    toOrigin.SetTranslation(QEVector(-origin.x, -origin.y, -origin.z));
    back.SetIdentity();
    back.SetTranslation(origin);
    // The product is built in out while r is still being read, so r must not be the same matrix as
    // out.
    out->Multiply(&toOrigin, &r);
    out->Multiply(out, &back);
}

} // namespace

// ------------------------------------------------------------------ descriptor

TurretPropDescriptor* TurretPropDescriptor::pFirstLinked = nullptr;

void TurretPropDescriptor::Init() {
    GamePropDescriptor::Init();
    additionalExplodeSound = 0;
    volleyRate[0] = 0.3f;
    volleyRate[1] = 0.4f;
    fireRate[0] = 0.1f;
    fireRate[1] = 0.2f;
    fireCount[0] = 1;
    fireCount[1] = 2;
    pitchRange[0] = 0.0f;
    pitchRange[1] = 1.5707963f;
    yawRange = kTwoPi;
    recallSpeed = 2.0f;
    recallDist = 50.0f;
    pChunk = WorkingChunk();
    pitchNode = yawNode = gunRef = -1;
    // An empty name means the feature is not used: LoadDone turns it into an index of -1 or
    // creates no wreck.
    pitchNodeName[0] = yawNodeName[0] = gunRefName[0] = destroyedModel[0] = '\0';
    CopyName("TurretBullet", bullet, NAME_LENGTH);
    maxHitpoints = 3;
    // Pushes the descriptor on the front of the list of turret types. Init must not run again
    // before Deinit: relinking the head would make it its own successor and the walks would never
    // end.
    pPrevLinked = nullptr;
    pNextLinked = pFirstLinked;
    if (pFirstLinked) {
        pFirstLinked->pPrevLinked = this;
    }
    pFirstLinked = this;
}

void TurretPropDescriptor::Deinit() {
    if (pPrevLinked) {
        pPrevLinked->pNextLinked = pNextLinked;
    } else if (pFirstLinked == this) {
        // The head moves only if this descriptor really is the head, so a Deinit of one that is
        // not linked leaves the list intact.
        pFirstLinked = pNextLinked;
    }
    if (pNextLinked) {
        pNextLinked->pPrevLinked = pPrevLinked;
    }
    pPrevLinked = pNextLinked = nullptr;
    pChunk = nullptr;
    GamePropDescriptor::Deinit();
}

bool TurretPropDescriptor::LoadLine(QEIniLine* line) {
    if (GamePropDescriptor::LoadLine(line)) {
        return true;
    }
    // The chain stops at the first reader that accepts the line. Whatever none of them takes goes
    // on to the ranges in LoadBulletSettings.
    if (PXSound_LoadLine(line, "additionalExplodeSound", &additionalExplodeSound) ||
        PropTypes_LoadLine(line, "searchMask", (int*)&searchMask) || line->LoadFloat("recallSpeed", &recallSpeed) ||
        line->LoadFloat("recallDist", &recallDist) || line->LoadInt("MaxHitpoints", &maxHitpoints) ||
        LoadName(line, "PitchNode", pitchNodeName, NAME_LENGTH) ||
        LoadName(line, "YawNode", yawNodeName, NAME_LENGTH) || LoadName(line, "GunRef", gunRefName, NAME_LENGTH) ||
        LoadName(line, "DestroyedModel", destroyedModel, NAME_LENGTH) ||
        LoadName(line, "Bullet", bullet, NAME_LENGTH)) {
        return true;
    }
    return LoadBulletSettings(line);
}

bool TurretPropDescriptor::LoadBulletSettings(QEIniLine* line) {
    if (LoadPair(line, "VolleyRate", volleyRate, 1.0f) || LoadPair(line, "FireRate", fireRate, 1.0f) ||
        LoadPair(line, "PitchRange", pitchRange, kDegToRad)) {
        return true;
    }
    if (line->IsField("FireCount")) {
        line->AsInt(0, &fireCount[0]);
        line->AsInt(1, &fireCount[1]);
        return true;
    }
    // Read in degrees, kept in radians: the no-limit test compares radians.
    if (line->LoadFloat("YawRange", &yawRange)) {
        // The limit applies to each side: 90 becomes 1.571 radians, and Aim then lets the gun turn
        // 90 degrees left and right of its rest.
        yawRange *= kDegToRad;
        return true;
    }
    return false;
}

void TurretPropDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    // Names become indices once the model is there. Without both nodes Aim does nothing; without
    // the gun point shots start at the turret's position.
    pitchNode = anim && pitchNodeName[0] ? anim->GetNodeIndex(pitchNodeName) : -1;
    yawNode = anim && yawNodeName[0] ? anim->GetNodeIndex(yawNodeName) : -1;
    gunRef = pModel && gunRefName[0] ? pModel->GetRefPointIndex(gunRefName) : -1;
    // Applied after the lines are read, so a searchMask line can neither drop the enemy bit nor
    // keep the plain prop bit.
    searchMask = (searchMask | PROP_Enemy) & ~(u32)PROP_Prop;
}

int TurretPropDescriptor::DrawFireCount() const {
    // An empty or reversed range has no draw (the random call would divide
    // by its width): the volley is exactly the lower bound.
    if (fireCount[1] <= fireCount[0]) {
        return fireCount[0] > 0 ? fireCount[0] : 0;
    }
    return QERand_Int(fireCount[0], fireCount[1]);
}

bool TurretPropDescriptor::ChunkUpdating() const {
    return pChunk && (pChunk->appliedFlags & QECHUNK_APPLY_UPDATED) != 0;
}

// Starts a walk over the turret types, which GetNextLinkedDesc continues. Both skip types whose
// chunk is not updating, and null ends the walk.
TurretPropDescriptor* TurretPropDescriptor::GetFirstLinkedDesc() {
    TurretPropDescriptor* d = pFirstLinked;
    while (d && !d->ChunkUpdating()) {
        d = d->pNextLinked;
    }
    return d;
}

TurretPropDescriptor* TurretPropDescriptor::GetNextLinkedDesc() const {
    TurretPropDescriptor* d = pNextLinked;
    while (d && !d->ChunkUpdating()) {
        d = d->pNextLinked;
    }
    return d;
}

// ------------------------------------------------------------------ turret

void TurretProp::Init() {
    GameProp::Init();
    pChunk = WorkingChunk();
    box.min = box.size = QEVector(0.0f, 0.0f, 0.0f);
    boxMatrix.SetIdentity();
    targetPoint = aimDir = QEVector(0.0f, 0.0f, 0.0f);
    pTargetProp = nullptr;
    targetPropId = 0;
    pitch = yaw = roll = 0.0f;
    shotTimer = 0.0f;
    pWreck = nullptr;
    wreckCollision = QECollisionInfo();
    // The wreck's collision stays enabled through LoadDone, where its meshes are added. Resolve
    // then turns it off until the turret is destroyed.
    wreckCollision.enabled = 1;
    wreckCollision.prop = this;
    // The descriptor must already be attached here: the first volley delay and the hit points come
    // from it.
    TurretPropDescriptor* d = GetDescriptor();
    volleyTimer = QERand_Float(d->volleyRate[0], d->volleyRate[1]);
    shotsLeft = 0;
    recoil = 0.0f;
    // Negative means no distance limit, zero means the target prop is never aimed at, and a
    // positive value is a range in world units.
    maxDistance = -1.0f;
    hitPoints = d->maxHitpoints;
    bFunctioning = false;
    for (TurretBullet*& b : pBullets) {
        b = nullptr;
    }
    yawMatrix.SetIdentity();
    pitchMatrix.SetIdentity();
    // Turrets start without updates. Resolve turns them on when bFunctioning was loaded as true;
    // otherwise a function-on message must do it.
    flags &= ~(u32)PROPFLAG_UPDATING;
}

bool TurretProp::LoadLine(QEIniLine* line) {
    // Read without taking the line: the base sees it too.
    line->LoadBool("bFunctioning", &bFunctioning);
    return GameProp::LoadLine(line) || line->LoadInt("TargetProp", &targetPropId) ||
           line->LoadFloat("MaxDistance", &maxDistance) || LoadBox(line);
}

bool TurretProp::LoadBox(QEIniLine* line) {
    if (!line->IsField("Box")) {
        return false;
    }
    QEIni* ini = line->GetIni();
    QEVector3 pos = QEVector(0.0f, 0.0f, 0.0f), rot = pos, scale = pos;
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
        // Each sub-line fills at most one vector, and their order does not matter. Without a scale
        // the box shrinks to the single point pos.
        sub->LoadVector3("pos", &pos) || sub->LoadVector3("rot", &rot) || sub->LoadVector3("scale", &scale);
    }
    boxMatrix.SetIdentity();
    boxMatrix.SetRotationPYR(rot);
    boxMatrix.SetTranslation(pos);
    box.size = QEVector(scale.x, scale.y, scale.z);
    // The box is centred on pos: a scale of 4, 2, 4 gives a minimum of -2, -1, -2 and a size of 4,
    // 2, 4.
    box.min = QEVector(-0.5f * scale.x, -0.5f * scale.y, -0.5f * scale.z);
    return true;
}

void TurretProp::LoadDone() {
    GameProp::LoadDone();
    TurretPropDescriptor* d = GetDescriptor();
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        for (TurretBullet*& b : pBullets) {
            // The scene keeps the address of each slot and fills it later, so a slot may be null
            // for a while. Resolve and FireBullet check for that, and Deinit cancels the requests.
            scene->CreatePropDeferred(d->bullet, (QEProp**)&b);
        }
    }
    if (Animation* anim = pModel ? pModel->GetAnimation() : nullptr) {
        anim->EnableCustomMatrices(true);
    }
    if (!d->destroyedModel[0]) {
        return;
    }
    pWreck = Model::Create(d->destroyedModel);
    if (!pWreck) {
        return;
    }
    QESceneManager* scene = QESceneManager::GetInstance();
    QECollisionManager* manager = scene ? scene->GetCollisionManager() : nullptr;
    const QECollisionMode mode = (flags & 3) ? QECOLLISION_MODE_DYNAMIC : QECOLLISION_MODE_STATIC;
    for (int i = 0; i < pWreck->GetNmbrOfSubObjects(SUBOBJECT_MESH); i++) {
        const char* n = pWreck->GetSubObjectName(SUBOBJECT_MESH, i);
        // Only meshes whose name starts with C_, in either case, serve as the wreck's collision.
        // They are disabled as meshes and handed to the collision manager.
        if (!n || strnicmp(n, "C_", 2) != 0) {
            continue;
        }
        pWreck->EnableSubObject(SUBOBJECT_MESH, i, false, 1);
        if (manager && manager->IsInitialised()) {
            manager->AddModel(pWreck, i, mode, &wreckCollision, (unsigned)d->materialID);
        }
    }
}

void TurretProp::Resolve() {
    GameProp::Resolve();
    pTargetProp = targetPropId ? QESceneManager::PropResolver_Resolve(targetPropId) : nullptr;
    // Gives the gun something to aim at before the first SelectTarget, which comes only at the end
    // of a volley.
    targetPoint = pTargetProp && pTargetProp->pLocalToWorld ? pTargetProp->GetPos() : RandomBoxPoint();
    for (TurretBullet* b : pBullets) {
        if (b) {
            b->SetOwnerCollision(&collisionInfo);
        }
    }
    wreckCollision.enabled = 0;
    if (bFunctioning) {
        flags |= PROPFLAG_UPDATING;
    }
}

void TurretProp::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        for (TurretBullet*& b : pBullets) {
            // The requests point into this object, so they are withdrawn before it goes away; a
            // late one would write into a dead turret.
            scene->CancelPropDeferred((QEProp**)&b);
        }
    }
    if (pWreck) {
        // The turret creates the wreck model itself in LoadDone and so has to destroy it.
        pWreck->Destroy();
        pWreck = nullptr;
    }
    GameProp::Deinit();
}

void TurretProp::Draw() {
    if (Standing()) {
        GameProp::Draw();
    } else if (pWreck && pLocalToWorld) {
        *pWreck->GetLocalToWorld() = *pLocalToWorld;
        // The matrix was written directly, so the model has to be told that its transform changed.
        // After destruction a type without a wreck model draws nothing.
        pWreck->SetLocalToWorldDirty();
        pWreck->Draw();
    }
}

// Swaps the two collisions so that just one is on: the standing gun's or the wreck's.
void TurretProp::WreckCollisionOnly(bool bWreck) {
    wreckCollision.enabled = bWreck ? 1 : 0;
    collisionInfo.enabled = bWreck ? 0 : 1;
}

// Cases that break also pass the message to the base class; those that return keep it from the
// base.
void TurretProp::Message(QEMessage* message) {
    switch (message->id) {
    case PROPFLAG_MSG_FUNCTION_ON:
        flags |= PROPFLAG_UPDATING;
        break;
    case PROPFLAG_MSG_FUNCTION_OFF:
        flags &= ~(u32)PROPFLAG_UPDATING;
        break;
    case PROPFLAG_MSG_ENABLE:
        flags |= PROPFLAG_ENABLED;
        WreckCollisionOnly(false);
        break;
    case PROPFLAG_MSG_DISABLE:
        flags &= ~(u32)PROPFLAG_ENABLED;
        wreckCollision.enabled = 0;
        break;
    case MSG_TARGET_REQUEST_RANG: {
        if (!Standing()) {
            return; // a wreck is no target
        }
        TargetRequestMsg* m = static_cast<TargetRequestMsg*>(message);
        TargetRequestMsg::TargetNode node;
        node.pos = node.pos2 = GetPos();
        node.pProp = this;
        // Set when the next hit would destroy the turret.
        node.flags[0] = hitPoints == 1 ? 1 : 0;
        node.flags[1] = node.flags[3] = 0;
        node.flags[2] = 1;
        m->answers.Add(node);
        break;
    }
    case MSG_EXPLODE:
    case MSG_RADIZU_PUNCH:
        // Either message costs one hit point, whatever its strength.
        TakeHit();
        break;
    case MSG_GENERIC_QUERY: {
        GenericQuery* q = static_cast<GenericQuery*>(message);
        QESceneManager* scene = QESceneManager::GetInstance();
        QELevelChunk* working = scene ? scene->GetWorkingChunk() : nullptr;
        const bool bEnabled = scene && scene->IsEnabled(this, working ? working->id : -1);
        const bool bChunkUpdating = pChunk && (pChunk->appliedFlags & QECHUNK_APPLY_UPDATED) != 0;
        // The answer is yes only for a turret that stands, is enabled in the scene and belongs to
        // an updating chunk.
        q->bAnswer = Standing() && bEnabled && bChunkUpdating ? 1 : 0;
        return;
    }
    default:
        break;
    }
    GameProp::Message(message);
}

// With the default of 3 hit points the third hit calls Destroy. Hits on a wreck are ignored, so
// the explosion and the opals come once.
void TurretProp::TakeHit() {
    if (!Standing()) {
        return;
    }
    hitPoints--;
    if (hitPoints <= 0) {
        hitPoints = 0;
        Destroy();
    }
}

void TurretProp::Destroy() {
    TurretPropDescriptor* d = GetDescriptor();
    // The collision is swapped before the blast is spawned, so the blast already meets the wreck
    // and not the gun.
    WreckCollisionOnly(true);
    const QEVector3 pos = GetPos();
    if (gb.pExplosionDesc) {
        BoundingVolume* bv = pModel ? pModel->GetBoundingVolume(SUBOBJECT_MESH, -1) : nullptr;
        ExplosionInit blast;
        // The blast sits at half the model's height: a box 200 high puts it 100 above the
        // position. Without a box it sits at the position itself.
        blast.Init(pos + QEVector(0.0f, bv ? 0.5f * bv->size.y : 0.0f, 0.0f), this, EXPLOSION_SOUND, true);
        blast.scale = 1.0f;
        ((ExplosionDescriptor*)gb.pExplosionDesc)->Spawn(&blast);
    }
    if (d->additionalExplodeSound) {
        QEVector3 at = pos;
        PXSound_Play3d(d->additionalExplodeSound, &at);
    }
    if (QEProp* spawner = gb.pSpawners[kOpalSpawner]) {
        static_cast<CollectableSpawner*>(spawner)->Spawn(pos, COLLECTABLES, kCollectableRadius, -1, nullptr);
    }
}

QEVector3 TurretProp::RandomBoxPoint() {
    const float x = QERand_Float(box.min.x, box.min.x + box.size.x);
    const float y = QERand_Float(box.min.y, box.min.y + box.size.y);
    const float z = QERand_Float(box.min.z, box.min.z + box.size.z);
    // The box has its own matrix and the turret's transform is not applied, so Box lines place it
    // in the world and not relative to the turret.
    return ApplyMatrix(QEVector(x, y, z), &boxMatrix);
}

void TurretProp::Update() {
    GameProp::Update();
    if (!Standing() || !Updating() || !pLocalToWorld) {
        return;
    }
    TurretPropDescriptor* d = GetDescriptor();
    const float dt = gUpdateTimeDelta;
    // Aiming comes before firing so that a shot leaves along this frame's aimDir.
    Aim();
    if (shotsLeft <= 0) {
        volleyTimer -= dt;
        if (volleyTimer < 0.0f) {
            // The volley timer runs only between volleys. A draw of zero leaves it below zero, so
            // the next frame draws again.
            shotsLeft = d->DrawFireCount();
        }
    }
    if (d->recallSpeed != 0.0f && recoil > 0.0f) {
        recoil -= kRecoilSettle * dt;
        // The clamp gives exactly zero, which the equality test below relies on: no shot is fired
        // until the gun has slid fully forward.
        recoil = recoil < 0.0f ? 0.0f : recoil;
    }
    if (shotsLeft > 0 && recoil == 0.0f) {
        shotTimer -= dt;
        if (shotTimer < 0.0f) {
            FireBullet();
            // Adding to the timer, instead of setting it, carries the overrun into the next wait:
            // -0.02 plus a draw of 0.15 waits 0.13 seconds.
            shotTimer += QERand_Float(d->fireRate[0], d->fireRate[1]);
            // The shot counts even if FireBullet found no free bullet, so a volley always comes to
            // an end.
            shotsLeft--;
            if (shotsLeft == 0) {
                volleyTimer = QERand_Float(d->volleyRate[0], d->volleyRate[1]);
                // A new target is chosen only after the last shot. Between shots the old point is
                // just shifted a little, which spreads the volley.
                SelectTarget();
            } else {
                AdjustTarget();
            }
        }
    }
}

void TurretProp::Aim() {
    TurretPropDescriptor* d = GetDescriptor();
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    if (!anim || d->yawNode < 0 || d->pitchNode < 0) {
        return;
    }
    // Looks from the yaw node's rest origin, carried into the world, toward the target point.
    const QEVector3 rest = anim->GetNodeOrigin(d->yawNode);
    const QEVector3 o = ApplyMatrix(rest, pLocalToWorld);
    Matrix look;
    look.SetIdentity();
    PXMath_BuildMatrixFromFwd(&look, targetPoint - o, nullptr);
    const QEVector3 own = pLocalToWorld->GetRotationPYR();
    // Subtracting the turret's own angles turns the world direction into angles for the nodes,
    // which already turn with the prop.
    const QEVector3 desired = look.GetRotationPYR() - own;
    // Recoil slows the turn and at 1 stops it. With recallSpeed 2, recoil 0.5 and a frame of 0.02
    // seconds the step is 0.02 radians. A recallSpeed of 0 gives no step at all, so it switches
    // off turning as well as recoil.
    const float maxStep = (1.0f - recoil) * gUpdateTimeDelta * d->recallSpeed;
    pitch = StepAngle(pitch, desired.x, maxStep);
    yaw = StepAngle(yaw, desired.y, maxStep);
    roll = StepAngle(roll, desired.z, maxStep);
    // The limits act on the stored angles, so a target out of reach leaves the gun waiting at its
    // limit.
    pitch = Clamp(pitch, d->pitchRange[0], d->pitchRange[1]);
    if (d->YawLimited()) {
        yaw = Clamp(yaw, -d->yawRange, d->yawRange);
    }
    Matrix local, ownRotation, world;
    local.SetIdentity();
    local.SetRotationPYR(QEVector(pitch, yaw, roll));
    ownRotation.SetIdentity();
    ownRotation.CopyRotation(pLocalToWorld);
    ownRotation.SetTranslation(QEVector(0.0f, 0.0f, 0.0f));
    world.Multiply(&local, &ownRotation);
    // The barrel points along negative Z. The direction comes from the limited angles, so bullets
    // follow the barrel even while it still lags behind the target.
    aimDir = Normalise(-*world.ZAxis3());
    // With two nodes, yaw goes to one and pitch and roll to the other, each about its own origin.
    // This branch returns before the recoil slide, which is for single-node guns only.
    if (d->yawNode != d->pitchNode) {
        Matrix r;
        r.SetIdentity();
        r.SetRotationYaw(yaw);
        TurnAbout(&yawMatrix, r, rest);
        r.SetIdentity();
        r.SetRotationPYR(QEVector(pitch, 0.0f, roll));
        TurnAbout(&pitchMatrix, r, anim->GetNodeOrigin(d->pitchNode));
        anim->SetNodeMatrix(d->yawNode, &yawMatrix, true);
        anim->SetNodeMatrix(d->pitchNode, &pitchMatrix, true);
        return;
    }
    TurnAbout(&yawMatrix, local, rest);
    if (d->recallSpeed != 0.0f) {
        // The gun slides back along its own barrel after each shot.
        const QEVector3 back = *yawMatrix.ZAxis3() * (recoil * d->recallDist);
        yawMatrix.Translate(&yawMatrix, back);
    }
    anim->SetNodeMatrix(d->yawNode, &yawMatrix, true);
}

void TurretProp::FireBullet() {
    TurretPropDescriptor* d = GetDescriptor();
    TurretBullet* free = nullptr;
    for (TurretBullet* b : pBullets) {
        // The pool is reused: any created bullet that is not in the fire state can be shot again.
        if (b && b->state != PROJECTILE_FIRE) {
            free = b;
            break;
        }
    }
    if (!free) {
        return; // all five in flight: the shot is lost
    }
    const int ref = d->GetGunReferenceIndex();
    const QEVector3 muzzle = ref >= 0 && pModel ? pModel->GetRefPointWorldPosition(ref) : GetPos();
    // The bullet is aimed at a point kShotReach along the barrel, not at targetPoint, so a gun
    // that has not finished turning misses.
    free->StartFireAtTarget(muzzle, muzzle + aimDir * kShotReach, true);
    if (d->recallSpeed != 0.0f) {
        // Full recoil blocks both turning and the next shot until Update has run it down to zero.
        recoil = 1.0f;
    }
}

void TurretProp::SelectTarget() {
    if (targetPropId) {
        // Looked up again by id each time, so the pointer does not outlive a target that has since
        // gone.
        pTargetProp = QESceneManager::PropResolver_Resolve(targetPropId);
    }
    if (pTargetProp && maxDistance != 0.0f) {
        TargetPositionRequest request;
        request.Init();
        // The target itself reports where to aim. If it does not answer, or is out of range, the
        // turret falls back to a random point in its box.
        pTargetProp->Message(&request);
        if (request.bAnswered) {
            const QEVector3 d = request.position - GetPos();
            // Compares squared lengths, which saves a root: a maxDistance of 100 is tested against
            // 10000.
            if (maxDistance < 0.0f || d.Dot() < maxDistance * maxDistance) {
                targetPoint = request.position;
                return;
            }
        }
    }
    targetPoint = RandomBoxPoint();
}

void TurretProp::AdjustTarget() {
    const QEVector3 pos = GetPos();
    QEVector3 d = targetPoint - pos;
    const float length = sqrtf(d.Dot());
    d = Normalise(d);
    const QEVector3 jitter = QEVector(QERand_Float(-kJitter, kJitter), QERand_Float(-kJitter, kJitter),
                                      QERand_Float(-kJitter, kJitter));
    d = Normalise(d + jitter);
    // The distance is kept and only the direction changes. The shifts add up from shot to shot,
    // since each one starts from the last point, until SelectTarget sets a new one.
    targetPoint = pos + d * length;
}

// ------------------------------------------------------------------ bullets

void TurretBulletDescriptor::Init() {
    MessageProjectileDescriptor::Init();
    for (int i = 0; i < SQUIBS; i++) {
        pSquibs[i] = nullptr;
        squibTimers[i] = 0.0f;
    }
}

void TurretBulletDescriptor::LoadDone() {
    MessageProjectileDescriptor::LoadDone();
    QESceneManager* scene = QESceneManager::GetInstance();
    for (int i = 0; i < SQUIBS; i++) {
        squibTimers[i] = 0.0f;
        // Only empty slots are requested, so a squib that already exists is not asked for twice.
        // The bullets of this type share these squibs.
        if (scene && !pSquibs[i]) {
            scene->CreatePropDeferred("SquibEffect", &pSquibs[i]);
        }
    }
}

void TurretBulletDescriptor::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        for (QEProp*& s : pSquibs) {
            scene->CancelPropDeferred(&s);
        }
    }
    MessageProjectileDescriptor::Deinit();
}

void TurretBulletDescriptor::Update() {
    for (float& t : squibTimers) {
        // The timers simply run on below zero; SpawnSquib treats anything at or below zero as
        // free.
        t -= gUpdateTimeDelta;
    }
}

QEProp* TurretBulletDescriptor::SpawnSquib() {
    for (int i = 0; i < SQUIBS; i++) {
        if (squibTimers[i] <= 0.0f) {
            // The slot is reserved for kSquibBusy seconds, so a burst of hits moves on to other
            // squibs instead of restarting one still playing. The result is null when all are busy
            // or the chosen one is not yet created.
            squibTimers[i] = kSquibBusy;
            return pSquibs[i];
        }
    }
    return nullptr;
}

void TurretBullet::Init() {
    MessageProjectile::Init();
    pSquib = nullptr;
}

void TurretBullet::OnCollideWithAnything(QECollisionResult* result) {
    pSquib = GetDescriptor()->SpawnSquib();
    // Without a squib the hit simply shows none; the collision is handled all the same.
    if (pSquib) {
        if (pSquib->pLocalToWorld) {
            // The squib is moved before it is switched on, so it does not start at the place of
            // its last use.
            pSquib->pLocalToWorld->SetTranslation(position);
        }
        pSquib->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    }
    // The base handles the hit last, after the squib has taken the bullet's position.
    MessageProjectile::OnCollideWithAnything(result);
}
