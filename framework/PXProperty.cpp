/*
 * Implements the shared side of the property system: class lookup, the per-descriptor property
 * list, and commands that let one property act on another. A declaration line is turned into an
 * object through the registry, loaded from its sub-lines and linked into the set. Once all are
 * declared, the set gives each its instance offset and then lets them resolve names into pointers
 * and command numbers. Running a command list afterwards uses those resolved values and no names.
 */
#include "framework/PXProperty.h"

#include <string.h>

#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "platform/os.h"

QEProp* PXProperty::pInstanceMem = nullptr;

// The null base ends the walk in IsOfType; the null next is filled in when a registry links the
// record.
PXPropertyClassInfo PXScriptProperty::classInfo = {"PXScript", &PXPropertyConstructor<PXScriptProperty>::Construct,
                                                   nullptr, nullptr};

char* PXProperty_CopyName(const char* name) {
    if (!name) {
        return nullptr;
    }
    // The count includes the terminator, so "ltwm" takes 5 bytes.
    size_t n = strlen(name) + 1;
    char* copy = QE_NEW char[n];
    memcpy(copy, name, n);
    return copy;
}

void PXProperty_FreeName(char* name) { delete[] name; }

namespace {

// Null matches nothing, not even another null, so an unnamed property cannot be found by name.
bool SameName(const char* a, const char* b) { return a && b && Str_CompareIgnoreCase(a, b) == 0; }

} // namespace

// ------------------------------------------------------------ PXProperty

PXProperty::~PXProperty() { PXProperty_FreeName(name); }

void PXProperty::Init(const char* newName) {
    // The old copy goes first, which allows a repeated Init, but newName must not point into the
    // current name.
    PXProperty_FreeName(name);
    name = PXProperty_CopyName(newName);
}

bool PXProperty::IsOfType(const PXPropertyClassInfo* info) const {
    for (const PXPropertyClassInfo* c = GetClassInfo(); c; c = c->base) {
        if (c == info) {
            return true;
        }
    }
    return false;
}

bool PXProperty::HasName(const char* other) const { return SameName(name, other); }

// ------------------------------------------------------------ registry

void PXPropertyClassRegistry::Add(PXPropertyClassInfo* info) {
    // The walk ends at the last null link, where the record is appended. Linking a listed record
    // again would reset its next and cut off those behind it. With a single next, a record can
    // belong to one registry at a time.
    PXPropertyClassInfo** link = &first;
    for (; *link; link = &(*link)->next) {
        if (*link == info) {
            return;
        }
    }
    info->next = nullptr;
    *link = info;
}

PXPropertyClassInfo* PXPropertyClassRegistry::Find(const char* className) const {
    for (PXPropertyClassInfo* c = first; c; c = c->next) {
        if (SameName(c->name, className)) {
            return c;
        }
    }
    return nullptr;
}

// ------------------------------------------------------------ set

void PXPropertySet::Clear() {
    // This forgets the properties without deleting them; whoever owns them must have released them
    // before.
    first = firstUpdating = published = nullptr;
    instanceSize = 0;
}

void PXPropertySet::Add(PXProperty* p) {
    // Both cases keep the updating ones as one unbroken tail. Adding A, then updating U, then
    // updating V, then B gives B, A, V, U with firstUpdating at V, so updates run latest added
    // first.
    if (p->Query(PXPROPERTY_QUERY_UPDATES)) {
        PXProperty** link = &first;
        while (*link && *link != firstUpdating) {
            link = &(*link)->next;
        }
        p->next = firstUpdating;
        *link = p;
        firstUpdating = p;
    } else {
        p->next = first;
        first = p;
    }
}

void PXPropertySet::AddPublished(PXProperty* p) {
    p->next = published;
    published = p;
}

void PXPropertySet::Remove(PXProperty* p) {
    for (PXProperty** link = &first; *link; link = &(*link)->next) {
        if (*link == p) {
            // If p was the last updating property, next is null and the updating tail becomes
            // empty.
            if (firstUpdating == p) {
                firstUpdating = p->next;
            }
            *link = p->next;
            p->next = nullptr;
            return;
        }
    }
}

bool PXPropertySet::LoadLine(QEIniLine* line, PXPropertyClassRegistry* registry) {
    const char* field = line->GetFieldName();
    if (!field || field[0] != '*' || !registry) {
        return false;
    }
    // The class name follows the star: "*PXScript" looks up "PXScript".
    PXPropertyClassInfo* info = registry->Find(field + 1);
    if (!info || !info->create) {
        return false;
    }
    PXProperty* p = info->create();
    if (!p) {
        return false;
    }
    p->Init(line->GetString(0));
    if (QEIni* ini = line->GetIni()) {
        for (QEIniLine* sub = ini->GetSubLine(line); sub; sub = ini->GetNextLine(sub)) {
            p->LoadLine(sub);
        }
    }
    // Loading is complete before Add, which queries the property to choose its place in the list.
    p->LoadDone();
    Add(p);
    return true;
}

int PXPropertySet::AllocInstanceMem(int size, int alignment) {
    if (alignment > 1) {
        // Adding alignment - 1 and masking rounds up, which holds for powers of two only. At
        // instanceSize 10, a request for 8 bytes aligned to 4 returns offset 12 and leaves the
        // size at 20. No memory is allocated here, only reserved in the layout.
        instanceSize = (instanceSize + alignment - 1) & ~(alignment - 1);
    }
    int offset = instanceSize;
    instanceSize += size;
    return offset;
}

void PXPropertySet::LoadDone() {
    // Two passes, so that in Resolve a property may look up any other one and find its offset
    // already set. Running this again would reserve fresh space for all of them.
    for (PXProperty* p = first; p; p = p->next) {
        p->instanceDataOffset = AllocInstanceMem(p->GetInstanceDataSize(), p->GetInstanceDataAlignment());
    }
    for (PXProperty* p = first; p; p = p->next) {
        p->Resolve(this);
    }
}

PXProperty* PXPropertySet::Find(const char* findName) const {
    if (!findName) {
        return nullptr;
    }
    // Owned names are searched first, so a declared property hides a published one of the same
    // name.
    for (PXProperty* p = first; p; p = p->next) {
        if (p->HasName(findName)) {
            return p;
        }
    }
    for (PXProperty* p = published; p; p = p->next) {
        if (p->HasName(findName)) {
            return p;
        }
    }
    return nullptr;
}

// ------------------------------------------------------------ commands

bool PXPropertyCommand::LoadLine(QEIniLine* line, const char* key) {
    if (key) {
        if (!line->IsField(key)) {
            return false;
        }
        propertyName = line->GetString(0);
        commandName = line->GetString(1);
    } else {
        propertyName = line->GetFieldName();
        commandName = line->GetString(0);
    }
    // A reloaded command must not keep its earlier target until Resolve runs.
    property = nullptr;
    command = 0;
    return true;
}

void PXPropertyCommand::Resolve(PXPropertySet* set) {
    // An unknown property leaves null, which Execute skips. An unknown command leaves 0, which is
    // still passed to the property; PXScript ignores it.
    property = set->Find(propertyName);
    if (property && commandName) {
        command = property->ResolveCommand(commandName);
    }
    // The names point into the ini image, which goes before the props do.
    propertyName = commandName = nullptr;
}

void PXPropertyCommandList::Init() {
    count = 0;
    one = PXPropertyCommand();
    pMany = nullptr;
}

bool PXPropertyCommandList::LoadLine(QEIniLine* line, const char* key) {
    if (!line->IsField(key)) {
        return false;
    }
    // A repeated key replaces the earlier list instead of adding to it.
    Deinit();
    QEIni* ini = line->GetIni();
    int n = line->GetNmbrOfSubLines();
    // Commands() picks pMany only when count is above 1, so count and the storage used must change
    // together: one command always goes into "one".
    if (n == 0 || !ini) {
        one.LoadLine(line, key);
        count = 1;
    } else if (n == 1) {
        one.LoadLine(ini->GetSubLine(line), nullptr);
        count = 1;
    } else {
        pMany = QE_NEW PXPropertyCommand[n];
        int i = 0;
        for (QEIniLine* sub = ini->GetSubLine(line); sub && i < n; sub = ini->GetNextLine(sub)) {
            pMany[i++].LoadLine(sub, nullptr);
        }
        count = n;
    }
    return true;
}

void PXPropertyCommandList::Resolve(PXPropertySet* set) {
    PXPropertyCommand* c = Commands();
    for (int i = 0; i < count; i++) {
        c[i].Resolve(set);
    }
}

void PXPropertyCommandList::Execute() {
    // Scripts may trigger scripts; data whose scripts trigger each other in
    // a ring (or a script itself) would recurse without end, so the chain is
    // cut at a depth no real chain reaches.
    static int depth = 0;
    // The depth is shared by all lists. Sixteen may be running inside one another; a seventeenth
    // returns before the increment, so the count stays balanced.
    if (depth >= PXPROPERTY_MAX_SCRIPT_DEPTH) {
        OSReport("PXScript: commands nested deeper than %d: a script triggers itself; the rest is skipped\n",
                 PXPROPERTY_MAX_SCRIPT_DEPTH);
        return;
    }
    depth++;
    PXPropertyCommand* c = Commands();
    for (int i = 0; i < count; i++) {
        if (c[i].property) {
            c[i].property->Command(c[i].command);
        }
    }
    depth--;
}

void PXPropertyCommandList::Deinit() {
    if (count > 1) {
        delete[] pMany;
    }
    // Resetting the count makes a second Deinit harmless.
    Init();
}

// ------------------------------------------------------------ PXScript

void PXScriptProperty::Init(const char* newName) {
    PXProperty::Init(newName);
    commands.Init();
}

int PXScriptProperty::ResolveCommand(const char* command) const {
    return SameName(command, "Trigger") ? CMD_TRIGGER : 0;
}
