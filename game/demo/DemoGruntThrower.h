// The demo's grunt thrower, west of the camp: when the hero comes within
// its range it throws the grunt of its "targetID" out of itself, as an
// enemy calling reinforcements does (SpawnFromEnemyMessage): the grunt
// flies along an arc from 150 above the thrower to its "landing" point in
// the camp and lands there. Once a level load. Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"

class DemoGruntThrower : public QEProp {
public:
    static const float kThrowHeight;

    void Init() override;
    void LoadDone() override;
    // "targetID", "landing" and "range"; then the prop's own keys.
    bool LoadLine(QEIniLine* line) override;
    void Reset() override;
    void Update() override;
    // Throws now (the hero in range, or told "FunctionOn").
    void Throw();

    s32 targetID;
    QEVector3 landing;
    f32 range;
    bool bThrown;
    Matrix matrix; // its place (it has no model), for the update distance
};

QEProp* DemoGruntThrower_Create(QEPropDescriptor* descriptor);
