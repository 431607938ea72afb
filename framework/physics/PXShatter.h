// Model shatter: breakable models (crates, baskets, rocks) authored with
// fragment sub-objects whose names begin with "f_" break into those
// fragments, which fly, spin, bounce once on the ground, may sink into
// marked surfaces, and fade out. The fragments are moved by per-sub-object
// matrices; no model is made.
//
// Two generations:
// - PXShatter: a pool of 250 records made by PXShatter_Init as a level
//   starts, each bound to a model by PXShatter_Add; the level's update runs
//   PXShatter_Update and its draw PXShatter_Draw, which visit the records
//   in flight (at most 60).
// - PXShatter2 (PXShatter2.h): an object inside a prop that borrows one of
//   ten fragment pools while it shatters.
//
// Only one ground ray per shattering record a frame (its pieces in turn),
// and one shatter sound every 0.1 s across all records. Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEQuat.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class Model;

enum {
    PXSHATTER_MAX_RECORDS = 250,
    PXSHATTER_MAX_LIVE = 60,
    PXSHATTER_PIECE_SINKING = 0x01,
    PXSHATTER_PIECE_FLYING = 0x02,
};

// Whether a sub-object of this name is a fragment ("f_", any case).
bool PXShatter_IsFragmentName(const char* name);

class PXShatter {
public:
    struct PieceStruct {
        Matrix matrix;       // the sub-object's local matrix, identity at rest
        QEVector3 offset;    // displacement from the rest place, model-local
        QEVector3 velocity;  // model-local, per second
        QuatRotation spin;   // applied every frame
        QEVector3 planeNormal; // ground plane in the piece's offset space
        QEVector3 planePoint;
        int subObject;
        int state; // PXSHATTER_PIECE_*
    };

    // The saved visibility, the live list and the fragment matrices are set
    // up; the fragments fly from here on (false, with nothing changed, when
    // the live list is full).
    bool Activate();
    // Activate, then every piece flies off: a random velocity in a box of
    // power plus direction (model space; may be null), a random spin of up
    // to spin radians a second (a fifth of it in slow motion); sound (0:
    // none) plays at the model unless one started less than 0.1 s ago.
    void Explode(QEVector3* direction, float spin, float power, bool bSlowMotion, int sound);
    // One frame of flight. Nothing happens on a frame of no time (the
    // bounce divides by it). In slow motion the record runs at 0.2 x the
    // frame time and gUpdateTimeDelta itself holds that time while the
    // update runs, so anything called from inside (ground queries, sounds)
    // sees the slowed time; it is restored afterwards.
    void Update();
    void Draw();
    // The model whole again (visibility as saved), the pieces at rest.
    void Reset();
    // Unhooks the fragment matrices from the model and gives the record
    // back; the model must still exist.
    void Delete();
    void GetFragInfo();
    void SetFragInfo();
    void SetInitialGroundPlane();
    void SetHitPlane(PieceStruct* piece);
    float GetRadius(PieceStruct* piece);
    // The fragment's sub-object origin plus its offset, model space.
    QEVector3 GetLocalFragmentPosition(int i);
    int GetNumberOfFragments() const { return pieceCount; }
    PieceStruct* GetPiece(int i) { return (i >= 0 && i < pieceCount) ? &pieces[i] : nullptr; }
    bool IsActive() const { return bActive != 0; }

    u32 sinkMask; // a piece whose ground has any of these flags sinks
    // One entry per fragment. The array belongs to the record for the
    // level's length and only grows (a later model with more fragments), so
    // adding records during play does not grow whichever heap is current.
    PieceStruct* pieces;
    int pieceCount;
    int pieceCapacity;
    PieceStruct* pNextHitPiece;
    QEVector3 origin;
    Model* pModel;
    QEVector3 localGravity;
    float time;
    float gravity;
    float bounce;
    float airResistance;
    // Visibility of every sub-object at activation, one bit each (sized by
    // the model's sub-object count, kept with the pieces).
    u32* savedVisible;
    int savedWords;
    bool bVisibilitySaved;
    int ignoreFlags;
    int remainsSubObject; // shown when the flight ends, -1 none
    float life;
    u8 bAddToLiveList;
    u8 bActive;
    u8 bFadeOut;
    u8 bSlowMotion;

private:
    friend PXShatter* PXShatter_Add(Model*, float, float, float, float);
    bool Reserve(int pieceCount, int subObjectCount);
    void ToModel(Matrix* modelToWorld);
};

// The pool of records and the live list; as a level starts.
void PXShatter_Init();
// Frees every record and the lists as the level ends. Models are not
// touched (they may be gone already), so a model that outlives the level
// must have its record removed first: its fragment matrices point into the
// record's pieces.
void PXShatter_Deinit();
// A record for the model: its fragments hidden, the model whole. Null when
// no record is free or the model has no fragment. sinkMask and ignoreFlags
// start at 0, remainsSubObject at -1; fading is on.
PXShatter* PXShatter_Add(Model* model, float gravity, float bounce, float life, float airResistance);
void PXShatter_Remove(PXShatter* shatter);
void PXShatter_Update();
void PXShatter_Draw();
int PXShatter_GetLiveCount();
int PXShatter_GetFreeCount();

// Plays a shatter sound at position unless the sound is 0 or one started
// less than 0.1 s ago.
void PlayShatterSnd(int sound, QEVector3* position);
// Runs the 0.1 s gap; once a frame from PXShatter_Update.
void UpdateShatterStatus();
