#include "game/friends/critters/CSCritterCollision.h"

#include "engine/core/QEIni.h"
#include "engine/core/QEProp.h"
#include "engine/core/QESceneManager.h"
#include "engine/render/Material.h"
#include "game/friends/critters/CSCritterField.h"

void CSCritterCollisionDescriptor::Init() {
    PXPreCalcCollisionDescriptor::Init();
    bIntersectingCFCritterObstacles = false;
    bAddCollisionSpheres = false;
    collisionSphereIndexStart = -1;
    collisionSphereIndexEnd = -1;
    collisionSpheresMaterialID = 0;
    collisionYOffset = 0.0f;
}

bool CSCritterCollisionDescriptor::LoadLine(QEIniLine* line) {
    return PXPreCalcCollisionDescriptor::LoadLine(line) ||
           line->LoadBool("bIntersectingCFCritterObstacles", &bIntersectingCFCritterObstacles) ||
           line->LoadBool("bAddCollisionSpheres", &bAddCollisionSpheres) ||
           line->LoadInt("collisionSphereIndexStart", &collisionSphereIndexStart) ||
           line->LoadInt("collisionSphereIndexEnd", &collisionSphereIndexEnd) ||
           Material::LoadMaterialID(line, "collisionSpheresMaterialID", &collisionSpheresMaterialID) ||
           line->LoadFloat("collisionYOffset", &collisionYOffset);
}

void CSCritterCollision::Init(CSCritterField* f, PXPreCalcCollisionDescriptor* d) {
    field = f;
    PXPreCalcCollision::Init(d);
    collisionCritterFieldID = 0;
}

bool CSCritterCollision::LoadLine(QEIniLine* line) {
    return PXPreCalcCollision::LoadLine(line) || line->LoadInt("collisionCritterFieldID", &collisionCritterFieldID);
}

bool CSCritterCollision::IsObstaclePropCritterField(QEProp* prop) {
    return prop && (prop->flags & (u32)CS_CRITTER_FIELD_FLAG) != 0;
}

// An id that names no loaded critter field (or names this one) answers
// from the field's own samples rather than from nothing.
PXPreCalcCollision* CSCritterCollision::Answering() {
    if (collisionCritterFieldID == 0) {
        return this;
    }
    QEProp* other = QESceneManager::PropResolver_Resolve(collisionCritterFieldID);
    if (!IsObstaclePropCritterField(other) || other == (QEProp*)field) {
        return this;
    }
    // The other field's own samples (the queries call the base's lookups,
    // so a loop of ids never recurses).
    return static_cast<CSCritterField*>(other)->GetCollision();
}

float CSCritterCollision::GetFloor(const QEVector3& pos, bool flag) {
    PXPreCalcCollision* c = Answering();
    return c->PXPreCalcCollision::GetFloor(pos, flag);
}

QEVector3 CSCritterCollision::GetFloorNormal(const QEVector3& pos, bool flag) {
    PXPreCalcCollision* c = Answering();
    return c->PXPreCalcCollision::GetFloorNormal(pos, flag);
}

QEVector4 CSCritterCollision::GetFloorColour(const QEVector3& pos, bool flag) {
    PXPreCalcCollision* c = Answering();
    return c->PXPreCalcCollision::GetFloorColour(pos, flag, true);
}

u32 CSCritterCollision::GetFloorMaterialID(const QEVector3& pos, bool flag) {
    PXPreCalcCollision* c = Answering();
    return c->PXPreCalcCollision::GetFloorMaterialID(pos, flag);
}
