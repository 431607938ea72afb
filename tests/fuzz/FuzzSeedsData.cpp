// Seeds of the data files: archives, text files, grass types, water,
// level records and the progress data.
#include "FuzzSeeds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "tools/tq2/TrackBuilder.h"
#include "tools/rkv/RkvWriter.h"
#include "tools/tex/TexWriter.h"

// ------------------------------------------------------------- archives

static uint32_t LE32(const Bytes& b, size_t at) {
    // A read that would run past the end gives 0 instead of failing: with 6 bytes and at = 4, 8 is
    // more than 6. The caller can't tell that from a stored 0, so ShrinkArchive checks the sizes
    // itself. Each byte is widened to uint32_t before its shift, since a byte of 128 or more moved
    // up by 24 doesn't fit a signed int.
    return at + 4 <= b.size() ? (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 |
                                    (uint32_t)b[at + 3] << 24
                              : 0;
}

// The archive again with the same table (names, play order) and each
// entry's data cut to its first bytes: the demo's real table at a size the
// fuzzer can mutate.
static bool ShrinkArchive(const Bytes& rkv, Bytes* out) {
    // This can come before the size check: a file too short for the field gives a count of 0 and
    // is then refused for having fewer than 128 bytes.
    uint32_t count = LE32(rkv, 4);
    // The layout is a 128-byte header, 20 bytes a record, then the names, so three entries put the
    // names at 128 + 3 * 20 = 188. The count comes from the file; widening it first keeps a large
    // one from wrapping in 32 bits where size_t has 64.
    size_t names = 128 + (size_t)count * 20;
    if (rkv.size() < 128 || names > rkv.size()) {
        return false;
    }
    // The records were just found to fit the file, so the count, and with it this allocation, is
    // bounded by the file's size. The entries stay in table order; the play order is gathered
    // apart in byRank.
    std::vector<RkvInputFile> files(count);
    std::vector<std::pair<uint32_t, std::string>> byRank;
    for (uint32_t k = 0; k < count; k++) {
        // A record holds the name's offset within the name area at 0, the rank in the play order
        // at 4, the data's size at 8 and its offset from the start of the file at 12.
        size_t rec = 128 + (size_t)k * 20;
        size_t name = names + LE32(rkv, rec);
        uint32_t size = LE32(rkv, rec + 8), offset = LE32(rkv, rec + 12);
        // The name must start inside the file and meet a zero byte before its end, because it is
        // read as a C string below. The first test has to stay in front, as &rkv[name] needs a
        // valid index. The data's end is summed in size_t, so that a large offset plus size isn't
        // cut to 32 bits. One bad record gives up the whole archive.
        if (name >= rkv.size() || !memchr(&rkv[name], 0, rkv.size() - name) || (size_t)offset + size > rkv.size()) {
            return false;
        }
        files[k].name = (const char*)&rkv[name];
        // An entry of 10 bytes keeps all 10, one of 5000 keeps 48 and an empty one stays empty, so
        // the size the writer sees is the cut one.
        files[k].data.assign(rkv.begin() + offset, rkv.begin() + offset + std::min<uint32_t>(size, 48));
        byRank.emplace_back(LE32(rkv, rec + 4), files[k].name);
    }
    // Pairs compare by rank first and by name where ranks are equal, so the order is the same on
    // each run. Ranks 2, 0, 1 for a, b, c give the play order b, c, a.
    std::sort(byRank.begin(), byRank.end());
    RkvBuildOptions options;
    for (auto& r : byRank) {
        options.order.push_back(r.second);
    }
    std::string error;
    // The writer's error text is dropped here; the caller gets only false and names the archive in
    // its own message.
    return Rkv_Build(files, options, out, &error);
}

// Archives below disc go through ShrinkArchive, while the .bpk files below stage are written
// whole. Two more are built from nothing, so the target has archive seeds even if neither folder
// yields a file.
void ArchiveSeeds(const std::string& stage, const std::string& disc) {
    for (const fs::path& p : Find(disc, ".rkv")) {
        Bytes small;
        // A table that can't be read costs only its own seed: the failure is counted and the loop
        // goes on with the next archive.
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
        // The lengths are 0, 37, 74, 111 and 148, so the entry without data is Data/a.txt, and the
        // one called "empty" holds 148 bytes of 'e'.
        files[(size_t)i].data.assign((size_t)(i * 37), (uint8_t)('a' + i));
    }
    // Only data/B.bin brings a key of its own. The flag has to be set along with the value, as it
    // tells the writer that a key was given.
    files[1].bHasKey = true;
    files[1].key = 0x12345678;
    RkvBuildOptions options;
    // The order names two of the five entries, and writes one of them in another case than its
    // file has it (_FIRST for _first).
    options.order = {"zz/deep/name.tex", "_FIRST"};
    std::string error;
    Bytes out;
    // A refusal by the writer leaves the seed out without counting a failure; the same holds for
    // the aligned archive below.
    if (Rkv_Build(files, options, &out, &error)) {
        Put("RkvTableFuzz", "writer-folders.rkv", out);
    }
    // The options start afresh because the play order names zz/deep/name.tex, which the resize
    // below drops from the list.
    options = RkvBuildOptions();
    options.alignment = 2048;
    // What stays is the zero-length Data/a.txt and data/B.bin with its 37 bytes and its given key,
    // so the wider alignment meets both an empty and a filled entry.
    files.resize(2);
    if (Rkv_Build(files, options, &out, &error)) {
        Put("RkvTableFuzz", "writer-aligned.rkv", out);
    }
}

// ------------------------------------------------------------- text files

void TranslationSeeds(const std::string& data) {
    for (const fs::path& p : Find(data + "/disc/Data", ".txt")) {
        // Searching backwards from position 0 can match at 0 only, so this tests for a prefix:
        // Translations.x.txt is taken, while MyTranslations.x.txt is passed over.
        if (p.filename().string().rfind("Translations.", 0) == 0) {
            Put("TranslationFuzz", p.filename().string(), Read(p));
        }
    }
    // Line ends of every kind, a tag without text, tabs and blanks, a last
    // line without an end, bytes above 127.
    Put("TranslationFuzz", "writer-mixed.txt",
        Text("# comment\r\nTXT_A\tfirst\r\nTXT_B second\nTXT_C\t\r\n\r\nTXT_D\t\xE9t\xE9\rTXT_E  last"));
}

// The fixture opens [First] twice with [Second] between, nests a block in a block, and has lines
// that start with '@', '=' and '*'. IniSeeds writes it both compiled and as text, so a change here
// alters two seeds.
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

// One target gets both forms of the dialect: compiled .bni files go in as they are, while each
// text gets a '#' in front. A text added without that byte would not look like the other text
// seeds.
void IniSeeds(const std::string& stage, const std::string& data) {
    for (const fs::path& p : Find(stage, ".bni")) {
        Put("QEIniFuzz", p.filename().string(), Read(p));
    }
    // Level texts, their .ini files and the animation texts are put in one list because they all
    // get the same treatment below.
    std::vector<fs::path> sources = Find(data + "/level", ".lv3");
    for (const fs::path& p : Find(data + "/level", ".ini")) {
        sources.push_back(p);
    }
    for (const fs::path& p : Find(data + "/anims", ".bad")) {
        sources.push_back(p);
    }
    for (const fs::path& p : sources) {
        Bytes text = Read(p);
        // The byte goes in front and moves the text up by one; an empty file becomes the single
        // byte '#'.
        text.insert(text.begin(), '#');
        // The ending is added to the full name, not put in its place, so x.ini and x.lv3 give
        // x.ini.txt and x.lv3.txt and don't collide.
        Put("QEIniFuzz", p.filename().string() + ".txt", text);
    }
    PutCompiled("QEIniFuzz", "writer-fixture.bni", kIniFixture, "fixture.ini");
    // One operand has to be a std::string, since + can't join two character arrays.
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

// The compiled files are searched for below stage, where there may be none or several, while the
// text is one fixed path below data. Text seeds carry the leading '#' here too.
void GrassSeeds(const std::string& stage, const std::string& data) {
    for (const fs::path& p : Find(stage, "grass_types.ini.bni")) {
        Put("GrassTypesFuzz", p.filename().string(), Read(p));
    }
    Bytes text = Read(data + "/ini/grass_types.ini");
    text.insert(text.begin(), '#');
    Put("GrassTypesFuzz", "grass_types.ini.txt", text);
    // In the fixture meadow names flowers as its overlay while flowers copies meadow, so the two
    // refer to each other, and late copies a section that comes only after it. Both orders of
    // lookup are met that way.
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

// The compiled, source and fixture forms are written as in GrassSeeds. The search goes by the end
// of the name, so a longer name that ends in water.ini.bni is taken as well.
void WaterSeeds(const std::string& stage, const std::string& data) {
    for (const fs::path& p : Find(stage, "water.ini.bni")) {
        Put("WaterIniFuzz", p.filename().string(), Read(p));
    }
    Bytes text = Read(data + "/ini/water.ini");
    text.insert(text.begin(), '#');
    Put("WaterIniFuzz", "water.ini.txt", text);
    // The fixture's brook sets nearly every key, pond just one, and ocean a separate group for its
    // waves. OCEAN_SEA repeats WaveHeight in another section with 1 in place of 0.01.
    Put("WaterIniFuzz", "writer-keys.txt", Text(std::string("#") + kWaterFixture));
}

// ------------------------------------------------------------- weather

// Every key of weather.ini, types without blocks, names of 31, 32 and 40
// characters, lists no block has and envelope lines short of words.
const char kWeatherFixture[] =
    "weather = rain {\n"
    "  particles {\n    type = line\n    material = streak\n    alpha = 0.8\n    radius = 1400\n"
    "    halfWidth = 2\n    halfHeight = 35\n    color0 = 1 1 1 0.6\n    color1 = 1 1 1 0.1\n"
    "    color2 = 1 1 1 1\n    color3 = 1 1 1 1\n    xVel = 10\n    yVel = -1600\n    zVel = 5\n"
    "    numParticles = 300\n    envelope = sway\n    envAnimRate = 2\n    windMultiplier = 0.4\n"
    "    minY = -2000\n    maxY = 6000\n  }\n"
    "  rain {\n    model = sheet\n    material = streak\n    alpha = 0.5\n    color = 1 1 1 1\n"
    "    materialScrollSpeed = 2\n  }\n"
    "  lightning {\n    modelList = flashes\n    numFlashes = 3\n    minSpawnDelay = 0\n    maxSpawnDelay = 0.1\n"
    "    minColor = 0.5 0.5 0.6 1\n    maxColor = 1 1 1 1\n    innerRadius = 5000\n    outerRadius = 9000\n"
    "    flashOffTime = 0.02\n    flashOnTime = 0.01\n  }\n"
    "  enableMask = rainSound\n"
    "}\n"
    "weather = clear\n"
    "weather = snow {\n  particles {\n    type = quad\n    material = flake\n    numParticles = 200\n"
    "    envelope = nowhere\n  }\n  enableMask = snowEffects particles unknown\n}\n"
    "weather = plankton {\n  particles {\n    type = point\n  }\n  enableMask = plankton\n}\n"
    "weather = storm {\n  lightning {\n    modelList = missing\n    numFlashes = 2\n  }\n}\n"
    "weather = abcdefghijklmnopqrstuvwxyzABCDE {\n  enableMask = lightning rain particles\n}\n"
    "weather = abcdefghijklmnopqrstuvwxyzABCDEF\n"
    "weather = abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN {\n  lightning {\n"
    "    modelList = abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN\n  }\n}\n"
    "envelope = sway {\n  value = 1 2 3\n  value = 4\n  value\n}\n"
    "envelope = empty\n"
    "modelList = flashes {\n  model = flashA\n  model = flashB\n}\n"
    "modelList = abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN {\n  model\n}\n";

// Besides the demo's files this target gets the same fixture twice, as text and compiled, so both
// ways of loading start from equal content.
void WeatherSeeds(const std::string& stage, const std::string& data) {
    for (const fs::path& p : Find(stage, "weather.ini.bni")) {
        Put("WeatherIniFuzz", p.filename().string(), Read(p));
    }
    Bytes text = Read(data + "/ini/weather.ini");
    text.insert(text.begin(), '#');
    Put("WeatherIniFuzz", "weather.ini.txt", text);
    // The fixture also has references that lead nowhere: snow asks for the envelope "nowhere" and
    // storm for the model list "missing". The name of 40 characters serves both as a weather type
    // and as the model list its lightning asks for, so a cut name has to be matched with another
    // cut name. The envelope sway has lines of three, one and no values.
    Put("WeatherIniFuzz", "writer-keys.txt", Text(std::string("#") + kWeatherFixture));
    PutCompiled("WeatherIniFuzz", "writer-keys.bni", kWeatherFixture, "weather.ini");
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

// The demo's records come compiled and as text; the two fixtures exist as text only.
void LevelSeeds(const std::string& stage, const std::string& data) {
    for (const fs::path& p : Find(stage, "levels.ini.bni")) {
        Put("LevelRecordsFuzz", p.filename().string(), Read(p));
    }
    Bytes text = Read(data + "/level/levels.ini");
    text.insert(text.begin(), '#');
    Put("LevelRecordsFuzz", "levels.ini.txt", text);
    // Following the fixture's chunks leads round in a circle across two levels: a1 links to a2, a2
    // is an alias of b1 in level B, and b1 is an alias of a1. The alias of b2 is written A1, in
    // another case than the chunk, and startChunks lists a2 twice along with two chunks of the
    // other level.
    Put("LevelRecordsFuzz", "writer-keys.txt", Text(std::string("#") + kLevelsFixture));
    // The smallest circle by links alone: a leads to b and b back to a, so a walk along the links
    // ends only if it notices a chunk it has been to.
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

// Several small targets are served here, one after the other. Where the demo has a file, its
// compiled form, its text and a fixture are written; the others get fixtures only. No step uses
// what an earlier one made, so their order is free.
void ProgressSeeds(const std::string& stage, const std::string& data) {
    for (const fs::path& p : Find(stage, "Global.music.bni")) {
        Put("MusicFuzz", p.filename().string(), Read(p));
    }
    Bytes music = Read(data + "/ini/Global.music");
    music.insert(music.begin(), '#');
    Put("MusicFuzz", "Global.music.txt", music);
    // The fixture's second Defaults block stands between Zero and T1, so there are tracks both
    // before and after it. Twice and twice differ only in case.
    Put("MusicFuzz", "writer-keys.txt", Text(std::string("#") + kMusicFixture));
    for (const fs::path& p : Find(stage, "mission.ini.bni")) {
        Put("MissionIniFuzz", p.filename().string(), Read(p));
    }
    Bytes text = Read(data + "/ini/mission.ini");
    text.insert(text.begin(), '#');
    Put("MissionIniFuzz", "mission.ini.txt", text);
    // The mission M52 and the item i2 name each other as a secondary precondition, which makes a
    // circle, and the id is written M52 in one place and m52 in others. Of the three primary ids,
    // m7 has no object, just as the shop's i3 and the reward i999 have none.
    Put("MissionIniFuzz", "writer-keys.txt", Text(std::string("#") + kMissionFixture));
    // The slot counts are 3, 40 and -3, so a count within reach, one far above and one below zero
    // all occur. The third ability has fire both among its flags and among its incompatible ones.
    Put("StoneIniFuzz", "writer-keys.txt", Text(std::string("#") + kStoneFixture));
    // The credits' sections (one masked line, a picture, a header at the
    // end) and the music player's list.
    Put("CreditsIniFuzz", "writer-keys.txt",
        Text("#[Heading]\n\"Team\" =\n[Person]\n\"Ann\" =\n@P2 \"Elsewhere\" =\n[Image]\nLogo\n"
             "[Title]\n\"Thanks\" =\n[Image]\n"));
    // The list appears twice, once before any section and once inside [Section], where its only
    // line is masked.
    Put("MusicListFuzz", "writer-keys.txt",
        Text("#music {\n  \"First tune\" = track_one\n  \"Second\" = track_two\n}\n"
             "[Section]\nmusic {\n  @GC only_here = t\n}\n"));
    // The wheel's name lists: the demo hero's seven, ten with one unknown,
    // one name alone and a count past the names.
    const auto names = [](char count, const std::string& joined) {
        // The first byte is the count, and the names follow. The count is given by hand and not
        // checked against them, which lets a seed claim more names than it has.
        Bytes b(1, (uint8_t)count);
        for (char c : joined) {
            // Each bar becomes a zero byte, so all names but the last are ended by one. "k0||k2"
            // turns into k0, an empty name and k2, with no zero at the end of the data.
            b.push_back(c == '|' ? 0 : (uint8_t)c);
        }
        return b;
    };
    Put("WheelResolveFuzz", "demo-hero.bin",
        names(7, "kRang_Basic|kRang_Fire|kRang_Aqua|kRang_Lash|kRang_Multi|kRang_Dual|kRang_Control"));
    Put("WheelResolveFuzz", "ten.bin", names(10, "k0|k1|k2|k3|none|k5|k6|k7|k8|k9"));
    Put("WheelResolveFuzz", "one.bin", names(1, "k0"));
    // The count says 40 while the data has three names, the middle one empty, so a reader that
    // trusts the count alone would run past the end.
    Put("WheelResolveFuzz", "count-past-names.bin", names(40, "k0||k2"));
    // A command prop's keys and QEProp's, a stay of 0 and one below it.
    Put("ControlCommandPropFuzz", "writer-keys.txt",
        Text("#prop {\n  ID = 3\n  stringID = 12\n  stayOnTime = 0\n  flags = 1\n}\n"
             "other {\n  stringID = -5\n  stayOnTime = -1\n  stayOnTime = 1e30\n}\n"));
    for (const fs::path& p : Find(stage, "facts.ini.bni")) {
        Put("FactsIniFuzz", p.filename().string(), Read(p));
    }
    Bytes facts = Read(data + "/ini/facts.ini");
    facts.insert(facts.begin(), '#');
    Put("FactsIniFuzz", "facts.ini.txt", facts);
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
    // Message1 must start past byte 255, which 33 blocks before it give once a message takes 8
    // bytes: 33 * 8 = 264. With 31 of them it would be 248, still within one byte, so don't lower
    // the number without checking.
    for (int i = 0; i < 33; i++) {
        far += "  Message0 {\n    message = Spawn\n    targetID = 1\n  }\n";
    }
    far += "  Message1 {\n    message = Spawn\n    targetID = 2\n  }\n}\n";
    // Message2 stands twice, first with "none" and then with a real event, and the numbers 1, 3
    // and 4 are left out, so blocks can't be taken as running on from one another.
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
        // The product is cut to a byte: i = 36 gives 252 and i = 37 gives 259 - 256 = 3. All 240
        // values differ, as 7 is odd, so a field read from the wrong place shows up as a wrong
        // value. Only the first one is 0.
        header[1 + i] = (uint8_t)(i * 7);
    }
    // Two bytes are copied, the letter and its ending zero. Both strings lie in the 144 bytes
    // behind the 240, at 0 and at 108, and the rest of that part stays zero.
    memcpy(&header[1 + 240], "a", 2);
    memcpy(&header[1 + 240 + 108], "b", 2);
    Put("SaveImageFuzz", "writer-header", header);
    Bytes damaged(1 + 1024, 0xFF);
    // 0xFF is odd as well; writing 1 gives this seed the same first byte as the header seed, so
    // that the two differ only in what follows.
    damaged[0] = 1;
    Put("SaveImageFuzz", "writer-damaged", damaged);
    // The first byte is 0 and so even, which leaves this image at its short length instead of
    // having it padded.
    Put("SaveImageFuzz", "writer-short", Bytes(300, 0));
}
