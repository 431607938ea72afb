// Text helpers shared by the tools' front ends and list readers.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The lines of a text, split at every CR or LF (so CR LF gives an empty
// line between, which readers skip like any blank line).
inline std::vector<std::string> Tools_Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

// Without leading and trailing blanks and tabs.
inline std::string Tools_Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) {
        return std::string();
    }
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// The line without its comment: everything from "//" on.
inline std::string Tools_StripComment(const std::string& line) { return line.substr(0, line.find("//")); }

// The blank-separated words of a line before its comment.
inline std::vector<std::string> Tools_Words(const std::string& line) {
    std::istringstream in(Tools_StripComment(line));
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

// Reads a whole file; false when it cannot be read.
inline bool Tools_ReadText(const char* path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    *out = text.str();
    return true;
}
