// What the crab and brawler tests watch: a camera that keeps every message
// id (with the lock-on points and props), a prop that keeps what it is
// sent (hurts included), and the level ids of a resolver the test starts.
#pragma once

#include <vector>

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/actors/HurtMessage.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/services/GameCamera.h"

namespace {

class RecordingCamera : public GameCameraBase {
public:
    void UpdateCamera() override {}
    void Use() override {}
    float GetFieldOfView() override { return 1.0f; }
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == MSG_GC2_LOCK_ON_SET_TARGET_POS) {
            lockPos = ((LockOnPropSetTargetPosMessage*)m)->position;
            lockProp = ((LockOnPropSetTargetPosMessage*)m)->pProp;
        } else if (m->id == MSG_GC2_LOCK_ON_NEXT_PROP) {
            nextProp = ((LockOnPropNextPropMessage*)m)->value;
        }
    }
    int Count(int id) const {
        int n = 0;
        for (int i : ids) {
            n += i == id;
        }
        return n;
    }
    // Where id first came after the mark (-1: never).
    int IndexOf(int id, size_t from = 0) const {
        for (size_t i = from; i < ids.size(); i++) {
            if (ids[i] == id) {
                return (int)i;
            }
        }
        return -1;
    }
    std::vector<int> ids;
    QEVector3 lockPos = {0.0f, 0.0f, 0.0f, 0.0f};
    QEProp* lockProp = nullptr;
    QEProp* nextProp = nullptr;
};

// A prop with a matrix of its own that keeps every message id and hurt.
class LogProp : public QEProp {
public:
    LogProp() {
        pDescriptor = nullptr;
        pModel = nullptr;
        flags = 0;
        id = 0;
        chunkIndex = -1;
        groupMask = 1;
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == HurtMessage::ID) {
            hurts.push_back(*(HurtMessage*)m);
        }
    }
    int Count(int messageId) const {
        int n = 0;
        for (int i : ids) {
            n += i == messageId;
        }
        return n;
    }
    std::vector<int> ids;
    std::vector<HurtMessage> hurts;
    Matrix matrix;
};

} // namespace
