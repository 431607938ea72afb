// Stencil shadow volumes.
#pragma once

void QEShadow_InitModule();
