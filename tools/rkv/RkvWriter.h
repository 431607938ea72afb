// Writes archives (.rkv): the format the engine's archive file system reads.
//
// Layout (all numbers little-endian):
//   header, 128 bytes:  0 signature "QRKV" (the builder's own; the loader
//                       does not read it), 4 entryCount, 8 nameBytes,
//                       12 offset of the first data byte, 16 format version
//                       (1), 20 tocOffset (128), 24 tocBytes, the rest zero
//   at tocOffset:       entryCount records of 20 bytes {nameOffset, the
//                       entry's rank in data order, size, offset, key},
//                       sorted by name with the engine's case fold (A-Z
//                       only), then the name table
//   then                the data, each file at a multiple of the alignment,
//                       in play order: the names of the order list first,
//                       in its order, then the rest in name order.
// The key is the CRC-32 of the data unless the input gives one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RkvInputFile {
    std::string name; // the entry's name, '/' between folders
    std::vector<uint8_t> data;
    bool bHasKey = false;
    uint32_t key = 0;
};

struct RkvBuildOptions {
    std::vector<std::string> order; // play order (names, any letter case)
    uint32_t alignment = 32;        // of each file's data; a power of two
};

// The engine's name order: 'A' to 'Z' fold to small letters, nothing else;
// the difference of the first differing bytes (unsigned).
int Rkv_CompareNames(const char* a, const char* b);

// CRC-32 (IEEE 802.3), as the engine's Crc_Calculate.
uint32_t Rkv_Crc32(const void* data, size_t length);

// The whole archive. False with a message for an empty or repeated name
// (ignoring case) or a bad alignment.
bool Rkv_Build(const std::vector<RkvInputFile>& files, const RkvBuildOptions& options, std::vector<uint8_t>* out,
               std::string* error);

// Reads an "order.txt" as the engine writes it ("name // rank" lines; lines
// without "//" are taken whole, blanks trimmed, empty lines skipped).
std::vector<std::string> Rkv_ParseOrder(const std::string& text);

// Reads a file; false when it cannot be read.
bool Rkv_ReadFile(const std::string& path, std::vector<uint8_t>* out);
bool Rkv_WriteFile(const std::string& path, const std::vector<uint8_t>& data);
// Every regular file below dir, named by its path relative to dir ('/').
bool Rkv_CollectFolder(const std::string& dir, std::vector<RkvInputFile>* out, std::string* error);
