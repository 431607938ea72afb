// The bosses' arena with one boss rig on its disc (BossRigs.h): the anim
// scripts' module and the level-id resolver started, a camera that records
// and a listener prop for the boss's events. The props and types go before
// the script templates they share.
#pragma once

#include <string>

#include "engine/render/model/QEAnimScript.h"
#include "game/bosses/BossRecorders.h"
#include "game/bosses/BossRigs.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/BossWorld.h"
#include "game/flow/messages/EventMessage.h"

namespace {

class RigArena : public BossWorld {
protected:
    RigArena(const char* rigName, BossRig (*makeRig)(), int listenerId)
        : rigName(rigName), makeRig(makeRig), listenerId(listenerId) {}
    void SetUp() override {
        std::vector<std::pair<std::string, std::vector<u8>>> rigFiles;
        ASSERT_TRUE(makeRig().Files(rigName, &rigFiles));
        for (auto& [name, bytes] : rigFiles) {
            AddFile(name, bytes);
        }
        BossWorld::SetUp();
        QEAnimScript_InitModule();
        QESceneManager::PropResolver_Init();
        gb.pCamera = &recorder;
        listener.id = listenerId;
        QESceneManager::PropResolver_Add(&listener, "listener");
    }
    void TearDown() override {
        DestroyProps();
        QESceneManager::PropResolver_Remove(&listener);
        QESceneManager::PropResolver_Deinit();
        QEAnimScript::templates.Deinit();
        BossWorld::TearDown();
    }
    // The props and their types (what a subclass's props stand on goes after).
    void DestroyProps() {
        for (auto& [prop, destroy] : props) {
            destroy(prop);
        }
        props.clear();
        for (QEPropDescriptor* d : types) {
            d->Deinit();
            delete d;
        }
        types.clear();
    }
    // The boss's "OnDeath" goes to the listener as a "FunctionOn".
    void ListenForDeath(EventMessage* onDeath) {
        onDeath->word0 = BOSS_MSG_FUNCTION_ON;
        onDeath->word1 = listener.id;
    }

    const char* rigName;
    BossRig (*makeRig)();
    int listenerId;
    RecordingCamera recorder;
    LogProp listener;
};

} // namespace
