// The archive file system.
#pragma once

void FileSys_InitModule();
// Registers an archive of the disc; waits until it is registered.
bool FileSys_RegisterArchive(const char* name, bool bAsync);
void FileSys_Update();
