// Drop points: invisible markers of the level data. A DropPoint marks a
// placed position and facing and names the group it belongs to
// ("dropPointGroupID"); a DropPointGroup finds, as it resolves, the first
// drop point of its type's "dropPointTypeName" that names the group's id.
// A spawn point: a connector's "spawnID" may name a drop point.
//
// Creation table rows "CLS_DropPoint" and "CLS_DropPointGroup". Main
// thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"

class DropPoint : public QEProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The placement (rotation and position) becomes the prop's matrix.
    void LoadDone() override;
    void Deinit() override;

    // Whether the prop is a live drop point (a type may name any props).
    static bool IsDropPoint(const QEProp* prop);
    static void ClearStatics() { pFirstDropPoint = nullptr; }
    static DropPoint* pFirstDropPoint;

    alignas(16) Matrix matrix;
    s32 dropPointGroupID;
    DropPoint* pNextDropPoint;
};

class DropPointGroupDescriptor : public QEPropDescriptor {
public:
    enum { NAME_LENGTH = 32 };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    char dropPointTypeName[NAME_LENGTH]; // empty: none
};

class DropPointGroup : public QEProp {
public:
    void Init() override;
    // The first drop point of the type naming this group; null when none.
    void Resolve() override;
    // The same over a type already found (null: none).
    void ResolveFrom(QEPropDescriptor* type);
    DropPoint* pDropPoint;
};

QEPropDescriptor* DropPointGroupDescriptor_Create();
QEProp* DropPoint_Create(QEPropDescriptor* descriptor);
QEProp* DropPointGroup_Create(QEPropDescriptor* descriptor);
