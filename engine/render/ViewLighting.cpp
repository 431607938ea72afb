// The view's three directional lights and ambient colour, loaded into
// hardware lights 0 to 2 and colour channel 0's ambient register.
#include "engine/render/View.h"
#include "platform/gx.h"

namespace {

// 255 x c truncated, limited to 0..255. The ambient colour is limited the
// same way: a component above 1 would otherwise wrap to a dark byte.
u8 ColourByte(f32 c) {
    f32 v = 255.0f * c;
    if (!(v > 0.0f)) {
        return 0;
    }
    return v >= 255.0f ? 255 : (u8)(s32)v;
}

} // namespace

void View::UpdateLighting() { LoadHardwareLights(nullptr, nullptr); }

void View::LoadHardwareLights(const PointLight* point0, const PointLight* point1) {
    const f32* m = viewMatrix.m;
    const PointLight* points[3] = {point0, point1, nullptr};
    for (int i = 0; i < 3; i++) {
        // Every field is set: models light with spot attenuation, and a
        // direction left to chance (NaN) turns the light off.
        GXLightObj light = {};
        // Into the library's eye space: the view rotation with z negated.
        const QEVector3& d = lightDirection[i];
        QEVector3 e = {d.x * m[0] + d.y * m[4] + d.z * m[8], d.x * m[1] + d.y * m[5] + d.z * m[9],
                       -(d.x * m[2] + d.y * m[6] + d.z * m[10]), 0.0f};
        if (const PointLight* p = points[i]) {
            const QEVector4& c = p->colour;
            GXInitLightColor(&light, GXColor{ColourByte(c.x), ColourByte(c.y), ColourByte(c.z), 255});
            const QEVector3& w = p->position;
            GXInitLightPos(&light, w.x * m[0] + w.y * m[4] + w.z * m[8] + m[12],
                           w.x * m[1] + w.y * m[5] + w.z * m[9] + m[13],
                           -(w.x * m[2] + w.y * m[6] + w.z * m[10] + m[14]));
            GXInitLightDir(&light, e.x, e.y, e.z);
            GXInitLightAttnA(&light, 1.0f, 0.0f, 0.0f);
            GXInitLightSpot(&light, 90.0f, GX_SP_COS2);
            GXInitLightAttnK(&light, 1.0f, p->k1, 0.0f);
        } else {
            GXColor c = {ColourByte(lightColor[i].x), ColourByte(lightColor[i].y), ColourByte(lightColor[i].z), 255};
            GXInitLightColor(&light, c);
            e.Normalise();
            // A far point light behind the direction of shining acts as a
            // directional light.
            GXInitLightPos(&light, -e.x * 1000000.0f, -e.y * 1000000.0f, -e.z * 1000000.0f);
            GXInitLightDir(&light, e.x, e.y, e.z);
            GXInitLightAttnA(&light, 1.0f, 0.0f, 0.0f);
            GXInitLightDistAttn(&light, 0.0f, 0.0f, GX_DA_OFF);
        }
        GXLoadLightObjImm(&light, (GXLightID)(GX_LIGHT0 << i));
    }
    GXColor a = {ColourByte(ambientColor.x), ColourByte(ambientColor.y), ColourByte(ambientColor.z), 255};
    GXSetChanAmbColor(GX_COLOR0A0, a);
}
