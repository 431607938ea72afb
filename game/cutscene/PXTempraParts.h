// The actor list, the timeline events and the subtitles of the Tempra
// player: the calls the player makes on them. This library reads no actors,
// event bars or voice bars from a track, so the parts stay empty: no actor
// resolves, moves or draws, no event runs and no subtitle shows.
#pragma once

#include "engine/core/QEMatrix.h"
#include "engine/core/QEVector.h"
#include "platform/types.h"

class Model;
class PXInput;
class PXTempraHeap;
class PXTempraPlayer3;
class PXTP_EnvelopeList;
class QEAnimScript;
class QEIni;
class QEProp;

class PXTP_Actor;
class PXTempraPlayerEvent;

// Rows of an event class name and its creation function; the table ends
// with a row whose name is null.
struct PXTempraPlayerEventCreationTable {
    const char* name;
    PXTempraPlayerEvent* (*create)();
};

enum CallBackMode {
    CALLBACK_START = 0,
    CALLBACK_UNLOAD = 1,
    CALLBACK_UPDATE = 2,
    CALLBACK_DRAW = 3,
};

typedef void (*PXTempraActorCallback)(CallBackMode mode, int actorIndex, Model* model, QEAnimScript* animScript);
typedef void (*PXTempraResolveCallback)(const char* actorName, Model** model, QEAnimScript** animScript);

class PXTP_ActorList {
public:
    void Init() { count = 0; }
    void HeapAddSize(PXTempraHeap*, QEIni*) {}
    void Parse(PXTempraHeap*, QEIni*, int&, PXInput*) {}
    void Load(QEIni*, int&, bool, bool) {}
    void ResolveLookAt() {}
    void Update(float, PXTP_EnvelopeList*, const QEVector3&, bool) {}
    void SendMessageToActorProp(bool) {}
    void Draw() {}
    void Callback(PXTempraActorCallback, CallBackMode) {}
    void Deinit(bool) { count = 0; }
    // The actor that has a voice bar at start naming sound, or null.
    PXTP_Actor* FindVoiceOwner(int, const char*) const { return nullptr; }
    Matrix* GetActorMatrix(int) const { return nullptr; }
    Model* GetActorModel(int) const { return nullptr; }
    QEProp* GetActorProp(int) const { return nullptr; }
    void SetResolveCallback(PXTempraResolveCallback callback) { resolveCallback = callback; }

    s32 count = 0;
    PXTempraResolveCallback resolveCallback = nullptr;
};

class PXTP_Events {
public:
    void Init(PXTempraPlayer3*, PXTempraPlayerEventCreationTable* table) { pTable = table; }
    void HeapAddSize(PXTempraHeap*, QEIni*, bool) {}
    void Parse(PXTempraPlayer3*, PXTempraHeap*, const char*, QEIni*, bool, PXTP_ActorList*, bool) {}
    void Update(PXTempraPlayer3*, float, bool) {}
    void UpdateSfx(PXTP_ActorList*, int, float) {}
    void UpdateTweenAnims(int, PXTP_EnvelopeList*) {}
    void Draw() {}
    void SkipToEnd() {}
    void StopSfx() {}
    void ResolveStaticSoundIDs() {}
    void Deinit() {}

    PXTempraPlayerEventCreationTable* pTable = nullptr;
};

class PXTP_Subtitles {
public:
    void Init() {
        lineCount = 0;
        nextSlot = 0;
        slots[0] = slots[1] = slots[2] = nullptr;
    }
    void Update(PXTP_ActorList*, int) {}

    s32 lineCount = 0;
    s32 nextSlot = 0;
    const char* slots[3] = {};
};
