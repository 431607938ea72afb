/*
 * Keeps ripples in a ring buffer, newest first, and turns the live ones into light and dark on the
 * water. New ripples enter through AddNextPoint or AddSingleRipple; Update ages and grows them and
 * rebuilds the bounds; Draw maps those bounds onto a small slope image and then onto a rectangle
 * in the world. Update has to run between adding a ripple and Draw, because a ripple counts in the
 * bounds once Update has seen it. Update also passes on the flag that lets a trail continue into
 * the next frame.
 */
#include "engine/render/effects/QEWake.h"

#include <cmath>

#include "engine/core/QEString.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/QEShape.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "platform/gx.h"

namespace {

constexpr int kRippleSize = 64;
// 512 + 128 = 640, the width of the GX frame buffer, so the area ends at its right edge.
constexpr int kAreaX = 512, kAreaSize = 128;
constexpr float kTwoPi = 6.28318531f;

// An alias takes the place of the material's own texture. A null material gives null, which Draw
// tests for.
Texture* TextureOf(Material* m) { return m ? (m->pAlias ? m->pAlias : m->pTexture) : nullptr; }

// The depth rules and cull mode of a definition's blend line.
void BlendFlags(Material* m, bool bDepthWrite) {
    m->flags &= ~(u32)MATERIAL_FLAG_NO_ZTEST;
    if (bDepthWrite) {
        m->flags &= ~(u32)MATERIAL_FLAG_NO_ZWRITE;
    } else {
        m->flags |= MATERIAL_FLAG_NO_ZWRITE;
    }
    m->SetCullMode(MATERIAL_CULL_NONE);
}

void ClampUV(Material* m) {
    // Set in the material flags and in the finished texture object too, since Draw loads that
    // object directly.
    m->flags |= MATERIAL_FLAG_CLAMP_U | MATERIAL_FLAG_CLAMP_V;
    if (Texture* t = TextureOf(m)) {
        GXInitTexObjWrapMode(&t->texObj, GX_CLAMP, GX_CLAMP);
    }
}

// One stage: colour = C0 x texture (or the sign-split forms of the scene
// pass), alpha = A0, from map 0 at coordinate 0.
void OneTextureStage(const GXTexObj* tex) {
    Mtx identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadTexObj(tex, GX_TEXMAP0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    // With a, b and c at zero, the stage's alpha is the register's; the texture's alpha plays no
    // part. The colour inputs are left for the caller to set.
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXLoadTexMtxImm(identity, GX_TEXMTX0, GX_MTX2x4);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0, GX_FALSE, GX_PTIDENTITY);
    GXSetNumTexGens(1);
}

GXColor Grey(float intensity) {
    float v = 255.0f * intensity;
    // NaN fails the first test and gives 0, as negative values do. Large values are cut to 255
    // before the cast, which is undefined for a float that does not fit.
    u8 b = !(v > 0.0f) ? 0 : (v >= 255.0f ? 255 : (u8)v);
    return GXColor{b, b, b, 255};
}

} // namespace

float QEWake::GetHeight(float x, float y, float k) {
    float r = sqrtf(x * x + y * y);
    // t runs from 0 at the ring's inner edge to 1 at radius 1. At both ends the height and its
    // slope are 0, so the ring meets flat water without a crease. For k = 1 and r = 0.75, theta is
    // 3/2 pi and the height 2 / 25.1, about 0.08.
    float t = 1.0f + k * (r - 1.0f);
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    float theta = kTwoPi * t;
    return (sinf(2.0f * theta) - 2.0f * sinf(theta)) / 25.1f;
}

Material* QEWake::CreateRipple(const char* name, float k, bool) {
    Material* m = Material::CreateFromRawData(name, nullptr, TEXTURE_RAW_RGBA8, kRippleSize, kRippleSize);
    // Static to keep 4096 pixels off the stack; the next call overwrites them.
    static MaterialPixel pixels[kRippleSize * kRippleSize];
    const float half = (kRippleSize - 1) * 0.5f;
    for (int i = 0; i < kRippleSize; i++) {
        for (int j = 0; j < kRippleSize; j++) {
            float u = (i - half) / half, v = (j - half) / half;
            // The border is forced flat because turned coordinates in Draw clamp to it, and
            // because Draw's second pass samples a corner texel as the neutral value.
            bool bBorder = i == 0 || j == 0 || i == kRippleSize - 1 || j == kRippleSize - 1;
            // A difference across 0.01 in u. Dividing by k cancels the steepening of a narrower
            // ring, so the contrast stays alike; k must not be 0.
            float slope = bBorder ? 0.0f : (GetHeight(u - 0.005f, v, k) - GetHeight(u + 0.005f, v, k)) / (0.01f * k);
            float level = 0.5f + 0.5f * slope;
            level = level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level);
            // Slope 0 gives 128. Slope 1 gives 256, one too many for a byte, hence the cut to 255.
            int byte = (int)(256.0f * level);
            u8 b = (u8)(byte > 255 ? 255 : byte);
            pixels[i * kRippleSize + j] = MaterialPixel{b, b, b, 255};
        }
    }
    m->SetPixelBegin();
    m->SetAllPixels(pixels);
    m->SetPixelEnd();
    ClampUV(m);
    return m;
}

void QEWake::Init(const char* name, float trailSpeedIn, float maxAgeIn) {
    pWakeMaterial = Material::CreateFromRawData(name, nullptr, TEXTURE_RAW_I8, kAreaSize, kAreaSize);
    pWakeMaterial->blend = MATERIAL_BLEND_ADDITIVE;
    BlendFlags(pWakeMaterial, false);
    rippleSpeed = 90.0f;
    trailSpeed = trailSpeedIn;
    maxAge = maxAgeIn;
    // An age of maxAge marks a slot as expired, so Update and Draw stop at the first one.
    for (Ripple& r : ripples) {
        r = Ripple{QEVector(0, 0, 0), 0.0f, maxAge, 0.0f};
    }
    bPointAddedLastUpdate = bPointAddedThisUpdate = false;
    newest = 0;
    distanceAccumulator = 0.0f;
    lastPoint = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    pRippleMaterial = CreateRipple(Str_Printf("%s__3", name), 1.0f, true);
    ClampUV(pRippleMaterial);
    BlendFlags(pRippleMaterial, true);
    // A trail gaining trailSpeed units a second uses all the slots in maxAge seconds: 300 units
    // for 2 seconds over 30 slots gives a spacing of 20.
    pointSpacing = trailSpeed * maxAge / (float)MAX_RIPPLES;
    // Inverted bounds: any ripple replaces them, and without one Draw sees a negative width.
    bounds[0] = bounds[1] = 1e8f;
    bounds[2] = bounds[3] = -1e8f;
}

void QEWake::Deinit() {
    if (pRippleMaterial) {
        pRippleMaterial->Destroy();
        pRippleMaterial = nullptr;
    }
    if (pWakeMaterial) {
        pWakeMaterial->Destroy();
        pWakeMaterial = nullptr;
    }
}

QEWake::Ripple& QEWake::NewRipple() {
    // Steps backwards, overwriting the oldest slot, so walking up from newest meets older ripples.
    // Adding MAX_RIPPLES - 1 keeps the remainder from going negative: 0 becomes 29.
    newest = (newest + MAX_RIPPLES - 1) % MAX_RIPPLES;
    return ripples[newest];
}

void QEWake::AddNextPoint(const QEVector3& pos, float strength, float radius) {
    const float dt = gUpdateTimeDelta;
    QEVector3 last = QEVector(lastPoint.x, lastPoint.y, lastPoint.z);
    // Without a point in the previous frame the distance is 0, so no ripples bridge the gap.
    if (!bPointAddedLastUpdate) {
        last = pos;
    }
    if (pointSpacing > 0.0f) {
        const float d = sqrtf((pos - last).Dot());
        const float step = rippleSpeed * dt;
        const float total = distanceAccumulator + step + d;
        const int n = (int)(total / pointSpacing);
        for (int i = MAX_RIPPLES * (n / MAX_RIPPLES) + 1; i <= n; i++) {
            // t is the fraction of this frame's advance at which point i falls. With spacing 20, 5
            // left over, d = 30 and step = 1.5, the total is 36.5: one ripple at t = 15 / 31.5,
            // about 0.48, and 16.5 carried over. If d + step is 0, n is 0 and nothing is divided.
            const float t = (i * pointSpacing - distanceAccumulator) / (d + step);
            Ripple& r = NewRipple();
            r.position = last + (pos - last) * t;
            r.radius = radius;
            r.strength = strength;
            // A point passed early in the frame is already older. Later points get smaller ages,
            // which keeps the ring in age order.
            r.age = dt * (1.0f - t);
        }
        distanceAccumulator = total - pointSpacing * (float)n;
    }
    lastPoint = QEVector(pos.x, pos.y, pos.z, 0.0f);
    bPointAddedThisUpdate = true;
}

void QEWake::AddSingleRipple(const QEVector3& pos, float strength, float radius) {
    // Leaves the trail's last point, flags and leftover distance alone.
    Ripple& r = NewRipple();
    r.position = pos;
    r.radius = radius;
    r.strength = strength;
    r.age = 0.0f;
}

void QEWake::Update() {
    const float dt = gUpdateTimeDelta;
    bounds[0] = bounds[1] = 1e8f;
    bounds[2] = bounds[3] = -1e8f;
    for (int k = 0; k < MAX_RIPPLES; k++) {
        Ripple& r = ripples[(newest + k) % MAX_RIPPLES];
        if (r.age >= maxAge) {
            break;
        }
        // The radius grows before the bounds are taken, so they fit what Draw will show.
        r.radius += 2.0f * rippleSpeed * dt;
        r.age += dt;
        bounds[0] = fminf(bounds[0], r.position.x - r.radius);
        bounds[1] = fminf(bounds[1], r.position.z - r.radius);
        bounds[2] = fmaxf(bounds[2], r.position.x + r.radius);
        bounds[3] = fmaxf(bounds[3], r.position.z + r.radius);
    }
    // AddNextPoint must therefore be called before Update in a frame to keep its trail connected.
    bPointAddedLastUpdate = bPointAddedThisUpdate;
    bPointAddedThisUpdate = false;
}

void QEWake::Draw() {
    View* view = View::GetCurrent();
    Texture* wake = TextureOf(pWakeMaterial);
    Texture* ripple = TextureOf(pRippleMaterial);
    const float w = bounds[2] - bounds[0], h = bounds[3] - bounds[1];
    // Written as negated comparisons so that a NaN size also returns.
    if (!view || !wake || !wake->data || !ripple || ripples[newest].age >= maxAge || !(w > 0.0f) || !(h > 0.0f)) {
        return;
    }
    // The slope directions turn with the camera.
    const f32* z = view->cameraMatrix.m + 8;
    float s, c;
    _table_sincosf(-atan2f(z[0], z[2]), s, c);
    auto T = [&](float u, float v, float* out) {
        u -= 0.5f, v -= 0.5f;
        out[0] = c * u - s * v + 0.5f;
        out[1] = s * u + c * v + 0.5f;
    };

    GXSetViewport((f32)kAreaX, 0, (f32)kAreaSize, (f32)kAreaSize, 0, 1);
    GXSetScissor(kAreaX, 0, kAreaSize, kAreaSize);
    const bool bWasOrtho = view->SetOrtho(true);
    // Eight bits per channel for the slope map; the RGBA6 format set again below has six.
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    float top, left, bottom, right;
    view->GetTopLeftBottomRight(&top, &left, &bottom, &right, false);
    // Mid grey is level water, leaving room to add and subtract.
    QEShape_DrawUntexturedSprite(QEVector(left, top, 0), QEVector(right, bottom, 0),
                                 QEVector(0.5f, 0.5f, 0.5f, 1.0f));

    // Once the ring is full of live ripples, fading is scaled to the oldest slot's age, so a
    // ripple has faded out by the time it is overwritten. With maxAge 2 and an oldest age of 1.5,
    // a ripple aged 0.75 counts as half gone.
    const float oldest = ripples[(newest + MAX_RIPPLES - 1) % MAX_RIPPLES].age;
    const float span = maxAge < oldest ? maxAge : oldest;
    const float ageScale = span > 0.0f ? 1.0f / span : 0.0f;
    Material::UseNone(-1);
    GXInitTexObjWrapMode(&ripple->texObj, GX_CLAMP, GX_CLAMP);
    OneTextureStage(&ripple->texObj);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT, 0);
    for (int k = 0; k < MAX_RIPPLES; k++) {
        const Ripple& r = ripples[(newest + k) % MAX_RIPPLES];
        const float a = r.age * ageScale;
        if (!(a < 1.0f)) {
            break;
        }
        const float x0 = left + (right - left) * (r.position.x - r.radius - bounds[0]) / w;
        const float x1 = left + (right - left) * (r.position.x + r.radius - bounds[0]) / w;
        const float z0 = top + (bottom - top) * (r.position.z - r.radius - bounds[1]) / h;
        const float z1 = top + (bottom - top) * (r.position.z + r.radius - bounds[1]) / h;
        // Full strength for the first third of the life, then a linear fade to 0.
        const float fade = 1.5f * (1.0f - a);
        GXSetTevColor(GX_TEVREG0, Grey(r.strength * 0.2f * (fade < 1.0f ? fade : 1.0f)));
        const float corner[4][4] = {{x0, z0, 0, 0}, {x1, z0, 1, 0}, {x0, z1, 0, 1}, {x1, z1, 1, 1}};
        // Intensity x texture, then minus intensity x the flat border texel.
        for (int pass = 0; pass < 2; pass++) {
            // The two passes together add intensity x (texel - 128). At strength 1 the intensity
            // is 51: the brightest texel adds 51, the flat one takes back about 26.
            GXSetBlendMode(pass ? GX_BM_SUBTRACT : GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
            QEBegin(4);
            for (const auto& p : corner) {
                float uv[2] = {0, 0};
                if (!pass) {
                    T(p[2], p[3], uv);
                }
                QESetTexCoord1(uv[0], uv[1]);
                QESetPosition(p[0], p[1], 0.0f);
            }
            QEEnd();
        }
    }
    QEEndPrimitive();

    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetTexCopySrc(kAreaX, 0, kAreaSize, kAreaSize);
    GXSetTexCopyDst(kAreaSize, kAreaSize, GX_CTF_R8, GX_FALSE);
    // GX_TRUE clears the copied area afterwards.
    GXCopyTex(wake->data, GX_TRUE);
    GXSetDither(GX_TRUE);
    if (const GXRenderModeObj* mode = GPGetRenderModeObj()) {
        GXSetCopyFilter(mode->aa, mode->sample_pattern, GX_TRUE, mode->vfilter);
    }
    view->SetOrtho(bWasOrtho);
    view->Use();
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);

    // Lighter where the slope map is above grey (twice as strong), darker
    // where it is below.
    Material::UseNone(-1);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    OneTextureStage(&wake->texObj);
    GXSetTevColor(GX_TEVREG0, GXColor{127, 127, 127, 127});
    // One height serves the whole rectangle, that of the newest ripple.
    const float y = ripples[newest].position.y;
    const QEVector3 lo = QEVector(bounds[0], y, bounds[1]), hi = QEVector(bounds[2], y, bounds[3]);
    const QEVector4 white = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_C0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    // Computes (texel - 127) x 2, clamped at 0: 153 adds 52 and darker texels add nothing.
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
    QEShape_DrawSprite(lo, hi, white);
    GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_TEXC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
    // The reverse, 127 - texel: 103 takes away 24 and brighter texels nothing.
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    QEShape_DrawSprite(lo, hi, white);
}
