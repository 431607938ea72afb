// Two large spider props of the enemy race that are not built on Enemy.
// Spidervorr is a turret: it idles, asks the attack manager for a target,
// turns toward it, fires volleys of plasma blasts from a reference point,
// flinches when hurt (five blasts a volley from then on), dies after 20
// points of damage and leaves a death prop that shatters in its place.
// SpiderVorrM1 is a harmless mission walker that follows a path.
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "framework/PXPath.h"
#include "framework/PXStateMachine.h"
#include "game/props/base/GameProp.h"

struct QEAnim;
class PlasmaBlast;

class SpidervorrDescriptor : public GamePropDescriptor {
public:
    enum Anim {
        ANIM_IDLE,
        ANIM_IDLE_02,
        ANIM_IDLE_03,
        ANIM_TURN_01,
        ANIM_TURN_04,
        ANIM_FLINCH,
        ANIM_SHOOT_ENTER,
        ANIM_SHOOT_LOOP,
        ANIM_SHOOT_EXIT,
        ANIM_DEATH,
        ANIM_COUNT
    };
    static const char* const kAnimNames[ANIM_COUNT];

    void Init() override;
    // "deathProp", else the gameplay prop's keys.
    bool LoadLine(QEIniLine* line) override;
    // The animations, the plasma point, the waist node, the "shoot" event,
    // and the enemy search bit.
    void LoadDone() override;

    const char* deathProp;
    QEAnim* anims[ANIM_COUNT];
    int plasmaRefPoint; // -1 when the model lacks it
    int waistNode;      // -1 when the skeleton lacks it
};

class Spidervorr : public GameProp {
public:
    enum State { STATE_NONE, STATE_IDLE, STATE_FACE_TARGET, STATE_LAUNCH, STATE_OUCH, STATE_DEATH, STATE_DESTROYED };
    enum { BLAST_COUNT = 5, FULL_HEALTH = 20 };
    static const float kTurnRate;    // radians per second
    static const float kLeadDistance; // the aim leads the target by its facing times this

    void Init() override;
    void LoadDone() override;
    void OnPropSwapIn() override;
    void Deinit() override;
    void Resolve() override;
    // The collision, the death prop and the shadow; the state and the
    // health stay (a spider killed before a checkpoint stays dead).
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    SpidervorrDescriptor* GetDescriptor() const { return (SpidervorrDescriptor*)pDescriptor; }
    bool IsState(const int& s) const { return fsm.GetState() == s; }
    // Either of the script's finished or wrapped bits; a spider without a
    // script (or a clip) has nothing to wait for.
    bool FinishedAnim() const;
    bool IsAnim(QEAnim* anim) const;
    void Explode(const QEVector3& pos, const float& scale);
    void LaunchPlasma();
    // The blasts a volley fires: two, five once hurt.
    int VolleySize() const { return bHurtOnce ? 5 : 2; }

    void StateIdleEnter();
    void StateIdleUpdate();
    void StateFaceTargetUpdate();
    void StateLaunchEnter();
    void StateLaunchUpdate();
    void StateOuchEnter();
    void StateOuchUpdate();
    void StateDeathEnter();
    void StateDeathUpdate();
    void StateDestroyedEnter();

    PXStateMachine<Spidervorr> fsm;
    QEProp* pDeathProp;
    QEVector3 scale;
    int health;
    bool bHurtOnce;
    QECollisionInfo colInfo;
    QEVector3 targetPoint;
    void* pShadow;
    f32 idleTime;
    QEProp* pAttackTarget;
    QEProp* blasts[BLAST_COUNT];
    QEVector3 aim;
    int shots;

private:
    void PlayAnim(int anim);
    void PlayRandomIdle();
    void TakeDamage(int amount, const QEVector3* hitPos);
    QEVector3 WaistPosition();
    bool bSphereAdded = false;
};

class SpiderVorrM1Descriptor : public GamePropDescriptor {
public:
    void Init() override;
    // "movespeed", else the gameplay prop's keys.
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;

    f32 movespeed;
    QEAnim* pAnimWalk;
};

class SpiderVorrM1 : public GameProp {
public:
    enum State { STATE_WALK = 0 };
    static const float kClosedPathGap; // ends closer than this make a loop
    static const float kPointReach;    // a point within this is passed

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    void StateWalkEnter();
    void StateWalkUpdate();
    SpiderVorrM1Descriptor* GetDescriptor() const { return (SpiderVorrM1Descriptor*)pDescriptor; }

    PXStateMachine<SpiderVorrM1> fsm;
    int pathID;
    PXPathIterator path;
    bool bHasPath;
    QEVector3 target;
    QEVector3 rotation; // pitch, yaw, roll
};
