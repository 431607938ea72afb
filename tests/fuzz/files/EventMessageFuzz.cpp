// Fuzzes the event-message reader: any bytes as a .bni image are refused by
// the ini loader or read, every line (and every sub-line) in both the list
// and the multi-block form, from a small chunk pool. Inputs whose first
// byte is '#' are compiled as ini text first. Every event handed out must
// lie inside the record or the pool, and sending every block must be safe.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/level/LevelInfo.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

class Target : public QEProp {
public:
    void Message(QEMessage* msg) override { received += msg->id != 0; }
    int received = 0;
};

void CheckRecord(EventMessage* m, const MemPool& pool) {
    const int blocks = m->GetMultiCount();
    Check(blocks >= 0 && blocks <= (int)EventMessage::MAX_BLOCKS);
    for (int b = -1; b <= blocks + 1; b++) {
        EventBlock* events = nullptr;
        const int n = m->GetEvents(&events, b);
        Check(n >= 0);
        if (n == 0) {
            continue;
        }
        const u8* first = (const u8*)events;
        const u8* last = first + 8 * (size_t)n;
        const bool bInRecord = first == (const u8*)m && n == 1;
        Check(bInRecord || (first >= pool.pBase && last <= pool.pEnd));
        m->Send(nullptr, b);
    }
}

void Walk(QEIni* ini, QEIniLine* line, const MemPool& pool, int depth) {
    for (; line && depth < 4; line = ini->GetNextLine(line)) {
        const char* field = line->GetFieldName();
        if (field) {
            EventMessage m;
            m.Clear();
            Check(m.LoadLine(line, field));
            CheckRecord(&m, pool);
            m.Clear();
            Check(m.LoadLineMulti(line, field));
            CheckRecord(&m, pool);
        }
        Walk(ini, ini->GetSubLine(line), pool, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage(data, size, "props.lv3", &image)) {
        return 0;
    }
    std::vector<uint32_t> aligned = Fuzz_Aligned(image);
    QEIni ini;
    if (!ini.InitFromImage("props.lv3", aligned.data(), (int)image.size(), 0, nullptr)) {
        return 0;
    }
    static Target targets[3];
    QESceneManager::PropResolver_Init();
    for (int i = 0; i < 3; i++) {
        targets[i].id = i + 1;
        targets[i].chunkIndex = -1;
        QESceneManager::PropResolver_Add(&targets[i], "target");
    }
    static QEDistanceLevelChunk chunk;
    ChunkInfo record;
    record.Init();
    record.msgMemSize = 512;
    record.Initialise();
    ChunkSlotInfo slot = {};
    slot.pChunk = &record;
    chunk.pUserData = &slot;
    gQE.SetWorkingChunk(&chunk);
    Walk(&ini, ini.GetFirstLine(), record.msgPool, 0);
    gQE.SetWorkingChunk(nullptr);
    chunk.pUserData = nullptr;
    record.Deinitialise();
    QESceneManager::PropResolver_Deinit();
    ini.Deinit();
    return 0;
}
