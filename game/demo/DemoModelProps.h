// The demo models as props of the demo level (placed in the meadow chunk):
// a crate that turns about the world's up axis, a ball that an omni light
// circles, a torch that lights the hero near it, and the demo arm with a black toon outline, posed by its own
// animation script, its banner (the model's cloth) hanging from its wrist.
// Each makes its own model: the crate and the ball the one their
// descriptor names ("DemoModel"), the arm the one its script owns. They are
// dynamic props: they turn, circle and pose while their chunk updates them,
// and draw in the level's prop drawing lit by the game's lights (the omni
// light reaches every model drawn near it).
//
// Every size is data: the placement's pos, rot and scale, and the keys
// below (lengths in the level's unit).
#pragma once

#include "engine/core/scene/QEProp.h"
#include "game/demo/DemoArmScript.h"
#include "game/flow/lights/GameLightManager.h"

class OmniLight;

// The shared part: a model of the prop's own placed by its placement, its
// box kept for the visibility pass, and a lit draw faded by distance that
// also casts the level's shadow.
class DemoModelProp : public QEProp {
public:
    void LoadDone() override;
    void Draw() override;

    Matrix placement; // the placement as loaded
    f32 time = 0.0f;  // seconds updated
    GameLightHint lightHint;
};

// Reads "turnSpeed" (radians a second, default 0.8); the placement's rot
// tilts the crate, which then turns about the world's up axis through its
// centre.
class DemoTurningProp : public DemoModelProp {
public:
    void CreateGeometry() override;
    bool LoadLine(QEIniLine* line) override;
    void Update() override;

    f32 turnSpeed = 0.8f;
};

// Reads the light's "lightColor" (three numbers 0 to 1), "lightRange"
// (length), and its orbit about the ball's centre: "orbitRadius" and
// "orbitHeight" (lengths) and "orbitSpeed" (radians a second). The light
// shines only while the ball is updated (it is switched off as the ball
// leaves the updated props, and freed with the prop); without a free omni
// light the ball is drawn unlit by one, logged.
class DemoOmniBall : public DemoModelProp {
public:
    void CreateGeometry() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Update() override;
    void Message(QEMessage* message) override;
    void Deinit() override;

    // Where the light is after time seconds of its orbit.
    QEVector3 LightPosition() const;

    OmniLight* pLight = nullptr;
    QEVector4 lightColor = {1.0f, 1.0f, 1.0f, 1.0f};
    f32 lightRange = 0.0f;
    f32 orbitRadius = 0.0f;
    f32 orbitHeight = 0.0f;
    f32 orbitSpeed = 1.5f;
};

// Reads "clothGravity" (length a second squared, pulling the banner down;
// the engine's default suits centimetres). The hand follows its animation
// and the banner steps only after the arm's updates, so that the level's
// pause holds the arm still. Without the script's model the prop draws
// nothing.
class DemoOutlinedArm : public DemoModelProp {
public:
    void CreateGeometry() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Update() override;
    void Draw() override;
    // The script owns the model: it goes with the script.
    void Deinit() override;

    DemoArmScript arm;
    f32 clothGravity = -1.0f; // below 0: the engine's
};

// A torch: its model (the descriptor's "DemoModel"), and a point light at
// its flame ("flameHeight" above its position, default 0) that shines on
// every hero within "lightRange" (default 300) of it, in "lightColor"
// (three numbers 0 to 1, default orange 1 0.5 0.15), frame by frame while
// the torch is updated.
class DemoTorch : public DemoModelProp {
public:
    void CreateGeometry() override;
    bool LoadLine(QEIniLine* line) override;
    void Update() override;

    f32 flameHeight = 0.0f;
    f32 lightRange = 300.0f;
    QEVector4 lightColour = {1.0f, 0.5f, 0.15f, 1.0f};
};

// The creation table rows' factories (the descriptors are DemoProp's for
// the crate, the ball and the torch, plain ones for the arm).
QEProp* DemoTurningProp_Create(QEPropDescriptor* descriptor);
QEProp* DemoOmniBall_Create(QEPropDescriptor* descriptor);
QEProp* DemoOutlinedArm_Create(QEPropDescriptor* descriptor);
QEProp* DemoTorch_Create(QEPropDescriptor* descriptor);
