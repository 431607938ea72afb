// Materials: named, shared descriptions of how a surface is drawn,
// defined by the sections of the compiled "global.mad" (a name without a
// section gets the engine defaults and its own name as texture name), with
// id masks from "MaterialID.ini" and updaters that move or recolour the
// texture every frame. Reference counted, in one list.
//
// Use turns a material into pipeline state (texture coordinates, TEV
// stages, blending, depth and alpha tests, destination alpha) and skips the
// work while it stays current; UseNone sets plain vertex-coloured drawing.
// The set-up, the built-in materials ("capture", "QEAlphaFog" and the
// edge-fade texture), raw-data and movie materials live in
// MaterialPipeline.cpp.
//
// Main thread only.
#pragma once

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QEMatrix.h"
#include "platform/gx.h"
#include "platform/types.h"

class Material;
class Texture;

enum {
    MATERIAL_NAME_LENGTH = 32,

    MATERIAL_TYPE_DECAL = 0,
    MATERIAL_TYPE_EDGEFADE = 1,
    MATERIAL_TYPE_ENVMAP_SPHERE = 2,
    MATERIAL_TYPE_PRELIT = 3,
    MATERIAL_TYPE_ALPHAFOG = 5,
    MATERIAL_TYPE_ENVMAP_SCREEN = 8,
    MATERIAL_TYPE_ENVMAP_REFLECTION = 9,
    MATERIAL_TYPE_ENVMAP_SPHERELIT = 10,

    MATERIAL_BLEND_OPAQUE = 0,
    MATERIAL_BLEND_BLEND = 1,
    MATERIAL_BLEND_ALPHA = 2,
    MATERIAL_BLEND_ADDITIVE = 3,
    MATERIAL_BLEND_SUBTRACTIVE = 4,

    MATERIAL_EFFECT_NONE = 0,
    MATERIAL_EFFECT_GRASS = 1,
};

enum : u32 {
    MATERIAL_FLAG_NOFILTER = 0x1,
    MATERIAL_FLAG_CLAMP_U = 0x2,
    MATERIAL_FLAG_CLAMP_V = 0x4,
    MATERIAL_FLAG_NO_ZTEST = 0x8,
    MATERIAL_FLAG_NO_ZWRITE = 0x10,
    MATERIAL_FLAG_INVISIBLE = 0x20,
    MATERIAL_FLAG_NOCOLLIDE = 0x40,
    MATERIAL_FLAG_MASKED = 0x100,
    MATERIAL_FLAG_SETUP_PENDING = 0x1000,
    MATERIAL_FLAG_IGNORE_MODEL_COLOR = 0x8000,
    MATERIAL_FLAG_DEFAULT_AREF = 0x10000,
    MATERIAL_CULL_SHIFT = 30,
    MATERIAL_CULL_MASK = 0xC0000000u,
    MATERIAL_CULL_DEFAULT = 0,
    MATERIAL_CULL_NONE = 1,
    MATERIAL_CULL_BACK = 2,
    MATERIAL_CULL_FRONT = 3,
};

// The animators of a material's texture; each multiplies the UV matrix by
// its own (UV = UV x M), in the order of their keywords.
class MaterialUpdater {
public:
    virtual ~MaterialUpdater() {}
    virtual void Update(Material*) {}
    virtual void Init(QEIniLine*) {}
    MaterialUpdater* pNext = nullptr;
};

class MaterialUpdater_Animate : public MaterialUpdater {
public:
    void Update(Material* m) override;
    void Init(QEIniLine* line) override;
    f32 uStep = 0, vStep = 0, period = 0;
    f32 u = 0, v = 0, timer = 0;
};

class MaterialUpdater_Scroll : public MaterialUpdater {
public:
    void Update(Material* m) override;
    void Init(QEIniLine* line) override;
    f32 uSpeed = 0, vSpeed = 0, uPause = 0, vPause = 0;
    f32 u = 0, v = 0, pauseTimer = 0;
};

class MaterialUpdater_SinScroll : public MaterialUpdater {
public:
    void Update(Material* m) override;
    void Init(QEIniLine* line) override;
    f32 uAmplitude = 0, vAmplitude = 0, uFrequency = 0, vFrequency = 0;
    f32 uPhase = 0, vPhase = 0;
};

class MaterialUpdater_Rotate : public MaterialUpdater {
public:
    void Update(Material* m) override;
    void Init(QEIniLine* line) override;
    f32 pivotU = 0, pivotV = 0, speed = 0; // radians per second
    f32 angle = 0;
};

class MaterialUpdater_SinRotate : public MaterialUpdater {
public:
    void Update(Material* m) override;
    void Init(QEIniLine* line) override;
    f32 pivotU = 0, pivotV = 0, frequency = 0, amplitude = 0; // amplitude in radians
    f32 phase = 0;
};

class MaterialUpdater_ColorPulse : public MaterialUpdater {
public:
    void Update(Material* m) override;
    void Init(QEIniLine* line) override;
    QEVector4 colourA = {0, 0, 0, 0}, colourB = {1, 1, 1, 1};
    f32 rate = 0;
    f32 t = 0;
};

// One pixel of SetAllPixels.
struct MaterialPixel {
    u8 r, g, b, a;
};

// One record per material with updaters, newest first.
struct MaterialUpdaterRecord {
    Material* pMaterial;
    MaterialUpdater* pFirst;
    MaterialUpdaterRecord* pNext;
};

class Material {
public:
    // Loads "global.mad" and "MaterialID.ini" (either may be missing) and
    // resets the lists and the current material.
    static void InitModule();
    // Destroys every material and frees the loaded inis (tests restart).
    static void DeinitModule();
    static Material* Create(const char* name);
    static Material* Find(const char* name);
    void Destroy();
    // Fills the record from the defaults and the section; returns the
    // texture name, or null for collision-only names (prefix "CM_", as
    // written: the prefix test keeps its case).
    const char* InitFromMatDefs(const char* name);
    void SetTextureAlias(Texture* texture);
    void SetTextureAlias(Material* other);
    int GetWidth();
    // Each result is wrapped once into [0, 1).
    void ScrollUVOffset(float du, float dv);
    // Runs every updater; once a frame while updateEnabled.
    static void Update();
    void DestroyUpdaters();
    static void InitMaterialIDs();
    // When the line's field is field: the first word as an integer when it
    // is not 0, else the OR of every word's id bit.
    static bool LoadMaterialID(QEIniLine* line, const char* field, int* out);
    // The bit of "MID_<name>" in MaterialID.ini; 0 for NONE or unknown.
    static int GetMaterialIDMask(const char* name);
    void ReloadGuts();
    static void AddToList(Material* m);
    static void RemoveFromList(Material* m);
    static void AttemptToLockInTextureCache();

    // Makes the material current; rebuilds the pipeline state only when
    // the material, the neutral/tinted state of QEMaterial_MixedColor or
    // the presence of omni lights changed, or set-up is pending. Does
    // nothing while QEMaterial_DisableMaterialUse is set.
    void Use();
    // Untextured, vertex-coloured drawing and no current material; resets
    // QEMaterial_MixedColor to neutral. The argument is ignored.
    static void UseNone(int);
    // Stores c with its bytes reversed (the low byte becomes red) and its
    // alpha scaled by 255 / 128 (at most 255); returns the previous colour.
    static u32 SetFogColour(unsigned int c);
    // A new material (never shared) with the section name of global.mad
    // over a raw texture (Texture::CreateFromRawData).
    static Material* CreateFromRawData(const char* name, void* texels, int format, int width, int height);
    // A prelit, opaque, clamped material over a movie target texture.
    static Material* CreateMpegTarget(const char* name, void* unused, int width, int height);
    // Copies the 512 x 448 frame buffer, halved, into the material's raw
    // RGBA8 texture, strips spaced evenly down its height; other textures
    // are refused. The arguments are not used.
    void CaptureDrawBuffer(float, float, float, float);
    void SetPixelBegin() {}
    void SetPixelEnd() {}
    // Writes width x height pixels, row by row, into the raw RGBA8 texture
    // (refused for other textures and for sizes not in whole tiles).
    void SetAllPixels(MaterialPixel* pixels);

    int GetCullMode() const { return (int)(flags >> MATERIAL_CULL_SHIFT); }
    void SetCullMode(int mode) { flags = (flags & ~MATERIAL_CULL_MASK) | ((u32)mode << MATERIAL_CULL_SHIFT); }

    static QEIni materialIni;
    static QEIni materialIDIni;
    static Material* pMaterials;
    static MaterialUpdaterRecord* pUpdaterList;
    static u8 updateEnabled;
    static Material* pCurrent;
    static Material* pAlphaFogMaterial;
    static u32 currentFogColour; // RGBA, red in the top byte

    // Fields in the documented order.
    char name[MATERIAL_NAME_LENGTH];
    s32 chunkId;
    u32 idMask;
    s32 filter;
    s32 type;
    s32 blend;
    u32 flags;
    s32 effect;
    s32 effectParam;
    f32 colour[4];
    s32 refCount;
    Material* pOverlay;
    Texture* pTexture;
    Texture* pAlias;
    f32 alphaRef;
    Matrix uvMatrix;
    f32 mipBias;
    Material* pNext;
    Material* pPrev;

private:
    // A new material at the head of the list, referenced once, in the working
    // chunk, filled from the definitions of name; *texName (when asked for)
    // gets the texture name they give.
    static Material* CreateListed(const char* name, const char** texName = nullptr);
    static void CreateBuiltIns();
    void ApplyLine(QEIniLine* line, MaterialUpdater*** tail, const char** overlayName, const char** aliasName);
};

// The mip-map LOD biases given to a material's texture.
extern const f32 Material_MipMapBias;
extern const f32 Material_MaskedMipMapBias;

// Set-up shared with the drawing code.
extern u32 QEMaterial_NumTevStages;
extern u32 QEMaterial_NumTexGens;
extern u32 QEMaterial_NumTexObjects;
extern u32 QEMaterial_NumIndStages;
extern u8 QEMaterial_DisableMaterialUse; // while set, Use does nothing
// Non-zero while omni lights are loaded for the sub-object being drawn.
extern u32 QELight_LightMask;
extern GXTexObj Material_edgeFadeTexObj;
// GXSetZCompLoc only when the value changes (the first call always).
void SetZCompLoc(unsigned char before);
// Movie target set-up: Y, U and V planes to RGB.
void MPGStateChanges(Texture* texture);
extern u32 QEMaterial_MixedColor; // RGBA tint for the next Use, 128 = 1.0
