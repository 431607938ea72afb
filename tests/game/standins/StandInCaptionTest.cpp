// The stand-in location caption: a trigger's text id shows for two seconds
// of level time, the same id is not restarted while it shows, and another
// id replaces it at once.
#include <gtest/gtest.h>

#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/TriggerProp.h"
#include "game/standins/StandIns.h"

namespace {

TEST(StandInCaption, ShowsTwoSecondsAndIsNotRestartedBySameId) {
    const TriggerPropServices saved = gTriggerPropServices;
    const CutsceneServices savedCutscenes = gCutsceneServices;
    gb.gameTime = 10.0f;
    StandInCutscenes_Install();
    ASSERT_NE(gTriggerPropServices.LocationSetTextID, nullptr);
    EXPECT_EQ(StandInLocation_GetShowing(), 0);
    gTriggerPropServices.LocationSetTextID(1013);
    gb.gameTime = 11.5f;
    EXPECT_EQ(StandInLocation_GetShowing(), 1013);
    gTriggerPropServices.LocationSetTextID(1013);
    gb.gameTime = 12.1f;
    EXPECT_EQ(StandInLocation_GetShowing(), 0) << "the same id does not restart it";
    gTriggerPropServices.LocationSetTextID(1013);
    gb.gameTime = 13.0f;
    EXPECT_EQ(StandInLocation_GetShowing(), 1013) << "shown again once it had gone";
    gTriggerPropServices.LocationSetTextID(7);
    EXPECT_EQ(StandInLocation_GetShowing(), 7) << "another id at once";
    gb.gameTime = 15.5f;
    EXPECT_EQ(StandInLocation_GetShowing(), 0);
    gTriggerPropServices = saved;
    gCutsceneServices = savedCutscenes;
    gb.gameTime = 0.0f;
}

} // namespace
