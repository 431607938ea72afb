/*
 * Builds props out of named properties declared in ini data: the property objects are shared
 * through the descriptor, while their per-prop data lies in each prop's block. The descriptor
 * makes the properties while its lines load, then fixes where their data goes. A prop passes its
 * life-cycle calls on to that list, first making itself the current prop so that the shared
 * objects reach its memory. The descriptor must finish loading before a prop's block is made,
 * because the block's size comes from the finished layout.
 */
#include "framework/PXPropEx.h"

#include <initializer_list>

#include "engine/core/files/QEIni.h"

const char* pAnimScriptPropertyName = "defaultAnimScript";
const char* pModelPropertyName = "defaultModel";
const char* pLocalToWorldPropertyName = "localToWorld";

PXPropertyClassRegistry PXPropExDescriptor::propertyClassRegistry;

namespace {

// Offsets of the prop fields the published properties alias, measured on a
// live object (the classes are polymorphic, so offsetof does not apply).
struct PublishedOffsets {
    s32 localToWorld, model, animScript;
};

PublishedOffsets MeasureOffsets() {
    static PXProp probe;
    // GetInstanceData adds the offset to a QEProp pointer, so the base is the probe's QEProp part
    // and not simply its own address.
    const u8* base = (const u8*)static_cast<QEProp*>(&probe);
    return {(s32)((const u8*)&probe.pLocalToWorld - base), (s32)((const u8*)&probe.pModel - base),
            (s32)((const u8*)&probe.animScript - base)};
}

const char kLtwm[] = "ltwm";

} // namespace

// ------------------------------------------------------------ descriptor

void PXPropExDescriptor::Init() {
    PXCommonProperties_RegisterAll(&propertyClassRegistry);
    PXPropDescriptor::Init();
    propertySet.Clear();
    // The set has just been cleared, so this reserves offset 0 up to classSize for the prop
    // object, and later reservations fall behind it. classSize must be set by now.
    propertySet.AllocInstanceMem(classSize, 64);
    firstMessageHandler = nullptr;
    static const PublishedOffsets offsets = MeasureOffsets();
    localToWorldProperty.Init(pLocalToWorldPropertyName);
    localToWorldProperty.instanceDataOffset = offsets.localToWorld;
    modelProperty.Init(pModelPropertyName);
    modelProperty.instanceDataOffset = offsets.model;
    animScriptProperty.Init(pAnimScriptPropertyName);
    animScriptProperty.instanceDataOffset = offsets.animScript;
    // Published properties stay out of the owned list, so the layout pass keeps the offsets set
    // above and the per-instance loops pass them by.
    propertySet.AddPublished(&localToWorldProperty);
    propertySet.AddPublished(&modelProperty);
    propertySet.AddPublished(&animScriptProperty);
    searchMask |= PXPROPEX_MESSAGE_GROUP;
}

bool PXPropExDescriptor::LoadLine(QEIniLine* line) {
    // The base class gets the line first; a key it takes never reaches the property declarations.
    if (PXPropDescriptor::LoadLine(line)) {
        return true;
    }
    return propertySet.LoadLine(line, &propertyClassRegistry);
}

void PXPropExDescriptor::LoadDone() {
    PXPropDescriptor::LoadDone();
    modelProperty.defaultValue = pModel;
    animScriptProperty.defaultValue = pAnimScript;
    propertySet.LoadDone();
    firstMessageHandler = nullptr;
    for (PXProperty* p = propertySet.first; p && !firstMessageHandler; p = propertySet.GetNext(p)) {
        firstMessageHandler = property_cast<PXMessageHandlerProperty*>(p);
    }
    // The layout pass is over, so the matrix reserves its own 64 bytes; added before that pass, it
    // would be given a second place. With instanceSize at 200 it gets offset 256 and the size
    // becomes 320.
    if (!pModel) {
        PXProperty* ltwm = PXMatrixProperty::classInfo.create();
        ltwm->Init(kLtwm);
        ltwm->LoadDone();
        ltwm->instanceDataOffset = propertySet.AllocInstanceMem(64, 64);
        propertySet.Add(ltwm);
    }
}

void PXPropExDescriptor::Deinit() {
    while (PXProperty* p = propertySet.first) {
        propertySet.Remove(p);
        p->Deinit();
        delete p;
    }
    // The published ones are embedded: only their name copies go.
    for (PXProperty* p : {(PXProperty*)&localToWorldProperty, (PXProperty*)&modelProperty,
                          (PXProperty*)&animScriptProperty}) {
        // The destructor frees the name too, so the pointer must be cleared or the same copy would
        // be freed twice.
        PXProperty_FreeName(p->name);
        p->name = nullptr;
    }
    propertySet.published = nullptr;
    firstMessageHandler = nullptr;
    PXPropDescriptor::Deinit();
}

// ------------------------------------------------------------ prop

void PXPropEx::Init() {
    PXProp::Init();
    PropertyContextHelper context(this);
    for (PXProperty* p = GetDescriptor()->propertySet.first; p; p = p->next) {
        p->InitInstance();
    }
}

bool PXPropEx::LoadLine(QEIniLine* line) {
    {
        PropertyContextHelper context(this);
        // Properties see the line whatever the others answer, and their results are dropped: a
        // line used here still goes to PXProp, which alone decides the return value.
        for (PXProperty* p = GetDescriptor()->propertySet.first; p; p = p->next) {
            p->LoadLineInstance(line);
        }
    }
    bool bConsumed = PXProp::LoadLine(line);
    bool bCollide;
    // Only a false value acts, and the line is still reported as not consumed.
    if (!bConsumed && line->LoadBool("Collide", &bCollide) && !bCollide) {
        collisionInfo.enabled = 0;
    }
    return bConsumed;
}

void PXPropEx::LoadDone() {
    PXProp::LoadDone();
    PropertyContextHelper context(this);
    PXPropertySet& set = GetDescriptor()->propertySet;
    // Without a model the prop's matrix lives in its own block, in the "ltwm" data. It is filled
    // from the placement before the loop below, so LoadDoneInstance can already read it.
    if (!pModel) {
        if (PXMatrixProperty* ltwm = property_cast<PXMatrixProperty*>(set.Find(kLtwm))) {
            pLocalToWorld = ltwm->GetMatrixRef();
            *pLocalToWorld = loadInfo.matrix;
        }
    }
    for (PXProperty* p = set.first; p; p = p->next) {
        p->LoadDoneInstance();
    }
}

void PXPropEx::Resolve() {
    PXProp::Resolve();
    PropertyContextHelper context(this);
    for (PXProperty* p = GetDescriptor()->propertySet.first; p; p = p->next) {
        p->ResolveInstance();
    }
}

void PXPropEx::Update() {
    PropertyContextHelper context(this);
    const PXPropertySet& set = GetDescriptor()->propertySet;
    // The set keeps updating properties together at the tail, so walking from firstUpdating to the
    // end needs no test per property.
    for (PXProperty* p = set.firstUpdating; p; p = set.GetNextForUpdate(p)) {
        p->Update();
    }
    PXProp::Update();
}

void PXPropEx::Message(QEMessage* message) {
    PropertyContextHelper context(this);
    PXProp::Message(message);
    for (PXMessageHandlerProperty* h = GetDescriptor()->firstMessageHandler; h; h = h->nextHandler) {
        if (h->message == message->id) {
            h->Message(message);
        }
    }
}

void PXPropEx::Deinit() {
    PXProp::Deinit();
    PropertyContextHelper context(this);
    for (PXProperty* p = GetDescriptor()->propertySet.first; p; p = p->next) {
        p->DeinitInstance();
    }
}
