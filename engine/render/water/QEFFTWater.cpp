// FFT water: the module, the water types and their cross-chunk lists, and
// the building of a chunk's water system from "water.ini". The pipeline half
// (textures, the managed pass) is in QEFFTWaterDraw.cpp.
#include "engine/render/water/QEFFTWater.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/Game.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/water/QEOcean.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "platform/os.h"

// A slot heads a chain, linked through pNext, of the types that share one typeName across the
// loaded water systems. A null slot is free.
QEFFTWaterType* QEFFTWater::pWaterTypes[QEFFTWATER_MAX_TYPES];
// Slot numbers, not pointers; the first numTypesVisible entries are valid after
// BuildVisibleTypesList.
s32 QEFFTWater::typesVisible[QEFFTWATER_MAX_TYPES];
s32 QEFFTWater::numTypesVisible = 0;
bool QEFFTWater::bWaterEnabled = true;
// Raised by the debug menu callbacks and cleared at the end of PreDrawOcean, so code that reacts
// to a change has to read it before then. The same holds for bWaveDataChanged.
bool QEFFTWater::bWaterColorChanged = false;
bool QEFFTWater::bWaveDataChanged = false;
// Carries the useSkyMap value from the key table to LoadDone. One static is enough because a
// section is completed before the next one is initialised.
const char* QEFFTWater::pSkyMapName = nullptr;
u32 QEFFTWater::captureCount = 0;

void WaterColorChanged(void*) { QEFFTWater::bWaterColorChanged = true; }
void WaveDataChanged(void*) { QEFFTWater::bWaveDataChanged = true; }

namespace {

constexpr float kPi = 3.14159265f;
const char kIniName[] = "water.ini";

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

// Whether text contains part, ignoring ASCII case; an empty part is in
// every text.
bool ContainsIgnoreCase(const char* text, const char* part) {
    if (!text || !part) {
        return false;
    }
    // Tries every start position. The end of text is tested after the comparison, so an empty part
    // matches even an empty text, and the terminator stops the inner loop before it can read past
    // the end.
    for (const char* t = text;; t++) {
        int i = 0;
        while (part[i] && Lower(t[i]) == Lower(part[i])) {
            i++;
        }
        if (!part[i]) {
            return true;
        }
        if (!*t) {
            return false;
        }
    }
}

// Keeps at most QEFFTWATER_NAME_LENGTH - 1 characters and terminates the result; a null source
// gives an empty name.
void CopyCut(char (&out)[QEFFTWATER_NAME_LENGTH], const char* in) {
    int i = 0;
    for (; in && in[i] && i < QEFFTWATER_NAME_LENGTH - 1; i++) {
        out[i] = in[i];
    }
    out[i] = 0;
}

// The word may stand anywhere in the name, so a section called DeepOcean2 is read as an ocean and
// not as a water type.
bool IsOceanName(const char* name) { return ContainsIgnoreCase(name, "ocean"); }

// A flag line: its first word, true when it has none.
bool FlagValue(QEIniLine* line) {
    int v = 1;
    line->AsFlag(0, &v);
    return v != 0;
}

// Four colour words; alpha 1 when only three are given.
void ReadColour(QEIniLine* line, f32 out[4]) {
    for (int i = 0; i < 3; i++) {
        line->AsFloat(i, &out[i]);
    }
    if (!line->AsFloat(3, &out[3])) {
        out[3] = 1.0f;
    }
}

void Option(const char* menu, const char* label, QEDebugMenuSystem::OptionType type, void* value, float step,
            void (*onChange)(void*)) {
    // The step goes into the member that matches the option type. For integers and flags it is
    // truncated, so a step below 1 would become 0.
    QEDebugMenuSystem::ModifyAmount amount;
    if (type == QEDebugMenuSystem::OPTION_FLOAT) {
        amount.f = step;
    } else {
        amount.i = (int)step;
    }
    QEDebugMenuSystem::AddOption(menu, label, type, value, amount, onChange, nullptr);
}

void FloatOption(const char* menu, const char* label, f32* value, float step, void (*onChange)(void*) = nullptr) {
    Option(menu, label, QEDebugMenuSystem::OPTION_FLOAT, value, step, onChange);
}

Material* CreateRawMaterial(const char* format, const char* typeName) {
    return Material::CreateFromRawData(Str_Printf(format, typeName), nullptr, TEXTURE_RAW_RGBA8,
                                       QEFFTWATER_TEXTURE_SIZE, QEFFTWATER_TEXTURE_SIZE);
}

// Takes the pointer by reference and clears it, which makes a repeated call do nothing.
void DestroyMaterial(Material*& m) {
    if (m) {
        m->Destroy();
        m = nullptr;
    }
}

// Releases the storage without running a destructor, so whatever the object owns must be given up
// through its Deinit first. A null pointer is accepted.
template <class T>
void FreeBlock(T*& p) {
    ::operator delete((void*)p);
    p = nullptr;
}

// ----------------------------------------------------------- key tables

using KeyLoader = void (*)(QEIniLine*, void*);

// The loaders are lambdas without captures, which convert to plain function pointers. The untyped
// target must be the type that the table's loaders cast it to.
struct Key {
    const char* name;
    KeyLoader load;
};

// True means that the name was known and the line is used up, not that its value could be read.
// The first matching key wins.
bool LoadFromTable(const Key* keys, int count, QEIniLine* line, void* target) {
    for (int i = 0; i < count; i++) {
        if (line->IsField(keys[i].name)) {
            keys[i].load(line, target);
            return true;
        }
    }
    return false;
}

// These casts adjust nothing, so LoadKeys must be given exactly the named type: the base, type and
// capture LoadLine methods pass their own this for that reason.
QEFFTBaseType* Base(void* p) { return (QEFFTBaseType*)p; }
QEFFTWaterType* Type(void* p) { return (QEFFTWaterType*)p; }
QECaptureReflection* Capture(void* p) { return (QECaptureReflection*)p; }

// baseColor and the four channel keys write the same floats, so the later line wins. A waterAlpha
// of 0.5 followed by a three-word baseColor ends with alpha 1.
const Key kBaseKeys[] = {
    {"baseColor", [](QEIniLine* l, void* t) { ReadColour(l, Base(t)->baseColor); }},
    {"waterRed", [](QEIniLine* l, void* t) { l->AsFloat(0, &Base(t)->baseColor[0]); }},
    {"waterGreen", [](QEIniLine* l, void* t) { l->AsFloat(0, &Base(t)->baseColor[1]); }},
    {"waterBlue", [](QEIniLine* l, void* t) { l->AsFloat(0, &Base(t)->baseColor[2]); }},
    {"waterAlpha", [](QEIniLine* l, void* t) { l->AsFloat(0, &Base(t)->baseColor[3]); }},
    {"reflectionVariance", [](QEIniLine* l, void* t) { l->AsFloat(0, &Base(t)->reflectionVariance); }},
    {"reflectionBrightness", [](QEIniLine* l, void* t) { l->AsFloat(0, &Base(t)->reflectionBrightness); }},
    {"useSkyMap", [](QEIniLine* l, void*) { l->AsString(0, &QEFFTWater::pSkyMapName); }},
    {"screenSpaceSkyMap", [](QEIniLine* l, void* t) { Base(t)->bScreenSpaceSkyMap = FlagValue(l); }},
    {"skymapScrollSpeed", [](QEIniLine* l, void* t) { l->AsFloat(0, &Base(t)->skymapScrollSpeed); }},
};

// specularLight and its three channel keys also share storage; here too the last line read
// decides.
const Key kTypeKeys[] = {
    {"specularLight", [](QEIniLine* l, void* t) { ReadColour(l, Type(t)->specularLight); }},
    {"specularRed", [](QEIniLine* l, void* t) { l->AsFloat(0, &Type(t)->specularLight[0]); }},
    {"specularGreen", [](QEIniLine* l, void* t) { l->AsFloat(0, &Type(t)->specularLight[1]); }},
    {"specularBlue", [](QEIniLine* l, void* t) { l->AsFloat(0, &Type(t)->specularLight[2]); }},
    {"specularScale", [](QEIniLine* l, void* t) { l->AsFloat(0, &Type(t)->specularScale); }},
    {"specularPower", [](QEIniLine* l, void* t) { l->AsInt(0, &Type(t)->specularPower); }},
    {"specularVariance", [](QEIniLine* l, void* t) { l->AsFloat(0, &Type(t)->specularVariance); }},
    {"subTractiveBase", [](QEIniLine* l, void* t) { Type(t)->bSubtractiveBase = FlagValue(l); }},
};

const Key kCaptureKeys[] = {
    {"reflectionWobbleUSpeed", [](QEIniLine* l, void* t) { l->AsFloat(0, &Capture(t)->reflectionWobbleUSpeed); }},
    {"reflectionWobbleVSpeed", [](QEIniLine* l, void* t) { l->AsFloat(0, &Capture(t)->reflectionWobbleVSpeed); }},
    {"reflectionWobbleHoriz", [](QEIniLine* l, void* t) { l->AsFloat(0, &Capture(t)->reflectionWobbleHoriz); }},
    {"reflectionWobbleVert", [](QEIniLine* l, void* t) { l->AsFloat(0, &Capture(t)->reflectionWobbleVert); }},
    {"reflectionWobbleSpeed", [](QEIniLine* l, void* t) { l->AsFloat(0, &Capture(t)->reflectionWobbleSpeed); }},
    {"captureAlpha", [](QEIniLine* l, void* t) { l->AsFloat(0, &Capture(t)->captureAlpha); }},
    {"reflectionOffset", [](QEIniLine* l, void* t) { l->AsFloat(0, &Capture(t)->reflectionOffset); }},
};

// The table length is deduced from the array, so adding a key needs no count to be changed.
template <size_t N>
bool LoadKeys(const Key (&keys)[N], QEIniLine* line, void* target) {
    return LoadFromTable(keys, (int)N, line, target);
}

} // namespace

// ------------------------------------------------------------ capture

void QECaptureReflection::Init(const char*) {
    // No key sets the brightness; the type sets it to its reflection
    // brightness when loaded, so an unset value is never drawn.
    brightness = 1.0f;
    width = height = 256;
    subWidth = subHeight = 16;
    reflectionWobbleUSpeed = 1.4132f;
    reflectionWobbleVSpeed = 6.5f;
    reflectionWobbleHoriz = 3.607f;
    reflectionWobbleVert = 3.607f;
    reflectionWobbleSpeed = 1.91f;
    unused0 = unused1 = 0.0f;
    unused2 = 1.0f;
    unused3 = 0.0f;
    captureAlpha = 1.0f;
    unused4 = 1.0f;
    reflectionOffset = 0.0f;
}

bool QECaptureReflection::LoadLine(QEIniLine* line) { return LoadKeys(kCaptureKeys, line, this); }

// ------------------------------------------------------------ base type

void QEFFTBaseType::Init(Model* model, const char* name, QEFFTWater* owner) {
    pOwner = owner;
    // Both cut to 39 characters, the chunk id first giving way.
    CopyCut(typeName, name);
    // The chunk id keeps the menus of equal types in different chunks apart: river in chunk 12
    // becomes river12. typeName stays without it, because mesh matching and the cross-chunk lists
    // compare it.
    CopyCut(displayName, Str_Printf("%s%d", typeName, (int)QEResource::sWorkingChunkID));
    pModel = model;
    numSubObjects = model ? model->GetNmbrOfSubObjects(SUBOBJECT_MESH) : 0;
    // Room for the count in front, one entry per mesh and the closing 0xFFFF. The list starts out
    // valid and empty.
    pVisibleList = QEHeap_NewZeroedArray<u16>(numSubObjects + 2);
    pVisibleList[0] = 0;
    pVisibleList[1] = 0xFFFF;
    pSubObjectFlags = QEHeap_NewZeroedArray<u8>(numSubObjects);
    for (int i = 0; i < numSubObjects; i++) {
        // The name search is done once per mesh here. A mesh whose name contains the names of two
        // types is flagged in both.
        pSubObjectFlags[i] = ContainsIgnoreCase(model->GetSubObjectName(SUBOBJECT_MESH, i), typeName) ? 1 : 0;
    }
    normalMap.Init();
    pFresnelMat = CreateRawMaterial("FFT_%s_Fres", typeName);
    pFresnelMat->SetCullMode(MATERIAL_CULL_NONE);
    pFresnelMat->flags |= MATERIAL_FLAG_NO_ZWRITE;
    pFresnelMat->blend = MATERIAL_BLEND_BLEND;
    // Drops a name left from earlier, so that this type gets a sky map only from its own section.
    QEFFTWater::pSkyMapName = nullptr;
    pSkyMat = nullptr;
    baseColor[0] = 0.0f, baseColor[1] = 0.2f, baseColor[2] = 0.2f, baseColor[3] = 0.8f;
    reflectionVariance = 0.5f;
    reflectionBrightness = 1.0f;
    bScreenSpaceSkyMap = false;
    skyScroll = 0.0f;
    skymapScrollSpeed = 0.0f;

    // The menu receives the addresses of these fields, so the object has to stay where it is after
    // Init.
    const char* menu = displayName;
    FloatOption(menu, "Water Red", &baseColor[0], 0.01f, WaterColorChanged);
    FloatOption(menu, "Water Green", &baseColor[1], 0.01f, WaterColorChanged);
    FloatOption(menu, "Water Blue", &baseColor[2], 0.01f, WaterColorChanged);
    FloatOption(menu, "Water Alpha", &baseColor[3], 0.01f, WaterColorChanged);
    FloatOption(menu, "Reflection Brightness", &reflectionBrightness, 0.01f);
    FloatOption(menu, "Reflection Variance", &reflectionVariance, 0.01f);
    // The wave options need a callback because h0 is built from these values in advance; changing
    // the field alone leaves the spectrum as it was.
    FloatOption(menu, "Smoothness", &normalMap.smoothness, 0.001f, WaveDataChanged);
    FloatOption(menu, "Wind Angle", &normalMap.windAngle, 1.0f, WaveDataChanged);
    FloatOption(menu, "Wind Speed", &normalMap.windSpeed, 0.1f, WaveDataChanged);
    Option(menu, "Random Seed", QEDebugMenuSystem::OPTION_INT, &normalMap.randomSeed, 1, WaveDataChanged);
}

bool QEFFTBaseType::LoadLine(QEIniLine* line) { return LoadKeys(kBaseKeys, line, this) || normalMap.LoadLine(line); }

void QEFFTBaseType::LoadDone() {
    // Without a useSkyMap line pSkyMat stays null. Clearing the name after use keeps it from
    // passing to the next section.
    if (QEFFTWater::pSkyMapName) {
        pSkyMat = Material::Create(QEFFTWater::pSkyMapName);
        QEFFTWater::pSkyMapName = nullptr;
    }
    // The spectrum is built last, once the section's wave settings have been read.
    normalMap.LoadDone();
}

// The model is left alone: it is borrowed from the QEFFTWater that made it, which destroys it
// after its types.
void QEFFTBaseType::Deinit() {
    FreeBlock(pVisibleList);
    DestroyMaterial(pFresnelMat);
    DestroyMaterial(pSkyMat);
    FreeBlock(pSubObjectFlags);
}

// Copies the entries of this type from a list laid out as count, entries, 0xFFFF. With meshes 5
// and 7 belonging to the type, {3, 2, 0x8005, 7} becomes {2, 0x8005, 7, 0xFFFF}. A null list gives
// an empty one.
void QEFFTBaseType::FilterVisible(const u16* list) {
    int n = 0;
    const int count = list ? list[0] : 0;
    // The bound on n keeps the entries and the terminator inside the numSubObjects + 2 elements
    // allocated by Init, even if the input repeats a mesh.
    for (int i = 1; i <= count && n < numSubObjects; i++) {
        // The top bit is masked off for the lookup but kept in the copied entry.
        if (BelongsTo(list[i] & 0x7FFF)) {
            pVisibleList[1 + n++] = list[i];
        }
    }
    pVisibleList[0] = (u16)n;
    pVisibleList[1 + n] = 0xFFFF;
}

// Sets the texture matrix from the current scroll and then advances the scroll, so the speed
// depends on how often this is called per frame. A null material skips both; a missing view skips
// the matrix alone.
void QEFFTBaseType::CreateSkyMatrix(Material* mat, bool bShift, float scale) {
    if (!mat) {
        return;
    }
    Matrix& M = mat->uvMatrix;
    if (bScreenSpaceSkyMap) {
        // The translation row alone is written; the scale already in the matrix is kept.
        M.m[12] = skyScroll, M.m[13] = 0.0f, M.m[14] = 0.0f, M.m[15] = 1.0f;
    } else if (const View* view = View::GetCurrent()) {
        // The inverse projection scales are the tangents of the half view angles, horizontal and
        // vertical.
        const f32 tx = 1.0f / view->projectionMatrix.m[0], ty = 1.0f / view->projectionMatrix.m[5];
        const f32* f = &view->cameraMatrix.m[8];
        const float a = 1.05f * atanf(tx);
        // sx is the share of a full turn that the view spans, widened by 5 percent: for a 90
        // degree view tx = 1, a = 0.825 and sx = 0.2625. sy follows the ratio of the tangents, and
        // its minus sign flips v.
        const float sx = a / kPi, sy = ty * (-4.0f * scale * a / kPi) / tx;
        // Rounding can push a component of a unit vector slightly beyond 1, where asinf returns
        // NaN.
        const float fy = f[1] < -1.0f ? -1.0f : (f[1] > 1.0f ? 1.0f : f[1]);
        // The heading becomes a fraction of a turn around the middle of the map: f along +z gives
        // 0.5 before the scroll is added.
        float ox = 0.5f + atan2f(f[0], f[2]) / (2.0f * kPi) + skyScroll;
        float oy = scale * asinf(fy) / (kPi * 0.5f) + 1.0f;
        if (bShift) {
            oy += -0.5f * sy;
        }
        M.SetIdentity();
        M.m[0] = sx, M.m[5] = sy;
        M.m[12] = ox, M.m[13] = oy;
    }
    // The scroll is wrapped into 0 up to but not including 1, so it does not lose precision as it
    // runs on.
    float s = skyScroll - skymapScrollSpeed * gUpdateTimeDelta;
    if (s >= 0.0f) {
        s -= floorf(s);
    } else {
        // Brings a negative value up by whole turns: -1.25 + 1 + 1 = 0.75. Exactly -1, or a tiny
        // negative lost in rounding, lands on 1 and is set to 0 below.
        s = s + 1.0f + truncf(-s);
        if (s >= 1.0f) {
            s = 0.0f;
        }
    }
    skyScroll = s;
}

// ------------------------------------------------------------ water type

void QEFFTWaterType::Init(Model* model, const char* name, QEFFTWater* owner) {
    // The base comes first because it sets typeName, which the list search and the material names
    // below depend on.
    QEFFTBaseType::Init(model, name, owner);
    pNext = nullptr;
    FixUpLinkedList();
    capture.Init(Str_Printf("FFT_%s_Ref", typeName));
    pSpecMat = CreateRawMaterial("FFT_%s_Spec", typeName);
    pSpecMat->flags |= MATERIAL_FLAG_NO_ZWRITE;
    pIndMat = CreateRawMaterial("FFT_%s_Ind", typeName);
    specularScale = 1.0f;
    specularLight[0] = specularLight[1] = specularLight[2] = specularLight[3] = 0.0f;
    specularPower = 16;
    specularVariance = 0.5f;
    bSubtractiveBase = true;

    const char* menu = displayName;
    Option(menu, "Subtractive Base", QEDebugMenuSystem::OPTION_BOOL, &bSubtractiveBase, 1, WaterColorChanged);
    FloatOption(menu, "Capture Alpha", &capture.captureAlpha, 0.01f);
    FloatOption(menu, "Reflection Wobble Horiz", &capture.reflectionWobbleHoriz, 0.1f);
    FloatOption(menu, "Reflection Wobble Vert", &capture.reflectionWobbleVert, 0.1f);
    FloatOption(menu, "Reflection Wobble speed", &capture.reflectionWobbleSpeed, 0.1f);
    FloatOption(menu, "Reflection Offset", &capture.reflectionOffset, 0.01f);
    FloatOption(menu, "Specular Red", &specularLight[0], 0.01f);
    FloatOption(menu, "Specular Green", &specularLight[1], 0.01f);
    FloatOption(menu, "Specular Blue", &specularLight[2], 0.01f);
    FloatOption(menu, "Specular Scale", &specularScale, 0.01f);
    FloatOption(menu, "Specular Variance", &specularVariance, 0.01f);
    Option(menu, "Specular Power", QEDebugMenuSystem::OPTION_INT, &specularPower, 1, nullptr);
}

bool QEFFTWaterType::LoadLine(QEIniLine* line) {
    // The tables are tried in turn and the first that knows the name takes the line.
    return QEFFTBaseType::LoadLine(line) || LoadKeys(kTypeKeys, line, this) || capture.LoadLine(line);
}

void QEFFTWaterType::LoadDone() {
    QEFFTBaseType::LoadDone();
    // Copied after the section has been read, so that a reflectionBrightness line anywhere in it
    // counts.
    capture.brightness = reflectionBrightness;
}

void QEFFTWaterType::Deinit() {
    // Unlink before the base frees pVisibleList, since BuildVisibleTypesList reads that list
    // through the chains.
    RemoveFromLinkedList();
    DestroyMaterial(pSpecMat);
    DestroyMaterial(pIndMat);
    capture.Deinit();
    QEFFTBaseType::Deinit();
}

// Appends this type to the chain of its name, or opens the first free slot for a new name. Names
// are compared exactly here, so River and river get separate slots although mesh matching ignores
// case.
void QEFFTWaterType::FixUpLinkedList() {
    pNext = nullptr;
    int free = -1;
    for (int i = 0; i < QEFFTWATER_MAX_TYPES; i++) {
        QEFFTWaterType* head = QEFFTWater::pWaterTypes[i];
        if (!head) {
            // Remember the first gap but keep looking: with river, a gap and lake, a second lake
            // must join slot 2 and not open slot 1, or one name would have two heads.
            free = free < 0 ? i : free;
        } else if (strcmp(head->typeName, typeName) == 0) {
            while (head->pNext) {
                head = head->pNext;
            }
            head->pNext = this;
            return;
        }
    }
    if (free < 0) {
        OSReport("QEFFTWater: more than %d water types at once, %s is not drawn\n", QEFFTWATER_MAX_TYPES, typeName);
        return;
    }
    QEFFTWater::pWaterTypes[free] = this;
}

// Works for a head and for a later link alike. When the last type of a name goes, the slot becomes
// null and can be taken by another name.
void QEFFTWaterType::RemoveFromLinkedList() {
    for (QEFFTWaterType*& head : QEFFTWater::pWaterTypes) {
        if (!head || strcmp(head->typeName, typeName) != 0) {
            continue;
        }
        // A type left out of full lists is in none: walk, never assume.
        for (QEFFTWaterType** link = &head; *link; link = &(*link)->pNext) {
            if (*link == this) {
                *link = pNext;
                break;
            }
        }
        // A name has one slot at most, so no later slot needs a look.
        break;
    }
    pNext = nullptr;
}

// Draws from this type to the end of its chain, each model with its own list. Called on a slot's
// head, it covers the type in all chunks.
void QEFFTWaterType::DrawVisibleModels() {
    for (QEFFTWaterType* t = this; t; t = t->pNext) {
        if (t->pModel) {
            t->pModel->Draw(t->pVisibleList);
        }
    }
}

// ------------------------------------------------------------ the system

void QEFFTWater::InitModule() {
    Option("QEFFTWater", "Water Enabled", QEDebugMenuSystem::OPTION_BOOL, &bWaterEnabled, 1, nullptr);
    InitModuleInternal();
}

bool QEFFTWater::WaterTypeExistsInMesh(const char* name) const {
    if (!name || !pModel) {
        return false;
    }
    const int n = pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH);
    for (int i = 0; i < n; i++) {
        if (ContainsIgnoreCase(pModel->GetSubObjectName(SUBOBJECT_MESH, i), name)) {
            return true;
        }
    }
    return false;
}

void QEFFTWater::Init(const char* modelName) {
    // Cleared before the model is created, so that the early return leaves a system without types
    // or ocean.
    pOcean = nullptr;
    numTypes = 0;
    pTypes = nullptr;
    pModel = Model::Create(modelName);
    if (!pModel) {
        OSReport("QEFFTWater: no water model %s\n", modelName ? modelName : "(null)");
        return;
    }
    pModel->SetRenderTypeOverride(MATERIAL_TYPE_PRELIT);
    QEIni ini;
    // The override covers the loading of the ini and, further down, its Deinit. It is off in
    // between, while the types and the ocean are allocated.
    QEHeap::ActivateTempMemOverride();
    bool bLoaded = QEIni::Exists(kIniName) && ini.Init(kIniName, 0, nullptr);
    QEHeap::DeactivateTempMemOverride();
    // Without settings the model is kept, but there are no types and no ocean.
    if (!bLoaded) {
        InitInternal();
        return;
    }
    bool bOcean = false;
    int count = 0;
    // A first pass counts the sections that name a mesh, so that the array can be allocated once
    // at its final size. It could not grow later: the menu and the chains hold addresses inside
    // it.
    for (QEIniLine* l = ini.GetFirstLine(); l; l = ini.GetNextLine(l)) {
        const char* section = l->GetSectionName();
        if (section && WaterTypeExistsInMesh(section)) {
            if (IsOceanName(section)) {
                bOcean = true;
            } else {
                count++;
            }
        }
    }
    if (count > 0) {
        pTypes = QEHeap_NewZeroedArray<QEFFTWaterType>(count);
    }
    if (bOcean) {
        pOcean = QEHeap_NewZeroedArray<QEOcean>(1);
    }

    // The section being read: the ocean, a type, or none (skipped).
    QEOcean* pOpenOcean = nullptr;
    QEFFTWaterType* pOpenType = nullptr;
    bool bOceanLoaded = false;
    // Finishes the section being read; at most one of the two pointers is set. With none open it
    // does nothing, so it can be called at any section line and again after the loop.
    auto completeOpen = [&]() {
        if (pOpenOcean) {
            pOpenOcean->LoadDone();
        } else if (pOpenType) {
            pOpenType->LoadDone();
        }
        pOpenOcean = nullptr;
        pOpenType = nullptr;
    };
    for (QEIniLine* l = ini.GetFirstLine(); l; l = ini.GetNextLine(l)) {
        if (const char* section = l->GetSectionName()) {
            if (!WaterTypeExistsInMesh(section)) {
                // With nothing open, the field lines of this unknown section fall through and are
                // dropped.
                completeOpen();
                continue;
            }
            // The previous section must be completed before the next Init, which clears
            // pSkyMapName and would lose its sky map.
            completeOpen();
            if (IsOceanName(section)) {
                if (bOceanLoaded) {
                    OSReport("QEFFTWater: %s: a second ocean section (%s) is skipped\n", modelName, section);
                } else {
                    // pOcean exists here because the first pass applied the same two name tests.
                    pOcean->Init(pModel, section, this);
                    pOpenOcean = pOcean;
                    bOceanLoaded = true;
                }
            } else if (numTypes < count) {
                // Two sections of the same name make two types, which end up in one chain.
                pOpenType = &pTypes[numTypes++];
                pOpenType->Init(pModel, section, this);
            }
        } else if (l->GetFieldName()) {
            if (pOpenOcean) {
                pOpenOcean->LoadLine(l);
            } else if (pOpenType) {
                pOpenType->LoadLine(l);
            }
        }
    }
    completeOpen();
    QEHeap::ActivateTempMemOverride();
    ini.Deinit();
    QEHeap::DeactivateTempMemOverride();
    InitInternal();
}

void QEFFTWater::Deinit() {
    // The types and the model still exist at this point.
    DeinitInternal();
    for (int i = 0; i < numTypes; i++) {
        // Deinit has to run before the array is released, as FreeBlock calls no destructors.
        pTypes[i].Deinit();
    }
    if (pOcean) {
        pOcean->Deinit();
        FreeBlock(pOcean);
    }
    if (pTypes) {
        FreeBlock(pTypes);
    }
    numTypes = 0;
    if (pModel) {
        // Destroyed last, because the types and the ocean keep pointers to it.
        pModel->Destroy();
        pModel = nullptr;
    }
}

void QEFFTWater::Draw(u16* list, int) {
    if (!bWaterEnabled) {
        return;
    }
    for (int i = 0; i < numTypes; i++) {
        // Records what this system shows; the chains then let BuildVisibleTypesList and
        // DrawVisibleModels find the result by type.
        pTypes[i].FilterVisible(list);
    }
}

// Lists a slot once if any type in its chain has something visible: with river empty in one chunk
// and three meshes in another, its slot appears a single time. It relies on the lists that
// FilterVisible filled before.
void QEFFTWater::BuildVisibleTypesList() {
    numTypesVisible = 0;
    for (int slot = 0; slot < QEFFTWATER_MAX_TYPES; slot++) {
        for (QEFFTWaterType* t = pWaterTypes[slot]; t; t = t->pNext) {
            if (t->pVisibleList[0] != 0) {
                typesVisible[numTypesVisible++] = slot;
                break;
            }
        }
    }
}

void QEFFTWater::PreDrawOcean(u16* list) {
    if (pOcean) {
        pOcean->FilterVisible(list);
        if (pOcean->pVisibleList[0] != 0 && pOcean->Enabled()) {
            pOcean->Update();
            pOcean->Draw(pOcean->pVisibleList);
        }
    }
    // Cleared even when there is no ocean. The flags are shared, so one call resets them for every
    // water system.
    bWaveDataChanged = false;
    bWaterColorChanged = false;
}

void QEFFTWater::PostDrawOcean(u16* list) {
    if (pOcean) {
        // Filtered again from the list given here, which replaces the result left by PreDrawOcean.
        pOcean->FilterVisible(list);
        if (pOcean->pVisibleList[0] != 0 && pOcean->Enabled()) {
            pOcean->EndDraw(pOcean->pVisibleList);
        }
    }
}

// Affects the types of this system, not those chained to them from other chunks, and leaves the
// ocean as it is. The old alpha values are not kept.
void QEFFTWater::DisableCapture() {
    for (int i = 0; i < numTypes; i++) {
        pTypes[i].capture.captureAlpha = 0.0f;
    }
}
