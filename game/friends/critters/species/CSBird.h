// Birds: they circle in the air of their field, from random point to random
// point or along the field's path, flapping or gliding by their height over
// the target; a type may let them dive into water now and then, splashing
// in, staying hidden a few seconds and splashing out. They react to nothing.
#pragma once

#include "framework/PXStateMachine.h"
#include "game/friends/critters/CSCritter.h"
#include "game/friends/critters/CSCritterField.h"

class CSCritterFieldBirdDescriptor : public CSCritterFieldDescriptor {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;

    QEAnim* pFlapAnim;
    QEAnim* pGlideAnim;
    CSCritterMovementSettings movementSettingsFly;
    CSCritterMovementSettings movementSettingsWaterDive;
    bool bWaterDive;
};

class CSCritterFieldBird : public CSCritterField {
public:
    void LoadDone() override;
    void Resolve() override;
};

class CSBird : public CSAnimatedCritter {
public:
    enum { STATE_FLY, STATE_FLY_WAYPOINTS, STATE_WATER_DIVE, STATE_UNDERWATER, STATE_WATER_LEAVE };
    // At least this far above its target a bird glides.
    static constexpr float kGlideHeight = 100.0f;

    explicit CSBird(CSCritterField* f) : CSAnimatedCritter(f) {}
    void Init() override;
    void Deinit() override;
    void Update() override;
    void SetState(int state) override { fsm.SetState(this, state); }
    int GetState() override { return fsm.GetState(); }

    QEVector3 GeneratePosition();
    void SetCorrectAnimation();
    int GetWaypointIndex() const { return waypointIndex; }

    void FlyEnter();
    void FlyUpdate();
    void FlyWaypointsEnter();
    void FlyWaypointsUpdate();
    void WaterDiveEnter();
    void WaterDiveUpdate();
    void UnderwaterEnter();
    void UnderwaterUpdate();
    void WaterLeaveEnter();
    void WaterLeaveUpdate();

    int waypointIndex = 0;
    PXStateMachine<CSBird> fsm;

private:
    CSCritterFieldBirdDescriptor* Desc() const { return static_cast<CSCritterFieldBirdDescriptor*>(GetFieldDescriptor()); }
    // The field's path when it has points (a path of none counts as none).
    PXPathSegment* Path() const;
    // 100 ahead along the facing, clipped, at the sampled water surface.
    void TargetWaterSurface();
    void Splash();
};

QEPropDescriptor* CSCritterFieldBird_CreateDescriptor();
QEProp* CSCritterFieldBird_Create(QEPropDescriptor* descriptor);
