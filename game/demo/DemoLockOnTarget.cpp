/*
 * Keeps at most one offer on record: pOfferedTo holds the camera last given this prop. Resolving
 * and play start both try to make the offer, and Deinit withdraws it before the base cleans up.
 */
#include "game/demo/DemoLockOnTarget.h"

#include "engine/core/QEHeap.h"
#include "framework/PropFlags.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/messages/GameMessages.h"

namespace {

void Offer(QEProp* camera, QEProp* prop, bool add) {
    LockOnPropSetOnLockOnListMessage m;
    m.Init(prop, add);
    camera->Message(&m);
}

} // namespace

void DemoLockOnTarget::Init() {
    DemoProp::Init();
    pOfferedTo = nullptr;
}

void DemoLockOnTarget::Resolve() {
    DemoProp::Resolve();
    // Seen, as a lock-on target must be (a demo prop is no framework prop,
    // which keeps the flag itself).
    flags |= PROPFLAG_VISIBLE;
    OfferToCamera();
}

void DemoLockOnTarget::Message(QEMessage* message) {
    DemoProp::Message(message);
    if (message && message->id == MSG_PLAY_STARTS) {
        OfferToCamera();
    }
}

void DemoLockOnTarget::OfferToCamera() {
    QEProp* camera = gb.pCamera;
    // Both callers may find the same camera, and the comparison then makes the second call do
    // nothing. A different camera gets a new offer.
    if (camera && camera != pOfferedTo) {
        Offer(camera, this, true);
        pOfferedTo = camera;
    }
}

void DemoLockOnTarget::Deinit() {
    // A camera that is no longer the game's gets no message through the old pointer.
    if (pOfferedTo && pOfferedTo == gb.pCamera) {
        Offer(pOfferedTo, this, false);
    }
    pOfferedTo = nullptr;
    DemoProp::Deinit();
}

QEProp* DemoLockOnTarget_Create(QEPropDescriptor*) { return QE_NEW DemoLockOnTarget; }
