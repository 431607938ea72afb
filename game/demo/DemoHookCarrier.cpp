/*
 * Steps through waiting, lifting, carrying and done. Update counts the delay and calls Search,
 * which picks the prop to lift; from then on Carry moves the hook matrix each frame and tells the
 * prop where it is, until the drop ends the run.
 */
#include "game/demo/DemoHookCarrier.h"

#include <cmath>

#include "engine/core/System_GC.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/craft/rescue/HookMessages.h"
#include "game/flow/level/PropCreation.h"
#include "platform/os.h"

void DemoHookCarrier::Init() {
    QEProp::Init();
    placement.SetIdentity();
    hook.SetIdentity();
    pLocalToWorld = &placement;
    dropPos = throwVelocity = QEVector(0.0f, 0.0f, 0.0f);
    startDelay = 2.0f;
    liftHeight = 300.0f;
    speed = 250.0f;
    timer = 0.0f;
    phase = PHASE_WAIT;
    pCarried = nullptr;
}

bool DemoHookCarrier::LoadLine(QEIniLine* line) {
    return line->LoadVector3("dropPos", &dropPos) || line->LoadVector3("throwVelocity", &throwVelocity) ||
           line->LoadFloat("startDelay", &startDelay) || line->LoadFloat("liftHeight", &liftHeight) ||
           line->LoadFloat("speed", &speed) || QEProp::LoadLine(line);
}

void DemoHookCarrier::LoadDone() {
    QEProp::LoadDone();
    placement = loadInfo.matrix;
}

void DemoHookCarrier::Reset() {
    QEProp::Reset();
    // Only here does the hook get the placement, so Reset must come after LoadDone and before the
    // search, which would otherwise be made round the origin.
    hook = placement;
    timer = 0.0f;
    phase = PHASE_WAIT;
    pCarried = nullptr;
}

void DemoHookCarrier::Search() {
    QESceneManager* scene = QESceneManager::GetInstance();
    if (!scene) {
        phase = PHASE_DONE;
        return;
    }
    HookTargetRequestMsg request;
    request.hookPos = *hook.Translation3();
    request.bWantAttach = 1;
    QEVector3 at = request.hookPos;
    scene->SendMessage(&request, 0xFFFFFFFFu, true, &at, kReach, true);
    // Read straight back, so the answering props must fill in the request before SendMessage
    // returns.
    pCarried = request.pBest;
    if (!pCarried) {
        OSReport("demo hook carrier: nothing to lift within %g\n", (double)kReach);
        phase = PHASE_DONE;
        return;
    }
    phase = PHASE_LIFT;
}

void DemoHookCarrier::Carry() {
    const float dt = gUpdateTimeDelta;
    QEVector3 at = *hook.Translation3();
    if (phase == PHASE_LIFT) {
        at.y += speed * dt;
        // The rise is not clamped: with steps of 25, a liftHeight of 310 ends at 325, and the prop
        // travels at that height.
        if (at.y >= placement.Translation3()->y + liftHeight) {
            phase = PHASE_CARRY;
        }
    } else {
        QEVector3 to = dropPos;
        // The goal takes the hook's height, so the way is level and the y of dropPos has no
        // effect.
        to.y = at.y;
        QEVector3 d = to - at;
        const float len = sqrtf(d.x * d.x + d.z * d.z);
        const float step = speed * dt;
        // Within one step the hook lands exactly on the goal; this also keeps a length of 0 out of
        // the division below.
        if (len <= step) {
            at = to;
            phase = PHASE_DONE;
        } else {
            at = at + d * (step / len);
        }
    }
    hook.SetTranslation(at);
    PickUpMessage lift;
    lift.pHook = &hook;
    lift.hangOffset = kHangOffset;
    pCarried->Message(&lift);
    if (phase == PHASE_DONE) {
        // The zone message goes first because the drop asks for a zone. Both follow the last lift
        // message, sent from the final position in the same frame.
        pCarried->SimpleMessage(MSG_HOOK_ZONE_ENTER);
        PutDownMessage drop;
        drop.release = throwVelocity;
        drop.bZoneRequired = 1;
        pCarried->Message(&drop);
    }
}

void DemoHookCarrier::Update() {
    QEProp::Update();
    switch (phase) {
    case PHASE_WAIT:
        timer += gUpdateTimeDelta;
        if (timer >= startDelay) {
            Search();
        }
        break;
    case PHASE_LIFT:
    // Search enters PHASE_LIFT only with a target found, so pCarried is set in both phases.
    case PHASE_CARRY: Carry(); break;
    default: break;
    }
}

QEProp* DemoHookCarrier_Create(QEPropDescriptor* descriptor) {
    return PropCreatorHelper<DemoHookCarrier>::Create(descriptor);
}
