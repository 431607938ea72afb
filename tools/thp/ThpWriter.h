// The movie writer: frames of Y, U and V planes with optional 16-bit PCM
// tracks at 32 kHz to the ".thp" container that the platform's movie player
// reads (the layout is documented in platform/include/platform/thp.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ThpFrameData {
    std::vector<uint8_t> y;              // width x height, rows top first
    std::vector<uint8_t> u, v;           // (width / 2) x (height / 2)
    std::vector<std::vector<int16_t>> audio; // per track: samples x channels, interleaved
};

struct ThpMovie {
    int width = 0, height = 0;   // multiples of 16, 16 to 1024
    uint32_t rateMilli = 60000;  // frames per 1000 seconds
    int tracks = 0;              // 0 to 8
    int channels = 0;            // 1 or 2 with tracks
    std::vector<ThpFrameData> frames;
};

// Checks the description before anything is made: sizes, rate, frame
// count (1 to 1048576), tracks and channels. False with a message.
bool Thp_CheckMovie(int width, int height, uint32_t rateMilli, long long frames, int tracks, int channels,
                    std::string* error);
// Samples per channel of frame i: the 32 kHz clock cut at each frame's start.
uint32_t Thp_FrameSamples(uint32_t rateMilli, uint32_t i);
// The run-length packing of one plane (appended to out).
void Thp_PackPlane(const uint8_t* plane, size_t n, std::vector<uint8_t>* out);
// The whole file. False with a message when the movie breaks the rules
// (plane or track sizes included).
bool Thp_Write(const ThpMovie& movie, std::vector<uint8_t>* out, std::string* error);
// The demo movie: colour bars with a bouncing square and a frame counter
// bar, seconds long, with one stereo track made from audio (interleaved
// pairs at 32 kHz; shorter audio is padded with silence).
bool Thp_MakeDemo(int width, int height, uint32_t rateMilli, double seconds, const std::vector<int16_t>& audio,
                  ThpMovie* out, std::string* error);
// A fixture: frame i has Y bytes (x + 3 y + 16 i), U (x + y + i) and V
// (255 - x - i) (mod 256), and track t the samples (t + 1) x 1000 +
// (n mod 20000), n counting every sample of the track, channels
// interleaved.
ThpMovie Thp_PatternMovie(int width, int height, uint32_t rateMilli, int frames, int tracks, int channels);
