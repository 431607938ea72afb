// The laser orb: a floating core in four crust fragments with rings, a
// streak and eight rock pieces circling it. Each of its hurts (2 s apart at
// least) strips a fragment, makes a small explosion and fans the ground
// lasers of its type out to random points on the ground around it; with
// the last fragment gone it falls silent.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "framework/sound/PXSoundPlayer.h"
#include "game/props/base/GameProp.h"

class OUPLaser;

class OUPDescriptor : public GamePropDescriptor {
public:
    void Init() override;
    // "laserCount", "maxHealth", else the gameplay prop's keys.
    bool LoadLine(QEIniLine* line) override;

    int laserCount;
    int maxHealth;
};

class OUP : public GameProp {
public:
    enum { PIECE_COUNT = 17, FRAGMENT_COUNT = 4, ROCK_FIRST = 9, ROCK_COUNT = 8 };
    static const char* const kPieceNames[PIECE_COUNT];
    static const float kInvulnerableTime; // seconds after a hurt
    static const float kGroundReach;      // the downward ray's length
    static const float kLaserLife;        // seconds

    struct Piece {
        int mesh; // -1 when the model lacks it
        Matrix local;
        QEVector3 spin; // radians per frame
    };

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    // The health and the lasers; not the gameplay prop's (so mission gating
    // is not applied again at a reset).
    void Reset() override;
    void Update() override;
    // The fragments follow the health; the model is drawn directly.
    void Draw() override;
    // 10 hurts (only the id is read), 277 enables, -4 stops the sounds.
    void Message(QEMessage* message) override;
    void Enable() override;

    void ClearData();
    void SpawnLasers();
    void LooseHealth();
    void DetermineBassSoundPos();
    void UpdateSounds();
    void StopSounds();
    OUPDescriptor* GetDescriptor() const { return (OUPDescriptor*)pDescriptor; }

    OUPLaser* lasers; // the first of the type's instances, shared by every orb
    int health;
    f32 invulnerableUntil;
    Piece pieces[PIECE_COUNT];
    QEVector3 orbitAngles[ROCK_COUNT];
    PXSoundPlayer humPlayer;
    PXSoundPlayer orbPlayer;
    QEVector3 humPosition;
    bool bSoundsOn;
};
