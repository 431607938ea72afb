// The abstract prop every player-controlled body derives from: the
// player's camera and pad, the health meter, the drop shadow, the head
// that turns toward what is worth looking at, auto-targeting, the collect
// request that draws collectables in, the point lights props shine on the
// hero, the hand-over to the mech while the hero rides it, and the
// HeroInterface through which the rest of the game reaches it. Heroes are
// drawn by Hero_Draw once per camera, outside the normal prop drawing.
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "framework/input/InputRegistry.h"
#include "game/actors/NodeLookAt.h"
#include "game/hero/HeroDescriptor.h"
#include "game/hero/HeroHealth.h"
#include "game/hero/HeroNeighbours.h"

class AutoTarget;
class Hero;
class HeroInterface;
class PXCamera;
class PXInput;
class Radizu;
class Tools_SendMessageHelper;
struct GameLight;
struct HeroDataMessage;
struct QECollisionInfo;

// The point lights shone on one hero this frame (two at most); they are
// made into game lights around the hero's own draw.
class HeroLighting {
public:
    enum { MAX_LIGHTS = 2 };

    // Records the light when this lighting's hero lies strictly inside the
    // sphere and a slot is free; otherwise, or without a hero, drops it.
    // (Tested against the owning hero, not the current one: in split
    // screen each hero is lit by what reaches it.)
    void ApplyPointLight(QEVector3 pos, float radius, const QEVector4& colour);

    Hero* pHero = nullptr; // the hero lit
    s32 numLights = 0;
    QEVector4 lightPos[MAX_LIGHTS] = {};
    QEVector4 lightColour[MAX_LIGHTS] = {};
    f32 lightRadius[MAX_LIGHTS] = {};

    // The game lights made from the records while a hero is drawn.
    static GameLight* pLight[MAX_LIGHTS];
};

class Hero : public QEProp {
public:
    // See the algorithms of each in Hero.cpp.
    void Init() override;
    void CreateGeometry() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    // The model, while visible.
    void Draw() override;
    void Message(QEMessage* message) override;
    void Enable() override;
    void Disable() override;

    virtual bool HandleInput(InputController* controller) { return false; }
    // Not drawn (shown) with its drop shadow.
    virtual void Hide();
    virtual void Show();
    virtual float GetCollideRadius() = 0;
    virtual QEVector3 GetCollideCentre() = 0;
    virtual u32 GetCollisionIgnoreMaterials() = 0;
    virtual QECollisionInfo* GetCollisionInfo() { return nullptr; }
    // The pad while the hero takes input, else gb's idle input.
    virtual PXInput* GetInput();
    // Builds the camera's hero data about target; nothing while the camera
    // does not follow the hero.
    virtual void UpdateCameraInfo(const QEVector3& target);
    // Hands the data to the hero's camera.
    virtual void SendCameraInfoMessage(HeroDataMessage* message);
    virtual bool IsAttackable() { return false; }
    virtual bool IsInvincible() { return false; }
    virtual bool IsSpawning() = 0;
    virtual bool IsDieing() = 0;
    virtual bool IsRespawning() = 0;
    virtual bool IsWarping() = 0;
    virtual bool IsInFirstPerson() = 0;
    virtual bool InAir() = 0;
    virtual bool IsInWater() = 0;
    virtual bool IsBiting() { return false; }
    virtual bool IsActive() = 0;
    virtual bool IsOnVehicle() { return false; }
    virtual QEProp* OnProp() = 0;
    virtual QEVector3 GetHeadPos() = 0;
    // The left stick as a world direction scaled by its deflection (zero
    // without a stick).
    virtual QEVector3 GetJoyDir() { return QEVector(0.0f, 0.0f, 0.0f); }
    virtual int GetCollectionType() { return 0; }
    virtual float GetCollectBroadcastRadius(bool bMoving);
    virtual float GetCollectHeight();
    // The squared distance from the collide centre to centre is below
    // (radius + the collide radius) squared.
    virtual bool CollidingWithSphere(const QEVector3& centre, float radius);
    virtual bool RadizuActivated() { return pPowerRadizu != nullptr; }
    // Rides mech (null: on foot again, the interface back in gb and the
    // hero attackable).
    virtual void SetPowerRadizu(Radizu* mech);
    virtual Radizu* GetPowerRadizu() { return pPowerRadizu; }
    virtual void UpdateLighting() {}
    // The recorded lights made into game lights, and taken down again
    // (every record used up).
    virtual void SetLighting();
    virtual void ResetLighting();

    PXCamera* GetCamera() { return pCamera; }
    HeroDescriptor* GetDesc() const { return (HeroDescriptor*)pDescriptor; }
    HeroHealth* GetHealth() { return &health; }
    HeroInterface* GetInterface() { return pHeroInterface; }
    AutoTarget* GetAutoTarget() { return pAutoTarget; }
    Tools_SendMessageHelper* GetSendMessageHelper() { return pSendMessageHelper; }
    // The position row of the matrix (fourth coordinate 1).
    void SetPos(const QEVector3& pos);
    // A bare message to every prop.
    void BroadcastMessage(int id);

    // For the mech while the hero rides it, else for the hero.
    QEProp* Hero_GetPropPtr();
    QEVector3 Hero_GetCollideCentre();
    QECollisionInfo* Hero_GetCollisionInfo();
    bool Hero_IsInvincible();
    void Hero_Message(QEMessage* message);
    bool Hero_CollidingWithSphere(const QEVector3& centre, float radius);
    float Hero_GetCollideRadius();

    // Developer fly control: tap shorter than this lifts the hero by
    // kFlyTapLift; held, it flies at kFlySpeed at full stick.
    static const float kFlySpeed;
    static const float kFlyTapTime;
    static const float kFlyTapLift;
    // A look target further below the hero than this (vertical component of
    // the unit direction) is not looked at: about 40 degrees down.
    static const float kLookDownLimit;

    s32 cameraIndex = 0; // below 0: the game's camera
    PXInput* pInput = nullptr;
    PXCamera* pCamera = nullptr;
    HeroHealth health;
    HeroInterface* pHeroInterface = nullptr; // owned
    QEVector4 startPos = {};
    f32 startYaw = 0.0f;
    Radizu* pPowerRadizu = nullptr;
    u8 bActive = 1;
    u8 bVisible = 1;
    u8 bCameraFollow = 1;
    Shadow shadow;
    AutoTarget* pAutoTarget = nullptr; // owned
    NodeLookAt headLookAt = {};
    u8 bLookAtTargets = 1;
    Tools_SendMessageHelper* pSendMessageHelper = nullptr; // owned
    InputListener inputListener;
    InputController inputController;
    HeroLighting lighting;

    // The look target of this frame after the drops (hidden, or more than
    // about 40 degrees below the hero), else the camera's lock-on prop;
    // null when there is none. *at holds it.
    QEVector3* FindLookTarget(QEVector3* at);

protected:
    // The developer fly control of one frame.
    void UpdateDevFly();
    void SendCollectRequest();

private:
    // The matrix of a hero whose type has no model (bad data): the hero
    // still has a position.
    Matrix ownMatrix;
};

// The hero prop when prop is one (its type is a registered hero type),
// else null.
Hero* Hero_Find(QEProp* prop);
// Draws every prop of the registered hero types (once per camera).
void Hero_Draw();
// Shines a point light on every registered hero it reaches this frame.
void Hero_ApplyPointLight(const QEVector3& pos, float radius, const QEVector4& colour);
