// Event messages: the {message, target id} wirings that level data gives a
// prop for the things that can happen to it. One event lives in the record;
// longer lists and script blocks live in the message pool of the chunk that
// was loading when the prop read its line, and go with that chunk.
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "platform/types.h"

class QEProp;
struct QEIniLine;

// One event: the message id and the id of the prop it goes to.
struct EventBlock {
    s32 message;
    s32 targetID;
};

// Word 0 tells the form: 0 empty; above 0 a single event (word 1 the
// target); top bit set a list (count in bits 0-15) or a block table (block
// count in bits 16-30). The pool data sits in its own pointer-sized field, so
// the record is two words and a pointer on every host.
class EventMessage {
public:
    enum : u32 {
        LIST_FLAG = 0x80000000u,
        COUNT_MASK = 0xFFFFu,
        BLOCK_SHIFT = 16,
        BLOCK_MASK = 0x7FFFu,
        MAX_LIST = 0xFFFF,   // the count field of the list form
        MAX_BLOCK_BYTE = 255, // a block table's offsets and counts are bytes
        MAX_BLOCKS = 10,      // the block digit of a multi-block field
    };

    void Clear();
    // True when the line's field is name: the list form for several
    // sub-lines (from the working chunk's pool), else the single form.
    bool LoadLine(QEIniLine* line, const char* field);
    // The same for script blocks: each event's field has its block digit as
    // its eighth character.
    bool LoadLineMulti(QEIniLine* line, const char* field);
    void Send(QEProp* sender, int block = 0) const;
    static void SendInternal(int message, int target, QEProp* sender);
    // The data-less message of that id to prop, whole and zero-filled
    // (EventMessageMsg), so that a receiver reading its own larger record
    // for the id never reads past it. Nothing for a null prop or id 0.
    static void SendTo(QEProp* prop, int message, QEProp* sender);
    // The sender of the event message being delivered when message is it;
    // null for any other message (a bare QESimpleMessage has no sender and
    // no room for one).
    static QEProp* GetSender(const QEMessage* message);
    // The events of the single form, the list or one block; 0 when none.
    int GetEvents(EventBlock** out, int block = 0);
    int GetMultiCount() const;
    bool IsValidTarget() const;
    bool IsValid() const { return word0 != 0 && IsValidTarget(); }
    bool IsList() const { return (u32)word0 & LIST_FLAG; }

    // 4-byte-aligned space from the message pool of the chunk being loaded;
    // null when there is no such pool or it is spent.
    static void* MsgAlloc(int bytes);

    s32 word0;
    s32 word1;
    union {
        void* pData;
        u64 raw;
    };
};

static_assert(sizeof(EventMessage) == 16, "two words and a pointer-sized field");

enum MemPoolAlign { MEMPOOL_ALIGN_4 = 4, MEMPOOL_ALIGN_16 = 16 };

// A bump allocator over one block, freed whole.
class MemPool {
public:
    enum { DEFAULT_SIZE = 4096 };

    void Init();
    bool LoadLine(QEIniLine* line, const char* field);
    // Reserves the requested size: none for 0, DEFAULT_SIZE for -1 (or any
    // other negative size).
    void Load();
    void ReserveSpace(int bytes);
    // Null when the request does not fit; the pool then stays spent.
    void* Alloc(int bytes, MemPoolAlign align = MEMPOOL_ALIGN_4);
    void Deinit();

    u8* pBase;
    u8* pNext;
    u8* pEnd;
    s32 size;
};

// What an event sends: its id and, right after it, the prop that sent it
// (a pointer field in place of the plain message's second word, where the
// receivers that ask who sent it read it), the rest of the message zero.
// Event messages carry only named ids, but a receiver reads the record it
// knows for the id, so the whole message is there to read and reads zeros
// past the sender.
enum { EVENT_MESSAGE_BYTES = 1024 };
struct alignas(16) EventMessageMsg : QEMessage {
    QEProp* pSender;
    u8 zero[EVENT_MESSAGE_BYTES - 2 * sizeof(QEProp*)];
};

static_assert(sizeof(EventMessageMsg) == EVENT_MESSAGE_BYTES, "the zero fill runs to the whole message");
