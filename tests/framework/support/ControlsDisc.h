// "controls.ini" for tests of the controls module without a disc: the text
// is compiled by the ini compiler and handed to the file system's load
// intercept, so Controls_InitModule reads it as it reads the disc's file.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// Serves "controls.ini.bni" from this text from now on (compiled; a text
// that does not compile fails the test). Other names are not served.
void ControlsDisc_Serve(const std::string& text);
// Serves these bytes as the file, as they are (damaged images).
void ControlsDisc_ServeBytes(const std::vector<u8>& bytes);
// No file at all.
void ControlsDisc_Clear();
// Loads served so far.
int ControlsDisc_LoadCount();
