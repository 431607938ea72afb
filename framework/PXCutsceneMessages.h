// The cutscene player's messages to the camera and to the props that stand
// for its actors. The ids lie in the player's range 2048 to 2055; every
// message carries one word after the id that its constructor sets to 0.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"

class Model;
class QEAnimScript;
struct QEAnim;

enum {
    PXT_MSG_SET_CAMERA = 2048,
    PXT_MSG_PROP_RESOLVE = 2049,
    PXT_MSG_PROP_START = 2050, // id only, sent with QEProp::SimpleMessage
    PXT_MSG_PROP_END = 2051,
    PXT_MSG_PROP_SET_POS_ROT = 2052,
    PXT_MSG_PROP_BODY_ANIM_UPDATE = 2053,
    PXT_MSG_PROP_LOOK_UPDATE = 2054,
    PXT_MSG_PROP_OFFSET_POS = 2055,
};

struct PXT_Message : QEMessage {
    s32 word = 0;
};

// To the camera the player moves: the matrix it points at becomes the
// camera's. The matrix lives in the player and stays valid while it plays.
struct PXT_Message_SetCamera : PXT_Message {
    void Init(const Matrix* m, float fov, float nearPlane, float farPlane) {
        id = PXT_MSG_SET_CAMERA;
        pMatrix = m;
        fieldOfView = fov;
        nearClip = nearPlane;
        farClip = farPlane;
    }

    const Matrix* pMatrix = nullptr;
    float fieldOfView = 0.0f; // radians
    float nearClip = 0.0f;
    float farClip = 0.0f;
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

// When the actor list is unloaded: deactivate unless the track keeps the
// prop active; skipped when the cutscene ended by a skip.
struct PXT_Message_PropEnd : PXT_Message {
    void Init(bool bDeactivateProp, bool bSkippedCutscene) {
        id = PXT_MSG_PROP_END;
        bDeactivate = bDeactivateProp;
        bSkipped = bSkippedCutscene;
    }

    bool bDeactivate = false;
    bool bSkipped = false;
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

// A prop that animates itself clears bApply; otherwise the actor sets the
// anim on its script and places the frame.
struct PXT_Message_PropBodyAnimUpdate : PXT_Message {
    void Init(QEAnimScript* script, QEAnim* bodyAnim, float blendWeight, float cutsceneFrameTime, float thirdValue) {
        id = PXT_MSG_PROP_BODY_ANIM_UPDATE;
        animScript = script;
        anim = bodyAnim;
        weight = blendWeight;
        frameTime = cutsceneFrameTime;
        third = thirdValue;
        bApply = true;
    }

    QEAnimScript* animScript = nullptr; // null unless the actor owns its script
    QEAnim* anim = nullptr;
    float weight = 0.0f; // 0 to 1
    float frameTime = 0.0f;
    float third = 0.0f; // always 0
    bool bApply = true;
};

// Both null while the actor looks at nothing. A prop that turns its own
// head sets bHandled.
struct PXT_Message_PropLookUpdate : PXT_Message {
    void Init(QEVector3* point, QEProp* target) {
        id = PXT_MSG_PROP_LOOK_UPDATE;
        pPoint = point;
        pTarget = target;
        bHandled = false;
    }

    QEVector3* pPoint = nullptr;
    QEProp* pTarget = nullptr;
    bool bHandled = false;
};

struct PXT_Message_PropOffsetPos : PXT_Message {
    void Init(const QEVector3& by) {
        id = PXT_MSG_PROP_OFFSET_POS;
        offset = by;
    }

    QEVector3 offset = {};
};
