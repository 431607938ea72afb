/*
 * Compiles text in three stages: Parser builds a tree of Lines, Writer flattens the tree into
 * records with shared string and word tables, and Ini_Compile adds the section lookup tables and
 * writes everything out big-endian. Writer places the top-level run first, so the index of a line
 * in the top list is also its record index; the hash and sorted tables store these indices and
 * depend on that. The first error ends the work, and the image is not touched until parsing and
 * placing have both succeeded.
 */
#include "tools/ini/IniCompiler.h"

#include <algorithm>
#include <map>

#include "tools/common/Bytes.h"

namespace {

// Header words the reader does not read, filled plainly:
//   0 magic "BNI1", 1 image size in bytes, 2 number of sections,
//   3 string table bytes, 4 word table entries, 5 number of top-level lines
//   (the index of the main sequence's end marker), 6 to 8 and 10 zero.
const uint32_t kMagic = 0x424E4931;
const int kHeaderBytes = 68;
// Six 16-bit values fill the first 12 bytes of a record; the other 4 stay zero here.
const int kRecordBytes = 16;
// Stands for "no string" in a record and for an empty hash bucket. The limits below keep real
// string and line indices under it.
const uint16_t kNone = 0xFFFF;
// Line indices are stored in 16 bits, sub-line indices signed.
const size_t kMaxLines = 0x7FFF;
// firstWord is a 16-bit position in the word table, so the running total of words is limited, not
// just the words of one line.
const size_t kMaxWords = 0xFFFF;
// An index counts 4-byte units, so the last string may start at byte 0xFFFE * 4 = 262136, and
// 0xFFFF stays free for kNone.
const size_t kMaxStringIndex = 0xFFFE;

// One source line with the block it owns. The flags tell an absent part from an empty one: a field
// written as "" before '=' has hasField set and an empty name.
struct Line {
    int sourceLine = 0;
    bool hasSection = false, hasField = false, hasMask = false;
    std::string section, field, mask;
    std::vector<std::string> words;
    std::vector<Line> subs;
};

// The quotes are dropped from text, so quoted is what tells a literal "{" from one that opens a
// block. ParseLine uses start to cut the line again at the '='.
struct Token {
    std::string text;
    bool quoted;
    size_t start; // position in the line
};

// The sorted index must be in the order the reader's binary search expects.
int CompareIgnoreCase(const std::string& a, const std::string& b) {
    return Tools_CompareIgnoreCase(a.c_str(), b.c_str());
}

// A string of blanks alone gives an empty one; '\r' counts as a blank, so files with CRLF line
// ends parse alike.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

class Parser {
public:
    Parser(const std::string& fileName) : fileName(fileName) {}

    // The stack holds the lists being filled, with the top-level list at the bottom, so a size of
    // 1 means that no block is open. An entry points into the last line of the list beneath it.
    // That list does not grow until the inner block is closed, which keeps the pointer valid.
    bool Parse(const std::string& text, std::vector<Line>* top, std::string* error) {
        struct Open {
            std::vector<Line>* lines;
            int openedAt;
        };
        std::vector<Open> stack{{top, 0}};
        size_t pos = 0;
        int lineNo = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string::npos) end = text.size();
            std::string raw = text.substr(pos, end - pos);
            pos = end + 1;
            // Counted before blank lines are skipped, so messages give true source line numbers.
            lineNo++;
            std::string body;
            // Comments go before trimming, so that "} // done" is still recognised as a lone "}".
            if (!StripComment(raw, lineNo, &body, error)) return false;
            body = Trim(body);
            if (body.empty()) continue;
            std::vector<Line>* cur = stack.back().lines;
            if (body == "}") {
                if (stack.size() == 1) return Fail(lineNo, "'}' without a block to close", error);
                stack.pop_back();
                continue;
            }
            if (body == "{") {
                // A '{' on its own line belongs to the line before it in the same list. A line
                // whose block already holds lines cannot be given a second one.
                if (cur->empty() || !cur->back().subs.empty()) {
                    return Fail(lineNo, "a line before '{' to own the block", error);
                }
                stack.push_back({&cur->back().subs, lineNo});
                continue;
            }
            Line line;
            bool opensBlock = false;
            if (!ParseLine(body, lineNo, stack.size() > 1, &line, &opensBlock, error)) return false;
            cur->push_back(line);
            // The pointer must go to the copy stored in the list; the local line is gone after
            // this pass of the loop.
            if (opensBlock) stack.push_back({&cur->back().subs, lineNo});
        }
        if (stack.size() > 1) {
            // The message is placed at the last line read but names where the innermost open block
            // began.
            return Fail(lineNo, "'}' to close the block opened at line " + std::to_string(stack.back().openedAt),
                        error);
        }
        return true;
    }

private:
    std::string fileName;

    bool Fail(int lineNo, const std::string& what, std::string* error) {
        *error = fileName + ":" + std::to_string(lineNo) + ": expected " + what;
        return false;
    }

    // Cuts "//" comments; quotes protect them.
    bool StripComment(const std::string& raw, int lineNo, std::string* out, std::string* error) {
        // Quotes have no escapes and must close on their own line. In T = "a//b" // c the first
        // slashes are inside quotes and stay, the second pair ends the text. A quote after the
        // comment sign is not counted, so the result has paired quotes, as Tokenise needs.
        bool inQuote = false;
        for (size_t i = 0; i < raw.size(); i++) {
            if (raw[i] == '"') inQuote = !inQuote;
            if (!inQuote && raw[i] == '/' && i + 1 < raw.size() && raw[i + 1] == '/') {
                *out = raw.substr(0, i);
                return true;
            }
        }
        if (inQuote) return Fail(lineNo, "a closing '\"'", error);
        *out = raw;
        return true;
    }

    // Splits at blanks; a quoted string is one token, blanks included, and may be empty. A quote
    // also ends an unquoted word, so a"b c" gives the two tokens a and b c.
    static std::vector<Token> Tokenise(const std::string& s) {
        std::vector<Token> tokens;
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] == ' ' || s[i] == '\t' || s[i] == '\r') {
                i++;
                continue;
            }
            Token t{"", false, i};
            if (s[i] == '"') {
                size_t close = s.find('"', i + 1); // StripComment made sure it is there
                t.text = s.substr(i + 1, close - i - 1);
                t.quoted = true;
                i = close + 1;
            } else {
                size_t e = i;
                while (e < s.size() && s[e] != ' ' && s[e] != '\t' && s[e] != '\r' && s[e] != '"') e++;
                t.text = s.substr(i, e - i);
                i = e;
            }
            tokens.push_back(t);
        }
        return tokens;
    }

    // Takes the parts from left to right, cutting each from body: mask, section, field, words. For
    // "@a:b [Sec] Field = w1 w2 {" the mask is "a:b", the section "Sec", the field "Field", the
    // words are w1 and w2, and opensBlock is set. The body must not be empty, which Parse has
    // checked.
    bool ParseLine(std::string body, int lineNo, bool inBlock, Line* line, bool* opensBlock, std::string* error) {
        line->sourceLine = lineNo;
        if (body[0] == '@') {
            size_t e = body.find_first_of(" \t");
            line->mask = body.substr(1, e == std::string::npos ? std::string::npos : e - 1);
            line->hasMask = true;
            if (line->mask.empty()) return Fail(lineNo, "mask tokens after '@'", error);
            size_t start = 0;
            while (true) {
                // The mask is stored whole; this loop just checks its tokens. "a::b" fails on the
                // empty token between the two colons.
                size_t colon = line->mask.find(':', start);
                std::string token = line->mask.substr(start, colon == std::string::npos ? colon : colon - start);
                if (token.empty()) return Fail(lineNo, "a mask token between ':' separators", error);
                if (token.find('"') != std::string::npos) return Fail(lineNo, "a mask without quotes", error);
                if (colon == std::string::npos) break;
                start = colon + 1;
            }
            body = e == std::string::npos ? "" : Trim(body.substr(e));
            if (body.empty()) return Fail(lineNo, "a line after the mask", error);
        }
        if (body[0] == '[') {
            size_t close = body.find(']');
            if (close == std::string::npos) return Fail(lineNo, "']' to end the section name", error);
            line->section = Trim(body.substr(1, close - 1));
            if (line->section.empty()) return Fail(lineNo, "a section name between '[' and ']'", error);
            if (line->section.find('"') != std::string::npos) {
                return Fail(lineNo, "a section name without quotes", error);
            }
            // The section tables are built from top-level lines alone, so a section inside a block
            // could not be found through them.
            if (inBlock) return Fail(lineNo, "'}' before a new section (sections cannot open inside a block)", error);
            line->hasSection = true;
            body = Trim(body.substr(close + 1));
        }
        std::vector<Token> tokens = Tokenise(body);
        // The brace must be a token of its own to open a block: in "name{" it is part of the word.
        if (!tokens.empty() && !tokens.back().quoted && tokens.back().text == "{") {
            *opensBlock = true;
            tokens.pop_back();
        }
        for (const Token& t : tokens) {
            if (!t.quoted && (t.text == "{" || t.text == "}")) {
                return Fail(lineNo, "'{' only at the end of a line and '}' alone on its line", error);
            }
        }
        // With an unquoted '=' the field is all before it (it may hold blanks,
        // as in "* PXModel = x"); an empty field gives a line of words only.
        // Without one, the first word is the field.
        size_t eq = std::string::npos;
        // eq is the index of a token, not a character position. "a=b" is a single token, so the
        // '=' inside it is located again further down.
        for (size_t i = 0; i < tokens.size(); i++) {
            if (!tokens[i].quoted && tokens[i].text.find('=') != std::string::npos) {
                eq = i;
                break;
            }
        }
        std::vector<Token> wordTokens;
        // A quoted field name before '=' (quotes dropped): subtitle texts are
        // field names and may hold '=', "//" or '{'.
        if (eq == 1 && tokens[0].quoted && tokens[1].text[0] == '=') {
            line->field = tokens[0].text;
            line->hasField = true;
            std::vector<Token> rest = Tokenise(body.substr(tokens[1].start + 1));
            // The brace was removed from tokens but is still in body, so cutting the rest of the
            // body again brings it back and it has to be dropped once more.
            if (*opensBlock && !rest.empty() && !rest.back().quoted && rest.back().text == "{") rest.pop_back();
            wordTokens = rest;
        } else if (eq != std::string::npos) {
            const Token& t = tokens[eq];
            // In "* PXModel = x" the '=' token starts at 10, so the field is "* PXModel" and the
            // word is x. In "a=b" the token starts at 0 and the '=' is at 1, which gives field a
            // and word b.
            size_t at = t.start + t.text.find('=');
            std::string before = Trim(body.substr(0, at));
            if (before.find('"') != std::string::npos) return Fail(lineNo, "a field name without quotes", error);
            line->field = before;
            line->hasField = !before.empty();
            std::vector<Token> rest = Tokenise(body.substr(at + 1));
            if (*opensBlock && !rest.empty() && !rest.back().quoted && rest.back().text == "{") rest.pop_back();
            wordTokens = rest;
        } else if (!tokens.empty()) {
            if (tokens[0].quoted) return Fail(lineNo, "a field name (quoted words need '=' before them)", error);
            line->field = tokens[0].text;
            line->hasField = true;
            wordTokens.assign(tokens.begin() + 1, tokens.end());
        }
        for (const Token& t : wordTokens) line->words.push_back(t.text);
        return true;
    }
};

// A record before it is written big-endian. wordCount is -1 in the marker that ends a run, and
// firstSubLine is -1 for a line without a block. section, field and mask are string indices or
// kNone.
struct Record {
    int16_t wordCount;
    uint16_t section, field, firstWord;
    int16_t firstSubLine;
    uint16_t mask;
};

// Collects the tables of the image. Sections, fields, masks and words share one string table, so a
// text used in several roles is stored once.
class Writer {
public:
    std::string fileName;
    std::vector<Record> records;
    std::vector<std::string> strings;
    std::map<std::string, uint16_t> stringIndex;
    // Offset of the next string and a multiple of 4 at all times, so dividing it by 4 loses
    // nothing.
    size_t stringBytes = 0;
    std::vector<uint16_t> words;
    std::string error;

    // Returns the index of s, adding it on first use; texts that differ in case are kept apart.
    // "Level" needs 5 + 1 bytes, rounded up to 8, so if it is the first string it gets index 0 and
    // the next one gets index 2.
    bool String(const std::string& s, int lineNo, uint16_t* out) {
        auto it = stringIndex.find(s);
        if (it != stringIndex.end()) {
            *out = it->second;
            return true;
        }
        size_t index = stringBytes / 4;
        // Tested before the cast to 16 bits, which would otherwise wrap to the index of another
        // string.
        if (index > kMaxStringIndex) return Fail(lineNo, "fewer strings: the string table is full");
        stringIndex[s] = (uint16_t)index;
        strings.push_back(s);
        stringBytes += (s.size() + 1 + 3) & ~size_t(3);
        *out = (uint16_t)index;
        return true;
    }

    bool Fail(int lineNo, const std::string& what) {
        error = fileName + ":" + std::to_string(lineNo) + ": expected " + what;
        return false;
    }

    // Places a run of lines (and its end marker) at the end of the records,
    // then the blocks of its lines after it.
    bool Place(const std::vector<Line>& lines, int lastLine) {
        // The whole run is reserved before any block is placed, so sibling lines stay next to each
        // other. With lines A and B, where A owns a1 and a2, the records are A, B, marker, a1, a2,
        // marker, and firstSubLine of A is 3.
        size_t first = records.size();
        // The 1 is the end marker. The limit holds for all records together and keeps firstSubLine
        // positive in its signed 16 bits.
        if (first + lines.size() + 1 > kMaxLines) return Fail(lastLine, "fewer lines: at most 32767 records");
        records.resize(first + lines.size() + 1);
        // An empty source still gets this marker, so its image holds one record.
        records[first + lines.size()] = {-1, kNone, kNone, 0, -1, kNone};
        for (size_t i = 0; i < lines.size(); i++) {
            const Line& l = lines[i];
            Record r{0, kNone, kNone, 0, -1, kNone};
            if (l.hasSection && !String(l.section, l.sourceLine, &r.section)) return false;
            if (l.hasField && !String(l.field, l.sourceLine, &r.field)) return false;
            if (l.hasMask && !String(l.mask, l.sourceLine, &r.mask)) return false;
            if (words.size() + l.words.size() > kMaxWords)
                return Fail(l.sourceLine, "fewer words: the word table is full");
            r.firstWord = (uint16_t)words.size();
            r.wordCount = (int16_t)l.words.size();
            for (const std::string& w : l.words) {
                uint16_t s;
                if (!String(w, l.sourceLine, &s)) return false;
                words.push_back(s);
            }
            records[first + i] = r;
        }
        for (size_t i = 0; i < lines.size(); i++) {
            // A block without lines gets no run of its own; its owner keeps firstSubLine at -1.
            if (lines[i].subs.empty()) continue;
            // Set by index because the nested call resizes records and may move them, which would
            // break a held reference.
            records[first + i].firstSubLine = (int16_t)records.size();
            if (!Place(lines[i].subs, lines[i].subs.back().sourceLine)) return false;
        }
        return true;
    }
};

// Tries n = 2 * sections + 1 and upwards by trial division: 3 sections give 7, while 4 start at 9
// and end at 11. Without sections the search starts at 1 and gives 2, so the result is never zero
// and can be used as a divisor.
uint32_t HashSizeFor(size_t sections) {
    // A prime a little over twice the section count keeps buckets sparse.
    uint32_t n = (uint32_t)(sections * 2 + 1);
    for (;; n++) {
        bool prime = n >= 2;
        for (uint32_t d = 2; prime && d * d <= n; d++) prime = n % d != 0;
        if (prime) return n;
    }
}

} // namespace

// Setting bit 32 makes upper and lower case letters hash alike: "Ab" and "ab" both give 97 * 17 +
// 98 = 1747. The bytes are read as unsigned so that values above 127 do not turn negative, and the
// sum wraps at 32 bits.
uint32_t Ini_HashName(const char* name) {
    uint32_t h = 0;
    for (const unsigned char* p = (const unsigned char*)name; *p; p++) h = h * 17 + (*p | 32);
    return h;
}

bool Ini_Compile(const std::string& text, const std::string& fileName, std::vector<uint8_t>* image,
                 std::string* error) {
    std::vector<Line> top;
    Parser parser(fileName);
    if (!parser.Parse(text, &top, error)) return false;
    Writer w;
    w.fileName = fileName;
    if (!w.Place(top, top.empty() ? 1 : top.back().sourceLine)) {
        *error = w.error;
        return false;
    }

    // Record indices of the section lines in source order. The 16-bit cast fits because Place has
    // already limited the number of records.
    std::vector<uint16_t> sections;
    for (size_t i = 0; i < top.size(); i++) {
        if (top[i].hasSection) sections.push_back((uint16_t)i);
    }
    uint32_t hashSize = HashSizeFor(sections.size());
    std::vector<uint16_t> hash(hashSize, kNone);
    for (uint16_t s : sections) {
        uint32_t b = Ini_HashName(top[s].section.c_str()) % hashSize;
        if (hash[b] == kNone) hash[b] = s; // a bucket holds the first; the rest are found by the index
    }
    std::vector<uint16_t> sorted = sections;
    // Stable, so sections whose names compare equal keep their source order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](uint16_t a, uint16_t b) { return CompareIgnoreCase(top[a].section, top[b].section) < 0; });

    // The offsets count from the end of the header, so kHeaderBytes is added at each write below.
    // Tables of 16-bit values are padded to 4 bytes: three words at offset 40 end at 46, and the
    // hash table starts at 48.
    size_t recordBytes = w.records.size() * kRecordBytes;
    size_t stringOffset = recordBytes;
    size_t wordOffset = stringOffset + w.stringBytes;
    size_t hashOffset = (wordOffset + w.words.size() * 2 + 3) & ~size_t(3);
    size_t sortedOffset = (hashOffset + hash.size() * 2 + 3) & ~size_t(3);
    size_t total = kHeaderBytes + ((sortedOffset + sorted.size() * 2 + 3) & ~size_t(3));
    std::vector<uint8_t>& out = *image;
    // The zero fill also supplies the string terminators, the padding, the last 4 bytes of each
    // record and the header words not set below.
    out.assign(total, 0);
    PutBE32(out, 0, kMagic);
    PutBE32(out, 4, (uint32_t)total);
    PutBE32(out, 8, (uint32_t)sections.size());
    PutBE32(out, 12, (uint32_t)w.stringBytes);
    PutBE32(out, 16, (uint32_t)w.words.size());
    PutBE32(out, 20, (uint32_t)top.size());
    PutBE32(out, 36, (uint32_t)w.records.size());
    PutBE32(out, 44, (uint32_t)stringOffset);
    PutBE32(out, 48, (uint32_t)wordOffset);
    PutBE32(out, 52, (uint32_t)hashOffset);
    PutBE32(out, 56, hashSize);
    PutBE32(out, 60, (uint32_t)sortedOffset);
    PutBE32(out, 64, (uint32_t)sorted.size());
    for (size_t i = 0; i < w.records.size(); i++) {
        const Record& r = w.records[i];
        size_t at = kHeaderBytes + i * kRecordBytes;
        // The cast keeps the bits, so the -1 of an end marker is written as 0xFFFF.
        PutBE16(out, at + 0, (uint16_t)r.wordCount);
        PutBE16(out, at + 2, r.section);
        PutBE16(out, at + 4, r.field);
        PutBE16(out, at + 6, r.firstWord);
        PutBE16(out, at + 8, (uint16_t)r.firstSubLine);
        PutBE16(out, at + 10, r.mask);
        // Bytes 12 to 15 (the owner) are the loader's.
    }
    size_t at = kHeaderBytes + stringOffset;
    for (const std::string& s : w.strings) {
        std::copy(s.begin(), s.end(), out.begin() + (long)at);
        // Must round exactly as Writer::String does, or the stored indices would no longer point
        // at their strings.
        at += (s.size() + 1 + 3) & ~size_t(3);
    }
    for (size_t i = 0; i < w.words.size(); i++) PutBE16(out, kHeaderBytes + wordOffset + i * 2, w.words[i]);
    for (size_t i = 0; i < hash.size(); i++) PutBE16(out, kHeaderBytes + hashOffset + i * 2, hash[i]);
    for (size_t i = 0; i < sorted.size(); i++) PutBE16(out, kHeaderBytes + sortedOffset + i * 2, sorted[i]);
    return true;
}
