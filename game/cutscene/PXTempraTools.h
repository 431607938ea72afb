// Bars, envelopes and the timeline tools the parts of the Tempra player
// share. A bar is a start frame and a length in frames on the player's
// 30-frames-a-second timeline; where a bar interpolates, its progress from
// 0 to 1 may be reshaped by an envelope chosen by index from the track's
// "ENVELOPE_TABLE".
#pragma once

#include "platform/types.h"

class Model;
class PXTempraHeap;
class PXUniformSpline;
class QEIni;
struct QEIniLine;

// A piecewise linear curve of at most 9 counted points in increasing x.
struct PXBasicEnvelope {
    enum { MAX_COUNTED = 9, SLOTS = 10 };

    // The tenth and later points overwrite slot 9 without being counted.
    void Add(float x, float y);
    // minimum + curve(clamp(t, 0, 1)) x (maximum - minimum); 0 without
    // points. Outside the span of the points the first or last counted
    // value holds.
    float GetValue(float t) const;

    s32 count = 0;
    float minimum = 0.0f;
    float maximum = 1.0f;
    struct Point {
        float x;
        float y;
    } points[SLOTS] = {};
};

// The bar fields every bar record begins with.
struct PXTP_Bar {
    // clamp((frameTime - start) / length, 0, 1); a bar of length 0 is 0
    // before its start and 1 from it.
    float GetRelPos(float frameTime) const;

    s32 start = 0;
    s32 length = 0;
};

class PXTP_EnvelopeList {
public:
    void Init();
    // One envelope per line of "ENVELOPE_TABLE", in the 4-byte block.
    void HeapAddSize(PXTempraHeap* heap, QEIni* track);
    void Parse(PXTempraHeap* heap, QEIni* track);
    // The array belongs to the heap.
    void Deinit() { Init(); }
    // Word 0 minimum, word 1 maximum, word 2 the point count n, then n pairs.
    static void LoadEnvelope(QEIniLine* line, PXBasicEnvelope* envelope);
    // Null for an index outside the table or an envelope without points.
    PXBasicEnvelope* GetEnvelope(int index) const;

    s32 count = 0;
    PXBasicEnvelope* pEnvelopes = nullptr;
    QEIniLine* pSection = nullptr;

private:
    PXBasicEnvelope* Take(PXTempraHeap* heap, bool bSizing, QEIni* track);
};

// Where on spline a bar's (shaped) progress lies: the segment and the
// fraction within it. False for a spline of fewer than two nodes or a
// segment of length 0.
bool PXTP_ToolsGetSplinePercent(const PXTP_Bar* bar, const PXUniformSpline* spline, const PXBasicEnvelope* envelope,
                                float frameTime, int& segment, float& fraction);

// The first node of the model's animation whose name ends with name (case
// ignored); 65535 when none does or the model has no animation.
u16 PXTP_ToolsGetMatchingNodeIndex(Model* model, const char* name);

// The number of lines of a section (0 when the track lacks it), and its
// first line and the line after one (null at the section's end).
int PXTP_CountLines(QEIni* track, const char* section);
QEIniLine* PXTP_FirstLine(QEIni* track, const char* section);
QEIniLine* PXTP_NextLine(QEIni* track, QEIniLine* line);
