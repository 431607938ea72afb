// The knockable's type, life cycle, messages, knocks, explosions and
// breaking; the frame-by-frame motion is in KnockableMotion.cpp.
#include "game/props/breakables/Knockable.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/core/QEString.h"
#include "engine/render/model/Model.h"
#include "framework/PXPath.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/messages/MessageMap.h"
#include "game/flow/records/RadizuStone.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/pickups/Crate.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"
#include "game/props/base/SubObjectNameLists.h"
#include "platform/os.h"

namespace {


// 1 carrying the sign bit of x: -1 for negative values and for -0.
float Sgn(float x) { return std::signbit(x) ? -1.0f : 1.0f; }

bool IsAlive(const QEProp* p) { return (p->flags & PROPFLAG_ENABLED) != 0; }

} // namespace

// Sets the values a type has when its data leaves a field out. LoadLine then overwrites the ones
// it finds, and LoadDone checks the mass and turns the gathered names into mesh indices. The two
// contact constants stay 0 until ChooseMode works them out for a box.
void KnockableDescriptor::Init() {
    GamePropDescriptor::Init();
    contactStiffness = 0.0f;
    contactDamping = 0.0f;
    gravity = 980.0f;
    friction = 0.4f;
    // Worked out once from the default friction, 0.4 / 15 = about 0.027. A "friction" line read
    // later does not change it, so a type that needs another value must give "airResistance" as
    // well.
    airResistance = friction / 15.0f;
    mass = 100.0f;
    objectRadius = 20.0f;
    minExplodeVel = 800.0f;
    maxExplodeVel = 1800.0f;
    bUseSphere = true;
    bUseSimplePhysics = false;
    rangAbility = 0;
    bDoKnock = true;
    bDoBoomerangKnock = true;
    bDoExplosion = false;
    bKnockOnExplodeMsg = true;
    bDoRadizuPunch = true;
    bWorldRotationInCenter = false;
    bBroadcastExplodeMessage = true;
    explosionScale = 0.3f;
    hitMessage = -1;
    shatterUpVel = shatterPower = shatterBounce = shatterGravity = 0.0f;
    shatterLife = shatterAirResistance = shatterSpinRate = 0.0f;
    bFragable = false;
    remainingCollision[0] = '\0';
    memset(lists, 0, sizeof lists);
    memset(names, 0, sizeof names);
    memset(nameCounts, 0, sizeof nameCounts);
    for (int l = 0; l < LIST_COUNT; l++) {
        // With the count at 0 and the mark right behind it, each list already reads as a valid
        // empty one before LoadDone fills it.
        lists[l][1] = END_MARK;
    }
    sndKnock = sndShatter = sndLand = 0;
    knockSoundTime = 0.0f;
    bPlayBassOnLand = false;
    // Added to the bits the base class has set, so searches for those kinds still find the prop.
    searchMask |= (u32)PROP_Prop | (u32)PROP_Knockable | (u32)PROP_ExplodeMsg;
}

// Returns true as soon as one reader takes the line, so a field name belongs to the first reader
// that knows it, and the base class is asked before all others. False means that nobody here knew
// the field.
bool KnockableDescriptor::LoadLine(QEIniLine* line) {
    if (GamePropDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->LoadFloat("gravity", &gravity) || line->LoadFloat("airResistance", &airResistance) ||
        line->LoadFloat("friction", &friction) || line->LoadFloat("mass", &mass) ||
        line->LoadFloat("objectRadius", &objectRadius) || line->LoadFloat("minExplodeVel", &minExplodeVel) ||
        line->LoadFloat("maxExplodeVel", &maxExplodeVel) || line->LoadBool("bUseSimplePhysics", &bUseSimplePhysics) ||
        line->LoadBool("useSphere", &bUseSphere) || line->LoadBool("bDoKnock", &bDoKnock) ||
        line->LoadBool("bDoBoomerangKnock", &bDoBoomerangKnock) || line->LoadBool("bDoExplosion", &bDoExplosion) ||
        line->LoadBool("bKnockOnExplodeMsg", &bKnockOnExplodeMsg) ||
        line->LoadBool("bDoRadizuPunch", &bDoRadizuPunch) ||
        line->LoadBool("bBroadcastExplodeMessage", &bBroadcastExplodeMessage) ||
        line->LoadFloat("explosionScale", &explosionScale)) {
        return true;
    }
    if (line->IsField("rangAbility")) {
        RadizuStoneAbility::LoadFlags(line, &rangAbility);
        return true;
    }
    if (PXSound_LoadLine(line, "sndKnock", &sndKnock) || PXSound_LoadLine(line, "sndShatter", &sndShatter) ||
        PXSound_LoadLine(line, "sndLand", &sndLand) || line->LoadBool("bPlayBassOnLand", &bPlayBassOnLand) ||
        line->LoadBool("bWorldRotationInCenter", &bWorldRotationInCenter)) {
        return true;
    }
    const char* text = nullptr;
    if (line->LoadString("Message", &text)) {
        hitMessage = text ? globalMessageMap.GetIdFromString(text) : 0;
        return true;
    }
    // Just the names are gathered here; LoadDone looks them up in the model and builds the index
    // lists from them.
    if (SubObjectNameLists_LoadLine(line, names, nameCounts, "knockable")) {
        return true;
    }
    if (line->LoadFloat("shatterUpVel", &shatterUpVel) || line->LoadFloat("shatterPower", &shatterPower) ||
        line->LoadFloat("shatterBounce", &shatterBounce) || line->LoadFloat("shatterGravity", &shatterGravity) ||
        line->LoadFloat("shatterLife", &shatterLife) ||
        line->LoadFloat("shatterAirResistance", &shatterAirResistance) ||
        line->LoadFloat("shatterSpinRate", &shatterSpinRate) || line->LoadBool("bFragable", &bFragable)) {
        return true;
    }
    if (line->LoadString("remainingCollision", &text)) {
        // A name longer than 31 characters is cut to fit, and a missing one leaves the string
        // empty, which RegisterCollision and SetKnockableState read as no remaining shape.
        snprintf(remainingCollision, sizeof remainingCollision, "%s", text ? text : "");
        return true;
    }
    return false;
}

void KnockableDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    // The rigid body divides by the mass.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        OSReport("knockable: mass %g is not a mass; 100 used\n", (double)mass);
        mass = 100.0f;
    }
    // Builds each list as count, indices, end mark. Three names of which the second is not in the
    // model, with the others at meshes 4 and 9, give {2, 4, 9, 0xFFFF}. Since n moves on just for
    // a found name, a skipped one leaves no gap, and the two extra places in the array hold the
    // count and the mark when all 32 names are found.
    for (int l = 0; l < LIST_COUNT; l++) {
        int n = 0;
        for (int i = 0; i < nameCounts[l]; i++) {
            int index = -1;
            if (pModel && pModel->SubObjectExists(SUBOBJECT_MESH, names[l][i], &index) && index >= 0) {
                lists[l][1 + n++] = (unsigned short)index;
            } else {
                OSReport("knockable: no sub-object \"%s\" in \"%s\"\n", names[l][i], kSubObjectListFields[l]);
            }
        }
        lists[l][0] = (unsigned short)n;
        lists[l][1 + n] = END_MARK;
    }
}

void Knockable::Init() {
    GameProp::Init();
    knockState = STATE_REST;
    bInContact = true;
    bRebuildMatrix = false;
    rotation = position = velocity = centre = QEVector(0.0f, 0.0f, 0.0f);
    homePosition = homeRotation = QEVector(0.0f, 0.0f, 0.0f);
    scale = QEVector(1.0f, 1.0f, 1.0f);
    // The C_ sub-objects are registered here, not by the framework.
    flags |= QEPROP_NO_COLLISION;
    for (int i = 0; i < PATH_COUNT; i++) {
        follow.paths[i] = Tools_ResolvableProp();
    }
    // -1 stands for no path picked yet; UpdatePath picks one on the first step of the flight.
    follow.currentPath = -1;
    follow.progress = follow.rate = follow.rollTarget = 0.0f;
    follow.moveSpeed = 2000.0f;
    follow.bModifyPathOnKnock = false;
    objectiveId = -1;
    pObjective = nullptr;
    mode = MODE_SPHERE;
    collision.Init();
    // A second collision identity for the same prop, switched off until the prop breaks. Hits on
    // it lead back to this prop just as hits on collisionInfo do.
    remainingInfo = QECollisionInfo();
    remainingInfo.enabled = 0;
    remainingInfo.prop = this;
    sphereHandle = nullptr;
    // Cleared even for types that do not break, because Draw, Reset and PropUpdate test
    // shatter.pModel and SetKnockableState tests shatter.state.
    memset(&body, 0, sizeof body);
    memset(&shatter, 0, sizeof shatter);
    if (GetDescriptor()->bFragable) {
        shatter.Init();
    }
    // The chunk being worked on at this moment becomes the home chunk, whose collision manager
    // LeaveChunkTest asks later. Without a scene it stays null and that test does nothing.
    QESceneManager* scene = QESceneManager::GetInstance();
    pHomeChunk = scene ? scene->GetWorkingChunk() : nullptr;
}

bool Knockable::LoadLine(QEIniLine* line) {
    if (GameProp::LoadLine(line)) {
        return true;
    }
    if (line->LoadFloat("splineMoveSpeed", &follow.moveSpeed) ||
        line->LoadBool("bModifyPathOnKnock", &follow.bModifyPathOnKnock) || line->LoadInt("objectiveID", &objectiveId)) {
        return true;
    }
    // The keys count from 1 while the slots count from 0: "splinePath1ID" fills slot 0 and
    // "splinePath3ID" slot 2. Slots may be left empty in between, and the code that picks a path
    // skips them.
    for (int i = 0; i < PATH_COUNT; i++) {
        char key[16];
        snprintf(key, sizeof key, "splinePath%dID", i + 1);
        if (follow.paths[i].LoadLine(line, key)) {
            return true;
        }
    }
    return false;
}

// Registers the sphere, if the type uses one, and each mesh whose name starts with "C_" in either
// case. LoadDone must have set position before this, as the sphere is added at its address.
void Knockable::RegisterCollision() {
    KnockableDescriptor* d = GetDescriptor();
    QECollisionManager* manager = gQE.GetCollisionManager();
    const bool bManager = manager && manager->IsInitialised();
    if (d->bUseSphere && bManager) {
        sphereHandle = manager->AddSphere(&position, d->objectRadius, d->objectRadius, QEVector(1.0f, 1.0f, 1.0f, 1.0f),
                                          QECOLLISION_MODE_DYNAMIC, &collisionInfo, (unsigned)d->materialID);
    }
    // On while the meshes are added and off again on both ways out, so that the remaining shape
    // does not count until SetKnockableState turns it on.
    remainingInfo.enabled = 1;
    if (!pModel) {
        remainingInfo.enabled = 0;
        return;
    }
    for (int i = 0; i < pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH); i++) {
        const char* n = pModel->GetSubObjectName(SUBOBJECT_MESH, i);
        if (!n || strnicmp(n, "C_", 2) != 0) {
            continue;
        }
        // Done before the manager is looked at, so the collision meshes are turned off in the
        // model even when there is nothing to register them with.
        pModel->EnableSubObject(SUBOBJECT_MESH, i, false, 1);
        // The mesh left standing after the break gets the second identity, so the two can be
        // switched apart. Its name must start with "C_" itself, or the loop has passed over it
        // already.
        const bool bRemaining = d->remainingCollision[0] && Str_CompareIgnoreCase(n, d->remainingCollision) == 0;
        if (bManager) {
            manager->AddModel(pModel, i, QECOLLISION_MODE_DYNAMIC, bRemaining ? &remainingInfo : &collisionInfo,
                              (unsigned)d->materialID);
        }
    }
    remainingInfo.enabled = 0;
}

// The order matters: the base class finishes loading first, position is set before
// RegisterCollision uses it, and the body is set up from the matrix before ChooseMode. ChooseMode
// may rewrite homeRotation, which Reset later returns to.
void Knockable::LoadDone() {
    homePosition = loadInfo.pos;
    homeRotation = loadInfo.rot;
    scale = loadInfo.scale;
    GameProp::LoadDone();
    position = homePosition;
    rotation = homeRotation;
    RegisterCollision();
    KnockableDescriptor* d = GetDescriptor();
    if (pModel && pLocalToWorld) {
        BoundingVolume* b = pModel->GetBoundingVolume(-1);
        centre = b ? ApplyMatrix(b->GetCentre(), pLocalToWorld) : *pLocalToWorld->Translation3();
        body.Init(pLocalToWorld, d->mass, &centre);
    } else {
        // A type without a model still moves its own matrix (the physical
        // modes turn and carry it); without one the modes never run.
        centre = position;
        body.Init(pLocalToWorld, d->mass, &centre);
    }
    ChooseMode();
    if (d->bFragable && pModel) {
        shatter.gravity = d->shatterGravity;
        shatter.bounce = d->shatterBounce;
        shatter.life = d->shatterLife;
        shatter.airResistance = d->shatterAirResistance;
        shatter.spinRate = d->shatterSpinRate;
        shatter.power = d->shatterPower;
        shatter.baseVelocity = QEVector(0.0f, d->shatterUpVel, 0.0f);
        // The lists are pointed at rather than copied, so all props of the type share the
        // descriptor's arrays and the descriptor must outlive them. All these fields are filled
        // before shatter.LoadDone gets the model.
        shatter.pIntactVisible = d->lists[KnockableDescriptor::LIST_INTACT];
        shatter.pShatterVisible = d->lists[KnockableDescriptor::LIST_FLYING];
        shatter.pFinishedVisible = d->lists[KnockableDescriptor::LIST_SHATTERED];
        shatter.LoadDone(pModel);
    }
}

void Knockable::Deinit() {
    GameProp::Deinit();
    if (GetDescriptor()->bFragable) {
        shatter.Deinit();
    }
}

// Walks the type's instances and compares each of this prop's paths with each of theirs. It is
// enough that the other prop uses the path; its own bModifyPathOnKnock is not looked at.
bool Knockable::SharesModifiedPath() const {
    if (!follow.bModifyPathOnKnock || !pDescriptor) {
        return false;
    }
    for (QEProp* p = pDescriptor->pFirstInstance; p; p = p->pNextInstance) {
        if (p == this) {
            continue;
        }
        const Knockable* other = static_cast<const Knockable*>(p);
        for (int i = 0; i < PATH_COUNT; i++) {
            QEProp* path = follow.paths[i].GetProp();
            // An empty slot skips the inner loop, as otherwise two empty slots would compare equal
            // and be reported as a shared path.
            for (int j = 0; path && j < PATH_COUNT; j++) {
                if (other->follow.paths[j].GetProp() == path) {
                    return true;
                }
            }
        }
    }
    return false;
}

void Knockable::Resolve() {
    GameProp::Resolve();
    if (objectiveId >= 1) {
        pObjective = QESceneManager::PropResolver_Resolve(objectiveId);
    }
    // The flight rewrites the path's own spline for every prop on it.
    if (SharesModifiedPath()) {
        OSReport("knockable %d: \"bModifyPathOnKnock\" on a path another knockable of its type uses\n", id);
    }
}

void Knockable::Reset() {
    GameProp::Reset();
    knockState = STATE_REST;
    velocity = QEVector(0.0f, 0.0f, 0.0f);
    rotation = homeRotation;
    position = homePosition;
    // Forced on because UpdateMatrix does nothing without it, and a MSG_SET_LTW since the last
    // update may have cleared it.
    bRebuildMatrix = true;
    UpdateMatrix();
    if (GetDescriptor()->bFragable && shatter.pModel) {
        shatter.Reset();
    }
    // Undoes the swap made at the break: the whole shape collides again and the remaining one does
    // not.
    collisionInfo.enabled = 1;
    remainingInfo.enabled = 0;
}

void Knockable::Draw() {
    // A breakable model is drawn by its shatter both whole and in pieces. That bypasses the base
    // class's Draw, so the tint and fade are set here first.
    if (GetDescriptor()->bFragable && shatter.pModel) {
        if (pModel) {
            pModel->SetColour(color.x, color.y, color.z, color.w * fadeAlpha);
        }
        shatter.Draw();
        return;
    }
    GameProp::Draw();
}

// Rebuilds the matrix from rotation, position and scale. It leaves bRebuildMatrix as it is;
// PropUpdate sets it again after its own call.
void Knockable::UpdateMatrix() {
    if (!bRebuildMatrix || !pLocalToWorld) {
        return;
    }
    Matrix m;
    m.SetIdentity();
    m.SetRotationPYR(rotation);
    m.SetTranslation(position);
    pLocalToWorld->Scale3x3(&m, scale);
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
}

// Starts the motion for the current mode. The force argument overrides a type with bDoKnock off,
// but it does not restart a path flight that has ended. A null spinAxis leaves the body's spin as
// it was.
void Knockable::Knock(const QEVector3& v, QEVector3* spinAxis, bool force, bool playSound) {
    KnockableDescriptor* d = GetDescriptor();
    if (!d->bDoKnock && !force) {
        return;
    }
    if (mode == MODE_PATH && follow.progress >= 1.0f) {
        return; // the flight is over
    }
    velocity = v;
    // A knock from above throws the prop up as well: (300, -400, 0) becomes (300, 400, 0).
    velocity.y = fabsf(velocity.y);
    if (mode == MODE_SPHERE) {
        // UpdateSphere reads velocity back from the body, so the knock has to be put there to have
        // an effect. The sphere takes half of it, while the sound test below still sees the full
        // speed.
        body.velocity = QEVector(velocity * 0.5f, 0.0f);
        if (spinAxis) {
            // The sign drawn before the size (one draw a statement).
            const float sign = Sgn(QERand_Float(-1.0f, 1.0f));
            const float turn = sign * QERand_Float(1.0f, 3.0f);
            body.angularVelocity = QEVector(*spinAxis * turn, 0.0f);
        }
    }
    if (mode == MODE_BOX) {
        // The box keeps the last frame's displacement between frames and
        // moves only by its body: left as a velocity, the knock would be
        // read as sixty times itself and act only as drag, pulling the box
        // towards the blast.
        body.velocity = QEVector(velocity, 0.0f);
        velocity = velocity * gUpdateTimeDelta;
    }
    knockState = STATE_MOVING;
    if (playSound) {
        UpdateKnockSound();
    }
}

// The time stamp lives in the type, not the prop, so a pile hit by one blast plays one sound and
// not one for each piece. A sound at time 12.0 keeps the whole type silent until 12.3. Speeds of
// 400 units/s or less make no sound and do not move the stamp.
void Knockable::UpdateKnockSound() {
    KnockableDescriptor* d = GetDescriptor();
    if (d->sndKnock <= 0 || velocity.MagSquared() <= kKnockSoundMinSpeed2 || gb.gameTime < d->knockSoundTime) {
        return;
    }
    d->knockSoundTime = gb.gameTime + kKnockSoundGap;
    PXSound_Play3d(d->sndKnock, &position);
}

void Knockable::SpawnExplosionAt(const QEVector3& at, int sound, float explosionScale) {
    if (!gPropEffectServices.SpawnExplosion) {
        return;
    }
    ExplosionInit init;
    init.Init(at, this, sound, true);
    init.scale = explosionScale;
    gPropEffectServices.SpawnExplosion(gb.pExplosionDesc, init);
}

// Sends the blast to enemies, props and critters within 400 units, then shows it. The prop itself
// is neither moved nor disabled here. The blast case in Message knocks without calling Explode, so
// two neighbours of this class do not set each other off through it.
void Knockable::Explode() {
    ExplodeMsg m;
    m.pSource = this;
    m.bFlag0 = 0;
    m.bFlag1 = 0;
    m.bHurtEnemies = 1;
    gb.enemyList.SendMessage(&m, PROP_ExplodeMsg, position, kExplodeRange);
    gb.propList.SendMessage(&m, PROP_ExplodeMsg, position, kExplodeRange);
    if (gCritterServices.CritterSystemSendMessage) {
        gCritterServices.CritterSystemSendMessage(&m, position, kExplodeRange);
    }
    SpawnExplosionAt(pModel ? pModel->GetWorldCentre() : position, SOUND_EXPLODE, GetDescriptor()->explosionScale);
}

// Breaks the prop. The motion code passes the velocity at the hit so that the pieces carry on with
// it; null throws them upwards at the type's shatterUpVel. Types that do not break return at once,
// which lets callers leave out the test.
void Knockable::Frag(QEVector3* v) {
    KnockableDescriptor* d = GetDescriptor();
    if (!d->bFragable) {
        return;
    }
    // Set before the state changes, because SetKnockableState starts the shatter straight away.
    shatter.baseVelocity = v ? *v : QEVector(0.0f, d->shatterUpVel, 0.0f);
    SetKnockableState(STATE_BROKEN);
}

void Knockable::SetKnockableState(int state) {
    knockState = state;
    KnockableDescriptor* d = GetDescriptor();
    // The state is stored in any case, but the pieces fly and the collision is swapped just once:
    // a shatter already under way has a state other than 0.
    if (state != STATE_BROKEN || !d->bFragable || shatter.state != 0 || !shatter.pModel) {
        return;
    }
    shatter.Shatter(d->sndShatter, nullptr);
    collisionInfo.enabled = 0;
    if (d->remainingCollision[0]) {
        remainingInfo.enabled = 1;
    }
}

void Knockable::SendHitMessage(QEProp* prop) {
    if (GetDescriptor()->hitMessage >= 0 && prop) {
        prop->SimpleMessage(GetDescriptor()->hitMessage);
    }
}

int Knockable::GetFollowPathCount() const {
    int n = 0;
    for (int i = 0; i < PATH_COUNT; i++) {
        n += follow.paths[i].GetProp() ? 1 : 0;
    }
    return n;
}

bool Knockable::HandleKnockMessage(QEMessage* message) {
    KnockMessage* m = static_cast<KnockMessage*>(message);
    KnockableDescriptor* d = GetDescriptor();
    if (d->bDoKnock || m->bFlagB) {
        // A prop with flight left on its path needs just the state, as the spline supplies the
        // motion. The message's velocity is not used and bKnocked is not set.
        if (mode == MODE_PATH && follow.progress < 1.0f) {
            knockState = STATE_MOVING;
        } else if (mode == MODE_SIMPLE) {
            // A simple prop already in motion keeps its course, but the sender is still told that
            // it was knocked.
            if (knockState != STATE_MOVING) {
                Knock(m->velocity, nullptr, m->bFlagB != 0, m->bFlagC != 0);
            }
            m->bKnocked = 1;
        } else {
            QEVector3 axis = QEVector(1.0f, 0.0f, 0.0f);
            // The spin axis comes from the sender's own X axis. Without a sender that has a
            // matrix, Knock gets null and adds no spin.
            const bool bAxis = m->pSource && m->pSource->pLocalToWorld;
            if (bAxis) {
                axis = *m->pSource->pLocalToWorld->XAxis3();
            }
            Knock(m->velocity, bAxis ? &axis : nullptr, m->bFlagB != 0, true);
            m->bKnocked = 1;
        }
    }
    // Outside the knock test, so a type that refuses knocks still explodes.
    if (d->bDoExplosion) {
        Explode();
    }
    return true;
}

// Each case ends in a break and not a return, so the base class sees each message after the
// handling here. A disabled prop skips the handling and passes the message straight on.
void Knockable::Message(QEMessage* message) {
    if (!IsAlive(this)) {
        GameProp::Message(message);
        return;
    }
    KnockableDescriptor* d = GetDescriptor();
    switch (message->id) {
    case MSG_EXPLODE: {
        QEProp* origin = static_cast<ExplodeMsg*>(message)->GetOrigin();
        // Its own blast reaches it too (it is one of the props in range):
        // a knock from itself has no direction.
        if (d->bKnockOnExplodeMsg && origin && origin != this && origin->pLocalToWorld) {
            QEVector3 dir = position - *origin->pLocalToWorld->Translation3();
            // A source in the very same spot gives no direction, so the prop goes straight up.
            if (dir.Normalise() <= 0.0f) {
                dir = QEVector(0.0f, 1.0f, 0.0f);
            }
            Knock(dir * QERand_Float(d->minExplodeVel, d->maxExplodeVel), nullptr, false, true);
        }
        break;
    }
    case MSG_RADIZU_PUNCH: {
        QEProp* puncher = static_cast<RadizuPunchMsg*>(message)->pPuncher;
        if (d->bDoRadizuPunch && puncher && puncher->pLocalToWorld) {
            QEVector3 dir = position - *puncher->pLocalToWorld->Translation3();
            if (dir.Normalise() <= 0.0f) {
                dir = QEVector(0.0f, 1.0f, 0.0f);
            }
            Knock(dir * kPunchSpeed, nullptr, false, true);
        }
        break;
    }
    case MSG_TARGET_REQUEST:
        // A prop in motion does not offer itself as a target.
        if (knockState != STATE_MOVING) {
            TargetRequestMsg::TargetNode node;
            node.pos = node.pos2 = position;
            node.pProp = this;
            node.flags[0] = node.flags[2] = node.flags[3] = 0;
            node.flags[1] = 1;
            static_cast<TargetRequestMsg*>(message)->answers.Add(node);
        }
        break;
    case MSG_BOOMERANG: {
        QEProp* rang = static_cast<BoomerangMessage*>(message)->pBoomerang;
        if (d->bDoBoomerangKnock && rang && gCharacterServices.BoomerangHasAbility &&
            gCharacterServices.BoomerangHasAbility(rang, (u32)d->rangAbility)) {
            QEVector3 dir = gCrateServices.BoomerangVelocity ? gCrateServices.BoomerangVelocity(rang)
                                                              : QEVector(0.0f, 0.0f, 0.0f);
            dir.Normalise();
            // The boomerang gives just the direction, not its speed. One flying along +X knocks
            // with (500, 200, 0). One diving straight down gives -500 + 200 = -300, which Knock
            // turns into 300 upwards.
            QEVector3 v = dir * kBoomerangSpeed;
            v.y += kBoomerangLift;
            Knock(v, nullptr, false, true);
        }
        break;
    }
    case MSG_KNOCK:
        HandleKnockMessage(message);
        break;
    case MSG_SET_LTW:
        // Keeps the next PropUpdate from rebuilding the matrix over the one that was set;
        // PropUpdate then turns the flag on again, so this holds for one update.
        bRebuildMatrix = false;
        position = static_cast<SetLTWMessage*>(message)->matrix.Translation3()[0];
        break;
    case MSG_OBJECTIVE_REST:
        if (pObjective) {
            pObjective->Message(message);
        }
        knockState = STATE_REST;
        bInContact = true;
        break;
    case MSG_OBJECTIVE_NOTE:
        if (pObjective) {
            pObjective->Message(message);
        }
        break;
    case MSG_CAN_BE_PICKED_UP:
        // Both a moving and a broken prop answer no.
        static_cast<TestFlagMsg*>(message)->bFlag = knockState == STATE_REST ? 1 : 0;
        break;
    case PROPFLAG_MSG_FUNCTION_ON:
        if (d->bDoExplosion) {
            Explode();
        }
        break;
    case MSG_SHATTER:
        Frag(nullptr);
        break;
    default:
        break;
    }
    GameProp::Message(message);
}
