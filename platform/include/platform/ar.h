// Auxiliary RAM (ARAM) and its transfer queue (ARQ).
//
// ARAM is a 16 MiB byte array addressed by byte offsets. Sound data lives in
// it; the mixer reads voices straight from it. Main memory and ARAM only
// exchange bytes through the transfer queue: a request is copied when the
// queue is serviced, which happens at the start of every audio frame and on
// every ARGetDMAStatus call, never inside ARQPostRequest. So a caller that
// clears a flag, posts and then waits for the callback to set it, polling
// ARGetDMAStatus, always sees the callback after its post.
#pragma once

#include <cstdint>

#include "platform/types.h"

enum {
    AR_SIZE = 16u << 20,
    // Where the allocator of ARAM starts. Sound memory begins 256 bytes above
    // it and may take 6 MB; that stays below the music rings at 0x700000.
    AR_BASE_ADDRESS = 0x4000,
};

// Starts the auxiliary RAM (zeroed) and the transfer queue; no allocation
// stack of its own when stack is null. Returns the base address.
u32 ARInit(u32* stack, u32 numEntries);
u32 ARGetSize();
u32 ARGetBaseAddress();
// Non-zero while a queued transfer has not completed. Each call also
// completes every queued transfer (calling their callbacks under the
// interrupt lock), so the next call reads 0 unless new requests came.
u32 ARGetDMAStatus();

// ---------------------------------------------------------- transfer queue
enum {
    ARQ_TYPE_MRAM_TO_ARAM = 0,
    ARQ_TYPE_ARAM_TO_MRAM = 1,
    ARQ_PRIORITY_LOW = 0,
    ARQ_PRIORITY_HIGH = 1,
};

struct ARQRequest;
typedef void (*ARQCallback)(uintptr_t request);

// A request; the queue keeps a pointer to it until it completes, so it must
// live until then. Main-memory ends are host pointers, ARAM ends byte
// addresses, both carried as uintptr_t.
struct ARQRequest {
    ARQRequest* next;
    u32 owner;
    u32 type;
    u32 priority;
    uintptr_t source;
    uintptr_t dest;
    u32 length;
    ARQCallback callback; // null: none; called with the request's address
};

void ARQInit();
// Queues a copy. High-priority requests complete before low-priority ones.
// Bytes that would fall outside ARAM are not copied (reported once).
void ARQPostRequest(ARQRequest* request, u32 owner, u32 type, u32 priority, uintptr_t source, uintptr_t dest,
                    u32 length, ARQCallback callback);

// ---------------------------------------------------------- tests and tools
// The ARAM bytes themselves, for tests that check what was copied.
u8* ARTest_GetMemory();
// Transfers completed since ARInit.
u32 ARTest_GetCompletedCount();
