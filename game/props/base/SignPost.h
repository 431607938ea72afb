// Roadside signs: a bite, an explosion, the mech's punch or a boomerang
// makes a sign wobble about its base with a puff of dust, and the hero's
// look-at can pick one. A knockable sign can also be knocked down by a
// kill message (146): it topples away from the sender until it meets the
// ground, its board fading out as it falls.
//
// Main thread only.
#pragma once

#include "game/props/base/CollisionSubObjects.h"
#include "game/props/base/GameProp.h"

enum { MSG_SIGN_KILL = 146 };

// 146 as the sign reads it: the leading fields of the kill message that the
// crab submersible and the arena gate send (their layer is above this one).
struct SignKillMessage : QEMessage {
    SignKillMessage() : pSender(nullptr), position(QEVector(0.0f, 0.0f, 0.0f)) { id = MSG_SIGN_KILL; }
    QEProp* pSender;
    QEVector3 position;
};

class BaseSignPostDescriptor : public GamePropDescriptor {
public:
    enum : u32 { EFFECT_LOOK = 0x1, EFFECT_WOBBLE = 0x2, EFFECT_TOPPLE = 0x4 };
    enum { SND_HIT = 229 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;

    s32 lookPoint; // reference point "r_look_pos", -1 when the model has none
    u32 effects;   // kept for the type; no behaviour reads it
    s32 wobbleFrequency;
};

class SignPostDescriptor : public BaseSignPostDescriptor {};

class KnockableSignDescriptor : public BaseSignPostDescriptor {
public:
    enum { NAME_LENGTH = 32 };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;

    char collisionSubObject[NAME_LENGTH]; // the board's "C_" collision
    char subObject[NAME_LENGTH];          // the board
    s32 firstVisible; // first sub-object that is neither "C_" nor the board; found at the first swap-in
    s32 board;
};

class BaseSignPost : public GameProp {
public:
    enum State { STATE_NOT_RESET = 0, STATE_STANDING = 1, STATE_WOBBLING = 2, STATE_TOPPLING = 3, STATE_FALLEN = 4 };
    static constexpr f32 WOBBLE_MAX_ANGLE = 0.10471976f; // 6 degrees
    static constexpr f32 kWobbleTime = 1.2f;
    static constexpr f32 kLookRaise = 80.0f;

    void Init() override;
    void LoadDone() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    void StartWobble();
    void UpdateWobble();
    BaseSignPostDescriptor* GetDesc() const { return (BaseSignPostDescriptor*)pDescriptor; }

    QEVector3 rotation;
    QEVector3 homeRotation;
    s32 state;
    f32 wobbleTime;

protected:
    void ApplyRotation();
};

class SignPost : public BaseSignPost {
public:
    // Called when a cutscene that names the sign ends; the sign has nothing
    // to do then.
    void SnapZovuzeToPost() {}
};

class KnockableSign : public BaseSignPost {
public:
    static constexpr f32 kToppleStartSpeed = 0.01f; // radians per frame
    static constexpr f32 kMinToppleAngle = 0.01f;

    void Init() override;
    void LoadDone() override;
    void OnPropSwapIn() override;
    void OnPropSwapOut() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    KnockableSignDescriptor* GetDesc() const { return (KnockableSignDescriptor*)pDescriptor; }
    void StartTopple(const QEVector3& from);

    QECollisionInfo boardCollision;
    f32 toppleDirection;
    f32 toppleSpeed;
    f32 fade;
    f32 toppleAngle;

private:
    CollisionSubObjects parts;
};
