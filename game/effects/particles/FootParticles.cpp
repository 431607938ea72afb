// The foot particle prop, its prints and its dust and mud systems.
#include "game/effects/particles/FootParticles.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "framework/PXMath.h"
#include "game/effects/particles/LeafEffect.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"

// Shared by all foot particle props: EmitStep writes it and EmitFoot reads it.
bool gFootUseVelocityForStep = false;

namespace {

const float kPi = 3.14159265f;

// Prints on floors of mud, ice and snow are tinted brown.
const QEVector4 kDarkPrint = {0.475f, 0.323f, 0.174f, 1.0f};

// Corners across (x) and along (z) the foot, and their texture
// coordinates: the full print, then the short one (toes only).
const float kCornerX[4] = {-11.0f, 11.0f, -11.0f, 11.0f};
const float kFullZ[4] = {13.0f, 13.0f, -13.0f, -13.0f};
// The short print covers 13 to 2.2, which is 10.8 of the full 26 units or about 0.42 of the
// length. kShortV stops at the same fraction, so the texture is cut off and not squeezed.
const float kShortZ[4] = {13.0f, 13.0f, 2.2f, 2.2f};
const float kFullV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
const float kShortV[4] = {0.0f, 0.0f, 0.42f, 0.42f};
const float kShortBackAlpha = 0.65f;

// The emission the dust and mud systems share; bMud keeps the alpha
// factor and the particle's own alpha and scale.
void EmitFoot(QEParticleSystem* ps, int count, float scale, const QEVector3& pos, const QEVector4& colour,
              const QEVector3& velocity, float minRise, float maxRise, bool bMud) {
    for (int i = 0; i < count; i++) {
        QEParticle* p = ps->CreateParticle();
        // With no particle left to take, the rest of the burst is dropped.
        if (!p) {
            return;
        }
        QEVector3 v;
        v.x = QERand_Float(&viewSeed, -20.0f, 20.0f);
        v.y = QERand_Float(&viewSeed, minRise, maxRise);
        v.z = QERand_Float(&viewSeed, -20.0f, 20.0f);
        v.w = 0.0f;
        // The start height follows the random rise, so a burst is spread vertically: a rise of 10
        // at scale 0.8 starts 8 units up. It is worked out before the step's velocity is added, so
        // that velocity does not shift the start.
        p->position = pos + QEVector(0.0f, v.y * scale, 0.0f);
        if (gFootUseVelocityForStep) {
            v += velocity;
        }
        p->rotation = QERand_Float(-kPi, kPi);
        p->colour = colour;
        QEParticleSystem::ParticleData* d = QEParticleSystem::Data(p);
        d->velocity = v;
        d->scaleMultiplier = scale;
        if (!bMud) {
            d->alphaMultiplier = scale;
            p->colour.w *= scale;
            p->scale *= scale;
        }
    }
}

} // namespace

void FootDustPS::EmitDust(int count, float scale, const QEVector3& pos, const QEVector4& colour,
                          const QEVector3& velocity) {
    // The two numbers are the range of the upward speed; dust rises at 6 to 10, while mud is
    // thrown up at 15 to 25.
    EmitFoot(this, count, scale, pos, colour, velocity, 6.0f, 10.0f, false);
}

void FootMudPS::EmitMud(int count, float scale, const QEVector3& pos, const QEVector4& colour,
                        const QEVector3& velocity) {
    EmitFoot(this, count, scale, pos, colour, velocity, 15.0f, 25.0f, true);
}

// ------------------------------------------------------------------ prints

void FootPrint::Init(const char* materialName) {
    prints.Init("Foot Print", MAX_PRINTS);
    // A null or empty name leaves the material null. Prints are still recorded and aged then, but
    // Draw skips them.
    pMaterial = materialName && materialName[0] ? Material::Create(materialName) : nullptr;
}

void FootPrint::Deinit() {
    prints.Deinit();
    if (pMaterial) {
        pMaterial->Destroy();
        // Cleared so that a second Deinit does not destroy the material again.
        pMaterial = nullptr;
    }
}

void FootPrint::Update() {
    const float now = gb.gameTime;
    // The live prints are those from firstUsed up to end. Both bounds are read again on each turn
    // because Destroy can move firstUsed.
    for (Data* p = prints.firstUsed; p < prints.end;) {
        if (p->expiry < now) {
            // The print at firstUsed, already visited, moves into this slot
            // (or firstUsed steps past it): either way go on to the next.
            prints.Destroy(p);
            p++;
            continue;
        }
        // The clamp holds the alpha at 1 until less than 1 / kFadeRate is left before expiry; from
        // there it falls evenly to 0.
        float a = kFadeRate * (p->expiry - now);
        a = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
        for (QEVector4& c : p->colour) {
            c.w = a;
        }
        p++;
    }
}

void FootPrint::Draw() {
    if (!pMaterial) {
        return;
    }
    pMaterial->Use();
    QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT, 0);
    for (const Data* p = prints.firstUsed; p < prints.end; p++) {
        // One strip of four corners per print. The corner tables run front pair then back pair,
        // each from negative to positive x, which is the zigzag order a strip needs.
        QEBegin(4);
        for (int k = 0; k < 4; k++) {
            QESetColor(p->colour[k]);
            QESetTexCoord1(p->uv[k][0], p->uv[k][1]);
            QESetPosition(p->corner[k]);
        }
        QEEnd();
    }
    QEEndPrimitive();
}

void FootPrint::EmitFootStep(const QEVector3& pos, const QEVector3& normal, const QEVector3& forward,
                             const QEVector4& colour, bool shortPrint, float scale) {
    // When no slot can be had, the step simply leaves no print.
    Data* p = prints.Take();
    if (!p) {
        return;
    }
    QEVector3 at = pos;
    const float d = normal.y;
    if (d < 0.98f) {
        // On a slope the foot's point may float: lay the print on the
        // ground below, lifted off it along the normal.
        at.y += 20.0f;
        QECollisionResult ground;
        ground.Init();
        if (QECollision_GetGroundPoint(at, 50.0f, &ground, 0, 0, nullptr, QECOLLISION_MODE_STATIC)) {
            at.y = ground.pos.y;
            // Dividing by the normal's height keeps the vertical lift at 2 units whatever the
            // slope: with normal.y at 0.5 the shift along the normal is 4, of which half is
            // upward. A zero height is replaced by 1 to avoid the division.
            const float ad = d == 0.0f ? 1.0f : std::fabs(d);
            at += normal * (2.0f / ad);
        }
    }
    p->expiry = gb.gameTime + kLife;
    Matrix m;
    m.SetIdentity();
    // Turns the flat corner tables into the plane of the ground, with the foot's forward direction
    // setting the heading.
    PXMath_BuildMatrixFromUp(&m, normal, forward);
    const float* z = shortPrint ? kShortZ : kFullZ;
    const float* v = shortPrint ? kShortV : kFullV;
    for (int k = 0; k < 4; k++) {
        p->colour[k] = colour;
        p->uv[k][0] = (k & 1) ? 1.0f : 0.0f;
        p->uv[k][1] = v[k];
        // Corners are scaled and rotated about the foot's own origin before the position is added,
        // so the scale does not move the print.
        const QEVector3 local = QEVector(kCornerX[k] * scale, 0.0f, z[k] * scale);
        p->corner[k] = ApplyRotMatrix(local, &m) + at;
    }
    if (shortPrint) {
        p->colour[2].w = p->colour[3].w = kShortBackAlpha;
    }
}

void FootPrint::DestroyAll() {
    // The loop relies on Destroy advancing firstUsed when it is given the first print; the range
    // shrinks by one each time until it is empty.
    while (prints.firstUsed < prints.end) {
        prints.firstUsed->expiry = 0.0f;
        prints.Destroy(prints.firstUsed);
    }
}

// ------------------------------------------------------------------ descriptor

void FootParticleSystemDescriptor::Init() {
    QEPropDescriptor::Init();
    // Null until the deferred props arrive, and EmitStep tests each pointer before using it.
    pDust = pIce = pMud = pGoop = pLeaves = nullptr;
    footPrintMaterialName[0] = '\0';
    flags |= TYPE_FLAG;
}

bool FootParticleSystemDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->IsField("FootPrintMaterialName")) {
        const char* s = line->GetString(0);
        // A missing value becomes an empty name, which later means no print material. strncpy adds
        // no terminator when the source fills the space, hence the explicit one below.
        std::strncpy(footPrintMaterialName, s ? s : "", NAME_LENGTH - 1);
        footPrintMaterialName[NAME_LENGTH - 1] = '\0';
        return true;
    }
    return false;
}

void FootParticleSystemDescriptor::LoadDone() {
    QEPropDescriptor::LoadDone();
    QESceneManager* scene = QESceneManager::GetInstance();
    if (!scene) {
        return;
    }
    // The scene manager receives the addresses of these members, so every pointer requested here
    // must also appear in the list that Deinit cancels.
    scene->CreatePropDeferred("FootDustPS", &pDust);
    scene->CreatePropDeferred("FootIcePS", &pIce);
    scene->CreatePropDeferred("FootMudPS", &pMud);
    scene->CreatePropDeferred("FootGoopPS", &pGoop);
    scene->CreatePropDeferred("LeafEffect", &pLeaves);
}

void FootParticleSystemDescriptor::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        for (QEProp** p : {&pDust, &pIce, &pMud, &pGoop, &pLeaves}) {
            scene->CancelPropDeferred(p);
        }
    }
    QEPropDescriptor::Deinit();
}

// ------------------------------------------------------------------ the prop

void FootParticleSystem::Init() {
    QEProp::Init();
    footPrints = FootPrint();
}

void FootParticleSystem::LoadDone() {
    QEProp::LoadDone();
    // The material name belongs to the descriptor, so its lines must have been read before this
    // runs.
    footPrints.Init(Descriptor()->footPrintMaterialName);
}

void FootParticleSystem::Deinit() {
    footPrints.Deinit();
    QEProp::Deinit();
}

void FootParticleSystem::Update() {
    QEProp::Update();
    footPrints.Update();
}

void FootParticleSystem::Draw() {
    QEProp::Draw();
    footPrints.Draw();
}

void FootParticleSystem::Message(QEMessage* message) {
    // The base class sees the message first; the prints are then cleared at the start of a
    // cutscene so that none remain in view.
    QEProp::Message(message);
    if (message->id == MSG_CUTSCENE_START) {
        footPrints.DestroyAll();
    }
}

void FootParticleSystem::EmitStep(int count, float scale, const QEVector3& pos, const QEVector3& velocity,
                                  const QEVector4& colour, unsigned int bits, bool leaves, bool useVelocity,
                                  bool goop) {
    // The ground bits are tested as masks and the first match wins, in the order leaves, dust, ice
    // or snow, mud. Ground carrying both dust and mud bits therefore gives dust. With no matching
    // bit nothing is emitted, but the velocity flag is still updated at the end.
    FootParticleSystemDescriptor* d = Descriptor();
    FootDustPS* dust = (FootDustPS*)d->pDust;
    if (bits & (FOOT_LEAVES | FOOT_LEAVES_LIGHT)) {
        if (leaves && d->pLeaves) {
            ((LeafEffect*)d->pLeaves)->Spawn(pos, velocity, colour);
        }
        if (dust) {
            // Leaf ground raises smaller dust, and does so even when the caller asks for no
            // leaves. If both leaf bits are set, the 0.64 factor applies.
            dust->EmitDust(count, scale * ((bits & FOOT_LEAVES) ? 0.64f : 0.8f), pos, colour, velocity);
        }
    } else if (bits & FOOT_DUST) {
        if (dust) {
            dust->EmitDust(count, scale, pos, colour, velocity);
        }
    } else if (bits & (FOOT_ICE | FOOT_SNOW)) {
        // Ice and snow go through the dust emission, so this prop has to be a FootDustPS.
        if (d->pIce) {
            ((FootDustPS*)d->pIce)->EmitDust(count, scale, pos, colour, velocity);
        }
    } else if (bits & FOOT_MUD) {
        // Goop replaces the mud system but shares its emission, including the tripled count: a
        // count of 2 makes up to 6 particles.
        QEProp* mud = goop ? d->pGoop : d->pMud;
        if (mud) {
            ((FootMudPS*)mud)->EmitMud(3 * count, scale, pos, colour, velocity);
        }
    }
    // Read by the next emission, not this one.
    gFootUseVelocityForStep = useVelocity;
}

void FootParticleSystem::EmitFootStep(const QEVector3& pos, const QEVector3& normal, const QEVector3& forward,
                                      const QEVector4& colour, bool shortPrint, float scale, unsigned int bits) {
    // Unlike EmitStep, this compares the whole value, so a combination of ground bits matches no
    // case and leaves no print.
    switch (bits) {
    case FOOT_DUST:
    case FOOT_LEAVES_LIGHT:
    case FOOT_LEAVES:
        footPrints.EmitFootStep(pos, normal, forward, colour, shortPrint, scale);
        break;
    case FOOT_ICE:
    case FOOT_MUD:
    case FOOT_SNOW: {
        // The tint multiplies the caller's colour, so white becomes (0.475, 0.323, 0.174) and
        // darker colours get darker still. The alpha factor is 1 and changes nothing.
        const QEVector4 c = {colour.x * kDarkPrint.x, colour.y * kDarkPrint.y, colour.z * kDarkPrint.z,
                             colour.w * kDarkPrint.w};
        footPrints.EmitFootStep(pos, normal, forward, c, shortPrint, scale);
        break;
    }
    default:
        break;
    }
}

// ------------------------------------------------------------------ services

void FootParticles_ServiceEmitGround(QEProp* footParticles, int count, float scale, const QEVector3& pos,
                                     const QEVector3& velocity, const QEVector4& colour, u32 materialBits) {
    // A null prop is ignored, so callers need no test of their own. The three false arguments mean
    // no leaves, no step velocity for the emission that follows, and ordinary mud.
    if (footParticles) {
        ((FootParticleSystem*)footParticles)
            ->EmitStep(count, scale, pos, velocity, colour, materialBits, false, false, false);
    }
}

void FootParticles_ServiceEmitFootStep(const QEVector3& pos, float scale, u32 groundBits) {
    // A single white puff with no velocity, sent through the level's shared foot particle prop;
    // when that is null the call does nothing.
    FootParticles_ServiceEmitGround(gb.pFootParticles, 1, scale, pos, QEVector(0.0f, 0.0f, 0.0f),
                                    QEVector(1.0f, 1.0f, 1.0f, 1.0f), groundBits);
}
