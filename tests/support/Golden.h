// Golden files under tests/golden/: pictures compared exactly, rewritten on
// purpose with QE_UPDATE_GOLDEN=1. What a run made instead of a golden goes
// to the test output folder, named after the test.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gx.h"
#include "platform/types.h"

std::string Golden_Path(const char* name);
// True when QE_UPDATE_GOLDEN=1 asks to rewrite the golden files.
bool Golden_Update();

bool Golden_ReadPng(const std::string& path, int* w, int* h, std::vector<u8>* rgb);
bool Golden_WritePng(const std::string& path, int w, int h, const std::vector<u8>& rgb);

// The test output folder: $QE_TEST_OUTPUT_DIR (CTest sets
// <build>/tests/output), else output/ beside the test program.
std::string Golden_OutputDir();
// Where the running test leaves what it made instead of the golden `name`:
// <output folder>/<Suite>.<Test>_<name>, so no two tests share a file.
std::string Golden_ActualPath(const char* name);
// Writes this run's output for the golden `name` with write(path) and
// returns where it went (empty, and a test failure, when it could not). The
// file is written under a name of this process first and then renamed, so a
// run of the same test at the same time never leaves half a file.
std::string Golden_WriteActual(const char* name, const std::function<bool(const std::string& path)>& write);
// Removes the output an earlier run left for the golden `name`: called when
// this run matches, so the folder holds only outputs that still differ.
void Golden_RemoveActual(const char* name);

// Compares an RGB picture with the golden PNG `name` (or rewrites it).
// A difference is a test failure that names the pixels that differ and
// where this run's picture was written (Golden_WriteActual).
void Golden_ExpectPicture(const char* name, int w, int h, const std::vector<u8>& rgb);
// The same for a text golden (a replay's per-frame hashes, say): what is
// named in the failure says what differs.
void Golden_ExpectText(const char* name, const std::string& text, const char* what);

// Clears the whole EFB to a colour at the far depth, as a frame starts.
void Golden_ClearEfb(GXColor colour);

// The 512 x 448 picture at the top left of the EFB (after the drawing
// submitted so far is done), compared with the golden PNG `name`.
void Golden_ExpectEfbPicture(const char* name);
