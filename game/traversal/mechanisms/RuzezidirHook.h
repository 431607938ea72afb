// An anchor the latching boomerangs hook onto: a warp hook (bWarpHook)
// takes a kind with "warp", a plain one a kind with "lash". It answers
// boomerang target, look and mech-attach requests with its position while
// active (the hero's latch clears that while hanging from it), and rains
// musical notes as a hint while the hero is near. Type words "Prop Hook"
// list it for the requests. Row "CLS_RuzezidirHook". Main thread only.
#pragma once

#include "game/props/base/GameProp.h"

class MusicalNoteParticles;

class RuzezidirHookDescriptor : public GamePropDescriptor {
public:
    // Searched as a hook and a prop; a plain hook.
    void Init() override;
    // The gameplay keys, then "bWarpHook".
    bool LoadLine(QEIniLine* line) override;

    bool bWarpHook;
};

class RuzezidirHook : public GameProp {
public:
    static constexpr f32 kNoteGap = 0.33f;
    static constexpr f32 kDefaultDistance = 1000.0f;

    void Init() override;
    // The gameplay keys, then "ParticleDistance".
    bool LoadLine(QEIniLine* line) override;
    // Asks for the note system; the distance stored squared.
    void LoadDone() override;
    void Resolve() override;
    void Deinit() override;
    void Update() override;
    void Message(QEMessage* message) override;

    // The hook this prop is, or null: the hero asks about whatever it
    // latched onto, and only live hooks have the record.
    static RuzezidirHook* FromProp(QEProp* prop);
    RuzezidirHookDescriptor* GetDescriptor() const { return (RuzezidirHookDescriptor*)pDescriptor; }

    MusicalNoteParticles* pNotes; // filled by the deferred creation
    f32 nextNoteTime;
    f32 ParticleDistance; // squared once loaded
    u8 bActive;

private:
    bool Answers() const;
    RuzezidirHook* pNextLive;
    static RuzezidirHook* pFirstLive;
};

// Fills the hero's hook record: warp hooks and the active flag.
void RuzezidirHook_InstallHeroEntries();
