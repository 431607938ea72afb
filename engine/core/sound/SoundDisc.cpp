// The sound module's default file access: the archive file system and the
// file job thread.
#include <new>

#include "engine/core/files/File.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/sound/Sound.h"

namespace {

int DiscOpen(const char* name, int* size, bool bAsync) { return FileSys_Open(name, size, bAsync); }
int DiscRead(int h, void* buffer, int size, int bufferSize) { return File_Read(h, buffer, size, bufferSize); }
int DiscSeek(int h, int offset, int whence) { return File_Seek(h, offset, whence); }
int DiscIsBusy(int h) { return File_IsBusy(h); }
int DiscGetResult(int h) { return File_GetResult(h); }
void DiscClose(int h) { FileSys_Close(h); }
void* DiscLoad(const char* name, int* size) { return FileSys_Load(name, size, nullptr, 0); }
// Bank images are temporary blocks of the main heap, or general memory when
// no heap is current; the global delete tells them apart.
void DiscUnload(void* data) { ::operator delete(data); }
bool DiscExists(const char* name, int* size) { return FileSys_Exists(name, size); }

const SoundFileIO kDisc = {DiscOpen,  DiscRead, DiscSeek,   DiscIsBusy, DiscGetResult,
                           DiscClose, DiscLoad, DiscUnload, DiscExists};

} // namespace

const SoundFileIO* Sound_GetDiscFileIO() { return &kDisc; }
