/*
 * Drives a friend from ini text to conversation. Loading stores bare ids, and the two Resolve
 * steps turn them into missions, items and props, so they must run after all lines are read. In
 * play, HandleInput only latches a press, MissionDataUpdate consumes it inside the friend's own
 * update, and HandleConversationRequest picks one action. Mission actions do not send their events
 * directly: they set pending bits in MissionData flags, which MissionDataSendMessages flushes at
 * once or when a cutscene stops. The trigger's enabled bit mirrors whether there is anything to
 * say and has to be recomputed after a status or cutscene set change.
 */
#include "game/friends/Friend.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "game/actors/CharacterServices.h"
#include "game/effects/screen/Exclamation.h"
#include "game/flow/audio/PhrasePlayer.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/friends/FriendServices.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/props/mission/MissionProp.h"

// Set when a conversation starts a cutscene from a set, cleared by MSG_CUTSCENE_STOPPED. Deinit
// compares it with this to know whether a running cutscene has to be aborted.
Friend* Friend::pPlayingCutscene = nullptr;

// With prefix "cutscenes" and suffix "AfterMission", "cutscenes2AfterMission" returns 1 and stores
// 1 in out. "cutsceneSet7" with a count of 5 returns -1. out is written only when the result is 1.
int Friend_KeyIndex(const char* field, const char* prefix, const char* suffix, int count, int* out) {
    if (!field) {
        return 0;
    }
    const size_t n = strlen(prefix);
    if (strnicmp(field, prefix, (int)n) != 0) {
        return 0;
    }
    const char* p = field + n;
    // A digit or minus must follow the prefix directly. This keeps "giveMissionID2" from matching
    // the prefix "giveMission", and lets a negative number reach the range warning instead of
    // passing as an unknown key.
    if (!isdigit((unsigned char)*p) && *p != '-') {
        return 0;
    }
    char* end = nullptr;
    const long d = strtol(p, &end, 10);
    // end equals p when only a minus sign was found. The rest of the field must equal the suffix,
    // so an empty suffix rejects trailing characters.
    if (end == p || Str_CompareIgnoreCase(end, suffix) != 0) {
        return 0;
    }
    if (d < 1 || d > count) {
        OSReport("friend: \"%s\" names slot %ld, outside 1 to %d; ignored\n", field, d, count);
        return -1;
    }
    *out = (int)d - 1;
    return 1;
}

namespace {

// A prop of the mission-prop class by id, or null.
MissionProp* FindMissionProp(int id) {
    return id > 0 ? (MissionProp*)QESceneManager::PropResolver_Resolve(id) : nullptr;
}

// A null mission matches nothing, so loops can pass empty slots straight in, and a true result
// also proves the pointer is not null.
bool StatusIn(const Mission* m, std::initializer_list<int> statuses) {
    if (!m) {
        return false;
    }
    for (int s : statuses) {
        if (m->GetStatus() == s) {
            return true;
        }
    }
    return false;
}

// Dereferences without a check: call it only after StatusIn has returned true for the same
// mission.
bool Replayed(const Mission* m) { return m->completionCount > 0; }

} // namespace

bool ScreenMaskActive() { return gb.pScreenMask && (gb.pScreenMask->GetState() & ScreenMask::STATE_MASK) != 0; }

namespace {

} // namespace

// ------------------------------------------------------------ descriptor

void FriendDescriptor::Init() {
    CharacterDescriptor::Init();
    // Adds to the mask instead of assigning it, so the base Init has to come first.
    searchMask |= PROP_Friend | PROP_CutScene;
    collisionRadius = 40.0f;
    collisionOffsetY = 50.0f;
    bFreezable = false;
    headMaterial = nullptr;
    pHeadMaterialName = nullptr;
    sayGreetingChance = 0;
    greetingRadius = 0.0f;
    for (int d = 0; d < SETS; d++) {
        // Id 0 means no entry. LoadDone leaves the object null for it, and Friend::Resolve stops
        // advancing at a null object.
        cutsceneAfterMissionIds[d] = 0;
        cutscenesAfterMission[d] = nullptr;
        cutsceneSetCount[d] = 0;
        for (int i = 0; i < SET_SIZE; i++) {
            cutsceneSets[d][i] = 0;
        }
    }
    headNode = -1;
}

bool FriendDescriptor::LoadLine(QEIniLine* line) {
    // The base class gets the first look at every line; only keys it does not take are compared
    // below.
    if (CharacterDescriptor::LoadLine(line)) {
        return true;
    }
    const char* field = line->GetFieldName();
    if (line->IsField("headMaterial")) {
        line->AsString(0, &pHeadMaterialName);
        return true;
    }
    if (line->IsField("sayGreetingChance")) {
        line->AsInt(0, &sayGreetingChance);
        return true;
    }
    if (line->IsField("greetingRadius")) {
        line->AsFloat(0, &greetingRadius);
        return true;
    }
    int d = 0;
    switch (Friend_KeyIndex(field, "cutscenes", "AfterMission", SETS, &d)) {
    case 1:
        MissionData_LoadID(line, field, &cutsceneAfterMissionIds[d]);
        return true;
    // An out-of-range number has already been reported, so the line counts as used and is not
    // offered to the remaining keys.
    case -1:
        return true;
    default:
        break;
    }
    switch (Friend_KeyIndex(field, "cutsceneSet", "", SETS, &d)) {
    case 1: {
        int count = line->wordCount;
        // Without this cap the loop would write past the row: a line with 12 numbers stores the
        // first 10 and sets the count to 10. A repeated key overwrites the set, and old entries
        // beyond the new count are not played.
        if (count > SET_SIZE) {
            OSReport("friend: \"%s\" gives %d cutscenes; the first %d are kept\n", field, count, (int)SET_SIZE);
            count = SET_SIZE;
        }
        for (int i = 0; i < count; i++) {
            cutsceneSets[d][i] = line->GetInt(i);
        }
        cutsceneSetCount[d] = count;
        return true;
    }
    case -1:
        return true;
    default:
        return false;
    }
}

void FriendDescriptor::LoadDone() {
    CharacterDescriptor::LoadDone();
    // The marker height in MissionDataUpdate builds on this: without a head node it is
    // heightOffset plus 2r, thus 3r, or 120 for a radius of 40.
    colObjDesc.heightOffset = colObjDesc.radius;
    headMaterial = pHeadMaterialName ? Material::Find(pHeadMaterialName) : nullptr;
    ::MissionData* data = GetMissionData();
    for (int d = 0; d < SETS; d++) {
        cutscenesAfterMission[d] =
            cutsceneAfterMissionIds[d] && data ? data->FindGeneric(cutsceneAfterMissionIds[d]) : nullptr;
    }
    headNode = -1;
    Animation* animation = pAnimation;
    if (animation && pCharacterPrefix) {
        // snprintf cuts the name at 63 characters, so a very long prefix would look up a shortened
        // node name. Without an animation or a prefix the index stays -1.
        char name[64];
        snprintf(name, sizeof(name), "z_%s_head", pCharacterPrefix);
        headNode = animation->GetNodeIndex(name);
    }
}

// ------------------------------------------------------------ mission data

void Friend::MissionData::Init() {
    // Has to run right after the object is created, because the later steps test ids and pointers
    // against zero to recognise empty slots.
    for (int i = 0; i < SLOTS; i++) {
        giveMissionIds[i] = completeMissionIds[i] = giveItemIds[i] = completeItemIds[i] = 0;
        giveMission[i] = completeMission[i] = nullptr;
        giveItem[i] = completeItem[i] = nullptr;
        onGiveMission[i].Clear();
        onCompleteMission[i].Clear();
        giveMissionID[i] = completeMissionId[i] = 0;
        giveMissionProp[i] = completeMissionProp[i] = nullptr;
    }
    // A plain assignment, so the recap options and all pending bits are cleared along with setting
    // the enabled bit.
    flags = 1u << BIT_ENABLED;
}

bool Friend::MissionData::LoadLine(QEIniLine* line) {
    const char* field = line->GetFieldName();
    // The key without a number is shorthand for slot 1 and fills the same element as
    // "onGiveMission1".
    if (line->IsField("onGiveMission")) {
        return onGiveMission[0].LoadLine(line, field);
    }
    if (line->IsField("onCompleteMission")) {
        return onCompleteMission[0].LoadLine(line, field);
    }
    struct IdKey {
        const char* prefix;
        s32* slots;
    };
    // Each row pairs a key with the array it fills. The loop stops at the first match, and
    // "giveItem3" stores into giveItemIds[2].
    const IdKey idKeys[] = {
        {"giveMission", giveMissionIds},
        {"giveItem", giveItemIds},
        {"completeMission", completeMissionIds},
        {"completeItem", completeItemIds},
    };
    int i = 0;
    for (const IdKey& k : idKeys) {
        switch (Friend_KeyIndex(field, k.prefix, "", SLOTS, &i)) {
        case 1:
            MissionData_LoadID(line, field, &k.slots[i]);
            return true;
        case -1:
            return true;
        default:
            break;
        }
    }
    const IdKey propKeys[] = {{"giveMissionID", giveMissionID}, {"completeMissionId", completeMissionId}};
    for (const IdKey& k : propKeys) {
        switch (Friend_KeyIndex(field, k.prefix, "", SLOTS, &i)) {
        case 1:
            line->AsInt(0, &k.slots[i]);
            return true;
        case -1:
            return true;
        default:
            break;
        }
    }
    struct EventKey {
        const char* prefix;
        EventMessage* slots;
    };
    const EventKey eventKeys[] = {{"onGiveMission", onGiveMission}, {"onCompleteMission", onCompleteMission}};
    for (const EventKey& k : eventKeys) {
        switch (Friend_KeyIndex(field, k.prefix, "", SLOTS, &i)) {
        case 1:
            k.slots[i].LoadLine(line, field);
            return true;
        case -1:
            return true;
        default:
            break;
        }
    }
    struct BitKey {
        const char* prefix;
        u32 bit;
    };
    const BitKey bitKeys[] = {{"triggerGiveOnRecap", BIT_GIVE_ON_RECAP}, {"fireMissionPropOnRecap", BIT_FIRE_ON_RECAP}};
    // The slot index is added to the base bit: "triggerGiveOnRecap3" switches bit 2 and
    // "fireMissionPropOnRecap3" bit 7. Each group is five bits wide, so raising SLOTS would make
    // neighbouring groups overlap.
    for (const BitKey& k : bitKeys) {
        switch (Friend_KeyIndex(field, k.prefix, "", SLOTS, &i)) {
        case 1:
            if (line->GetBool(0)) {
                Set(k.bit + i);
            } else {
                Clear(k.bit + i);
            }
            return true;
        case -1:
            return true;
        default:
            break;
        }
    }
    return false;
}

void Friend::MissionData::Resolve() {
    ::MissionData* data = GetMissionData();
    // Each slot is assigned on every run, so resolving again replaces earlier pointers, including
    // with null when an id no longer resolves.
    for (int i = 0; i < SLOTS; i++) {
        giveMission[i] = data && giveMissionIds[i] ? data->FindMission(giveMissionIds[i]) : nullptr;
        completeMission[i] = data && completeMissionIds[i] ? data->FindMission(completeMissionIds[i]) : nullptr;
        giveItem[i] = data && giveItemIds[i] ? data->FindItem(giveItemIds[i]) : nullptr;
        completeItem[i] = data && completeItemIds[i] ? data->FindItem(completeItemIds[i]) : nullptr;
        giveMissionProp[i] = FindMissionProp(giveMissionID[i]);
        completeMissionProp[i] = FindMissionProp(completeMissionId[i]);
    }
}

bool Friend::MissionData::CanGiveOrCompleteMissions() const {
    if (!IsEnabled()) {
        return false;
    }
    for (int i = 0; i < SLOTS; i++) {
        // The give statuses are those Give (1, 2, 5) and Recap (3, 6) act on; the complete
        // statuses are those TakeBack accepts. Keep these lists in step with those methods, since
        // this result feeds the talk trigger and the marker kind. Status 8, handled by Close, is
        // not counted.
        if (StatusIn(giveMission[i], {1, 2, 3, 5, 6}) || StatusIn(completeMission[i], {4, 7})) {
            return true;
        }
    }
    return false;
}

// Looks at the give slots alone, because it decides the objective pointer. A mission ready to be
// taken back counts in CanGiveOrCompleteMissions but not here.
bool Friend::MissionData::MissionsInWaiting() const {
    if (!IsEnabled()) {
        return false;
    }
    for (int i = 0; i < SLOTS; i++) {
        if (StatusIn(giveMission[i], {1, 2, 3, 5, 6})) {
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------ lifecycle

void Friend::Init() {
    Character::Init();
    markerPos = QEVector(0.0f, 0.0f, 0.0f);
    bDrawDuringCutscenes = 0;
    pMissionData = nullptr;
    bMissionChanged = false;
    FriendDescriptor* d = GetDescriptor();
    // The radius is read once, here, so it must already be final in the descriptor. A radius of 40
    // gives a sphere of 200; without a descriptor the sphere has size 0.
    trigger.Init(5.0f * (d ? d->Radius() : 0.0f));
    cutsceneSetIndex = cutsceneIndex = 0;
    greeting = {false, 0.0f};
    headIndex = -1;
    bConversationRequested = false;
    inputListener.Init(this, 1, nullptr);
}

bool Friend::LoadLine(QEIniLine* line) {
    if (Character::LoadLine(line)) {
        return true;
    }
    if (line->IsField("headIndex")) {
        line->AsInt(0, &headIndex);
        return true;
    }
    if (line->IsField("bUseMissionData")) {
        // A false value does not remove an existing block, and a second true keeps the block and
        // whatever was loaded into it.
        if (line->GetBool(0) && !pMissionData) {
            pMissionData = new MissionData;
            pMissionData->Init();
        }
        return true;
    }
    if (line->IsField("missionData")) {
        QEIni* ini = line->GetIni();
        if (!pMissionData) {
            OSReport("friend %d: \"missionData\" before \"bUseMissionData\"; ignored\n", id);
            return true;
        }
        // The result of each sub-line is not looked at, so an unknown key inside the block is
        // skipped without a message.
        for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
            pMissionData->LoadLine(sub);
        }
        return true;
    }
    return false;
}

void Friend::LoadDone() {
    Character::LoadDone();
    trigger.LoadDone();
    trigger.flags |= TriggerObject::FLAG_ANSWERS_WITHIN;
    // Registers the address of a member, so this has to be paired with the removal in Deinit
    // before the friend goes away.
    if (gb.pInputRegistry) {
        gb.pInputRegistry->AddListener(&inputListener);
    }
}

void Friend::Deinit() {
    if (gb.pInputRegistry) {
        gb.pInputRegistry->RemoveListener(&inputListener);
    }
    // Only the friend that started the cutscene aborts it. This comes before the mission data is
    // deleted, so a stop message arriving during the abort would still find a valid block.
    if (pPlayingCutscene == this) {
        if (gb.pCutsceneSystem) {
            gb.pCutsceneSystem->Abort(false);
        }
        pPlayingCutscene = nullptr;
    }
    delete pMissionData;
    pMissionData = nullptr;
    trigger.Deinit();
    // Spawn was given the address of markerPos, and the same address names the marker here. It
    // must be stopped while this friend still exists.
    if (gb.pExclamation) {
        static_cast<Exclamation*>(gb.pExclamation)->Stop(&markerPos, false);
    }
    Character::Deinit();
}

// Relies on Resolve keeping cutsceneSetIndex within 0 to SETS - 1; the descriptor must be present.
bool Friend::HasSomethingToSay() const {
    return CanGiveOrCompleteMissions() || GetDescriptor()->cutsceneSetCount[cutsceneSetIndex] > 0;
}

// With the bit off, MissionDataUpdate skips the trigger, the marker and any latched press. Call
// this after anything that changes a mission status or the current set.
void Friend::RecomputeTalkState() {
    if (HasSomethingToSay()) {
        trigger.flags |= TriggerObject::FLAG_ENABLED;
    } else {
        trigger.flags &= ~TriggerObject::FLAG_ENABLED;
    }
}

void Friend::Resolve() {
    Character::Resolve();
    if (pMissionData) {
        pMissionData->Resolve();
    }
    trigger.Resolve();
    // Set 1 is where every friend starts: its own entry never takes part.
    FriendDescriptor* d = GetDescriptor();
    cutsceneSetIndex = 0;
    // Advances one set at a time and stops at the first entry that is missing or not gained. If
    // the entries for sets 2 and 4 are gained but 3 is not, the index ends at 1, which is
    // "cutsceneSet2". The bound of SETS - 1 keeps the + 1 lookup inside the array.
    while (cutsceneSetIndex < FriendDescriptor::SETS - 1) {
        MissionDataObject* next = d->cutscenesAfterMission[cutsceneSetIndex + 1];
        if (!next || !next->ObjectGained()) {
            break;
        }
        cutsceneSetIndex++;
    }
    // Needs both the resolved missions and the chosen set, so it comes last.
    RecomputeTalkState();
}

void Friend::Reset() {
    Character::Reset();
    trigger.Reset();
    greeting = {false, 0.0f};
    bConversationRequested = false;
    if (MissionsInWaiting()) {
        SendSelf(MSG_GAIN_OBJECTIVE_POINTER);
    }
}

// Handled immediately through the virtual Message, so the call can re-enter it. The message
// carries only an id: do not use this for ids whose case casts to a larger message type, such as
// MSG_BOOMERANG.
void Friend::SendSelf(int messageId) {
    QEMessage m;
    m.id = messageId;
    Message(&m);
}

bool Friend::CutscenePlaying() const { return gb.pCutsceneSystem && gb.pCutsceneSystem->IsPlaying(); }

// ------------------------------------------------------------ update

void Friend::Update() {
    if (!(flags & PROPFLAG_UPDATING)) {
        return;
    }
    if (CutscenePlayingNormal() && !bDrawDuringCutscenes) {
        return;
    }
    const float savedDt = gUpdateTimeDelta;
    // Remembered before the update, because the slowed time step must be undone in exactly the
    // cases where it was applied.
    const bool bChrono = chronoTime > 0.0f;
    if (bChrono) {
        // Slows the whole block below to a fifth by changing the global time step: 0.05 becomes
        // 0.01. Other objects read the same global, so nothing between here and the restore may
        // return early.
        gUpdateTimeDelta *= 0.2f;
    }
    if (pIceCrystal) {
        // While the crystal is enabled, movement, state machine and base update all stand still.
        // The frame that finds it disabled only drops the pointer; motion resumes on the next
        // update.
        if (!(pIceCrystal->flags & PROPFLAG_ENABLED)) {
            pIceCrystal = nullptr;
        }
    } else {
        StateTime() += gUpdateTimeDelta;
        RunningTime() += gUpdateTimeDelta;
        UpdateTargetInfo();
        UpdateVelocity();
        PreUpdate();
        UpdateMovement();
        PlatformUpdate();
        stateMachine.Update(this);
        Character::Update();
        PostUpdate();
    }
    if (bChrono) {
        // Restored before the countdown, so the effect lasts its full time in unslowed seconds.
        // With 0.03 left and a step of 0.05 the timer goes to -0.02, is clamped to 0 and the
        // particle is switched off.
        gUpdateTimeDelta = savedDt;
        chronoTime -= gUpdateTimeDelta;
        if (chronoTime < 0.0f) {
            chronoTime = 0.0f;
            ActivateChronoParticle(false);
        }
    }
    // These two run even inside an ice crystal and use the unslowed time step, so a frozen friend
    // can still greet and talk.
    UpdateGreeting();
    MissionDataUpdate();
}

void Friend::UpdateGreeting() {
    FriendDescriptor* d = GetDescriptor();
    // A chance of 0 has to leave here, since a roll of 0 would pass the <= test below.
    if (d->sayGreetingChance == 0 || !gb.pHeroInterface) {
        return;
    }
    const QEVector3 toHero = gb.pHeroInterface->GetPos() - GetPos();
    const bool bNear = toHero.MagSquared() < d->greetingRadius * d->greetingRadius;
    if (!greeting.bSaid) {
        if (bNear) {
            if (QERand_Int(0, 100) <= d->sayGreetingChance) {
                SendSelf(MSG_SAY_PHRASE1);
            }
            // Set whether or not the roll succeeded, so each approach gets one roll rather than
            // one per frame.
            greeting.bSaid = true;
            greeting.timer = GREETING_REPEAT;
        }
        return;
    }
    greeting.timer -= gUpdateTimeDelta;
    // Both conditions must hold before the next roll: the 10 seconds are over and the hero is
    // outside the radius. A hero who stays close is not greeted again.
    if (greeting.timer <= 0.0f && !bNear) {
        greeting = {false, 0.0f};
    }
}

void Friend::MissionDataUpdate() {
    // MSG_MISSION_CHANGED only raises the flag, so several changes between two updates cost one
    // recomputation.
    if (bMissionChanged) {
        RecomputeTalkState();
        bMissionChanged = false;
    }
    const bool bCutsceneAllows =
        !CutscenePlaying() || gb.pCutsceneSystem->GetMode() == 1; // async cutscenes leave the friend talking
    // While a phrase or a blocking cutscene runs the trigger is not updated either, so entering
    // and leaving are noticed only afterwards.
    if (trigger.IsEnabled() && !PhrasePlayer::pCurrent && bCutsceneAllows) {
        // The sphere does not follow the friend by itself; it must be moved before Update tests
        // it.
        trigger.SetPos(GetPos());
        const u32 state = trigger.Update();
        Exclamation* marker = static_cast<Exclamation*>(gb.pExclamation);
        if (state & TriggerObject::FLAG_ENTERED) {
            FriendDescriptor* d = GetDescriptor();
            const float r = d->Radius();
            float height = d->colObjDesc.heightOffset + 2.0f * r;
            markerPos = GetPos();
            // With a head node the marker sits one radius above the node instead of three above
            // the friend's position, for example 40 instead of 120.
            if (d->headNode >= 0 && pModel) {
                markerPos = pModel->GetNodeWorldPosition(d->headNode);
                height = r;
            }
            if (marker) {
                marker->Spawn(CanGiveOrCompleteMissions() ? MARKER_MISSION : MARKER_TALK, &markerPos, height);
            }
        } else if ((state & TriggerObject::FLAG_LEFT) && marker) {
            marker->Stop(&markerPos, true);
        }
        if (bConversationRequested) {
            HandleConversationRequest();
        }
    }
    // Cleared even when the block above was skipped, so a press made during a phrase is dropped
    // and does not start a conversation later.
    bConversationRequested = false;
}

bool Friend::HandleInput(InputController* controller) {
    QESceneManager* scene = QESceneManager::GetInstance();
    if (scene && !scene->IsEnabled(this, QESceneManager::WorkingChunkIndex())) {
        return false;
    }
    const float maxDist = GetDescriptor()->maxUpdateDist;
    // distanceSq is a squared distance, hence the squared limit.
    if (!(flags & PROPFLAG_UPDATING) || distanceSq > maxDist * maxDist) {
        return false;
    }
    // The press must come from the prop the trigger is watching, so another controller's action
    // does not start a conversation.
    if (!controller || !controller->prop || controller->prop != trigger.GetTarget() || !trigger.IsInside()) {
        return false;
    }
    if (CutscenePlaying() || !controller->input) {
        return false;
    }
    const float now = controller->input->controls[ZU_ACTION];
    const float before = controller->input->prevControls[ZU_ACTION];
    // Takes only the step from below the threshold to at or above it. Holding the button therefore
    // gives one request, not one per frame.
    if (now < PXINPUT_PRESS_THRESHOLD || before >= PXINPUT_PRESS_THRESHOLD) {
        return false;
    }
    // Only a latch; the next MissionDataUpdate acts on it or discards it.
    bConversationRequested = true;
    return true;
}

// ------------------------------------------------------------ conversation

bool Friend::TakeBack() {
    MissionData* m = pMissionData;
    // The caller has checked pMissionData. Only the lowest matching slot is handled, so two
    // fulfilled missions take two conversations.
    for (int i = 0; i < SLOTS; i++) {
        Mission* mission = m->completeMission[i];
        if (!StatusIn(mission, {4, 7})) {
            continue;
        }
        mission->MakeCompleted(false, nullptr);
        // Marks the event for MissionDataSendMessages instead of sending it, so it can wait for a
        // cutscene. Slot index 2 uses bit 17 here and bit 27 for the prop.
        m->Set(MissionData::BIT_COMPLETE_PENDING + i);
        RecomputeTalkState();
        if (m->completeMissionProp[i]) {
            m->Set(MissionData::BIT_COMPLETE_PROP_PENDING + i);
        }
        return true;
    }
    return false;
}

// Starts the first mission on offer. The true result means the conversation was used up, even if
// the mission refused its new status.
bool Friend::Give() {
    MissionData* m = pMissionData;
    for (int i = 0; i < SLOTS; i++) {
        Mission* mission = m->giveMission[i];
        if (!StatusIn(mission, {1, 2, 5})) {
            continue;
        }
        // A mission completed before goes to 6, a first run to 3. Recap and the waiting checks
        // treat these two alike.
        mission->SetStatus(Replayed(mission) ? 6 : 3, true, nullptr);
        // A mission whose preconditions fail stays where it was: the
        // conversation still ends, with nothing sent.
        if (StatusIn(mission, {3, 6})) {
            m->Set(MissionData::BIT_GIVE_PENDING + i);
            RecomputeTalkState();
            if (m->giveMissionProp[i]) {
                m->Set(MissionData::BIT_GIVE_PROP_PENDING + i);
            }
        }
        return true;
    }
    return false;
}

// For a mission already handed out. The status is set again to the value for its run and the recap
// cutscene plays; the give event and the prop fire again only if the slot's recap bits ask for it.
// The talk state is unaffected, as 3 and 6 both still count.
bool Friend::Recap() {
    MissionData* m = pMissionData;
    for (int i = 0; i < SLOTS; i++) {
        Mission* mission = m->giveMission[i];
        if (!StatusIn(mission, {3, 6})) {
            continue;
        }
        const bool bReplay = Replayed(mission);
        mission->SetStatus(bReplay ? 6 : 3, false, nullptr);
        mission->PlayCutscene(bReplay ? Mission::CS_REPLAY_RECAP : Mission::CS_FIRST_PASS_RECAP, nullptr);
        if (m->Has(MissionData::BIT_GIVE_ON_RECAP + i)) {
            m->Set(MissionData::BIT_GIVE_PENDING + i);
        }
        if (m->Has(MissionData::BIT_FIRE_ON_RECAP + i) && m->giveMissionProp[i]) {
            m->Set(MissionData::BIT_GIVE_PROP_PENDING + i);
        }
        return true;
    }
    return false;
}

// Turns status 8 into CLOSED. Only the prop is marked for firing; the onCompleteMission event
// belongs to TakeBack and is not repeated.
bool Friend::Close() {
    MissionData* m = pMissionData;
    for (int i = 0; i < SLOTS; i++) {
        Mission* mission = m->completeMission[i];
        if (!StatusIn(mission, {8})) {
            continue;
        }
        mission->SetStatus(Mission::CLOSED, false, nullptr);
        RecomputeTalkState();
        if (m->completeMissionProp[i]) {
            m->Set(MissionData::BIT_COMPLETE_PROP_PENDING + i);
        }
        return true;
    }
    return false;
}

void Friend::HandleConversationRequest() {
    bool bActed = false;
    if (pMissionData && pMissionData->IsEnabled()) {
        // Short-circuiting makes this at most one step per conversation, in this order. With one
        // mission to take back and another to give, the first press takes back and the next one
        // gives.
        bActed = TakeBack() || Give() || Recap() || Close();
    }
    bool bHappened = bActed;
    if (bActed) {
        // While the status cutscene runs the events wait for its stop.
        if (!CutscenePlaying()) {
            MissionDataSendMessages();
        }
    } else {
        FriendDescriptor* d = GetDescriptor();
        const int count = d->cutsceneSetCount[cutsceneSetIndex];
        if (count > 0) {
            // The set can change without this index being reset, so it may point past a shorter
            // set. An index of 4 carried into a set of 3 restarts at 0.
            if (cutsceneIndex < 0 || cutsceneIndex >= count) {
                cutsceneIndex = 0;
            }
            gFriendServices.PlayCutscene(d->cutsceneSets[cutsceneSetIndex][cutsceneIndex], this);
            pPlayingCutscene = this;
            // Wraps around: a set of 3 plays 0, 1, 2 and then 0 again.
            cutsceneIndex = (cutsceneIndex + 1) % count;
            bHappened = true;
        }
    }
    // Takes the marker down once something happened; it is spawned again when the trigger next
    // reports FLAG_ENTERED.
    if (bHappened && gb.pExclamation) {
        static_cast<Exclamation*>(gb.pExclamation)->Stop(&markerPos, true);
    }
}

// Flushes the pending bits of all slots. While the mission data is disabled they are kept, and go
// out with the first call after it is enabled again.
void Friend::MissionDataSendMessages() {
    MissionData* m = pMissionData;
    if (!m || !m->IsEnabled()) {
        return;
    }
    for (int i = 0; i < SLOTS; i++) {
        if (m->Has(MissionData::BIT_GIVE_PENDING + i)) {
            // Cleared before sending, so if the event leads back into this method the same event
            // is not sent twice. If both give and complete are pending in one slot, this call
            // sends give and the next sends complete.
            m->Clear(MissionData::BIT_GIVE_PENDING + i);
            m->onGiveMission[i].Send(this, 0);
        } else if (m->Has(MissionData::BIT_COMPLETE_PENDING + i)) {
            m->Clear(MissionData::BIT_COMPLETE_PENDING + i);
            m->onCompleteMission[i].Send(this, 0);
        }
        // Independent of the events above: one slot can send an event and fire a prop in the same
        // call.
        if (m->Has(MissionData::BIT_GIVE_PROP_PENDING + i)) {
            m->Clear(MissionData::BIT_GIVE_PROP_PENDING + i);
            if (m->giveMissionProp[i]) {
                m->giveMissionProp[i]->FireEventForMissionStatus();
            }
        } else if (m->Has(MissionData::BIT_COMPLETE_PROP_PENDING + i)) {
            m->Clear(MissionData::BIT_COMPLETE_PROP_PENDING + i);
            if (m->completeMissionProp[i]) {
                m->completeMissionProp[i]->FireEventForMissionStatus();
            }
        }
    }
}

void Friend::UpdateObjectivePointer() {
    if (pMissionData) {
        SendSelf(MissionsInWaiting() ? MSG_GAIN_OBJECTIVE_POINTER : MSG_LOSE_OBJECTIVE_POINTER);
    }
}

// ------------------------------------------------------------ draw

void Friend::Draw() {
    if (!(flags & PROPFLAG_VISIBLE) || (CutscenePlayingNormal() && !bDrawDuringCutscenes)) {
        return;
    }
    Material* head = GetDescriptor()->headMaterial;
    const bool bFace = headIndex >= 0 && head;
    // Treats the texture as a 2 by 2 grid of faces: index 1 gives (0.5, 0), index 2 gives (0, 0.5)
    // and index 3 gives (0.5, 0.5). For -1 the values are computed but not used.
    const float du = (float)(headIndex % 2) * 0.5f;
    const float dv = (float)(headIndex / 2) * 0.5f;
    if (bFace) {
        head->ScrollUVOffset(du, dv);
    }
    Character::Draw();
    // The offsets are relative, so the same amounts must be taken back or the shift would add up
    // and show on other users of the material.
    if (bFace) {
        head->ScrollUVOffset(-du, -dv);
    }
}

// ------------------------------------------------------------ messages

void Friend::Message(QEMessage* message) {
    switch (message->id) {
    case -3:
        UpdateObjectivePointer();
        break;
    case MSG_RADIZU_PUNCH:
        if (flags & PROPFLAG_ENABLED) {
            SendSelf(MSG_SAY_PHRASE0);
            DoHitAction();
            ShatterIceCrystal();
        }
        break;
    case MSG_IS_WITHIN:
        trigger.Message(message);
        break;
    case MSG_LOOK_REQUEST:
        if (flags & PROPFLAG_ENABLED) {
            LookRequestMsg* look = (LookRequestMsg*)message;
            const QEVector3 centre = pModel ? pModel->GetWorldCentre() : GetPos();
            LookRequestMsg::LookNode node = {centre, centre, this};
            look->answers.Add(node);
        }
        break;
    // Events held back during a status cutscene go out here. Sending clears their bits, so getting
    // both stop messages does not send them twice.
    case MSG_CUTSCENE_STOP:
        MissionDataSendMessages();
        UpdateObjectivePointer();
        break;
    case MSG_CUTSCENE_STOPPED:
        pPlayingCutscene = nullptr;
        MissionDataSendMessages();
        UpdateObjectivePointer();
        break;
    case MSG_LEVEL_LEFT:
    case MSG_DISABLE_MISSION_DATA:
        // 125 stays in force until "EnableMissionData" comes.
        if (pMissionData) {
            pMissionData->Clear(MissionData::BIT_ENABLED);
        }
        break;
    case MSG_ENABLE_MISSION_DATA:
        if (pMissionData) {
            pMissionData->Set(MissionData::BIT_ENABLED);
        }
        break;
    case MSG_BOOMERANG: {
        BoomerangMessage* hit = (BoomerangMessage*)message;
        if ((flags & PROPFLAG_ENABLED) && hit->pBoomerang) {
            // Comes before the mask test, so the ice breaks even when the rest of the reaction is
            // suppressed. The return below also skips Character::Message.
            ShatterIceCrystal();
            if (ScreenMaskActive() || gb.bTriggerActed) {
                return;
            }
            const QEProp* owner = static_cast<Boomerang*>(hit->pBoomerang)->GetOwnersQEProp();
            if (gb.pHeroInterface && owner && owner == gb.pHeroInterface->GetProp()) {
                SendSelf(MSG_SAY_PHRASE0);
            }
            DoHitAction();
        }
        break;
    }
    case MSG_SPAWN_ICE: {
        SpawnIceMessage* ice = (SpawnIceMessage*)message;
        FriendDescriptor* d = GetDescriptor();
        // Ring ice is ignored by a friend that cannot freeze. Other ice still creates a crystal
        // for it, which is reported to the sender and then shattered at once.
        if (ice->bRing && !d->bFreezable) {
            break;
        }
        if (gCharacterServices.SpawnIceCrystal && gb.pIceCrystalDesc) {
            pIceCrystal =
                gCharacterServices.SpawnIceCrystal(gb.pIceCrystalDesc, GetPos(), QEVector(0.0f, 1.0f, 0.0f), nullptr, 6.0f);
            ice->pSpawned = pIceCrystal;
            if (!d->bFreezable) {
                ShatterIceCrystal();
            }
        }
        break;
    }
    case MSG_MISSION_CHANGED:
        // The talk state waits for the next MissionDataUpdate, while pending events and the
        // objective pointer are dealt with right away.
        bMissionChanged = true;
        MissionDataSendMessages();
        UpdateObjectivePointer();
        break;
    case INPUT_MESSAGE_ID: {
        InputMessage* input = (InputMessage*)message;
        input->bHandled = HandleInput(input->controller) ? 1 : 0;
        break;
    }
    // Acts at once, without the checks for distance, trigger, phrase and cutscene that a button
    // press goes through.
    case MSG_CONVERSATION_REQUEST:
        HandleConversationRequest();
        break;
    default:
        break;
    }
    // The base class sees each message after the friend's own handling, including ids handled
    // above, unless a case returned.
    Character::Message(message);
}
