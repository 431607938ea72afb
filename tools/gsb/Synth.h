// Sources for the sound tools: 16-bit PCM WAV files and a few synthesised
// signals, so that the demo data need no recorded files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gsb {

struct Pcm {
    int rate = 32000;
    int channels = 1;
    std::vector<int16_t> samples; // interleaved
};

// Reads a PCM 16-bit WAV (mono or stereo). False with a message in error.
bool ReadWav(const char* path, Pcm* out, std::string* error);

// Writes a PCM 16-bit WAV of the samples. False when the file cannot be
// written.
bool WriteWav(const char* path, const Pcm& pcm);

// "tone:HZ:SECONDS[:RATE]" a sine with short fades; "chirp:HZ0:HZ1:SECONDS"
// a sweep; "tune:SECONDS" a stereo arpeggio (music). Anything else is read as
// a WAV file. False with a message in error.
bool MakeSource(const std::string& source, Pcm* out, std::string* error);

} // namespace gsb
