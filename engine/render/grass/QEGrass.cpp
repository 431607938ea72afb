// Grass types, their per-chunk records and seeded tables, the sway and the
// bookkeeping of models that carry grass. Strips and drawing are in
// QEGrassDraw.cpp.
#include "engine/render/grass/QEGrass.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/QEString.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "platform/os.h"

// Allocated once by QEGrass_InitModule and not resized afterwards, since pOverlay pointers and the
// type indices in models' grass data refer into it.
QEGrassType* gpGrassTypes = nullptr;
int gnGrassTypes = 0;
bool QEGrass_bEnable = true;
// Models that currently carry grass; its capacity is gQEDefaults.maxGrassModels.
PtrList<Model> grassModelsList = {};
QEVector4 QEGrass_pushAwaySpheres[QEGRASS_PUSH_SPHERES];
QEVector4 QEGrass_windDirection;
QEVector3 QEGrass_cameraPos;

namespace {

const char kIniName[] = "grass_types.ini";

// A null name matches nothing, not even another null.
bool Same(const char* a, const char* b) { return a && b && Str_CompareIgnoreCase(a, b) == 0; }

// Whether s begins with prefix, ignoring case.
bool HasPrefix(const char* s, const char* prefix) {
    // If s is the shorter one, its terminator differs from the prefix character and ends the loop
    // before anything past it is read.
    for (; *prefix; s++, prefix++) {
        char a = *s, b = *prefix;
        a = (a >= 'A' && a <= 'Z') ? (char)(a - 'A' + 'a') : a;
        b = (b >= 'A' && b <= 'Z') ? (char)(b - 'A' + 'a') : b;
        if (a != b) {
            return false;
        }
    }
    return true;
}

// Clumps per face and instances per clump. Copies beyond the 64 instance
// entries repeat earlier ones, so larger values only cost time.
int CopyCount(int v) { return v < 0 ? 0 : (v > QEGRASS_INSTANCES ? QEGRASS_INSTANCES : v); }

// The pointer stays valid until QEGrass_DeinitModule. An unknown or null name gives null.
QEGrassType* FindType(const char* name) {
    int i = QEGrass_GetGrassTypeId(name);
    return i < 0 ? nullptr : &gpGrassTypes[i];
}

// The lines of a section up to the next one.
template <class F>
void ForEachSectionLine(QEIni* ini, const char* section, F f) {
    QEIniLine* line = ini->GotoLine(section, nullptr);
    // bFirst keeps the section's own header line from ending the walk at once.
    for (bool bFirst = true; line; line = ini->GetNextLine(line), bFirst = false) {
        if (!bFirst && line->GetSectionName()) {
            break;
        }
        if (line->GetFieldName()) {
            f(line);
        }
    }
}

// Loads the ini into temporary memory; false when it is missing or refused.
bool LoadTemp(QEIni* ini) {
    // The override covers just the load and is lifted on failure too, so models and records
    // allocated later do not land in temporary memory. After a true result the caller has to call
    // Deinit on the ini.
    QEHeap::ActivateTempMemOverride();
    bool ok = ini->Init(kIniName, 0, nullptr);
    QEHeap::DeactivateTempMemOverride();
    return ok;
}

// w is left alone, because it is a separate setting and not part of the direction.
void NormaliseUp(QEVector4* up) {
    QEVector3 d = QEVector(up->x, up->y, up->z);
    d.Normalise();
    up->x = d.x, up->y = d.y, up->z = d.z;
}

// 0.5 becomes 64 and 1.0 becomes 128; 2.0 would be 256 and is cut to 255. Keeping the result
// within a byte matters, since three of them are packed into one word. NaN and negative values
// give 0.
u8 ColourByte(float v) {
    float b = v * 128.0f;
    return !(b > 0.0f) ? 0 : (b > 255.0f ? 255 : (u8)b);
}

// A sub-object index word: its integer part, -1 outside 0..7.
int SubIndex(float v) { return (v > -1.0f && v < (float)QEGRASS_SUBOBJECTS) ? (int)v : -1; }

// The record owns its model. The caller has to unlink the record first, as the list is not touched
// here.
void FreeRecord(QEGrassType::Data* d) {
    if (d->pModel) {
        d->pModel->Destroy();
    }
    ::operator delete(d);
}

// ------------------------------------------------------------ ini fields

// The head record being read, and the model name it will create.
struct Reading {
    QEGrassType::Data* d;
    // Just noted while lines are read and used once at the end, so the last model or copy line
    // wins and a single model is created.
    const char* modelName;
};

// A value that does not parse leaves the default or copied setting in place.
void ReadFloat(QEIniLine* l, f32* out, float scale) {
    float v;
    if (l->AsFloat(0, &v)) {
        *out = v * scale;
    }
}

// -90 is stored as 270 and 360 as 0.
void ReadDegrees(QEIniLine* l, s32* out) {
    int v;
    if (l->AsInt(0, &v)) {
        // 360 added until it is not negative.
        v %= 360;
        *out = v < 0 ? v + 360 : v;
    }
}

void ReadColour(QEIniLine* l, QEVector4* out) {
    float c[3];
    // All three channels have to parse, otherwise the old colour stays whole. w is not written.
    if (l->AsFloat(0, &c[0]) && l->AsFloat(1, &c[1]) && l->AsFloat(2, &c[2])) {
        out->x = c[0], out->y = c[1], out->z = c[2];
    }
}

// r g b i: the colour of sub-object i (0 to 7) as bytes of 128 = 1.0.
void ReadColourSub(QEGrassType::Data* d, QEIniLine* l, u32* table) {
    float c[4];
    if (!(l->AsFloat(0, &c[0]) && l->AsFloat(1, &c[1]) && l->AsFloat(2, &c[2]) && l->AsFloat(3, &c[3]))) {
        return;
    }
    int i = SubIndex(c[3]);
    if (i < 0) {
        return;
    }
    // Red goes in the lowest byte: 1.0 0.5 0 becomes 128 + 64 x 256. QEGrass_ProcessTypes unpacks
    // the bytes in the same order.
    table[i] = (u32)ColourByte(c[0]) | (u32)ColourByte(c[1]) << 8 | (u32)ColourByte(c[2]) << 16;
    // Switches on the sub-object ranges and movement factors in QEGrass_ProcessTypes, which
    // otherwise ignores these tables.
    d->bHasSubObjectSettings = true;
}

void ReadUpVector(QEGrassType::Data* d, QEIniLine* l) {
    if (l->wordCount <= 0) {
        return;
    }
    // A single word is the y component. Because of the normalising below its size is lost and its
    // sign remains: 5 gives (0, 1, 0).
    if (l->wordCount == 1) {
        d->upVector = QEVector(0.0f, l->GetFloat(0), 0.0f, 1.0f);
    } else {
        d->upVector.x = l->GetFloat(0);
        d->upVector.y = l->GetFloat(1);
        d->upVector.z = l->GetFloat(2);
        if (l->wordCount >= 4) {
            d->upVector.w = l->GetFloat(3);
        }
    }
    NormaliseUp(&d->upVector);
}

// "color<n>": a fixed entry of the colour table. A number outside the
// table is ignored (it would write past it).
bool ReadFixedColour(QEGrassType::Data* d, QEIniLine* l) {
    const char* f = l->GetFieldName();
    // A bare "color" is not taken here, and a name with anything but a number after the prefix is
    // turned down further on, so both go on to the key table.
    if (!HasPrefix(f, "color") || !f[5]) {
        return false;
    }
    char* end = nullptr;
    long n = strtol(f + 5, &end, 10);
    if (*end) {
        return false;
    }
    // w = 1 marks the entry as fixed; QEGrass_ProcessTypes draws random colours for entries with
    // any other w. The values are gathered in a local first, so a line that fails to parse halfway
    // leaves the table unchanged.
    QEVector4 c = {0, 0, 0, 1.0f};
    if (n >= 0 && n < QEGRASS_TABLE && l->AsFloat(0, &c.x) && l->AsFloat(1, &c.y) && l->AsFloat(2, &c.z)) {
        d->colours[n] = c;
    }
    // Also true for an ignored number, which keeps the line from being tried against the other
    // keys.
    return true;
}

struct Field {
    const char* key;
    void (*read)(Reading* r, QEIniLine* l);
};

// Keys are compared as whole names, ignoring case, so "minColor" does not catch "minColorSub". The
// copy and numbered colour lines are handled before this table is searched.
const Field kFields[] = {
    {"model", [](Reading* r, QEIniLine* l) { l->AsString(0, &r->modelName); }},
    {"Distribution",
     [](Reading* r, QEIniLine* l) {
         for (int i = 0; i < l->wordCount && i < QEGRASS_TABLE; i++) {
             // Word i is the weight of sub-object i, kept to 0 to 255. Entries without a word keep
             // the weight they had.
             r->d->distribution[i] = l->GetInt(i) & 255;
         }
     }},
    {"minColorSub", [](Reading* r, QEIniLine* l) { ReadColourSub(r->d, l, r->d->minColourSub); }},
    {"maxColorSub", [](Reading* r, QEIniLine* l) { ReadColourSub(r->d, l, r->d->maxColourSub); }},
    {"movementSub",
     [](Reading* r, QEIniLine* l) {
         float m, i;
         if (l->AsFloat(0, &m) && l->AsFloat(1, &i) && SubIndex(i) >= 0) {
             r->d->movementSub[SubIndex(i)] = m;
             r->d->bHasSubObjectSettings = true;
         }
     }},
    {"highDetailRadius", [](Reading* r, QEIniLine* l) { ReadFloat(l, &r->d->highDetailRadius, 100.0f); }},
    {"maxVisibleRadius", [](Reading* r, QEIniLine* l) { ReadFloat(l, &r->d->maxVisibleRadius, 100.0f); }},
    {"density",
     [](Reading* r, QEIniLine* l) {
         // The count is limited straight after reading, so the copy counts stay within the
         // instance table.
         if (l->AsInt(0, &r->d->density)) {
             r->d->density = CopyCount(r->d->density);
         }
     }},
    {"clumpSize",
     [](Reading* r, QEIniLine* l) {
         if (l->AsInt(0, &r->d->clumpSize)) {
             r->d->clumpSize = CopyCount(r->d->clumpSize);
         }
     }},
    {"minScale", [](Reading* r, QEIniLine* l) { ReadFloat(l, &r->d->minScale, 1.0f); }},
    {"maxScale", [](Reading* r, QEIniLine* l) { ReadFloat(l, &r->d->maxScale, 1.0f); }},
    {"minRotation", [](Reading* r, QEIniLine* l) { ReadDegrees(l, &r->d->minRotation); }},
    {"maxRotation", [](Reading* r, QEIniLine* l) { ReadDegrees(l, &r->d->maxRotation); }},
    {"minColor", [](Reading* r, QEIniLine* l) { ReadColour(l, &r->d->minColour); }},
    {"maxColor", [](Reading* r, QEIniLine* l) { ReadColour(l, &r->d->maxColour); }},
    {"movement", [](Reading* r, QEIniLine* l) { ReadFloat(l, &r->d->movement, 1.0f); }},
    {"animSpeed", [](Reading* r, QEIniLine* l) { ReadFloat(l, &r->d->animSpeed, 1.0f); }},
    {"animSpeedRange", [](Reading* r, QEIniLine* l) { ReadFloat(l, &r->d->animSpeedRange, 1.0f); }},
    {"upVector", [](Reading* r, QEIniLine* l) { ReadUpVector(r->d, l); }},
    {"pushAwayScale", [](Reading* r, QEIniLine* l) { ReadFloat(l, &r->d->pushAwayScale, 1.0f); }},
    {"normalFacing", [](Reading* r, QEIniLine* l) { l->AsBool(0, &r->d->bNormalFacing); }},
    {"visibilityScale", [](Reading* r, QEIniLine* l) { ReadFloat(l, &r->d->visibilityScale, 1.0f); }},
};

// Sets the fields that need a non-zero start and relies on the record having been allocated zeroed
// for the rest, such as the colour entries' w, where 0 means not fixed.
void SetDefaults(QEGrassType::Data* d) {
    d->density = 1;
    d->clumpSize = 1;
    d->highDetailRadius = 5000.0f;
    d->maxVisibleRadius = 10000.0f;
    d->minScale = 0.8f;
    d->maxScale = 1.2f;
    d->minRotation = 0;
    d->maxRotation = 360;
    d->minColour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    d->maxColour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    d->movement = 0.0f;
    d->animSpeed = 1.0f;
    d->animSpeedRange = 0.0f;
    d->upVector = QEVector(0.0f, 1.0f, 0.0f, 0.0f);
    d->pushAwayScale = 1.0f;
    d->bNormalFacing = false;
    d->visibilityScale = 1.0f;
    for (int i = 0; i < QEGRASS_TABLE; i++) {
        d->swayScales[i] = 1.0f;
        // Equal weights, so without a Distribution line the sub-objects are equally likely.
        d->distribution[i] = 1;
    }
    for (int i = 0; i < QEGRASS_SUBOBJECTS; i++) {
        // The marker means no range of its own: the sub-object then uses the type's minColour and
        // maxColour.
        d->minColourSub[i] = d->maxColourSub[i] = (u32)QEGRASS_NO_COLOUR;
        d->movementSub[i] = 1.0f;
    }
}

// The head record of the working chunk: defaults, then the section's lines
// in file order. A Copy takes the named type's head settings and model; a
// Copy of a type without initialised data leaves this type without grass.
void ReadHead(QEIni* ini, QEGrassType* type, QEGrassType::Data* d) {
    SetDefaults(d);
    d->bEnabled = true;
    d->bInitialised = true;
    Reading r = {d, nullptr};
    bool bCopyFailed = false;
    ForEachSectionLine(ini, type->name, [&](QEIniLine* l) {
        const char* f = l->GetFieldName();
        if (HasPrefix(f, "copy")) {
            // Heads are read in the order of the types, so the source has to stand earlier in the
            // ini or already hold settings from an earlier chunk.
            QEGrassType* from = FindType(l->GetString(0));
            if (!from) {
                return; // no such type: ignored
            }
            QEGrassType::Data* src = from->pData;
            if (src == d) {
                return;
            }
            if (!src || !src->bInitialised) {
                OSReport("grass: %s copies %s, which has no settings in this level\n", type->name, from->name);
                bCopyFailed = true;
                return;
            }
            // Replaces what earlier lines had set for the copied fields, so a density line above
            // the copy is lost while one below it overrides the copied value.
            CopyTypeData(d, src);
            // The name is taken and not the pointer, because each record destroys its own model in
            // FreeRecord.
            r.modelName = src->pModel ? src->pModel->GetName() : nullptr;
            return;
        }
        if (ReadFixedColour(d, l)) {
            return;
        }
        for (const Field& field : kFields) {
            if (Same(f, field.key)) {
                field.read(&r, l);
                return;
            }
        }
    });
    if (bCopyFailed) {
        // bInitialised stays true, so a later type that copies this one takes over the disabled
        // state instead of reporting another failure.
        d->bEnabled = false;
        return;
    }
    if (r.modelName) {
        d->pModel = Model::Create(r.modelName);
        if (d->pModel) {
            d->pModel->Blob_Preprocess();
        }
    }
    // A missing model is just reported. The tables are still built, with a sub-object count of 0.
    if (!d->pModel) {
        OSReport("grass: type %s has no model\n", type->name);
    }
}

// A type has at most one record per chunk, because QEGrass_AddModel checks here before it appends
// one.
QEGrassType::Data* RecordOf(QEGrassType* t, s32 chunk) {
    for (QEGrassType::Data* d = t->pData; d; d = d->pNext) {
        if (d->chunk == chunk) {
            return d;
        }
    }
    return nullptr;
}

} // namespace

// ------------------------------------------------------------------ types

bool QEGrassType::IsInOverlayChain(QEGrassType* t) {
    int steps = 0;
    // The step limit ends the walk when overlays form a ring, such as A over B over A. The search
    // starts at pOverlay, so a type finds itself only if its chain leads back to it.
    for (QEGrassType* o = pOverlay; o && steps <= gnGrassTypes; o = o->pOverlay, steps++) {
        if (o == t) {
            return true;
        }
    }
    return false;
}

int QEGrass_GetGrassTypeId(const char* name) {
    // Of two sections with the same name the first is found. A null name skips the loop and gives
    // -1.
    for (int i = 0; name && i < gnGrassTypes; i++) {
        if (Same(gpGrassTypes[i].name, name)) {
            return i;
        }
    }
    return -1;
}

void QEGrass_InitModule() {
    // Frees the types and records of an earlier call before the globals are set anew.
    QEGrass_DeinitModule();
    QEGrass_bEnable = true;
    grassModelsList.Init("grassModelsList", (int)gQEDefaults.maxGrassModels);
    QEIni ini;
    if (!QEIni::Exists(kIniName) || !LoadTemp(&ini)) {
        // With no types, the level functions and QEGrass_AddModel return early or have nothing to
        // loop over.
        QEGrass_bEnable = false;
        return;
    }
    // Sections are counted first so that the array can be allocated in one piece; growing it later
    // would break the pointers into it.
    int n = 0;
    for (QEIniLine* l = ini.GetFirstLine(); l; l = ini.GetNextLine(l)) {
        n += l->GetSectionName() ? 1 : 0;
    }
    gpGrassTypes = QEHeap_NewZeroedArray<QEGrassType>(n);
    gnGrassTypes = 0;
    for (QEIniLine* l = ini.GetFirstLine(); l && gnGrassTypes < n; l = ini.GetNextLine(l)) {
        if (const char* section = l->GetSectionName()) {
            snprintf(gpGrassTypes[gnGrassTypes++].name, QEGRASS_NAME_LENGTH, "%s", section);
        }
    }
    // A second pass, once all names are in place, lets an overlay line name a section further down
    // the file.
    for (int i = 0; i < gnGrassTypes; i++) {
        QEGrassType* t = &gpGrassTypes[i];
        ForEachSectionLine(&ini, t->name, [&](QEIniLine* l) {
            if (l->IsField("overlay")) {
                if (QEGrassType* o = FindType(l->GetString(0))) {
                    t->pOverlay = o;
                    o->bIsOverlay = true;
                }
            } else if (l->IsField("seed")) {
                // Without a seed line the seed stays 0, from the zeroed array.
                l->AsInt(0, &t->seed);
            }
        });
    }
    ini.Deinit();
}

void QEGrass_DeinitModule() {
    for (int i = 0; i < gnGrassTypes; i++) {
        // The head moves on before the record is freed, so d->pNext is read while it still exists.
        while (QEGrassType::Data* d = gpGrassTypes[i].pData) {
            gpGrassTypes[i].pData = d->pNext;
            FreeRecord(d);
        }
    }
    ::operator delete(gpGrassTypes);
    gpGrassTypes = nullptr;
    gnGrassTypes = 0;
    grassModelsList.Deinit();
}

// ------------------------------------------------------------------ level

void CopyTypeData(QEGrassType::Data* dst, const QEGrassType::Data* src) {
    // memcpy must not be given overlapping memory, which copying a record onto itself would do.
    if (dst == src) {
        return;
    }
    // Name, chunk, list link and model are not copied: they belong to the record itself, and the
    // caller creates a model for dst if it wants one.
    dst->bEnabled = src->bEnabled;
    dst->density = src->density;
    dst->clumpSize = src->clumpSize;
    dst->highDetailRadius = src->highDetailRadius;
    dst->maxVisibleRadius = src->maxVisibleRadius;
    dst->movement = src->movement;
    dst->animSpeed = src->animSpeed;
    dst->animSpeedRange = src->animSpeedRange;
    dst->upVector = src->upVector;
    dst->pushAwayScale = src->pushAwayScale;
    dst->visibilityScale = src->visibilityScale;
    dst->bNormalFacing = src->bNormalFacing;
    dst->minScale = src->minScale;
    dst->maxScale = src->maxScale;
    dst->minRotation = src->minRotation;
    dst->maxRotation = src->maxRotation;
    dst->minColour = src->minColour;
    dst->maxColour = src->maxColour;
    // The generated tables are copied along with the settings because QEGrass_ProcessTypes builds
    // them for head records alone; a later chunk's record gets its layout from here.
    memcpy(dst->instances, src->instances, sizeof(dst->instances));
    memcpy(dst->rotations, src->rotations, sizeof(dst->rotations));
    memcpy(dst->colours, src->colours, sizeof(dst->colours));
    memcpy(dst->swayPhases, src->swayPhases, sizeof(dst->swayPhases));
    memcpy(dst->swayOffsets, src->swayOffsets, sizeof(dst->swayOffsets));
    memcpy(dst->distribution, src->distribution, sizeof(dst->distribution));
    dst->highDetailRadiusSquared = src->highDetailRadiusSquared;
    dst->fadeFactor = src->fadeFactor;
}

void QEGrass_LevelInit() {
    // Cleared even when there are no types, so spheres from the previous level do not linger.
    for (QEVector4& s : QEGrass_pushAwaySpheres) {
        s = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    }
    QEGrass_windDirection = QEVector(0.0f, 0.0f, 1.0f, 0.0f);
    if (!gnGrassTypes) {
        return;
    }
    QEIni ini;
    bool bIni = LoadTemp(&ini);
    const s32 chunk = QEResource::sWorkingChunkID;
    for (int i = 0; i < gnGrassTypes; i++) {
        QEGrassType* t = &gpGrassTypes[i];
        QEGrassType::Data* d = t->pData;
        // Looks for this chunk's record that has not been filled in yet. QEGrass_AddModel creates
        // these records, so the level's models have to be added before this call; a type without
        // one is skipped.
        while (d && (d->bInitialised || d->chunk != chunk)) {
            d = d->pNext;
        }
        if (!d) {
            continue;
        }
        // A record behind the head takes the head's settings and tables, so the same type looks
        // alike in both chunks, but it gets a model of its own.
        if (d != t->pData) {
            QEGrassType::Data* head = t->pData;
            CopyTypeData(d, head);
            if (head->pModel) {
                d->pModel = Model::Create(head->pModel->GetName());
                if (d->pModel) {
                    d->pModel->Blob_Preprocess();
                }
            }
            d->bInitialised = true;
        } else if (bIni) {
            // Without the ini the head stays uninitialised and QEGrass_ProcessTypes passes over
            // it.
            ReadHead(&ini, t, d);
        }
    }
    // Runs after all heads are read, since a Copy within the same level takes the source's
    // settings before its tables exist. Each type then draws its own tables from its own seed.
    QEGrass_ProcessTypes();
    if (bIni) {
        ini.Deinit();
    }
}

void QEGrass_ProcessTypes() {
    const s32 chunk = QEResource::sWorkingChunkID;
    for (int ti = 0; ti < gnGrassTypes; ti++) {
        QEGrassType* t = &gpGrassTypes[ti];
        QEGrassType::Data* d = t->pData;
        // A working chunk of -1 processes every initialised head. Otherwise a head left from
        // another chunk is skipped, so its tables are not drawn again.
        if (!d || !d->bInitialised || (chunk != -1 && d->chunk != chunk)) {
            continue;
        }
        // A local copy, so the type's seed is not used up and the same tables come out at the next
        // level load. The number and order of the seeded draws below are part of the result:
        // adding, removing or moving one changes everything drawn after it.
        int seed = t->seed;
        NormaliseUp(&d->upVector);
        int n = d->pModel ? d->pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH) : 0;
        int total = 0;
        for (int i = 0; i < n && i < QEGRASS_TABLE; i++) {
            total += d->distribution[i];
        }
        u32 firstIndices[QEGRASS_TABLE] = {};
        for (int k = 0; k < QEGRASS_INSTANCES; k++) {
            QEGrassType::Instance& e = d->instances[k];
            f32 a = QERand_Float(&seed, 0.0f, 1.0f), b = QERand_Float(&seed, 0.0f, 1.0f),
                c = QERand_Float(&seed, 0.0f, 1.0f);
            f32 sum = a + b + c;
            if (sum <= 0.0f) {
                a = b = c = sum = 1.0f;
            }
            // A positive sum scales the three weights to a total of 1: draws of 0.9, 0.6 and 0.5
            // add up to 2 and become 0.45, 0.3 and 0.25.
            e.a = a / sum, e.b = b / sum, e.c = c / sum;
            u32 index = 0;
            if (n > 1) {
                if (total > 0) {
                    // A weighted pick: with weights 1 and 3 the total is 4, so r = 0 picks
                    // sub-object 0 and r = 1 to 3 picks sub-object 1. A sub-object of weight 0
                    // does not raise run and is passed over.
                    int r = QERand_Int(&seed, 0, total), run = 0;
                    for (int i = 0; i < n && i < QEGRASS_TABLE; i++) {
                        run += d->distribution[i];
                        if (run > r) {
                            index = (u32)i;
                            break;
                        }
                    }
                } else {
                    // With all weights 0 the sub-objects take turns, and each group of n shares
                    // the position of its first instance. For n = 3, instances 3, 4 and 5 get
                    // sub-objects 0, 1 and 2 at the spot of instance 3.
                    index = (u32)(k % n);
                    const QEGrassType::Instance& from = d->instances[k - k % n];
                    e.a = from.a, e.b = from.b, e.c = from.c;
                }
            }
            if (k < QEGRASS_TABLE) {
                firstIndices[k] = index;
            } else if (d->bHasSubObjectSettings) {
                // The colour and sway of entry j are made below for the sub-object in
                // firstIndices[j]. Repeating the index by the low four bits keeps later instances
                // in step with that: instance 37 uses the sub-object of entry 5.
                index = firstIndices[k & 15];
            }
            // The index sits in the top byte and the lower 24 bits are 0.
            e.subObject = index << 24;
        }
        // Makes sure the upper limit lies above the lower one for the draw: 90 and 90 become 90
        // and 91. The largest int is left alone, as adding 1 would overflow.
        if (d->minRotation >= d->maxRotation) {
            d->maxRotation = d->minRotation < 0x7FFFFFFF ? d->minRotation + 1 : d->minRotation;
        }
        for (int j = 0; j < QEGRASS_TABLE; j++) {
            f32 angle = (f32)(QERand_Int(&seed, d->minRotation, d->maxRotation) % 360) * (QE_PI / 180.0f);
            QEGrassType::Rotation& r = d->rotations[j];
            r.sinA = sinf(angle);
            r.cosA = cosf(angle);
            r.minusCosA = -r.cosA;
            r.scale = QERand_Float(&seed, d->minScale, d->maxScale);
            const u32 sub = firstIndices[j];
            // Fixed colours are kept and use no random draw, so fixing an entry also shifts the
            // seeded values that follow.
            if (d->colours[j].w != 1.0f) {
                f32 lower[3] = {d->minColour.x, d->minColour.y, d->minColour.z};
                f32 upper[3] = {d->maxColour.x, d->maxColour.y, d->maxColour.z};
                if (d->bHasSubObjectSettings && sub < QEGRASS_SUBOBJECTS) {
                    for (int ch = 0; ch < 3; ch++) {
                        // Each limit is replaced separately, so a sub-object may have its own
                        // minimum and still share the type's maximum. A byte of 64 becomes 0.5.
                        if (d->minColourSub[sub] != (u32)QEGRASS_NO_COLOUR) {
                            lower[ch] = (f32)((d->minColourSub[sub] >> (8 * ch)) & 255) / 128.0f;
                        }
                        if (d->maxColourSub[sub] != (u32)QEGRASS_NO_COLOUR) {
                            upper[ch] = (f32)((d->maxColourSub[sub] >> (8 * ch)) & 255) / 128.0f;
                        }
                    }
                }
                f32 out[3];
                for (int ch = 0; ch < 3; ch++) {
                    // Equal limits are used as they are, without a draw.
                    out[ch] = lower[ch] == upper[ch] ? lower[ch] : QERand_Float(&seed, lower[ch], upper[ch]);
                }
                // w = 0 leaves the entry open to a new draw the next time the tables are built.
                d->colours[j] = QEVector(out[0], out[1], out[2], 0.0f);
            }
            // Drawn without the seed, so the phases stay out of the repeatable sequence and do not
            // shift the draws of later entries.
            d->swayPhases[j] = QERand_Float(0.0f, QE_TWO_PI);
            if (d->bHasSubObjectSettings && sub < QEGRASS_SUBOBJECTS) {
                d->swayScales[j] = d->movementSub[sub];
            }
            d->swayOffsets[j] = 0.0f;
        }
        d->highDetailRadiusSquared = d->highDetailRadius * d->highDetailRadius;
        f32 band = d->maxVisibleRadius - d->highDetailRadius;
        // The inverse square of the fading band's width. The default radii of 5000 and 10000 leave
        // a band of 5000 and give 1 / 25,000,000.
        d->fadeFactor = 1.0f / (band * band);
    }
}

void QEGrass_LevelDeinit() {
    const s32 chunk = QEResource::sWorkingChunkID;
    Model** p = grassModelsList.pFirst;
    while (p && *p) {
        Model* m = *p;
        // Models whose template belongs to the chunk being unloaded are dropped, as are those
        // without a template, whose chunk cannot be told.
        if (!m->pTemplate || m->pTemplate->chunkId == chunk) {
            // The first entry moves into the hole (looked at again) or,
            // when this was the first, the list starts after it.
            grassModelsList.Destroy(m);
            p = p < grassModelsList.pFirst ? grassModelsList.pFirst : p;
            continue;
        }
        p++;
    }
    for (int i = 0; i < gnGrassTypes; i++) {
        QEGrassType* t = &gpGrassTypes[i];
        // Walks the links rather than the records, so removing the head needs no special case; the
        // record after it then becomes the head. The search stops at the first match, as a chunk
        // has one record per type.
        for (QEGrassType::Data** p = &t->pData; *p; p = &(*p)->pNext) {
            if ((*p)->chunk == chunk) {
                QEGrassType::Data* d = *p;
                *p = d->pNext;
                FreeRecord(d);
                break;
            }
        }
    }
}

// ------------------------------------------------------------------ models

void QEGrass_RemoveModel(Model* model) {
    // pFirst is null while the list has no storage, so a model can be removed after the module was
    // shut down.
    if (grassModelsList.pFirst) {
        grassModelsList.Destroy(model);
    }
}

void QEGrass_AddModel(Model* model) {
    if (!gnGrassTypes || !model) {
        return;
    }
    ModelTemplate* t = model->pTemplate;
    // The grass data hangs on the template, so it is built for the first model and found ready by
    // the others.
    if (!t->pGrassData) {
        QEGrass_ProcessGrassStripData(model);
    }
    GrassModelData* data = (GrassModelData*)t->pGrassData;
    // No data after processing means the model carries no grass, and it is not listed.
    if (!data) {
        return;
    }
    // Comes before the count is raised, so a model that does not fit leaves the template's count
    // unchanged.
    if (!grassModelsList.Add(model)) {
        OSReport("grass: grassModelsList is full (%u); %s grows no grass\n", gQEDefaults.maxGrassModels,
                 model->GetName());
        return;
    }
    // Just the first counted model of a template goes on to create records; further ones use the
    // same types.
    if (++data->refCount != 1) {
        return;
    }
    const s32 chunk = QEResource::sWorkingChunkID;
    for (u32 u = 0; u < data->count; u++) {
        QEGrassType* type = &gpGrassTypes[data->Used()[u].type];
        QEGrassType* o = type;
        // Visits the type and then its overlays, which need records too. Coming back to the type
        // ends the loop, and the step limit covers a ring that leaves it out, such as A to B to C
        // and back to B.
        for (int steps = 0; o && steps <= gnGrassTypes && !(steps && o == type); o = o->pOverlay, steps++) {
            if (RecordOf(o, chunk)) {
                // Skips just the allocation: the walk goes on, since an overlay may still lack a
                // record for this chunk.
                continue;
            }
            // Zeroed, so bInitialised is false and QEGrass_LevelInit will recognise the record as
            // waiting.
            QEGrassType::Data* d = QEHeap_NewZeroedArray<QEGrassType::Data>(1);
            snprintf(d->name, sizeof(d->name), "%s", o->name);
            d->chunk = chunk;
            QEGrassType::Data** tail = &o->pData;
            // Appended at the end so that the head stays the same record: it is the source for
            // later chunks' tables and the one that QEGrass_Update moves.
            while (*tail) {
                tail = &(*tail)->pNext;
            }
            *tail = d;
        }
    }
}

// ------------------------------------------------------------------ frames

void QEGrass_Update() {
    for (int i = 0; i < gnGrassTypes; i++) {
        // The sway is advanced in the head record alone; records of further chunks behind it are
        // not touched.
        QEGrassType::Data* d = gpGrassTypes[i].pData;
        if (!d || !d->bEnabled) {
            continue;
        }
        for (int j = 0; j < QEGRASS_TABLE; j++) {
            f32& phase = d->swayPhases[j];
            // animSpeedRange spreads the speed in sixteenths over the entries, so they drift
            // apart: with speed 1 and range 0.8, entry 8 advances at 1.4 radians a second.
            phase += gUpdateTimeDelta * (d->animSpeed + d->animSpeedRange * 0.0625f * (f32)j);
            // Many turns at once (a huge speed) would take as many steps.
            phase = phase > 64.0f * QE_TWO_PI ? fmodf(phase, QE_TWO_PI) : phase;
            // Keeps the phase small, as a float that grew without limit would lose the small step
            // of each frame.
            while (phase > QE_TWO_PI) {
                phase -= QE_TWO_PI;
            }
            // A movement of 0, the default, gives an offset of 0 whatever the phase.
            d->swayOffsets[j] = d->swayScales[j] * d->movement * _table_sinf(phase);
        }
    }
}

bool QEGrass_Enable(bool bOn) {
    // The previous state is returned so that a caller can switch grass off for a while and then
    // restore it.
    bool was = QEGrass_bEnable;
    QEGrass_bEnable = bOn;
    return was;
}

void QEGrass_SetPushAwaySphere(const QEVector3& sphere, int index) {
    // An index outside the table is ignored. A sphere that was set stays until it is replaced or
    // QEGrass_LevelInit clears the table.
    if (index < 0 || index >= QEGRASS_PUSH_SPHERES) {
        return;
    }
    QEGrass_pushAwaySpheres[index] = QEVector(sphere.x, sphere.y, sphere.z, sphere.w);
}

void QEGrass_DrawStats() {}
void UpdateDebugMenus() {}
