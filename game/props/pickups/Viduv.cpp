// The hidden Viduv and the dancing one.
#include "game/props/pickups/Viduv.h"

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXDropShadow.h"
#include "framework/input/PXInput.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/pickups/Collectable.h"
#include "game/props/mission/TriggerProp.h"

// Carries one hidden character from loading to payment. LoadDone disables one that the record
// already marks as found, finds the ground point for its shadow and asks for its reward stone;
// Resolve then places that stone, disabled. HandleInput just notes the action press, and the next
// Update turns it into the start of the cutscene. The cutscene's stop message leads through
// CutsceneStopped to PayRewards, which sets bDone; after that Update does no more than animate.
// The dancing pair at the end shares the Find helper and plays a single animation.
ViduvDescriptor* ViduvDescriptor::pFirstDesc = nullptr;

namespace {

constexpr int MSG_BE_COLLECTED_ID = 270; // "BeCollected": brought to the hero and taken
const char* const kIdleNames[ViduvDescriptor::IDLE_COUNT] = {"Idle01", "Idle02", "Idle03"};

// A type without an animation script yields null here, so callers test the animation alone and
// need no test of the script.
QEAnim* Find(QEAnimScript* script, const char* name) { return script ? script->GetAnim(name) : nullptr; }

// Null while there is no game data; both users, RecordedBefore and PayRewards, test for it before
// they look at the total.
CollectableData* ViduvRecord() {
    GameData* data = GetGameData();
    return data ? data->GetCollectableData(ViduvDescriptor::RECORD) : nullptr;
}

// A normal-mode cutscene is playing.
bool NormalCutscenePlaying() {
    // The service pointer may be unset and the system may be null; either case counts as no
    // cutscene, so Draw goes ahead.
    CutsceneSystemBase* system = gCutsceneServices.GetMainSystem ? gCutsceneServices.GetMainSystem() : nullptr;
    return system && system->IsPlaying() && system->GetMode() == 0;
}

} // namespace

// ------------------------------------------------------------------ type

void ViduvDescriptor::Init() {
    GamePropDescriptor::Init();
    for (QEAnim*& a : pAnimsIdle) {
        a = nullptr;
    }
    pAnimGive = nullptr;
    rangHitPhrase.Init("rangHitPhrase");
    mapItemId = 0;
    pMapItem = nullptr;
    // Puts the type on the static list that starts at pFirstDesc; Deinit must take it off again
    // before the memory goes, or the list would keep a dead pointer.
    ChunkDescriptorList_Link(this);
}

bool ViduvDescriptor::LoadLine(QEIniLine* line) {
    // The chain stops at the first reader that takes the line, so a key known to the base type
    // does not reach the ones after it.
    return GamePropDescriptor::LoadLine(line) || MissionData_LoadID(line, "mapItemID", &mapItemId) ||
           rangHitPhrase.LoadLine(line);
}

void ViduvDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    for (int i = 0; i < IDLE_COUNT; i++) {
        pAnimsIdle[i] = Find(pAnimScript, kIdleNames[i]);
    }
    pAnimGive = Find(pAnimScript, "Give");
    searchMask |= PROP_Friend | PROP_CutScene;
    // An id of 0 means that no item is asked for. An id that finds no item leaves pMapItem null
    // with mapItemId set, and ShowMapDot then shows no dot.
    if (mapItemId != 0) {
        GameData* data = GetGameData();
        pMapItem = data ? data->GetMissionData()->FindItem(mapItemId) : nullptr;
    }
}

void ViduvDescriptor::Deinit() {
    ChunkDescriptorList_Unlink(this);
    rangHitPhrase.Deinit();
    GamePropDescriptor::Deinit();
}

// ------------------------------------------------------------------ instance

void Viduv::Init() {
    GameProp::Init();
    trigger.Init(300.0f);
    cutsceneProp.Clear();
    cutscenePropId = -1;
    opalReward = 100;
    // Stays -1 when the level gives no number. Such a character is not looked up in the record and
    // not entered in it, so it is there again after each load.
    viduvNumber = -1;
    bDone = false;
    shadowPoint = QEVector3{0.0f, 0.0f, 0.0f, 1.0f};
    phrasePlayer.Init(&GetDescriptor()->rangHitPhrase);
    stoneReward = -1;
    stoneNumber = -1;
    pStone = nullptr;
    bListening = false;
    bActionPressed = false;
}

bool Viduv::LoadLine(QEIniLine* line) {
    if (GameProp::LoadLine(line)) {
        return true;
    }
    if (line->IsField("Trigger")) {
        trigger.LoadLine("Trigger", line);
        return true;
    }
    return line->LoadInt("CutscenePropID", &cutscenePropId) || line->LoadInt("OpalReward", &opalReward) ||
           line->LoadInt("StoneReward", &stoneReward) || line->LoadInt("StoneNumber", &stoneNumber) ||
           line->LoadInt("ViduvNumber", &viduvNumber);
}

// The number must lie in 0 to total - 1 before it is used as an index. With a total of 20, number
// 19 is looked up, while 20 and -1 count as not found before.
bool Viduv::RecordedBefore() const {
    CollectableData* r = ViduvRecord();
    return r && viduvNumber >= 0 && viduvNumber < r->total && r->GetCollected(viduvNumber);
}

// Brings the prop to its finished state without paying again. The trigger is switched off as well
// as the prop, so the hero's approach has no effect.
void Viduv::FoundBefore() {
    bDone = true;
    trigger.flags &= ~(u32)TriggerObject::FLAG_ENABLED;
    Disable();
}

void Viduv::LoadDone() {
    GameProp::LoadDone();
    trigger.LoadDone();
    // The trigger sphere is centred on the prop here; a prop without a matrix has no position to
    // give.
    if (pLocalToWorld) {
        trigger.SetPos(GetPos());
    }
    if (animScript && GetDescriptor()->pAnimsIdle[0]) {
        animScript->SetAnim(GetDescriptor()->pAnimsIdle[0], 1.0f, 0.0f, 0);
    }
    if (QECollisionManager* manager = gQE.GetCollisionManager(); manager && pLocalToWorld) {
        manager->AddSphere(GetPosPtr(), 50.0f, 70.0f, QEVector4{1.0f, 1.0f, 1.0f, 1.0f}, QECOLLISION_MODE_DYNAMIC,
                           &collisionInfo, 1);
    }
    if (RecordedBefore()) {
        FoundBefore();
    }
    FindShadowPoint();
    if (gb.pInputRegistry) {
        // bListening remembers that the listener was registered, so Deinit removes it just in that
        // case.
        listener.Init(this, 1, gb.pInputRegistry);
        bListening = true;
    }
    bActionPressed = false;
    // The stone is wanted when StoneReward is at least 1 and StoneNumber at least 0; both default
    // to -1. The scene manager is handed the address of pStone to fill in later, so this object
    // must stay in place until then or cancel the request, as Deinit does.
    if (stoneReward >= 1 && stoneNumber >= 0) {
        if (QESceneManager* scene = QESceneManager::GetInstance()) {
            scene->CreatePropDeferred("RangStone", reinterpret_cast<QEProp**>(&pStone));
        }
    }
}

// Finds where the drop shadow lies by a ray 200 units straight down. If it hits at height 480, the
// shadow goes to 481, one unit above the ground; if it hits nothing, the shadow stays at the
// prop's own position.
void Viduv::FindShadowPoint() {
    if (!pLocalToWorld) {
        return;
    }
    // The prop's own collision is switched off for the ray, which starts inside it, and its former
    // value is put back afterwards.
    const u8 bWasOn = collisionInfo.enabled;
    collisionInfo.enabled = 0;
    shadowPoint = GetPos();
    QECollisionResult hit;
    hit.Init();
    if (QECollision_RayCollide(shadowPoint, shadowPoint - QEVector(0.0f, 200.0f, 0.0f), &hit,
                               QECOLLISION_MODE_STATIC, 0)) {
        shadowPoint.y = hit.pos.y + 1.0f;
    }
    collisionInfo.enabled = bWasOn;
}

void Viduv::Deinit() {
    // Cancelled before the object goes, because a request still waiting would write through the
    // address of pStone into freed memory.
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CancelPropDeferred(reinterpret_cast<QEProp**>(&pStone));
    }
    if (gb.pExclamation && gTriggerPropServices.ExclamationStop && pLocalToWorld) {
        gTriggerPropServices.ExclamationStop(GetPosPtr(), false);
    }
    phrasePlayer.Deinit();
    GameProp::Deinit();
    if (bListening && gb.pInputRegistry) {
        gb.pInputRegistry->RemoveListener(&listener);
    }
    bListening = false;
}

void Viduv::Resolve() {
    GameProp::Resolve();
    trigger.Resolve();
    // An id below 1 means no cutscene prop. The handle is then empty and the action press starts
    // nothing.
    cutsceneProp.Set(cutscenePropId >= 1 ? QESceneManager::PropResolver_Resolve(cutscenePropId) : nullptr);
    if (pStone) {
        pStone->groupMask = groupMask;
        if (pLocalToWorld) {
            pStone->SetPos(GetPos());
        }
        if (gPropServices.RangStoneSetType) {
            // StoneReward counts from 1 and the stone's type from 0: a reward of 3 sets type 2.
            gPropServices.RangStoneSetType(pStone, stoneReward - 1);
        }
        pStone->SetTypeID(stoneNumber);
        // The stone waits disabled on the spot until PayRewards enables it.
        pStone->Disable();
    }
}

void Viduv::Reset() {
    GameProp::Reset();
    trigger.Reset();
    // A reset must not bring back a character that was already recorded, so the record is asked
    // again.
    if (RecordedBefore()) {
        FoundBefore();
    }
    phrasePlayer.Reset();
    bActionPressed = false;
}

void Viduv::UpdateAnimation() {
    if (!animScript) {
        return;
    }
    const QEAnim* current = animScript->GetCurrentAnim();
    // A running animation is left to finish; a new idle is drawn when there is none or the current
    // one carries the FINISHED flag.
    if (current && !(animScript->current.flags & QEAnimScript_AnimInfo::FINISHED)) {
        return;
    }
    ViduvDescriptor* d = GetDescriptor();
    for (int draw = 0; draw < MAX_IDLE_DRAWS; draw++) {
        QEAnim* next = d->pAnimsIdle[QERand_Int(0, ViduvDescriptor::IDLE_COUNT)];
        // A draw equal to the current idle is repeated, up to MAX_IDLE_DRAWS times. A null draw,
        // from a type that lacks that idle, ends the search without a change, and the next update
        // draws again.
        if (next != current) {
            if (next) {
                animScript->SetAnim(next, 1.0f, 0.1f, 0);
            }
            return;
        }
    }
}

void Viduv::Update() {
    if (!(flags & PROPFLAG_UPDATING)) {
        return;
    }
    GameProp::Update();
    UpdateAnimation();
    // Once paid, the trigger, the exclamation and the phrase player are no longer updated.
    if (bDone) {
        return;
    }
    const u32 result = trigger.Update();
    if (result != 0 && pLocalToWorld) {
        if (result & TriggerObject::FLAG_ENTERED) {
            if (gTriggerPropServices.ExclamationSpawn) {
                gTriggerPropServices.ExclamationSpawn(EXCLAMATION_KIND, GetPosPtr(), EXCLAMATION_HEIGHT);
            }
        } else if ((result & TriggerObject::FLAG_LEFT) && gTriggerPropServices.ExclamationStop) {
            gTriggerPropServices.ExclamationStop(GetPosPtr(), true);
        }
        // Consumes the press noted by HandleInput. A running phrase is stopped first so that it
        // does not talk over the cutscene, and the exclamation is taken away.
        if (bActionPressed) {
            PhrasePlayer::StopAny();
            if (QEProp* cutscene = cutsceneProp.Get()) {
                cutscene->SimpleMessage(MSG_CUTSCENE_BEGIN);
            }
            if (gTriggerPropServices.ExclamationStop) {
                gTriggerPropServices.ExclamationStop(GetPosPtr(), false);
            }
        }
    }
    // Cleared whether or not it was used, so a press counts for one update and cannot start the
    // cutscene later.
    bActionPressed = false;
    phrasePlayer.Update();
}

bool Viduv::HandleInput(InputController* controller) {
    if (!controller || !Collectable_EnabledInWorkingChunk(this) || !(flags & PROPFLAG_UPDATING)) {
        return false;
    }
    // Squared distances are compared, which saves a square root: a limit of 50 is tested as 2500.
    const float maxDist = GetDescriptor()->maxUpdateDist;
    if (distanceSq > maxDist * maxDist) {
        return false;
    }
    // The press must come from the very prop the trigger watches, and that prop must be inside the
    // sphere.
    if (!controller->prop || controller->prop != trigger.GetTarget() || !trigger.IsInside()) {
        return false;
    }
    // The hero's own input is preferred; the controller's is read when there is no hero interface.
    PXInput* input = gb.pHeroInterface ? gb.pHeroInterface->GetInput() : controller->input;
    if (!input || !input->WasPressed(ACTION_COMMAND)) {
        return false;
    }
    bActionPressed = true;
    return true;
}

bool Viduv::ShowMapDot() {
    ViduvDescriptor* d = GetDescriptor();
    // A type that names no map item shows its dots from the start; one that does shows them once
    // that item is gained. A paid character shows none.
    return (d->mapItemId == 0 || (d->pMapItem && d->pMapItem->ObjectGained())) && !bDone;
}

void Viduv::Draw() {
    if (NormalCutscenePlaying()) {
        return;
    }
    GameProp::Draw();
    if (gb.pDropShadow) {
        static_cast<PXDropShadow*>(gb.pDropShadow)->Add(shadowPoint, QEVector(0.0f, 1.0f, 0.0f), 40.0f, 0.8f);
    }
}

void Viduv::PayRewards() {
    // Set first: CutsceneStopped tests it, so another stop message cannot pay a second time.
    bDone = true;
    if (opalReward != 0 && gb.pHeroInterface) {
        AwardItemMsg award;
        award.kind = 0;
        award.amount = opalReward;
        gb.pHeroInterface->Message(&award);
    }
    if (pStone) {
        // The stone has been disabled since Resolve, so it is enabled before it is told to be
        // collected. Fade and scale of zero keep it from popping up at full size.
        pStone->Enable();
        pStone->fade = 0.0f;
        pStone->scale = 0.0f;
        pStone->SimpleMessage(MSG_BE_COLLECTED_ID);
    }
    CollectableData* r = ViduvRecord();
    if (r && viduvNumber >= 0 && viduvNumber < r->total) {
        r->SetCollected(viduvNumber);
    }
    if (animScript && GetDescriptor()->pAnimGive) {
        animScript->SetAnim(GetDescriptor()->pAnimGive, 1.0f, 0.15f, 0);
    }
    Disable();
    // Comes after the record is set, so the save it starts includes this find.
    if (gMenuServices.AutosaveActivate) {
        gMenuServices.AutosaveActivate();
    }
}

void Viduv::CutsceneStopped(QEMessage* message) {
    // Undoes the clearing done on MSG_CUTSCENE_START, for skipped and foreign cutscenes too. A
    // paid character stays without updates.
    if (!bDone) {
        PropFlagsSet(&flags, PROPFLAG_UPDATING);
    }
    if (static_cast<CutsceneStopMsg*>(message)->bSkipped || bDone) {
        return;
    }
    QEProp* cutscene = cutsceneProp.Get();
    // Stop messages also arrive for other cutscenes; payment needs the current one to be this
    // character's.
    if (cutscene && gCutsceneServices.IsCurrentCutsceneProp && gCutsceneServices.IsCurrentCutsceneProp(cutscene)) {
        PayRewards();
    }
}

void Viduv::Message(QEMessage* message) {
    switch (message->id) {
    case MSG_IS_WITHIN:
        if (trigger.IsInside()) {
            reinterpret_cast<IsWithInMessage*>(message)->bAnswer = 1;
        }
        break;
    case MSG_CUTSCENE_START: PropFlagsClear(&flags, PROPFLAG_UPDATING); break;
    case MSG_CUTSCENE_STOP: CutsceneStopped(message); break;
    case MSG_BOOMERANG:
        if (static_cast<BoomerangMessage*>(message)->pBoomerang && pLocalToWorld) {
            phrasePlayer.Play(GetPosPtr());
        }
        break;
    case INPUT_MESSAGE_ID: {
        InputMessage* m = static_cast<InputMessage*>(message);
        m->bHandled = HandleInput(m->controller) ? 1 : 0;
        break;
    }
    case MSG_GENERIC_QUERY:
        static_cast<GenericQuery*>(message)->bAnswer = ShowMapDot() ? 1 : 0;
        // Returns at once, so the query does not reach the trigger or the base class, which could
        // change the answer.
        return;
    default: break;
    }
    trigger.Message(message);
    GameProp::Message(message);
}

// ------------------------------------------------------------------ dancing

void DancingViduvDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    pAnimDance = Find(pAnimScript, "dance2");
}

void DancingViduv::LoadDone() {
    GameProp::LoadDone();
    QEAnim* dance = static_cast<DancingViduvDescriptor*>(pDescriptor)->pAnimDance;
    if (animScript && dance) {
        animScript->SetAnim(dance, 1.0f, 0.0f, 0);
    }
}
