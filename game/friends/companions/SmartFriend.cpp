/*
 * Gives the companions their shared settings, per-frame work and message handling. The descriptor
 * reads ini lines, and its LoadDone turns names into node indices and anim pointers that the props
 * then use. PreUpdate picks the nearest visible enemy into pTarget, chooses a look point from that
 * enemy or the hero, and turns a player's presses into Attack. Update advances the upper-body
 * attack and clears bAttacking when its anim ends, which lets a queued press through. Messages
 * change mode, waitCount and the platform fields, which hold the companion back or let it go on.
 */
#include "game/friends/companions/SmartFriend.h"

#include <cmath>
#include <cstdio>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/input/PXInput.h"
#include "framework/PXProperty.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/props/base/GameProp.h"
#include "game/props/mission/RadizuCoopObjective.h"

namespace {

// The empty names keep places 0 to 3 for the subclasses' own events, so that the look-at switches
// land on 4 and 5, the values of EVENT_LOOK_ON and EVENT_LOOK_OFF.
const char* const kBaseEvents[] = {"", "", "", "", "enableLookAt", "disableLookAt", nullptr};

QEAnim* Find(QEAnimScript* script, const char* name) { return Companion_FindAnim(script, name); }

QEAnim* FindEither(QEAnimScript* script, const char* name, const char* fallback) {
    QEAnim* a = Find(script, name);
    return a ? a : Find(script, fallback);
}

int NodeOf(Animation* animation, const char* name) { return Companion_NodeIndex(animation, name, "", ""); }

} // namespace

int Companion_NodeIndex(Animation* animation, const char* a, const char* b, const char* c) {
    if (!animation || !a) {
        return -1;
    }
    // snprintf cuts the joined name at 159 characters, and the lookup then uses the cut name.
    char name[160];
    snprintf(name, sizeof(name), "%s%s%s", a, b, c);
    return animation->GetNodeIndex(name);
}

QEAnim* Companion_FindAnim(QEAnimScript* script, const char* name) {
    return script && name ? script->GetAnim(name) : nullptr;
}

void Companion_CopyName(char* out, int size, const char* in) { snprintf(out, (size_t)size, "%s", in ? in : ""); }

// ------------------------------------------------------------ descriptor

void SmartFriendDescriptor::Init() {
    FriendDescriptor::Init();
    rangHitPhrase.Init("rangHitPhrase");
    pLookNodeName = pAimNodeName = nullptr;
    lookNode = aimNode = -1;
    MaxLookAtYaw = 1.570796f;
    AttackRange = 700.0f;
    moveSpeed = 600.0f;
    jumpHeight = 238.104f;
    // Launch speed from v squared = 2gh: the default height 238.104 gives about 1133.9. LoadDone
    // works it out again, because the ini may change jumpHeight.
    jumpSpeed = std::sqrt(2.0f * GRAVITY * jumpHeight);
    swimDepth = 27.5f;
    bCanBackTrack = true;
    nearCheckpointDist = 100.0f;
    waitDist = 600.0f;
    resumeDist = 400.0f;
    chaseDist = 800.0f;
    multiplierDist = 1000.0f;
    bCheckNextWaypointHeight = bCheckPathIsClear = false;
    bCanJump = true;
    bCanCower = false;
    bCanBeAttackedOnPlatform = true;
    bCanCatchUp = true;
    bStopOnContact = false;
    bouancyHeight = 100.0f;
    PropSearchMask = PROP_Enemy;
    chatterGroup = 2;
    for (QEAnim*& a : anims) {
        a = nullptr;
    }
}

bool SmartFriendDescriptor::LoadLine(QEIniLine* line) {
    // The base and the phrase get the line first, so a key they accept never reaches the fields
    // below.
    if (FriendDescriptor::LoadLine(line) || rangHitPhrase.LoadLine(line)) {
        return true;
    }
    if (line->IsField("lookNode")) {
        line->AsString(0, &pLookNodeName);
        return true;
    }
    if (line->IsField("aimNode")) {
        line->AsString(0, &pAimNodeName);
        return true;
    }
    // The table holds addresses of this object's members, so it is built on each call. A new float
    // setting needs a row here and a default in Init.
    const struct {
        const char* key;
        f32* value;
    } floats[] = {
        {"MaxLookAtYaw", &MaxLookAtYaw},
        {"AttackRange", &AttackRange},
        {"moveSpeed", &moveSpeed},
        {"jumpHeight", &jumpHeight},
        {"swimDepth", &swimDepth},
        {"nearCheckpointDist", &nearCheckpointDist},
        {"waitDist", &waitDist},
        {"resumeDist", &resumeDist},
        {"chaseDist", &chaseDist},
        {"multiplierDist", &multiplierDist},
        {"bouancyHeight", &bouancyHeight},
    };
    for (const auto& f : floats) {
        if (line->IsField(f.key)) {
            line->AsFloat(0, f.value);
            return true;
        }
    }
    const struct {
        const char* key;
        bool* value;
    } bools[] = {
        {"bCanBackTrack", &bCanBackTrack},
        {"bCheckNextWaypointHeight", &bCheckNextWaypointHeight},
        {"bCheckPathIsClear", &bCheckPathIsClear},
        {"bCanJump", &bCanJump},
        {"bCanCower", &bCanCower},
        {"bCanBeAttackedOnPlatform", &bCanBeAttackedOnPlatform},
        {"bCanCatchUp", &bCanCatchUp},
    };
    for (const auto& b : bools) {
        if (line->IsField(b.key)) {
            line->AsBool(0, b.value);
            return true;
        }
    }
    if (line->IsField("chatterGroup")) {
        line->AsInt(0, &chatterGroup);
        return true;
    }
    // The parser writes an int, and the mask is copied only when the key matched, so other lines
    // leave the default PROP_Enemy in place.
    int mask = 0;
    if (PropTypes_LoadLine(line, "PropSearchMask", &mask)) {
        PropSearchMask = (u32)mask;
        return true;
    }
    return false;
}

const char* const* SmartFriendDescriptor::CodeEvents() const { return kBaseEvents; }

void SmartFriendDescriptor::LoadDone() {
    FriendDescriptor::LoadDone();
    // The names must be resolved before the next statement clears them. A name that was never
    // given is null and yields -1, which Update reads as "no aim node".
    lookNode = NodeOf(pAnimation, pLookNodeName);
    aimNode = NodeOf(pAnimation, pAimNodeName);
    pLookNodeName = pAimNodeName = nullptr; // the ini image goes after loading
    // A negative height would make no real launch speed.
    jumpSpeed = std::sqrt(2.0f * GRAVITY * (jumpHeight > 0.0f ? jumpHeight : 0.0f));
    QEAnimScript* s = pAnimScript;
    // An anim found under neither name stays null in the table, so code that takes one from anims
    // has to allow for null, as SetAttackAnim does.
    anims[ANIM_IDLE] = FindEither(s, "relaxIdle", "idle01");
    anims[ANIM_IDLE2] = Find(s, "idle02");
    anims[ANIM_IDLE3] = Find(s, "idle03");
    anims[ANIM_RUN] = FindEither(s, "run00", "run");
    anims[ANIM_SKID] = Find(s, "skid");
    anims[ANIM_SKID_RECOVER] = Find(s, "skidRecover");
    anims[ANIM_TURN_L] = Find(s, "Turn_L");
    anims[ANIM_TURN_R] = Find(s, "Turn_R");
    anims[ANIM_FLINCH] = FindEither(s, "Flinch", "skidRecover");
    anims[ANIM_JUMP] = FindEither(s, "jump", "JumpEntry");
    anims[ANIM_JUMP_LOOP] = Find(s, "JumpLoop");
    anims[ANIM_JUMP_LAND] = FindEither(s, "JumpLand", "JumpExit");
    anims[ANIM_SWIM] = Find(s, "SurfaceSwim");
    anims[ANIM_SWIM_IDLE] = Find(s, "SurfaceSwimIdle");
    anims[ANIM_COWER] = Find(s, "CowerLoop");
    if (s) {
        // CodeEvents is virtual, so this numbers the subclass's events although the call sits in
        // the base. The cast only suits the parameter type.
        s->InitEvents(const_cast<const char**>(CodeEvents()));
    }
    colObjDesc.maxIterations = 3;
    colObjDesc.floor.threshold = 0.5f;
}

void SmartFriendDescriptor::Deinit() {
    rangHitPhrase.Deinit();
    FriendDescriptor::Deinit();
}

// ------------------------------------------------------------ lifecycle

void SmartFriend::Init() {
    Friend::Init();
    bCutsceneDriven = false;
    mode = MODE_ESCORT;
    pathId = patrolPathId = -1;
    objectiveID = 0;
    controllerPropID = -1;
    pathIter.Init();
    // A null segment is what HasPath tests, so the companion counts as having no path until one is
    // found.
    pathIter.pSegment = nullptr;
    pathIter.index = 0;
    pathIter.bBiDirectional = pathIter.bBounce = pathIter.bReversed = false;
    backIter = pathIter;
    bWaypointBlocked = bPathBlocked = bStuck = bSwimming = bContact = false;
    stuckTimer = 0.0f;
    stuckPos = moveTarget = targetPos = lookPoint = QEVector(0.0f, 0.0f, 0.0f);
    jumpDrive = 1.0f;
    bJumpLaunched = false;
    pTarget = nullptr;
    pLookTarget = nullptr;
    pInput = nullptr;
    bAttacking = bAttackQueued = false;
    waitCount = 0;
    platformPoint = -1;
    bPlatformArrived = bPhraseToggle = false;
    pAttackPhrase = nullptr;
    sightRays = 0;
    lookAt = {};
    lookAt.node = -1;
    // A null pTemplate stands for an upper body that was never set up. LoadDone skips the setup
    // without an animScript, and Deinit, Update and SetAttackAnim test this field before they use
    // the script.
    upperBody.pTemplate = nullptr;
    upperBody.pModel = nullptr;
    phrasePlayer.Init(&GetDescriptor()->rangHitPhrase);
    InitStateTable();
}

bool SmartFriend::LoadLine(QEIniLine* line) {
    if (Friend::LoadLine(line)) {
        return true;
    }
    const struct {
        const char* key;
        s32* value;
    } ints[] = {
        {"pathId", &pathId},
        {"patrolPathId", &patrolPathId},
        {"objectiveID", &objectiveID},
        {"ControllerPropID", &controllerPropID},
    };
    for (const auto& i : ints) {
        if (line->IsField(i.key)) {
            line->AsInt(0, i.value);
            return true;
        }
    }
    return line->IsField("ChatterPropID"); // read; no effect
}

void SmartFriend::LoadDone() {
    Friend::LoadDone();
    SmartFriendDescriptor* d = GetDescriptor();
    lookAt.Init(pModel, d->lookNode);
    lookAt.maxYaw = d->MaxLookAtYaw;
    if (animScript) {
        upperBody.Init(animScript, pModel);
    }
    shadow.Init(pModel, 500.0f, nullptr, 500.0f, nullptr);
}

void SmartFriend::Deinit() {
    shadow.Deinit();
    if (upperBody.pTemplate) {
        upperBody.Deinit();
    }
    // Done without looking at the broadcast flag that Deactivate tests, so that the attack manager
    // is not left holding a pointer to this prop.
    gAttackManager.RemoveAttackObject(this);
    phrasePlayer.Deinit();
    stateMachine.Deinit();
    Friend::Deinit();
}

void SmartFriend::Resolve() {
    Friend::Resolve();
    ResetPath();
    SetState(STATE_IDLE);
    if (QEProp* controller = QESceneManager::PropResolver_Resolve(controllerPropID)) {
        defaultFlags |= INITFLAG_CONTROLLED;
        RegisterMsg reg;
        reg.pProp = this;
        controller->Message(&reg);
    }
    PXProperty* phrase = GetDescriptor()->propertySet.Find("AttackPhrase");
    // Attack casts this pointer to PhrasePlayerProperty without a further test, so a property of
    // the right name but another class is treated as absent.
    pAttackPhrase = phrase && phrase->GetClassInfo() == &PhrasePlayerProperty::classInfo ? phrase : nullptr;
}

void SmartFriend::Reset() {
    SmartFriendDescriptor* d = GetDescriptor();
    KillIceCrystals(GetPos(), 2.0f * d->Radius());
    Friend::Reset();
    bWaypointBlocked = bPathBlocked = bContact = bAttacking = bAttackQueued = bSwimming = false;
    jumpDrive = 1.0f;
    ResetPath();
    SetState(STATE_IDLE);
    // The starting mode follows the initial flags and not the current ones: a companion placed
    // with functioning off stays put until PROPFLAG_MSG_FUNCTION_ON arrives. Clearing waitCount
    // below also drops any "Wait" still outstanding.
    mode = (defaultFlags & PROPFLAG_FUNCTIONING) ? MODE_ESCORT : MODE_STAY;
    waitCount = 0;
    platformPoint = -1;
    bPlatformArrived = false;
    if (!(defaultFlags & PROPFLAG_ENABLED)) {
        Disable();
    }
    phrasePlayer.Reset();
}

void SmartFriend::Activate() {
    Friend::Activate();
    CharacterDescriptor* d = GetDescriptor();
    // Only types with this flag are entered as something to attack; Deactivate tests the same flag
    // to take them out again.
    if (d->HasFlag(CHARACTER_FLAG_BROADCAST_ATTACK)) {
        gAttackManager.AddAttackObject(this, (AttackPriority)d->attackPriority, ATTACK_AREA_POINT, nullptr, 0);
    }
}

void SmartFriend::Deactivate() {
    Friend::Deactivate();
    if (GetDescriptor()->HasFlag(CHARACTER_FLAG_BROADCAST_ATTACK)) {
        gAttackManager.RemoveAttackObject(this);
    }
}

void SmartFriend::SetState(int state, bool bForce) {
    // The clock restarts on every call, an unforced one included, before the state machine sees
    // the request.
    StateTime() = 0.0f;
    stateMachine.SetState(this, state, bForce);
}

// ------------------------------------------------------------ frame

void SmartFriend::Update() {
    if (!(flags & PROPFLAG_UPDATING)) {
        return;
    }
    Friend::Update();
    if (pInput) {
        // While a player steers the companion, the hero's prop is moved to the companion's
        // position every frame, so code that asks where the hero is gets this place. Only the
        // translation changes; the hero keeps his rotation.
        if (QEProp* hero = gb.pHeroInterface ? gb.pHeroInterface->GetProp() : nullptr) {
            if (hero->pLocalToWorld) {
                const QEVector3 p = GetPos();
                *hero->pLocalToWorld->Translation3() = QEVector(p.x, p.y, p.z);
                hero->pLocalToWorld->Translation3()->w = 1.0f;
            }
        }
        UpdateCameraInfo();
    }
    if (bAttacking && upperBody.pTemplate) {
        // Without an aim node the script still runs, unapplied, so that its
        // end clears the attack and its events fire.
        const int node = GetDescriptor()->aimNode;
        upperBody.Animate(node >= 0 ? upperBody.pAnimation : nullptr, node);
        UpperBodyEvents();
        // WRAPPED counts as an end too, so a looping anim gives one pass per attack and cannot
        // hold bAttacking for good.
        if (upperBody.current.flags & (QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED)) {
            bAttacking = false;
        }
    } else if (bAttacking && !upperBody.pTemplate) {
        bAttacking = false; // no script at all: nothing can play
    }
    // Cleared after Friend::Update, so a contact reported before this call is still set while the
    // base runs. It has to be reported again to count in the next frame.
    bContact = false;
    phrasePlayer.Update();
}

void SmartFriend::PreUpdate() {
    QEVector3 centre = collision.position.ToVector3();
    collision.PerformPushOut(&centre);
    // The search comes before the look target, because UpdateLookTarget reads the pTarget and
    // targetPos found here.
    FindTarget();
    // In a cutscene pLookTarget keeps the point set by PXT_MSG_PROP_LOOK_UPDATE; choosing one here
    // would overwrite it.
    if (!bCutsceneDriven) {
        UpdateLookTarget();
    }
    if (animScript) {
        if (animScript->CheckEvent(SmartFriendDescriptor::EVENT_LOOK_ON)) {
            lookAt.bEnabled = true;
        }
        // Tested after the "on" event, so when both fire in one frame the look-at ends up off.
        if (animScript->CheckEvent(SmartFriendDescriptor::EVENT_LOOK_OFF)) {
            lookAt.bEnabled = false;
        }
    }
    lookAt.Update(pLookTarget);
    if (pInput) {
        if (ShouldAttack()) {
            Attack();
        }
        if (pInput->WasPressed(ZU_ACTION)) {
            // The id is resolved at each press, so a change through MSG_SET_OBJECTIVE_ID takes
            // effect at once, and an id that resolves to nothing makes the press do nothing.
            if (QEProp* objective = QESceneManager::PropResolver_Resolve(objectiveID)) {
                QEMessage m;
                m.id = MSG_OBJECTIVE_ACTION;
                objective->Message(&m);
            }
        }
    }
}

// Collects answers from the props in range, then tries them from nearest to farthest until one is
// in sight, so rays are spent only as far as needed. With a range of 700, an enemy at 200 behind a
// wall, a main attacker at 350 and a visible enemy at 500, the one at 500 is chosen after two
// rays. When none qualifies, pTarget is null and targetPos keeps its old value.
void SmartFriend::FindTarget() {
    SmartFriendDescriptor* d = GetDescriptor();
    pTarget = nullptr;
    QESceneManager* scene = QESceneManager::GetInstance();
    if (!scene) {
        return;
    }
    TargetRequestMsg request;
    request.InitRang(nullptr, nullptr, false);
    QEVector3 pos = GetPos();
    scene->SendMessage(&request, d->PropSearchMask, false, &pos, d->AttackRange, true);
    const int count = (int)request.answers.GetCount();
    for (int i = 0; i < count; i++) {
        // From here on flags[0] means "not tried yet"; each pass of the loop below clears one,
        // which is what makes the loop end.
        request.answers.GetItem(i).flags[0] = 1;
    }
    // Without a model it looks from its collision sphere's centre.
    const QEVector3 eye = pModel ? pModel->GetWorldCentre() : pos + QEVector(0.0f, d->colObjDesc.heightOffset, 0.0f);
    const float rangeSq = d->AttackRange * d->AttackRange;
    for (;;) {
        int best = -1;
        float bestSq = rangeSq;
        for (int i = 0; i < count; i++) {
            TargetRequestMsg::TargetNode& n = request.answers.GetItem(i);
            const float sq = (n.pos - pos).MagSquared();
            // The comparison is strict: an enemy exactly at AttackRange is left out, and of two at
            // the same distance the earlier answer wins.
            if (n.flags[0] && sq < bestSq) {
                best = i;
                bestSq = sq;
            }
        }
        if (best < 0) {
            return;
        }
        TargetRequestMsg::TargetNode& n = request.answers.GetItem(best);
        n.flags[0] = 0;
        if (n.flags[1]) {
            continue; // a main attacker is the hero's to fight
        }
        QECollisionResult hit;
        hit.Init();
        sightRays++;
        bool bBlocked;
        {
            // The ray starts inside the companion, so its own collision is off for the test; the
            // inner block ends the helper's life right after the ray. A hit on the candidate
            // itself counts as seen. Sight is tested to pos2, while the distance and targetPos use
            // pos.
            QECollisionTempDisableHelper self(&collisionInfo, false);
            bBlocked = QECollision_RayCollide(eye, n.pos2, &hit, QECOLLISION_MODE_ALL, 0) && hit.hit &&
                       hit.GetProp() != n.pProp;
        }
        if (bBlocked) {
            continue;
        }
        pTarget = n.pProp;
        targetPos = n.pos;
        return;
    }
}

void SmartFriend::UpdateLookTarget() {
    if (pTarget) {
        pLookTarget = &targetPos;
        return;
    }
    pLookTarget = nullptr;
    // A steered companion does not look at the hero, whose prop Update keeps at the companion's
    // own position.
    if (pInput || !gb.pHeroInterface || !pLocalToWorld) {
        return;
    }
    const QEVector3 head = gb.pHeroInterface->GetHeadPos();
    const QEVector3 pos = GetPos();
    // Forward is minus Z, as the velocity in UpdateAttackRequest shows, so a positive distance
    // along Z means the head is behind. Only an idle companion looks back at it.
    const bool bBehind = head.SignedDistanceToPlane(pos, *pLocalToWorld->ZAxis3()) > 0.0f;
    if (GetState() != STATE_IDLE && bBehind) {
        return;
    }
    // LOOK_DIST_SQ is 2000 squared. The head position is copied to a member because pLookTarget
    // outlives this call.
    if ((head - pos).MagSquared() < LOOK_DIST_SQ) {
        lookPoint = head;
        pLookTarget = &lookPoint;
    }
}

// A press during an attack is remembered and answered once bAttacking clears, without a new press.
// Presses do not add up: three during one attack give one more. Nothing here clears bAttackQueued;
// Attack does that.
bool SmartFriend::ShouldAttack() {
    if (!pInput) {
        return false;
    }
    const bool bPressed = pInput->WasPressed(ZU_THROW);
    if (!bPressed && !bAttackQueued) {
        return false;
    }
    if (bAttacking) {
        bAttackQueued = true;
        return false;
    }
    return true;
}

// The first call activates the phrase and sets the toggle. A later call only clears the toggle,
// and only once the player reports a negative phraseIndex or there is no player; the call after
// that activates the phrase again.
void SmartFriend::Attack() {
    bAttackQueued = false;
    if (!pAttackPhrase) {
        return;
    }
    if (!bPhraseToggle) {
        // The property belongs to the descriptor, which companions of one type share, so the
        // helper sets this companion as the one meant.
        PropertyContextHelper context(this);
        pAttackPhrase->Command(PhrasePlayerProperty::CMD_ACTIVATE);
        bPhraseToggle = true;
        return;
    }
    PropertyContextHelper context(this);
    PhrasePlayer* player = static_cast<PhrasePlayerProperty*>(pAttackPhrase)->GetPlayer();
    if (!player || player->phraseIndex < 0) {
        bPhraseToggle = false;
    }
}

void SmartFriend::SetAttackAnim(QEAnim* anim, float tween) {
    // Without a script or an anim bAttacking is left alone, since no anim would be playing whose
    // end could clear it in Update.
    if (!upperBody.pTemplate || !anim) {
        return;
    }
    upperBody.SetAnim(anim, 1.0f, tween, QEAnimScript::RESTART);
    bAttacking = true;
}

void SmartFriend::SetInput(PXInput* input) {
    // Runs when a controller is taken away or replaced, while pInput still names the old one, so
    // the rumble is stopped on the pad that was in use. Setting the same controller again skips
    // it.
    if (input != pInput && pInput) {
        SetState(STATE_IDLE);
        pInput->RumbleStop();
        pInput->Reset();
        UpdateCameraInfo();
    }
    pInput = input;
}

void SmartFriend::UpdateCameraInfo() {
    GameCameraBase* camera = gb.GetCamera();
    if (!camera || !pLocalToWorld) {
        return;
    }
    HeroDataMessage data;
    data.Init(*pLocalToWorld);
    data.pCollisionInfo = &collisionInfo;
    // The companion names itself as the hero prop, so that the camera works from the steered
    // companion's data.
    data.pHeroProp = this;
    data.bInAir = collision.floor.IsValid() ? 0 : 1;
    data.headPosition = GetPos() + QEVector(0.0f, GetDescriptor()->colObjDesc.heightOffset, 0.0f);
    data.values[0] = 200.0f;
    data.values[1] = 120.00001f;
    camera->Message(&data);
}

void SmartFriend::UpdateAttackRequest() {
    SmartFriendDescriptor* d = GetDescriptor();
    // This test comes first, so a companion that waits for or rides a platform and may not be
    // attacked there does not cower either.
    if ((platformPoint >= 0 || GetPlatform()) && !d->bCanBeAttackedOnPlatform) {
        return;
    }
    // COWER_DIST_SQ is 500 squared, so an attacker exactly 500 away still makes it cower.
    if (d->bCanCower && gAttackManager.GetNumOfAttackers(this) > 0 &&
        gAttackManager.GetClosestAttackerDistSq(this) <= COWER_DIST_SQ) {
        SetState(STATE_COWER);
    }
    if (!pLocalToWorld) {
        return;
    }
    const QEVector3 pos = GetPos();
    // Adds the walking speed along the facing direction to the movement velocity: with a Z axis of
    // (0, 0, 1), moveSpeed 600 and no other motion, the result is (0, 0, -600). moveSpeed is the
    // companion's own value, not the descriptor's.
    const QEVector3 vel = movement.velocity.ToVector3() - *pLocalToWorld->ZAxis3() * moveSpeed;
    Matrix m = *pLocalToWorld;
    gAttackManager.UpdateAttackInfo(this, pos, d->Radius(), false, vel, &m, false, false, false, true, true);
}

void SmartFriend::KillIceCrystals(const QEVector3& pos, float radius) {
    QEPropDescriptor* crystal = gb.pIceCrystalDesc;
    if (!crystal) {
        return;
    }
    // The ten places go to whatever the sphere touches, not only to crystals, so one call shatters
    // at most ten. Crystals are told apart by their shared descriptor.
    QECollisionResult results[10];
    for (QECollisionResult& r : results) {
        r.Init();
    }
    const int n = QECollision_SphereCollide(pos, radius, results, 10, QECOLLISION_MODE_ALL, (int)3758096383u);
    for (int i = 0; i < n; i++) {
        QEProp* p = results[i].GetProp();
        if (p && p->pDescriptor == crystal) {
            QEMessage shatter;
            shatter.id = MSG_SHATTER;
            p->Message(&shatter);
        }
    }
}

// ------------------------------------------------------------ messages

void SmartFriend::Message(QEMessage* message) {
    // Cases that break go on to Friend::Message at the end; a case that returns keeps the message
    // from the base class.
    SmartFriendDescriptor* d = GetDescriptor();
    switch (message->id) {
    case MSG_HURT:
        SetState(STATE_FLINCH);
        break;
    case MSG_COLLIDE: {
        CollisionObjectCollideMsg* m = (CollisionObjectCollideMsg*)message;
        QEProp* hero = gb.pHeroInterface ? gb.pHeroInterface->GetProp() : nullptr;
        if (d->bStopOnContact && hero && m->object && m->object->pOwner == hero) {
            bContact = true;
            SetState(STATE_IDLE, false);
        }
        break;
    }
    case MSG_CUTSCENE_START:
        gAttackManager.SetAttackable(this, false);
        break;
    case MSG_CUTSCENE_STOP:
        gAttackManager.SetAttackable(this, true);
        break;
    case MSG_RANG_HIT:
        if (((BoomerangMessage*)message)->pBoomerang) {
            lookPoint = GetPos();
            phrasePlayer.Play(&lookPoint);
        }
        break;
    case MSG_MISSION_CHANGED:
        // Ignored only when the companion is disabled both now and in its initial flags; either
        // one being set passes the message on.
        if (!(defaultFlags & PROPFLAG_ENABLED) && !(flags & PROPFLAG_ENABLED)) {
            return;
        }
        break;
    case MSG_SET_INPUT:
        SetInput(((SetInputMsg*)message)->pInput);
        break;
    case MSG_SET_OBJECTIVE_ID:
        objectiveID = ((SetObjectiveIDMsg*)message)->objectiveId;
        break;
    case MSG_GENERIC_QUERY:
        return; // answered yes by being handled
    case MSG_ATTACK_PHRASE:
        if (pAttackPhrase) {
            PropertyContextHelper context(this);
            // Activates the phrase directly and leaves the toggle of Attack untouched.
            pAttackPhrase->Command(PhrasePlayerProperty::CMD_ACTIVATE);
        }
        break;
    case PROPFLAG_MSG_FUNCTION_OFF:
        mode = MODE_STAY;
        break;
    case PROPFLAG_MSG_FUNCTION_ON:
        Enable();
        // A companion on its patrol path is asked to change over to the escort path; on another
        // path, or without one, it escorts right away.
        if (HasPath() && pathIter.pSegment->type == patrolPathId) {
            TryPatrolToEscortMode();
        } else {
            mode = MODE_ESCORT;
        }
        break;
    case PROPFLAG_MSG_ENABLE:
        Enable();
        // With a controller prop the enabling ends here: the flag is set, the hold is released and
        // the base does not see the message.
        if (controllerPropID > 0) {
            flags |= PROPFLAG_ENABLED;
            flags &= ~(u32)PROPFLAG_CONTROLLER_HELD;
            return;
        }
        break;
    // Counted as written: two "Wait"s need two "Resume"s.
    case MSG_WAIT:
        waitCount++;
        // After two "Wait"s the first "Resume" leaves 1 and nothing changes; the second reaches 0
        // and switches it on. A "Resume" that comes first leaves -1, so the next "Wait" only
        // reaches 0 and does not stop it.
        if (waitCount > 0 && IsFunctioning()) {
            SendSelf(PROPFLAG_MSG_FUNCTION_OFF);
        }
        break;
    case MSG_RESUME:
        waitCount--;
        if (waitCount <= 0 && !IsFunctioning()) {
            SendSelf(PROPFLAG_MSG_FUNCTION_ON);
        }
        break;
    case MSG_WAIT_FOR_PLATFORM:
        // A value of 0 or more means "waiting for a platform", so 0 serves when there is no path.
        // If the platform came first, bPlatformArrived is already set and the companion does not
        // stop.
        platformPoint = HasPath() ? pathIter.index : 0;
        if (!bPlatformArrived) {
            SendSelf(PROPFLAG_MSG_FUNCTION_OFF);
        }
        break;
    case MSG_LEAVE_PLATFORM:
        platformPoint = -1;
        bPlatformArrived = false;
        break;
    case MSG_PLATFORM_ARRIVE:
        if (platformPoint >= 0) {
            SendSelf(PROPFLAG_MSG_FUNCTION_ON);
        } else {
            // Nobody waits yet, so the arrival is remembered for a MSG_WAIT_FOR_PLATFORM that may
            // still follow.
            bPlatformArrived = true;
        }
        break;
    case MSG_PLATFORM_DEPART:
        // The platform left without the companion aboard, so it walks to its path point;
        // platformPoint stays set, and the next arrival finds it waiting.
        if (platformPoint >= 0 && !GetPlatform()) {
            SetState(STATE_MOVE_TO_PATH_POINT);
        }
        bPlatformArrived = false;
        break;
    case PXT_MSG_PROP_RESOLVE:
        static_cast<PXT_Message_PropResolve*>(message)->Set(this, animScript);
        break;
    case PXT_MSG_PROP_START:
        bCutsceneDriven = true;
        break;
    case PXT_MSG_PROP_END:
        bCutsceneDriven = false;
        break;
    case PXT_MSG_PROP_LOOK_UPDATE: {
        PXT_Message_PropLookUpdate* m = (PXT_Message_PropLookUpdate*)message;
        m->bHandled = true;
        // The pointer is borrowed from the message, and PreUpdate reads through it in later frames
        // while bCutsceneDriven is set, so the point has to stay alive that long.
        pLookTarget = m->pPoint;
        break;
    }
    default:
        break;
    }
    Friend::Message(message);
}
