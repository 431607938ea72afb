// Screen files for UI tests without a disc: each text is compiled by the
// ini compiler and served under its name + ".bni" through the file
// system's load intercept, as QEIni::Init reads it from the disc.
#pragma once

#include <string>

// Adds (or replaces) a file; a text that does not compile fails the test.
void UIDisc_Serve(const std::string& name, const std::string& text);
// Serves these bytes as name + ".bni", as they are (damaged images).
void UIDisc_ServeBytes(const std::string& name, const std::string& bytes);
// No files at all; the intercept is removed.
void UIDisc_Clear();
