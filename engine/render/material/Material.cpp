// Materials: definitions from global.mad, ids from MaterialID.ini, the
// shared list and the per-frame updater pass.
#include "engine/render/material/Material.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/files/FileSys.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/grass/QEGrass.h"
#include "engine/render/material/Texture.h"
#include "platform/gx.h"

QEIni Material::materialIni;
QEIni Material::materialIDIni;
Material* Material::pMaterials = nullptr;
MaterialUpdaterRecord* Material::pUpdaterList = nullptr;
u8 Material::updateEnabled = 1;
Material* Material::pCurrent = nullptr;

// A negative bias makes the hardware pick a larger mip level than it otherwise would; masked
// textures get the stronger one.
const f32 Material_MipMapBias = -1.0f;
const f32 Material_MaskedMipMapBias = -1.4f;

namespace {

// A null on either side counts as no match, so a missing word never selects a keyword.
bool Same(const char* a, const char* b) { return a && b && Str_CompareIgnoreCase(a, b) == 0; }

// A word that is a whole decimal integer.
bool AsNumber(const char* w, int* out) {
    if (!w || !*w) {
        return false;
    }
    char* end = nullptr;
    long v = strtol(w, &end, 10);
    // Anything left after the digits rejects the word: "12" gives 12, while "12a" and "1.5" fail
    // and leave *out untouched.
    if (*end) {
        return false;
    }
    *out = (int)v;
    return true;
}

void SetFlag(u32* flags, u32 bit, bool bOn) { *flags = bOn ? (*flags | bit) : (*flags & ~bit); }

// Depth test and write as the blend modes set them.
void DepthRules(Material* m, bool bWrite) {
    // Both depth flags are overwritten, so a blend line cancels zread and zwrite lines above it in
    // the section; those placed below it still count.
    m->flags &= ~MATERIAL_FLAG_NO_ZTEST;
    SetFlag(&m->flags, MATERIAL_FLAG_NO_ZWRITE, !bWrite);
}

} // namespace

// ---------------------------------------------------------------- module

void Material::InitModule() {
    DeinitModule();
    materialIni.Init("global.mad", 0, nullptr);
    InitMaterialIDs();
    pMaterials = nullptr;
    pUpdaterList = nullptr;
    pCurrent = nullptr;
    updateEnabled = 1;
    // Has to follow the loading and the resets: creating a material reads materialIni and links
    // the result at pMaterials.
    CreateBuiltIns();
    // A descriptor's "Material" (particle systems, shadows) is made here:
    // without these its props would draw untextured and unblended.
    gQEPropGeometry.pCreateMaterial = [](const char* name) { return Material::Create(name); };
    gQEPropGeometry.pDestroyMaterial = [](Material* m) { m->Destroy(); };
}

void Material::DeinitModule() {
    while (pMaterials) {
        Material* m = pMaterials;
        m->refCount = 1;
        m->Destroy();
    }
    while (pUpdaterList) {
        pUpdaterList->pMaterial->DestroyUpdaters();
    }
    materialIni.Deinit();
    materialIDIni.Deinit();
    pCurrent = nullptr;
    pAlphaFogMaterial = nullptr;
}

void Material::InitMaterialIDs() {
    materialIDIni.Deinit();
    materialIDIni.Init("MaterialID.ini", 1, nullptr);
}

// New materials go to the head, so Find meets the newest one first.
void Material::AddToList(Material* m) {
    m->pPrev = nullptr;
    m->pNext = pMaterials;
    if (pMaterials) {
        pMaterials->pPrev = m;
    }
    pMaterials = m;
}

void Material::RemoveFromList(Material* m) {
    if (m->pPrev) {
        m->pPrev->pNext = m->pNext;
    } else if (pMaterials == m) {
        pMaterials = m->pNext;
    }
    if (m->pNext) {
        m->pNext->pPrev = m->pPrev;
    }
    // With both links cleared, a second call for the same material changes nothing: it has no
    // neighbours and is no longer the head.
    m->pNext = m->pPrev = nullptr;
}

void Material::AttemptToLockInTextureCache() { Texture::bLockRequest = 1; }

// -------------------------------------------------------------- creation

Material* Material::Find(const char* name) {
    if (!name) {
        return nullptr;
    }
    for (Material* m = pMaterials; m; m = m->pNext) {
        // A name match is not enough: a material whose chunk is not available is passed over, so
        // the list can hold several entries of one name from different chunks.
        if (QEResource_NameEquals(m->name, name) && QEResource_IsAvailable(m->chunkId)) {
            return m;
        }
    }
    return nullptr;
}

Material* Material::Create(const char* name) {
    Material* m = Find(name);
    if (m) {
        // Each Create, shared or new, has to be paired with one Destroy.
        m->refCount++;
        return m;
    }
    const char* texName = nullptr;
    m = CreateListed(name, &texName);
    Texture::filterType = m->filter;
    // A texture that is neither loaded nor on disk is not an error: the material is still
    // returned, with pTexture null.
    if (texName && (Texture::Find(texName) || FileSys_Exists(Str_Printf("%s.tex", texName), nullptr))) {
        f32 bias = gQEDefaults.mipMapBias;
        // The bias is handed over through the shared defaults, so the old value is saved and put
        // back after Texture::Create; otherwise it would carry over to textures created later.
        gQEDefaults.mipMapBias = (m->flags & MATERIAL_FLAG_MASKED) ? Material_MaskedMipMapBias : Material_MipMapBias;
        m->pTexture = Texture::Create(texName);
        gQEDefaults.mipMapBias = bias;
    }
    if (m->pTexture) {
        // The wrap mode is written into the texture's own GX object, not kept per material, so it
        // can only be set once the texture exists.
        GXInitTexObjWrapMode(&m->pTexture->texObj, (m->flags & MATERIAL_FLAG_CLAMP_U) ? GX_CLAMP : GX_REPEAT,
                             (m->flags & MATERIAL_FLAG_CLAMP_V) ? GX_CLAMP : GX_REPEAT);
    }
    return m;
}

Material* Material::CreateListed(const char* name, const char** texName) {
    Material* m = QE_NEW Material;
    // Wipes the whole object, which works only while Material has no virtual methods: a virtual
    // table pointer would be lost here.
    memset((void*)m, 0, sizeof(*m));
    AddToList(m);
    m->refCount = 1;
    // Set before the definitions are read, as Find checks the chunk and may already run for an
    // overlay.
    m->chunkId = QEResource_WorkingChunk();
    const char* t = m->InitFromMatDefs(name);
    if (texName) {
        *texName = t;
    }
    return m;
}

void Material::Destroy() {
    // Only the last reference goes further; earlier calls just count down.
    if (--refCount > 0) {
        return;
    }
    if (pOverlay) {
        pOverlay->Destroy();
        pOverlay = nullptr;
    }
    if (pTexture) {
        pTexture->Destroy();
        pTexture = nullptr;
    }
    if (pAlias) {
        pAlias->Destroy();
        pAlias = nullptr;
    }
    // The updater record holds a bare pointer to this material and Update follows it every frame,
    // so the record has to go before the memory does.
    DestroyUpdaters();
    RemoveFromList(this);
    if (pCurrent == this) {
        pCurrent = nullptr;
    }
    delete this;
}

void Material::DestroyUpdaters() {
    // Walks the links themselves rather than the records, so unlinking the head needs no special
    // case. A material has at most one record, hence the return after the first match.
    for (MaterialUpdaterRecord** p = &pUpdaterList; *p; p = &(*p)->pNext) {
        MaterialUpdaterRecord* r = *p;
        if (r->pMaterial != this) {
            continue;
        }
        *p = r->pNext;
        for (MaterialUpdater* u = r->pFirst; u;) {
            // Read before the delete, as the link is part of the updater being freed.
            MaterialUpdater* next = u->pNext;
            delete u;
            u = next;
        }
        delete r;
        return;
    }
}

// ----------------------------------------------------------- definitions

const char* Material::InitFromMatDefs(const char* matName) {
    const u32* d = gQEDefaults.materialDefaults; // filter, type, flags, blend
    type = (s32)d[1];
    // The default flags lose their cull bits, so a material starts at MATERIAL_CULL_DEFAULT
    // whatever the defaults hold there.
    flags = d[2] & ~MATERIAL_CULL_MASK;
    blend = (s32)d[3];
    filter = (s32)d[0];
    idMask = 0;
    effect = MATERIAL_EFFECT_NONE;
    effectParam = 0;
    mipBias = 0.0f;
    colour[0] = colour[1] = colour[2] = colour[3] = 1.0f;
    alphaRef = 0.0f;
    pOverlay = nullptr;
    uvMatrix.SetIdentity();
    pAlias = nullptr;
    pTexture = nullptr;
    int i = 0;
    // Keeps at most 31 characters plus the terminator; a null name gives an empty one. The
    // shortened name is also what the section lookup below uses.
    for (; matName && matName[i] && i < MATERIAL_NAME_LENGTH - 1; i++) {
        name[i] = matName[i];
    }
    name[i] = 0;

    const char* overlayName = nullptr;
    const char* aliasName = nullptr;
    MaterialUpdater* first = nullptr;
    // Points at the link where the next updater goes, so updaters stay in file order. That order
    // matters because their matrices are multiplied one after another.
    MaterialUpdater** tail = &first;
    QEIniLine* line = materialIni.GetLineCount() > 0 ? materialIni.GotoLine(name, nullptr) : nullptr;
    for (bool bFirst = true; line; line = materialIni.GetNextLine(line), bFirst = false) {
        // The first line is the material's own section header, so only a later section name ends
        // the loop. Without a section the loop never runs and the defaults stand.
        if (!bFirst && line->GetSectionName()) {
            break;
        }
        if (line->GetFieldName()) {
            ApplyLine(line, &tail, &overlayName, &aliasName);
        }
    }
    // Waits until all lines are read, so with several overlay keys the last one wins. The
    // reference taken by Create is given back in Destroy.
    if (overlayName) {
        pOverlay = Create(overlayName);
    }
    // Materials without updaters get no record, so the per-frame pass never visits them.
    if (first) {
        MaterialUpdaterRecord* r = QE_NEW MaterialUpdaterRecord;
        r->pMaterial = this;
        r->pFirst = first;
        r->pNext = pUpdaterList;
        pUpdaterList = r;
    }
    static char texName[MATERIAL_NAME_LENGTH + 1];
    // Has to come after the overlay's Create, which runs this same function and fills the same
    // static buffer. The caller must use the returned name before another material is created.
    snprintf(texName, sizeof(texName), "%s", aliasName ? aliasName : name);
    // Collision-only materials: the prefix is tested as written.
    if (texName[0] == 'C' && texName[1] == 'M' && texName[2] == '_') {
        // The test sees the alias when there is one: a material CM_wall with alias stone loads
        // stone and stays visible, while one aliased to CM_wall becomes invisible. Returning null
        // makes Create skip the texture.
        flags |= MATERIAL_FLAG_INVISIBLE;
        return nullptr;
    }
    return texName;
}

namespace {

// A line of a material's section with its first word read the ways the
// keys want it, and where the names it gives go.
struct MaterialLine {
    QEIniLine* line;
    const char* w0;
    bool bNum; // w0 is a whole number: n
    int n;
    bool bFlag; // w0 is there as a flag: flag
    int flag;
    const char** overlayName;
    const char** aliasName;
};

void Warn(const char* text) { Material::materialIni.Warning(text); }

// The file's numbers differ from the stored constants: 0 is opaque, 1 additive, 2 subtractive, 5
// alpha and 6 blend. So "blend 5" stores MATERIAL_BLEND_ALPHA (2), turns depth writes off and
// draws both sides. Every mode but opaque also sets culling to none, replacing a doublesided or
// cullmode line above it.
void ReadBlend(Material* m, const MaterialLine& l, u32) {
    const char* w0 = l.w0;
    const bool bNum = l.bNum;
    const int n = l.n;
    if (!w0) {
        Warn("Missing blend value!");
    } else if (bNum ? n == 0 : Same(w0, "opaque")) {
        m->blend = MATERIAL_BLEND_OPAQUE;
        DepthRules(m, true);
    } else if (bNum ? n == 6 : Same(w0, "blend")) {
        m->blend = MATERIAL_BLEND_BLEND;
        DepthRules(m, true);
        m->SetCullMode(MATERIAL_CULL_NONE);
    } else if (bNum ? (n == 5 || n == 1 || n == 2)
                    : (Same(w0, "alpha") || Same(w0, "additive") || Same(w0, "subtractive"))) {
        bool bAlpha = bNum ? n == 5 : Same(w0, "alpha");
        bool bAdd = bNum ? n == 1 : Same(w0, "additive");
        m->blend = bAlpha ? MATERIAL_BLEND_ALPHA : (bAdd ? MATERIAL_BLEND_ADDITIVE : MATERIAL_BLEND_SUBTRACTIVE);
        DepthRules(m, false);
        m->SetCullMode(MATERIAL_CULL_NONE);
    } else {
        Warn(bNum ? Str_Printf("Bad blend type %d", n) : Str_Printf("Unknown blend mode %s", w0));
    }
}

void ReadType(Material* m, const MaterialLine& l, u32) {
    static const char* const kTypes[] = {"decal", "edgefadeout", "envmap", "prelit", "alphaFog"};
    // Paired by position with kTypes; "envmap" here means the sphere map. Only words are accepted,
    // so a number ends in the warning.
    static const int kValues[] = {0, 1, 2, 3, 5};
    if (!l.w0) {
        Warn("Missing type value!");
        return;
    }
    for (int i = 0; i < 5; i++) {
        if (Same(l.w0, kTypes[i])) {
            m->type = kValues[i];
            return;
        }
    }
    Warn(Str_Printf("Unknown type mode %s", l.w0));
}

void ReadEnvmap(Material* m, const MaterialLine& l, u32) {
    static const char* const kMaps[] = {"sphere", "screen", "reflection", "spherelit"};
    static const int kValues[] = {MATERIAL_TYPE_ENVMAP_SPHERE, MATERIAL_TYPE_ENVMAP_SCREEN,
                                  MATERIAL_TYPE_ENVMAP_REFLECTION, MATERIAL_TYPE_ENVMAP_SPHERELIT};
    if (!l.w0) {
        Warn(Str_Printf("%s is missing envmap type value! (defaulting to sphere env map)", m->name));
        m->type = MATERIAL_TYPE_ENVMAP_SPHERE;
    } else if (l.bNum) {
        // Numbers count from 1 in the order of kMaps: 2 gives kValues[1], the screen map. 0 leaves
        // the type as it was, without a warning.
        if (l.n >= 1 && l.n <= 4) {
            m->type = kValues[l.n - 1];
        } else if (l.n != 0) {
            Warn(Str_Printf("Bad envmap type %d", l.n));
        }
    } else {
        for (int i = 0; i < 4; i++) {
            if (Same(l.w0, kMaps[i])) {
                m->type = kValues[i];
                return;
            }
        }
        Warn(Str_Printf("Unknown envmap type %s", l.w0));
    }
}

void ReadPrelit(Material* m, const MaterialLine& l, u32) {
    if (!l.w0) {
        Warn("Missing prelit value!");
    } else if (l.bFlag && l.flag == 1) {
        m->type = MATERIAL_TYPE_PRELIT;
    }
}

void ReadAmbient(Material* m, const MaterialLine& l, u32) {
    // Just the sign matters: any first value above zero makes the material prelit, and the amount
    // itself is not kept.
    if (l.line->GetFloat(0) > 0.0f) {
        m->type = MATERIAL_TYPE_PRELIT;
    }
}

// Stores a pointer to the line's word, not a copy; InitFromMatDefs uses it while the ini is still
// loaded.
void ReadAlias(Material*, const MaterialLine& l, u32) {
    if (!l.w0) {
        Warn("Missing alias");
    } else {
        *l.aliasName = l.w0;
    }
}

void ReadOverlay(Material*, const MaterialLine& l, u32) {
    if (!l.w0) {
        Warn("Missing overlay name");
    } else {
        *l.overlayName = l.w0;
    }
}

// An on/off key for the flag bits given.
void ReadFlagBits(Material* m, const MaterialLine& l, u32 bits) {
    if (!l.bFlag) {
        Warn("Bad data");
        return;
    }
    // bits may hold several flags that switch together: "address 1" clamps both U and V.
    SetFlag(&m->flags, bits, l.flag != 0);
}

void ReadDoubleSided(Material* m, const MaterialLine& l, u32) {
    if (!l.bFlag) {
        Warn("Bad data");
        return;
    }
    // Off asks for back-face culling explicitly instead of returning to the default mode.
    m->SetCullMode(l.flag ? MATERIAL_CULL_NONE : MATERIAL_CULL_BACK);
}

void ReadCullMode(Material* m, const MaterialLine& l, u32) {
    static const char* const kModes[] = {"default", "none", "back", "front"};
    for (int i = 0; i < 4; i++) {
        if (Same(l.w0, kModes[i])) {
            // The position in kModes is the MATERIAL_CULL value itself, so the two must keep the
            // same order. An unknown or missing word changes nothing.
            m->SetCullMode(i);
        }
    }
}

void ReadMipBias(Material* m, const MaterialLine& l, u32) {
    if (!l.line->AsFloat(0, &m->mipBias)) {
        Warn("Missing mip bias");
    }
}

void ReadId(Material* m, const MaterialLine& l, u32) {
    // LoadMaterialID works on an int, so the mask goes through a signed copy. A second id line
    // replaces the first instead of adding to it.
    int mask = (int)m->idMask;
    Material::LoadMaterialID(l.line, "id", &mask);
    m->idMask = (u32)mask;
}

void ReadClampUV(Material* m, const MaterialLine& l, u32) {
    int u = 0, v = 0;
    // The axes are read separately: a word that is not a flag leaves its own axis unchanged and
    // does not stop the other.
    if (l.line->AsFlag(0, &u)) {
        SetFlag(&m->flags, MATERIAL_FLAG_CLAMP_U, u != 0);
    }
    if (l.line->AsFlag(1, &v)) {
        SetFlag(&m->flags, MATERIAL_FLAG_CLAMP_V, v != 0);
    }
}

void ReadEffect(Material* m, const MaterialLine& l, u32) {
    if (Same(l.w0, "grass")) {
        m->effect = MATERIAL_EFFECT_GRASS;
        m->effectParam = QEGrass_GetGrassTypeId(l.line->GetString(1));
    }
}

void ReadMasked(Material* m, const MaterialLine& l, u32) {
    // On also sets two-sided drawing and the default alpha reference, so an aref line counts only
    // when it comes after this one. Off clears the masked bit alone and leaves culling and
    // reference as they are.
    if (l.bFlag && l.flag) {
        m->SetCullMode(MATERIAL_CULL_NONE);
        m->flags |= MATERIAL_FLAG_MASKED | MATERIAL_FLAG_DEFAULT_AREF;
        m->alphaRef = gQEDefaults.maskedAlphaRef;
    } else if (l.bFlag) {
        m->flags &= ~MATERIAL_FLAG_MASKED;
    }
}

void ReadColor(Material* m, const MaterialLine& l, u32) {
    QEVector4 c;
    // When the four values cannot be read, the colour keeps its earlier value, white by default.
    if (l.line->AsVector4(0, &c)) {
        m->colour[0] = c.x;
        m->colour[1] = c.y;
        m->colour[2] = c.z;
        m->colour[3] = c.w;
    }
}

void ReadAlphaRef(Material* m, const MaterialLine& l, u32) {
    if (l.line->AsFloat(0, &m->alphaRef)) {
        // An explicit reference drops the mark that says the default one is in use.
        m->flags &= ~MATERIAL_FLAG_DEFAULT_AREF;
    }
}

// A depth key: 0 sets the "no" bit given, any other number clears it.
void ReadDepth(Material* m, const MaterialLine& l, u32 noBit) {
    if (!l.bNum) {
        Warn("Missing on/off");
        return;
    }
    SetFlag(&m->flags, noBit, l.n == 0);
}

void ReadFilter(Material* m, const MaterialLine& l, u32) {
    if (!l.w0) {
        Warn("Missing filter value!");
    } else if (l.bNum ? l.n == 0 : Same(l.w0, "none")) {
        m->flags |= MATERIAL_FLAG_NOFILTER;
    } else {
        Warn(l.bNum ? Str_Printf("Bad filter type %d", l.n) : Str_Printf("Unknown filter type %s", l.w0));
    }
}

void ReadFilterGC(Material* m, const MaterialLine& l, u32) {
    if (!l.w0) {
        Warn("Missing filter value!");
    } else if (l.bNum && (l.n == 0 || l.n == 1 || l.n == 5)) {
        // The file's 5 is stored as 2, while 0 and 1 are stored as they are. Create later passes
        // the result to Texture::filterType.
        m->filter = l.n == 5 ? 2 : l.n;
    } else {
        Warn(l.bNum ? Str_Printf("Bad filter type %d", l.n) : Str_Printf("Unknown filter type %s", l.w0));
    }
}

struct MaterialKey {
    const char* field;
    void (*read)(Material* m, const MaterialLine& line, u32 bits);
    u32 bits; // the flag bits of an on/off key
};

// ApplyLine takes the first row whose field matches, so a new key needs only a reader and a row
// here. The last column reaches the reader as bits, and is 0 where the reader ignores it.
const MaterialKey kKeys[] = {
    {"blend", ReadBlend, 0},
    {"type", ReadType, 0},
    {"envmap", ReadEnvmap, 0},
    {"prelit", ReadPrelit, 0},
    {"ambient", ReadAmbient, 0},
    {"alias", ReadAlias, 0},
    {"overlay", ReadOverlay, 0},
    {"invisible", ReadFlagBits, MATERIAL_FLAG_INVISIBLE},
    {"nocollide", ReadFlagBits, MATERIAL_FLAG_NOCOLLIDE},
    {"ignoremodelcolor", ReadFlagBits, MATERIAL_FLAG_IGNORE_MODEL_COLOR},
    {"address", ReadFlagBits, MATERIAL_FLAG_CLAMP_U | MATERIAL_FLAG_CLAMP_V},
    {"doublesided", ReadDoubleSided, 0},
    {"cullmode", ReadCullMode, 0},
    {"mipBias", ReadMipBias, 0},
    {"id", ReadId, 0},
    {"clampUV", ReadClampUV, 0},
    {"effect", ReadEffect, 0},
    {"masked", ReadMasked, 0},
    {"color", ReadColor, 0},
    {"aref", ReadAlphaRef, 0},
    {"zread", ReadDepth, MATERIAL_FLAG_NO_ZTEST},
    {"zwrite", ReadDepth, MATERIAL_FLAG_NO_ZWRITE},
    {"filter", ReadFilter, 0},
    {"filter_gc", ReadFilterGC, 0},
};

// Gives every updater class a creator of the same signature, so the table below can hold plain
// function pointers.
template <class T>
MaterialUpdater* NewUpdater() {
    return QE_NEW T;
}

// The keys that add a texture animator, in the material's order.
struct MaterialUpdaterKey {
    const char* field;
    MaterialUpdater* (*create)();
};

const MaterialUpdaterKey kUpdaterKeys[] = {
    {"animate", NewUpdater<MaterialUpdater_Animate>},
    {"scroll", NewUpdater<MaterialUpdater_Scroll>},
    {"sinscroll", NewUpdater<MaterialUpdater_SinScroll>},
    {"rotate", NewUpdater<MaterialUpdater_Rotate>},
    {"sinrotate", NewUpdater<MaterialUpdater_SinRotate>},
    {"colorpulse", NewUpdater<MaterialUpdater_ColorPulse>},
};

} // namespace

void Material::ApplyLine(QEIniLine* line, MaterialUpdater*** tail, const char** overlayName,
                         const char** aliasName) {
    // The first word is read once as text, number and flag; each reader picks the form it needs.
    // The two name pointers let the alias and overlay readers pass results back to
    // InitFromMatDefs.
    MaterialLine l = {line, line->GetString(0), false, 0, false, 0, overlayName, aliasName};
    l.bNum = AsNumber(l.w0, &l.n);
    l.bFlag = line->AsFlag(0, &l.flag);
    for (const MaterialKey& key : kKeys) {
        if (line->IsField(key.field)) {
            key.read(this, l, key.bits);
            return;
        }
    }
    for (const MaterialUpdaterKey& key : kUpdaterKeys) {
        if (line->IsField(key.field)) {
            // The updater reads its own words in Init, is hooked onto the chain's end, and tail
            // moves to its pNext, ready for the next one.
            MaterialUpdater* updater = key.create();
            updater->Init(line);
            **tail = updater;
            *tail = &updater->pNext;
            return;
        }
    }
    materialIni.Warning(Str_Printf("Unknown field name : %s", line->GetFieldName()));
}

// ------------------------------------------------------------------- ids

bool Material::LoadMaterialID(QEIniLine* line, const char* field, int* out) {
    if (!line || !line->IsField(field)) {
        return false;
    }
    // A non-zero number is the finished mask, not a bit index: "id 6" means bits 1 and 2. Names,
    // and also a 0, go on to the loop below.
    int first = line->GetInt(0);
    if (first != 0) {
        *out = first;
        return true;
    }
    u32 mask = 0;
    for (int i = 0; i < line->wordCount; i++) {
        // Names without a definition add no bits, so one unknown word does not spoil the others.
        mask |= (u32)GetMaterialIDMask(line->GetString(i));
    }
    *out = (int)mask;
    return true;
}

int Material::GetMaterialIDMask(const char* idName) {
    if (!idName) {
        return 0;
    }
    char key[80];
    snprintf(key, sizeof(key), "MID_%s", idName);
    if (Same(key, "MID_NONE") || materialIDIni.GetLineCount() == 0) {
        return 0;
    }
    for (QEIniLine* l = materialIDIni.GetFirstLine(); l; l = materialIDIni.GetNextLine(l)) {
        // Needs a #define line with at least two words, the name and its value; the first match
        // decides, even when its value gives no bit.
        if (!l->IsField("#define") || l->wordCount < 2 || !Same(l->GetString(0), key)) {
            continue;
        }
        const char* value = l->GetString(1);
        // Skips six characters of the value and reads the bit number behind them: a 7 there gives
        // 1 << 7, or 0x80. A value of six characters or fewer yields -1 and so no bit.
        int n = strlen(value) > 6 ? atoi(value + 6) : -1;
        // Unsigned: bit 31 is a valid id.
        return (n >= 0 && n <= 31) ? (int)(1u << n) : 0;
    }
    return 0;
}

// ---------------------------------------------------------------- others

void Material::SetTextureAlias(Texture* texture) {
    // The material's own texture needs no alias, so asking for it clears the current one, just as
    // null does.
    if (texture == pTexture) {
        texture = nullptr;
    }
    if (texture) {
        // The new reference is taken before the old alias is released; setting the same alias
        // again could otherwise free the texture in between.
        texture->refCount++;
    }
    if (pAlias) {
        pAlias->Destroy();
    }
    pAlias = texture;
    // Use skips its work for a material that is already current, so this flag is what makes the
    // change take effect.
    flags |= MATERIAL_FLAG_SETUP_PENDING;
}

void Material::SetTextureAlias(Material* other) {
    if (other) {
        // Takes the texture the other material really shows, its alias first. If it has neither,
        // this material's alias is cleared.
        SetTextureAlias(other->pAlias ? other->pAlias : other->pTexture);
    }
}

int Material::GetWidth() {
    Texture* t = pAlias ? pAlias : pTexture;
    // The alias is measured when there is one; a material without any texture reports 0.
    return t ? t->width : 0;
}

void Material::ScrollUVOffset(float du, float dv) {
    f32* off[2] = {&uvMatrix.m[12], &uvMatrix.m[13]};
    f32 d[2] = {du, dv};
    for (int i = 0; i < 2; i++) {
        f32 v = *off[i] + d[i];
        // One wrap is enough for steps smaller than a whole texture: 0.9 + 0.3 gives 1.2 and ends
        // at 0.2, and 0.1 - 0.3 ends at 0.8.
        if (v < 0.0f) {
            v += 1.0f;
        } else if (v >= 1.0f) {
            v -= 1.0f;
        }
        *off[i] = v;
    }
}

void Material::Update() {
    if (!updateEnabled) {
        return;
    }
    for (MaterialUpdaterRecord* r = pUpdaterList; r; r = r->pNext) {
        // Updaters multiply onto the matrix, so it has to start afresh each frame or their
        // movement would pile up. For a material with updaters this also discards offsets set by
        // ScrollUVOffset.
        r->pMaterial->uvMatrix.SetIdentity();
        for (MaterialUpdater* u = r->pFirst; u; u = u->pNext) {
            u->Update(r->pMaterial);
        }
    }
}

void Material::ReloadGuts() {
    if (pOverlay) {
        // Goes down the overlay chain, so the textures of overlays of overlays are reloaded too.
        pOverlay->ReloadGuts();
    }
    if (pTexture) {
        pTexture->ReloadGuts();
    }
    if (pAlias) {
        pAlias->ReloadGuts();
    }
}

// Every channel is 128, which stands for 1.0, so drawing starts untinted.
u32 QEMaterial_MixedColor = 0x80808080;
