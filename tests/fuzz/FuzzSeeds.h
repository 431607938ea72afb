// The seed writer's shared helpers and its groups of seeds, one file a
// group (fuzzseeds OUT STAGE DISC DATA; FuzzSeeds.cpp tells the form).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A demo file larger than this is replaced by a small one of its shape.
constexpr size_t kMaxSeed = 64 * 1024;
// The output folder, one folder a target below it.
extern std::string gOut;

// Counts a failure and says it; the writer then exits with 1.
void Fail(const std::string& what);
// Writes OUT/target/name.
void Put(const std::string& target, const std::string& name, const Bytes& bytes);
Bytes Text(const std::string& s);
Bytes Read(const fs::path& p);
// The files below dir (recursively) whose names end in suffix, by name.
std::vector<fs::path> Find(const std::string& dir, const std::string& suffix);
void PutBE16(Bytes* b, size_t v);
// The ini text compiled as the file iniName (the name its errors give),
// written as OUT/target/name.
void PutCompiled(const std::string& target, const std::string& name, const std::string& text,
                 const std::string& iniName);

// FuzzSeedsData.cpp
void ArchiveSeeds(const std::string& stage, const std::string& disc);
void TranslationSeeds(const std::string& data);
void IniSeeds(const std::string& stage, const std::string& data);
void GrassSeeds(const std::string& stage, const std::string& data);
void WaterSeeds(const std::string& stage, const std::string& data);
void WeatherSeeds(const std::string& stage, const std::string& data);
void LevelSeeds(const std::string& stage, const std::string& data);
void ProgressSeeds(const std::string& stage, const std::string& data);
// FuzzSeedsProps.cpp
void FloorShadowSeeds();
void PropertySeeds(const std::string& data);
void GamePropertySeeds(const std::string& data);
void CharacterSeeds();
void FriendSeeds();
void CompanionSeeds();
void EnemySeeds();
void RangSeeds();
void HeroSeeds();
void CameraSeeds(const std::string& data);
void CameraOverrideSeeds();
void TriggerPropSeeds();
void PathSeeds(const std::string& data);
void PathPropertySeeds();
void ParticleSeeds();
void ShatterableSeeds();
void KnockableSeeds();
void VehicleDescriptorSeeds();
void RaceRouteSeeds();
void RacePropSeeds();
void CutscenePropSeeds();
void ShopSeeds();
void IceSeeds();
void HazardSeeds();
void PickupWarpSeeds();
void BreakableSeeds();
// FuzzSeedsMedia.cpp
void EffectSeeds();
void TrailSeeds();
void ImpactSeeds();
void ControlsSeeds(const std::string& stage, const std::string& data);
void UISeeds(const std::string& stage, const std::string& data);
void AnimationSeeds(const std::string& stage);
void AnimScriptSeeds(const std::string& data);
void ModelSeeds(const std::string& stage);
void TextureSeeds(const std::string& stage);
void FontSeeds(const std::string& stage);
void SoundSeeds(const std::string& stage);
void SoundEventSeeds(const std::string& stage);
void MovieSeeds(const std::string& disc);
// FuzzSeedsSaves.cpp
void TempraSeeds();
void SaveSeeds();
void MemoryCardSeeds();
void CollisionModelSeeds(const std::string& stage);
void GamePropSeeds();
void GateSeeds();
void TrapSeeds();
void AirSeeds();
void PlasmaSeeds();
void PlatformSeeds();
void MechanismSeeds();
void LaserMissileSeeds();
void VolumeSeeds();
void HeroPropsSeeds();
void RailBridgeLiftSeeds();
void CollectableSeeds();
void CrateSeeds();
void SplitBossSeeds();
void PlaneBossSeeds();
void CrabBrawlerSeeds();
void MagmaBossSeeds();
void FinalBossSeeds();
void PickupSeeds();
void ObjectiveSeeds();
void FighterPlaneSeeds();
void DropShipSeeds();
void CrabSeeds();
void ParkingBaySeeds();
void FighterBombSeeds();
void RescuePropSeeds();
void CritterFieldSeeds();
void CritterSpeciesSeeds();
void MortarCannonSeeds();
