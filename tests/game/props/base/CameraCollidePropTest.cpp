// The camera-collision prop: its collision info goes to the game camera as
// it loads (1036) and leaves every active camera as it is taken down (1037);
// its own collision stays off after a reset.
#include "game/props/base/CameraCollideProp.h"

#include <gtest/gtest.h>

#include "game/props/InfoCamera.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/SplitScreen.h"

namespace {

TEST(CameraCollideProp, JoinsTheGameCameraAtLoadAndLeavesEveryActiveCamera) {
    gb = GameGlobals();
    InfoCamera first, second;
    gSplitScreen.Init(4);
    ASSERT_TRUE(gSplitScreen.AddCamera(&first, 0));
    ASSERT_TRUE(gSplitScreen.AddCamera(&second, 1));
    gb.pCamera = &first;

    // Zeroed, as the creation table makes them.
    PXPropDescriptor* type = new PXPropDescriptor();
    type->Init();
    CameraCollideProp* made = new CameraCollideProp();
    CameraCollideProp& rock = *made;
    rock.pDescriptor = type;
    rock.Init();
    rock.LoadDone();
    EXPECT_EQ(first.added, &rock.collisionInfo);
    EXPECT_EQ(second.added, nullptr) << "only the game camera at load";
    rock.Reset();
    EXPECT_EQ(rock.collisionInfo.enabled, 0) << "only cameras use it";

    rock.Deinit();
    EXPECT_EQ(first.removed, &rock.collisionInfo);
    EXPECT_EQ(second.removed, &rock.collisionInfo);

    bool bDestroy = false;
    gSplitScreen.RemoveCamera(&second, bDestroy);
    gSplitScreen.RemoveCamera(&first, bDestroy);
    gSplitScreen.Deinit();
    delete made;
    type->Deinit();
    delete type;
    gb = GameGlobals();
}

} // namespace
