# Read by ctest after the discovered tests: tests that must have the machine
# to themselves. The window test drives the game on the real clock through a
# whole reset; beside a full parallel suite its frames come too slowly to
# finish within its time.
set_tests_properties("DemoWindow.OpensKeepsItsShapeGoesFullScreenRestartsOnResetAndEndsOnEscape"
                     PROPERTIES RUN_SERIAL TRUE)
