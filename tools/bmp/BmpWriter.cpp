/*
 * Turns a text drawing into an 8-bit palettised bitmap in two steps that meet only in BmpImage.
 * Bmp_ParseArt reads the text line by line, gives characters palette entries, and after the last
 * line enlarges the collected rows into top-down indices. Bmp_Write8 appends header, palette and
 * rows strictly in file order, so the order of its statements is the layout.
 */
#include "tools/bmp/BmpWriter.h"

#include <sstream>

#include "tools/common/Bytes.h"

std::vector<uint8_t> Bmp_Write8(const BmpImage& image) {
    // Rounds up to a multiple of 4: a width of 5 gives 8, and 128 stays 128.
    int rowSize = (image.width + 3) & ~3;
    uint32_t dataOffset = 54 + 256 * 4;
    uint32_t fileSize = dataOffset + (uint32_t)(rowSize * image.height);
    std::vector<uint8_t> b;
    b.reserve(fileSize);
    b.push_back('B');
    b.push_back('M');
    AppendLE32(b, fileSize);
    AppendLE32(b, 0);
    AppendLE32(b, dataOffset);
    AppendLE32(b, 40); // BITMAPINFOHEADER
    AppendLE32(b, (uint32_t)image.width);
    AppendLE32(b, (uint32_t)image.height);
    AppendLE16(b, 1);
    AppendLE16(b, 8);
    AppendLE32(b, 0); // no compression
    AppendLE32(b, (uint32_t)(rowSize * image.height));
    AppendLE32(b, 2835); // 72 dpi
    AppendLE32(b, 2835);
    AppendLE32(b, 256);
    AppendLE32(b, 0);
    // All 256 entries go out, used or not, because dataOffset (1078) counts them all.
    for (uint32_t c : image.palette) {
        b.push_back((uint8_t)c);         // blue
        b.push_back((uint8_t)(c >> 8));  // green
        b.push_back((uint8_t)(c >> 16)); // red
        b.push_back(0);
    }
    // A positive height in the header means the bottom row comes first. Columns from width to
    // rowSize are the zero padding.
    for (int y = image.height - 1; y >= 0; y--) {
        for (int x = 0; x < rowSize; x++) {
            b.push_back(x < image.width ? image.pixels[(size_t)y * image.width + x] : 0);
        }
    }
    return b;
}

bool Bmp_ParseArt(const std::string& text, const std::string& fileName, BmpImage* out, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    int width = 0, height = 0, scale = 0;
    // Palette index by character, -1 for none. It is indexed through uint8_t because a plain char
    // may be negative.
    int colourOf[256];
    for (int& c : colourOf) {
        c = -1;
    }
    int colours = 0;
    std::vector<std::string> rows;
    auto fail = [&](const std::string& what) {
        *error = fileName + ":" + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        lineNo++;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Only a '#' in the first column starts a comment, so '#' can still serve as a colour
        // character in a row.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "size") {
            if (!(words >> width >> height >> scale) || width <= 0 || height <= 0 || scale <= 0 ||
                width * scale > 4096 || height * scale > 4096) {
                return fail("expected \"size WIDTH HEIGHT SCALE\" with positive numbers");
            }
        } else if (key == "colour") {
            std::string ch;
            int r, g, b;
            if (!(words >> ch >> r >> g >> b) || ch.size() != 1 || r < 0 || r > 255 || g < 0 || g > 255 ||
                b < 0 || b > 255) {
                return fail("expected \"colour C R G B\" with one character and values 0 to 255");
            }
            if (colours == 256) {
                return fail("more than 256 colours");
            }
            out->palette[colours] = ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b;
            // The pixels are looked up after the whole text is read, so a character declared twice
            // shows its last colour in every row.
            colourOf[(uint8_t)ch[0]] = colours++;
        } else if (key == "row") {
            // Read as one word, so a blank cannot be a colour character.
            std::string row;
            words >> row;
            if (!width) {
                return fail("\"size\" must come before the rows");
            }
            if ((int)row.size() != width) {
                return fail("expected a row of " + std::to_string(width) + " characters");
            }
            for (char c : row) {
                if (colourOf[(uint8_t)c] < 0) {
                    return fail(std::string("character '") + c + "' has no colour");
                }
            }
            rows.push_back(row);
        } else {
            return fail("expected \"size\", \"colour\" or \"row\", not \"" + key + "\"");
        }
    }
    if ((int)rows.size() != height) {
        return fail("expected " + std::to_string(height) + " rows, found " + std::to_string(rows.size()));
    }
    out->width = width * scale;
    out->height = height * scale;
    out->pixels.assign((size_t)out->width * out->height, 0);
    for (int y = 0; y < out->height; y++) {
        for (int x = 0; x < out->width; x++) {
            // The integer divisions repeat each source character as a square: at scale 4, x 0 to 3
            // read column 0 and x 4 to 7 read column 1.
            out->pixels[(size_t)y * out->width + x] = (uint8_t)colourOf[(uint8_t)rows[y / scale][x / scale]];
        }
    }
    return true;
}
