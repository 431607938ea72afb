// The timeline events of a Tempra track: event definitions ("EVENT_DATA",
// each a field name and keys, the first key "type") and their bars
// ("EVENT_0" to "EVENT_31", each with "BarName" first). Three kinds run:
// generic events, objects of the game's classes made from a creation table
// by the definition's type, one object shared by all of its bars; sound
// events ("PlaySound", "PlaySound3D"), which play a sound over their bar;
// and head tweens ("HeadTween"), which blend an actor's head between two
// head poses.
#pragma once

#include "engine/core/math/QEVector.h"
#include "framework/sound/PXSoundPlayer.h"
#include "platform/types.h"

class Model;
class PXTempraHeap;
class PXTempraPlayer3;
class PXTempraPlayerEvent;
class PXTP_Actor;
class PXTP_ActorList;
class PXTP_EnvelopeList;
class QEIni;
class QEProp;
struct QEIniLine;

// Rows of an event class name and its creation function; the table ends
// with a row whose name is null.
struct PXTempraPlayerEventCreationTable {
    const char* name;
    PXTempraPlayerEvent* (*create)();
};

// The base of the game's timed events; every operation is empty here.
class PXTempraPlayerEvent {
public:
    virtual ~PXTempraPlayerEvent() {}
    virtual void Init() {}
    virtual void Deinit() {}
    virtual void LoadLine() {}
    virtual void LoadDone() {}
    virtual void Enter() {}
    virtual void Update() {}
    virtual void Exit() {}
    virtual void Draw() {}

    struct UpdateData {
        float value;     // the bar's (shaped) relative position
        float frameTime; // the player's
        s32 start;
        s32 length;
    };

    // Valid while the player loads, updates or draws its events.
    static PXTempraPlayer3* pTempra;
    static QEIniLine* pLine;
    static UpdateData updateData;

    // Each fills its output only when pLine is the named key.
    static bool LoadInt(const char* name, int* out);
    static bool LoadBool(const char* name, bool* out);
    static bool LoadFloat(const char* name, float* out);
    // Copies at most size - 1 characters, always terminated.
    static bool LoadString(const char* name, char* out, int size);
    static bool LoadVector3(const char* name, QEVector3* out);
    static bool LoadProp(const char* name, QEProp** out);
    static bool LoadActorID(const char* name, int* out);
    static bool LoadActorModel(const char* name, Model** out);
    // "Actor:Node": the actor's model and the first node ending with the
    // node text; without ":" no model and node 65535.
    static bool LoadNode(const char* name, Model** model, int* node);
};

struct PXTP_EventDefinition {
    const char* name;
    QEIniLine* line;
    PXTempraPlayerEvent* pObject;
    s32 useCount;
};

struct PXTP_GenericBar {
    enum { FLAG_BREAKER = 1, FLAG_FIRED = 2, FLAG_ENTERED = 4 };
    s32 start;
    s32 length;
    PXTP_EventDefinition* pDefinition;
    u32 flags;
    s32 env;
};

struct PXTP_HeadTween {
    s32 start;
    s32 length;
    PXTP_Actor* pActor;
    s32 node; // -1 when the tween cannot run
    float fromFrame;
    float toFrame;
    s32 env;
};

struct PXTP_SoundEvent {
    enum { FLAG_DONE = 1, FLAG_GAME_EVENT = 2, FLAG_3D = 4, FLAG_AT_NODE = 8 };
    s32 start;
    s32 length;
    const char* soundName;
    s32 soundId;
    PXSoundPlayer2 player;
    u32 flags;
    s32 actor;    // index, -1 for none
    Model* pModel; // with FLAG_AT_NODE
    s32 node;
};

class PXTP_Events {
public:
    enum { SECTIONS = 32 };

    void Init(PXTempraPlayer3* player, PXTempraPlayerEventCreationTable* table);
    void HeapAddSize(PXTempraHeap* heap, QEIni* track, bool soundOn);
    void Parse(PXTempraPlayer3* player, PXTempraHeap* heap, const char* name, QEIni* track, bool soundOn,
               PXTP_ActorList* actors, bool deferStaticBank);
    void Update(PXTempraPlayer3* player, float frameTime, bool atEnd);
    void UpdateSfx(PXTP_ActorList* actors, int frame, float playSpeed);
    void UpdateTweenAnims(int frame, PXTP_EnvelopeList* envelopes);
    void Draw();
    void SkipToEnd();
    void StopSfx();
    void ResolveStaticSoundIDs();
    void Deinit();

    PXTP_EventDefinition* FindEvent(const char* name) const;
    static bool IsSoundEvent(const PXTP_EventDefinition* definition);
    static bool IsTweenAnimEvent(const PXTP_EventDefinition* definition);
    PXTempraPlayerEvent* CreateEvent(const char* className) const;

    QEIniLine* pSection = nullptr;
    s32 definitionCount = 0;
    PXTP_EventDefinition* pDefinitions = nullptr;
    s32 genericCount = 0;
    PXTP_GenericBar* pGeneric = nullptr;
    s32 tweenCount = 0;
    PXTP_HeadTween* pTweens = nullptr;
    s32 soundCount = 0;
    PXTP_SoundEvent* pSounds = nullptr;
    PXTempraPlayerEventCreationTable* pTable = nullptr;

private:
    void Take(PXTempraHeap* heap, QEIni* track, bool soundOn, bool bSizing);
    void ParseBar(QEIniLine* bar, bool soundOn, PXTP_ActorList* actors, bool deferStaticBank, int limits[3]);
    void ParseSound(const PXTP_EventDefinition* definition, int start, int length, PXTP_ActorList* actors,
                    bool deferStaticBank);
    void ParseTween(const PXTP_EventDefinition* definition, int start, int length, int env, PXTP_ActorList* actors);
    void CreateObjects();
    void Run(PXTP_GenericBar& bar, bool bEnterOnly);
};
