// Three small screen effects: the letterbox (two black bars sliding in
// from the top and bottom for cutscenes and loading, one static record),
// SpeedLines (a streaking model each fast-moving owner keeps), and the
// under-water wobble (the view sways while its camera is in water).
// Effects_Install fills the letterbox and wobble entries of
// gEffectServices.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"

class Material;
class Model;

// The bars' heights in the 640 x 512 screen; speed in units per second.
void LetterBox_Init(float speed, float minimumSize, float maximumSize);
void LetterBox_Deinit();
// in: slide in, else out; snap: the size jumps to the end at once (the
// next update finishes the movement).
void LetterBox_Activate(bool in, bool snap);
bool LetterBox_IsIn();
// While sliding out under the screen mask's fade, the fade's alpha follows
// the bars and the fade goes off once they are out.
void LetterBox_Update();
void LetterBox_Draw();
// The bars' height now (tests and the demo look at it).
float LetterBox_GetSize();
// The bars' alpha by size: (size - minimum) / (maximum - minimum); 1 when
// maximum and minimum are the same.
float LetterBox_GetAlpha();

class SpeedLines {
public:
    enum { OFF = 0, FADING_IN = 1, ON = 2, FADING_OUT = 3 };
    // Alpha per second: full in 0.167 s.
    static constexpr float FADE_RATE = 5.988f;

    void Init();
    void Deinit();
    void Reset();
    // From off or fading out, fades in; otherwise nothing.
    void Enable();
    // From fading in or on, fades out; otherwise nothing.
    void Disable();
    // rotation: pitch, yaw, roll. While fading out the lines stay put.
    void Update(const QEVector3& position, const QEVector3& rotation);
    void Draw();
    float GetAlpha() const;

    int state;
    Model* pModel;
    Material* pMaterial;
};

// Before each camera's level draw: sways the current view while its camera
// is in water (by depth, full at 200 units under the surface).
void UWWobbleView();
// After every level draw: the view's own projection and matrices again.
void UWDisableWobble();
// Whether the last UWWobbleView found the camera in water.
bool UWIsWobbling();
