// The disc fixture of the core tests, built into this program too: the demo
// arm's test reads the build's demo disc through it.
#include "engine/core/DiscFixture.cpp"
