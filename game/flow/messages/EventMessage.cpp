/*
 * Reads event messages from ini lines, stores them compactly and delivers them to props by target
 * ID. A single event sits in the object's own two words; a longer list, or a table of numbered
 * blocks, lies in the working chunk's message pool, and the bits of word0 tell the forms apart.
 * Send fetches a run of events through GetEvents and passes each to its resolved prop, while a
 * shared pointer to the message in delivery lets GetSender name the sender. The pool hands out
 * memory front to back, so it must be loaded before events that need it.
 */
#include "game/flow/messages/EventMessage.h"

#include <cctype>
#include <cstring>

#include "engine/core/PtrList.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/messages/MessageMap.h"
#include "platform/os.h"

namespace {

// The block table entry of the multi-block form: a byte offset from the
// start of the table and a byte count.
struct BlockEntry {
    u8 offset;
    u8 count;
};

// The event messages being delivered, innermost last: a receiver's own
// sends nest.
const EventMessageMsg* gDelivering = nullptr;

// Rounds the table up to a multiple of 4 so the events behind it stay aligned: 3 blocks take 6
// bytes, rounded to 8.
int TableBytes(int blocks) { return (blocks * 2 + 3) & ~3; }

void ReadEvent(QEIniLine* sub, EventBlock* out) {
    // Zeroed first, so an event without a known message keeps 0, which SendInternal drops.
    out->message = 0;
    out->targetID = 0;
    QEIni* ini = sub->GetIni();
    for (QEIniLine* c = ini ? ini->GetSubLine(sub) : nullptr; c; c = ini->GetNextLine(c)) {
        // A message is given by its name only: anything else is no message.
        if (!MessageMap_LoadLine(c, "message", &out->message)) {
            c->LoadInt("targetID", &out->targetID);
        }
    }
}

void Refuse(QEIniLine* line, const char* why) {
    QEIni* ini = line->GetIni();
    OSReport("event message %s in %s, line %d: %s; no events\n", line->GetFieldName(), ini ? ini->GetName() : "?",
             ini ? (int)(line - ini->GetLines()) : -1, why);
}

// The block digit of a script event's field; -1 without one.
int BlockOf(QEIniLine* sub) {
    const char* name = sub->GetFieldName();
    // Only the eighth character counts, so block numbers run from 0 to 9.
    if (!name || strlen(name) < 8 || !isdigit((unsigned char)name[7])) {
        return -1;
    }
    return name[7] - '0';
}

bool IsNone(QEIniLine* sub) {
    QEIni* ini = sub->GetIni();
    QEIniLine* first = ini ? ini->GetSubLine(sub) : nullptr;
    const char* value = first ? first->GetString(0) : nullptr;
    return value && strcasecmp(value, "none") == 0;
}

} // namespace

void EventMessage::Clear() {
    word0 = 0;
    word1 = 0;
    pData = nullptr;
}

// True means the field was this one, even when nothing was stored; a refused line leaves the
// message empty because Clear has already run.
bool EventMessage::LoadLine(QEIniLine* line, const char* field) {
    if (!line || !line->IsField(field)) {
        return false;
    }
    Clear();
    QEIni* ini = line->GetIni();
    const int n = line->GetNmbrOfSubLines();
    if (!ini || n < 1) {
        return true;
    }
    if (n == 1) {
        EventBlock e;
        ReadEvent(ini->GetSubLine(line), &e);
        word0 = e.message;
        word1 = e.targetID;
        return true;
    }
    if (n > (int)MAX_LIST) {
        Refuse(line, "more events than a list holds");
        return true;
    }
    EventBlock* events = (EventBlock*)MsgAlloc(8 * n);
    if (!events) {
        Refuse(line, "the chunk's message pool is spent");
        return true;
    }
    int i = 0;
    for (QEIniLine* sub = ini->GetSubLine(line); sub && i < n; sub = ini->GetNextLine(sub)) {
        ReadEvent(sub, &events[i++]);
    }
    // Alloc does not clear its memory, so slots the walk did not reach are zeroed here and send
    // nothing.
    for (; i < n; i++) {
        events[i] = {0, 0};
    }
    word0 = (s32)(LIST_FLAG | (u32)n);
    pData = events;
    return true;
}

bool EventMessage::LoadLineMulti(QEIniLine* line, const char* field) {
    if (!line || !line->IsField(field)) {
        return false;
    }
    Clear();
    QEIni* ini = line->GetIni();
    if (!ini) {
        return true;
    }
    int counts[MAX_BLOCKS] = {};
    int highest = -1;
    // This pass only counts. The writing passes below must skip the same lines, or the slots would
    // no longer match the counts.
    for (QEIniLine* sub = ini->GetSubLine(line); sub; sub = ini->GetNextLine(sub)) {
        const int b = BlockOf(sub);
        if (b < 0 || IsNone(sub)) {
            continue;
        }
        counts[b]++;
        highest = b > highest ? b : highest;
    }
    if (highest < 0) {
        return true;
    }
    if (highest == 0) {
        // Block 0 only: a single event or a plain list, packed.
        if (counts[0] > (int)MAX_LIST) {
            Refuse(line, "more events than a list holds");
            return true;
        }
        EventBlock* events = nullptr;
        // A lone event needs no pool memory; events stays null and the loop below writes it into
        // word0 and word1.
        if (counts[0] > 1) {
            events = (EventBlock*)MsgAlloc(8 * counts[0]);
            if (!events) {
                Refuse(line, "the chunk's message pool is spent");
                return true;
            }
        }
        int i = 0;
        for (QEIniLine* sub = ini->GetSubLine(line); sub && i < counts[0]; sub = ini->GetNextLine(sub)) {
            if (BlockOf(sub) != 0 || IsNone(sub)) {
                continue;
            }
            EventBlock e;
            ReadEvent(sub, &e);
            if (events) {
                events[i] = e;
            } else {
                word0 = e.message;
                word1 = e.targetID;
            }
            i++;
        }
        if (events) {
            word0 = (s32)(LIST_FLAG | (u32)counts[0]);
            pData = events;
        }
        return true;
    }
    const int blocks = highest + 1;
    const int table = TableBytes(blocks);
    int offsets[MAX_BLOCKS];
    int total = 0;
    // Lays the blocks end to end behind the table. Counts of 2, 0 and 1 give an 8-byte table,
    // offsets 8, 24 and 24, and 32 bytes in all.
    for (int b = 0; b < blocks; b++) {
        offsets[b] = table + 8 * total;
        total += counts[b];
        if (counts[b] > (int)MAX_BLOCK_BYTE) {
            Refuse(line, "a block holds more than 255 events");
            return true;
        }
        // Offsets are stored in one byte. With two blocks the table takes 4 bytes, so block 0 may
        // hold 31 events (block 1 at 252) but not 32 (260). Empty blocks are exempt, as their
        // offset is written as 0.
        if (counts[b] > 0 && offsets[b] > (int)MAX_BLOCK_BYTE) {
            Refuse(line, "a block starts past byte 255 of its table");
            return true;
        }
    }
    u8* data = (u8*)MsgAlloc(table + 8 * total);
    if (!data) {
        Refuse(line, "the chunk's message pool is spent");
        return true;
    }
    memset(data, 0, (size_t)(table + 8 * total));
    BlockEntry* entries = (BlockEntry*)data;
    for (int b = 0; b < blocks; b++) {
        entries[b].offset = (u8)(counts[b] > 0 ? offsets[b] : 0);
        entries[b].count = (u8)counts[b];
    }
    // Each event goes into its own block's next slot, so events listed out
    // of block order, or naming no known message, never spill into another
    // block.
    int written[MAX_BLOCKS] = {};
    for (QEIniLine* sub = ini->GetSubLine(line); sub; sub = ini->GetNextLine(sub)) {
        const int b = BlockOf(sub);
        if (b < 0 || IsNone(sub)) {
            continue;
        }
        EventBlock e;
        ReadEvent(sub, &e);
        EventBlock* slot = (EventBlock*)(data + offsets[b]) + written[b]++;
        // An event without a message still uses up its slot, which keeps the zeros from the
        // memset, so the block's count stays true.
        if (e.message != 0) {
            *slot = e;
        }
    }
    // The count bits stay 0 here; a block number above 0 in word0 is what tells GetEvents to read
    // the table.
    word0 = (s32)(LIST_FLAG | ((u32)blocks << BLOCK_SHIFT));
    pData = data;
    return true;
}

int EventMessage::GetEvents(EventBlock** out, int block) {
    *out = nullptr;
    if (word0 == 0) {
        return 0;
    }
    // The cast relies on word0 and word1 lying at the start of the object in the order of an
    // EventBlock. The block argument matters only for the table form.
    if (!IsList()) {
        *out = reinterpret_cast<EventBlock*>(this);
        return 1;
    }
    if (!pData) {
        return 0;
    }
    const int blocks = (int)(((u32)word0 >> BLOCK_SHIFT) & BLOCK_MASK);
    if (blocks == 0) {
        *out = (EventBlock*)pData;
        return (int)((u32)word0 & COUNT_MASK);
    }
    if (block < 0 || block >= blocks) {
        return 0;
    }
    const BlockEntry& e = ((const BlockEntry*)pData)[block];
    if (e.count == 0) {
        return 0;
    }
    *out = (EventBlock*)((u8*)pData + e.offset);
    return e.count;
}

void EventMessage::Send(QEProp* sender, int block) const {
    EventBlock* events = nullptr;
    const int n = const_cast<EventMessage*>(this)->GetEvents(&events, block);
    for (int i = 0; i < n; i++) {
        SendInternal(events[i].message, events[i].targetID, sender);
    }
}

void EventMessage::SendInternal(int message, int target, QEProp* sender) {
    if (message == 0 || target < 1) {
        return;
    }
    SendTo(QESceneManager::PropResolver_Resolve(target), message, sender);
}

void EventMessage::SendTo(QEProp* prop, int message, QEProp* sender) {
    if (!prop || message == 0) {
        return;
    }
    // The message lives on this stack frame, so a receiver must not keep its address. The outer
    // pointer is restored after the call so that GetSender works again for the enclosing delivery.
    EventMessageMsg msg;
    memset(&msg, 0, sizeof msg);
    msg.id = message;
    msg.pSender = sender;
    const EventMessageMsg* outer = gDelivering;
    gDelivering = &msg;
    prop->Message(&msg);
    gDelivering = outer;
}

QEProp* EventMessage::GetSender(const QEMessage* message) {
    // Only the message SendTo is delivering carries a sender; a nested
    // send puts the outer one back as it returns.
    return message && message == gDelivering ? gDelivering->pSender : nullptr;
}

int EventMessage::GetMultiCount() const {
    if (!IsList()) {
        return 1;
    }
    return (int)(((u32)word0 >> BLOCK_SHIFT) & BLOCK_MASK);
}

// A list passes without a look at its targets; Send drops those below 1 one by one.
bool EventMessage::IsValidTarget() const { return IsList() || word1 > 0; }

// Needs a working chunk with a record; otherwise it returns null, which the loaders treat like a
// spent pool. The memory belongs to the pool, so Clear just drops the pointer.
void* EventMessage::MsgAlloc(int bytes) {
    QELevelChunk* chunk = gQE.GetWorkingChunk();
    ChunkSlotInfo* slot = chunk ? (ChunkSlotInfo*)chunk->pUserData : nullptr;
    ChunkInfo* record = slot ? slot->pChunk : nullptr;
    return record ? record->msgPool.Alloc(bytes, MEMPOOL_ALIGN_4) : nullptr;
}

void MemPool::Init() {
    pBase = pNext = pEnd = nullptr;
    // A negative size means none was given and makes Load use DEFAULT_SIZE, while an explicit 0
    // reserves nothing.
    size = -1;
}

bool MemPool::LoadLine(QEIniLine* line, const char* field) { return line && line->LoadInt(field, &size); }

void MemPool::Load() {
    if (size != 0) {
        ReserveSpace(size < 0 ? (int)DEFAULT_SIZE : size);
    }
}

// A block already held is the caller's to free first: it may lie in a chunk
// heap that has gone.
void MemPool::ReserveSpace(int bytes) {
    pBase = pNext = pEnd = nullptr;
    // The upper limit keeps the rounding below from overflowing an int: 0x7FFFFFFC + 3 is exactly
    // 0x7FFFFFFF.
    if (bytes <= 0 || bytes > 0x7FFFFFFC) {
        return;
    }
    bytes = (bytes + 3) & ~3;
    pBase = pNext = (u8*)PtrList_Alloc((size_t)bytes);
    pEnd = pBase ? pBase + bytes : nullptr;
}

void* MemPool::Alloc(int bytes, MemPoolAlign align) {
    if (!pNext || bytes < 0) {
        return nullptr;
    }
    const uintptr_t a = align == MEMPOOL_ALIGN_16 ? 16 : 4;
    // Both the start and the length are rounded to the alignment: 20 bytes at 16 from 0x1004 start
    // at 0x1010 and move pNext to 0x1030.
    const uintptr_t start = ((uintptr_t)pNext + a - 1) & ~(a - 1);
    const uintptr_t step = ((uintptr_t)bytes + a - 1) & ~(a - 1);
    const uintptr_t room = (uintptr_t)pEnd;
    // Compares with the room left instead of adding step to start, so a huge request cannot wrap
    // round and seem to fit.
    if (start > room || step > room - start) {
        pNext = nullptr; // spent: later requests fail too
        return nullptr;
    }
    pNext = (u8*)(start + step);
    return (void*)start;
}

void MemPool::Deinit() {
    if (pBase) {
        PtrList_Free(pBase);
    }
    // With the pointers null, a later Alloc fails and a second Deinit frees nothing.
    pBase = pNext = pEnd = nullptr;
}
