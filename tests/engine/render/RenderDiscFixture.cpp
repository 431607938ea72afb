// The disc fixture of the core tests, built into this program too: the
// texture and material tests load their files from an archive of their own.
#include "engine/core/DiscFixture.cpp"
