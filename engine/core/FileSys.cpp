/*
 * Does no work: the calls return at once, and registering reports false.
 */
#include "engine/core/FileSys.h"

void FileSys_InitModule() {}
bool FileSys_RegisterArchive(const char*, bool) { return false; }
void FileSys_Update() {}
