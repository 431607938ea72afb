// The racer's sounds, rails and upkeep, headless on the race benchmark's
// ground (a 64 x 64 grid terrain) and ring:
// - BM_RacerSounds: UpdateSounds of 8 racers whose types have every player
//   (engine, skid, terrain, wall scrape, extra, grind, invincibility, slow
//   down), all asked to play, on a recording sound engine; us_per_racer.
// - BM_GrindRailMount: GrindRailEnter's mount of a 100-node rail (the
//   closest-point search over its nodes and the set-up), in us.
// - BM_RacerUpkeep: the stuck watch, the shrink update (a shrink cycling)
//   and the difficulty update of 8 racers; us_per_racer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/game/BenchRacers.h"
#include "engine/core/System_GC.h"
#include "game/traversal/GrindRail.h"
#include "support/RecordedVoices.h"

namespace {

// Times three parts of a racer's work on a common set-up of ground, ring track and recording sound
// engine. RacerScene builds that set-up and reports failure through bUp, which each benchmark
// checks before it makes racers on the scene's race. The sound and upkeep loops advance the game
// clock and prepare the racers first, then time only the calls of interest with a steady clock.
// The rail loop relies on the benchmark's own timing and undoes each mount before the next.
const char* const kEvents = "[events]\n"
                            "GroupIndex 500\nSoundEvent Engine\nmaterial 0\nsound s500\n"
                            "GroupIndex 501\nSoundEvent Skid\nmaterial 0\nsound s501\n"
                            "GroupIndex 502\nSoundEvent Terrain\nmaterial 0\nsound s502\n"
                            "GroupIndex 503\nSoundEvent Scrape\nmaterial 0\nsound s503\n"
                            "GroupIndex 504\nSoundEvent Extra\nmaterial 0\nsound s504\n"
                            "GroupIndex 505\nSoundEvent Grind\nmaterial 0\nsound s505\n"
                            "GroupIndex 506\nSoundEvent Shine\nmaterial 0\nsound s506\n"
                            "GroupIndex 507\nSoundEvent Slow\nmaterial 0\nsound s507\n";

// The event names must match those in kEvents: engineSoundEvent = Engine leads to group 500 and
// sound s500. A renamed event has to change in both texts.
const char* const kAllPlayers =
    "bEngineSound = 1\nengineSoundEvent = Engine\nengineSoundFadeIn = 0.2\nengineSoundFadeOut = 0.2\n"
    "engineSoundMinPitch = 0.8\nengineSoundAdditionalPitch = 0.6\nbSkidSound = 1\nskidSoundEvent = Skid\n"
    "minSkidSpeed = 0\nbTerrainSound = 1\nterrainSoundEvent = Terrain\nsndWallScrape = Scrape\n"
    "bExtraLoopingSound = 1\nextraLoopingSoundEvent = Extra\nsndGrindRail = Grind\nsndInvicibility = Shine\n"
    "sndSlowDown = Slow\n";

// The race benchmark's ground and ring of 12 waypoints; the sound engine
// records.
struct RacerScene {
    BenchRaceGround ground;
    RecordedVoices voices;
    CompiledIni events;
    RaceTrackBench track;
    bool bUp = false;

    // A constructor cannot return failure, so it marks the run as skipped and leaves bUp false;
    // the caller still has to return by itself.
    explicit RacerScene(benchmark::State& state) {
        bUp = ground.Start();
        // Started even when the ground failed, so that the Stop in the destructor has a matching
        // Start.
        voices.Start(&events, kEvents);
        // The short circuit keeps the ring from being built without ground.
        bUp = bUp && track.Ring(12, 1000.0f, 0);
        if (!bUp) {
            state.SkipWithError("no ring");
        }
    }
    // Stops the recorder while the event texts are still alive, since members are destroyed only
    // after this body.
    ~RacerScene() { voices.Stop(); }
};

void BM_RacerSounds(benchmark::State& state) {
    RacerScene s(state);
    if (!s.bUp) {
        return;
    }
    Racers racers;
    for (int i = 0; i < RaceProp::MAX_RACERS; i++) {
        RaceVehicle* v = racers.Make(&s.track.race, i, kAllPlayers);
        v->SimpleMessage(34);
        v->bEngineOn = v->bExtraOn = 1;
        // An end time far beyond any game time reached here, so neither effect runs out during the
        // measurement.
        v->invincibleEndTime = v->frozenEndTime = 1e9f;
        // A speed of 500 units from the 300 and 400 components. The loop calls nothing but
        // UpdateSounds on the racers, so these values are set once, before it.
        v->pPhysics->velocity = BenchRace_V(300.0f, 0.0f, 400.0f);
        v->pPhysics->flags |= VehiclePhysicsObject::FLAG_ON_FLOOR;
    }
    long frames = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        gb.gameTime += gUpdateTimeDelta;
        const auto a = std::chrono::steady_clock::now();
        for (RaceVehicle* v : racers.racers) {
            v->UpdateSounds();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
        frames++;
        // The recorder keeps what was played: not part of the measure.
        s.voices.played.clear();
    }
    // Guards the division when no iteration ran. With 8 racers, 100 frames taking 0.004 s in all
    // give 5 us per racer.
    if (frames > 0) {
        state.counters["us_per_racer"] = 1e6 * seconds / (double)(frames * RaceProp::MAX_RACERS);
    }
}
BENCHMARK(BM_RacerSounds)->Unit(benchmark::kMicrosecond);

void BM_GrindRailMount(benchmark::State& state) {
    RacerScene s(state);
    if (!s.bUp) {
        return;
    }
    Racers racers;
    RaceVehicle* v = racers.Make(&s.track.race, 0);
    // A rail of 100 nodes winding along x.
    std::string lines = "[rail]\nradius = 5\npostModel = none\nbCap = false\nbCollide = false\nwaypoints {\n";
    // Steps 50 units along x while y and z swing at different rates, so the rail bends in both.
    // Node 0 is (0, 100, 200) and node 10 about (500, 102.8, -83.2).
    for (int i = 0; i < 100; i++) {
        char w[80];
        snprintf(w, sizeof w, " waypoint = %d %g %g\n", i * 50, 100.0f + 20.0f * sinf(0.3f * (float)i),
                 200.0f * cosf(0.2f * (float)i));
        lines += w;
    }
    CompiledIni ini;
    ini.Load(lines + "}\n");
    GrindRailDescriptor railType;
    railType.name = nullptr;
    railType.Init();
    GrindRail rail;
    rail.pDescriptor = &railType;
    rail.Init();
    for (QEIniLine* l = ini.ini.GetNextLine(ini.ini.GetFirstLine()); l; l = ini.ini.GetNextLine(l)) {
        rail.LoadLine(l);
    }
    rail.LoadDone();
    // Takes a point on the rail itself and sends the racer along the rail's direction there at
    // speed 600, so the mount gets a matching place and heading.
    const QEVector3 at = rail.spline.GetPosition(0.63f);
    v->pPhysics->travelDir = Normalise(rail.spline.GetVelocity(0.63f));
    v->pPhysics->velocity = v->pPhysics->travelDir * 600.0f;
    const QEVector4 start = v->pPhysics->position;
    for (auto _ : state) {
        // Puts the racer back where it began, so that a mount that moves it cannot change the work
        // of the next iteration.
        v->pPhysics->position = start;
        const bool bMounted = v->MountRail(&rail, at, false);
        benchmark::DoNotOptimize(bMounted);
        // Drops the rail without a dismount, so each iteration mounts a racer that is on no rail.
        // After the last one the racer holds no pointer to the rail, which is freed below.
        v->grindRail = nullptr;
    }
    // The rail goes first because it points to its type.
    rail.Deinit();
    railType.Deinit();
}
BENCHMARK(BM_GrindRailMount)->Unit(benchmark::kMicrosecond);

void BM_RacerUpkeep(benchmark::State& state) {
    RacerScene s(state);
    if (!s.bUp) {
        return;
    }
    Racers racers;
    for (int i = 0; i < RaceProp::MAX_RACERS; i++) {
        racers.Make(&s.track.race, i)->SimpleMessage(34);
    }
    gb.pPlayerVehicles[0] = racers.racers[0];
    long frames = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        gb.gameTime += gUpdateTimeDelta;
        for (RaceVehicle* v : racers.racers) {
            // A shrink is started only once the last one has ended, so it runs through all its
            // phases and every timed pass finds one under way.
            if (v->shrink.state == RaceVehicle::Shrunk::NORMAL) {
                v->shrink.Start();
            }
            // Set again every frame, so each timed pass begins with an accelerating racer whatever
            // the previous updates did to the state.
            v->movementState = Vehicle::MOVE_ACCELERATING;
        }
        const auto a = std::chrono::steady_clock::now();
        for (RaceVehicle* v : racers.racers) {
            // The three updates share one clock reading, so the counter reports their sum for a
            // racer and cannot tell them apart.
            v->UpdateSafePos();
            v->shrink.Update(v);
            v->dda.Update(v);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
        frames++;
    }
    if (frames > 0) {
        state.counters["us_per_racer"] = 1e6 * seconds / (double)(frames * RaceProp::MAX_RACERS);
    }
}
BENCHMARK(BM_RacerUpkeep)->Unit(benchmark::kMicrosecond);

} // namespace
