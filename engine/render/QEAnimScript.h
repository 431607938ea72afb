// Animation scripts.
#pragma once

void QEAnimScript_InitModule();
