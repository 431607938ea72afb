// mkthp: writes the procedural demo movie (tools/README.md).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/gsb/Synth.h"
#include "tools/rkv/RkvWriter.h"
#include "tools/thp/ThpWriter.h"

// Parses the options, checks the request, makes the tune, then builds, packs and writes the movie.
// Bad usage returns 2, a later failure 1.
int main(int argc, char** argv) {
    std::string out;
    int width = 256, height = 192;
    double fps = 60, seconds = 2;
    bool bUsage = false;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        // An option given last without its value fails the i + 1 test and ends in the usage
        // branch, as does a second output name.
        if (!strcmp(a, "--size") && i + 1 < argc) {
            bUsage |= sscanf(argv[++i], "%dx%d", &width, &height) != 2;
        } else if (!strcmp(a, "--fps") && i + 1 < argc) {
            fps = atof(argv[++i]);
        } else if (!strcmp(a, "--seconds") && i + 1 < argc) {
            seconds = atof(argv[++i]);
        } else if (out.empty() && a[0] != '-') {
            out = a;
        } else {
            bUsage = true;
        }
    }
    if (bUsage || out.empty()) {
        fprintf(stderr, "usage: mkthp [--size WxH] [--fps F] [--seconds S] OUT.thp\n");
        return 2;
    }
    std::string error;
    // Checked before any frame is made: a huge or broken request must not
    // run for ever or crash.
    if (!(fps >= 1 && fps <= 240) || !(seconds > 0 && seconds < 3600) ||
        !Thp_CheckMovie(width, height, (uint32_t)(fps * 1000 + 0.5), (long long)(seconds * fps + 0.5), 1, 2,
                        &error)) {
        // error is still empty when fps or seconds is out of range, because Thp_CheckMovie is then
        // not reached.
        fprintf(stderr, "mkthp: %s\n", error.empty() ? "fps 1 to 240, seconds above 0 and below 3600" : error.c_str());
        return 1;
    }
    gsb::Pcm tune;
    if (!gsb::MakeSource("tune:" + std::to_string(seconds), &tune, &error)) {
        fprintf(stderr, "mkthp: %s\n", error.c_str());
        return 1;
    }
    std::vector<int16_t> stereo;
    if (tune.channels == 2) {
        stereo = tune.samples;
    } else {
        // Thp_MakeDemo takes interleaved pairs, so each mono sample goes in twice: 5 9 becomes 5 5
        // 9 9.
        for (int16_t s : tune.samples) {
            stereo.push_back(s);
            stereo.push_back(s);
        }
    }
    ThpMovie movie;
    std::vector<uint8_t> file;
    // Rounds the rate as the check above did, so 59.94 gives 59940 both times. Thp_Write runs only
    // if the demo was made.
    if (!Thp_MakeDemo(width, height, (uint32_t)(fps * 1000 + 0.5), seconds, stereo, &movie, &error) ||
        !Thp_Write(movie, &file, &error)) {
        fprintf(stderr, "mkthp: %s\n", error.c_str());
        return 1;
    }
    if (!Rkv_WriteFile(out, file)) {
        fprintf(stderr, "mkthp: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
