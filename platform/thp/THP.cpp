#include "platform/thp.h"

void THPPlayerDrawDone() {}
