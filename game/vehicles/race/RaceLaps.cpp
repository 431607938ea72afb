// Where a racer is on the route: the section it drives in, the waypoints
// passed this lap (one bit per main-route index), its progress, the
// wrong-way warning, the start/finish line and the choice at an alternate
// route's entry.
#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/QEHeap.h"
#include "engine/core/math/QERand.h"
#include "game/hud/race/RaceHud.h"
#include "game/vehicles/race/RaceProp.h"
#include "game/vehicles/race/RaceVehicle.h"
#include "platform/os.h"

namespace {

// Rounds a non-negative index to the nearest whole number: 2.6 gives 3.
int Near(float x) { return (int)(x + 0.5f); }

} // namespace

// The allowed distance from the centre line is blended between the two widths: 100 and 200 at t =
// 0.25 allow 125.
bool RaceVehicle::DistanceCheck(const TAWayPointData* a, const TAWayPointData* b) const {
    float t = 0.0f;
    const float d = race->GetDistanceFromCenterOfTrack(a, b->position, GetPos(), &t);
    return d < a->width + t * (b->width - a->width);
}

// ------------------------------------------------------------ section bits

bool RaceVehicle::ClearSectionData() {
    // The array is allocated on the first call and merely zeroed later, so its size stays that of
    // the first waypoint count until FreeSectionData. The extra word lets PassedAllSections read
    // word n / 32 even when n is a multiple of 32: 64 waypoints get 3 words.
    if (!sectionBits) {
        const int n = race ? race->mainWaypointCount : 0;
        const int words = n / 32 + 1;
        QEHeap* heap = QEHeap::Main();
        sectionBits = (u32*)(heap ? heap->TAlloc(words * (int)sizeof(u32), __FILE__, __LINE__, true)
                                  : ::operator new((size_t)words * sizeof(u32), std::nothrow));
        if (!sectionBits) {
            OSReport("race vehicle %d: no memory for the lap's %d section words; it leaves the race\n", racerIndex,
                     words);
            sectionWordCount = 0;
            return false;
        }
        sectionWordCount = words;
    }
    memset(sectionBits, 0, (size_t)sectionWordCount * sizeof(u32));
    return true;
}

bool RaceVehicle::SetSectionData() {
    if (!ClearSectionData()) {
        return false;
    }
    // With every bit set the lap counts as fully driven, so PassedAllSections holds at once.
    memset(sectionBits, 0xFF, (size_t)sectionWordCount * sizeof(u32));
    return true;
}

void RaceVehicle::FreeSectionData() {
    if (!sectionBits) {
        return;
    }
    QEHeap* heap = QEHeap::Main();
    // The array may have come from operator new when there was no main heap, so the heap is asked
    // first and the matching release is used.
    if (heap && heap->ExistsInHeap(sectionBits)) {
        heap->TFree(sectionBits, __FILE__, __LINE__);
    } else {
        ::operator delete(sectionBits);
    }
    sectionBits = nullptr;
    sectionWordCount = 0;
}

void RaceVehicle::MarkPassed(int from, int count) {
    if (!sectionBits || from < 0) {
        return;
    }
    // A count of zero or less marks nothing. From 30 with count 4 sets bits 30 and 31 of word 0
    // and bits 0 and 1 of word 1.
    for (int i = from; i < from + count && i / 32 < sectionWordCount; i++) {
        sectionBits[i / 32] |= 1u << (i % 32);
    }
}

void RaceVehicle::UpdateSectionData() {
    if (bWrongWay || raceProgress < previousProgress || !previousWaypoint) {
        return;
    }
    const TAWayPointData* p = previousWaypoint;
    // Marks both ends of the section that leads to previousWaypoint: indices 6 and 7 give from 6,
    // count 2. Where the index drops, as from 39 to 0, the count is negative and nothing is
    // marked.
    const float before = p->previous->index;
    MarkPassed((int)before, Near(p->index) - Near(before) + 1);
}

bool RaceVehicle::PassedAllSections() const {
    if (!sectionBits || !race) {
        return false;
    }
    const int n = race->mainWaypointCount;
    for (int w = 0; w < n / 32; w++) {
        if (sectionBits[w] != 0xFFFFFFFFu) {
            return false;
        }
    }
    // Covers the bits of the last, partly used word: 40 waypoints need word 0 full and the low 8
    // bits of word 1. For a multiple of 32 the mask is 0 and the test passes.
    const u32 low = (1u << (n % 32)) - 1u;
    return (sectionBits[n / 32] & low) == low;
}

// Gives the index at the start of the current section, but only if every lower index has been
// passed this lap. One gap yields backtrackValue instead, so a skipped stretch earns no progress.
float RaceVehicle::GetSegmentValue() const {
    const float last = currentWaypoint->previous->index;
    for (int i = 0; (float)i < last - 0.5f; i++) {
        if (!sectionBits || i / 32 >= sectionWordCount || !(sectionBits[i / 32] & (1u << (i % 32)))) {
            return backtrackValue;
        }
    }
    return last;
}

// ---------------------------------------------------------------- sections

void RaceVehicle::FindCurrentSection() {
    TAWayPointData* cur = currentWaypoint;
    if (!race || !cur) {
        return;
    }
    const QEVector3 pos = GetPos();
    auto between = [&](const TAWayPointData* a, const TAWayPointData* b) {
        return race->IsPastPoint(a, pos, true) && !race->IsPastPoint(b, pos, true);
    };
    // Set when the racer is between a section's two waypoints but too far from its centre line,
    // which later leads to the search of the alternate routes.
    bool off = false;
    TAWayPointData* p = cur->previous;
    if (between(p->previous, p)) {
        if (DistanceCheck(p->previous, p)) {
            previousWaypoint = cur;
            currentWaypoint = p;
            nextWaypoint = nullptr;
            backtrackValue -= 1.0f;
            return;
        }
        off = true;
    }
    if (between(p, cur)) {
        if (DistanceCheck(p, cur)) {
            return;
        }
        off = true;
    }
    if (between(cur, cur->next)) {
        if (DistanceCheck(cur, cur->next)) {
            previousWaypoint = cur;
            // A player's branch entry is only remembered, for the search below, as he may drive
            // either way. Other racers follow nextWaypoint if one is set.
            if (bPlayer) {
                if (cur->branch && cur->branch->kind == 2) {
                    branchEntryMain = cur->branch;
                } else if (cur->branch && cur->branch->kind == 7) {
                    branchEntryAlt = cur->branch;
                }
                currentWaypoint = cur->next;
            } else {
                currentWaypoint = nextWaypoint ? nextWaypoint : cur->next;
            }
            nextWaypoint = nullptr;
            return;
        }
        off = true;
    }
    // Off every section tested: the nearest waypoint, with what lies
    // between marked passed so that a shortcut still completes the lap.
    const float i0 = p->index;
    TAWayPointData* nearest = race->GetNearestPoint(pos);
    if (!nearest) {
        return;
    }
    currentWaypoint = nearest;
    // The racer has left all three sections lengthwise. With i0 = 4 and the nearest waypoint's
    // previous at 8, bits 4 to 7 are marked, just what GetSegmentValue needs to return 8 if 0 to 3
    // were set.
    if (!off) {
        nextWaypoint = nearest->next;
        MarkPassed((int)i0, (int)(nearest->previous->index - i0));
        return;
    }
    TAWayPointData** entries[2] = {&branchEntryMain, &branchEntryAlt};
    for (int e = 0; e < 2; e++) {
        // Limits the walk to the number of waypoints, so a chain that loops still ends.
        int guard = race->waypointCount;
        for (TAWayPointData* w = *entries[e]; w && (w->kind == 2 || w->kind == 7) && guard-- > 0; w = w->next) {
            if (between(w->previous, w) && DistanceCheck(w->previous, w)) {
                previousWaypoint = nearest;
                currentWaypoint = w->next;
                *entries[1 - e] = nullptr;
                MarkPassed((int)i0, (int)(currentWaypoint->index - i0));
                return;
            }
        }
    }
}

// ---------------------------------------------------------------- progress

void RaceVehicle::UpdateRacePosition() {
    if (!race || !currentWaypoint) {
        return;
    }
    FindCurrentSection();
    // Both values date from earlier updates, since the new progress is computed at the end. Once
    // the wrong-way state is on, standing still does not clear it; progress has to rise.
    if (raceProgress < previousProgress || (bWrongWay && raceProgress == previousProgress)) {
        if ((movementState & MOVE_ACCELERATING) || (bWrongWay && (movementState & MOVE_COASTING))) {
            bWrongWay = true;
        }
    } else {
        bWrongWay = false;
        backtrackValue = 0.0f;
    }
    UpdateSectionData();
    const float n = (float)race->mainWaypointCount;
    // The lap counts in the first section after the start waypoint. Clearing the bits afterwards
    // keeps the same crossing from counting again on the next update.
    if (currentWaypoint->previous == race->startWaypoint && PassedAllSections() && !bWrongWay &&
        state != STATE_FINISH) {
        lapCount += 1;
        RaceFinishLinePassed m;
        SendFinishMessage(&m);
        if (m.bFinished) {
            SetState(STATE_FINISH);
        }
        ClearSectionData();
    }
    segmentFraction = race->GetDistance(currentWaypoint->previous, GetPos());
    previousProgress = raceProgress;
    // A lap is worth 6.1 per waypoint against 5 per index within it, so the total does not drop
    // when the index restarts: with 40 waypoints the line adds 244 and takes away at most 195. Two
    // laps, index 10 and fraction 0.5 give 0.5 + 50 + 488 = 538.5.
    raceProgress = segmentFraction + 5.0f * GetSegmentValue() + (float)lapCount * 6.1f * n;
    ShowWrongWay(bWrongWay && !(movementState & MOVE_REVERSING) && bShowWrongWay);
    ReportProgress(previousWaypoint);
}

void RaceVehicle::SendFinishMessage(RaceFinishLinePassed* msg) {
    msg->id = MSG_RACE_FINISH_LINE_PASSED;
    msg->bFinished = msg->bEndRace = 0;
    msg->lap = lapCount + 1;
    msg->racerIndex = racerIndex;
    msg->pRacer = this;
    race->Message(msg);
}

TAWayPointData* RaceVehicle::SelectNewSection() {
    TAWayPointData* cur = currentWaypoint;
    TAWayPointData* e = cur->branch;
    if (bPlayer || !e || !race) {
        return cur->next;
    }
    // Positive when this racer is ahead of that human. There is room for two, hence the loop's
    // limit; with no human, no branch is taken.
    float d[2];
    int humans = 0;
    for (int i = 0; i < race->racerCount && i < RaceProp::MAX_RACERS && humans < 2; i++) {
        RaceVehicle* r = race->racers[i].vehicle;
        if (r && r->bPlayer) {
            d[humans++] = raceProgress - r->raceProgress;
        }
    }
    auto any = [&](auto test) {
        for (int h = 0; h < humans; h++) {
            if (test(d[h])) {
                return true;
            }
        }
        return false;
    };
    bool take = false;
    switch (e->kind) {
    case 1: take = any([](float x) { return x > 0.0f; }) && QERand_Int(0, 10) < 5; break;
    case 2:
        // A racer 12 behind a human takes the branch unless the draw is 0; one 10 ahead takes it
        // only on a 0. With two humans both conditions can apply, each with its own draw.
        take = (any([](float x) { return x < -0.5f; }) && QERand_Int(0, 10) != 0) ||
               (any([](float x) { return x > 0.0f && x < 30.0f; }) && QERand_Int(0, 10) == 0);
        break;
    // Kind 3 takes the bonus box's route; the boxes come with the race
    // pick-ups, and without one it is never taken.
    default: break;
    }
    return take ? e : cur->next;
}
