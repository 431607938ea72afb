// A small animal to rescue: it idles until the hero comes within 100 units
// (180 riding the mech), is then recorded in the rescued-animals record,
// pays its reward, starts an autosave, plays its rescued animation and
// shrinks away; its music starts after a delay. Later visits find an opal
// bag in its place. The map asks it (241) whether to show its dot.
//
// Main thread only.
#pragma once

#include "game/props/base/ChunkDescriptorList.h"
#include "game/props/base/GameProp.h"

class OpalBag;

class DoduzDescriptor : public GamePropDescriptor {
public:
    enum { NAME_LENGTH = 32, RECORD = 1 };
    static constexpr f32 DODUZ_COLLECT_DISTANCE = 100.0f;
    static constexpr f32 RADIZU_DODUZ_COLLECT_DISTANCE = 180.0f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;

    char animRescuedName[NAME_LENGTH];
    QEAnim* pAnimRescued;
    char (*pIdleNames)[NAME_LENGTH];
    QEAnim** pAnimsIdle;
    s32 idleCount;
    bool bIdleLineTaken;
    s32 reward;
    char rescueMusicTrack[NAME_LENGTH];
    f32 musicDelay;
    s32 mapItemId;
    Item* pMapItem;
    // The list of bilby types (ChunkDescriptorList).
    QELevelChunk* pChunk;
    DoduzDescriptor* pPrevDesc;
    DoduzDescriptor* pNextDesc;
    static DoduzDescriptor* pFirstDesc;
    static void ClearStatics() { pFirstDesc = nullptr; }
};

class Doduz : public GameProp {
public:
    enum RescueState { WAITING = 0, RESCUED = 1, LEAVING = 2 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;

    DoduzDescriptor* GetDescriptor() const { return (DoduzDescriptor*)pDescriptor; }
    bool ShowMapDot();
    void CheckForRescue();
    void UpdateRescueMusicDelay();
    // The idle animation the placement picks: idleType clamped to the
    // type's list, or none when the type lists none.
    QEAnim* IdleAnim() const;
    bool Rescued() const;

    s32 idleType;
    s32 rescueState;
    f32 shrinkScale;
    bool bShrinking;
    s32 type;
    OpalBag* pBag;
    bool bMusicPending;
    f32 musicTime;

private:
    void Play(QEAnim* anim);
    bool AnimFinished() const;
    bool AnimLooped() const;
    void Leave();
};
