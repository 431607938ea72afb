/*
 * Supplies 16-bit samples either from a WAV file or from a short text that describes a test sound.
 * MakeSource splits the text at colons, tries the tone, chirp and tune forms in turn, and hands
 * what is none of these to ReadWav as a path. All of them fill the same Pcm, with stereo samples
 * interleaved. WriteWav stores such a Pcm as a WAV file.
 */
#include "tools/gsb/Synth.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/common/Bytes.h"

namespace gsb {

namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }
uint16_t Le16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }

// The result has at least one part, even for empty text, so callers may read the first without a
// check. Empty parts are kept: "tone::1" gives three, and Number refuses the middle one.
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t c = s.find(':', start);
        parts.push_back(s.substr(start, c == std::string::npos ? std::string::npos : c - start));
        if (c == std::string::npos) {
            return parts;
        }
        start = c + 1;
    }
}

bool Number(const std::string& s, double lo, double hi, double* out) {
    char* end = nullptr;
    double v = strtod(s.c_str(), &end);
    // The whole text has to be a number, so "440Hz" fails. The range is tested in negated form
    // because a NaN fails every comparison and is refused that way too. out is written only on
    // success, which lets callers preset a default.
    if (s.empty() || *end || !(v >= lo && v <= hi)) {
        return false;
    }
    *out = v;
    return true;
}

// Scales a value in -1..1 to a peak of 20000, with ramps of 10 ms at both ends that avoid clicks.
// At t = 0.005 the gain is 0.5, so a full-scale value becomes 10000.
int16_t Fade(double v, double t, double len) {
    double fade = 0.01;
    double g = 1.0;
    if (t < fade) {
        g = t / fade;
    } else if (len - t < fade) {
        g = (len - t) / fade;
    }
    return (int16_t)std::lround(v * g * 20000.0);
}

} // namespace

bool ReadWav(const char* path, Pcm* out, std::string* error) {
    FILE* f = fopen(path, "rb");
    if (!f) {
        *error = std::string("cannot open ") + path;
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
        bytes.insert(bytes.end(), buf, buf + n);
    }
    fclose(f);
    if (bytes.size() < 12 || memcmp(&bytes[0], "RIFF", 4) || memcmp(&bytes[8], "WAVE", 4)) {
        *error = std::string(path) + ": not a WAV file";
        return false;
    }
    bool bFmt = false;
    for (size_t pos = 12; pos + 8 <= bytes.size();) {
        uint32_t len = Le32(&bytes[pos + 4]);
        const uint8_t* body = &bytes[pos + 8];
        size_t avail = bytes.size() - pos - 8;
        // A chunk that claims more than the file holds is cut to what is there, so a truncated
        // recording still loads and the reads below stay within the buffer.
        if (len > avail) {
            len = (uint32_t)avail;
        }
        if (!memcmp(&bytes[pos], "fmt ", 4) && len >= 16) {
            // The fields are the format code (1 is PCM) at 0, the channel count at 2 and the bits
            // per sample at 14.
            if (Le16(body) != 1 || Le16(body + 14) != 16 || Le16(body + 2) < 1 || Le16(body + 2) > 2) {
                *error = std::string(path) + ": only 16-bit PCM, mono or stereo";
                return false;
            }
            out->channels = Le16(body + 2);
            out->rate = (int)Le32(body + 4);
            // A data chunk counts only after the format is known; one that comes earlier is
            // skipped like any unknown chunk.
            bFmt = true;
        } else if (!memcmp(&bytes[pos], "data", 4) && bFmt) {
            // The count covers all channels together, and an odd last byte is dropped.
            out->samples.resize(len / 2);
            for (size_t i = 0; i < len / 2; i++) {
                out->samples[i] = (int16_t)Le16(body + 2 * i);
            }
            return true;
        }
        // RIFF chunks are padded to an even length: one with 5 bytes of content takes 8 + 5 + 1 =
        // 14.
        pos += 8 + len + (len & 1);
    }
    *error = std::string(path) + ": no fmt and data chunks";
    return false;
}

bool WriteWav(const char* path, const Pcm& pcm) {
    uint32_t bytes = (uint32_t)pcm.samples.size() * 2;
    uint32_t frameBytes = (uint32_t)pcm.channels * 2;
    std::vector<uint8_t> out;
    out.reserve(44 + bytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes, hence 36 of the 44 header bytes plus the
    // samples.
    AppendLE32(out, 36 + bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    AppendLE32(out, 16);
    AppendLE16(out, 1); // PCM
    AppendLE16(out, (uint32_t)pcm.channels);
    AppendLE32(out, (uint32_t)pcm.rate);
    // Bytes per second: 32000 Hz in stereo gives 32000 * 4 = 128000.
    AppendLE32(out, (uint32_t)pcm.rate * frameBytes);
    AppendLE16(out, frameBytes);
    AppendLE16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    AppendLE32(out, bytes);
    for (int16_t v : pcm.samples) {
        AppendLE16(out, (uint16_t)v);
    }
    FILE* f = fopen(path, "wb");
    if (!f) {
        return false;
    }
    bool ok = fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose comes first in the test so that the file is closed even after a short write; its
    // result matters because buffered data may fail to be written only then.
    return fclose(f) == 0 && ok;
}

bool MakeSource(const std::string& source, Pcm* out, std::string* error) {
    std::vector<std::string> p = Split(source);
    const double kPi = 3.14159265358979;
    double a, b, len, rate = 32000;
    // The part count is tested before p[1] to p[3] are read. Without a fourth part rate keeps its
    // 32000.
    if (p[0] == "tone" && (p.size() == 3 || p.size() == 4) && Number(p[1], 1, 16000, &a) &&
        Number(p[2], 0.001, 60, &len) && (p.size() == 3 || Number(p[3], 4000, 48000, &rate))) {
        out->rate = (int)rate;
        out->channels = 1;
        int n = (int)(len * rate);
        out->samples.resize(n);
        for (int i = 0; i < n; i++) {
            double t = i / rate;
            out->samples[i] = Fade(std::sin(2 * kPi * a * t), t, len);
        }
        return true;
    }
    if (p[0] == "chirp" && p.size() == 4 && Number(p[1], 1, 16000, &a) && Number(p[2], 1, 16000, &b) &&
        Number(p[3], 0.001, 60, &len)) {
        out->rate = 32000;
        out->channels = 1;
        int n = (int)(len * 32000);
        out->samples.resize(n);
        double phase = 0;
        for (int i = 0; i < n; i++) {
            double t = i / 32000.0;
            // The phase is summed sample by sample because the frequency changes; multiplying the
            // current frequency by t would sweep too far. Halfway from 200 to 1000 Hz the step is
            // that of 600 Hz.
            phase += 2 * kPi * (a + (b - a) * t / len) / 32000.0;
            out->samples[i] = Fade(std::sin(phase), t, len);
        }
        return true;
    }
    if (p[0] == "tune" && p.size() == 2 && Number(p[1], 0.1, 600, &len)) {
        // An arpeggio over four chords, one note every eighth of a second,
        // left and right a fifth apart.
        static const double kChords[4][3] = {{220.0, 277.2, 329.6}, {196.0, 246.9, 293.7},
                                             {174.6, 220.0, 261.6}, {196.0, 246.9, 311.1}};
        out->rate = 32000;
        out->channels = 2;
        int n = (int)(len * 32000);
        out->samples.resize((size_t)n * 2);
        for (int i = 0; i < n; i++) {
            double t = i / 32000.0;
            // Eight notes a second, with a new chord every eight notes. At t = 2.3 the note is 18,
            // the chord is number 2 and the tone is its first, 174.6 Hz.
            int note = (int)(t * 8);
            const double* chord = kChords[(note / 8) % 4];
            double f = chord[note % 3];
            double tn = t - note / 8.0;
            // The envelope restarts at 1 with each note and falls to about 0.47 by the next.
            double env = std::exp(-tn * 6.0);
            // The second term is a steady bass an octave below the chord's first tone. The weights
            // add up to 0.8 here and 0.6 on the right, so the peaks stay below 16000 and fit 16
            // bits.
            double l = std::sin(2 * kPi * f * t) * env * 0.6 + std::sin(2 * kPi * chord[0] / 2 * t) * 0.2;
            double r = std::sin(2 * kPi * f * 1.5 * t) * env * 0.4 + std::sin(2 * kPi * chord[0] / 2 * t) * 0.2;
            out->samples[2 * i] = (int16_t)std::lround(l * 20000.0);
            out->samples[2 * i + 1] = (int16_t)std::lround(r * 20000.0);
        }
        return true;
    }
    // A known keyword with parameters that did not match gets a usage message rather than a failed
    // file open. The bare word "tone" has one part and is still taken as a path.
    if (p.size() > 1 && (p[0] == "tone" || p[0] == "chirp" || p[0] == "tune")) {
        *error = "bad source \"" + source + "\": tone:HZ:SECONDS[:RATE], chirp:HZ0:HZ1:SECONDS or tune:SECONDS";
        return false;
    }
    // The unsplit text is passed on, so a path may contain colons.
    return ReadWav(source.c_str(), out, error);
}

} // namespace gsb
