// Two companions that ride along in walking mechs: the companion's own
// model is the mech, and the figure driving it is a second model with its
// own anim script ("driverBadFile"), which mirrors every whole-body anim
// of the mech and sits on the mech's "attachDriverRefPoint".
// VGDiruzoRadizu punches, right fist first, any enemy within 380 while it
// idles, follows or runs back: every prop in the punching fist's sphere
// gets a RadizuPunchMsg on every frame of the punch (an ice crystal is
// shattered instead). VGZidRadizu points its forearms at the enemy and
// shoots its six projectile props in turn from alternate hands, at most
// once per "attackDelay", never while flinching. Neither is the boardable
// mech; they share only its punch message.
//
// Creation table rows "CLS_VGDiruzoRadizu" and "CLS_VGZidRadizu". Main
// thread only.
#pragma once

#include "game/friends/companions/SmartFriend.h"

// The driver figure's type half, shared by both descriptors.
struct CompanionDriverType {
    enum { NAME_SIZE = 64 };
    void Init();
    bool LoadLine(QEIniLine* line);
    // The driver's script, from "driverBadFile".
    void CreateGeometry();
    // The mech's reference point named "attachDriverRefPoint".
    void LoadDone(Model* mech);
    void Deinit();

    char badFile[NAME_SIZE];
    const char* pRefPointName; // into the descriptor ini, until LoadDone
    QEAnimScript* pScript;     // null without (or when it cannot be made)
    s32 refPoint;              // -1 without
};

// The driver figure of one mech.
struct CompanionDriver {
    void Init() { pScript = nullptr; }
    // A new script of the type's, playing "idle01".
    void CreateGeometry(const CompanionDriverType& type);
    void Deinit();
    // The anim of the same name as the mech's, with the same values.
    void Mirror(QEAnim* anim, float speed, float tween, int flags);
    // Animated, then placed on the mech's reference point.
    void PostUpdate(const CompanionDriverType& type, Model* mech);
    void Draw();

    QEAnimScript* pScript;
};

class VGDiruzoRadizuDescriptor : public SmartFriendDescriptor {
public:
    enum { SIDES = 2 };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void CreateGeometry() override;
    // The waist and cannon nodes ("z_<characterPrefix>_", or "z_A152_"),
    // the fist points and the punch anims.
    void LoadDone() override;
    void Deinit() override;

    CompanionDriverType driver;
    s32 waistNode, cannonNode;
    s32 fistPoint[SIDES];   // left, right
    QEAnim* punchAnim[SIDES];
};

class VGDiruzoRadizu : public SmartFriend {
public:
    enum { MSG_KNOCK_ID = 157, PUNCH_TYPE = 0, PUNCH_VALUE = 67, ANSWER_SOUND = 500 };
    static constexpr float PUNCH_RANGE = 380.0f;

    void Init() override;
    void CreateGeometry() override;
    void LoadDone() override;
    void Deinit() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void SetAnim(QEAnim* anim, float tweenTime, float speed, bool restart) override;
    void PreUpdate() override;
    void PostUpdate() override;
    // The attack phrase, then a punch of the other fist.
    void Attack() override;

    VGDiruzoRadizuDescriptor* GetDescriptor() const { return (VGDiruzoRadizuDescriptor*)pDescriptor; }
    bool Engaged() const;
    // Every prop in the punching fist's sphere is punched (ice shattered).
    void PunchSphereCollideCheck();

    s32 punchSide; // of the last punch: 0 left, 1 right
    NodeLookAtIK waistIK;
    NodeLookAt cannonLook;
    CompanionDriver driver;
    QEVector3 fistCentre;
};

class VGZidRadizuDescriptor : public SmartFriendDescriptor {
public:
    enum { SIDES = 2, NAME_SIZE = 64 };
    static constexpr float DEFAULTATTACKDELAY = 0.25f;
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void CreateGeometry() override;
    void LoadDone() override;
    void Deinit() override;

    char projectile[NAME_SIZE];
    CompanionDriverType driver;
    f32 attackDelay;
    s32 forearmNode[SIDES], handNode[SIDES];
    s32 pelvisNode;
    QEAnim* shootAnim[SIDES]; // left, right
};

class VGZidRadizu : public SmartFriend {
public:
    enum { PROJECTILES = 6, ANSWER_SOUND = 500 };

    void Init() override;
    void CreateGeometry() override;
    void LoadDone() override;
    void Deinit() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void SetAnim(QEAnim* anim, float tweenTime, float speed, bool restart) override;
    void PreUpdate() override;
    void PostUpdate() override;
    // The attack phrase, a shooting anim of the other hand, and the slot's
    // projectile launched from that hand at targetPos.
    void Attack() override;

    VGZidRadizuDescriptor* GetDescriptor() const { return (VGZidRadizuDescriptor*)pDescriptor; }
    bool SlotReady() const;
    // The world position of a hand node (the companion's position without).
    QEVector3 HandPos(int side);

    NodeLookAtIK pelvisIK;
    NodeLookAt forearmLook[VGZidRadizuDescriptor::SIDES];
    CompanionDriver driver;
    QEProp* projectiles[PROJECTILES];
    s32 currentProjectile;
    s32 shootSide;
    f32 attackTimer;
};

// The mech companions' answers: 500 into a hurt's answer sound, a knock
// restarts Flinch. True when the message was one of them.
bool MechCompanion_Message(SmartFriend* f, QEMessage* message);
