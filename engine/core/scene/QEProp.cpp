/*
 * Reads props and their descriptors from ini lines and links them to models through the function
 * table gQEPropGeometry. A descriptor collects names and flags in LoadLine, and CreateGeometry
 * turns the names into a script, model, animation or material. A prop starts from its descriptor's
 * flags, gathers its placement in LoadLine and writes it to its model in LoadDone. The placement
 * sits in the static loadInfo shared by all props, so one prop must run from Init to LoadDone
 * before the next one starts. Table entries are tested before they are called, so a missing one
 * skips its step.
 */
#include "engine/core/scene/QEProp.h"

#include <cstdio>
#include <cstring>

#include "engine/collision/SoftBody.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"

QEPropGeometry gQEPropGeometry;
QEPropLoadInfo QEProp::loadInfo;

// ------------------------------------------------------------- placement

void QEPropLoadInfo::Init() {
    matrix.SetIdentity();
    pos = {0.0f, 0.0f, 0.0f, 0.0f};
    rot = {0.0f, 0.0f, 0.0f, 0.0f};
    scale = {1.0f, 1.0f, 1.0f, 0.0f};
    color = {1.0f, 1.0f, 1.0f, 1.0f};
}

bool QEPropLoadInfo::LoadLine(QEIniLine* line) {
    // The chain stops at the first field that matches, as one line carries one field.
    return line->LoadVector3("pos", &pos) || line->LoadVector3("rot", &rot) || line->LoadVector3("scale", &scale) ||
           line->LoadVector4("color", &color);
}

// Builds the matrix from whatever the lines have set: rotation first, then the scale applied to
// it, and the position last. The colour is not part of it.
void QEPropLoadInfo::LoadDone() {
    matrix.SetIdentity();
    matrix.SetRotationPYR(rot);
    matrix.Scale3x3(&matrix, scale);
    matrix.SetTranslation(pos);
}

// ------------------------------------------------------------------ props

void QEProp::Init() {
    pModel = nullptr;
    pLocalToWorld = nullptr;
    pBoundingVolume = nullptr;
    pNext = pPrev = nullptr;
    pUpdatePrev = pUpdateNext = nullptr;
    pNextInstance = nullptr;
    pNextDraw = nullptr;
    flags = pDescriptor ? pDescriptor->flags : 0;
    id = 0;
    groupMask = 1;
    lod = 0;
    clipCode = 0;
    fadeAlpha = 1.0f;
    distanceSq = 0.0f;
    bFlag = 0;
    chunkIndex = QESceneManager::WorkingChunkIndex();
    loadInfo.Init();
}

// A false result does not mean that the line was unknown: "collide" and the placement lines are
// applied and still return false.
bool QEProp::LoadLine(QEIniLine* line) {
    int value;
    if (line->LoadInt("ID", &value)) {
        id = value;
        // Only ids from 1 up are registered with the resolver, and Deinit uses the same test to
        // remove them.
        if (id >= 1) {
            QESceneManager::PropResolver_Add(this, line->GetString(1));
        }
        return true;
    }
    if (line->LoadInt("zone", &value)) {
        // A zone of 0 becomes mask 1, and zone 6 gives mask 6. The "groupMask" field below stores
        // its value unchanged, zero included.
        groupMask = value ? (u32)value : 1u;
        return true;
    }
    if (line->LoadFlag("collide", &value)) {
        if (value) {
            flags &= ~QEPROP_NO_COLLISION;
        } else {
            flags |= QEPROP_NO_COLLISION;
        }
        return false;
    }
    if (line->LoadInt("groupMask", &value)) {
        groupMask = (u32)value;
        return true;
    }
    loadInfo.LoadLine(line);
    return false;
}

void QEProp::LoadDone() {
    loadInfo.LoadDone();
    // Without a model the finished matrix stays only in loadInfo, where the next prop's Init
    // overwrites it, and pLocalToWorld remains null.
    if (!pModel || !gQEPropGeometry.pGetModelLocalToWorld) {
        return;
    }
    Matrix* m = gQEPropGeometry.pGetModelLocalToWorld(pModel);
    if (!m) {
        return;
    }
    *m = loadInfo.matrix;
    if (gQEPropGeometry.pMarkModelMatrixDirty) {
        gQEPropGeometry.pMarkModelMatrixDirty(pModel);
    }
    // Points at the matrix the model handed out and not at a copy, which is why Deinit clears it
    // together with the model.
    pLocalToWorld = m;
    // Only a model with cloth gives the prop a bounding volume of its own; for others the pointer
    // stays null as Init left it.
    if (gQEPropGeometry.pModelHasCloth && gQEPropGeometry.pModelHasCloth(pModel) &&
        gQEPropGeometry.pGetModelBoundingVolume) {
        pBoundingVolume = gQEPropGeometry.pGetModelBoundingVolume(pModel);
    }
}

void QEProp::Deinit() {
    if (id >= 1) {
        QESceneManager::PropResolver_Remove(this);
    }
    if (pModel) {
        if (gQEPropGeometry.pDestroyModel) {
            gQEPropGeometry.pDestroyModel(pModel);
        }
        pModel = nullptr;
        pLocalToWorld = nullptr;
    }
}

void QEProp::DrawReflection() {
    if (pModel && gQEPropGeometry.pDrawModel) {
        gQEPropGeometry.pDrawModel(pModel);
    }
}

// Switches cloth simulation along with updating. Props without cloth and other message ids are
// ignored.
void QEProp::Message(QEMessage* message) {
    if (!pModel || !gQEPropGeometry.pModelHasCloth || !gQEPropGeometry.pModelHasCloth(pModel) ||
        !gQEPropGeometry.pEnableModelCloth) {
        return;
    }
    if (message->id == QEPROP_MSG_UPDATE_ON) {
        gQEPropGeometry.pEnableModelCloth(pModel, true);
    } else if (message->id == QEPROP_MSG_UPDATE_OFF) {
        gQEPropGeometry.pEnableModelCloth(pModel, false);
    }
}

// The message lives on the stack, so a Message handler must not keep the pointer after it returns.
void QEProp::SimpleMessage(int messageId) {
    QESimpleMessage message;
    message.id = messageId;
    message.data = 0;
    Message(&message);
}

// ------------------------------------------------------------ descriptors

void QEPropDescriptor::Init() {
    maxUpdateDist = 1000.0f;
    maxDrawDist = 1000.0f;
    searchMask = 0;
    reserved0 = 0;
    flags = QEPROP_PRELIT;
    updatePriority = 0;
    pBoundingVolume = nullptr;
    reserved1 = 0;
    maxScissorDist = 0.0f;
    pFirstInstance = nullptr;
    pModel = nullptr;
    pAnimation = nullptr;
    pAnimScript = nullptr;
    pMaterial = nullptr;
    reserved2 = 0;
    pNextSolid = pNextDrawLast = pNextVeryLast = nullptr;
    pFirstSolid = pFirstDrawLast = pFirstVeryLast = nullptr;
}

namespace {

// A Type word with the flag it turns on (bare word, or with '+') and off
// (with '-'); words that clear on the bare form are listed with inverted
// sense.
struct TypeToggle {
    const char* word;
    u32 bit;
    bool bBareSets;
};

const TypeToggle kTypeToggles[] = {
    {"alpha", QEPROP_ALPHA, true},
    {"drawlast", QEPROP_DRAW_LAST, true},
    {"update", QEPROP_NOT_UPDATED, false},
    {"draw", QEPROP_NOT_DRAWN, false},
    {"belowwater", QEPROP_BELOW_WATER, true},
    {"sortableGlobal", QEPROP_SORTABLE_GLOBAL, true},
    {"drawbeforewater", QEPROP_DRAW_BEFORE_WATER, true},
    {"prelit", QEPROP_PRELIT, true},
    {"capture", QEPROP_CAPTURE, true},
    {"DontCreateDescModelMatrices", QEPROP_NO_DESC_MODEL_MATRICES, true},
    {"CreateDescModelMatrices", QEPROP_NO_DESC_MODEL_MATRICES, false},
    {"descCreateModelMatrices", QEPROP_NO_DESC_MODEL_MATRICES, false},
};

// The type is a field inside the flags, so the old value is masked out before the new one goes in.
void SetType(u32* flags, u32 type) { *flags = (*flags & ~(u32)QEPROP_TYPE_MASK) | type; }

} // namespace

// Splits a trailing '+' or '-' from the word, then tries the three types and after them the toggle
// table. Words that match nothing are ignored, as is a type word with '-'.
void QEPropDescriptor::ApplyTypeWord(const char* word) {
    char base[64];
    snprintf(base, sizeof(base), "%s", word);
    int length = (int)strlen(base);
    char sign = length > 0 ? base[length - 1] : 0;
    if (sign == '+' || sign == '-') {
        base[length - 1] = 0;
    } else {
        sign = 0;
    }
    if (sign != '-') {
        if (!Str_CompareIgnoreCase(base, "static")) {
            SetType(&flags, QEPROP_TYPE_STATIC);
            return;
        }
        if (!Str_CompareIgnoreCase(base, "dynamic")) {
            SetType(&flags, QEPROP_TYPE_DYNAMIC);
            // Clears the bit at once, so word order counts: "dynamic update-" ends up not updated,
            // while "update- dynamic" ends up updated. "static" leaves the bit alone.
            flags &= ~QEPROP_NOT_UPDATED;
            return;
        }
        if (!Str_CompareIgnoreCase(base, "global")) {
            SetType(&flags, QEPROP_TYPE_GLOBAL);
            flags &= ~QEPROP_NOT_UPDATED;
            return;
        }
    }
    for (const TypeToggle& t : kTypeToggles) {
        if (!Str_CompareIgnoreCase(base, t.word)) {
            // "alpha" compares false with true and sets its bit; "alpha-" compares true with true
            // and clears it. "update" compares false with false and clears NOT_UPDATED, while
            // "update-" sets it. A '+' acts like the bare word.
            bool bSet = (sign == '-') != t.bBareSets;
            if (bSet) {
                flags |= t.bit;
            } else {
                flags &= ~t.bit;
            }
            return;
        }
    }
}

// Settings that are complete here return true. Model and Material lines return false although
// their names are taken.
bool QEPropDescriptor::LoadLine(QEIniLine* line) {
    int value;
    float f;
    const char* s;
    if (line->LoadInt("UpdatePriority", &value)) {
        updatePriority = value;
        return true;
    }
    if (line->LoadFloat("MaxDrawDist", &f)) {
        maxDrawDist = f;
        return true;
    }
    if (line->LoadFloat("MaxUpdateDist", &f)) {
        maxUpdateDist = f;
        return true;
    }
    if (line->LoadFloat("maxScissorDist", &f)) {
        maxScissorDist = f;
        return true;
    }
    if (line->LoadFlag("CanHandleMissingFiles", &value)) {
        if (value) {
            flags |= QEPROP_HANDLES_MISSING_FILES;
        } else {
            flags &= ~QEPROP_HANDLES_MISSING_FILES;
        }
        return true;
    }
    if (line->IsField("Type")) {
        for (int i = 0; i < line->wordCount; i++) {
            ApplyTypeWord(line->GetString(i));
        }
        return true;
    }
    if (line->LoadString("BadFile", &s)) {
        // Only the pointer is stored, as for the model and material names below, so the text has
        // to last until CreateGeometry reads it.
        pAnimScriptName = s;
        return true;
    }
    if (line->LoadString("Model", &s)) {
        pModelName = s;
        return false;
    }
    if (line->LoadString("Material", &s)) {
        pMaterialName = s;
        return false;
    }
    return false;
}

// The format "prop_%s" with the name "crate" gives "prop_crate", and "%d" is copied as it stands.
// A null name counts as empty, and output beyond STR_MAX_RESULT characters is cut off.
const char* QEProp_FormatName(const char* format, const char* descriptorName) {
    // The ini value was a printf format with the name as its one argument;
    // only "%s" (and "%%") are honoured, so data cannot read or write
    // through other conversions.
    char out[STR_MAX_RESULT + 1];
    int n = 0;
    const char* name = descriptorName ? descriptorName : "";
    for (const char* p = format; *p && n < STR_MAX_RESULT; p++) {
        if (p[0] == '%' && p[1] == 's') {
            for (const char* q = name; *q && n < STR_MAX_RESULT; q++) {
                out[n++] = *q;
            }
            p++;
        } else if (p[0] == '%' && p[1] == '%') {
            out[n++] = '%';
            p++;
        } else {
            out[n++] = *p;
        }
    }
    out[n] = 0;
    return Str_CopyString(out, n);
}

const char* RemStaticPrefix(const char* name) {
    // The prefix is 11 characters long and matched without regard to case: "prop_staticTree"
    // becomes "prop_Tree". Other names come back unchanged.
    if (strnicmp(name, "prop_static", 11) == 0 && strlen(name) >= 11) {
        return Str_Printf("prop_%s", name + 11);
    }
    return Str_Dup(name);
}

// Takes the first source that is named: the script, then the model, then the animation alone. A
// material is made in addition to any of them. A named model or animation that cannot be created
// turns the descriptor into the global type.
void QEPropDescriptor::CreateGeometry() {
    // Cloth creation stays off for the whole method and is switched on again in the last line, so
    // an early return added in between would leave it off.
    QECloth::DisableClothCreate(true);
    const QEPropGeometry& g = gQEPropGeometry;
    QESceneManager* scene = QESceneManager::GetInstance();
    QEIni* descriptorIni = scene ? scene->pDescriptorIni : nullptr;
    // Only the presence of the line counts; its value is not read.
    bool bCacheWorldspace = descriptorIni && descriptorIni->GotoLine(name, "cacheWorldspace") != nullptr;

    if (pAnimScriptName) {
        const char* script = QEProp_FormatName(pAnimScriptName, name);
        // Copy: the existence tests below use the rotating buffer too.
        char scriptName[STR_MAX_RESULT + 1];
        snprintf(scriptName, sizeof(scriptName), "%s", script);
        bool bExists = QEIni::Exists(Str_Printf("%s.bad", scriptName)) ||
                       FileSys_Exists(Str_Printf("%s.bbi", scriptName), nullptr);
        QEAnimScript* created = bExists && g.pCreateAnimScript ? g.pCreateAnimScript(scriptName, bCacheWorldspace)
                                                               : nullptr;
        pAnimScript = created;
        pModel = nullptr;
        pAnimation = nullptr;
        if (created && g.pGetAnimScriptModel) {
            // The model is obtained from the script instead of being created here, so Deinit
            // destroys the script alone.
            pModel = g.pGetAnimScriptModel(created);
            if (pModel) {
                pAnimation = g.pGetModelAnimation ? g.pGetModelAnimation(pModel) : nullptr;
                pBoundingVolume = g.pGetModelBoundingVolume ? g.pGetModelBoundingVolume(pModel) : nullptr;
            }
        }
    } else if (pModelName) {
        // Copied into local arrays, because the formatted names are temporary strings and more of
        // them are made before these are used.
        char modelName[STR_MAX_RESULT + 1];
        snprintf(modelName, sizeof(modelName), "%s", RemStaticPrefix(QEProp_FormatName(pModelName, name)));
        char animationName[STR_MAX_RESULT + 1];
        bool bAnimation = pAnimationName != nullptr;
        if (bAnimation) {
            snprintf(animationName, sizeof(animationName), "%s",
                     RemStaticPrefix(QEProp_FormatName(pAnimationName, name)));
        }
        pModel = nullptr;
        pAnimation = nullptr;
        if (FileSys_Exists(Str_Printf("%s.mdl", modelName), nullptr) && g.pCreateModel) {
            pModel = g.pCreateModel(modelName, bAnimation ? animationName : nullptr);
        }
        if (pModel) {
            pAnimation = g.pGetModelAnimation ? g.pGetModelAnimation(pModel) : nullptr;
            pBoundingVolume = g.pGetModelBoundingVolume ? g.pGetModelBoundingVolume(pModel) : nullptr;
        } else {
            SetType(&flags, QEPROP_TYPE_GLOBAL);
        }
    } else if (pAnimationName) {
        char animationName[STR_MAX_RESULT + 1];
        snprintf(animationName, sizeof(animationName), "%s", RemStaticPrefix(QEProp_FormatName(pAnimationName, name)));
        pAnimation = nullptr;
        if (FileSys_Exists(Str_Printf("%s.anm", animationName), nullptr) && g.pCreateAnimation) {
            pAnimation = g.pCreateAnimation(animationName, bCacheWorldspace);
        }
        if (!pAnimation) {
            SetType(&flags, QEPROP_TYPE_GLOBAL);
        }
    }
    if (pMaterialName) {
        const char* material = RemStaticPrefix(QEProp_FormatName(pMaterialName, name));
        pMaterial = g.pCreateMaterial ? g.pCreateMaterial(material) : nullptr;
    }
    // The capture flag can come from the model itself as well as from a Type word.
    if (pModel && g.pModelHasCaptureTexture && g.pModelHasCaptureTexture(pModel)) {
        flags |= QEPROP_CAPTURE;
    }
    QECloth::DisableClothCreate(false);
}

void QEPropDescriptor::Deinit() {
    const QEPropGeometry& g = gQEPropGeometry;
    // Only the outermost object is destroyed. The model came from the script and the animation
    // from the model, so destroying them separately would release them twice.
    if (pAnimScript) {
        if (g.pDestroyAnimScript) {
            g.pDestroyAnimScript(pAnimScript);
        }
    } else if (pModel) {
        if (g.pDestroyModel) {
            g.pDestroyModel(pModel);
        }
    } else if (pAnimation) {
        if (g.pDestroyAnimation) {
            g.pDestroyAnimation(pAnimation);
        }
    }
    if (pMaterial && g.pDestroyMaterial) {
        g.pDestroyMaterial(pMaterial);
    }
    pAnimScript = nullptr;
    pModel = nullptr;
    pAnimation = nullptr;
    pMaterial = nullptr;
    // The name must be an array made with new[] that this descriptor owns.
    delete[] name;
    name = nullptr;
}

void QEPropDescriptor::ParseGMSection(QEIni* ini, QEIniLine* sectionLine) {
    if (!ini || !sectionLine) {
        return;
    }
    // Reads up to the next section header. Alias lines are passed over, and the result of LoadLine
    // is not needed because every remaining line is offered once.
    for (QEIniLine* l = ini->GetNextLine(sectionLine); l && !l->GetSectionName(); l = ini->GetNextLine(l)) {
        if (l->GetFieldName() && !l->IsField("alias")) {
            LoadLine(l);
        }
    }
}

// Creates nothing: it enables the first disabled prop in the instance list and returns null when
// all are in use. DestroyInstance only disables the prop, which makes it available here again.
QEProp* QEPropDescriptor::CreateInstance() {
    for (QEProp* p = pFirstInstance; p; p = p->pNextInstance) {
        if (p->IsDisabled()) {
            p->Enable();
            return p;
        }
    }
    return nullptr;
}

void QEPropDescriptor::DestroyInstance(QEProp* prop) { prop->Disable(); }
