// The stand-in cutscene prop's timed play: "CutsceneBegin" makes the idle
// cutscene system report a cutscene for the set time, with the prop as the
// current one, and a second begin while it plays does not restart it.
#include <gtest/gtest.h>

#include "engine/core/IniFixture.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/TriggerProp.h"
#include "game/standins/StandInCutsceneProp.h"
#include "game/standins/StandIns.h"

namespace {

TEST(StandInCutsceneProp, ATimedPlayRunsItsSecondsAsTheCurrentCutscene) {
    const CutsceneServices saved = gCutsceneServices;
    const TriggerPropServices savedTriggers = gTriggerPropServices;
    StandInCutscenes_Install();
    gb.gameTime = 0.0f;
    CompiledIni ini;
    ini.Load("[placement]\nseconds = 2\ncutscene1 = 3\n");
    QEPropDescriptor type;
    type.Init();
    StandInCutsceneProp prop;
    prop.pDescriptor = &type;
    prop.Init();
    for (QEIniLine* l = ini.ini.GetNextLine(ini.ini.GetFirstLine()); l; l = ini.ini.GetNextLine(l)) {
        prop.LoadLine(l);
    }
    CutsceneSystem* system = gCutsceneServices.GetMainSystem();
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_FALSE(gCutsceneServices.IsCurrentCutsceneProp(&prop));
    prop.SimpleMessage(297);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_TRUE(gCutsceneServices.IsCurrentCutsceneProp(&prop));
    int frames = 0;
    while (system->IsPlaying() && frames < 200) {
        gb.gameTime += 1.0f / 30.0f;
        if (frames == 30) {
            prop.SimpleMessage(297);
        }
        prop.Update();
        frames++;
    }
    EXPECT_NEAR(frames, 60, 1) << "two seconds, not restarted by the second begin";
    EXPECT_TRUE(gCutsceneServices.IsCurrentCutsceneProp(&prop)) << "the cutscene that just ended";
    prop.Deinit();
    EXPECT_FALSE(gCutsceneServices.IsCurrentCutsceneProp(&prop));
    type.Deinit();
    gCutsceneServices = saved;
    gTriggerPropServices = savedTriggers;
    gb.gameTime = 0.0f;
}

} // namespace
