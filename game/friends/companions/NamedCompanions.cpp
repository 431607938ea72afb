/*
 * Drives two companions on foot, one firing a single reusable projectile and one throwing
 * boomerangs, plus the eye and look-at helpers they share. Descriptors parse ini lines and resolve
 * nodes and anims in LoadDone, before the instances wire up their look-at chains. The shooter's
 * PostUpdate only starts a firing anim, and the shot itself comes when that anim's event reaches
 * Attack through UpperBodyEvents. The thrower calls Attack from PreUpdate and leaves readiness,
 * flight and drawing of the boomerangs to rangManager, which PostUpdate supplies with fresh hand
 * matrices.
 */
#include "game/friends/companions/NamedCompanions.h"

#include <cstdio>
#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/hits/Projectile.h"

namespace {

// The foot and look-at names sit at positions 2 to 5 in both tables, and Companion_UpdateEyes
// checks the same two look events for both companions. Keep the positions in step and the closing
// null in place.
const char* const kDiruzoEvents[] = {"Jump", "Fire", "LeftFoot", "RightFoot", "enableLookAt", "disableLookAt", nullptr};
const char* const kZidEvents[] = {"", "", "LeftFoot", "RightFoot", "enableLookAt", "disableLookAt", nullptr};
const char* const kZidRangNames[] = {"CLS_ZidRang"};
const float kPi = 3.14159265f;

int Node3(Animation* animation, const char* a, const char* b, const char* c) {
    return Companion_NodeIndex(animation, a, b, c);
}
QEAnim* Find(QEAnimScript* script, const char* name) { return Companion_FindAnim(script, name); }
void CopyName(char* out, int size, const char* in) { Companion_CopyName(out, size, in); }

// Clears the pointer first, so it reads null until the scene has created the prop, and stays null
// when there is no scene or no name. The scene keeps the address, so it must stay valid until
// CancelProp.
void RequestProp(const char* name, QEProp** out) {
    *out = nullptr;
    QESceneManager* scene = QESceneManager::GetInstance();
    if (scene && name && name[0]) {
        scene->CreatePropDeferred(name, out);
    }
}

void CancelProp(QEProp** out) {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CancelPropDeferred(out);
    }
    *out = nullptr;
}

// Null covers a prop still waiting to be created. The cast requires the ini name to create a
// Projectile.
bool ProjectileReady(QEProp* p) { return p && static_cast<Projectile*>(p)->state != PROJECTILE_FIRE; }

} // namespace

// Only addresses are stored, so the leader must live as long as the follower. Here both are
// members of one companion.
void Companion_ChainLookAt(NodeLookAtIK* leader, NodeLookAtIK* follower) {
    follower->pParent = leader;
    follower->pLeader = leader;
}

void Companion_InitEye(NodeLookAt* eye, Model* model, int node, float rate) {
    eye->Init(model, node, NLSTYLE_NODE_FRAME);
    eye->speed = rate;
    // Yaw within 36 degrees either way and pitch down to -30 degrees. maxPitch is not set here and
    // keeps what Init leaves.
    eye->minYaw = -0.628319f;
    eye->maxYaw = 0.628319f;
    eye->minPitch = -0.523599f;
}

void Companion_UpdateEyes(SmartFriend* f, NodeLookAt* left, NodeLookAt* right) {
    if (QEAnimScript* s = f->GetAnimScript()) {
        // The enabled flags persist between events. If both events come on one frame the off test
        // runs last, so the eyes end up disabled.
        if (s->CheckEvent(SmartFriendDescriptor::EVENT_LOOK_ON)) {
            left->bEnabled = right->bEnabled = true;
        }
        if (s->CheckEvent(SmartFriendDescriptor::EVENT_LOOK_OFF)) {
            left->bEnabled = right->bEnabled = false;
        }
    }
    left->Update(f->pLookTarget);
    right->Update(f->pLookTarget);
}

// ------------------------------------------------------------ Diruzo

void RuvurozuDiruzoDescriptor::Init() {
    SmartFriendDescriptor::Init();
    pOriginName = pEyePrefix = pStrAim = nullptr;
    projectileOrigin = -1;
    projectile[0] = 0;
    reloadTime = 1.0f;
    aimingError = 0.0f;
    DustFootOffset = 10.0f;
    bIsMissionM1 = false;
    eyeNodeL = eyeNodeR = gunNode = -1;
    standingFire = nullptr;
}

bool RuvurozuDiruzoDescriptor::LoadLine(QEIniLine* line) {
    if (SmartFriendDescriptor::LoadLine(line)) {
        return true;
    }
    // Each row ties an ini key to the member it fills, so a new string key needs only a new row.
    // These values stay pointers and are usable only until LoadDone clears them.
    const struct {
        const char* key;
        const char** value;
    } strings[] = {{"projectileOrigin", &pOriginName}, {"eyePrefix", &pEyePrefix}, {"strAim", &pStrAim}};
    for (const auto& s : strings) {
        if (line->IsField(s.key)) {
            line->AsString(0, s.value);
            return true;
        }
    }
    if (line->IsField("projectile")) {
        const char* name = nullptr;
        line->AsString(0, &name);
        // Copied, unlike the strings above, because each companion requests the prop by this name
        // in its own LoadDone.
        CopyName(projectile, NAME_SIZE, name);
        return true;
    }
    const struct {
        const char* key;
        f32* value;
    } floats[] = {{"reloadTime", &reloadTime}, {"aimingError", &aimingError}, {"DustFootOffset", &DustFootOffset}};
    for (const auto& f : floats) {
        if (line->IsField(f.key)) {
            line->AsFloat(0, f.value);
            return true;
        }
    }
    if (line->IsField("bIsMissionM1")) {
        line->AsBool(0, &bIsMissionM1);
        return true;
    }
    return false;
}

const char* const* RuvurozuDiruzoDescriptor::CodeEvents() const { return kDiruzoEvents; }

void RuvurozuDiruzoDescriptor::LoadDone() {
    SmartFriendDescriptor::LoadDone();
    projectileOrigin = pModel && pOriginName ? pModel->GetRefPointIndex(pOriginName) : -1;
    eyeNodeL = Node3(pAnimation, pEyePrefix, "eye", "_L");
    eyeNodeR = Node3(pAnimation, pEyePrefix, "eye", "_R");
    // The gun node shares the eye prefix, so all three lookups have to come before the pointers
    // are cleared below. Without "strAim" the node is -1.
    gunNode = pStrAim ? Node3(pAnimation, pEyePrefix, pStrAim, "") : -1;
    pOriginName = pEyePrefix = pStrAim = nullptr;
    standingFire = Find(pAnimScript, "StandingFire");
    colObjDesc.queryFlags |= 0x2000000u;
}

void RuvurozuDiruzo::Init() {
    SmartFriend::Init();
    pProjectile = nullptr;
    reloadTimer = 0.0f;
    // Firing is allowed until a MSG_DONT_FIRE arrives.
    bCanFire = true;
    gunIK = {};
    aimIK = {};
    // Node 0 is a real index, so a cleared joint is marked with -1 until LoadDone.
    gunIK.node = aimIK.node = -1;
    eyeLookL = {};
    eyeLookR = {};
    eyeLookL.node = eyeLookR.node = -1;
    aimPoint = QEVector(0.0f, 0.0f, 0.0f);
}

void RuvurozuDiruzo::LoadDone() {
    SmartFriend::LoadDone();
    RuvurozuDiruzoDescriptor* d = GetDescriptor();
    RequestProp(d->projectile, &pProjectile);
    reloadTimer = 0.0f;
    bCanFire = true;
    gunIK.Init(pModel, d->gunNode);
    aimIK.Init(pModel, d->aimNode);
    // Up to 45 degrees of yaw for both joints. The gun's threshold is 30 degrees and its follow
    // factor two thirds.
    gunIK.maxYaw = aimIK.maxYaw = 0.785398f;
    gunIK.threshold = 0.523599f;
    gunIK.followFactor = 0.666667f;
    // The order of the chain is lookAt, then gunIK, then aimIK, each link naming the one before it
    // as parent and leader.
    Companion_ChainLookAt(&lookAt, &gunIK);
    Companion_ChainLookAt(&gunIK, &aimIK);
    Companion_InitEye(&eyeLookL, pModel, d->eyeNodeL, 360.0f);
    Companion_InitEye(&eyeLookR, pModel, d->eyeNodeR, 360.0f);
}

void RuvurozuDiruzo::Deinit() {
    // Cancelled before the base teardown, so a pending creation cannot write into pProjectile
    // afterwards.
    CancelProp(&pProjectile);
    SmartFriend::Deinit();
}

void RuvurozuDiruzo::Message(QEMessage* message) {
    switch (message->id) {
    // The two fire messages stop here and never reach the base class. They only gate the start of
    // a new firing anim: one already playing still reaches its event and shoots.
    case MSG_FIRE:
        bCanFire = true;
        return;
    case MSG_DONT_FIRE:
        bCanFire = false;
        return;
    default:
        SmartFriend::Message(message);
    }
}

void RuvurozuDiruzo::PreUpdate() {
    // aimIK gets no target of its own and is tied to the aim only through its link to gunIK. It
    // updates before the gun has moved this frame.
    aimIK.Update(nullptr);
    gunIK.Update(pTarget ? &targetPos : nullptr);
    SmartFriend::PreUpdate();
    // Runs after the base update, so the eyes use pLookTarget as that update leaves it.
    Companion_UpdateEyes(this, &eyeLookL, &eyeLookR);
}

void RuvurozuDiruzo::PostUpdate() {
    RuvurozuDiruzoDescriptor* d = GetDescriptor();
    if (reloadTimer > 0.0f) {
        reloadTimer -= gUpdateTimeDelta;
    }
    const bool bLooking = eyeLookL.IsLookingAtTarget(0.2f) || eyeLookR.IsLookingAtTarget(0.2f);
    // The gun must be on target and at least one eye as well, with the eye tolerance twice as wide
    // (0.2 against 0.1).
    if (!pInput && pTarget && ProjectileReady(pProjectile) && reloadTimer <= 0.0f && !bAttacking &&
        gunIK.IsLookingAtTarget(0.1f) && bLooking && bCanFire) {
        // reloadTimer is set only when the shot leaves, so the gate above can stay open while the
        // anim plays. Without this test the anim could restart on each frame and never get to its
        // fire event.
        const bool bPlaying = upperBody.GetCurrentAnim() == d->standingFire &&
                              !(upperBody.current.flags & QEAnimScript_AnimInfo::FINISHED);
        if (!bPlaying) {
            SetAttackAnim(d->standingFire, 0.0f);
            // Standing or nearly so, the whole body plays the anim too. At a speed of 3, say, only
            // the upper body does and the legs keep their own anim.
            if (moveSpeed <= 1.0f) {
                SetAnim(d->standingFire, 0.2f, 1.0f, true);
            }
        }
    }
    if (animScript) {
        if (animScript->CheckEvent(RuvurozuDiruzoDescriptor::EVENT_LEFT_FOOT)) {
            AddFootEffect(false, d->DustFootOffset, 1.0f);
        }
        if (animScript->CheckEvent(RuvurozuDiruzoDescriptor::EVENT_RIGHT_FOOT)) {
            AddFootEffect(true, d->DustFootOffset, 1.0f);
        }
    }
}

void RuvurozuDiruzo::UpperBodyEvents() {
    // The event is read from the upper body alone. When the whole body plays the same anim, its
    // copy of the event is not checked here, so one anim does not shoot twice.
    if (upperBody.CheckEvent(RuvurozuDiruzoDescriptor::EVENT_FIRE)) {
        Attack();
    }
}

QEVector3 RuvurozuDiruzo::Origin() {
    const int point = GetDescriptor()->projectileOrigin;
    return pModel && point >= 0 ? pModel->GetRefPointWorldPosition(point) : GetPos();
}

void RuvurozuDiruzo::Attack() {
    SmartFriend::Attack();
    // Leaves before the reload timer is touched, so a prop that has not arrived costs no reload
    // time.
    if (!pProjectile) {
        return;
    }
    const QEVector3 origin = Origin();
    if (!pTarget && pLocalToWorld) {
        // With no target at this moment, the shot goes straight ahead, which is along the negative
        // Z axis. From (0, 100, 0) with Z axis (0, 0, 1) targetPos becomes (0, 100, -1000).
        targetPos = origin - *pLocalToWorld->ZAxis3() * 1000.0f;
    }
    const QEVector3 dir = Normalise(targetPos - origin);
    const float a = GetDescriptor()->aimingError;
    // The error scales the scatter: 0.05 gives up to 5 percent of AIM_DIST either way on x and z,
    // and 0 to 10 units on y, which is only ever raised. An error of 0 keeps the shot exactly on
    // the line.
    const float z = QERand_Float(-AIM_DIST * a, AIM_DIST * a);
    const float y = QERand_Float(0.0f, 200.0f * a);
    const float x = QERand_Float(-AIM_DIST * a, AIM_DIST * a);
    // The aim point lies AIM_DIST along the line from the muzzle, not at the target's own
    // distance.
    aimPoint = origin + dir * AIM_DIST + QEVector(x, y, z);
    // Only a target whose search mask has PROP_Vorrath is told of the shot, and it is told before
    // the projectile starts.
    if (GetDescriptor()->bIsMissionM1 && pTarget && pTarget->pDescriptor &&
        (pTarget->pDescriptor->searchMask & PROP_Vorrath)) {
        AttackIntentMessage intent;
        intent.Init(origin, true, 2);
        pTarget->Message(&intent);
    }
    static_cast<Projectile*>(pProjectile)->StartFireAtTarget(origin, aimPoint, true);
    // Counted from the shot, not from the start of the anim. With a reloadTime of 1 the next
    // firing anim begins a full second later at the earliest.
    reloadTimer = GetDescriptor()->reloadTime;
}

// ------------------------------------------------------------ Zid

void RuvurozuZidDescriptor::Init() {
    SmartFriendDescriptor::Init();
    // A default that a "NodePrefix" line replaces. LoadDone builds all node names from it.
    CopyName(NodePrefix, NAME_SIZE, "z_001_");
    for (int s = 0; s < SIDES; s++) {
        bicepNode[s] = rangNode[s] = eyeNode[s] = -1;
    }
    waistNode = chestNode = -1;
    leftThrow = rightThrow = leftCatch = rightCatch = nullptr;
}

bool RuvurozuZidDescriptor::LoadLine(QEIniLine* line) {
    if (SmartFriendDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->IsField("NodePrefix")) {
        const char* prefix = nullptr;
        line->AsString(0, &prefix);
        CopyName(NodePrefix, NAME_SIZE, prefix);
        return true;
    }
    return false;
}

const char* const* RuvurozuZidDescriptor::CodeEvents() const { return kZidEvents; }

void RuvurozuZidDescriptor::LoadDone() {
    SmartFriendDescriptor::LoadDone();
    const char* sides[SIDES] = {"_L", "_R"};
    // Side 0 is left and 1 is right, in these arrays as in holdMatrix.
    for (int s = 0; s < SIDES; s++) {
        bicepNode[s] = Node3(pAnimation, NodePrefix, "bicep", sides[s]);
        rangNode[s] = Node3(pAnimation, NodePrefix, "Rang", sides[s]);
        eyeNode[s] = Node3(pAnimation, NodePrefix, "eye_rotation", sides[s]);
    }
    waistNode = Node3(pAnimation, NodePrefix, "waist", "");
    chestNode = Node3(pAnimation, NodePrefix, "chest", "");
    leftThrow = Find(pAnimScript, "leftThrow");
    rightThrow = Find(pAnimScript, "rightThrow");
    leftCatch = Find(pAnimScript, "leftCatch");
    rightCatch = Find(pAnimScript, "rightCatch");
    colObjDesc.queryFlags |= 0x2000000u;
}

void RuvurozuZid::Init() {
    SmartFriend::Init();
    waistIK = {};
    chestIK = {};
    waistIK.node = chestIK.node = -1;
    eyeLookL = {};
    eyeLookR = {};
    eyeLookL.node = eyeLookR.node = -1;
    // PostUpdate falls back on the previous value when there is no pLocalToWorld, so the first one
    // has to be defined.
    for (Matrix& m : holdMatrix) {
        m.SetIdentity();
    }
}

void RuvurozuZid::LoadDone() {
    SmartFriend::LoadDone();
    RuvurozuZidDescriptor* d = GetDescriptor();
    // Filled after the base LoadDone, because it takes animScript and pLocalToWorld from it. The
    // settings struct is local, but the name table, matrix, owner and collision info it points to
    // outlive this call.
    BoomerangManagerInit init;
    init.rangNames = kZidRangNames;
    init.numTypes = 1;
    init.initialType = 0;
    init.bScaleWithDistance = 1;
    init.pAnimScript = animScript;
    init.waistNode = d->waistNode;
    init.bicepNode[0] = d->bicepNode[0];
    init.bicepNode[1] = d->bicepNode[1];
    // Left throw, right throw, left catch, right catch, with the left throw repeated in the fifth
    // place. The order matters, as the names are handed over by position.
    const char* events[RANG_NUM_ANIM_EVENTS] = {"leftThrowBoomerang", "rightThrowBoomerang", "leftCatch", "rightCatch",
                                                "leftThrowBoomerang"};
    for (int i = 0; i < RANG_NUM_ANIM_EVENTS; i++) {
        init.animEvents[i] = {events[i], nullptr};
    }
    init.anims = {1, d->leftThrow, {d->leftThrow, d->rightThrow}, {d->leftCatch, d->rightCatch}};
    init.pOwnerMatrix = pLocalToWorld;
    init.pOwner = this;
    init.pOwnerCollisionInfo = &collisionInfo;
    rangManager.Init(&init);
    waistIK.Init(pModel, d->waistNode);
    chestIK.Init(pModel, d->chestNode);
    // The chain runs downward from lookAt to the chest and from the chest to the waist, so neither
    // joint needs a target in PreUpdate.
    Companion_ChainLookAt(&lookAt, &chestIK);
    Companion_ChainLookAt(&chestIK, &waistIK);
    chestIK.threshold = 0.523599f;
    chestIK.followFactor = 0.666667f;
    Companion_InitEye(&eyeLookL, pModel, d->eyeNode[0], 120.0f);
    Companion_InitEye(&eyeLookR, pModel, d->eyeNode[1], 120.0f);
}

void RuvurozuZid::Deinit() {
    // The manager was given this companion's script, matrix and collision info, so it is shut down
    // while they still exist.
    rangManager.Deinit();
    SmartFriend::Deinit();
}

void RuvurozuZid::Draw() {
    if (CutscenePlayingNormal()) {
        return;
    }
    Friend::Draw();
    rangManager.Draw();
}

void RuvurozuZid::Message(QEMessage* message) {
    if (message->id == MSG_PLAY_STARTS || message->id == MSG_CUTSCENE_START) {
        if (message->id == MSG_CUTSCENE_START) {
            // Boomerangs still in the air are removed only for a cutscene, and before the reset.
            // When play starts the reset alone is done. Either message then still goes on to the
            // manager and the base class.
            rangManager.DestroyRangsInFlight(0x10000);
        }
        rangManager.Reset();
        rangManager.SetShadow(false);
    }
    rangManager.Message(message);
    SmartFriend::Message(message);
}

void RuvurozuZid::PreUpdate() {
    waistIK.Update(nullptr);
    chestIK.Update(nullptr);
    SmartFriend::PreUpdate();
    Companion_UpdateEyes(this, &eyeLookL, &eyeLookR);
    // Tried on each frame while the head is on target. No timer is kept here, since Attack itself
    // turns away calls that come too soon.
    if (!pInput && pTarget && lookAt.IsLookingAtTarget(0.2f)) {
        Attack();
    }
}

void RuvurozuZid::Attack() {
    // Tested before the base Attack, so waiting for a boomerang to be ready does not trigger the
    // base attack on each frame.
    if (!rangManager.IsReady(rangManager.GetNextSide())) {
        return;
    }
    SmartFriend::Attack();
    rangManager.Fire(targetPos - GetPos(), &targetPos);
}

void RuvurozuZid::PostUpdate() {
    RuvurozuZidDescriptor* d = GetDescriptor();
    // Runs before the hand nodes are read, so the hold matrices are built from the model as this
    // call leaves it.
    rangManager.UpdateAnimation(pModel);
    Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
    for (int s = 0; s < RuvurozuZidDescriptor::SIDES; s++) {
        Matrix& hold = holdMatrix[s];
        // Starts from the companion's own matrix, which remains the result when the hand node was
        // not found.
        hold = pLocalToWorld ? *pLocalToWorld : hold;
        const int node = d->rangNode[s];
        if (animation && node >= 0 && node < animation->GetNmbrOfNodes() && pLocalToWorld) {
            short n = (short)node;
            animation->CalculateMatrices(&hold, 1, &n, pLocalToWorld);
            *hold.Translation3() = pModel->GetNodeWorldPosition(node);
        }
        // Keeps the position's w at 1 whichever way the matrix was filled.
        hold.Translation3()->w = 1.0f;
        Matrix turn;
        // Both hands get a quarter turn of yaw. The left one is also rolled by half a turn, so the
        // two boomerangs are not held alike.
        turn.SetRotationYaw(kPi / 2.0f);
        if (s == 0) {
            Matrix rolled;
            rolled.RotateRoll(&turn, kPi);
            turn = rolled;
        }
        // Copied first because Multiply3x3 supplies only the rotation part and the translation has
        // to survive. A separate result also keeps hold intact while it is being read as an input.
        Matrix out = hold;
        out.Multiply3x3(&hold, &turn);
        hold = out;
    }
    rangManager.Update(&holdMatrix[0], &holdMatrix[1], &groundColour, false, true);
    if (animScript) {
        if (animScript->CheckEvent(RuvurozuZidDescriptor::EVENT_LEFT_FOOT)) {
            // The dust offset is fixed at 15 here, where the shooter reads his from the
            // descriptor. The first argument is false for the left foot and true for the right.
            AddFootEffect(false, 15.0f, 1.0f);
        }
        if (animScript->CheckEvent(RuvurozuZidDescriptor::EVENT_RIGHT_FOOT)) {
            AddFootEffect(true, 15.0f, 1.0f);
        }
    }
}
