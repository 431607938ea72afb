// The game's side of framework props: the settings it gives every framework
// prop, the registration of the property classes level data may declare
// (the framework's, then the game's own), the game's message handler, and
// the creation-table factories of plain framework props and property props.
// Main thread only.
#pragma once

#include "framework/PXPropEx.h"

// The world setting for the lowest alpha a camera-faded prop reaches.
extern f32 gMinFadingPropAlpha;

// PXProp_InitModule with the game's settings, then Vo2Properties_RegisterAll;
// once at start-up, before any level loads.
void GameProps_InitModule();

// The framework's property classes, then the game's (GameProperties.h), in
// their table order.
void Vo2Properties_RegisterAll();

// "MessageHandler": a framework message handler whose "message" is a name
// of the game's message map.
class MessageHandlerProperty : public PXMessageHandlerProperty {
public:
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    static PXPropertyClassInfo classInfo;
};

// Creation-table factories ("CLS_PXProp", "CLS_PXPropEx").
QEPropDescriptor* GameProps_CreateDescriptor();
QEProp* GameProps_CreateProp(QEPropDescriptor* descriptor);
typedef PXPropExCreationRow<PXPropExDescriptor, PXPropEx> PXPropExRow;
