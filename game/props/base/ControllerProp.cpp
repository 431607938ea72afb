/*
 * Keeps an array of prop handles, sized once at load, and updates those props from its own Update.
 * Props enter through a RegisterMsg and leave through Unregister, and FLAG_CONTROLLED is set and
 * cleared along with that. The first registeredCount handles are the ones in use, kept without
 * gaps.
 */
#include "game/props/base/ControllerProp.h"

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "framework/PXProp.h"
#include "game/props/base/GameProp.h"

void ControllerPropDescriptor::LoadDone() {
    QEPropDescriptor::LoadDone();
    box.min = QEVector(-1.0f, -1.0f, -1.0f);
    box.size = QEVector(1.0f, 1.0f, 1.0f);
    pBoundingVolume = &box;
}

void ControllerProp::Init() {
    QEProp::Init();
    matrix.SetIdentity();
    propCount = 0;
    registeredCount = 0;
    pProps = nullptr;
}

bool ControllerProp::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line)) {
        return true;
    }
    if (line->IsField("PropCount")) {
        line->AsInt(0, &propCount);
        // A negative count would otherwise reach the array allocation in LoadDone.
        if (propCount < 0) {
            propCount = 0;
        }
        return true;
    }
    return false;
}

void ControllerProp::LoadDone() {
    matrix.SetIdentity();
    matrix.SetTranslation(loadInfo.pos);
    pLocalToWorld = &matrix;
    QEProp::LoadDone();
    // QE_NEW takes the current heap, or the general allocator without one.
    pProps = QEHeap_NewZeroedArray<PropHandle>(propCount);
}

void ControllerProp::Deinit() {
    for (int i = 0; i < registeredCount; i++) {
        // A handle can come back empty, so it is resolved anew at each use.
        if (QEProp* p = pProps[i].Get()) {
            p->flags &= ~(u32)GameProp::FLAG_CONTROLLED;
        }
    }
    ::operator delete((void*)pProps);
    pProps = nullptr;
    registeredCount = 0;
    QEProp::Deinit();
}

void ControllerProp::Update() {
    QEProp::Update();
    for (int i = 0; i < registeredCount; i++) {
        if (QEProp* p = pProps[i].Get()) {
            p->Update();
        }
    }
}

void ControllerProp::Message(QEMessage* message) {
    if (message && message->id == MSG_REGISTER) {
        RegisterMsg* m = static_cast<RegisterMsg*>(message);
        bool bHeld = false;
        for (int i = 0; i < registeredCount && !bHeld; i++) {
            // A prop already held still gets the pStoredBy answer below, so a repeat registration
            // looks like success to its sender.
            bHeld = pProps[i].Holds(m->pProp);
        }
        // A repeat registration is stored once; one beyond PropCount is ignored.
        if (m->pProp && !bHeld && registeredCount < propCount && pProps) {
            pProps[registeredCount++].Set(m->pProp);
            m->pProp->flags |= GameProp::FLAG_CONTROLLED;
            // Keeps the camera-fade handling from clearing the bit above.
            static_cast<PXProp*>(m->pProp)->bControlledUpdate = 1;
            bHeld = true;
        }
        // The sender learns from pStoredBy who holds it; a full array leaves the field untouched.
        if (bHeld) {
            m->pStoredBy = this;
        }
    }
    QEProp::Message(message);
}

void ControllerProp::Unregister(QEProp* prop) {
    for (int i = 0; i < registeredCount; i++) {
        if (pProps[i].Holds(prop)) {
            // Closing the gap keeps the update order. Removing A from A, B, C moves B to 0 and C
            // to 1, then clears slot 2 and leaves a count of 2.
            for (int j = i + 1; j < registeredCount; j++) {
                pProps[j - 1] = pProps[j];
            }
            pProps[--registeredCount].Clear();
            prop->flags &= ~(u32)GameProp::FLAG_CONTROLLED;
            return;
        }
    }
}
