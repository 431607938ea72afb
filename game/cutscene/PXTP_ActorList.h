// The actors of a Tempra track, in "ACTOR_DATA" order (an actor's index is
// its place there): read from "ACTOR_DATA" and "ACTORS", found by name,
// resolved to props, models or anim scripts, updated every playing step
// (all actors, then every look-at, so that targets stand where this step
// put them) and told when play starts and ends.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "game/cutscene/PXTP_Actor.h"
#include "platform/types.h"

class Model;
class PXInput;
class PXTempraHeap;
class PXTP_EnvelopeList;
class QEAnimScript;
class QEIni;
class QEProp;
struct QEIniLine;

enum CallBackMode {
    CALLBACK_START = 0,
    CALLBACK_UNLOAD = 1,
    CALLBACK_UPDATE = 2,
    CALLBACK_DRAW = 3,
};

typedef void (*PXTempraActorCallback)(CallBackMode mode, int actorIndex, Model* model, QEAnimScript* animScript);

class PXTP_ActorList {
public:
    void Init();
    // "ACTOR_DATA" holds a header line and then one actor a line.
    void HeapAddSize(PXTempraHeap* heap, QEIni* track);
    void Parse(PXTempraHeap* heap, QEIni* track, int& frameCount, PXInput* input);
    void Load(QEIni* track, int& frameCount, bool resolveAtPlay, bool skipOwnFiles);
    void ResolveLookAt();
    void Update(float frameTime, PXTP_EnvelopeList* envelopes, const QEVector3& eye, bool cameraCut);
    // The plain start message 2050 to every actor prop.
    void SendMessageToActorProp(bool start);
    // The models of the actors the player draws itself.
    void Draw();
    void Callback(PXTempraActorCallback callback, CallBackMode mode);
    // Every prop gets the end message 2051 with the skipped flag.
    void Deinit(bool skipped);

    PXTP_Actor* FindActor(const char* name) const;
    int GetActorId(const char* name) const;
    // The actor that has a voice bar at start whose sound name is sound.
    PXTP_Actor* FindVoiceOwner(int start, const char* sound) const;
    PXTP_Actor* GetActor(int index) const { return index >= 0 && index < count ? &pActors[index] : nullptr; }
    Matrix* GetActorMatrix(int index) const;
    Model* GetActorModel(int index) const;
    QEProp* GetActorProp(int index) const;
    void SetResolveCallback(PXTempraResolveCallback callback) { resolveCallback = callback; }

    s32 count = 0;
    PXTP_Actor* pActors = nullptr;
    PXTempraResolveCallback resolveCallback = nullptr;
    QEIniLine* pActorData = nullptr;
    QEIniLine* pActorsSection = nullptr;

private:
    void Walk(PXTempraHeap* heap, QEIni* track, int& frameCount, bool bSizing);
};
