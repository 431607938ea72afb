// The particle systems that dress liquid blobs and other liquids: air
// bubbles rising to a water surface (BubblePS, also spawned straight by
// the hero and the boomerangs), flames around burning blobs (LiquidFirePS),
// heat shimmer (DistortionPS) and falling lava drops fed by their owner
// (LavaBlobsPS).
//
// Main thread only.
#pragma once

#include "game/effects/particles/LiquidFX.h"

class Material;
class Texture;

// A bubble keeps its time of death in the birth-time field (the system's
// maximum age is 0), its rise speed in the velocity's y and, after the
// standard data, its burst height and wobble phase.
class BubblePS : public LFXParticleSystem {
public:
    enum { SOUND_BUBBLE = 211 };
    struct Extra {
        f32 burstHeight; // the surface less 3 x the bubble's size
        f32 phase;
    };
    static Extra* ExtraOf(QEParticle* p) { return (Extra*)((u8*)p->pData + sizeof(ParticleData)); }

    BubblePS() : LFXParticleSystem(PM_BubblePS) {}
    // A rise speed of 0 or less: clamp(19 x size, 20, 200) and a tenth of
    // the size at random.
    QEParticle* Spawn(QEVector3 pos, float size, float surfaceHeight, float life, float riseSpeed);
    // Only the velocity's y is used, as the rise speed.
    QEParticle* Spawn(QEVector3 pos, float size, float surfaceHeight, float life, const QEVector3& vel, float spin);
    // In 3D at pos, or without a place when pos is null.
    void PlayBubbleSound(QEVector3* pos) const;
    void SpawnParticle(LFX_Blob* blob, int count) override;
    void UpdateParticles() override;

private:
    QEParticle* Make(const QEVector3& pos, float size, float surfaceHeight, float life, float riseSpeed, float spin);
};

class LiquidFirePSDescriptor : public QEBaseParticleSystemDescriptor {
public:
    void Init() override; // four frames
};

// Particles keep the frame they were given; they rise faster with age up
// to 500 a second and never fall faster than 100.
class LiquidFirePS : public LFXParticleSystem {
public:
    LiquidFirePS() : LFXParticleSystem(PM_LiquidFirePS) {}
    void Init() override;
    void SpawnParticle(LFX_Blob* blob, int count) override;
    void UpdateParticles() override;

protected:
    explicit LiquidFirePS(ParticleMember m) : LFXParticleSystem(m) {}
};

class DistortionPS : public LFXParticleSystem {
public:
    DistortionPS() : LFXParticleSystem(PM_DistortionPS) {}
    void SpawnParticle(LFX_Blob* blob, int count) override;
};

class LavaBlobsPSDescriptor : public QEBaseParticleSystemDescriptor {
public:
    void Init() override; // one frame
};

// Drops whose owner makes them through CreateParticle and sets position,
// velocity, spin and size: they fall at 600 a second squared and die at
// 2.5 s. They draw twice, the second pass with the texture the material
// names as its alias; a material without one draws once.
class LavaBlobsPS : public FamilyParticleSystem {
public:
    static constexpr f32 GRAVITY = 600.0f;

    LavaBlobsPS() : FamilyParticleSystem(PM_LavaBlobsPS) {}
    void Init() override;
    void UpdateParticles() override;
    void Draw() override;
    // The passes the last Draw made (0 without particles).
    int lastPasses = 0;

private:
    // Every drop as a turned quad in the material with texture in place of
    // its picture (null: the material's own choice).
    void DrawPass(Material* m, Texture* texture);
};

// A drop's colour: the material's colour times the particle's, times the
// particle's alpha, with the alpha doubled (at most 1).
QEVector4 LavaBlobsPS_Colour(const f32 material[4], const QEVector4& particle);

// The hero's entries: a bubble of its "ZuBubblePS" (a BubblePS) and the
// bubble sound; a null system does nothing.
void BubblePS_ServiceSpawn(QEProp* bubbles, const QEVector3& pos, float size, float surface, float life,
                           float riseSpeed);
void BubblePS_ServicePlaySound(QEProp* bubbles, QEVector3* pos);
