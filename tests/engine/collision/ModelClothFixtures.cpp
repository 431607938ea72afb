// The disc and model fixtures of the render tests, built into this program too.
#include "engine/core/DiscFixture.cpp"
#include "engine/render/ModelFixture.cpp"
