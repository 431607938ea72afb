/*
 * Shapes a bar's progress on the timeline and maps it onto a spline, and reads the envelopes that
 * do the shaping. A frame time becomes a position from 0 to 1 in GetRelPos, an envelope may bend
 * it, and the spline tool turns it into a segment and a fraction. The envelope list fills its
 * array through the sizing and parsing passes of the heap, using the section walkers at the end,
 * which stop at the next section heading.
 */
#include "game/cutscene/PXTempraTools.h"

#include <cctype>
#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "framework/PXSpline.h"
#include "game/cutscene/PXTempraHeap.h"

namespace {

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// An empty suffix matches any text.
bool EndsWithIgnoreCase(const char* text, const char* suffix) {
    const size_t n = strlen(text);
    const size_t m = strlen(suffix);
    if (m > n) {
        return false;
    }
    for (size_t i = 0; i < m; i++) {
        if (tolower((unsigned char)text[n - m + i]) != tolower((unsigned char)suffix[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

// ------------------------------------------------------------ envelopes

void PXBasicEnvelope::Add(float x, float y) {
    // Writes before counting: once count is 9, further points land in slot 9, which GetValue does
    // not read.
    points[count].x = x;
    points[count].y = y;
    if (count < MAX_COUNTED) {
        count++;
    }
}

float PXBasicEnvelope::GetValue(float t) const {
    t = Clamp01(t);
    if (count <= 0) {
        return 0.0f;
    }
    const float range = maximum - minimum;
    // Exactly 0 and 1 give the first and last point whatever their x, so of two points at x 0 the
    // first counts at t 0 and the second just after it.
    if (t == 0.0f) {
        return minimum + points[0].y * range;
    }
    if (t == 1.0f) {
        return minimum + points[count - 1].y * range;
    }
    int i = 0;
    // Finds the first point beyond t. Its x is greater than that of the point before it, so the
    // division below cannot be by zero even when points share an x.
    while (i < count && points[i].x <= t) {
        i++;
    }
    // Points that do not span 0 to 1 hold their end values outside.
    if (i == 0) {
        return minimum + points[0].y * range;
    }
    if (i == count) {
        return minimum + points[count - 1].y * range;
    }
    const Point& p = points[i - 1];
    const Point& q = points[i];
    const float f = (t - p.x) / (q.x - p.x);
    // With points (0, 0) and (0.5, 1), minimum 10 and maximum 20, t 0.25 gives f 0.5 and the value
    // 15.
    return minimum + (p.y * (1.0f - f) + q.y * f) * range;
}

float PXTP_Bar::GetRelPos(float frameTime) const {
    if (length == 0) {
        return frameTime < (float)start ? 0.0f : 1.0f;
    }
    // Start 30 and length 60 give 0.25 at frame 45.
    return Clamp01((frameTime - (float)start) / (float)length);
}

// ------------------------------------------------------- envelope list

void PXTP_EnvelopeList::Init() {
    count = 0;
    pEnvelopes = nullptr;
    pSection = nullptr;
}

PXBasicEnvelope* PXTP_EnvelopeList::Take(PXTempraHeap* heap, bool bSizing, QEIni* track) {
    // Both passes come through here and count the same lines, so the track must not change between
    // them.
    return PXTempraHeap_Take<PXBasicEnvelope>(heap, bSizing, PXTP_CountLines(track, "ENVELOPE_TABLE"), PXTH_ALIGN4);
}

void PXTP_EnvelopeList::HeapAddSize(PXTempraHeap* heap, QEIni* track) { Take(heap, true, track); }

void PXTP_EnvelopeList::Parse(PXTempraHeap* heap, QEIni* track) {
    pSection = track->GotoLine("ENVELOPE_TABLE", nullptr);
    const int n = PXTP_CountLines(track, "ENVELOPE_TABLE");
    pEnvelopes = Take(heap, false, track);
    // Leaves count at its 0 from Init, so GetEnvelope answers null for every index.
    if (!pEnvelopes) {
        return;
    }
    int i = 0;
    for (QEIniLine* line = PXTP_FirstLine(track, "ENVELOPE_TABLE"); line && i < n; line = PXTP_NextLine(track, line)) {
        // Heap pieces are raw bytes; this gives the record its defaults first.
        pEnvelopes[i] = PXBasicEnvelope();
        LoadEnvelope(line, &pEnvelopes[i]);
        i++;
    }
    count = i;
}

void PXTP_EnvelopeList::LoadEnvelope(QEIniLine* line, PXBasicEnvelope* envelope) {
    envelope->count = 0;
    envelope->minimum = line->GetFloat(0);
    envelope->maximum = line->GetFloat(1);
    const int n = line->GetInt(2);
    // Stops at the last complete pair: a line of 7 words that announces 3 points yields 2.
    for (int i = 0; i < n && 3 + 2 * i + 1 < line->wordCount; i++) {
        envelope->Add(line->GetFloat(3 + 2 * i), line->GetFloat(4 + 2 * i));
    }
}

PXBasicEnvelope* PXTP_EnvelopeList::GetEnvelope(int index) const {
    if (index < 0 || index >= count || pEnvelopes[index].count <= 0) {
        return nullptr;
    }
    return &pEnvelopes[index];
}

// ---------------------------------------------------------------- tools

bool PXTP_ToolsGetSplinePercent(const PXTP_Bar* bar, const PXUniformSpline* spline, const PXBasicEnvelope* envelope,
                                float frameTime, int& segment, float& fraction) {
    if (spline->maxNodes <= 1 || spline->numNodes < 2) {
        return false;
    }
    float r = bar->GetRelPos(frameTime);
    if (envelope && envelope->count > 0) {
        r = envelope->GetValue(r);
    }
    r = Clamp01(r);
    const float distance = r * spline->totalLength;
    int i = 0;
    float accumulated = 0.0f;
    // Stops at the last segment, so a progress of 1 ends there with fraction 1. With segments of
    // 10 and 30, progress 0.5 is distance 20: segment 1, fraction 1/3. A distance exactly on a
    // node stays in the earlier segment.
    while (i < spline->numNodes - 2 && accumulated + spline->nodes[i].GetDistance() < distance) {
        accumulated += spline->nodes[i].GetDistance();
        i++;
    }
    const float length = spline->nodes[i].GetDistance();
    // On false, segment and fraction are left untouched.
    if (!(length > 0.0f)) {
        return false;
    }
    segment = i;
    fraction = Clamp01((distance - accumulated) / length);
    return true;
}

u16 PXTP_ToolsGetMatchingNodeIndex(Model* model, const char* name) {
    Animation* animation = model ? model->GetAnimation() : nullptr;
    if (!animation || !name) {
        return 0xFFFF;
    }
    const int n = animation->GetNmbrOfNodes();
    // The index stays below 0xFFFF, which is the answer for no match.
    for (int i = 0; i < n && i < 0xFFFF; i++) {
        const char* node = animation->GetNodeName(i);
        if (node && EndsWithIgnoreCase(node, name)) {
            return (u16)i;
        }
    }
    return 0xFFFF;
}

// ------------------------------------------------------- track walking

QEIniLine* PXTP_NextLine(QEIni* track, QEIniLine* line) {
    QEIniLine* next = track->GetNextLine(line);
    return next && !next->GetSectionName() ? next : nullptr;
}

QEIniLine* PXTP_FirstLine(QEIni* track, const char* section) {
    // Accepts a null track, which then counts as having no lines.
    QEIniLine* head = track ? track->GotoLine(section, nullptr) : nullptr;
    return head ? PXTP_NextLine(track, head) : nullptr;
}

int PXTP_CountLines(QEIni* track, const char* section) {
    int n = 0;
    for (QEIniLine* line = PXTP_FirstLine(track, section); line; line = PXTP_NextLine(track, line)) {
        n++;
    }
    return n;
}
