// Falling leaves and floating musical notes: a fixed list of chunk records,
// each a small model that tumbles, drifts and fades; one model is drawn per
// live record. Bushes and trees shed leaves when brushed or shaken ("Spawn"
// 255 drops one), warp flowers and teleporters use them; notes are
// launched with a velocity their owner chooses.
//
// Gravity is 10 units a second taken off every frame and the directional
// spawns multiply their rise by the display rate: both belong to the look
// at the display's frame rate, as authored.
//
// Main thread only.
#pragma once

#include "framework/StructList.h"
#include "game/effects/base/BaseEffect.h"

struct LeafChunkStruct {
    f32 timeLeft;
    QEVector4 position;
    QEVector4 velocity;
    f32 angles[3];          // pitch, yaw, roll
    f32 angularVelocity[3]; // radians per second
    QEVector4 colour;
    f32 noteKind; // notes: 0, 1 or 2 as a whole number
};

class LeafEffect : public BaseEffect {
public:
    enum { MAX_LEAVES = 200 };
    static constexpr f32 VOID_LIFE = 20.5f;
    static constexpr f32 LIFE_PER_UNIT = 0.0157143f;

    // "P0279_LeafParticle2" and the list of 200.
    void Init() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    // 255 drops a leaf at the message's point; every message then goes on.
    void Message(QEMessage* message) override;

    // A leaf at pos (scattered by up to 1200 in x and z); life above 0 is
    // its life in seconds, else it lasts until it reaches the ground below
    // (20.5 s over a void). False when the list is full.
    bool Spawn(const QEVector3& pos, bool bScatter, float life);
    // A leaf kicked along dir for 1.5 s.
    void Spawn(const QEVector3& pos, const QEVector3& dir, QEVector4 colour) override;

    int Count() const { return chunks.Count(); }

    StructList<LeafChunkStruct> chunks;

protected:
    // Steps 1 to 6 of a frame for every record; the ceiling of the climb
    // and whether the colour may brighten to white differ for notes.
    void UpdateChunks(f32 maxRise, bool bClampToWhite);
    LeafChunkStruct* Take();
};

class MusicalNoteEffect : public LeafEffect {
public:
    enum { MAX_NOTES = 40 };

    // No leaf model and no list: the note model comes in CreateGeometry,
    // the list of 40 in Resolve.
    void Init() override;
    void CreateGeometry() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    // A note launched at vel for 3.5 s, of a random kind.
    void Spawn(const QEVector3& pos, const QEVector3& vel, QEVector4 colour) override;

    s32 song1, song2; // sub-object indices, -1 when missing
    QEVector3 scale;
};
