/*
 * Gives game code small helpers for easing curves and random rolls, angles and slopes, model node
 * and mesh lookup, dates, and screen or minigame queries. Nearly all are free functions that keep
 * no state and work on what the caller passes or on globals such as gb and gSplitScreen.
 * RefSphereManager is the exception: it owns an array between Init and Deinit. Calls to the HUD
 * and menus go through the service records, whose entries are tested for null first.
 */
#include "game/flow/services/Tools.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/core/QEHeap.h"
#include "engine/core/math/QERand.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/SplitScreen.h"

// A parabola that is 0 at t = 0 and 1 and peaks at 1 for t = 0.5; t = 0.25 gives 1 - 4 * 0.0625 =
// 0.75. Nothing is clamped, so t outside 0..1 gives negative values.
float Tools_GetCurve(float t) {
    const float d = t - 0.5f;
    return 1.0f - 4.0f * d * d;
}

float Tools_GetPointOnCurve(float t) { return Tools_GetCurve(t); }

bool Tools_RollPercent(int percent) { return QERand_Int(0, 100) <= percent; }

bool Tools_RollDifficultyAlert() {
    // The chance falls as the level rises: certain up to 0.5, one half at 1.0, and none from 1.5
    // on, where f is zero or negative.
    float f = 1.5f - GetGameData()->GetCurrentDDALevel();
    if (f > 1.0f) {
        f = 1.0f;
    }
    return (float)QERand_Int(0, 1000) < 1000.0f * f;
}

// Adding a quarter turn makes this 0.6 * (1 - cos(3.9826t)): 0 at t = 0, an overshoot to 1.2 near
// t = 0.79, then back to about 1.0 at t = 1.
float Tools_GetRespawnScale(float t) { return 0.6f * (1.0f - sinf(3.9826f * t + 1.5707964f)); }

float Tools_Timer::GetNormalised(float now, float duration) const {
    // With endTime 10, now 9 and duration 4 this is 1 - 1/4 = 0.75. A zero duration away from the
    // end gives an infinity, which the clamp below turns into 0 or 1.
    const float f = 1.0f - (endTime - now) / duration;
    if (std::isnan(f)) {
        return 1.0f; // a zero duration ending now: done
    }
    return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}

float Tools_GetClampedAngle(float angle, float centre, float range) {
    // The difference is taken the short way round, so the limits also hold across the wrap point.
    // A limited result is centre plus or minus range and is not wrapped again.
    const float d = PXMath_GetSmallestAngle(centre, angle);
    if (d < -range) {
        return centre - range;
    }
    if (d > range) {
        return centre + range;
    }
    return angle;
}

QEVector3 Tools_GetXZVectorN(const QEVector3& v) { return Normalise(QEVector(v.x, 0.0f, v.z)); }

QEVector3 Tools_GetGradient(const QEVector3& normal) {
    // This cross product is horizontal and as long as the normal's horizontal part, so a nearly
    // flat floor is caught here and gives a zero vector instead of normalising almost nothing. The
    // second cross product points downhill: normal (0.6, 0.8, 0) gives (0.8, -0.6, 0).
    const QEVector3 c = Cross(normal, QEVector(0.0f, 1.0f, 0.0f));
    if (c.MagSquared() < 0.001f) {
        return QEVector(0.0f, 0.0f, 0.0f);
    }
    return Normalise(Cross(normal, c));
}

void Tools_SetMatrixScale(Matrix* m, float scale) {
    // The x axis stands for all three: x length 2 and scale 3 multiply every axis by 1.5, so
    // uneven proportions survive. A collapsed x axis leaves the matrix as it was.
    const float len = m->XAxis3()->Magnitude();
    if (len > 0.00001f) {
        const float k = scale / len;
        for (int i = 0; i < 12; i++) {
            // Skips the fourth element of each row; the last row, with the position, lies outside
            // the loop.
            if (i % 4 != 3) {
                m->m[i] *= k;
            }
        }
    }
}

namespace {

// The part of a node name after its second underscore ("" with fewer).
const char* NodeSuffix(const char* name) {
    int underscores = 0;
    const char* p = name;
    for (; *p; p++) {
        // Later underscores stay in the result: "a_01_left_arm" gives "left_arm".
        if (*p == '_' && ++underscores == 2) {
            return p + 1;
        }
    }
    return p;
}

bool StartsWithIgnoreCase(const char* text, const char* prefix) {
    for (; *prefix; text++, prefix++) {
        // A text shorter than the prefix fails here on its terminator, so nothing past its end is
        // read. The casts keep negative chars out of tolower, which does not accept them.
        if (tolower((unsigned char)*text) != tolower((unsigned char)*prefix)) {
            return false;
        }
    }
    return true;
}

// Slot 0 is the placeholder for a month outside 1 to 12.
const char* const kMonths[13] = {"_",   "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

int Tools_GetMatchingNodeIndex(Model* model, const char* name) {
    Animation* anim = model ? model->GetAnimation() : nullptr;
    if (!anim || !name) {
        return TOOLS_NO_NODE;
    }
    const int n = anim->GetNmbrOfNodes();
    for (int i = 0; i < n; i++) {
        const char* node = anim->GetNodeName(i);
        // Only the part after the second underscore is compared, and the first match wins.
        if (node && Str_CompareIgnoreCase(NodeSuffix(node), name) == 0) {
            return i;
        }
    }
    return TOOLS_NO_NODE;
}

// The list holds the count, then the indices, then an end mark, so it needs room for max + 2
// entries. Two names with max 4 fill slots 0 to 3.
void Tools_BuildNodeList(Model* model, const char** names, unsigned short* list, int max) {
    int n = 0;
    for (; names && names[n] && n < max; n++) {
        // An unmatched name keeps its slot, so positions still follow names; go by the count in
        // slot 0, since such a slot also holds the no-node value.
        list[n + 1] = (unsigned short)Tools_GetMatchingNodeIndex(model, names[n]);
    }
    list[0] = (unsigned short)n;
    list[n + 1] = TOOLS_NO_NODE;
}

void Tools_RemoveFrags(Model* model) {
    if (!model) {
        return;
    }
    const int n = model->GetNmbrOfSubObjects(SUBOBJECT_MESH);
    for (int i = 0; i < n; i++) {
        const char* name = model->GetSubObjectName(SUBOBJECT_MESH, i);
        if (name && StartsWithIgnoreCase(name, "f_")) {
            model->EnableSubObject(SUBOBJECT_MESH, i, false, SUBOBJECT_FLAG_HIDDEN);
        }
    }
}

// Counts the matching reference points first so that the array is allocated once at its exact
// size; both passes must use the same name test. An earlier array is not freed here, so Deinit
// comes before a second Init.
void RefSphereManager::Init(Model* model, float sphereScale) {
    scale = sphereScale;
    count = 0;
    entries = nullptr;
    if (!model) {
        return;
    }
    const int points = model->GetNmbrOfRefPoints(true);
    int found = 0;
    for (int i = 0; i < points; i++) {
        const char* name = model->GetRefPointName(i);
        found += name && StartsWithIgnoreCase(name, "r_sphere") ? 1 : 0;
    }
    if (found == 0) {
        return;
    }
    entries = QEHeap_NewZeroedArray<Entry>(found);
    for (int i = 0; i < points; i++) {
        const char* name = model->GetRefPointName(i);
        if (!name || !StartsWithIgnoreCase(name, "r_sphere")) {
            continue;
        }
        Entry& e = entries[count++];
        e.refPoint = i;
        // Names shorter than ten characters carry no number.
        size_t len = strlen(name);
        // The prefix has eight characters and the ninth is skipped as a separator: "r_sphere_12"
        // gives 12.
        e.sphere = len > 9 ? atoi(name + 9) : 0;
        e.radius = model->GetRefPointRadius(i);
    }
}

void RefSphereManager::Deinit() {
    if (entries) {
        ::operator delete(entries);
    }
    // Clearing the pointer makes a repeated Deinit harmless.
    entries = nullptr;
    count = 0;
    scale = 0.0f;
}

int Tools_GetTimeInSeconds() {
    TimerInfo t;
    Timer_GetSystemTime(&t);
    // Months count as 30 days and the year is left out, so this suits comparing nearby moments,
    // not calendar arithmetic: 31 January and 1 February give the same value.
    return t.month * 2592000 + t.day * 86400 + t.hours * 3600 + t.minutes * 60 + t.seconds;
}

void Tools_EnableWideScreen(View* view, bool bOn) {
    System_EnableWideScreenMode(bOn);
    if (gHudServices.HudSetWideScreenMode) {
        gHudServices.HudSetWideScreenMode(bOn);
    }
    // The loading screens' view comes with the loading screens.
    View* views[] = {
        view,
        View::pDefaultView,
        gMenuServices.GetPauseView ? gMenuServices.GetPauseView() : nullptr,
        gHudServices.GetHudView ? gHudServices.GetHudView() : nullptr,
        gHudServices.GetControlTextBoxView ? gHudServices.GetControlTextBoxView() : nullptr,
    };
    for (View* v : views) {
        if (v) {
            v->SetAspectRatio(bOn ? 0.75f : 1.0f, 1.0f);
        }
    }
}

const char* Tools_GetDateString(TimerInfo* time) {
    // An out-of-range month falls back to slot 0 rather than indexing past the table. Day 7, month
    // 3, year 2005 reads "7 Mar 05".
    const int month = time->month >= 0 && time->month <= 12 ? time->month : 0;
    return Str_Printf("%d %s %02d", time->day, kMonths[month], time->year - 2000);
}

bool Tools_IsMinigameActive(int type) {
    if (!gb.pMinigame) {
        return false;
    }
    DetermineMiniGameMsg msg;
    // The minigame answers by filling in the message, so type is read only after this call.
    gb.pMinigame->Message(&msg);
    return msg.type == type;
}

bool Tools_IsMultiplayerActive() { return gSplitScreen.IsActive() && gSplitScreen.GetCameraCount() > 1; }

// Resumes sounds only; no other pause is lifted here.
void Tools_UnPauseAll() { PXSound_PauseAll(false); }

void Tools_ResetEachInstance(QEPropDescriptor* descriptor) {
    if (!descriptor) {
        return;
    }
    // The next link is read after Reset, so a Reset must not unlink or destroy its own prop.
    for (QEProp* p = descriptor->pFirstInstance; p; p = p->pNextInstance) {
        p->Reset();
    }
}
