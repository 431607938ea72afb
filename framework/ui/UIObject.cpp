/*
 * Builds a tree of UI objects from data files, then updates, draws and searches it. Load opens a
 * file and LoadSubLines hands its lines to the virtual LoadLine; a container that meets a
 * registered type name creates that object, lets it read its own sub-lines and then links it in as
 * a child. Drawing runs from parent to child, each container adding its attributes to a copy of
 * the context it was given. Ids are kept in the current string table, so a table has to be set
 * before loading and still be current when the objects are destroyed. The current table, the two
 * depth counters and the descriptor list are plain globals without locks.
 */
#include "framework/ui/UIObject.h"

#include <new>

#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "platform/os.h"

namespace {

// Where UIStringTable_Add and UIStringTable_Remove go. While it is null, adding reports the string
// and yields null, and removing does nothing.
UIStringTable* gpCurrentTable = nullptr;
// Load calls in progress, one inside another through "include" lines.
int gIncludeDepth = 0;
// LoadSubLines calls in progress. An included file's top level counts as a level too, since Load
// goes through LoadSubLines.
int gNestingDepth = 0;
// Not cleared again, so the nesting report appears once per run.
bool gbNestingReported = false;

// False when either string is null, even if both are, so an object without an id cannot match a
// missing name.
bool Same(const char* a, const char* b) { return a && b && Str_CompareIgnoreCase(a, b) == 0; }

} // namespace

UIStringTable menuStrings;
// Constant-initialised, so it is already null when static constructors run, and Register may be
// called from them in any order.
UIObjectDescriptor* UIObjectDescriptor::list = nullptr;

// ---------------------------------------------------------------- strings

void UIStringTable::Init(int size) {
    // Sizes below 3 are raised to 3. The old cache pointer is overwritten, so a table in use needs
    // Deinit first.
    cache = QEStringCache::Create(size < 3 ? 3 : size);
    count = 0;
}

// Pointers handed out by Add must not be used after this. Calling it twice is harmless because
// cache is cleared.
void UIStringTable::Deinit() {
    if (cache) {
        cache->Destroy();
        cache = nullptr;
    }
    count = 0;
}

const char* UIStringTable::Add(const char* s) {
    if (!s || !cache) {
        return nullptr;
    }
    // Counts calls, not distinct strings: adding the same text twice raises it by 2, and each Add
    // is balanced by one successful Remove.
    count++;
    return cache->Add(s);
}

bool UIStringTable::Remove(const char* s) {
    if (!s || !cache) {
        return false;
    }
    // A pointer from elsewhere, such as a literal or another table's string, is turned away by its
    // address before the cache is searched.
    const char* base = (const char*)cache;
    if (s < base || s >= base + cache->GetUsedLength() + 1) {
        return false;
    }
    // The cache's entry for this text must be this very pointer, so one into the middle of a
    // stored string is refused. On success only the count drops; the text itself is not erased
    // here.
    if (cache->Find(s) != s) {
        return false;
    }
    count--;
    return true;
}

// Returns the previous table so that a caller can switch tables for a while and then put the old
// one back.
UIStringTable* UIStringTable_SetCurrent(UIStringTable* table) {
    UIStringTable* old = gpCurrentTable;
    gpCurrentTable = table;
    return old;
}

UIStringTable* UIStringTable_GetCurrent() { return gpCurrentTable; }

const char* UIStringTable_Add(const char* s) {
    if (!gpCurrentTable) {
        if (s) {
            OSReport("UI: no string table for \"%s\"\n", s);
        }
        return nullptr;
    }
    return gpCurrentTable->Add(s);
}

bool UIStringTable_Remove(const char* s) { return gpCurrentTable && gpCurrentTable->Remove(s); }

void UIObject_MenuStringsInit(int size) {
    menuStrings.Init(size);
    UIStringTable_SetCurrent(&menuStrings);
}

void UIObject_MenuStringsDeinit() {
    // Cleared before the table is destroyed. Ids released later find no current table and are
    // simply dropped.
    UIStringTable_SetCurrent(nullptr);
    menuStrings.Deinit();
}

// ---------------------------------------------------------------- attributes

void Attributes::SetIdentity() {
    colour = {1.0f, 1.0f, 1.0f, 1.0f};
    position = {0.0f, 0.0f, 0.0f, 1.0f};
    rotation = {0.0f, 0.0f, 0.0f, 0.0f};
    scale = 1.0f;
    width = 0.0f;
    height = 0.0f;
    alignment = 0;
    flags = 0;
}

namespace {

// -1 when the word is none of the six names.
int AlignmentWord(const char* w, int current) {
    if (Same(w, "top")) {
        return (current & UIALIGN_HMASK) | UIALIGN_TOP;
    }
    if (Same(w, "middle")) {
        return (current & UIALIGN_HMASK) | UIALIGN_MIDDLE;
    }
    if (Same(w, "bottom")) {
        return (current & UIALIGN_HMASK) | UIALIGN_BOTTOM;
    }
    if (Same(w, "left")) {
        return (current & UIALIGN_VMASK) | UIALIGN_LEFT;
    }
    if (Same(w, "centre")) {
        return (current & UIALIGN_VMASK) | UIALIGN_CENTRE;
    }
    if (Same(w, "right")) {
        return (current & UIALIGN_VMASK) | UIALIGN_RIGHT;
    }
    return -1;
}

} // namespace

// Takes the line if it names an attribute and sets the matching flag. The flags matter as much as
// the values: AddState and Tween ignore an attribute whose flag is clear.
bool Attributes::LoadLine(const UIDataLine* line) {
    if (line->LoadVector4("colour", &colour)) {
        flags |= UIATTR_COLOUR;
        return true;
    }
    if (line->LoadVector3("position", &position)) {
        // Only three components are read from the line, so w is set again for use as a
        // translation.
        position.w = 1.0f;
        flags |= UIATTR_POSITION;
        return true;
    }
    if (line->LoadVector3("rotation", &rotation)) {
        flags |= UIATTR_ROTATION;
        return true;
    }
    if (line->LoadFloat("scale", &scale)) {
        flags |= UIATTR_SCALE;
        return true;
    }
    if (line->LoadFloat("width", &width) || line->LoadFloat("height", &height)) {
        flags |= UIATTR_SIZE;
        return true;
    }
    if (line->IsField("alignment")) {
        flags |= UIATTR_ALIGNMENT;
        // Takes one or two words in either order, or a number. For "top left", the first word
        // gives UIALIGN_TOP and the second adds UIALIGN_LEFT to it; an unknown or absent second
        // word leaves the first result. If the first word is no name, the line is read as an
        // integer holding the bits.
        int a = AlignmentWord(line->GetString(0), 0);
        if (a < 0) {
            alignment = line->GetInt(0);
            return true;
        }
        int b = AlignmentWord(line->GetString(1), a);
        alignment = b < 0 ? a : b;
        return true;
    }
    return false;
}

void Attributes::Tween(const Attributes* a, const Attributes* b, float t) {
    // Done before both is worked out. If this object is also a, it gains b's flags first, so
    // everything set in b is interpolated from a's present values.
    flags |= b->flags;
    // Only attributes set in a and b alike are interpolated; the others keep the value this object
    // already has. t is not clamped: from 10 to 30, 0.25 gives 15 and 1.5 gives 40.
    const u16 both = a->flags & b->flags;
    auto lerp = [t](f32 x, f32 y) { return x + (y - x) * t; };
    if (both & UIATTR_COLOUR) {
        colour = {lerp(a->colour.x, b->colour.x), lerp(a->colour.y, b->colour.y), lerp(a->colour.z, b->colour.z),
                  lerp(a->colour.w, b->colour.w)};
    }
    if (both & UIATTR_POSITION) {
        position = {lerp(a->position.x, b->position.x), lerp(a->position.y, b->position.y),
                    lerp(a->position.z, b->position.z), 1.0f};
    }
    if (both & UIATTR_ROTATION) {
        rotation = {lerp(a->rotation.x, b->rotation.x), lerp(a->rotation.y, b->rotation.y),
                    lerp(a->rotation.z, b->rotation.z), 0.0f};
    }
    if (both & UIATTR_SCALE) {
        scale = lerp(a->scale, b->scale);
    }
    if (both & UIATTR_SIZE) {
        width = lerp(a->width, b->width);
        height = lerp(a->height, b->height);
    }
}

// ---------------------------------------------------------------- render context

RenderContext::RenderContext() {
    matrix.SetIdentity();
    colour = {1.0f, 1.0f, 1.0f, 1.0f};
}

RenderContext::RenderContext(const RenderContext& parent, const Attributes& attributes) : RenderContext(parent) {
    AddState(attributes);
}

void RenderContext::AddState(const RenderContext& parent, const Attributes& attributes) {
    *this = parent;
    AddState(attributes);
}

// Adds one object's attributes to the accumulated state. Position, rotation and scale are
// multiplied in one at a time, and since matrix products do not commute, another order would place
// rotated or scaled objects elsewhere. Width, height and alignment have no effect here.
void RenderContext::AddState(const Attributes& a) {
    if (a.flags & UIATTR_POSITION) {
        Matrix t;
        t.SetIdentity();
        t.SetTranslation(a.position);
        // Multiply writes into matrix, so the old value is copied to serve as an operand.
        Matrix m = matrix;
        matrix.Multiply(&t, &m);
    }
    if (a.flags & UIATTR_ROTATION) {
        Matrix r;
        r.SetIdentity();
        r.RotateRoll(&r, a.rotation.z);
        r.RotateYaw(&r, a.rotation.y);
        r.RotatePitch(&r, a.rotation.x);
        Matrix m = matrix;
        matrix.Multiply(&r, &m);
    }
    if (a.flags & UIATTR_SCALE) {
        Matrix s;
        s.SetIdentity();
        s.Scale3x3(&s, a.scale);
        Matrix m = matrix;
        matrix.Multiply(&s, &m);
    }
    if (a.flags & UIATTR_COLOUR) {
        // Component by component, so fades combine: a parent's alpha of 0.5 and an object's own
        // 0.5 draw at 0.25.
        colour = {colour.x * a.colour.x, colour.y * a.colour.y, colour.z * a.colour.z, colour.w * a.colour.w};
    }
}

// ---------------------------------------------------------------- descriptors

UIObject* UIObjectDescriptor::CreateInstance() {
    // Raw storage of the size the descriptor gives, which construct turns into the object.
    // pDescriptor is set before Init and is what Destroy and IsTypeOf rely on later.
    void* p = QE_NEW u8[(size_t)size];
    UIObject* obj = construct(p);
    obj->pDescriptor = this;
    obj->Init();
    return obj;
}

void UIObjectDescriptor::DestroyInstance(UIObject* obj) {
    if (!obj) {
        return;
    }
    // Deinit is virtual and has to run before the destructor, while the derived parts still exist.
    obj->Deinit();
    obj->~UIObject();
    ::operator delete((void*)obj);
}

// Follows the base links from the object's own descriptor, so a derived object also counts as each
// of its base types. A null object is of no type.
bool UIObjectDescriptor::IsTypeOf(const UIObject* obj) const {
    for (const UIObjectDescriptor* d = obj ? obj->pDescriptor : nullptr; d; d = d->base) {
        if (d == this) {
            return true;
        }
    }
    return false;
}

// Appends at the end and ignores a descriptor already listed, as linking it twice would cut or
// loop the list. If two descriptors share a name, FindByName returns the one registered first.
void UIObjectDescriptor::Register(UIObjectDescriptor* d) {
    UIObjectDescriptor** link = &list;
    for (; *link; link = &(*link)->next) {
        if (*link == d) {
            return;
        }
    }
    d->next = nullptr;
    *link = d;
}

UIObjectDescriptor* UIObjectDescriptor::FindByName(const char* name) {
    for (UIObjectDescriptor* d = list; d; d = d->next) {
        if (Same(d->name, name)) {
            return d;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- object

void UIObject::Init() {
    // Overwrites without releasing, so Init is for fresh objects; on a live one it would lose the
    // id and the links.
    id = nullptr;
    pParent = nullptr;
    pNext = nullptr;
    bVisible = 1;
    bEnabled = 1;
    bSelected = 0;
    attributes.SetIdentity();
}

void UIObject::Deinit() {
    FreeResources();
    ReleaseId();
}

void UIObject::ReleaseId() {
    UIStringTable_Remove(id);
    id = nullptr;
}

bool UIObject::LoadLine(UIDataLine* line) {
    if (line->IsField("id")) {
        // The former id goes back first, so a second "id" line keeps the table's count balanced.
        // Without a current table the id becomes null, yet the line still counts as handled.
        UIStringTable_Remove(id);
        id = UIStringTable_Add(line->GetString(0));
        return true;
    }
    int flag;
    if (line->LoadFlag("bVisible", &flag)) {
        bVisible = flag ? 1 : 0;
        return true;
    }
    if (line->LoadFlag("bEnabled", &flag)) {
        bEnabled = flag ? 1 : 0;
        return true;
    }
    return attributes.LoadLine(line);
}

int UIObject::Message(UIMessage* msg) {
    switch (msg->id) {
    case UIMSG_SHOW:
        bVisible = 1;
        break;
    case UIMSG_HIDE:
        bVisible = 0;
        break;
    case UIMSG_ENABLE:
        bEnabled = 1;
        break;
    case UIMSG_DISABLE:
        bEnabled = 0;
        break;
    default:
        break;
    }
    return 0;
}

// The three reserved names win over any id. After them come the siblings (this object included),
// then its own children, then the root's children. Each step looks at direct children only, so an
// object deeper in another branch is not found. "parent" gives null at the root.
UIObject* UIObject::Find(const char* name) {
    if (!name) {
        return nullptr;
    }
    if (Same(name, "system")) {
        return GetRoot();
    }
    if (Same(name, "this")) {
        return this;
    }
    if (Same(name, "parent")) {
        return pParent;
    }
    UIObject* found = pParent ? pParent->FindChild(name) : nullptr;
    if (!found && IsContainer()) {
        found = static_cast<UIContainer*>(this)->FindChild(name);
    }
    if (!found) {
        UIObject* root = GetRoot();
        if (root && root->IsContainer()) {
            found = static_cast<UIContainer*>(root)->FindChild(name);
        }
    }
    return found;
}

bool UIObject::Load(const char* file, const char* mask) {
    // Stops a file that includes itself, directly or through others.
    if (gIncludeDepth >= UI_MAX_INCLUDE_DEPTH) {
        OSReport("UI: \"%s\" nests includes deeper than %d; not loaded\n", file ? file : "(null)",
                 UI_MAX_INCLUDE_DEPTH);
        return false;
    }
    QEIni ini;
    // The override covers only the reading of the file. It ends before any line is loaded, so the
    // objects created below, which outlive ini, are not allocated under it.
    QEHeap::ActivateTempMemOverride();
    bool bOpen = ini.Init(file, 1, mask);
    QEHeap::DeactivateTempMemOverride();
    if (!bOpen) {
        return false;
    }
    gIncludeDepth++;
    QEIniLine* first = ini.GetFirstLine();
    if (first) {
        // The first line serves as the parent: its sub-lines are loaded, not the line itself. A
        // file without lines still counts as loaded.
        LoadSubLines(first);
    }
    gIncludeDepth--;
    ini.Deinit();
    return true;
}

void UIObject::LoadSubLines(UIDataLine* line) {
    QEIni* ini = line->GetIni();
    if (!ini) {
        return;
    }
    // The object at the limit has already been created and is still added by its container; only
    // its own lines are skipped.
    if (gNestingDepth >= UI_MAX_NESTING_DEPTH) {
        if (!gbNestingReported) {
            OSReport("UI: objects nest deeper than %d; the deeper ones are not loaded\n", UI_MAX_NESTING_DEPTH);
            gbNestingReported = true;
        }
        return;
    }
    gNestingDepth++;
    for (QEIniLine* sub = ini->GetSubLine(line); sub; sub = ini->GetNextLine(sub)) {
        LoadLine(sub);
    }
    gNestingDepth--;
}

UIObject* UIObject::GetRoot() const {
    const UIObject* o = this;
    while (o->pParent) {
        o = o->pParent;
    }
    return const_cast<UIObject*>(o);
}

// Recurses to the root before adding anything, so attributes are applied from the root down, as in
// drawing. ctx is not reset, so the caller supplies the starting state.
void UIObject::GetContext(RenderContext* ctx) const {
    if (pParent) {
        pParent->GetContext(ctx);
    }
    ctx->AddState(attributes);
}

void UIObject::Destroy() {
    // An object not made by a descriptor is left alone and stays its owner's to free.
    if (pDescriptor) {
        pDescriptor->DestroyInstance(this);
    }
}

int UIObject::SendMessage(int messageId) {
    UIMessage msg(messageId);
    return Message(&msg);
}

int UIObject::SendScriptMessage(int messageId) {
    UIScriptMessage msg(messageId, nullptr);
    return Message(&msg);
}

// ---------------------------------------------------------------- container

UI_DEFINE_DESCRIPTOR(UIContainer, "UIContainer", nullptr);

void UIContainer::Init() {
    UIObject::Init();
    pChildren = nullptr;
    childCount = 0;
}

void UIContainer::Deinit() {
    // Resources go while the children are still linked. Each child's own Deinit frees them again,
    // so FreeResources must tolerate repeated calls.
    FreeResources();
    while (UIObject* child = pChildren) {
        // Unlinking first moves pChildren on, which ends the loop and keeps the list from pointing
        // at a destroyed child.
        Remove(child);
        child->Destroy();
    }
    // Not UIObject::Deinit, which would call FreeResources a second time.
    ReleaseId();
}

bool UIContainer::LoadLine(UIDataLine* line) {
    if (line->IsField("include")) {
        // The included file is read with this file's mask: lines masked for
        // this reader belong to it in included files too.
        QEIni* ini = line->GetIni();
        // The result is ignored: an include that cannot be opened is skipped and the rest of the
        // file still loads.
        Load(line->GetString(0), ini ? ini->maskName : nullptr);
        return true;
    }
    // Type names are tried before the container's own fields, so a type registered as "position"
    // would hide that attribute.
    if (UIObjectDescriptor* d = UIObjectDescriptor::FindByName(line->GetFieldName())) {
        UIObject* obj = d->CreateInstance();
        // The new object reads its lines while it has no parent yet; LoadDone comes after linking
        // and can use pParent.
        obj->LoadSubLines(line);
        AddBefore(nullptr, obj);
        obj->LoadDone();
        return true;
    }
    return UIObject::LoadLine(line);
}

void UIContainer::Update() {
    // Hidden and disabled children are updated too. The next link is read after the call, so a
    // child must stay in the list during its own Update.
    for (UIObject* c = pChildren; c; c = c->pNext) {
        c->Update();
    }
}

void UIContainer::Draw(const RenderContext& ctx) {
    RenderContext local(ctx, attributes);
    for (UIObject* c = pChildren; c; c = c->pNext) {
        // Visibility is tested by the parent, so hiding a container hides its whole subtree. The
        // container's own bVisible is not looked at here.
        if (c->bVisible) {
            c->Draw(local);
        }
    }
}

void UIContainer::LoadResources() {
    for (UIObject* c = pChildren; c; c = c->pNext) {
        c->LoadResources();
    }
}

void UIContainer::FreeResources() {
    for (UIObject* c = pChildren; c; c = c->pNext) {
        c->FreeResources();
    }
}

void UIContainer::Resolve() {
    for (UIObject* c = pChildren; c; c = c->pNext) {
        c->Resolve();
    }
}

int UIContainer::Message(UIMessage* msg) {
    // Only a reset travels down the tree; show, hide, enable and disable change this object alone.
    if (msg->id == UIMSG_RESET) {
        for (UIObject* c = pChildren; c; c = c->pNext) {
            c->Message(msg);
        }
    }
    return UIObject::Message(msg);
}

// Puts the object at the front, where it is updated and drawn first. It must not be in another
// container, since its links are overwritten without being taken out of the old list.
void UIContainer::Add(UIObject* obj) {
    obj->pNext = pChildren;
    obj->pParent = this;
    pChildren = obj;
    childCount++;
}

// With before null, or not a child of this container, the object goes to the end. Loading uses
// this to keep children in file order.
void UIContainer::AddBefore(UIObject* before, UIObject* obj) {
    UIObject** link = &pChildren;
    while (*link && *link != before) {
        link = &(*link)->pNext;
    }
    obj->pNext = *link;
    obj->pParent = this;
    *link = obj;
    childCount++;
}

// Only unlinks; the caller then owns the object. One that is not a child here is left untouched.
void UIContainer::Remove(UIObject* obj) {
    for (UIObject** link = &pChildren; *link; link = &(*link)->pNext) {
        if (*link == obj) {
            *link = obj->pNext;
            obj->pNext = nullptr;
            obj->pParent = nullptr;
            childCount--;
            return;
        }
    }
}

UIObject* UIContainer::FindChild(const char* name) const {
    for (UIObject* c = pChildren; c; c = c->pNext) {
        if (c->id && Same(c->id, name)) {
            return c;
        }
    }
    return nullptr;
}

// Null when i is negative or past the end: with two children, i = 2 steps twice and arrives at
// null.
UIObject* UIContainer::GetChild(int i) const {
    if (i < 0) {
        return nullptr;
    }
    UIObject* c = pChildren;
    while (c && i-- > 0) {
        c = c->pNext;
    }
    return c;
}

int UIContainer::IndexOf(const UIObject* obj) const {
    int i = 0;
    for (UIObject* c = pChildren; c; c = c->pNext, i++) {
        if (c == obj) {
            return i;
        }
    }
    return -1;
}
