// The messages that steer traffic: data-driven props send them to the
// vehicles of a road.
#pragma once

#include "engine/core/scene/QEProp.h"

class PXPathSegment;

enum TrafficMessageId {
    MSG_TRAFFIC_FINISH = 50,  // TrafficMessage: a value above 0 brakes it to a stop
    MSG_TRAFFIC_RESTART = 51, // TrafficMessage: above 350 squared from the start first
    MSG_TRAFFIC_GO = 52,      // start moving again
    MSG_TRAFFIC_TURN = 53,    // ChangeDirectionMsg
    MSG_JEEP_KILL = 146,      // a vehicle ran into the receiver; its horn answers
};

// 50 and 51; the third word is the sender's, not read by the vehicle.
struct TrafficMessage : QEMessage {
    explicit TrafficMessage(s32 messageId = MSG_TRAFFIC_FINISH, float v = 0.0f) : word(0), extra(0), value(v) {
        id = messageId;
    }
    s32 word;
    s32 extra;
    f32 value;
};

// 53: the segment to turn onto at the next point.
struct ChangeDirectionMsg : QEMessage {
    explicit ChangeDirectionMsg(PXPathSegment* s = nullptr) : word(0), pSegment(s) { id = MSG_TRAFFIC_TURN; }
    s32 word;
    PXPathSegment* pSegment;
};
