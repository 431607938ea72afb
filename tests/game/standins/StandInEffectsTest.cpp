// The effects stand-in's screen mask runs its states on time: closing to
// held after its duration (its upper bits carried), opening back to none.
#include <gtest/gtest.h>

#include "engine/core/System_GC.h"
#include "game/flow/services/GameServices.h"
#include "game/standins/StandIns.h"

namespace {

// Drives the screen mask through the effect services with a fixed frame time and reads its state
// after each Update. The low part of the state steps from 1 (closing) to 2 (held) and from 3
// (opening) to 0. The services and the frame time are global, so both are saved first and put back
// at the end.
TEST(StandInEffects, TheScreenMaskClosesToHeldAndOpensToNoneOverItsDuration) {
    const EffectServices saved = gEffectServices;
    const float savedDt = gUpdateTimeDelta;
    StandInEffects_Install();
    ASSERT_NE(gEffectServices.GetScreenMask, nullptr);
    ScreenMask* mask = gEffectServices.GetScreenMask();
    gEffectServices.ScreenMaskInit("fe_999_screenmask", 640.0f, 1.0f);
    EXPECT_EQ(mask->GetState(), 0);
    // A quarter second is exact in binary, so the one-second duration ends on the fourth Update
    // and not a frame either side.
    gUpdateTimeDelta = 0.25f;
    mask->SetState(0x10000 | 1, true);
    for (int i = 0; i < 3; i++) {
        mask->Update();
        EXPECT_EQ(mask->GetState(), 0x10000 | 1) << "closing, frame " << i;
    }
    mask->Update();
    EXPECT_EQ(mask->GetState(), 0x10000 | 2) << "held after its second, the upper bits kept";
    mask->Update();
    EXPECT_EQ(mask->GetState(), 0x10000 | 2) << "held stays held";
    mask->SetState(3, true);
    for (int i = 0; i < 3; i++) {
        mask->Update();
        EXPECT_EQ(mask->GetState(), 3);
    }
    mask->Update();
    EXPECT_EQ(mask->GetState(), 0);
    mask->SetState(2, true);
    EXPECT_EQ(mask->GetState(), 2) << "black at once";
    // Called while the mask is held at 2, so the 0 that follows comes from the deinit and not from
    // an opening that ran out.
    gEffectServices.ScreenMaskDeinit();
    EXPECT_EQ(mask->GetState(), 0);
    gEffectServices = saved;
    gUpdateTimeDelta = savedDt;
}

} // namespace
