// Omni (point) lights.
#pragma once

void OmniLight_InitModule();
