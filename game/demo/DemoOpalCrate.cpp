/*
 * Answers bites and turns a function-on message into a request for collectables, then passes each
 * message on to GameProp, handled or not. The amount and spread come from Init unless the
 * placement's lines replace them.
 */
#include "game/demo/DemoOpalCrate.h"

#include "engine/core/files/QEIni.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameServices.h"

void DemoOpalCrate::Init() {
    GameProp::Init();
    // The fields have no initialisers in the class, so these are their first values.
    spawnCount = 12;
    spawnRadius = 150.0f;
}

bool DemoOpalCrate::LoadLine(QEIniLine* line) {
    // The base sees each line first, and a key it accepts goes no further.
    return GameProp::LoadLine(line) || line->LoadInt("spawnCount", &spawnCount) ||
           line->LoadFloat("spawnRadius", &spawnRadius);
}

void DemoOpalCrate::Message(QEMessage* message) {
    if (IveBittenYouMsg* bite = msg_cast<IveBittenYouMsg>(message)) {
        // Bitten, but a crate gives the jaws nothing to hold.
        bite->bBitten = bite->bNoGrip = 1;
    }
    // Without a spawner or a matrix the request is dropped, not kept for later.
    if (message->id == PROPFLAG_MSG_FUNCTION_ON && gPropServices.CollectableSpawn && pLocalToWorld) {
        gPropServices.CollectableSpawn(GetPos() + QEVector(0.0f, 60.0f, 0.0f), spawnCount, spawnRadius, -1, nullptr);
    }
    GameProp::Message(message);
}

QEPropDescriptor* DemoOpalCrate_CreateDescriptor() {
    return ExDescriptorCreatorHelper<DemoOpalCrate, GamePropDescriptor>::Create();
}

QEProp* DemoOpalCrate_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<DemoOpalCrate, GamePropDescriptor>::Create(descriptor);
}
