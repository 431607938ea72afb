/*
 * Runs one animation script through "wave" until its loop count reaches three, then switches it
 * once to "rest". Start takes the script from QEAnimScript::Create or, failing that, builds one
 * around a bare animation, and hooks Report to the code events. Update steps the script, and Stop
 * tears down whatever Start had made, also when Start itself fails.
 */
#include "game/demo/DemoArmScript.h"

#include "engine/core/QEHeap.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "platform/os.h"

namespace {

const int kReportedEvents = 6;
const int kWavesBeforeRest = 3;

// The null ends Start's loop; the names before it must not outnumber the entries of events[],
// which is three.
const char* kEventNames[] = {"wave_left", "wave_right", "rest_low", nullptr};

} // namespace

void DemoArmScript::Report(QEAnimScript* script, void* data) {
    Event* event = (Event*)data;
    DemoArmScript* arm = event->pOwner;
    if (arm->reported < kReportedEvents) {
        arm->reported++;
        OSReport("demo arm: %s at frame %d\n", event->name, script->GetCurrentFrame());
    }
}

bool DemoArmScript::Start(const char* scriptName) {
    reported = 0;
    bResting = false;
    pScript = QEAnimScript::Create(scriptName, 1);
    if (!pScript) {
        pScript = QE_NEW QEAnimScript;
        pScript->Init(scriptName, nullptr);
        if (!pScript->GetName()) {
            OSReport("demo arm: no script %s\n", scriptName);
            Stop();
            return false;
        }
        pBareAnimation = Animation::Create(pScript->GetAnimName(), 1);
        if (!pBareAnimation) {
            OSReport("demo arm: no skeleton %s\n", pScript->GetAnimName());
            Stop();
            return false;
        }
        pScript->SetAnimation(pBareAnimation);
    }
    pScript->InitEvents(kEventNames);
    for (int i = 0; kEventNames[i]; i++) {
        events[i] = {this, kEventNames[i]};
        // Report gets this pointer back as its data, so the arm must stay at the same address
        // while the script can fire events.
        pScript->AddEventCallback(kEventNames[i], Report, &events[i]);
    }
    pScript->SetAnim(pScript->GetAnim("wave"), 1.0f, 0.0f, 0);
    return true;
}

void DemoArmScript::Update() {
    if (!pScript) {
        return;
    }
    if (!bResting && pScript->loopCount >= kWavesBeforeRest) {
        // Latched, so that later frames with a count still at three or more do not start the ease
        // again.
        bResting = true;
        pScript->SetAnim(pScript->GetAnim("rest"), 1.0f, 0.5f, QEAnimScript::TWEEN_FROM_PREVIOUS);
    }
    pScript->Animate(pScript->pAnimation, -1);
}

void DemoArmScript::Stop() {
    if (pScript) {
        // The script goes first, as it was handed the bare animation destroyed below.
        pScript->Destroy();
        pScript = nullptr;
    }
    if (pBareAnimation) {
        pBareAnimation->Destroy();
        pBareAnimation = nullptr;
    }
}

Model* DemoArmScript::GetModel() const { return pScript ? pScript->GetModel() : nullptr; }
Animation* DemoArmScript::GetAnimation() const { return pScript ? pScript->pAnimation : nullptr; }
