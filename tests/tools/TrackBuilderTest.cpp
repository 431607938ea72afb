// The track builder: what it writes reads back through the ini reader as the
// player's sections, one row per section, and what it refuses.
#include "tools/tq2/TrackBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/files/QEIni.h"
#include "tools/mcd/McdWriter.h"

namespace {

// The member order matters: words is built before ini and destroyed after it, and the destructor
// calls Deinit while the image buffer still exists.
struct Loaded {
    std::vector<uint32_t> words;
    QEIni ini;
    // Rounds the byte count up to whole words and adds one zero word after the image, so 10 bytes
    // give 3 + 1 = 4 words. The uint32_t storage also gives the image 4-byte alignment.
    explicit Loaded(const std::vector<uint8_t>& image) : words((image.size() + 3) / 4 + 1, 0) {
        memcpy(words.data(), image.data(), image.size());
        // EXPECT, not ASSERT: the fatal form returns from the function and cannot be used in a
        // constructor. A failed load is recorded and the test body still runs.
        EXPECT_TRUE(ini.InitFromImage("t", words.data(), (int)image.size(), 0, nullptr));
    }
    ~Loaded() { ini.Deinit(); }
    // GotoLine with a null key stops on the line in front of the section's rows, so the first row
    // is the one after it.
    QEIniLine* First(const char* section) { return ini.GetNextLine(ini.GotoLine(section, nullptr)); }
    // Looks only at the direct sub-lines of the line and returns the first match, or null. Deeper
    // levels are reached by chaining it with GetSubLine, as the path and bar checks do.
    QEIniLine* Key(QEIniLine* line, const char* key) {
        for (QEIniLine* sub = ini.GetSubLine(line); sub; sub = ini.GetNextLine(sub)) {
            if (sub->IsField(key)) return sub;
        }
        return nullptr;
    }
};

// Each builder call uses distinct values, so a row read from the wrong section or word shows up as
// a mismatch. ToolCamera is checked in the second image, the one CadImage makes.
TEST(TrackBuilderTest, EverySectionRoundTrips) {
    TrackBuilder t;
    t.version = 3;
    t.Envelope(0, 1, {{0, 0}, {0.5f, 0.2f}, {1, 1}});
    t.DynamicLine("Demo01_welcome.wav", 30, 60);
    t.Actor("Guide", "guide.BAD", {"PropID = 7"});
    t.CameraPath("orbit", 60, 45, 10, 20000, {{0, 300, -600, 0.25f}}, {{100, 50, 0}});
    t.CameraBar("MAX:close up", 60, 40, 1, 2);
    t.EventDef("Welcome = {you}", "fade", {"color = 0 0 0"});
    t.EventBar(4, "Welcome = {you}", 5, 10, 0, true);
    t.ToolCamera("close up", 100, 180);
    std::vector<uint8_t> image, cad;
    std::string error;
    // Fatal on failure, because everything below reads the images.
    ASSERT_TRUE(t.Image(&image, &error)) << error;
    ASSERT_TRUE(t.CadImage(&cad, &error)) << error;
    Loaded track(image), tools(cad);

    EXPECT_EQ(track.ini.GotoLine("GENERAL", "Version")->GetInt(0), 3);
    QEIniLine* e = track.First("ENVELOPE_TABLE");
    // Word 2 holds the number of points, and the pairs follow from word 3: words 3 and 4 are 0, 0
    // and word 5 is the 0.5 of the second point.
    EXPECT_EQ(e->GetInt(2), 3);
    EXPECT_FLOAT_EQ(e->GetFloat(5), 0.5f);
    QEIniLine* d = track.First("DYNAMIC_SFX");
    EXPECT_STREQ(d->GetFieldName(), "Demo01_welcome.wav");
    EXPECT_EQ(d->GetInt(0), 30);
    EXPECT_EQ(d->GetInt(1), 60);
    QEIniLine* header = track.First("ACTOR_DATA");
    QEIniLine* actor = track.ini.GetNextLine(header);
    ASSERT_NE(actor, nullptr) << "a header line, then the actor";
    EXPECT_STREQ(actor->GetString(0), "Guide");
    EXPECT_EQ(track.Key(actor, "PropID")->GetInt(0), 7);
    QEIniLine* p = track.First("CAMERA_NODES");
    EXPECT_STREQ(p->GetFieldName(), "orbit");
    EXPECT_FLOAT_EQ(track.Key(p, "FromFOV")->GetFloat(0), 60.0f);
    // An eye point has four values and the fourth, 0.25, is at index 3. A dst point has three.
    EXPECT_FLOAT_EQ(track.Key(p, "eye")->GetFloat(3), 0.25f);
    EXPECT_FLOAT_EQ(track.Key(p, "dst")->GetFloat(0), 100.0f);
    QEIniLine* c = track.First("CAMERA");
    // GetSubLine gives the first sub-line of the block, so this checks the order; Key would find
    // BarName at any position.
    EXPECT_TRUE(track.ini.GetSubLine(c)->IsField("BarName")) << "BarName first";
    EXPECT_STREQ(track.Key(c, "BarName")->GetString(0), "MAX:close up");
    EXPECT_EQ(track.Key(c, "freq")->GetInt(0), 2);
    QEIniLine* def = track.First("EVENT_DATA");
    EXPECT_STREQ(def->GetFieldName(), "Welcome = {you}");
    EXPECT_TRUE(track.ini.GetSubLine(def)->IsField("type"));
    // The first argument of EventBar picks the section: 4 becomes EVENT_4.
    QEIniLine* bar = track.First("EVENT_4");
    EXPECT_TRUE(track.ini.GetSubLine(bar)->IsField("BarName"));
    EXPECT_EQ(track.Key(bar, "breaker")->GetInt(0), 1);
    QEIniLine* tool = tools.First("Camera");
    EXPECT_STREQ(tool->GetFieldName(), "close up");
    EXPECT_EQ(tools.ini.GetSubLine(tool)->GetInt(1), 180);
}

// Covers the blocks nested inside an actor: each GetSubLine around a Key steps from a named line
// into the first row of its block.
TEST(TrackBuilderTest, ActorPathsBarsAwfsAndHiddenNamesRoundTrip) {
    TrackBuilder t;
    t.Actor("Guide", "guide.BAD");
    t.Path("Guide", "walk", {{1, 2, 3}, {4, 5, 6}}, {{0, 1, 0}}, true, false);
    t.Bar("Guide", "Voice", "Press <btn=jump>!", "hello", 10, 30);
    t.Bar("Guide", "Voice", "Bye", "bye", 40, 5, 2, true);
    t.Awfs("Guide", {0, 128, 255});
    t.Hidden("Guide", {"s_box", "cape"});
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(t.Image(&image, &error)) << error;
    Loaded track(image);
    QEIniLine* actor = track.ini.GetNextLine(track.First("ACTOR_DATA"));
    QEIniLine* walk = track.ini.GetSubLine(track.Key(actor, "Paths"));
    EXPECT_STREQ(walk->GetFieldName(), "walk");
    // Value 2 of the first pos row is the z of the first point, {1, 2, 3}.
    EXPECT_FLOAT_EQ(track.Key(walk, "pos")->GetFloat(2), 3.0f);
    EXPECT_EQ(track.Key(walk, "LVE")->GetInt(0), 1);
    QEIniLine* guide = track.First("ACTORS");
    EXPECT_STREQ(guide->GetFieldName(), "Guide");
    // The actor and the group name are joined by an underscore to name the row.
    QEIniLine* voice = track.Key(guide, "Guide_Voice");
    ASSERT_NE(voice, nullptr);
    QEIniLine* bar = track.ini.GetSubLine(track.Key(voice, "Bars"));
    // The text holds an '=' and must still come back as one field name, with the sound name as its
    // first value.
    EXPECT_STREQ(bar->GetFieldName(), "Press <btn=jump>!");
    EXPECT_STREQ(bar->GetString(0), "hello");
    EXPECT_EQ(track.Key(bar, "length")->GetInt(0), 30);
    EXPECT_EQ(track.Key(bar, "env"), nullptr) << "defaults are left out";
    // Both bars were added to the same actor and group, so they share one Bars block and the
    // second is the next line after the first.
    QEIniLine* bye = track.ini.GetNextLine(bar);
    EXPECT_EQ(track.Key(bye, "env")->GetInt(0), 2);
    EXPECT_EQ(track.Key(bye, "breaker")->GetInt(0), 1);
    // The amplitudes lie two levels below AWFS, hence the double step. All three share one line,
    // and 255 shows that values above 127 stay positive.
    QEIniLine* amplitudes = track.ini.GetSubLine(track.ini.GetSubLine(track.Key(guide, "AWFS")));
    EXPECT_EQ(amplitudes->wordCount, 3);
    EXPECT_EQ(amplitudes->GetInt(2), 255);
    EXPECT_STREQ(track.Key(guide, "HiddenSubObjs")->GetString(1), "cape");
}

// Each case gets a fresh builder, so one refusal cannot cause the next. The build calls report
// nothing themselves; the refusal is seen when Image returns false and sets a message, whose
// wording is not checked.
TEST(TrackBuilderTest, RefusesWhatThePlayerCannotTake) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*build)(TrackBuilder*);
    } cases[] = {
        {"a camera bar of 0 frames", [](TrackBuilder* t) { t->CameraBar("a", 0, 0); }},
        {"an event bar of 0 frames", [](TrackBuilder* t) { t->EventBar(0, "a", 0, 0); }},
        {"an event section past 31", [](TrackBuilder* t) { t->EventBar(32, "a", 0, 5); }},
        {"dialogue out of order",
         [](TrackBuilder* t) {
             // The start frames go from 30 back to 0, which is what makes this case out of order.
             t->DynamicLine("b", 30, 5);
             t->DynamicLine("a", 0, 5);
         }},
        {"a quote in a name", [](TrackBuilder* t) { t->CameraPath("a\"b", 60, 60, 1, 2, {}, {}); }},
    };
    for (const Case& c : cases) {
        TrackBuilder t;
        c.build(&t);
        std::vector<uint8_t> image;
        std::string error;
        EXPECT_FALSE(t.Image(&image, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// Key 1 looks from (81, 0, 0) to (81, 0, 100), straight along +Z, so its position and its view
// axis have exact expected values.
TEST(McdWriterTest, TextKeysBecomeLittleEndianKeys) {
    std::vector<McdKey> keys;
    std::string error;
    ASSERT_TRUE(Mcd_ParseText("// two keys\nkey 0  0 0 0  0 0 100  60 10 5000\nkey 1  81 0 0  81 0 100  30 10 5000\n",
                              "k.txt", &keys, &error))
        << error;
    const std::vector<uint8_t> b = Mcd_Write(keys);
    // 12 bytes, then 20, then 48 for each of the two keys: 128 in all.
    ASSERT_EQ(b.size(), 12u + 20u + 2 * 48u);
    EXPECT_EQ(memcmp(&b[12], "CAMD", 4), 0);
    EXPECT_EQ(b[12 + 16], 2) << "the key count, little-endian";
    // The keys start at 12 + 20 = 32, so the second one is at byte 80.
    const uint8_t* key1 = &b[32 + 48];
    EXPECT_EQ(key1[0], 1);
    float x;
    // Copied out because the byte pointer need not be aligned for a float. The comparison relies
    // on the host being little-endian like the file.
    memcpy(&x, key1 + 24, 4);
    EXPECT_FLOAT_EQ(x, 81.0f);
    // After 4 bytes come rows of three 16-bit values, 6 bytes each. Two rows take 12 bytes and the
    // z of the third is 4 further, at byte 20, low byte first.
    EXPECT_EQ((int16_t)(key1[4 + 12 + 4] | key1[4 + 12 + 5] << 8), 16384) << "Z row's z is 1 x 16384";
    // Three numbers stand where ten are needed. The message carries the file name passed in and a
    // line number counted from 1.
    EXPECT_FALSE(Mcd_ParseText("key 1 2 3\n", "k.txt", &keys, &error));
    EXPECT_EQ(error, "k.txt:1: expected key FRAME EX EY EZ TX TY TZ FOV NEAR FAR");
}

} // namespace
