// Skeletal animation.
#pragma once

// Nothing to do; present for the start-up order.
void Animation_InitModule();
