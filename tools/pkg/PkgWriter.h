// Writes packages: the file list "%s.pkg" and, optionally, the package's own
// archive "%s.bpk" holding the listed files contiguously, in list order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/rkv/RkvWriter.h"

struct PkgItem {
    std::string name;
    bool bTemp = false; // '+': load into temporary memory
};

// Reads a list in the engine's syntax (CR or LF lines, leading blanks and
// tabs skipped, '+' for temporary memory, trailing blanks cut); empty lines
// and repeated names (ignoring case) are dropped.
std::vector<PkgItem> Pkg_ParseList(const std::string& text);
// "[+]name\r\n" per item.
std::string Pkg_WriteList(const std::vector<PkgItem>& items);
// The package archive: the files of the list, taken from files by name
// (ignoring case), laid out in list order. False with a message when a
// listed file is missing.
bool Pkg_BuildArchive(const std::vector<PkgItem>& items, const std::vector<RkvInputFile>& files,
                      std::vector<uint8_t>* out, std::string* error);
