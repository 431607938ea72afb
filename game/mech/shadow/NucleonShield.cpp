/*
 * Drives a timed shield that strikes its surroundings while it is on. The on and off messages only
 * set bOn and the two timers; Update then does the work, ending the shield when timeOn reaches the
 * duration and calling Strike whenever hitTimer runs out. The base class gets its Update and
 * Message in both states, but its Draw only while the shield is on.
 */
#include "game/mech/shadow/NucleonShield.h"

#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "game/actors/CharacterMessages.h"

namespace {

// True means the key was on this line, also when a negative value was replaced, so LoadLine stops
// there instead of trying the next key.
bool LoadNonNegative(QEIniLine* line, const char* key, float* out, const char* name) {
    if (!line->LoadFloat(key, out)) {
        return false;
    }
    if (*out < 0.0f) {
        OSReport("NucleonShield %s: %s %f is negative, 0 taken\n", name ? name : "", key, (double)*out);
        *out = 0.0f;
    }
    return true;
}

} // namespace

QEPropDescriptor* NucleonShieldDescriptor_Create() {
    return PXPropExCreationRow<NucleonShieldDescriptor, NucleonShield>::CreateDescriptor();
}

QEProp* NucleonShield_Create(QEPropDescriptor* descriptor) {
    return PXPropExCreationRow<NucleonShieldDescriptor, NucleonShield>::CreateProp(descriptor);
}

void NucleonShieldDescriptor::Init() {
    PXPropExDescriptor::Init();
    duration = 5.0f;
    radius = 250.0f;
    hitInterval = 0.25f;
}

bool NucleonShieldDescriptor::LoadLine(QEIniLine* line) {
    return PXPropExDescriptor::LoadLine(line) || LoadNonNegative(line, "duration", &duration, name) ||
           LoadNonNegative(line, "radius", &radius, name) || LoadNonNegative(line, "hitInterval", &hitInterval, name);
}

void NucleonShield::Init() {
    PXPropEx::Init();
    bOn = false;
    timeOn = hitTimer = 0.0f;
}

void NucleonShield::Reset() {
    PXPropEx::Reset();
    bOn = false;
    timeOn = hitTimer = 0.0f;
}

// Switching on a shield that is already on starts the duration anew.
void NucleonShield::SwitchOn() {
    bOn = true;
    timeOn = 0.0f;
    // The first punch lands at once.
    hitTimer = 0.0f;
}

void NucleonShield::SwitchOff() {
    bOn = false;
    timeOn = hitTimer = 0.0f;
}

int NucleonShield::Strike() {
    if (!pLocalToWorld) {
        return 0;
    }
    const QEVector3 centre = GetPos();
    const float r = GetDesc()->radius;
    QECollisionResult results[MAX_HITS];
    const int n = QECollision_SphereCollide(centre, r, results, MAX_HITS, (QECollisionMode)3, 0);
    static RadizuPunchMsg msg;
    static QEVector3 at;
    int punched = 0;
    for (int i = 0; i < n; i++) {
        QEProp* prop = results[i].info ? results[i].info->prop : nullptr;
        if (!prop || prop == this) {
            continue;
        }
        at = centre;
        // A fresh message for each hit keeps what one receiver wrote from reaching the next.
        // pResult points into the local array, so it holds only while Message runs.
        msg = RadizuPunchMsg();
        msg.pPuncher = this;
        msg.pHitPos = &at;
        msg.radius = r;
        msg.hitType = PUNCH_SHIELD;
        msg.hitSound = PUNCH_VALUE;
        msg.pResult = &results[i];
        prop->Message(&msg);
        punched++;
    }
    return punched;
}

void NucleonShield::Update() {
    PXPropEx::Update();
    if (!bOn) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    timeOn += dt;
    // Tested before the punch, so the frame that ends the shield strikes nothing, and a duration
    // of 0 ends it at the first Update without a punch.
    if (timeOn >= GetDesc()->duration) {
        SwitchOff();
        return;
    }
    hitTimer -= dt;
    if (hitTimer <= 0.0f) {
        // Adding the interval keeps the overrun: from 0, a frame of 0.02 s leaves -0.02 + 0.25 =
        // 0.23. After a frame of 0.6 s the sum is -0.35, which becomes 0, so the next Update
        // strikes again. With an interval of 0, each Update strikes while the shield lasts.
        hitTimer += GetDesc()->hitInterval;
        // A long frame never owes more than one punch.
        if (hitTimer < 0.0f) {
            hitTimer = 0.0f;
        }
        Strike();
    }
}

void NucleonShield::Draw() {
    if (bOn) {
        PXPropEx::Draw();
    }
}

void NucleonShield::Message(QEMessage* message) {
    switch (message->id) {
    case MSG_FUNCTION_ON:
        SwitchOn();
        break;
    case MSG_FUNCTION_OFF:
        SwitchOff();
        break;
    default:
        break;
    }
    PXPropEx::Message(message);
}
