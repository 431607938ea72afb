// The game's timed cutscene events: the table the cutscene system installs
// in PXTempraPlayer3::pEventCreationTable, thirty classes made by the name a
// track's definition gives as its "type" (any letter case). They attach
// models and props to actors, shake and sway the camera, change colours,
// alpha and scale, set off explosions, hit flashes and death ghosts, cast
// shadows, send messages, move the hero, fade the screen, play music, set
// depth of field, settle cloth, wobble bones and rag dolls, add point
// lights and show the control text box.
//
// Every key reads through the base's load operations while the player
// parses the track; an actor, prop or node the track lacks leaves its field
// null (or the node out of range) and the event then does nothing. The
// effect events (explosions, chomps) do nothing while CutsceneSystem::
// bIgnoreEvent is set, so a skipped cutscene fires no burst of effects.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "game/cutscene/PXTP_Events.h"
#include "game/effects/screen/Shadow.h"
#include "game/flow/records/ControlTextParameters.h"

class QECharacterDynamics;
class TriggerObject;
struct GameLight;

extern PXTempraPlayerEventCreationTable gEventCreationTable[];

// When the line's field is key: word 0 is a message name, *id its id in the
// game's message map (0 for a name the map lacks); true when it matched.
bool LoadMessage(QEIniLine* line, const char* key, int* id);

// "Actor:RefPoint": the actor's model and the index of its reference point
// (-1 when either is missing); true when the line's field is name.
bool CutsceneEvent_LoadRefPoint(const char* name, Model** model, int* refPoint);

// Whether node names a node of the model's animation (of the model itself
// when it has none): a node the track's "Actor:Node" did not find is not.
bool CutsceneEvent_HasNode(Model* model, int node);

class AttachPropToCritterCE : public PXTempraPlayerEvent {
public:
    void Init() override;
    void Deinit() override;
    void LoadLine() override;
    void Draw() override;
    static PXTempraPlayerEvent* Create();

    Model* pActor = nullptr;
    QEProp* pHero = nullptr;
    Model* pNanobot = nullptr;
    int nodeCount = 0;
};

class AttachCE : public PXTempraPlayerEvent {
public:
    void LoadLine() override;
    void Update() override;
    static PXTempraPlayerEvent* Create();

    Model* pActor = nullptr;
    Model* pTarget = nullptr;
    int node = -1;
    int useOrientation = 0;
};

class AttachActorToRefPointCE : public PXTempraPlayerEvent {
public:
    void LoadLine() override;
    void Update() override;
    static PXTempraPlayerEvent* Create();

    Model* pActor = nullptr;
    Model* pTarget = nullptr;
    int refPoint = -1;
};

class AttachPropCE : public PXTempraPlayerEvent {
public:
    void LoadLine() override;
    void Update() override;
    static PXTempraPlayerEvent* Create();

    QEProp* pProp = nullptr;
    Model* pTarget = nullptr;
    int node = -1;
};

class AttachPropToRefPointCE : public PXTempraPlayerEvent {
public:
    void LoadLine() override;
    void Update() override;
    static PXTempraPlayerEvent* Create();

    QEProp* pProp = nullptr;
    Model* pTarget = nullptr;
    int refPoint = -1;
};

// Not clamped: the renderer clamps the model's alpha when it draws.
class AlphaChangeCE : public PXTempraPlayerEvent {
public:
    void LoadLine() override;
    void Update() override;
    static PXTempraPlayerEvent* Create();

    Model* pActor = nullptr;
    float rate = 1.0f; // per second
};

class CameraShakeCE : public PXTempraPlayerEvent {
public:
    void LoadLine() override;
    void Update() override;
    static PXTempraPlayerEvent* Create();

    QEVector3 offset = {0.0f, 0.0f, 0.0f, 0.0f};
};

class CameraIdleCE : public PXTempraPlayerEvent {
public:
    void LoadLine() override;
    // Periods become frequencies (a period of 0 stays 0: that angle stands
    // still), start angles degrees to radians.
    void LoadDone() override;
    void Update() override;
    static PXTempraPlayerEvent* Create();

    QEVector3 amplitude = {0.0f, 0.0f, 0.0f, 0.0f};
    QEVector3 angle = {0.0f, 0.0f, 0.0f, 0.0f};
    QEVector3 frequency = {0.0f, 0.0f, 0.0f, 0.0f}; // loaded as "Period"
};

class ScaleCE : public PXTempraPlayerEvent {
public:
    void LoadLine() override;
    void Update() override;
    static PXTempraPlayerEvent* Create();

    Model* pActor = nullptr;
    QEVector3 scale = {1.0f, 1.0f, 1.0f, 0.0f};
};

class AttachScaleOffsetCE : public PXTempraPlayerEvent {
public:
    void LoadLine() override;
    void Update() override;
    static PXTempraPlayerEvent* Create();

    Model* pActor = nullptr;
    Model* pTarget = nullptr;
    int node = -1;
    QEVector3 offset = {0.0f, 0.0f, 0.0f, 0.0f};
    float scale = 1.0f;
};

class ExplosionCE : public PXTempraPlayerEvent {
public:
    enum { SOUND = 49 };
    void LoadLine() override;
    void Update() override;
    static PXTempraPlayerEvent* Create();

    Matrix* pMatrix = nullptr;
    float scale = 1.0f;
};

class ExplosionNodeCE : public PXTempraPlayerEvent {
public:
    void LoadLine() override;
    void Update() override;
    static PXTempraPlayerEvent* Create();

    Model* pTarget = nullptr;
    int node = -1;
    float scale = 1.0f;
};

class ChompCE : public PXTempraPlayerEvent {
public:
    enum { MAX_COUNT = 64 };
    void LoadLine() override;
    void Update() override;
    static PXTempraPlayerEvent* Create();

    Matrix* pMatrix = nullptr;
    float yOffset = 0.0f;
    int count = 1;
};

// A message name the map lacks gives id 0, which this event then sends on
// every update of its bar, as the data has always had it; the name is
// logged once when the track loads.
class SendMessageCE : public PXTempraPlayerEvent {
public:
    void LoadLine() override;
    void Update() override;
    // A property prop's particle systems end with the cutscene: each runs
    // "DestroyAll".
    void Deinit() override;
    static PXTempraPlayerEvent* Create();

    QEProp* pProp = nullptr;
    int message = -1;
};

class TeleportCE : public PXTempraPlayerEvent {
public:
    void LoadLine() override;
    void Update() override;
    static PXTempraPlayerEvent* Create();

    QEProp* pProp = nullptr;
    Model* pPosition = nullptr;
};

class SendHeroLTWToCameraCE : public PXTempraPlayerEvent {
public:
    enum { MSG_KEEP_CUTSCENE_PLACEMENT = 1066 };
    void LoadLine() override;
    void Update() override;
    static PXTempraPlayerEvent* Create();

    Model* pActor = nullptr;
};

class FadeCE : public PXTempraPlayerEvent {
public:
    void LoadLine() override;
    void Enter() override;
    void Update() override;
    void Exit() override;
    static PXTempraPlayerEvent* Create();

    QEVector4 colour = {0.0f, 0.0f, 0.0f, 0.0f};
};

class DropShadowCE : public PXTempraPlayerEvent {
public:
    void LoadLine() override;
    void Update() override;
    static PXTempraPlayerEvent* Create();

    Model* pTarget = nullptr;
    int node = -1;
    float scale = 1.0f;
};

// Deinit undoes an Enter that no Exit followed (the player's Deinit skips
// Exit): the shadow leaves the list and the shadow sub-objects hide again.
class StencilShadowCE : public PXTempraPlayerEvent {
public:
    void LoadLine() override;
    void Enter() override;
    void Exit() override;
    void Deinit() override;
    static PXTempraPlayerEvent* Create();

    void ShowShadowSubObjects(bool bShow);

    Model* pActor = nullptr;
    StencilShadow shadow = {};
    bool bEntered = false;
};

// Deinit stops a tune that no Exit stopped.
class PlayMusicCE : public PXTempraPlayerEvent {
public:
    enum { NAME_SIZE = 32, MUSIC_GAME = 1 };
    void LoadLine() override;
    void Enter() override;
    void Exit() override;
    void Deinit() override;
    static PXTempraPlayerEvent* Create();

    char name[NAME_SIZE] = {};
    bool bPlayGameMusicAfter = false;
    bool bPlaying = false;
};

class DeathGhostCE : public PXTempraPlayerEvent {
public:
    void LoadLine() override;
    void Update() override;
    static PXTempraPlayerEvent* Create();

    Model* pActor = nullptr;
    float scale = 1.0f;
};

// Two overlapping bars of one definition save the planes twice: the second
// Enter saves the event's own, and the level keeps them after both end (as
// the data has always had it). Deinit restores what an Enter without Exit
// saved.
class DepthOfFieldCE : public PXTempraPlayerEvent {
public:
    void LoadLine() override;
    void Enter() override;
    void Update() override;
    void Exit() override;
    void Deinit() override;
    static PXTempraPlayerEvent* Create();

    float saved[4] = {};
    float planes[4] = {}; // near blur, near clear, far clear, far blur
    int entered = 0;      // Enters not yet matched by an Exit
};

class ColorCE : public PXTempraPlayerEvent {
public:
    void LoadLine() override;
    void Enter() override;
    void Update() override;
    void Exit() override;
    static PXTempraPlayerEvent* Create();

    Model* pActor = nullptr;
    float saved[4] = {};
    QEVector3 target = {0.0f, 0.0f, 0.0f, 0.0f};
};

class DisableWobbleTechCE : public PXTempraPlayerEvent {
public:
    void LoadLine() override;
    void Enter() override;
    void Exit() override;
    static PXTempraPlayerEvent* Create();

    Model* pActor = nullptr;
};

class ControlTextBoxCE : public PXTempraPlayerEvent {
public:
    void Init() override;
    void Deinit() override;
    void LoadLine() override;
    void LoadDone() override;
    void Enter() override;
    static PXTempraPlayerEvent* Create();

    ControlTextParameters parameters;
};

class ColorToGroundCE : public PXTempraPlayerEvent {
public:
    void LoadLine() override;
    void Enter() override;
    void Update() override;
    void Exit() override;
    static PXTempraPlayerEvent* Create();

    Model* pActor = nullptr;
    float saved[4] = {};
};

class ResetClothCE : public PXTempraPlayerEvent {
public:
    void LoadLine() override;
    void Update() override;
    static PXTempraPlayerEvent* Create();

    Model* pActor = nullptr;
};

class RagdollCE : public PXTempraPlayerEvent {
public:
    void Init() override;
    void Deinit() override;
    void LoadLine() override;
    void LoadDone() override;
    void Enter() override;
    void Update() override;
    void Draw() override;
    static PXTempraPlayerEvent* Create();

    QECharacterDynamics* pDynamics = nullptr;
    QEVector3 direction = {0.0f, 0.0f, 0.0f, 0.0f};
    float force = 0.0f;
    Model* pTarget = nullptr;
    int node = -1;
    float influenceRadius = 100.0f;
    bool bLoaded = false; // the dynamics found rag-doll data on the model
};

// Always lights a radius of 300: Enter overwrites the "radius" key's value.
class PointLightCE : public PXTempraPlayerEvent {
public:
    static constexpr float RADIUS = 300.0f;
    void LoadLine() override;
    void LoadDone() override;
    void Enter() override;
    void Update() override;
    void Exit() override;
    // A light that no Exit removed goes back to the pool.
    void Deinit() override;
    static PXTempraPlayerEvent* Create();

    int actor = -1;
    float radius = 100.0f;
    QEVector4 colour = {0.0f, 0.0f, 0.0f, 0.0f};
    GameLight* pLight = nullptr;
    TriggerObject* pRegion = nullptr;
    int regionId = 0;
};

class PrelitCE : public PXTempraPlayerEvent {
public:
    enum { PRELIT = 3 };
    void LoadLine() override;
    void LoadDone() override;
    static PXTempraPlayerEvent* Create();

    Model* pActor = nullptr;
};
