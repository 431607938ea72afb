// Fuzzes the command prop and its text object with a compiled section:
// every line (and sub-line) goes to a command prop's LoadLine (its own
// keys, then QEProp's) and to a lone text object, then the prop is switched
// on and off and run for a while under and outside the message box. Inputs
// whose first byte is '#' are compiled as ini text first. The text's state
// stays one of its four, its alpha within 0..1, and pCurrent never
// outlives its prop.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "framework/ui/UIObject.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/ControlCommandProp.h"

namespace {

bool gBoxOpen = false;

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

void CheckText(const ControlTextObject& t) {
    Check(t.state >= 0 && t.state <= 3);
    const float a = t.attributes.colour.w;
    Check(!(a > 1.0f + 1e-4f) && !(a < -1e-4f) && a == a);
}

void Run(ControlCommandProp* props, int frames) {
    for (int i = 0; i < frames; i++) {
        gBoxOpen = (i / 7) % 3 == 1;
        for (int p = 0; p < 2; p++) {
            props[p].Update();
            props[p].Draw();
            CheckText(props[p].text);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool bStarted = false;
    static View view;
    if (!bStarted) {
        Fuzz_StartDisc({}, nullptr);
        UIObject_MenuStringsInit(16 * 1024);
        view.Init();
        view.Use();
        gHudServices.ControlTextBoxIsActive = [] { return gBoxOpen; };
        gUpdateTimeDelta = 0.1f;
        bStarted = true;
    }
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!Fuzz_LoadIni(data, size, "command.ini", &aligned, &ini)) {
        return 0;
    }
    ControlCommandProp* props = new ControlCommandProp[2]();
    ControlTextObject* lone = new ControlTextObject();
    for (int p = 0; p < 2; p++) {
        props[p].Init();
    }
    lone->Init();
    for (QEIniLine* l = ini.GetFirstLine(); l; l = ini.GetNextLine(l)) {
        props[0].LoadLine(l);
        lone->LoadPropLine(l);
        for (QEIniLine* sub = ini.GetSubLine(l); sub; sub = ini.GetNextLine(sub)) {
            props[1].LoadLine(sub);
            lone->LoadPropLine(sub);
        }
    }
    for (int p = 0; p < 2; p++) {
        props[p].LoadDone();
    }
    QEMessage on = {ControlCommandProp::MSG_FUNCTION_ON};
    QEMessage off = {ControlCommandProp::MSG_FUNCTION_OFF};
    props[0].Message(&on);
    Run(props, 5);
    props[0].Message(&off);
    props[1].Message(&on);
    Run(props, 40);
    props[1].Message(&off);
    Run(props, 20);
    for (int p = 0; p < 2; p++) {
        props[p].Deinit();
        Check(ControlCommandProp::pCurrent != &props[p]);
    }
    lone->SetState(ControlTextObject::STATE_FADING_IN);
    for (int i = 0; i < 30; i++) {
        lone->Update();
        CheckText(*lone);
    }
    lone->Deinit();
    delete lone;
    delete[] props;
    ini.Deinit();
    return 0;
}
