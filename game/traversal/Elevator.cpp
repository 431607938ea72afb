/*
 * Drives a lift's post between two heights in a cycle of waiting, travelling and shuddering on
 * arrival, which the up and down messages can break into. PropUpdate runs Step once a frame; Move
 * and Bounce work out a new height, pass the difference to the riders and write the height into
 * postMatrix. Resolve gives the model that matrix for both the post and its collision, and limits
 * startHeight before Reset uses it. The timer holds a moment in localTime, not a duration.
 */
#include "game/traversal/Elevator.h"

#include <cmath>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/render/model/Model.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/actors/PlatformObject.h"
#include "engine/core/System_GC.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "platform/os.h"

namespace {

const f32 kThreePiByTwo = 4.71238898f;

// Returns true whenever the key matches, even if the sound cannot be loaded, so the line is not
// offered to later keys. In that case the value becomes "no sound" instead of keeping what it had.
bool LoadSoundLine(QEIniLine* line, const char* key, s32* out) {
    if (!line->IsField(key)) {
        return false;
    }
    if (!PXSound_LoadLine(line, key, out)) {
        *out = PXSOUND_NO_SOUND;
    }
    return true;
}

bool LoadFloatLine(QEIniLine* line, const char* key, f32* out) {
    if (!line->IsField(key)) {
        return false;
    }
    line->AsFloat(0, out);
    return true;
}

// False for any prop while there is no hero.
bool IsHero(QEProp* p) { return gb.pHeroInterface && gb.pHeroInterface->GetProp() == p; }

} // namespace

void ElevatorDescriptor::Init() {
    GamePropDescriptor::Init();
    maxHeight = 400.0f;
    minHeight = 50.0f;
    maxUpSpeed = 30.0f;
    maxDownSpeed = 30.0f;
    waitTime = 3.0f;
    postHeight = 650.0f;
    moveSoundFadeOutTime = 0.0f;
    moveSound = PXSOUND_NO_SOUND;
    stopSound = PXSOUND_NO_SOUND;
    // -1 means not found. LoadDone looks the two up, and bUsable keeps Resolve and PropUpdate from
    // working with them unless both exist.
    postIndex = collideIndex = -1;
    bUsable = false;
}

bool ElevatorDescriptor::LoadLine(QEIniLine* line) {
    return GamePropDescriptor::LoadLine(line) || LoadFloatLine(line, "maxHeight", &maxHeight) ||
           LoadFloatLine(line, "minHeight", &minHeight) || LoadFloatLine(line, "maxUpSpeed", &maxUpSpeed) ||
           LoadFloatLine(line, "maxDownSpeed", &maxDownSpeed) || LoadFloatLine(line, "postHeight", &postHeight) ||
           LoadSoundLine(line, "moveSound", &moveSound) || LoadSoundLine(line, "stopSound", &stopSound) ||
           LoadFloatLine(line, "moveSoundFadeOutTime", &moveSoundFadeOutTime) ||
           LoadFloatLine(line, "waitTime", &waitTime);
}

void ElevatorDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    postIndex = pModel ? pModel->GetSubObjectIndex("m_Post") : -1;
    collideIndex = pModel ? pModel->GetSubObjectIndex("c_collide01") : -1;
    bUsable = postIndex >= 0 && collideIndex >= 0;
    if (!bUsable) {
        OSReport("Elevator %s: the model lacks \"m_Post\" or \"c_collide01\"; the lift stands still\n", name);
    }
}

void Elevator::Init() {
    GameProp::Init();
    // Running unless a placement says "bFunctioning = false".
    PropFlagsInit(&flags, PROPFLAG_FUNCTIONING);
    postOrigin = QEVector(0.0f, 0.0f, 0.0f);
    postMatrix.SetIdentity();
    speed = 0.0f;
    height = 50.0f;
    timer = lastMoveStart = 0.0f;
    bAtTop = false;
    rider = nullptr;
    riderCount = 0;
    bMoving = false;
    acceleration = 5.0f;
    startHeight = 50.0f;
    ElevatorDescriptor* d = GetDescriptor();
    // The type's wait is only the starting value; a placement's own "WaitTime" replaces it in
    // LoadLine.
    waitTime = d ? d->waitTime : 3.0f;
    state = START;
    // Remembers that the fader was set up, so that Deinit undoes only what was done here and the
    // other methods know whether they may use it.
    bHasCrossFader = d && d->moveSound != PXSOUND_NO_SOUND;
    if (bHasCrossFader) {
        moveSound.Init(d->moveSound, 0.0f, d->moveSoundFadeOutTime, this, true);
    }
}

bool Elevator::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || LoadFloatLine(line, "startHeight", &startHeight) ||
           LoadFloatLine(line, "Acceleration", &acceleration) || LoadFloatLine(line, "WaitTime", &waitTime);
}

void Elevator::Deinit() {
    // This must come before rider is cleared, since the riders' type is found through it.
    DetachRiderType();
    rider = nullptr;
    riderCount = 0;
    GameProp::Deinit();
    if (bHasCrossFader) {
        moveSound.Deinit();
        bHasCrossFader = false;
    }
}

void Elevator::Resolve() {
    GameProp::Resolve();
    ElevatorDescriptor* d = GetDescriptor();
    if (d->bUsable && pModel) {
        pModel->SetSubObjectLocalMatrix(d->postIndex, &postMatrix);
        pModel->SetSubObjectLocalMatrix(d->collideIndex, &postMatrix);
        postOrigin = pModel->GetSubObjectOrigin(d->postIndex);
    }
    // With limits of 50 and 400, a start of 500 becomes 400 and counts as the top, and 20 becomes
    // 50. A start in between does not count as the top, so the first trip goes up.
    if (startHeight >= d->maxHeight) {
        startHeight = d->maxHeight;
        bAtTop = true;
    } else if (startHeight < d->minHeight) {
        startHeight = d->minHeight;
    }
    postMatrix.SetTranslation(QEVector(0.0f, startHeight, 0.0f));
    state = START;
}

void Elevator::Reset() {
    GameProp::Reset();
    ElevatorDescriptor* d = GetDescriptor();
    height = startHeight;
    SetPostHeight();
    // A random delay of up to two seconds spreads out the first departures of lifts that are reset
    // together.
    timer = localTime + QERand_Float(0.0f, 2.0f);
    state = WAIT;
    bAtTop = startHeight >= d->maxHeight;
    bMoving = false;
    if (QECollisionHandle h = collisionInfo.handle) {
        h->manager->ForceUpdate(h);
    }
}

void Elevator::Message(QEMessage* message) {
    switch (message->id) {
    case QEPROP_MSG_UPDATE_ON:
        bAtTop = startHeight >= GetDescriptor()->maxHeight;
        state = START;
        lastMoveStart = localTime;
        break;
    case MSG_PLATFORM_ATTACH: {
        PlatformAttachDetachMsg* m = (PlatformAttachDetachMsg*)message;
        if (m->pRider && !IsHero(m->pRider)) {
            // One type rides at a time: a newcomer of another type puts the
            // whole recorded type off.
            if (rider && rider->pDescriptor != m->pRider->pDescriptor) {
                DetachRiderType();
                riderCount = 0;
            }
            riderCount++;
            // Only the latest rider is kept. It stands for its whole type, whose instances are
            // reached through the descriptor.
            rider = m->pRider;
            m->bAccepted = true;
        }
        break;
    }
    case MSG_PLATFORM_DETACH: {
        PlatformAttachDetachMsg* m = (PlatformAttachDetachMsg*)message;
        // The hero was not counted on attaching, so he is not counted off either. A surplus detach
        // puts the count back to 0 and does not leave it negative.
        if (m->pRider && !IsHero(m->pRider) && --riderCount <= 0) {
            rider = nullptr;
            riderCount = 0;
        }
        break;
    }
    case MSG_ELEVATOR_UP:
        // Taken only when the lift is on its way down, or resting or shuddering away from the top;
        // otherwise the message is swallowed without effect.
        if (state == GOING_DOWN || ((state == WAIT || state == SHUDDER) && !bAtTop)) {
            state = GOING_UP;
            // Speed has no sign, as the direction comes from the state, so a reversal starts again
            // from rest.
            speed = 0.0f;
            timer = localTime;
        }
        return;
    case MSG_ELEVATOR_DOWN:
        if (state == GOING_UP || ((state == WAIT || state == SHUDDER) && bAtTop)) {
            state = GOING_DOWN;
            speed = 0.0f;
            timer = localTime;
        }
        return;
    default:
        break;
    }
    if (bHasCrossFader) {
        moveSound.Message(message);
    }
    GameProp::Message(message);
}

void Elevator::PropUpdate() {
    // A lift that is not functioning skips the base's update too, and with it the collision and
    // the sound.
    if (!(flags & PROPFLAG_FUNCTIONING)) {
        return;
    }
    GameProp::PropUpdate();
    if (GetDescriptor()->bUsable) {
        Step();
    }
    // Refreshed after Step, so that the collision follows the post's height of this frame.
    if (QECollisionHandle h = collisionInfo.handle) {
        h->manager->ForceUpdate(h);
    }
    if (bHasCrossFader && pLocalToWorld) {
        moveSound.Update(0, pLocalToWorld->Translation3(), bMoving, -1);
    }
}

void Elevator::Step() {
    switch (state) {
    case START:
        timer = localTime + QERand_Float(0.0f, 2.0f);
        state = WAIT;
        break;
    case WAIT:
        // A wait of 0 means the lift does not leave by itself and moves only on an up or down
        // message.
        if (waitTime != 0.0f && timer < localTime) {
            bMoving = true;
            if (bAtTop) {
                if (bHasCrossFader) moveSound.AdjustPitch(1.1f);
                state = GOING_DOWN;
                bAtTop = false;
            } else {
                if (bHasCrossFader) moveSound.AdjustPitch(1.0f);
                state = GOING_UP;
            }
            lastMoveStart = localTime;
        }
        break;
    case GOING_UP:
        ShatterIceCrystals();
        if (Move(1.0f)) {
            Arrive(true);
        }
        break;
    case GOING_DOWN:
        ShatterIceCrystals();
        if (Move(-1.0f)) {
            Arrive(false);
        }
        break;
    case SHUDDER:
        // Bounce runs before the timer is checked: on the last frame no time is left, its swing is
        // 0 and the post rests exactly at its end height. Speed is cleared only afterwards,
        // because Bounce scales the swing by it.
        Bounce();
        if (timer < localTime) {
            state = WAIT;
            timer = localTime + waitTime;
            speed = 0.0f;
        }
        break;
    default:
        break;
    }
}

bool Elevator::Move(f32 direction) {
    ElevatorDescriptor* d = GetDescriptor();
    // Speed is a distance per frame, gained per second: the lift's look is
    // tied to the frame rate, as the game always had it.
    const f32 top = direction > 0.0f ? d->maxUpSpeed : d->maxDownSpeed;
    // With an acceleration of 5 and frames of 0.02 seconds, speed grows by 0.1 a frame, so the
    // first three frames move the lift 0.1, 0.2 and 0.3 units.
    speed = fminf(speed + acceleration * gUpdateTimeDelta, top);
    const f32 old = height;
    height = fmaxf(d->minHeight, fminf(height + direction * speed, d->maxHeight));
    // Riders get the distance after the limit: at 395 of 400 with a speed of 8 they rise by 5, not
    // 8.
    CarryRiders(height - old);
    SetPostHeight();
    const f32 end = direction > 0.0f ? d->maxHeight : d->minHeight;
    if (fabsf(end - height) <= d->moveSoundFadeOutTime) {
        bMoving = false;
    }
    // The exact comparison works because the limit above sets height to the end value itself.
    return height == end;
}

// Leaves speed as it was on arrival, since it sets the size of the bounce that follows.
void Elevator::Arrive(bool bTop) {
    bAtTop = bTop;
    bMoving = false;
    state = SHUDDER;
    timer = localTime + kShudderTime;
    const s32 stop = GetDescriptor()->stopSound;
    if (stop != PXSOUND_NO_SOUND && pLocalToWorld) {
        PXSound_Play3d(stop, pLocalToWorld->Translation3());
    }
}

void Elevator::Bounce() {
    ElevatorDescriptor* d = GetDescriptor();
    const f32 r = fmaxf(timer - localTime, 0.0f);
    const f32 u = r / kShudderTime;
    const f32 end = bAtTop ? d->maxHeight : d->minHeight;
    const f32 old = height;
    // The swing dies away with the square of the time left: at half time and an arrival speed of 8
    // it is at most 10 * 8 * 0.25 = 20 units. The absolute value keeps the post at or above its
    // end height, so at the top it rises past maxHeight for a moment.
    height = end + fabsf(10.0f * speed * sinf(kThreePiByTwo / (1.0f + r)) * u * u);
    // Riders follow the overshoot as they follow a move, or the post
    // would rise through them.
    CarryRiders(height - old);
    SetPostHeight();
}

void Elevator::CarryRiders(f32 delta) {
    if (!rider || !rider->pDescriptor || delta == 0.0f) {
        return;
    }
    const u8 flag = 1;
    // Goes through the instances of the recorded rider's type. One that gives no position is
    // passed over; the others are sent their own position raised by delta, with no turn.
    for (QEProp* p = rider->pDescriptor->pFirstInstance; p; p = p->pNextInstance) {
        GetPosMsg where;
        where.Init();
        p->Message(&where);
        if (!where.pPos) {
            continue;
        }
        QEVector3 to = *where.pPos;
        to.y += delta;
        QEVector3 turn = QEVector(0.0f, 0.0f, 0.0f);
        PlatformMoveMsg move;
        move.Init(MSG_PLATFORM_MOVE, &to, &turn, nullptr, nullptr, flag);
        p->Message(&move);
    }
}

// Only sends the messages; rider and riderCount are left for the caller to set.
void Elevator::DetachRiderType() {
    if (!rider || !rider->pDescriptor) {
        return;
    }
    for (QEProp* p = rider->pDescriptor->pFirstInstance; p; p = p->pNextInstance) {
        PlatformAttachDetachMsg off;
        off.Init(MSG_PLATFORM_DETACH, this, nullptr, false);
        p->Message(&off);
    }
}

void Elevator::SetPostHeight() {
    // The matrix holds the offset of the post's foot, not the lift's height: with a post of 650, a
    // height of 400 gives -250 and a height of 50 gives -600.
    postMatrix.SetTranslation(QEVector(0.0f, height - GetDescriptor()->postHeight, 0.0f));
}
