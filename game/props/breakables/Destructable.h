// A knockable with hit points and three states, each with its animation:
// intact, exploding and destroyed. Explosions, "FunctionOn", damaging
// knocks and boomerangs of the type's kinds take its hit points; at zero it
// plays its explode animation (whose events can make it fragment or
// explode), turns its emitters on, and when the animation ends it is
// destroyed and, if fragable, breaks into pieces.
//
// Main thread only.
#pragma once

#include "game/props/breakables/Knockable.h"

struct QEAnim;

class DestructableDescriptor : public KnockableDescriptor {
public:
    enum { STATE_COUNT = 3, EVENT_COUNT = 2, NAME_LENGTH = 32 };
    enum { EVENT_FRAG = 0, EVENT_EXPLODE = 1 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The animation and event names looked up in the type's script (none
    // without a script or for an unknown name).
    void LoadDone() override;

    char animNames[STATE_COUNT][NAME_LENGTH];
    char eventNames[EVENT_COUNT][NAME_LENGTH];
    QEAnim* anims[STATE_COUNT];
    const char* events[EVENT_COUNT];
    s32 hitPoints;
    bool bHandleShatterMessage;
};

class Destructable : public Knockable {
public:
    enum { STATE_INTACT = 0, STATE_EXPLODING = 1, STATE_DESTROYED = 2 };

    void Init() override;
    // The knockable's lines, then "destructableState" (clamped to 0..2).
    bool LoadLine(QEIniLine* line) override;
    void Reset() override;
    void Message(QEMessage* message) override;
    void PropUpdate() override;

    void SetDestructableState(int state);
    DestructableDescriptor* GetDescriptor() const { return (DestructableDescriptor*)pDescriptor; }

    s32 destructableState;
    s32 hitPoints;

private:
    // True when the message is swallowed (it reaches no other handling).
    bool Damage();
};
