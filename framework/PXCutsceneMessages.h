// The cutscene player's actor messages that framework props answer: a prop
// names itself on resolve, and takes a position and rotation, or an offset,
// from the track. The ids lie in the player's range 2048 to 2055.
#pragma once

#include "engine/core/QEMatrix.h"
#include "engine/core/QEProp.h"
#include "engine/core/QEVector.h"

class Model;
class QEAnimScript;

enum {
    PXT_MSG_SET_CAMERA = 2048,
    PXT_MSG_PROP_RESOLVE = 2049,
    PXT_MSG_PROP_SET_POS_ROT = 2052,
    PXT_MSG_PROP_OFFSET_POS = 2055,
};

// After the id, one word the constructor sets to 0.
struct PXT_Message : QEMessage {
    s32 word = 0;
};

// To the camera the player moves: the matrix it points at becomes the
// camera's (the player keeps the matrix for the frame).
struct PXT_Message_SetCamera : PXT_Message {
    void Init(const Matrix* m) {
        id = PXT_MSG_SET_CAMERA;
        pMatrix = m;
    }

    const Matrix* pMatrix = nullptr;
};

// Answered by the first prop that has not seen it answered.
struct PXT_Message_PropResolve : PXT_Message {
    void Init() {
        id = PXT_MSG_PROP_RESOLVE;
        prop = nullptr;
        animScript = nullptr;
        model = nullptr;
    }
    // The first leaves the model alone, the second the script.
    void Set(QEProp* p, QEAnimScript* script) {
        prop = p;
        animScript = script;
    }
    void Set(QEProp* p, Model* m) {
        prop = p;
        model = m;
    }

    QEProp* prop = nullptr;
    QEAnimScript* animScript = nullptr;
    Model* model = nullptr;
};

struct PXT_Message_PropSetPosRot : PXT_Message {
    void Init(const QEVector3& pos, const QEVector3& rot) {
        id = PXT_MSG_PROP_SET_POS_ROT;
        position = pos;
        rotation = rot;
    }

    QEVector3 position = {};
    QEVector3 rotation = {}; // pitch, yaw, roll in radians
};

struct PXT_Message_PropOffsetPos : PXT_Message {
    void Init(const QEVector3& by) {
        id = PXT_MSG_PROP_OFFSET_POS;
        offset = by;
    }

    QEVector3 offset = {};
};
