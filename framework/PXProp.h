// The framework prop: the engine prop with geometry from its descriptor (a
// model, or an animation-script instance with its own model that starts on
// its idle anim), marker sub-objects ("F_", "C_", "L_") hidden, a tint by
// the ground below or by the placement's "groundColor", camera fading that
// brightens back by itself, and the cutscene player's actor messages
// (PXCutsceneMessages.h). Almost every placed object derives from it.
//
// Collision: each "C_" sub-object is hidden like the other markers and has
// a collision item of its own in the scene manager's collision manager,
// added at the first swap-in (static or dynamic by the prop's type),
// unloaded at every swap-out and reloaded at later swap-ins, and moved with
// the prop by the cutscene messages; collisionInfo.handle is the last one
// added. The ground colour is taken at swap-in by a downward ray past the
// prop's own collision; a ray that finds nothing tries again at the next.
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"

class QEAnimScript;

// Settings for all framework props, copied once by PXProp_InitModule.
struct PXPropModuleInfo {
    s32 groundRayIgnoreMask;
    // Read at every use; null (or before PXProp_InitModule) means 0.
    const f32* pMinCameraAlpha;
    // When set, the scale multiplies every descriptor's maxScissorDist.
    const f32* pScissorScale;
    u8 bScissorAnimated; // false: descriptors with a script get no scissor distance
    u8 bGroundColor;     // true: "groundColor" is honoured and tints multiply the placement colour
};

// Copies the settings; once, before any framework descriptor is made.
void PXProp_InitModule(const PXPropModuleInfo* info);
const PXPropModuleInfo& PXProp_GetModuleInfo();
// The ground colour at a hit: its colour with alpha 1, times the hit model's
// colour, or plus 0.2 without a model; clamped to 1 above only.
QEVector4 PXProp_GroundColor(QECollisionResult* hit);

// While false, faded props stop brightening back.
extern bool bUpdateCameraAlpha;
const f32 PXPROP_CAMERA_ALPHA_MAX = 1.0f;

enum {
    PXPROP_MSG_CAMERA_FADE = 1053, // sent each frame to props between the camera and the hero
};

// pxFlags.
enum : u32 {
    PXPROP_USE_GROUND_COLOR = 1,
    PXPROP_RANDOM_ANIM_OFFSET = 4,
    PXPROP_STORE_COLLISION_HANDLES = 8,
};

class PXPropDescriptor : public QEPropDescriptor {
public:
    void Init() override;
    // After the engine keys: "materialID", "defaultScale", "bUseGroundColor",
    // "bRandomAnimOffset", "bStoreCollisionHandles".
    bool LoadLine(QEIniLine* line) override;
    // The engine's, then the "C_" count for "bStoreCollisionHandles".
    void CreateGeometry() override;
    void Deinit() override { QEPropDescriptor::Deinit(); }

    u32 pxFlags;
    s32 materialID;
    s32 collisionHandleCount;
    f32 defaultScale;
};

class PXProp : public QEProp {
public:
    void Init() override;
    // The script instance (on "idle01" or "idle") or the model, and its
    // colour from the placement and the ground.
    void CreateGeometry() override;
    // After the engine keys: "bDrawAtFullAlpha", "groundColor".
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    // Hides the marker sub-objects.
    void OnPropSwapIn() override;
    void OnPropSwapOut() override;
    // The script is destroyed (it owned the model), then the engine's.
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    // Answers the cutscene messages and the camera fade, then the engine's.
    void Message(QEMessage* message) override;
    void Enable() override;
    void Disable() override;
    // Only the matrix translation: nothing is marked dirty.
    virtual void SetPos(QEVector3 pos);

    PXPropDescriptor* GetDescriptor() const { return (PXPropDescriptor*)pDescriptor; }
    // Takes the ground colour when the descriptor asks for it.
    void SetColorToGround();
    void UpdateCameraAlpha();
    // The model's scissor bit (MODEL_FLAG_NEAR): set while the descriptor's
    // maxScissorDist d is above 0 and the camera distance the scene
    // manager recorded (squared) is below (d x scale)^2, else cleared.
    void SetScissorBit(f32 scale);

    QEVector4 color;
    QECollisionInfo collisionInfo;
    QEAnimScript* animScript;
    f32 cameraAlpha;
    u8 bDrawAtFullAlpha : 1;
    u8 bColorToGround : 1;
    u8 bControlledUpdate : 1;
    // One per "C_" sub-object with "bStoreCollisionHandles", in sub-object order.
    QECollisionHandle* collisionHandles;

private:
    void MovedByCutscene();
    // The collision item of "C_" sub-object i, the slot-th of them: added to
    // the scene manager's collision manager at the first swap-in, reloaded
    // at later ones.
    void AddCollisionSubObject(int i, int slot, QECollisionInfo* info);

    // The item of every "C_" sub-object, whatever the descriptor stores:
    // each is reloaded, unloaded and moved by its own handle.
    QECollisionHandle* itemHandles = nullptr;
    s32 itemCount = 0;
};
