// Footsteps: the level-wide foot particle prop ("FootParticleSystem", and
// the walking mech's "RadizuFootParticleSystem") that every step, landing,
// skid or impact calls. EmitStep picks dust, ice dust, mud or goop (and
// leaves) by the floor's material bits; EmitFootStep lays a print on
// floors that take one. The prints fade over their last 1.5 s and go 5 s
// after they were laid.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "framework/StructList.h"
#include "game/effects/particles/ParticleFamily.h"

class Material;

// Floor material bits the foot effects read.
enum : unsigned int {
    FOOT_ICE = 8,
    FOOT_DUST = 16,
    FOOT_MUD = 64,
    FOOT_SNOW = 128,
    FOOT_LEAVES_LIGHT = 0x20000,
    FOOT_LEAVES = 0x40000,
};

class FootDustPS : public FamilyParticleSystem {
public:
    FootDustPS() : FamilyParticleSystem(PM_FootDustPS) {}
    void EmitDust(int count, float scale, const QEVector3& pos, const QEVector4& colour, const QEVector3& velocity);
};

class FootMudPS : public FamilyParticleSystem {
public:
    FootMudPS() : FamilyParticleSystem(PM_FootMudPS) {}
    void EmitMud(int count, float scale, const QEVector3& pos, const QEVector4& colour, const QEVector3& velocity);
};

// Whether the next emission adds the step's velocity: each EmitStep sets it
// for the one after it. Initially false.
extern bool gFootUseVelocityForStep;

class FootPrint {
public:
    enum { MAX_PRINTS = 30 };
    static constexpr float kLife = 5.0f;
    static constexpr float kFadeRate = 0.6667f; // alpha per second left: fades over 1.5 s

    struct Data {
        float expiry;
        float uv[4][2];
        QEVector3 corner[4];
        QEVector4 colour[4];
    };

    // No material without a name (the prints are then kept but not drawn).
    void Init(const char* materialName);
    void Deinit();
    void Update();
    void Draw();
    void EmitFootStep(const QEVector3& pos, const QEVector3& normal, const QEVector3& forward, const QEVector4& colour,
                      bool shortPrint, float scale);
    void DestroyAll();
    int Count() const { return prints.Count(); }

    Material* pMaterial = nullptr;
    // Named "Foot Print" like the ice bridge's list (names only label).
    StructList<Data> prints;
};

class FootParticleSystemDescriptor : public QEPropDescriptor {
public:
    enum { NAME_LENGTH = 32, TYPE_FLAG = 64 };
    void Init() override;
    // "FootPrintMaterialName".
    bool LoadLine(QEIniLine* line) override;
    // Asks for the five systems by name.
    void LoadDone() override;
    // Drops requests still pending.
    void Deinit() override;

    QEProp* pDust;
    QEProp* pIce;
    QEProp* pMud;
    QEProp* pGoop;
    QEProp* pLeaves;
    char footPrintMaterialName[NAME_LENGTH];
};

class FootParticleSystem : public QEProp {
public:
    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    // 118 (a cutscene starts) clears every print.
    void Message(QEMessage* message) override;
    const char* GetName() { return "FootParticleSystem"; }

    void EmitStep(int count, float scale, const QEVector3& pos, const QEVector3& velocity, const QEVector4& colour,
                  unsigned int materialBits, bool leaves, bool useVelocity, bool goop);
    void EmitFootStep(const QEVector3& pos, const QEVector3& normal, const QEVector3& forward, const QEVector4& colour,
                      bool shortPrint, float scale, unsigned int materialBits);

    FootParticleSystemDescriptor* Descriptor() const { return (FootParticleSystemDescriptor*)pDescriptor; }

    FootPrint footPrints;
};

// The ground-particle entry of the gameplay props' services and the
// characters' footstep entry (the level's foot particles of gb).
void FootParticles_ServiceEmitGround(QEProp* footParticles, int count, float scale, const QEVector3& pos,
                                     const QEVector3& velocity, const QEVector4& colour, u32 materialBits);
void FootParticles_ServiceEmitFootStep(const QEVector3& pos, float scale, u32 groundBits);
