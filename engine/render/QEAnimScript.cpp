/*
 * Gives the animation script module an initialisation entry point that does nothing.
 */
#include "engine/render/QEAnimScript.h"

void QEAnimScript_InitModule() {}
