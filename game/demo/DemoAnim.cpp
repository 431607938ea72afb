/*
 * Plays a demo arm: three loops of one animation, then a blend into a resting one. Start builds
 * the script and its event callbacks, Update advances it and makes the switch, and Stop releases
 * what Start made, even halfway. The getters answer null while no script exists.
 */
#include "game/demo/DemoAnim.h"

#include "engine/core/QEHeap.h"
#include "engine/render/Animation.h"
#include "engine/render/Model.h"
#include "engine/render/QEAnimScript.h"
#include "platform/os.h"

namespace {

QEAnimScript* gpScript = nullptr;
Animation* gpBareAnimation = nullptr; // only when the script has no model
int gReported = 0;
bool gbResting = false;

const int kReportedEvents = 6;
const int kWavesBeforeRest = 3;

void Report(QEAnimScript* script, void* name) {
    // Limits the log to the first six events after a start.
    if (gReported < kReportedEvents) {
        gReported++;
        OSReport("demo arm: %s at frame %d\n", (const char*)name, script->GetCurrentFrame());
    }
}

} // namespace

bool DemoAnim_Start() {
    gReported = 0;
    gbResting = false;
    gpScript = QEAnimScript::Create("DemoArm", 1);
    if (!gpScript) {
        // Without a script from Create, one is built by hand and given a skeleton of its own,
        // which Stop must then destroy as well.
        gpScript = QE_NEW QEAnimScript;
        gpScript->Init("DemoArm", nullptr);
        if (!gpScript->GetName()) {
            OSReport("demo arm: no script DemoArm\n");
            DemoAnim_Stop();
            return false;
        }
        gpBareAnimation = Animation::Create(gpScript->GetAnimName(), 1);
        if (!gpBareAnimation) {
            OSReport("demo arm: no skeleton %s\n", gpScript->GetAnimName());
            DemoAnim_Stop();
            return false;
        }
        gpScript->SetAnimation(gpBareAnimation);
    }
    // Static because the strings and their pointers are handed out as callback data; the null
    // entry ends the loop below.
    static const char* kEvents[] = {"wave_left", "wave_right", "rest_low", nullptr};
    gpScript->InitEvents(kEvents);
    for (int i = 0; kEvents[i]; i++) {
        gpScript->AddEventCallback(kEvents[i], Report, (void*)kEvents[i]);
    }
    gpScript->SetAnim(gpScript->GetAnim("wave"), 1.0f, 0.0f, 0);
    return true;
}

void DemoAnim_Update() {
    if (!gpScript) {
        return;
    }
    // The flag lets the switch happen once; without it every later Update would restart the rest.
    if (!gbResting && gpScript->loopCount >= kWavesBeforeRest) {
        gbResting = true;
        gpScript->SetAnim(gpScript->GetAnim("rest"), 1.0f, 0.5f, QEAnimScript::TWEEN_FROM_PREVIOUS);
    }
    gpScript->Animate(gpScript->pAnimation, -1);
}

void DemoAnim_Stop() {
    if (gpScript) {
        // The script goes before the bare animation it was given.
        gpScript->Destroy();
        gpScript = nullptr;
    }
    if (gpBareAnimation) {
        gpBareAnimation->Destroy();
        gpBareAnimation = nullptr;
    }
}

Model* DemoAnim_GetModel() { return gpScript ? gpScript->GetModel() : nullptr; }
Animation* DemoAnim_GetAnimation() { return gpScript ? gpScript->pAnimation : nullptr; }
QEAnimScript* DemoAnim_GetScript() { return gpScript; }
