// The swimmers: enemies that live inside a liquid volume (lava set up as a
// water volume, or water). They swim straight at the hero in three
// dimensions without gravity, fight only a hero who is in the liquid too,
// and sink once pushed out of every volume. The underwater one differs
// only in its melee lunge. Main thread only.
#pragma once

#include "game/enemies/land/LandEnemy.h"

class LavaVorr_UnderLavaDescriptor : public LandEnemyDescriptor {
public:
    // The ground enemy's, then gravity 0 and a collision radius of 150
    // centred on the position, whatever the type's lines say.
    void LoadDone() override;
};

class LavaVorr_UnderLava : public LandEnemy {
public:
    static const PXStateMachine<LandEnemy>::State underLavaSubStates[NUM_SUB_STATES];
    static const int MSG_FIRE = 230;
    static const float kSinkSpeed;    // 100 units a second, downward
    static const float kLungeSpeed;   // 50 units a second at the hero
    static const float kMeleeRotSpeed; // 30 radians a second

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // Fire is dropped; the rest is the ground enemy's.
    void Message(QEMessage* message) override;
    // The move, then the sinking outside every liquid volume.
    void UpdateMovement() override;
    // The sighting goes through the difficulty roll and needs the hero in
    // the liquid.
    void IdleUpdate() override;
    void PatrolUpdate() override;
    void AlertUpdate() override;
    void InitSubFSM() override;
    LavaVorr_UnderLavaDescriptor* GetDescriptor() const { return (LavaVorr_UnderLavaDescriptor*)pDescriptor; }
    static bool HeroInLiquid();

    void Attack_ChaseEnter();
    void Attack_ChaseUpdate();
    void Attack_MeleeEnter();
    void Attack_MeleeExit();
    void Attack_MeleeUpdate();

protected:
    // The blow on the "Attack" event, then back to the attack idle once
    // the clip has played.
    void MeleeBlowAndEnd();
};

// The underwater swimmer: the lava swimmer with the lunge of its melee
// pattern instead of the chase at the hero.
class Vorrath_UnderWaterDescriptor : public LavaVorr_UnderLavaDescriptor {};

class Vorrath_UnderWater : public LavaVorr_UnderLava {
public:
    static const PXStateMachine<LandEnemy>::State underWaterSubStates[NUM_SUB_STATES];

    void InitSubFSM() override;
    void Attack_MeleeUpdate();
};

QEPropDescriptor* LavaVorr_UnderLava_CreateDescriptor();
QEProp* LavaVorr_UnderLava_Create(QEPropDescriptor* descriptor);
QEPropDescriptor* Vorrath_UnderWater_CreateDescriptor();
QEProp* Vorrath_UnderWater_Create(QEPropDescriptor* descriptor);
