// The game's property classes that handle messages and time: prop
// attachments spoken to by message, timers, camera shakes, event messages,
// broadcasts and bobbing.
#include "game/flow/properties/GameProperties.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/messages/MessageMap.h"

// Turns commands and elapsed time into messages, triggers and movement for the owner prop.
// ResolveCommand maps a name from the data to an id, Command acts on that id, and classes with
// ongoing work carry it on in Update. Settings read by LoadLine belong to the property, whereas
// running state such as a timer's clock, a shake's countdown or a bobbing phase is held per prop
// in instance data. InitInstance has to prepare that data before LoadLineInstance or Update uses
// it.
#define GAME_PROPERTY_CLASS(Class, text, base) \
    PXPropertyClassInfo Class::classInfo = {text, &PXPropertyConstructor<Class>::Construct, base, nullptr}

GAME_PROPERTY_CLASS(PropAttachmentProperty, "PropAttachment", &PXPropAttachmentProperty::classInfo);
GAME_PROPERTY_CLASS(TimerProperty, "Timer", &PXScriptProperty::classInfo);
GAME_PROPERTY_CLASS(CameraShakeProperty, "CameraShake", nullptr);
GAME_PROPERTY_CLASS(EventMessageProperty, "EventMessage", nullptr);
GAME_PROPERTY_CLASS(MessageBroadcasterProperty, "MessageBroadcaster", nullptr);
GAME_PROPERTY_CLASS(PosOscilateProperty, "PosOscilate", nullptr);

namespace {

bool SameName(const char* a, const char* b) { return a && b && Str_CompareIgnoreCase(a, b) == 0; }

// 1 for the first name, 2 for the second ...; 0 for none.
template <int N> int CommandOf(const char* command, const char* const (&names)[N]) {
    for (int i = 0; i < N; i++) {
        if (SameName(command, names[i])) {
            // The place in the table is the id, so a table has to follow the order of its class's
            // CMD_ values. With "Trigger", "Enable", "Disable", the name "Enable" sits at index 1
            // and gives 2.
            return i + 1;
        }
    }
    return 0;
}

void SendToCamera(QEMessage* message) {
    // With no camera the message is dropped without notice.
    if (GameCameraBase* camera = gb.GetCamera()) {
        camera->Message(message);
    }
}

} // namespace

void AddCameraTrackedShakePropMessage::Init(QEProp* prop, float r, float s, bool always, float rum) {
    // Sets the id too, so a caller needs just a zeroed message and this call.
    id = MSG_ADD_CAMERA_TRACKED_SHAKE_PROP;
    pProp = prop;
    range = r;
    strength = s;
    bAlways = always;
    rumble = rum;
}

// ------------------------------------------------------------ attachment

int PropAttachmentProperty::ResolveCommand(const char* command) const {
    // There is no fixed command list here: the name is looked up as a message name, and the
    // command id is the message id itself.
    return globalMessageMap.GetIdFromString(command);
}

void PropAttachmentProperty::Command(int id) {
    QEProp* attached = GetProp();
    // An id of 0 is treated as no message.
    if (!attached || id == 0) {
        return;
    }
    // The attached prop gets a bare message with nothing but the id filled in, so this suits
    // messages that carry no further data.
    QEMessage m = {};
    m.id = id;
    attached->Message(&m);
}

// ------------------------------------------------------------ timer

void TimerProperty::Init(const char* newName) {
    PXScriptProperty::Init(newName);
    interval = 1.0f;
    // A maxInterval of 0 turns the random choice off, and the fixed interval is used.
    minInterval = maxInterval = 0.0f;
    bActive = false;
}

bool TimerProperty::LoadLine(QEIniLine* line) {
    // The base sees the line first, so a field it accepts never reaches the timer's own names.
    return PXScriptProperty::LoadLine(line) || line->LoadFloat("interval", &interval) ||
           line->LoadFloat("minInterval", &minInterval) || line->LoadFloat("maxInterval", &maxInterval) ||
           line->LoadBool("bActive", &bActive);
}

int TimerProperty::ResolveCommand(const char* command) const {
    static const char* const kNames[] = {"Trigger", "Enable", "Disable"};
    return CommandOf(command, kNames);
}

void TimerProperty::InitInstance() {
    GetInstance()->time = 0.0f;
    // A prop can start with its timer running. No random interval is drawn at this point; the
    // timer uses whatever interval holds at the time.
    GetInstance()->bActive = bActive;
}

void TimerProperty::Command(int c) {
    Instance* in = GetInstance();
    // Both commands restart the clock from 0, even when the timer is already running.
    if (c == CMD_TRIGGER || c == CMD_ENABLE) {
        in->bActive = 1;
        in->time = 0.0f;
        // As the interval is shared, a new draw also moves the end of timers already running on
        // other props: one at 3 seconds whose interval changes from 5 to 2 fires on its next
        // update.
        if (maxInterval > 0.0f) {
            interval = QERand_Float(minInterval, maxInterval); // the descriptor's, for all its props
        }
    } else if (c == CMD_DISABLE) {
        // This is not a pause, because the next Enable sets the time back to 0.
        in->bActive = 0;
    } else {
        PXScriptProperty::Command(c);
    }
}

void TimerProperty::Update() {
    Instance* in = GetInstance();
    if (!in->bActive) {
        return;
    }
    in->time += gUpdateTimeDelta;
    if (in->time >= interval) {
        // The timer fires once per start. It is switched off before Trigger so that a command sent
        // back to it from there can start it again; the other order would undo that restart. With
        // an interval of 1.0 and steps of 0.4 it fires on the third update, at 1.2.
        in->bActive = 0;
        Trigger();
    }
}

// ------------------------------------------------------------ camera shake

void CameraShakeProperty::Init(const char* newName) {
    PXProperty::Init(newName);
    range = 2000.0f;
    shake = 10.0f;
    vibrate = 0.5f;
    // A length of 0 means no timed end: the shake then lasts until an "end" command.
    timeLength = 0.0f;
}

bool CameraShakeProperty::LoadLine(QEIniLine* line) {
    return line->LoadFloat("range", &range) || line->LoadFloat("shake", &shake) ||
           line->LoadFloat("vibrate", &vibrate) || line->LoadFloat("timeLength", &timeLength);
}

int CameraShakeProperty::ResolveCommand(const char* command) const {
    static const char* const kNames[] = {"start", "end"};
    return CommandOf(command, kNames);
}

void CameraShakeProperty::Command(int c) {
    // A second start sends the message again and sets the countdown back to its full length.
    if (c == CMD_START) {
        AddCameraTrackedShakePropMessage m = {};
        m.Init(GetOwnerProp(), range, shake, true, vibrate);
        SendToCamera(&m);
        *GetCountdown() = timeLength;
    } else if (c == CMD_END) {
        RemoveCameraTrackedShakePropMessage m = {};
        m.id = MSG_REMOVE_CAMERA_TRACKED_SHAKE_PROP;
        m.pProp = GetOwnerProp();
        SendToCamera(&m);
        *GetCountdown() = 0.0f;
    }
}

void CameraShakeProperty::Update() {
    f32* countdown = GetCountdown();
    // A countdown of 0 means no end is pending, so untimed and finished shakes are left alone.
    if (*countdown > 0.0f) {
        *countdown -= gUpdateTimeDelta;
        if (*countdown <= 0.0f) {
            // Going through Command sends the removal and also resets the countdown, which may
            // have gone slightly below 0. From 0.05 with steps of 0.03 it goes to 0.02, then
            // -0.01, and ends there.
            Command(CMD_END);
        }
    }
}

// ------------------------------------------------------------ event message

int EventMessageProperty::ResolveCommand(const char* command) const {
    static const char* const kNames[] = {"Send"};
    return CommandOf(command, kNames);
}

// The message has to be cleared before LoadLineInstance fills it from the placement's data.
void EventMessageProperty::InitInstance() { GetMessage()->Clear(); }

bool EventMessageProperty::LoadLineInstance(QEIniLine* line) {
    // The field looked for is the property's own name, so one prop can hold several event messages
    // told apart by name. A property without a name takes no lines.
    return name && (GetMessage()->LoadLine(line, name) || GetMessage()->LoadLineMulti(line, name));
}

void EventMessageProperty::Command(int c) {
    if (c == CMD_SEND) {
        GetMessage()->Send(GetOwnerProp());
    }
}

// ------------------------------------------------------------ broadcaster

void MessageBroadcasterProperty::Init(const char* newName) {
    PXProperty::Init(newName);
    messageMask = 0;
    radius = 0.0f;
    messageId = -1;
}

bool MessageBroadcasterProperty::LoadLine(QEIniLine* line) {
    if (PropTypes_LoadLine(line, "MessageMask", &messageMask) || line->LoadFloat("Radius", &radius)) {
        return true;
    }
    const char* message;
    if (line->LoadString("MessageID", &message)) {
        // The name becomes an id at load time, so broadcasting needs no string lookup.
        messageId = globalMessageMap.GetIdFromString(message);
        return true;
    }
    return false;
}

int MessageBroadcasterProperty::ResolveCommand(const char* command) const {
    static const char* const kNames[] = {"Activate", "Deactivate", "Send"};
    return CommandOf(command, kNames);
}

void MessageBroadcasterProperty::Command(int c) {
    // These switch the repeated broadcast in Update. "Send" broadcasts once whether or not the
    // property is active.
    if (c == CMD_ACTIVATE || c == CMD_DEACTIVATE) {
        *GetInstanceData() = c == CMD_ACTIVATE;
    } else if (c == CMD_SEND) {
        Broadcast();
    }
}

void MessageBroadcasterProperty::Update() {
    // While active this sends on each update, not once per activation. A radius of 0 stops the
    // repeats but not "Send".
    if (*GetInstanceData() && radius != 0.0f) {
        Broadcast();
    }
}

void MessageBroadcasterProperty::Broadcast() {
    QESceneManager* scene = QESceneManager::GetInstance();
    QEProp* owner = GetOwnerProp();
    if (!scene || !owner || !owner->pLocalToWorld) {
        return;
    }
    QEMessage m = {};
    m.id = messageId;
    QEVector3 centre = owner->GetPos();
    scene->SendMessage(&m, (u32)messageMask, false, &centre, radius, true);
}

// ------------------------------------------------------------ bobbing

void PosOscilateProperty::Init(const char* newName) {
    PXProperty::Init(newName);
    sinVec = cosVec = QEVector(0.0f, 0.0f, 0.0f);
    speed = 1.0f;
}

bool PosOscilateProperty::LoadLine(QEIniLine* line) {
    return line->LoadVector3("sinVec", &sinVec) || line->LoadVector3("cosVec", &cosVec) ||
           line->LoadFloat("speed", &speed);
}

int PosOscilateProperty::ResolveCommand(const char* command) const {
    if (SameName(command, "Enable")) {
        return CMD_ENABLE;
    }
    return SameName(command, "Disable") ? CMD_DISABLE : 0;
}

void PosOscilateProperty::InitInstance() {
    Instance* in = GetInstance();
    // A zero start is the mark that makes the first active Update take the prop's current position
    // as the centre.
    in->start = QEVector(0.0f, 0.0f, 0.0f);
    in->phase = 0.0f;
    in->bActive = 1;
}

void PosOscilateProperty::Command(int c) {
    if (c == CMD_ENABLE || c == CMD_DISABLE) {
        // Start and phase are kept while disabled, so enabling carries on along the same path. A
        // prop moved elsewhere in the meantime returns to that path.
        GetInstance()->bActive = c == CMD_ENABLE;
    }
}

void PosOscilateProperty::Update() {
    Instance* in = GetInstance();
    QEProp* owner = GetOwnerProp();
    if (!in->bActive || !owner || !owner->pLocalToWorld) {
        return;
    }
    // The sign of speed is dropped because the wrap below handles just the upper end. A speed of
    // -2 therefore moves like 2.
    in->phase += gUpdateTimeDelta * (speed < 0.0f ? -speed : speed);
    // One subtraction is enough while a step is shorter than a full turn: 6.2 plus 0.2 gives 6.4,
    // which wraps to about 0.117.
    if (in->phase > QE_TWO_PI) {
        in->phase -= QE_TWO_PI;
    }
    // A prop placed at the very origin takes this as "not yet started"
    // every frame, and so draws a new phase every frame.
    if (in->start.x == 0.0f && in->start.y == 0.0f && in->start.z == 0.0f) {
        in->start = owner->GetPos();
        // A random starting phase keeps props with the same data from bobbing in step.
        in->phase = QERand_Float(0.0f, QE_TWO_PI);
    }
    f32 s, c;
    _table_sincosf(in->phase, s, c);
    // The place is worked out from start each time, so no error builds up over many frames. With
    // sinVec (0, 10, 0) and cosVec zero, the prop swings between 10 above and 10 below start.
    QEVector3 at = in->start + sinVec * s + cosVec * c;
    // The sum may carry any w, but the translation row of the matrix needs 1.
    at.w = 1.0f;
    *owner->pLocalToWorld->Translation3() = at;
}
