// Immediate-mode drawing: points, lines, strips, fans and quads sent
// vertex by vertex straight into the graphics FIFO (vertex format 1,
// vertex mode 5: position, normal, colour 0 and texture coordinate 0 with
// every vertex); nothing is stored.
//
// Order: QEPrimitive, optionally QESetMatrix, any number of runs of
// QEBegin(n), n x (attribute setters, QESetPosition), QEEnd; then
// QEEndPrimitive. Setters change only the current vertex, which every
// following QESetPosition repeats. A run must emit exactly n vertices; no
// checks are made.
//
// Main thread only; one primitive at a time.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

// Type word of QEPrimitive.
enum {
    QEPRIM_POINTS = 0,
    QEPRIM_LINES = 1,
    QEPRIM_LINESTRIP = 2,
    QEPRIM_TRIANGLES = 3,
    QEPRIM_TRIANGLESTRIP = 4,
    QEPRIM_TRIANGLEFAN = 5,
    QEPRIM_QUADS = 6,
    QEPRIM_NONE = 7, // QEBegin sends nothing
    QEPRIM_KIND_MASK = 7,
    QEPRIM_UNLIT = 0x8,
    QEPRIM_LIT = 0x10, // wins over QEPRIM_UNLIT
    QEPRIM_CULL = 0x40, // the graphics library's cull mode 1
    QEPRIM_NO_MATERIAL = 0x100, // untextured, vertex colour
};

// Options word of QEPrimitive.
enum {
    QEPRIM_OPT_MATERIAL_CULL = 0x80, // cull mode from the current material
};

// Normal x, y, z; colour r, g, b, a; texture coordinate u, v.
struct QEPrimitiveVertex {
    f32 normal[3];
    f32 colour[4];
    f32 uv[2];
};

extern QEPrimitiveVertex QEPrimitive_CurrentVertex;
extern QEVector4 QEPrimitive_colorModulate;
extern u8 QEPrimitive_bAlphaModulate;

void QEPrimitive(int type, int options);
// Local-to-world matrix of the current view (QEPrimitive sets identity).
void QESetMatrix(const Matrix& localToWorld);
// Count: low 16 bits.
void QEBegin(int count);
void QESetNormal(float x, float y, float z);
// Times QEPrimitive_colorModulate; with alpha modulation rgb is also
// multiplied by a and alpha drawn as 1.
void QESetColor(float r, float g, float b, float a);
void QESetColor(const QEVector4& colour);
void QESetTexCoord1(float u, float v);
// 0 to 1, times the current material's colour when one is current.
void QESetBaseColor(float r, float g, float b, float a);
void QESetBaseColor(const QEVector4& colour);
// Emits one vertex with the current attributes.
void QESetPosition(float x, float y, float z);
void QESetPosition(const QEVector3& position);
// Nothing to do: immediate vertices need no end call.
void QEEnd();
// Cull mode none and colour channel 0 with alpha unlit; the material stays.
void QEEndPrimitive();

// Module state, for tests and later drawing code.
int QEPrimitive_GetType();
int QEPrimitive_GetKind();
bool QEPrimitive_IsLit();
// Base colour, 0 to 255 per component.
QEVector4 QEPrimitive_GetBaseColor();
