// What the script loading and playback files share.
#pragma once

#include "engine/render/model/QEAnimScript.h"

// The integer frame of a position (truncated, cut to the integer range).
int QEAnimScript_IntFrame(const QEAnim* anim, f32 position);
f32 QEAnimScript_FloatFrame(const QEAnim* anim, f32 position);
// One frame step of an anim by gUpdateTimeDelta; true when a stop-mode anim
// reached its end.
bool QEAnimScript_StepAnim(QEAnimScript_AnimInfo* info, f32 speed, QEAnimScript_LVECalc* calc);
