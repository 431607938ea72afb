/*
 * Runs two walking-mech companions and the driver figures that ride on them. The descriptors read
 * ini lines, create the shared scripts and, in LoadDone, turn names into node, reference point and
 * anim handles, which each instance then uses to set up its look-at joints. On a frame, PreUpdate
 * aims, handles attacks and only then runs the base update, while PostUpdate animates and places
 * the driver. The driver follows the mech through SetAnim alone, so an anim started by another
 * route is not mirrored.
 */
#include "game/friends/companions/MechCompanions.h"

#include <cstdio>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/hits/Projectile.h"

namespace {

// Left then right, the order that fistPoint and punchSide use.
const char* const kFistPoints[2] = {"r_A321_SphereArmL03", "r_A321_SphereArmR03"};
const char* const kZidPrefix = "z_A321_";

int NodeOf(Animation* animation, const char* prefix, const char* name, const char* side) {
    return Companion_NodeIndex(animation, prefix, name, side);
}
QEAnim* Find(QEAnimScript* script, const char* name) { return Companion_FindAnim(script, name); }
void CopyName(char* out, int size, const char* in) { Companion_CopyName(out, size, in); }

bool IsAnyOf(int state, int a, int b, int c) { return state == a || state == b || state == c; }

} // namespace

// ------------------------------------------------------------ driver

void CompanionDriverType::Init() {
    badFile[0] = 0;
    pRefPointName = nullptr;
    pScript = nullptr;
    refPoint = -1;
}

// Returns true when the line held one of the driver's own keys, which lets a descriptor chain this
// after its base class with ||. The reference point name is kept as a pointer, not copied, so
// LoadDone has to use it up.
bool CompanionDriverType::LoadLine(QEIniLine* line) {
    if (line->IsField("driverBadFile")) {
        const char* name = nullptr;
        line->AsString(0, &name);
        CopyName(badFile, NAME_SIZE, name);
        return true;
    }
    if (line->IsField("attachDriverRefPoint")) {
        line->AsString(0, &pRefPointName);
        return true;
    }
    return false;
}

void CompanionDriverType::CreateGeometry() {
    // The !pScript test keeps a second call from replacing, and so leaking, a script already made.
    // Without a file name pScript stays null, and then no instance gets a driver.
    if (badFile[0] && !pScript) {
        pScript = QEAnimScript::Create(badFile, 0);
    }
}

void CompanionDriverType::LoadDone(Model* mech) {
    // With -1 the driver is still animated and drawn, but PostUpdate no longer places it. Because
    // the name is cleared afterwards, a second LoadDone would give -1.
    refPoint = mech && pRefPointName ? mech->GetRefPointIndex(pRefPointName) : -1;
    pRefPointName = nullptr;
}

void CompanionDriverType::Deinit() {
    if (pScript) {
        pScript->Destroy();
        pScript = nullptr;
    }
}

void CompanionDriver::CreateGeometry(const CompanionDriverType& type) {
    // The type's script serves here only as the source of the file name. Each mech gets a script
    // of its own, so two mechs of one type can play different anims.
    if (!type.pScript || pScript) {
        return;
    }
    pScript = QEAnimScript::Create(type.pScript->GetName(), 0);
    if (pScript) {
        pScript->SetAnim(pScript->GetAnim("idle01"), 1.0f, 0.0f, 0);
    }
}

void CompanionDriver::Deinit() {
    if (pScript) {
        pScript->Destroy();
        pScript = nullptr;
    }
}

void CompanionDriver::Mirror(QEAnim* anim, float speed, float tween, int flags) {
    if (!pScript) {
        return;
    }
    // The anim handed in belongs to the mech's script, so the driver's counterpart has to be
    // looked up by name. A null or nameless anim reaches SetAnim as null.
    QEAnim* own = anim && anim->name ? pScript->GetAnim(anim->name) : nullptr;
    pScript->SetAnim(own, speed, tween, flags);
}

void CompanionDriver::PostUpdate(const CompanionDriverType& type, Model* mech) {
    if (!pScript) {
        return;
    }
    pScript->Animate(pScript->GetAnimation(), -1);
    Model* body = pScript->GetModel();
    // The matrix is written straight into the body's own local-to-world, so the body must be told
    // that it changed. When the call fails the body keeps its earlier place.
    if (type.refPoint >= 0 && mech && body && mech->GetRefPointWorldMatrix(type.refPoint, body->GetLocalToWorld())) {
        body->SetLocalToWorldDirty();
    }
}

void CompanionDriver::Draw() {
    if (pScript && pScript->GetModel()) {
        pScript->GetModel()->Draw();
    }
}

bool MechCompanion_Message(SmartFriend* f, QEMessage* message) {
    if (message->id == HurtMessage::ID) {
        // The answer is written into the message itself, where the sender can read it once Message
        // returns.
        static_cast<HurtMessage*>(message)->soundID = VGDiruzoRadizu::ANSWER_SOUND;
        return true;
    }
    if (message->id == MSG_KNOCK) {
        f->SetState(SmartFriend::STATE_FLINCH);
        return true;
    }
    return false;
}

// ------------------------------------------------------------ fists

void VGDiruzoRadizuDescriptor::Init() {
    SmartFriendDescriptor::Init();
    driver.Init();
    waistNode = cannonNode = -1;
    for (int s = 0; s < SIDES; s++) {
        fistPoint[s] = -1;
        punchAnim[s] = nullptr;
    }
}

bool VGDiruzoRadizuDescriptor::LoadLine(QEIniLine* line) {
    // Evaluation stops at the first taker, so a key that the base class accepts never reaches the
    // driver.
    return SmartFriendDescriptor::LoadLine(line) || driver.LoadLine(line);
}

void VGDiruzoRadizuDescriptor::CreateGeometry() {
    SmartFriendDescriptor::CreateGeometry();
    driver.CreateGeometry();
}

void VGDiruzoRadizuDescriptor::LoadDone() {
    SmartFriendDescriptor::LoadDone();
    driver.LoadDone(pModel);
    char prefix[80];
    // A prefix of "A321" gives "z_A321_". The buffer holds 79 characters and the terminator, so a
    // prefix longer than 76 characters loses the closing underscore first and then its own tail.
    snprintf(prefix, sizeof(prefix), "z_%s_", pCharacterPrefix ? pCharacterPrefix : "A152");
    waistNode = NodeOf(pAnimation, prefix, "Waist", "");
    cannonNode = NodeOf(pAnimation, prefix, "Cannon", "");
    const char* anims[SIDES] = {"PunchLeft", "PunchRight"};
    for (int s = 0; s < SIDES; s++) {
        fistPoint[s] = pModel ? pModel->GetRefPointIndex(kFistPoints[s]) : -1;
        punchAnim[s] = Find(pAnimScript, anims[s]);
    }
}

void VGDiruzoRadizuDescriptor::Deinit() {
    driver.Deinit();
    SmartFriendDescriptor::Deinit();
}

void VGDiruzoRadizu::Init() {
    SmartFriend::Init();
    punchSide = 0;
    waistIK = {};
    // Clearing alone would leave node 0, which is a real index, so -1 stands for "no node" until
    // LoadDone.
    waistIK.node = -1;
    cannonLook = {};
    cannonLook.node = -1;
    driver.Init();
    fistCentre = QEVector(0.0f, 0.0f, 0.0f);
}

void VGDiruzoRadizu::CreateGeometry() {
    SmartFriend::CreateGeometry();
    driver.CreateGeometry(GetDescriptor()->driver);
}

void VGDiruzoRadizu::LoadDone() {
    SmartFriend::LoadDone();
    VGDiruzoRadizuDescriptor* d = GetDescriptor();
    waistIK.Init(pModel, d->waistNode);
    waistIK.speed = 3.0f;
    // A quarter turn (pi/2) of yaw and no pitch: the waist turns but does not lean.
    waistIK.maxYaw = 1.570796f;
    waistIK.maxPitch = 0.0f;
    waistIK.followFactor = 0.5f;
    waistIK.pLeader = &lookAt;
    // Init is given NLSTYLE_MODEL and the style is switched only afterwards, so later updates run
    // with NLSTYLE_NODE_FRAME. Passing the final style to Init would change what Init works with.
    cannonLook.Init(pModel, d->cannonNode, NLSTYLE_MODEL);
    cannonLook.style = NLSTYLE_NODE_FRAME;
    cannonLook.speed = 10.0f;
    // About -78 to 90 degrees, the same on both axes.
    cannonLook.minYaw = cannonLook.minPitch = -1.36591f;
    cannonLook.maxYaw = cannonLook.maxPitch = 1.570796f;
}

void VGDiruzoRadizu::Deinit() {
    SmartFriend::Deinit();
    driver.Deinit();
}

void VGDiruzoRadizu::Draw() {
    if ((flags & PROPFLAG_VISIBLE) && !HeldByCutscene()) {
        driver.Draw();
    }
    // Friend's Draw is called by name, so any override in SmartFriend is bypassed.
    Friend::Draw();
}

void VGDiruzoRadizu::Message(QEMessage* message) {
    // The result is ignored on purpose of order alone: the base class sees every message, a hurt
    // with its sound already filled in and a knock with the state already set to flinch.
    MechCompanion_Message(this, message);
    SmartFriend::Message(message);
}

void VGDiruzoRadizu::SetAnim(QEAnim* anim, float tweenTime, float speed, bool restart) {
    SmartFriend::SetAnim(anim, tweenTime, speed, restart);
    // Mirror takes speed before tween time, the reverse of this method. Both are floats, so a swap
    // would compile without complaint.
    driver.Mirror(anim, speed, tweenTime, restart ? QEAnimScript::RESTART : 0);
}

bool VGDiruzoRadizu::Engaged() const {
    // In other states, such as a flinch, the waist gets no target and no new punch starts, even
    // with an enemy in reach.
    return pTarget && IsAnyOf(GetState(), STATE_IDLE, STATE_FOLLOW, STATE_BACKTRACK);
}

void VGDiruzoRadizu::PreUpdate() {
    // Read once, before the base update can change state or target, so the waist and the punch
    // test below agree within the frame.
    const bool bEngaged = Engaged();
    waistIK.Update(bEngaged ? &targetPos : nullptr);
    cannonLook.Update(pLookTarget);
    // Every frame of the punch: a prop that stays in the fist is punched
    // again on each one.
    if (bAttacking) {
        PunchSphereCollideCheck();
    }
    // Comes after the sphere check, so a punch started here is first tested for hits on a later
    // frame. An enemy 400 units away is left alone, one at 300 is punched. A set pInput holds
    // automatic punches back.
    if (!pInput && !bAttacking && bEngaged && targetPos.IsNear(GetPos(), PUNCH_RANGE)) {
        Attack();
    }
    SmartFriend::PreUpdate();
}

void VGDiruzoRadizu::PostUpdate() { driver.PostUpdate(GetDescriptor()->driver, pModel); }

void VGDiruzoRadizu::Attack() {
    SmartFriend::Attack();
    // Flipped before use: Init leaves 0, so the first punch gets 1 - 0 = 1 (right) and the next 1
    // - 1 = 0 (left). The value must then stand for the whole punch, because
    // PunchSphereCollideCheck picks its fist by it.
    punchSide = 1 - punchSide;
    SetAttackAnim(GetDescriptor()->punchAnim[punchSide], 0.2f);
}

void VGDiruzoRadizu::PunchSphereCollideCheck() {
    const int point = GetDescriptor()->fistPoint[punchSide == 1 ? 1 : 0];
    if (!pModel || point < 0) {
        return;
    }
    fistCentre = pModel->GetRefPointWorldPosition(point);
    const float radius = pModel->GetRefPointRadius(point);
    QECollisionResult results[10];
    for (QECollisionResult& r : results) {
        r.Init();
    }
    int n;
    {
        // The helper lives only inside this inner block, so its hold on the mech's own collision
        // info ends before any message is sent.
        QECollisionTempDisableHelper self(&collisionInfo, false);
        // The array limits one check to ten results.
        n = QECollision_SphereCollide(fistCentre, radius, results, 10,
                                      (QECollisionMode)(QECOLLISION_MODE_STATIC | QECOLLISION_MODE_DYNAMIC), 0);
    }
    for (int i = 0; i < n; i++) {
        QEProp* prop = results[i].GetProp();
        if (!prop || prop == this) {
            continue;
        }
        // The null test matters: without it, a prop with no descriptor would match an unset
        // gb.pIceCrystalDesc and be shattered.
        if (gb.pIceCrystalDesc && prop->pDescriptor == gb.pIceCrystalDesc) {
            QEMessage shatter;
            shatter.id = MSG_SHATTER;
            prop->Message(&shatter);
            continue;
        }
        RadizuPunchMsg punch;
        punch.pPuncher = this;
        // The message carries addresses, not copies. pResult points into the local results array,
        // so a receiver must finish with it before Message returns.
        punch.pHitPos = &fistCentre;
        punch.radius = radius;
        punch.hitType = PUNCH_TYPE;
        punch.hitSound = PUNCH_VALUE;
        punch.pResult = &results[i];
        prop->Message(&punch);
    }
}

// ------------------------------------------------------------ shooter

void VGZidRadizuDescriptor::Init() {
    SmartFriendDescriptor::Init();
    projectile[0] = 0;
    driver.Init();
    // Set before any ini line is read, so an "attackDelay" line overrides it.
    attackDelay = DEFAULTATTACKDELAY;
    for (int s = 0; s < SIDES; s++) {
        forearmNode[s] = handNode[s] = -1;
        shootAnim[s] = nullptr;
    }
    pelvisNode = -1;
}

bool VGZidRadizuDescriptor::LoadLine(QEIniLine* line) {
    if (SmartFriendDescriptor::LoadLine(line) || driver.LoadLine(line)) {
        return true;
    }
    if (line->IsField("projectile")) {
        const char* name = nullptr;
        line->AsString(0, &name);
        // Copied because each mech reads the name later, in its own LoadDone.
        CopyName(projectile, NAME_SIZE, name);
        return true;
    }
    if (line->IsField("attackDelay")) {
        line->AsFloat(0, &attackDelay);
        return true;
    }
    return false;
}

void VGZidRadizuDescriptor::CreateGeometry() {
    SmartFriendDescriptor::CreateGeometry();
    driver.CreateGeometry();
}

void VGZidRadizuDescriptor::LoadDone() {
    SmartFriendDescriptor::LoadDone();
    driver.LoadDone(pModel);
    const char* sides[SIDES] = {"_L", "_R"};
    const char* anims[SIDES] = {"shoot_left", "shoot_right"};
    for (int s = 0; s < SIDES; s++) {
        forearmNode[s] = NodeOf(pAnimation, kZidPrefix, "Forearm", sides[s]);
        handNode[s] = NodeOf(pAnimation, kZidPrefix, "Hand", sides[s]);
        shootAnim[s] = Find(pAnimScript, anims[s]);
    }
    pelvisNode = NodeOf(pAnimation, kZidPrefix, "Pelvis", "");
}

void VGZidRadizuDescriptor::Deinit() {
    driver.Deinit();
    SmartFriendDescriptor::Deinit();
}

void VGZidRadizu::Init() {
    SmartFriend::Init();
    pelvisIK = {};
    pelvisIK.node = -1;
    for (NodeLookAt& f : forearmLook) {
        f = {};
        f.node = -1;
    }
    driver.Init();
    for (QEProp*& p : projectiles) {
        p = nullptr;
    }
    currentProjectile = 0;
    shootSide = 0;
    attackTimer = 0.0f;
}

void VGZidRadizu::CreateGeometry() {
    SmartFriend::CreateGeometry();
    driver.CreateGeometry(GetDescriptor()->driver);
}

void VGZidRadizu::LoadDone() {
    SmartFriend::LoadDone();
    VGZidRadizuDescriptor* d = GetDescriptor();
    QESceneManager* scene = QESceneManager::GetInstance();
    for (QEProp*& p : projectiles) {
        p = nullptr;
        if (scene && d->projectile[0]) {
            // The scene gets the slot's address and fills it later. Until then the slot is null,
            // which SlotReady reports as not ready.
            scene->CreatePropDeferred(d->projectile, &p);
        }
    }
    pelvisIK.Init(pModel, d->pelvisNode);
    pelvisIK.speed = 3.0f;
    pelvisIK.maxYaw = 1.570796f;
    pelvisIK.maxPitch = 0.0f;
    pelvisIK.followFactor = 0.5f;
    pelvisIK.pLeader = &lookAt;
    for (int s = 0; s < VGZidRadizuDescriptor::SIDES; s++) {
        NodeLookAt& f = forearmLook[s];
        f.Init(pModel, d->forearmNode[s], NLSTYLE_NODE_FRAME);
        f.speed = 10.0f;
        // Yaw is pinned to 0, so a forearm only pitches, up to a quarter turn either way. Sideways
        // aim has to come from the pelvis.
        f.minYaw = f.maxYaw = 0.0f;
        f.minPitch = -1.570796f;
        f.maxPitch = 1.570796f;
    }
}

void VGZidRadizu::Deinit() {
    // Withdrawn first, so that no pending creation can write into a slot of a companion that is
    // gone.
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        for (QEProp*& p : projectiles) {
            scene->CancelPropDeferred(&p);
        }
    }
    SmartFriend::Deinit();
    driver.Deinit();
}

void VGZidRadizu::Draw() {
    Friend::Draw();
    if ((flags & PROPFLAG_VISIBLE) && !HeldByCutscene()) {
        driver.Draw();
    }
}

void VGZidRadizu::Message(QEMessage* message) {
    MechCompanion_Message(this, message);
    SmartFriend::Message(message);
}

void VGZidRadizu::SetAnim(QEAnim* anim, float tweenTime, float speed, bool restart) {
    SmartFriend::SetAnim(anim, tweenTime, speed, restart);
    driver.Mirror(anim, speed, tweenTime, restart ? QEAnimScript::RESTART : 0);
}

// Looks only at the slot whose turn it is: while that projectile is in flight nothing is fired,
// even if the other five are idle. The cast requires the "projectile" ini name to create a
// Projectile.
bool VGZidRadizu::SlotReady() const {
    const QEProp* p = projectiles[currentProjectile];
    return p && static_cast<const Projectile*>(p)->state != PROJECTILE_FIRE;
}

QEVector3 VGZidRadizu::HandPos(int side) {
    const int node = GetDescriptor()->handNode[side];
    Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
    if (!animation || node < 0 || node >= animation->GetNmbrOfNodes() || !pLocalToWorld) {
        return GetPos();
    }
    Matrix hand;
    short n = (short)node;
    // Computes the matrix of this one node and returns its translation. The range test above keeps
    // a bad index out of the skeleton.
    animation->CalculateMatrices(&hand, 1, &n, pLocalToWorld);
    return *hand.Translation3();
}

void VGZidRadizu::PreUpdate() {
    QEVector3* target = pTarget ? &targetPos : nullptr;
    pelvisIK.Update(target);
    forearmLook[0].Update(target);
    forearmLook[1].Update(target);
    attackTimer -= gUpdateTimeDelta;
    // Clamped at 0. With a delay of 0.25 and frames of 0.1 the timer reads 0.15, 0.05, then 0, so
    // the third frame after a shot may fire again.
    attackTimer = attackTimer > 0.0f ? attackTimer : 0.0f;
    if (!pInput && pTarget && !bAttacking && GetState() != STATE_FLINCH && SlotReady() &&
        pelvisIK.IsLookingAtTarget(0.2f) && forearmLook[0].IsLookingAtTarget(0.3f) && attackTimer <= 0.0f) {
        Attack();
    }
    SmartFriend::PreUpdate();
}

void VGZidRadizu::PostUpdate() { driver.PostUpdate(GetDescriptor()->driver, pModel); }

// The delay restarts and the hand changes even if the slot turns out not to be ready. In that case
// the anim plays without a shot and the same slot stays next in turn.
void VGZidRadizu::Attack() {
    SmartFriend::Attack();
    attackTimer = GetDescriptor()->attackDelay;
    shootSide = 1 - shootSide;
    SetAttackAnim(GetDescriptor()->shootAnim[shootSide], 0.2f);
    if (!SlotReady()) {
        return;
    }
    // The shot leaves the shooting hand for targetPos; then the next slot.
    Projectile* shot = static_cast<Projectile*>(projectiles[currentProjectile]);
    shot->StartFireAtTarget(HandPos(shootSide), targetPos, true);
    // Runs 0 to 5 and then wraps to 0, moving on only after a launch.
    currentProjectile = (currentProjectile + 1) % PROJECTILES;
}
