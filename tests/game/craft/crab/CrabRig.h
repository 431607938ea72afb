// The crab world with a crab type on a skeleton: a root, six legs of thigh
// and calf, the fins, forearms and lower pincers the damage picks from, the
// waist and the fan, and the claw, missile and foot points; the sound layer
// records what plays. "Boned" crabs are of that type; the world's plain
// crab has no node and no point at all.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "game/craft/crab/CrabWorld.h"
#include "support/RecordedVoices.h"
#include "tools/anm/AnmWriter.h"

namespace crabworld {

// Gives the crab tests a second crab type with a skeleton and reference points, and records the
// sounds played. SetUp builds the nodes, model and script in memory and registers them as files,
// then lets the base class start the world, and starts the voices last. Tests get their crab from
// BonedType or BonedRidden and ask Played what was heard.
class CrabRig : public CrabWorld {
protected:
    static constexpr const char* kBonedKeys = "BadFile = TestCrabBoned\nZuAnimFileName = TestRider\n";
    // SetUp writes one sound event for each of these ids. A test that counts another id needs it
    // added here first.
    static constexpr int kSounds[] = {49,   1346, 1347, 1348, 1350, 1360, 1361, 1364, 1365, 1368, 1369,
                                      1370, 1371, 1372, 1373, 1374, 1846};

    void SetUp() override {
        std::vector<AnmNode> nodes;
        MdlModel m = CrabModel();
        // Adds a node to the skeleton and its origin to the model in one step, so that an index
        // means the same node in both.
        auto node = [&](const std::string& name, float x, float y, float z) {
            AnmNode n;
            n.name = name;
            // The first node added becomes the root, and each later one hangs directly from it,
            // calves included. The root call must therefore stay first.
            n.parent = nodes.empty() ? -1 : 0;
            n.origin[0] = x;
            n.origin[1] = y;
            n.origin[2] = z;
            n.keys.resize(1);
            nodes.push_back(n);
            m.nodeOrigins.push_back({x, y, z, 0});
        };
        node("z_v003_Root", 0, 60, 0);
        for (int leg = 1; leg <= 3; leg++) {
            for (const char* side : {"l", "r"}) {
                // Legs 1 to 3 stand at z = -60, 0 and 60, left at x = 90 and right at -90. The
                // calf goes half as far out again, at 135.
                const float x = side[0] == 'l' ? 90.0f : -90.0f, z = 60.0f * (leg - 2);
                node("z_v003_leg" + std::to_string(leg) + "_thigh_" + side, x, 40, z);
                node("z_v003_leg" + std::to_string(leg) + "_calf_" + side, 1.5f * x, 20, z);
            }
        }
        for (const char* side : {"L", "R"}) {
            const float x = side[0] == 'L' ? 60.0f : -60.0f;
            node(std::string("d_v003_fin_") + side, x, 90, 80);
            node(std::string("z_v003_forearm_") + side, x, 60, -90);
            node(std::string("D_v003_pincerLower_") + side, x, 50, -140);
        }
        node("d_v003_waist", 0, 70, -40);
        node("z_v003_fan", 0, 70, 110);
        const struct {
            const char* name;
            float at[3];
        } points[] = {{"r_v003_attack_l", {70, 50, -150}},  {"r_v003_attack_r", {-70, 50, -150}},
                      {"r_v003_missile_l", {60, 90, -100}}, {"r_v003_missile_r", {-60, 90, -100}},
                      {"r_v003_foot1_l", {140, -100, -60}}, {"r_v003_foot2_l", {150, -100, 0}},
                      {"r_v003_foot3_l", {140, -100, 60}},  {"r_v003_foot1_r", {-140, -100, -60}},
                      {"r_v003_foot2_r", {-150, -100, 0}},  {"r_v003_foot3_r", {-140, -100, 60}}};
        for (const auto& p : points) {
            MdlRefPoint r;
            r.name = p.name;
            std::copy(p.at, p.at + 3, r.origin);
            // Appended behind the seat point that CrabModel already put in, which keeps index 0.
            m.refPoints.push_back(r);
        }
        std::vector<u8> anm, ang;
        std::string error;
        ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
        AddFile("TestCrabBoned.anm", anm);
        AddFile("TestCrabBoned.ang", ang);
        AddModel("TestCrabBoned", m);
        std::string script = CrabScript();
        // Swaps the script's first two lines, mesh and skeleton, and keeps the clips. The inner
        // find stops at the first newline (13), the outer at the second (27), so 28 characters are
        // replaced. CrabScript must go on starting with exactly these two lines.
        script.replace(0, script.find('\n', script.find('\n') + 1) + 1, "mesh TestCrabBoned\nskeleton TestCrabBoned\n");
        AddFile("TestCrabBoned.bad.bni", CompileIniText(script));
        // Comes after the boned files are added, because the base's SetUp begins the world.
        CrabWorld::SetUp();
        std::string events = "[events]\n";
        for (int id : kSounds) {
            events += "GroupIndex " + std::to_string(id) + "\nSoundEvent e" + std::to_string(id) +
                      "\nmaterial 0\nsound s" + std::to_string(id) + "\n";
        }
        voices.Start(&soundIni, events.c_str());
    }
    void TearDown() override {
        // The world goes first, so the crabs are taken down while the voices are still running.
        CrabWorld::TearDown();
        voices.Stop();
    }

    CrabMersibleDescriptor* BonedType() {
        return maker.Type<CrabMersibleDescriptor, CrabMersible>(kBonedKeys);
    }
    // Boned, boarded through 268 and one frame.
    CrabMersible* BonedRidden(float x = 0.0f, float y = 0.0f, float z = 0.0f) {
        CrabMersible* c = Crab(BonedType(), x, y, z);
        c->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        Frames(c, 1);
        EXPECT_TRUE(c->IsActive());
        return c;
    }
    // Counts over the whole test, so to check one action take the difference before and after it.
    int Played(int id) const { return (int)std::count(voices.played.begin(), voices.played.end(), id); }

    RecordedVoices voices;
    // A member because Start is given its address: a local would be gone once SetUp returns.
    CompiledIni soundIni;
};

} // namespace crabworld
