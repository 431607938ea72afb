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
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/QEMemoryCard.h"
#include "platform/card.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"
#include "tools/anm/AnmWriter.h"
#include "tools/anm/BbiWriter.h"
#include "tools/cgr/CgrWriter.h"
#include "tools/fnt/FntWriter.h"
#include "tools/gsb/GsbWriter.h"
#include "tools/ini/IniCompiler.h"
#include "tools/mcd/McdWriter.h"
#include "tools/tq2/TrackBuilder.h"
#include "tools/mdl/MdlWriter.h"
#include "tools/rkv/RkvWriter.h"
#include "tools/tex/TexWriter.h"
#include "tools/thp/ThpWriter.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

const size_t kMaxSeed = 64 * 1024;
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

// The files below dir (recursively) whose names end in suffix, by name.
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

// ------------------------------------------------------------- archives

uint32_t LE32(const Bytes& b, size_t at) {
    return at + 4 <= b.size() ? (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 |
                                    (uint32_t)b[at + 3] << 24
                              : 0;
}

// The archive again with the same table (names, play order) and each
// entry's data cut to its first bytes: the demo's real table at a size the
// fuzzer can mutate.
bool ShrinkArchive(const Bytes& rkv, Bytes* out) {
    uint32_t count = LE32(rkv, 4);
    size_t names = 128 + (size_t)count * 20;
    if (rkv.size() < 128 || names > rkv.size()) {
        return false;
    }
    std::vector<RkvInputFile> files(count);
    std::vector<std::pair<uint32_t, std::string>> byRank;
    for (uint32_t k = 0; k < count; k++) {
        size_t rec = 128 + (size_t)k * 20;
        size_t name = names + LE32(rkv, rec);
        uint32_t size = LE32(rkv, rec + 8), offset = LE32(rkv, rec + 12);
        if (name >= rkv.size() || !memchr(&rkv[name], 0, rkv.size() - name) || (size_t)offset + size > rkv.size()) {
            return false;
        }
        files[k].name = (const char*)&rkv[name];
        files[k].data.assign(rkv.begin() + offset, rkv.begin() + offset + std::min<uint32_t>(size, 48));
        byRank.emplace_back(LE32(rkv, rec + 4), files[k].name);
    }
    std::sort(byRank.begin(), byRank.end());
    RkvBuildOptions options;
    for (auto& r : byRank) {
        options.order.push_back(r.second);
    }
    std::string error;
    return Rkv_Build(files, options, out, &error);
}

void ArchiveSeeds(const std::string& stage, const std::string& disc) {
    for (const fs::path& p : Find(disc, ".rkv")) {
        Bytes small;
        if (!ShrinkArchive(Read(p), &small)) {
            Fail("cannot read the table of " + p.string());
            continue;
        }
        Put("RkvTableFuzz", p.filename().string(), small);
    }
    for (const fs::path& p : Find(stage, ".bpk")) {
        Put("RkvTableFuzz", p.filename().string(), Read(p));
    }
    // Folders, keys given and left to the writer, a play order, a wider
    // alignment, an empty entry.
    std::vector<RkvInputFile> files(5);
    const char* names[5] = {"Data/a.txt", "data/B.bin", "_first", "zz/deep/name.tex", "empty"};
    for (int i = 0; i < 5; i++) {
        files[(size_t)i].name = names[i];
        files[(size_t)i].data.assign((size_t)(i * 37), (uint8_t)('a' + i));
    }
    files[1].bHasKey = true;
    files[1].key = 0x12345678;
    RkvBuildOptions options;
    options.order = {"zz/deep/name.tex", "_FIRST"};
    std::string error;
    Bytes out;
    if (Rkv_Build(files, options, &out, &error)) {
        Put("RkvTableFuzz", "writer-folders.rkv", out);
    }
    options = RkvBuildOptions();
    options.alignment = 2048;
    files.resize(2);
    if (Rkv_Build(files, options, &out, &error)) {
        Put("RkvTableFuzz", "writer-aligned.rkv", out);
    }
}

// ------------------------------------------------------------- text files

void TranslationSeeds(const std::string& data) {
    for (const fs::path& p : Find(data + "/disc/Data", ".txt")) {
        if (p.filename().string().rfind("Translations.", 0) == 0) {
            Put("TranslationFuzz", p.filename().string(), Read(p));
        }
    }
    // Line ends of every kind, a tag without text, tabs and blanks, a last
    // line without an end, bytes above 127.
    Put("TranslationFuzz", "writer-mixed.txt",
        Text("# comment\r\nTXT_A\tfirst\r\nTXT_B second\nTXT_C\t\r\n\r\nTXT_D\t\xE9t\xE9\rTXT_E  last"));
}

const char kIniFixture[] = "// every construct of the dialect\n"
                           "top = 1 2.5 -3 #255 \"a b\"\n"
                           "[First] pool 3\n"
                           "field = a {\n"
                           "    sub = 1\n"
                           "    deeper {\n"
                           "        x = \"q\"\n"
                           "    }\n"
                           "}\n"
                           "@GC:P2 masked = x\n"
                           "@XB skipped = y\n"
                           "= w1 w2\n"
                           "=\n"
                           "* PXModel = name with blanks\n"
                           "[Second]\n"
                           "vec = 1 2 3 4\n"
                           "flag = true\n"
                           "[First]\n"
                           "again = 1\n";

void IniSeeds(const std::string& stage, const std::string& data) {
    for (const fs::path& p : Find(stage, ".bni")) {
        Put("QEIniFuzz", p.filename().string(), Read(p));
    }
    std::vector<fs::path> sources = Find(data + "/level", ".lv3");
    for (const fs::path& p : Find(data + "/level", ".ini")) {
        sources.push_back(p);
    }
    for (const fs::path& p : Find(data + "/anims", ".bad")) {
        sources.push_back(p);
    }
    for (const fs::path& p : sources) {
        Bytes text = Read(p);
        text.insert(text.begin(), '#');
        Put("QEIniFuzz", p.filename().string() + ".txt", text);
    }
    Bytes image;
    std::string error;
    if (!Ini_Compile(kIniFixture, "fixture.ini", &image, &error)) {
        Fail("fixture.ini: " + error);
    }
    Put("QEIniFuzz", "writer-fixture.bni", image);
    Put("QEIniFuzz", "writer-fixture.txt", Text(std::string("#") + kIniFixture));
}

// ------------------------------------------------------------- grass types

const char kGrassFixture[] = "// every field of grass_types.ini\n"
                             "[meadow]\n"
                             "model = Tuft\noverlay = flowers\nseed = 3\nDistribution = 3 1\n"
                             "minColorSub = 0.5 1 0.2 1\nmaxColorSub = 1 1.5 0.5 1\nmovementSub = 2 0\n"
                             "highDetailRadius = 0.03\nmaxVisibleRadius = 0.08\ndensity = 4\nclumpSize = 20\n"
                             "minScale = 0.5\nmaxScale = 1.5\nminRotation = -30\nmaxRotation = 200\n"
                             "minColor = 0.5 0.5 0.5\nmaxColor = 2.5 1 1\nmovement = 0.2\nanimSpeed = 3\n"
                             "animSpeedRange = 1\nupVector = 0.2 1 0 0.5\npushAwayScale = 2\nvisibilityScale = 2\n"
                             "color0 = 1 0 0\ncolor15 = 0 1 0\ncolor16 = 1 1 1\n"
                             "[flowers]\n"
                             "COPY = meadow\nmodel = Flower\nnormalFacing = true\ndensity = 1\nupVector = 2\n"
                             "[late]\ncopy = later\n[later]\nmodel = Tuft\n";

void GrassSeeds(const std::string& stage, const std::string& data) {
    for (const fs::path& p : Find(stage, "grass_types.ini.bni")) {
        Put("GrassTypesFuzz", p.filename().string(), Read(p));
    }
    Bytes text = Read(data + "/ini/grass_types.ini");
    text.insert(text.begin(), '#');
    Put("GrassTypesFuzz", "grass_types.ini.txt", text);
    Put("GrassTypesFuzz", "writer-fields.txt", Text(std::string("#") + kGrassFixture));
}

// ------------------------------------------------------------- water

const char kWaterFixture[] = "// every key of water.ini\n"
                             "[brook]\n"
                             "baseColor = 0.1 0.2 0.3\nwaterRed = 0.5\nwaterGreen = 0.5\nwaterBlue = 0.5\n"
                             "waterAlpha = 0.5\nreflectionVariance = 0.7\nreflectionBrightness = 0.4\n"
                             "useSkyMap = sky\nscreenSpaceSkyMap = 1\nskymapScrollSpeed = 0.3\n"
                             "directionality = 0.5\ngravity = 9\noverallWaveHeight = 0.01\npatchWidth = 3\n"
                             "randomSeed = 7\nsmoothness = 0.1\nwaterDepth = 2\nwindAngle = 40\nwindSpeed = 6\n"
                             "specularLight = 1 1 1\nspecularRed = 1\nspecularGreen = 1\nspecularBlue = 1\n"
                             "specularScale = 2\nspecularPower = 2\nspecularVariance = 0.4\nsubTractiveBase = 0\n"
                             "reflectionWobbleUSpeed = 1\nreflectionWobbleVSpeed = 1\nreflectionWobbleHoriz = 1\n"
                             "reflectionWobbleVert = 1\nreflectionWobbleSpeed = 1\ncaptureAlpha = 0.5\n"
                             "reflectionOffset = 0.1\n"
                             "[pond]\nspecularPower = 40\n"
                             "[ocean]\nuseSkyMap = sky\nWave1XFrequency = 3\nWave1ZFrequency = 3\n"
                             "SmallestWaveLength = 0.1\nLargestWaveLength = 0.5\nFadeOff = 0.3\nWaveHeight = 0.01\n"
                             "heightScaler = 2\ndeadDistance = 10\nEnabled = 1\nWobbleAmount = 0.2\n"
                             "[OCEAN_SEA]\nWaveHeight = 1\n";

void WaterSeeds(const std::string& stage, const std::string& data) {
    for (const fs::path& p : Find(stage, "water.ini.bni")) {
        Put("WaterIniFuzz", p.filename().string(), Read(p));
    }
    Bytes text = Read(data + "/ini/water.ini");
    text.insert(text.begin(), '#');
    Put("WaterIniFuzz", "water.ini.txt", text);
    Put("WaterIniFuzz", "writer-keys.txt", Text(std::string("#") + kWaterFixture));
}

// ------------------------------------------------------------- level records

// Every key of the records, the links and aliases across levels, overlays
// with and without sub-lines, and the refusals' limits just met.
const char kLevelsFixture[] =
    "global {\n  terrainMaxDrawDist = 5000\n  maxParticles = 100\n  minFadingPropAlpha = 0.3\n"
    "  bShowCheatButtons = true\n  bShowPosButton = on\n  bShowCutscenes = true\n  enemyHitpointsScale = 2\n"
    "  defaultSaveLevel = A\n  availableFrameTime = 1.5\n  mipBias = -0.5\n  sounds.count.global = 500\n"
    "  sounds.count.environment = 8\n  sounds.count.cutscene = 8\n  sounds.size.total = default\n"
    "  sounds.size.global = 1.5 MB\n  sounds.size.environment = 64 kb\n  sounds.size.cutscene = 100 bytes\n"
    "  sounds.size.stringCache = 12 furlongs\n  sounds.masterMusicVolume_GC = 0.5\n"
    "  sounds.masterSoundFXVolume = 0.7\n  sounds.musicMultiplierForCutscene_GC = 0.5\n"
    "  sounds.maxSndDistForMultiPlayerRace = 900\n  chunks.size.global = 1 mb\n"
    "  chunks.size.environment = 1 mb\n  chunks.size.cutscene = default\n  chunks.size.level = 4 mb\n"
    "  lights.col0 = 1 0 0 1\n  lights.dir2 = 0 -1 0\n  lights.ambient = 0.2 0.2 0.2\n  clipPlanes = 1 900\n}\n"
    "level A {\n  category = main\n  titleId = 7\n  bossCameo = boss\n  levelMap = map\n"
    "  bShowInLevelMenu = true\n  bBossLevel = 1\n  bHubLevel = on\n  bStartLevel = true\n  bLockedOut = 0\n"
    "  bRaceLevel = 0\n  bDadadaLevel = 0\n  bOverWorldLevel = 1\n  bCreditsLevel = 0\n"
    "  bUpdateAvailMissions = 0\n  bEnemiesPullCameraOut = 0\n  bAllowExitLevel = 0\n  bArena = 1\n"
    "  chunkCount = 4\n  saveLevel = A\n  levelMusicDelayTime = 1\n  levelMusicPrevFadeOutTime = 0\n"
    "  bHasRaceMap = 1\n  raceMapScaleX = 2\n  raceMapScaleZ = 2\n  raceMapOffsetY = 1\n"
    "  raceMapOffsetX = 1\n  raceMapYaw = 90\n  fogCol = 0.5 0.5 0.5 1\n  nearPlane = 10\n"
    "  fogFarPlane = 20\n  windDir = 1 0 0\n  propDistMult = 0.5\n  startChunk = a1\n"
    "  startChunks = a2 b1 b2 a1 a2\n  envChunk = a_env\n"
    "  chunk a1 {\n    link = a2\n    camLock = horizontal\n    overlay = a1_ground 0 {\n      fogCol = alpha\n"
    "      fogPlanes = 1 2\n      clipPlanes = 3 4\n    }\n    overlay = a1_rim 1\n"
    "    overlay_x = a1_x 2 {\n      fogCol = 1 1 1 1\n    }\n  }\n"
    "  terrainMaxDrawDist = 300\n  fogPlanes = 30 40\n"
    "  chunk a2 {\n    alias = b1\n    offset = 5 0 5\n    music = tune\n    bDontPlayMusic = 1\n"
    "    sfxLimit = 4\n    msgMemSize = 8192\n    saveLevel = A\n    bHasCarts = 1\n    camLock = sideways\n"
    "    overlay = a2_ground 0 {\n      fogCol = 0 1 0 1\n    }\n  }\n"
    "  chunk a_env {\n    envDome = dome\n    envDomeWater = dome_water\n    camLock = all\n  }\n}\n"
    "@P2 level Hidden {\n  chunk h1\n}\n"
    "level B {\n  chunkCount = 1\n  chunk b1 {\n    alias = a1\n  }\n  chunk b2 {\n    alias = A1\n"
    "    link = b1\n  }\n}\n";

void LevelSeeds(const std::string& stage, const std::string& data) {
    for (const fs::path& p : Find(stage, "levels.ini.bni")) {
        Put("LevelRecordsFuzz", p.filename().string(), Read(p));
    }
    Bytes text = Read(data + "/level/levels.ini");
    text.insert(text.begin(), '#');
    Put("LevelRecordsFuzz", "levels.ini.txt", text);
    Put("LevelRecordsFuzz", "writer-keys.txt", Text(std::string("#") + kLevelsFixture));
    Put("LevelRecordsFuzz", "writer-loop.txt",
        Text("#level L {\n  chunk a {\n    link = b\n  }\n  chunk b {\n    link = a\n  }\n}\n"));
}

// ------------------------------------------------------------- progress data

// Every key of the three object kinds, preconditions with and without
// "numNeeded", a shop's items, text-box blocks, numbers past 99 and ids of
// no object.
const char kMissionFixture[] =
    "missionData {\n  missions {\n"
    "    mission {\n      id = M52\n      status = 1\n      titleID = 3\n      descID = 4\n"
    "      type = rescue elective race allowRetry excludeFromCalc untimedOnRetry saveActiveAlways\n"
    "      cutscenes = zovuzeIntro zovuzeReminder firstPassIntro firstPassRecap firstPassSuccess\n"
    "      rewardID = i1\n      rewardFirstPass = 100\n      rewardRetry = 10\n      priority = 2\n"
    "      timeLimit = 60\n      OtherWinCondition = 5\n      bestTime = 30\n"
    "      failureParams {\n        heading = 1\n        body = 2\n        action = 3\n        characterAvatar = a\n        responseType = 2\n        musicTrack = m\n      }\n"
    "      briefingParams {\n        heading = 4\n      }\n"
    "      secondaryParams {\n        body = 5\n      }\n"
    "      preconPrimary {\n        id = i1\n        id = s1\n        id = m7\n        numNeeded = 2\n      }\n"
    "      preconSecondary {\n        id = i2\n      }\n    }\n"
    "    mission {\n      id = m123456\n      type = none rescue\n"
    "      cutscenes = replayIntro replaySuccess replayFailure firstPassFailure completed none zovuzeReminder\n"
    "      rewardID = i999\n    }\n"
    "  }\n  items {\n"
    "    item {\n      id = i1\n      cost = 100\n      numPurchased = 1\n      maxNumPurchased = -1\n"
    "      additionalCostMultiplier = 1.5\n    }\n"
    "    item {\n      id = i2\n      preconSecondary {\n        id = m52\n      }\n    }\n"
    "  }\n  shops {\n"
    "    shop {\n      id = s1\n      items {\n        id = i1\n        id = i2\n        id = i3\n      }\n    }\n"
    "  }\n  activeMissionID = m52\n}\n";

// Every trigger block: a sphere's block and direct keys, a rotated box, a
// polygon's corners, and a "Trigger" block of spheres and boxes.
const char kTriggerFixture[] =
    "pos = 1 2 3\n"
    "targetID = 0\n"
    "radius = 4\n"
    "bUseTrigger = true\n"
    "sphere {\n  radius = 3\n  pos = 0 0 2\n  bUseTrigger = true\n}\n"
    "box {\n  pos = 0 0 1\n  pitch = 10\n  yaw = 45\n  width = 4\n  height = 3\n  depth = 2\n"
    "  rot = 0 90 0\n  scale = 2 2 2\n  bUseTrigger = true\n}\n"
    "waypoints {\n  waypoint = 0 0 0\n  waypoint = 4 0 0\n  waypoint = 4 2 4\n  waypoint = 0 0 4\n}\n"
    "Trigger {\n  sphere {\n    radius = 1\n  }\n  box {\n    scale = 2 2 2\n  }\n"
    "  box {\n    pos = 0 0 3\n    yaw = 180\n  }\n}\n";

// Every flag name, levels that replace each other, an incompatible flag,
// a collector past six slots and one without a basic ability.
const char kStoneFixture[] =
    "stones {\n"
    "  ability {\n    itemID = i1\n    flags = fire ice air earth chrono lash warp level2 level5 rare\n"
    "    incompatibleFlags = ultra multiTarget\n    colour = 1 0 0 1\n  }\n"
    "  ability {\n    itemID = i2\n    flags = distance speed magnet shadow control dualThrow underWater\n"
    "    flags = level4 veryCommon common uncommon veryRare elite uberElite\n  }\n"
    "  ability {\n    itemID = i3\n    flags = none fire level7\n    incompatibleFlags = fire\n  }\n"
    "}\n"
    "collectors {\n"
    "  collector Belt {\n    basicAbility = i1\n    numSlots = 3\n    nameID = 7\n    type = rang\n  }\n"
    "  collector Mech {\n    numSlots = 40\n    type = dadada level2\n  }\n"
    "  collector Empty {\n    numSlots = -3\n  }\n"
    "}\n";

// Two Defaults blocks, a track without keys, a repeated name, stings with
// a negative and a zero time, keys given twice, and more tracks than the
// queue holds.
const char kMusicFixture[] =
    "Defaults {\n  Volume = 70\n  fileName = music_default\n}\n"
    "Empty {\n}\n"
    "Twice {\n  fileName = music_a\n  fileName = music_b\n  trackFullName = \"a b\"\n}\n"
    "twice {\n  priority = -4\n}\n"
    "Neg {\n  musicType = Sting\n  stingMusicTime = -1\n  bPlayGameMusicAfterSting = true\n}\n"
    "Zero {\n  musicType = Sting\n  priority = 9\n  duckDuringCutscene = true\n}\n"
    "Defaults {\n  fadeOutTime = 2\n}\n"
    "T1 {\n}\nT2 {\n}\nT3 {\n}\nT4 {\n}\nT5 {\n}\nT6 {\n}\nT7 {\n}\nT8 {\n}\nT9 {\n}\n";

void ProgressSeeds(const std::string& stage, const std::string& data) {
    for (const fs::path& p : Find(stage, "Global.music.bni")) {
        Put("MusicFuzz", p.filename().string(), Read(p));
    }
    Bytes music = Read(data + "/ini/Global.music");
    music.insert(music.begin(), '#');
    Put("MusicFuzz", "Global.music.txt", music);
    Put("MusicFuzz", "writer-keys.txt", Text(std::string("#") + kMusicFixture));
    for (const fs::path& p : Find(stage, "mission.ini.bni")) {
        Put("MissionIniFuzz", p.filename().string(), Read(p));
    }
    Bytes text = Read(data + "/ini/mission.ini");
    text.insert(text.begin(), '#');
    Put("MissionIniFuzz", "mission.ini.txt", text);
    Put("MissionIniFuzz", "writer-keys.txt", Text(std::string("#") + kMissionFixture));
    Put("StoneIniFuzz", "writer-keys.txt", Text(std::string("#") + kStoneFixture));
    // The message box's block, named and as plain keys, and a name past its
    // field.
    Put("ControlTextParametersFuzz", "writer-keys.txt",
        Text("#owner {\n  controlTextParameters {\n    heading = 4\n    body = 5\n    action = 6\n"
             "    characterAvatar = FE_999_Icon_Doduz\n    responseType = 2\n    musicTrack = m\n"
             "    bPlayGameMusicOnExit = false\n    bShowAction = false\n  }\n}\n"
             "briefingParams {\n  body = 1\n  musicTrack = a_track_name_that_runs_well_past_thirty_one\n}\n"
             "heading = 2\ncharacterAvatar = a_material_name_that_runs_past_its_field\n"));
    // Event messages: a single event, a list, script blocks 0, 2 and 5 with
    // a "none" event, and blocks that start past byte 255 of their table.
    std::string events = "onStart {\n  e {\n    message = FunctionOn\n    targetID = 1\n  }\n}\n"
                         "onSuccess {\n  e {\n    message = Spawn\n    targetID = 2\n  }\n"
                         "  e {\n    message = FunctionOff\n    targetID = 3\n  }\n}\n"
                         "Message {\n  Message0 {\n    message = FunctionOn\n    targetID = 1\n  }\n"
                         "  Message2 {\n    message = none\n  }\n"
                         "  Message2 {\n    message = Spawn\n    targetID = 2\n  }\n"
                         "  Message5 {\n    message = FunctionOff\n    targetID = 3\n  }\n}\n";
    std::string far = "Message {\n";
    for (int i = 0; i < 33; i++) {
        far += "  Message0 {\n    message = Spawn\n    targetID = 1\n  }\n";
    }
    far += "  Message1 {\n    message = Spawn\n    targetID = 2\n  }\n}\n";
    Put("EventMessageFuzz", "forms.txt", Text("#" + events));
    Put("EventMessageFuzz", "far-blocks.txt", Text("#" + far));
    Put("TriggerFuzz", "writer-keys.txt", Text(std::string("#") + kTriggerFixture));
    // A turned light box with its colour, and one with a short colour line
    // and a flat box.
    Put("LightPropFuzz", "box.txt",
        Text("#box {\n  pos = 1 2 3\n  yaw = 90\n  width = 4\n  height = 2\n  depth = 6\n}\n"
             "color = 1 0.5 0.25\n"));
    Put("LightPropFuzz", "short-colour.txt",
        Text("#box {\n  scale = 2 0 2\n  rot = 10 20 30\n  bUseTrigger = false\n}\ncolor = 1 0.5\n"));
    // Save images: an odd first byte pads to the image length. A header with
    // every field set, a damaged one, and one of the wrong length.
    Bytes header(1 + 240 + 144, 0);
    header[0] = 1;
    for (int i = 0; i < 240; i++) {
        header[1 + i] = (uint8_t)(i * 7);
    }
    memcpy(&header[1 + 240], "a", 2);
    memcpy(&header[1 + 240 + 108], "b", 2);
    Put("SaveImageFuzz", "writer-header", header);
    Bytes damaged(1 + 1024, 0xFF);
    damaged[0] = 1;
    Put("SaveImageFuzz", "writer-damaged", damaged);
    Put("SaveImageFuzz", "writer-short", Bytes(300, 0));
}

// ------------------------------------------------------------- paths

// Both waypoint forms, plain and spline segments, a junction, a loop, a
// closing node, lines beyond the single-line buffer and out-of-range types.
const char* const kFloorShadowFixture = "[prop_dropshadow] {\n"
                                        "Material = blob\n"
                                        "listSize = 4\n"
                                        "unitSize = 0.5\n"
                                        "ShadowColour = 0.1 0.1 0.2 0.8\n"
                                        "=\n"
                                        "pos = 0 1 0\n"
                                        "=\n"
                                        "ID = 3\n"
                                        "}\n"
                                        "[prop_critterfield] {\n"
                                        "bSampleGround = true\n"
                                        "bSampleGroundNormal = true\n"
                                        "bSampleGroundColour = false\n"
                                        "bSampleGroundMaterialID = true\n"
                                        "bSamplingIgnoreStaticCollision = false\n"
                                        "bSamplingIgnoreDynamicCollision = false\n"
                                        "samplingIgnoreMaterials = 4\n"
                                        "=\n"
                                        "pos = 100 0 50\n"
                                        "scale = 1000 200 600\n"
                                        "gridLength = 75\n"
                                        "=\n"
                                        "pos = 0 0 0\n"
                                        "rot = 0 0.5 0\n"
                                        "scale = 30 10 30\n"
                                        "}\n";

void FloorShadowSeeds() {
    Put("FloorShadowFuzz", "fixture.txt", Text(std::string("#") + kFloorShadowFixture));
    Put("FloorShadowFuzz", "odd-values.txt",
        Text("#[shadow] {\nlistSize = -7\nunitSize = 0\n=\n}\n[floor] {\nbSampleGround = 1\n=\n"
             "scale = 1e9 1 1e9\ngridLength = 0\n=\nscale = -5 1 -5\ngridLength = 1e-20\n}\n"));
    Bytes image;
    std::string error;
    if (!Ini_Compile(kFloorShadowFixture, "fuzz.ini", &image, &error)) {
        Fail("floor and shadow fixture: " + error);
    }
    Put("FloorShadowFuzz", "fixture.bni", image);
}

const char* const kPathFixture = "[prop_path] {\n"
                                 "type = 0\n"
                                 "waypoint = 0 0 0\n"
                                 "waypoint = 50 0 0\n"
                                 "=\n"
                                 "type = 0\n"
                                 "waypoints {\n"
                                 "  waypoint = 60 0 0\n"
                                 "  junk = 3\n"
                                 "  waypoint = 60 0 90\n"
                                 "}\n"
                                 "=\n"
                                 "type = 31\n"
                                 "waypoint = 1 2 3\n"
                                 "waypoint = 4 5 6\n"
                                 "}\n"
                                 "[prop_splinepath_loop] {\n"
                                 "type = 0\n"
                                 "waypoints {\n"
                                 "  waypoint = 0 0 0\n"
                                 "  waypoint = 200 0 0\n"
                                 "  waypoint = 200 0 200\n"
                                 "}\n"
                                 "=\n"
                                 "type = 0\n"
                                 "waypoint = 0 5 0\n"
                                 "waypoint = 0 5 0\n"
                                 "waypoint = 300 5 0\n"
                                 "waypoint = 40 5 30\n"
                                 "}\n";

// Property-prop descriptors that cross-reference each other, with
// placements in their blocks.
const char* const kPropertyFixture = "[prop_a] {\n"
                                     "pos = 1 2 3\n"
                                     "offset = 4 5 6\n"
                                     "}\n"
                                     "*PXPosition = offset\n"
                                     "*PXMatrix = m\n"
                                     "*PXRefPoint = tip {\n"
                                     "  model = defaultModel\n"
                                     "}\n"
                                     "*PXScript = s {\n"
                                     "  script {\n"
                                     "    alias = activate\n"
                                     "    open = Play\n"
                                     "    missing = x\n"
                                     "  }\n"
                                     "}\n"
                                     "*PXAnim = open {\n"
                                     "  tweenTime = 0.2\n"
                                     "}\n"
                                     "*PXAnimEvent = step {\n"
                                     "  script = s Trigger\n"
                                     "}\n"
                                     "*PXMaterialAlias = alias {\n"
                                     "  modelMaterial = a\n"
                                     "  aliasMaterial = b\n"
                                     "}\n"
                                     "[prop_b] {\n"
                                     "collide = false\n"
                                     "}\n"
                                     "*NoSuchClass = x\n"
                                     "*PXMatrixRef = r\n"
                                     "bUseGroundColor = false\n";

void PropertySeeds(const std::string& data) {
    Put("PropertyPropFuzz", "fixture.txt", Text(std::string("#") + kPropertyFixture));
    // The demo's descriptors: property props declared as level data has them.
    Bytes demo = Read(data + "/level/demoprops.ini");
    demo.insert(demo.begin(), '#');
    Put("PropertyPropFuzz", "demoprops.txt", demo);
    Bytes image;
    std::string error;
    if (!Ini_Compile(kPropertyFixture, "props.ini", &image, &error)) {
        Fail("props.ini: " + error);
    }
    Put("PropertyPropFuzz", "fixture.bni", image);
}

// The game's property classes, each with its keys, a placement per class
// that reads per-prop keys, and a phrase descriptor's prefixed keys.
const char* const kGamePropertyFixture = "[prop_game] {\n"
                                         "lightRegionID = 2\n"
                                         "spawnAmount = 3\n"
                                         "ev = Enable 4\n"
                                         "hit {\n"
                                         "  onBoomerangHit = Enable 5\n"
                                         "  rangType1 {\n"
                                         "    ability = fire\n"
                                         "    level = 2\n"
                                         "  }\n"
                                         "}\n"
                                         "}\n"
                                         "*MessageHandler = h {\n  message = Enable\n}\n"
                                         "*Timer = t {\n  interval = 2\n  minInterval = 1\n  maxInterval = 5\n"
                                         "  bActive = true\n}\n"
                                         "*CameraShake = cs {\n  range = 100\n  shake = 2\n  vibrate = 0.5\n"
                                         "  timeLength = 3\n}\n"
                                         "*EventMessage = ev\n"
                                         "*MessageBroadcaster = mb {\n  MessageMask = 0\n  Radius = 50\n"
                                         "  MessageID = Enable\n}\n"
                                         "*AttackRequest = ar {\n  Radius = 80\n  Priority = 2\n"
                                         "  AttackAreaType = 1\n  UseXAxis = true\n  LengthOfLine = 300\n}\n"
                                         "*PhrasePlayer = voice {\n  Mask = PH%02d_%s_%s\n  ActorCode = rivu\n"
                                         "  Count = 3\n  playRandom = false\n  BaseIndex = 1\n}\n"
                                         "*Anim = anim {\n  AnimNames {\n    idle = 3\n    look = 1\n  }\n}\n"
                                         "*CollisionSphere = sphere {\n  CollisionRadius = 20\n  YOffset = 5\n"
                                         "  MaterialID = 1\n}\n"
                                         "*RangVisibility = vis {\n  set {\n    rangType = fire\n"
                                         "    bFirstPerson = false\n  }\n}\n"
                                         "*RangHitHandler = rh {\n  rangType = fire\n}\n"
                                         "*RangHitInstance = hit\n"
                                         "*BonusSpawner = bonus {\n  spawnType = 1\n  spawnAmount = 2\n"
                                         "  spawnBehaviour = 1\n}\n"
                                         "*AmbientSoundEx = amb {\n  pitchUpper = 1.5\n  pitchLower = 0.5\n"
                                         "  volumeAdjustTime = 0\n}\n"
                                         "*MapDot = dot {\n  colour = 1 0 0 1\n  bAddLast = true\n"
                                         "  upperUV = 0 0\n  lowerUV = 1 1\n}\n"
                                         "*GameLight = light {\n  color = 1 0.5 0\n  radius = 200\n}\n"
                                         "*GameLight2 = light2\n"
                                         "*PositionalParticleEmitter = burst\n"
                                         "*PosOscilate = bob {\n  sinVec = 0 10 0\n  cosVec = 0 0 0\n"
                                         "  speed = 2\n}\n"
                                         "*Shadow = shadow {\n  projectedDistanceDown = 300\n}\n"
                                         "voice.mask = VOX_%d_%s\n"
                                         "voice.count = 2\n";

void GamePropertySeeds(const std::string& data) {
    Put("GamePropertyFuzz", "fixture.txt", Text(std::string("#") + kGamePropertyFixture));
    Bytes demo = Read(data + "/level/demoprops.ini");
    demo.insert(demo.begin(), '#');
    Put("GamePropertyFuzz", "demoprops.txt", demo);
    Bytes image;
    std::string error;
    if (!Ini_Compile(kGamePropertyFixture, "gameprops.ini", &image, &error)) {
        Fail("gameprops.ini: " + error);
    }
    Put("GamePropertyFuzz", "fixture.bni", image);
}

// Character types: every key of the character descriptor on the fixture
// model (a rag-doll type with its nodes, a body-node shadow radius), and a
// type of malformed values and flag words.
const char* const kCharacterFixture = "[wolf]\n"
                                      "Model = wolf\n"
                                      "Type = dynamic\n"
                                      "charaColRadius = 0\n"
                                      "charaColOffsetY = 35\n"
                                      "defaultRotSpeedLinear = 90\n"
                                      "defaultRotSpeedSmooth = 4\n"
                                      "bNoRayCollideShadow = true\n"
                                      "bEnableDropShadow = true\n"
                                      "bShadowOnDynamicProp = false\n"
                                      "bFindGroundColour = true\n"
                                      "bStoreGroundColourResult = false\n"
                                      "bChronorangable = false\n"
                                      "numOpals = 3\n"
                                      "maxOpalsToSpawn = 6\n"
                                      "bSndFunctionOnOff = true\n"
                                      "bDrawShadowInUpdate = true\n"
                                      "bFreezable = false\n"
                                      "movementGravity = -1200\n"
                                      "characterPrefix = wolf\n"
                                      "searchMask = Enemy Knockable\n"
                                      "CharacterFlags = ragdoll glueToGround broadcastAttack-\n"
                                      "AttackPriority = 2\n"
                                      "ghostColour = 0.5 0.5 1 0.8\n"
                                      "CollisionBodyNode = body\n"
                                      "bUseAdditiveShadow = true\n"
                                      "[fox]\n"
                                      "Model = wolf\n"
                                      "characterPrefix = a_prefix_longer_than_any_node_name_of_any_model_at_all_x\n"
                                      "CharacterFlags = RAGDOLL flying - glueToGround--\n"
                                      "ghostColour = 1 0\n"
                                      "charaColRadius\n"
                                      "CollisionBodyNode = tail\n"
                                      "[plain]\n"
                                      "CharacterFlags = broadcastAttack\n";

void CharacterSeeds() {
    Put("CharacterDescriptorFuzz", "fixture.txt", Text(std::string("#") + kCharacterFixture));
    Bytes image;
    std::string error;
    if (!Ini_Compile(kCharacterFixture, "global.model", &image, &error)) {
        Fail("global.model: " + error);
    }
    Put("CharacterDescriptorFuzz", "fixture.bni", image);
    // A type whose section carries one character's placement.
    Put("CharacterDescriptorFuzz", "placement.txt",
        Text("#[wolf] {\n  pos = 10 0 -50\n  rot = 0 1 0\n  bTempraAnimate = true\n  missionID = m7\n"
             "  platformID = 12\n  bDrawDuringCutscenes = true\n  bCollideOn = false\n}\n"
             "Model = wolf\nCharacterFlags = glueToGround ragdoll broadcastAttack\nbNoRayCollideShadow = false\n"
             "bUseGroundColor = true\nbFindGroundColour = true\n"));
}

// Hero types: every key of the hero descriptor on the fixture model (a
// head the skeleton has), one naming a head it lacks, one without a
// skeleton, a third type (never registered) and malformed values; two
// carry a hero's placement.
const char* const kHeroFixture = "[Zu] {\n  pos = 300 0 -200\n  rot = 0 1.5707964 0\n  cameraIndex = 0\n}\n"
                                 "Model = hero\n"
                                 "Type = global prelit-\n"
                                 "CollectionHeight = 60\nCollectionRadius = 90\nCollectionBroadcastRadius = 250\n"
                                 "CollectionFieldStrength = 2\nAttackMsgBroadcastRadius = 1200\n"
                                 "headSubObjectName = head\nheadTurnSmooth = 4\nbiteRange = 320\nbiteScope = 1.2\n"
                                 "rangRange = 900\nrangScope = 0.7\nlookRange = 700\nlookScope = 1.1\n"
                                 "maxTargetHeightDiff = 250\nCloseCombatRange = 600\n"
                                 "[Zu2] {\n  pos = 1e30 -1e30 -0\n  rot = 1 2\n  cameraIndex = -1\n}\n"
                                 "Model = hero\nheadSubObjectName = a_head_name_longer_than_the_thirty_two_bytes_kept\n"
                                 "biteScope = -7\nlookScope\n"
                                 "[plain]\nModel = plain\nheadSubObjectName = head\n"
                                 "[third]\nModel = hero\n";

// Player hero types: every key (cloth sub-lines, two paw ids the mission
// table has, a gauntlet id), then empty and missing prefixes, an empty and
// a repeated boomerang list, malformed ids, a cloth field without
// sub-lines and a shield model naming no file.
const char* const kZuFixture = "[Zu] {\n  pos = 0 0 0\n}\n"
                               "Model = hero\nnodePrefix = zu_\nsubObjectPrefix = zu_\nrefPtPrefix = r_zu_\n"
                               "breakAndTurnTimer = 3\nbattleHudDisplayTime = 5\nwarpShieldModel = plain\n"
                               "gauntletItemID = i1\n*PXCloth {\n  clothSubObject = zu_cape\n  gravity = 0.5\n  iterations = -3\n}\n"
                               "rangNames = wooden flame frosty\nhealthPawItemIDs = A12 b7\n"
                               "[Zu2]\nModel = hero\nnodePrefix =\nsubObjectPrefix = "
                               "a_prefix_longer_than_the_thirty_two_bytes_kept\n"
                               "rangNames\nrangNames = one\nrangNames = two three\nhealthPawItemIDs = 7 ?\n"
                               "gauntletItemID = zz99999999999\n*PXCloth\nwarpShieldModel = nothing\n"
                               "[zu3]\nModel = plain\nhealthPawItemIDs = a12\nwarpShieldModel\n";

// Boomerang kinds: every key, the clamped values, a kind of a collector of
// the target's stone file and one with an item; the sounds: every key,
// unknown words, four variants and a record without "pitch".
const char* const kRangKindFixture = "[Rang_Fire]\nrange = 1500\nspeed = 1000\nammoCount = 2\nitemID = i1\n"
                                     "trailMatName = RANGTRAIL_02\ndeathTime = 2\nsndThrowFadeInTime = 0.1\n"
                                     "sndThrowFadeOutTime = 0.4\nmaxControllableHeight = 150\naeoRadius = 200\n"
                                     "aeoSpeed = 300\nbCollideAgainstHero = true\n"
                                     "[Rang_Many]\nammoCount = 9\nspeed = 0\n[Rang_Aqua]\nammoCount = -1\n"
                                     "itemID = zz\n[Rang_Lash]\nrange = 10\n[Rang_None]\n";
const char* const kRangSoundsFixture =
    "rangSound {\n  type = throw\n  ability = none\n  priority = normal\n  soundName = a b c d\n"
    "  pitch = 1 1.5 2 2.5\n}\n"
    "rangSound {\n  type = hit\n  ability = fire ice\n  priority = lowerThanVeryLow\n"
    "  additionalSound = x y\n}\n"
    "rangSound {\n  type = nonsense\n  priority = loudest\n  ability = dualThrow\n  unknown = 1\n}\n"
    "other {\n  type = hit\n}\n";

void RangSeeds() {
    for (const auto& [target, name, text] :
         {std::tuple<const char*, const char*, const char*>{"BoomerangDescriptorFuzz", "global.model", kRangKindFixture},
          std::tuple<const char*, const char*, const char*>{"RangSoundsFuzz", "rangsounds.ini",
                                                            kRangSoundsFixture}}) {
        Put(target, "writer-keys.txt", Text(std::string("#") + text));
        Bytes image;
        std::string error;
        if (!Ini_Compile(text, name, &image, &error)) {
            Fail(std::string(name) + ": " + error);
        }
        Put(target, "writer-keys.bni", image);
    }
}

void HeroSeeds() {
    for (const auto& [name, text] : {std::pair<std::string, const char*>{"fixture", kHeroFixture},
                                     std::pair<std::string, const char*>{"zu", kZuFixture}}) {
        Put("HeroDescriptorFuzz", name + ".txt", Text(std::string("#") + text));
        Bytes image;
        std::string error;
        if (!Ini_Compile(text, "global.model", &image, &error)) {
            Fail("global.model: " + error);
        }
        Put("HeroDescriptorFuzz", name + ".bni", image);
    }
}

// Camera types: the demo's descriptors (the gameplay camera's section with
// its "Default" distances), and a fixture with every key of the camera and
// two distance sets, one ended by a camera key.
const char* const kCameraFixture = "[GameCamera2]\n"
                                   "collisionRadius = 40\nmaxCameraCollisionInfoItems = 4\nfieldOfView = 1.0\n"
                                   "dragTowardCamera = -50\ndragAwayFromCamera = 80\nmaxHeroJumpHeight = 200\n"
                                   "jumpTargetAdjustMaxOffset = 150\njumpTargetAdjustMinOffset = 90\n"
                                   "playerRotateDefaultSpeed = 3\nvisibleTargetIgnoreRatio = 0.5\n"
                                   "snapToSafetyDistance = 120\nwallSlideMinDistance = 40\nwallSlideSpeed = 250\n"
                                   "maxCameraStates = 6\nmaxStateMessagesStored = 3\ncollisionMode = static dynamic\n"
                                   "noCollideMaterialID = glass\nfadeMaterialID = glass\n"
                                   "firstPersonSafePointTries = 3\nlockOnPropSearchMask = Enemy Controllable\n"
                                   "raradarFOV = 1.2\n"
                                   "deltaStageType Boss\nclosestZDelta = 400\nclosestYDelta = 80\n"
                                   "furtherestZDelta = 900\nfurtherestYDelta = 300\ninitialTime = 0.25\n"
                                   "bClampTimeMovement = true\n"
                                   "deltaStageType default\nmiddleZDelta = 300\nmiddleYDelta = 50\n"
                                   "climbTreeZDelta = 450\n";

void CameraSeeds(const std::string& data) {
    Put("CameraDescriptorFuzz", "fixture.txt", Text(std::string("#") + kCameraFixture));
    Bytes image;
    std::string error;
    if (!Ini_Compile(kCameraFixture, "global.model", &image, &error)) {
        Fail("camera fixture: " + error);
    }
    Put("CameraDescriptorFuzz", "fixture.bni", image);
    Bytes demo = Read(data + "/level/demoprops.ini");
    demo.insert(demo.begin(), '#');
    Put("CameraDescriptorFuzz", "demoprops.txt", demo);
}

// Placements of each camera override class with their keys, as ini text.
void CameraOverrideSeeds() {
    const struct {
        const char* name;
        const char* text;
    } seeds[] = {
        {"clamp.txt", "#[prop_clamp] {\n"
                      "  minXZDistance = 200\n  maxXZDistance = 600\n  bChangeDistanceQuickly = true\n"
                      "  missionID = m7\n  bEnabled = false\n"
                      "  =\n"
                      "  maxXZDistance = 300\n  beforeMissionID = m2\n  afterMissionID = m3\n"
                      "  retryMissionID = m4\n}\n"},
        {"pitch.txt", "#[prop_pitch] {\n  pitchOffset = 25\n  ID = 12\n}\n"},
        {"spline.txt", "#[prop_spline] {\n"
                       "  type = 2\n  bForceLoop = true\n"
                       "  waypoints {\n    waypoint = -500 0 0\n    waypoint = 0 0 300\n"
                       "    waypoint = 500 0 0\n    waypoint = 1000 50 -200\n  }\n"
                       "  targetZDistance = 400\n  bForceAscend = false\n  bSnapToInitialPos = true\n"
                       "  bSnapOutOfOverride = true\n  bDisablePlayerAdjust = true\n  SmoothSpeed = 2\n"
                       "  OnHeroAtEndOfSpline {\n    event {\n      message = Enable\n      targetID = 3\n"
                       "    }\n  }\n"
                       "  =\n"
                       "  waypoint = 0 0 0\n  waypoint = 100 0 0\n  bForceAscend = true\n}\n"},
        {"volume.txt", "#[prop_volume] {\n"
                       "  ControlVolume {\n    pos = 0 50 0\n    width = 200\n    height = 100\n"
                       "    depth = 400\n    yaw = 30\n  }\n"
                       "  CameraVolume {\n    pos = 0 300 500\n    rot = 0 1.57 0\n    scale = 100 40 80\n"
                       "  }\n"
                       "  SmoothSpeed = 1\n  bSnapToInitialPos = true\n  bSnapOutOfOverride = true\n"
                       "  bDontSnapToSafety = true\n  bDisablePlayerCameraControl = true\n"
                       "  =\n"
                       "  ControlVolume {\n    scale = 0 0 0\n    bUseTrigger = false\n  }\n"
                       "  CameraVolume {\n    scale = 0 0 0\n  }\n}\n"},
        {"loose.txt", "#minXZDistance = 100\npitchOffset = -10\nwaypoint = 0 0 0\nwaypoint = 0 0 0\n"
                      "ControlVolume {\n  height = 0\n}\n"},
    };
    for (const auto& seed : seeds) {
        Put("CameraOverrideFuzz", seed.name, Text(seed.text));
    }
}

void PathSeeds(const std::string& data) {
    for (const fs::path& p : Find(data + "/level", ".lv3")) {
        Bytes text = Read(p);
        text.insert(text.begin(), '#');
        Put("PathFuzz", p.filename().string() + ".txt", text);
    }
    Put("PathFuzz", "fixture.txt", Text(std::string("#") + kPathFixture));
    std::string many = "#[prop_path] {\ntype = 1\n";
    for (int i = 0; i < 70; i++) {
        many += "waypoint = " + std::to_string(i * 7) + " 0 " + std::to_string(i % 3) + "\n";
    }
    many += "}\n";
    Put("PathFuzz", "many-singles.txt", Text(many));
    Bytes image;
    std::string error;
    if (!Ini_Compile(kPathFixture, "paths.lv3", &image, &error)) {
        Fail("paths.lv3: " + error);
    }
    Put("PathFuzz", "fixture.bni", image);
}

// Placements of PathPropertyFuzz's descriptor: paths "route", "back" and
// "curve", followers "walk", "spare" and "glide" on them.
const char* const kPathPropertyFixture = "pathSpeed = 10\n"
                                         "[walker_a] {\n"
                                         "route {\n"
                                         "  waypoint = 0 0 0\n"
                                         "  waypoint = 10 0 0\n"
                                         "  waypoint = 10 0 0\n"
                                         "  waypoint = 10 0 10\n"
                                         "}\n"
                                         "waypoint = 5 5 5\n"
                                         "bFunctioning = true\n"
                                         "pathSpeed = 10\n"
                                         "bLooping = false\n"
                                         "}\n"
                                         "[walker_b] {\n"
                                         "curve {\n"
                                         "  waypoint = 0 0 0\n"
                                         "  waypoint = 100 0 0\n"
                                         "  waypoint = 100 0 100\n"
                                         "  waypoint = 0 0 50\n"
                                         "}\n"
                                         "back {\n"
                                         "  waypoint = 3 3 3\n"
                                         "}\n"
                                         "bFunctioning = true\n"
                                         "pathSpeed = 1e30\n"
                                         "}\n"
                                         "[walker_c] {\n"
                                         "route {\n"
                                         "  waypoint = 1 1 1\n"
                                         "  waypoint = 1 1 1\n"
                                         "}\n"
                                         "pathSpeed = -4\n"
                                         "bFunctioning = true\n"
                                         "}\n";

void PathPropertySeeds() {
    Put("PathPropertyFuzz", "fixture.txt", Text(std::string("#") + kPathPropertyFixture));
    Bytes image;
    std::string error;
    if (!Ini_Compile(kPathPropertyFixture, "walkers.lv3", &image, &error)) {
        Fail("walkers.lv3: " + error);
    }
    Put("PathPropertyFuzz", "fixture.bni", image);
}

// Particle descriptors with envelopes (a last row below 1, equal times, a
// count out of range), emitter lines of every kind, and property props
// carrying the particle properties, with placements in their blocks.
const char* const kParticleFixture = "[ps_smoke] {\n"
                                     "rate = 300\n"
                                     "}\n"
                                     "drift = 0 2 0\n"
                                     "accel = 0 -9.8 0\n"
                                     "damping = 0.5\n"
                                     "lifetime = 2\n"
                                     "numSubTextures = 4\n"
                                     "halfWidth = 4\n"
                                     "Envelope = 4 {\n"
                                     "  Time = 0 0.25 0.25 0.9\n"
                                     "  Alpha = 0 1 0.5 0\n"
                                     "  Scale = 1 2 2 3\n"
                                     "}\n"
                                     "rate = 120\n"
                                     "angle = 0.6\n"
                                     "minVel = 5\n"
                                     "maxVel = 20\n"
                                     "minRotVel = -3\n"
                                     "maxRotVel = 3\n"
                                     "minScale = 0.5\n"
                                     "maxScale = 2\n"
                                     "EmissionType = 63\n"
                                     "DirectionType = 1\n"
                                     "MinRadialOffs = 5\n"
                                     "MaxRadialOffs = 2\n"
                                     "[ps_sweep]\n"
                                     "Envelope = 2 {\n"
                                     "  Time = 0 1\n"
                                     "  Alpha = 1 0\n"
                                     "}\n"
                                     "Envelope = 99\n"
                                     "lifetime = 0\n"
                                     "rate = 60\n"
                                     "EmissionType = 22\n"
                                     "LinearDirectionType = 1\n"
                                     "[prop_fx] {\n"
                                     "pos = 1 2 3\n"
                                     "rate = 500\n"
                                     "}\n"
                                     "*PXMatrix = pivot\n"
                                     "*PXParticleSystem = ps_smoke {\n"
                                     "  localParticles = true\n"
                                     "  origin = pivot\n"
                                     "}\n"
                                     "*PXParticleSystem = ps_none {\n"
                                     "  model = nosuch\n"
                                     "  origin = nosuch\n"
                                     "}\n"
                                     "*PXParticleEmitter = jet {\n"
                                     "  particleType = ps_smoke\n"
                                     "  origin = pivot\n"
                                     "  rate = 40\n"
                                     "  angle = 3\n"
                                     "  active = false\n"
                                     "}\n"
                                     "*PXParticleLineEmitter = trail {\n"
                                     "  particleType = ps_none\n"
                                     "  line = nowhere\n"
                                     "  rate = 1e30\n"
                                     "}\n"
                                     "*PXParticleDirectedLineEmitter = sweep {\n"
                                     "  particleType = ps_smoke\n"
                                     "  sourceline = a\n"
                                     "  destline = b\n"
                                     "  EmissionType = 20\n"
                                     "  rate = 90\n"
                                     "}\n"
                                     "*PXPath = a\n"
                                     "*PXPath = b\n";

void ParticleSeeds() {
    Put("ParticleFuzz", "fixture.txt", Text(std::string("#") + kParticleFixture));
    Bytes image;
    std::string error;
    if (!Ini_Compile(kParticleFixture, "particles.ini", &image, &error)) {
        Fail("particles.ini: " + error);
    }
    Put("ParticleFuzz", "fixture.bni", image);
}

// --------------------------------------------------------------- effects

const char* const kEffectFixture = "[FountainPS]\n"
                                   "halfWidth = 6\n"
                                   "accel = 0 -900 0\n"
                                   "maxParticleAge = 2.4\n"
                                   "numSubTextures = 4\n"
                                   "textureAnimSpeed = 6\n"
                                   "systemWidth = 400\n"
                                   "envelope = 0 1 1\n"
                                   "envelope = 0.6 0.9 1\n"
                                   "envelope = 1 0 0.6\n"
                                   "pool = 3\n"
                                   "particle = SparkPS r_exhaust 2 true\n"
                                   "particle = SparkPS r_missing 1 false\n"
                                   "particleBias = 0.25\n";

void EffectSeeds() {
    Put("EffectPropFuzz", "fixture.txt", Text(std::string("#") + kEffectFixture));
    Put("EffectPropFuzz", "odd-frames.txt", Text("#[x]\nnumSubTextures = 0\nenvelope = 2 -1 9\npool = 99\n"));
    Put("EffectPropFuzz", "exclamation.txt", Text("#[Exclamation]\nsubObjects = Excl Nope Quest\npool = 3\n"));
    Bytes image;
    std::string error;
    if (!Ini_Compile(kEffectFixture, "effects.ini", &image, &error)) {
        Fail("effects.ini: " + error);
    }
    Put("EffectPropFuzz", "fixture.bni", image);
}

// -------------------------------------------------------------- controls

const char* const kControlsFixture = "[ConfigA]\n"
                                     "A = jump\n"
                                     "b = ACTION\n"
                                     "Q = jump\n"
                                     "start = throw\n"
                                     "[CartConfigD]\n"
                                     "Z = enemycamera\n"
                                     "[PlaneConfigB] X = bite\n"
                                     "Y = extra2 extra\n"
                                     "[ConfigE]\n"
                                     "L = extra\n";

void ControlsSeeds(const std::string& stage, const std::string& data) {
    for (const fs::path& p : Find(stage, ".bni")) {
        if (p.filename() == "controls.ini.bni") {
            Put("ControlsIniFuzz", p.filename().string(), Read(p));
        }
    }
    Bytes text = Read(data + "/ini/controls.ini");
    text.insert(text.begin(), '#');
    Put("ControlsIniFuzz", "controls.ini.txt", text);
    Bytes image;
    std::string error;
    if (!Ini_Compile(kControlsFixture, "controls.ini", &image, &error)) {
        Fail("controls fixture: " + error);
    }
    Put("ControlsIniFuzz", "writer-fixture.bni", image);
    Put("ControlsIniFuzz", "writer-fixture.txt", Text(std::string("#") + kControlsFixture));
}

// ---------------------------------------------------------- screen files

void UISeeds(const std::string& stage, const std::string& data) {
    for (const fs::path& p : Find(stage + "/ui", ".bni")) {
        Put("UIScreenFileFuzz", p.filename().string(), Read(p));
    }
    for (const fs::path& p : Find(data + "/ui", ".ui")) {
        Bytes text = Read(p);
        text.insert(text.begin(), '#');
        Put("UIScreenFileFuzz", p.filename().string() + ".txt", text);
    }
}

// ------------------------------------------------------------- animation

void AnimationSeeds(const std::string& stage) {
    for (const fs::path& anm : Find(stage, ".anm")) {
        fs::path ang = anm;
        ang.replace_extension(".ang");
        Bytes a = Read(anm), g = Read(ang), seed;
        PutBE16(&seed, a.size());
        seed.insert(seed.end(), a.begin(), a.end());
        seed.insert(seed.end(), g.begin(), g.end());
        Put("AnimationFuzz", anm.stem().string(), seed);
    }
    // A deeper hierarchy with scale keys, big and tiny values and many keys.
    std::vector<AnmNode> nodes(4);
    for (int n = 0; n < 4; n++) {
        nodes[(size_t)n].name = "node" + std::to_string(n);
        nodes[(size_t)n].parent = n - 1;
        nodes[(size_t)n].origin[1] = (float)n;
        for (int k = 0; k < 3 + n * 4; k++) {
            AnmKey key;
            key.frame = k * (n + 1);
            key.pos[0] = (float)k * 1000.0f;
            key.pos[2] = 1e-3f * (float)k;
            float angle = 0.3f * (float)k;
            key.rot[1] = sinf(angle), key.rot[3] = cosf(angle);
            key.scale[0] = key.scale[1] = 1.0f + 0.5f * (float)k;
            nodes[(size_t)n].keys.push_back(key);
        }
    }
    nodes[2].name = ""; // a node without a name
    Bytes anm, ang, seed;
    std::string error;
    if (!Anm_Write(nodes, &anm, &ang, &error)) {
        Fail("animation fixture: " + error);
        return;
    }
    PutBE16(&seed, anm.size());
    seed.insert(seed.end(), anm.begin(), anm.end());
    seed.insert(seed.end(), ang.begin(), ang.end());
    Put("AnimationFuzz", "writer-chain", seed);
}

void AnimScriptSeeds(const std::string& data) {
    for (const fs::path& p : Find(data + "/anims", ".bad")) {
        Put("AnimScriptFuzz", p.filename().string(), Read(p));
    }
    // Every event kind and frame form, through the binary writer.
    const char* source = "mesh DemoArm\n"
                         "skeleton DemoArm\n"
                         "anim wave 0 60 loop LVE\n"
                         "code hit 10 20\n"
                         "code start OnEnter\n"
                         "sound whoosh 5\n"
                         "enable F_lid 12\n"
                         "disable F_lid 30\n"
                         "enableall OnExit\n"
                         "disableall 40\n"
                         "alias skin iron 15\n"
                         "anim rest 60 90 rebound XZ\n"
                         "sound whoosh OnExit\n"
                         "anim stop 90 91 stop\n";
    BbiScript script;
    std::string error;
    Bytes bbi;
    if (!Bbi_Parse(source, &script, &error) || !Bbi_Write(script, &bbi, &error)) {
        Fail("script fixture: " + error);
        return;
    }
    bbi.insert(bbi.begin(), 'B');
    Put("AnimScriptFuzz", "writer-events.bbi", bbi);
}

// ------------------------------------------------------------- models

void ModelSeeds(const std::string& stage) {
    auto put = [](const std::string& name, const Bytes& mdl, const Bytes& mdg) {
        if (mdl.size() > 0xFFFF || mdl.size() + mdg.size() > kMaxSeed) {
            return; // the target takes a 16-bit .mdl length
        }
        Bytes seed = {1};
        PutBE16(&seed, mdl.size());
        seed.insert(seed.end(), mdl.begin(), mdl.end());
        seed.insert(seed.end(), mdg.begin(), mdg.end());
        Put("ModelFuzz", name, seed);
    };
    for (const fs::path& mdl : Find(stage, ".mdl")) {
        fs::path mdg = mdl;
        mdg.replace_extension(".mdg");
        put(mdl.stem().string(), Read(mdl), Read(mdg));
    }
    // A textured terrain grid split into chunks and a weighted box over two
    // nodes, with reference points of several types.
    MdlModel m;
    m.materials = {"demo_ground", "skin"};
    m.nodeOrigins = {{0, 0, 0, 0}, {0, 1, 0, 0}};
    const uint8_t green[4] = {60, 200, 60, 255}, white[4] = {255, 255, 255, 128};
    const float at[3] = {0, 0, 0}, size[3] = {1, 2, 1}, up[3] = {0, 1, 0};
    MdlSubObject ground, arm;
    ground.name = "ground";
    MdlPart g;
    Mdl_AddGrid(&g, 6, 5, 1.0f, 0.4f, 0.7f, 2, at, green);
    g.stripsPerChunk = 2;
    ground.parts = {g};
    arm.name = "arm";
    arm.bWeighted = true;
    MdlPart a;
    a.material = 1;
    Mdl_AddBox(&a, size, up, white);
    Mdl_SetWeightsByHeight(&a, 0, 1, 0.0f, 2.0f);
    arm.parts = {a};
    m.subObjects = {ground, arm};
    for (int t = 0; t < 6; t++) {
        MdlRefPoint r;
        r.name = "r_point" + std::to_string(t);
        r.type = t;
        r.node = t % 2;
        r.radius = 0.5f * (float)t;
        m.refPoints.push_back(r);
    }
    Bytes mdl, mdg;
    std::string error;
    if (!Mdl_Write(m, &mdl, &mdg, &error)) {
        Fail("model fixture: " + error);
        return;
    }
    put("writer-grid", mdl, mdg);
    // Secondary dynamics: wobble bones in both byte orders (type 7) and a
    // rag-doll record per node (type 9), one with limits and an ellipsoid.
    MdlModel d;
    d.materials = {"skin"};
    d.nodeOrigins = m.nodeOrigins;
    d.subObjects = {arm};
    d.subObjects[0].parts[0].material = 0;
    MdlCustom wobble, ragDoll;
    wobble.type = 7;
    wobble.wobbleBones.resize(2);
    for (int i = 0; i < 2; i++) {
        MdlWobbleBone& b = wobble.wobbleBones[i];
        b.node = 1;
        b.matrix[13] = 1.0f;
        b.length = 1.5f;
        b.stiffness = 0.3f;
        b.damping = 2.0f;
        b.drift[1] = -1.0f;
        b.bLittleEndian = i == 1;
    }
    ragDoll.type = 9;
    ragDoll.ragDollBones.resize(2);
    for (int k = 0; k < 3; k++) {
        ragDoll.ragDollBones[1].minAngles[k] = -0.5f;
        ragDoll.ragDollBones[1].maxAngles[k] = 0.5f;
        ragDoll.ragDollBones[1].radii[k] = 0.4f;
    }
    ragDoll.ragDollBones[0].size = ragDoll.ragDollBones[1].size = 1.0f;
    ragDoll.ragDollBones[1].centreOffset[1] = 0.5f;
    d.custom = {wobble, ragDoll};
    if (!Mdl_Write(d, &mdl, &mdg, &error)) {
        Fail("model fixture: " + error);
        return;
    }
    put("writer-dynamics", mdl, mdg);
    // The target's other form: (offset, xor) patches of its own model; a
    // lone even byte is that model as it is.
    Put("ModelFuzz", "patch-none", Bytes{0});
    Put("ModelFuzz", "patch-some", Bytes{2, 0x00, 0x10, 0x01, 0x01, 0x20, 0x80});
}

// ------------------------------------------------------------- textures and fonts

std::vector<uint8_t> Pattern(int w, int h) {
    std::vector<uint8_t> rgba((size_t)w * h * 4);
    for (int i = 0; i < w * h; i++) {
        int x = i % w, y = i / w;
        rgba[(size_t)i * 4 + 0] = (uint8_t)(x * 255 / (w > 1 ? w - 1 : 1));
        rgba[(size_t)i * 4 + 1] = (uint8_t)(y * 255 / (h > 1 ? h - 1 : 1));
        rgba[(size_t)i * 4 + 2] = (uint8_t)((x ^ y) * 16);
        rgba[(size_t)i * 4 + 3] = (uint8_t)((x + y) % 3 ? 255 : 40);
    }
    return rgba;
}

void TextureSeeds(const std::string& stage) {
    for (const fs::path& p : Find(stage, ".tex")) {
        Bytes t = Read(p);
        if (t.size() <= kMaxSeed) {
            Put("TextureFuzz", p.filename().string(), t);
        }
    }
    struct Fixture {
        const char* name;
        int w, h, kind;
        bool bMip;
    };
    const Fixture fixtures[] = {
        {"writer-rgb5a3-odd.tex", 5, 3, TEX_KIND_RGB5A3, false},
        {"writer-cmpr-alpha.tex", 12, 8, TEX_KIND_CMPR, false},
        {"writer-cmpr-mip.tex", 32, 16, TEX_KIND_CMPR, true},
        {"writer-rgb5a3-tall.tex", 4, 64, TEX_KIND_RGB5A3, false},
    };
    for (const Fixture& f : fixtures) {
        Bytes out;
        std::string error;
        std::vector<uint8_t> rgba = Pattern(f.w, f.h);
        if (!Tex_Write(rgba.data(), f.w, f.h, f.kind, f.bMip, &out, &error)) {
            Fail(std::string(f.name) + ": " + error);
            continue;
        }
        Put("TextureFuzz", f.name, out);
    }
}

void FontSeeds(const std::string& stage) {
    for (const fs::path& p : Find(stage, ".fnt")) {
        Put("FontFuzz", p.filename().string(), Read(p));
    }
    // Few glyphs, wide and narrow, spacing and a blank width of their own.
    FntPageSource page;
    page.lineHeight = 9;
    page.blankWidth = 3.5f;
    page.spacing = -0.5f;
    for (int c : {65, 97, 87, 105, 32, 60, 62, 92, 0xE9, 0xFF}) { // A a W i blank < > backslash
        FntGlyph g;
        g.code = c;
        g.width = 1 + c % 12;
        g.coverage.assign((size_t)g.width * 9, (uint8_t)(c * 7));
        page.glyphs.push_back(g);
    }
    Bytes fnt, tex;
    std::string error;
    if (!Fnt_BuildPage(page, &fnt, &tex, &error)) {
        Fail("font fixture: " + error);
        return;
    }
    Put("FontFuzz", "writer-few.fnt", fnt);
}

// ------------------------------------------------------------- sound and movies

std::vector<int16_t> Tone(int n, int period, int amplitude) {
    std::vector<int16_t> pcm((size_t)n);
    for (int i = 0; i < n; i++) {
        pcm[(size_t)i] = (int16_t)((i % period) < period / 2 ? amplitude : -amplitude);
    }
    return pcm;
}

void SoundSeeds(const std::string& stage) {
    for (const fs::path& p : Find(stage, ".gsb")) {
        Bytes b = Read(p);
        if (b.size() <= kMaxSeed) {
            Put("SoundBankFuzz", p.filename().string(), b);
        }
    }
    // Every format, looping and not, at other rates; sorted and in order.
    std::vector<gsb::Sound> sounds(4);
    const int formats[4] = {gsb::FORMAT_ADPCM, gsb::FORMAT_PCM16, gsb::FORMAT_PCM8, gsb::FORMAT_ADPCM};
    const char* names[4] = {"zap", "Blip", "hum", "a_long_name_that_fills_the_field_"};
    for (int i = 0; i < 4; i++) {
        sounds[(size_t)i].name = names[i];
        sounds[(size_t)i].format = formats[i];
        sounds[(size_t)i].rate = 8000 * (i + 1);
        sounds[(size_t)i].bLoop = i % 2 == 1;
        sounds[(size_t)i].pcm = Tone(100 + 150 * i, 10 + i, 12000);
    }
    Put("SoundBankFuzz", "writer-sorted.gsb", gsb::Write(sounds, true));
    Put("SoundBankFuzz", "writer-ordered.gsb", gsb::Write(sounds, false));
    sounds.resize(1);
    sounds[0].pcm.resize(1);
    Put("SoundBankFuzz", "writer-one-sample.gsb", gsb::Write(sounds, true));
}

// The demo's sound events, and a text with every kind of line the loader
// reads (setup section, GroupIndex inside a material block, chances).
void SoundEventSeeds(const std::string& stage) {
    for (const fs::path& p : Find(stage, "global.sound.bni")) {
        Put("PXSoundEventsFuzz", p.filename().string(), Read(p));
    }
    const char* text = "[setup]\nSoundEvent = Skipped\n[events]\nGroupIndex 1\nSoundEvent A\nrange 50\n"
                       "volume 200\nmaterial 1\nsound a\nchance 0.5\nsound b\nGroupIndex 9\nmaterial 2\n"
                       "minPitch 1.2\nmaxPitch 0.8\nsound c\nSoundEvent B\nGroupIndex 3\nSoundEvent C\n";
    Bytes image;
    std::string error;
    if (!Ini_Compile(text, "global.sound", &image, &error)) {
        Fail("sound events fixture: " + error);
    }
    Put("PXSoundEventsFuzz", "writer-events.bni", image);
}

void MovieSeeds(const std::string& disc) {
    for (const fs::path& p : Find(disc, ".thp")) {
        Bytes b = Read(p);
        if (b.size() <= kMaxSeed) {
            Put("ThpFuzz", p.filename().string(), b);
        }
    }
    // The demo movie's kind (bars, a bouncing square, one stereo track) at a
    // small size, and pattern movies without sound and with several tracks.
    ThpMovie demo;
    std::string error;
    Bytes out;
    if (Thp_MakeDemo(32, 32, 60000, 0.1, Tone(6400, 64, 9000), &demo, &error) && Thp_Write(demo, &out, &error)) {
        Put("ThpFuzz", "writer-demo.thp", out);
    } else {
        Fail("movie fixture: " + error);
    }
    struct Pattern {
        const char* name;
        int w, h;
        uint32_t rate;
        int frames, tracks, channels;
    };
    const Pattern patterns[] = {
        {"writer-silent.thp", 16, 16, 29970, 4, 0, 0},
        {"writer-tracks.thp", 48, 16, 50000, 3, 3, 1},
    };
    for (const Pattern& p : patterns) {
        if (Thp_Write(Thp_PatternMovie(p.w, p.h, p.rate, p.frames, p.tracks, p.channels), &out, &error)) {
            Put("ThpFuzz", p.name, out);
        } else {
            Fail(std::string(p.name) + ": " + error);
        }
    }
}

// ------------------------------------------------------------- save files

// TempraTrackFuzz: a track with every camera kind and a dialogue line, its
// ".cad" and 20 tool camera keys, as the target splits its input.
void TempraSeeds() {
    TrackBuilder t;
    t.Envelope(0, 1, {{0, 0}, {1, 1}});
    t.Envelope(0, 1, {{0, 0}, {0.5f, 0.2f}, {1, 1}});
    t.DynamicLine("lineA.wav", 0, 30);
    t.CameraPath("orbit", 60, 45, 10, 20000, {{0, 300, -600, 0}, {400, 250, -300, 0.1f}}, {{100, 50, 0}, {250, 60, 0}});
    t.CameraBar("orbit", 0, 60, 1, 0);
    t.CameraBar("MAX:closeup", 60, 60);
    t.ToolCamera("closeup", 0, 19);
    std::vector<McdKey> keys(20);
    for (int i = 0; i < 20; i++) {
        const float eye[3] = {(float)(i < 10 ? i * 10 : i * 10 + 81), 100, -300};
        const float target[3] = {0, 0, 0};
        keys[i].frame = i;
        Mcd_LookAt(&keys[i], eye, target);
    }
    Bytes track, cad;
    std::string error;
    if (!t.Image(&track, &error) || !t.CadImage(&cad, &error)) {
        Fail("track seed: " + error);
    }
    Bytes input;
    for (const Bytes* part : {&track, &cad}) {
        input.push_back((uint8_t)part->size());
        input.push_back((uint8_t)(part->size() >> 8));
        input.insert(input.end(), part->begin(), part->end());
    }
    const Bytes mcd = Mcd_Write(keys);
    input.insert(input.end(), mcd.begin(), mcd.end());
    Put("TempraTrackFuzz", "writer-track.bin", input);

    // Actor and event sections as text: missing and repeated keys, bars
    // without "BarName" first, huge and negative lengths, names without
    // ":", AWFS lines shorter and longer than their bars.
    const char* kTexts[] = {
        "[ACTOR_DATA]\nheader = 0\na0 = Guide \"guide.BAD\" {\n  Dummy = 1\n  Dummy = 0\n  Paths = {\n"
        "    p = {\n      pos = 0 0 0\n      pos = 0 100 0\n      rot = 0 0 0\n      rot = 1 2 3\n      rot = 4 5 6\n"
        "      AimAtPath = 1\n    }\n  }\n  Paths = {\n    q = {\n    }\n  }\n}\na1 = Spot \"\" {\n  Dummy = 1\n}\n"
        "[ACTORS]\nGuide = {\n  Guide_Pos = {\n    Bars = {\n      p = {\n        start = -5\n        length = 2000000000\n"
        "      }\n      nowhere = {\n        length = 0\n      }\n    }\n  }\n  Guide_Pos = {\n    Bars = {\n      p = {\n"
        "        start = 0\n        length = 30\n      }\n    }\n  }\n  Guide_Voice = {\n    Bars = {\n"
        "      \"Hi <btn=jump> there\" = hi {\n        start = 0\n        length = 40\n      }\n"
        "      \"Two\" = two {\n        start = 10\n        length = -3\n      }\n    }\n  }\n"
        "  AWFS = {\n    v0 = {\n      a = 0 255 999 -4\n    }\n    v1 = {\n      a = 1 2 3 4 5 6 7 8 9 10 11 12\n    }\n"
        "    v2 = {\n      a = 7\n    }\n  }\n  Guide_Look = {\n    Bars = {\n      Spot = {\n        start = 0\n"
        "        length = 30\n      }\n      \"Spot:z_a_head\" = {\n        start = 5\n      }\n    }\n  }\n"
        "  Guide_Body = {\n  }\n  HiddenSubObjs = s_box nosuch\n}\nGhost = {\n  Ghost_Pos = {\n    Bars = {\n"
        "      p = {\n        length = 10\n      }\n    }\n  }\n}\n",
        "[ACTOR_DATA]\nheader = 0\n[ACTORS]\nNobody = {\n}\n[EVENT_DATA]\nhum = {\n  type = PlaySound3D\n"
        "  Sound = hum\n  Position = Nobody\n  Node = nocolon\n}\ntween = {\n  type = HeadTween\n  Prop = Nobody\n}\n"
        "odd = {\n  Sound = x\n  type = PlaySound\n}\nfade = {\n  type = fade\n}\nfade = {\n  type = fade\n}\n"
        "[EVENT_0]\nb0 = {\n  start = 0\n  BarName = hum\n  length = 99999999\n}\nb1 = {\n  BarName = tween\n"
        "  length = -1\n}\nb2 = {\n  BarName = odd\n  start = 3\n  length = 4\n  breaker = 1\n}\n"
        "[EVENT_31]\nb3 = {\n  BarName = fade\n  BarName = hum\n  start = -20\n  length = 0\n}\nb4 = {\n}\n"
        "[CAMERA]\nc0\n",
    };
    int n = 0;
    for (const char* text : kTexts) {
        const std::string track = std::string("#\n") + text;
        Bytes seed;
        seed.push_back((uint8_t)track.size());
        seed.push_back((uint8_t)(track.size() >> 8));
        seed.insert(seed.end(), track.begin(), track.end());
        seed.push_back(0);
        seed.push_back(0);
        Put("TempraTrackFuzz", "actors-events-" + std::to_string(n++) + ".bin", seed);
    }
}

// Save files as the engine's card service writes them, read back from the
// card's folder. The target takes a byte for the caller's buffer size (in
// 64s) before the file.
void SaveSeeds() {
    TestPlatform_Start();
    const TestFolder& folder = TestFolder_Process();
    if (!CARDTest_SetFolder(0, folder.c_str())) {
        Fail("no card folder");
        return;
    }
    CARDTest_SetCard(0, CARDTestCard{});
    QEMemoryCard_InitModule();
    QEMemoryCard_SetAppInfo("game", "QE Fuzz Seeds", nullptr);
    static u8 icon[QEMEMORYCARD_ICON_FRAME_SIZE];
    gCardTemplate.iconSize = QEMEMORYCARD_ICON_FRAME_SIZE;
    gCardTemplate.iconData = icon;
    gCardTemplate.iconFrameCount = 1;
    gCardTemplate.iconFormats[0] = CARD_STAT_ICON_RGB5A3;
    struct Save {
        int file, size;
        uint8_t bufferByte; // fits, or is one short
    };
    const Save saves[] = {{0, 300, 5}, {1, 300, 4}, {2, 5000, 79}, {3, 1, 1}};
    for (const Save& s : saves) {
        Bytes data((size_t)s.size);
        for (size_t i = 0; i < data.size(); i++) {
            data[i] = (uint8_t)(i * 13 + s.file);
        }
        QEMemoryCard_Save(0, s.file, data.data(), (int)data.size(), "seed", nullptr);
        for (int i = 0; i < 2000 && QEMemoryCard_GetStatus(0) == QEMC_STATUS_BUSY; i++) {
            QEMemoryCard_Update();
        }
        if (QEMemoryCard_GetStatus(0) != QEMC_STATUS_OK) {
            Fail("the card service did not save file " + std::to_string(s.file));
            continue;
        }
        // The card's host file: our 64-byte header, then the card file.
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(folder.Path())) {
            if (e.path().filename().string() == "Data" + std::to_string(s.file)) {
                found.push_back(e.path());
            }
        }
        if (found.size() != 1) {
            Fail("no single host file for save " + std::to_string(s.file));
            continue;
        }
        Bytes host = Read(found[0]);
        if (host.size() <= 64) {
            Fail("short host file " + found[0].string());
            continue;
        }
        Bytes seed = {s.bufferByte};
        seed.insert(seed.end(), host.begin() + 64, host.end());
        Put("SaveFileFuzz", "save" + std::to_string(s.file), seed);
    }
    CARDTest_SetFolder(0, nullptr);
}

} // namespace

// ------------------------------------------------------- collision models

// Whole files carry a first byte 1; patches of the target's own base file
// a first byte 0 and (offset, xor) triples.
void CollisionModelSeeds(const std::string& stage) {
    for (const fs::path& p : Find(stage + "/models", ".cgr")) {
        Bytes b = Read(p);
        if (b.size() > kMaxSeed) {
            continue;
        }
        b.insert(b.begin(), 1);
        Put("CollisionModelFuzz", p.filename().string(), b);
    }
    // Version 1 words, several cells per triangle, an empty model.
    CgrSoup s;
    s.version = 1;
    s.materialWords = {0x10, 0x80000000u};
    const float pos[4][3] = {{0, 0, 0}, {0, 2, 9}, {9, 0, 0}, {9, 4, 9}};
    for (const auto& p : pos) {
        CgrVertex v;
        memcpy(v.pos, p, sizeof(v.pos));
        s.vertices.push_back(v);
    }
    s.triangles = {{{0, 1, 2}, 0}, {{2, 1, 3}, 1}};
    s.cellSize[0] = s.cellSize[1] = s.cellSize[2] = 2.0f;
    for (const CgrSoup& soup : {s, CgrSoup()}) {
        Bytes b;
        std::string error;
        if (!Cgr_Write(soup, &b, &error)) {
            Fail("collision fixture: " + error);
            return;
        }
        b.insert(b.begin(), 1);
        Put("CollisionModelFuzz", soup.triangles.empty() ? "writer-empty" : "writer-words", b);
    }
    Put("CollisionModelFuzz", "patch-none", Bytes{0});
    Put("CollisionModelFuzz", "patch-some", Bytes{0, 0x00, 0xCB, 0x01, 0x00, 0xD2, 0x40});
}

// Gameplay prop types with every key of the four readers, placements with
// mission ids in both orders, a controller, the spawn keys and a turned
// emitter box; a second type with periods of 0, equal fade distances and
// a negative rate.
const char* const kGamePropFixture =
    "palm {\n  bChronorangable = true\n  searchMask = Prop Enemy\n  animHit = hit\n  animEnable = on\n"
    "  animDisable = off\n  bBlockable = true\n  bShatterable = true\n  influenceRadius = 100\n"
    "  collisionRadius = 50\n  bSndFunctionOnOff = true\n  effect = sway bob rotate shake colourPulse leafeffect\n"
    "  autoRotate = 0 1 0\n  swayRange = 0.1 0.2 0.3\n  swayPeriod = 3\n  bobRange = 20\n  bobPeriod = 1\n"
    "  pulseColourOff = 1 0 0 1\n  pulseColourOn = 0 1 0 1\n  minDrawDist = 1000\n  fadeDist = 1100\n"
    "  minVelocity = -1 2 -3\n  maxVelocity = 1 3 3\n  minRate = 5\n  maxRate = 6\n  bUpdateInDraw = false\n"
    "  pos = 100 0 0\n  beforeMissionID = m1\n  missionID = m2\n  retryMissionID = m3\n  afterMissionID = m4\n"
    "  ControllerPropID = 7\n  spawnDelay = 0\n  spawnCount = 3\n  colSpawnType = 9\n"
    "  box {\n    pos = 1 2 3\n    yaw = 1.57\n    width = 300\n    height = 0\n    depth = 10\n  }\n}\n"
    "broken {\n  effect = sway bob colourPulse float colSpawner frontFacingYaw\n  swayPeriod = 0\n"
    "  bobPeriod = -1\n  pulsePeriodOff = 0\n  pulsePeriodOn = 0\n  minDrawDist = 500\n  fadeDist = 500\n"
    "  minRate = -3\n  maxRate = 0\n  retryMissionID = none\n  missionID = x\n  scale = 0 0 0\n"
    "  box {\n    width = -5\n  }\n}\n";

void GamePropSeeds() {
    Put("GamePropFuzz", "writer-keys.txt", Text(std::string("#") + kGamePropFixture));
    Bytes image;
    std::string error;
    if (!Ini_Compile(kGamePropFixture, "props.ini", &image, &error)) {
        Fail("props.ini: " + error);
    }
    Put("GamePropFuzz", "writer-keys.bni", image);
}

const char* const kCollectableFixture =
    "Opal {\n  sndCollect = 0\n  bChangeModelColor = false\n  bShadow = true\n  bMagnetic = true\n"
    "  bUseParticleSystem = true\n  respawnTime = 2\n  timeout = 0.5\n  ParticleColour = 1 0 0 1\n"
    "  magRange = 100\n  boomerangLevel = 2\n  mapItemID = i1\n  collectItemID = i2\n  searchMask = Prop\n"
    "  locatorMaterial = beam\n  locatorColour = 1 1 0 1\n  locatorRangFlags = 66\n  locatorHeight = 300\n"
    "  GlowMaterial = glow\n  collectableFlags = bob rotate FRONTFACING pitch respawning reset nonsense\n"
    "  mapDotData {\n    colour = 1 0 0 1\n    material = dot\n    upperUV = 0 0.5\n    lowerUV = 1\n  }\n"
    "  mapDotData {\n    material = dot2\n  }\n  numOpals = 1 2 3 4 5 6 7 8\n  materialToColor = bagcolour\n"
    "  propName = Opal\n  pos = 10 0 0\n  type = 3\n  platformID = 4\n  bagType = 2\n  missionID = m1\n"
    "  onCollected = FunctionOn 7\n}\n"
    "odd {\n  numOpals\n  bagType = -4\n  propName = averyveryverylongnamethatdoesnotfitanywhere\n"
    "  collectableFlags\n  mapDotData\n  timeout = -1\n  respawnTime = -3\n  magRange = -5\n"
    "  scale = 0 0 0\n  type = 99999\n}\n";

void CollectableSeeds() {
    Put("CollectableFuzz", "writer-keys.txt", Text(std::string("#") + kCollectableFixture));
    Bytes image;
    std::string error;
    if (!Ini_Compile(kCollectableFixture, "collectables.ini", &image, &error)) {
        Fail("collectables.ini: " + error);
    }
    Put("CollectableFuzz", "writer-keys.bni", image);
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
    LevelSeeds(stage, data);
    ProgressSeeds(stage, data);
    PathSeeds(data);
    PathPropertySeeds();
    PropertySeeds(data);
    GamePropertySeeds(data);
    CharacterSeeds();
    HeroSeeds();
    RangSeeds();
    CameraSeeds(data);
    CameraOverrideSeeds();
    ParticleSeeds();
    EffectSeeds();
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
    TempraSeeds();
    CollisionModelSeeds(stage);
    GamePropSeeds();
    CollectableSeeds();
    return gFailures ? 1 : 0;
}
