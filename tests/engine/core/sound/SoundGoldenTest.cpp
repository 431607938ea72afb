// One 2D and one 3D sound from a fixed script, mixed and compared with the
// reference tests/golden/sound_2d_3d.wav (32 kHz stereo). QE_UPDATE_GOLDEN=1
// rewrites the reference instead (listen to it before keeping it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/math/QEMatrix.h"
#include "support/Golden.h"
#include "engine/core/sound/SoundFixture.h"
#include "tools/gsb/GsbWriter.h"
#include "tools/gsb/Synth.h"

namespace {


// Mixes a fixed two-sound scene one audio frame at a time, gathers the output through a capture
// callback and compares it sample by sample with a stored WAV. The callback appends interleaved
// left and right samples to a vector owned by the test, so the capture is taken off again before
// the vector is examined. In update mode the mix replaces the reference and the comparison is
// skipped. A mismatch leaves the new mix on disk to be listened to.
void Collect(const s16* stereo, int pairs, void* user) {
    std::vector<s16>* out = (std::vector<s16>*)user;
    out->insert(out->end(), stereo, stereo + 2 * pairs);
}

gsb::Pcm Stereo(const std::vector<s16>& samples) {
    gsb::Pcm pcm;
    pcm.rate = 32000;
    pcm.channels = 2;
    pcm.samples.assign(samples.begin(), samples.end());
    return pcm;
}

class SoundGolden : public soundtest::SoundTest {};

TEST_F(SoundGolden, TwoDAndThreeDSoundsMixAsTheReference) {
    gsb::Pcm beep, hum;
    std::string error;
    ASSERT_TRUE(gsb::MakeSource("tone:660:0.3", &beep, &error)) << error;
    ASSERT_TRUE(gsb::MakeSource("tone:220:0.25:22050", &hum, &error)) << error;
    gsb::Sound a;
    a.name = "beep";
    a.format = gsb::FORMAT_ADPCM;
    a.pcm = beep.samples;
    gsb::Sound b;
    b.name = "hum";
    b.format = gsb::FORMAT_PCM16;
    // Must match the rate in the tone's description, or the hum would play at another pitch.
    b.rate = 22050;
    b.bLoop = true;
    b.pcm = hum.samples;
    AddFile("golden.gsb", gsb::Write({a, b}, true));
    ASSERT_EQ(Sound_LoadBank("golden", false, -1), 1);

    std::vector<s16> mixed;
    // Installed before the first sound starts, so the capture holds the mix from its first frame.
    AITest_SetCapture(Collect, &mixed);
    Matrix listener;
    listener.SetIdentity();
    Sound_SetListener(&listener);
    ASSERT_NE(Sound_PlayV(Sound_GetID("beep"), 255, 90), 0);
    QEVector3 pos = QEVector(400.0f, 0.0f, 800.0f);
    int h3 = Sound_Play3d(Sound_GetID("hum"), 220, &pos, 3000.0f, 200.0f);
    ASSERT_NE(h3, 0);
    for (int frame = 0; frame < 120; frame++) {
        // Twelve moves, at frames 0 to 110, carry the hum from x = 400 on the right to x = -400 on
        // the left while z grows from 800 to 1900.
        if (frame % 10 == 0) {
            pos.x = 400.0f - frame * (800.0f / 110.0f);
            pos.z = 800.0f + frame * 10.0f;
            Sound_Update3d(h3, -1, &pos);
        }
        if (frame == 60) {
            Sound_SetPitch3d(h3, 1.5f);
        }
        AITest_RunFrames(1);
        // The module is updated on every third audio frame, which makes 40 updates in the run.
        if (frame % 3 == 0) {
            Sound_Update();
        }
    }
    AITest_SetCapture(nullptr, nullptr);
    // Each frame gives AI_FRAME_SAMPLES pairs, two values a pair; an exact match shows that no
    // frame was missed or doubled.
    ASSERT_EQ(mixed.size(), 120u * AI_FRAME_SAMPLES * 2);

    std::string path = Golden_Path("sound_2d_3d.wav");
    if (Golden_Update()) {
        ASSERT_TRUE(gsb::WriteWav(path.c_str(), Stereo(mixed))) << path;
        printf("rewrote %s\n", path.c_str());
        return;
    }
    gsb::Pcm golden;
    ASSERT_TRUE(gsb::ReadWav(path.c_str(), &golden, &error)) << error << "; QE_UPDATE_GOLDEN=1 writes it";
    // Samples are compared by index only when the lengths agree, since a shorter reference would
    // be read past its end. The energy sums are taken either way.
    const bool bSameLength = golden.samples.size() == mixed.size();
    EXPECT_TRUE(bSameLength) << golden.samples.size() << " samples in " << path << ", " << mixed.size() << " mixed";
    // The laws use the maths library (pow, sin): allow a step of rounding.
    size_t differ = 0;
    int worst = 0;
    double energyL = 0, energyR = 0;
    for (size_t i = 0; i < mixed.size(); i++) {
        if (bSameLength) {
            int d = std::abs(golden.samples[i] - mixed[i]);
            worst = d > worst ? d : worst;
            // Differences of 1 or 2 pass and 3 counts, while the largest difference is recorded
            // even when it is within the limit.
            differ += d > 2;
        }
        (i & 1 ? energyR : energyL) += (double)mixed[i] * mixed[i];
    }
    // Not silence, and the 2D sound leans left.
    EXPECT_GT(energyL, 1e9);
    // Follows from the beep's side volumes, 255 left and 90 right.
    EXPECT_GT(energyL, energyR);
    if (bSameLength && !differ) {
        // Clears a mix saved by an earlier failing run, so that it is not mistaken for a current
        // one.
        Golden_RemoveActual("sound_2d_3d.wav");
        return;
    }
    std::string actual = Golden_WriteActual(
        "sound_2d_3d.wav", [&](const std::string& to) { return gsb::WriteWav(to.c_str(), Stereo(mixed)); });
    ADD_FAILURE() << (bSameLength ? std::to_string(differ) + " samples differ from " + path + ", largest difference " +
                                        std::to_string(worst) + "; "
                                  : std::string())
                  << "this run's mix: " << actual;
}

} // namespace
