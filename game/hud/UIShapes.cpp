/*
 * Draws each shape as triangle strips in immediate mode. A Draw builds a local RenderContext from
 * the caller's context and the object's attributes, adjusts its matrix for the alignment, opens a
 * primitive, sends its strips and closes it with QEEndPrimitive. Every QEBegin is given the exact
 * number of vertices that follow, so a loop bound and its count have to change together. The two
 * containers work untextured and then let UIContainer::Draw handle the children; the image shapes
 * open their strips through UIShapes_BeginStrips. Only ImageBox alters shared state, its
 * material's alpha settings, and puts it back before returning.
 */
#include "game/hud/UIShapes.h"

#include <cmath>

#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"

UI_DEFINE_DESCRIPTOR(BorderedBox, "BorderedBox", &UIContainer::descriptor);
UI_DEFINE_DESCRIPTOR(BorderedElipse, "BorderedElipse", &UIContainer::descriptor);
UI_DEFINE_DESCRIPTOR(AlphaEdgedImage, "AlphaEdgedImage", &UIImage::descriptor);
UI_DEFINE_DESCRIPTOR(ImageBox, "ImageBox", &UIImage::descriptor);
UI_DEFINE_DESCRIPTOR(ImageArc, "ImageArc", &UIImage::descriptor);

namespace {

const f32 kPi = 3.14159265f;

// Alpha is multiplied too, so a context colour with alpha 0.5 halves the opacity of whatever it is
// applied to.
QEVector4 Times(const QEVector4& a, const QEVector4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }

// Moves the context's origin by (dx, dy) of its own axes.
void Shift(RenderContext* ctx, f32 dx, f32 dy) {
    // Elements 0 to 2 and 4 to 6 are the x and y axes, 12 to 14 the origin. Stepping along the
    // axes keeps dx and dy in the object's own units, so the shift turns and scales with the
    // object.
    for (int i = 0; i < 3; i++) {
        ctx->matrix.m[12 + i] += dx * ctx->matrix.m[i] + dy * ctx->matrix.m[4 + i];
    }
}

// The top-left placement shift of an image-like object: a rectangle from
// (0, 0) to (w, h) anchored by the alignment.
void AlignRectangle(RenderContext* ctx, const Attributes& a) {
    // Without the flag the origin stays the top-left corner, as it does for left and top, which
    // fall through to 0. A centred object 200 wide moves by -100 and so spans -100 to 100.
    if (!(a.flags & UIATTR_ALIGNMENT)) {
        return;
    }
    const int ha = a.alignment & UIALIGN_HMASK;
    const int va = a.alignment & UIALIGN_VMASK;
    Shift(ctx,
          ha == UIALIGN_CENTRE  ? -a.width * 0.5f
          : ha == UIALIGN_RIGHT ? -a.width
                                : 0.0f,
          va == UIALIGN_MIDDLE   ? -a.height * 0.5f
          : va == UIALIGN_BOTTOM ? -a.height
                                 : 0.0f);
}

void Vertex(const QEVector4& colour, f32 x, f32 y) {
    QESetColor(colour);
    QESetPosition(x, y, 0.0f);
}

void Vertex(const QEVector4& colour, f32 x, f32 y, f32 u, f32 v) {
    QESetColor(colour);
    QESetTexCoord1(u, v);
    QESetPosition(x, y, 0.0f);
}

// Untextured strips in the context's matrix.
void BeginUntextured(const Matrix& m) {
    Material::UseNone(-1);
    QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_NO_MATERIAL, 0);
    QESetMatrix(m);
}


// The box's ring around its rectangle: for each corner (top left, top right,
// bottom right, bottom left) five pairs over its outward quarter, an inner
// point at distance r0 in c0 and an outer one at r1 in c1, then the first
// pair again.
void BoxRing(f32 w, f32 h, f32 r0, const QEVector4& c0, f32 r1, const QEVector4& c1) {
    const f32 cx[4] = {0.0f, w, w, 0.0f};
    const f32 cy[4] = {0.0f, 0.0f, h, h};
    // 21 pairs make the 42 vertices. Neighbouring corners share the angle where they meet (the top
    // left ends pointing up, the top right starts so), so the quad between them is the straight
    // side and needs no points of its own.
    QEBegin(BorderedBox::RING_VERTICES);
    for (int k = 0; k <= 20; k++) {
        // k = 20 wraps to corner 0, step 0, which repeats the first pair exactly and closes the
        // ring.
        const int corner = (k % 20) / 5;
        // Screen angle (y down): the top-left quarter runs from left (pi) to up.
        const f32 a = kPi + (f32)corner * kPi * 0.5f + (f32)((k % 20) % 5) * kPi * 0.125f;
        const f32 dx = cosf(a), dy = sinf(a);
        Vertex(c0, cx[corner] + dx * r0, cy[corner] + dy * r0);
        Vertex(c1, cx[corner] + dx * r1, cy[corner] + dy * r1);
    }
    QEEnd();
}

// A strip between two concentric elliptic rings (the inner one may be the
// centre), from the left point over the top, closed.
void EllipseBand(f32 p0, f32 q0, const QEVector4& c0, f32 p1, f32 q1, const QEVector4& c1) {
    QEBegin(BorderedElipse::STRIP_VERTICES);
    // One pair more than RING_POINTS, with the angle wrapped by the modulo: the last pair equals
    // the first to the bit and leaves no seam. At k = 16 the angle is a quarter turn and the point
    // is (0, -q), the top.
    for (int k = 0; k <= BorderedElipse::RING_POINTS; k++) {
        const f32 t = (f32)(k % BorderedElipse::RING_POINTS) * kPi / 32.0f;
        const f32 c = cosf(t), s = sinf(t);
        Vertex(c0, -p0 * c, -q0 * s);
        Vertex(c1, -p1 * c, -q1 * s);
    }
    QEEnd();
}

} // namespace

// ---------------------------------------------------------------- box

void BorderedBox::Init() {
    UIContainer::Init();
    glowWidth = 6.0f;
    borderWidth = 6.0f;
    fillColour = {0.0f, 0.0f, 0.5f, 0.5f};
    borderColour = {1.0f, 1.0f, 1.0f, 1.0f};
    glowColour = {1.0f, 1.0f, 1.0f, 1.0f};
    glowEdgeColour = {0.0f, 0.0f, 0.0f, 0.0f};
}

void BorderedBox::Draw(const RenderContext& ctx) {
    // The stored colours are multiplied by the context's colour on each draw and never
    // overwritten, so a fade does not build up from frame to frame.
    RenderContext local(ctx, attributes);
    AlignRectangle(&local, attributes);
    const QEVector4 fill = Times(fillColour, local.colour);
    const QEVector4 border = Times(borderColour, local.colour);
    const QEVector4 glow = Times(glowColour, local.colour);
    const QEVector4 glowEdge = Times(glowEdgeColour, local.colour);
    const f32 w = attributes.width, h = attributes.height;
    BeginUntextured(local.matrix);
    QEBegin(4);
    Vertex(fill, 0.0f, 0.0f);
    Vertex(fill, w, 0.0f);
    Vertex(fill, 0.0f, h);
    Vertex(fill, w, h);
    QEEnd();
    // The border lies outside the rectangle, blending from the fill at its edge to borderColour,
    // and the glow goes on from there. With the default widths of 6 and 6 the drawn shape reaches
    // 12 units past width and height on every side.
    if (borderWidth > 0.0f) {
        BoxRing(w, h, 0.0f, fill, borderWidth, border);
    }
    if (glowWidth > 0.0f) {
        BoxRing(w, h, borderWidth, glow, borderWidth + glowWidth, glowEdge);
    }
    QEEndPrimitive();
    // The children get the caller's context, so the alignment shift made in local is not handed on
    // to them.
    UIContainer::Draw(ctx);
}

// ---------------------------------------------------------------- ellipse

void BorderedElipse::Init() {
    UIContainer::Init();
    borderWidth = 12.0f;
    unused = 0.0f;
    fillColour = {0.0f, 0.0f, 0.5f, 0.5f};
    borderColour = {1.0f, 1.0f, 1.0f, 1.0f};
    edgeColour = {0.0f, 0.0f, 0.0f, 0.0f};
}

void BorderedElipse::Draw(const RenderContext& ctx) {
    RenderContext local(ctx, attributes);
    const f32 a = attributes.width * 0.5f, b = attributes.height * 0.5f;
    // The ellipse is drawn about its centre, so the shifts differ from AlignRectangle's: centre
    // and middle need none, and left moves it right by half its width. At width 200 that is +100,
    // so the fill spans 0 to 200; the border still reaches beyond that.
    if (attributes.flags & UIATTR_ALIGNMENT) {
        const int ha = attributes.alignment & UIALIGN_HMASK;
        const int va = attributes.alignment & UIALIGN_VMASK;
        Shift(&local,
              ha == UIALIGN_LEFT    ? a
              : ha == UIALIGN_RIGHT ? -a
                                    : 0.0f,
              va == UIALIGN_TOP      ? b
              : va == UIALIGN_BOTTOM ? -b
                                     : 0.0f);
    }
    BeginUntextured(local.matrix);
    // Inner radii of 0 put every inner point on the centre, which turns the band into a filled
    // disc.
    EllipseBand(0.0f, 0.0f, fillColour, a, b, fillColour);
    if (borderWidth > 0.0f) {
        const f32 w = borderWidth;
        // Two bands let the colour peak halfway: with borderWidth 12 it runs from the fill to
        // borderColour at 6 units out, then to edgeColour at 12.
        EllipseBand(a, b, fillColour, a + w * 0.5f, b + w * 0.5f, borderColour);
        EllipseBand(a + w * 0.5f, b + w * 0.5f, borderColour, a + w, b + w, edgeColour);
    }
    QEEndPrimitive();
    UIContainer::Draw(ctx);
}

// ---------------------------------------------------------------- edged image

void AlphaEdgedImage::Init() {
    UIImage::Init();
    edgeWidth = 5.0f;
    edgeHeight = 5.0f;
}

void AlphaEdgedImage::Draw(const RenderContext& ctx) {
    const f32 w = attributes.width, h = attributes.height;
    if (w == 0.0f || h == 0.0f) {
        return; // the edge bands' texture steps divide by the size
    }
    RenderContext local(ctx, attributes);
    AlignRectangle(&local, attributes);
    // The edge's share of the texture range keeps the picture unstretched across the bands: an
    // edge of 5 on a width of 100 with u from 0 to 1 gives 0.05. The grid lines stay in order only
    // while twice the edge is no more than the size.
    const f32 du = edgeWidth / w * (uRight - uLeft);
    const f32 dv = edgeHeight / h * (vBottom - vTop);
    const f32 xs[4] = {0.0f, edgeWidth, w - edgeWidth, w};
    const f32 us[4] = {uLeft, uLeft + du, uRight - du, uRight};
    const f32 ys[4] = {0.0f, edgeHeight, h - edgeHeight, h};
    const f32 vs[4] = {vTop, vTop + dv, vBottom - dv, vBottom};
    // Only alpha goes to 0; keeping the colour means the blend towards the border changes opacity
    // and not tint.
    QEVector4 clear = local.colour;
    clear.w = 0.0f;
    UIShapes_BeginStrips(pMaterial, local.matrix);
    // Three strips over a grid of 4 by 4 points. Only the four middle points have the full colour,
    // so the centre cell is even and the eight around it fade outwards.
    for (int row = 0; row < 3; row++) {
        QEBegin(8);
        for (int col = 0; col < 4; col++) {
            for (int r = row; r <= row + 1; r++) {
                const bool bInner = (col == 1 || col == 2) && (r == 1 || r == 2);
                Vertex(bInner ? local.colour : clear, xs[col], ys[r], us[col], vs[r]);
            }
        }
        QEEnd();
    }
    QEEndPrimitive();
}

// ---------------------------------------------------------------- frame

void ImageBox::Init() {
    UIImage::Init();
    frameSize = 0.0f;
}

void ImageBox::LoadResources() {
    UIImage::LoadResources();
    // Loading replaces any frameSize set earlier when there is a material; without one the value
    // stays.
    if (pMaterial) {
        frameSize = (f32)pMaterial->GetWidth();
    }
}

void ImageBox::Draw(const RenderContext& ctx) {
    if (!pMaterial) {
        UIImage::Draw(ctx);
        return;
    }
    RenderContext local(ctx, attributes);
    AlignRectangle(&local, attributes);
    // The corner texture needs its transparent part drawn; other users of
    // the same material keep their masking.
    const f32 savedRef = pMaterial->alphaRef;
    // Only this one bit is kept, so restoring it later leaves the other flags as they are by then.
    const u32 savedDefault = pMaterial->flags & MATERIAL_FLAG_DEFAULT_AREF;
    // These changes have to come before UIShapes_BeginStrips, which calls Use on the material.
    pMaterial->alphaRef = 0.0f;
    pMaterial->flags &= ~MATERIAL_FLAG_DEFAULT_AREF;
    pMaterial->flags |= MATERIAL_FLAG_SETUP_PENDING;
    UIShapes_BeginStrips(pMaterial, local.matrix);
    const f32 t = frameSize;
    f32 ox = 0.0f, oy = 0.0f; // the side's start
    f32 xx = 1.0f, xy = 0.0f; // along the side
    f32 yx = 0.0f, yy = 1.0f; // into the box
    for (int side = 0; side < 4; side++) {
        // Each side is drawn in its own axes: a square corner piece t wide, then a stretch up to
        // len - t that holds u at 1 and so repeats the texture's right edge. It stops t short
        // because the next side's corner piece fills that square.
        const f32 len = side % 2 == 0 ? attributes.width : attributes.height;
        const f32 px[6] = {0.0f, 0.0f, t, t, len - t, len - t};
        const f32 py[6] = {0.0f, t, 0.0f, t, 0.0f, t};
        const f32 pu[6] = {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        const f32 pv[6] = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
        QEBegin(6);
        for (int i = 0; i < 6; i++) {
            Vertex(local.colour, ox + px[i] * xx + py[i] * yx, oy + px[i] * xy + py[i] * yy, pu[i], pv[i]);
        }
        QEEnd();
        // Go to the side's end and turn the axes a quarter: the inward axis becomes the new
        // direction, the old direction negated the new inward one. For 200 by 100 the sides start
        // at (0, 0), (200, 0), (200, 100) and (0, 100).
        ox += len * xx;
        oy += len * xy;
        const f32 nxx = yx, nxy = yy;
        yx = -xx;
        yy = -xy;
        xx = nxx;
        xy = nxy;
    }
    QEEndPrimitive();
    // Restored only after the primitive has ended; the pending flag is raised again because the
    // settings have changed once more.
    pMaterial->alphaRef = savedRef;
    pMaterial->flags = (pMaterial->flags & ~MATERIAL_FLAG_DEFAULT_AREF) | savedDefault | MATERIAL_FLAG_SETUP_PENDING;
}

// ---------------------------------------------------------------- arc

void ImageArc::Init() {
    UIImage::Init();
    thickness = 2.0f;
    arcAngle = 2.0f * kPi;
}

int ImageArc::SegmentCount(float angle) {
    // The added 1 gives even a tiny positive angle one segment: 0.01 yields 0 + 1, and 1.0 yields
    // 20 + 1.
    if (angle <= 0.0f) {
        return 0;
    }
    // In float, as tuned: pi gives 64 + 1.
    return (int)(20.3718318f * angle) + 1;
}

void ImageArc::Draw(const RenderContext& ctx) {
    // An angle above 0 also ensures at least one segment, so the division by m below is never by
    // 0.
    if (arcAngle <= 0.0f || thickness <= 0.0f) {
        return;
    }
    RenderContext local(ctx, attributes);
    const int ha = attributes.alignment & UIALIGN_HMASK;
    const bool bAligned = (attributes.flags & UIATTR_ALIGNMENT) != 0;
    if (bAligned && ha != UIALIGN_LEFT) {
        // Centred: the arc centred on the top. Right: it ends at the top.
        // Both turn it back against its clockwise run, which is a positive
        // roll in this matrix convention.
        const f32 turn = ha == UIALIGN_CENTRE ? arcAngle * 0.5f : arcAngle;
        Matrix roll;
        roll.SetIdentity();
        roll.RotateRoll(&roll, turn);
        // A copy, because the product is written into local.matrix itself.
        const Matrix m = local.matrix;
        local.matrix.Multiply(&roll, &m);
    }
    const f32 hw = attributes.width * 0.5f, hh = attributes.height * 0.5f, t = thickness;
    // For an arc the vertical alignment chooses where the thickness lies. At width and height 100
    // and thickness 10, top (also used when unaligned) gives radii 40 to 50, middle 45 to 55 and
    // bottom 50 to 60.
    const int va = bAligned ? attributes.alignment & UIALIGN_VMASK : UIALIGN_TOP;
    const f32 grow = va == UIALIGN_TOP ? -t : va == UIALIGN_MIDDLE ? -t * 0.5f : 0.0f;
    const f32 innerH = hh + grow, innerV = hw + grow;
    const f32 outerH = innerH + t, outerV = innerV + t;
    const int m = SegmentCount(arcAngle);
    UIShapes_BeginStrips(pMaterial, local.matrix);
    QEBegin(2 * (m + 1));
    for (int i = 0; i <= m; i++) {
        // f goes from 0 to 1 over the arc, so the whole range uLeft to uRight is spread along it
        // however short it is. Angle 0 is the point (0, -radius), the top, and growing angles move
        // to the right.
        const f32 f = (f32)i / (f32)m;
        const f32 a = f * arcAngle;
        const f32 u = uLeft + f * (uRight - uLeft);
        const f32 s = sinf(a), c = cosf(a);
        Vertex(local.colour, s * innerH, -c * innerV, u, 1.0f);
        Vertex(local.colour, s * outerH, -c * outerV, u, 0.0f);
    }
    QEEnd();
    QEEndPrimitive();
}

// Leaves the primitive open: the caller adds its strips and must call QEEndPrimitive.
void UIShapes_BeginStrips(Material* material, const Matrix& m) {
    int type = 0;
    if (material) {
        material->Use();
    } else {
        Material::UseNone(-1);
        type = QEPRIM_NO_MATERIAL;
    }
    QEPrimitive(QEPRIM_TRIANGLESTRIP | type, 0);
    QESetMatrix(m);
}
