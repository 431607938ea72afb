# Read by ctest after every program's tests (qe_test_needs is
# cmake/QECTestAdd.cmake's): the tests that need longer than their
# program's limit, as a multiple of it, or the machine to themselves.

# A few hundred frames of play drawn on several raster threads: 6 to 17 s
# on an idle machine, about twice that beside a full parallel suite, and
# over 70 s on a machine loaded five times over, which the limit still allows.
qe_test_needs("DemoReplay.APadScriptWalksTheHeroFromTheMeadowThroughTheGroveOntoTheBrooksPlatform" TIMEOUT_SCALE 6)
qe_test_needs("DemoReplay.APadScriptWalksTheHeroThroughTheGroveAndTheBrooksCameraOverrides" TIMEOUT_SCALE 6)
qe_test_needs("DemoReplay.AtFiftyHertzTheWalkThroughTheOverridesStaysOnTheGround" TIMEOUT_SCALE 6)
qe_test_needs("DemoReplay.WalkingIntoTheBrooksTriggerPlaysTheCutsceneWithTheGameCamera" TIMEOUT_SCALE 6)
qe_test_needs("DemoReplay.TheBrooksCutsceneFadesInToItsExplosion" TIMEOUT_SCALE 6)
qe_test_needs("DemoReplay.AfterTheBrooksCutscenePlayResumesWithTheHeroWhereTheGuideStood" TIMEOUT_SCALE 6)
qe_test_needs("DemoReplay.APadScriptWalksTheHeroNorthIntoTheForgeUnderTheStrike" TIMEOUT_SCALE 6)
qe_test_needs("DemoReplay.WalkingIntoTheCampsBoxLoadsTheCampBehindTheLoadingScreen" TIMEOUT_SCALE 6)
qe_test_needs("DemoReplay.TheCampsLoadingScreenIsTheFlyBy" TIMEOUT_SCALE 6)
qe_test_needs("DemoReplay.APadScriptWalksTheHeroIntoTheGladeUnderItsFireflies" TIMEOUT_SCALE 6)
# The automatic switch walks every chunk of the demo (3,500 frames since
# the beach, the town and the magma arenas): 88 s beside a parallel suite
# on a loaded machine, and past the old 150 s limit repeated beside eight
# builds.
qe_test_needs("DemoLevelPlay.TheAutomaticSwitchWalksTheDemoAndWritesItsMarker" TIMEOUT_SCALE 16)
# The airfield's 75 s of play, its last 25 s drawn every other frame.
qe_test_needs("DemoAirfieldRun.TheFortressCruisesLaunchesBurnsLeavesAndFallsToTheStrafer" TIMEOUT_SCALE 4)
qe_test_needs("DemoPauseMenu.StartOpensTheMainPageOverTheFrozenLevelZoomingIn" TIMEOUT_SCALE 6)
qe_test_needs("DemoPauseMenu.TheMainPageRestsOverTheFrozenLevel" TIMEOUT_SCALE 6)
qe_test_needs("DemoPauseMenu.ThePadGoesThroughTheFactsAndBackAndQuitsToTheFrontEnd" TIMEOUT_SCALE 6)
qe_test_needs("DemoPauseMenu.TheGameTotalsPageShowsTheRing" TIMEOUT_SCALE 6)
qe_test_needs("DemoPauseMenu.TheWheelButtonFreezesPlayOverTheRingOfBoomerangs" TIMEOUT_SCALE 6)
qe_test_needs("DemoLevelPlay.StartInTheFrontEndPlaysTheLevelAndAPauseHoldsItUntilStartAgain" TIMEOUT_SCALE 3)
qe_test_needs("DemoLevelPlay.SkippingTheFrontEndLoadsTheStartLevelAndPlaysItTheSameEachRun" TIMEOUT_SCALE 3)
qe_test_needs("DemoSaveLoad.APauseSaveOverwritesSlotOneAndTheMainMenusLoadPlaysOnFromIt" TIMEOUT_SCALE 10)
qe_test_needs("DemoSaveLoad.TheBoxWestOfTheStartAutosavesToTheSlotNewGameSaved" TIMEOUT_SCALE 4)

# The window test drives the game on the real clock through a whole reset;
# beside a full parallel suite its frames come too slowly to finish within
# its time.
qe_test_needs("DemoWindow.OpensKeepsItsShapeGoesFullScreenRestartsOnResetAndEndsOnEscape" SERIAL TIMEOUT_SCALE 2)
qe_test_needs("DemoWindow.F10WritesThePictureAsShownAndTheWindowKeepsItsSettingsAndKeys" SERIAL TIMEOUT_SCALE 2)
qe_test_needs("DemoReplay.APadScriptWalksTheHeroUpTheVillageToTheElder" TIMEOUT_SCALE 6)
qe_test_needs("DemoReplay.APadScriptWalksTheHeroUpTheTrailBehindItsCompanion" TIMEOUT_SCALE 6)
