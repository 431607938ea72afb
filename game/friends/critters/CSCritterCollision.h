// A critter field's floor sampler: the framework's pre-calculated floor
// laid over the field's box, answering the critters' floor queries, or
// handing them to another field's sampler ("collisionCritterFieldID").
#pragma once

#include "framework/PXPreCalcCollision.h"

class CSCritterField;

class CSCritterCollisionDescriptor : public PXPreCalcCollisionDescriptor {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;

    bool bIntersectingCFCritterObstacles;
    bool bAddCollisionSpheres;
    int collisionSphereIndexStart;
    int collisionSphereIndexEnd;
    int collisionSpheresMaterialID;
    float collisionYOffset; // absent: 0.0
};

class CSCritterCollision : public PXPreCalcCollision {
public:
    void Init(CSCritterField* field, PXPreCalcCollisionDescriptor* desc);
    // The base's "gridLength", then "collisionCritterFieldID".
    bool LoadLine(QEIniLine* line) override;
    float GetFloor(const QEVector3& pos, bool flag) override;
    QEVector3 GetFloorNormal(const QEVector3& pos, bool flag) override;
    // The base's three-flag form stays; this one asks it with the third
    // flag true.
    using PXPreCalcCollision::GetFloorColour;
    virtual QEVector4 GetFloorColour(const QEVector3& pos, bool flag);
    u32 GetFloorMaterialID(const QEVector3& pos, bool flag) override;
    bool IsReady() const { return calculated; }
    // Whether a prop is a critter field (its flag bit).
    static bool IsObstaclePropCritterField(QEProp* prop);

    CSCritterField* field;
    int collisionCritterFieldID;

private:
    // The sampler that answers: another field's by id, else this one.
    PXPreCalcCollision* Answering();
};
