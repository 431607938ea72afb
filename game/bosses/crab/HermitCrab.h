// The crab boss: an armoured crab under water that stays in one place,
// turns to its target, snaps at it with its claws close up and sprays it
// with its ink jet (HermitCrabAttack) from afar. Only its two eyes on
// stalks can be hurt: a boomerang in an eye costs one hit, pulls the struck
// eye and then the other into the head for longer each time, and an eye
// that has taken its share flies off (EyeProp) in a burst of ink. The last
// hit kills it and sends "OnDeath".
//
// Lifecycle, messages and the frame in HermitCrab.cpp; the states, the
// eyes and the attack choice in HermitCrabStates.cpp.
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSoundPlayer.h"
#include "game/actors/CharacterRefPoint.h"
#include "game/bosses/Boss.h"
#include "game/flow/messages/EventMessage.h"
#include "game/hero/HeroNeighbours.h"

class BubblePS;
class EyeProp;
class HermitCrabAttack;
struct AttackRequestMsg;
struct BoomerangMessage;
struct QEAnim;

class HermitCrabDescriptor : public BossDescriptor {
public:
    enum Anim {
        ANIM_IDLE,
        ANIM_ATTACK_LEFT,
        ANIM_ATTACK_RIGHT,
        ANIM_HEAD_SWIVEL,
        ANIM_FLINCH,
        ANIM_DEATH,
        ANIM_EYE_SHRINK,
        ANIM_EYES_IN_HEAD,
        ANIM_EYE_GROW,
        ANIM_COUNT,
    };
    static constexpr float CLAW_RANGE_SQ = 1210000.0f; // 1100 units

    // The boss's, then the nine anims by name, the claw range, the eye
    // meshes, no drop shadow (the crab draws its own) and the bubbles'
    // bounding volume: the type's, 600 taller.
    void LoadDone() override;

    QEAnim* anims[ANIM_COUNT]; // null where the script has none
    f32 clawRangeSq;
    s32 eyeSubObjects[2]; // "M_A348_Eye_L", "M_A348_Eye_R"; -1 none
};

class HermitCrab : public Boss {
public:
    enum State { STATE_IDLE = 0, STATE_CLAW_ATTACK = 1, STATE_CANNON_ATTACK = 2, STATE_FLINCH = 3, STATE_DEATH = 4,
                 NUM_STATES = 5 };
    enum RefPoint { REF_CLAW_L, REF_CLAW_R, REF_EYE_L, REF_EYE_R, REF_HEAD, REF_BODY, REF_ENGINE_RL, REF_ENGINE_RR,
                    REF_MOUTH, NUM_REF_POINTS };
    enum { NODE_NECK = 0, NODE_SHOULDER_L = 1, NODE_SHOULDER_R = 2 };
    enum { EYE_LEFT = 0, EYE_RIGHT = 1 };
    enum { SND_INK_LOOP = 1634, SND_EYE_DESTROYED = 1647, SND_CLAW_HIT = 168 };
    static constexpr float OTHER_EYE_DELAY = 0.12f;
    static constexpr float INK_CHANCE = 25.0f; // in 100 requests
    static constexpr float FAR_RANGE = 1.5f;   // times the claw range, squared distances
    static constexpr float SECOND_HALF_WAIT = 1.0f;

    // ------------------------------------------------------- prop
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Update() override;
    void Message(QEMessage* message) override;
    void Deinit() override;
    // One sphere per reference point but the mouth; the eyes' with their
    // own collision infos, the rest with the crab's.
    void SetupCollisionSphere() override;

    HermitCrabDescriptor* GetDesc() const { return (HermitCrabDescriptor*)pDescriptor; }
    void SetState(int state) { stateMachine.SetState(this, state, false); }
    bool IsUpdating() const { return (flags & PROPFLAG_UPDATING) != 0; }

    // ------------------------------------------------------- behaviour
    // The hits an eye holds: the left ceil(max / 2), the right floor(max / 2),
    // so that an odd "MaxHealth" still ends the fight on the last eye.
    int EyeShare(int eye) const;
    bool FirstHalf() const;
    void ChooseAttack(AttackRequestMsg* request);
    // True when the message is to go on to the base.
    bool EyeHit(BoomerangMessage* message);
    void DestroyEye(int eye, const QEVector3& normal);
    void UpdateEyes();
    void UpdateNodeOverrides();
    void UpdateLockPoint();
    void UpdateRefPoints();
    void SpawnBubbles(int count, bool bBurst);
    void PlayEye(int eye, int anim, float tween);
    bool EyePlays(int eye, int anim) const;
    QEVector3 RefPos(int point) const { return refPoints[point].position; }
    // The jet's way out of the mouth as the last frame left the pose (the
    // neck's swivel and pitch included), taken with the mouth's position.
    QEVector3 MouthForward() const { return mouthForward; }
    // Minus the Z axis of the mouth point's world matrix, now.
    QEVector3 MouthAxis();
    void ClawStrike();
    static void AECallbackClawAttack(QEAnimScript* script, void* data);
    void SendCamera(int id);
    void SendCameraProp(int id, bool bAdd);

    // ------------------------------------------------------- states
    void IdleEnter();
    void IdleUpdate();
    void ClawAttackEnter();
    void ClawAttackUpdate();
    void ClawAttackExit();
    void CannonAttackEnter();
    void CannonAttackUpdate();
    void CannonAttackExit();
    void FlinchEnter();
    void FlinchUpdate();
    void FlinchExit();
    void DeathEnter();

    Shadow shadow;
    QEProp* water;
    QEProp* targetProp;
    BubblePS* bubbles;
    EyeProp* eyeProps[2];
    QEProp* inkFX;
    CharacterRefPoint refPoints[NUM_REF_POINTS];
    QECollisionInfo eyeInfos[2];
    QEAnimScript neckScript;
    QEAnimScript eyeScripts[2];
    PXSoundFader fader;
    s32 eyeHealth[2];
    s32 overrideNodes[3];
    s32 scriptNodes[3];
    f32 nodePitch[3];
    f32 nodePitchTarget[3];
    s32 attackSide;
    s32 hitEye;
    bool requestRecentlyHit;
    bool clawHitDone;
    QEVector3 lockPos;
    QEVector3 requestPos;
    f32 requestRadius;
    f32 waterHeight;
    f32 bubbleTimer;
    f32 otherEyeDelay;
    f32 eyesHiddenTimer;
    EventMessage onDeath;
    HermitCrabAttack* inkAttack;
    f32 stateTimer;
    QEVector3 targetPos; // what pTargetPos points at
    QEVector3 mouthForward;
    bool bScriptsReady;  // the three scripts were initialised
};

QEPropDescriptor* HermitCrabDescriptor_Create();
QEProp* HermitCrab_Create(QEPropDescriptor* descriptor);
