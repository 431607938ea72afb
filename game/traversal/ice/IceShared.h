// What the ice props share: requests to the scene manager in charge (none:
// nothing made) and their own model instances.
#pragma once

#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Model.h"

// Deferred creation (filled at the next chunk-loading step); out stays null without a scene.
inline void Ice_RequestProp(const char* name, QEProp** out) {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CreatePropDeferred(name, out);
    }
}

inline QEProp* Ice_MakeProp(const char* name) {
    QESceneManager* scene = QESceneManager::GetInstance();
    return scene ? scene->CreateProp(name) : nullptr;
}

inline QECollisionManager* Ice_CollisionManager() {
    QESceneManager* scene = QESceneManager::GetInstance();
    return scene ? scene->GetCollisionManager() : nullptr;
}

// An instance of the named model drawn as the game's effects are (render type 3).
inline Model* Ice_MakeModel(const char* name) {
    Model* m = name ? Model::Create(name) : nullptr;
    if (m) {
        m->SetRenderTypeOverride(3);
    }
    return m;
}
