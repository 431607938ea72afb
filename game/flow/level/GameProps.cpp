#include "game/flow/level/GameProps.h"

#include "engine/core/QEHeap.h"
#include "game/flow/properties/GameProperties.h"
#include "game/flow/level/Level.h"
#include "game/flow/messages/MessageMap.h"
#include "game/flow/audio/PhrasePlayer.h"

f32 gMinFadingPropAlpha = 0.4f;

PXPropertyClassInfo MessageHandlerProperty::classInfo = {
    "MessageHandler", &PXPropertyConstructor<MessageHandlerProperty>::Construct, &PXMessageHandlerProperty::classInfo,
    nullptr};

void MessageHandlerProperty::Resolve(PXPropertySet* set) {
    // Without "message" the handler answers the message named like itself.
    message = globalMessageMap.GetIdFromString(messageName ? messageName : name);
    PXMessageHandlerProperty::Resolve(set);
}

void Vo2Properties_RegisterAll() {
    PXPropertyClassRegistry* registry = &PXPropExDescriptor::propertyClassRegistry;
    PXCommonProperties_RegisterAll(registry);
    // The game's classes in their table order.
    PXPropertyClassInfo* const kClasses[] = {
        &MessageHandlerProperty::classInfo,
        &PropAttachmentProperty::classInfo,
        &TimerProperty::classInfo,
        &CameraShakeProperty::classInfo,
        &EventMessageProperty::classInfo,
        &MessageBroadcasterProperty::classInfo,
        &AttackRequestProperty::classInfo,
        &PhrasePlayerProperty::classInfo,
        &AnimProperty::classInfo,
        &CollisionSphereProperty::classInfo,
        &RangVisibilityProperty::classInfo,
        &RangHitHandlerProperty::classInfo,
        &RangHitInstanceProperty::classInfo,
        &BonusSpawnerProperty::classInfo,
        &AmbientSoundExProperty::classInfo,
        &MapDotProperty::classInfo,
        &GameLightProperty::classInfo,
        &GameLight2Property::classInfo,
        &PositionalParticleEmitterProperty::classInfo,
        &PosOscilateProperty::classInfo,
        &ShadowProperty::classInfo,
    };
    for (PXPropertyClassInfo* c : kClasses) {
        registry->Add(c);
    }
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
