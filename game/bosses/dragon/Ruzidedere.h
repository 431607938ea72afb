// The flying dragon of the plane minigame. The plane's shots count only on
// its ten-section tail, an explosion that reaches it counts too, and every
// "TailSectionHealth" hits one section is blown off in a ripple of
// explosions from the tip inward. Three stages end by health; between them
// it sends its event and waits out the cutscene, and after the third it
// falls out of the sky. It carries its own boss bar, an overlay script for
// the fire-while-flying animation, 20 fireballs, a laser and four particle
// systems of its own.
//
// Lifecycle, messages, damage, the tail and drawing in Ruzidedere.cpp;
// the 17 flight and attack states and the movement in
// RuzidedereStates.cpp; the weapons in RuzidedereWeapons.cpp.
//
// Main thread only; one dragon is fought at a time (the path values are
// the class's).
#pragma once

#include "engine/collision/QECollision.h"
#include "framework/PXPath.h"
#include "framework/PXStateMachine.h"
#include "game/actors/NodeLookAt.h"
#include "engine/render/model/QEAnimScript.h"
#include "game/flow/messages/EventMessage.h"
#include "game/hud/BossHealth.h"
#include "game/props/base/GameProp.h"

class Material;
class Model;
class PXProperty;
class PXUniformSpline;
class QELevelChunk;
class RuzideDereProjectile;
class RuzidedereLaser;
struct QEAnim;

class RuzidedereDescriptor : public GamePropDescriptor {
public:
    enum Anim {
        ANIM_FLY,
        ANIM_ATTACK_WHILE_FLYING,
        ANIM_FLY_FLINCH,
        ANIM_FLY_DIVE, // looked up, never played
        ANIM_FLY_UP,   // looked up, never played
        ANIM_FLY_TO_ATTACK2_IDLE,
        ANIM_ATTACK2_IDLE,
        ANIM_ATTACK2_CHARGE,
        ANIM_ATTACK2_FIRE,
        ANIM_ATTACK2_FIRE_LOOP,
        ANIM_ATTACK2_RECOVER,
        ANIM_ATTACK2_FLINCH,
        ANIM_ATTACK2_TO_FLY,
        NUM_ANIMS,
    };
    enum { STAGES = 3, MAX_VOLLEY = 9, MAX_BURST = 10 };
    static const char* const kAnimNames[NUM_ANIMS];

    // The defaults, no ground tint, the working chunk, the front of the list.
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The animations, the "Fire" event, "hintphrase1"; the fireball counts
    // clamped to the fan of angles.
    void LoadDone() override;
    void Deinit() override;

    // The health at which stage ends: the hits of the stages after it.
    int GetStageHealthMin(int stage) const;
    // The hits the fight has before stage starts.
    int GetStageHealthStart(int stage) const { return GetStageHealthMin(stage - 1); }
    int TotalTailLoss() const { return stageTailCount[0] + stageTailCount[1] + stageTailCount[2]; }

    static RuzidedereDescriptor* GetFirstLinkedDesc();
    RuzidedereDescriptor* GetNextLinkedDesc();

    const char* projectileName;
    f32 invincibleTimeAfterHit;
    s32 tailSectionHealth;
    s32 stageTailCount[STAGES];
    f32 attack2FlyTime;
    f32 attack2TimeBeforeFirstFire;
    f32 attack2TimeBeforeNextFire;
    s32 attack2NumFireballs;
    f32 attack2HeightAbove;
    f32 attack2LaserAttackTime;
    f32 attack2LaserGrowRate;
    f32 attack2LaserMaxDist;
    s32 attack1NumFireballs;
    s32 attack1NumVolleys;
    f32 attack1TimeBetweenVolleys;
    QEAnim* anims[NUM_ANIMS];
    PXProperty* hintPhrase;
    QELevelChunk* pChunk;
    RuzidedereDescriptor* pPrevDesc;
    RuzidedereDescriptor* pNextDesc;
    static RuzidedereDescriptor* pFirstDesc;
};

class Ruzidedere : public GameProp {
public:
    enum State {
        STATE_NONE = 0,
        STATE_PATH_FLY = 1,
        STATE_PATH_FLY_AND_FIRE = 2,
        STATE_ATTACK_IDLE = 3,
        STATE_ATTACK_FIREBALL = 4,
        STATE_ATTACK_FIRE_LASER = 5,
        STATE_ATTACK_TO_FLY = 6,
        STATE_FLY_ABOVE = 7,
        STATE_FLY_UNDER_MOVE_BEHIND = 8,
        STATE_FLY_UNDER_LERP = 9,
        STATE_FLY_UNDER_MATCH = 10,
        STATE_FLY_UNDER_FLY_AWAY = 11,
        STATE_DIVE_DOWN = 12,
        STATE_DIVE_UP = 13,
        STATE_STAGE_END = 14,
        STATE_DIE = 15,
        STATE_WAIT_CUTSCENE = 16,
        NUM_STATES = 17,
    };
    enum {
        BODY = 5,
        TAIL = 10,
        SPHERES = BODY + TAIL,
        NECK = 5,
        PROJECTILES = 20,
        MSG_STAGE_RESET = 84,
        MSG_FINAL_STAGE_QUERY = 237,
        MSG_HOVER_STAGE_QUERY = 238,
        MSG_FUNCTION_ON = 268,
        SND_BANG = 49,
        SND_LAST_HIT = 1620,
        SND_HIT = 1621,
        SND_TAIL_LOST = 1624,
        SND_DIVE_UP = 1626,
        SND_FIREBALL = 1627,
        SND_LASER_LOOP = 1629,
        EVENT_FIRE = 0,
    };
    static constexpr f32 kBodyRadius[BODY] = {300.0f, 150.0f, 200.0f, 200.0f, 200.0f};
    static constexpr f32 kTailRadius = 200.0f;
    static constexpr f32 kHintTime = 30.0f;
    static const f32 fireAngle[10];
    static const PXStateMachine<Ruzidedere>::State kStates[NUM_STATES];

    // ------------------------------------------------------- prop
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Reset() override;
    void OnPropSwapIn() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void Deinit() override;

    // ------------------------------------------------------- damage and stages
    void TakeDamage(int section);
    void AttackStageReset();
    void AttackStageNext();
    void TailSectionExplodeInit();
    void TailSectionExplodeUpdate();
    void CreateTailExplosion(int section);
    void CreateBodyExplosion();
    void ShowTail();
    void HintUpdate();
    // A tail sub-object's section from its name: the number at character
    // 14, -1 when the name is shorter than that or the number is past 9.
    static int TailSectionOfName(const char* name);

    // ------------------------------------------------------- movement (states file)
    void SetAnim(QEAnim* anim, float tween, float speed);
    void SetAnim(int anim, float tween, float speed) { SetAnim(GetDescriptor()->anims[anim], tween, speed); }
    bool IsAnim(QEAnim* anim) const;
    bool IsAnim(int anim) const { return IsAnim(GetDescriptor()->anims[anim]); }
    bool FinishedAnim() const;
    bool HasAnim(int anim) const { return GetDescriptor()->anims[anim] != nullptr; }
    void FlinchStart();
    void FlinchEnd() { bFlinching = false; }
    // The flinch ending of the fly states: a finished "flyFlinch" ends the
    // flinch and "fly" plays again. True when it did.
    bool FlinchEnding();
    void FaceTarget(float rate);
    void StopRoll();
    void UpdateHeight(float h, float rate);
    void UpdatePitch(bool up);
    static float PitchFor(bool up, float y, float base);
    bool UpdateSplineMovement(bool turnOnly);
    void MoveToTarget(const QEVector3& target, float speed);
    bool IsPosBlocked(const QEVector3& pos, float radius) const;
    bool IsRayBlocked(const QEVector3& from, const QEVector3& to) const;
    void StartAttack();
    const QEVector3& GetFirePos() const { return firePos; }
    void SpawnCloud(bool fromAbove);
    void BreathFire();
    void SpawnRock(const QEVector3& pos);
    // One fireball of the pool along dir; skipped while it still flies.
    void Shoot(const QEVector3& dir, float speed);
    void RebuildMatrix();
    QEVector3 Forward() const;
    QEVector3 TargetPos() const;
    QEVector3 HeadForward() const;
    static QEVector3 TurnedByYaw(const QEVector3& dir, float yaw);
    bool HasPath() const { return pSpline != nullptr; }

    RuzidedereDescriptor* GetDescriptor() const { return (RuzidedereDescriptor*)pDescriptor; }
    int GetState() const { return fsm.GetState(); }
    void SetState(int state, bool force = false) { fsm.SetState(this, state, force); }

    // ------------------------------------------------------- states
    void PathFlyEnter();
    void PathFlyUpdate();
    void PathFlyAndFireEnter();
    void PathFlyAndFireUpdate();
    void AttackIdleEnter();
    void AttackIdleUpdate();
    void AttackFireBallEnter();
    void AttackFireBallUpdate();
    void AttackFireLaserEnter();
    void AttackFireLaserUpdate();
    void AttackFireLaserExit();
    void AttackToFlyEnter();
    void AttackToFlyUpdate();
    void FlyAboveEnter();
    void FlyAboveUpdate();
    void FlyUnderMoveBehindEnter();
    void FlyUnderMoveBehindUpdate();
    void FlyUnderLerpEnter();
    void FlyUnderLerpUpdate();
    void FlyUnderMatchEnter();
    void FlyUnderMatchUpdate();
    void FlyUnderFlyAwayEnter();
    void FlyUnderFlyAwayUpdate();
    void DiveDownEnter();
    void DiveDownUpdate();
    void DiveUpEnter();
    void DiveUpUpdate();
    void StageEndEnter();
    void StageEndUpdate();
    void WaitCutsceneEnter();
    void WaitCutsceneUpdate();

    f32 hintTimer;
    PXStateMachine<Ruzidedere> fsm;
    QEAnimScript overlayScript;
    bool bOverlayScript; // the overlay script was set up
    bool bOverlayActive;
    bool bDiveUpNext;
    bool bHitThisFrame;
    f32 pitch, yaw, roll;
    QEVector3 position;
    bool bRotDirty, bPosDirty;
    f32 baseHeight;
    QEProp* target;
    QEVector3 laserEnd, laserDir;
    s32 bodyNodes[BODY];
    QEVector3 bodyCentres[BODY];
    QECollisionInfo bodyInfo[BODY];
    s32 tailNodes[TAIL];
    QEVector3 tailCentres[TAIL];
    QECollisionInfo tailInfo[TAIL];
    s32 tailSubObjects[TAIL];
    s32 fireRefPoint;
    QEVector3 firePos;
    s32 headNode;
    s32 stage;
    s32 health;
    s32 maxHealth;
    BossHealth healthBar;
    bool bHealthBarSetUp;
    bool bFlinching;
    f32 invincibleTimer;
    bool bAttackPose;
    s32 pathID;
    PXPathIterator pathIterator;
    s32 volleysLeft, fireballsLeft;
    f32 stateTimer, flyTimer;
    f32 bodyBlastTimer; // the falling dragon's next body explosion
    EventMessage events[3];
    s32 nextProjectile;
    RuzideDereProjectile* projectiles[PROJECTILES];
    RuzidedereLaser* laser;
    QEProp* firePS;
    QEProp* cloudPS;
    QEProp* debrisPS;
    QEProp* sparkPS;
    Model* tailTipModel;
    s32 laserVoice;
    void* pShadow;
    s32 tailCount;
    s32 explodeIndex;
    f32 explodeTimer;
    f32 tipScale;
    bool bTipAttached, bTipFlying;
    QEVector3 tipPos;
    f32 tipSpeed, tipSpin;
    NodeLookAtIK headLook;
    NodeLookAtIK neckLook[NECK];
    s32 neckNodes[NECK];
    QEVector3 cullBox[2];
    NodeLookAtIK tailLook[TAIL];
    QEVector3 tailTarget, tailTargetSmoothed;
    f32 tailBlend;
    Material* lavaMaterial;

    // The five body records then the ten tail records, handed to every
    // fireball.
    QECollisionInfo* projectileIgnore[SPHERES];
    static Material* pMatFlash;
    static PXUniformSpline* pSpline;
    static f32 fInvSplineLength;
    static f32 fSplineTime;
    static f32 fSplineAccel;
    static f32 factor;
    static f32 fDist;
    static f32 fVelocity;
    static f32 clock;
};

QEPropDescriptor* RuzidedereDescriptor_Create();
QEProp* Ruzidedere_Create(QEPropDescriptor* descriptor);
// Fills the radar's walk of the dragon types (gPropServices.RuzidedereNextDesc).
void Ruzidedere_InstallServices();
