// Golden files under tests/golden/: pictures compared exactly, rewritten on
// purpose with QE_UPDATE_GOLDEN=1.
#pragma once

#include <string>
#include <vector>

#include "platform/gx.h"
#include "platform/types.h"

std::string Golden_Path(const char* name);
// True when QE_UPDATE_GOLDEN=1 asks to rewrite the golden files.
bool Golden_Update();

bool Golden_ReadPng(const std::string& path, int* w, int* h, std::vector<u8>* rgb);
bool Golden_WritePng(const std::string& path, int w, int h, const std::vector<u8>& rgb);

// Compares an RGB picture with the golden PNG `name` (or rewrites it).
// A difference is a test failure that names the pixels that differ and
// leaves this run's picture beside the test's temporary files.
void Golden_ExpectPicture(const char* name, int w, int h, const std::vector<u8>& rgb);

// Clears the whole EFB to a colour at the far depth, as a frame starts.
void Golden_ClearEfb(GXColor colour);

// The 512 x 448 picture at the top left of the EFB (after the drawing
// submitted so far is done), compared with the golden PNG `name`.
void Golden_ExpectEfbPicture(const char* name);
