// The sync-track player: one parse of a synthetic track (two camera paths
// of 40 keys, 200 tool camera keys, 40 camera bars, 30 dialogue lines, 20
// animated actors with 40 bars of each kind, 640 event bars) and one
// playing step (camera, sounds, actors and events, no drawing). Besides the
// time, the parse reports the Tempra heap's bytes and what else the main
// heap grew by while the track was parsed (the side files' images and the
// actors' scripts and models), and the step what the main heap grew by
// while playing. BM_CutsceneEventsStep: a playing step of a track whose
// thirty bars, one of each of the game's event classes, are all active at
// once (hit effects and ghosts into their pools, no drawing): us_per_step.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/BenchDisc.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/files/QEPackage.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "tools/anm/AnmWriter.h"
#include "tools/ini/IniCompiler.h"
#include "tools/mdl/MdlWriter.h"
#include "bench/game/BenchHitFX.h"
#include "game/actors/CharacterServices.h"
#include "game/cutscene/CutsceneEvents.h"
#include "game/cutscene/PXTempraPlayer3.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/props/base/PropEffects.h"
#include "tools/mcd/McdWriter.h"
#include "tools/tq2/TrackBuilder.h"

namespace {

// Lambdas without captures turn into plain function pointers, matched to the fields of
// PXTP_SoundCalls by position. A field added in the middle would shift those after it. The table
// is constant and lives as long as the program, so the player can go on using its address.
const PXTP_SoundCalls kSilent = {
    [](const void*, int) { return 0; }, [](int) { return 0; }, [] { return 0; }, [](const char*) { return 0; },
    [](int) { return 0; },              [](int) {},            [](int, float) {},
};

// The actors' anim script, skeleton and model.
std::vector<RkvInputFile> GuideFiles() {
    // The four ranges follow one another over frames 0 to 60, the same span as the skeleton's two
    // keys below.
    const char* bad = "mesh guide\nskeleton guide\nanim Talk\n0-20\ncycle loop\nanim Wave\n20-40\ncycle loop\n"
                      "anim Nod\n40-50\nanim Mouth\n50-60\n";
    const char* names[] = {"z_a_root", "z_a_head", "z_a_headAnims", "z_a_lipAnims"};
    std::vector<AnmNode> nodes;
    for (int i = 0; i < 4; i++) {
        AnmNode n;
        n.name = names[i];
        // The root has no parent, the head hangs from the root, and the head and lip animation
        // nodes both hang from the head.
        n.parent = i == 0 ? -1 : (i == 1 ? 0 : 1);
        // A key at frame 0 with all fields zero and one at frame 60 that lifts node i by 10 * i: 0
        // for the root, 30 for the lips.
        AnmKey a = {}, b = {};
        b.frame = 60;
        b.pos[1] = 10.0f * (float)i;
        n.keys = {a, b};
        nodes.push_back(n);
    }
    MdlModel model;
    model.materials = {"skin"};
    MdlSubObject so;
    so.name = "guide";
    so.parts.resize(1);
    const float size[3] = {10, 10, 10}, at[3] = {0, 0, 0};
    const u8 colour[4] = {255, 255, 255, 255};
    Mdl_AddBox(&so.parts[0], size, at, colour);
    model.subObjects.push_back(so);
    std::vector<u8> anm, ang, mdl, mdg, script, mad;
    std::string error;
    Anm_Write(nodes, &anm, &ang, &error);
    Mdl_Write(model, &mdl, &mdg, &error);
    Ini_Compile(bad, "guide.bad", &script, &error);
    // One section, named after the single material of the model above.
    Ini_Compile("[skin]\n", "global.mad", &mad, &error);
    // The two scripts go in under their names with .bni added, as they are compiled; the other
    // files are already in binary form.
    return {{"guide.bad.bni", script}, {"guide.anm", anm}, {"guide.ang", ang},
            {"guide.mdl", mdl},        {"guide.mdg", mdg}, {"global.mad.bni", mad}};
}

// Gives each of the 20 actors six tracks of 40 bars. Bars are 30 frames long and lie end to end,
// so a track covers 40 * 30 = 1,200 frames and in each frame all six kinds have a bar to play.
void AddActors(TrackBuilder& t) {
    const char* kinds[] = {"Pos", "Body", "Voice", "Lips", "Head", "Look"};
    // Read side by side with kinds: entry k is the word for bars of kind k. Kinds without an
    // animation have an empty word.
    const char* anims[] = {"", "Talk", "line", "Mouth", "Nod", ""};
    for (int a = 0; a < 20; a++) {
        const std::string name = "a" + std::to_string(a);
        t.Actor(name, "guide.BAD");
        t.Path(name, "walk", {{0, 0, (float)a * 50}, {300, 0, 0}, {600, 0, 100}, {900, 0, 0}}, {}, false, true);
        for (int k = 0; k < 6; k++) {
            for (int b = 0; b < 40; b++) {
                // Position bars name the path made above, and look bars aim at the head of the
                // next actor; the remainder takes actor 19 back to a0. The rest get a plain name,
                // which voice bars replace with a numbered line.
                std::string bar = k == 0 ? "walk" : (k == 5 ? "a" + std::to_string((a + 1) % 20) + ":head" : "b");
                if (k == 2) bar = "Line " + std::to_string(b);
                // Body bars alternate between Talk and Wave, so the body changes animation at each
                // bar.
                const std::string word = k == 1 && b % 2 ? "Wave" : anims[k];
                t.Bar(name, kinds[k], bar, word, b * 30, 30);
            }
        }
        // One list for each of the 40 voice bars, with a value for each of its 30 frames. Values
        // wrap within 0 to 255: for b 0, entry 7 is 259 % 256 = 3.
        for (int b = 0; b < 40; b++) {
            std::vector<int> amplitudes(30);
            for (int i = 0; i < 30; i++) amplitudes[i] = (i * 37 + b) % 256;
            t.Awfs(name, amplitudes);
        }
    }
    t.EventDef("fade", "fade");
    t.EventDef("hum", "PlaySound3D", {"Sound = hum", "Position = a0"});
    t.EventDef("turn", "HeadTween", {"Prop = a1"});
    const char* defs[] = {"fade", "hum", "turn"};
    for (int s = 0; s < 32; s++) {
        for (int b = 0; b < 20; b++) {
            // 32 rows of 20 make the 640 bars. They start 60 frames apart and last 40, so each row
            // rests for 20 frames, and the sum s + b shifts the three definitions from row to row.
            // The last bar ends at frame 1180.
            t.EventBar(s, defs[(s + b) % 3], b * 60, 40, 0, b % 7 == 0);
        }
    }
}

// A built track: its image (and the words the ini reads it from) and its
// tool camera ranges.
struct CompiledTrack {
    // mcd stays empty unless the derived track has a tool camera.
    std::vector<u8> image, cad, mcd;
    // The ini is opened on this memory, so the track must stay in place until ini.Deinit. Words
    // rather than bytes give it 4-byte alignment.
    std::vector<u32> words;
    QEIni ini;

    // Call it last, once the builder holds the whole track: later additions would not reach the
    // image. A failed build is reported on stderr.
    void Compile(const TrackBuilder& t) {
        std::string error;
        if (!t.Image(&image, &error)) {
            fprintf(stderr, "bench track: %s\n", error.c_str());
        }
        t.CadImage(&cad, &error);
        // Rounding down and adding two words leaves 5 to 8 zero bytes after the image: 10 bytes
        // get 4 words, 16 bytes, of which the last 6 stay zero.
        words.assign(image.size() / 4 + 2, 0);
        memcpy(words.data(), image.data(), image.size());
    }
};

struct Track : CompiledTrack {
    // Lays the whole track over about 1,200 frames, so camera, lines, actors and events all run
    // together until the end.
    Track() {
        TrackBuilder t;
        t.Envelope(0, 1, {{0, 0}, {1, 1}});
        for (int p = 0; p < 2; p++) {
            std::vector<std::array<float, 4>> eyes;
            std::vector<std::array<float, 3>> dsts;
            for (int k = 0; k < 40; k++) {
                // Both paths run along x and differ in z, -600 for a and -500 for b, so a change
                // of path moves the camera.
                eyes.push_back({(float)k * 50, 300, (float)(p * 100 - 600), 0.01f * (float)k});
                dsts.push_back({(float)k * 40, 0, 0});
            }
            t.CameraPath(p ? "b" : "a", 60, 40, 10, 20000, eyes, dsts);
        }
        for (int b = 0; b < 40; b++) {
            // The bars go a, b, MAX:tool and round again, 30 frames each, so playing keeps
            // switching between the two paths and the tool camera. Bar 2, at frames 60 to 90, is
            // the first with the tool camera.
            t.CameraBar(b % 3 == 2 ? "MAX:tool" : (b % 3 ? "b" : "a"), b * 30, 30, 0, 0);
        }
        for (int d = 0; d < 30; d++) {
            // A line starts each 40 frames and lasts 30, which leaves 10 silent frames between
            // lines; the last one ends at frame 1190.
            t.DynamicLine("line" + std::to_string(d) + ".wav", d * 40, 30);
        }
        // The range 0 to 199 must match the 200 keys written below, whose frames are their
        // indices.
        t.ToolCamera("tool", 0, 199);
        AddActors(t);
        Compile(t);
        std::vector<McdKey> keys(200);
        for (int k = 0; k < 200; k++) {
            const float eye[3] = {(float)k * 5, 200, -400};
            const float target[3] = {0, 0, 0};
            keys[k].frame = k;
            // Fills in the key's view from the two points; the frame number is set separately
            // above.
            Mcd_LookAt(&keys[k], eye, target);
        }
        mcd = Mcd_Write(keys);
    }
};

// The guide's files and the track's on the scene's disc, the modules the
// player needs, silent sounds and the track read.
void StartTrack(Track& track, BenchScene& scene) {
    // The side files carry the track's name, csBench, which is also what the benchmarks pass to
    // the player's Init. The files have to be on the disc before a player is started.
    std::vector<RkvInputFile> files = GuideFiles();
    files.push_back({"csBench.cad.bni", track.cad});
    files.push_back({"csBench.mcd", track.mcd});
    scene.Start(files);
    QEAnimScript_InitModule();
    QEPackage_InitModule();
    PXTP_SetSoundCalls(&kSilent);
    // The length given is the image's own, without the zero padding at the end of words.
    track.ini.InitFromImage("csBench.tq2", track.words.data(), (int)track.image.size(), 0, nullptr);
}

// Loads and unloads the track once per pass. Unloading, purging and giving back the heap lie
// inside the timed loop too, so ms_per_parse covers the whole round.
void BM_CutsceneParse(benchmark::State& state) {
    Track track;
    BenchScene scene;
    StartTrack(track, scene);
    PXTempraPlayer3 player;
    int heapBytes = 0;
    long other = 0;
    for (auto _ : state) {
        // A stack heap frees by marks: each parse starts from the same top.
        void* mark = gMainHeap.Mark();
        u8* top = gMainHeap.GetTop();
        player.Init("csBench", false, true, &track.ini, false, false);
        heapBytes = player.heap.GetBytes();
        // Read before Unload, while the track is still in memory. The player's own heap is part of
        // the main heap's growth, so it is taken off to leave the rest: growth of 900 KB with a
        // heap of 700 KB reports 200 KB.
        other = (long)(gMainHeap.GetTop() - top) - heapBytes;
        player.Unload();
        // Unloading goes on over several updates and may wait on the package module, so both are
        // stepped until the player says it is done.
        while (player.GetState() != PXTempraPlayer3::STATE_UNLOADED) {
            QEPackage_Update();
            player.Update();
        }
        // The models lie on the main heap, so they have to be dropped before Release takes that
        // memory back.
        Model::Purge();
        Model::Purge();
        Model::Purge();
        Model::Purge();
        gMainHeap.Release(mark);
    }
    // Thousandths of iterations per second, inverted: 100 rounds in 0.5 s are 0.1 / 0.5 = 0.2, so
    // 5 ms each.
    state.counters["ms_per_parse"] = benchmark::Counter((double)state.iterations() * 1e-3,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["heap_bytes"] = heapBytes;
    state.counters["other_heap_bytes"] = (double)other;
    // The ini goes before the track whose words it reads, and the silent calls are taken away
    // after the last unload.
    track.ini.Deinit();
    PXTP_SetSoundCalls(nullptr);
    QEPackage_DeInitModule();
}
BENCHMARK(BM_CutsceneParse)->Unit(benchmark::kMillisecond);

// Parses the track once and then times player updates at a fixed 60 Hz step, looping over the
// track for as long as the benchmark wants.
void BM_CutscenePlayStep(benchmark::State& state) {
    Track track;
    BenchScene scene;
    StartTrack(track, scene);
    gUpdateTimeDelta = 1.0f / 60.0f;
    PXTempraPlayer3 player;
    player.Init("csBench", false, true, &track.ini, true, false);
    // Priming moves on just when it is stepped, so the player is pumped here and Play waits until
    // that state is left.
    while (player.GetState() == PXTempraPlayer3::STATE_PRIMING_SOUND) {
        QEPackage_Update();
        player.Update();
    }
    player.Play(true);
    // Taken after the parse and Play, so the difference at the end shows what the steps alone
    // added.
    u8* top = gMainHeap.GetTop();
    for (auto _ : state) {
        if (player.IsAtEnd()) {
            // Back to the start: the clock only runs forward.
            player.time = player.frameTime = 0.0f;
            player.frame = 0;
            // Goes with the clock and the frame number: the player has to lose its end mark as
            // well as its position to play the track again.
            player.flags &= ~PXTempraPlayer3::FLAG_AT_END;
        }
        player.Update();
    }
    state.counters["us_per_step"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["play_heap_bytes"] = (double)(gMainHeap.GetTop() - top);
    player.Unload();
    while (player.GetState() != PXTempraPlayer3::STATE_UNLOADED) {
        player.Update();
    }
    track.ini.Deinit();
    PXTP_SetSoundCalls(nullptr);
    QEPackage_DeInitModule();
}
BENCHMARK(BM_CutscenePlayStep)->Unit(benchmark::kMicrosecond);

// One definition of each class, every bar over the whole track.
struct EventsTrack : CompiledTrack {
    // Two actors serve the events: Guide has the model and skeleton, and Spot is a dummy that
    // serves as a position or as something to attach.
    EventsTrack() {
        TrackBuilder t;
        t.Envelope(0, 1, {{0, 0}, {1, 1}});
        t.CameraPath("a", 60, 40, 10, 20000, {{0, 300, -600, 0}, {400, 250, -300, 0}}, {{0, 0, 0}, {100, 0, 0}});
        t.CameraBar("a", 0, 600, 0, 0);
        t.Actor("Guide", "guide.BAD");
        t.Actor("Spot", "", {"Dummy = 1"});
        // Each entry is the class name and the settings lines of one definition.
        const std::vector<std::pair<const char*, std::vector<std::string>>> defs = {
            {"attachPropToCritter", {"prop = Guide", "numNodes = 4"}},
            {"attach", {"actor = Spot", "node = Guide:head", "bUseOrientation = 1"}},
            {"attachActorToRefPoint", {"refPoint = Guide:r_none", "actor = Spot"}},
            {"attachProp", {"prop = 1", "node = Guide:head"}},
            {"attachPropToRefPoint", {"refPoint = Guide:r_none", "prop = 1"}},
            {"alphaChange", {"actor = Guide", "alpha = 0"}},
            {"cameraShake", {"offset = 1 2 3"}},
            {"cameraIdle", {"Amplitude = 1 2 3", "Period = 2 3 4", "StartAngle = 10 20 30"}},
            {"scale", {"actor = Guide", "scale = 1 1 1"}},
            {"attachScaleOffset", {"offset = 0 10 0", "actor = Spot", "scale = 1", "node = Guide:head"}},
            {"explosion", {"pos = Spot", "scale = 1"}},
            {"explosionNode", {"actor = Guide", "node = Guide:head", "scale = 1"}},
            {"chomp", {"actor = Spot", "yOffset = 10", "num = 2"}},
            {"sendMessage", {"message = FunctionOn", "prop = 1"}},
            {"teleport", {"prop = 1", "pos = Spot"}},
            {"sendHeroLTWToCamera", {"Actor = Spot"}},
            {"fade", {"color = 0 0 0"}},
            {"dropShadow", {"node = Guide:head", "scale = 1"}},
            {"stencilShadow", {"actor = Guide"}},
            {"playMusic", {"MusicName = none"}},
            {"deathGhost", {"actor = Guide", "scale = 1"}},
            {"depthOfField", {"nearBlur = 1", "nearClear = 2", "farClear = 3", "farBlur = 4"}},
            {"color", {"actor = Guide", "color = 1 0 0"}},
            {"disableWobbleTech", {"actor = Guide"}},
            {"controlTextBox", {}},
            {"colorToGround", {"actor = Guide"}},
            {"resetCloth", {"actor = Guide"}},
            {"Ragdoll", {"Prop = Guide:head", "vDirection = 0 1 0", "force = 10"}},
            {"PointLight", {"Actor = Spot", "color = 1 1 1"}},
            {"Prelit", {"actor = Guide"}},
        };
        // Entry i becomes definition e0, e1 and so on, with a bar in row i over frames 0 to 600. A
        // row of its own for each lets all of them overlap.
        for (size_t i = 0; i < defs.size(); i++) {
            const std::string name = "e" + std::to_string(i);
            t.EventDef(name, defs[i].first, defs[i].second);
            t.EventBar((int)i, name, 0, 600);
        }
        Compile(t);
    }
};

// Measures the game's own event classes, so their creation table, effect services and light pool
// are put in place for the run and taken out again after it.
void BM_CutsceneEventsStep(benchmark::State& state) {
    EventsTrack track;
    BenchScene scene;
    std::vector<RkvInputFile> files = GuideFiles();
    files.push_back({"csBench.cad.bni", track.cad});
    scene.Start(files);
    QEAnimScript_InitModule();
    QEPackage_InitModule();
    PXTP_SetSoundCalls(&kSilent);
    track.ini.InitFromImage("csBench.tq2", track.words.data(), (int)track.image.size(), 0, nullptr);
    gUpdateTimeDelta = 1.0f / 60.0f;
    BenchHitFX rig;
    GameLightManager::InitModule(); // the point light's pool
    // These are globals shared with the other benchmarks; copies are kept so they can be put back
    // at the end.
    const PropEffectServices savedEffects = gPropEffectServices;
    const CharacterServices savedCharacters = gCharacterServices;
    gPropEffectServices.SpawnHitEffect = HitFX_ServiceSpawn;
    gCharacterServices.EmitGhost = DeathGhost_ServiceEmit;
    PXTempraPlayerEventCreationTable* savedTable = PXTempraPlayer3::pEventCreationTable;
    // In place before Init reads the track, since this table decides which classes the event
    // definitions turn into.
    PXTempraPlayer3::pEventCreationTable = gEventCreationTable;
    PXTempraPlayer3 player;
    player.Init("csBench", false, true, &track.ini, true, false);
    while (player.GetState() == PXTempraPlayer3::STATE_PRIMING_SOUND) {
        QEPackage_Update();
        player.Update();
    }
    player.Play(true);
    for (auto _ : state) {
        // Turning back after frame 500 stays clear of frame 600, where the bars end, and landing
        // on frame 1 stays past their start, so they remain active on each step.
        if (player.frame > 500) {
            // Back into the bars: the clock only runs forward.
            player.time = player.frameTime = 1.0f;
            player.frame = 1;
        }
        // Runs ahead of the update that emits hit effects and ghosts, inside the timed loop, so
        // its cost is part of us_per_step.
        rig.KeepRoom();
        player.Update();
    }
    state.counters["us_per_step"] = benchmark::Counter((double)state.iterations() * 1e-6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    player.Unload();
    while (player.GetState() != PXTempraPlayer3::STATE_UNLOADED) {
        player.Update();
    }
    // Put back once the player has unloaded, so its events were created and ended under the same
    // table.
    PXTempraPlayer3::pEventCreationTable = savedTable;
    GameLightManager::DeinitModule();
    gPropEffectServices = savedEffects;
    gCharacterServices = savedCharacters;
    track.ini.Deinit();
    PXTP_SetSoundCalls(nullptr);
    QEPackage_DeInitModule();
}
BENCHMARK(BM_CutsceneEventsStep)->Unit(benchmark::kMicrosecond);

} // namespace
