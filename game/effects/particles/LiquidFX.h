// Thrown liquid: LiquidFX keeps a pool of blobs that fly under gravity,
// stretch with their speed, land on the first ground their slot's ray
// finds (each blob is tested every sixth frame), spread flat, fade over
// their life, feed a companion liquid-blob particle system and can burn
// the hero. FlameFootStepFX lays its blobs straight on the ground. Blobs
// draw as one batch of copies of the prop's model in the very last layer.
//
// Owners call Emit (or EmitBlob) each frame they want liquid: at most one
// blob every 1/30 s comes of it. Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/render/model/Model.h"
#include "framework/PXProp.h"
#include "framework/StructList.h"
#include "game/effects/particles/ParticleFamily.h"

struct LFX_Blob {
    QEVector3 previousPosition; // at the last collision test
    QEVector3 position;
    QEVector3 velocity; // units a second
    QEVector3 size;     // the drawn copy's X, Y and Z scale now
    QEVector3 groundNormal;
    QEVector3 baseSize; // as emitted
    QEVector3 sideAxis; // the copy's X axis
    f32 impact;         // 1000 + the speed at landing
    f32 age;            // seconds
    f32 life;           // seconds
    f32 particleTimer;  // seconds to the next trail particle
    s32 index;          // the emission count when emitted
    bool bLanded;
};

// The particle systems that dress blobs: a LiquidFX asks its system for
// count particles for one blob.
class LFXParticleSystem : public FamilyParticleSystem {
public:
    explicit LFXParticleSystem(ParticleMember m) : FamilyParticleSystem(m) {}
    virtual void SpawnParticle(LFX_Blob* blob, int count) = 0;
};

class LiquidFXDescriptor : public PXPropDescriptor {
public:
    enum { DEFAULT_MAX_BLOBS = 55, MAX_BLOBS_LIMIT = 1024, NAME_SIZE = 64 };

    void Init() override;
    // "MaxBlobs", "ParticleName", "Gravity", "HurtHero" after the framework's.
    bool LoadLine(QEIniLine* line) override;
    // A pool size outside 0..1024 is taken as the nearest bound, logged.
    void LoadDone() override;

    s32 maxBlobs;
    char particleName[NAME_SIZE]; // "" when none was given
    f32 gravity;                   // units a second squared, times the blob's base Y size
    bool bHurtHero;                // blobs in flight hurt the hero
    f32 particleInterval;          // 0.2 s
    s32 interleave;                // 6 frames between a blob's tests
};

class LiquidFX : public PXProp {
public:
    static constexpr f32 EMIT_INTERVAL = 1.0f / 30.0f;
    // What the rounding of two frame steps may leave of an interval; not a
    // reason to skip a frame.
    static constexpr f32 EMIT_SLACK = 1e-4f;
    static constexpr f32 MAX_STRETCH_SPEED = 980.0f;
    static constexpr f32 KNOCK_BACK = 220.0f;
    enum { MSG_FIRE_CONTACT = 230, SOUND_HURT = 168 };

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;

    // One blob at position, or nothing while the last one is under 1/30 s
    // old (the timer runs down in Update, once a frame) or the pool is
    // full. size is the copy's scale per axis, life in seconds.
    void Emit(const QEVector3& position, const QEVector3& velocity, const QEVector3& size, const float& life);

    LiquidFXDescriptor* GetDesc() const { return (LiquidFXDescriptor*)pDescriptor; }
    int BlobCount() const { return blobs.Count(); }

    StructList<LFX_Blob> blobs;
    StructList<Model::Blob> copies; // taken and freed with blobs, slot for slot
    LFXParticleSystem* pParticles;  // null until deferred creation serves it, or for good without one
    // An owner's own collision record, switched off while the blobs test
    // the world so their rays pass through it; null when none.
    QECollisionInfo* pOwnerSwitch;
    s32 emitCount;
    s32 frameSlot;
    f32 emitTimer; // seconds to the next emission, lowered by each Update

protected:
    // Takes a blob and its copy under the emission timer; null for none.
    LFX_Blob* TakeBlob(Model::Blob** copy);
    void FreeBlob(LFX_Blob* blob);
    Model::Blob* CopyOf(LFX_Blob* blob) { return copies.firstUsed + (blob - blobs.firstUsed); }
    // The in-flight stretch toward the size for speed |velocity|.
    static void Stretch(LFX_Blob* b, float dt);
    // Lands the blob at a hit: one unit off the surface.
    void Land(LFX_Blob* b, Model::Blob* copy, const QECollisionResult& hit);
    static void Orient(LFX_Blob* b, Model::Blob* copy, const QEVector3& up);
    void SpawnParticles(LFX_Blob* b, int count);
    void SwitchOwner(bool bOff);

private:
    void UpdateFlight(LFX_Blob* b, Model::Blob* copy, float dt);
    void UpdateLanded(LFX_Blob* b, Model::Blob* copy, float dt);
    void TestHero(LFX_Blob* b);
    void TestGround(LFX_Blob* b, Model::Blob* copy);

    u8 savedSwitch = 0;
    bool bToldNoParticles = false;
};

// Burning footprints and patches: blobs laid on the ground given (or found
// by a ray from 50 above to 100 below the point); over a void the blob
// falls as a thrown one. The newest blob with a sound keeps it until its
// life ends.
class FlameFootStepFX : public LiquidFX {
public:
    void Init() override;
    void Update() override;
    void EmitBlob(const QEVector3& pos, const QEVector3& vel, const QEVector3& size, const float& life,
                  QECollisionResult* ground, int soundEvent);

    int soundHandle;
    // The index of the blob that holds the sound (blobs move in the pool);
    // -1 when none.
    s32 soundBlobIndex;
};
