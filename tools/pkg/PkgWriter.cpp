/*
 * Turns list text into items, items back into text, and items plus loaded files into an archive.
 * Parsing settles the rules on blanks, '+' and repeats, so writing a parsed list gives a
 * normalised copy. Building matches items to files and hands those files, with their names as the
 * play order, to Rkv_Build, which does the layout.
 */
#include "tools/pkg/PkgWriter.h"

#include "tools/common/Text.h"

std::vector<PkgItem> Pkg_ParseList(const std::string& text) {
    std::vector<PkgItem> items;
    for (const std::string& line : Tools_Lines(text)) {
        size_t a = line.find_first_not_of(" \t");
        if (a == std::string::npos) {
            continue;
        }
        PkgItem item;
        if (line[a] == '+') {
            item.bTemp = true;
            a++;
        }
        size_t z = line.find_last_not_of(" \t");
        // A lone '+' ends here: a has moved on to 1 while z is still 0, so the line names nothing.
        if (z == std::string::npos || z < a) {
            continue;
        }
        item.name = line.substr(a, z - a + 1);
        bool bRepeated = false;
        for (const PkgItem& other : items) {
            bRepeated = bRepeated || Rkv_CompareNames(other.name.c_str(), item.name.c_str()) == 0;
        }
        // The first mention wins, with its '+' state: after "a.tex", a line "+A.TEX" changes
        // nothing.
        if (!bRepeated) {
            items.push_back(item);
        }
    }
    return items;
}

std::string Pkg_WriteList(const std::vector<PkgItem>& items) {
    std::string text;
    for (const PkgItem& item : items) {
        text += (item.bTemp ? "+" : "") + item.name + "\r\n";
    }
    return text;
}

bool Pkg_BuildArchive(const std::vector<PkgItem>& items, const std::vector<RkvInputFile>& files,
                      std::vector<uint8_t>* out, std::string* error) {
    std::vector<RkvInputFile> chosen;
    RkvBuildOptions options;
    for (const PkgItem& item : items) {
        const RkvInputFile* found = nullptr;
        for (const RkvInputFile& f : files) {
            if (Rkv_CompareNames(f.name.c_str(), item.name.c_str()) == 0) {
                // The scan runs on, so of several matching files the last is taken.
                found = &f;
            }
        }
        if (!found) {
            *error = "\"" + item.name + "\" is listed but not given";
            return false;
        }
        chosen.push_back(*found);
        options.order.push_back(found->name);
    }
    return Rkv_Build(chosen, options, out, error);
}
