// The gameplay prop base as far as the props built so far need it: a
// property prop (PXPropEx) with the game-level flag switches, the
// collision byte that follows the collide-on flag at Reset, the
// "FunctionOn" (268) and "FunctionOff" (267) answers with the type's
// enable and disable animations, and the type's ambient sounds. The rest
// of the gameplay prop base (mission gating, chrono, ice, block list,
// controller props) is not here yet.
//
// Main thread only.
#pragma once

#include "framework/PXPropEx.h"

struct QEAnim;

class GamePropDescriptor : public PXPropExDescriptor {
public:
    enum { ANIM_NAME_LENGTH = 32 };

    void Init() override;
    // The framework keys, then "searchMask" (prop-type words ORed into the
    // type mask), "animEnable", "animDisable", "sndHitHero",
    // "bSndFunctionOnOff".
    bool LoadLine(QEIniLine* line) override;
    // The framework's, then the two animation names looked up in the type's
    // animation script (none without a script or for an unknown name);
    // every gameplay prop type hears cutscene broadcasts (PROP_CutScene).
    void LoadDone() override;

    char animEnableName[ANIM_NAME_LENGTH];
    char animDisableName[ANIM_NAME_LENGTH];
    QEAnim* pAnimEnable;
    QEAnim* pAnimDisable;
    int sndHitHero; // sound event id, PXSOUND_NO_SOUND when unset
    bool bSndFunctionOnOff;
};

class GameProp : public PXPropEx {
public:
    // The framework's, then updating, visible and collide-on.
    void Init() override;
    // The framework's lines, then the prop-flag keys.
    bool LoadLine(QEIniLine* line) override;
    // The framework's, then the collision byte (collisionInfo.enabled) from
    // the collide-on flag and the ambient sounds back to their defaults.
    void Reset() override;
    // The flag messages change the flag word first; then the framework's
    // handling; 268 plays the enable animation and 267 the disable one,
    // with "bSndFunctionOnOff" switching the ambient sounds on or off.
    void Message(QEMessage* message) override;

    // Every ambient-sound property of the type: on (command 1) or off and
    // stopped (command 2); back to its own default.
    void ActivateAmbientSound(bool bOn);
    void ResetAmbientSound();

    GamePropDescriptor* GetDescriptor() const { return (GamePropDescriptor*)pDescriptor; }

private:
    void PlayAnim(QEAnim* anim);
};
