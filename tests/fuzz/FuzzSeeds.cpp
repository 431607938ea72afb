// Writes the seed corpus of every fuzz target, one folder per target under
// OUT (emptied first), in the form each target reads its input:
//
//   fuzzseeds OUT STAGE DISC DATA
//
// STAGE is the build's data-stage folder (the demo data's built files),
// DISC the demo disc, DATA the data sources. Each target gets the demo's own
// files of its kind and fixtures made with the writers of tools/ that reach
// what the demo does not use (other formats, sorted and unsorted tables,
// masks, loops, mip maps ...). A demo file larger than kMaxSeed is replaced
// by a small one of the same shape: mutating megabytes makes every run slow.
#include "FuzzSeeds.h"

#include <algorithm>
#include <cstdio>

#include "tools/ini/IniCompiler.h"
#include "tools/rkv/RkvWriter.h"

std::string gOut;
int gFailures = 0;

void Fail(const std::string& what) {
    fprintf(stderr, "fuzzseeds: %s\n", what.c_str());
    gFailures++;
}

void Put(const std::string& target, const std::string& name, const Bytes& bytes) {
    fs::create_directories(gOut + "/" + target);
    if (!Rkv_WriteFile(gOut + "/" + target + "/" + name, bytes)) {
        Fail("cannot write " + target + "/" + name);
    }
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Read(const fs::path& p) {
    Bytes b;
    if (!Rkv_ReadFile(p.string(), &b)) {
        Fail("cannot read " + p.string());
    }
    return b;
}

std::vector<fs::path> Find(const std::string& dir, const std::string& suffix) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (it->is_regular_file() && name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            out.push_back(it->path());
        }
    }
    std::sort(out.begin(), out.end());
    if (out.empty()) {
        Fail("no " + suffix + " files in " + dir);
    }
    return out;
}

void PutBE16(Bytes* b, size_t v) {
    b->push_back((uint8_t)(v >> 8));
    b->push_back((uint8_t)v);
}

void PutCompiled(const std::string& target, const std::string& name, const std::string& text,
                 const std::string& iniName) {
    Bytes image;
    std::string error;
    if (!Ini_Compile(text, iniName, &image, &error)) {
        Fail(iniName + ": " + error);
    }
    Put(target, name, image);
}

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: fuzzseeds OUT STAGE DISC DATA\n");
        return 2;
    }
    gOut = argv[1];
    std::string stage = argv[2], disc = argv[3], data = argv[4];
    std::error_code ec;
    fs::remove_all(gOut, ec);
    fs::create_directories(gOut);
    ArchiveSeeds(stage, disc);
    TranslationSeeds(data);
    IniSeeds(stage, data);
    GrassSeeds(stage, data);
    WaterSeeds(stage, data);
    WeatherSeeds(stage, data);
    LevelSeeds(stage, data);
    ProgressSeeds(stage, data);
    PathSeeds(data);
    PathPropertySeeds();
    PropertySeeds(data);
    GamePropertySeeds(data);
    CharacterSeeds();
    EnemySeeds();
    HeroSeeds();
    RangSeeds();
    CameraSeeds(data);
    CameraOverrideSeeds();
    TriggerPropSeeds();
    ParticleSeeds();
    EffectSeeds();
    TrailSeeds();
    ImpactSeeds();
    FloorShadowSeeds();
    ControlsSeeds(stage, data);
    UISeeds(stage, data);
    AnimationSeeds(stage);
    AnimScriptSeeds(data);
    ModelSeeds(stage);
    TextureSeeds(stage);
    FontSeeds(stage);
    SoundSeeds(stage);
    SoundEventSeeds(stage);
    MovieSeeds(disc);
    SaveSeeds();
    MemoryCardSeeds();
    TempraSeeds();
    CollisionModelSeeds(stage);
    GamePropSeeds();
    GateSeeds();
    TrapSeeds();
    AirSeeds();
    PlasmaSeeds();
    PlatformSeeds();
    MechanismSeeds();
    MortarCannonSeeds();
    LaserMissileSeeds();
    VolumeSeeds();
    HeroPropsSeeds();
    RailBridgeLiftSeeds();
    CollectableSeeds();
    ShatterableSeeds();
    KnockableSeeds();
    VehicleDescriptorSeeds();
    RaceRouteSeeds();
    RacePropSeeds();
    CutscenePropSeeds();
    ShopSeeds();
    CrateSeeds();
    SplitBossSeeds();
    PlaneBossSeeds();
    CrabBrawlerSeeds();
    MagmaBossSeeds();
    FinalBossSeeds();
    PickupSeeds();
    ObjectiveSeeds();
    CritterFieldSeeds();
    CritterSpeciesSeeds();
    FriendSeeds();
    CompanionSeeds();
    IceSeeds();
    HazardSeeds();
    PickupWarpSeeds();
    BreakableSeeds();
    FighterPlaneSeeds();
    DropShipSeeds();
    CrabSeeds();
    ParkingBaySeeds();
    FighterBombSeeds();
    RescuePropSeeds();
    return gFailures ? 1 : 0;
}
