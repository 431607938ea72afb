// DisguisedEnemy: the disguise, the reveal, and the item marked on death.
#include "game/enemies/troopers/DisguisedEnemy.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/View.h"
#include "framework/PropFlags.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/records/RadizuStone.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

const int kEnable = 277;
const int kDisable = 278;
const int kItemMessage = 189;

// Hits, requests and deaths that a disguised trooper never takes.
bool DroppedWhileDisguised(int id) {
    // An id that is not listed still reaches the trooper while it is disguised, so a new kind of
    // hit has to be added here.
    static const int kIds[] = {1, 2, 4, 5, 78, 79, 80, 138, 141, 146, 153, 154, 192, 196, 318, 320, 342};
    for (int k : kIds) {
        if (k == id) {
            return true;
        }
    }
    return false;
}

// Null without game data; ItemTaken then answers false and DeathExit marks nothing.
CollectableData* Items() {
    GameData* data = GetGameData();
    return data ? data->GetCollectableData(GameData::COLLECT_DISGUISED_FRILL) : nullptr;
}

} // namespace

void DisguisedEnemy::Init() {
    FutureFrill::Init();
    disguisePropID = 0;
    pMission = nullptr;
    bRevealed = bFirstUpdatePending = bRevealPending = false;
    // Minus one means no item. Zero is a valid item, which is why the tests elsewhere use >= 0.
    collectedItemID = -1;
}

bool DisguisedEnemy::LoadLine(QEIniLine* line) {
    return FutureFrill::LoadLine(line) || line->LoadInt("disguisePropID", &disguisePropID) ||
           line->LoadInt("collectedItemID", &collectedItemID);
}

void DisguisedEnemy::Resolve() {
    FutureFrill::Resolve();
    GameData* data = GetGameData();
    pMission = missionIDs.during != 0 && data ? data->GetMissionData()->FindMission(missionIDs.during) : nullptr;
    if (QEProp* disguise = GetDisguiseProp()) {
        // The trooper takes the disguise's place at once, with collision off, so that the two do
        // not collide before the first Update.
        DisableCollision();
        if (pLocalToWorld && disguise->pLocalToWorld) {
            *pLocalToWorld = *disguise->pLocalToWorld;
        }
    }
}

void DisguisedEnemy::Reset() {
    FutureFrill::Reset();
    // The choice between gone and idle is left to the first Update, which overrides the state that
    // the base Reset has just set.
    bFirstUpdatePending = true;
    bRevealPending = false;
}

// Looked up by id on each call and not cached, so a disguise that no longer resolves ends the
// disguised state by itself.
QEProp* DisguisedEnemy::GetDisguiseProp() const {
    return disguisePropID != 0 ? QESceneManager::PropResolver_Resolve(disguisePropID) : nullptr;
}

bool DisguisedEnemy::MissionActive() const {
    return pMission && (pMission->GetStatus() == Mission::ACTIVATED || pMission->GetStatus() == Mission::RETRY_ACTIVATED);
}

bool DisguisedEnemy::ItemTaken() const {
    CollectableData* items = Items();
    return collectedItemID >= 0 && items && items->GetCollected(collectedItemID);
}

void DisguisedEnemy::SendDisguise(int id) {
    if (QEProp* disguise = GetDisguiseProp()) {
        disguise->SimpleMessage(id);
    }
}

// bAdd matters for the dead-list message only; any other id sends the next-prop message.
void DisguisedEnemy::TellCamera(int id, bool bAdd) {
    GameCameraBase* camera = gb.GetCamera();
    if (!camera) {
        return;
    }
    if (id == MSG_GC2_LOCK_ON_SET_ON_DEAD_LIST) {
        LockOnPropSetOnDeadListMessage m;
        m.Init(this, bAdd);
        camera->Message(&m);
    } else {
        LockOnPropNextPropMessage m;
        m.Init(this);
        camera->Message(&m);
    }
}

void DisguisedEnemy::FollowDisguise() {
    QEProp* disguise = GetDisguiseProp();
    DisableCollision();
    if (pLocalToWorld && disguise && disguise->pLocalToWorld) {
        *pLocalToWorld = *disguise->pLocalToWorld;
        const QEVector3 at = *pLocalToWorld->Translation3();
        // Collision and movement hold their own positions. They are brought along with the matrix
        // so that an unmasked trooper starts from where the disguise stands.
        collision.position = QEVector(at, 1.0f);
        movement.position = QEVector(collision.GetPos(), 1.0f);
    }
}

void DisguisedEnemy::Update() {
    if (bFirstUpdatePending) {
        bFirstUpdatePending = false;
        // The comparison relies on the order of the status values: COMPLETED and whatever follows
        // it count as over.
        if ((pMission && pMission->GetStatus() >= Mission::COMPLETED) || ItemTaken()) {
            SendDisguise(kDisable);
            // Collision goes off after the change of state: leaving Idle
            // switches it back on.
            SetState(STATE_NONE, true);
            DisableCollision();
        } else {
            SetState(STATE_IDLE, true);
        }
    }
    if (ItemTaken()) {
        return;
    }
    if (IsDisguised()) {
        FollowDisguise();
        // While disguised the trooper's normal update is skipped and only the state machine runs,
        // which is enough for IdleUpdate to notice a reveal.
        stateMachine.Update(this);
        return;
    }
    FutureFrill::Update();
}

bool DisguisedEnemy::RevealTest() {
    RadizuStoneCollection* stones = gHeroServices.GetCurrentRangStones ? gHeroServices.GetCurrentRangStones() : nullptr;
    if (!stones || !stones->HasAbility(ULTRA_ABILITY)) {
        return false;
    }
    const int level = stones->GetLevel(ULTRA_ABILITY);
    const bool bFirstPerson = gHeroServices.IsInFirstPerson && gHeroServices.IsInFirstPerson();
    // Level 1 works in first person only, level 2 and up in either view, and level 0 not at all.
    if (!((level == 1 && bFirstPerson) || level >= 2)) {
        return false;
    }
    const QEVector3 d = GetPos() - HeroPosOr(QEVector(3.4e38f, 3.4e38f, 3.4e38f));
    const float far = pDescriptor ? pDescriptor->maxDrawDist : 0.0f;
    // Written as a negated less-than so that a NaN distance is refused as well. A draw distance of
    // 0 reveals nothing.
    if (!(d.x * d.x + d.y * d.y + d.z * d.z < far * far)) {
        return false;
    }
    View* view = View::GetCurrent();
    const FutureFrillDescriptor* t = GetDescriptor();
    if (!view || !view->worldFrustum.IsVisible(GetPos() + QEVector(0.0f, t->collisionOffsetY, 0.0f), t->collisionRadius)) {
        return false;
    }
    QEProp* disguise = GetDisguiseProp();
    QESceneManager* scene = QESceneManager::GetInstance();
    return disguise && (scene ? scene->IsEnabled(disguise, QESceneManager::WorkingChunkIndex())
                              : (disguise->flags & PROPFLAG_UPDATING) != 0);
}

void DisguisedEnemy::Draw() {
    if (ItemTaken()) {
        return;
    }
    if (!bRevealed && MissionActive()) {
        // Kept here as the game has it: the test runs once per view.
        bRevealed = bRevealPending = RevealTest();
    }
    if (!IsDisguised()) {
        FutureFrill::Draw();
    }
}

void DisguisedEnemy::Message(QEMessage* message) {
    if (IsDisguised() && DroppedWhileDisguised(message->id)) {
        return;
    }
    if (message->id == kItemMessage && ItemTaken()) {
        return;
    }
    FutureFrill::Message(message);
}

void DisguisedEnemy::IdleEnter() {
    if (IsDisguised()) {
        // Being on the camera's dead list keeps the lock-on away from a disguised trooper; the
        // revealed branch below takes it off again.
        TellCamera(MSG_GC2_LOCK_ON_SET_ON_DEAD_LIST, true);
        DisableCollision();
        SendDisguise(kEnable);
        return;
    }
    EnableCollision();
    SendDisguise(kDisable);
    TellCamera(MSG_GC2_LOCK_ON_SET_ON_DEAD_LIST, false);
    FutureFrill::IdleEnter();
}

void DisguisedEnemy::IdleUpdate() {
    if (bRevealed && bRevealPending) {
        bRevealPending = false;
        // Idle is entered again from Idle on purpose: with bRevealed now set, IdleEnter takes its
        // other branch, which turns collision on, switches the disguise off and starts the
        // trooper's own idle. Clearing the pending flag first makes this happen once per reveal.
        SetState(STATE_IDLE, true);
        return;
    }
    if (IsDisguised()) {
        if (MissionActive()) {
            TellCamera(MSG_GC2_LOCK_ON_NEXT_PROP, false);
        }
        return;
    }
    FutureFrill::IdleUpdate();
}

void DisguisedEnemy::IdleExit() {
    // Runs for a disguised trooper too, so code that leaves Idle and wants collision off must
    // switch it off after the state change.
    EnableCollision();
    SendDisguise(kDisable);
    if (!IsDisguised()) {
        FutureFrill::IdleExit();
    }
}

void DisguisedEnemy::DeathEnter() {
    FutureFrill::DeathEnter();
    // Comes after the base call so that collision ends up off whatever that call did.
    DisableCollision();
}

void DisguisedEnemy::DeathExit() {
    FutureFrill::DeathExit();
    CollectableData* items = Items();
    // The item is marked on leaving the death state, not on entering it. Testing GetCollected
    // first keeps a repeated death from asking for another autosave.
    if (collectedItemID >= 0 && items && !items->GetCollected(collectedItemID)) {
        items->SetCollected(collectedItemID);
        if (gMenuServices.AutosaveActivate) {
            gMenuServices.AutosaveActivate();
        }
    }
}

// The trooper's descriptor class, sized for this class: the property data
// is laid after the object.
QEPropDescriptor* DisguisedEnemy_CreateDescriptor() {
    return ExDescriptorCreatorHelper<DisguisedEnemy, FutureFrillDescriptor>::Create();
}

QEProp* DisguisedEnemy_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<DisguisedEnemy, FutureFrillDescriptor>::Create(descriptor);
}
