/*
 * Ties a place in the level to a mission and to its dot on the map. The descriptor holds what a
 * type shares: the colour for a mission whose object is already gained, the property that supplies
 * the dot, and the mission stage at which the position counts as shown. The prop finds its mission
 * in LoadDone, colours the dot and hands the mission to the HUD; after that it works by messages,
 * answering queries from the mission's current status and recolouring the dot when that mission
 * changes.
 */
#include "game/props/mission/MissionPosition.h"

#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "framework/ui/UIObject.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/properties/GameProperties.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameServices.h"
#include "platform/os.h"

// The index of the matching word becomes postype, which IsShown compares with the POS_ values, so
// the order here must follow that enum.
const char* const MissionPositionDescriptor::MISSION_POSITION_TYPES[POS_TYPE_COUNT] = {"waiting", "active",
                                                                                       "fulfilled", "default"};

void MissionPositionDescriptor::Init() {
    PXPropExDescriptor::Init();
    retryColour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    dotPropertyName[0] = '\0';
    pDotProperty = nullptr;
    postype = POS_DEFAULT;
}

bool MissionPositionDescriptor::LoadLine(QEIniLine* line) {
    if (PXPropExDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->IsField("retryColour")) {
        for (int i = 0; i < 4; i++) {
            // Writes the four components in place by stepping on from x, which relies on them
            // lying next to each other.
            line->AsFloat(i, &(&retryColour.x)[i]);
        }
        return true;
    }
    const char* s = nullptr;
    if (line->LoadString("dotPropertyName", &s)) {
        dotPropertyName[0] = '\0';
        // The strict comparison leaves room for the terminator. A name that is too long is
        // reported and dropped whole, not cut, so the type then has no dot.
        if (s && strlen(s) < sizeof dotPropertyName) {
            strcpy(dotPropertyName, s);
        } else if (s) {
            OSReport("mission position %s: dot property name %s is too long\n", name ? name : "", s);
        }
        return true;
    }
    if (line->IsField("postype")) {
        const char* word = line->GetString(0);
        for (int i = 0; word && i < POS_TYPE_COUNT; i++) {
            // The comparison gives 0 for a match, whatever the case of the letters. An unknown
            // word leaves postype as it was, and the line still counts as handled.
            if (!Str_CompareIgnoreCase(word, MISSION_POSITION_TYPES[i])) {
                postype = i;
            }
        }
        return true;
    }
    return false;
}

void MissionPositionDescriptor::LoadDone() {
    PXPropExDescriptor::LoadDone();
    // The name is looked up only now, when the whole type has been read, so the order of its lines
    // does not matter. An empty name means no dot.
    pDotProperty = dotPropertyName[0] ? property_cast<MapDotProperty*>(propertySet.Find(dotPropertyName)) : nullptr;
}

void MissionPosition::Init() {
    PXPropEx::Init();
    missionId = 0;
    pMission = nullptr;
}

bool MissionPosition::LoadLine(QEIniLine* line) {
    return PXPropEx::LoadLine(line) || MissionData_LoadID(line, "missionID", &missionId);
}

void MissionPosition::LoadDone() {
    PXPropEx::LoadDone();
    MissionData* data = GetMissionData();
    pMission = missionId && data ? data->FindMission(missionId) : nullptr;
    UIObject* dot = GetMapDot();
    if (!dot) {
        return;
    }
    // Covers an object gained before this prop was loaded; Message handles one gained later.
    if (pMission && pMission->ObjectGained()) {
        dot->attributes.colour = GetDescriptor()->retryColour;
    }
    // A dot without a mission is marked as such; the map reads both.
    if (gHudServices.MapDotSetMission) {
        gHudServices.MapDotSetMission(dot, pMission);
    }
}

// The property belongs to the type, so the context has to name this prop while GetDot runs. The
// result is null when the type has no dot property, and callers check it.
UIObject* MissionPosition::GetMapDot() const {
    MapDotProperty* property = GetDescriptor()->pDotProperty;
    if (!property) {
        return nullptr;
    }
    PropertyContextHelper context((QEProp*)this);
    return property->GetDot();
}

// POS_DEFAULT shows even without a mission; the other types need one. Retry statuses count with
// their plain ones, so RETRY_WAITING shows a waiting position. An unavailable, completed or closed
// mission matches none of the three stages.
bool MissionPosition::IsShown(int postype, const Mission* mission) {
    if (postype == MissionPositionDescriptor::POS_DEFAULT) {
        return true;
    }
    if (!mission) {
        return false;
    }
    const int s = mission->GetStatus();
    switch (postype) {
    case MissionPositionDescriptor::POS_WAITING:
        return s == Mission::AVAILABLE || s == Mission::WAITING || s == Mission::RETRY_WAITING;
    case MissionPositionDescriptor::POS_ACTIVE:
        return s == Mission::ACTIVATED || s == Mission::RETRY_ACTIVATED;
    case MissionPositionDescriptor::POS_FULFILLED:
        return s == Mission::FULFILLED || s == Mission::RETRY_FULFILLED;
    default:
        return false;
    }
}

void MissionPosition::Message(QEMessage* message) {
    switch (message->id) {
    case MSG_GENERIC_QUERY:
        // The answer is written into the sender's message and worked out from the status at that
        // moment, so nothing is stored that could go stale.
        static_cast<GenericQuery*>(message)->bAnswer = IsShown(GetType(), pMission) ? 1 : 0;
        return;
    case MSG_MISSION_CHANGED: {
        const MissionChangedMessage* changed = reinterpret_cast<MissionChangedMessage*>(message);
        UIObject* dot = GetMapDot();
        // Only this position's own mission matters, and the colour is only ever set to retryColour
        // here, never back.
        if (pMission && changed->missionId == pMission->GetID() && pMission->ObjectGained() && dot) {
            dot->attributes.colour = GetDescriptor()->retryColour;
        }
        return;
    }
    default:
        PXPropEx::Message(message);
    }
}
