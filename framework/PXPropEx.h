// Property props: framework props whose behaviour is put together in the
// descriptor's ini section from named properties (PXProperty.h,
// PXCommonProperties.h). Each prop is one block of the descriptor's
// instanceSize: the prop object (classSize bytes, at 64-byte alignment)
// followed by every property's instance data. The prop forwards its life
// cycle to its properties under a PropertyContextHelper.
//
// Make them only through a creation row (PXPropExCreationRow below), which
// sets the class size before the descriptor's Init and builds the prop at
// the start of its block. Main thread only.
#pragma once

#include <new>

#include "engine/core/QEHeap.h"
#include "framework/PXCommonProperties.h"
#include "framework/PXProp.h"
#include "framework/PXProperty.h"

extern const char* pAnimScriptPropertyName;   // "defaultAnimScript"
extern const char* pModelPropertyName;        // "defaultModel"
extern const char* pLocalToWorldPropertyName; // "localToWorld"

enum : u32 {
    PXPROPEX_MESSAGE_GROUP = 1u << 1, // the descriptor message group of property props
};

class PXPropExDescriptor : public PXPropDescriptor {
public:
    // Registers the framework's classes (once), reserves the prop object and
    // publishes "localToWorld", "defaultModel" and "defaultAnimScript".
    void Init() override;
    // The framework descriptor's keys, then property declarations.
    bool LoadLine(QEIniLine* line) override;
    // Lays out and resolves the properties, starts the handler chain and
    // gives a model-less descriptor its "ltwm" matrix.
    void LoadDone() override;
    // Destroys the owned properties.
    void Deinit() override;

    static PXPropertyClassRegistry propertyClassRegistry;

    s32 classSize = 0;
    PXPropertySet propertySet;
    PXMessageHandlerProperty* firstMessageHandler = nullptr;
    PXAnimScriptProperty animScriptProperty;
    PXModelProperty modelProperty;
    PXMatrixRefProperty localToWorldProperty;
};

class PXPropEx : public PXProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    // The whole update holds the prop current, so animation-event callbacks
    // fired inside PXProp::Update see their prop.
    void Update() override;
    void Message(QEMessage* message) override;
    void Deinit() override;

    PXPropExDescriptor* GetDescriptor() const { return (PXPropExDescriptor*)pDescriptor; }
};

// The creation table's factories for a property prop: Descriptor derives
// from PXPropExDescriptor, Prop from PXPropEx.
template <class Descriptor, class Prop> struct PXPropExCreationRow {
    static QEPropDescriptor* CreateDescriptor() {
        Descriptor* d = QE_NEW Descriptor(); // zeroed: the scene manager fills in the name
        d->classSize = (s32)sizeof(Prop);
        return d;
    }
    // The block comes from the current heap (the general allocator when none
    // is current); it is released with the heap, never by a sized delete.
    static QEProp* CreateProp(QEPropDescriptor* descriptor) {
        PXPropExDescriptor* d = (PXPropExDescriptor*)descriptor;
        size_t size = d->propertySet.instanceSize > (s32)sizeof(Prop) ? (size_t)d->propertySet.instanceSize
                                                                       : sizeof(Prop);
        void* block = ::operator new(size, __FILE__, __LINE__);
        return new (block) Prop();
    }
};
