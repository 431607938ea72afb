// The ini compiler: text ini in our own dialect (tools/README.md) to the
// compiled .bni image that QEIni reads in place. All numbers big-endian.
//
// Image: a 68-byte header of 17 words, then the line records (16 bytes
// each: wordCount, section, field, firstWord, firstSubLine, mask, owner),
// the string table (strings 4-byte aligned, index = offset / 4), the word
// table (u16 string indices), the section hash table and the sorted section
// index (u16 line indices). The reader reads header words 9 and 11 to 16;
// the others are ours (see IniCompiler.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Compiles text (named fileName in messages) into image. On failure returns
// false and sets error to "fileName:line: what was expected".
bool Ini_Compile(const std::string& text, const std::string& fileName, std::vector<uint8_t>* image,
                 std::string* error);

// The section hash of the reader: h = h * 17 + (c | 32) over the name.
uint32_t Ini_HashName(const char* name);
