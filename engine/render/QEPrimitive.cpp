/*
 * Turns immediate-mode calls into graphics library vertices. QEPrimitive resets the shared current
 * vertex, base colour and matrix, and picks lighting and culling from its type word, its options
 * and the current material. The setters then change that shared state, and QESetPosition combines
 * it into one whole vertex. Colour passes two factors on the way: QESetColor applies the
 * modulation when it stores, QESetPosition the base colour when it emits. Setters called before
 * QEPrimitive are lost to its reset.
 */
#include "engine/render/QEPrimitive.h"

#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/View.h"
#include "platform/gx.h"

namespace {

// The colour is 255 here, while QESetColor stores values around 0 to 1. Times the starting base of
// 255 it goes far over a byte and is clamped, so a primitive that sets no colour draws white.
const QEPrimitiveVertex defaultVertex = {{0, 1, 0}, {255, 255, 255, 255}, {0, 0}};

// Kind (type AND 7) to the library's primitive; 7 begins nothing.
const GXPrimitive kGxPrimitive[7] = {GX_POINTS,        GX_LINES,        GX_LINESTRIP, GX_TRIANGLES,
                                     GX_TRIANGLESTRIP, GX_TRIANGLEFAN, GX_QUADS};

int currentType = 0;
int currentPrim = 0;
f32 baseR = 255, baseG = 255, baseB = 255, baseA = 255;
u8 bLit = 0;
Matrix localMatrix;

// Truncated, at most 255; negatives and NaN (out of contract) draw 0
// rather than wrap.
u8 ColourByte(f32 c) {
    if (!(c > 0.0f)) {
        return 0;
    }
    if (c >= 255.0f) {
        return 255;
    }
    return (u8)c;
}

GXCullMode MaterialCull(const Material* m) {
    switch (m->GetCullMode()) {
    case MATERIAL_CULL_NONE:
        return (GXCullMode)0;
    case MATERIAL_CULL_BACK:
        return (GXCullMode)1;
    case MATERIAL_CULL_FRONT:
        return (GXCullMode)2;
    default:
        return (GXCullMode)(gQEDefaults.bCullEnabled ? 1 : 0);
    }
}

} // namespace

QEPrimitiveVertex QEPrimitive_CurrentVertex = defaultVertex;
QEVector4 QEPrimitive_colorModulate = {1, 1, 1, 1};
u8 QEPrimitive_bAlphaModulate = 0;

void QEPrimitive(int type, int options) {
    QEPrimitive_CurrentVertex = defaultVertex;
    baseR = baseG = baseB = baseA = 255.0f;
    currentPrim = type & QEPRIM_KIND_MASK;
    currentType = type;
    Matrix identity;
    identity.SetIdentity();
    QESetMatrix(identity);
    bLit = 1;
    // Read before UseNone: the material-cull option still sees it.
    Material* m = Material::pCurrent;

    if (type & QEPRIM_NO_MATERIAL) {
        Material::UseNone(-1);
        if (type & QEPRIM_UNLIT) {
            bLit = 0;
        }
        if (type & QEPRIM_LIT) {
            bLit = 1;
        }
        QEPrimitive_bAlphaModulate = 0;
        QEPrimitive_colorModulate = {1, 1, 1, 1};
    } else {
        // With materials allowed, lighting stays on only for a decal material without
        // QEPRIM_UNLIT. QEPRIM_LIT is tested last and turns it on in either case.
        if (!m || (type & QEPRIM_UNLIT) || m->type != MATERIAL_TYPE_DECAL) {
            bLit = 0;
        }
        if (type & QEPRIM_LIT) {
            bLit = 1;
        }
        QEPrimitive_bAlphaModulate = 0;
        if (m) {
            QEPrimitive_colorModulate = {m->colour[0], m->colour[1], m->colour[2], m->colour[3]};
            if (m->blend == MATERIAL_BLEND_SUBTRACTIVE) {
                // Alpha is folded into the colour: a component of 0.5 at alpha 0.5 becomes 0.25.
                // The flag makes QESetColor do the same with the vertex alpha.
                const f32 a = m->colour[3];
                QEPrimitive_colorModulate = {m->colour[0] * a, m->colour[1] * a, m->colour[2] * a, 1.0f};
                QEPrimitive_bAlphaModulate = 1;
            }
        } else {
            QEPrimitive_colorModulate = {1, 1, 1, 1};
        }
    }

    GXSetChanCtrl(GX_COLOR0, bLit ? GX_TRUE : GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0 | GX_LIGHT1 | GX_LIGHT2,
                  GX_DF_CLAMP, GX_AF_SPOT);
    QE_SetVDMode(QE_VDMODE_POS_NRM_CLR_TEX);
    // The material's cull mode is set second and so wins over QEPRIM_CULL. With neither, the mode
    // already set stays, which is none after QEEndPrimitive.
    if (type & QEPRIM_CULL) {
        GXSetCullMode((GXCullMode)1);
    }
    if ((options & QEPRIM_OPT_MATERIAL_CULL) && m) {
        GXSetCullMode(MaterialCull(m));
    }
}

void QESetMatrix(const Matrix& localToWorld) {
    // The view takes a non-const pointer; a copy keeps the caller's const.
    localMatrix = localToWorld;
    if (View* v = View::GetCurrent()) {
        v->SetLocalToWorldMatrix(&localMatrix);
    }
}

void QEBegin(int count) {
    // Also keeps kind 7 from reading past the seven entries of the table.
    if (currentPrim == QEPRIM_NONE) {
        return;
    }
    GXBegin(kGxPrimitive[currentPrim], GX_VTXFMT1, (u16)count);
}

void QESetNormal(float x, float y, float z) {
    QEPrimitiveVertex& v = QEPrimitive_CurrentVertex;
    v.normal[0] = x;
    v.normal[1] = y;
    v.normal[2] = z;
}

void QESetColor(float r, float g, float b, float a) {
    const QEVector4& m = QEPrimitive_colorModulate;
    f32* c = QEPrimitive_CurrentVertex.colour;
    if (QEPrimitive_bAlphaModulate) {
        c[0] = m.x * r * a;
        c[1] = m.y * g * a;
        c[2] = m.z * b * a;
        c[3] = 1.0f;
    } else {
        c[0] = m.x * r;
        c[1] = m.y * g;
        c[2] = m.z * b;
        c[3] = m.w * a;
    }
}

void QESetColor(const QEVector4& colour) { QESetColor(colour.x, colour.y, colour.z, colour.w); }

void QESetTexCoord1(float u, float v) {
    QEPrimitive_CurrentVertex.uv[0] = u;
    QEPrimitive_CurrentVertex.uv[1] = v;
}

// Takes the colour of the material current at this call; a later change of material does not
// update the base. Call it after QEPrimitive, which puts the base back to 255.
void QESetBaseColor(float r, float g, float b, float a) {
    if (const Material* m = Material::pCurrent) {
        r *= m->colour[0];
        g *= m->colour[1];
        b *= m->colour[2];
        a *= m->colour[3];
    }
    baseR = 255.0f * r;
    baseG = 255.0f * g;
    baseB = 255.0f * b;
    baseA = 255.0f * a;
}

void QESetBaseColor(const QEVector4& colour) { QESetBaseColor(colour.x, colour.y, colour.z, colour.w); }

void QESetPosition(float x, float y, float z) {
    const QEPrimitiveVertex& v = QEPrimitive_CurrentVertex;
    // The graphics FIFO takes a vertex's attributes in this fixed order, all of them each time. A
    // stored colour of 0.5 with a base of 255 gives 127.5 and is sent as 127.
    GXPosition3f32(x, y, z);
    GXNormal3f32(v.normal[0], v.normal[1], v.normal[2]);
    GXColor4u8(ColourByte(v.colour[0] * baseR), ColourByte(v.colour[1] * baseG), ColourByte(v.colour[2] * baseB),
               ColourByte(v.colour[3] * baseA));
    GXTexCoord2f32(v.uv[0], v.uv[1]);
}

void QESetPosition(const QEVector3& position) { QESetPosition(position.x, position.y, position.z); }

void QEEnd() {}

void QEEndPrimitive() {
    GXSetCullMode(GX_CULL_NONE);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
}

int QEPrimitive_GetType() { return currentType; }
int QEPrimitive_GetKind() { return currentPrim; }
bool QEPrimitive_IsLit() { return bLit != 0; }
QEVector4 QEPrimitive_GetBaseColor() { return {baseR, baseG, baseB, baseA}; }
