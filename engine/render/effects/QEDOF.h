// Depth of field: after the 3D scene of a frame, blurs what lies nearer
// than the near-blur distance or farther than the far-blur distance, with
// linear ramps to the sharp range between the near-clear and far-clear
// distances. The frame's colour and depth are captured, a 128 x 128 blur
// and a 64 x 64 blur-amount mask (made from the depth through fog ramps)
// are drawn in the frame-buffer columns right of the 512-wide picture, and
// the blur is blended over the screen by the mask (at most 200 / 255).
//
// The current view must cover the whole screen. Afterwards its camera
// matrix is the identity: set the camera again before the view draws 3D
// again. Main thread only.
#pragma once

class Material;

// Offers the switches and planes to the debug menu ("Depth Of Field") and
// creates the capture material (level start).
void QEDOF_InitModule();
// Stores the four distances as given (no check); a pair of zeros switches
// that side off.
void QEDOF_SetPlanes(float nearBlur, float nearClear, float farClear, float farBlur);
// Blurs the current frame; nothing at all while the effect is switched off
// (the debug menu's "Enabled").
void QEDOF_ApplyEffect();

// Forces nearBlur <= nearClear <= farClear <= farBlur by raising each plane
// to the one before it (the debug menu's change callback).
void validatePlaneData(void*);
// Whether the near and the far side are on (either pointer may be null).
void AssertPlaneData(bool* nearOn, bool* farOn);
// Copies the frame buffer's top-left 512 x 512, halved, into the material's
// texture as colour (RGBA8) or depth (Z24X8), clearing the area with clear;
// nothing when the texture has no pixel buffer.
void CaptureFullBuffer(Material* material, bool depth, bool clear);
