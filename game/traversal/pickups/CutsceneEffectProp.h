// A cutscene effect prop ("CLS_CutsceneEffectProp"): an invisible emitter
// that cutscenes place and aim by PXT_Message_PropSetPosRot (2052). Switched
// on (268 or 372) it sprays burning liquid ("LiquidFire", EffectType 0) or
// fires a 4000-unit laser ("ShadowRadizuBlastLaser", any other type) that
// stops at the first surface; 267 or 371 switch it off. It points along its
// -Z.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/render/model/BoundingVolume.h"

class GenericLaser;
class LiquidFX;

class CutsceneEffectProp : public QEProp {
public:
    enum { MSG_EMITTER_OFF = 371, MSG_EMITTER_ON = 372, MSG_SET_POS_ROT = 2052 };
    static constexpr f32 kLaserLength = 4000.0f;
    static constexpr f32 kLaserSideWidth = 15.0f;
    // A hit nearer than this (squared) would stop the beam in the emitter.
    static constexpr f32 kNearHitSq = 10.0f;
    static constexpr f32 kNearHitPush = 10.0f;
    static constexpr f32 kLiquidSpeed = 800.0f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Message(QEMessage* message) override;

    QEVector3 GetPosition() const { return *ownMatrix.Translation3(); }
    QEVector3 GetFacing() const { return -*ownMatrix.ZAxis3(); }
    bool IsLaserType() const { return effectType != 0; }
    // The laser's end for this frame.
    void AimLaser();

    static BoundingVolume sharedBox;

    alignas(16) Matrix ownMatrix;
    QEVector3 position; // the laser's start, kept in step with the matrix
    QEVector3 target;
    LiquidFX* pLiquid;
    GenericLaser* pLaser;
    s32 effectType;
    bool bActive;
};
