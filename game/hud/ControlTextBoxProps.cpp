/*
 * A prop here keeps an array of parameter groups, filled while its level lines load, and lends one
 * group at a time to the shared controlTextBox. Control comes back as messages: the box reports
 * the answer to the prop that opened it, and Message turns that into the event list of the group
 * in currentGroup. pRequester remembers who asked for the box, so that only that sender can report
 * its action as ready. The chunk variant reuses the same path but opens the box with a callback
 * that polls the chunks and sends that report itself. Groups must outlive their use by the box,
 * which is why Deinit detaches from it first.
 */
#include "game/hud/ControlTextBoxProps.h"

#include <new>
#include <string.h>

#include "engine/core/math/QERand.h"
#include "engine/core/QEString.h"
#include "game/flow/level/Level.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hud/ControlTextBox.h"
#include "game/props/base/Connector.h"
#include "platform/os.h"

namespace {

constexpr const char* kGroupBlock = "paramGroup";
constexpr int kGroupBlockLength = 10; // the digit follows these letters

// The field begins with the name, in any case.
bool FieldBegins(const QEIniLine* line, const char* name) {
    // A field without a name counts as no match. Only the length of name is compared, so
    // "paramGroup2" passes for "paramGroup".
    const char* field = line->GetFieldName();
    return field && strnicmp(field, name, (int)strlen(name)) == 0;
}

} // namespace

// ------------------------------------------------------------------ groups

void ControlTextBoxProp::PropParameters::Init() {
    parameters.Init();
    onYes.Clear();
    onNo.Clear();
}

void ControlTextBoxProp::Init() {
    QEProp::Init();
    pGroups = nullptr;
    groupCount = 0;
    currentGroup = 0;
    pRequester = nullptr;
    bBlankScreen = false;
}

// On failure groupCount stays 0, so later loops over the groups do nothing and ShowGroup returns
// false. Callers test pGroups first, since a second call would lose the earlier array.
bool ControlTextBoxProp::AllocGroups(int n) {
    pGroups = new (std::nothrow) PropParameters[n];
    if (!pGroups) {
        OSReport("text box %d: no memory for %d groups\n", (int)id, n);
        return false;
    }
    groupCount = n;
    for (int i = 0; i < n; i++) {
        pGroups[i].Init();
    }
    return true;
}

bool ControlTextBoxProp::LoadGroupLine(PropParameters* group, QEIniLine* line) {
    return group->parameters.LoadLine(line) || group->onYes.LoadLine(line, "OnYes") ||
           group->onNo.LoadLine(line, "OnNo");
}

// Works in two passes over the sub-lines: one counts the blocks to size the array, the other fills
// it. It returns true on every path, so the line counts as consumed even when nothing could be
// stored.
bool ControlTextBoxProp::LoadParamGroups(QEIniLine* line) {
    QEIni* ini = line->GetIni();
    if (!ini) {
        return true;
    }
    // An array that already exists is kept at its size. If an earlier "OnYes" line made a single
    // group, "paramGroup2" gives index 1, which is not below 1, and that block is left out.
    if (!pGroups) {
        int n = 0;
        for (QEIniLine* b = ini->GetSubLine(line); b; b = ini->GetNextLine(b)) {
            n++;
        }
        if (n == 0 || !AllocGroups(n)) {
            return true;
        }
    }
    for (QEIniLine* b = ini->GetSubLine(line); b; b = ini->GetNextLine(b)) {
        const char* field = b->GetFieldName();
        // "paramGroup1" is the first group. A digit of 0, past the groups or
        // missing would index outside them: that block is left out.
        const int digit = FieldBegins(b, kGroupBlock) && strlen(field) > (size_t)kGroupBlockLength
                              ? field[kGroupBlockLength] - '1'
                              : -1;
        if (digit < 0 || digit >= groupCount) {
            OSReport("text box %d: \"%s\" names no group of %d; left out\n", (int)id, field ? field : "",
                     (int)groupCount);
            continue;
        }
        for (QEIniLine* sub = ini->GetSubLine(b); sub; sub = ini->GetNextLine(sub)) {
            LoadGroupLine(&pGroups[digit], sub);
        }
    }
    return true;
}

bool ControlTextBoxProp::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line) || line->LoadBool("bBlankScreen", &bBlankScreen)) {
        return true;
    }
    if (line->IsField("controlTextParameters") || line->IsField("OnYes") || line->IsField("OnNo")) {
        // Lines standing outside a "paramGroups" block all share group 0, made when the first of
        // them arrives. Without memory the line is still reported as taken.
        if (!pGroups && !AllocGroups(1)) {
            return true;
        }
        LoadGroupLine(&pGroups[0], line);
        return true;
    }
    if (FieldBegins(line, "paramGroups")) {
        return LoadParamGroups(line);
    }
    return false;
}

void ControlTextBoxProp::LoadDone() {
    QEProp::LoadDone();
    for (int i = 0; i < groupCount; i++) {
        pGroups[i].parameters.LoadDone();
    }
}

void ControlTextBoxProp::Deinit() {
    // The box was also handed a pointer into pGroups, so it has to let go before the array is
    // deleted below.
    if (OwnsBox()) {
        controlTextBox.ReleaseOwner(this); // the box answers its owner through a raw pointer
    }
    QEProp::Deinit();
    for (int i = 0; i < groupCount; i++) {
        pGroups[i].parameters.Deinit();
    }
    delete[] pGroups;
    pGroups = nullptr;
    groupCount = 0;
    pRequester = nullptr;
}

bool ControlTextBoxProp::OwnsBox() const { return controlTextBox.owner == this; }

bool ControlTextBoxProp::ShowGroup(void (*callback)(void*), void* arg) {
    if (groupCount < 1) {
        return false;
    }
    if (groupCount > 1) {
        // The choice is stored because the answer arrives later and must find the event lists of
        // the same group. With a single group the index stays at the 0 set by Init.
        currentGroup = QERand_Int(0, groupCount);
    }
    // Parameters go in first: Activate ignores a call while the box has none.
    controlTextBox.SetParameters(&pGroups[currentGroup].parameters);
    controlTextBox.Activate(this, callback, arg);
    return true;
}

void ControlTextBoxProp::Message(QEMessage* message) {
    QEProp::Message(message);
    switch (message->id) {
    case MSG_FUNCTION_ON:
        if (ShowGroup(nullptr, nullptr)) {
            if (bBlankScreen) {
                controlTextBox.bBlankScreen = true;
            }
            pRequester = EventMessage::GetSender(message);
        }
        break;
    case MSG_ACTION_ON:
        // Both tests are needed: the box may by now belong to another prop, and an "ActionOn" from
        // anyone but the opener must not end the wait.
        if (OwnsBox() && EventMessage::GetSender(message) == pRequester) {
            controlTextBox.bActionReady = true;
        }
        break;
    case MSG_YES:
    case MSG_NO:
        if (groupCount > 0) {
            const PropParameters& g = pGroups[currentGroup];
            (message->id == MSG_YES ? g.onYes : g.onNo).Send(this);
            pRequester = nullptr;
        }
        break;
    case MSG_FUNCTION_OFF:
        // Another prop's box is left open. For its own, the prop asks for the immediate close,
        // without the fade.
        if (OwnsBox()) {
            controlTextBox.Close(false);
        }
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------------ query box

void QueryChunkBoxProp::Init() {
    ControlTextBoxProp::Init();
    for (int i = 0; i < CHUNKS; i++) {
        pChunks[i] = nullptr;
        chunkNames[i] = nullptr;
    }
    trigger.Init();
    missionIDs = {0, 0, 0, 0};
    placement.SetIdentity();
}

bool QueryChunkBoxProp::LoadLine(QEIniLine* line) {
    if (ControlTextBoxProp::LoadLine(line)) {
        return true;
    }
    static const char* const kChunkKeys[CHUNKS] = {"chunk1", "chunk2", "chunk3"};
    for (int i = 0; i < CHUNKS; i++) {
        if (line->LoadString(kChunkKeys[i], &chunkNames[i])) {
            return true;
        }
    }
    return trigger.LoadLine("box", line) || MissionData_LoadPropMissionID(line, &missionIDs);
}

void QueryChunkBoxProp::LoadDone() {
    ControlTextBoxProp::LoadDone();
    if (!trigger.LoadDone()) {
        OSReport("query box %d: its box did not load; it never opens\n", (int)id);
    }
    Matrix unit;
    // Size is scaled into the placement matrix, so rangVolume is built from one matrix that
    // carries the box's position, orientation and extent.
    unit.Scale3x3(&trigger.placement, trigger.volume.size);
    rangVolume.Init(unit);
    for (int i = 0; i < CHUNKS; i++) {
        const char* name = chunkNames[i];
        const bool bNamed = name && Str_CompareIgnoreCase(name, "none") != 0;
        // A missing name and "none" in any case both leave the slot null without a report; only a
        // real name that finds no chunk is reported.
        pChunks[i] = bNamed ? Level::GetChunkByName(name) : nullptr;
        if (bNamed && !pChunks[i]) {
            OSReport("query box %d: no chunk \"%s\"\n", (int)id, name);
        }
        chunkNames[i] = nullptr; // the names were the load's
    }
    // The chunk updates only placed props.
    placement = loadInfo.matrix;
    pLocalToWorld = &placement;
    MissionData_UpdatePropFromStatus(this, &missionIDs);
}

void QueryChunkBoxProp::Deinit() {
    trigger.Deinit();
    ControlTextBoxProp::Deinit();
}

bool QueryChunkBoxProp::IsLoaded() const { return Connector::ChunksLoaded(pChunks, CHUNKS); }

void QueryChunkBoxProp::Update() {
    QEProp::Update();
    // While the trigger is off, neither the message box nor the boomerang check below runs.
    if (trigger.Update() == 0) {
        return; // switched off
    }
    // Entering uses the same message as an outside event, so both ways of opening pass through the
    // loaded check in Message.
    if (trigger.flags & TriggerObject::FLAG_ENTERED) {
        SimpleMessage(MSG_FUNCTION_ON);
    }
    if (gb.pHeroInterface) {
        CheckDoomerangPosHackMessage check;
        check.pBox = &rangVolume;
        gb.pHeroInterface->Message(&check);
    }
}

void QueryChunkBoxProp::UpdateCallback(void* prop) {
    QueryChunkBoxProp* self = (QueryChunkBoxProp*)prop;
    if (self && self->IsLoaded()) {
        // Through the prop's own Message, from its requester, as the event
        // that opened the box would answer.
        EventMessage::SendTo(self, MSG_ACTION_ON, self->pRequester);
    }
}

void QueryChunkBoxProp::Message(QEMessage* message) {
    switch (message->id) {
    // The base QEProp is called directly and the case returns, because ControlTextBoxProp's
    // handler would open the box without the callback, even with the chunks already loaded.
    case MSG_FUNCTION_ON:
        QEProp::Message(message);
        if (!IsLoaded() && ShowGroup(UpdateCallback, this)) {
            // Holds the box until UpdateCallback finds the chunks loaded and sends "ActionOn",
            // which sets this flag to true.
            controlTextBox.bActionReady = false;
            pRequester = EventMessage::GetSender(message);
        }
        return;
    case MSG_MISSION_CHANGED:
        if (MissionData_IsPropMission(reinterpret_cast<MissionChangedMessage*>(message)->missionId, missionIDs)) {
            MissionData_UpdatePropFromStatus(this, &missionIDs);
        }
        break;
    default:
        break;
    }
    ControlTextBoxProp::Message(message);
}
