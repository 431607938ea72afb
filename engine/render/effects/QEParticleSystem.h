// Particle systems: props that own particles kept in chunks of 24 taken
// from one pool per level, drawn as camera-facing textured quads in their
// descriptor's material (written straight into the graphics FIFO, depth
// sorted within each chunk for alpha-blended materials, fogged).
//
// QEBaseParticleSystem keeps, iterates and destroys the particles; derived
// systems decide how they are born (EmitParticles) and move
// (UpdateParticles). QEParticleSystem is the ready-made ballistic system
// with an envelope of alpha and scale over each particle's life and an
// optional floor. Game code sizes the pool when a level starts
// (QEParticleSystem_InitModule) and frees it when the level ends, after
// every system is deinitialised.
//
// A system is created inactive: message -3 (or LoadDone for a global prop)
// starts it, -4 stops it and frees its particles. While inactive it neither
// emits, moves nor draws, and creating a particle gives null.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "engine/render/model/BoundingVolume.h"

enum {
    QEPARTICLE_CHUNK_SIZE = 24,
    QEPARTICLE_DATA_SIZE = 64,
};

// One particle. pData points at a 64-byte block of the chunk that the
// particle keeps wherever it moves (destroying and sorting move records).
struct QEParticle {
    QEVector3 position; // world space, or the system's space when drawn through a matrix
    QEVector4 colour;   // 0 to 1
    f32 frame;          // sub-texture: the integer part counts
    f32 rotation;       // radians about the view direction
    f32 scale;          // times the system's half sizes
    void* pData;
};

// Live particles always fill slots 0 to count - 1.
struct QEParticleChunk {
    QEParticle particles[QEPARTICLE_CHUNK_SIZE];
    alignas(16) u8 data[QEPARTICLE_CHUNK_SIZE][QEPARTICLE_DATA_SIZE];
    u32 count;
    QEParticleChunk* pPrev;
    QEParticleChunk* pNext;
};

// Sizes the pool for maxParticles (rounded up to whole chunks of 24) in one
// block from the current heap; 0 or less makes an empty pool from which
// every request fails.
void QEParticleSystem_InitModule(int maxParticles);
// Frees the pool. Every system must have been deinitialised before.
void QEParticleSystem_DeinitModule();
// A free chunk with its count and links cleared and each slot's data pointer
// on its own block, or null when none is left. The argument is not used.
QEParticleChunk* QEParticleSystem_AllocChunk(int);
// Gives a chunk back; one the pool does not hold as used is ignored.
void QEParticleSystem_FreeChunk(QEParticleChunk* chunk);
// Chunks the pool was built with.
extern int gTotalNumChunks;
// Chunks free in the pool now.
int QEParticleSystem_FreeChunkCount();

class QEBaseParticleSystemDescriptor : public QEPropDescriptor {
public:
    // Update priority -10000, the default box, one sub-texture.
    void Init() override;

    // The default box: -100000 in every corner and size word. A box of
    // negative size bounds nothing, so the level's visibility pass never
    // culls a system that keeps it; a descriptor that sets a box of its own
    // is culled by it.
    BoundingVolume boundingVolume;
    s32 numSubTextures; // a power of two: drawing masks the frame with it minus 1
    f32 recipNumSubTextures;
};

class QEBaseParticleSystem : public QEProp {
public:
    // The iteration cursor; both null at the end.
    struct ParticleRec {
        QEParticleChunk* pChunk;
        QEParticle* pParticle;
    };

    // QEProp::Init, then the defaults: white, identity matrix (the prop's
    // matrix), half sizes 500, inactive, no particles.
    void Init() override;
    // Takes the source's descriptor, runs the virtual Init and keeps the
    // source: this system never emits or updates and draws the source's
    // particles through its own matrix and colour.
    void Init(QEBaseParticleSystem* source);
    // Active at once when the prop's type is global.
    void LoadDone() override;
    void Deinit() override;
    // The dormant life timer, then EmitParticles, UpdateParticles and
    // PostUpdate, timed in OS ticks (with the peak kept).
    void Update() override;
    // Through the source system when there is one, with this system's
    // matrix and its colour faded by the prop's fade alpha.
    void Draw() override;
    // -3 starts the system, -4 stops it and frees its particles.
    void Message(QEMessage* message) override;

    virtual const char* GetName() = 0;
    // A particle in slot order with position from the spawn position (or
    // the origin), white, frame 0, rotation 0, scale 1; null when inactive,
    // bound to a source, or when the pool is out of chunks.
    virtual QEParticle* CreateParticle();
    virtual void EmitParticles() {}
    virtual void UpdateParticles() = 0;
    // When the life timer runs out: the base disables the prop and returns
    // true (the update goes on); false ends that update.
    virtual bool OnTimeOut();

    // CreateParticle's bookkeeping without initialising the fields (apart
    // from the position when a spawn position is set).
    QEParticle* AllocateParticle();
    // Destroys the cursor's particle; the cursor moves to the particle to
    // visit next, which is returned (null at the end). Within a chunk the
    // last particle moves into the hole and is visited next.
    QEParticle* DestroyParticle(ParticleRec* cursor);
    void DestroyAllParticles();
    QEParticle* GetFirstParticle(ParticleRec* cursor);
    QEParticle* GetNextParticle(ParticleRec* cursor);
    // Moves chunks with free slots that lie behind a full one to the front.
    void PostUpdate();
    // Draws this system's particles through m (row vectors) tinted by
    // colour, in the current view; nothing unless active with particles.
    void Draw(Matrix* m, QEVector4* colour);
    // Material, fog, matrix, vertex layout and colour channel for Draw.
    void InitDraw(Matrix* m, QEVector4* colour);
    // One chunk's quads straight into the FIFO.
    void DrawChunk(Matrix* m, QEVector4* colour, QEParticleChunk* chunk);

    QEBaseParticleSystemDescriptor* GetDescriptor() const { return (QEBaseParticleSystemDescriptor*)pDescriptor; }

    // Fields in the documented order.
    QEVector4 colour;
    Matrix matrix;
    QEVector4* pSpawnPosition; // copied (all four words) into each new particle
    f32 halfWidth, halfHeight;
    f32 frameOffset;
    bool bActive;
    u32 updateTicks, drawTicks, peakUpdateTicks, peakDrawTicks;
    QEBaseParticleSystem* pSource;
    QEParticleChunk* pChunkHead;
    s32 chunkCount, particleCount;
    bool bLifeTimerRunning; // nothing starts it; while it runs the time left counts down
    f32 timeLeft;

private:
    bool TakeSlot(QEParticle** out);
    void SortChunk(Matrix* m, QEParticleChunk* chunk, const QEVector3& camera);
};

// The ballistic system with envelopes.
class QEParticleSystem : public QEBaseParticleSystem {
public:
    // One row of an envelope: at time (a fraction of the maximum age) the
    // particle has this alpha and scale; the deltas to the next row are
    // written by CalculateEnvelope (0 in the last row).
    struct Envelope {
        f32 time;
        f32 alpha;
        f32 scale;
        f32 alphaDelta;
        f32 scaleDelta;
    };

    // The standard per-particle state at the start of the data block; the
    // rest of the block is free for derived systems.
    struct ParticleData {
        QEVector3 velocity; // units per second
        f32 birthTime;      // system time
        s32 envelopeIndex;  // the row that ends the current envelope segment
        f32 spin;           // radians per second
        f32 scaleMultiplier;
        f32 alphaMultiplier;
    };

    static ParticleData* Data(QEParticle* p) { return (ParticleData*)p->pData; }

    void Init() override;
    void Init(QEBaseParticleSystem* source);
    void Deinit() override;
    const char* GetName() override { return "QEParticleSystem"; }
    // With the first envelope row's alpha and scale and a fresh data block.
    QEParticle* CreateParticle() override;
    void UpdateParticles() override;
    // For a particle at or below the floor: rests on the floor when at most
    // the rest margin below it, else bounces back above it. Returns the
    // cursor's particle; an override that destroys the particle sets
    // *destroyed and returns what DestroyParticle returned.
    virtual QEParticle* HitFloor(ParticleRec* cursor, bool* destroyed);

    // The table stays the caller's: its delta columns are written in place.
    // Rows rise in time from 0 to 1; a table that ends early holds its last
    // row, and one of a single row holds that row.
    void SetEnvelope(Envelope* table, int rows);
    void SetMaxParticleAge(float seconds);
    void CalculateEnvelope();

    // Fields in the documented order.
    f32 textureAnimationSpeed; // sub-texture frames per second
    bool bPaused;              // particles stay still and do not age out; the clock runs
    QEVector3 drift;           // units per second besides the velocity
    QEVector3 acceleration;    // units per second squared
    f32 damping;               // velocity factor per update, not per second
    f32 floorHeight;
    f32 floorRestMargin;
    f32 floorBounce;
    f32 systemTime;
    f32 maxParticleAge;
    s32 envelopeRows;
    Envelope* pEnvelope;

private:
    void SetDefaults();
};

extern QEParticleSystem::Envelope gDefaultEnvelope[2];
