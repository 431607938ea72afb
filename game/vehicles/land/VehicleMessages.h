// The messages land vehicles send and answer: the boost of a speed pad
// (41) and the scrape a vehicle reports to what it touches (110); the
// race manager's obstruction query (57) is flow's IsWithInMessage.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"

enum VehicleMessageId {
    MSG_VEHICLE_START = 34,        // switched on and given to the player
    MSG_VEHICLE_STOP = 44,
    MSG_SPEED_POWERUP = 41,        // SpeedPowerupEffectActive
    MSG_VEHICLE_COLLIDE = 110,     // VehicleCollideMsg
    MSG_RACE_START = 275,
    MSG_RACE_END = 276,
    MSG_LEAVING_UPDATE = -4,       // the prop leaves the updated set: sounds stop
};

// 41: a boost of increase (a fraction of the acceleration rate) along
// direction for duration seconds.
struct SpeedPowerupEffectActive : QEMessage {
    SpeedPowerupEffectActive() : word(0), increase(0.0f), direction{}, duration(0.0f) { id = MSG_SPEED_POWERUP; }
    void Init(float inc, const QEVector3& dir, float dur) {
        id = MSG_SPEED_POWERUP;
        increase = inc;
        direction = dir;
        duration = dur;
    }
    s32 word;
    float increase;
    QEVector3 direction;
    float duration;
};

// 110: a vehicle scraped the receiver.
struct VehicleCollideMsg : QEMessage {
    VehicleCollideMsg() : word(0), bFlag(0) { id = MSG_VEHICLE_COLLIDE; }
    s32 word;
    u8 bFlag;
};
