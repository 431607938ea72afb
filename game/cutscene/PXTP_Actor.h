// One actor of a Tempra track: something the cutscene moves and animates.
// Resolving decides its kind: a prop driven by the player's messages, a
// Dummy (only a matrix on its path), a plain model moved along its path, or
// an animated actor whose anim script's body, head and lips the player
// animates. Its track data is the actor line of "ACTOR_DATA" (keys and
// paths) and its bar blocks of "ACTORS"; everything lives in the Tempra
// heap, whose sizing pass walks the same lines with the same calls.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "framework/PXSpline.h"
#include "game/cutscene/PXTempraTools.h"
#include "platform/types.h"

class Model;
class PXInput;
class PXTempraHeap;
class PXTP_Actor;
class PXTP_EnvelopeList;
class QEAnimScript;
class QEIni;
class QEProp;
struct QEAnim;
struct QEIniLine;

typedef void (*PXTempraResolveCallback)(const char* actorName, Model** model, QEAnimScript** animScript);

enum : u16 { PXTP_NO_NODE = 0xFFFF };

struct PXTP_ActorPath {
    const char* name;
    bool bAimAtPath;
    bool bRootMotion; // "LVE"
    PXUniformSpline spline;
    QEVector3* pRotations; // pitch, yaw, roll per "pos" key
    s32 rotationCount;
};

struct PXTP_PosBar : PXTP_Bar {
    PXTP_ActorPath* pPath; // null when the bar names no path of the actor
    s32 env;
};

// Body, lips and head bars.
struct PXTP_AnimBar : PXTP_Bar {
    enum { FLAG_FROM_RESOLVED = 0x40, FLAG_BREAKER = 0x80 };
    const char* animName; // word 0, looked up after resolving
    QEAnim* pAnim;
    float value; // 1.0; a head bar's own blend (0.1, 1.0 for a breaker)
    u8 flags;
    s32 env;
};

struct PXTP_VoiceBar : PXTP_Bar {
    char* text;            // the subtitle: a remapped copy in the heap
    const char* soundName; // word 0
    u8 breaker;
    s32 amplitudeCount;    // from "AWFS"; 0 keeps the mouth at rest
    u8* pAmplitudes;
    s32 slot;              // subtitle slot, -1 when not shown
    s32 env;
};

struct PXTP_LookBar : PXTP_Bar {
    const char* targetText; // "Actor:Node"
    PXTP_Actor* pTarget;
    s32 zero;
    u16 node;
};

class PXTP_Actor {
public:
    enum {
        FLAG_LIT_FROM_GROUND = 1,
        FLAG_DROP_SHADOW = 2,
        FLAG_DUMMY = 4,
        FLAG_PLAIN_MODEL = 8,
        FLAG_REMAIN_ACTIVE = 16,
        FLAG_OWNS_ANIM_SCRIPT = 32,
        FLAG_OWNS_MODEL = 64,
        FLAG_RESTART_BLEND = 128,
    };
    enum Kind { BAR_VOICE, BAR_LIPS, BAR_HEAD, BAR_BODY, BAR_POS, BAR_LOOK, BAR_KINDS };

    void Init();
    // With bSizing the heap only counts what the same call takes without it.
    void LoadActorDataSection(PXTempraHeap* heap, QEIniLine* line, bool bSizing);
    void LoadActorSection(PXTempraHeap* heap, QEIniLine* line, int& frameCount, bool bSizing);
    void Resolve(bool resolveAtPlay, PXTempraResolveCallback callback, bool skipOwnFiles);
    void LoadActorSectionPostResolve(QEIniLine* line, bool resolveAtPlay, int& frameCount);
    void HideSpecialSubObjects();
    void Deinit(bool skipped);

    Model* GetModel() const;
    Matrix* GetMatrix() const;
    u16 GetMatchingNodeIndex(const char* name) const;
    PXTP_ActorPath* FindActorPath(const char* name) const;
    bool IsDummy() const { return (flags & FLAG_DUMMY) != 0; }
    bool IsPlainModel() const { return (flags & FLAG_PLAIN_MODEL) != 0; }

    // Per-frame work (PXTP_ActorAnim.cpp).
    void Update(float frameTime, const QEVector3& eye, bool cameraCut);
    void UpdateCurrentBars(int frame);
    void UpdatePosRot(float frameTime, bool* rootMotion, int* groundMaterial);
    void UpdateBodyAnim(float frameTime, bool rootMotion, bool cameraCut);
    void UpdateSoundAnimEvents(const QEVector3& eye, int groundMaterial);
    void UpdateHeadAnim(float frameTime);
    void UpdateLipAnim(float frameTime);
    void UpdateLookat();
    bool GetTweenAnimParams(int fromFrame, int toFrame, float* fromAnimFrame, float* toAnimFrame, int* node) const;
    bool IsDrawn() const;

    static void SetEnvelopeList(PXTP_EnvelopeList* list) { pEnvelopeList = list; }
    static void SetInput(PXInput* input) { pInput = input; }
    static PXBasicEnvelope* GetEnvelope(int index);

    QEProp* pProp;
    Matrix* pDummyMatrix;
    QEAnimScript* pAnimScript;
    Model* pModel;
    u32 flags;
    s32 lookBarCount;
    PXTP_LookBar* pLookBars;
    s32 voiceBarCount;
    PXTP_VoiceBar* pVoiceBars;
    const char* name;
    const char* file;
    s32 propId;
    s32 pathCount;
    PXTP_ActorPath* pPaths;
    QEAnimScript* pResolvedAnimScript;
    QEAnimScript* pOwnAnimScript;
    QEIniLine* pPendingHidden;
    s32 headAnimsNode;
    s32 lipAnimsNode;
    s32 headNode;
    s32 rootNode;
    s32 lipAmplitude;
    s32 lipsBarCount;
    PXTP_AnimBar* pLipsBars;
    s32 headBarCount;
    PXTP_AnimBar* pHeadBars;
    s32 bodyBarCount;
    PXTP_AnimBar* pBodyBars;
    s32 posBarCount;
    PXTP_PosBar* pPosBars;
    s32 current[BAR_KINDS];
    QEVector3 lookDirection;
    QEVector3 lookPoint;
    QEAnim* pPrevBodyAnim;
    float bodyWeight;
    QEAnim* pPrevHeadAnim;
    QEAnim* pHeadBlendFrom;
    float headWeight;
    QEAnim* pPrevLipAnim;
    QEAnim* pLipBlendFrom;
    float lipWeight;
    Matrix headMatrix; // the head node's custom matrix while it looks

private:
    void LoadPaths(PXTempraHeap* heap, QEIniLine* block, bool bSizing);
    void LoadBarBlock(PXTempraHeap* heap, QEIniLine* block, Kind kind, int& frameCount, bool bSizing);
    void LoadAwfs(PXTempraHeap* heap, QEIniLine* block, bool bSizing);
    void ResolveAnims(PXTP_AnimBar* bars, int count);
    void ApplyHidden(Model* model, QEIniLine* line) const;
    void ApplyClothSettings(Model* model) const;
    void PlaceLookHead();

    static PXTP_EnvelopeList* pEnvelopeList;
    static PXInput* pInput;
};

// The kind of an "ACTORS" block by its field name: "_Pos", "_Body",
// "_Voice", "_Lips", "_Head" (in this order), then "_Look"; -1 for others.
int PXTP_ActorBlockKind(const char* fieldName);
