#include "game/flow/GameProps.h"

#include "engine/core/QEHeap.h"
#include "game/flow/Level.h"
#include "game/flow/MessageMap.h"

f32 gMinFadingPropAlpha = 0.4f;

PXPropertyClassInfo MessageHandlerProperty::classInfo = {
    "MessageHandler", &PXPropertyConstructor<MessageHandlerProperty>::Construct, &PXMessageHandlerProperty::classInfo,
    nullptr};

void MessageHandlerProperty::Resolve(PXPropertySet* set) {
    message = globalMessageMap.GetIdFromString(messageName);
    PXMessageHandlerProperty::Resolve(set);
}

void Vo2Properties_RegisterAll() {
    PXPropertyClassRegistry* registry = &PXPropExDescriptor::propertyClassRegistry;
    PXCommonProperties_RegisterAll(registry);
    registry->Add(&MessageHandlerProperty::classInfo);
}

void GameProps_InitModule() {
    // The ground ray skips items of collision bit 512; no scissor scale.
    PXPropModuleInfo info = {512, &gMinFadingPropAlpha, nullptr, 1, 1};
    PXProp_InitModule(&info);
    Vo2Properties_RegisterAll();
}

QEPropDescriptor* GameProps_CreateDescriptor() { return QE_NEW PXPropDescriptor(); }
namespace {

// The level's props cast shadows: what their model draws in the solid
// layer is handed to the level's shadow pass.
class GameProp : public PXProp {
public:
    void Draw() override {
        PXProp::Draw();
        if (pDescriptor->pModel && pModel) {
            Level::AddShadowCaster(pModel);
        }
    }
};

} // namespace

QEProp* GameProps_CreateProp(QEPropDescriptor*) { return QE_NEW GameProp(); }
