// The health pick-up flying from where it lay in the world to the health
// paw, shrinking, with five small sparks orbiting it that spread and fade
// as it arrives. Two kinds fly independently: 0 the paw print, 1 the extra
// life. The HUD module makes the one display, gives it the HUD view and
// its fly-to target. Main thread only.
#pragma once

#include "framework/ui/UIElements.h"

class Material;
class View;

class PickupHud : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();
    enum { KINDS = 2, SPARKS = 5 };
    struct Spark {
        f32 radius;
        f32 angle;
    };
    void Init() override;
    void Deinit() override;
    // Moves a target given before it by (30 - own x, +20) once; the HUD
    // module sets the target again afterwards.
    void LoadResources() override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    void SetTargetPos(const QEVector3& p) { target = p; }
    // Starts (or restarts) the flight of kind from the world point; other
    // kinds are ignored.
    void Collect(const QEVector3& worldPos, const QEVector3& rotation, int kind);

    QEVector3 target;
    QEVector3 sparkPos[KINDS][SPARKS];
    QEVector3 sparkEnd[KINDS][SPARKS];
    QEVector4 sparkColour[KINDS][SPARKS];
    Spark spark[KINDS][SPARKS];
    Material* sparkMaterial;
    UIModel* models[KINDS];
    View* view;
};
