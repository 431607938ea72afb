// The two companions who fight beside the hero. RuvurozuDiruzo fires her
// one projectile prop at the enemy the companion AI chose, aiming through
// a chain of look-ats (head, gun, aim node) with a scatter of
// "aimingError"; the shot leaves on the upper body's "Fire" event.
// RuvurozuZid throws boomerangs of his own type ("CLS_ZidRang") from both
// hands through a BoomerangManager, which alternates the hands; he throws
// only when the next hand is ready. Both move their eyes with two look-ats
// switched by the anim script's look-at events, and raise foot dust.
//
// Creation table rows "CLS_RuvurozuDiruzo" and "CLS_RuvurozuZid". Main
// thread only.
#pragma once

#include "game/friends/companions/SmartFriend.h"
#include "game/hero/boomerang/BoomerangManager.h"

class RuvurozuDiruzoDescriptor : public SmartFriendDescriptor {
public:
    enum { EVENT_JUMP = 0, EVENT_FIRE = 1, EVENT_LEFT_FOOT = 2, EVENT_RIGHT_FOOT = 3 };
    enum { NAME_SIZE = 64 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The eye and gun nodes ("%s%s%s" eyePrefix "eye" "_L"/"_R", and
    // eyePrefix + strAim), the origin point, "StandingFire"; the collision
    // flag word gains 0x2000000.
    void LoadDone() override;
    const char* const* CodeEvents() const override;

    const char* pOriginName; // into the descriptor ini, until LoadDone
    const char* pEyePrefix;
    const char* pStrAim;
    s32 projectileOrigin; // reference point, -1 without
    char projectile[NAME_SIZE]; // "" without: she never fires
    f32 reloadTime;
    f32 aimingError;
    f32 DustFootOffset;
    bool bIsMissionM1;
    s32 eyeNodeL, eyeNodeR, gunNode;
    QEAnim* standingFire;
};

class RuvurozuDiruzo : public SmartFriend {
public:
    enum { MSG_FIRE = 340, MSG_DONT_FIRE = 403 };
    static constexpr float AIM_DIST = 1500.0f;

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Message(QEMessage* message) override;
    void PreUpdate() override;
    void PostUpdate() override;
    // One shot at targetPos (1000 ahead without a target), scattered.
    void Attack() override;
    void UpperBodyEvents() override;

    RuvurozuDiruzoDescriptor* GetDescriptor() const { return (RuvurozuDiruzoDescriptor*)pDescriptor; }
    // The projectile's point of departure (the position without the point).
    QEVector3 Origin();

    QEProp* pProjectile; // a Projectile once the deferred creation delivered it
    f32 reloadTimer;
    bool bCanFire;
    NodeLookAtIK gunIK, aimIK;
    NodeLookAt eyeLookL, eyeLookR;
    QEVector3 aimPoint; // where the last shot was aimed
};

class RuvurozuZidDescriptor : public SmartFriendDescriptor {
public:
    enum { EVENT_LEFT_FOOT = 2, EVENT_RIGHT_FOOT = 3 };
    enum { NAME_SIZE = 64, SIDES = 2 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // Nodes "%s%s%s" / "%s%s" of NodePrefix (cut to NAME_SIZE), the hands'
    // anims; the collision flag word gains 0x2000000.
    void LoadDone() override;
    const char* const* CodeEvents() const override;

    char NodePrefix[NAME_SIZE];
    s32 bicepNode[SIDES], rangNode[SIDES], eyeNode[SIDES];
    s32 waistNode, chestNode;
    QEAnim* leftThrow;
    QEAnim* rightThrow;
    QEAnim* leftCatch;
    QEAnim* rightCatch;
};

class RuvurozuZid : public SmartFriend {
public:
    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void PreUpdate() override;
    void PostUpdate() override;
    // A throw at targetPos when the next hand is ready.
    void Attack() override;

    RuvurozuZidDescriptor* GetDescriptor() const { return (RuvurozuZidDescriptor*)pDescriptor; }

    BoomerangManager rangManager;
    NodeLookAtIK waistIK, chestIK;
    NodeLookAt eyeLookL, eyeLookR;
    Matrix holdMatrix[RuvurozuZidDescriptor::SIDES]; // left, right
};

// The link below leader in a look-at chain: it covers what leader has not
// turned and follows it while it has no target of its own.
void Companion_ChainLookAt(NodeLookAtIK* leader, NodeLookAtIK* follower);
// An eye look-at of style 1 with the companions' limits.
void Companion_InitEye(NodeLookAt* eye, Model* model, int node, float rate);
// The look-at events of this frame switch both eyes; then both update.
void Companion_UpdateEyes(SmartFriend* f, NodeLookAt* left, NodeLookAt* right);
