// The gameplay camera's overlay states ("emu states"): beside the one main
// state on the stack, any number of these may be active together, each
// shaping what the main state does (the player's stick control, held
// directions, auto-centring, overrides, vehicles). The machine keeps them
// as a bit set switched by message ids; an active state may disable others
// while it is active. A disabled state keeps its bit and gets no updates.
// Main thread only.
#pragma once

#include "platform/types.h"

class GameCamera2;

typedef void (GameCamera2::*GameCameraEmuStateFn)();

// The overlay states' bits.
enum {
    GC2EMU_PLAYER_ADJUST = 0x1,
    GC2EMU_HOLD_CURRENT_DIRECTION = 0x2,
    GC2EMU_HOLD_GIVEN_DIRECTION = 0x4,
    GC2EMU_SMOOTH_TO_DIRECTION = 0x8,
    GC2EMU_AUTO_CENTER = 0x10,
    GC2EMU_GLIDE = 0x20,
    GC2EMU_LAUNCH = 0x40,
    GC2EMU_SMOOTH_BEHIND_HERO = 0x80,
    GC2EMU_CLIMB = 0x100,
    GC2EMU_PITCH_OFFSET = 0x200,
    GC2EMU_CLIMB_TREE_OVERRIDE = 0x400,
    GC2EMU_SPLINE_OVERRIDE = 0x800,
    GC2EMU_HELICOPTER = 0x1000,
    GC2EMU_JET_RADIZU = 0x2000,
    GC2EMU_SHADOW_RADIZU_SHOOT = 0x4000,
    GC2EMU_LAND_VEHICLE = 0x8000,
    GC2EMU_AIR_VEHICLE = 0x10000,
    GC2EMU_VOLUME_OVERRIDE = 0x20000,
};

struct GameCameraEmuStateDescriptor {
    const char* name;
    u32 bit;
    s32 activateId;
    s32 deactivateId;
    GameCameraEmuStateFn enter; // each may be null
    GameCameraEmuStateFn exit;
    GameCameraEmuStateFn update;
    u32 disableMask; // the bits this state disables while active
};

class GameCameraEmuStateMachine {
public:
    // The 18 states and the empty row.
    enum { ROW_COUNT = 19 };

    // Keeps the table, clears both masks, then ClearData.
    void Init(GameCamera2* camera, const GameCameraEmuStateDescriptor* descriptors, int count);
    // Deactivates every active state (disabled or not) in table order.
    void ClearData(GameCamera2* camera);

    // Active at all (checkDisabled false), or active and not disabled.
    bool IsStateActive(const GameCameraEmuStateDescriptor* row, bool checkDisabled) const;
    bool IsStateActive(u32 bit, bool checkDisabled) const;
    // Already active: logged, nothing changes. Enter only when the state
    // is not disabled once its bit is set.
    void ActivateState(const GameCameraEmuStateDescriptor* row, GameCamera2* camera);
    // Not active: logged, nothing changes. Exit only when the state is not
    // disabled at that moment.
    void DeactivateState(const GameCameraEmuStateDescriptor* row, GameCamera2* camera);
    // The disabled mask anew from every active state's disable mask.
    void SetDisabledStates();
    // Update of each active, not disabled state in table order.
    void UpdateStates(GameCamera2* camera);
    // An activate id first, then a deactivate id; false when neither.
    bool HandleGameCameraMessage(GameCamera2* camera, int id);
    bool IsEmuStateMessage(int id) const;

    int GetActiveStateCount() const;
    // The active states' names joined by blanks, a leading "EmuState_"
    // left out; "(none)" when none. Written into a buffer of the machine's.
    const char* GetActiveStateNames();
    int GetDescriptorCount() const { return rowCount; }
    const GameCameraEmuStateDescriptor* GetDescriptor(u32 bit) const;
    const GameCameraEmuStateDescriptor* GetDescriptorAtIndex(int i) const;
    u32 GetActiveMask() const { return activeMask; }
    u32 GetDisabledMask() const { return disabledMask; }

private:
    u32 activeMask = 0;
    u32 disabledMask = 0;
    const GameCameraEmuStateDescriptor* pDescriptors = nullptr;
    s32 rowCount = 0;
    char names[256] = {};
};
