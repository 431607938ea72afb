// mkgsb OUT.gsb [--gcns] NAME=SOURCE[,adpcm|pcm16|pcm8][,loop] ...
// Writes a sound bank. SOURCE is a 16-bit WAV file (mono; a stereo file
// keeps its left channel) or a synthesised signal (tools/gsb/Synth.h).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/gsb/GsbWriter.h"
#include "tools/gsb/Synth.h"

// Exit status 2 marks a bad command line, 1 a source that cannot be made or a bank that cannot be
// written. The output file is opened after the last sound is ready, so a wrong argument leaves an
// existing bank as it was.
int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: mkgsb OUT.gsb [--gcns] NAME=SOURCE[,adpcm|pcm16|pcm8][,loop] ...\n");
        return 2;
    }
    bool bSorted = true;
    std::vector<gsb::Sound> sounds;
    for (int i = 2; i < argc; i++) {
        std::string a = argv[i];
        // The switch may stand anywhere after OUT.gsb and holds for the whole bank, because
        // bSorted is used once, after the loop.
        if (a == "--gcns") {
            bSorted = false;
            continue;
        }
        size_t eq = a.find('=');
        if (eq == std::string::npos || eq == 0) {
            fprintf(stderr, "mkgsb: \"%s\": expected NAME=SOURCE\n", argv[i]);
            return 2;
        }
        gsb::Sound s;
        s.name = a.substr(0, eq);
        std::string rest = a.substr(eq + 1);
        std::vector<std::string> opts;
        // Options are peeled off from the right: "tone:440:1,pcm8,loop" gives "loop", then "pcm8",
        // and leaves "tone:440:1". A comma inside a file name therefore counts as an option
        // separator.
        for (size_t c; (c = rest.rfind(',')) != std::string::npos;) {
            opts.push_back(rest.substr(c + 1));
            rest.resize(c);
        }
        for (const std::string& o : opts) {
            if (o == "adpcm") {
                s.format = gsb::FORMAT_ADPCM;
            } else if (o == "pcm16") {
                s.format = gsb::FORMAT_PCM16;
            } else if (o == "pcm8") {
                s.format = gsb::FORMAT_PCM8;
            } else if (o == "loop") {
                s.bLoop = true;
            } else {
                fprintf(stderr, "mkgsb: \"%s\": unknown option \"%s\"\n", argv[i], o.c_str());
                return 2;
            }
        }
        gsb::Pcm pcm;
        std::string error;
        if (!gsb::MakeSource(rest, &pcm, &error)) {
            fprintf(stderr, "mkgsb: %s\n", error.c_str());
            return 1;
        }
        s.rate = pcm.rate;
        // Samples are interleaved, so a step of one frame lands on the first channel each time: L0
        // R0 L1 R1 gives L0 L1.
        for (size_t k = 0; k < pcm.samples.size(); k += (size_t)pcm.channels) {
            s.pcm.push_back(pcm.samples[k]);
        }
        sounds.push_back(s);
    }
    std::vector<uint8_t> bank = gsb::Write(sounds, bSorted);
    FILE* f = fopen(argv[1], "wb");
    // fclose belongs to the check because buffered bytes may reach the disk, and fail, only there.
    if (!f || fwrite(bank.data(), 1, bank.size(), f) != bank.size() || fclose(f) != 0) {
        fprintf(stderr, "mkgsb: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
