/*
 * Puts foot dust under each step the animation script reports, and sets the descriptor flag that
 * stops this companion on contact.
 */
#include "game/friends/companions/Rivu.h"

namespace {

// A name's place in this list is the number CheckEvent takes.
const char* const kRivuEvents[] = {"LeftFoot", "RightFoot", "", "", "enableLookAt", "disableLookAt", nullptr};

} // namespace

void RivuDescriptor::Init() {
    SmartFriendDescriptor::Init();
    bStopOnContact = true;
}

const char* const* RivuDescriptor::CodeEvents() const { return kRivuEvents; }

void Rivu::PostUpdate() {
    if (!animScript) {
        return;
    }
    if (animScript->CheckEvent(RivuDescriptor::EVENT_LEFT_FOOT)) {
        AddFootEffect(false, 10.0f, 1.0f);
    }
    if (animScript->CheckEvent(RivuDescriptor::EVENT_RIGHT_FOOT)) {
        AddFootEffect(true, 10.0f, 1.0f);
    }
}
