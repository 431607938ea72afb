/*
 * Drives a ram back and forth along one axis and shoves the hero when it meets him on the way out.
 * PropUpdate changes a single number, the offset, according to the state, and Place turns it into
 * a matrix. Whether a sub-object was found decides which matrix that is, and the platform, Bump
 * and Place must all agree on it. Contacts arrive as messages, and the end of each update makes
 * the ram ready for another bump.
 */
#include "game/traversal/mechanisms/PushingProp.h"

#include <string.h>

#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXProp.h"
#include "framework/sound/PXSound.h"
#include "game/actors/CollisionObject.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/traversal/mechanisms/MechanismKeys.h"

namespace {

const float kPlatformRadius = 200.0f;
const float kTiltRate = 6.0f;

// The flag is shared by successive calls, so a line taken for one key is not tried for the next. A
// null string is stored as an empty name.
void LoadName(QEIniLine* line, const char* key, char* out, bool* bTaken) {
    const char* s = nullptr;
    if (!*bTaken && line->LoadString(key, &s)) {
        strncpy(out, s ? s : "", PushingPropDescriptor::NAME_LENGTH - 1);
        out[PushingPropDescriptor::NAME_LENGTH - 1] = 0;
        *bTaken = true;
    }
}

int FindSubObject(Model* model, const char* name) {
    int index = -1;
    // An empty name means the key was not given and is not looked up in the model.
    if (!model || !name[0] || !model->SubObjectExists(SUBOBJECT_MESH, name, &index)) {
        return -1;
    }
    return index;
}

} // namespace

void PushingPropDescriptor::Init() {
    GamePropDescriptor::Init();
    bChronorangable = true;
    SubObject[0] = CollisionObject[0] = 0;
    subObjectIndex = collisionObjectIndex = -1;
    sndRetract = 0;
    platformDesc.maxTiltAngle = 0.0f;
    platformDesc.fullTiltDistance = kPlatformRadius;
    platformDesc.levelDistance = 0.1f * kPlatformRadius;
    platformDesc.tiltSpeed = kTiltRate;
    platformDesc.flag = 0;
    platformDesc.collisionModelCount = 0;
}

bool PushingPropDescriptor::LoadLine(QEIniLine* line) {
    if (GamePropDescriptor::LoadLine(line)) {
        return true;
    }
    bool bTaken = false;
    LoadName(line, "SubObject", SubObject, &bTaken);
    LoadName(line, "CollisionObject", CollisionObject, &bTaken);
    return bTaken || Mechanism_LoadFinite(line, "maxTilt", &platformDesc.maxTiltAngle) ||
           PXSound_LoadLine(line, "sndRetract", &sndRetract);
}

void PushingPropDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    platformDesc.fullTiltDistance = kPlatformRadius;
    platformDesc.levelDistance = 0.1f * kPlatformRadius;
    // Without stored handles the count must be 0, so that the platform is not told of collision
    // models it has no handles for.
    platformDesc.collisionModelCount = (pxFlags & PXPROP_STORE_COLLISION_HANDLES) ? collisionHandleCount : 0;
    subObjectIndex = FindSubObject(pModel, SubObject);
    collisionObjectIndex = FindSubObject(pModel, CollisionObject);
}

void PushingProp::Init() {
    GameProp::Init();
    subObjectMatrix.SetIdentity();
    carriedMatrix.SetIdentity();
    startPos = QEVector(0.0f, 0.0f, 0.0f);
    bBumped = 0;
    offset = 0.0f;
    // With these defaults the stroke runs from -130 to 345 and takes 4.75 s each way; with the 2 s
    // wait a full cycle lasts about 11.5 s. The very first stroke starts at offset 0 and is
    // shorter, 3.45 s.
    MaxDistance = 475.0f;
    Speed = 100.0f;
    PauseTime = 2.0f;
    resumeTime = 0.0f;
    state = STATE_EXTENDING;
    platform.Init(&GetDescriptor()->platformDesc, &collisionInfo);
    bumpSoundTimer.Init();
}

bool PushingProp::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || Mechanism_LoadFinite(line, "MaxDistance", &MaxDistance) ||
           Mechanism_LoadFinite(line, "Speed", &Speed) || Mechanism_LoadFinite(line, "PauseTime", &PauseTime);
}

void PushingProp::LoadDone() {
    GameProp::LoadDone();
    startPos = loadInfo.pos;
    PushingPropDescriptor* d = GetDescriptor();
    QEVector3 scale = loadInfo.scale;
    if (d->subObjectIndex >= 0 && pModel) {
        // The model is given the address of this matrix; Place relies on that when it later
        // changes the matrix without handing it over again.
        pModel->SetSubObjectLocalMatrix(d->subObjectIndex, &subObjectMatrix);
        pModel->GetSubObjectLocalToWorldMatrix(SUBOBJECT_MESH, d->subObjectIndex, &carriedMatrix);
        if (d->collisionObjectIndex >= 0) {
            // The collision sub-object shares the mesh's matrix, so both slide together.
            pModel->SetSubObjectLocalMatrix(d->collisionObjectIndex, &subObjectMatrix);
        }
        platform.LoadDone(&carriedMatrix, collisionHandles, nullptr);
    } else {
        // Without a moving sub-object the whole model moves: its own matrix
        // carries the riders (a separate carried matrix would never move).
        platform.LoadDone(pLocalToWorld, collisionHandles, &scale);
    }
    // The platform object rebuilds the carried rotation from its angles.
    platform.SetPYR(loadInfo.rot);
    bBumped = 0;
}

void PushingProp::Deinit() {
    // Riders are let go before the platform they are attached to is taken down.
    platform.DetachAll();
    platform.Deinit();
    GameProp::Deinit();
}

// The stroke is left alone: offset, state and resume time keep their values, so the ram goes on
// from where it was.
void PushingProp::Reset() {
    GameProp::Reset();
    platform.Reset();
    platform.SetPYR(loadInfo.rot);
}

void PushingProp::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    // The platform sees each message first, even a contact that is turned away below and does not
    // reach the base class.
    platform.Message(message);
    if (message->id == CollisionObjectCollideMsg::ID) {
        // One bump an update, and only while the ram comes out.
        if (bBumped || state != STATE_EXTENDING) {
            return;
        }
        Bump();
    }
    GameProp::Message(message);
}

void PushingProp::Bump() {
    // Set before the checks, so a contact at the side also uses up this update's bump.
    bBumped = 1;
    BaseHeroInterface* hero = gb.pHeroInterface;
    Matrix* moving = MovingMatrix();
    if (!hero || !moving || !pLocalToWorld) {
        return;
    }
    QEVector3 d = hero->GetCollisionCentre() - *moving->Translation3();
    d.Normalise();
    QEVector3 z = *pLocalToWorld->ZAxis3();
    z.Normalise();
    // Forward is minus z, so a hero straight ahead gives -1. The limit leaves a cone of about 32
    // degrees around forward: 30 degrees off gives -0.87 and is pushed, 40 degrees gives -0.77 and
    // is not. Height counts too, as d is a full 3D direction.
    if (z.Dot(d) >= kFrontCone) {
        return; // behind or beside the ram
    }
    // For a level ram at the default speed of 100 this is 150 forward and 30 up.
    const QEVector3 push = QEVector(-z.x, kPushRise, -z.z) * (kPushSpeedFactor * Speed);
    HurtMessage hurt;
    hurt.Init(HurtMessage::TYPE_KNOCK_BACK, this, push, true, HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
    hurt.id = HurtMessage::ID_PUSH;
    hero->Message(&hurt);
    // Only the sound is held to one a second; the shove above is sent for each bump that passes
    // the checks.
    if (gb.gameTime >= bumpSoundTimer.endTime) {
        QEVector3 at = hero->GetPos();
        PXSound_Play3d(SOUND_BUMP, &at);
        bumpSoundTimer.endTime = gb.gameTime + kBumpSoundGap;
    }
}

void PushingProp::PropUpdate() {
    // The whole move lies between BeginUpdate and EndUpdate, and Place must have run before the
    // latter so that the platform finds the new matrix.
    platform.BeginUpdate();
    GameProp::PropUpdate();
    const float dt = gUpdateTimeDelta;
    const float front = MaxDistance - kBackStop;
    switch (state) {
    case STATE_EXTENDING:
        offset += Speed * dt;
        SetAmbientSoundPitch(1.1f);
        // A Speed below 0 would push the ram back without end: the stroke
        // keeps it at its back stop.
        offset = offset < -kBackStop ? -kBackStop : offset;
        if (offset >= front) {
            // The overshoot of a long frame is cut off here, so the return starts exactly at the
            // front.
            offset = front;
            state = STATE_RETRACTING;
        }
        break;
    case STATE_PAUSED:
        // The wait is measured on localTime: a ram that arrives at 12 with a PauseTime of 2 sets
        // out in the first update past 14.
        if (resumeTime < localTime) {
            state = STATE_EXTENDING;
            ActivateAmbientSound(true);
        }
        break;
    case STATE_RETRACTING:
        offset -= Speed * dt;
        SetAmbientSoundPitch(0.9f);
        // As going out: a Speed below 0 would carry it away without end.
        if (offset > front && front >= -kBackStop) {
            // With a negative MaxDistance the front lies behind the back stop, for example -140
            // for -10; this clamp is then skipped and the back stop below decides.
            offset = front;
        }
        if (offset <= -kBackStop) {
            offset = -kBackStop;
            state = STATE_PAUSED;
            resumeTime = localTime + PauseTime;
            // The ambient sound is silent for the wait and is switched on again when the ram sets
            // out.
            ActivateAmbientSound(false);
            if (GetDescriptor()->sndRetract) {
                PXSound_Play3d(GetDescriptor()->sndRetract, GetPosPtr());
            }
        }
        break;
    default:
        break;
    }
    Place();
    bBumped = 0;
    platform.EndUpdate();
}

void PushingProp::Place() {
    PushingPropDescriptor* d = GetDescriptor();
    if (d->subObjectIndex >= 0 && pModel) {
        subObjectMatrix.SetTranslation(QEVector(0.0f, 0.0f, -offset));
        // The world matrix is read back after the slide, because the platform and Bump use this
        // copy and would otherwise work with the old place.
        pModel->GetSubObjectLocalToWorldMatrix(SUBOBJECT_MESH, d->subObjectIndex, &carriedMatrix);
    } else if (pLocalToWorld) {
        QEVector3 forward = *pLocalToWorld->ZAxis3() * -1.0f;
        // Normalised so that a scaled model still travels the offset in world units.
        forward.Normalise();
        // Measured from the load position each time rather than added to the last one, so rounding
        // does not build up; an offset of -130 stands 130 behind that position.
        pLocalToWorld->SetTranslation(startPos + forward * offset);
    }
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
}
