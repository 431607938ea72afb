// The six-legged walker: a huge machine that wades along the nearest
// type-25 path while the plane shoots at it. It never fights back: every
// projectile hit wears down the current leg, the legs go one after
// another in a fixed order, each with explosions, the gait changes with
// the legs left, and the sixth leg's loss plays its death and sends
// "OnDeath". One boss bar counts every leg's hits.
//
// Main thread only.
#pragma once

#include "engine/render/effects/QEWake.h"
#include "framework/PXPath.h"
#include "framework/PXStateMachine.h"
#include "game/flow/messages/EventMessage.h"
#include "game/hud/BossHealth.h"
#include "game/props/base/GameProp.h"

class QELevelChunk;
struct QEAnim;

class RuzaVezDescriptor : public GamePropDescriptor {
public:
    enum { LEGS = 6, GAITS = 6, LASER_ANIMS = 18 };
    // Gaits indexed by legs left less one: gaits[5] "walk06" ... gaits[0]
    // "walk01".
    static const char* const kGaitNames[GAITS];
    static const char* const kShinNames[LEGS];
    static const char* const kFootNames[LEGS];

    // "LegHitpoints" 10, the working chunk, the front of the list.
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The gaits, the death, the unused laser anims, the shin and foot
    // nodes (-1 when absent) and the friend bit of the search mask.
    void LoadDone() override;
    // Out of the list.
    void Deinit() override;

    // The list's descriptors whose chunk is in play.
    static RuzaVezDescriptor* GetFirstLinkedDesc();
    RuzaVezDescriptor* GetNextLinkedDesc();

    s32 legHitpoints;
    QEAnim* gaits[GAITS];
    // Looked up as the type's script names them; no behaviour plays them.
    QEAnim* laserAnims[LASER_ANIMS];
    QEAnim* death;
    s32 shinNodes[LEGS];
    s32 footNodes[LEGS];
    QELevelChunk* pChunk;
    RuzaVezDescriptor* pPrevDesc;
    RuzaVezDescriptor* pNextDesc;
    static RuzaVezDescriptor* pFirstDesc;
};

class RuzaVez : public GameProp {
public:
    enum State { STATE_NONE = 0, STATE_IDLE = 1, STATE_PATROL = 2, STATE_DESTROYED = 3, NUM_STATES = 4 };
    enum { LEGS = RuzaVezDescriptor::LEGS, PATH_TYPE = 25, SND_LEG_BLAST = 1503, SND_BANG = 49 };
    static constexpr f32 kSpeed = 1150.0f;
    static constexpr f32 kYawRate = 0.5f;
    static constexpr f32 kBlockInfluence = 7000.0f;
    static constexpr f32 kBlockCollision = 1600.0f;
    static const PXStateMachine<RuzaVez>::State kStates[NUM_STATES];

    struct Leg {
        s32 hitPoints;
        QEWake wake;
        char wakeName[32]; // the wake's own copy of its name
    };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    // The legs' hits back and the bar at what the legs left can take; the
    // legs lost, the state and the gait stay.
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    void SetBlockable(const bool& on);
    bool CheckForObstruction();
    void ClampToGround();
    bool InWater(float* depth, int* flags);
    void Explode(const QEVector3& pos, const float& scale, const bool& sound, const bool& flag);
    void UpdateFootEffects();
    void HitLeg(QEMessage* message);
    // The gait for the legs left, restarted (speed 1, no tween).
    void PlayGait();
    // A node's world position; the walker's own without the node.
    QEVector3 NodePos(int node) const;
    int GetState() const { return fsm.GetState(); }
    void SetState(int state, bool force = false) { fsm.SetState(this, state, force); }
    RuzaVezDescriptor* GetDescriptor() const { return (RuzaVezDescriptor*)pDescriptor; }

    void IdleUpdate();
    void PatrolEnter();
    void PatrolUpdate();
    void DestroyedEnter();

    BossHealth healthBar;
    bool bHealthBarSetUp;
    PXStateMachine<RuzaVez> fsm;
    s32 explosionVoice;
    QEWake bodyWake;
    s32 waterFlags;
    void* pShadow;
    Leg legs[LEGS];
    s32 legsLost;
    PXPathIterator pathIterator;
    EventMessage onDeath;
};

QEPropDescriptor* RuzaVezDescriptor_Create();
QEProp* RuzaVez_Create(QEPropDescriptor* descriptor);
// Fills the radar's walk of the walker types (gPropServices.RuzaVezNextDesc).
void RuzaVez_InstallServices();
