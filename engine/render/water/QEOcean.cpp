// The ocean's surface: its keys, the eight waves, the area block behind
// GetHeight, the fresnel texture and the projected render grid. Drawing is
// in QEOceanDraw.cpp.
#include "engine/render/water/QEOcean.h"

#include <cmath>

#include "engine/core/Game.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/math/QETrig.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/QEShape.h"
#include "engine/render/View.h"
#include "platform/os.h"

// The records in use run from pAreaTop up to pAreaEnd and the block fills downwards from its end.
// Top equal to end means no areas; while all three are null, the loops over areas do nothing.
QEOcean::Area* QEOcean::pAreaBegin = nullptr;
QEOcean::Area* QEOcean::pAreaTop = nullptr;
QEOcean::Area* QEOcean::pAreaEnd = nullptr;
bool QEOcean::bDebugInfo = false;

namespace {

constexpr float kPi = 3.14159265f;
// Past this the roll's cosine is taken as this, so that a camera rolled a
// quarter turn gives a steep but finite slope.
constexpr float kMinRollCos = 1e-3f;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The fractional part in [0, 1), negative values wrapped.
float Wrap01(float r) {
    if (r >= 0.0f) {
        return r - floorf(r);
    }
    // Adding the whole part of -r plus 1 lifts r to 0 or above: -0.25 and -1.25 both give 0.75.
    // Whole numbers, and tiny negatives that round up, reach exactly 1, which the next line turns
    // into 0.
    r = r + 1.0f + truncf(-r);
    return r >= 1.0f ? 0.0f : r;
}

// Rows 0, 1 and 2 of a camera matrix are used here as its right, up and forward axes; the fourth
// number of a row is left out.
QEVector3 Row(const Matrix& m, int r) { return QEVector(m.m[4 * r], m.m[4 * r + 1], m.m[4 * r + 2]); }

// Returns zero for lengths up to 1e-6, so a camera looking straight up or down gives a zero
// horizontal axis instead of a division by zero.
QEVector3 NormaliseOrZero(const QEVector3& v) {
    const float l2 = v.x * v.x + v.y * v.y + v.z * v.z;
    return l2 > 1e-12f ? v * (1.0f / sqrtf(l2)) : QEVector(0.0f, 0.0f, 0.0f);
}

// One row per key. The lambdas capture nothing, so they convert to plain function pointers and a
// new key needs only a new row in the table.
struct OceanKey {
    const char* name;
    void (*load)(QEIniLine*, QEOcean*);
};

const OceanKey kOceanKeys[] = {
    {"Wave1XFrequency", [](QEIniLine* l, QEOcean* o) { l->AsFloat(0, &o->waves[0].xFreq); }},
    {"Wave1ZFrequency", [](QEIniLine* l, QEOcean* o) { l->AsFloat(0, &o->waves[0].zFreq); }},
    {"SmallestWaveLength", [](QEIniLine* l, QEOcean* o) { l->AsFloat(0, &o->smallestWaveLength); }},
    {"LargestWaveLength", [](QEIniLine* l, QEOcean* o) { l->AsFloat(0, &o->largestWaveLength); }},
    {"FadeOff", [](QEIniLine* l, QEOcean* o) { l->AsFloat(0, &o->fadeOff); }},
    {"WaveHeight", [](QEIniLine* l, QEOcean* o) { l->AsFloat(0, &o->waveHeight); }},
    {"heightScaler", [](QEIniLine* l, QEOcean* o) { l->AsFloat(0, &o->heightScaler); }},
    {"deadDistance", [](QEIniLine* l, QEOcean* o) { l->AsFloat(0, &o->deadDistance); }},
    {"Enabled",
     [](QEIniLine* l, QEOcean* o) {
         // AsFlag works on an int, so the value passes through a local that starts as enabled.
         int v = 1;
         l->AsFlag(0, &v);
         o->bEnabled = v != 0;
     }},
    {"WobbleAmount", [](QEIniLine* l, QEOcean* o) { l->AsFloat(0, &o->wobbleAmount); }},
};

// The menu gets the address of the field itself. onChange is for values that are baked into the
// waves; fields read afresh on every frame need none.
void FloatOption(const char* menu, const char* label, f32* value, float step, void (*onChange)(void*) = nullptr) {
    QEDebugMenuSystem::ModifyAmount amount;
    amount.f = step;
    QEDebugMenuSystem::AddOption(menu, label, QEDebugMenuSystem::OPTION_FLOAT, value, amount, onChange, nullptr);
}

void BoolOption(const char* menu, const char* label, bool* value) {
    QEDebugMenuSystem::ModifyAmount amount;
    amount.i = 1;
    QEDebugMenuSystem::AddOption(menu, label, QEDebugMenuSystem::OPTION_BOOL, value, amount, nullptr, nullptr);
}

} // namespace

void QEOcean::InitModule() {
    InitModuleInternal();
    pAreaBegin = QEHeap_NewZeroedArray<Area>(QEOCEAN_MAX_AREAS);
    pAreaEnd = pAreaBegin + QEOCEAN_MAX_AREAS;
    pAreaTop = pAreaEnd;
}

void QEOcean::DeinitModule() {
    ::operator delete(pAreaBegin);
    pAreaBegin = pAreaTop = pAreaEnd = nullptr;
}

void QEOcean::Init(Model* model, const char* name, QEFFTWater* water) {
    QEFFTBaseType::Init(model, name, water);
    // Starting values only: BuildOceanWaves, run from LoadDone, sets all of them for each wave.
    for (Wave& w : waves) {
        w.xFreq = w.zFreq = 0.01f;
        w.amplitude = w.speed = 1.0f;
        w.wavelength = 0.0f;
    }
    wobbleAmount = 0.14f;
    fadeOff = 0.24f;
    waveHeight = 0.018f;
    heightScaler = 1.0f;
    smallestWaveLength = 0.8f;
    largestWaveLength = 10.0f;
    prevCamera.SetIdentity();
    prevHorizon = 0.0f;
    rowOffset = 0.0f;
    bEnabled = true;
    surfaceY = 0.0f;
    gridSpacingBase = 50.0f;
    baseExpand = 0.0f;
    deadDistance = 35.0f;
    camera.SetIdentity();
    forwardH = QEVector(0.0f, 0.0f, 1.0f);
    horizonV = columnFraction = farV = brightness = 0.0f;
    tanX = tanY = 1.0f;
    rollSlope = 0.0f;
}

bool QEOcean::LoadLine(QEIniLine* line) {
    // The base class is asked first, so a key known to both would go to it. False means that
    // neither knows the key.
    if (QEFFTBaseType::LoadLine(line)) {
        return true;
    }
    for (const OceanKey& k : kOceanKeys) {
        if (line->IsField(k.name)) {
            k.load(line, this);
            return true;
        }
    }
    return false;
}

void QEOcean::LoadDone() {
    QEFFTBaseType::LoadDone();
    Area* area = nullptr;
    if (pAreaBegin && pAreaTop > pAreaBegin) {
        // Taken before the bounds are known, so they start inside out and the first bounding
        // volume replaces all four. An ocean without any volume keeps them inverted and FindOcean
        // never returns it.
        area = --pAreaTop;
        area->minX = area->minZ = 1e8f;
        area->maxX = area->maxZ = -1e8f;
        area->pOcean = this;
    } else {
        // The ocean still works without an area; it just cannot be found by position, so GetHeight
        // needs it passed in.
        OSReport("QEOcean: more than %d oceans at once, %s has no area\n", QEOCEAN_MAX_AREAS, typeName);
    }
    for (int i = 0; i < numSubObjects; i++) {
        if (!pSubObjectFlags[i]) {
            continue;
        }
        // With several flagged sub-objects the last one's origin height becomes the rest level of
        // the whole ocean.
        surfaceY = pModel->GetSubObjectOrigin(i).y;
        const BoundingVolume* bv = pModel->GetBoundingVolume(i);
        if (area && bv) {
            area->minX = bv->min.x < area->minX ? bv->min.x : area->minX;
            area->maxX = bv->min.x + bv->size.x > area->maxX ? bv->min.x + bv->size.x : area->maxX;
            area->minZ = bv->min.z < area->minZ ? bv->min.z : area->minZ;
            area->maxZ = bv->min.z + bv->size.z > area->maxZ ? bv->min.z + bv->size.z : area->maxZ;
        }
    }
    const char* menu = displayName;
    BoolOption(menu, "Enabled", &bEnabled);
    BoolOption(menu, "Debug Info", &bDebugInfo);
    // The three options with WaveDataChanged are inputs of BuildOceanWaves, so the waves must be
    // rebuilt after a change. The other numbers are read directly from the fields.
    FloatOption(menu, "Smallest Wave Length", &smallestWaveLength, 1.0f, WaveDataChanged);
    FloatOption(menu, "Largest Wave Length", &largestWaveLength, 1.0f, WaveDataChanged);
    FloatOption(menu, "Wave Height", &waveHeight, 0.001f, WaveDataChanged);
    FloatOption(menu, "Wobble Amount", &wobbleAmount, 0.01f);
    FloatOption(menu, "Fade Off", &fadeOff, 0.001f);
    FloatOption(menu, "Dead Distance", &deadDistance, 0.1f);
    FloatOption(menu, "BaseExpand", &baseExpand, 0.1f);
    FloatOption(menu, "Height Scaler (default 1)", &heightScaler, 0.01f);
    BuildOceanWaves();
    prevCamera.SetIdentity();
    prevHorizon = 0.0f;
}

void QEOcean::Deinit() {
    // The freed record is filled with the one at pAreaTop, which then moves up, so the records
    // stay contiguous but not in order. No step forward is made after a removal, because the
    // record moved in has not been tested yet.
    for (Area* a = pAreaTop; a && a < pAreaEnd;) {
        if (a->pOcean == this) {
            *a = *pAreaTop;
            pAreaTop++;
            // The record moved into a's place is tested next.
            if (a < pAreaTop) {
                a = pAreaTop;
            }
        } else {
            a++;
        }
    }
    QEFFTBaseType::Deinit();
}

void QEOcean::Update() {
    QEFFTBaseType::Update();
    // The flag is only read here, so each ocean updated while it is set rebuilds. A rebuild draws
    // new random directions, so the surface jumps to a new shape.
    if (QEFFTWater::bWaveDataChanged) {
        BuildOceanWaves();
    }
}

// Edges count as inside. Where areas overlap, the first record from pAreaTop wins, which is the
// latest ocean loaded unless a removal has moved records.
QEOcean* QEOcean::FindOcean(const QEVector3& p) {
    for (Area* a = pAreaTop; a && a < pAreaEnd; a++) {
        if (a->minX <= p.x && p.x <= a->maxX && a->minZ <= p.z && p.z <= a->maxZ) {
            return a->pOcean;
        }
    }
    return nullptr;
}

// Passing the ocean saves the search and skips the bounds test. Where there is no ocean the answer
// is 0, which looks the same as a surface at height 0.
float QEOcean::GetHeight(const QEVector3& p, QEOcean* ocean) {
    if (!ocean) {
        ocean = FindOcean(p);
    }
    return ocean ? ocean->GetSurfaceHeight(p) : 0.0f;
}

float QEOcean::GetSurfaceHeight(const QEVector3& p) const {
    const float t = normalMap.time;
    float h = 0.0f;
    for (const Wave& w : waves) {
        // The phase has the same form as phi in GenerateRenderData and must stay so, or heights
        // asked for here would drift from the drawn waves. The distance fade of the grid is not
        // applied here.
        h += w.amplitude * _table_sinf(w.xFreq * p.x + w.zFreq * p.z + w.speed * t);
    }
    return h * heightScaler + surfaceY;
}

void QEOcean::BuildOceanWaves() {
    // The eight lengths form a geometric series with seven steps. With 10 and 0.8 the ratio is
    // about 0.697, giving 10, 6.97, 4.86 and so on down to 0.8.
    const float ratio = powf(smallestWaveLength / largestWaveLength, 1.0f / 7.0f);
    float L = largestWaveLength;
    const float cap = 50.0f * (largestWaveLength + smallestWaveLength);
    const float wind = kPi * normalMap.windAngle / 180.0f;
    // By the low two bits of the index, waves 0 and 2 land 0 to 90 degrees past the wind angle and
    // waves 1 and 3 land 180 to 270 degrees past it.
    static const float kSign[4] = {1.0f, 1.0f, -1.0f, -1.0f};
    static const float kBase[4] = {0.0f, kPi, kPi * 0.5f, kPi * 1.5f};
    float ws, wc;
    _table_sincosf(wind, ws, wc);
    for (int i = 0; i < QEOCEAN_WAVES; i++) {
        Wave& w = waves[i];
        const float u = QERand_Float(0.0f, 1.0f), v = QERand_Float(0.0f, 1.0f);
        // Folding u this way keeps it in 0..1, as acosf needs, but makes values near 1 more likely
        // than values near 0. With u = 0.3 and v = 0.8, a is 0.7 and the spread about 46 degrees.
        const float a = v > u ? 1.0f - u : u;
        const float spread = acosf(a);
        const float theta = kSign[i & 3] * spread + wind + kBase[i & 3];
        const float k = 2.0f * kPi / L;
        float s, c;
        _table_sincosf(theta, s, c);
        // The length settings are in units of 100 world units, so the frequencies are divided by
        // 100 and the stored wavelength is multiplied by it: L = 10 repeats every 1000 world
        // units.
        w.xFreq = k * s / 100.0f;
        w.zFreq = k * c / 100.0f;
        w.wavelength = 100.0f * L;
        // The cosine of the angle between wave and wind, negative for waves running against it.
        const float d = s * ws + c * wc;
        // Stops the longest waves from growing ever taller. With the default lengths the cap is
        // 540, so the first two waves, 1000 and 697 long, both count as 540 and the third as 486.
        const float len = 100.0f * L < cap ? 100.0f * L : cap;
        w.amplitude = waveHeight * len * normalMap.GetDirectionScale(fabsf(d), d);
        // The deep-water relation, angular speed = sqrt(gravity * k). It uses k before the
        // division by 100, so gravity is in the same units as the length settings.
        w.speed = sqrtf(normalMap.gravity * k);
        L *= ratio;
    }
}

void QEOcean::BuildFresnel() {
    const View* view = View::GetCurrent();
    if (!view) {
        return;
    }
    QEVector3 d = Row(view->cameraMatrix, 2);
    d.y = 0.0f;
    // Tested before Normalise so that a vertical view gives zero; all texels then get the same
    // value.
    d = (d.x * d.x + d.z * d.z) <= 1e-6f ? QEVector(0.0f, 0.0f, 0.0f) : Normalise(d);
    static MaterialPixel pixels[QEFFTWATER_TEXTURE_SIZE * QEFFTWATER_TEXTURE_SIZE];
    for (int p = 0; p < QEFFTWATER_TEXTURE_SIZE; p++) {
        for (int q = 0; q < QEFFTWATER_TEXTURE_SIZE; q++) {
            const QEFFTNormalMap::ComplexNumber& s = normalMap.slopes[p][q];
            const float v = Clamp(reflectionVariance * (d.x * s.re + d.z * s.im) + 0.5f, 0.0f, 0.99f);
            // 128 to 254; a slope that is not a number reads as flat.
            const u8 alpha = v >= 0.0f ? (u8)(int)(128.0f * v + 128.0f) : 128;
            // Only alpha carries data. Slope 0 gives v = 0.5 and alpha 192.
            pixels[p * QEFFTWATER_TEXTURE_SIZE + q] = MaterialPixel{0, 0, 0, alpha};
        }
    }
    pFresnelMat->SetPixelBegin();
    pFresnelMat->SetAllPixels(pixels);
    pFresnelMat->SetPixelEnd();
    if (bDebugInfo) {
        // Marks the kind of point that AdjustJOffset holds still: deadDistance ahead of the
        // camera, at the rest level. forwardH is the one left by the last GenerateRenderData.
        QEVector3 at = *view->cameraMatrix.Translation3() + forwardH * (100.0f * deadDistance);
        at.y = surfaceY;
        QEShape_DrawSphere(QEVector(at, 50.0f), 8, 8, QEVector(1.0f, 0.0f, 0.0f, 1.0f), Matrix::identity, false);
    }
}

// Keeps the grid rows from sliding over the water as the camera moves. It takes a point on the
// surface deadDistance ahead, midway between the last and the current camera, finds its row
// position in both views and shifts rowOffset by the difference.
void QEOcean::AdjustJOffset(float far, float horizon) {
    const QEVector3 prevPos = *prevCamera.Translation3(), curPos = *camera.Translation3();
    QEVector3 dir = Row(prevCamera, 2) + Row(camera, 2);
    dir.y = 0.0f;
    QEVector3 q = (prevPos + curPos) * 0.5f + NormaliseOrZero(dir) * (100.0f * deadDistance);
    q.y = surfaceY;
    // Projects q to a screen height, 0 at the top and 1 at the bottom, and expresses it as a share
    // of the way from the horizon to the near edge. Negative results become 0 so that the square
    // root below stays defined, and zero divisors are replaced by tiny values.
    auto rowParameter = [&](const Matrix& cam, float horizonAt) {
        const QEVector3 rel = q - *cam.Translation3();
        float ahead = rel.Dot(Row(cam, 2));
        ahead = ahead == 0.0f ? 1e-7f : ahead;
        float range = far - horizonAt;
        range = range == 0.0f ? 1e-5f : range;
        const float t = (0.5f - 0.5f * rel.Dot(Row(cam, 1)) / ahead / tanY - horizonAt) / range;
        return t > 0.0f ? t : 0.0f;
    };
    const float tPrev = rowParameter(prevCamera, prevHorizon);
    const float tCur = rowParameter(camera, horizon);
    // Inverts the row spacing of GenerateRenderData, t = 0.5 * f * (f + 1): t = 0.375 gives f =
    // 0.5 and t = 1 gives f = 1.
    const float fPrev = sqrtf(2.0f * tPrev + 0.25f) - 0.5f, fCur = sqrtf(2.0f * tCur + 0.25f) - 0.5f;
    // A row's f is (57 - r - rowOffset) / 56, so a fixed r needs 56 * f + rowOffset to stay
    // constant. Whole rows can be dropped, as the grid looks the same shifted by one row.
    rowOffset = Wrap01(rowOffset + 56.0f * fPrev - 56.0f * fCur);
}

// Lays the grid out in screen space and projects it onto the water, so detail follows the view.
// Without a current view the data of the last call stays in place.
void QEOcean::GenerateRenderData() {
    const View* view = View::GetCurrent();
    if (!view) {
        return;
    }
    camera = view->cameraMatrix;
    const QEVector3 right = Row(camera, 0), up = Row(camera, 1), forward = Row(camera, 2);
    const QEVector3 pos = *camera.Translation3();
    // up_world x forward, horizontal.
    const QEVector3 rightH = NormaliseOrZero(QEVector(forward.z, 0.0f, -forward.x));
    const float cosRoll = rightH.Dot(right), sinRoll = rightH.Dot(up);
    const float roll = atan2f(sinRoll, cosRoll);
    // Held short of a quarter-turn roll, where the slope would be infinite.
    const float safeCos = fabsf(cosRoll) < kMinRollCos ? (cosRoll < 0.0f ? -kMinRollCos : kMinRollCos) : cosRoll;
    rollSlope = -1.3f * sinRoll / safeCos;
    const bool bUnder = pos.y < surfaceY;
    // A rolled view sees a wider strip of water, so the half width grows with roll, at most by a
    // factor of 1 / 0.7.
    tanX = (1.0f / view->projectionMatrix.m[0]) / (cosRoll > 0.7f ? cosRoll : 0.7f);
    tanY = 1.0f / view->projectionMatrix.m[5];

    // A level camera has its horizon at 0.5 and looking down moves it towards 0, the top. The 0.01
    // shift on the next line goes to the water's side, so that the last row's ray still meets the
    // surface.
    horizonV = 0.5f + 0.5f * tanf(asinf(Clamp(forward.y, -1.0f, 1.0f))) / tanY;
    horizonV = bUnder ? Clamp(horizonV - 0.01f, 0.0f, 1.1f) : Clamp(horizonV + 0.01f, -0.1f, 1.0f);
    forwardH = NormaliseOrZero(QEVector(forward.x, 0.0f, forward.z));
    // The heading measured in grid columns, 39 to the horizontal field of view. Only the fraction
    // matters: with a 78 degree view, a heading of 5 degrees is 2.5 columns and gives 0.5.
    // Shifting the rows by it keeps columns at fixed headings while the camera turns.
    columnFraction = Wrap01(39.0f * atan2f(forwardH.x, forwardH.z) / (2.0f * atanf(tanX)));
    // Grows from 1 to 2 and reaches 2 at a roll of 2/3 radian, extending the grid so that the
    // screen corners stay covered.
    const float rollFactor = 1.0f + (1.5f * fabsf(roll) < 1.0f ? 1.5f * fabsf(roll) : 1.0f);
    const float e = (baseExpand * waveHeight + 0.5f) * rollFactor;
    // The grid's near edge: with no roll and baseExpand 0 this is 1, the bottom of the screen,
    // from above the water, and 0, the top, from below.
    farV = bUnder ? 0.5f - e : 0.5f + e;

    AdjustJOffset(farV, horizonV);
    // Only after AdjustJOffset, which needs the camera and horizon of the last call.
    prevCamera = camera;
    prevHorizon = horizonV;

    const float farLimit = 0.9f * view->farPlane;
    const float t = normalMap.time;
    for (int r = 0; r < QEOCEAN_ROWS; r++) {
        const float f = (57.0f - r - rowOffset) / 56.0f;
        // Row 0 is nearest and the spacing on screen shrinks quadratically towards the horizon.
        // The last row is pinned to the horizon, so no gap opens there as rowOffset changes.
        rowV[r] = r == QEOCEAN_ROWS - 1 ? horizonV : horizonV + (farV - horizonV) * 0.5f * f * (f + 1.0f);
        const QEVector3 D = forward + up * (tanY * (1.0f - 2.0f * rowV[r]));
        // A ray parallel to the water is held at the far limit (where the
        // clamp below takes rays nearly parallel) instead of reaching
        // infinity.
        QEVector3 H;
        float depth;
        const float rise = surfaceY - pos.y;
        const float along = rise / D.y;
        if (D.y != 0.0f && std::isfinite(along)) {
            H = D * along;
            depth = H.Dot(forward);
            if (depth > farLimit) {
                H = H * (farLimit / depth);
                // The ray is shortened rather than dropped, so the row keeps its place on screen
                // while staying within the far plane.
                depth = farLimit;
            }
        } else {
            H = D * (farLimit / D.Dot(forward));
            depth = farLimit;
        }
        // The visible width at this depth split into 39 gaps, plus a margin for wave height that
        // makes rows overhang the screen's sides. Depth 1000 with tanX = 1 and the defaults gives
        // 51.3 + 0.9 = 52.2.
        const float spacing = 2.0f * depth * tanX / 39.0f + gridSpacingBase * waveHeight;
        rowStep[r] = rightH * spacing;
        rowStart[r] = pos + H - rowStep[r] * (19.5f + columnFraction);
        for (int w = 0; w < QEOCEAN_WAVES; w++) {
            const Wave& wave = waves[w];
            // Fades out waves too short for this row's vertex spacing, which would otherwise
            // flicker. With fadeOff 0.24 a wave 1000 long is full up to a spacing of 160, half at
            // 240 and gone from 480.
            const float fade = Clamp(fadeOff * wave.wavelength / spacing, 0.5f, 1.5f) - 0.5f;
            const float a = wave.amplitude * fade;
            const float phi = wave.xFreq * rowStart[r].x + wave.zFreq * rowStart[r].z + wave.speed * t;
            const float dphi = wave.xFreq * rowStep[r].x + wave.zFreq * rowStep[r].z;
            float s, c, ds, dc;
            _table_sincosf(phi, s, c);
            _table_sincosf(dphi, ds, dc);
            // Start value and step as sine and cosine pairs: rotating (a * c, a * s) by (dc, ds)
            // gives the wave at the next column without another sine lookup.
            rowWaves[r][w] = QEVector(a * c, a * s, dc, ds);
        }
    }
}
