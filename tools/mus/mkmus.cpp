// mkmus OUT.mus SOURCE [LOOP_BLOCK]
// Writes a streamed music track from a 32 kHz 16-bit WAV (mono is used for
// both channels) or a synthesised source (tools/gsb/Synth.h, e.g.
// tune:SECONDS). The loop goes back to block LOOP_BLOCK (default 0).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/gsb/Synth.h"
#include "tools/mus/MusWriter.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        fprintf(stderr, "usage: mkmus OUT.mus SOURCE [LOOP_BLOCK]\n");
        return 2;
    }
    gsb::Pcm pcm;
    std::string error;
    if (!gsb::MakeSource(argv[2], &pcm, &error)) {
        fprintf(stderr, "mkmus: %s\n", error.c_str());
        return 1;
    }
    if (pcm.rate != 32000) {
        fprintf(stderr, "mkmus: %s: music plays at 32000 Hz, not %d\n", argv[2], pcm.rate);
        return 1;
    }
    int loopBlock = argc == 4 ? atoi(argv[3]) : 0;
    size_t n = pcm.samples.size() / (size_t)pcm.channels;
    std::vector<int16_t> l(n), r(n);
    for (size_t i = 0; i < n; i++) {
        l[i] = pcm.samples[i * pcm.channels];
        r[i] = pcm.samples[i * pcm.channels + (pcm.channels - 1)];
    }
    std::vector<uint8_t> track = mus::Write(l.data(), r.data(), (int)n, loopBlock);
    FILE* f = fopen(argv[1], "wb");
    if (!f || fwrite(track.data(), 1, track.size(), f) != track.size() || fclose(f) != 0) {
        fprintf(stderr, "mkmus: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
