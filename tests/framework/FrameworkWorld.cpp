// The disc and model fixtures of the engine tests, built into this program
// too: the floor, shatter and shadow tests place models in a collision
// world of their own (tests/engine/collision/CollisionWorld.h).
#include "engine/core/DiscFixture.cpp"
#include "engine/render/ModelFixture.cpp"
