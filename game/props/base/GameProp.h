// The gameplay prop base: a property prop (PXPropEx) with the game-level
// flag switches, mission gating by up to four missions, the chrono
// slow-down (its own update on a scaled time step for 12 s), ice crystals
// frozen onto it, the block-prop list, registration with a controller
// prop, the throttled mech-punch sound, the enable and disable
// animations and the type's ambient sounds. Subclasses put their frame
// logic in PropUpdate so that it runs on the scaled step.
//
// Main thread only.
#pragma once

#include "framework/PXPropEx.h"
#include "game/flow/level/PropHandle.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/Tools.h"

struct QEAnim;

// Message ids the gameplay props add.
enum GamePropMessageId {
    MSG_REGISTER = 54,            // RegisterMsg: a prop joins its controller
    MSG_CHRONO_EFFECT = 151,      // ChronoEffectMessage
    MSG_REMOVE_ICE = 154,         // RemoveIceMessage: a crystal leaves its host
    MSG_SET_LTW = 162,            // SetLTWMessage
    MSG_GROUND_COLOUR_FOUND = 210,
    MSG_LINKED_PROP_QUERY = 211,  // LinkedPropQueryMsg
};

class ControllerProp;

// 54: {id, -, the registering prop}; a controller that stores the prop
// writes itself into pStoredBy, so that the prop can leave it in Deinit.
struct RegisterMsg : QEMessage {
    RegisterMsg() : word(0), pProp(nullptr), pStoredBy(nullptr) { id = MSG_REGISTER; }
    s32 word;
    QEProp* pProp;
    ControllerProp* pStoredBy;
};

// 151: {id, the prop that was hit, the boomerang that hit it (may be null)}.
struct ChronoEffectMessage : QEMessage {
    ChronoEffectMessage() : pProp(nullptr), pBoomerang(nullptr) { id = MSG_CHRONO_EFFECT; }
    QEProp* pProp;
    QEProp* pBoomerang;
};

// 211: props with a linked prop write it into pAnswer.
struct LinkedPropQueryMsg : QEMessage {
    LinkedPropQueryMsg() : pAnswer(nullptr) { id = MSG_LINKED_PROP_QUERY; }
    QEProp* pAnswer;
};

// 154: the crystal that leaves its host.
struct RemoveIceMessage : QEMessage {
    RemoveIceMessage() : word(0), pCrystal(nullptr) { id = MSG_REMOVE_ICE; }
    s32 word;
    QEProp* pCrystal;
};

// 162: the prop's new local-to-world matrix.
struct SetLTWMessage : QEMessage {
    SetLTWMessage() : word(0) { id = MSG_SET_LTW; }
    s32 word;
    Matrix matrix;
};

class GamePropDescriptor : public PXPropExDescriptor {
public:
    enum { ANIM_NAME_LENGTH = 32 };
    enum : s32 {
        MATERIAL_SHATTER_AT_ONCE = 0x200,        // every new crystal shatters at once
        MATERIAL_NO_AREA_ICE = 0x20000000,       // no second crystal; shatter at once
    };

    void Init() override;
    // The framework keys, then "bChronorangable", "searchMask" (prop-type
    // words ORed into the type mask), "animHit", "animEnable",
    // "animDisable", "sndHitByRadizu", "sndHitHero", "bSndFunctionOnOff",
    // "bBlockable", "bShatterable", "influenceRadius", "collisionRadius".
    bool LoadLine(QEIniLine* line) override;
    // The framework's, then the three animation names looked up in the
    // type's animation script (none without a script or for an unknown
    // name); every gameplay prop type hears cutscene broadcasts.
    void LoadDone() override;

    char animHitName[ANIM_NAME_LENGTH];
    char animEnableName[ANIM_NAME_LENGTH];
    char animDisableName[ANIM_NAME_LENGTH];
    QEAnim* pAnimHit;
    QEAnim* pAnimEnable;
    QEAnim* pAnimDisable;
    bool bChronorangable;
    bool bBlockable;
    bool bShatterable;
    f32 influenceRadius;
    f32 collisionRadius;
    s32 rangHitSound;     // written into every boomerang message; subclasses set it in their Init
    int sndHitByRadizu;   // sound event id, PXSOUND_NO_SOUND when unset
    int sndHitHero;       // sound event id, PXSOUND_NO_SOUND when unset
    bool bSndFunctionOnOff;
};

class GameProp : public PXPropEx {
public:
    enum : u32 { FLAG_CONTROLLED = 0x4 }; // the chunk leaves the update to a controller prop
    static constexpr f32 kChronoSeconds = 12.0f;
    static constexpr f32 kChronoDefaultFactor = 0.2f;
    static constexpr f32 kPunchHoldBack = 0.2f;
    static constexpr f32 kIceLife = 6.0f;

    // The framework's, then updating, visible and collide-on; no chrono,
    // ice, mission or controller.
    void Init() override;
    // The framework's lines, the prop-flag keys, the four mission keys and
    // "ControllerPropID".
    bool LoadLine(QEIniLine* line) override;
    // The framework's; the block-prop list, manual cloth, then gating.
    void LoadDone() override;
    // Leaves the block list, its controller and the objective pointer;
    // shatters its crystals.
    void Deinit() override;
    // Registers with the controller prop it names.
    void Resolve() override;
    void Reset() override;
    // PropUpdate and the framework's on the chrono-scaled step.
    void Update() override;
    // Inside a light bracket, while visible.
    void Draw() override;
    void Message(QEMessage* message) override;

    virtual void PropUpdate() {}
    virtual void Activate();
    virtual void Deactivate();

    float GetYaw() const;
    void ActivateChronoParticle(bool bOn);
    void AddIceCrystal(QEProp* crystal);
    void RemoveIceCrystal(QEProp* crystal);
    void ShatterIceCrystals();
    void DestroyIceCrystals();
    void HandleRadizuPunchMessage(QEMessage* message);
    // Every ambient-sound property of the type: on (command 1) or off and
    // stopped (command 2); back to its own default; its pitch; a message.
    void ActivateAmbientSound(bool bOn);
    void ResetAmbientSound();
    void SetAmbientSoundPitch(float pitch);
    void MessageAmbientSound(QEMessage* message);
    // MissionData_UpdatePropFromStatus with the prop's four ids.
    void ApplyMissionGating();
    bool ChronoActive() const { return pChronoEffect != nullptr; }
    int IceCrystalCount() const;

    GamePropDescriptor* GetDescriptor() const { return (GamePropDescriptor*)pDescriptor; }

    s32 controllerPropId;
    f32 localTime;
    f32 chronoStart;
    f32 chronoFactor;
    void* pChronoEffect;
    QEProp* pIceCrystals; // newest first, linked through the crystals' own link field
    Tools_Timer punchSoundTime;
    bool bPunchLatch;
    bool bMissionChangePending;
    s32 pendingMissionId;
    PropMissionID missionIds;
    PropHandle controller; // the controller that stored it (a ControllerProp), or none

protected:
    void PlayAnim(QEAnim* anim);

private:
    void UpdateGroundColour();
    void HandleBoomerang(QEMessage* message);
    void HandleChrono(QEMessage* message);
    void HandleSpawnIce(QEMessage* message);
    void HandleMissionChanged(QEMessage* message);
    bool MessageGameIds(QEMessage* message);
    bool MessageNamedIds(QEMessage* message);
};
