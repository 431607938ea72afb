// Seeds of cutscene tracks, save files, collision models, gameplay props,
// platforms, the hero's neighbour props and collectables.
#include "FuzzSeeds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "engine/core/files/QEMemoryCard.h"
#include "platform/card.h"
#include "support/TestFolder.h"
#include "support/TestPlatform.h"
#include "tools/cgr/CgrWriter.h"
#include "tools/mcd/McdWriter.h"
#include "tools/tq2/TrackBuilder.h"
#include "tools/tex/TexWriter.h"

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
    // ":", AWFS lines shorter and longer than their bars; the game's event
    // types.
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
        // Every game event type, with missing, repeated and out-of-range
        // keys, on bars and breakers that overlap.
        "[ACTOR_DATA]\nheader = 0\na0 = Spot \"\" {\n  Dummy = 1\n}\n[ACTORS]\nSpot = {\n}\n[EVENT_DATA]\n"
        "e0 = {\n  type = attachPropToCritter\n  prop = Spot\n  numNodes = 2000000000\n  hero = 99\n}\n"
        "e1 = {\n  type = attach\n  actor = Spot\n  node = Spot\n  node = Guide:nosuch\n  bUseOrientation = 1\n}\n"
        "e2 = {\n  type = attachActorToRefPoint\n  refPoint = Guide\n  refPoint = Guide:r_none\n  actor = Nobody\n}\n"
        "e3 = {\n  type = attachProp\n  prop = -7\n  node = :\n}\n"
        "e4 = {\n  type = attachPropToRefPoint\n  refPoint = :r_x\n  prop = 3\n}\n"
        "e5 = {\n  type = alphaChange\n  actor = Spot\n  alpha = -1e30\n}\n"
        "e6 = {\n  type = cameraShake\n  offset = 1e30 -1e30\n}\n"
        "e7 = {\n  type = cameraIdle\n  Amplitude = 1 2 3\n  Period = 0 0 0\n  Period = 1e-30 -2 0\n  StartAngle = 1e9 0 -1e9\n}\n"
        "e8 = {\n  type = scale\n  actor = Spot\n  scale = 0 -1 1e30\n}\n"
        "e9 = {\n  type = attachScaleOffset\n  offset = 1 2\n  actor = Spot\n  scale = -5\n  node = Guide:z_a_head\n}\n"
        "e10 = {\n  type = explosion\n  pos = Spot\n  scale = -1\n  scale = 1e30\n}\n"
        "e11 = {\n  type = explosionNode\n  actor = Spot\n  node = Spot:\n  scale = 3\n}\n"
        "e12 = {\n  type = chomp\n  actor = Spot\n  yOffset = 1e30\n  num = 2000000000\n}\n"
        "e13 = {\n  type = sendMessage\n  message = NoSuchName\n  message = FunctionOn\n  prop = 1\n}\n"
        "e14 = {\n  type = teleport\n  prop = 1\n  pos = Spot\n}\n"
        "e15 = {\n  type = sendHeroLTWToCamera\n  Actor = Spot\n  Actor = Nobody\n}\n"
        "e16 = {\n  type = fade\n  color = 1 1\n}\n"
        "e17 = {\n  type = dropShadow\n  node = Spot:z\n  scale = -1\n}\n"
        "e18 = {\n  type = stencilShadow\n  actor = Spot\n}\n"
        "e19 = {\n  type = playMusic\n  MusicName = \"mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm\"\n  bPlayGameMusicAfterCutscene = 7\n}\n"
        "e20 = {\n  type = deathGhost\n  actor = Spot\n  scale = 1e30\n}\n"
        "e21 = {\n  type = depthOfField\n  nearBlur = -1\n  farBlur = 1e30\n  farBlur = 2\n}\n"
        "e22 = {\n  type = color\n  actor = Spot\n  color = -1 2\n}\n"
        "e23 = {\n  type = disableWobbleTech\n  actor = Spot\n}\n"
        "e24 = {\n  type = controlTextBox\n  heading = 99999\n  body = -5\n  avatar = nosuch\n}\n"
        "e25 = {\n  type = colorToGround\n  actor = Spot\n}\n"
        "e26 = {\n  type = resetCloth\n  actor = Spot\n}\n"
        "e27 = {\n  type = Ragdoll\n  Prop = Spot:z_a_head\n  vDirection = 0 0 0\n  force = 1e30\n  influenceRadius = -100\n}\n"
        "e28 = {\n  type = PointLight\n  Actor = Spot\n  radius = -5\n  color = 1 0 0\n  lightRegionID = 12345\n}\n"
        "e29 = {\n  type = Prelit\n  actor = Nobody\n}\n"
        "unknown = {\n  type = noSuchEvent\n}\n"
        "[EVENT_0]\n"
        "b0 = {\n  BarName = e0\n  start = 0\n  length = 10\n}\n"
        "b1 = {\n  BarName = e1\n  start = 1\n  length = 11\n}\n"
        "b2 = {\n  BarName = e2\n  start = 2\n  length = 12\n}\n"
        "b3 = {\n  BarName = e3\n  start = 3\n  length = 13\n}\n"
        "b4 = {\n  BarName = e4\n  start = 4\n  length = 14\n}\n"
        "b5 = {\n  BarName = e5\n  start = 0\n  length = 15\n}\n"
        "b6 = {\n  BarName = e6\n  start = 1\n  length = 16\n}\n"
        "b7 = {\n  BarName = e7\n  start = 2\n  length = 17\n}\n"
        "b8 = {\n  BarName = e8\n  start = 3\n  length = 18\n}\n"
        "b9 = {\n  BarName = e9\n  start = 4\n  length = 19\n}\n"
        "b10 = {\n  BarName = e10\n  start = 0\n  length = 20\n}\n"
        "b11 = {\n  BarName = e11\n  start = 1\n  length = 21\n}\n"
        "b12 = {\n  BarName = e12\n  start = 2\n  length = 22\n}\n"
        "b13 = {\n  BarName = e13\n  start = 3\n  length = 23\n}\n"
        "b14 = {\n  BarName = e14\n  start = 4\n  length = 24\n}\n"
        "b15 = {\n  BarName = e15\n  start = 0\n  length = 25\n}\n"
        "b16 = {\n  BarName = e16\n  start = 1\n  length = 26\n}\n"
        "b17 = {\n  BarName = e17\n  start = 2\n  length = 27\n}\n"
        "b18 = {\n  BarName = e18\n  start = 3\n  length = 28\n}\n"
        "b19 = {\n  BarName = e19\n  start = 4\n  length = 29\n}\n"
        "b20 = {\n  BarName = e20\n  start = 0\n  length = 30\n}\n"
        "b21 = {\n  BarName = e21\n  start = 1\n  length = 31\n}\n"
        "b22 = {\n  BarName = e22\n  start = 2\n  length = 32\n}\n"
        "b23 = {\n  BarName = e23\n  start = 3\n  length = 33\n}\n"
        "b24 = {\n  BarName = e24\n  start = 4\n  length = 34\n}\n"
        "b25 = {\n  BarName = e25\n  start = 0\n  length = 35\n}\n"
        "b26 = {\n  BarName = e26\n  start = 1\n  length = 36\n}\n"
        "b27 = {\n  BarName = e27\n  start = 2\n  length = 37\n}\n"
        "b28 = {\n  BarName = e28\n  start = 3\n  length = 38\n}\n"
        "b29 = {\n  BarName = e29\n  start = 4\n  length = 39\n}\n"
        "[EVENT_1]\n"
        "c0 = {\n  BarName = e0\n  start = 2\n  length = 3\n  breaker = 0\n}\n"
        "c1 = {\n  BarName = e1\n  start = 3\n  length = 3\n  breaker = 1\n}\n"
        "c2 = {\n  BarName = e2\n  start = 4\n  length = 3\n  breaker = 0\n}\n"
        "c3 = {\n  BarName = e3\n  start = 5\n  length = 3\n  breaker = 1\n}\n"
        "c4 = {\n  BarName = e4\n  start = 6\n  length = 3\n  breaker = 0\n}\n"
        "c5 = {\n  BarName = e5\n  start = 7\n  length = 3\n  breaker = 1\n}\n"
        "c6 = {\n  BarName = e6\n  start = 8\n  length = 3\n  breaker = 0\n}\n"
        "c7 = {\n  BarName = e7\n  start = 2\n  length = 3\n  breaker = 1\n}\n"
        "c8 = {\n  BarName = e8\n  start = 3\n  length = 3\n  breaker = 0\n}\n"
        "c9 = {\n  BarName = e9\n  start = 4\n  length = 3\n  breaker = 1\n}\n"
        "c10 = {\n  BarName = e10\n  start = 5\n  length = 3\n  breaker = 0\n}\n"
        "c11 = {\n  BarName = e11\n  start = 6\n  length = 3\n  breaker = 1\n}\n"
        "c12 = {\n  BarName = e12\n  start = 7\n  length = 3\n  breaker = 0\n}\n"
        "c13 = {\n  BarName = e13\n  start = 8\n  length = 3\n  breaker = 1\n}\n"
        "c14 = {\n  BarName = e14\n  start = 2\n  length = 3\n  breaker = 0\n}\n"
        "c15 = {\n  BarName = e15\n  start = 3\n  length = 3\n  breaker = 1\n}\n"
        "c16 = {\n  BarName = e16\n  start = 4\n  length = 3\n  breaker = 0\n}\n"
        "c17 = {\n  BarName = e17\n  start = 5\n  length = 3\n  breaker = 1\n}\n"
        "c18 = {\n  BarName = e18\n  start = 6\n  length = 3\n  breaker = 0\n}\n"
        "c19 = {\n  BarName = e19\n  start = 7\n  length = 3\n  breaker = 1\n}\n"
        "c20 = {\n  BarName = e20\n  start = 8\n  length = 3\n  breaker = 0\n}\n"
        "c21 = {\n  BarName = e21\n  start = 2\n  length = 3\n  breaker = 1\n}\n"
        "c22 = {\n  BarName = e22\n  start = 3\n  length = 3\n  breaker = 0\n}\n"
        "c23 = {\n  BarName = e23\n  start = 4\n  length = 3\n  breaker = 1\n}\n"
        "c24 = {\n  BarName = e24\n  start = 5\n  length = 3\n  breaker = 0\n}\n"
        "c25 = {\n  BarName = e25\n  start = 6\n  length = 3\n  breaker = 1\n}\n"
        "c26 = {\n  BarName = e26\n  start = 7\n  length = 3\n  breaker = 0\n}\n"
        "c27 = {\n  BarName = e27\n  start = 8\n  length = 3\n  breaker = 1\n}\n"
        "c28 = {\n  BarName = e28\n  start = 2\n  length = 3\n  breaker = 0\n}\n"
        "c29 = {\n  BarName = e29\n  start = 3\n  length = 3\n  breaker = 1\n}\n"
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
    PutCompiled("GamePropFuzz", "writer-keys.bni", kGamePropFixture, "props.ini");
}

// Targets with every reaction word and its "-" form, ability names known
// and not; gates with doors that name nothing, negative and huge times,
// twins naming themselves and each other; checkpoints of each kind with
// their "sphere" and "camera" blocks.
const char* const kGateFixture =
    "target {\n  reactTypes = foot rang radizu bite radizuWater radizuPunch Hero/Radizuspin rang- bogus -\n"
    "  rangs = none fire ice chrono underWater shadowy\n  bShakeWhenHit = true\n  bToggle = true\n"
    "  bKeepReleasedAnimAfterHit = true\n  idleAnim = idle\n  pressedAnim = nosuch\n  ID = 3\n"
    "  OnBoomerangHit {\n    event {\n      message = Open\n      targetID = 3\n    }\n  }\n}\n"
    "gate {\n  rightDoor = r\n  leftDoor = l\n  middleDoor = \n  autoOpen = 1\n  activateDist = -5\n"
    "  bLockable = true\n  bNoPunchAfterClosing = true\n  bRespondToProjectiles = true\n"
    "  knockBackRefPt = r_knock\n  yBoundingOffset = 1e30\n  openTime = -1\n  closeTime = 1e-9\n"
    "  bStartLocked = true\n  bStartsAsOpen = true\n  twinID = 3\n  ID = 3\n  targetID = 9\n"
    "  bGoodPath = false\n}\n"
    "hut {\n  sphere {\n    radius = -1\n    pos = 1 2 3\n  }\n  camera {\n    cameraSource = 0 0 0\n"
    "    cameraTarget = 1 1\n  }\n  swapGroup = 2\n  bLevelSpawn = true\n  bInvisible = true\n"
    "  radizuBayID = 77\n  bOnlyRespondToFunctionOn = true\n  UsePlatformObject = true\n"
    "  bStartCollisionDisabled = true\n  Gravity = nan\n  PassesOnFlag = -4\n}\n";

void GateSeeds() {
    Put("GateFuzz", "writer-keys.txt", Text(std::string("#") + kGateFixture));
    PutCompiled("GateFuzz", "writer-keys.bni", kGateFixture, "gates.ini");
}

// Collapse words with and without "-" and unknown ones, zero and negative
// times; nozzle counts of none, some and many with a turning part named
// and not; a propeller's burst times of zero and negative; a roller on no
// path and with a zero roll time; turrets of every direction, without a
// reference point and with an unknown sub-object.
const char* const kTrapFixture =
    "slab {\n  collapseType = foot- rang explode- closeable bogus - closeable-\n  timeToCollapse = -1\n"
    "  timeToRetract = 0\n  RemainingColName = C_none\n  SafeSubObjectName = \n  bStartCollapsing = true\n}\n"
    "flame {\n  FlameRefPoints = 3\n  RotateSubObject = head\n  offTime = 0\n  onTime = -2\n  delay = 1e30\n"
    "  HeightOffset = -500\n  flameHeight = 0\n  startOffset = nan\n}\n"
    "many {\n  FlameRefPoints = 100000\n}\nnone {\n  FlameRefPoints = -4\n  RotateSubObject = head\n}\n"
    "spin {\n  fastSpeedTime = -1\n  timeBetweenFastSpins = 0\n  RotationSpeed = 1e38\n"
    "  StartingAngle = -7\n}\n"
    "roll {\n  rollTime = 0\n  MoveTime = 0\n  PauseTime = -1\n  pathSegment = 77\n  LoopingPath = true\n"
    "  bKnockToSafePos = true\n}\n"
    "turret {\n  direction = 2\n  changeProbability = 2\n  minRotationTime = -1\n  laserLength = -5\n"
    "  subObjectName = nosuch\n}\nstill {\n  direction = 3\n  refPointName = r_none\n}\n"
    "odd {\n  direction = 9\n  rotationRate = inf\n}\n"
    "blade {\n  animExtend = nosuch\n  bDisplayAsTrap = false\n  extendedTime = 0\n  retractedTime = -1\n"
    "  bStartOpen = true\n  bStayExtended = true\n  bSpawnDust = true\n  bRotate = false\n}\n"
    "pool {\n  bRoll = true\n  propName = anything\n  numberInPool = 2\n  timeComplete = 0\n  spawnTime = 0\n"
    "  waypoints {\n    waypoint = 0 0 0\n  }\n}\n"
    "hops {\n  numberInPool = 2\n  bounceLength = 0\n  bounceTime = 0\n  bounceHeight = 120\n  bounceDropOff = 10\n"
    "  dropPos = 0 500 0\n  waypoints {\n    waypoint = 0 0 0\n    waypoint = 0 0 0\n    waypoint = 10 0 0\n  }\n}\n"
    "bird {\n  collectType = 99\n  collectID = -5\n  PathType = 1000\n  runSpeed = 0\n  DustEvent02 = step\n}\n"
    "stone {\n  collectType = 14\n  PathType = -1\n}\n";

void TrapSeeds() {
    Put("TrapFuzz", "writer-keys.txt", Text(std::string("#") + kTrapFixture));
    PutCompiled("TrapFuzz", "writer-keys.bni", kTrapFixture, "traps.ini");
}

// Flying enemies without and with a projectile name; fortresses of zero,
// negative and huge hit points and times; cheap fortresses with repeated
// and negative "NumLasers", laser keys before it and past its count; sky
// enemies on no path, path 0 and an unknown one.
const char* const kAirFixture =
    "flyer {\n  attackDelay = 0\n  chaseMoveSpeed = -5\n  projectileName = nosuch\n  bUseLineOfSight = false\n"
    "  pathID = 77\n  NumLasers = 2\n  LaserProp01 = 5\n}\n"
    "fort {\n  Speed = 0\n  EnergyCoreHitpoints = -1\n  EnergyPointHitpoints = 0\n  LaunchTimer = -3\n"
    "  LaserTimer = 0\n  ExitDelay = -1\n  bStartEnabled = false\n}\n"
    "cheap {\n  LaserProp01 = 3\n  NumLasers = -4\n  NumLasers = 3\n  LaserProp02 = 7\n  LaserProp04 = 9\n"
    "  NumLasers = 1\n}\n"
    "sky {\n  pathID = 0\n  pathMoveSpeed = -1\n}\nlost {\n  pathID = 123456\n}\n";

void AirSeeds() {
    Put("AirEnemyFuzz", "writer-keys.txt", Text(std::string("#") + kAirFixture));
    PutCompiled("AirEnemyFuzz", "writer-keys.bni", kAirFixture, "air.ini");
}

// Static and free mines, no lasers and many, zero and negative health, a
// death prop of no type, paths that do not exist, huge and negative speeds.
const char* const kPlasmaFixture =
    "blast {\n  maxLifeTime = -1\n  collideRadius = 0\n  explosionScale = -3\n  bSpawnExplosionOnHit = true\n"
    "  pos = 0 200 0\n}\n"
    "mine {\n  bStatic = true\n  knockBackVelocity = 1e30\n  pos = 0 1e30 0\n}\n"
    "free {\n  bStatic = false\n  pos = nan 0 0\n}\n"
    "orb {\n  laserCount = 0\n  maxHealth = -2\n  pos = 0 400 0\n}\n"
    "many {\n  laserCount = 100000\n  maxHealth = 100\n}\n"
    "vorrath {\n  sndAdditionalExplosionSound = nosuch\n}\n"
    "spider {\n  deathProp = NoSuchProp\n  movespeed = -1e30\n  pathID = 77\n}\n"
    "walker {\n  movespeed = 1e38\n  pathID = -1\n  pos = 5 0 5\n}\n";

void PlasmaSeeds() {
    Put("PlasmaEnemyFuzz", "writer-keys.txt", Text(std::string("#") + kPlasmaFixture));
    PutCompiled("PlasmaEnemyFuzz", "writer-keys.bni", kPlasmaFixture, "plasma.ini");
}

// Paths of 0 to 2 and coincident waypoints, zero and negative speeds and
// periods, platformID chains and a cycle, every mode.
const char* const kPlatformFixture =
    "none {\n  maxTilt = 0.5\n  speed = 0\n  bSingleMove = true\n}\n"
    "one {\n  period = -2\n  waypoints {\n    waypoint = 5 0 5\n  }\n  platformID = 2\n}\n"
    "same {\n  speed = -40\n  bMoveEndToEnd = true\n  platformID = 1\n"
    "  waypoints {\n    waypoint = 0 0 0\n    waypoint = 0 0 0\n  }\n}\n"
    "loop {\n  turnSpeed = 0.05\n  startTime = 7\n  bMoveOne = true\n  EnableSway = true\n  noanim = true\n"
    "  attachTimeout = 0\n  detachTimeout = -1\n  maxShadowHeight = -5\n  platformID = 3\n"
    "  waypoints {\n    waypoint = 0 0 0\n    waypoint = 100 0 0\n    waypoint = 100 0 100\n"
    "    waypoint = 0 0 0\n  }\n}\n";

void PlatformSeeds() {
    Put("PlatformFuzz", "writer-keys.txt", Text(std::string("#") + kPlatformFixture));
    PutCompiled("PlatformFuzz", "writer-keys.bni", kPlatformFixture, "platforms.ini");
}

// The mechanisms' keys: no, negative and many points, a rock without
// shattering, a ram's sub-objects that the model lacks, distances of 0,
// empty and cleared reactTypes, and numbered anims with negative, huge,
// out-of-range and non-numeric suffixes.
const char* const kMechanismFixture =
    "none {\n  NumberOfPoints = 0\n  turnSpeedFactor = -3\n  doShatter = false\n  ParticleDistance = 0\n"
    "  reactTypes = \n  pressedAnim1 = a\n  pressedAnim3 = c\n}\n"
    "negative {\n  NumberOfPoints = -4\n  MaxDistance = -50\n  Speed = 0\n  PauseTime = -1\n"
    "  SubObject = M_Ram\n  CollisionObject = C_Ram\n  reactTypes = rang rang- bite\n  pressedAnim-1 = n\n"
    "  pressedAnim0 = z\n  pressedAnim21 = o\n}\n"
    "many {\n  NumberOfPoints = 2000000000\n  targetYaw = 100\n  bWarpHook = true\n  maxTilt = 3\n"
    "  pressedAnim99999999999 = h\n  pressedAnimX = w\n  pressedAnim20 = t\n  reactTypes = RANG Hero/Radizuspin\n"
    "  sndRotate = none\n  sndCompleteSting = none\n}\n";

void MechanismSeeds() {
    Put("MechanismFuzz", "writer-keys.txt", Text(std::string("#") + kMechanismFixture));
    PutCompiled("MechanismFuzz", "writer-keys.bni", kMechanismFixture, "mechanisms.ini");
}

// The laser's and the missile's keys: every one, zero and negative
// speeds, lengths and accuracies, an unknown material, and paths of 0 to 2
// points.
const char* const kLaserMissileFixture =
    "all {\n  MinMarkDist = 0\n  sndLaserFire = none\n  sndLaserHit = none\n  sndLaserCutting = none\n"
    "  color = 1 0.5 0\n  bSendMessageOnHit = true\n  bSpawnEffectsOnHit = true\n  bDoExtraHeroCheck = true\n"
    "  bDoHeroCollide = true\n  bExtendLaser = true\n  bUseGlideTrail = true\n  extendSpeed = -750\n"
    "  sideWidth = 0\n  VScalingPerQuad = 0\n  scaleUpValue = -1\n  scaleUpDistance = 5000\n"
    "  scaleUpAccuracy = 0\n  textureWrapDistance = -1\n  bDoDirectionalLighting = true\n"
    "  brightnessMultiplier = 0\n  bSpawnExplosionOnHit = true\n  explosionScale = -2\n"
    "  overlayMaterial = nosuchmaterial\n  flareModel = nosuchmodel\n  ignoreMatID = nosuchid\n"
    "  UseTrail = true\n  AutoSeekTime = 0\n  MaxSpeed = -700\n  MinSpeed = 0\n  spawnSmokeDelay = 0\n"
    "  flashSize = -1\n  bHasCollision = true\n  bSpin = true\n  bUnderWaterOnly = true\n"
    "  bNewTargetOffset = true\n  bRangable = false\n  bLiftOffGround = true\n  bDrawTrail = true\n"
    "  bLoopingMissile = true\n  ignoreMaterial = Prop Enemy nonsense\n  sndMissileLaunch = none\n"
    "  sndMissileExplosion = none\n  sndMissileTrail = none\n  bMissileTrail = true\n"
    "  bStopLaunchOnExplode = true\n  bLaunchSndFollow = true\n  collisionOffTime = -1\n"
    "  changeTarget_RandVal = 0\n}\n"
    "path0 {\n  bLoadWayPoints = true\n  MoveSpeed = 0\n  waypoints {\n  }\n}\n"
    "path1 {\n  bLoadWayPoints = true\n  MoveSpeed = -100\n  waypoints {\n    waypoint = 0 0 0\n  }\n}\n"
    "path2 {\n  bLoadWayPoints = true\n  bUsedForDrawOnly = true\n  MoveSpeed = 1e9\n"
    "  waypoints {\n    waypoint = 0 0 0\n    waypoint = 0 0 0\n  }\n}\n";

void LaserMissileSeeds() {
    Put("LaserMissileFuzz", "writer-keys.txt", Text(std::string("#") + kLaserMissileFixture));
    PutCompiled("LaserMissileFuzz", "writer-keys.bni", kLaserMissileFixture, "props.ini");
}

// The volumes' and sound props' keys: nine overlays and a name past its
// field, fog values, a dome, weather types known and not, ticker times of
// 0 and below, mission ids naming no mission, water kinds and map numbers,
// mission-position kinds known and not, a dot property and its too-long
// name.
const char* const kVolumeFixture =
    "grove {\n  pos = 0 0 0\n  scale = 100 100 100\n  enableZone = 2\n  overlay1 = a\n  overlay2 = b\n"
    "  overlay3 = c\n  overlay4 = d\n  overlay5 = e\n  overlay6 = f\n  overlay7 = g\n  overlay8 = h\n"
    "  overlay9 = i\n  overlayLong = abcdefghijklmnopqrstuvwxyz0123456789\n  overlayNone = none\n"
    "  bUseFog = true\n  fogNearPlane = -5\n  fogFarPlane = 0\n  fogColor = 0.1 0.2 0.3\n  rampTime = 0\n"
    "  propDistanceMultiplier = 3\n  envDome = FE_CloudDome\n  type = rain\n  bActive = true\n"
    "  TotalTickingTime = 0\n  WarningSoundDelay = -1\n  bEnableSound = true\n  MusicName = Second\n"
    "  missionID = m999\n  volumeType = lava ocean\n  MapNumber = 3\n  postype = waiting\n"
    "  dotPropertyName = dot\n  retryColour = 0 0 1\n  *MapDot = dot {\n    colour = 1 0 0 1\n  }\n}\n"
    "odd {\n  volumeType = swamp\n  postype = sideways\n  bEnabled = false\n"
    "  dotPropertyName = abcdefghijklmnopqrstuvwxyz0123456789\n  type = hail\n  bActive = true\n  TotalTickingTime = -3\n  overlay = a\n  enableZone = -1\n"
    "  retryMissionID = m1\n  MusicName = abcdefghijklmnopqrstuvwxyz0123456789abcdefghij\n}\n";

void VolumeSeeds() {
    Put("VolumeFuzz", "writer-keys.txt", Text(std::string("#") + kVolumeFixture));
    PutCompiled("VolumeFuzz", "writer-keys.bni", kVolumeFixture, "volumes.ini");
}

// The checkpoint's placement keys: one with a camera point, one whose
// camera point is on it, one with no position.
const char* const kHeroPropsFixture =
    "spawn {\n  pos = 100 0 0\n  rot = 0 1.57 0\n  bLevelSpawn = true\n  bInvisible = false\n"
    "  camera {\n    cameraSource = 100 200 400\n  }\n}\n"
    "onTop {\n  pos = 5 5 5\n  camera {\n    cameraSource = 5 5 5\n  }\n  bInvisible = true\n}\n"
    "bare {\n  bLevelSpawn\n  camera {\n    cameraSource = x\n  }\n}\n";

// The rail's keys: a loop with posts, a rail of one waypoint, one of two
// equal waypoints, zero and negative spacings, a huge length.
const char* const kRailBridgeLiftFixture =
    "loop {\n  materialID = STEEP\n  pos = 0 100 0\n  bLooping = true\n  radius = 10\n  postModel = RailPost\n"
    "  waypoints {\n    waypoint = 0 100 0\n    waypoint = 400 100 0\n    waypoint = 400 100 400\n  }\n}\n"
    "single {\n  doubleDirection = true\n  bGrindable = false\n  waypoints {\n    waypoint = 5 5 5\n  }\n}\n"
    "flat {\n  postSpacing = 0\n  postModel = RailPost\n  radius = nan\n  numsides = 40\n"
    "  waypoints {\n    waypoint = 1 1 1\n    waypoint = 1 1 1\n  }\n}\n"
    "far {\n  postSpacing = -5\n  metresPerTexture = 0\n  bCap = true\n  postModel = none\n"
    "  waypoints {\n    waypoint = 0 0 0\n    waypoint = 1e30 0 0\n  }\n  waypoints {\n  }\n}\n"
    // Bridges: a sagging one, a taut short one, three waypoints, a sag of
    // nan and a spacing that asks for millions of planks.
    "bridge {\n  materialID = WOOD\n  plankModel = Plank\n  plankSpacing = 40\n  sagAmount = 0.3\n"
    "  waypoints {\n    waypoint = 0 0 0\n    waypoint = 600 50 200\n  }\n}\n"
    "taut {\n  sagAmount = -1\n  waypoints {\n    waypoint = 0 0 0\n    waypoint = 0 0 120\n"
    "    waypoint = 9 9 9\n  }\n}\n"
    "sagless {\n  sagAmount = nan\n  plankSpacing = 0.001\n  waypoints {\n    waypoint = 0 0 0\n"
    "    waypoint = 0 0 1e7\n  }\n}\n"
    // Lifts: cycling, called, heights reversed, zero and huge speeds, and pads
    // with a button name and sounds but no model, anims or light.
    "lift {\n  maxHeight = 300\n  minHeight = 20\n  waitTime = 0.1\n  moveSoundFadeOutTime = 30\n"
    "  startHeight = 900\n  Acceleration = 60\n}\n"
    "called {\n  waitTime = 0\n  maxUpSpeed = 0\n  maxDownSpeed = 1e30\n  WaitTime = 0\n}\n"
    "reversed {\n  maxHeight = -50\n  minHeight = 400\n  postHeight = -1\n  Acceleration = -5\n}\n"
    "pad {\n  buttonCollision = button\n  pressAnim = Press\n  releaseAnim = missing\n"
    "  soundClick = none\n  OnAttach {\n    event {\n      message = Open\n      targetID = 3\n    }\n  }\n}\n";

void HeroPropsSeeds() {
    Put("HeroPropsFuzz", "writer-keys.txt", Text(std::string("#") + kHeroPropsFixture));
    PutCompiled("HeroPropsFuzz", "writer-keys.bni", kHeroPropsFixture, "props.ini");
}

void RailBridgeLiftSeeds() {
    Put("RailBridgeLiftFuzz", "writer-keys.txt", Text(std::string("#") + kRailBridgeLiftFixture));
    PutCompiled("RailBridgeLiftFuzz", "writer-keys.bni", kRailBridgeLiftFixture, "props.ini");
}

// Every key of the collectable types and their placements, then empty,
// negative and out-of-range values and a name past its field.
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
    PutCompiled("CollectableFuzz", "writer-keys.bni", kCollectableFixture, "collectables.ini");
}

// Every key of the crate and spy-egg types and their placements, then a
// list past 16 names, unknown words and contents, and odd radii.
const char* const kCrateFixture =
    "Crate {\n  spinTime = 0.8\n  burnTime = 2\n  fallTime = 0.7\n  shatterPower = 180\n  bobAmount = 10\n"
    "  bobRate = 2.5\n  alpha = 0.5\n  respawnTime = 0.1\n  maxTilt = 0.3\n  bExplodable = true\n"
    "  shockwaveStartRadius = 50\n  shockwaveEndRadius = 400\n  explosionScale = 2\n  explodeType = 3\n"
    "  bSeeSpawnContents = true\n  remainingCollision = C_rest\n  upVel = 10\n  power = 5\n  bounce = 0.1\n"
    "  gravity = 100\n  life = 0.05\n  airResistance = 0.2\n  spinRate = 1\n  sndShatter = 3\n"
    "  lookTarget = false\n  biteTarget = true\n  rangTarget = true\n  shatter = true\n  bob = true\n"
    "  fall = true\n  burn = true\n  spin = true\n  bite = true\n  rangs = fire lash chrono nonsense\n"
    "  eyeMaterial = eye\n  unshattered {\n    f_0\n    f_1\n  }\n  shattering {\n    f_2\n  }\n"
    "  contents = x nuvexiumorb\n  count = 3\n  index = 10\n  onShatter = FunctionOn 7\n}\n"
    "odd {\n  shattered {\n    a\n    b\n    c\n    d\n    e\n    f\n    g\n    h\n    i\n    j\n"
    "    k\n    l\n    m\n    n\n    o\n    p\n    q\n    r\n  }\n  rangs\n  shatter\n"
    "  shockwaveEndRadius = -5\n  respawnTime = -1\n  contents = lantern\n  contents\n  count = 100000\n"
    "  index = -7\n  spinTime = 0\n}\n";

void CrateSeeds() {
    Put("CrateFuzz", "writer-keys.txt", Text(std::string("#") + kCrateFixture));
    PutCompiled("CrateFuzz", "writer-keys.bni", kCrateFixture, "crates.ini");
}

// Every key of the special pick-ups and their placements, then idle lists
// of no and many names, idle types past them and odd rewards and types.
const char* const kPickupFixture =
    "Bilby {\n  animRescued = rescued\n  animsIdle = idleA idleB\n  reward = 300\n  rescueMusicTrack = Tune\n"
    "  musicRescueDelayTime = 0.5\n  mapItemID = m1\n  idleType = 1\n  type = 2\n  OpalReward = 40\n"
    "  StoneReward = 2\n  StoneNumber = 3\n  ViduvNumber = 1\n  CutscenePropID = 9\n  noBonusPassProp = roof\n"
    "  rangHitPhrase.mask = vd%02d\n  rangHitPhrase.count = 3\n  Trigger {\n    radius = 200\n  }\n}\n"
    "odd {\n  animsIdle\n  animsIdle = a b c d e f g h i j k l m n o p q r s t u v w x y z\n  idleType = 999\n"
    "  type = -7\n  reward = -5\n  musicRescueDelayTime = -1\n  OpalReward = -100\n  StoneReward = 9999\n"
    "  StoneNumber = -2\n  ViduvNumber = 100000\n  noBonusPassProp = averyveryverylongnamethatdoesnotfitanywhere\n"
    "}\n";

void PickupSeeds() {
    Put("PickupFuzz", "writer-keys.txt", Text(std::string("#") + kPickupFixture));
    PutCompiled("PickupFuzz", "writer-keys.bni", kPickupFixture, "pickups.ini");
}

// A section as every reader of ObjectiveFuzz takes it: script steps out of
// order and past 9, wave lines short and long, the objective's flags (all
// of them), a spawner's tables and limits, a spawn point's keys.
const char* const kObjectiveFixture =
    "camp {\n  WaveData {\n    wave = 3 2 0 0 4 1 0\n    wave = 5\n    wave = 1 1 1 1 1 1 1 9 9 9\n  }\n"
    "  Message {\n    Message2 {\n      message = Enable\n      targetID = 1\n    }\n"
    "    Message0 {\n      message = FunctionOn\n      targetID = 1\n    }\n"
    "    Message9 {\n      message = none\n    }\n  }\n  delay = 0\n  bDelayEachMessage = true\n"
    "  bFunctioning = true\n  missionID = m1\n  ActiveScript = 1\n  typeFlags = 2147483647\n"
    "  countGoal = 3\n  timeGoal = 31\n  counterType = 1\n  counterStayTimer = -1\n  maxCount = 2\n"
    "  bInitiallyActive = true\n  maxSpawnPoints = 3\n  maxSpawnItems = -4\n  maxActive = 2\n"
    "  spawnDelay = 0\n  spawnerID = 6\n  bScreenMaskWithHero = true\n  spawnZone = 2\n"
    "  SpawnerID01 = 6\n  AttackPropID = 1\n}\n";

void ObjectiveSeeds() {
    Put("ObjectiveFuzz", "writer-keys.txt", Text(std::string("#") + kObjectiveFixture));
    PutCompiled("ObjectiveFuzz", "writer-keys.bni", kObjectiveFixture, "objectives.ini");
}

// Every key of a firefly field type, its sampler, sounds and movement
// block, then placements with embedded waypoints, odd enumeration names
// and counts of either sign and any size.
const char* const kCritterFieldFixture =
    "Fireflies {\n  bLighting = true\n  minimumScale = 0.5\n  maximumScale = 2\n  materialFrameCount = 4\n"
    "  materialFPS = 8\n  materialFrameWidth = 0.25\n  textureMappingCount = 4\n  bDrawDropShadow = true\n"
    "  bAnimationMatrixCaching = true\n  bTextureMappingRandom = true\n  bReactToEachOther = true\n"
    "  bCauseOtherCrittersToReact = true\n  bReactToOtherCritters = true\n  bReactToMessagingObstacles = true\n"
    "  bReactToHero = true\n  bReactToWeapons = true\n  reactionActivateDistance = 1\n"
    "  reactionMovementDistance = 2\n  bReceiveMessagingCapability = true\n  bCanCritterDie = true\n"
    "  bDeadCrittersRespawn = true\n  deadCritterRespawnDistance = 3\n  deadCritterRespawnDelay = 0.5\n"
    "  bDrawUsingBlobs = true\n  bAnimateUsingSubObjects = false\n  bGridEnabled = false\n"
    "  critterSoundSystemEnabled = false\n  bSoundsEnabled = true\n  bUseRefPoints = false\n"
    "  bSampleGround = true\n  bSampleGroundNormal = true\n  bIntersectingCFCritterObstacles = true\n"
    "  collisionYOffset = 2\n  soundReaction = 5\n"
    "  movementSettingsFly.velocityDirection = MovementVelocityDirection_TargetXY\n"
    "  movementSettingsFly.rotationPitch = MovementRotation_Linear\n"
    "  movementSettingsFly.rotationYaw = MovementRotation_Nowhere\n"
    "  movementSettingsFly.movementSpeed = 0.5\n  movementSettingsFly.rotationSpeed = 3.1 3.14159 0\n"
    "  movementSettingsFly.bPerformJitter = true\n  movementSettingsFly.jitterSpeed = 1 2 3\n"
    "  movementSettingsFly.jitterScale = 1 1 1\n  movementSettingsFly.bSnapToGround = true\n"
    "  movementSettingsFly.bSnapToGroundNormal = true\n  movementSettingsFly.bUseTurnRadius = true\n"
    "  movementSettingsFly.bScaleRotationSpeed = true\n  movementSettingsFly.jumpHeight = 0.5\n"
    "  movementSettingsFly.arrivalDistance = 0.1\n  movementSettingsFly.bMaintainUpAxis = true\n"
    "  critterCount = 24\n  scale = 400 200 400\n  textureMapping = 2\n  gridLength = 50\n"
    "  collisionCritterFieldID = 9\n  waypoints1 = 5\n  bDeadCrittersRespawn = false\n"
    "  embeddedWaypoints {\n    waypoint = 0 0 0\n    waypoint = 100 0 0\n    waypoint = 100 0 100\n  }\n}\n"
    "odd {\n  critterCount = -7\n  embeddedWaypoints1 {\n  }\n  movementSettingsFly.velocityDirection\n"
    "  movementSettingsFly.movementSpeed = 0\n  movementSettingsFly.bScaleRotationSpeed = true\n}\n"
    "huge {\n  critterCount = 2000000000\n  scale = 0 0 0\n  materialFrameCount = 0\n}\n";

void CritterFieldSeeds() {
    Put("CritterFieldFuzz", "writer-keys.txt", Text(std::string("#") + kCritterFieldFixture));
    PutCompiled("CritterFieldFuzz", "writer-keys.bni", kCritterFieldFixture, "critters.ini");
    // As a level's sections read: the placement's block, then the type's
    // keys (the fixture above has no section line, so it reaches no field).
    Put("CritterFieldFuzz", "sections.txt",
        Text("#[Fireflies] {\n  critterCount = 24\n  scale = 400 200 400\n  embeddedWaypoints {\n"
             "    waypoint = 0 0 0\n    waypoint = 100 0 0\n  }\n}\nbReactToHero = true\nbReactToWeapons = true\n"
             "movementSettingsFly.velocityDirection = MovementVelocityDirection_TargetXY\n"
             "movementSettingsFly.movementSpeed = 0.5\nmovementSettingsFly.bPerformJitter = true\n"
             "[odd] {\n  critterCount = -7\n}\nmaterialFrameCount = 0\n"));
}

// Sections for every species: movement blocks of each, a grid of 4 x 3, of
// no cells and of huge capacity, the group sound, obstacle and sphere keys
// past the model's spheres, paths of 0 to 3 points and a shoal.
const char* const kCritterSpeciesFixture =
    // A section's block is the placement; the type's keys follow it.
    "[flock] {\n  critterCount = 9\n  scale = 800 400 800\n  bFlock = true\n"
    "  embeddedWaypoints {\n    waypoint = 0 0 0\n    waypoint = 100 0 0\n    waypoint = 100 0 100\n  }\n}\n"
    "bWaterDive = true\nbReactToHero = true\nbReactToEachOther = true\n"
    "bReactToMessagingObstacles = true\nbReactToWeapons = true\nreactionActivateDistance = 2\n"
    "reactionMovementDistance = 1\nbGridEnabled = true\ncellCountWidth = 4\ncellCountLength = 3\n"
    "maximumCrittersPerCell = 2\nsmallestCellDimensions = 1\ncritterSoundSystemEnabled = true\n"
    "sndFormed = 3\nbAddCollisionSpheres = true\ncollisionSphereIndexStart = 2\n"
    "collisionSphereIndexEnd = 40\ncollisionYOffset = 1\nbIntersectingCFCritterObstacles = true\n"
    "movementSettingsFly.velocityDirection = MovementVelocityDirection_TargetXY\n"
    "movementSettingsFly.movementSpeed = 4\nmovementSettingsWaterDive.movementSpeed = 4\n"
    "movementSettingsJump.jumpDistance = 1\nmovementSettingsJump.jumpHeight = 0.5\n"
    "movementSettingsJump.jumpTurnAngle = 0.7\nmovementSettingsJump.movementSpeed = 2\n"
    "movementSettingsWalk.movementSpeed = 1\nmovementSettingsRun.movementSpeed = 3\n"
    "movementSettingsTurn.movementSpeed = 1\nmovementSettingsTurnInstantly.rotationYaw = MovementRotation_Snap\n"
    "movementSettingsCreepToward.movementSpeed = 1\nmovementSettingsTurnOnTheSpot.movementSpeed = 0\n"
    "movementSettingsRoll.movementSpeed = 2\nmovementSettingsSwim.movementSpeed = 1\n"
    "movementSettingsSwimFast.movementSpeed = 4\nmovementSettingsFlyPanic.movementSpeed = 5\n"
    "movementSettingsFlyReturn.movementSpeed = 2\n"
    "[lone] {\n  critterCount = 3\n  scale = 300 300 300\n  embeddedWaypoints {\n    waypoint = 5 0 5\n  }\n}\n"
    "bReactToHero = true\nreactionActivateDistance = 5\n"
    "[none] {\n  critterCount = 2\n  embeddedWaypoints {\n  }\n  scale = 200 200 200\n}\n"
    "bGridEnabled = true\ncellCountWidth = 0\ncellCountLength = -3\n"
    "[vast] {\n  critterCount = 4\n  scale = 100 100 100\n"
    "  embeddedWaypoints {\n    waypoint = 0 0 0\n    waypoint = 0 0 0\n  }\n}\n"
    "bGridEnabled = true\ncellCountWidth = 70000\ncellCountLength = 70000\nmaximumCrittersPerCell = 2000000000\n";

void CritterSpeciesSeeds() {
    Put("CritterSpeciesFuzz", "writer-keys.txt", Text(std::string("#") + kCritterSpeciesFixture));
    PutCompiled("CritterSpeciesFuzz", "writer-keys.bni", kCritterSpeciesFixture, "critters.ini");
}

// Friend types and placements for FriendFuzz, read by turn as a friend,
// an idle friend, an escort, a vulnerable escort and a townie (then again):
// cutscene sets of every length, numbers outside 1 to 5, mission blocks on
// either side of "bUseMissionData", idle lists on either side of
// "idleCount", a zero-length path.
const char* const kFriendFixture =
    "talker {\n  cutsceneSet1 = 1 2 3 4 5 6 7 8 9 10 11 12\n  cutsceneSet0 = 4\n  cutsceneSet6 = 4\n"
    "  cutscenes2AfterMission = m1\n  cutscenes7AfterMission = m1\n  sayGreetingChance = 100\n"
    "  greetingRadius = 500\n  headMaterial = face\n  headIndex = 3\n  missionData {\n    giveMission1 = m1\n  }\n"
    "  bUseMissionData = true\n  missionData {\n    giveMission0 = m1\n    completeMission5 = m2\n"
    "    triggerGiveOnRecap9 = true\n    onGiveMission {\n    }\n  }\n}\n"
    "idler {\n  idleAnimName = a 0.5\n  idleCount = 0\n  idleAnimName = b\n  idleAnimName = c 0.9\n"
    "  idleAnimName = d\n  animCower = none\n  attackBroadcastRadius = 10\n}\n"
    "escort {\n  FriendType = 2\n  idleAnimName = x\n  idleAnimName = y 2\n  idleAnimName = z\n"
    "  idleAnimName = w\n  runAheadDistToWait = -5\n  followPathID = 3\n  followLeaderID = 3\n  bLoop = true\n"
    "  heroWaitPos = 1 2 3\n}\n"
    "vulnerable {\n  objectiveID = -1\n  MinMessageNum = 5\n  MaxMessageNum = 2\n  vulnerableDescriptor = nope\n}\n"
    "townie {\n  walkSpeed = -100\n  bUseLookAtNodes = false\n  greetingCutscene = 7\n}\n"
    "bare {\n  idleCount = -3\n}\n";

void FriendSeeds() {
    Put("FriendFuzz", "writer-keys.txt", Text(std::string("#") + kFriendFixture));
    PutCompiled("FriendFuzz", "writer-keys.bni", kFriendFixture, "friends.ini");
}

// Companion types and placements for CompanionFuzz, read by turn as Rivu,
// the gunner, the thrower, the fist and the shooting mech companion:
// missing nodes, anims and reference points, a "NodePrefix" longer than
// any node name, "attackDelay" 0, negative heights and distances, path
// types past the path manager's.
const char* const kCompanionFixture =
    "rivu {\n  lookNode = nope\n  aimNode = nope\n  jumpHeight = -50\n  waitDist = -1\n  pathId = 400\n"
    "  patrolPathId = -9\n  ControllerPropID = 3\n  objectiveID = 3\n  bCanCower = true\n}\n"
    "gunner {\n  projectileOrigin = r_none\n  projectile = nope\n  reloadTime = -1\n  aimingError = 1e30\n"
    "  eyePrefix = z_x_\n  strAim = gun\n  bIsMissionM1 = true\n  pathId = 3\n}\n"
    "thrower {\n  NodePrefix = "
    "z_0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789_\n"
    "  swimDepth = -5\n  bouancyHeight = 1e9\n}\n"
    "fist {\n  driverBadFile = nope\n  attachDriverRefPoint = r_seat\n  characterPrefix = A152\n"
    "  AttackRange = 1e20\n  PropSearchMask = PROP_Enemy\n}\n"
    "shooter {\n  attackDelay = 0\n  projectile = shot\n  driverBadFile = \n  moveSpeed = -600\n"
    "  multiplierDist = 0\n}\n"
    "bare {\n}\n";

void CompanionSeeds() {
    Put("CompanionFuzz", "writer-keys.txt", Text(std::string("#") + kCompanionFixture));
    PutCompiled("CompanionFuzz", "writer-keys.bni", kCompanionFixture, "companions.ini");
}

// Card records as MemoryCardFuzz reads them (flags, free blocks, free
// files, saves; per slot the preview, time stamp, length and flags; the
// operation, the autosave's stamp and slot; then a card text): a prepared
// card with one save, and one whose save's preview is another program's.
void MemoryCardSeeds() {
    auto word = [](Bytes* b, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) {
            b->push_back((uint8_t)(v >> s));
        }
    };
    auto card = [&](uint32_t percent, float seconds, uint32_t opals, const std::string& text) {
        Bytes b;
        b.push_back(0xC1); // present, formatted, prepared
        word(&b, 10);
        word(&b, 5);
        word(&b, 1);
        for (int slot = 0; slot < 3; slot++) {
            Bytes preview(128, 0);
            if (slot == 0) {
                uint32_t bits;
                memcpy(&bits, &seconds, sizeof bits);
                const uint32_t fields[3] = {percent, bits, opals};
                for (int i = 0; i < 12; i++) {
                    preview[(size_t)i] = (uint8_t)(fields[i / 4] >> (24 - 8 * (i % 4)));
                }
            }
            b.insert(b.end(), preview.begin(), preview.end());
            for (int i = 0; i < 7; i++) {
                word(&b, slot == 0 ? (uint32_t)(i + 1) : 0);
            }
            word(&b, slot == 0 ? 480 : 0);
            b.push_back(slot == 0 ? 1 : 0);
        }
        b.push_back(1); // saving
        for (int i = 0; i < 7; i++) {
            word(&b, (uint32_t)(i + 1));
        }
        b.push_back(1); // slot 0
        b.insert(b.end(), text.begin(), text.end());
        return b;
    };
    Put("MemoryCardFuzz", "one_save", card(57, 7509.0f, 321, "Save to %s? %x blocks.\\n%t2 %tX %y%%"));
    Put("MemoryCardFuzz", "foreign_preview", card(0x80000000u, NAN, 1000000000, "%s%s%s%s%s%s%s%s%x%x%x%x"));
}
