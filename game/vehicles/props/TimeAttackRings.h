// A ring that the hero passes through, one after another along a chain of
// waypoints, for a timed objective: only one ring shows at a time. The
// first pass starts the objective, each later one resets its timer and the
// last reports success and switches the rings off. Created by the class
// name "CLS_TimeAttackRings". Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "framework/PXSpline.h"

class LevelObjective;

class TimeAttackRingsDescriptor : public QEPropDescriptor {
public:
    void Init() override;
    // The engine's keys, then "radius".
    bool LoadLine(QEIniLine* line) override;

    float radius; // the crossing point must lie strictly inside it
};

class TimeAttackRings : public QEProp {
public:
    void Init() override;
    // An instance of the type's model, whose matrix is the ring's.
    void CreateGeometry() override;
    // The engine's keys, "objectiveID", the prop-flag keys and a
    // "waypoints" block of "waypoint" sub-lines (a later block replaces an
    // earlier one; an empty one adds nothing).
    bool LoadLine(QEIniLine* line) override;
    void Deinit() override;
    // The objective that objectiveID names (a LevelObjective by data rule).
    void Resolve() override;
    // Back on the first ring.
    void Reset() override;
    void Update() override;
    void Draw() override;
    // "FunctionOn" restarts a ring that was off; then the prop flags.
    void Message(QEMessage* message) override;

    bool IsFunctioning() const;
    // The ring on node i, facing along the node's direction.
    void PlaceOnNode(int i);
    TimeAttackRingsDescriptor* GetDescriptor() const { return (TimeAttackRingsDescriptor*)pDescriptor; }

    PXSpline waypoints;
    int current; // the ring shown
    int objectiveID;
    LevelObjective* pObjective; // null when the id is 0 or names nothing
    Matrix ownMatrix;          // the ring's matrix without a model
    // The hero's position at the last update: its previous position for
    // the crossing test (0 until the first update).
    QEVector3 heroPrevious;
    u8 bHeroPrevious;

private:
    void Pass();
};
