// Prop group volumes over a scene that records the zones and overlays it is
// told to switch: entering and leaving, forced calls, shared overlays, the
// fog's ramps, a volume unloaded under the camera and the overlay limits.
#include "game/props/volumes/PropGroupVolume.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/SceneFixture.h"
#include "engine/core/System_GC.h"
#include "game/flow/CameraDouble.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// Stands in for the scene and turns its two switches into records: calls and overlays hold one
// text per call in the order made, while enabled carries the resulting zone mask from one call to
// the next.
class RecordingScene : public TestScene {
public:
    void EnableZones(u32 zones, bool bOn, int chunkId) override {
        EXPECT_EQ(chunkId, -1) << "zones switch in every chunk";
        calls.push_back(std::string(bOn ? "on " : "off ") + std::to_string(zones));
        // Zones are bits of a mask, so the order of the calls decides the result: from 6, "off 6"
        // then "on 2" ends at 2, while the reverse order would end at 0.
        enabled = bOn ? (enabled | zones) : (enabled & ~zones);
    }
    void EnableTerrainModel(const char* name, bool bOn) override {
        overlays.push_back(std::string(name) + (bOn ? " shown" : " hidden"));
    }
    std::vector<std::string> calls;
    std::vector<std::string> overlays;
    u32 enabled = 0;
};

// Each volume is held twice, owned by the volumes vector and linked by raw pointer into the type's
// instance list, so every removal has to deal with both.
class PropGroupVolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The overlay table and the last fog volume are static and outlive a test, so they are
        // emptied before anything is loaded.
        PropGroupVolume::ClearStatics();
        QESceneManagerInit init = {};
        init.propDistanceScale = 1.0f;
        scene.Init(&init);
        level.fogNear = 500.0f;
        level.fogFar = 4000.0f;
        level.fogCol = QEVector(0.5f, 0.5f, 0.5f, 1.0f);
        chunk.pLevel = &level;
        manager.pCurrentChunk = &chunk;
        savedManager = gb.pChunkManager;
        savedCamera = gb.pCamera;
        gb.pChunkManager = &manager;
        gb.pCamera = &camera;
        // The fog is static too. It is set from this test's level so that nothing an earlier test
        // ramped to carries over.
        Level::SetTargetFog(level.fogNear, level.fogFar, level.fogCol, 0.0f);
        Level::propDistanceScale = 1.0f;
        Level::pEnvDomeOverride = nullptr;
        type.Init();
    }
    void TearDown() override {
        // The volumes are taken down while gb still points at this test's manager and camera. The
        // saved globals go back only after the type is gone.
        for (auto& v : volumes) {
            v->Deinit();
        }
        type.pFirstInstance = nullptr;
        type.Deinit();
        // type is a member of the fixture, so a descriptor still listed here would be a dangling
        // pointer for the next test.
        EXPECT_EQ(PropGroupVolumeDescriptor::pFirstDesc, nullptr);
        gb.pChunkManager = savedManager;
        gb.pCamera = savedCamera;
        scene.Deinit();
        Level::propDistanceScale = 1.0f;
        Level::pEnvDomeOverride = nullptr;
    }
    // A box of side 100 about x on the x axis, with the lines given.
    PropGroupVolume* Volume(float x, const std::string& lines) {
        auto v = std::make_unique<PropGroupVolume>();
        v->pDescriptor = &type;
        v->Init();
        CompiledIni ini;
        ini.Load("pos = " + std::to_string(x) + " 0 0\nscale = 100 100 100\n" + lines);
        // loadInfo is static and shared by the props, so it is reset before each volume's lines
        // are read.
        QEProp::loadInfo.Init();
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            v->LoadLine(l);
        }
        v->LoadDone();
        // The chunk links its instances newest first.
        v->pNextInstance = type.pFirstInstance;
        type.pFirstInstance = v.get();
        // Moving the unique_ptr, or the vector growing, does not move the volume itself, so the
        // link just made and the pointer returned stay valid.
        volumes.push_back(std::move(v));
        return volumes.back().get();
    }
    // Takes one volume away as its chunk would, out of the list first and then through Deinit. v
    // has to be linked, as the walk stops at nothing else, and it is a dead pointer once this
    // returns.
    void Unload(PropGroupVolume* v) {
        // Following the address of each link, not the prop, lets the first volume and a later one
        // be unlinked by the same assignment.
        QEProp** link = &type.pFirstInstance;
        while (*link != v) {
            link = &(*link)->pNextInstance;
        }
        *link = v->pNextInstance;
        v->Deinit();
        for (size_t i = 0; i < volumes.size(); i++) {
            if (volumes[i].get() == v) {
                volumes.erase(volumes.begin() + (long)i);
                break;
            }
        }
    }
    // Both records are emptied first, so an expectation sees the calls of this cull alone.
    // scene.enabled is left as it was, since the mask builds up over culls.
    void Cull(float x, bool force = false) {
        scene.calls.clear();
        scene.overlays.clear();
        PropGroupVolume::CullGroups(QEVector(x, 0.0f, 0.0f), force);
    }
    void Ramp(float seconds) {
        const float saved = gUpdateTimeDelta;
        gUpdateTimeDelta = 0.05f;
        // Adding 0.5 rounds to the nearest frame, since a quotient just under a whole number would
        // otherwise lose one: 0.75 s gives 15 frames and 1.5 s gives 30.
        for (int i = 0; i < (int)(seconds / 0.05f + 0.5f); i++) {
            Level::UpdateFog();
        }
        gUpdateTimeDelta = saved;
    }

    RecordingScene scene;
    ChunkManager manager;
    ChunkInfo chunk = {};
    LevelInfo level = {};
    CameraDouble camera;
    PropGroupVolumeDescriptor type{};
    // Declared after type, so the volumes are destroyed before the type they point at.
    std::vector<std::unique_ptr<PropGroupVolume>> volumes;
    ChunkManager* savedManager = nullptr;
    GameCameraBase* savedCamera = nullptr;
};

TEST_F(PropGroupVolumeTest, ZonesSwitchOnlyAsVolumesAreEnteredOrLeft) {
    Volume(0.0f, "enableZone = 2\n");
    Volume(300.0f, "enableZone = 4\n");
    // Both start as entered, so the first evaluation leaves the one the
    // point is not in.
    Cull(0.0f);
    // The boxes span -50 to 50 and 250 to 350. Only the second changes state, so its 4 goes into
    // the off mask, and nothing was entered, which leaves the on mask at 0.
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"off 4", "on 0"}));
    Cull(10.0f);
    Cull(-20.0f);
    EXPECT_TRUE(scene.calls.empty()) << "moving inside one volume changes nothing";
    Cull(300.0f);
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"off 2", "on 4"}));
    Cull(300.0f, true);
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"off 2", "on 4"})) << "a forced call weighs every volume";
}

TEST_F(PropGroupVolumeTest, LeavingSwitchesZonesOffThatAnUnchangedVolumeAlsoLists) {
    // 6 is zones 2 and 4 together, so this volume shares zone 2 with the next one.
    Volume(0.0f, "enableZone = 6\n");
    Volume(40.0f, "enableZone = 2\n"); // overlaps the first from x = -10 to 50
    Cull(20.0f, true);
    EXPECT_EQ(scene.enabled, 6u);
    Cull(80.0f); // leaves the first only: zone 2 goes off with it
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"off 6", "on 0"}));
    EXPECT_EQ(scene.enabled, 0u) << "the volume still holding the point was not weighed";
    Cull(80.0f, true);
    EXPECT_EQ(scene.enabled, 2u) << "forced: on wins over off";
}

TEST_F(PropGroupVolumeTest, ANewVolumeStartsInsideAndTheFirstFoundWinsTheFog) {
    Volume(0.0f, "enableZone = 1\n");
    Cull(0.0f);
    EXPECT_TRUE(scene.calls.empty()) << "inside it from the start: nothing to do";
    Volume(20.0f, "enableZone = 8\nbUseFog = true\nfogNearPlane = 100\nfogFarPlane = 900\nrampTime = 0\n");
    Volume(30.0f, "bUseFog = true\nfogNearPlane = 200\nfogFarPlane = 800\nrampTime = 0\n");
    // All three boxes hold x = 0, so both fogs compete. No Ramp follows, and rampTime = 0 is what
    // lets the winner's near plane show at once.
    Cull(0.0f, true);
    // The newest is found first (the head of the instance list) and wins.
    EXPECT_FLOAT_EQ(Level::fog.nearPlane, 200.0f);
    EXPECT_EQ(scene.enabled, 0xFFFFFFFFu) << "the last volume's zones default to all";
}

TEST_F(PropGroupVolumeTest, TwoVolumesShareAnOverlayWithACountOfTwo) {
    PropGroupVolume* a = Volume(0.0f, "overlay1 = lanterns\noverlayB = none\n");
    PropGroupVolume* b = Volume(40.0f, "overlay = LANTERNS\noverlay2 = rocks\n");
    // "lanterns" and "LANTERNS" are one name and "none" takes no entry, so the table holds just
    // lanterns at 0 and rocks at 1.
    EXPECT_EQ(PropGroupVolume::overlayCount, 2);
    EXPECT_EQ(PropGroupVolume::overlay[0].refCount, 2);
    EXPECT_EQ(a->overlayCountLocal, 1);
    EXPECT_EQ(b->overlays[0], 0);
    Cull(20.0f, true);
    EXPECT_EQ(scene.overlays, (std::vector<std::string>{"lanterns shown", "rocks shown"}));
    Cull(-40.0f); // leaves b only: both of its overlays go, though a still shows lanterns
    EXPECT_EQ(scene.overlays, (std::vector<std::string>{"lanterns hidden", "rocks hidden"}));
    Cull(-40.0f, true);
    // Here a asks for lanterns shown and b for it hidden. Shown wins, and the overlay is switched
    // once, not hidden and then shown.
    EXPECT_EQ(scene.overlays, (std::vector<std::string>{"lanterns shown", "rocks hidden"}));
    Unload(a);
    EXPECT_EQ(PropGroupVolume::overlay[0].refCount, 1);
    // A freed entry is taken again by the next new name.
    Unload(b);
    Volume(0.0f, "overlay = moss\n");
    EXPECT_STREQ(PropGroupVolume::overlay[0].name, "moss");
    // The count does not fall as entries are freed: lanterns and rocks are both released, moss
    // takes entry 0, and the count stays at 2.
    EXPECT_EQ(PropGroupVolume::overlayCount, 2);
}

TEST_F(PropGroupVolumeTest, ANinthOverlayOrALongNameIsLeftOut) {
    std::string lines;
    for (int i = 0; i < 9; i++) {
        lines += "overlay" + std::to_string(i) + " = o" + std::to_string(i) + "\n";
    }
    PropGroupVolume* v = Volume(0.0f, lines + "overlayLong = " + std::string(40, 'x') + "\n");
    EXPECT_EQ(v->overlayCountLocal, 8);
    EXPECT_EQ(PropGroupVolume::overlayCount, 8);
    PropGroupVolume* w = Volume(0.0f, "overlay = another\noverlay = o3\n");
    EXPECT_EQ(w->overlayCountLocal, 1) << "the table is full: only a name it holds is taken";
    // "another" used up no place in the volume's own list, so o3 comes first there, and its value
    // is the table index it got from the first volume.
    EXPECT_EQ(w->overlays[0], 3);
    EXPECT_EQ(PropGroupVolume::overlay[3].refCount, 2);
}

TEST_F(PropGroupVolumeTest, FogRampsInAndOutAndAChunkUnloadedUnderTheCameraRestoresIt) {
    PropGroupVolume* grove = Volume(0.0f, "bUseFog = true\nfogNearPlane = 100\nfogFarPlane = 1000\n"
                                          "fogColor = 0.1 0.2 0.3\nrampTime = 1.5\npropDistanceMultiplier = 2\n");
    Volume(500.0f, "propDistanceMultiplier = 0.5\n");
    Cull(0.0f, true);
    EXPECT_FLOAT_EQ(Level::propDistanceScale, 2.0f);
    EXPECT_EQ(PropGroupVolume::pLastFogVolume, grove);
    Ramp(0.75f);
    // From the level's 500 towards 100, half of the way is 500 - 200 = 300. The tolerance allows
    // for the 15 summed frame steps.
    EXPECT_NEAR(Level::fogCurrent.nearPlane, 300.0f, 1.0f) << "half way over 1.5 s";
    Ramp(0.75f);
    EXPECT_FLOAT_EQ(Level::fog.nearPlane, 100.0f);
    EXPECT_FLOAT_EQ(Level::fog.colour.w, 1.0f);
    Cull(500.0f);
    EXPECT_FLOAT_EQ(Level::propDistanceScale, 1.0f) << "never below 1";
    Ramp(1.5f);
    // The way out takes its own time, not the grove's 1.5 s: after 1.5 of 3 s the near plane is at
    // 100 + 200 = 300.
    EXPECT_NEAR(Level::fogCurrent.nearPlane, 300.0f, 1.0f) << "back to the default over 3 s";
    Ramp(1.5f);
    EXPECT_FLOAT_EQ(Level::fog.nearPlane, 500.0f);
    // Back in, then the grove's chunk goes while the camera is inside.
    Cull(0.0f);
    Ramp(1.5f);
    // Cull is given its point, but Unload is not, so the camera itself has to be placed inside the
    // grove.
    camera.cameraMatrix.SetTranslation(QEVector(0.0f, 0.0f, 0.0f));
    Unload(grove);
    EXPECT_EQ(PropGroupVolume::pLastFogVolume, nullptr);
    EXPECT_FLOAT_EQ(Level::propDistanceScale, 1.0f);
    Ramp(3.0f);
    EXPECT_FLOAT_EQ(Level::fog.nearPlane, 500.0f);
}

TEST_F(PropGroupVolumeTest, ClearStaticsEmptiesTheTablesBetweenLevels) {
    // A level's volumes as a level switch leaves them: their chunk freed
    // without a Deinit of each.
    PropGroupVolume* v = Volume(0.0f, "overlay = a\nbUseFog = true\nrampTime = 0\n");
    Cull(0.0f, true);
    // The list head is dropped before the volumes are freed, so it does not point at freed memory
    // when the statics are cleared.
    type.pFirstInstance = nullptr;
    volumes.clear();
    (void)v;
    PropGroupVolume::ClearStatics();
    EXPECT_EQ(PropGroupVolume::overlayCount, 0);
    EXPECT_EQ(PropGroupVolume::pLastFogVolume, nullptr);
    EXPECT_EQ(PropGroupVolume::overlay[0].refCount, 0);
    // The next level starts clean.
    PropGroupVolumeDescriptor next{};
    next.Init();
    EXPECT_EQ(PropGroupVolumeDescriptor::pFirstDesc, &next);
    EXPECT_EQ(next.pNextDesc, nullptr) << "the freed level's list is gone";
    next.Deinit();
    // ClearStatics dropped type from the static list. It is put back by hand as the only entry,
    // because TearDown deinitialises it and then expects the list to be empty.
    type.pPrevDesc = type.pNextDesc = nullptr;
    PropGroupVolumeDescriptor::pFirstDesc = &type;
}

} // namespace
