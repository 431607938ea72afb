// Packages: file lists preloaded ahead of use.
#pragma once

void QEPackage_InitModule();
void QEPackage_Update();
