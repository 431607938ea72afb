// The property system: named, data-declared parts of a property prop
// (PXPropEx.h). A property object is the shared half, one per descriptor;
// its per-placement half is instance data laid into each prop's own block
// and reached through the one current-prop pointer, PXProperty::pInstanceMem,
// which a scoped PropertyContextHelper sets around every call into
// properties (so calls nest). Properties find each other by name and call
// each other through numbered commands resolved from names.
//
// Class records are constant-initialised statics; the registry links them
// once at start-up. Main thread only.
#pragma once

#include <new>
#include <type_traits>

#include "engine/core/QEHeap.h"
#include "platform/types.h"

class QEProp;
class PXPropertySet;
struct PXPropertyClassInfo;
struct QEIniLine;
struct QEMessage;

// A copy of the name in the current heap (the chunk's while a chunk loads),
// so that it outlives the chunk's ini image; null for null. Freed with
// PXProperty_FreeName.
char* PXProperty_CopyName(const char* name);
void PXProperty_FreeName(char* name);

enum {
    PXPROPERTY_QUERY_UPDATES = 1, // Query(1): the property updates every frame
};

class PXProperty {
public:
    PXProperty() = default;
    virtual ~PXProperty();
    PXProperty(const PXProperty&) = delete;
    PXProperty& operator=(const PXProperty&) = delete;

    // Stores a copy of the name (the declaring line's value).
    virtual void Init(const char* name);
    virtual void Deinit() {}
    virtual bool LoadLine(QEIniLine*) { return false; }
    virtual void LoadDone() {}
    virtual void Resolve(PXPropertySet*) {}
    virtual const PXPropertyClassInfo* GetClassInfo() const = 0;
    virtual bool Query(int) { return false; }
    // The command number of a name; 0 for none.
    virtual int ResolveCommand(const char*) const { return 0; }
    virtual int GetInstanceDataSize() const { return 0; }
    virtual int GetInstanceDataAlignment() const { return 4; }
    // The instance operations work on the current prop's memory.
    virtual void InitInstance() {}
    virtual void DeinitInstance() {}
    virtual bool LoadLineInstance(QEIniLine*) { return false; }
    virtual void LoadDoneInstance() {}
    virtual void ResolveInstance() {}
    virtual void Update() {}
    virtual void Command(int) {}

    // True when GetClassInfo or one of its bases is info (by address).
    bool IsOfType(const PXPropertyClassInfo* info) const;
    u8* GetInstanceData() const { return (u8*)pInstanceMem + instanceDataOffset; }
    static QEProp* GetOwnerProp() { return pInstanceMem; }
    bool HasName(const char* other) const;

    // The prop whose instance memory the instance operations address.
    static QEProp* pInstanceMem;

    char* name = nullptr; // owned copy
    s32 instanceDataOffset = 0; // from the start of the prop object
    PXProperty* next = nullptr;
};

// Makes a prop current for its scope and restores the one before.
class PropertyContextHelper {
public:
    explicit PropertyContextHelper(QEProp* prop) : saved(PXProperty::pInstanceMem) { PXProperty::pInstanceMem = prop; }
    ~PropertyContextHelper() { PXProperty::pInstanceMem = saved; }
    PropertyContextHelper(const PropertyContextHelper&) = delete;
    PropertyContextHelper& operator=(const PropertyContextHelper&) = delete;

private:
    QEProp* saved;
};

// One record per class, constant-initialised; next is the registry's link.
struct PXPropertyClassInfo {
    const char* name;
    PXProperty* (*create)();
    const PXPropertyClassInfo* base;
    PXPropertyClassInfo* next;
};

// Makes the property from the current heap.
template <class T> struct PXPropertyConstructor {
    static PXProperty* Construct() { return QE_NEW T; }
};

class PXPropertyClassRegistry {
public:
    // Appends the record unless it is in the list already.
    void Add(PXPropertyClassInfo* info);
    // The first record of that name (ignoring case); null for null or none.
    PXPropertyClassInfo* Find(const char* className) const;

    PXPropertyClassInfo* first = nullptr;
};

// A pointer to T when p is of T's class (T::classInfo or derived), else null.
template <class T> T property_cast(PXProperty* p) {
    typedef typename std::remove_pointer<T>::type Class;
    return p && p->IsOfType(&Class::classInfo) ? static_cast<T>(p) : nullptr;
}
// Writes out only on success.
template <class T> bool property_cast_ptr(T*& out, PXProperty* p) {
    if (T* t = property_cast<T*>(p)) {
        out = t;
        return true;
    }
    return false;
}

// The properties of one descriptor: the owned list, non-updating ones first
// and the updating tail from firstUpdating, and the published list of
// properties the descriptor embeds over fields of the prop object.
class PXPropertySet {
public:
    void Clear();
    // Updating properties join just before firstUpdating and become it;
    // others are pushed at the head.
    void Add(PXProperty* p);
    void AddPublished(PXProperty* p);
    // Unlinks an owned property; one not in the list is left alone.
    void Remove(PXProperty* p);
    // A field "*ClassName" makes, names (word 0), loads (its sub-lines) and
    // adds a property of that registered class. False, with nothing made,
    // for any other field or a class not registered.
    bool LoadLine(QEIniLine* line, PXPropertyClassRegistry* registry);
    // Lays out every owned property's instance data, then resolves each.
    void LoadDone();
    // Owned list first, then published; ignoring case; null for none.
    PXProperty* Find(const char* name) const;
    // instanceSize raised to a multiple of alignment (a power of two): the
    // offset returned; instanceSize then grows by size.
    int AllocInstanceMem(int size, int alignment);
    PXProperty* GetNext(PXProperty* p) const { return p->next; }
    PXProperty* GetNextForUpdate(PXProperty* p) const { return p->next; }

    PXProperty* first = nullptr;
    PXProperty* firstUpdating = nullptr;
    PXProperty* published = nullptr;
    s32 instanceSize = 0;
};

// One command: a property and its command number, from names. The names
// are only used until Resolve, while the ini is still loaded.
struct PXPropertyCommand {
    // With a key the field must be the key and words 0 and 1 are the property
    // and the command; without (a sub-line) the field is the property and
    // word 0 the command.
    bool LoadLine(QEIniLine* line, const char* key);
    void Resolve(PXPropertySet* set);

    const char* propertyName = nullptr;
    const char* commandName = nullptr;
    PXProperty* property = nullptr;
    s32 command = 0;
};

// How deeply command lists may run inside one another (a script that
// triggers a script ...); deeper ones are skipped.
const int PXPROPERTY_MAX_SCRIPT_DEPTH = 16;

// Commands run in order; one is held in place, two or more in an array from
// the current heap.
struct PXPropertyCommandList {
    void Init();
    // The key's line: the command on the line itself, on its one sub-line,
    // or one per sub-line.
    bool LoadLine(QEIniLine* line, const char* key);
    void Resolve(PXPropertySet* set);
    // A command whose property did not resolve is skipped, and so is the
    // whole list when PXPROPERTY_MAX_SCRIPT_DEPTH lists already run.
    void Execute();
    void Deinit();
    PXPropertyCommand* Commands() { return count > 1 ? pMany : &one; }

    s32 count = 0;
    PXPropertyCommand one;
    PXPropertyCommand* pMany = nullptr;
};

// "PXScript": runs its command list ("script") on "Trigger" (command 1).
class PXScriptProperty : public PXProperty {
public:
    enum { CMD_TRIGGER = 1 };
    void Init(const char* name) override;
    void Deinit() override { commands.Deinit(); }
    bool LoadLine(QEIniLine* line) override { return commands.LoadLine(line, "script"); }
    void Resolve(PXPropertySet* set) override { commands.Resolve(set); }
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int ResolveCommand(const char* command) const override;
    void Command(int c) override {
        if (c == CMD_TRIGGER) {
            Trigger();
        }
    }
    void Trigger() { commands.Execute(); }

    static PXPropertyClassInfo classInfo;
    PXPropertyCommandList commands;
};
