// The pause menu's map widget: "ZuPauseMap" wraps a PauseMap, a view meant
// to draw a three-dimensional map of the level with markers. No map model
// is ever handed to it, so it prepares its view and its two materials and
// otherwise draws nothing; the pause menu shows the HUD's map instead
// ("CurrentMap", game/hud/Map.h), mission dots included.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/render/View.h"
#include "framework/ui/UIObject.h"

class Material;
class Model;

class PauseMap : public View {
public:
    enum { DOT_BLEND = 24, MARKER_BLEND = 30 };

    // The view looking from the origin along +z, the two materials made.
    virtual void Init();
    // The materials let go, the marker list and the model freed.
    virtual void Deinit();
    // Nothing while there is no map model (always, in this game).
    virtual void Update();
    virtual void Draw();
    void FreeMap();

    u8 bNoMap;
    Matrix worldToMap;
    Model* pMapModel;
    QEVector3 cameraPos;
    QEVector3 cameraTarget;
    f32 defaultRoll;
    f32 roll;
    f32 zoom;
    Material* pDotMaterial;
    Material* pMarkerMaterial;
    QEVector3* pMarkers;
    s32 markerCount;
    u8 bMarkersEnabled;
    QEVector4 heroMapPos;
    f32 heroYaw;
    f32 pulse;
};

class ZuPauseMap : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Deinit() override;
    // The map's own update and draw; the children are neither updated nor
    // drawn.
    void Update() override;
    void Draw(const RenderContext& ctx) override;

    PauseMap map;
};
