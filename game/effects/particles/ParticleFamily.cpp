// The family's settings table and GenericPS.
#include "game/effects/particles/ParticleFamily.h"

#include <cmath>

#include "engine/core/files/QEIni.h"
#include "platform/os.h"

int viewSeed = 0;

namespace {

// The tables of this type are not const because the engine writes into them.
typedef QEParticleSystem::Envelope Env;

// Rows of time (a fraction of the age), alpha and scale; the engine writes
// the delta columns.
Env gSmoke[] = {{0, 0, 0, 0, 0}, {0.1f, 0.5f, 0.4f, 0, 0}, {0.5f, 0.4f, 1.0f, 0, 0}, {1.0f, 0, 1.7f, 0, 0}};
// Times are fractions of the member's maximum age: at SteamPS's 1.65 s, the row at 0.1 falls at
// 0.165 s. Alpha stays at 0.1 from there to the half-way row.
Env gSteam[] = {{0, 0, 0.6f, 0, 0}, {0.1f, 0.1f, 0.8f, 0, 0}, {0.5f, 0.1f, 1.0f, 0, 0}, {1.0f, 0, 1.0f, 0, 0}};
Env gCloud[] = {{0, 1.0f, 0.1f, 0, 0}, {0.9f, 0.8f, 1.0f, 0, 0}, {1.0f, 0, 0.5f, 0, 0}};
Env gMist[] = {{0, 1.0f, 0.1f, 0, 0}, {0.1f, 0.7f, 1.0f, 0, 0}, {0.8f, 0.2f, 2.4f, 0, 0}, {1.0f, 0, 4.0f, 0, 0}};
Env gSnow[] = {{0, 1.0f, 1.0f, 0, 0}, {1.0f, 0, 1.0f, 0, 0}};
// Ends at half alpha, so a spark does not fade out but shrinks to a tenth and then goes when its
// age runs out.
Env gSpark[] = {{0, 1.0f, 1.0f, 0, 0}, {0.5f, 0.94f, 1.0f, 0, 0}, {1.0f, 0.5f, 0.1f, 0, 0}};
Env gFade[] = {{0, 0.6f, 1.0f, 0, 0}, {1.0f, 0.3f, 0.1f, 0, 0}};
Env gLetter[] = {{0, 0, 0.1f, 0, 0}, {0.1f, 1.0f, 0.5f, 0, 0}, {0.2f, 1.0f, 1.0f, 0, 0}, {1.0f, 0, 0, 0, 0}};
Env gCollectable[] = {{0, 0.8f, 2.0f, 0, 0}, {0.5f, 0.6f, 1.0f, 0, 0}, {1.0f, 0.3f, 0.3f, 0, 0}};
Env gWallDust[] = {{0, 1.0f, 1.0f, 0, 0}, {0.5f, 0.5f, 2.0f, 0, 0}, {1.0f, 0, 2.5f, 0, 0}};
// The last row alone takes the alpha to 0; until 0.8 of the age it holds at 0.6 while the scale
// falls from 5 to 2.
Env gTeleport[] = {
    {0, 0.6f, 5, 0, 0}, {0.2f, 0.6f, 5, 0, 0}, {0.4f, 0.6f, 4, 0, 0}, {0.6f, 0.6f, 3, 0, 0}, {0.8f, 0.6f, 2, 0, 0},
    {1.0f, 0, 0.5f, 0, 0}
};
Env gFire[] = {
    {0, 0, 2.0f, 0, 0}, {0.15f, 0.94f, 2.0f, 0, 0}, {0.5f, 0.8f, 1.0f, 0, 0}, {0.75f, 0.2f, 0.3f, 0, 0},
    {1.0f, 0, 0, 0, 0}
};
Env gFlame[] = {{0, 0, 0, 0, 0}, {0.35f, 0.94f, 1.4f, 0, 0}, {0.7f, 0.7f, 0.3f, 0, 0}, {1.0f, 0, 0.1f, 0, 0}};
// Alpha is 0 at both ends and peaks half-way, at 0.25 s of LiquidFirePS's 0.5 s, so flames neither
// pop in nor vanish abruptly.
Env gLiquidFire[] = {
    {0, 0, 0.5f, 0, 0}, {0.25f, 0.5f, 3.0f, 0, 0}, {0.5f, 1.0f, 3.0f, 0, 0}, {0.75f, 0.5f, 1.5f, 0, 0},
    {1.0f, 0, 0.5f, 0, 0}
};
Env gDistortion[] = {{0, 1.0f, 0.2f, 0, 0}, {0.5f, 0.5f, 1.0f, 0, 0}, {1.0f, 0, 2.0f, 0, 0}};
// LavaBlobsPS_Colour doubles the alpha, so drops keep a full output alpha until the row at 0.8,
// which is 2 s into their 2.5 s, and fade only after it.
Env gLava[] = {
    {0, 1.0f, 0.2f, 0, 0}, {0.1f, 1.0f, 1.0f, 0, 0}, {0.6f, 1.0f, 1.0f, 0, 0}, {0.8f, 0.5f, 1.0f, 0, 0},
    {1.0f, 0, 0, 0, 0}
};
Env gRainbow[] = {
    {0, 0, 1.0f, 0, 0}, {0.10687f, 0, 1.0f, 0, 0}, {0.324427f, 1.0f, 1.0f, 0, 0}, {0.833f, 1.0f, 1.0f, 0, 0},
    {1.0f, 0, 0, 0, 0}
};
Env gFootDust[] = {{0, 1.0f, 0.5f, 0, 0}, {1.0f, 0, 1.5f, 0, 0}};
// Alpha stays at 1 to the end, so mud is removed at full strength when its age runs out.
Env gFootMud[] = {{0, 1.0f, 0.5f, 0, 0}, {1.0f, 1.0f, 2.0f, 0, 0}};

// Fills two neighbouring fields of a row, the pointer and the row count; gSmoke gives 4. The
// argument has to be the array itself, as a pointer would give a wrong count.
#define ENV(t) t, (s32)(sizeof(t) / sizeof(t[0]))
#define NOENV nullptr, 0
const QEVector3 k0 = {0, 0, 0, 0};
// A purely vertical vector; a negative value such as Up(-25) points down.
constexpr QEVector3 Up(float y) { return {0, y, 0, 0}; }

// Short names for the table below, whose rows must stay in the order of ParticleMember because the
// member is the index. A column counts only if its bit is set: A | C leaves the engine's drift and
// damping alone even though the row holds zeros there, while C with k0 does set the acceleration
// to zero.
const u32 A = PMS_AGE, D = PMS_DRIFT, C = PMS_ACCEL, M = PMS_DAMPING;

} // namespace

// GenericPS's row is a placeholder: its settings come from its descriptor.
const ParticleMemberSettings gParticleMembers[PM_COUNT] = {
    {"GenericPS", "QEParticleSystem", 0, 500, 10, NOENV, k0, k0, 0},
    {"BlackSmokePS", "BlackSmokePS", A | D | C | M, 60, 1.65f, ENV(gSmoke), Up(30), k0, 0.95f},
    {"ExhaustSmokePS", "ExhaustSmokePS", A | D | C | M, 60, 1.0f, ENV(gSmoke), Up(30), k0, 0.95f},
    {"SteamPS", "SteamPS", A | D | C | M, 60, 1.65f, ENV(gSteam), Up(30), k0, 0.95f},
    {"SprayPaintPS", "SprayPaintPS", A | D | C | M, 60, 1.65f, ENV(gSteam), Up(30), k0, 0.95f},
    {"CloudPS", "CloudPS", A | D | C | M, 60, 1.5f, ENV(gCloud), Up(1500), k0, 0.99f},
    {"MistPS", "MistPS", A | D | C | M, 45, 0.6f, ENV(gMist), Up(-100), k0, 0.95f},
    {"SnowFlakePS", "SnowFlakePS", A | D | C | M, 5, 1.5f, ENV(gSnow), Up(-25), k0, 0.95f},
    {"SparkPS", "SparkPS", A | D | C | M, 5, 1.5f, ENV(gSpark), k0, Up(-200), 0.98f},
    {"GeneralParticles", "GeneralParticles", A | C, 10, 1.5f, ENV(gFade), k0, k0, 0},
    {"MusicalNoteParticles", "MusicalNoteParticles", A | C, 10, 1.5f, ENV(gFade), k0, k0, 0},
    {"SpecialPickupPS", "SpecialPickupPS", A | C, 20, 1.5f, ENV(gFade), k0, k0, 0},
    {"NuvexLetterPS", "NuvexLetterPS", A | D | C | M, 45, 0.6f, ENV(gLetter), k0, k0, 1.0f},
    {"CollectableParticleSystem", "CollectableParticleSystem", A | C | M, 20.5f, 1.0f, ENV(gCollectable), k0, k0,
     0.99f},
    {"UltraWallDustPS", "QEParticleSystem", A | C, 50, 0.5f, ENV(gWallDust), k0, k0, 0},
    {"TeleportPS", "TeleportParticleSystem", A | D | C | M, 3, 1.0f, ENV(gTeleport), Up(125), k0, 0.94f},
    {"SplashParticleSystem", "SplashParticleSystem", C, 1, 0, NOENV, k0, k0, 0},
    {"LeechExplosionPS", "LeechExplosionPS", 0, 12, 0, NOENV, k0, k0, 0},
    {"ZeveviMissileSmoke", "ZeveviMissileSmoke", PMS_BASE_ONLY, 10, 0, NOENV, k0, k0, 0},
    {"ZeveviMissileFlash", "ZeveviMissileFlash", PMS_BASE_ONLY, 30, 0, NOENV, k0, k0, 0},
    {"ChompParticleSystem", "ChompParticleSystem", PMS_BASE_ONLY, 50, 0, NOENV, k0, k0, 0},
    {"FireParticleSystem", "FireParticleSystem", A | C, 10.5f, 1.0f, ENV(gFire), k0, k0, 0},
    {"FlamePS", "FlamePS", A | C | M, 10.5f, 1.0f, ENV(gFlame), k0, k0, 0.98f},
    {"FlamePSC", "FlamePS", A | C | M, 10.5f, 1.0f, ENV(gFlame), k0, k0, 0.98f},
    {"PropFlamePS", "PropFlamePS", A | C, 10.5f, 0.4f, ENV(gFire), k0, k0, 0},
    {"ExhaustFirePS", "ExhaustFirePS", A | C | M, 10.5f, 0.5f, ENV(gFire), k0, k0, 0.98f},
    {"BoostFirePS", "BoostFirePS", 0, 15, 0, NOENV, k0, k0, 0},
    {"JetFirePS", "JetFirePS", 0, 12, 0, NOENV, k0, k0, 0},
    {"BubblePS", "BubblePS", A | D | C | M, 3, 0, NOENV, Up(-25), k0, 0.95f},
    {"LiquidFirePS", "QEParticleSystem", A | C, 20, 0.5f, ENV(gLiquidFire), k0, k0, 0},
    {"DistortionPS", "DistortionPS", A | C, 50, 1.0f, ENV(gDistortion), k0, k0, 0},
    {"LavaBlobsPS", "QEParticleSystem", A | C, 60, 2.5f, ENV(gLava), k0, k0, 0},
    {"RainbowEffect", "QEParticleSystem", A | D | C | M, 25, 1.5f, ENV(gRainbow), k0, k0, 0.008f},
    {"ChronoRangPS", "ChronoRangPS", A | C, 3, 4.0f, NOENV, k0, k0, 0},
    {"TimeDistortionPS", "TimeDistortionPS", C, 4, 0, NOENV, k0, k0, 0},
    {"FootDustPS", "FootDustPS", A | D | C, 40, 0.8f, ENV(gFootDust), Up(10), k0, 0},
    {"FootMudPS", "FootMudPS", A | C, 40, 0.8f, ENV(gFootMud), k0, Up(-980), 0},
};

void ParticleFamily_ApplyHalfSize(QEBaseParticleSystem* ps, ParticleMember member) {
    // One value for both sides, so every member set up from the table starts with square
    // particles.
    ps->halfWidth = ps->halfHeight = gParticleMembers[member].halfSize;
}

void ParticleFamily_Apply(QEParticleSystem* ps, ParticleMember member) {
    const ParticleMemberSettings& s = gParticleMembers[member];
    ParticleFamily_ApplyHalfSize(ps, member);
    // The envelope has no PMS bit: a null pointer alone means that the engine's stays, as for
    // BubblePS, which works out its own alpha.
    if (s.pEnvelope) {
        ps->SetEnvelope(s.pEnvelope, s.envelopeRows);
    }
    if (s.sets & PMS_AGE) {
        ps->SetMaxParticleAge(s.maxAge);
    }
    if (s.sets & PMS_DRIFT) {
        ps->drift = s.drift;
    }
    if (s.sets & PMS_ACCEL) {
        ps->acceleration = s.accel;
    }
    if (s.sets & PMS_DAMPING) {
        ps->damping = s.damping;
    }
}

void FamilyParticleSystem::Init() {
    // The engine's Init comes first, since the row only overrides some of its defaults; the other
    // way round they would replace the row's settings.
    QEParticleSystem::Init();
    ParticleFamily_Apply(this, member);
}

void FamilyBaseParticleSystem::Init() {
    QEBaseParticleSystem::Init();
    ParticleFamily_ApplyHalfSize(this, member);
}

// ------------------------------------------------------------- GenericPS

void GenericPSDescriptor::Init() {
    // These values must be in place before the lines are read, because a key that the data leaves
    // out keeps its default.
    QEBaseParticleSystemDescriptor::Init();
    halfWidth = halfHeight = 5.0f;
    accel = QEVector(0.0f, -100.0f, 0.0f);
    maxParticleAge = 2.0f;
    textureAnimSpeed = 0.0f;
    drift = QEVector(0.0f, 0.0f, 0.0f);
    damping = 0.99f;
    systemWidth = systemHeight = systemDepth = 300.0f;
    // The count is what GenericPS::Init looks at: at 0 it does not call SetEnvelope, whatever the
    // array holds.
    envelopeRows = 0;
    for (Env& e : envelope) {
        e = {0, 0, 0, 0, 0};
    }
}

namespace {

// Frames are picked by masking with n - 1, so n should be a power of two.
// Another count is kept as read (the mask then shows only some of its
// frames, each one whole) and reported; below 1 it would divide by zero.
s32 CheckedSubTextures(const char* type, s32 n) {
    if (n < 1) {
        OSReport("%s: numSubTextures %d taken as 1\n", type ? type : "GenericPS", n);
        return 1;
    }
    // A power of two shares no bit with the number below it: 4 & 3 is 0, but 6 & 5 is 4, so 6 is
    // reported. The mask 5 then reaches only frames 0, 1, 4 and 5.
    if (n & (n - 1)) {
        OSReport("%s: numSubTextures %d is not a power of two\n", type ? type : "GenericPS", n);
    }
    return n;
}

} // namespace

bool GenericPSDescriptor::LoadLine(QEIniLine* line) {
    // The base has first claim on a line. The result tells the caller whether the line was used,
    // so false means that no field took it.
    if (QEBaseParticleSystemDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->IsField("envelope")) {
        if (envelopeRows >= MAX_ENVELOPE_ROWS) {
            return false;
        }
        const QEVector3 row = line->GetVector3(0);
        // The three numbers are time, alpha and scale, kept in the order of the lines without
        // sorting. The last two columns start at 0, as in the fixed tables.
        envelope[envelopeRows++] = {row.x, row.y, row.z, 0.0f, 0.0f};
        return true;
    }
    int subTextures;
    if (line->LoadInt("numSubTextures", &subTextures)) {
        numSubTextures = CheckedSubTextures(name, subTextures);
        // Worked out from the checked count, never from the number as read: 4 gives 0.25, and 0
        // becomes 1 and gives 1.
        recipNumSubTextures = 1.0f / (f32)numSubTextures;
        return true;
    }
    // The chain stops at the first key that matches, so one line sets one field, and an unknown
    // key falls through to false.
    return line->LoadFloat("halfWidth", &halfWidth) || line->LoadFloat("halfHeight", &halfHeight) ||
           line->LoadVector3("accel", &accel) || line->LoadFloat("maxParticleAge", &maxParticleAge) ||
           line->LoadFloat("textureAnimSpeed", &textureAnimSpeed) || line->LoadVector3("drift", &drift) ||
           line->LoadFloat("damping", &damping) || line->LoadFloat("systemWidth", &systemWidth) ||
           line->LoadFloat("systemHeight", &systemHeight) || line->LoadFloat("systemDepth", &systemDepth);
}

void GenericPSDescriptor::LoadDone() {
    QEBaseParticleSystemDescriptor::LoadDone();
    // Half the box's diagonal, the radius of the sphere that encloses it; the default 300-unit
    // cube gives about 259.8. It is worked out here because the lines may have changed the three
    // sizes.
    const f32 radius = 0.5f * sqrtf(systemWidth * systemWidth + systemHeight * systemHeight +
                                    systemDepth * systemDepth);
    // The box runs from minus half to plus half of each size, so 300 gives -150 to 150, and the
    // radius travels in the fourth component.
    boundingVolume.min = QEVector(-0.5f * systemWidth, -0.5f * systemHeight, -0.5f * systemDepth, radius);
    boundingVolume.size = QEVector(systemWidth, systemHeight, systemDepth, 0.0f);
    // Points into this descriptor, so it is valid only as long as the descriptor itself stays in
    // place.
    pBoundingVolume = &boundingVolume;
}

void GenericPS::Init() {
    // Goes straight to the engine's Init and passes over FamilyParticleSystem::Init, so the table
    // row's half size of 500 is never applied. Without a descriptor the system keeps the engine's
    // defaults.
    QEParticleSystem::Init();
    GenericPSDescriptor* d = GetGenericDescriptor();
    if (!d) {
        return;
    }
    halfWidth = d->halfWidth;
    halfHeight = d->halfHeight;
    acceleration = d->accel;
    // The envelope goes in before the maximum age, the same order as in ParticleFamily_Apply. With
    // no envelope lines in the data the engine's own stays.
    if (d->envelopeRows > 0) {
        SetEnvelope(d->envelope, d->envelopeRows);
    }
    SetMaxParticleAge(d->maxParticleAge);
    textureAnimationSpeed = d->textureAnimSpeed;
    drift = d->drift;
    damping = d->damping;
}
