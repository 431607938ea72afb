// The command props and their text: the fades and the stay, a second prop
// hiding the first at once, a stay of 0, "FunctionOff" refused during the
// fade-in, the wide-screen placement, the message box freezing them (and
// its opening hiding the current text), the ini keys, and pCurrent let go
// only by its own prop.
#include "game/hud/ControlCommandProp.h"

#include "HudFixture.h"
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/files/QEIni.h"
#include "tools/ini/IniCompiler.h"
#include "game/flow/services/GameServices.h"

namespace {

// What the stubbed message box query answers. SetUp clears it, so a test starts with the box
// closed.
bool gBoxOpen = false;

// Two props stand ready so that one can displace the other. The prop services are saved before
// ControlCommandProp_InstallServices changes them, and the wide-screen mode is put back because it
// is global.
class CommandProps : public HudUITest {
protected:
    void SetUp() override {
        HudUITest::SetUp();
        saved = gHudServices;
        gBoxOpen = false;
        gHudServices.ControlTextBoxIsActive = [] { return gBoxOpen; };
        savedProps = gPropServices;
        ControlCommandProp_InstallServices();
        bWide = System_IsWideScreenEnabled();
        for (ControlCommandProp& p : props) {
            p.Init();
        }
    }
    void TearDown() override {
        // Deinit makes a prop let go of pCurrent if it holds it. The props are members of the
        // fixture, so the pointer must not outlive them.
        for (ControlCommandProp& p : props) {
            p.Deinit();
        }
        System_EnableWideScreenMode(bWide);
        gHudServices = saved;
        gPropServices = savedProps;
        HudUITest::TearDown();
    }
    static void Send(ControlCommandProp& p, int id) {
        QEMessage m = {id};
        p.Message(&m);
    }
    // Updates until the text's state changes (or n frames).
    static int UpdateUntilChange(ControlCommandProp& p, int n = 1000) {
        // The state is read once at the start, so leaving it for any other state ends the loop. If
        // it never changes, the result is n, which fails the caller's check.
        const int s = p.text.GetState();
        int frames = 0;
        while (p.text.GetState() == s && frames < n) {
            p.Update();
            frames++;
        }
        return frames;
    }
    ControlCommandProp props[2]{}; // as the creation table leaves them: no descriptor
    HudServices saved = {};
    PropServices savedProps = {};
    bool bWide = false;
};

} // namespace

TEST_F(CommandProps, ATextFadesInStaysAndFadesOutAndItsPropFollows) {
    ControlCommandProp& p = props[0];
    EXPECT_EQ(p.text.stayOnTime, 3.0f);
    EXPECT_EQ(p.text.attributes.position.x, 64.0f);
    EXPECT_EQ(p.text.attributes.position.y, 422.0f);
    EXPECT_STREQ(p.text.fontName, "font_wizbang");
    EXPECT_TRUE(p.flags & QEPROP_DRAW_VERY_LAST);
    Send(p, ControlCommandProp::MSG_FUNCTION_ON);
    // The state changes within the message itself; no update is needed for it.
    EXPECT_EQ(p.text.GetState(), ControlTextObject::STATE_FADING_IN);
    EXPECT_EQ(ControlCommandProp::pCurrent, &p);
    EXPECT_FALSE(p.IsDisabled());
    // "FunctionOff" during the fade-in is refused: 1 to 2 is no step.
    Send(p, ControlCommandProp::MSG_FUNCTION_OFF);
    EXPECT_EQ(p.text.GetState(), ControlTextObject::STATE_FADING_IN);
    // A frame is 0.1 s here, so the alpha gains 0.2 a frame and is full after five. The stay of
    // three seconds is then 30 frames.
    EXPECT_NEAR(UpdateUntilChange(p), 5, 1) << "half a second at 2 a second";
    EXPECT_EQ(p.text.GetState(), ControlTextObject::STATE_SHOWN);
    EXPECT_EQ(p.text.attributes.colour.w, 1.0f);
    EXPECT_NEAR(UpdateUntilChange(p), 30, 1) << "three seconds";
    EXPECT_EQ(p.text.GetState(), ControlTextObject::STATE_FADING_OUT);
    EXPECT_NEAR(UpdateUntilChange(p), 5, 1);
    EXPECT_EQ(p.text.GetState(), ControlTextObject::STATE_HIDDEN);
    // The prop lets go of pCurrent itself when its fade ends, so nothing goes on drawing a text
    // that is finished.
    EXPECT_EQ(ControlCommandProp::pCurrent, nullptr);
    EXPECT_TRUE(p.IsDisabled()) << "a finished fade-out disables the prop";

    // Switched off while shown (message 117 as "FunctionOff").
    Send(p, ControlCommandProp::MSG_FUNCTION_ON);
    UpdateUntilChange(p);
    // In spite of its name, this message starts the ordinary fade-out and does not hide the text
    // at once.
    Send(p, ControlCommandProp::MSG_HIDE);
    EXPECT_EQ(p.text.GetState(), ControlTextObject::STATE_FADING_OUT);
}

TEST_F(CommandProps, ASecondPropHidesTheFirstAtOnceAndAStayOfNoneFadesOutNext) {
    Send(props[0], ControlCommandProp::MSG_FUNCTION_ON);
    // The first text is brought to full strength, so the drop to 0 below is a real jump and not
    // the rest of a fade.
    UpdateUntilChange(props[0]);
    props[1].text.stayOnTime = 0.0f;
    // The first prop gets no update between this message and the checks, so it must be hidden from
    // within the second one's start.
    Send(props[1], ControlCommandProp::MSG_FUNCTION_ON);
    EXPECT_EQ(props[0].text.GetState(), ControlTextObject::STATE_HIDDEN);
    EXPECT_EQ(props[0].text.attributes.colour.w, 0.0f);
    EXPECT_TRUE(props[0].IsDisabled());
    EXPECT_EQ(ControlCommandProp::pCurrent, &props[1]);
    UpdateUntilChange(props[1]);
    ASSERT_EQ(props[1].text.GetState(), ControlTextObject::STATE_SHOWN);
    // A stay of 0 still passes through the shown state, and the next update leaves it. Without
    // that step the fade-out could not start, because it is refused from the fade-in.
    props[1].Update();
    EXPECT_EQ(props[1].text.GetState(), ControlTextObject::STATE_FADING_OUT);

    // The first going away leaves the current one alone.
    props[0].Deinit();
    EXPECT_EQ(ControlCommandProp::pCurrent, &props[1]);
    // TearDown deinitialises both props, so this one is set up again first.
    props[0].Init();
}

TEST_F(CommandProps, TheMessageBoxFreezesTheTextAndItsOpeningHidesIt) {
    ControlCommandProp& p = props[0];
    Send(p, ControlCommandProp::MSG_FUNCTION_ON);
    // One update leaves the alpha part of the way up, so that both standing still and going on
    // again can be seen.
    p.Update();
    const float alpha = p.text.attributes.colour.w;
    gBoxOpen = true;
    // Twenty frames are 2 s, four times what the fade-in needs, so a text that was not frozen
    // would have reached full strength.
    for (int i = 0; i < 20; i++) {
        p.Update();
    }
    EXPECT_EQ(p.text.attributes.colour.w, alpha) << "no advance under the box";
    gBoxOpen = false;
    p.Update();
    EXPECT_GT(p.text.attributes.colour.w, alpha) << "and it goes on afterwards";
    // This hides a text even in the middle of its fade-in, where "FunctionOff" would be refused.
    ControlCommandProp_HideCurrent();
    EXPECT_EQ(p.text.GetState(), ControlTextObject::STATE_HIDDEN);
}

TEST_F(CommandProps, OnAWideScreenTheTextMovesLeftAndWidens) {
    StartDrawing();
    ControlTextObject& t = props[0].text;
    Send(props[0], ControlCommandProp::MSG_FUNCTION_ON);
    System_EnableWideScreenMode(true);
    // The placement is worked out at each draw from the mode then in force, so switching the mode
    // needs no new Init and works in both directions.
    t.Draw();
    EXPECT_EQ(t.attributes.position.x, -44.0f);
    EXPECT_FLOAT_EQ(t.attributes.width, 558.08f);
    System_EnableWideScreenMode(false);
    t.Draw();
    EXPECT_EQ(t.attributes.position.x, 64.0f);
    EXPECT_FLOAT_EQ(t.attributes.width, 332.8f);
    EXPECT_TRUE(View::GetCurrent()->bOrtho) << "the view's mode restored";
}

TEST_F(CommandProps, FlowsDrawEntryReachesTheCurrentProp) {
    StartDrawing();
    ControlCommandProp& p = props[0];
    // The entry is there because SetUp installed the services; calling it empty would end the test
    // run.
    ASSERT_TRUE(gPropServices.ControlCommandDraw);
    gPropServices.ControlCommandDraw(); // none current: nothing
    Send(p, ControlCommandProp::MSG_FUNCTION_ON);
    // The counter moves on first, so drawnFrame can match it only if this very call drew the prop.
    gFrameCounter++;
    gPropServices.ControlCommandDraw();
    EXPECT_EQ(p.drawnFrame, gFrameCounter);
}

TEST_F(CommandProps, TheIniKeysSetTheStringAndTheStay) {
    std::vector<u8> image;
    std::string error;
    ASSERT_TRUE(Ini_Compile("stringID = 42\nstayOnTime = 1.5\nID = 7\nother = 1\n", "t", &image, &error)) << error;
    // The image is copied into 32-bit words to give it their alignment. The size is rounded up and
    // one zero word is added: 10 bytes take 3 + 1 words.
    std::vector<u32> words((image.size() + 3) / 4 + 1, 0);
    memcpy(words.data(), image.data(), image.size());
    QEIni ini;
    ASSERT_TRUE(ini.InitFromImage("t", words.data(), (int)image.size(), 0, nullptr));
    int used = 0;
    for (QEIniLine* line = ini.GetFirstLine(); line; line = ini.GetNextLine(line)) {
        // LoadLine returns whether it knew the key, so three of the four lines count and "other"
        // is left alone.
        used += props[0].LoadLine(line) ? 1 : 0;
    }
    ini.Deinit();
    EXPECT_EQ(used, 3);
    EXPECT_EQ(props[0].text.stringId, 42);
    // Loading stores only the number; the text pointer is still null afterwards.
    EXPECT_EQ(props[0].text.text, nullptr);
    EXPECT_EQ(props[0].text.stayOnTime, 1.5f);
    EXPECT_EQ(props[0].id, 7);
}
