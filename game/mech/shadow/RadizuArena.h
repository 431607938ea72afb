// The two-player mech battle. A DummyRadizuProp is one player's spot: at
// load it asks for the mech kind that player chose ("radizuDescs" lists
// the kinds' sections) and at resolve places the mech on the spot under
// the spot's "assignRadizuID". A RadizuArena is a level objective naming
// the two spots ("radizu1", "radizu2"): started, it splits the screen into
// the players' views, hides the hero on foot and gives each mech its
// player's pad, camera and targeting (chosen by the spot's "playerIndex");
// with one player the second mech is switched off. Goals, counters and
// the result are the objective's.
//
// The mechs register no hits on each other: the mech's message table
// answers no RadizuPunchMsg or ExplodeMsg, and no damage is given for one,
// so none is made up here. Rows "CLS_DummyRadizuProp", "CLS_RadizuArena".
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "game/props/mission/LevelObjective.h"

class AutoTarget;
class PXCamera;
class Radizu;

class DummyRadizuPropDescriptor : public QEPropDescriptor {
public:
    enum { MAX_KINDS = 32 };
    void Init() override;
    // "radizuDescs" keeps every word of its line (up to MAX_KINDS; more
    // are dropped with a message); a second line replaces the first.
    bool LoadLine(QEIniLine* line) override;
    void Deinit() override;

    // The section name of kind k, or null past the list.
    const char* GetKind(int k) const { return k >= 0 && k < kindCount ? kinds[k] : nullptr; }

    s32 kindCount;
    char** kinds; // kindCount names, owned
};

class DummyRadizuProp : public QEProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // Remembers the placement; a spot with a player asks for its mech.
    void LoadDone() override;
    // Places the created mech and gives it its id.
    void Resolve() override;
    void Deinit() override;

    DummyRadizuPropDescriptor* GetDesc() const { return (DummyRadizuPropDescriptor*)pDescriptor; }

    QEVector3 position;
    QEVector3 rotation;
    Radizu* mech;
    s32 playerIndex;    // 0 or 1; -1 none (no mech)
    s32 assignRadizuID; // the created mech's prop id
};

class RadizuArena : public LevelObjective {
public:
    enum { PLAYERS = 2, MSG_CHUNK_ENABLED = 133, MSG_HERO_CAMERA_OFF = 73, MSG_DISABLE = 278, MSG_PLAYER = 165 };
    enum { MODE_ONE_PLAYER = 4 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // A camera and a targeting object for each named spot.
    void LoadDone() override;
    void Deinit() override;
    void Message(QEMessage* message) override;
    void Start(bool cutscene) override;
    void End() override;

    // The spot of a "radizu1"/"radizu2" id, or null.
    static DummyRadizuProp* Spot(int id);

    s32 radizu1;
    s32 radizu2;
    PXCamera* cameras[PLAYERS];
    AutoTarget* targets[PLAYERS];
    bool bOwnsCameras;
};

QEPropDescriptor* DummyRadizuPropDescriptor_Create();
QEProp* DummyRadizuProp_Create(QEPropDescriptor* descriptor);
QEPropDescriptor* RadizuArena_CreateDescriptor();
QEProp* RadizuArena_Create(QEPropDescriptor* descriptor);
