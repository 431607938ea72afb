// Auxiliary RAM: a byte array and a queue of copies that complete when the
// queue is serviced (audio frame or ARGetDMAStatus), never while posting.
#include <cstring>

#include "platform/ar.h"
#include "platform/audio/AudioInternal.h"
#include "platform/os.h"

namespace {

// Copies data between main memory and a byte array standing for auxiliary RAM, but only when the
// queues are drained. ARQPostRequest links the caller's own request into the high or low queue, so
// that object must stay alive and unchanged until it completes. Ar_Service, reached from each
// audio frame or from ARGetDMAStatus, takes requests off, performs each copy and then runs its
// callback. Interrupts stay disabled while the queues are changed.
u8 gAram[AR_SIZE];
ARQRequest* gQueueHigh = nullptr;
ARQRequest* gQueueLow = nullptr;
u32 gCompleted = 0;
bool gReportedRange = false;

// Walking a pointer to the link makes an empty queue and a tail the same case, and keeps posting
// order. The request must not be queued already: clearing its link cuts off whatever follows it.
void Append(ARQRequest** head, ARQRequest* r) {
    r->next = nullptr;
    while (*head) {
        head = &(*head)->next;
    }
    *head = r;
}

void Complete(ARQRequest* r) {
    u32 len = r->length;
    if (r->type == ARQ_TYPE_MRAM_TO_ARAM) {
        uintptr_t dst = r->dest;
        // Subtracting instead of adding keeps a large length from wrapping past the test. With dst
        // at AR_SIZE - 16 and 64 bytes asked for, 16 are copied.
        if (dst >= AR_SIZE || len > AR_SIZE - dst) {
            if (!gReportedRange) {
                OSReport("ARQ: transfer to 0x%lx of %u bytes leaves ARAM; the rest is dropped\n",
                         (unsigned long)dst, len);
                gReportedRange = true;
            }
            len = dst >= AR_SIZE ? 0 : (u32)(AR_SIZE - dst);
        }
        if (len) {
            memcpy(gAram + dst, (const void*)r->source, len);
        }
    } else {
        uintptr_t src = r->source;
        if (src >= AR_SIZE || len > AR_SIZE - src) {
            if (!gReportedRange) {
                OSReport("ARQ: transfer from 0x%lx of %u bytes leaves ARAM; the rest is dropped\n",
                         (unsigned long)src, len);
                gReportedRange = true;
            }
            len = src >= AR_SIZE ? 0 : (u32)(AR_SIZE - src);
        }
        if (len) {
            memcpy((void*)r->dest, gAram + src, len);
        }
    }
    gCompleted++;
    // The request is already unlinked here, so its callback may post it again.
    if (r->callback) {
        r->callback((uintptr_t)r);
    }
}

} // namespace

namespace plat {

u8* Ar_Memory() { return gAram; }

int Ar_Service() {
    BOOL level = OSDisableInterrupts();
    int n = 0;
    while (gQueueHigh || gQueueLow) {
        // Chosen afresh each turn, so a high request posted by a callback overtakes the low ones
        // still waiting.
        ARQRequest** head = gQueueHigh ? &gQueueHigh : &gQueueLow;
        ARQRequest* r = *head;
        *head = r->next;
        Complete(r);
        n++;
    }
    OSRestoreInterrupts(level);
    return n;
}

} // namespace plat

u32 ARInit(u32*, u32) {
    BOOL level = OSDisableInterrupts();
    memset(gAram, 0, sizeof gAram);
    // Requests still queued are forgotten without their callbacks.
    gQueueHigh = gQueueLow = nullptr;
    gCompleted = 0;
    OSRestoreInterrupts(level);
    return AR_BASE_ADDRESS;
}

u32 ARGetSize() { return AR_SIZE; }
u32 ARGetBaseAddress() { return AR_BASE_ADDRESS; }

u32 ARGetDMAStatus() {
    plat::Audio_Service();
    return plat::Ar_Service() ? 1u : 0u;
}

void ARQInit() {
    BOOL level = OSDisableInterrupts();
    gQueueHigh = gQueueLow = nullptr;
    OSRestoreInterrupts(level);
}

void ARQPostRequest(ARQRequest* request, u32 owner, u32 type, u32 priority, uintptr_t source, uintptr_t dest,
                    u32 length, ARQCallback callback) {
    BOOL level = OSDisableInterrupts();
    request->owner = owner;
    request->type = type;
    request->priority = priority;
    request->source = source;
    request->dest = dest;
    request->length = length;
    request->callback = callback;
    Append(priority == ARQ_PRIORITY_HIGH ? &gQueueHigh : &gQueueLow, request);
    OSRestoreInterrupts(level);
}

u8* ARTest_GetMemory() { return gAram; }
u32 ARTest_GetCompletedCount() { return gCompleted; }
