/*
 * Builds an archive from chunk descriptions, brings up the engine on it and steps frames until a
 * chunk slot reaches a wanted state. Its props and descriptors write what is asked of them to one
 * shared log, while Frame records the states each slot passes through. StartChunks has to run
 * before Frame, RunUntil or Queue, as it initialises gQE and the state histories. TearDown takes
 * the scene manager down before the collision and sound modules.
 */
#include "ChunkFixture.h"

#include <stdio.h>

#include "engine/collision/QECollision.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/QEString.h"
#include "engine/core/sound/Sound.h"
#include "engine/render/model/Model.h"
#include "platform/ai.h"
#include "platform/platform.h"
#include "platform/vi.h"

namespace {
// One list serves all props and descriptors, so the order of calls between different objects can
// be checked. It is emptied in SetUp, not in TearDown.
std::vector<std::string> gLog;
}

std::vector<std::string>& ChunkLog() { return gLog; }

// How far the test clock moves in each Resolve and Reset, which lets a test make these passes use
// up loading time. Zero makes them take none.
s64 ChunkProp::passTicks = 0;

void ChunkProp::Resolve() {
    Log("resolve");
    PlatformTest_AdvanceClock(passTicks);
}

void ChunkProp::Reset() {
    Log("reset");
    PlatformTest_AdvanceClock(passTicks);
}

void ChunkProp::Init() {
    QEProp::Init();
    // The name is copied, cut to the size of tag if needed, so Log never has to reach through
    // pDescriptor.
    snprintf(tag, sizeof(tag), "%s", pDescriptor && pDescriptor->name ? pDescriptor->name : "?");
}

// A prop tagged "crate" with id 3 logs "reset crate#3"; with id 0 the suffix is dropped.
void ChunkProp::Log(const char* op) {
    gLog.push_back(std::string(op) + " " + tag + (id ? "#" + std::to_string(id) : std::string()));
}

void ChunkProp::Message(QEMessage* m) {
    // Logged before the base class handles the message, so entries caused by the handling come
    // after it.
    Log(("msg " + std::to_string(m->id)).c_str());
    QEProp::Message(m);
}

void ChunkProp::Place(float x, float y, float z) {
    matrix.SetIdentity();
    matrix.Translation3()->x = x;
    matrix.Translation3()->y = y;
    matrix.Translation3()->z = z;
    // Points into the prop itself, so a later Place moves the prop without setting up the pointer
    // again.
    pLocalToWorld = &matrix;
}

void ChunkDescriptor::Resolve() { gLog.push_back(std::string("resolve desc ") + (name ? name : "?")); }
void ChunkDescriptor::Update() { gLog.push_back(std::string("update desc ") + (name ? name : "?")); }

void ChunkFixture::SetUp() {
    DiscFixture::SetUp();
    gLog.clear();
    ChunkProp::passTicks = 0;
    gTestChunkHooks = TestChunkHooks();
    gQEPropGeometry = QEPropGeometry();
}

void ChunkFixture::TearDown() {
    // StartChunks can return early on a failed assertion, so the flag tells whether gQE was really
    // initialised.
    if (bGQEUp) {
        gQE.Deinit();
        bGQEUp = false;
    }
    QECollision_Deinit();
    if (bSound && bStarted) {
        Sound_DeinitModule();
        AITest_SetManual(false);
    }
    gTestChunkHooks = TestChunkHooks();
    QEChunkSceneManager::bChunksUseHeaps = 0;
    DiscFixture::TearDown();
}

void ChunkFixture::StartChunks(const std::vector<ChunkFile>& chunks, int slotCount, const char* commandLine,
                               const std::vector<RkvInputFile>& extra, const char* levelIni) {
    std::vector<RkvInputFile> files = extra;
    for (const ChunkFile& c : chunks) {
        // A raw image takes precedence over the text, so a test can supply the exact bytes of a
        // chunk's file.
        std::vector<u8> image = c.rawIni.empty() ? CompileIniText(c.ini) : c.rawIni;
        files.push_back(MakeFile(c.name + ".lv3.bni", image));
        if (!c.bNoPackage) {
            files.push_back(MakeText(c.name + ".pkg", c.name + ".lv3.bni\n"));
        }
    }
    // Keeps the archive from being empty when a test passes neither chunks nor extra files.
    files.push_back(MakeText("placeholder.txt", "x"));
    WriteArchive("Data_GC.rkv", files);
    // A registry from an earlier start goes while its heap is still there.
    QECollision_Deinit();
    Start(false, commandLine);
    // A failed assertion leaves only this function: gQE.Init is not reached, but the calling test
    // carries on unless it checks for the failure.
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
    QEPackage_InitModule();
    QECollision_InitModule();
    QECollision_Init();
    if (bSound) {
        AITest_SetManual(true);
        Sound_SetFileIO(nullptr);
        Sound_InitModule();
    }
    descriptorIni.Load("[prop_crate]\nalias = CLS_Crate\n[prop_lamp]\nalias = CLS_Crate\nType = global\n");
    if (levelIni) {
        levelIniText.Load(levelIni);
    }
    // Both aliases lead to this one row, so the crate and the lamp share their classes and differ
    // only in their ini settings. The null row ends the table.
    table = {{"CLS_Crate", []() -> QEPropDescriptor* { return QE_NEW ChunkDescriptor; },
              [](QEPropDescriptor*) -> QEProp* { return QE_NEW ChunkProp; }},
             {nullptr, nullptr, nullptr}};
    QESceneManagerInit init = {};
    init.propDistanceScale = 1.0f;
    init.minPropDistance = 0.0f;
    init.pDescriptorIni = &descriptorIni.ini;
    init.pLevelIni = levelIni ? &levelIniText.ini : nullptr;
    init.pCreationTable = table.data();
    init.chunkCount = slotCount;
    init.loadTimeSlice = 2.0f;
    // slotCount must fit init.chunks, which is indexed directly. Every slot gets the same heap and
    // sound limits, so a test has to change them before this call.
    for (int i = 0; i < slotCount; i++) {
        init.chunks[i].heapSize = slotHeapSize;
        init.chunks[i].soundCount = slotSoundCount;
        init.chunks[i].soundMemory = slotSoundMemory;
    }
    gQE.Init(&init);
    bGQEUp = true;
    // Each history starts with the slot's state after Init, so Frame can always compare with
    // back().
    walk.assign((size_t)slotCount, {});
    for (int i = 0; i < slotCount; i++) {
        walk[(size_t)i].push_back(Slot(i)->state);
    }
}

void ChunkFixture::Frame() {
    if (bSound) {
        VIWaitForRetrace();
        Sound_Update();
    }
    // As the frame loop does: destroyed models (terrain of unloading chunks)
    // are freed before their chunk's heap is released.
    Model::Purge();
    gQE.UpdateState();
    for (int i = 0; i < gQE.GetChunkCount(); i++) {
        // Only changes are kept: states 0, 0, 2, 2, 3 over five frames are stored as 0, 2, 3. A
        // state entered and left within one update is not seen.
        if (walk[(size_t)i].back() != Slot(i)->state) {
            walk[(size_t)i].push_back(Slot(i)->state);
        }
    }
}

bool ChunkFixture::RunUntil(int slot, int state, int maxFrames) {
    // No frame runs if the slot is already in the state. Otherwise at most maxFrames run, and the
    // check after the loop also counts a state reached on the last one.
    for (int i = 0; i < maxFrames && Slot(slot)->state != state; i++) {
        Frame();
    }
    return Slot(slot)->state == state;
}

QELevelChunk* ChunkFixture::Queue(const char* name, QELevelChunk* slot) {
    // The hook names the wanted slot for this one request and is cleared right after it, so later
    // loads are not steered to the same slot.
    gTestChunkHooks.pChosen = slot;
    QEChunkRequest request = {0, name, 0, 0, nullptr};
    QELevelChunk* chunk = gQE.QueueChunkLoad("level", &request, nullptr, 0, nullptr, false, true);
    gTestChunkHooks.pChosen = nullptr;
    return chunk;
}
