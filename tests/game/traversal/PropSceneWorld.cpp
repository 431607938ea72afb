/*
 * Builds a scene of props from ini text for the traversal tests and takes it down again.
 * StartSceneOn comes first; each LoadChunk then adds props and readies only those, with
 * resolvedCount marking where the new ones begin. StopScene does nothing unless a scene is up.
 */
#include "PropSceneWorld.h"

#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "framework/physics/PXShatter.h"
#include "game/flow/services/GameGlobals.h"

void PropSceneWorld::StartSceneOn(const std::string& descriptors, QEPropCreationTable* rows) {
    descriptorIni = std::make_unique<CompiledIni>();
    descriptorIni->Load(descriptors);
    scene.StartOnRows(&descriptorIni->ini, rows);
    bSceneUp = true;
}

void PropSceneWorld::LoadChunk(const std::string& text) {
    chunks.push_back(std::make_unique<CompiledIni>());
    chunks.back()->Load(text);
    scene.LoadWholeChunk(&chunks.back()->ini);
    const size_t first = resolvedCount;
    // Separate passes let a prop find by id one that comes later in the chunk, and no Reset runs
    // before the whole batch is resolved.
    for (size_t i = first; i < scene.props.size(); i++) {
        if (scene.props[i]->id > 0) {
            QESceneManager::PropResolver_Add(scene.props[i], "");
        }
    }
    for (size_t i = first; i < scene.props.size(); i++) {
        scene.props[i]->Resolve();
    }
    for (size_t i = first; i < scene.props.size(); i++) {
        scene.props[i]->Reset();
    }
    resolvedCount = scene.props.size();
}

QEProp* PropSceneWorld::SceneProp(const char* name, int index) {
    for (QEProp* p : scene.props) {
        // index drops only on a name match, so 1 skips the first match and returns the second.
        if (p->pDescriptor && p->pDescriptor->name && !Str_CompareIgnoreCase(p->pDescriptor->name, name) &&
            index-- == 0) {
            return p;
        }
    }
    return nullptr;
}

void PropSceneWorld::StopScene() {
    if (!bSceneUp) {
        return;
    }
    // Props go before the descriptors they point at.
    for (QEProp* p : scene.props) {
        p->Deinit();
        p->~QEProp(); // in the main heap, released with it
    }
    for (QEPropDescriptor* d : scene.descriptors) {
        d->Deinit();
    }
    scene.Deinit();
    QESceneManager::PropResolver_Deinit();
    bSceneUp = false;
}

void PropSceneWorld::ShatterFrames(const std::vector<QEProp*>& props, int n, float dt) {
    for (int i = 0; i < n; i++) {
        for (QEProp* p : props) {
            if (!p->IsDisabled()) {
                p->Update();
            }
        }
        PXShatter_Update();
        gb.gameTime += dt;
    }
}
