// Level chunks on a disc of the test's own: the chunk scene manager gQE set
// up over a creation table of chunk test props, with chunk inis compiled
// from text and put on the disc with their package lists.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/scene/QEProp.h"
#include "support/TestGame.h"

// What chunk test props were asked to do, in order: "<op> <name>", where
// name is the prop's descriptor name and its id ("crate#7").
std::vector<std::string>& ChunkLog();

// Trivially destructible, so that releasing a chunk heap ends it.
class ChunkProp : public QEProp {
public:
    Matrix matrix;
    char tag[24];

    void Init() override;
    void Resolve() override;
    void Reset() override;
    void Update() override { Log("update"); }
    void Draw() override { Log("draw"); }
    void Message(QEMessage* m) override;
    void Deinit() override {
        Log("deinit");
        QEProp::Deinit();
    }
    // Gives the prop a position (props made from ini have no model).
    void Place(float x, float y, float z);
    void Log(const char* op);

    // Each Resolve and Reset moves the virtual clock on by this many ticks.
    static s64 passTicks;
};

class ChunkDescriptor : public QEPropDescriptor {
public:
    void Resolve() override;
    void Update() override;
};

// One chunk on the disc: its ini (compiled to name.lv3.bni), and its
// package list name.pkg unless bNoPackage.
struct ChunkFile {
    ChunkFile(std::string n, std::string text, bool bNoPkg = false, std::vector<u8> raw = {})
        : name(std::move(n)), ini(std::move(text)), bNoPackage(bNoPkg), rawIni(std::move(raw)) {}
    std::string name;
    std::string ini;
    bool bNoPackage = false;
    std::vector<u8> rawIni; // used instead of ini when not empty (damaged images)
};

class ChunkFixture : public DiscFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the disc with the chunks and extra files, and sets gQE up with
    // slots of the given heap sizes (0: the default).
    void StartChunks(const std::vector<ChunkFile>& chunks, int slotCount, const char* commandLine = "",
                     const std::vector<RkvInputFile>& extra = {}, const char* levelIni = nullptr);
    // One frame of the load machines; the states each slot went through
    // are appended to walk[slot] (repeats left out).
    void Frame();
    // Frames until the slot reaches state (or maxFrames pass); true when it
    // did.
    bool RunUntil(int slot, int state, int maxFrames = 200);
    QELevelChunk* Slot(int i) { return gQE.GetChunkArray()[i]; }
    QELevelChunk* Queue(const char* name, QELevelChunk* slot = nullptr);

    CompiledIni descriptorIni;
    CompiledIni levelIniText;
    std::vector<QEPropCreationTable> table;
    std::vector<std::vector<int>> walk;
    bool bGQEUp = false;
    // Set before StartChunks: start the sound module and give each slot a
    // sound-id range (frames then step the sound module and the retrace).
    bool bSound = false;
    int slotSoundCount = 0;
    int slotSoundMemory = 64 << 10;
    int slotHeapSize = 256 << 10;
};
