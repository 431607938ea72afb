// Mission positions: markers on the level maps of where a mission waits to
// be started, is carried out or handed in, or of a place always shown. The
// HUD map asks each marker (241) whether to show its dot, by the marker's
// kind and its mission's status; the dot takes the type's retry colour
// once its mission was completed before. The pause map reads the kind and
// mission through GetType and GetMission.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "framework/PXPropEx.h"

class MapDotProperty;
class Mission;
class UIObject;

class MissionPositionDescriptor : public PXPropExDescriptor {
public:
    // The kinds a "postype" line names, in order.
    enum { POS_WAITING = 0, POS_ACTIVE = 1, POS_FULFILLED = 2, POS_DEFAULT = 3, POS_TYPE_COUNT = 4 };
    static const char* const MISSION_POSITION_TYPES[POS_TYPE_COUNT];

    // White retry colour, no dot property, the default kind.
    void Init() override;
    // The framework's keys, then "retryColour", "dotPropertyName" and
    // "postype" (its first word; one naming no kind leaves it as it was).
    bool LoadLine(QEIniLine* line) override;
    // The framework's, then the named map-dot property (null when the set
    // has none of that name and class).
    void LoadDone() override;

    enum { NAME_LENGTH = 32 };
    QEVector4 retryColour;
    char dotPropertyName[NAME_LENGTH]; // empty: no dot
    MapDotProperty* pDotProperty;
    s32 postype;
};

class MissionPosition : public PXPropEx {
public:
    void Init() override;
    // The framework's keys, then "missionID".
    bool LoadLine(QEIniLine* line) override;
    // The mission record of the id; the dot coloured and bound to it, or
    // marked as having none.
    void LoadDone() override;
    // 241: whether the map shows the dot; 189: the retry colour once the
    // marker's mission was completed. Both are answered here alone.
    void Message(QEMessage* message) override;

    MissionPositionDescriptor* GetDescriptor() const { return (MissionPositionDescriptor*)pDescriptor; }
    UIObject* GetMapDot() const;
    Mission* GetMission() const { return pMission; }
    int GetType() const { return GetDescriptor()->postype; }
    // The shown rule the HUD and pause maps share.
    static bool IsShown(int postype, const Mission* mission);

    s32 missionId;
    Mission* pMission;
};
