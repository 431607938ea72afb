// A game camera that keeps the collision record each add (1036) and
// remove (1037) message names: the props that give cameras a collision
// item are checked against it.
#pragma once

#include "engine/collision/QECollision.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/CameraDouble.h"

class InfoCamera : public CameraDouble {
public:
    void Message(QEMessage* m) override {
        CameraDouble::Message(m);
        if (m->id == MSG_CAMERA_ADD_COLLISION_ITEM) {
            added = static_cast<AddCameraCollisionItemMessage*>(m)->pInfo;
        } else if (m->id == MSG_CAMERA_REMOVE_COLLISION_ITEM) {
            removed = static_cast<RemoveCameraCollisionItemMessage*>(m)->value;
        }
    }
    QECollisionInfo* added = nullptr;
    QECollisionInfo* removed = nullptr;
};
