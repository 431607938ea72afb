// The final boss's giant form, fought in the third stage: a plain character
// with no bar of its own. It walks at the hero, stomps shock waves from its
// feet, crouches to launch a salvo of homing missiles and then taunts with
// a flashing weak point, the only place a boomerang hurts it. Each of its
// three hits lowers the man-sized owner's health and bar by 7; the third
// sends "OnEndGame".
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterRefPoint.h"
#include "game/flow/messages/EventMessage.h"

class Material;
class ShockWave;
class VorrKing;
class ZeveviMissile;
struct QEAnim;

class VorrKingLargeDescriptor : public CharacterDescriptor {
public:
    enum Anim { ANIM_IDLE, ANIM_WALK, ANIM_STOMP_L, ANIM_STOMP_R, ANIM_CROUCH_IN, ANIM_CROUCH, ANIM_CROUCH_OUT,
                ANIM_TAUNT, ANIM_HURT, ANIM_COUNT };
    enum { EVENT_LEFT_STOMP = 0, EVENT_RIGHT_STOMP = 1, MISSILE_POINTS = 6 };

    void Init() override;
    // The character's; the anims, the missile launch points, the events,
    // both collision-object radii, "glueToGround" and the lock-on bits.
    void LoadDone() override;

    QEAnim* anims[ANIM_COUNT];            // null where the script has none
    s32 missilePoints[MISSILE_POINTS];    // "r_MissilePoint", "...01" to "...05"; -1 none
};

class VorrKingLarge : public Character {
public:
    enum State {
        STATE_IDLE = 0,
        STATE_MOVE = 1,
        STATE_FOOT_STOMP = 2,
        STATE_CROUCH_IN = 3,
        STATE_CROUCH = 4,
        STATE_CROUCH_OUT = 5,
        STATE_TAUNT = 6,
        STATE_HURT = 7,
        NUM_STATES = 8,
    };
    enum { MISSILES = 20, REF_POINTS = 7, REF_BODY = 0, REF_LEFT_FOOT = 4, REF_RIGHT_FOOT = 5, REF_LOCK_ON = 6 };
    enum { MSG_HERO_HIT = 355, HITS = 3 };
    static constexpr float QKL_STOMP_DIST = 600.0f;
    static constexpr float QKL_LARGE_ATTACK_TIMER = 20.0f;
    static constexpr float FIRST_CROUCH = 10.0f;
    static constexpr float MISSILE_INTERVAL = 0.2f;
    static constexpr float MISSILE_FLIGHT = 5.0f;
    static const PXStateMachine<Character>::State fsmStates[NUM_STATES];

    struct Missile {
        ZeveviMissile* missile;
        QEVector3 target;
    };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    // The shock wave's and the missiles' hero-hit event, the missiles'
    // flight time and collision; a created prop that is no missile is let go.
    void BindOwned();
    void Update() override;
    void Message(QEMessage* message) override;
    // Five spheres in place of the character's one: four body spheres, the
    // two feet (bit 30 added to the flags) and the weak point.
    void SetupCollisionSphere() override;
    void EnableCollision() override;
    void DisableCollision() override;

    VorrKingLargeDescriptor* GetDesc() const { return (VorrKingLargeDescriptor*)pDescriptor; }
    QEVector3 GetTargetPos() const { return refPoints[REF_LOCK_ON].position; }
    void SetOwner(VorrKing* boss) { owner = boss; }
    // Only the weak point during the taunt.
    bool CanHurtme(const QECollisionResult* result) const;
    bool IsState(int state) const { return stateMachine.GetState() == state; }
    int GetState() const { return stateMachine.GetState(); }
    void SetState(int state) { stateMachine.SetState(this, state, true); }
    void UpdateRefPoints();
    void FireMissile();
    void SelectState();
    int MissilesInFlight() const;

    void PlayAnim(int anim);
    void TargetHero();
    bool IsNearHero(float range) const;
    void SetTargetColour(float r, float g, float b);
    void StateIdleEnter();
    void StateIdleUpdate() {}
    void StateMoveEnter();
    void StateMoveUpdate();
    void StateFootStompEnter();
    void StateFootStompUpdate();
    void StateCrouchInEnter();
    void StateCrouchInUpdate();
    void StateCrouchEnter();
    void StateCrouchUpdate();
    void StateCrouchOutEnter();
    void StateCrouchOutUpdate();
    void StateTauntEnter();
    void StateTauntExit();
    void StateTauntUpdate();
    void StateHurtEnter();
    void StateHurtUpdate();

    VorrKing* owner;
    ShockWave* shockWave;
    Material* targetMaterial;
    f32 attackTimer;
    s32 hitsLeft;
    s32 missilePoint;
    s32 stompsLeft;
    EventMessage onEndGame;
    CharacterRefPoint refPoints[REF_POINTS];
    QECollisionInfo weakPointInfo;
    Missile missiles[MISSILES];
    f32 stateTimer;
    bool bRefPointsFound;
};

QEPropDescriptor* VorrKingLargeDescriptor_Create();
QEProp* VorrKingLarge_Create(QEPropDescriptor* descriptor);
