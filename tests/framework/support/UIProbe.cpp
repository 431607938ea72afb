/*
 * Overrides in both types append to one function-static log, which a test empties through TakeLog
 * between its steps. SetUp has to run before LoadSystem, because it creates the string table and
 * registers the types that a screen file names. LoadSystem leaves its result in system, and
 * TearDown destroys that before the string table, since destroyed objects give their strings back
 * to it.
 */
#include "framework/support/UIProbe.h"

#include "engine/core/System_GC.h"
#include "framework/support/Pads.h"
#include "support/TestPlatform.h"

namespace {
void Log(const UIObject* obj, const std::string& what) { UIProbe_Log().push_back(UIProbe_Name(obj) + ":" + what); }
} // namespace

std::vector<std::string>& UIProbe_Log() {
    static std::vector<std::string> log;
    return log;
}

std::string UIProbe_Name(const UIObject* obj) { return obj && obj->id ? obj->id : "?"; }

UI_DEFINE_DESCRIPTOR(UIProbe, "UIProbe", nullptr);

void UIProbe::Init() {
    UIObject::Init();
    lastArgument = -1;
}

bool UIProbe::LoadLine(UIDataLine* line) {
    bool taken = UIObject::LoadLine(line);
    // The base reads the line first, so an id line is already logged under the new name:
    // "first:line id", not "?:line id".
    Log(this, std::string("line ") + (line->GetFieldName() ? line->GetFieldName() : "") + (pParent ? "+parent" : ""));
    return taken;
}

void UIProbe::LoadDone() { Log(this, pParent ? "done+parent" : "done"); }
void UIProbe::Update() { Log(this, "update"); }
void UIProbe::Draw(const RenderContext& ctx) {
    lastContext = ctx;
    // Only the copy takes on the object's own attributes; the caller's context stays as it was.
    lastContext.AddState(attributes);
    Log(this, "draw");
}
void UIProbe::Resolve() { Log(this, "resolve"); }
int UIProbe::Message(UIMessage* msg) {
    lastArgument = msg->argument;
    Log(this, "msg " + std::to_string(msg->id));
    return UIObject::Message(msg);
}

UI_DEFINE_DESCRIPTOR(UIProbeScreen, "UIProbeScreen", &UIScreen::descriptor);

void UIProbeScreen::Init() {
    UIScreen::Init();
    bDelayExit = 0;
}

bool UIProbeScreen::LoadLine(UIDataLine* line) {
    int v;
    if (line->LoadFlag("bDelayExit", &v)) {
        bDelayExit = v ? 1 : 0;
        return true;
    }
    return UIScreen::LoadLine(line);
}

void UIProbeScreen::Update() {
    Log(this, "update");
    UIScreen::Update();
}

void UIProbeScreen::Draw(const RenderContext& ctx) {
    Log(this, "draw");
    UIScreen::Draw(ctx);
}

void UIProbeScreen::OnEnter() {
    Log(this, "enter");
    UIScreen::OnEnter();
}

void UIProbeScreen::OnExit() {
    Log(this, "exit");
    // With the flag set the exit event is sent, but the base OnExit waits until FinishExit calls
    // it.
    if (bDelayExit) {
        events[EVENT_EXIT].Send();
        return;
    }
    UIScreen::OnExit();
}

void UITest::SetUp() {
    TestPlatform_Start();
    Pads_Start();
    gUpdateTimeDelta = 1.0f / 60.0f;
    UIDisc_Clear();
    UIObject_MenuStringsInit(32 * 1024);
    UISystem_RegisterTypes();
    UIObjectDescriptor::Register(&UIProbe::descriptor);
    UIObjectDescriptor::Register(&UIProbeScreen::descriptor);
    UIProbe_Log().clear();
}

void UITest::TearDown() {
    if (system) {
        system->Destroy();
        system = nullptr;
    }
    UIDisc_Clear();
    UIObject_MenuStringsDeinit();
    UIProbe_Log().clear();
}

UISystem* UITest::LoadSystem(const std::string& name, const std::string& text, const char* mask) {
    UIDisc_Serve(name, text);
    UISystem* s = (UISystem*)UISystem::descriptor.CreateInstance();
    if (!s->Load(name.c_str(), mask)) {
        ADD_FAILURE() << name << " did not load";
        // system is not set yet, so TearDown would not destroy this one.
        s->Destroy();
        return nullptr;
    }
    s->Resolve();
    s->LoadResources();
    system = s;
    return s;
}

std::vector<std::string> UITest::TakeLog() {
    std::vector<std::string> out;
    // The swap leaves the log empty, so the next call returns only newer entries.
    out.swap(UIProbe_Log());
    return out;
}
