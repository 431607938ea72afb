// Materials: definitions from global.mad, ids from MaterialID.ini, the
// shared list and the per-frame updater pass.
#include "engine/render/Material.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/FileSys.h"
#include "engine/core/QEProp.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/QEGrass.h"
#include "engine/render/Texture.h"
#include "platform/gx.h"

QEIni Material::materialIni;
QEIni Material::materialIDIni;
// Head of a doubly linked list with the newest material first; AddToList and RemoveFromList keep
// it.
Material* Material::pMaterials = nullptr;
// Singly linked, with one record for each material whose definition has updater lines; the record
// owns its chain of updaters.
MaterialUpdaterRecord* Material::pUpdaterList = nullptr;
u8 Material::updateEnabled = 1;
Material* Material::pCurrent = nullptr;

// Create puts one of these two in gQEDefaults.mipMapBias while it makes a texture. Negative values
// favour the larger mip levels, and masked materials lean further that way.
const f32 Material_MipMapBias = -1.0f;
const f32 Material_MaskedMipMapBias = -1.4f;

namespace {

// A null on either side counts as different, so a missing word in a definition line matches no
// keyword.
bool Same(const char* a, const char* b) { return a && b && Str_CompareIgnoreCase(a, b) == 0; }

// A word that is a whole decimal integer.
bool AsNumber(const char* w, int* out) {
    // An empty string has to be turned away here: strtol would stop at once on the terminator and
    // the test below would take it for a number.
    if (!w || !*w) {
        return false;
    }
    char* end = nullptr;
    long v = strtol(w, &end, 10);
    // Text left over after the digits means it is not a number: "12" gives 12, while "12a" and
    // "1.5" fail and leave out unchanged.
    if (*end) {
        return false;
    }
    *out = (int)v;
    return true;
}

void SetFlag(u32* flags, u32 bit, bool bOn) { *flags = bOn ? (*flags | bit) : (*flags & ~bit); }

// Depth test and write as the blend modes set them.
void DepthRules(Material* m, bool bWrite) {
    // The depth test is switched back on whichever blend mode is set, so a blend line undoes a
    // "zread 0" that stands above it.
    m->flags &= ~MATERIAL_FLAG_NO_ZTEST;
    SetFlag(&m->flags, MATERIAL_FLAG_NO_ZWRITE, !bWrite);
}

} // namespace

// ---------------------------------------------------------------- module

void Material::InitModule() {
    // Clearing first lets the module be started again. The definitions and ids are loaded before
    // any material is made, because InitFromMatDefs reads both, and the built-ins come after the
    // list is reset, or they would drop out of it.
    DeinitModule();
    materialIni.Init("global.mad", 0, nullptr);
    InitMaterialIDs();
    pMaterials = nullptr;
    pUpdaterList = nullptr;
    pCurrent = nullptr;
    updateEnabled = 1;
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

// Inserts at the head, so of two usable materials with the same name Find returns the newer one.
void Material::AddToList(Material* m) {
    m->pPrev = nullptr;
    m->pNext = pMaterials;
    if (pMaterials) {
        pMaterials->pPrev = m;
    }
    pMaterials = m;
}

// Relinks both neighbours, or moves the head when m is first. Clearing the links afterwards means
// that a second call for the same material changes nothing.
void Material::RemoveFromList(Material* m) {
    if (m->pPrev) {
        m->pPrev->pNext = m->pNext;
    } else if (pMaterials == m) {
        pMaterials = m->pNext;
    }
    if (m->pNext) {
        m->pNext->pPrev = m->pPrev;
    }
    m->pNext = m->pPrev = nullptr;
}

void Material::AttemptToLockInTextureCache() { Texture::bLockRequest = 1; }

// -------------------------------------------------------------- creation

Material* Material::Find(const char* name) {
    if (!name) {
        return nullptr;
    }
    for (Material* m = pMaterials; m; m = m->pNext) {
        // A name match is not enough: the resource chunk the material was made in must be
        // available too. Otherwise the search goes on, and Create may make a second material of
        // the same name.
        if (QEResource_NameEquals(m->name, name) && QEResource_IsAvailable(m->chunkId)) {
            return m;
        }
    }
    return nullptr;
}

// Returns a shared material with one more reference, or builds a new one. The definition is read
// first because it decides the texture name, the filter and the flags that the texture set-up
// below depends on. Each call needs a matching Destroy.
Material* Material::Create(const char* name) {
    Material* m = Find(name);
    if (m) {
        m->refCount++;
        return m;
    }
    const char* texName = nullptr;
    m = CreateListed(name, &texName);
    Texture::filterType = m->filter;
    // The texture is created only if it is already loaded or its .tex file exists. Otherwise
    // pTexture stays null and the material is still returned. A collision-only material has no
    // texName and skips this.
    if (texName && (Texture::Find(texName) || FileSys_Exists(Str_Printf("%s.tex", texName), nullptr))) {
        // The bias is passed to Texture::Create through the global default, so the old value is
        // put back afterwards and does not leak into textures made elsewhere.
        f32 bias = gQEDefaults.mipMapBias;
        gQEDefaults.mipMapBias = (m->flags & MATERIAL_FLAG_MASKED) ? Material_MaskedMipMapBias : Material_MipMapBias;
        m->pTexture = Texture::Create(texName);
        gQEDefaults.mipMapBias = bias;
    }
    if (m->pTexture) {
        // Wrapping is a property of the GX texture object, so the clamp flags from the definition
        // are written there, for each axis separately.
        GXInitTexObjWrapMode(&m->pTexture->texObj, (m->flags & MATERIAL_FLAG_CLAMP_U) ? GX_CLAMP : GX_REPEAT,
                             (m->flags & MATERIAL_FLAG_CLAMP_V) ? GX_CLAMP : GX_REPEAT);
    }
    return m;
}

Material* Material::CreateListed(const char* name, const char** texName) {
    Material* m = QE_NEW Material;
    // Wipes the whole object, so the list links, the reference count and the chunk id must be set
    // after it.
    memset((void*)m, 0, sizeof(*m));
    AddToList(m);
    m->refCount = 1;
    m->chunkId = QEResource_WorkingChunk();
    const char* t = m->InitFromMatDefs(name);
    if (texName) {
        *texName = t;
    }
    return m;
}

// Drops one reference; only the last one frees the material. It then gives back its references to
// the overlay, texture and alias, and removes its updaters and list entry before the delete, so
// that Update and Find cannot reach freed memory.
void Material::Destroy() {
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
    DestroyUpdaters();
    RemoveFromList(this);
    if (pCurrent == this) {
        pCurrent = nullptr;
    }
    delete this;
}

void Material::DestroyUpdaters() {
    // Walks with a pointer to the link itself, so the first record is unhooked in the same way as
    // a later one. The search stops at the first match because InitFromMatDefs adds at most one
    // record for a material.
    for (MaterialUpdaterRecord** p = &pUpdaterList; *p; p = &(*p)->pNext) {
        MaterialUpdaterRecord* r = *p;
        if (r->pMaterial != this) {
            continue;
        }
        *p = r->pNext;
        for (MaterialUpdater* u = r->pFirst; u;) {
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
    // Sets the defaults first and then lets the lines of the material's section override them, so
    // a name without a section still gives a usable material. The cull bits are stripped from the
    // default flags and come from the definition lines.
    const u32* d = gQEDefaults.materialDefaults; // filter, type, flags, blend
    type = (s32)d[1];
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
    // Longer names are cut to MATERIAL_NAME_LENGTH - 1 characters, and null gives an empty name.
    // The section lookup below uses the cut name.
    for (; matName && matName[i] && i < MATERIAL_NAME_LENGTH - 1; i++) {
        name[i] = matName[i];
    }
    name[i] = 0;

    const char* overlayName = nullptr;
    const char* aliasName = nullptr;
    MaterialUpdater* first = nullptr;
    // Points at the link where the next updater goes. ApplyLine moves it on, so the updaters keep
    // the order of their lines.
    MaterialUpdater** tail = &first;
    QEIniLine* line = materialIni.GetLineCount() > 0 ? materialIni.GotoLine(name, nullptr) : nullptr;
    for (bool bFirst = true; line; line = materialIni.GetNextLine(line), bFirst = false) {
        // The first line is the material's own section header and must be let through; the next
        // line with a section name belongs to another material and ends the loop.
        if (!bFirst && line->GetSectionName()) {
            break;
        }
        if (line->GetFieldName()) {
            ApplyLine(line, &tail, &overlayName, &aliasName);
        }
    }
    // Create can come back into this function for the overlay. It has to run before texName is
    // filled, because that buffer is static and the nested call would overwrite it.
    if (overlayName) {
        pOverlay = Create(overlayName);
    }
    if (first) {
        MaterialUpdaterRecord* r = QE_NEW MaterialUpdaterRecord;
        r->pMaterial = this;
        r->pFirst = first;
        r->pNext = pUpdaterList;
        pUpdaterList = r;
    }
    static char texName[MATERIAL_NAME_LENGTH + 1];
    // An alias in the definition replaces the material's name as the texture name. The returned
    // pointer is good only until the next call of this function.
    snprintf(texName, sizeof(texName), "%s", aliasName ? aliasName : name);
    // Collision-only materials: the prefix is tested as written.
    if (texName[0] == 'C' && texName[1] == 'M' && texName[2] == '_') {
        flags |= MATERIAL_FLAG_INVISIBLE;
        return nullptr;
    }
    return texName;
}

// Applies one definition line to the material. Lines take effect in file order and a later one
// wins: "zwrite 1" below "blend additive" turns depth writing on again, while above it the blend
// line switches it off. Many keywords can be given as a word or a number, which is why the first
// word is parsed both ways up front. Alias and overlay names are only handed back, for
// InitFromMatDefs to use once the section is read.
void Material::ApplyLine(QEIniLine* line, MaterialUpdater*** tail, const char** overlayName,
                         const char** aliasName) {
    QEIni* ini = &materialIni;
    const char* w0 = line->GetString(0);
    int n = 0;
    bool bNum = AsNumber(w0, &n);
    int flag = 0;
    bool bFlag = line->AsFlag(0, &flag);
    MaterialUpdater* updater = nullptr;

    if (line->IsField("blend")) {
        if (!w0) {
            ini->Warning("Missing blend value!");
        } else if (bNum ? n == 0 : Same(w0, "opaque")) {
            blend = MATERIAL_BLEND_OPAQUE;
            DepthRules(this, true);
        } else if (bNum ? n == 6 : Same(w0, "blend")) {
            // Number 6 or "blend" still writes depth, unlike alpha, additive and subtractive
            // below, but like them it draws both sides.
            blend = MATERIAL_BLEND_BLEND;
            DepthRules(this, true);
            SetCullMode(MATERIAL_CULL_NONE);
        } else if (bNum ? (n == 5 || n == 1 || n == 2)
                        : (Same(w0, "alpha") || Same(w0, "additive") || Same(w0, "subtractive"))) {
            // Only 5, 1 and 2 or their three words get here, so whatever is neither alpha nor
            // additive must be subtractive. "blend 2" gives MATERIAL_BLEND_SUBTRACTIVE with depth
            // writing off.
            bool bAlpha = bNum ? n == 5 : Same(w0, "alpha");
            bool bAdd = bNum ? n == 1 : Same(w0, "additive");
            blend = bAlpha ? MATERIAL_BLEND_ALPHA : (bAdd ? MATERIAL_BLEND_ADDITIVE : MATERIAL_BLEND_SUBTRACTIVE);
            DepthRules(this, false);
            SetCullMode(MATERIAL_CULL_NONE);
        } else {
            ini->Warning(bNum ? Str_Printf("Bad blend type %d", n) : Str_Printf("Unknown blend mode %s", w0));
        }
    } else if (line->IsField("type")) {
        static const char* const kTypes[] = {"decal", "edgefadeout", "envmap", "prelit", "alphaFog"};
        // Runs parallel to kTypes, and the values are not consecutive: "alphaFog" at index 4 gives
        // type 5. This field takes names only, so a number ends in the warning.
        static const int kValues[] = {0, 1, 2, 3, 5};
        if (!w0) {
            ini->Warning("Missing type value!");
            return;
        }
        for (int i = 0; i < 5; i++) {
            if (Same(w0, kTypes[i])) {
                type = kValues[i];
                return;
            }
        }
        ini->Warning(Str_Printf("Unknown type mode %s", w0));
    } else if (line->IsField("envmap")) {
        static const char* const kMaps[] = {"sphere", "screen", "reflection", "spherelit"};
        static const int kValues[] = {MATERIAL_TYPE_ENVMAP_SPHERE, MATERIAL_TYPE_ENVMAP_SCREEN,
                                      MATERIAL_TYPE_ENVMAP_REFLECTION, MATERIAL_TYPE_ENVMAP_SPHERELIT};
        if (!w0) {
            ini->Warning(Str_Printf("%s is missing envmap type value! (defaulting to sphere env map)", name));
            type = MATERIAL_TYPE_ENVMAP_SPHERE;
        } else if (bNum) {
            // Numbers count from 1: "envmap 2" picks kValues[1], the screen map. 0 keeps the
            // current type without a warning.
            if (n >= 1 && n <= 4) {
                type = kValues[n - 1];
            } else if (n != 0) {
                ini->Warning(Str_Printf("Bad envmap type %d", n));
            }
        } else {
            for (int i = 0; i < 4; i++) {
                if (Same(w0, kMaps[i])) {
                    type = kValues[i];
                    return;
                }
            }
            ini->Warning(Str_Printf("Unknown envmap type %s", w0));
        }
    } else if (line->IsField("prelit")) {
        if (!w0) {
            ini->Warning("Missing prelit value!");
        } else if (bFlag && flag == 1) {
            type = MATERIAL_TYPE_PRELIT;
        }
    } else if (line->IsField("ambient")) {
        if (line->GetFloat(0) > 0.0f) {
            type = MATERIAL_TYPE_PRELIT;
        }
    } else if (line->IsField("alias")) {
        if (!w0) {
            ini->Warning("Missing alias");
        } else {
            *aliasName = w0;
        }
    } else if (line->IsField("overlay")) {
        if (!w0) {
            ini->Warning("Missing overlay name");
        } else {
            *overlayName = w0;
        }
    } else if (line->IsField("invisible") || line->IsField("nocollide") || line->IsField("ignoremodelcolor") ||
               line->IsField("address")) {
        if (!bFlag) {
            ini->Warning("Bad data");
            return;
        }
        // "address" sets or clears both clamp bits at once, whereas clampUV below takes one flag
        // for each axis.
        u32 bit = line->IsField("invisible")   ? MATERIAL_FLAG_INVISIBLE
                  : line->IsField("nocollide") ? MATERIAL_FLAG_NOCOLLIDE
                  : line->IsField("address")   ? (MATERIAL_FLAG_CLAMP_U | MATERIAL_FLAG_CLAMP_V)
                                               : MATERIAL_FLAG_IGNORE_MODEL_COLOR;
        SetFlag(&flags, bit, flag != 0);
    } else if (line->IsField("doublesided")) {
        if (!bFlag) {
            ini->Warning("Bad data");
            return;
        }
        SetCullMode(flag ? MATERIAL_CULL_NONE : MATERIAL_CULL_BACK);
    } else if (line->IsField("cullmode")) {
        static const char* const kModes[] = {"default", "none", "back", "front"};
        for (int i = 0; i < 4; i++) {
            if (Same(w0, kModes[i])) {
                // The index is passed on as the cull mode, so kModes must keep the order of the
                // cull mode values. An unknown word changes nothing.
                SetCullMode(i);
            }
        }
    } else if (line->IsField("mipBias")) {
        if (!line->AsFloat(0, &mipBias)) {
            ini->Warning("Missing mip bias");
        }
    } else if (line->IsField("id")) {
        // LoadMaterialID works on an int, so the mask is carried through a local. A second id line
        // replaces the mask and does not add to it.
        int mask = (int)idMask;
        LoadMaterialID(line, "id", &mask);
        idMask = (u32)mask;
    } else if (line->IsField("clampUV")) {
        int u = 0, v = 0;
        if (line->AsFlag(0, &u)) {
            SetFlag(&flags, MATERIAL_FLAG_CLAMP_U, u != 0);
        }
        if (line->AsFlag(1, &v)) {
            SetFlag(&flags, MATERIAL_FLAG_CLAMP_V, v != 0);
        }
    } else if (line->IsField("effect")) {
        if (Same(w0, "grass")) {
            effect = MATERIAL_EFFECT_GRASS;
            effectParam = QEGrass_GetGrassTypeId(line->GetString(1));
        }
    } else if (line->IsField("masked")) {
        if (bFlag && flag) {
            SetCullMode(MATERIAL_CULL_NONE);
            // The default reference flag goes on together with the default value; an aref line
            // further down clears the flag and puts in its own value. Switching masked off clears
            // just the masked bit and keeps the cull mode and reference.
            flags |= MATERIAL_FLAG_MASKED | MATERIAL_FLAG_DEFAULT_AREF;
            alphaRef = gQEDefaults.maskedAlphaRef;
        } else if (bFlag) {
            flags &= ~MATERIAL_FLAG_MASKED;
        }
    } else if (line->IsField("color")) {
        QEVector4 c;
        if (line->AsVector4(0, &c)) {
            colour[0] = c.x;
            colour[1] = c.y;
            colour[2] = c.z;
            colour[3] = c.w;
        }
    } else if (line->IsField("aref")) {
        if (line->AsFloat(0, &alphaRef)) {
            flags &= ~MATERIAL_FLAG_DEFAULT_AREF;
        }
    } else if (line->IsField("zread") || line->IsField("zwrite")) {
        u32 bit = line->IsField("zread") ? MATERIAL_FLAG_NO_ZTEST : MATERIAL_FLAG_NO_ZWRITE;
        if (!bNum) {
            ini->Warning("Missing on/off");
            return;
        }
        // The flag bits mean "no test" and "no write", so the sense is reversed: 0 sets the bit
        // and other numbers clear it.
        SetFlag(&flags, bit, n == 0);
    } else if (line->IsField("filter")) {
        if (!w0) {
            ini->Warning("Missing filter value!");
        } else if (bNum ? n == 0 : Same(w0, "none")) {
            flags |= MATERIAL_FLAG_NOFILTER;
        } else {
            ini->Warning(bNum ? Str_Printf("Bad filter type %d", n) : Str_Printf("Unknown filter type %s", w0));
        }
    } else if (line->IsField("filter_gc")) {
        if (!w0) {
            ini->Warning("Missing filter value!");
        } else if (bNum && (n == 0 || n == 1 || n == 5)) {
            // Accepts 0, 1 and 5, with 5 stored as 2. Create copies the result to
            // Texture::filterType before it makes the texture.
            filter = n == 5 ? 2 : n;
        } else {
            ini->Warning(bNum ? Str_Printf("Bad filter type %d", n) : Str_Printf("Unknown filter type %s", w0));
        }
    } else if (line->IsField("animate")) {
        updater = QE_NEW MaterialUpdater_Animate;
    } else if (line->IsField("scroll")) {
        updater = QE_NEW MaterialUpdater_Scroll;
    } else if (line->IsField("sinscroll")) {
        updater = QE_NEW MaterialUpdater_SinScroll;
    } else if (line->IsField("rotate")) {
        updater = QE_NEW MaterialUpdater_Rotate;
    } else if (line->IsField("sinrotate")) {
        updater = QE_NEW MaterialUpdater_SinRotate;
    } else if (line->IsField("colorpulse")) {
        updater = QE_NEW MaterialUpdater_ColorPulse;
    } else {
        ini->Warning(Str_Printf("Unknown field name : %s", line->GetFieldName()));
    }
    if (updater) {
        // Appends at the end of the chain: the link that tail points at receives the updater, and
        // tail then moves to that updater's pNext. Writing through the double pointer makes both
        // changes visible to InitFromMatDefs.
        updater->Init(line);
        **tail = updater;
        *tail = &updater->pNext;
    }
}

// ------------------------------------------------------------------- ids

bool Material::LoadMaterialID(QEIniLine* line, const char* field, int* out) {
    if (!line || !line->IsField(field)) {
        return false;
    }
    // A first word with a nonzero integer value is taken as the finished mask. Otherwise each word
    // is looked up as an id name and the bits are combined, so names for bits 1 and 3 give 2 | 8 =
    // 10. On false, out is left alone.
    int first = line->GetInt(0);
    if (first != 0) {
        *out = first;
        return true;
    }
    u32 mask = 0;
    for (int i = 0; i < line->wordCount; i++) {
        mask |= (u32)GetMaterialIDMask(line->GetString(i));
    }
    *out = (int)mask;
    return true;
}

// Turns an id name into a single-bit mask by looking for a #define line with the name prefixed by
// MID_, ignoring case. The first match decides. Null, NONE, an unknown name and an empty id file
// all give 0, which adds nothing to a combined mask.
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
        if (!l->IsField("#define") || l->wordCount < 2 || !Same(l->GetString(0), key)) {
            continue;
        }
        const char* value = l->GetString(1);
        // The bit number is read after the first six characters of the value: a 3 there gives 1 <<
        // 3 = 8. A shorter value becomes -1 and so yields no bit.
        int n = strlen(value) > 6 ? atoi(value + 6) : -1;
        // Unsigned: bit 31 is a valid id.
        return (n >= 0 && n <= 31) ? (int)(1u << n) : 0;
    }
    return 0;
}

// ---------------------------------------------------------------- others

void Material::SetTextureAlias(Texture* texture) {
    // Naming the material's own texture as alias simply removes the alias.
    if (texture == pTexture) {
        texture = nullptr;
    }
    // The new reference is taken before the old one is given up. When both are the same texture,
    // the other order could free it while it is still wanted.
    if (texture) {
        texture->refCount++;
    }
    if (pAlias) {
        pAlias->Destroy();
    }
    pAlias = texture;
    flags |= MATERIAL_FLAG_SETUP_PENDING;
}

void Material::SetTextureAlias(Material* other) {
    if (other) {
        // Takes what the other material currently shows, its alias before its own texture. If it
        // has neither, null is passed on and clears the alias here.
        SetTextureAlias(other->pAlias ? other->pAlias : other->pTexture);
    }
}

// Measures the alias when one is set, since it stands in for the material's own texture; 0 means
// there is no texture.
int Material::GetWidth() {
    Texture* t = pAlias ? pAlias : pTexture;
    return t ? t->width : 0;
}

void Material::ScrollUVOffset(float du, float dv) {
    f32* off[2] = {&uvMatrix.m[12], &uvMatrix.m[13]};
    f32 d[2] = {du, dv};
    for (int i = 0; i < 2; i++) {
        f32 v = *off[i] + d[i];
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
        // The matrix starts from identity on each pass, and the updaters then build on it in
        // definition order. An offset set from outside is lost for these materials, while
        // materials without updaters keep theirs.
        r->pMaterial->uvMatrix.SetIdentity();
        for (MaterialUpdater* u = r->pFirst; u; u = u->pNext) {
            u->Update(r->pMaterial);
        }
    }
}

// Goes through the overlay as well, because it is a material with textures of its own.
void Material::ReloadGuts() {
    if (pOverlay) {
        pOverlay->ReloadGuts();
    }
    if (pTexture) {
        pTexture->ReloadGuts();
    }
    if (pAlias) {
        pAlias->ReloadGuts();
    }
}

u32 QEMaterial_MixedColor = 0x80808080;
