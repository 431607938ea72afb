// Where the hero comes back after dying. At most one checkpoint is current
// (pCurrentCheckPoint); one that becomes current tells the one before it to
// go dormant. Three kinds by two placement flags:
// - visible (neither): a hut with a door roll ("Prop_0092_DunnyRoll")
//   beside it, activated by walking into its sphere (50 above its
//   placement); the hero jumps out of its door on respawn (18 opens the
//   door, 19 gives its collision back);
// - "bInvisible": no door sequence, its collision off; current at once on
//   "FunctionOn";
// - "bLevelSpawn": a level's or chunk's start point, never animated or
//   drawn and without a sphere; current as its level loads, at the level
//   start signal (133) while enabled, or on "FunctionOn".
// Row "CLS_CheckPoint". Main thread only.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/flow/level/TriggerObject.h"
#include "game/props/base/AnimatedProp.h"

struct ChunkInfo;

class CheckPointDescriptor : public AnimatedPropDescriptor {
public:
    enum : u32 { ENGINE_FLAGS = 2 };
    // The anims "dormant", "appear" and "dooropen" (null when the script
    // lacks one).
    void LoadDone() override;

    QEAnim* pDormant = nullptr;
    QEAnim* pAppear = nullptr;
    QEAnim* pDoorOpen = nullptr;
};

class CheckPoint : public AnimatedProp {
public:
    enum { MSG_HERO_JUMPS_OUT = 18, MSG_JUMP_OUT_OVER = 19 };
    enum State { STATE_NONE = 0, STATE_DORMANT, STATE_ACTIVATING, STATE_ACTIVE, STATE_DEACTIVATING, STATE_OPEN_DOOR };
    enum { SOUND_ACTIVATED = 126 };
    static constexpr f32 kSphereRadius = 600.0f;
    static constexpr f32 kRaise = 50.0f; // a visible hut's own raise, and the jump-out's above it
    static constexpr f32 kLookRaise = 80.0f;

    void Init() override;
    // The gameplay keys, then the "sphere" block, "swapGroup",
    // "bLevelSpawn", "bInvisible", "radizuBayID",
    // "bOnlyRespondToFunctionOn" and the "camera" block ("cameraSource",
    // else "cameraTarget").
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void OnPropSwapIn() override;
    // A current checkpoint taken down is current no more.
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void Enable() override;

    CheckPointDescriptor* GetDescriptor() const { return (CheckPointDescriptor*)pDescriptor; }
    bool IsVisible() const { return !bLevelSpawn && !bInvisible; }
    int GetState() const { return machine.GetState(); }

    // The unit direction from cameraSource to the checkpoint; its facing
    // without a "camera" block (or with the source on it).
    QEVector3 GetCameraDir() const;
    // The chunk it was loaded in becomes current, or the chunk aliasing it
    // when that one belongs to the current level.
    void SetCurrentChunk();
    void SetCurrentRadizuBay();
    void SpawnRadizu(bool bActivating);
    // Level load: the statics of a level that has gone.
    static void ClearStatics() { pCurrentCheckPoint = nullptr; }

    void DormantEnter();
    void ActivatingEnter();
    void Activating();
    void DeactivatingEnter();
    void Deactivating();
    void OpenDoorEnter();
    void OpenDoor();

    static CheckPoint* pCurrentCheckPoint;

    TriggerSphereObject trigger;
    QEVector3 cameraSource;
    QEVector3 cameraTarget;
    bool bCameraSource;
    QEProp* pRollProp;
    s32 swapGroup;
    bool bLevelSpawn;
    bool bInvisible;
    ChunkInfo* pChunk;
    s32 radizuBayID;
    bool bOnlyRespondToFunctionOn;
    PXStateMachine<CheckPoint> machine;

private:
    // This one current; the one before it, when another, told FunctionOff.
    void MakeCurrent();
    bool EnabledInWorkingChunk();
    bool AnimDone() const;
    void Play(QEAnim* anim, float speed);
};
