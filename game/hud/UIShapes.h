// The kit's drawn panels and textured shapes: a translucent box with a
// curved border and a glow, an ellipse with a fading border, a picture that
// fades out towards its edges, a picture frame drawn from one corner
// texture, and a texture bent along a ring segment. None reads screen-file
// keys of its own: the code that creates one sets its fields. Main thread
// only.
#pragma once

#include "framework/ui/UIElements.h"

// The shape, then the children on top; it fades with its parents.
class BorderedBox : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { RING_VERTICES = 42 };

    void Init() override;
    void Draw(const RenderContext& ctx) override;

    f32 glowWidth;
    f32 borderWidth;
    QEVector4 fillColour;
    QEVector4 borderColour;
    QEVector4 glowColour;
    QEVector4 glowEdgeColour;
};

// Centred on its position unless aligned. Its colours are drawn as stored,
// not faded by its parents: tuned screens were made that way.
class BorderedElipse : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { RING_POINTS = 64, STRIP_VERTICES = 2 * RING_POINTS + 2 };

    void Init() override;
    void Draw(const RenderContext& ctx) override;

    f32 borderWidth;
    f32 unused;
    QEVector4 fillColour;
    QEVector4 borderColour;
    QEVector4 edgeColour;
};

// Opaque inside bands of edgeWidth and edgeHeight, fading to nothing at its
// border. Nothing is drawn at width or height 0.
class AlphaEdgedImage : public UIImage {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Draw(const RenderContext& ctx) override;

    f32 edgeWidth;
    f32 edgeHeight;
};

// A frame frameSize units thick (the texture's width) around an empty
// centre, each side starting with the texture as its corner piece, the
// frame's edge at the texture's right. The material's alpha test is off for
// the draw only: the material is shared by name.
class ImageBox : public UIImage {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Draw(const RenderContext& ctx) override;
    void LoadResources() override;

    f32 frameSize;
};

// The texture along a ring segment from the top, clockwise, v 1 inside and
// 0 outside, with 128 segments a full turn. Centred alignment centres the
// arc on the top; right alignment ends it at the top.
class ImageArc : public UIImage {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Draw(const RenderContext& ctx) override;
    // Segments drawn for an angle (0 for none).
    static int SegmentCount(float arcAngle);

    f32 thickness;
    f32 arcAngle;
};

// Immediate-mode strips with the material, or untextured without one, in
// the matrix m.
void UIShapes_BeginStrips(Material* material, const Matrix& m);
