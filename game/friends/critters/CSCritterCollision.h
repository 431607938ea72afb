// A critter field's floor sampler: the framework's pre-calculated floor
// laid over the field's box, answering the critters' floor queries, or
// handing them to another field's sampler ("collisionCritterFieldID").
#pragma once

#include "engine/collision/QECollision.h"
#include "framework/physics/PXPreCalcCollision.h"

class CSCritter;
class CSCritterField;
class QEProp;

// One thing critters react to: a critter's first collision sphere or a
// prop's position, followed live through the pointer (null: a free record).
struct CSObstacle {
    QEVector3* position;
    float radius;
    QECollisionInfo collisionInfo;
    bool bReactionInducing;
};

enum { CS_MESSAGE_OBSTACLES = 5, CS_OBSTACLE_SEARCH_MAX = 50 };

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
    void Deinit() override;
    // Frees message obstacles that left the field's reach.
    void Update() override;
    // Enemies announcing themselves (4096).
    void Message(QEMessage* message) override;

    // The field's own critters, the critters of other fields nearby and the
    // five message records; then the obstacles are ready.
    void InitObstacles();
    // The same from a list of props already found around the field.
    void BuildObstacles(QEProp** found, int foundCount);
    bool IsReactionInducingObstacleNear(CSCritter* critter, CSObstacle** found);
    QEVector3 GeneratePositionAwayFromObstacle(CSCritter* critter, CSObstacle* obstacle, bool bClip, bool bSnap);
    // True makes the critter's added spheres untouchable.
    void DisableCollisionSpheres(bool bDisable, CSCritter* critter);
    bool ObstaclesReady() const { return bObstaclesReady; }
    int GetMessageObstacleCount() const { return messageObstacleCount; }
    int GetOtherObstacleCount() const { return otherObstacleCount; }
    CSObstacle* GetOwnObstacle(int i) { return pOwnObstacles ? &pOwnObstacles[i] : nullptr; }
    CSObstacle* GetMessageObstacle(int i) { return pMessageObstacles ? &pMessageObstacles[i] : nullptr; }
    // Whether a prop is a critter field (its flag bit).
    static bool IsObstaclePropCritterField(QEProp* prop);

    CSCritterField* field;
    int collisionCritterFieldID;
    bool bObstaclesReady;
    CSObstacle* pOwnObstacles;
    CSObstacle* pOtherObstacles;
    CSObstacle* pMessageObstacles;
    int otherObstacleCount;
    int messageObstacleCount;

private:
    void FreeObstacles();
    // Whether a position lies nearer the box centre than the field's radius
    // plus the given radius.
    bool InReach(const QEVector3& pos, float radius) const;
    void ObstacleThere(QEProp* prop);
    void ObstacleGone(QEProp* prop);
    void AddCritterSpheres(CSCritter* critter, CSObstacle* record);
    // The sampler that answers: another field's by id, else this one.
    PXPreCalcCollision* Answering();
};
