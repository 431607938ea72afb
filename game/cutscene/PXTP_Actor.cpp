/*
 * Builds one cutscene actor from its track lines, ties it to a prop, to what a callback supplies
 * or to files of its own, and lets go of it at the end. The load methods run twice over the same
 * lines, first with bSizing to add up heap sizes, then to fill the records. In the filling pass
 * LoadActorDataSection has to come before LoadActorSection, which needs its paths and its dummy
 * flag. Resolve then finds the model or animation script, LoadActorSectionPostResolve binds nodes
 * and bar animations to it, and Deinit releases what the actor owns.
 */
#include "game/cutscene/PXTP_Actor.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/collision/QECloth.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/input/PXInput.h"
#include "game/cutscene/PXTempraHeap.h"

// Shared by the actors and untouched by the memset in Init. Both may be null: GetEnvelope then
// returns null, and subtitles are not remapped.
PXTP_EnvelopeList* PXTP_Actor::pEnvelopeList = nullptr;
PXInput* PXTP_Actor::pInput = nullptr;

namespace {

QEIniLine* SubLine(QEIniLine* line) { return line->GetIni()->GetSubLine(line); }
QEIniLine* NextLine(QEIniLine* line) { return line->GetIni()->GetNextLine(line); }

// Keeps null away from the strlen and name compares that use the result.
const char* FieldOr(QEIniLine* line, const char* fallback) {
    const char* f = line->GetFieldName();
    return f ? f : fallback;
}

// The bar keys; missing ones are 0.
void ReadBarKeys(QEIniLine* bar, PXTP_Bar* out, int* env, bool* breaker) {
    int start = 0, length = 0, e = 0;
    bool b = false;
    for (QEIniLine* key = SubLine(bar); key; key = NextLine(key)) {
        // The chain stops at the first call that accepts the key, so a key fills one value and an
        // unknown key is passed over.
        key->LoadInt("start", &start) || key->LoadInt("length", &length) || key->LoadInt("env", &e) ||
            key->LoadBool("breaker", &b);
    }
    out->start = start;
    out->length = length;
    *env = e;
    *breaker = b;
}

// The first "Bars" line counts; a block without one ends up with no bars.
QEIniLine* FindBars(QEIniLine* block) {
    for (QEIniLine* sub = SubLine(block); sub; sub = NextLine(sub)) {
        if (sub->IsField("Bars")) {
            return sub;
        }
    }
    return nullptr;
}

int CountSubLines(QEIniLine* line) {
    int n = 0;
    for (QEIniLine* sub = SubLine(line); sub; sub = NextLine(sub)) {
        n++;
    }
    return n;
}

// The amplitude words of one "AWFS" entry: every word of its sub-lines.
int CountWords(QEIniLine* entry) {
    int n = 0;
    for (QEIniLine* sub = SubLine(entry); sub; sub = NextLine(sub)) {
        n += sub->wordCount > 0 ? sub->wordCount : 0;
    }
    return n;
}

// A node matches when the part of its name after its second "_" is the
// wanted name ("z_a_head" for "head").
int FindSuffixNode(Animation* animation, const char* wanted) {
    // Just the first two underscores split the name, so "z_a_b_head" is compared as "b_head" and
    // does not match "head". Case is ignored and the lowest matching index wins.
    const int n = animation->GetNmbrOfNodes();
    for (int i = 0; i < n; i++) {
        const char* node = animation->GetNodeName(i);
        const char* first = node ? strchr(node, '_') : nullptr;
        const char* second = first ? strchr(first + 1, '_') : nullptr;
        if (second && Str_CompareIgnoreCase(second + 1, wanted) == 0) {
            return i;
        }
    }
    return -1;
}

bool HasLodAtSixth(const char* name) {
    // Index 8 is read below, so nine characters are the least that can match, as in "abcde_LOD".
    if (!name || strlen(name) < 9) {
        return false;
    }
    return tolower((unsigned char)name[5]) == '_' && tolower((unsigned char)name[6]) == 'l' &&
           tolower((unsigned char)name[7]) == 'o' && tolower((unsigned char)name[8]) == 'd';
}

} // namespace

// The text may stand anywhere in the field name but its case counts: "hero_Body" gives BAR_BODY,
// "hero_body" gives -1. When two of the texts occur, the table order decides, so "a_Pos_Body" is
// BAR_POS.
int PXTP_ActorBlockKind(const char* fieldName) {
    if (!fieldName) {
        return -1;
    }
    static const struct {
        const char* text;
        int kind;
    } kKinds[] = {{"_Pos", PXTP_Actor::BAR_POS},   {"_Body", PXTP_Actor::BAR_BODY}, {"_Voice", PXTP_Actor::BAR_VOICE},
                  {"_Lips", PXTP_Actor::BAR_LIPS}, {"_Head", PXTP_Actor::BAR_HEAD}, {"_Look", PXTP_Actor::BAR_LOOK}};
    for (const auto& k : kKinds) {
        if (strstr(fieldName, k.text)) {
            return k.kind;
        }
    }
    return -1;
}

// Overwrites the pointers without freeing what they own, so an actor in use has to go through
// Deinit first. The memset gives zero counts, flags and pointers; the lines after it set the
// fields whose empty value is not 0.
void PXTP_Actor::Init() {
    memset((void*)this, 0, sizeof *this);
    for (int i = 0; i < BAR_KINDS; i++) {
        current[i] = -1;
    }
    // -1 means no such node, as 0 is a valid index. LoadActorSectionPostResolve replaces these
    // when the animation has matching nodes.
    headAnimsNode = lipAnimsNode = headNode = rootNode = -1;
    lookDirection = QEVector(0.0f, 0.0f, 1.0f);
    lookPoint = QEVector(0.0f, 0.0f, 0.0f);
    bodyWeight = headWeight = lipWeight = 1.0f;
    // Never null, because Resolve reads file[0] without a null test.
    name = file = "";
}

PXBasicEnvelope* PXTP_Actor::GetEnvelope(int index) {
    return pEnvelopeList ? pEnvelopeList->GetEnvelope(index) : nullptr;
}

// ------------------------------------------------------------- track data

void PXTP_Actor::LoadActorDataSection(PXTempraHeap* heap, QEIniLine* line, bool bSizing) {
    // The sizing pass leaves the actor's fields alone and only follows "Paths", the one key here
    // that takes heap memory.
    if (!bSizing) {
        const char* n = line->GetString(0);
        const char* f = line->GetString(1);
        // Both point at the track's own strings, so the track has to stay loaded while the actor
        // is used.
        name = n ? n : "";
        file = f ? f : "";
    }
    for (QEIniLine* key = SubLine(line); key; key = NextLine(key)) {
        if (key->IsField("Paths")) {
            LoadPaths(heap, key, bSizing);
            continue;
        }
        if (bSizing) {
            continue;
        }
        int value = 0;
        if (key->LoadInt("PropID", &value)) {
            propId = value;
            // An id of 0 or less means no prop, and Resolve then asks its callback instead.
            pProp = value >= 1 ? QESceneManager::PropResolver_Resolve(value) : nullptr;
        } else if (key->IsField("BADRef")) {
            // Accepted and ignored, as the authoring tool writes it.
        } else if (key->LoadInt("RemainActive", &value)) {
            // Each of these keys sets or clears its own bit, so a later 0 undoes an earlier 1, and
            // a missing key leaves the bit as it was.
            flags = value ? (flags | FLAG_REMAIN_ACTIVE) : (flags & ~FLAG_REMAIN_ACTIVE);
        } else if (key->LoadInt("Dummy", &value)) {
            flags = value ? (flags | FLAG_DUMMY) : (flags & ~FLAG_DUMMY);
        } else if (key->LoadInt("DropShadow", &value)) {
            flags = value ? (flags | FLAG_DROP_SHADOW) : (flags & ~FLAG_DROP_SHADOW);
        } else if (key->LoadInt("LitFromGround", &value)) {
            flags = value ? (flags | FLAG_LIT_FROM_GROUND) : (flags & ~FLAG_LIT_FROM_GROUND);
        }
    }
}

// A repeated "Paths" block replaces the one before it (both are counted).
void PXTP_Actor::LoadPaths(PXTempraHeap* heap, QEIniLine* block, bool bSizing) {
    const int n = CountSubLines(block);
    PXTP_ActorPath* paths = PXTempraHeap_Take<PXTP_ActorPath>(heap, bSizing, n, PXTH_ALIGN4);
    if (!bSizing) {
        pPaths = paths;
        pathCount = paths ? n : 0;
    }
    int i = 0;
    for (QEIniLine* p = SubLine(block); p && i < n; p = NextLine(p), i++) {
        int nodes = 0;
        // Counted ahead because the spline gets memory for exactly this many nodes. Rotations get
        // the same number of places: with 5 "pos" and 7 "rot" keys, 5 rotations are kept.
        for (QEIniLine* key = SubLine(p); key; key = NextLine(key)) {
            nodes += key->IsField("pos") ? 1 : 0;
        }
        void* memory =
            PXTempraHeap_Take<PXUniformSpline::uniformSplineData>(heap, bSizing, nodes, PXTH_ALIGN16);
        QEVector3* rotations = PXTempraHeap_Take<QEVector3>(heap, bSizing, nodes, PXTH_ALIGN16);
        // The two requests above run in both passes, in the same order and with the same sizes;
        // only the writing below is left out while sizing.
        if (bSizing || !paths) {
            continue;
        }
        PXTP_ActorPath& path = paths[i];
        // Has to come before the fields are set: rotationCount and the two switches start from
        // this zero.
        memset((void*)&path, 0, sizeof path);
        path.name = FieldOr(p, "");
        path.pRotations = rotations;
        if (memory) {
            // Without node memory the spline is still initialised, with zero nodes, so that
            // numNodes can be read below.
            path.spline.Init(memory, nodes, true);
        } else {
            path.spline.Init(0, true);
        }
        for (QEIniLine* key = SubLine(p); key; key = NextLine(key)) {
            QEVector3 v;
            if (key->LoadVector3("pos", &v)) {
                path.spline.AddNode(v);
            } else if (key->LoadVector3("rot", &v)) {
                // Rotations beyond the "pos" keys have nowhere to go.
                if (rotations && path.rotationCount < nodes) {
                    rotations[path.rotationCount++] = v;
                }
            } else {
                key->LoadBool("LVE", &path.bRootMotion) || key->LoadBool("AimAtPath", &path.bAimAtPath);
            }
        }
        // Runs after the key loop because smoothing needs the nodes in place; a single node has no
        // neighbour to be smoothed against.
        if (path.spline.numNodes > 1) {
            for (int s = 0; s < 3; s++) {
                path.spline.Smooth();
            }
        }
    }
}

void PXTP_Actor::LoadActorSection(PXTempraHeap* heap, QEIniLine* line, int& frameCount, bool bSizing) {
    for (QEIniLine* block = SubLine(line); block; block = NextLine(block)) {
        const char* field = block->GetFieldName();
        const int kind = PXTP_ActorBlockKind(field);
        // A dummy gets no look bars. While sizing, the dummy flag has not been read yet, so their
        // room is added for a dummy too and simply stays unused.
        if (kind < 0 || (kind == BAR_LOOK && !bSizing && IsDummy())) {
            continue;
        }
        LoadBarBlock(heap, block, (Kind)kind, frameCount, bSizing);
    }
    // After the bar blocks, so that the voice bars exist whatever the order.
    for (QEIniLine* block = SubLine(line); block; block = NextLine(block)) {
        if (block->IsField("AWFS")) {
            LoadAwfs(heap, block, bSizing);
        }
    }
}

// Handles one block of either pass. The heap requests follow a fixed order, the record array first
// and then one text for each voice bar, and a change to that order has to hold for both passes.
void PXTP_Actor::LoadBarBlock(PXTempraHeap* heap, QEIniLine* block, Kind kind, int& frameCount, bool bSizing) {
    QEIniLine* barsLine = FindBars(block);
    const int n = barsLine ? CountSubLines(barsLine) : 0;
    void* records = nullptr;
    switch (kind) {
        case BAR_POS: records = PXTempraHeap_Take<PXTP_PosBar>(heap, bSizing, n, PXTH_ALIGN4); break;
        case BAR_VOICE: records = PXTempraHeap_Take<PXTP_VoiceBar>(heap, bSizing, n, PXTH_ALIGN4); break;
        case BAR_LOOK: records = PXTempraHeap_Take<PXTP_LookBar>(heap, bSizing, n, PXTH_ALIGN4); break;
        // Body, lips and head bars share one record type; their differences are settled when the
        // fields are filled.
        default: records = PXTempraHeap_Take<PXTP_AnimBar>(heap, bSizing, n, PXTH_ALIGN4); break;
    }
    int i = 0;
    for (QEIniLine* bar = barsLine ? SubLine(barsLine) : nullptr; bar && i < n; bar = NextLine(bar), i++) {
        const char* field = FieldOr(bar, "");
        const char* word0 = bar->GetString(0);
        if (kind == BAR_VOICE) {
            // The subtitle is copied, so that remapping never writes into
            // the track's image (its strings are shared by equal texts).
            const int size = (int)strlen(field) + 1;
            // The size includes the terminator, and the copy below takes it along.
            char* text = PXTempraHeap_Take<char>(heap, bSizing, size, PXTH_ALIGN4);
            if (!bSizing && records && text) {
                memcpy(text, field, (size_t)size);
                if (pInput) {
                    pInput->RemapString(text, size);
                }
            }
            if (!bSizing && records) {
                PXTP_VoiceBar& v = ((PXTP_VoiceBar*)records)[i];
                // Clears the record before the second switch fills start, length, breaker and env;
                // clearing it any later would wipe those. The amplitudes stay empty until LoadAwfs
                // runs.
                memset((void*)&v, 0, sizeof v);
                v.text = text ? text : (char*)"";
                v.soundName = word0 ? word0 : "";
                v.slot = -1;
            }
        }
        if (bSizing || !records) {
            continue;
        }
        PXTP_Bar head;
        int env = 0;
        bool breaker = false;
        ReadBarKeys(bar, &head, &env, &breaker);
        // The cutscene grows to its latest bar end: start 120 and length 40 raise a frameCount of
        // 150 to 160, while a bar that ends earlier changes nothing.
        if (head.start + head.length > frameCount) {
            frameCount = head.start + head.length;
        }
        switch (kind) {
            case BAR_POS: {
                PXTP_PosBar& b = ((PXTP_PosBar*)records)[i];
                b.start = head.start;
                b.length = head.length;
                // The bar's field name is the name of a path. The pointer goes into pPaths, so the
                // paths must be loaded already; an unknown name gives null.
                b.pPath = FindActorPath(field);
                b.env = env;
                break;
            }
            case BAR_VOICE: {
                PXTP_VoiceBar& b = ((PXTP_VoiceBar*)records)[i];
                b.start = head.start;
                b.length = head.length;
                b.breaker = breaker ? 1 : 0;
                b.env = env;
                break;
            }
            case BAR_LOOK: {
                PXTP_LookBar& b = ((PXTP_LookBar*)records)[i];
                b.start = head.start;
                b.length = head.length;
                // Just the text is kept at this point; the target pointer and node start out
                // empty.
                b.targetText = field;
                b.pTarget = nullptr;
                b.zero = 0;
                b.node = PXTP_NO_NODE;
                break;
            }
            default: {
                PXTP_AnimBar& b = ((PXTP_AnimBar*)records)[i];
                b.start = head.start;
                b.length = head.length;
                b.animName = word0 ? word0 : "";
                b.pAnim = nullptr;
                // A head bar without "breaker" starts at 0.1. Head bars with it, and body and lips
                // bars in either case, start at 1.
                b.value = kind == BAR_HEAD && !breaker ? 0.1f : 1.0f;
                b.flags = breaker ? PXTP_AnimBar::FLAG_BREAKER : 0;
                b.env = env;
                break;
            }
        }
    }
    if (bSizing) {
        return;
    }
    // A repeated block of a kind replaces the one before it.
    const int count = records ? n : 0;
    // Pointer and count change together: without records the count is 0, so loops over the bars do
    // not index a null array.
    switch (kind) {
        case BAR_POS: pPosBars = (PXTP_PosBar*)records, posBarCount = count; break;
        case BAR_VOICE: pVoiceBars = (PXTP_VoiceBar*)records, voiceBarCount = count; break;
        case BAR_LOOK: pLookBars = (PXTP_LookBar*)records, lookBarCount = count; break;
        case BAR_BODY: pBodyBars = (PXTP_AnimBar*)records, bodyBarCount = count; break;
        case BAR_LIPS: pLipsBars = (PXTP_AnimBar*)records, lipsBarCount = count; break;
        case BAR_HEAD: pHeadBars = (PXTP_AnimBar*)records, headBarCount = count; break;
        default: break;
    }
}

// One entry per voice bar in order; entries past the voice bars are
// ignored (and not counted), as are words past an entry's bar.
void PXTP_Actor::LoadAwfs(PXTempraHeap* heap, QEIniLine* block, bool bSizing) {
    int bar = 0;
    for (QEIniLine* entry = SubLine(block); entry; entry = NextLine(entry), bar++) {
        // Only the filling pass can test this, as voiceBarCount is not set while sizing; the
        // sizing pass therefore adds room for every entry.
        if (!bSizing && bar >= voiceBarCount) {
            return;
        }
        const int n = CountWords(entry);
        u8* bytes = PXTempraHeap_Take<u8>(heap, bSizing, n, PXTH_ALIGN4);
        if (bSizing || !bytes) {
            continue;
        }
        int i = 0;
        for (QEIniLine* sub = SubLine(entry); sub; sub = NextLine(sub)) {
            for (int w = 0; w < sub->wordCount && i < n; w++) {
                const int a = sub->GetInt(w);
                // Clamped rather than wrapped: -5 is stored as 0 and 300 as 255, where a bare cast
                // would give 251 and 44.
                bytes[i++] = (u8)(a < 0 ? 0 : (a > 255 ? 255 : a));
            }
        }
        pVoiceBars[bar].pAmplitudes = bytes;
        pVoiceBars[bar].amplitudeCount = n;
    }
}

PXTP_ActorPath* PXTP_Actor::FindActorPath(const char* pathName) const {
    // A null name ends the loop at once and finds nothing. Case is ignored, and the first of
    // several equal names wins.
    for (int i = 0; i < pathCount && pathName; i++) {
        if (Str_CompareIgnoreCase(pPaths[i].name, pathName) == 0) {
            return &pPaths[i];
        }
    }
    return nullptr;
}

// -------------------------------------------------------------- resolving

void PXTP_Actor::ApplyClothSettings(Model* model) const {
    // Resolve calls this for models the actor creates itself; a model from the prop or the
    // callback keeps its own cloth settings.
    if (!model) {
        return;
    }
    for (int i = 0; i < model->GetNmbrOfClothObjects(); i++) {
        QECloth* cloth = model->GetClothObject(i);
        if (!cloth) {
            continue;
        }
        cloth->SetIterations(3);
        cloth->SetForce(0, QEVector(0.0f, -981.0f, 0.0f), -1);
        cloth->SetFriction(1.0f);
    }
}

// Looks for the actor's model in a fixed order: a dummy gets a matrix and nothing else, a prop is
// asked by message, and without a prop the callback is asked by name. The actor's own file may
// then add a script or a model. pResolvedAnimScript is the script found outside, pOwnAnimScript
// the one created here, and pAnimScript the one in use.
void PXTP_Actor::Resolve(bool, PXTempraResolveCallback callback, bool skipOwnFiles) {
    if (IsDummy()) {
        // Kept on the current heap, as the scope that plays the cutscene
        // owns it; freed by Deinit.
        pDummyMatrix = QE_NEW Matrix;
        pDummyMatrix->SetIdentity();
        return;
    }
    if (pProp) {
        PXT_Message_PropResolve message;
        message.Init();
        pProp->Message(&message);
        // The answer may name a different prop, and the end message in Deinit then goes to that
        // one. Without a prop in the answer its model and script are ignored.
        if (message.prop) {
            pProp = message.prop;
            if (message.model) {
                pModel = message.model;
                flags |= FLAG_PLAIN_MODEL;
            } else {
                pAnimScript = pResolvedAnimScript = message.animScript;
            }
        }
    } else if (callback) {
        Model* model = nullptr;
        // The callback may leave both outputs alone. If it gives a model as well as a script, the
        // plain model flag makes GetModel return the model.
        callback(name, &model, &pResolvedAnimScript);
        pAnimScript = pResolvedAnimScript;
        if (pAnimScript && pAnimScript->GetCurrentAnim()) {
            // The cutscene blends in from the running animation.
            flags |= FLAG_RESTART_BLEND;
            pPrevHeadAnim = pPrevLipAnim = pAnimScript->GetCurrentAnim();
        }
        if (model) {
            pModel = model;
            flags |= FLAG_PLAIN_MODEL;
        }
    }
    if (skipOwnFiles || !file[0]) {
        return;
    }
    char base[64];
    // The base name ends at the first dot but the extension starts at the last: "hero.v2.BAD"
    // gives "hero" and ".BAD". A base longer than 63 characters is cut.
    const char* dot = strchr(file, '.');
    const int n = dot ? (int)(dot - file) : (int)strlen(file);
    snprintf(base, sizeof base, "%.*s", n, file);
    const char* ext = strrchr(file, '.');
    if (ext && Str_CompareIgnoreCase(ext, ".BAD") == 0) {
        // The script found outside already has the wanted name, so it is used as it is and the
        // actor has none of its own to destroy.
        if (pResolvedAnimScript && pResolvedAnimScript->GetName() &&
            Str_CompareIgnoreCase(pResolvedAnimScript->GetName(), base) == 0) {
            pAnimScript = pResolvedAnimScript;
            return;
        }
        QEAnimScript* own = QEAnimScript::Create(base, 0);
        if (!own) {
            return;
        }
        // The own script becomes the one in use, while pResolvedAnimScript is kept because
        // ResolveAnims searches it first.
        pOwnAnimScript = own;
        flags |= FLAG_OWNS_ANIM_SCRIPT;
        if (Animation* animation = own->GetAnimation()) {
            animation->EnableCustomMatrices(true);
        }
        if (Model* model = own->GetModel()) {
            model->SetFlag(MODEL_FLAG_CUSTOM_MATRICES, true);
            ApplyClothSettings(model);
        }
        pAnimScript = own;
    } else if (ext && Str_CompareIgnoreCase(ext, ".MDL") == 0 && !pModel) {
        // Reached only when neither the prop nor the callback gave a model. FLAG_OWNS_MODEL marks
        // it for Deinit to destroy.
        pModel = Model::Create(file);
        if (pModel) {
            flags |= FLAG_PLAIN_MODEL | FLAG_OWNS_MODEL;
            ApplyClothSettings(pModel);
        }
    }
}

// The bar's anim from the resolved script first, else from the own one.
void PXTP_Actor::ResolveAnims(PXTP_AnimBar* bars, int count) {
    for (int i = 0; i < count; i++) {
        PXTP_AnimBar& b = bars[i];
        QEAnim* anim = pResolvedAnimScript ? pResolvedAnimScript->GetAnim(b.animName) : nullptr;
        if (anim) {
            b.pAnim = anim;
            b.flags |= PXTP_AnimBar::FLAG_FROM_RESOLVED;
        } else if (pOwnAnimScript) {
            b.pAnim = pOwnAnimScript->GetAnim(b.animName);
            // The flag records which script the anim came from, so it has to be cleared when a
            // repeated call now finds the anim in the own script. With neither script the bar
            // keeps its null pAnim.
            b.flags &= ~PXTP_AnimBar::FLAG_FROM_RESOLVED;
        }
    }
}

// Shows all mesh and shadow sub-objects first and then hides those the line names, so the result
// follows from this line alone and not from a list applied earlier.
void PXTP_Actor::ApplyHidden(Model* model, QEIniLine* line) const {
    if (!model || !line) {
        return;
    }
    for (int i = 0; i < model->GetNmbrOfSubObjects(SUBOBJECT_MESH); i++) {
        model->EnableSubObject(SUBOBJECT_MESH, i, true, SUBOBJECT_FLAG_HIDDEN);
    }
    for (int i = 0; i < model->GetNmbrOfSubObjects(SUBOBJECT_SHADOW); i++) {
        model->EnableSubObject(SUBOBJECT_SHADOW, i, true, SUBOBJECT_FLAG_HIDDEN);
    }
    for (int w = 0; w < line->wordCount; w++) {
        const char* sub = line->GetString(w);
        if (!sub) {
            continue;
        }
        // The prefix picks the kind to search: "s_body" is looked up among the shadow sub-objects,
        // "body" among the meshes. A name the model lacks is skipped.
        const bool bCollision = strncmp(sub, "s_", 2) == 0;
        const SubObjectType type = bCollision ? SUBOBJECT_SHADOW : SUBOBJECT_MESH;
        const int index = model->GetSubObjectIndex(type, sub);
        if (index >= 0) {
            model->EnableSubObject(type, index, false, SUBOBJECT_FLAG_HIDDEN);
        }
    }
}

// Needs the scripts and models that Resolve found and the bars that LoadActorSection filled, so it
// runs after both.
void PXTP_Actor::LoadActorSectionPostResolve(QEIniLine* line, bool resolveAtPlay, int&) {
    if (IsDummy()) {
        return;
    }
    // For a plain model, or without an animation, the four node indices keep their -1.
    Animation* animation = !IsPlainModel() && pAnimScript ? pAnimScript->GetAnimation() : nullptr;
    if (animation) {
        headNode = FindSuffixNode(animation, "head");
        headAnimsNode = FindSuffixNode(animation, "headAnims");
        lipAnimsNode = FindSuffixNode(animation, "lipAnims");
        rootNode = FindSuffixNode(animation, "root");
    }
    for (QEIniLine* block = SubLine(line); block; block = NextLine(block)) {
        const bool bHidden = block->IsField("HiddenSubObjs");
        // A plain model has no script to bind bars to, so only the hidden list matters, and it is
        // applied whatever resolveAtPlay says.
        if (IsPlainModel()) {
            if (bHidden) {
                ApplyHidden(pModel, block);
            }
            continue;
        }
        const int kind = PXTP_ActorBlockKind(block->GetFieldName());
        if (kind == BAR_BODY) {
            ResolveAnims(pBodyBars, bodyBarCount);
        } else if (kind == BAR_LIPS) {
            ResolveAnims(pLipsBars, lipsBarCount);
        } else if (kind == BAR_HEAD) {
            ResolveAnims(pHeadBars, headBarCount);
        } else if (bHidden && !resolveAtPlay) {
            // The list is only remembered for the script found outside, while the actor's own
            // model is changed at once. Of several such blocks the last one is remembered.
            if (pResolvedAnimScript) {
                pPendingHidden = block;
            }
            if (pOwnAnimScript) {
                ApplyHidden(pOwnAnimScript->GetModel(), block);
            }
        }
    }
}

// The collision sub-objects named "s_..." and the level-of-detail meshes
// ("_LOD" at the sixth character) never show in a cutscene.
void PXTP_Actor::HideSpecialSubObjects() {
    // Without a script of its own the actor leaves the models as they are. With one, the model of
    // the script found outside is treated as well.
    if (!(flags & FLAG_OWNS_ANIM_SCRIPT)) {
        return;
    }
    Model* models[2] = {pOwnAnimScript ? pOwnAnimScript->GetModel() : nullptr,
                        pResolvedAnimScript ? pResolvedAnimScript->GetModel() : nullptr};
    for (Model* model : models) {
        if (!model) {
            continue;
        }
        for (int i = 0; i < model->GetNmbrOfSubObjects(SUBOBJECT_MESH); i++) {
            if (HasLodAtSixth(model->GetSubObjectName(SUBOBJECT_MESH, i))) {
                model->EnableSubObject(SUBOBJECT_MESH, i, false, SUBOBJECT_FLAG_HIDDEN);
            }
        }
        for (int i = 0; i < model->GetNmbrOfSubObjects(SUBOBJECT_SHADOW); i++) {
            const char* sub = model->GetSubObjectName(SUBOBJECT_SHADOW, i);
            if (sub && strncmp(sub, "s_", 2) == 0) {
                model->EnableSubObject(SUBOBJECT_SHADOW, i, false, SUBOBJECT_FLAG_HIDDEN);
            }
        }
    }
}

// Bars, paths and amplitudes lie in the heap passed to the load methods, so their pointers are
// dropped without a delete. The matrix, script and model that Resolve created are released here.
void PXTP_Actor::Deinit(bool skipped) {
    // Read before the counts are cleared, because the head node step below still needs it.
    const bool bHadLookBars = lookBarCount > 0;
    for (int i = 0; i < voiceBarCount; i++) {
        pVoiceBars[i].pAmplitudes = nullptr;
        pVoiceBars[i].amplitudeCount = 0;
    }
    pVoiceBars = nullptr;
    pLookBars = nullptr;
    pLipsBars = pHeadBars = pBodyBars = nullptr;
    pPosBars = nullptr;
    pPaths = nullptr;
    voiceBarCount = lookBarCount = lipsBarCount = headBarCount = bodyBarCount = posBarCount = pathCount = 0;
    // The matrix is all a dummy owns. If Resolve never ran it is null, and deleting null does
    // nothing.
    if (IsDummy()) {
        delete pDummyMatrix;
        pDummyMatrix = nullptr;
        return;
    }
    if (pProp) {
        if (bHadLookBars && headNode >= 0 && pResolvedAnimScript && pResolvedAnimScript->GetAnimation()) {
            pResolvedAnimScript->GetAnimation()->SetNodeMatrix(headNode, nullptr, false);
        }
        // Sent after the head node step and before pProp is cleared; FLAG_REMAIN_ACTIVE turns the
        // first argument to false.
        PXT_Message_PropEnd message;
        message.Init((flags & FLAG_REMAIN_ACTIVE) == 0, skipped);
        pProp->Message(&message);
        pProp = nullptr;
    }
    // pAnimScript may be this same script and is cleared only at the end, so nothing in between
    // may use it.
    if (pOwnAnimScript) {
        pOwnAnimScript->Destroy();
        pOwnAnimScript = nullptr;
    }
    // The flag is set only for a model created in Resolve; one from the prop or the callback is
    // let go without being destroyed.
    if ((flags & FLAG_OWNS_MODEL) && pModel) {
        pModel->Destroy();
    }
    pModel = nullptr;
    pAnimScript = pResolvedAnimScript = nullptr;
}

// ---------------------------------------------------------------- queries

Model* PXTP_Actor::GetModel() const {
    // Null is a normal result: for a dummy, before Resolve, after Deinit, or when no script was
    // found. Callers have to test for it.
    if (IsDummy()) {
        return nullptr;
    }
    if (IsPlainModel()) {
        return pModel;
    }
    return pAnimScript ? pAnimScript->GetModel() : nullptr;
}

// Points at the matrix in use rather than a copy, so a write through it moves the actor. A dummy's
// matrix exists from Resolve until Deinit; the result is null outside that time or without a
// model.
Matrix* PXTP_Actor::GetMatrix() const {
    if (IsDummy()) {
        return pDummyMatrix;
    }
    Model* model = GetModel();
    return model ? model->GetLocalToWorld() : nullptr;
}

u16 PXTP_Actor::GetMatchingNodeIndex(const char* nodeName) const {
    // The index type is unsigned, so PXTP_NO_NODE takes the place of -1 for actors without a
    // script's nodes.
    if (IsDummy() || IsPlainModel()) {
        return PXTP_NO_NODE;
    }
    return PXTP_ToolsGetMatchingNodeIndex(GetModel(), nodeName);
}
