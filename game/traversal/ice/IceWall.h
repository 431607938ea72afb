// Two shatterable ice props.
//
// The ice bomb starts hidden; once level logic enables it, it shrinks by a
// factor a frame while it signals (38) the props of its target list that
// come within its reach, then hides itself again. Blows do not break it.
//
// The ice wall blocks a way until heat melts it: the mech's flame and
// liquid fire wear its strength, which grows back over 6 s; at zero it
// steams and fades out over a second, sends OnExtinguish and disables
// itself. A satellite strike, an allowed type-7 mech weapon or "Shatter"
// shatter it instead.
//
// Main thread only.
#pragma once

#include "game/flow/messages/EventMessage.h"
#include "game/props/breakables/Shatterable.h"

class SteamPS;

class IceBombDescriptor : public ShatterableDescriptor {
public:
    struct TargetList {
        QEProp** ppProps;
        int count;
    };
    void LoadDone() override;

    TargetList targets;
};

class IceBomb : public Shatterable {
public:
    enum { STATE_IDLE = 0, STATE_SHRINKING = 4, MSG_TARGET = 38 };
    static constexpr float kShrink = 0.98f;
    static constexpr float kReach = 100.0f;

    void LoadDone() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    // The props the bomb signals (the race fills it with its racers); the
    // array must outlive the bomb's type or be cleared by its owner.
    void SetTargetList(QEProp** props, int count);
    IceBombDescriptor* GetDescriptor() const { return (IceBombDescriptor*)pDescriptor; }

    s32 bombState;
    f32 alpha;

private:
    void Hide();
};

class IceWallDescriptor : public ShatterableDescriptor {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;

    int sndExtinguish;
};

class IceWall : public Shatterable {
public:
    enum { PUNCH_FLAME = 5, PUNCH_GRAVITY = 7, EXPLOSION_SATELLITE = 2, STEAM_PUFFS = 10 };
    enum { MELT_STANDING = 0, MELT_CHANGING = 1 };
    static constexpr float kRegrowTime = 6.0f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Reset() override;
    void PropUpdate() override;
    void Activate() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    IceWallDescriptor* GetDescriptor() const { return (IceWallDescriptor*)pDescriptor; }

    EventMessage onExtinguish;
    f32 strength;
    f32 meltTimer;
    f32 meltTarget;
    s32 meltState;
    SteamPS* pSteam;

private:
    void Heat();
    void StartMelt();
    void Steam();
};
