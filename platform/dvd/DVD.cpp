#include "platform/dvd.h"

namespace {
BOOL gAutoFatal = FALSE;
}

void DVDInit() {}
void DVDSetAutoFatalMessaging(BOOL enable) { gAutoFatal = enable; }
BOOL DVDGetAutoFatalMessaging() { return gAutoFatal; }
