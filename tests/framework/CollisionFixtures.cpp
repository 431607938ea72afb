// The disc and model fixtures of the engine's tests, built into this program
// for the collision world of the collision-object tests.
#include "engine/core/DiscFixture.cpp"
#include "engine/render/ModelFixture.cpp"
