// The demo level's props: each makes its own instance of the model its
// descriptor names ("DemoModel = name" in the descriptor's section), is
// placed by its pos and rot lines, and draws that model faded by its
// distance band. Dynamic ones are balls dropped from above their places: a
// movement object over a collision object falls onto the ground and rests
// there; a placement with "grassSphere = n" also parts the grass around it
// with push-away sphere n (0 to 3) as it updates.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/scene/QEProp.h"
#include "framework/sound/PXSound.h"
#include "game/actors/CollisionObject.h"
#include "game/actors/MovementObject.h"
#include "game/flow/lights/GameLightManager.h"

class Model;
class View;

// The game's light choice lights with the level's directional light, the
// sun, in light 2 and its own lights in 0 and 1: for the scope of the object
// the directional colour and light 2's direction are the level's sun (and
// the hint's fill direction), whatever an earlier choice left, and the
// view's lights are put back after it. For a draw that brackets its own
// lights (a character's).
class DemoSunInLight2 {
public:
    explicit DemoSunInLight2(GameLightHint* hint);
    ~DemoSunInLight2();
    DemoSunInLight2(const DemoSunInLight2&) = delete;
    DemoSunInLight2& operator=(const DemoSunInLight2&) = delete;

private:
    View* view;
    QEVector4 colour[3];
    QEVector3 dir[3];
    QEVector4 ambient;
};

// A draw lit by the game's lights (a light box tints what stands in it,
// omni lights are the model drawing's own, lights 3 to 6), with the sun in
// light 2, for the scope of the object.
class DemoLitDraw {
public:
    DemoLitDraw(Model* model, const QEVector3& pos, GameLightHint* hint);
    ~DemoLitDraw();
    DemoLitDraw(const DemoLitDraw&) = delete;
    DemoLitDraw& operator=(const DemoLitDraw&) = delete;

private:
    DemoSunInLight2 sun; // put back after the bracket ends
    bool bLit;
};

class DemoPropDescriptor : public QEPropDescriptor {
public:
    // Reads "DemoModel" and "BounceSound" (a sound event); everything else
    // as every descriptor.
    bool LoadLine(QEIniLine* line) override;

    char modelName[NAME_LENGTH] = {};
    int bounceSound = PXSOUND_NO_SOUND;
};

class DemoProp : public QEProp {
public:
    // Creates the descriptor's model (none when it names no model or the
    // model is missing; the prop then draws nothing).
    void CreateGeometry() override;
    // Reads "grassSphere"; everything else as every prop.
    bool LoadLine(QEIniLine* line) override;
    // Places the model and keeps its box for the visibility pass.
    void LoadDone() override;
    // Registers a dynamic prop's collision with its chunk's manager: a
    // dynamic sphere about its model; and starts its mover kDropHeight above
    // its place.
    void Resolve() override;
    // A dynamic prop back at its drop point, at rest.
    void Reset() override;
    // Dynamic props fall under gravity through their mover until they rest
    // on the ground, playing their descriptor's bounce sound where they
    // touch down; the ground below them (found through their ground hint)
    // is where their shadow lies.
    void Update() override;
    void Draw() override;
    // Frees the mover's contact lists.
    void Deinit() override;

    static constexpr f32 kDropHeight = 400.0f;

    f32 restHeight = 0.0f;
    s32 grassSphere = -1; // none
    QECollisionInfo collisionInfo;
    QECollisionGroundHint groundHint;
    CollisionObject collision;
    MovementObject movement;
    bool bMoving = false; // the mover is set up
    GameLightHint lightHint; // the game's lights of its last draw
};

// The creation table row's factories.
QEPropDescriptor* DemoProp_CreateDescriptor();
QEProp* DemoProp_Create(QEPropDescriptor* descriptor);
