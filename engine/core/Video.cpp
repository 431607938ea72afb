#include "engine/core/Video.h"

void Video_InitModule() {}
bool Video_IsMovieActive() { return false; }
