// Named stack heaps. A heap hands out memory by moving a top pointer up and
// frees only by going back to a mark, so that everything a chunk, a game state
// or a package loaded is released in one step. Below its end a heap keeps a
// small area of temporary blocks that can be freed one by one.
//
// Every heap lives in the platform arena. Heaps are used from the main thread
// only.
#pragma once

#include <cstring>

#include "platform/types.h"

// One temporary-block record. The table of records lies directly behind a
// heap's end; records are kept in descending address order (a lower index
// holds a block at a higher address). A free record has size -1.
struct QEHeapTempRecord {
    u8* address;
    s32 size;
    s32 line;
    const char* file;
};

class QEHeap {
public:
    enum {
        MAX_MARKS = 8,
        MAX_HEAPS = 10,
        NAME_LENGTH = 16,
    };

    static void InitModule();

    // With memory, the heap uses it (the record table takes its last
    // tempBlockCount records); otherwise it takes size + the table from the
    // current OS heap and fills the first size bytes with 0xCD.
    void Init(int size, int tempBlockCount, const char* name, void* memory);
    void DeInit();

    // At most MAX_HEAPS heaps are registered and pushed; one more stops the
    // program. Pop returns the heap it removed, null when the stack is empty.
    void Push();
    static QEHeap* Pop();
    static QEHeap* Current();
    static QEHeap* Main();

    // Mark returns the top; Release goes back to a value Mark returned. A
    // mark beyond MAX_MARKS, or a release with no mark taken, stops the
    // program.
    void* Mark();
    void* Release(void* mark);

    // Exhausted space (or a negative size) stops the program.
    void* Alloc(int size, const char* file, int line);
    // The latest allocation is resized in place. Any other block of the bump
    // area is copied, as far as it can reach (up to top), into a fresh
    // allocation; a temporary block is resized as one.
    void* ReAlloc(void* block, int size, const char* file, int line);
    void Free(void* block, const char* file, int line);

    void* TAlloc(int size, const char* file, int line, bool bAllowFail);
    void* TReAlloc(void* block, int size, const char* file, int line);
    void TFree(void* block, const char* file, int line);

    static void FreeFromAnyHeap(void* block, const char* file, int line);
    bool ExistsInHeap(const void* p) const { return (const u8*)p >= start && (const u8*)p < end; }

    // Code 0: in an allocated part; 1: in a heap's free space; 2: in no heap.
    static bool ValidatePointer(const void* p, int* outCode);
    int ValidatePointerStrict(const void* p) const;

    static void ActivateTempMemOverride();
    static void DeactivateTempMemOverride();
    static void SetTempMemOverrideStatus(bool bOn);
    static bool IsTempMemOverrideActive() { return tempMemOverride != 0; }

    void GetMemoryStatistics(int* used, int* temp, int* free) const;
    static void GetHeapStatistics(int* heapCount, int* reserved, int* used, int* temp, int* lost);
    static void UpdatePeak();
    static int GetPeak() { return peak; }
    static bool IsWithinAHeap(const QEHeap* heap);

    const char* GetName() const { return name; }
    u8* GetStart() const { return start; }
    u8* GetEnd() const { return end; }
    u8* GetTop() const { return top; }
    u8* GetTempBottom() const { return tempBottom; }
    int GetTempUsed() const { return tempUsed; }
    int GetMarkCount() const { return markCount; }
    const QEHeapTempRecord* GetTempTable() const { return tempTable; }
    int GetTempCount() const { return tempCount; }

    // Fields in the order the engine documents them.
    u8* start;
    u8* end;
    u8* lastAlloc;
    u8* top;
    u8* marks[MAX_MARKS];
    s32 markCount;
    s32 bMemorySupplied;
    QEHeapTempRecord* tempTable;
    s32 tempCount;
    u8* tempBottom;
    s32 tempUsed;
    char name[NAME_LENGTH];

    static QEHeap* heapList[MAX_HEAPS];
    static QEHeap* heapObjects[MAX_HEAPS];
    static int currentHeap;
    static int tempMemOverride;
    static int peak;
    static int mainHeapPeak;
    static int tempHeapPeak;
};

extern QEHeap gMainHeap;

// Engine, framework and game objects are made with QE_NEW, which allocates
// from the current heap (or the general allocator when none is pushed). The
// plain global new stays on the general allocator so that the standard
// library never puts memory into a stack heap; the global delete gives arena
// blocks to QEHeap::FreeFromAnyHeap and everything else to the general
// allocator.
void* operator new(size_t size, const char* file, int line);
void* operator new[](size_t size, const char* file, int line);
void operator delete(void* block, const char* file, int line) noexcept;
void operator delete[](void* block, const char* file, int line) noexcept;

#define QE_NEW new (__FILE__, __LINE__)

// count zeroed objects of a plain type through QE_NEW, or null when count is
// not positive; freed with ::operator delete.
template <class T>
T* QEHeap_NewZeroedArray(int count) {
    if (count <= 0) {
        return nullptr;
    }
    T* p = (T*)QE_NEW u8[sizeof(T) * (size_t)count];
    memset((void*)p, 0, sizeof(T) * (size_t)count);
    return p;
}
