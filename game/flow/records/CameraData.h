// Two blocks of the game data header: the player's camera options and the
// dynamic difficulty tracker. Both are saved with the game (GameData.h
// writes them field by field at header offsets 80 and 112).
//
// Main thread only.
#pragma once

#include "platform/types.h"

class CameraData {
public:
    enum LookDir : int { LOOK_CAMERA = 0, LOOK_HERO = 1 };
    enum { IMAGE_SIZE = 32 };

    CameraData() { ClearData(); }
    void Init() { ClearData(); }
    void ClearData();
    void Copy(const CameraData* other) { *this = *other; }

    // Each multiplier scaled by the rotate speed.
    float GetFirstPersonYawMultiplier() const { return rotateSpeed * fpYaw; }
    float GetFirstPersonPitchMultiplier() const { return rotateSpeed * fpPitch; }
    float GetPlayerRotateYawMultiplier() const { return rotateSpeed * prYaw; }
    float GetPlayerRotatePitchMultiplier() const { return rotateSpeed * prPitch; }

    // An inversion is the sign of its multiplier: exactly -1 or 1.
    static float GetInvertValue(bool bInvert) { return bInvert ? -1.0f : 1.0f; }
    static bool IsInverted(float v) { return v == -1.0f; }
    bool GetFirstPersonInvertPitch() const { return IsInverted(fpPitch); }
    void SetFirstPersonInvertPitch(bool b) { fpPitch = GetInvertValue(b); }
    bool GetPlayerRotateInvertYaw() const { return IsInverted(prYaw); }
    void SetPlayerRotateInvertYaw(bool b) { prYaw = GetInvertValue(b); }

    LookDir GetFirstPersonLookDir() const { return (LookDir)fpLookDir; }
    void SetFirstPersonLookDir(LookDir d) { fpLookDir = d; }
    bool GetJumpWithZu() const { return bJumpWithZu != 0; }
    void SetJumpWithZu(bool b) { bJumpWithZu = b; }
    float GetCameraSplineTime() const { return splineTime; }
    void SetCameraSplineTime(float t) { splineTime = t; }
    float GetRotateSpeed() const { return rotateSpeed; }
    void SetRotateSpeed(float s) { rotateSpeed = s; }
    void SetEnableAutoCenter(bool b) { bAutoCenter = b; }
    // The stored flag, but false while split screen runs more than one
    // active camera.
    bool GetEnableAutoCenter() const;

    // The 32 bytes of the save image, big-endian.
    void Write(u8* out) const;
    void Read(const u8* in);

    f32 fpYaw;
    f32 fpPitch;
    s32 fpLookDir;
    f32 prYaw;
    f32 prPitch;
    u8 bAutoCenter;
    u8 bJumpWithZu;
    f32 splineTime;
    f32 rotateSpeed;
};

CameraData* GetCameraData();

class GameDDA {
public:
    enum DDAType { DDA_INGAME = 0, DDA_RACE = 1, DDA_HELICOPTER = 2, DDA_COUNT = 4 };
    enum DDAUpdateType {
        DDA_HERO_HIT = 0,
        DDA_PENALTY = 1,
        DDA_ENEMY_KILL = 2,
        DDA_RACE_A = 3,
        DDA_RACE_B = 4,
        DDA_OBJECTIVE_SUCCESS = 5,
        DDA_OBJECTIVE_FAILURE = 6,
    };
    enum { IMAGE_SIZE = 72 };

    void Init();
    // Records an event for the active context and recomputes its value.
    void UpdateDDA(int type, float amount);
    float GetValue() const;

    void Write(u8* out) const;
    void Read(const u8* in);

    f32 value[DDA_COUNT];
    s32 hitCount[DDA_COUNT];
    s32 penaltyCount[DDA_COUNT];
    s32 enemyKills;
    f32 raceSumA;
    f32 raceSumB;
    f32 objectiveSuccesses;
    f32 objectiveFailures;
    s32 activeType;
};
