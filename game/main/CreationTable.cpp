/*
 * Maps class names to the functions that make a prop's descriptor and the prop itself, and hands
 * the table to ChunkManager. A row is a name, a descriptor creator and a prop creator; the
 * descriptor creator is null in some rows, so code that walks the table has to allow for that. The
 * creators are either template helpers or a class's own functions, and several names may share
 * one. A row with a null name ends the table. The pointer is set by the initializer of a
 * namespace-scope constant, so no function has to be called to install the table.
 */
#include "game/main/CreationTable.h"

#include "framework/PXDropShadow.h"
#include "framework/particles/PXParticleSystem.h"
#include "framework/PXPath.h"
#include "framework/PXPropEx.h"
#include "framework/sound/PXSoundProp.h"
#include "framework/PXWaterVolume.h"
#include "game/actors/PropCreator.h"
#include "game/camera/CameraOverride.h"
#include "game/camera/CameraOverrideVolume.h"
#include "game/props/breakables/Destructable.h"
#include "game/props/breakables/Knockable.h"
#include "game/props/volumes/MapVolume.h"
#include "game/props/mission/MissionPosition.h"
#include "game/props/volumes/WaterVolume.h"
#include "game/props/mission/ObjectivePointer.h"
#include "game/props/volumes/PropGroupVolume.h"
#include "game/props/breakables/RigidBodyProp.h"
#include "game/props/volumes/SoundProps.h"
#include "game/props/volumes/WeatherProp.h"
#include "game/camera/GameCamera2.h"
#include "game/demo/DemoSignKnocker.h"
#include "game/demo/DemoCannonTarget.h"
#include "game/demo/DemoHookCarrier.h"
#include "game/demo/DemoForge.h"
#include "game/demo/DemoGruntThrower.h"
#include "game/demo/DemoFountain.h"
#include "game/demo/DemoLeafBush.h"
#include "game/demo/DemoLockOnTarget.h"
#include "game/demo/DemoLevel.h"
#include "game/demo/DemoModelProps.h"
#include "game/demo/DemoAutosavePoint.h"
#include "game/demo/DemoOpalCrate.h"
#include "game/demo/DemoProp.h"
#include "game/demo/DemoScenery.h"
#include "game/demo/DemoStateTrace.h"
#include "game/demo/DemoCameraTrigger.h"
#include "game/demo/DemoHeroTrigger.h"
#include "game/demo/DemoJunctionTrigger.h"
#include "game/demo/DemoMissileLauncher.h"
#include "game/demo/DemoRockLauncher.h"
#include "game/demo/DemoStrafer.h"
#include "game/demo/DemoUIGallery.h"
#include "game/effects/particles/FireParticles.h"
#include "game/friends/critters/CSFirefly.h"
#include "game/friends/critters/species/CSBird.h"
#include "game/friends/critters/species/CSCompy.h"
#include "game/friends/critters/species/CSFish.h"
#include "game/friends/critters/species/CSGeneric.h"
#include "game/friends/critters/species/CSGroundBird.h"
#include "game/friends/critters/species/CSHopper.h"
#include "game/friends/critters/species/CSRacingTurtle.h"
#include "game/friends/critters/species/CSTumbleWeed.h"
#include "game/enemies/air/CheapFortress.h"
#include "game/enemies/air/FlyingEnemy.h"
#include "game/enemies/air/FlyingFortress.h"
#include "game/enemies/air/SkyVorr.h"
#include "game/enemies/traps/BladeTrap.h"
#include "game/enemies/traps/Boulder.h"
#include "game/enemies/traps/FlameTrap.h"
#include "game/enemies/traps/ScrubTurkey.h"
#include "game/enemies/land/LandEnemy.h"
#include "game/enemies/troopers/DisguisedEnemy.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "game/enemies/traps/LaserTurret.h"
#include "game/enemies/traps/MovingTraps.h"
#include "game/enemies/traps/Trap.h"
#include "game/enemies/traps/TrapSpawnPool.h"
#include "game/enemies/land/Vorrath02.h"
#include "game/enemies/land/Vorrith.h"
#include "game/enemies/land/LavaVorr.h"
#include "game/enemies/land/LavaVorrUnderLava.h"
#include "game/enemies/land/VorrCrab.h"
#include "game/enemies/land/DropBear.h"
#include "game/enemies/land/WingVorr.h"
#include "game/enemies/water/Shark.h"
#include "game/enemies/water/Barracuda.h"
#include "game/enemies/water/Croc.h"
#include "game/enemies/water/MorayEel.h"
#include "game/enemies/future/FutureRedaDariru.h"
#include "game/enemies/future/FutureSkink.h"
#include "game/enemies/future/RoboCrab.h"
#include "game/enemies/small/Gunship.h"
#include "game/enemies/small/Spider.h"
#include "game/enemies/small/Toad.h"
#include "game/enemies/small/Bat.h"
#include "game/enemies/small/Leech.h"
#include "game/enemies/troopers/WeaponShooter.h"
#include "game/enemies/troopers/ZombieFrill.h"
#include "game/enemies/plasma/CloudMine.h"
#include "game/enemies/plasma/OUP.h"
#include "game/enemies/plasma/OUPLaser.h"
#include "game/enemies/plasma/PlasmaBlast.h"
#include "game/enemies/plasma/Spidervorr.h"
#include "game/enemies/plasma/VorrathMine.h"
#include "game/effects/screen/Exclamation.h"
#include "game/effects/impacts/Explosion.h"
#include "game/effects/particles/FootParticles.h"
#include "game/effects/trails/LaserMarks.h"
#include "game/effects/trails/MeleeTrails.h"
#include "game/effects/trails/SkidMark.h"
#include "game/effects/trails/Trails.h"
#include "game/effects/trails/Wakes.h"
#include "game/effects/impacts/HeatWave.h"
#include "game/effects/particles/LeafEffect.h"
#include "game/effects/screen/LockOnTarget.h"
#include "game/effects/impacts/SatelliteStrike.h"
#include "game/effects/screen/RainbowEffect.h"
#include "game/effects/impacts/ShockWave.h"
#include "game/effects/areas/TimeDistortion.h"
#include "game/effects/base/SpawnEffects.h"
#include "game/effects/areas/AreaEffect.h"
#include "game/effects/particles/LiquidParticles.h"
#include "game/effects/particles/ParticleFamily.h"
#include "game/effects/particles/WaterSplash.h"
#include "game/effects/weather/ElectricBall.h"
#include "game/effects/weather/ElectricRibbons.h"
#include "game/effects/weather/Lightning.h"
#include "game/effects/weather/ThunderRings.h"
#include "game/effects/hits/DeathGhost.h"
#include "game/effects/hits/HitFX.h"
#include "game/effects/hits/SootSpawner.h"
#include "game/flow/level/BlockProp.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/GameProps.h"
#include "game/flow/lights/LightProps.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/level/PropCreation.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hud/ControlCommandProp.h"
#include "game/hud/ControlTextBoxProps.h"
#include "game/hud/RaradarTriggerBox.h"
#include "game/menus/frontend/Credits.h"
#include "game/props/mission/CheckPoint.h"
#include "game/props/base/Connector.h"
#include "game/props/base/CameraCollideProp.h"
#include "game/props/pickups/DropPoint.h"
#include "game/props/mission/EnemySpawner.h"
#include "game/props/mission/CounterObjective.h"
#include "game/props/mission/LevelObjective.h"
#include "game/props/mission/M2Mission.h"
#include "game/props/mission/MissionProp.h"
#include "game/props/mission/RadizuCoopObjective.h"
#include "game/props/mission/ScriptProp.h"
#include "game/props/hits/Gate.h"
#include "game/props/hits/Target.h"
#include "game/props/mission/TriggerProp.h"
#include "game/props/pickups/CollectableSpawner.h"
#include "game/props/base/ControllerProp.h"
#include "game/props/pickups/Doduz.h"
#include "game/props/pickups/Opal.h"
#include "game/props/pickups/PicnicBasket.h"
#include "game/props/pickups/SpecialPickups.h"
#include "game/props/pickups/Viduv.h"
#include "game/props/pickups/SpyEgg.h"
#include "game/props/base/LODFadeProp.h"
#include "game/props/base/ParticleEmitter.h"
#include "game/props/base/StaticFXProp.h"
#include "game/props/hits/Projectile.h"
#include "game/props/hits/FlameMine.h"
#include "game/props/breakables/Shatterable.h"
#include "game/props/base/SignPost.h"
#include "game/props/shops/ArenaShop.h"
#include "game/mech/ExtremeRadizu.h"
#include "game/mech/shadow/DadadaCollectable.h"
#include "game/mech/shadow/NucleonShield.h"
#include "game/mech/shadow/RadizuArena.h"
#include "game/mech/shadow/ShadowRadizu.h"
#include "game/mech/shadow/ShadowRadizuProjectiles.h"
#include "game/mech/OrbitingWeapon.h"
#include "game/mech/Radizu.h"
#include "game/mech/RadizuBay.h"
#include "game/mech/cannon/MortarCannon.h"
#include "game/mech/cannon/RadizuCannonBeam.h"
#include "game/bosses/Boss.h"
#include "game/bosses/Hexovorr.h"
#include "game/bosses/HexovorrGate.h"
#include "game/bosses/HexovorrHalf.h"
#include "game/bosses/HexovorrProjectile.h"
#include "game/bosses/walker/RuzaVez.h"
#include "game/bosses/dragon/Ruzidedere.h"
#include "game/bosses/dragon/RuzidedereWeapons.h"
#include "game/bosses/crab/EyeProp.h"
#include "game/bosses/crab/HermitCrab.h"
#include "game/bosses/crab/HermitCrabAttack.h"
#include "game/bosses/vederar/BubbleShield.h"
#include "game/bosses/vederar/Vederar.h"
#include "game/bosses/final/VorrKing.h"
#include "game/bosses/final/VorrKingLarge.h"
#include "game/bosses/magma/MagmaVorrRock.h"
#include "game/bosses/magma/Magmavorr.h"
#include "game/hero/ZuEffectsProp.h"
#include "game/hero/ZuServices.h"
#include "game/cutscene/CutsceneProp.h"
#include "game/standins/StandInCrabReaction.h"
#include "game/standins/StandInEnemies.h"
#include "game/traversal/pickups/BlobDrawProp.h"
#include "game/traversal/pickups/BubbleSpawner.h"
#include "game/traversal/pickups/CollideSphereProp.h"
#include "game/traversal/pickups/CutsceneEffectProp.h"
#include "game/traversal/pickups/SpecialCollectables.h"
#include "game/traversal/pickups/Teleporter.h"
#include "game/traversal/pickups/WarpFlower.h"
#include "game/standins/StandInHeroProps.h"
#include "game/standins/StandInMechPunch.h"
#include "game/standins/StandIns.h"
#include "game/traversal/AirLockElevator.h"
#include "game/traversal/GenericLaser.h"
#include "game/traversal/GrindRail.h"
#include "game/traversal/PressurePad.h"
#include "game/traversal/RopeBridge.h"
#include "game/traversal/Elevator.h"
#include "game/traversal/mechanisms/MultiHitButton.h"
#include "game/traversal/mechanisms/PushingProp.h"
#include "game/traversal/mechanisms/RotateProp.h"
#include "game/traversal/mechanisms/RuzezidirHook.h"
#include "game/traversal/mechanisms/SeesawRock.h"
#include "game/traversal/mechanisms/SpinPlatform.h"
#include "game/traversal/mechanisms/TurningPlatform.h"
#include "game/craft/plane/FighterBomb.h"
#include "game/craft/plane/FighterMinigame.h"
#include "game/craft/plane/FighterPlane.h"
#include "game/craft/dropship/DropShip.h"
#include "game/craft/crab/CrabMersible.h"
#include "game/craft/crab/ParkingBay.h"
#include "game/vehicles/land/SpeedPowerup.h"
#include "game/vehicles/props/IceBlock.h"
#include "game/vehicles/props/RacePirateBoat.h"
#include "game/vehicles/props/Sheep.h"
#include "game/vehicles/props/TimeAttackRings.h"
#include "game/vehicles/land/Vehicle.h"
#include "game/vehicles/manager/RacePropDescriptor.h"
#include "game/vehicles/race/RaceProp.h"
#include "game/vehicles/race/RaceVehicle.h"
#include "game/vehicles/race/WidthProp.h"
#include "game/vehicles/traffic/NPVehicle.h"
#include "game/traversal/ZeveviMissile.h"
#include "game/friends/FollowPathFriend.h"
#include "game/friends/Friend.h"
#include "game/friends/IdleFriend.h"
#include "game/friends/companions/MechCompanions.h"
#include "game/friends/companions/NamedCompanions.h"
#include "game/friends/companions/Rivu.h"
#include "game/friends/Townie.h"
#include "game/traversal/ice/HotRock.h"
#include "game/traversal/ice/IceBridge.h"
#include "game/traversal/breakables/BreakableRows.h"
#include "game/traversal/ice/IceCrystal.h"
#include "game/traversal/ice/IceWall.h"
#include "game/traversal/ice/Iceberg.h"
#include "game/traversal/turrets/LaserTrap.h"
#include "game/traversal/turrets/LavaTrap.h"
#include "game/traversal/turrets/Meteor.h"
#include "game/traversal/turrets/ShieldTurret.h"
#include "game/traversal/turrets/TurretProp.h"

// Rows for the classes that exist; a class no level data names may be left
// out without any other effect.
QEPropCreationTable gCreationTable[] = {
    // Framework classes.
    {"CLS_PXProp", GameProps_CreateDescriptor, GameProps_CreateProp},
    {"CLS_PXPropEx", ExDescriptorCreatorHelper<PXPropEx, PXPropExDescriptor>::Create,
     ExPropCreatorHelper<PXPropEx, PXPropExDescriptor>::Create},
    {"CLS_PXPathSegmentProp", DescriptorCreatorHelper<QEPropDescriptor>::Create,
     PropCreatorHelper<PXPathSegmentProp>::Create},
    {"CLS_PXSplinePathSegmentProp", DescriptorCreatorHelper<QEPropDescriptor>::Create,
     PropCreatorHelper<PXSplinePathSegmentProp>::Create},
    {"CLS_PXWaterVolume", DescriptorCreatorHelper<PXWaterVolumeDescriptor>::Create,
     PropCreatorHelper<PXWaterVolume>::Create},
    {"CLS_MapVolume", DescriptorCreatorHelper<MapVolumeDescriptor>::Create, PropCreatorHelper<MapVolume>::Create},
    {"CLS_MissionPosition", ExDescriptorCreatorHelper<MissionPosition, MissionPositionDescriptor>::Create,
     ExPropCreatorHelper<MissionPosition, MissionPositionDescriptor>::Create},
    {"CLS_WaterVolume", DescriptorCreatorHelper<WaterVolumeDescriptor>::Create,
     PropCreatorHelper<WaterVolume>::Create},
    {"CLS_PropGroupVolume", DescriptorCreatorHelper<PropGroupVolumeDescriptor>::Create,
     PropCreatorHelper<PropGroupVolume>::Create},
    {"CLS_PXDropShadow", DescriptorCreatorHelper<PXDropShadowDescriptor>::Create,
     PropCreatorHelper<PXDropShadow>::Create},
    {"CLS_PXEnvParticleSystem", DescriptorCreatorHelper<PXEnvParticleSystemDescriptor>::Create,
     PropCreatorHelper<PXEnvParticleSystem>::Create},
    {"CLS_BlockProp", ExDescriptorCreatorHelper<BlockProp, PXPropExDescriptor>::Create,
     ExPropCreatorHelper<BlockProp, PXPropExDescriptor>::Create},
    {"CLS_PXSoundProp", PXSoundProp_CreateDescriptor, PXSoundProp_Create},
    {"CLS_SoundProp", PXSoundProp_CreateDescriptor, PropCreatorHelper<SoundProp>::Create},
    {"CLS_SoundTicker", DescriptorCreatorHelper<SoundTickerDescriptor>::Create, PropCreatorHelper<SoundTicker>::Create},
    {"CLS_MusicBox", DescriptorCreatorHelper<MusicBoxDescriptor>::Create, PropCreatorHelper<MusicBox>::Create},
    {"CLS_WeatherProp", DescriptorCreatorHelper<QEPropDescriptor>::Create, PropCreatorHelper<WeatherProp>::Create},
    {"CLS_ObjectivePointer", DescriptorCreatorHelper<ObjectivePointerDescriptor>::Create,
     PropCreatorHelper<ObjectivePointer>::Create},
    {"CLS_EnvironmentFX", DescriptorCreatorHelper<QEPropDescriptor>::Create,
     PropCreatorHelper<EnvironmentFX>::Create},
    // Game flow.
    {"CLS_MasterMusicBox", DescriptorCreatorHelper<MasterMusicBoxDescriptor>::Create,
     PropCreatorHelper<MasterMusicBox>::Create},
    {"CLS_LightRegionBoxProp", ExDescriptorCreatorHelper<LightRegionBoxProp, PXPropExDescriptor>::Create,
     ExPropCreatorHelper<LightRegionBoxProp, PXPropExDescriptor>::Create},
    {"CLS_DirectionalLightBox", ExDescriptorCreatorHelper<DirectionalLightBox, DirectionalLightBoxDescriptor>::Create,
     ExPropCreatorHelper<DirectionalLightBox, DirectionalLightBoxDescriptor>::Create},
    // Actor foundation.
    {"CLS_Tools_PropCreator", DescriptorCreatorHelper<QEPropDescriptor>::Create,
     PropCreatorHelper<Tools_PropCreator>::Create},
    // Gameplay props.
    {"CLS_GameProp", ExDescriptorCreatorHelper<GameProp, GamePropDescriptor>::Create,
     ExPropCreatorHelper<GameProp, GamePropDescriptor>::Create},
    {"CLS_ControllerProp", DescriptorCreatorHelper<ControllerPropDescriptor>::Create,
     PropCreatorHelper<ControllerProp>::Create},
    {"CLS_ParticleEmitter", DescriptorCreatorHelper<ParticleEmitterDescriptor>::Create,
     PropCreatorHelper<ParticleEmitter>::Create},
    {"CLS_CheckPoint", ExDescriptorCreatorHelper<CheckPoint, CheckPointDescriptor>::Create,
     ExPropCreatorHelper<CheckPoint, CheckPointDescriptor>::Create},
    {"CLS_AnimatedProp", ExDescriptorCreatorHelper<AnimatedProp, AnimatedPropDescriptor>::Create,
     ExPropCreatorHelper<AnimatedProp, AnimatedPropDescriptor>::Create},
    {"CLS_ClothProp", ExDescriptorCreatorHelper<ClothProp, ClothPropDescriptor>::Create,
     ExPropCreatorHelper<ClothProp, ClothPropDescriptor>::Create},
    {"CLS_RagDollTest", ExDescriptorCreatorHelper<RagDollTest, PXPropExDescriptor>::Create,
     ExPropCreatorHelper<RagDollTest, PXPropExDescriptor>::Create},
    {"CLS_WarpFlower", ExDescriptorCreatorHelper<WarpFlower, WarpFlowerDescriptor>::Create,
     ExPropCreatorHelper<WarpFlower, WarpFlowerDescriptor>::Create},
    {"CLS_Teleporter", ExDescriptorCreatorHelper<Teleporter, TeleporterDescriptor>::Create,
     ExPropCreatorHelper<Teleporter, TeleporterDescriptor>::Create},
    {"CLS_BubbleSpawner", ExDescriptorCreatorHelper<BubbleSpawner, GamePropDescriptor>::Create,
     ExPropCreatorHelper<BubbleSpawner, GamePropDescriptor>::Create},
    {"CLS_BlobDrawProp", DescriptorCreatorHelper<BlobDrawPropDescriptor>::Create,
     PropCreatorHelper<BlobDrawProp>::Create},
    {"CLS_CollideSphereProp", DescriptorCreatorHelper<QEPropDescriptor>::Create,
     PropCreatorHelper<CollideSphereProp>::Create},
    {"CLS_CutsceneEffectProp", DescriptorCreatorHelper<QEPropDescriptor>::Create,
     PropCreatorHelper<CutsceneEffectProp>::Create},
    {"CLS_CutsceneTrigger", ExDescriptorCreatorHelper<StandInCutsceneTrigger, GamePropDescriptor>::Create,
     ExPropCreatorHelper<StandInCutsceneTrigger, GamePropDescriptor>::Create},
    {"CLS_GauntletPickup", ExDescriptorCreatorHelper<StandInGauntletPickup, GamePropDescriptor>::Create,
     ExPropCreatorHelper<StandInGauntletPickup, GamePropDescriptor>::Create},
    {"CLS_GrindRail", DescriptorCreatorHelper<GrindRailDescriptor>::Create, PropCreatorHelper<GrindRail>::Create},
    {"CLS_RopeBridge", DescriptorCreatorHelper<RopeBridgeDescriptor>::Create, PropCreatorHelper<RopeBridge>::Create},
    {"CLS_IceCrystal", DescriptorCreatorHelper<IceCrystalDescriptor>::Create, PropCreatorHelper<IceCrystal>::Create},
    {"CLS_HotRock", ExDescriptorCreatorHelper<HotRock, HotRockDescriptor>::Create,
     ExPropCreatorHelper<HotRock, HotRockDescriptor>::Create},
    {"CLS_RockCrystal", DescriptorCreatorHelper<RockCrystalDescriptor>::Create, PropCreatorHelper<RockCrystal>::Create},
    {"CLS_Iceberg", DescriptorCreatorHelper<IcebergDescriptor>::Create, PropCreatorHelper<Iceberg>::Create},
    {"CLS_IceBomb", ExDescriptorCreatorHelper<IceBomb, IceBombDescriptor>::Create,
     ExPropCreatorHelper<IceBomb, IceBombDescriptor>::Create},
    {"CLS_IceWall", ExDescriptorCreatorHelper<IceWall, IceWallDescriptor>::Create,
     ExPropCreatorHelper<IceWall, IceWallDescriptor>::Create},
    {"CLS_IceBridge", ExDescriptorCreatorHelper<IceBridge, IceBridgeDescriptor>::Create,
     ExPropCreatorHelper<IceBridge, IceBridgeDescriptor>::Create},
    BREAKABLE_CREATION_ROWS,
    {"CLS_StandInMechPunch", ExDescriptorCreatorHelper<StandInMechPunch, GamePropDescriptor>::Create,
     ExPropCreatorHelper<StandInMechPunch, GamePropDescriptor>::Create},
    {"CLS_IceBlock", ExDescriptorCreatorHelper<IceBlock, ShatterableDescriptor>::Create,
     ExPropCreatorHelper<IceBlock, ShatterableDescriptor>::Create},
    {"CLS_Elevator", ExDescriptorCreatorHelper<Elevator, ElevatorDescriptor>::Create,
     ExPropCreatorHelper<Elevator, ElevatorDescriptor>::Create},
    {"CLS_PressurePad", ExDescriptorCreatorHelper<PressurePad, PressurePadDescriptor>::Create,
     ExPropCreatorHelper<PressurePad, PressurePadDescriptor>::Create},
    {"CLS_Target", ExDescriptorCreatorHelper<Target, TargetDescriptor>::Create,
     ExPropCreatorHelper<Target, TargetDescriptor>::Create},
    {"CLS_Button", ExDescriptorCreatorHelper<Button, TargetDescriptor>::Create,
     ExPropCreatorHelper<Button, TargetDescriptor>::Create},
    {"CLS_Gate", ExDescriptorCreatorHelper<Gate, GateDescriptor>::Create,
     ExPropCreatorHelper<Gate, GateDescriptor>::Create},
    {"CLS_C1_Gate", ExDescriptorCreatorHelper<C1_Gate, GateDescriptor>::Create,
     ExPropCreatorHelper<C1_Gate, GateDescriptor>::Create},
    {"CLS_CameraCollideProp", DescriptorCreatorHelper<PXPropDescriptor>::Create,
     PropCreatorHelper<CameraCollideProp>::Create},
    {"CLS_RuzezidirHook", ExDescriptorCreatorHelper<RuzezidirHook, RuzezidirHookDescriptor>::Create,
     ExPropCreatorHelper<RuzezidirHook, RuzezidirHookDescriptor>::Create},
    {"CLS_TriggerBoxProp", TriggerPropDescriptor_Create, PropCreatorHelper<TriggerBoxProp>::Create},
    {"CLS_TriggerSphereProp", TriggerPropDescriptor_Create, PropCreatorHelper<TriggerSphereProp>::Create},
    {"CLS_TriggerPlaneProp", TriggerPropDescriptor_Create, PropCreatorHelper<TriggerPlaneProp>::Create},
    {"CLS_TriggerPlaneGroupProp", TriggerNoActiveListDescriptor_Create,
     PropCreatorHelper<TriggerPlaneGroupProp>::Create},
    {"CLS_TriggerPlaneMultiProp", TriggerNoActiveListDescriptor_Create,
     PropCreatorHelper<TriggerPlaneMultiProp>::Create},
    {"CLS_TriggerPolyProp", TriggerPropDescriptor_Create, PropCreatorHelper<TriggerPolyProp>::Create},
    {"CLS_TriggerComboProp", TriggerPropDescriptor_Create, PropCreatorHelper<TriggerComboProp>::Create},
    {"CLS_TATriggerBox", TriggerPropDescriptor_Create, PropCreatorHelper<TATriggerBox>::Create},
    {"CLS_TAOverrideProp", TriggerPropDescriptor_Create, PropCreatorHelper<TAOverrideProp>::Create},
    {"CLS_AccelleratorTriggerBoxProp", TriggerPropDescriptor_Create,
     PropCreatorHelper<AccelleratorTriggerBoxProp>::Create},
    {"CLS_Connector", DescriptorCreatorHelper<QEPropDescriptor>::Create, Connector_Create},
    {"CLS_DropPoint", DescriptorCreatorHelper<QEPropDescriptor>::Create, DropPoint_Create},
    {"CLS_DropPointGroup", DropPointGroupDescriptor_Create, DropPointGroup_Create},
    {"CLS_ScriptProp", DescriptorCreatorHelper<QEPropDescriptor>::Create, ScriptProp_Create},
    {"CLS_MissionProp", MissionPropDescriptor_Create, MissionProp_Create},
    {"CLS_CounterObjective", DescriptorCreatorHelper<QEPropDescriptor>::Create, CounterObjective_Create},
    {"CLS_LevelObjective", DescriptorCreatorHelper<QEPropDescriptor>::Create, LevelObjective_Create},
    {"CLS_EnemySpawner", DescriptorCreatorHelper<QEPropDescriptor>::Create, EnemySpawner_Create},
    {"CLS_SpawnPoint", DescriptorCreatorHelper<QEPropDescriptor>::Create, SpawnPoint_Create},
    {"CLS_M2Mission", M2MissionDescriptor_Create, M2Mission_Create},
    {"CLS_RadizuCoopObjective", DescriptorCreatorHelper<QEPropDescriptor>::Create, RadizuCoopObjective_Create},
    {"CLS_ShopProp", ExDescriptorCreatorHelper<ShopProp, ShopPropDescriptor>::Create,
     ExPropCreatorHelper<ShopProp, ShopPropDescriptor>::Create},
    {"CLS_ArenaShopProp", ExDescriptorCreatorHelper<ArenaShopProp, ArenaShopPropDescriptor>::Create,
     ExPropCreatorHelper<ArenaShopProp, ArenaShopPropDescriptor>::Create},
    {"CLS_RadizuRunShop", ExDescriptorCreatorHelper<RadizuRunShop, ShopPropDescriptor>::Create,
     ExPropCreatorHelper<RadizuRunShop, ShopPropDescriptor>::Create},
    {"CLS_Radizu", RadizuDescriptor_Create, Radizu_Create},
    {"CLS_RadizuBay", RadizuBayDescriptor_Create, RadizuBay_Create},
    {"CLS_MortarCannon", MortarCannonDescriptor_Create, MortarCannon_Create},
    {"CLS_RadizuCannonBeam", RadizuCannonBeamDescriptor_Create, RadizuCannonBeam_Create},
    {"CLS_RadizuBooster", RadizuBoosterDescriptor_Create, RadizuBooster_Create},
    {"CLS_RadizuForceField", RadizuForceFieldDescriptor_Create, RadizuForceField_Create},
    {"CLS_ExtremeRadizu", ExtremeRadizuDescriptor_Create, ExtremeRadizu_Create},
    {"CLS_ShadowRadizu", ShadowRadizuDescriptor_Create, ShadowRadizu_Create},
    {"CLS_ShadowRadizuLaser", ShadowRadizuLaserDescriptor_Create, ShadowRadizuLaser_Create},
    {"CLS_ShadowRadizuGravGrenade", ShadowRadizuGravGrenadeDescriptor_Create, ShadowRadizuGravGrenade_Create},
    {"CLS_NucleonShield", NucleonShieldDescriptor_Create, NucleonShield_Create},
    {"CLS_DummyRadizuProp", DummyRadizuPropDescriptor_Create, DummyRadizuProp_Create},
    {"CLS_RadizuArena", RadizuArena_CreateDescriptor, RadizuArena_Create},
    {"CLS_DadadaCollectable", DadadaCollectableDescriptor_Create, DadadaCollectable_Create},
    {"CLS_OrbitingWeapon", DescriptorCreatorHelper<OrbitingWeaponDescriptor>::Create,
     PropCreatorHelper<OrbitingWeapon>::Create},
    // The bosses: the base itself is listed, though level data names only
    // the concrete bosses.
    {"CLS_Boss", ExDescriptorCreatorHelper<Boss, BossDescriptor>::Create, ExPropCreatorHelper<Boss, BossDescriptor>::Create},
    {"CLS_Hexovorr", HexovorrDescriptor_Create, Hexovorr_Create},
    {"CLS_HexovorrHalf", HexovorrHalfDescriptor_Create, HexovorrHalf_Create},
    {"CLS_HexovorrOtherHalf", HexovorrOtherHalfDescriptor_Create, HexovorrOtherHalf_Create},
    {"CLS_HexovorrProjectile", HexovorrProjectileDescriptor_Create, HexovorrProjectile_Create},
    {"CLS_HexovorrGate", HexovorrGateDescriptor_Create, HexovorrGate_Create},
    {"CLS_Ruzidedere", RuzidedereDescriptor_Create, Ruzidedere_Create},
    {"CLS_RuzidedereLaser", RuzidedereLaserDescriptor_Create, RuzidedereLaser_Create},
    {"CLS_RuzideDereProjectile", RuzideDereProjectileDescriptor_Create, RuzideDereProjectile_Create},
    {"CLS_RuzidedereDebriPS", RuzidedereDebriPSDescriptor_Create, RuzidedereDebriPS_Create},
    {"CLS_RuzaVez", RuzaVezDescriptor_Create, RuzaVez_Create},
    {"CLS_VorrKing", VorrKingDescriptor_Create, VorrKing_Create},
    {"CLS_VorrKingLarge", VorrKingLargeDescriptor_Create, VorrKingLarge_Create},
    {"CLS_HexovorrHalfLaser", DescriptorCreatorHelper<GenericLaserDescriptor>::Create,
     PropCreatorHelper<HexovorrHalfLaser>::Create},
    {"CLS_HermitCrab", HermitCrabDescriptor_Create, HermitCrab_Create},
    {"CLS_HermitCrabAttack", DescriptorCreatorHelper<PXPropDescriptor>::Create, HermitCrabAttack_Create},
    {"CLS_EyeProp", EyePropDescriptor_Create, EyeProp_Create},
    {"CLS_Vederar", VederarDescriptor_Create, Vederar_Create},
    {"CLS_Magmavorr", MagmavorrDescriptor_Create, Magmavorr_Create},
    {"CLS_MagmaVorrRock", MagmaVorrRockDescriptor_Create, MagmaVorrRock_Create},
    {"CLS_BubbleShield", BubbleShieldDescriptor_Create, BubbleShield_Create},
    {"CLS_Crate", ExDescriptorCreatorHelper<Crate, CrateDescriptor>::Create,
     ExPropCreatorHelper<Crate, CrateDescriptor>::Create},
    {"CLS_Knockable", ExDescriptorCreatorHelper<Knockable, KnockableDescriptor>::Create,
     ExPropCreatorHelper<Knockable, KnockableDescriptor>::Create},
    {"CLS_Destructable", ExDescriptorCreatorHelper<Destructable, DestructableDescriptor>::Create,
     ExPropCreatorHelper<Destructable, DestructableDescriptor>::Create},
    {"CLS_RigidBodyProp", ExDescriptorCreatorHelper<RigidBodyProp, RigidBodyPropDescriptor>::Create,
     ExPropCreatorHelper<RigidBodyProp, RigidBodyPropDescriptor>::Create},
    {"CLS_SpyEgg", ExDescriptorCreatorHelper<SpyEgg, SpyEggDescriptor>::Create,
     ExPropCreatorHelper<SpyEgg, SpyEggDescriptor>::Create},
    {"CLS_LODFadeProp", ExDescriptorCreatorHelper<LODFadeProp, LODFadePropDescriptor>::Create,
     ExPropCreatorHelper<LODFadeProp, LODFadePropDescriptor>::Create},
    {"CLS_HighLODProp", ExDescriptorCreatorHelper<HighLODProp, GamePropDescriptor>::Create,
     ExPropCreatorHelper<HighLODProp, GamePropDescriptor>::Create},
    {"CLS_StaticFXProp", ExDescriptorCreatorHelper<StaticFXProp, StaticFXPropDescriptor>::Create,
     ExPropCreatorHelper<StaticFXProp, StaticFXPropDescriptor>::Create},
    {"CLS_Collectable", DescriptorCreatorHelper<CollectableDescriptor>::Create, PropCreatorHelper<Collectable>::Create},
    {"CLS_Opal", DescriptorCreatorHelper<OpalDescriptor>::Create, PropCreatorHelper<Opal>::Create},
    {"CLS_OpalRenderProp", DescriptorCreatorHelper<OpalRenderPropDescriptor>::Create,
     PropCreatorHelper<OpalRenderProp>::Create},
    {"CLS_OpalBag", DescriptorCreatorHelper<OpalBagDescriptor>::Create, PropCreatorHelper<OpalBag>::Create},
    {"CLS_NuvexiumOrb", DescriptorCreatorHelper<NuvexiumOrbDescriptor>::Create, PropCreatorHelper<NuvexiumOrb>::Create},
    {"CLS_PickupFrame", DescriptorCreatorHelper<PickupFrameDescriptor>::Create, PropCreatorHelper<PickupFrame>::Create},
    {"CLS_Doduz", ExDescriptorCreatorHelper<Doduz, DoduzDescriptor>::Create,
     ExPropCreatorHelper<Doduz, DoduzDescriptor>::Create},
    {"CLS_PicnicBasket", ExDescriptorCreatorHelper<PicnicBasket, PicnicBasketDescriptor>::Create,
     ExPropCreatorHelper<PicnicBasket, PicnicBasketDescriptor>::Create},
    {"CLS_QuarterPieBonus", DescriptorCreatorHelper<QuarterPieBonusDescriptor>::Create,
     PropCreatorHelper<QuarterPieBonus>::Create},
    {"CLS_FullPieBonus", DescriptorCreatorHelper<FullPieBonusDescriptor>::Create, PropCreatorHelper<FullPieBonus>::Create},
    {"CLS_Viduv", ExDescriptorCreatorHelper<Viduv, ViduvDescriptor>::Create,
     ExPropCreatorHelper<Viduv, ViduvDescriptor>::Create},
    {"CLS_DancingViduv", ExDescriptorCreatorHelper<DancingViduv, DancingViduvDescriptor>::Create,
     ExPropCreatorHelper<DancingViduv, DancingViduvDescriptor>::Create},
    {"CLS_RangStone", DescriptorCreatorHelper<RangStoneDescriptor>::Create, PropCreatorHelper<RangStone>::Create},
    {"CLS_DirIzoBerry", DescriptorCreatorHelper<DirIzoBerryDescriptor>::Create, PropCreatorHelper<DirIzoBerry>::Create},
    {"CLS_ShadowRingPickup", DescriptorCreatorHelper<ShadowRingPickupDescriptor>::Create,
     PropCreatorHelper<ShadowRingPickup>::Create},
    {"CLS_CollectableSpawner", DescriptorCreatorHelper<CollectableSpawnerDescriptor>::Create,
     PropCreatorHelper<CollectableSpawner>::Create},
    {"CLS_Projectile", Projectile_CreateDescriptor, Projectile_Create},
    {"CLS_MessageProjectile", MessageProjectile_CreateDescriptor, MessageProjectile_Create},
    {"CLS_RedaDariruRock", Projectile_CreateDescriptor, RedaDariruRock_Create},
    // Breakables, the flame mine and the signposts.
    {"CLS_Shatterable", ExDescriptorCreatorHelper<Shatterable, ShatterableDescriptor>::Create,
     ExPropCreatorHelper<Shatterable, ShatterableDescriptor>::Create},
    {"CLS_FlameMine", ExDescriptorCreatorHelper<FlameMine, ShatterableDescriptor>::Create,
     ExPropCreatorHelper<FlameMine, ShatterableDescriptor>::Create},
    {"CLS_BaseSignPost", ExDescriptorCreatorHelper<BaseSignPost, BaseSignPostDescriptor>::Create,
     ExPropCreatorHelper<BaseSignPost, BaseSignPostDescriptor>::Create},
    {"CLS_SignPost", ExDescriptorCreatorHelper<SignPost, SignPostDescriptor>::Create,
     ExPropCreatorHelper<SignPost, SignPostDescriptor>::Create},
    {"CLS_KnockableSign", ExDescriptorCreatorHelper<KnockableSign, KnockableSignDescriptor>::Create,
     ExPropCreatorHelper<KnockableSign, KnockableSignDescriptor>::Create},
    // Traversal.
    {"CLS_Platform", ExDescriptorCreatorHelper<Platform, PlatformDescriptor>::Create,
     ExPropCreatorHelper<Platform, PlatformDescriptor>::Create},
    {"CLS_MobilePlatform", ExDescriptorCreatorHelper<MobilePlatform, MobilePlatformDescriptor>::Create,
     ExPropCreatorHelper<MobilePlatform, MobilePlatformDescriptor>::Create},
    {"CLS_AirLockElevator", ExDescriptorCreatorHelper<AirLockElevator, AirLockElevatorDescriptor>::Create,
     ExPropCreatorHelper<AirLockElevator, AirLockElevatorDescriptor>::Create},
    {"CLS_GenericLaser", DescriptorCreatorHelper<GenericLaserDescriptor>::Create,
     PropCreatorHelper<GenericLaser>::Create},
    {"CLS_ZeveviMissile", ExDescriptorCreatorHelper<ZeveviMissile, ZeveviMissileDescriptor>::Create,
     ExPropCreatorHelper<ZeveviMissile, ZeveviMissileDescriptor>::Create},
    {"CLS_TurretProp", ExDescriptorCreatorHelper<TurretProp, TurretPropDescriptor>::Create,
     ExPropCreatorHelper<TurretProp, TurretPropDescriptor>::Create},
    {"CLS_TurretBullet", ExDescriptorCreatorHelper<TurretBullet, TurretBulletDescriptor>::Create,
     ExPropCreatorHelper<TurretBullet, TurretBulletDescriptor>::Create},
    {"CLS_ShieldTurret", ExDescriptorCreatorHelper<ShieldTurret, ShieldTurretDescriptor>::Create,
     ExPropCreatorHelper<ShieldTurret, ShieldTurretDescriptor>::Create},
    {"CLS_Meteor", ExDescriptorCreatorHelper<Meteor, MeteorDescriptor>::Create,
     ExPropCreatorHelper<Meteor, MeteorDescriptor>::Create},
    {"CLS_LaserTrap", ExDescriptorCreatorHelper<LaserTrap, LaserTrapDescriptor>::Create,
     ExPropCreatorHelper<LaserTrap, LaserTrapDescriptor>::Create},
    {"CLS_LavaTrap", ExDescriptorCreatorHelper<LavaTrap, LavaTrapDescriptor>::Create,
     ExPropCreatorHelper<LavaTrap, LavaTrapDescriptor>::Create},
    {"CLS_TurningPlatform", ExDescriptorCreatorHelper<TurningPlatform, TurningPlatformDescriptor>::Create,
     ExPropCreatorHelper<TurningPlatform, TurningPlatformDescriptor>::Create},
    {"CLS_SeesawRock", ExDescriptorCreatorHelper<SeesawRock, SeesawRockDescriptor>::Create,
     ExPropCreatorHelper<SeesawRock, SeesawRockDescriptor>::Create},
    {"CLS_SpinPlatform", ExDescriptorCreatorHelper<SpinPlatform, SpinPlatformDescriptor>::Create,
     ExPropCreatorHelper<SpinPlatform, SpinPlatformDescriptor>::Create},
    {"CLS_PushingProp", ExDescriptorCreatorHelper<PushingProp, PushingPropDescriptor>::Create,
     ExPropCreatorHelper<PushingProp, PushingPropDescriptor>::Create},
    {"CLS_RotateProp", ExDescriptorCreatorHelper<RotateProp, RotatePropDescriptor>::Create,
     ExPropCreatorHelper<RotateProp, RotatePropDescriptor>::Create},
    {"CLS_MultiHitButton", ExDescriptorCreatorHelper<MultiHitButton, MultiHitButtonDescriptor>::Create,
     ExPropCreatorHelper<MultiHitButton, MultiHitButtonDescriptor>::Create},
    // Visual effects: the particle-system family (each on the particle
    // systems' descriptor), the pooled splash and wood chunks, leaves and notes.
    {"CLS_GenericPS", DescriptorCreatorHelper<GenericPSDescriptor>::Create, PropCreatorHelper<GenericPS>::Create},
    {"CLS_BlackSmokePS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<BlackSmokePS>::Create},
    {"CLS_ExhaustSmokePS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<ExhaustSmokePS>::Create},
    {"CLS_SteamPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<SteamPS>::Create},
    {"CLS_SprayPaintPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<SprayPaintPS>::Create},
    {"CLS_CloudPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<CloudPS>::Create},
    {"CLS_MistPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<MistPS>::Create},
    {"CLS_SnowFlakePS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<SnowFlakePS>::Create},
    {"CLS_SparkPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<SparkPS>::Create},
    {"CLS_GeneralParticles", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<GeneralParticles>::Create},
    {"CLS_MusicalNoteParticles", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<MusicalNoteParticles>::Create},
    {"CLS_SpecialPickupPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<SpecialPickupPS>::Create},
    {"CLS_NuvexLetterPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<NuvexLetterPS>::Create},
    {"CLS_CollectableParticleSystem", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<CollectableParticleSystem>::Create},
    {"CLS_UltraWallDustPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<UltraWallDustPS>::Create},
    {"CLS_TeleportPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<TeleportPS>::Create},
    {"CLS_SplashParticleSystem", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<SplashParticleSystem>::Create},
    {"CLS_LeechExplosionPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<LeechExplosionPS>::Create},
    {"CLS_ZeveviMissileSmoke", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<ZeveviMissileSmoke>::Create},
    {"CLS_ZeveviMissileFlash", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<ZeveviMissileFlash>::Create},
    {"CLS_ChompParticleSystem", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<ChompParticleSystem>::Create},
    {"CLS_FireParticleSystem", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<FireParticleSystem>::Create},
    {"CLS_FlamePS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<FlamePS>::Create},
    {"CLS_FlamePSC", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<FlamePSC>::Create},
    {"CLS_PropFlamePS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<PropFlamePS>::Create},
    {"CLS_ExhaustFirePS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<ExhaustFirePS>::Create},
    {"CLS_BoostFirePS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<BoostFirePS>::Create},
    {"CLS_JetFirePS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<JetFirePS>::Create},
    {"CLS_WaterSplash", DescriptorCreatorHelper<WaterSplashDescriptor>::Create, PropCreatorHelper<WaterSplash>::Create},
    {"CLS_WoodChunks", DescriptorCreatorHelper<WoodChunksDescriptor>::Create, PropCreatorHelper<WoodChunks>::Create},
    // Impacts.
    {"CLS_Explosion", DescriptorCreatorHelper<ExplosionDescriptor>::Create, PropCreatorHelper<Explosion>::Create},
    {"CLS_ShockWave", DescriptorCreatorHelper<PXPropDescriptor>::Create, PropCreatorHelper<ShockWave>::Create},
    {"CLS_HeatWave", DescriptorCreatorHelper<HeatWaveDescriptor>::Create, PropCreatorHelper<HeatWave>::Create},
    {"CLS_SatelliteStrike", ExDescriptorCreatorHelper<SatelliteStrike, SatelliteStrikeDescriptor>::Create,
     ExPropCreatorHelper<SatelliteStrike, SatelliteStrikeDescriptor>::Create},
    {"CLS_SpawnEffectBox", DescriptorCreatorHelper<SpawnEffectBoxDescriptor>::Create,
     PropCreatorHelper<SpawnEffectBox>::Create},
    {"CLS_SpawnSquibEffect", DescriptorCreatorHelper<SpawnSquibEffectDescriptor>::Create,
     PropCreatorHelper<SpawnSquibEffect>::Create},
    {"CLS_LeafEffect", DescriptorCreatorHelper<QEPropDescriptor>::Create, PropCreatorHelper<LeafEffect>::Create},
    {"CLS_Exclamation", Exclamation_CreateDescriptor, Exclamation_Create},
    {"CLS_MusicalNoteEffect", DescriptorCreatorHelper<QEPropDescriptor>::Create,
     PropCreatorHelper<MusicalNoteEffect>::Create},
    {"CLS_HitFX", DescriptorCreatorHelper<HitFXDescriptor>::Create, PropCreatorHelper<HitFX>::Create},
    {"CLS_DeathGhost", ExDescriptorCreatorHelper<DeathGhost, DeathGhostDescriptor>::Create,
     ExPropCreatorHelper<DeathGhost, DeathGhostDescriptor>::Create},
    {"CLS_SootSpawner", DescriptorCreatorHelper<QEPropDescriptor>::Create, PropCreatorHelper<SootSpawner>::Create},
    // Liquids and elemental rings.
    {"CLS_LiquidFX", DescriptorCreatorHelper<LiquidFXDescriptor>::Create, PropCreatorHelper<LiquidFX>::Create},
    {"CLS_FlameFootStepFX", DescriptorCreatorHelper<LiquidFXDescriptor>::Create,
     PropCreatorHelper<FlameFootStepFX>::Create},
    {"CLS_BubblePS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<BubblePS>::Create},
    {"CLS_LiquidFirePS", DescriptorCreatorHelper<LiquidFirePSDescriptor>::Create,
     PropCreatorHelper<LiquidFirePS>::Create},
    {"CLS_DistortionPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<DistortionPS>::Create},
    {"CLS_LavaBlobsPS", DescriptorCreatorHelper<LavaBlobsPSDescriptor>::Create,
     PropCreatorHelper<LavaBlobsPS>::Create},
    {"CLS_LavaRingEffect", ExDescriptorCreatorHelper<LavaRingEffect, LavaRingEffectDescriptor>::Create,
     ExPropCreatorHelper<LavaRingEffect, LavaRingEffectDescriptor>::Create},
    {"CLS_IceRingEffect", ExDescriptorCreatorHelper<IceRingEffect, IceRingEffectDescriptor>::Create,
     ExPropCreatorHelper<IceRingEffect, IceRingEffectDescriptor>::Create},
    {"CLS_ThunderRingEffect", ExDescriptorCreatorHelper<ThunderRingEffect, ThunderRingEffectDescriptor>::Create,
     ExPropCreatorHelper<ThunderRingEffect, ThunderRingEffectDescriptor>::Create},
    {"CLS_ThunderRingEffect2", ExDescriptorCreatorHelper<ThunderRingEffect2, ThunderRingEffect2Descriptor>::Create,
     ExPropCreatorHelper<ThunderRingEffect2, ThunderRingEffect2Descriptor>::Create},
    {"CLS_LightningProp", DescriptorCreatorHelper<LightningPropDescriptor>::Create,
     PropCreatorHelper<LightningProp>::Create},
    {"CLS_VorrathEnergyBeam", DescriptorCreatorHelper<VorrathEnergyBeamDescriptor>::Create,
     PropCreatorHelper<VorrathEnergyBeam>::Create},
    {"CLS_ElectricArcs", DescriptorCreatorHelper<ElectricArcsDescriptor>::Create,
     PropCreatorHelper<ElectricArcs>::Create},
    {"CLS_ElectricBall", DescriptorCreatorHelper<PXPropDescriptor>::Create, PropCreatorHelper<ElectricBall>::Create},
    {"CLS_TimeDistortionPS", DescriptorCreatorHelper<TimeDistortionPSDescriptor>::Create,
     PropCreatorHelper<TimeDistortionPS>::Create},
    {"CLS_ChronoRangPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<ChronoRangPS>::Create},
    {"CLS_RainbowEffect", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<RainbowEffect>::Create},
    {"CLS_TimeDistortFX", DescriptorCreatorHelper<PXPropDescriptor>::Create, PropCreatorHelper<TimeDistortFX>::Create},
    // Ribbons and ground marks.
    {"CLS_MissileTrail", DescriptorCreatorHelper<QEPropDescriptor>::Create, PropCreatorHelper<MissileTrail>::Create},
    {"CLS_OUPLaserMarkList", DescriptorCreatorHelper<OUPLaserMarkListDescriptor>::Create,
     PropCreatorHelper<OUPLaserMarkList>::Create},
    {"CLS_FootParticleSystem", DescriptorCreatorHelper<FootParticleSystemDescriptor>::Create,
     PropCreatorHelper<FootParticleSystem>::Create},
    {"CLS_FootDustPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<FootDustPS>::Create},
    {"CLS_FootMudPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<FootMudPS>::Create},
    {"CLS_Wake", DescriptorCreatorHelper<WakeDescriptor>::Create, PropCreatorHelper<Wake>::Create},
    {"CLS_SkidMark", DescriptorCreatorHelper<SkidMarkDescriptor>::Create, PropCreatorHelper<SkidMark>::Create},
    {"CLS_MeleeTrails", ExDescriptorCreatorHelper<MeleeTrails, MeleeTrailsDescriptor>::Create,
     ExPropCreatorHelper<MeleeTrails, MeleeTrailsDescriptor>::Create},
    // Cameras.
    {"CLS_GameCamera2", GameCamera2_CreateDescriptor, GameCamera2_Create},
    {"CLS_CameraOverrideClampDistance", DescriptorCreatorHelper<QEPropDescriptor>::Create,
     PropCreatorHelper<CameraOverrideClampDistance>::Create},
    {"CLS_CameraOverridePitchOffset", DescriptorCreatorHelper<QEPropDescriptor>::Create,
     PropCreatorHelper<CameraOverridePitchOffset>::Create},
    {"CLS_CameraOverrideSpline", DescriptorCreatorHelper<QEPropDescriptor>::Create,
     PropCreatorHelper<CameraOverrideSpline>::Create},
    {"CLS_CameraOverrideVolume", DescriptorCreatorHelper<QEPropDescriptor>::Create,
     PropCreatorHelper<CameraOverrideVolume>::Create},
    {"CLS_LockOnTarget", LockOnTarget_CreateDescriptor, LockOnTarget_Create},
    // Hero and boomerangs.
    {"CLS_Zu", Zu_CreateDescriptor, Zu_Create},
    {"CLS_ZuEffectsProp", nullptr, PropCreatorHelper<ZuEffectsProp>::Create},
    {"CLS_ZuGlowEffect", DescriptorCreatorHelper<PXPropDescriptor>::Create, PropCreatorHelper<ZuGlowEffect>::Create},
    {"CLS_Boomerang", Boomerang_CreateDescriptor, Boomerang_Create},
    // Heads-up display.
    {"CLS_ControlCommandProp", DescriptorCreatorHelper<QEPropDescriptor>::Create,
     PropCreatorHelper<ControlCommandProp>::Create},
    {"CLS_ControlTextBoxProp", DescriptorCreatorHelper<QEPropDescriptor>::Create,
     PropCreatorHelper<ControlTextBoxProp>::Create},
    {"CLS_QueryChunkBoxProp", DescriptorCreatorHelper<QEPropDescriptor>::Create,
     PropCreatorHelper<QueryChunkBoxProp>::Create},
    {"CLS_RaradarTriggerBox", RaradarTriggerBoxDescriptor_Create, PropCreatorHelper<RaradarTriggerBox>::Create},
    // Enemies.
    {"CLS_LandEnemy", LandEnemy_CreateDescriptor, LandEnemy_Create},
    {"CLS_Vorrath02", Vorrath02_CreateDescriptor, Vorrath02_Create},
    {"CLS_Vorrith", Vorrith_CreateDescriptor, Vorrith_Create},
    {"CLS_LavaVorr", LavaVorr_CreateDescriptor, LavaVorr_Create},
    {"CLS_LavaVorrProjectile", LavaVorrProjectile_CreateDescriptor, LavaVorrProjectile_Create},
    {"CLS_LavaVorr_UnderLava", LavaVorr_UnderLava_CreateDescriptor, LavaVorr_UnderLava_Create},
    {"CLS_Vorrath_UnderWater", Vorrath_UnderWater_CreateDescriptor, Vorrath_UnderWater_Create},
    {"CLS_WingVorr", WingVorr_CreateDescriptor, WingVorr_Create},
    {"CLS_VorrCrab", VorrCrab_CreateDescriptor, VorrCrab_Create},
    {"CLS_ScrubTurkey", ScrubTurkey_CreateDescriptor, ScrubTurkey_Create},
    {"CLS_Shark", Shark_CreateDescriptor, Shark_Create},
    {"CLS_Barracuda", Barracuda_CreateDescriptor, Barracuda_Create},
    {"CLS_Croc", Croc_CreateDescriptor, Croc_Create},
    {"CLS_MorayEel", MorayEel_CreateDescriptor, MorayEel_Create},
    {"CLS_Gunship", Gunship_CreateDescriptor, Gunship_Create},
    {"CLS_GunshipBullet", GunshipBullet_CreateDescriptor, GunshipBullet_Create},
    {"CLS_Spider", Spider_CreateDescriptor, Spider_Create},
    {"CLS_Toad", Toad_CreateDescriptor, Toad_Create},
    {"CLS_Bat", Bat_CreateDescriptor, Bat_Create},
    {"CLS_Leech", Leech_CreateDescriptor, Leech_Create},
    {"CLS_FlyingEnemy", ExDescriptorCreatorHelper<FlyingEnemy, FlyingEnemyDescriptor>::Create,
     ExPropCreatorHelper<FlyingEnemy, FlyingEnemyDescriptor>::Create},
    {"CLS_SkyVorr", ExDescriptorCreatorHelper<SkyVorr, SkyVorrDescriptor>::Create,
     ExPropCreatorHelper<SkyVorr, SkyVorrDescriptor>::Create},
    {"CLS_FlyingFortress", ExDescriptorCreatorHelper<FlyingFortress, FlyingFortressDescriptor>::Create,
     ExPropCreatorHelper<FlyingFortress, FlyingFortressDescriptor>::Create},
    {"CLS_CheapFortress", ExDescriptorCreatorHelper<CheapFortress, CheapFortressDescriptor>::Create,
     ExPropCreatorHelper<CheapFortress, CheapFortressDescriptor>::Create},
    {"CLS_CollapsableTrap", ExDescriptorCreatorHelper<CollapsableTrap, CollapsableTrapDescriptor>::Create,
     ExPropCreatorHelper<CollapsableTrap, CollapsableTrapDescriptor>::Create},
    {"CLS_FlamingPropeller", ExDescriptorCreatorHelper<FlamingPropeller, GamePropDescriptor>::Create,
     ExPropCreatorHelper<FlamingPropeller, GamePropDescriptor>::Create},
    {"CLS_TempleRoller", ExDescriptorCreatorHelper<TempleRoller, TempleRollerDescriptor>::Create,
     ExPropCreatorHelper<TempleRoller, TempleRollerDescriptor>::Create},
    {"CLS_FlameTrap", ExDescriptorCreatorHelper<FlameTrap, FlameTrapDescriptor>::Create,
     ExPropCreatorHelper<FlameTrap, FlameTrapDescriptor>::Create},
    {"CLS_DisguisedEnemy", DisguisedEnemy_CreateDescriptor, DisguisedEnemy_Create},
    {"CLS_FutureFrill", FutureFrill_CreateDescriptor, FutureFrill_Create},
    {"CLS_FutureFrillPool", FutureFrillPool_CreateDescriptor, FutureFrillPool_Create},
    {"CLS_FutureRedaDariru", FutureRedaDariru_CreateDescriptor, FutureRedaDariru_Create},
    {"CLS_RoboCrab", RoboCrab_CreateDescriptor, RoboCrab_Create},
    {"CLS_FutureSkink", FutureSkink_CreateDescriptor, FutureSkink_Create},
    {"CLS_WeaponShooter", WeaponShooter_CreateDescriptor, WeaponShooter_Create},
    {"CLS_WeaponShooterBox", WeaponShooterBox_CreateDescriptor, WeaponShooterBox_Create},
    {"CLS_ZombieFrill", ZombieFrill_CreateDescriptor, ZombieFrill_Create},
    {"CLS_ZombieFrillPool", ZombieFrillPool_CreateDescriptor, ZombieFrillPool_Create},
    {"CLS_DropBear", DropBear_CreateDescriptor, DropBear_Create},
    {"CLS_LaserTurret", ExDescriptorCreatorHelper<LaserTurret, LaserTurretDescriptor>::Create,
     ExPropCreatorHelper<LaserTurret, LaserTurretDescriptor>::Create},
    {"CLS_TrapSpawnPool", DescriptorCreatorHelper<TrapSpawnPoolDescriptor>::Create,
     PropCreatorHelper<TrapSpawnPool>::Create},
    {"CLS_BladeTrap", ExDescriptorCreatorHelper<BladeTrap, BladeTrapDescriptor>::Create,
     ExPropCreatorHelper<BladeTrap, BladeTrapDescriptor>::Create},
    {"CLS_Boulder", ExDescriptorCreatorHelper<Boulder, BoulderDescriptor>::Create,
     ExPropCreatorHelper<Boulder, BoulderDescriptor>::Create},
    {"CLS_PlasmaBlast", ExDescriptorCreatorHelper<PlasmaBlast, PlasmaBlastDescriptor>::Create,
     ExPropCreatorHelper<PlasmaBlast, PlasmaBlastDescriptor>::Create},
    {"CLS_CloudMine", ExDescriptorCreatorHelper<CloudMine, CloudMineDescriptor>::Create,
     ExPropCreatorHelper<CloudMine, CloudMineDescriptor>::Create},
    {"CLS_OUP", ExDescriptorCreatorHelper<OUP, OUPDescriptor>::Create, ExPropCreatorHelper<OUP, OUPDescriptor>::Create},
    {"CLS_OUPLaser", DescriptorCreatorHelper<OUPLaserDescriptor>::Create, PropCreatorHelper<OUPLaser>::Create},
    {"CLS_VorrathMine", ExDescriptorCreatorHelper<VorrathMine, VorrathMineDescriptor>::Create,
     ExPropCreatorHelper<VorrathMine, VorrathMineDescriptor>::Create},
    {"CLS_Spidervorr", ExDescriptorCreatorHelper<Spidervorr, SpidervorrDescriptor>::Create,
     ExPropCreatorHelper<Spidervorr, SpidervorrDescriptor>::Create},
    {"CLS_SpiderVorrM1", ExDescriptorCreatorHelper<SpiderVorrM1, SpiderVorrM1Descriptor>::Create,
     ExPropCreatorHelper<SpiderVorrM1, SpiderVorrM1Descriptor>::Create},
    {"CLS_ShieldTurretLaser", DescriptorCreatorHelper<QEPropDescriptor>::Create, StandInLaser_Create},
    {"CLS_FlyingFortressLaser", DescriptorCreatorHelper<QEPropDescriptor>::Create, StandInLaser_Create},
    {"CLS_DemonFluffyTargettingLaser", DescriptorCreatorHelper<QEPropDescriptor>::Create, StandInTargetLaser_Create},
    {"CLS_StandInCrabReaction", DescriptorCreatorHelper<QEPropDescriptor>::Create, StandInCrabReaction_Create},
    // Menus.
    {"CLS_CreditsProp", DescriptorCreatorHelper<CreditsPropDescriptor>::Create, PropCreatorHelper<CreditsProp>::Create},
    // Stand-ins of the game's areas, until each lands: the effect props the
    // hero makes by class name, and the boomerangs' shared element systems.
    {"CLS_ZuWaterDrop", nullptr, StandInZuWaterDrop_Create},
    {"CLS_OpalMagnetParticleSystem", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     StandInOpalMagnetPS_Create},
    {"CLS_CutsceneProp", DescriptorCreatorHelper<QEPropDescriptor>::Create, CutsceneProp_Create},
    {"CLS_ZuChronoRangPS", nullptr, StandInBoomerangs_CreateElementPS},
    {"CLS_ZuFirePS", nullptr, StandInBoomerangs_CreateElementPS},
    {"CLS_ZuSnowFlakePS", nullptr, StandInBoomerangs_CreateElementPS},
    {"CLS_CSCritterFieldFirefly", CSCritterFieldFirefly_CreateDescriptor, CSCritterFieldFirefly_Create},
    {"CLS_CSCritterFieldBird", CSCritterFieldBird_CreateDescriptor, CSCritterFieldBird_Create},
    {"CLS_CSCritterFieldGroundBird", CSCritterFieldGroundBird_CreateDescriptor, CSCritterFieldGroundBird_Create},
    {"CLS_CSCritterFieldCompy", CSCritterFieldCompy_CreateDescriptor, CSCritterFieldCompy_Create},
    {"CLS_CSCritterFieldGeneric", CSCritterFieldGeneric_CreateDescriptor, CSCritterFieldGeneric_Create},
    {"CLS_CSCritterFieldTumbleWeed", CSCritterFieldTumbleWeed_CreateDescriptor, CSCritterFieldTumbleWeed_Create},
    {"CLS_CSCritterFieldHopper", CSCritterFieldHopper_CreateDescriptor, CSCritterFieldHopper_Create},
    {"CLS_CSCritterFieldFish", CSCritterFieldFish_CreateDescriptor, CSCritterFieldFish_Create},
    {"CLS_CSCritterFieldRacingTurtle", CSCritterFieldRacingTurtle_CreateDescriptor, CSCritterFieldRacingTurtle_Create},
    {"CLS_Friend", ExDescriptorCreatorHelper<Friend, FriendDescriptor>::Create,
     ExPropCreatorHelper<Friend, FriendDescriptor>::Create},
    {"CLS_FollowPathFriend", ExDescriptorCreatorHelper<FollowPathFriend, FollowPathFriendDescriptor>::Create,
     ExPropCreatorHelper<FollowPathFriend, FollowPathFriendDescriptor>::Create},
    {"CLS_VulnerableFollowPathFriend",
     ExDescriptorCreatorHelper<VulnerableFollowPathFriend, VulnerableFollowPathFriendDescriptor>::Create,
     ExPropCreatorHelper<VulnerableFollowPathFriend, VulnerableFollowPathFriendDescriptor>::Create},
    {"CLS_Townie", ExDescriptorCreatorHelper<Townie, TownieDescriptor>::Create,
     ExPropCreatorHelper<Townie, TownieDescriptor>::Create},
    {"CLS_IdleFriend", ExDescriptorCreatorHelper<IdleFriend, IdleFriendDescriptor>::Create,
     ExPropCreatorHelper<IdleFriend, IdleFriendDescriptor>::Create},
    {"CLS_Rivu", ExDescriptorCreatorHelper<Rivu, RivuDescriptor>::Create,
     ExPropCreatorHelper<Rivu, RivuDescriptor>::Create},
    {"CLS_RuvurozuDiruzo", ExDescriptorCreatorHelper<RuvurozuDiruzo, RuvurozuDiruzoDescriptor>::Create,
     ExPropCreatorHelper<RuvurozuDiruzo, RuvurozuDiruzoDescriptor>::Create},
    {"CLS_RuvurozuZid", ExDescriptorCreatorHelper<RuvurozuZid, RuvurozuZidDescriptor>::Create,
     ExPropCreatorHelper<RuvurozuZid, RuvurozuZidDescriptor>::Create},
    {"CLS_VGDiruzoRadizu", ExDescriptorCreatorHelper<VGDiruzoRadizu, VGDiruzoRadizuDescriptor>::Create,
     ExPropCreatorHelper<VGDiruzoRadizu, VGDiruzoRadizuDescriptor>::Create},
    {"CLS_VGZidRadizu", ExDescriptorCreatorHelper<VGZidRadizu, VGZidRadizuDescriptor>::Create,
     ExPropCreatorHelper<VGZidRadizu, VGZidRadizuDescriptor>::Create},
    {"CLS_Vehicle", ExDescriptorCreatorHelper<Vehicle, VehicleDescriptor>::Create,
     ExPropCreatorHelper<Vehicle, VehicleDescriptor>::Create},
    {"CLS_SpeedPowerup", ExDescriptorCreatorHelper<SpeedPowerup, GamePropDescriptor>::Create,
     ExPropCreatorHelper<SpeedPowerup, GamePropDescriptor>::Create},
    {"CLS_NPVehicle", ExDescriptorCreatorHelper<NPVehicle, NPVehicleDescriptor>::Create,
     ExPropCreatorHelper<NPVehicle, NPVehicleDescriptor>::Create},
    {"CLS_RaceVehicle", ExDescriptorCreatorHelper<RaceVehicle, RaceVehicleDescriptor>::Create,
     ExPropCreatorHelper<RaceVehicle, RaceVehicleDescriptor>::Create},
    {"CLS_WidthProp", DescriptorCreatorHelper<WidthPropDescriptor>::Create, WidthProp_Create},
    {"CLS_RaceProp", DescriptorCreatorHelper<RacePropDescriptor>::Create, RaceProp_Create},
    {"CLS_Sheep", ExDescriptorCreatorHelper<Sheep, SheepDescriptor>::Create,
     ExPropCreatorHelper<Sheep, SheepDescriptor>::Create},
    {"CLS_RacePirateBoat", ExDescriptorCreatorHelper<RacePirateBoat, StaticFXPropDescriptor>::Create,
     ExPropCreatorHelper<RacePirateBoat, StaticFXPropDescriptor>::Create},
    {"CLS_TimeAttackRings", DescriptorCreatorHelper<TimeAttackRingsDescriptor>::Create,
     PropCreatorHelper<TimeAttackRings>::Create},
    {"CLS_FighterPlane", FighterPlane_CreateDescriptor, FighterPlane_Create},
    {"CLS_FighterMinigame", DescriptorCreatorHelper<QEPropDescriptor>::Create, FighterMinigame_Create},
    {"CLS_DropShip", ExDescriptorCreatorHelper<DropShip, DropShipDescriptor>::Create,
     ExPropCreatorHelper<DropShip, DropShipDescriptor>::Create},
    {"CLS_DropShipDataManager", DescriptorCreatorHelper<QEPropDescriptor>::Create,
     PropCreatorHelper<DropShipDataManager>::Create},
    {"CLS_DropShipFragPiece", ExDescriptorCreatorHelper<DropShipFragPiece, GamePropDescriptor>::Create,
     ExPropCreatorHelper<DropShipFragPiece, GamePropDescriptor>::Create},
    {"CLS_CrabMersible", CrabMersible_CreateDescriptor, CrabMersible_Create},
    {"CLS_ParkingBay", ParkingBay_CreateDescriptor, ParkingBay_Create},
    {"CLS_FighterBomb", FighterBomb_CreateDescriptor, FighterBomb_Create},
    {"CLS_DemoEnemy", DemoEnemy_CreateDescriptor, DemoEnemy_Create},
    // The demo's own classes, until the game's props replace them.
    {"CLS_Counter", nullptr, DemoLevel_CreateCounter},
    {"CLS_DemoProp", DemoProp_CreateDescriptor, DemoProp_Create},
    {"CLS_DemoOpalCrate", DemoOpalCrate_CreateDescriptor, DemoOpalCrate_Create},
    {"CLS_DemoGruntThrower", DescriptorCreatorHelper<QEPropDescriptor>::Create, DemoGruntThrower_Create},
    {"CLS_DemoAutosavePoint", DescriptorCreatorHelper<QEPropDescriptor>::Create, DemoAutosavePoint_Create},
    {"CLS_DemoFountain", DescriptorCreatorHelper<QEPropDescriptor>::Create, DemoFountain_Create},
    {"CLS_DemoLeafBush", DescriptorCreatorHelper<QEPropDescriptor>::Create, DemoLeafBush_Create},
    {"CLS_DemoScenery", nullptr, DemoScenery_Create},
    {"CLS_DemoCameraTrigger", TriggerPropDescriptor_Create, DemoCameraTrigger_Create},
    {"CLS_DemoHeroTrigger", TriggerPropDescriptor_Create, DemoHeroTrigger_Create},
    {"CLS_DemoJunctionTrigger", DescriptorCreatorHelper<QEPropDescriptor>::Create, DemoJunctionTrigger_Create},
    {"CLS_DemoLockOnTarget", DemoProp_CreateDescriptor, DemoLockOnTarget_Create},
    {"CLS_DemoUIGallery", DescriptorCreatorHelper<QEPropDescriptor>::Create, DemoUIGallery_Create},
    {"CLS_DemoRockLauncher", ExDescriptorCreatorHelper<DemoRockLauncher, PXPropExDescriptor>::Create,
     ExPropCreatorHelper<DemoRockLauncher, PXPropExDescriptor>::Create},
    {"CLS_DemoMissileLauncher", ExDescriptorCreatorHelper<DemoMissileLauncher, PXPropExDescriptor>::Create,
     ExPropCreatorHelper<DemoMissileLauncher, PXPropExDescriptor>::Create},
    {"CLS_DemoStrafer", ExDescriptorCreatorHelper<DemoStrafer, PXPropExDescriptor>::Create,
     ExPropCreatorHelper<DemoStrafer, PXPropExDescriptor>::Create},
    {"CLS_DemoTurningProp", DemoProp_CreateDescriptor, DemoTurningProp_Create},
    {"CLS_DemoTorch", DemoProp_CreateDescriptor, DemoTorch_Create},
    {"CLS_DemoOmniBall", DemoProp_CreateDescriptor, DemoOmniBall_Create},
    {"CLS_DemoOutlinedArm", DescriptorCreatorHelper<QEPropDescriptor>::Create, DemoOutlinedArm_Create},
    {"CLS_DemoStateTrace", nullptr, DemoStateTrace_Create},
    {"CLS_DemoStrikeCaller", DescriptorCreatorHelper<QEPropDescriptor>::Create, DemoStrikeCaller_Create},
    {"CLS_DemoLiquidEmitter", DescriptorCreatorHelper<QEPropDescriptor>::Create, DemoLiquidEmitter_Create},
    {"CLS_DemoBallStarter", DescriptorCreatorHelper<QEPropDescriptor>::Create, DemoBallStarter_Create},
    {"CLS_DemoSignKnocker", DescriptorCreatorHelper<QEPropDescriptor>::Create, DemoSignKnocker_Create},
    {"CLS_DemoCannonTarget", DemoProp_CreateDescriptor, DemoCannonTarget_Create},
    {"CLS_DemoHookCarrier", DescriptorCreatorHelper<QEPropDescriptor>::Create, DemoHookCarrier_Create},
    {nullptr, nullptr, nullptr},
};

// Counts the rows by walking to the one with the null name, so the end row is not included and the
// result is also that row's index. The rows that BREAKABLE_CREATION_ROWS expands to are counted
// like the others. The walk is repeated on each call, so a loop over the table should keep the
// result instead of calling this in its condition.
int CreationTable_GetRowCount() {
    int n = 0;
    // Only the name is tested. Rows with a null descriptor creator, such as CLS_ZuEffectsProp or
    // CLS_DemoScenery, are therefore counted and do not end the walk. The null-name row has to
    // stay last: without it the loop would read past the array, and a row added after it would not
    // be counted. A name listed twice counts twice.
    while (gCreationTable[n].name) {
        n++;
    }
    // With rows at indexes 0, 1 and 2 and the end row at 3, the loop stops at n = 3 and returns 3.
    // Valid indexes run from 0 to one below the result, and a table holding only the end row would
    // give 0.
    return n;
}

namespace {
// Handed over before anything runs, as the game's entry table is.
const bool sCreationTableInstalled = (ChunkManager::pCreationTable = gCreationTable, true);
} // namespace
