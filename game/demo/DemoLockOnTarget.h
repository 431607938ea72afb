// The demo's lock-on targets ("CLS_DemoLockOnTarget"), until enemies exist:
// demo props (their model, place and draw) that offer themselves to the
// first player's camera as lock-on candidates (1105 with the add flag)
// once it exists, and take the offer back as they go (1105 without it).
#pragma once

#include "game/demo/DemoProp.h"

class DemoLockOnTarget : public DemoProp {
public:
    void Init() override;
    // The demo prop's, then the offer to the game's camera. Static props
    // are not updated, so the offer is made as the chunk resolves and, for
    // a camera made later, as play starts (133).
    void Resolve() override;
    void Message(QEMessage* message) override;
    // The offer taken back from the camera it was made to, then the base's.
    void Deinit() override;

    void OfferToCamera();

    QEProp* pOfferedTo = nullptr;
};

QEProp* DemoLockOnTarget_Create(QEPropDescriptor* descriptor);
