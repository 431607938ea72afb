// The boomerang selection wheel: a ring of up to nine boomerang models on
// an ellipse round the screen centre, over a tinted backdrop, with a
// highlight wedge the stick or the directional buttons turn. Every move
// switches the hero's boomerang kind at once; A keeps the kind, B (after
// half a second) puts back the kind held at opening, X goes to the pause
// menu's stone-slot screen for the kind in hand. The one instance belongs
// to the boomerang HUD module (BoomerangHud.cpp), which opens, updates,
// draws and closes it. The kinds are those of the hero's boomerang
// manager (BoomerangManager::pHeroManager); nothing happens without one.
// Main thread only.
#pragma once

#include "framework/ui/UIElements.h"

class Model;
class PromptGroup;
class QEPropDescriptor;
class ThrobButton;
class UIPie;

class BoomerangSelectScreen : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { MAX_NODES = 9 };

    struct RangNode {
        QEVector3 position; // on the ring, relative to the wheel's centre (y down)
        Model* model;       // borrowed from the kind's prop descriptor
        bool bAvailable;
        UIModel* modelView;
        ThrobButton* button; // holds modelView
        s32 type;            // the boomerang kind, -1 when unavailable
        f32 angleMin, angleMax;
    };

    void Init() override;
    void Deinit() override;
    void Update() override;
    void FreeResources() override;
    using UIContainer::Resolve;

    // The hero descriptor's boomerang prop names: the last gets no node, so
    // nodeCount is count - 1, kept within 0 to MAX_NODES. A name whose
    // descriptor or model is missing leaves its node without a model, and
    // such a node never becomes available.
    void Resolve(const char** names, int count);
    // The opening's look: the hero's kind at opening, the available nodes
    // and the selected one.
    void Display();
    void SetDrawFlags();
    void ClearDrawFlags();

    // The node whose sector holds the stick direction (x right, y up, not
    // both 0); -1 without nodes.
    int SectorOf(float stickX, float stickY) const;
    // Places node i of n on the ring (n at least 1).
    void PlaceNode(int i, int n);

    // How Resolve finds a kind's prop descriptor: the scene's
    // FindDescriptor unless set.
    static QEPropDescriptor* (*findDescriptor)(const char* name);

    f32 openDelay;
    f32 repeatTimer;
    f32 pieTarget;
    s32 typeAtOpen;
    s32 selected;
    s32 nodeCount;
    RangNode nodes[MAX_NODES];
    UIPie* pie;
    PromptGroup* prompts;
    UIImage* glow;
    UIImage* shadow;

private:
    bool HandleButtons();
    int StepCandidate(float stickX);
    void Select(int candidate);
    void Deselect();
    void MoveGlow(const RangNode& node);
    bool MayEditStones() const;
};

// The wheel's sounds: the denied slot screen and a move.
enum { WHEEL_SOUND_DENIED = 124, WHEEL_SOUND_MOVE = 939 };
