/*
 * Prepares a perspective view and two blended materials for a map widget and releases them again.
 * The widget owns the view as a member and forwards its own Init, Deinit, Update and Draw to it.
 * Init has to come before Deinit, which tests pointers that Init gives their first values.
 */
#include "game/menus/pause/PauseMap.h"

#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"

UI_DEFINE_DESCRIPTOR(ZuPauseMap, "ZuPauseMap", &UIContainer::descriptor);

namespace {

Material* CreateWithBlend(const char* name, int blend) {
    Material* m = Material::Create(name);
    if (m) {
        m->blend = blend;
    }
    return m;
}

// Clearing the pointer makes a second release do nothing.
void Release(Material** m) {
    if (*m) {
        (*m)->Destroy();
        *m = nullptr;
    }
}

} // namespace

void PauseMap::Init() {
    cameraPos = {0.0f, 0.0f, 0.0f, 1.0f};
    cameraTarget = {0.0f, 0.0f, 1.0f, 1.0f};
    View::Init();
    SetProjection(1.0471976f, 10.0f, 10000.0f);
    // The fog begins at 11000, beyond the far plane at 10000, so nothing inside the view is
    // fogged.
    SetFogPlanes(11000.0f, 11001.0f);
    SetCameraLookAt(cameraPos, cameraTarget);
    pDotMaterial = CreateWithBlend("fe_999_radarmap", DOT_BLEND);
    pMarkerMaterial = CreateWithBlend("FX_149", MARKER_BLEND);
    worldToMap.SetIdentity();
    bNoMap = 1;
    pMapModel = nullptr;
    defaultRoll = roll = 0.0f;
    zoom = 1.0f;
    pulse = 0.0f;
    pMarkers = nullptr;
    markerCount = 0;
    bMarkersEnabled = 0;
    heroMapPos = {0.0f, 0.0f, 0.0f, 1.0f};
    heroYaw = 0.0f;
}

void PauseMap::Deinit() {
    Release(&pDotMaterial);
    Release(&pMarkerMaterial);
    // The marker list is freed as an array, so it has to be allocated with new[].
    delete[] pMarkers;
    pMarkers = nullptr;
    markerCount = 0;
    FreeMap();
}

void PauseMap::FreeMap() {
    if (pMapModel) {
        pMapModel->Destroy();
        pMapModel = nullptr;
    }
    bNoMap = 1;
}

// No operation hands the widget a map model, so bNoMap always holds and
// there is nothing to move or draw.
void PauseMap::Update() {}
void PauseMap::Draw() {}

void ZuPauseMap::Init() {
    UIContainer::Init();
    map.Init();
}

void ZuPauseMap::Deinit() {
    // Reverse order of Init: the map goes before the container around it.
    map.Deinit();
    UIContainer::Deinit();
}

void ZuPauseMap::Update() { map.Update(); }

void ZuPauseMap::Draw(const RenderContext&) { map.Draw(); }
