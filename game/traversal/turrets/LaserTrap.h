// The laser trap: a bar spinning about the vertical whose two ends, held at
// a radius and a height, are joined by an electric beam; ends of two traps
// of a type that come within the sum of their radii are joined too, so
// traps placed close together fence an area with beams that open and
// close. The type runs its traps: each frame it spins those near the hero,
// lists the beams, hurts and pushes the hero touching one and draws them
// all with one shared bolt.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "game/props/base/GameProp.h"

class LaserTrap;
class LightningProp;

class LaserTrapDescriptor : public GamePropDescriptor {
public:
    enum { MAX_ACTIVE = 16, MAX_BEAMS = 32, NAME_LENGTH = 32, BOLT_NODES = 15 };
    static constexpr float kPush = 500.0f;

    struct Beam {
        LaserTrap* pTrapA;
        LaserTrap* pTrapB;
        QEVector3* pEndA;
        QEVector3* pEndB;
    };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The shared bolt, disabled in the scene; node names become indices.
    void LoadDone() override;
    void Deinit() override;
    // Spins the traps near the hero, lists the beams and tests the hero.
    void Update() override;
    // Every beam once a frame, however many traps draw.
    void DrawLasers();
    void AddNewNearPos(LaserTrap* a, LaserTrap* b, int endA, int endB);
    // The hero against every listed beam.
    void HurtHero();

    LightningProp* pLightning;
    int leftNode;
    int rightNode;
    char leftNodeName[NAME_LENGTH];
    char rightNodeName[NAME_LENGTH];
    float laserRadius;
    bool bDrawnThisFrame;
    int activeCount;
    LaserTrap* pActive[MAX_ACTIVE];
    int beamCount;
    Beam beams[MAX_BEAMS];

private:
    void ListBeams();
};

class LaserTrap : public GameProp {
public:
    static constexpr float kTwoPi = 6.2831853f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Reset() override;
    // Run by the type only (flag 4 keeps the scene away).
    void Update() override;
    void Message(QEMessage* message) override;
    void Draw() override;

    LaserTrapDescriptor* GetDescriptor() const { return (LaserTrapDescriptor*)pDescriptor; }

    Matrix nodeMatrices[2]; // 0 the left end, 1 the right
    QEVector3 ends[2];      // world positions, refreshed by each update
    float revolutionsPerSecond;
    float angle;
    float radius;
    float height;
};
