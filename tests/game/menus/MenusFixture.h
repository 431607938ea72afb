// What the front end's tests share: a disc of their own with translation
// files, the controls and pads started, screen files served from memory,
// a fixed frame time, the menu sounds recorded through the UI sound hook,
// and a frame step that runs the pads, the controls and a game-state entry
// as the game's frame does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DiscFixture.h"
#include "engine/core/System_GC.h"
#include "framework/ui/UIElements.h"
#include "framework/support/UIDisc.h"

struct PadState;

class MenusTest : public DiscFixture {
public:
    static std::vector<int>& Sounds();

protected:
    void SetUp() override;
    void TearDown() override;

    // The translation files of these languages on the disc (each with its
    // own text at index 0), read by the translation module.
    void WriteTranslations(const std::vector<int>& languages);
    // One frame: the pads as given (port 0 at rest unless named), the
    // controls, then update.
    void Frame(void (*update)(), int port = -1, const PadState* state = nullptr);
    void Frames(void (*update)(), int count);
    // The front end entered as the front-end loading step enters it.
    void EnterFrontEnd(int loadingState);
    // The front end's system's screen stack by id, bottom first.
    std::vector<std::string> Stack() const;
    UIObject* FindInFrontEnd(const char* screen, const char* child = nullptr) const;

    float savedDt = 0.0f;
    int savedDisplayMode = 0;
    bool bFrontEnd = false;
    bool bLanguage = false;
    int archives = 0;
};

// The test screen file of the front end: every screen id the code names,
// the logos, the eyes, the main menu's buttons ("NewGame", "Options"),
// "o_default" with the dots and a backdrop.
extern const char kTestFrontEndUi[];
