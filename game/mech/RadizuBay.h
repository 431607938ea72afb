// The mech's home base: the parking bay the mech returns to when it has
// to respawn, the glowing force-field walls that shove a driven mech back
// from the base's edge, and the booster decoration. Rows "CLS_RadizuBay",
// "CLS_RadizuForceField" and "CLS_RadizuBooster".
//
// Main thread only.
#pragma once

#include "framework/sound/PXSoundPlayer.h"
#include "game/props/base/AnimatedProp.h"
#include "game/props/base/GameProp.h"

class Material;
class Radizu;
struct QEAnim;

class RadizuBayDescriptor : public GamePropDescriptor {
public:
    void Init() override;
    // The gameplay keys, then "idleAnim" and "activeAnim".
    bool LoadLine(QEIniLine* line) override;
    // The two names become animations; every bay of the type plays idle.
    void LoadDone() override;
    // Every bay of the type plays the active (true) or idle animation.
    void PlayAnimations(bool bActive);

    const char* pIdleAnimName;
    const char* pActiveAnimName;
    QEAnim* pIdleAnim;
    QEAnim* pActiveAnim;
};

class RadizuBay : public GameProp {
public:
    void Init() override;
    void Deinit() override;
    // The gameplay keys, then "radizuID".
    bool LoadLine(QEIniLine* line) override;
    // "FunctionOn": this bay becomes current and brings the mech unless it
    // is driven.
    void Message(QEMessage* message) override;

    // The current bay resolved through the scene, or null.
    static RadizuBay* GetCurrent();
    // Resets the mech and puts it 30 above the bay, unless it is parked in
    // the bay's box already, or driven while onlyIfNotDriven.
    void MoveRadizuToHere(bool bOnlyIfNotDriven);
    Radizu* GetRadizu() const;

    s32 radizuID;
    // The current bay's prop id, 0 none; cleared when a level unloads so a
    // stale id cannot name a prop of the next level.
    static s32 currentBayID;
    // The live bays, so that an id is taken for a bay only when it is one.
    static RadizuBay* pFirstBay;
    RadizuBay* pNextBay;
};

class RadizuForceField : public QEProp {
public:
    enum { MAX_SECTIONS = 30, PATH_TYPE = 20 };
    static constexpr float kNearRange = 600.0f;
    static constexpr float kFadeRate = 1.25f;
    static constexpr float kPush = 200.0f;
    static constexpr float kDamage = 2.0f;
    static constexpr int kHumSound = 499;

    struct Section {
        f32 alpha;
        QEVector3* p0;
        QEVector3* p1;
        QEVector3 midpoint;
        PXSoundFader hum;
        f32 tiling;
    };

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    // The walls from the first path list of type 20, at most 30 sections.
    void ResolveForceField();
    void UpdateForceField();
    void DrawForceField(int section);
    // The driven mech (not the hero on foot) within range of the section,
    // measured in the ground plane.
    bool IsRadizuInForceFieldRange(int section, float range);

    bool bResolved;
    bool bHoldsMaterial; // this field counts among the material's users
    void* pPaths;
    s32 sectionCount;
    Section sections[MAX_SECTIONS];
    // "Fx_213", shared by every force field: made by the first LoadDone and
    // destroyed when the last field that holds it goes, so that a field
    // taken down first does not leave the others drawing a freed material.
    static Material* pMaterial;
    static s32 materialUsers;
};

class RadizuBoosterDescriptor : public AnimatedPropDescriptor {
public:
    void LoadDone() override;
    QEAnim* pIdleAnim;
};

class RadizuBooster : public AnimatedProp {
public:
    void Init() override { GameProp::Init(); }
    // Plays "idle" from the start.
    void Reset() override;
    void PropUpdate() override {}
};

QEPropDescriptor* RadizuBayDescriptor_Create();
QEProp* RadizuBay_Create(QEPropDescriptor* descriptor);
QEPropDescriptor* RadizuForceFieldDescriptor_Create();
QEProp* RadizuForceField_Create(QEPropDescriptor* descriptor);
QEPropDescriptor* RadizuBoosterDescriptor_Create();
QEProp* RadizuBooster_Create(QEPropDescriptor* descriptor);
// Fills the bay entries of gMechServices.
void RadizuBay_Install();
