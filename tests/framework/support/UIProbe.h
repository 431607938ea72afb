// Test types for the UI system: a probe object and a probe screen that
// write what happens to them into one log ("<id>:<what>"), so tests see
// load order, messages, updates, draws and transitions in sequence. The
// fixture makes a string table current, registers the framework's types
// and these two, and serves screen files from memory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ui/UIElements.h"
#include "framework/support/UIDisc.h"

std::vector<std::string>& UIProbe_Log();

// "UIProbe": logs LoadLine (with "+parent" when it already has one),
// LoadDone, Update, Draw, Resolve and every message id it receives.
class UIProbe : public UIObject {
public:
    UI_DECLARE_DESCRIPTOR();
    void Init() override;
    bool LoadLine(UIDataLine* line) override;
    void LoadDone() override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    void LoadResources() override {}
    void FreeResources() override {}
    void Resolve() override;
    int Message(UIMessage* msg) override;

    RenderContext lastContext;
    intptr_t lastArgument;
};

// "UIProbeScreen": logs enter, exit, update and draw; with "bDelayExit"
// set it reports its exit only when the test calls FinishExit.
class UIProbeScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();
    void Init() override;
    bool LoadLine(UIDataLine* line) override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    void OnEnter() override;
    void OnExit() override;
    void FinishExit() { UIScreen::OnExit(); }

    u8 bDelayExit;
};

// The object's id, or "?" without one.
std::string UIProbe_Name(const UIObject* obj);

class UITest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Serves the text as "<name>" and loads it into a new system (Init,
    // Load, Resolve, LoadResources); null (and a failure) when it does
    // not load.
    UISystem* LoadSystem(const std::string& name, const std::string& text, const char* mask = nullptr);
    std::vector<std::string> TakeLog();

    UISystem* system = nullptr;
};
