// The final boss in its man-sized form: a boss fought hand to hand in three
// stages chosen by its health (above 42, 22 to 42, 21 or less). It swings,
// jumps and slashes, blocks, evades and throws a boomerang at a distant
// hero; in its middle stage a coloured shield that the matching boomerang
// breaks quickly must fall before every hit. In the third stage it freezes,
// sends "OnStage3" and its giant form (VorrKingLarge) counts its hits on
// this boss's bar through DecrementHealth. A small dynamic difficulty
// lowers its attack, block and evade chances while the player is losing.
//
// Lifecycle, frame, messages, damage, shield and hints in VorrKing.cpp, the
// 21 combat states and their decisions in VorrKingStates.cpp, the
// difficulty in VorrKingDDA.cpp.
//
// Main thread only.
#pragma once

#include "game/bosses/Boss.h"
#include "game/flow/messages/EventMessage.h"
#include "game/hero/boomerang/BoomerangManager.h"

class Material;
class PhrasePlayerProperty;
class VorrKingLarge;
struct BoomerangMessage;
struct QEAnim;

class VorrKingDescriptor : public BossDescriptor {
public:
    enum Anim {
        ANIM_COMBAT_IDLE,
        ANIM_COMBAT_LEFT,
        ANIM_COMBAT_RIGHT,
        ANIM_COMBAT_FORWARD,
        ANIM_COMBAT_BACK,
        ANIM_RUN,
        ANIM_ACTION_IDLE,
        ANIM_SLASH_LEFT,  // "CombatSlash02"
        ANIM_SLASH_RIGHT, // "CombatSlash01"
        ANIM_UPPERCUT,    // "CombatSlash03"
        ANIM_UNBLOCKABLE,
        ANIM_BLOCKED,
        ANIM_JUMP,
        ANIM_FALL,
        ANIM_AIR_SLASH_LEFT,  // "CombatAirSlash02"
        ANIM_AIR_SLASH_RIGHT, // "CombatAirSlash01"
        ANIM_AIR_BIG_HIT,
        ANIM_BLOCK_INTO,
        ANIM_BLOCK_OUT,
        ANIM_FLINCH,
        ANIM_EVADE_LEFT,
        ANIM_EVADE_LEFT_LAND,
        ANIM_EVADE_RIGHT,
        ANIM_EVADE_RIGHT_LAND,
        ANIM_EVADE_BACK,
        ANIM_EVADE_BACK_LAND,
        ANIM_EVADE_FORWARD,
        ANIM_EVADE_FORWARD_LAND,
        ANIM_LEFT_THROW,
        ANIM_RIGHT_THROW,
        ANIM_LEFT_CATCH,
        ANIM_RIGHT_CATCH,
        ANIM_COUNT,
    };
    // The animation script's code events.
    enum { EVENT_SLASH = 0, EVENT_SIDE_STEP = 1, EVENT_LAND = 2, EVENT_LAUNCH = 3, EVENT_FORWARD_STEP = 4 };
    // The stage rule's fixed thresholds: a smaller "MaxHealth" starts the
    // fight past stage 0.
    enum { MIN_MAX_HEALTH = 43 };

    // The boss's, the defaults below and the lock-on type bit 0x800000.
    void Init() override;
    // The boss's; then the anims, the events, both collision-object radii
    // set to "charaColRadius", the shield material, the nodes, the shield
    // sub-object and the "phrase1" hint player. A "MaxHealth" below 43 is
    // logged.
    void LoadDone() override;

    QEAnim* anims[ANIM_COUNT]; // null where the script has none
    s32 leftHandNode;          // "Z_Middle_L"; -1 none
    s32 rightHandNode;         // "Z_Middle_R"
    s32 leftBicepNode;         // "Z_Bicep_L"
    s32 rightBicepNode;        // "Z_Bicep_R"
    s32 waistNode;             // "Z_waist"
    Material* shieldMaterial;  // "A360_VorrkingShield_Env"; null none
    s32 shieldSubObject;       // mesh "M_VorrkingShield"; -1 none
    PhrasePlayerProperty* hintPhrase; // "phrase1"; null: no hints
};

class VorrKing : public Boss {
public:
    enum State {
        STATE_IDLE = 0,
        STATE_COMBAT_IDLE = 1,
        STATE_TAUNT = 2,
        STATE_MOVE = 3,
        STATE_STEP_AROUND = 4,
        STATE_LEFT_SWING = 5,
        STATE_RIGHT_SWING = 6,
        STATE_UPPERCUT = 7,
        STATE_UNBLOCKABLE = 8,
        STATE_BLOCKED_ATTACK = 9,
        STATE_JUMP = 10,
        STATE_FALL = 11,
        STATE_JUMP_LEFT_SLASH = 12,
        STATE_JUMP_RIGHT_SLASH = 13,
        STATE_JUMP_BIT_HIT = 14, // nothing enters it
        STATE_BLOCK = 15,
        STATE_KNOCK_BACK = 16,
        STATE_EVADE_LEFT = 17,
        STATE_EVADE_RIGHT = 18,
        STATE_EVADE_BACK = 19,
        STATE_EVADE_FORWARD = 20, // nothing enters it
        NUM_STATES = 21,
    };
    enum { SHIELD_RED = 0, SHIELD_BLUE = 1, SHIELD_YELLOW = 2, SHIELD_GREEN = 3, SHIELD_KINDS = 4 };
    enum { MSG_LARGE_HERO_HIT = 355 };
    static constexpr float STAGE1_FLOOR = 21.0f; // stage 1 ends on exactly this
    static constexpr float SHIELD_REGROW_TIME = 20.0f;
    static constexpr float HINT_FIRST = 10.0f;
    static constexpr float HINT_INTERVAL = 20.0f;
    static constexpr float FORWARD_STEP_SPEED = 100.0f;
    static const float RUN_TURN_SPEED;    // 160 degrees a second
    static const float COMBAT_TURN_SPEED; // half a turn a second
    static const float WALK_TURN_SPEED;   // 340 degrees a second
    // The 21 rows {enter, exit, update}; the row is the state number. There
    // is no table of state names: State above names them.
    static const PXStateMachine<Character>::State fsmStates[NUM_STATES];

    // The chances' multipliers from the boss's hits taken against the
    // strikes it landed: while it lands more than twice as many as it takes
    // it jumps, evades, attacks and blocks less and taunts more.
    class VorrKingDDA {
    public:
        enum Scale { JUMP, EVADE, ATTACK, STEP_AROUND, BLOCK, TAUNT, SCALES };
        void Init();
        // ratio = min(1, hitsTaken / (0.5 hitsLanded)), then the scales.
        void Update();

        f32 scales[SCALES];
        s32 hitsTaken;  // starts at 1
        s32 hitsLanded; // starts at 1
        f32 ratio;
    };

    // ------------------------------------------------------- prop
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    // The boss's first (the prop's properties and the platform link), then
    // the giant: owned and disabled, or logged when the id names none.
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    // ------------------------------------------------------- body
    VorrKingDescriptor* GetDesc() const { return (VorrKingDescriptor*)pDescriptor; }
    bool IsState(int state) const { return GetState() == state; }
    void SetState(int state) { stateMachine.SetState(this, state, false); }
    // The position raised by "charaColOffsetY": the hero's aim and the
    // camera's lock-on.
    QEVector3 GetTargetPos() const;
    // Strictly nearer than range.
    bool IsNearHero(float range) const;
    QEVector3 HeroPos() const;
    // The facing direction: the negated Z axis of the world matrix.
    QEVector3 Facing() const;
    // Above 42 stage 0, 22 to 42 stage 1, 21 or less stage 2; then the
    // chances.
    void SetStageOnHealth();
    // Each chance its base times its scale, truncated (25 x 0.5 gives 12).
    void UpdateAttackVariables();
    // A chance c passes when QERand_Int(0, 100) is at most c.
    static bool Chance(int c);
    // In stage 1 cut so that health stays at 21 or more; the bar takes the
    // full amount, health its whole part. Also the giant's hits.
    void DecrementHealth(float amount);

    // ------------------------------------------------------- shield
    bool ShieldEnabled() const { return bShieldOn; }
    void SetShield(bool on);
    // Hit flash at at; the shield breaks (and starts its regrowth timer) at
    // 0 points or less. Always true.
    bool ShieldHit(const QEVector3& at, int points);
    // True with the shield off; else 3 points from the matching boomerang
    // and 1 from any other; false for a kind outside the table.
    bool CanHurtShield(BoomerangMessage* message);
    // In stage 1 before every choice: a new shield of a random colour once
    // the regrowth timer has run out.
    void RaiseShield();

    // ------------------------------------------------------- hints
    void StopHint();
    void UpdateHint();

    // ------------------------------------------------------- decisions
    void SelectState();
    void ChooseStage1State();
    void ChooseStage2State();
    void ChooseEvade();
    // The hand's node against the hero's collision sphere: within
    // (45 + radius) the strike is sent with a knock-back of 300 from the
    // hand. blocked keeps the caller's value when nothing was sent.
    void CheckHitHero(int node, bool blockable, bool* blocked);
    void SendAttackMessage(const QEVector3& knockBack, bool blockable, bool* blocked);
    void SendAttackIntentMessage();
    // The horizontal distance to the hero less 60.
    float SetSpeedToTarget() const;
    // The world position of a skeleton node; the aim point without a rig.
    QEVector3 NodePosition(int node);

    // ------------------------------------------------------- states
    void PlayAnim(int anim, float tween = 0.15f, float speed = 1.0f);
    void TargetHero();
    void SwingStep(bool entry);
    bool EventFired(int event) const;
    void StateIdleEnter();
    void StateIdleUpdate() {}
    void StateCombatIdleEnter();
    void StateCombatIdleUpdate();
    void StateTauntEnter();
    void StateTauntUpdate();
    void StateMoveEnter();
    void StateMoveUpdate();
    void StateStepAroundEnter();
    void StateStepAroundUpdate();
    void SwingEnter(int anim);
    void SwingFinished(int next);
    void StateLeftSwingEnter();
    void StateLeftSwingUpdate();
    void StateRightSwingEnter();
    void StateRightSwingUpdate();
    void StateUppercutEnter();
    void StateUppercutUpdate();
    void StateUnblockableEnter();
    void StateUnblockableUpdate();
    void StateBlockedAttackEnter();
    void StateBlockedAttackUpdate();
    void JumpMovement();
    void StateJumpEnter();
    void StateJumpUpdate();
    void StateFallEnter();
    void StateFallUpdate();
    void AirSlashEnter(int anim);
    bool AirSlashUpdate();
    void StateJumpLeftSlashEnter();
    void StateJumpLeftSlashExit();
    void StateJumpLeftSlashUpdate();
    void StateJumpRightSlashEnter();
    void StateJumpRightSlashExit();
    void StateJumpRightSlashUpdate();
    void StateJumpBitHitEnter() {}
    void StateJumpBitHitUpdate() {}
    void StateBlockEnter();
    void StateBlockUpdate();
    void StateKnockBackEnter();
    void StateKnockBackUpdate();
    void EvadeEnter(int anim, float speed, int mode);
    void StateEvadeLeftEnter();
    void StateEvadeRightEnter();
    void StateEvadeBackEnter();
    void StateEvadeUpdate();
    void StateEvadeForwardEnter();
    void StateEvadeForwardUpdate() {}

    VorrKingDDA difficulty;
    f32 hintTimer;
    s32 jumpChance;
    s32 evadeChance;
    s32 attackChance;
    s32 stepAroundChance;
    s32 blockChance;
    s32 tauntChance;
    s32 unblockableChance;
    s32 stage;
    s32 comboCount;
    s32 shieldKind;
    s32 shieldPoints;
    s32 vorrKingLargeID;
    bool stepLeft;
    f32 attackDelay;
    f32 shieldRegrowTimer;
    QEVector4 shieldColour;
    BoomerangManager boomerangs;
    EventMessage onStage3;
    QEVector3 heroTarget;
    VorrKingLarge* vorrKingLarge;
    f32 stateTimer;
    // The shield's truth: the sub-object follows it where the model has one.
    bool bShieldOn;
    bool bBoomerangsReady; // the manager was set up in LoadDone
};

QEPropDescriptor* VorrKingDescriptor_Create();
QEProp* VorrKing_Create(QEPropDescriptor* descriptor);
