// The ocean: open-sea water, a water-model section whose name contains
// "ocean" (QEFFTWater.h). Its surface is a sum of eight sine waves built
// from a wind and a wavelength range, driven by the clock of its own normal
// map, which only runs in frames in which the ocean is drawn. Drawn, it
// renders its mesh's colours small into the frame buffer's spare columns and
// a camera-aligned grid of 57 rows by 41 columns displaced by the waves,
// reflecting its sky map (an ocean without one is not drawn; its heights
// still work).
//
// Game code asks GetHeight for the surface height at a point: each ocean
// registers the x-z rectangle of its mesh, up to 10 at once (an 11th is
// left out with a message). Lengths of the wave model are in units of 100
// world units. Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "engine/render/water/QEFFTWater.h"

enum {
    QEOCEAN_WAVES = 8,
    QEOCEAN_DRAWN_WAVES = 4,
    QEOCEAN_ROWS = 57,
    QEOCEAN_COLUMNS = 41,
    QEOCEAN_MAX_AREAS = 10,
};

class QEOcean : public QEFFTBaseType {
public:
    struct Wave {
        f32 xFreq, zFreq; // phase x Freq x + zFreq z + speed t
        f32 amplitude;
        f32 speed;      // angular frequency
        f32 wavelength; // world units
    };
    struct Area {
        f32 minX, maxX, minZ, maxZ;
        QEOcean* pOcean;
    };

    // The off-screen colour-copy material and an empty area block; once at
    // start-up (after the material module).
    static void InitModule();
    // Frees the area block (tests and tools that start the modules again).
    static void DeinitModule();
    static void InitModuleInternal();
    void Init(Model* model, const char* name, QEFFTWater* water);
    bool LoadLine(QEIniLine* line);
    // Spectrum, area record and waves.
    void LoadDone();
    void Deinit();
    // The normal map's step; the waves again after a debug change.
    void Update();
    void Draw(u16* list);
    void EndDraw(u16*) {}
    bool Enabled() const { return bEnabled; }

    // The ocean of the most recently loaded area holding p (bounds
    // included), or null.
    static QEOcean* FindOcean(const QEVector3& p);
    // The ocean's height at p (FindOcean when ocean is null); 0.0 outside.
    static float GetHeight(const QEVector3& p, QEOcean* ocean = nullptr);
    float GetSurfaceHeight(const QEVector3& p) const;
    void BuildOceanWaves();
    void BuildFresnel();
    // The grid of the current view.
    void GenerateRenderData();
    void AdjustJOffset(float farV, float horizonV);
    void RenderOceanCPUGC();

    // Fields in the documented order.
    Wave waves[QEOCEAN_WAVES];
    f32 wobbleAmount;
    f32 fadeOff;
    f32 waveHeight;
    f32 heightScaler;
    f32 smallestWaveLength;
    f32 largestWaveLength;
    Matrix prevCamera;
    f32 prevHorizon;
    f32 rowOffset;
    bool bEnabled;
    f32 surfaceY;
    f32 gridSpacingBase;
    f32 baseExpand;
    f32 deadDistance;
    // The render grid.
    QEVector4 rowWaves[QEOCEAN_ROWS][QEOCEAN_WAVES]; // a cos, a sin, cos step, sin step
    QEVector3 rowStep[QEOCEAN_ROWS];
    QEVector3 rowStart[QEOCEAN_ROWS];
    f32 rowV[QEOCEAN_ROWS];
    f32 horizonV, columnFraction, farV, brightness;
    Matrix camera;
    QEVector3 forwardH;
    f32 tanX, tanY, rollSlope;

    // Module state: the records in use run from pAreaTop to pAreaEnd.
    static Area* pAreaBegin;
    static Area* pAreaTop;
    static Area* pAreaEnd;
    static bool bDebugInfo;
    static Material* pOceanOffscreenMat;
};
