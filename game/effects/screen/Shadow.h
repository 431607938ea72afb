// Stencil shadow volumes: a model's shadow cast from a point light above
// it. Every initialised shadow is in one list (newest first); the level's
// draw calls Shadow_Draw once per camera, which renders the shadows that
// are on and in view inside one shadow scene. Before a volume is drawn the
// light is pushed away or aside so that the camera never sits inside it.
//
// The class is StencilShadow while the hero's body keeps its own Shadow
// (a handle over gEffectServices); owners above effects may embed this one.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"

class Model;
class QEProp;

// What the shadows draw through: the engine's shadow scene by default;
// tests and the benchmark put recorders in.
struct ShadowRenderer {
    void (*BeginScene)();
    void (*Render)(Model* model, const QEVector3& lightPos, float length, const QEVector3& unused);
    void (*EndScene)(bool unused, bool additive, QEVector4* tint);
};
extern ShadowRenderer gShadowRenderer;

void Shadow_Enable(bool bOn);
void Shadow_Draw();
// Nested: the first begin opens the shadow scene, the last end closes it.
void Shadow_BeginDraw();
void Shadow_EndDraw();

class StencilShadow {
public:
    // Hides the model's "s_" sub-objects; lightDir null: (1, -1000, 0).
    void Init(Model* model, float volumeLength, QEVector3* lightDir, float lightDistance, QEProp* owner);
    // Leaves the list; a shadow not in it changes nothing.
    void Deinit();
    void GetLightPos(QEVector3* out);
    void Draw();
    void Draw(const QEVector3* lightPos, bool bAvoidCamera);
    // The centre of the model's whole bounding volume in the world.
    QEVector3 GetModelCentre();

    StencilShadow* pNext;
    bool bOn;
    bool bSkip;
    Model* pModel;
    QEProp* pOwner;
    QEVector3 lightPosition;
    QEVector3 lightDirection;
    float volumeLength;
    float lightDistance;
    float minLightDistance;
    float radiusFactor;
    float radius;
    float lengthFactor;

private:
    // Moves the light so that the camera stays out of the volume.
    void AvoidCamera(const QEVector3& centre, const QEVector3& d, float distance);
};

// The gEffectServices entries: shadows from a fixed pool (a prop past its
// end gets none, logged once).
void* Shadow_ServiceInit(Model* model, float volumeLength, QEVector3* lightDir, float lightDistance, QEProp* owner);
void Shadow_ServiceSetVisible(void* shadow, bool bVisible);
void Shadow_ServiceDeinit(void* shadow);
