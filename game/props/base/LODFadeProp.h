// Two levels of detail of one object. LODFadeProp, the far version, is
// invisible near the camera and fades in, in squared distance, between
// "minDrawDist" and "fadeDist"; its type may name the near version
// ("highLODProp"), which it creates at load as a HighLODProp with its own
// matrix and zone. The two know each other (211) and share the ground
// colour (210).
//
// Main thread only.
#pragma once

#include "game/props/base/GameProp.h"

class LODFadePropDescriptor : public GamePropDescriptor {
public:
    enum { NAME_LENGTH = 32 };

    void Init() override;
    // The base keys, then "minDrawDist", "fadeDist", "highLODProp",
    // "bFrontFacing".
    bool LoadLine(QEIniLine* line) override;
    // The base's; both distances squared.
    void LoadDone() override;

    f32 minDrawDist; // squared after LoadDone
    f32 fadeDist;    // squared after LoadDone
    char highLODProp[NAME_LENGTH];
    bool bFrontFacing;
};

class LODFadeProp : public GameProp {
public:
    void Init() override;
    // The base's; asks for the near version.
    void LoadDone() override;
    // Stops a near version not yet made from being stored here.
    void Deinit() override;
    // The near version takes this prop's matrix, ground colour and zone.
    void Resolve() override;
    // Fades by the game camera's distance; drawn only above alpha 0.
    void Draw() override;
    void Message(QEMessage* message) override;

    // The fade alpha at squared distance d2 (1 beyond the fade distance); a
    // type whose two distances are equal switches hard at that distance.
    static float FadeAlpha(float d2, float min2, float fade2);

    LODFadePropDescriptor* GetDescriptor() const { return (LODFadePropDescriptor*)pDescriptor; }

    QEProp* pLinked; // the near version, or null
};

class HighLODProp : public GameProp {
public:
    void Init() override;
    void Message(QEMessage* message) override;

    QEProp* pLinked; // the far version, or null
};

// 211 answers and 210 colour sharing of both classes: true when taken.
bool LODProp_Message(GameProp* self, QEProp* linked, QEMessage* message);
