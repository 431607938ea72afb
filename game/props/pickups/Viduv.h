// A character hidden in a level for the hero to find: it idles, shows an
// exclamation over itself while the hero is in its sphere, and on the
// action press there starts its cutscene prop (297). When that cutscene
// has run to its end it pays (opals, and a stone the hero collects at
// once), is recorded in the Viduv record, starts an autosave and goes. A
// boomerang hit makes it say a phrase. DancingViduv only dances.
//
// Main thread only.
#pragma once

#include "framework/input/InputRegistry.h"
#include "game/flow/audio/PhrasePlayer.h"
#include "game/flow/level/TriggerObject.h"
#include "game/flow/messages/GameMessages.h"
#include "game/props/base/ChunkDescriptorList.h"
#include "game/props/base/GameProp.h"

class Collectable;

class ViduvDescriptor : public GamePropDescriptor {
public:
    enum { IDLE_COUNT = 3, RECORD = 4 };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;

    QEAnim* pAnimsIdle[IDLE_COUNT];
    QEAnim* pAnimGive;
    PhrasePlayerDescriptor rangHitPhrase;
    s32 mapItemId;
    Item* pMapItem;
    // The list of Viduv types (ChunkDescriptorList).
    QELevelChunk* pChunk;
    ViduvDescriptor* pPrevDesc;
    ViduvDescriptor* pNextDesc;
    static ViduvDescriptor* pFirstDesc;
    static void ClearStatics() { pFirstDesc = nullptr; }
};

class Viduv : public GameProp {
public:
    enum { EXCLAMATION_KIND = 10, ACTION_COMMAND = 4 };
    // Draws of a different idle before the current one is kept (a type
    // whose idles do not differ would draw for ever).
    enum { MAX_IDLE_DRAWS = 8 };
    static constexpr f32 EXCLAMATION_HEIGHT = 150.0f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    virtual bool HandleInput(InputController* controller);
    ViduvDescriptor* GetDescriptor() const { return (ViduvDescriptor*)pDescriptor; }
    bool ShowMapDot();
    void UpdateAnimation();
    bool RecordedBefore() const;

    TriggerSphereObject trigger;
    PropHandle cutsceneProp;
    s32 cutscenePropId;
    s32 opalReward;
    s32 viduvNumber;
    bool bDone;
    QEVector3 shadowPoint;
    PhrasePlayer phrasePlayer;
    s32 stoneReward;
    s32 stoneNumber;
    Collectable* pStone;
    InputListener listener;
    bool bListening;
    bool bActionPressed;

private:
    void FoundBefore();
    void CutsceneStopped(QEMessage* message);
    void PayRewards();
    void FindShadowPoint();
};

class DancingViduvDescriptor : public GamePropDescriptor {
public:
    void LoadDone() override;
    QEAnim* pAnimDance;
};

class DancingViduv : public GameProp {
public:
    void LoadDone() override;
};
