/*
 * Loads animation scripts from a binary form (.bbi) or a text form (.bad) into reference-counted
 * templates that scripts of the same name can share, and steps the playback position of their
 * anims. Init looks for a loaded template first and otherwise reads a file, running a Builder over
 * it twice: once to measure, once to fill a single memory block. The binary path is bounds-checked
 * by CheckBinary before that, because BuildBinary trusts the offsets it reads. Sub-object indices
 * and alias materials are resolved once a model is present and are written into the shared
 * template. Deinit drops the reference, and the last one frees the block together with the
 * materials and callbacks its events hold.
 */
#include "engine/render/model/QEAnimScript.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/files/FileSys.h"
#include "engine/core/Game.h"
#include "engine/core/files/QEEndian.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/material/Texture.h"
#include "platform/os.h"
#include "engine/render/model/QEAnimScriptInternal.h"

PtrList<QEAnimScriptTemplate> QEAnimScript::templates;

namespace {

typedef QEAnimScriptedEvent Ev;

// Sound events carry the framework's id of their name.
int ResolveSound(const char* name) { return gQEGame.ResolveSound ? gQEGame.ResolveSound(name) : 0; }

// ------------------------------------------------------------- builder
//
// Both file forms go through the same two passes: the first counts anims,
// events per list and string bytes into scratch records, the second fills
// one block laid out as template, anims, the four event arrays, strings.

struct Builder {
    // False while counting, true once Allocate has run. Both passes must make the same OpenAnim
    // and AddEvent calls and pass the same strings to Str, because the block is sized from the
    // first pass and the second does not check for room.
    bool bFill = false;
    int animCount = 0;
    // Totals during the counting pass. Allocate stores them in the template and sets them back to
    // zero, after which they are the next free slot in each list's array.
    int eventCount[QEAnim::LIST_COUNT] = {};
    size_t stringBytes = 2; // the empty string at the start and the closing one
    QEAnimScriptTemplate* t = nullptr;
    // Points at the closing zero byte. The next new string overwrites that byte and a fresh zero
    // is written after it.
    char* stringEnd = nullptr;
    QEAnim* cur = nullptr;
    // The counting pass writes its anims and events here, one over the other, so the parsers can
    // fill in fields without asking which pass is running.
    QEAnim scratchAnim;
    Ev scratchEvent;

    // Counting returns the caller's own pointer; filling returns a copy inside the block, so the
    // source file can be freed afterwards. Null stays null and takes no space.
    const char* Str(const char* s) {
        if (!s) {
            return nullptr;
        }
        if (!bFill) {
            stringBytes += strlen(s) + 1;
            return s;
        }
        // Strings already stored are reused without regard to case, so "Run" and "run" share
        // whichever spelling came first. The counting pass adds repeats in full, which makes
        // stringBytes an upper limit. The search starts at 1 to step over the leading empty
        // string, which would end it at once.
        for (char* p = t->strings + 1; *p; p += strlen(p) + 1) {
            if (Str_CompareIgnoreCase(p, s) == 0) {
                return p;
            }
        }
        char* p = stringEnd;
        size_t n = strlen(s) + 1;
        memcpy(p, s, n);
        stringEnd += n;
        *stringEnd = 0;
        return p;
    }

    // Makes the new anim the target of later AddEvent calls. Events must be added before the next
    // anim is opened, since an anim's events are one unbroken run in each array.
    QEAnim* OpenAnim(const char* name, s16 start, s16 end) {
        QEAnim* a = &scratchAnim;
        if (bFill) {
            a = &t->anims[animCount];
        }
        animCount++;
        memset((void*)a, 0, sizeof(*a));
        a->name = Str(name);
        a->start = start;
        a->end = end;
        for (int l = 0; l < QEAnim::LIST_COUNT; l++) {
            // The run begins at the events used so far: if the first anim added 2 code events, the
            // second anim's code events start at slot 2.
            a->events[l] = bFill ? t->events[l] + eventCount[l] : nullptr;
        }
        cur = a;
        return a;
    }

    // Null when no anim is open (such events have no list to go to).
    Ev* AddEvent(int list, int type, int frame) {
        if (!cur) {
            return nullptr;
        }
        Ev* e = bFill ? &t->events[list][eventCount[list]] : &scratchEvent;
        eventCount[list]++;
        // The builder's counter picks the slot in the shared array, while the anim's own counter
        // tells readers where its run ends.
        cur->eventCount[list]++;
        memset((void*)e, 0, sizeof(*e));
        e->type = (s16)type;
        e->frame = (s16)frame;
        // -1 stands for no index. Binary code events overwrite it from their record, and named
        // sub-object events get theirs in CalculateSubObjectIndices.
        e->index = -1;
        return e;
    }

    // Ends the counting pass: one zeroed block from the current heap.
    void Allocate() {
        size_t events = 0;
        for (int l = 0; l < QEAnim::LIST_COUNT; l++) {
            events += (size_t)eventCount[l];
        }
        // Strings come last because they need no alignment; placed earlier, their odd lengths
        // would misalign the structures after them.
        size_t size = sizeof(QEAnimScriptTemplate) + sizeof(QEAnim) * animCount + sizeof(Ev) * events + stringBytes;
        u8* block = QE_NEW u8[size];
        memset(block, 0, size);
        t = reinterpret_cast<QEAnimScriptTemplate*>(block);
        t->anims = reinterpret_cast<QEAnim*>(block + sizeof(QEAnimScriptTemplate));
        Ev* e = reinterpret_cast<Ev*>(t->anims + animCount);
        for (int l = 0; l < QEAnim::LIST_COUNT; l++) {
            t->events[l] = e;
            t->eventTotal[l] = eventCount[l];
            e += eventCount[l];
            eventCount[l] = 0;
        }
        t->animCount = (u16)animCount;
        t->strings = reinterpret_cast<char*>(e);
        stringEnd = t->strings + 1;
        animCount = 0;
        cur = nullptr;
        bFill = true;
    }

    // Call it after the fill pass, when stringEnd has reached its final place. The size runs from
    // the anim records through the closing zero, leaves out the template header, and can be below
    // the allocated amount because repeated strings are shared.
    void Finish() { t->dataSize = (s32)(stringEnd + 1 - reinterpret_cast<char*>(t->anims)); }
};

// ------------------------------------------------------------ .bbi form

enum {
    // Record sizes in bytes. The script header follows the file header and the anim records follow
    // that, so the anim with index 2 starts at 56 + 16 + 2 x 48 = 168.
    BBI_HEADER = 56,
    BBI_SCRIPT_HEADER = 16,
    BBI_ANIM = 48,
    BBI_EVENT = 20,
};

struct BinaryImage {
    const u8* b;
    int size;

    // A name at a file offset: null for none; false when it leaves the file.
    bool Name(s32 off, const char** out) const {
        *out = nullptr;
        // An offset of zero or below means that there is no name, which is valid; callers see a
        // null pointer and a true result.
        if (off <= 0) {
            return true;
        }
        // The terminator must also lie inside the file, otherwise the strlen in Str would run past
        // the end of the image.
        if (off >= size || !memchr(b + off, 0, (size_t)(size - off))) {
            return false;
        }
        *out = reinterpret_cast<const char*>(b + off);
        return true;
    }
};

// Returns null when the image may be built, otherwise the reason for refusing it. BuildBinary
// ignores the results of Name and has no bounds checks, so an offset or count it reads must be
// tested here first.
const char* CheckBinary(const BinaryImage& img) {
    const u8* b = img.b;
    if (img.size < BBI_HEADER + BBI_SCRIPT_HEADER) {
        return "shorter than its header";
    }
    const u8* s = b + BBI_HEADER;
    const char* name;
    if (!img.Name((s32)BE32(s), &name) || !img.Name((s32)BE32(s + 4), &name)) {
        return "mesh or skeleton name outside the file";
    }
    int anims = BE16(s + 8);
    if (BBI_HEADER + BBI_SCRIPT_HEADER + (s64)anims * BBI_ANIM > img.size) {
        return "anim records beyond the file";
    }
    // For each list, the position of its count and of its file offset within an anim record.
    // BuildBinary has the same table, and the two must stay equal or the checked bytes will not be
    // the ones that are read.
    static const int kListAt[QEAnim::LIST_COUNT][2] = {{14, 16}, {20, 24}, {28, 32}, {36, 40}};
    for (int i = 0; i < anims; i++) {
        const u8* a = s + BBI_SCRIPT_HEADER + i * BBI_ANIM;
        if (!img.Name((s32)BE32(a), &name)) {
            return "an anim name outside the file";
        }
        if (a[9] > QELVE_XZ) {
            return "an unknown root-motion mode"; // it would reach QELVEMode out of its range
        }
        for (int l = 0; l < QEAnim::LIST_COUNT; l++) {
            // The count is read as signed, so 32768 and above turn negative and are refused below.
            int count = (s16)BE16(a + kListAt[l][0]);
            s32 off = (s32)BE32(a + kListAt[l][1]);
            // The sum is made in 64 bits because an offset near the integer limit plus the list
            // size would overflow. An empty list may have any offset, as nothing is read from it.
            if (count < 0 || (count > 0 && (off < BBI_HEADER || off + (s64)count * BBI_EVENT > img.size))) {
                return "an event list outside the file";
            }
            for (int k = 0; k < count; k++) {
                const u8* e = b + off + k * BBI_EVENT;
                int type = BE16(e + 4);
                // The list decides which types may appear. The sub-object list takes 2 to 5, the
                // enable and disable kinds in the order of kKinds in ParseEventLine, and also
                // CODE, so readers of that list must look at each event's type.
                bool bTypeOk = l == QEAnim::LIST_CODE    ? type == Ev::CODE
                               : l == QEAnim::LIST_SOUND ? type == Ev::SOUND
                               : l == QEAnim::LIST_ALIAS ? type == Ev::ALIAS_MATERIAL
                                                         : (type == Ev::CODE || (type >= 2 && type <= 5));
                if (!bTypeOk) {
                    return "an event of the wrong kind for its list";
                }
                if (!img.Name((s32)BE32(e), &name) ||
                    (l == QEAnim::LIST_ALIAS &&
                     (!img.Name((s32)BE32(e + 8), &name) || !img.Name((s32)BE32(e + 12), &name)))) {
                    return "an event name outside the file";
                }
            }
        }
    }
    return nullptr;
}

// Runs once per pass on an image that CheckBinary has accepted. Work that must happen once, such
// as resolving sounds and finding materials, is held back until bFill is set.
void BuildBinary(Builder* bld, const BinaryImage& img) {
    const u8* s = img.b + BBI_HEADER;
    const char* mesh;
    const char* skeleton;
    img.Name((s32)BE32(s), &mesh);
    img.Name((s32)BE32(s + 4), &skeleton);
    // Str is called outside the bFill test so that the counting pass reserves room for both names;
    // the template to store them in does not exist until the second pass.
    const char* m = bld->Str(mesh);
    const char* k = bld->Str(skeleton);
    if (bld->bFill) {
        bld->t->meshName = m;
        bld->t->skeletonName = k;
    }
    static const int kListAt[QEAnim::LIST_COUNT][2] = {{14, 16}, {20, 24}, {28, 32}, {36, 40}};
    int anims = BE16(s + 8);
    for (int i = 0; i < anims; i++) {
        const u8* a = s + BBI_SCRIPT_HEADER + i * BBI_ANIM;
        const char* name;
        img.Name((s32)BE32(a), &name);
        QEAnim* anim = bld->OpenAnim(name, (s16)BE16(a + 10), (s16)BE16(a + 12));
        anim->length = (s16)BE16(a + 4);
        anim->mode = a[8];
        anim->lveMode = a[9];
        for (int l = 0; l < QEAnim::LIST_COUNT; l++) {
            int count = (s16)BE16(a + kListAt[l][0]);
            const u8* list = img.b + (s32)BE32(a + kListAt[l][1]);
            for (int j = 0; j < count; j++) {
                const u8* r = list + j * BBI_EVENT;
                Ev* e = bld->AddEvent(l, BE16(r + 4), (s16)BE16(r + 6));
                const char* first;
                img.Name((s32)BE32(r), &first);
                if (l == QEAnim::LIST_SOUND) {
                    // The text is stored in the block although the event does not point to it. The
                    // name field of a sound event carries an integer id cast to a pointer and must
                    // never be read as a string.
                    bld->Str(first);
                    e->name = bld->bFill ? (const char*)(intptr_t)ResolveSound(first) : nullptr;
                    e->end = (s32)BE32(r + 12);
                } else {
                    e->name = bld->Str(first);
                }
                if (l == QEAnim::LIST_CODE) {
                    e->index = (s32)BE32(r + 8);
                    e->end = (s32)BE32(r + 12);
                } else if (l == QEAnim::LIST_ALIAS) {
                    const char* own;
                    const char* alias;
                    img.Name((s32)BE32(r + 8), &own);
                    img.Name((s32)BE32(r + 12), &alias);
                    e->aliasName = bld->Str(alias);
                    if (bld->bFill) {
                        // Find takes the place of the Create used by the text form, so
                        // heldMaterial and heldAlias stay null and QEAnimScript_FreeTemplate
                        // releases nothing for these events.
                        e->material = Material::Find(own ? own : first);
                        e->alias = Material::Find(alias);
                    }
                }
            }
        }
    }
}

// ------------------------------------------------------------ .bad form

// "OnEnter", "OnExit", a frame, a range or (with a '.') a proportion of the
// anim's range. False when the word has no number.
bool ParseFrame(const char* w, const QEAnim* anim, bool bRange, int* start, int* end) {
    // On failure start and end are left unset, so callers must drop the event. A single value sets
    // both to the same frame.
    if (!w) {
        return false;
    }
    if (Str_CompareIgnoreCase(w, "OnEnter") == 0) {
        *start = *end = Ev::ON_ENTER;
        return true;
    }
    if (Str_CompareIgnoreCase(w, "OnExit") == 0) {
        *start = *end = Ev::ON_EXIT;
        return true;
    }
    // With an anim from 10 to 30, "0.5" gives frame 20 and "0.25-0.75" gives 15 to 25. The range
    // must already be known, so in the text file the range line has to come before such an event;
    // before it, start equals end and any finite proportion gives the start frame.
    if (Str_FindChar(w, '.')) {
        float p0 = 0.0f, p1 = 0.0f;
        int n = bRange ? sscanf(w, "%f-%f", &p0, &p1) : sscanf(w, "%f", &p0);
        if (n < 1) {
            return false;
        }
        if (n < 2) {
            p1 = p0;
        }
        // The frame is start + (int)(p x range); a product beyond the integer
        // range (or not a number) would make that conversion undefined.
        s64 range = (s64)anim->end - anim->start;
        float p[2] = {p0, p1};
        int* out[2] = {start, end};
        for (int i = 0; i < 2; i++) {
            // A float product, so that 0.7 of 10 frames is 7 and not 6.
            f32 v = p[i] * (f32)range; // inf x 0 is not a number too
            // The limit leaves room for the 16-bit start added below: 2000000000 + 32767 still
            // fits an int.
            v = std::isnan(v) ? 0.0f : (v > 2.0e9f ? 2.0e9f : (v < -2.0e9f ? -2.0e9f : v));
            *out[i] = (int)((s64)anim->start + (s64)v);
        }
        return true;
    }
    int a = 0, b = 0;
    int n = bRange ? sscanf(w, "%d-%d", &a, &b) : sscanf(w, "%d", &a);
    if (n < 1) {
        return false;
    }
    *start = a;
    *end = n >= 2 ? b : a;
    return true;
}

// Cuts ".ase", and any extension but keep.
const char* CutExtension(const char* name, const char* keep) {
    if (!name) {
        return nullptr;
    }
    const char* dot = nullptr;
    for (const char* p = name; *p; p++) {
        if (*p == '.') {
            dot = p;
        } else if (*p == '/' || *p == '\\') {
            // A dot before a slash belongs to a directory, so "v1.2/hero" has no extension and is
            // returned whole.
            dot = nullptr;
        }
    }
    // With ".mdl" as keep, "hero.mdl" is returned unchanged and "hero.ase" becomes "hero".
    if (!dot || Str_CompareIgnoreCase(dot, keep) == 0) {
        return name;
    }
    return Str_CopyString(name, (int)(dot - name));
}

// Anim frames are stored in 16 bits. Values outside are held at the limit instead of wrapping to
// the other sign, so 40000 becomes 32767.
s16 ClampFrame(s64 v) { return (s16)(v > 32767 ? 32767 : (v < -32768 ? -32768 : v)); }

void ParseRange(QEAnim* anim, const QEIniLine* line) {
    const char* field = line->GetFieldName();
    const char* w0 = line->GetString(0);
    // The line reader may split a range between the field name and the first word, so the two are
    // joined again before scanning.
    const char* text = Str_Printf("%s%s", field, w0 ? w0 : "");
    int start = 0, end = 0;
    char mode[32] = "";
    // "10-20,LVE" is read whole here. "10,XZ" stops at the missing dash with one number, so the
    // second form reads it as a single frame with start and end equal. Without a mode word, root
    // motion is off.
    if (sscanf(text, "%d-%d,%31s", &start, &end, mode) < 2) {
        mode[0] = 0;
        if (sscanf(text, "%d,%31s", &start, mode) < 1) {
            start = 0;
        }
        end = start;
    }
    anim->start = ClampFrame(start);
    anim->end = ClampFrame(end);
    // Lengths add up over several range lines while start and end keep the last one: 0-10 followed
    // by 20-25 gives length 15 and range 20 to 25. The difference is taken in 64 bits because the
    // unclamped numbers can span more than an int.
    anim->length = ClampFrame((s64)anim->length + ((s64)end - start));
    anim->lveMode = Str_CompareIgnoreCase(mode, "LVE") == 0 ? QELVE_XYZ
                    : Str_CompareIgnoreCase(mode, "XZ") == 0 ? QELVE_XZ
                                                             : QELVE_OFF;
}

void AddAliasEvent(Builder* bld, const char* material, const char* alias, int frame) {
    Ev* e = bld->AddEvent(QEAnim::LIST_ALIAS, Ev::ALIAS_MATERIAL, frame);
    if (!e) {
        return;
    }
    // Aliasing a material to itself, in any letter case, means removing its alias; this is stored
    // as a null alias name and a null alias.
    bool bClears = Str_CompareIgnoreCase(material, alias) == 0;
    e->name = bld->Str(material);
    e->aliasName = bClears ? nullptr : bld->Str(alias);
    if (bld->bFill) {
        // Create runs in the fill pass alone, so one reference is taken per event. The held
        // pointers keep what QEAnimScript_FreeTemplate must release even after SetupAliasMaterials
        // has replaced material.
        e->heldMaterial = e->material = Material::Create(material);
        e->heldAlias = e->alias = bClears ? nullptr : Material::Create(alias);
    }
}

void AddSubObjectEvent(Builder* bld, int type, const char* name, int frame) {
    Ev* e = bld->AddEvent(QEAnim::LIST_SUBOBJECT, type, frame);
    if (e) {
        e->name = bld->Str(name);
    }
}

// Handles lines of the form kind, frame, then up to two arguments. A line without an open anim, a
// readable frame or the arguments its kind needs is dropped, identically in both passes.
void ParseEventLine(Builder* bld, const QEIniLine* line) {
    // The position plus one is the event type, so the order must follow the EventType values.
    static const char* const kKinds[] = {"QESound", "QESubObjectEnable", "QESubObjectDisable", "QESubObjectEnableAll",
                                         "QESubObjectDisableAll", "QEAliasMaterial"};
    const char* kind = line->GetString(0);
    if (!kind || !bld->cur) {
        return;
    }
    // A kind that matches no entry is a code event, and its own word becomes the event's name.
    int type = Ev::CODE;
    for (int i = 0; i < 6; i++) {
        if (Str_CompareIgnoreCase(kind, kKinds[i]) == 0) {
            type = i + 1;
        }
    }
    int start, end;
    // Code events alone may span a range of frames; for the other kinds just the first number is
    // used.
    if (!ParseFrame(line->GetString(1), bld->cur, type == Ev::CODE, &start, &end)) {
        return;
    }
    const char* w2 = line->GetString(2);
    const char* w3 = line->GetString(3);
    switch (type) {
    case Ev::CODE: {
        Ev* e = bld->AddEvent(QEAnim::LIST_CODE, Ev::CODE, start);
        e->name = bld->Str(kind);
        e->end = end;
        break;
    }
    case Ev::SOUND:
        if (w2) {
            Ev* e = bld->AddEvent(QEAnim::LIST_SOUND, Ev::SOUND, start);
            bld->Str(w2);
            e->name = bld->bFill ? (const char*)(intptr_t)ResolveSound(w2) : nullptr;
            e->end = start;
        }
        break;
    case Ev::SUBOBJECT_ENABLE:
    case Ev::SUBOBJECT_DISABLE:
        if (w2) {
            AddSubObjectEvent(bld, type, w2, start);
        }
        break;
    case Ev::SUBOBJECT_ENABLE_ALL:
    case Ev::SUBOBJECT_DISABLE_ALL:
        AddSubObjectEvent(bld, type, nullptr, start);
        break;
    default:
        if (w2 && w3) {
            AddAliasEvent(bld, w2, w3, start);
        }
        break;
    }
}

// Walks the lines in order with the open anim as state: range, cycle and event lines apply to the
// anim opened last and are ignored before the first one. It must be able to walk the same ini
// twice with the same result.
void BuildText(Builder* bld, QEIni* ini) {
    const char* mesh = nullptr;
    const char* skeleton = nullptr;
    for (QEIniLine* line = ini->GetFirstLine(); line; line = ini->GetNextLine(line)) {
        if (line->IsEndMarker()) {
            break;
        }
        if (line->GetSectionName()) {
            // A section name opens an anim at 0 to 0, the "anim" field below one at -1 to -1; a
            // later range line replaces either.
            bld->OpenAnim(line->GetSectionName(), 0, 0);
            continue;
        }
        const char* field = line->GetFieldName();
        if (!field) {
            continue;
        }
        // A field that starts with a digit is a frame range, not a keyword.
        if (field[0] >= '0' && field[0] <= '9') {
            if (bld->cur) {
                ParseRange(bld->cur, line);
            }
        } else if (Str_CompareIgnoreCase(field, "mesh") == 0) {
            mesh = bld->Str(CutExtension(line->GetString(0), ".mdl"));
        } else if (Str_CompareIgnoreCase(field, "skeleton") == 0) {
            skeleton = bld->Str(CutExtension(line->GetString(0), ".anm"));
        } else if (Str_CompareIgnoreCase(field, "anim") == 0) {
            bld->OpenAnim(line->GetString(0), -1, -1);
        } else if (Str_CompareIgnoreCase(field, "cycle") == 0) {
            if (bld->cur) {
                const char* w = line->GetString(0);
                bld->cur->mode = !w                                           ? QEAnim::STOP
                                 : Str_CompareIgnoreCase(w, "loop") == 0    ? QEAnim::LOOP
                                 : Str_CompareIgnoreCase(w, "rebound") == 0 ? QEAnim::REBOUND
                                                                            : QEAnim::STOP;
            }
        } else if (Str_CompareIgnoreCase(field, "event") == 0) {
            ParseEventLine(bld, line);
        } else if (Str_CompareIgnoreCase(field, "soundevent") == 0) {
            int start, end;
            const char* sound = line->GetString(0);
            if (bld->cur && sound && ParseFrame(line->GetString(1), bld->cur, false, &start, &end)) {
                Ev* e = bld->AddEvent(QEAnim::LIST_SOUND, Ev::SOUND, start);
                bld->Str(sound);
                e->name = bld->bFill ? (const char*)(intptr_t)ResolveSound(sound) : nullptr;
                e->end = start;
            }
        } else if (Str_CompareIgnoreCase(field, "subobjectevent") == 0) {
            const char* how = line->GetString(0);
            const char* name = line->GetString(1);
            int start, end;
            if (bld->cur && how && name && ParseFrame(line->GetString(2), bld->cur, false, &start, &end)) {
                // A word other than enable or disable still adds an event to the sub-object list,
                // typed CODE. The name is required here, so the enable-all and disable-all kinds
                // come from "event" lines.
                int type = Str_CompareIgnoreCase(how, "enable") == 0    ? Ev::SUBOBJECT_ENABLE
                           : Str_CompareIgnoreCase(how, "disable") == 0 ? Ev::SUBOBJECT_DISABLE
                                                                        : Ev::CODE;
                AddSubObjectEvent(bld, type, name, start);
            }
        }
    }
    if (bld->bFill) {
        bld->t->meshName = mesh;
        bld->t->skeletonName = skeleton;
    }
}

void FreeCallbacks(Ev* e) {
    QEAnimScriptCallback* node = e->callbacks;
    while (node) {
        // The link is read first because the node lies in the block that may be deleted. For a
        // chain A1, A2, B1, block A is freed at A2 and block B at B1.
        QEAnimScriptCallback* next = node->next;
        // A block's nodes follow each other in the chain: free it once its
        // last node has been passed.
        if (!next || next->blockFirst != node->blockFirst) {
            delete[] reinterpret_cast<u8*>(node->blockFirst);
        }
        node = next;
    }
    e->callbacks = nullptr;
}

} // namespace

// Integer frame of a position; positions far outside the anim are cut to
// the integer range instead of an undefined conversion.
int QEAnimScript_IntFrame(const QEAnim* a, f32 p) {
    f32 f = p * (f32)(a->end - a->start);
    // The test is written as a negation so that a value that is not a number, for which every
    // comparison is false, also enters this branch and becomes 0.
    if (!(f > -2.0e9f)) {
        f = std::isnan(f) ? 0.0f : -2.0e9f;
    } else if (f > 2.0e9f) {
        f = 2.0e9f;
    }
    return a->start + (int)f;
}

// Keeps the fraction and has no limits, unlike the integer form: with 10 to 30, 0.99 gives about
// 29.8 here and 29 there.
f32 QEAnimScript_FloatFrame(const QEAnim* a, f32 p) { return a->start + p * (f32)(a->end - a->start); }

// One step of an anim; true when a stop-mode anim reached its end.
bool QEAnimScript_StepAnim(QEAnimScript_AnimInfo* info, f32 speed, QEAnimScript_LVECalc* calc) {
    // Position is a proportion of the anim, 0 at its start and 1 at its end, and info->anim must
    // be set. before and after describe the distance covered in this step; when a loop wraps,
    // wrapStart and wrapEnd describe the second stretch.
    calc->before = info->position;
    calc->wrapped = false;
    info->position += gUpdateTimeDelta * info->rate * speed;
    info->flags &= ~QEAnimScript_AnimInfo::WRAPPED;
    calc->after = info->position;
    f32& p = info->position;
    switch (info->anim->mode) {
    case QEAnim::LOOP:
        // A loop that does not move is reported as wrapped on each step.
        if (info->rate == 0.0f) {
            info->flags |= QEAnimScript_AnimInfo::WRAPPED;
        }
        // A huge or infinite position would never leave the wrap loops.
        if (!std::isfinite(p)) {
            p = 0.0f;
        } else if (p > 2.0f) {
            // 3.4 becomes 3.4 - 4 + 2 = 1.4, and the loop below brings it to 0.4. Keeping one wrap
            // ensures that the wrap fields and flag are still set.
            p = p - std::ceil(p) + 2.0f; // into (1, 2]: one wrap is left
        } else if (p < -1.0f) {
            p = p - std::floor(p) - 1.0f; // into [-1, 0): one wrap is left
        }
        // From 0.9 to 1.2, the step is split into 0.9 to 1.0 and 0.0 to 0.2. Exactly 1.0 is not
        // wrapped.
        while (p > 1.0f) {
            info->flags |= QEAnimScript_AnimInfo::WRAPPED;
            p -= 1.0f;
            calc->after = 1.0f;
            calc->wrapStart = 0.0f;
            calc->wrapEnd = p;
            calc->wrapped = true;
        }
        while (p < 0.0f) {
            info->flags |= QEAnimScript_AnimInfo::WRAPPED;
            p += 1.0f;
            calc->after = 0.0f;
            calc->wrapStart = 1.0f;
            calc->wrapEnd = p;
            calc->wrapped = true;
        }
        return false;
    case QEAnim::REBOUND:
        if (info->rate == 0.0f) {
            info->flags |= QEAnimScript_AnimInfo::WRAPPED;
        }
        // The part beyond the end is dropped and the rate changes sign. WRAPPED is set on reaching
        // the start again, so one trip forth and back counts as one loop.
        if (p > 1.0f) {
            p = 1.0f;
            info->rate = -info->rate;
            calc->after = 1.0f;
        } else if (p < 0.0f) {
            info->flags |= QEAnimScript_AnimInfo::WRAPPED;
            p = 0.0f;
            info->rate = -info->rate;
            calc->after = 0.0f;
        }
        return false;
    default:
        // A stop-mode anim with no rate jumps to its end and is flagged finished, yet the result
        // is false: the return value tells of reaching an end by moving, the flag of being
        // finished.
        if (info->rate == 0.0f) {
            info->flags |= QEAnimScript_AnimInfo::FINISHED;
            p = 1.0f;
            return false;
        }
        if (p >= 1.0f) {
            info->flags |= QEAnimScript_AnimInfo::FINISHED;
            p = 1.0f;
            calc->after = 1.0f;
            return true;
        }
        if (p < 0.0f) {
            info->flags |= QEAnimScript_AnimInfo::FINISHED;
            p = 0.0f;
            calc->after = 0.0f;
            return true;
        }
        return false;
    }
}

namespace {

// Adapts Create to the signature of the prop hook; the bool becomes modelFlags 1 or 0.
QEAnimScript* CreateForProp(const char* name, bool bCacheWorldspace) {
    return QEAnimScript::Create(name, bCacheWorldspace ? 1 : 0);
}
Model* GetScriptModel(QEAnimScript* s) { return s->GetModel(); }
void DestroyForProp(QEAnimScript* s) { s->Destroy(); }

} // namespace

void QEAnimScript_InitModule() {
    QEAnimScript::templates.Init("QEAnimScript templates", QEAnimScript::MAX_TEMPLATES);
    // Prop code reaches scripts through these three pointers.
    gQEPropGeometry.pCreateAnimScript = CreateForProp;
    gQEPropGeometry.pGetAnimScriptModel = GetScriptModel;
    gQEPropGeometry.pDestroyAnimScript = DestroyForProp;
}

// ------------------------------------------------------------ templates

int QEAnim::ListOf(QEAnimScriptedEvent::EventType type) {
    switch (type) {
    case Ev::CODE:
        return LIST_CODE;
    case Ev::SOUND:
        return LIST_SOUND;
    case Ev::ALIAS_MATERIAL:
        return LIST_ALIAS;
    default:
        // The sub-object kinds share one list, so asking for the events or count of one of them
        // returns the others as well; callers must check the type.
        return LIST_SUBOBJECT;
    }
}

QEAnimScriptedEvent* QEAnim::GetFirstEvent(QEAnimScriptedEvent::EventType type) const { return events[ListOf(type)]; }

int QEAnim::GetNumberOfEvents(QEAnimScriptedEvent::EventType type) const { return eventCount[ListOf(type)]; }

// Returns a template that no longer depends on the image, or null with the reason in error if one
// was passed. error is left untouched on success.
QEAnimScriptTemplate* QEAnimScript_LoadBinary(const u8* image, int size, const char** error) {
    BinaryImage img = {image, size};
    const char* why = image ? CheckBinary(img) : "no data";
    if (why) {
        if (error) {
            *error = why;
        }
        return nullptr;
    }
    Builder bld;
    BuildBinary(&bld, img);
    bld.Allocate();
    BuildBinary(&bld, img);
    bld.Finish();
    return bld.t;
}

QEAnimScriptTemplate* QEAnimScript_ParseBadFile(QEIni* ini) {
    Builder bld;
    BuildText(&bld, ini);
    bld.Allocate();
    BuildText(&bld, ini);
    bld.Finish();
    // Set after filling, since Allocate clears the whole block.
    bld.t->bTextForm = true;
    return bld.t;
}

void QEAnimScript_FreeTemplate(QEAnimScriptTemplate* t) {
    // Materials and callbacks lie outside the block but are reached through its events, so they
    // must be released before the block is deleted.
    for (int i = 0; i < t->eventTotal[QEAnim::LIST_ALIAS]; i++) {
        Ev* e = &t->events[QEAnim::LIST_ALIAS][i];
        if (e->heldMaterial) {
            e->heldMaterial->Destroy();
        }
        if (e->heldAlias) {
            e->heldAlias->Destroy();
        }
    }
    for (int i = 0; i < t->eventTotal[QEAnim::LIST_CODE]; i++) {
        FreeCallbacks(&t->events[QEAnim::LIST_CODE][i]);
    }
    delete[] reinterpret_cast<u8*>(t);
}

QEAnimScript* QEAnimScript::Create(const char* name, int modelFlags) {
    QEAnimScript* s = QE_NEW QEAnimScript;
    // Init gets no model because the mesh and anim names needed to create one come from the
    // template it loads. The index and material steps it would otherwise run therefore follow
    // below.
    s->Init(name, nullptr);
    if (!s->pTemplate) {
        OSReport("Animation script %s: no script\n", name ? name : "(null)");
        s->Destroy();
        return nullptr;
    }
    // Set after Init, which clears it. From here on Destroy also releases the model, and it copes
    // with pModel being null when creation fails.
    s->bOwnsModel = true;
    s->pModel = Model::Create(s->GetMeshName(), s->GetAnimName(), modelFlags);
    if (!s->pModel) {
        s->Destroy();
        return nullptr;
    }
    s->CalculateSubObjectIndices();
    s->SetupAliasMaterials();
    s->SetAnimation(s->pModel->GetAnimation());
    return s;
}

// Ends with delete this, so it is for scripts made by Create. A script set up through Init inside
// another object ends with Deinit.
void QEAnimScript::Destroy() {
    if (bOwnsModel && pModel) {
        pModel->Destroy();
    }
    pModel = nullptr;
    Deinit();
    delete this;
}

void QEAnimScript::Init(const char* name, Model* model) {
    bOwnsModel = false;
    pModel = model;
    // The old pointer is cleared without giving up its reference, so a script that already has a
    // template must go through Deinit before Init is called again.
    pTemplate = nullptr;
    // Before the module starts there is no template list: the script has
    // no template.
    const bool bStarted = templates.Begin() != nullptr;
    if (name && !bStarted) {
        OSReport("Animation script %s: the animation script module is not started\n", name);
    }
    for (QEAnimScriptTemplate** p = templates.Begin(); bStarted && name && *p; p++) {
        // A matching template whose resource is not available is passed over, and the script is
        // then loaded from its file.
        if (QEResource_NameEquals((*p)->name, name) && (*p)->IsResourceAvailable()) {
            pTemplate = *p;
            pTemplate->refCount++;
            break;
        }
    }
    if (bStarted && name && !pTemplate) {
        QEAnimScriptTemplate* t = nullptr;
        const char* bbi = Str_Printf("%s.bbi", name);
        const char* bad = Str_Printf("%s.bad", name);
        int size = 0;
        // Tested before loading, so no template is built that could not be listed. The .bbi form
        // comes before .bad, and a refused .bbi does not fall back to the text form.
        if (templates.IsFull()) {
            OSReport("Animation script %s: the template list is full\n", name);
        } else if (FileSys_Exists(bbi, &size)) {
            u8* image = (u8*)FileSys_Load(bbi, &size, nullptr, -1);
            const char* why = "could not be loaded";
            t = image ? QEAnimScript_LoadBinary(image, size, &why) : nullptr;
            if (!t) {
                OSReport("Animation script %s refused: %s\n", bbi, why);
            }
            if (image) {
                QEHeap::FreeFromAnyHeap(image, __FILE__, __LINE__);
            }
        } else if (QEIni::Exists(bad)) {
            QEIni ini;
            QEHeap::ActivateTempMemOverride();
            bool bLoaded = ini.Init(bad, 0, nullptr);
            // The override covers reading the ini alone. It ends before parsing so that the
            // long-lived template block is not allocated under it.
            QEHeap::DeactivateTempMemOverride();
            if (bLoaded) {
                t = QEAnimScript_ParseBadFile(&ini);
                ini.Deinit();
            } else {
                OSReport("Animation script %s refused: %s\n", bad, QEIni::GetLoadError() ? QEIni::GetLoadError() : "");
            }
        }
        if (t) {
            strncpy(t->name, name, sizeof(t->name) - 1);
            t->name[sizeof(t->name) - 1] = 0;
            t->refCount = 1;
            t->chunkId = QEResource::sWorkingChunkID;
            templates.Add(t);
            pTemplate = t;
        }
    }
    ResetPlayState();
    // Without a model there are no sub-objects to look up; Create does this step itself later.
    if (pModel && pTemplate) {
        CalculateSubObjectIndices();
        SetupAliasMaterials();
    }
}

void QEAnimScript::Init(QEAnimScript* other, Model* model) { Init(other->GetName(), model); }

void QEAnimScript::Deinit() {
    QEAnimScriptTemplate* t = pTemplate;
    // Cleared first, so a second Deinit finds no template and cannot drop the count twice.
    pTemplate = nullptr;
    if (!t || --t->refCount > 0) {
        return;
    }
    // The template leaves the list before its memory goes, so a later search in Init does not meet
    // it.
    templates.Destroy(t);
    QEAnimScript_FreeTemplate(t);
}

void QEAnimScript::ResetPlayState() {
    // With no anim set, current starts out as finished, and lastFrame starts at -1, ahead of frame
    // 0.
    current = {nullptr, 0.0f, 0.0f, QEAnimScript_AnimInfo::FINISHED};
    previous = {nullptr, 0.0f, 0.0f, 0};
    tweenAmount = tweenRate = 0.0f;
    speed = 1.0f;
    lveReference = {0.0f, 0.0f, 0.0f, 0.0f};
    bLVEActive = false;
    lastFrame = -1;
    currentFrame = loopCount = 0;
    firedEvents = 0;
    pAnimation = nullptr;
    entryFrame = 0;
    touchedSubObjects = 0;
}

void QEAnimScript::SetAnimation(Animation* animation) {
    pAnimation = animation;
    // Passing null detaches the animation and leaves the LVE state as it was.
    if (animation) {
        InitLVE();
    }
}

void QEAnimScript::InitLVE() {
    lveReference = {0.0f, 0.0f, 0.0f, 0.0f};
    bLVEActive = true;
}

static SubObjectType KindOfName(const char* name) {
    // The prefix picks the kind in any letter case: "P_cape" is cloth, "s_body" is a shadow, other
    // names are meshes.
    if (strnicmp(name, "p_", 2) == 0) {
        return SUBOBJECT_CLOTH;
    }
    if (strnicmp(name, "s_", 2) == 0) {
        return SUBOBJECT_SHADOW;
    }
    return SUBOBJECT_MESH;
}

void QEAnimScript::CalculateSubObjectIndices() {
    if (!pTemplate || !pModel) {
        return;
    }
    for (int i = 0; i < pTemplate->eventTotal[QEAnim::LIST_SUBOBJECT]; i++) {
        Ev* e = &pTemplate->events[QEAnim::LIST_SUBOBJECT][i];
        // Events for all sub-objects have no name and keep index -1. A name the model lacks also
        // gets -1, which replaces an index found earlier with another model.
        if (e->name) {
            int index = -1;
            e->index = pModel->SubObjectExists(KindOfName(e->name), e->name, &index) ? index : -1;
        }
    }
}

void QEAnimScript::SetupAliasMaterials() {
    if (!pTemplate) {
        return;
    }
    for (int i = 0; i < pTemplate->eventTotal[QEAnim::LIST_ALIAS]; i++) {
        Ev* e = &pTemplate->events[QEAnim::LIST_ALIAS][i];
        // Looks the material up again by name and replaces the borrowed pointer. heldMaterial and
        // alias are not touched, so the references to release stay known.
        e->material = Material::Find(e->name);
    }
}

QEAnim* QEAnimScript::GetAnim(const char* name) {
    if (!pTemplate || !name || !name[0]) {
        return nullptr;
    }
    // If two anims share a name, the first in file order is returned.
    for (int i = 0; i < pTemplate->animCount; i++) {
        QEAnim* a = &pTemplate->anims[i];
        if (a->name && Str_CompareIgnoreCase(a->name, name) == 0) {
            return a;
        }
    }
    return nullptr;
}

QEAnim* QEAnimScript::GetAnim(int index) {
    return pTemplate && index >= 0 && index < pTemplate->animCount ? &pTemplate->anims[index] : nullptr;
}

Animation* QEAnimScript::GetAnimation() const { return pModel ? pModel->GetAnimation() : nullptr; }

// Either output may be null, but anim must not be.
void QEAnimScript::GetStartAndEnd(QEAnim* anim, short* start, short* end) {
    if (start) {
        *start = anim->start;
    }
    if (end) {
        *end = anim->end;
    }
}

int QEAnimScript::GetEventCount(QEAnimScriptedEvent::EventType type) {
    int n = 0;
    for (int i = 0; pTemplate && i < pTemplate->animCount; i++) {
        n += pTemplate->anims[i].GetNumberOfEvents(type);
    }
    return n;
}

// n counts through the anims in order: with 2 and 3 events, n = 3 skips the first anim and returns
// event 1 of the second. Negative or too large values give null. For SOUND the result is the
// sound's id cast to a pointer, not text.
const char* QEAnimScript::GetEventFromList(int n, QEAnimScriptedEvent::EventType type) {
    for (int i = 0; pTemplate && i < pTemplate->animCount && n >= 0; i++) {
        const QEAnim* a = &pTemplate->anims[i];
        if (n < a->GetNumberOfEvents(type)) {
            return a->GetFirstEvent(type)[n].name;
        }
        n -= a->GetNumberOfEvents(type);
    }
    return nullptr;
}

const char* QEAnimScript::GetEventByName(const char* name, QEAnimScriptedEvent::EventType type) {
    // Sound events are left out because their name field holds an id, and comparing it as a string
    // would read from an arbitrary address.
    for (int i = 0; pTemplate && name && type != Ev::SOUND && i < pTemplate->animCount; i++) {
        const QEAnim* a = &pTemplate->anims[i];
        for (int k = 0; k < a->GetNumberOfEvents(type); k++) {
            const char* first = a->GetFirstEvent(type)[k].name;
            if (first && Str_CompareIgnoreCase(first, name) == 0) {
                // Returns the template's own copy, not the caller's string, so it is valid for as
                // long as the template is.
                return first;
            }
        }
    }
    return nullptr;
}
