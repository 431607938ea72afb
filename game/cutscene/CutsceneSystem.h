// The game's side of cutscenes: when one may start, loading its track
// through the sync-track player, playing it, skipping by the player's
// button, unloading, and putting the game back (hero, camera, HUD, letter
// box, music, zones, the hero's place). It draws what belongs to a cutscene:
// the actors, subtitles, the missing-track prompt, a briefing's television
// look and the place-name banner. Two instances live for the whole run: the
// main system plays on demand; the preload system loads a cutscene ahead
// into a chunk's memory (or temporary memory) and starts it at once when
// asked. Main thread only.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/cutscene/PXTempraPlayer3.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/services/GameServices.h"

class Material;
class QELevelChunk;
struct CutsceneObject;

class CutsceneSystem : public CutsceneSystemBase {
public:
    enum Mode { MODE_NORMAL = 0, MODE_ASYNC = 1, MODE_BRIEFING = 2 };
    enum CutsceneState {
        Idle = 0,
        LoadFile = 1,
        PreLoading = 2,
        Waiting = 3,
        Loading = 4,
        PlayCutscene = 5,
        MissingCutscene = 6,
        Unloading = 7,
        STATE_COUNT = 8,
    };
    enum {
        NAME_SIZE = 32,
        SUBTITLE_SIZE = 512, // the track's subtitle lines and their breaks
        ACTOR_SLOTS = 16,
        // A cancelled package that never reports loaded is pumped no longer
        // than this before the unload goes on (logged every time).
        PUMP_WARNING = 10000,
        MAX_PUMPS = 100000,
    };

    // The place-name banner.
    class Location {
    public:
        void Init(CutsceneSystem* owner);
        void Deinit() {}
        void SetTextID(int textId);
        void Update();
        void Reset();
        void Draw();

        float repeatTimer;
        int currentId;
        int state; // 0 idle, 1 fading, 2 showing
        int shownId;
        int pendingId;
        float holdTimer;
        float alpha;
        float targetAlpha;
        CutsceneSystem* pOwner;
    };

    static CutsceneSystem* GetMain();
    static CutsceneSystem* GetPreload();
    // The timeline events read it: true while a player is skipped to its end.
    static bool bIgnoreEvent;

    // CutsceneSystemBase.
    void Init() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    bool IsPlaying() override;
    bool IsRunning() override { return bBlankScreen; }
    int GetState() override { return stateMachine.GetState() < 0 ? 0 : stateMachine.GetState(); }
    void Abort(bool dropQueued) override;
    bool IsLoaded() override { return pPlayer != nullptr; }
    int GetMode() override { return mode; }
    void DrawSubtitles() override;
    float GetCameraFOV() override;
    float GetCameraNearPlane() override;
    float GetCameraFarPlane() override;
    void Play(CutsceneInfo* cutscene, void* resolve, bool flag) override;
    void AutoLevelSwitchSetPreload(QELevelChunk* chunk) override;
    void SetActorResolveCallback(void* resolve) override;
    void SetCameraProp(GameCameraBase* camera) override;

    PXTempraPlayer3* GetTempra() { return pPlayer; }
    bool Play(int number, const char* levelName);
    bool Play(const char* fileName, PXTempraResolveCallback callback, bool briefing);
    bool Play(CutsceneObject& object, bool blankScreenAtStart);
    void Preload(CutsceneObject& object, bool useTempMemory, QELevelChunk* chunk);
    void PlayIntro(CutsceneObject& object);
    bool PreloadUnload(QELevelChunk* chunk);
    void Terminate();
    bool IsCurrentCutScene(int number, const char* missionName) const;
    bool IsActive() const { return bActive; }
    bool IsPreload() const { return bPreload; }
    bool HoldsRequest() const { return queuedName[0] != 0; }
    CutsceneObject* GetCurrentObject() const { return pCurrent; }
    // The object being handled goes away: it is forgotten (and its cutscene
    // ended) so that no stale pointer is called.
    void Forget(CutsceneObject* object);

    static const char* MakeCutsceneFilename(int number, const char* levelName, char* out);
    static void ActorCallback(CallBackMode mode, int actorIndex, Model* model, QEAnimScript* script);

    // This frame's subtitle text (the missing-track prompt, or the track's
    // lines), bounded to the buffer.
    void BuildSubtitles();

    // The state rows.
    void LoadFileInit();
    void LoadFileDeinit() {}
    void LoadFileUpdate();
    void PreLoadingInit();
    void PreLoadingUpdate();
    void LoadingInit();
    void LoadingUpdate();
    void PlayCutsceneInit();
    void PlayCutsceneDeinit();
    void PlayCutsceneUpdate();
    void MissingCutsceneInit();
    void MissingCutsceneDeinit();
    void MissingCutsceneUpdate();
    void UnloadingInit();
    void UnloadingDeinit();
    void UnloadingUpdate();

    Location location;
    bool bActive;
    PXStateMachine<CutsceneSystem> stateMachine;
    CutsceneObject* pCurrent;
    char queuedName[NAME_SIZE];
    CutsceneObject* pQueuedObject;
    bool bQueuedBriefing;
    Material* pBriefingBackground;
    bool bBlankScreen;
    int mode;
    PXTempraPlayer3* pPlayer;
    char name[NAME_SIZE];
    char subtitleBuffer[SUBTITLE_SIZE];
    bool bHeroWasEnabled;
    int package;
    bool bStopping;
    bool bActionArmed;
    bool bSkipped;
    bool bPreload;
    bool bUseTempMemory;
    bool bEndRequested;
    QELevelChunk* pTargetChunk;
    PXTempraResolveCallback pResolveCallback;
    int loadStep;
    float endTimer;
    // For the callers of other areas: the prop told 123 when the cutscene
    // stops (friends), and the shops' busy byte (nothing here reads it).
    QEProp* pRequestingProp;
    u8 shopByte;
    // The yes/no question is open and its answer not yet read.
    bool bQuestionOpen;
    GameCameraBase* pCameraProp;
    float subtitleScale;

    static constexpr float kSubtitleScale = 0.7f;
    static constexpr float kBriefingSubtitleScale = 0.9f;

private:
    friend class CutsceneMemoryScope;
    void SetState(int state) { stateMachine.SetState(this, state); }
    bool Activate(const char* fileName, bool screenVisible, bool briefing);
    void Deactivate();
    void CheckCutSceneType();
    void OnBeginLoad();
    void OnPlay();
    void NotifyProps(bool starting);
    void OnStop();
    void SkipPlayer();
    void FreePackage();
    void Queue(const char* fileName, CutsceneObject* object, bool briefing);
    bool HeroRefuses() const;
    bool PreloadsIntoChunk() const { return bPreload && !bUseTempMemory; }
    // The question at the end of a cutscene: false while it waits for the
    // answer.
    bool AskQuestion();
    void InitPlayer(bool deferStaticBank);
    void InitDrawing();
    void DeinitDrawing();
    void DrawStatic(float alpha, float band);
    void DrawBackground(Material* material);
    static void UpdateBlueBar(float rate);
};

// Fills the cutscene services and the trigger props' banner entry.
void CutsceneSystem_Install();
