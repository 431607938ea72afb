// FFT water: the water model of a level chunk (its `fftwater` line). The
// model's mesh sub-objects are water surfaces; "water.ini" sections whose
// names appear (ignoring case) in a sub-object's name are the water types
// that sub-object belongs to, and a matching section whose name contains
// "ocean" is the chunk's ocean (QEOcean.h). Each type has a wave simulation
// (QEFFTNormalMap.h) and the small textures that drive the water shader.
//
// The same type name in several loaded chunks forms one cross-chunk list:
// only its head is simulated and has its textures built, and every
// instance's models are drawn with them. A frame's water: each drawn chunk
// hands its visible water sub-objects to Draw, then one ManagedDraw draws
// all water of all chunks (stencil into the frame-buffer alpha, one capture
// of the frame, a final pass with reflection, masked refraction, specular
// light, base colour and fog), then each chunk's PreDrawOcean draws its
// ocean. The simulation clocks advance only when drawn (twice a frame with
// two split-screen views).
//
// Limits: 10 type names listed at once and names of 39 characters; an
// 11th name is left out of the lists (never drawn) with a message, a
// second ocean section of one model is skipped with a message.
//
// Main thread only.
#pragma once

#include "engine/render/water/QEFFTNormalMap.h"
#include "platform/types.h"

class Material;
class Model;
class QEFFTWater;
struct QEIniLine;
class QEOcean;

enum {
    QEFFTWATER_MAX_TYPES = 10,
    QEFFTWATER_NAME_LENGTH = 40, // terminator included
    QEFFTWATER_TEXTURE_SIZE = 32,
};

// Capture settings of a water type; only the brightness is read when
// drawing (the reflection strength of a type without a sky map) and only
// captureAlpha is written after loading.
class QECaptureReflection {
public:
    // The name is not kept.
    void Init(const char* name);
    // The capture keys (reflectionWobble..., captureAlpha, reflectionOffset).
    bool LoadLine(QEIniLine* line);
    void Deinit() {}

    // Fields in the documented order.
    f32 brightness;
    s32 width, height;
    s32 subWidth, subHeight;
    f32 reflectionWobbleUSpeed;
    f32 reflectionWobbleVSpeed;
    f32 reflectionWobbleHoriz;
    f32 reflectionWobbleVert;
    f32 reflectionWobbleSpeed;
    f32 unused0, unused1;
    f32 unused2;
    f32 unused3;
    f32 captureAlpha;
    f32 unused4;
    f32 reflectionOffset;
};

// What water types and the ocean share. Plain class: no virtual operations.
class QEFFTBaseType {
public:
    // name: the section name, cut to 39 characters.
    void Init(Model* model, const char* name, QEFFTWater* owner);
    // The keys of every type (colour, reflection, sky map, normal map).
    bool LoadLine(QEIniLine* line);
    // The sky material when one was named, then the normal map's spectrum.
    void LoadDone();
    void Update() { normalMap.Update(); }
    void Deinit();
    // The texture matrix of a sky material from the current view (or the
    // scroll alone for a screen-space sky map); advances the scroll.
    void CreateSkyMatrix(Material* mat, bool bShift, float scale);
    bool BelongsTo(int subObject) const {
        return subObject >= 0 && subObject < numSubObjects && pSubObjectFlags[subObject];
    }
    // Copies the entries of list (count first) that belong here into
    // pVisibleList, bit 15 kept; at most numSubObjects of them.
    void FilterVisible(const u16* list);

    // Fields in the documented order.
    Model* pModel;
    s32 numSubObjects;
    u8* pSubObjectFlags;
    QEFFTWater* pOwner;
    QEFFTNormalMap normalMap;
    Material* pFresnelMat;
    Material* pSkyMat;
    f32 baseColor[4];
    f32 reflectionVariance;
    f32 reflectionBrightness;
    bool bScreenSpaceSkyMap;
    char displayName[QEFFTWATER_NAME_LENGTH];
    char typeName[QEFFTWATER_NAME_LENGTH];
    u16* pVisibleList; // count, indices, 0xFFFF
    f32 skyScroll;
    f32 skymapScrollSpeed;
};

class QEFFTWaterType : public QEFFTBaseType {
public:
    void Init(Model* model, const char* name, QEFFTWater* owner);
    bool LoadLine(QEIniLine* line);
    // The base completion; the capture brightness, which no key sets,
    // becomes the reflection brightness.
    void LoadDone();
    void Deinit();
    // Joins the list of its type name (at the end), or heads a free slot.
    void FixUpLinkedList();
    void RemoveFromLinkedList();
    // On a head: every instance's models with its visible list.
    void DrawVisibleModels();
    // specular and indirect textures from the slopes (after the normal map's update).
    void BuildTextures();

    // Fields in the documented order.
    Material* pIndMat;
    QECaptureReflection capture;
    f32 specularScale;
    Material* pSpecMat;
    f32 specularLight[4];
    s32 specularPower; // squarings of the specular term
    f32 specularVariance;
    bool bSubtractiveBase;
    QEFFTWaterType* pNext;
};

// The specular and indirect texels of one slope sample (d: the horizontal view
// direction, zero when looking straight up or down).
void QEFFTWater_SpecTexel(const QEFFTWaterType* type, float dx, float dz, float sx, float sz, u8 out[4]);
void QEFFTWater_IndTexel(float sx, float sz, u8 out[4]);

class QEFFTWater {
public:
    // Debug option "Water Enabled" and the pipeline materials; once at
    // start-up, after the material module.
    static void InitModule();
    // Builds the water system of the working chunk from the model; a
    // missing model or "water.ini" gives a system without types.
    void Init(const char* modelName);
    void Deinit();
    bool WaterTypeExistsInMesh(const char* name) const;
    // Fills the types' visible lists from list (pass is not used); nothing
    // while bWaterEnabled is false.
    void Draw(u16* list, int pass);
    // Draws every collected water of every chunk and empties the lists.
    static void ManagedDraw();
    static void BuildVisibleTypesList();
    void PreDrawOcean(u16* list);
    void PostDrawOcean(u16* list);
    void DisableCapture();
    static void InitModuleInternal();
    void InitInternal() {}
    void DeinitInternal() {}

    // Fields in the documented order.
    QEOcean* pOcean;
    Model* pModel;
    s32 numTypes;
    QEFFTWaterType* pTypes;

    // Module state.
    static QEFFTWaterType* pWaterTypes[QEFFTWATER_MAX_TYPES];
    static s32 typesVisible[QEFFTWATER_MAX_TYPES];
    static s32 numTypesVisible;
    static bool bWaterEnabled;
    static bool bWaterColorChanged;
    static bool bWaveDataChanged;
    static const char* pSkyMapName;
    // Frame copies made by ManagedDraw since start-up (one per water drawing).
    static u32 captureCount;
};

void WaterColorChanged(void*);
void WaveDataChanged(void*);
