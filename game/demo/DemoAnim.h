// The demo arm: the animation script "DemoArm" playing its "wave" anim, then
// easing into "rest". The script owns the model "DemoArm" and its animation
// when that model is on the disc; without it the script drives a bare
// animation, so the playback and its events still run.
#pragma once

class Animation;
class Model;
class QEAnimScript;

// False, with a message, when the script or its skeleton cannot be made.
bool DemoAnim_Start();
// One frame of playback; prints the first code events as they fire.
void DemoAnim_Update();
void DemoAnim_Stop();

// The posed model to draw (null without the model) and its animation.
Model* DemoAnim_GetModel();
Animation* DemoAnim_GetAnimation();
QEAnimScript* DemoAnim_GetScript();
