/*
 * Shuttles a slab along a polyline of waypoints, its position a function of one clock, and
 * brackets each move so that a platform object can carry riders. Placement lines fill the
 * waypoints and speed, LoadDone sums the length, and RunTime, derived from length and speed,
 * decides whether the slab moves. Update advances the clock and writes PositionAt into the
 * placement matrix. bPlatformUp gates that move and the forwarded platform messages until Deinit
 * clears it.
 */
#include "game/demo/DemoPlatform.h"

#include <math.h>

#include "engine/core/QEHeap.h"
#include "engine/core/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/Model.h"
#include "game/flow/level/Level.h"
#include "platform/os.h"

namespace {
const float kPi = 3.14159265358979f;
const float kDefaultSpeed = 200.0f;
} // namespace

void DemoPlatform::Init() {
    PXProp::Init();
    // No tilt: the slab stays level under its riders.
    platformDesc = {};
    platform.Init(&platformDesc, &collisionInfo);
    bPlatformUp = true;
    // Must be zero before any path is read: LoadLine appends here, so a second path block extends
    // the first.
    waypointCount = 0;
    length = 0.0f;
    speed = kDefaultSpeed;
    time = 0.0f;
}

bool DemoPlatform::LoadLine(QEIniLine* line) {
    if (line->LoadFloat("speed", &speed)) {
        return true;
    }
    if (line->IsField("path")) {
        QEIni* ini = line->GetIni();
        for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
            if (!sub->IsField("waypoint")) {
                continue;
            }
            if (waypointCount >= MAX_WAYPOINTS) {
                OSReport("demo platform %d: more than %d waypoints; the rest are left out\n", (int)id, MAX_WAYPOINTS);
                break;
            }
            waypoints[waypointCount++] = sub->GetVector3(0);
        }
        return true;
    }
    return PXProp::LoadLine(line);
}

void DemoPlatform::LoadDone() {
    PXProp::LoadDone();
    length = 0.0f;
    for (int i = 1; i < waypointCount; i++) {
        length += (waypoints[i] - waypoints[i - 1]).Magnitude();
    }
    // An infinite length would pass RunTime's test and make PositionAt multiply infinity by zero;
    // zero length makes RunTime return 0 instead.
    if (!isfinite(length) || !isfinite(speed)) {
        length = 0.0f;
    }
    if (RunTime() <= 0.0f) {
        OSReport("demo platform %d: no path of two points, or no speed; it stands still\n", (int)id);
    }
    platform.LoadDone(pLocalToWorld, nullptr, nullptr);
    Reset();
}

void DemoPlatform::Reset() {
    PXProp::Reset();
    time = 0.0f;
    // Needs the length LoadDone has summed. Without a run the placement is kept, even if one
    // waypoint was given.
    if (pLocalToWorld && RunTime() > 0.0f) {
        pLocalToWorld->SetTranslation(PositionAt(0.0f));
        if (pModel) {
            pModel->SetLocalToWorldDirty();
        }
    }
}

QEVector3 DemoPlatform::PositionAt(float t) const {
    const float run = RunTime();
    if (run <= 0.0f) {
        return waypointCount > 0 ? waypoints[0] : QEVector(0.0f, 0.0f, 0.0f);
    }
    // Forth over [0, run), back over [run, 2 run).
    float u = fmodf(t, 2.0f * run) / run;
    // fmodf keeps the sign of t, so a negative time lands in (-2, 0) and is wrapped forward.
    if (u < 0.0f) {
        u += 2.0f;
    }
    if (u > 1.0f) {
        u = 2.0f - u;
    }
    // With length 400 and speed 200, run is 2: t = 3 gives u = 1.5, folded to 0.5, so s = 200,
    // halfway back.
    float s = length * 0.5f * (1.0f - cosf(kPi * u));
    for (int i = 1; i < waypointCount; i++) {
        const QEVector3 d = waypoints[i] - waypoints[i - 1];
        const float l = d.Magnitude();
        // The last segment takes whatever rounding leaves over, with k capped at 1. Segments of
        // 100 and 300 with s = 200 leave 100 for the second, so k is 1/3. Coincident waypoints
        // give l = 0 and skip the division.
        if (s <= l || i == waypointCount - 1) {
            const float k = l > 0.0f ? fminf(s / l, 1.0f) : 0.0f;
            return waypoints[i - 1] + d * k;
        }
        s -= l;
    }
    return waypoints[waypointCount - 1];
}

void DemoPlatform::Update() {
    const float run = RunTime();
    if (bPlatformUp && pLocalToWorld && run > 0.0f) {
        // Wrapping at a full round trip keeps the clock small, so adding a frame's delta does not
        // lose precision.
        time = fmodf(time + gUpdateTimeDelta, 2.0f * run);
        // The riders are asked where they stand before the slab moves, and
        // told where they now stand after, its collision already moved.
        platform.BeginUpdate();
        pLocalToWorld->SetTranslation(PositionAt(time));
        if (pModel) {
            pModel->SetLocalToWorldDirty();
        }
        platform.EndUpdate();
    }
    PXProp::Update();
}

void DemoPlatform::Draw() {
    PXProp::Draw();
    if (pDescriptor->pModel && pModel) {
        Level::AddShadowCaster(pModel);
    }
}

void DemoPlatform::Message(QEMessage* message) {
    switch (message->id) {
        case MSG_GET_POS:
            static_cast<GetPosMsg*>(message)->pPos = pLocalToWorld ? GetPosPtr() : nullptr;
            return;
        case MSG_PLATFORM_MOVE:
        case MSG_PLATFORM_ATTACH:
        case MSG_PLATFORM_DETACH:
            if (bPlatformUp) {
                platform.Message(message);
            }
            return;
        default:
            PXProp::Message(message);
    }
}

void DemoPlatform::Deinit() {
    if (bPlatformUp) {
        platform.Deinit();
        bPlatformUp = false;
    }
    PXProp::Deinit();
}

QEProp* DemoPlatform_Create(QEPropDescriptor*) { return QE_NEW DemoPlatform; }
