// Start-up and file hand-outs that the fuzz targets share (FuzzStart.cpp is
// linked into every target). Each aborts on a failure of its own set-up, so
// that it is never taken for a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/files/FileSys.h"
#include "engine/core/files/QEIni.h"
#include "platform/types.h"
#include "tools/rkv/RkvWriter.h"

// The platform on a disc folder of this process whose Data_GC.rkv holds
// files, a fresh OS heap, the heap module, the file thread and the archive
// file system with that archive registered, and load as the load intercept.
// Drive errors do not stop the program.
void Fuzz_StartDisc(const std::vector<RkvInputFile>& files, FileSysLoadInterceptHandler load);

// For a load intercept: exactly size bytes copied into the arena (loaders use
// their images in place) with the bytes behind them poisoned, so that any
// read past them is caught. Sets the intercept's size and ownership results.
// The block belongs to no heap the loader frees: Fuzz_FreeHandedOut frees
// every block handed out since its last call.
void* Fuzz_HandOut(const u8* data, u32 size, int* outSize, int* reserved);
// The file of that name (case ignored) among files handed out as above, or
// null when there is none.
void* Fuzz_HandOutFile(const std::vector<RkvInputFile>& files, const char* name, int* outSize, int* reserved);
int Fuzz_HandedOutCount();
void Fuzz_FreeHandedOut();

// The image an ini-reading target works on: input starting with '#' is ini
// text, compiled under the given file name (false when it does not
// compile), anything else is taken as a compiled image as it stands.
bool Fuzz_IniImage(const uint8_t* data, size_t size, const char* name, std::vector<uint8_t>* image);
// The image in a 4-byte aligned buffer with a spare word behind it: the ini
// loader swaps in place and wants its image aligned.
std::vector<uint32_t> Fuzz_Aligned(const std::vector<uint8_t>& image);
// Both of the above, then the image loaded into ini without masks; aligned
// keeps the image ini reads in place. False when the input gives no ini.
bool Fuzz_LoadIni(const uint8_t* data, size_t size, const char* name, std::vector<uint32_t>* aligned, QEIni* ini);

// The framework's prop module as the game starts it: 512 props, a
// minimum fade alpha of 0.3.
void Fuzz_StartPropModule();
