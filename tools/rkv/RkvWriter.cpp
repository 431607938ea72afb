/*
 * Packs named files into one archive image in memory, with helpers that load folders and order
 * lists and save the result. Rkv_Build makes its checks before it touches the output, then works
 * with two orders: byName for the table of records and dataOrder for the bytes. rank and offsets,
 * both indexed by input position, join the two. Fold and Rkv_CompareNames must fold letters alike,
 * or the order list and the duplicate check would disagree on which names are equal.
 */
#include "tools/rkv/RkvWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "tools/common/Bytes.h"
#include "tools/common/Text.h"

namespace {

std::string Fold(const std::string& s) {
    std::string f = s;
    for (char& c : f) {
        if (c >= 'A' && c <= 'Z') {
            c = (char)(c + 32);
        }
    }
    return f;
}

} // namespace

// The end of a string counts as 0, so "ab" sorts before "abc". Folding down rather than up matters
// for the characters between 'Z' and 'a': '_' (95) against 'B' gives 95 - 98 = -3, but against an
// unfolded 66 it would be positive.
int Rkv_CompareNames(const char* a, const char* b) {
    for (;; a++, b++) {
        int ca = (unsigned char)*a;
        int cb = (unsigned char)*b;
        if (ca >= 'A' && ca <= 'Z') {
            ca += 32;
        }
        if (cb >= 'A' && cb <= 'Z') {
            cb += 32;
        }
        if (ca != cb || ca == 0) {
            return ca - cb;
        }
    }
}

// The table is filled on the first call and kept for later ones. Empty data gives 0, as the start
// value is then XORed with itself.
uint32_t Rkv_Crc32(const void* data, size_t length) {
    static uint32_t table[256];
    static bool bMade = false;
    if (!bMade) {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            for (int k = 0; k < 8; k++) {
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            table[i] = c;
        }
        bMade = true;
    }
    uint32_t crc = 0xFFFFFFFFu;
    const uint8_t* p = (const uint8_t*)data;
    for (size_t i = 0; i < length; i++) {
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

bool Rkv_Build(const std::vector<RkvInputFile>& files, const RkvBuildOptions& options, std::vector<uint8_t>* out,
               std::string* error) {
    // Alignment 0 counts as 1, which means no padding. A power of two shares no bit with the
    // number below it: 32 & 31 is 0, but 48 & 47 is 32.
    uint32_t align = options.alignment ? options.alignment : 1;
    if (align & (align - 1)) {
        *error = "the alignment must be a power of two";
        return false;
    }
    std::vector<size_t> byName(files.size());
    for (size_t i = 0; i < files.size(); i++) {
        byName[i] = i;
        if (files[i].name.empty()) {
            *error = "an entry has no name";
            return false;
        }
        if (files[i].data.size() > 0x7FFFFFFF) {
            *error = "\"" + files[i].name + "\" is too large";
            return false;
        }
    }
    std::stable_sort(byName.begin(), byName.end(), [&](size_t a, size_t b) {
        return Rkv_CompareNames(files[a].name.c_str(), files[b].name.c_str()) < 0;
    });
    // Equal names are neighbours after the sort, so comparing pairs finds every duplicate. Past
    // this point each folded name stands for exactly one file, which index relies on.
    for (size_t i = 1; i < byName.size(); i++) {
        if (Rkv_CompareNames(files[byName[i - 1]].name.c_str(), files[byName[i]].name.c_str()) == 0) {
            *error = "\"" + files[byName[i]].name + "\" is given twice";
            return false;
        }
    }
    // Data order: the order list first, then the rest by name.
    std::map<std::string, size_t> index;
    for (size_t i = 0; i < files.size(); i++) {
        index[Fold(files[i].name)] = i;
    }
    std::vector<size_t> dataOrder;
    std::vector<bool> placed(files.size(), false);
    for (const std::string& name : options.order) {
        auto it = index.find(Fold(name));
        // Listed names without a file are skipped, and placed keeps a name listed twice from being
        // laid out twice.
        if (it != index.end() && !placed[it->second]) {
            placed[it->second] = true;
            dataOrder.push_back(it->second);
        }
    }
    for (size_t i : byName) {
        if (!placed[i]) {
            dataOrder.push_back(i);
        }
    }

    uint32_t nameBytes = 0;
    for (const RkvInputFile& f : files) {
        nameBytes += (uint32_t)f.name.size() + 1;
    }
    uint32_t count = (uint32_t)files.size();
    uint32_t tocBytes = count * 20 + nameBytes;
    // Two files with 5-letter names at alignment 32: 128 + 40 + 12 = 180, rounded up to 192.
    uint64_t dataStart = ((uint64_t)128 + tocBytes + align - 1) & ~(uint64_t)(align - 1);
    std::vector<uint64_t> offsets(files.size());
    std::vector<uint32_t> rank(files.size());
    uint64_t at = dataStart;
    for (size_t r = 0; r < dataOrder.size(); r++) {
        size_t i = dataOrder[r];
        offsets[i] = at;
        rank[i] = (uint32_t)r;
        // The mask is widened before it is inverted; a 32-bit one would clear the upper half of
        // the sum and hide a size past 4 GB from the check below. An empty file does not move at,
        // so it shares its offset with the next file.
        at = (at + files[i].data.size() + align - 1) & ~(uint64_t)(align - 1);
    }
    if (at > 0xFFFFFFFFu) {
        *error = "the archive would pass 4 GB";
        return false;
    }
    std::vector<uint8_t>& b = *out;
    // The zero fill supplies the padding between files, the unused header words and the terminator
    // after each name.
    b.assign((size_t)at, 0);
    b[0] = 'Q';
    b[1] = 'R';
    b[2] = 'K';
    b[3] = 'V';
    PutLE32(b, 4, count);
    PutLE32(b, 8, nameBytes);
    PutLE32(b, 12, (uint32_t)dataStart);
    PutLE32(b, 16, 1);
    PutLE32(b, 20, 128);
    PutLE32(b, 24, tocBytes);
    size_t names = 128 + (size_t)count * 20;
    uint32_t nameOffset = 0;
    for (uint32_t k = 0; k < count; k++) {
        const RkvInputFile& f = files[byName[k]];
        size_t rec = 128 + (size_t)k * 20;
        PutLE32(b, rec + 0, nameOffset);
        // Records stand in name order, rank counts in data order: files a and b with the order
        // list "b" give record 0 (a) rank 1 and record 1 (b) rank 0.
        PutLE32(b, rec + 4, rank[byName[k]]);
        PutLE32(b, rec + 8, (uint32_t)f.data.size());
        PutLE32(b, rec + 12, (uint32_t)offsets[byName[k]]);
        // bHasKey decides, not the value of key, so 0 can be given as a key.
        PutLE32(b, rec + 16, f.bHasKey ? f.key : Rkv_Crc32(f.data.data(), f.data.size()));
        std::copy(f.name.begin(), f.name.end(), b.begin() + (long)(names + nameOffset));
        nameOffset += (uint32_t)f.name.size() + 1;
        std::copy(f.data.begin(), f.data.end(), b.begin() + (long)offsets[byName[k]]);
    }
    return true;
}

std::vector<std::string> Rkv_ParseOrder(const std::string& text) {
    std::vector<std::string> names;
    for (const std::string& raw : Tools_Lines(text)) {
        // The comment is cut before trimming, so the blank in front of "//" goes too.
        std::string line = Tools_Trim(Tools_StripComment(raw));
        if (!line.empty()) {
            names.push_back(line);
        }
    }
    return names;
}

bool Rkv_ReadFile(const std::string& path, std::vector<uint8_t>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool Rkv_WriteFile(const std::string& path, const std::vector<uint8_t>& data) {
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    // A failed open sets the fail bit, and neither write nor close clears it, so the one test at
    // the end covers all three steps.
    o.write((const char*)data.data(), (std::streamsize)data.size());
    // Closed here so that a failed final flush is reported too.
    o.close();
    return !o.fail();
}

bool Rkv_CollectFolder(const std::string& dir, std::vector<RkvInputFile>* out, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        *error = dir + ": not a folder";
        return false;
    }
    std::vector<std::string> found;
    for (fs::recursive_directory_iterator it(dir, ec), end; it != end && !ec; it.increment(ec)) {
        if (it->is_regular_file()) {
            found.push_back(fs::relative(it->path(), dir).generic_string());
        }
    }
    // Directory iteration has no fixed order; sorting makes the reads, and with them the first
    // file reported as unreadable, the same on each run.
    std::sort(found.begin(), found.end());
    for (const std::string& name : found) {
        RkvInputFile f;
        f.name = name;
        if (!Rkv_ReadFile(dir + "/" + name, &f.data)) {
            *error = dir + "/" + name + ": cannot be read";
            return false;
        }
        // Files are appended, so several folders can be gathered into one list. After a failure,
        // those read earlier stay in it.
        out->push_back(std::move(f));
    }
    return true;
}
