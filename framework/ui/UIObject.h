// The base of every UI tree: objects and containers created by registered
// type name from screen files (compiled inis such as "pause.ui.bni"), the
// type-tested down-cast ui_cast, the attribute set each object carries and
// the render context that accumulates it down the tree, and the table in
// which ids and names are interned.
//
// Life of a tree: CreateInstance (allocate, construct, Init), Load (lines,
// children appended in file order), then Resolve and LoadResources on the
// root; Update, Draw and Message while running; Destroy on the root.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class QEStringCache;
class UIContainer;
class UIObject;
struct UIObjectDescriptor;

// One line of a screen file.
using UIDataLine = QEIniLine;

// UI message ids (their own id space, apart from prop messages).
enum UIMessageId {
    UIMSG_NONE = 0,
    UIMSG_RESET = 1,
    UIMSG_SHOW = 2,
    UIMSG_HIDE = 3,
    UIMSG_ENABLE = 4,
    UIMSG_DISABLE = 5,
    UIMSG_ACTIVATE = 6,
    UIMSG_DEACTIVE = 7,
    UIMSG_SELECT = 8,
    UIMSG_DESELECT = 9,
    UIMSG_SELECT_NEXT = 10,
    UIMSG_SELECT_PREVIOUS = 11,
    UIMSG_SET_SELECTION = 12,
    UIMSG_CHANGE_SCREEN = 13,
    UIMSG_PUSH_SCREEN = 14,
    UIMSG_POP_SCREEN = 15,
    UIMSG_COUNT = 16,
    UIMSG_EXIT_FINISHED = 0x8001, // a screen tells its system its exit is done
};

// Every message carries a pointer-wide argument word, 0 unless given, so a
// handler that reads one (a group's Reset) always reads a defined value.
// Integers travel as the word itself, objects as a pointer.
struct UIMessage {
    s32 id;
    intptr_t argument;

    explicit UIMessage(int messageId, intptr_t arg = 0) : id(messageId), argument(arg) {}
    int GetInt() const { return (int)argument; }
    UIObject* GetObject() const { return (UIObject*)argument; }
};

struct UIScriptMessage : UIMessage {
    UIScriptMessage(int messageId, void* arg) : UIMessage(messageId, (intptr_t)arg) {}
};

// Attributes::flags: which fields a screen file gave.
enum {
    UIATTR_COLOUR = 1,
    UIATTR_POSITION = 2,
    UIATTR_ROTATION = 4,
    UIATTR_SCALE = 8,
    UIATTR_SIZE = 16, // width or height
    UIATTR_ALIGNMENT = 32,
};

// Alignment: horizontal anchor in bits 0-1, vertical in bits 2-3.
enum {
    UIALIGN_LEFT = 0,
    UIALIGN_CENTRE = 1,
    UIALIGN_RIGHT = 2,
    UIALIGN_HMASK = 3,
    UIALIGN_TOP = 0,
    UIALIGN_MIDDLE = 4,
    UIALIGN_BOTTOM = 8,
    UIALIGN_VMASK = 12,
};

// Placement and colour of one object in the 640 x 512 UI space (y down).
struct Attributes {
    QEVector4 colour;   // r, g, b, a
    QEVector3 position; // w 1
    QEVector3 rotation; // pitch x, yaw y, roll z (radians)
    f32 scale;
    f32 width;
    f32 height;
    s32 alignment;
    u16 flags;

    // White, origin, no rotation, scale 1, size 0, top left, flags 0.
    void SetIdentity();
    // "colour", "position", "rotation", "scale", "width", "height",
    // "alignment": sets the field and its flag; false for any other key.
    bool LoadLine(const UIDataLine* line);
    // Flags become flags | b's; each field set in both a and b becomes
    // a + (b - a) t. Alignment is never tweened.
    void Tween(const Attributes* a, const Attributes* b, float t);
};

struct RenderContext {
    Matrix matrix;
    QEVector4 colour;

    RenderContext(); // identity, white
    RenderContext(const RenderContext& parent, const Attributes& attributes);
    void AddState(const RenderContext& parent, const Attributes& attributes);
    // Position, then rotation (roll, yaw, pitch), then scale enter the matrix
    // ahead of the parent's (row vectors); the colour multiplies.
    void AddState(const Attributes& attributes);
};

// Interned ids and names: one stored copy per distinct string (case
// ignored). Nothing is freed on Remove; the strings go with the cache.
class UIStringTable {
public:
    UIStringTable() = default;
    void Init(int size);
    void Deinit();
    // Null gives null; otherwise the stored copy, counted.
    const char* Add(const char* s);
    // True for a string handed out by this table (and uncounts it).
    bool Remove(const char* s);
    int GetCount() const { return count; }

    s32 count = 0;
    QEStringCache* cache = nullptr;
};

extern UIStringTable menuStrings;

UIStringTable* UIStringTable_SetCurrent(UIStringTable* table);
UIStringTable* UIStringTable_GetCurrent();
// On the current table; without one, Add warns and gives null.
const char* UIStringTable_Add(const char* s);
bool UIStringTable_Remove(const char* s);
void UIObject_MenuStringsInit(int size);
void UIObject_MenuStringsDeinit();

template <class T>
struct Constructor {
    static UIObject* Construct(void* p) { return p ? new (p) T : nullptr; }
};

// One registered UI type.
struct UIObjectDescriptor {
    const char* name;
    UIObjectDescriptor* base;
    s32 size;
    UIObject* (*construct)(void*);
    UIObjectDescriptor* next;

    // Allocates from the current heap (or the general allocator),
    // constructs, sets the descriptor, calls Init.
    UIObject* CreateInstance();
    // Deinit, the destructor, then the memory back.
    void DestroyInstance(UIObject* obj);
    bool IsTypeOf(const UIObject* obj) const;

    // Appended at the end of list unless already in it.
    static void Register(UIObjectDescriptor* d);
    // The first registered descriptor of that name (case ignored), or null.
    static UIObjectDescriptor* FindByName(const char* name);
    static UIObjectDescriptor* list;
};

#define UI_DECLARE_DESCRIPTOR() static UIObjectDescriptor descriptor
#define UI_DEFINE_DESCRIPTOR(T, NAME, BASE)                                                                    \
    UIObjectDescriptor T::descriptor = {NAME, BASE, (s32)sizeof(T), &Constructor<T>::Construct, nullptr}

class UIObject {
public:
    virtual ~UIObject() = default;

    // Ids null, visible, enabled, not selected, default attributes.
    virtual void Init();
    // FreeResources, then the id back to the string table.
    virtual void Deinit();
    // The id back to the string table (Deinit without FreeResources).
    void ReleaseId();
    // "id", "bVisible", "bEnabled", then the attributes.
    virtual bool LoadLine(UIDataLine* line);
    virtual void LoadDone() {}
    virtual void Update() {}
    virtual void Draw(const RenderContext& ctx) = 0;
    virtual void LoadResources() = 0;
    virtual void FreeResources() = 0;
    virtual void Resolve() {}
    // Show, Hide, Enable, Disable; every message gives 0.
    virtual int Message(UIMessage* msg);
    // "system" (the root), "this", "parent", else an id among the parent's
    // children, then (for a container) its own, then the root's.
    virtual UIObject* Find(const char* name);
    virtual bool IsContainer() const { return false; }

    // Reads a screen file (name as on disc without ".bni") into this
    // object; false, and nothing changed, when it cannot be opened.
    bool Load(const char* file, const char* mask);
    UIObject* GetRoot() const;
    // Adds every ancestor's attributes from the root down, then its own.
    void GetContext(RenderContext* ctx) const;
    void Destroy();
    Attributes& GetAttributes() { return attributes; }
    int SendMessage(int id);
    int SendScriptMessage(int id);
    // Passes every sub-line of line to LoadLine in order.
    void LoadSubLines(UIDataLine* line);

    const char* id;
    UIObjectDescriptor* pDescriptor;
    UIContainer* pParent;
    UIObject* pNext;
    u8 bVisible;
    u8 bEnabled;
    u8 bSelected;
    Attributes attributes;
};

class UIContainer : public UIObject {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    // FreeResources while the children are still there (a screen unhooks
    // what it lent them, and each frees its own), then every child removed
    // and destroyed from the head, then the id; FreeResources is not called
    // again, as it would reach children already destroyed.
    void Deinit() override;
    // "include", then registered type names (a child appended), then the
    // object's keys.
    bool LoadLine(UIDataLine* line) override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    void LoadResources() override;
    void FreeResources() override;
    void Resolve() override;
    // Reset reaches every child first.
    int Message(UIMessage* msg) override;
    bool IsContainer() const override { return true; }

    void Add(UIObject* obj);
    // Before `before` (a child), or at the end when null.
    void AddBefore(UIObject* before, UIObject* obj);
    void Remove(UIObject* obj);
    UIObject* FindChild(const char* name) const;
    UIObject* GetChild(int i) const;
    int IndexOf(const UIObject* obj) const;
    UIObject* GetChildList() const { return pChildren; }
    int GetChildCount() const { return childCount; }

    UIObject* pChildren;
    s32 childCount;
};

template <class T, class U>
void ui_cast_ptr(T*& out, U* obj) {
    if (obj && T::descriptor.IsTypeOf(obj)) {
        out = static_cast<T*>(obj);
    }
}

template <class TPtr, class U>
TPtr ui_cast(U* obj) {
    using T = std::remove_pointer_t<TPtr>;
    T* out = nullptr;
    ui_cast_ptr<T, U>(out, obj);
    return out;
}

// How deep "include" may nest before it is refused (a file including
// itself stops there).
enum { UI_MAX_INCLUDE_DEPTH = 8 };
// How deep objects may nest in screen files (includes counted in): what
// lies deeper is not loaded, so that a damaged image whose sub-lines lead
// back to a line above them cannot recurse without end.
enum { UI_MAX_NESTING_DEPTH = 64 };
