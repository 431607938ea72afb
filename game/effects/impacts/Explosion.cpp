/*
 * Runs a pooled explosion effect from request to return. Explode enables an instance, picks the
 * full effect or the low-detail prop and then handles the sound. The full effect sets up its parts
 * and leaves Update to animate them, while the low-detail path disables the instance at once. The
 * bang's rate limit and the owned voice live in the descriptor, so instances of a type share them.
 * Several fades keep their running value in a model's colour, which makes the order of steps in
 * Update matter.
 */
#include "game/effects/impacts/Explosion.h"

#include <cstdio>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/QEShape.h"
#include "engine/render/View.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/properties/GameProperties.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/Tools.h"
#include "game/flow/states/SplitScreen.h"

namespace {

const int kEffectDrawSetting = 3;
const int kExtraSound = 1112;
const f32 kSoundInterval = 0.05f;
const f32 kDefaultLowDetailRange = 5000.0f;
// Three things hang on this sixth of a second: how long the flash follows its curve, how long
// clouds and tendrils keep the brightness 1.5, and the longest start delay a tendril can draw.
const f32 kFlashTime = 1.0f / 6.0f;
const int kFunctionOn = 268;

QEVector3 Dampen(const QEVector3& v, float rate, float dt) {
    return QEVector(PXMath_Dampen(v.x, rate, dt), PXMath_Dampen(v.y, rate, dt), PXMath_Dampen(v.z, rate, dt));
}

Model* MakeModel(const char* name) {
    Model* m = Model::Create(name);
    if (m) {
        m->SetRenderTypeOverride(kEffectDrawSetting);
    }
    return m;
}

void DestroyModel(Model** m) {
    if (*m) {
        (*m)->Destroy();
        *m = nullptr;
    }
}

// One axis of a cloud's offset: 80 s to 130 s on a random side.
float CloudOffset(float a, float b) {
    float v = QERand_Float(a, b);
    if (QERand_Int(0, 2) != 0) {
        v = -v;
    }
    return v;
}

void SetTranslation(Matrix* m, const QEVector3& p) { m->SetTranslation(QEVector(p.x, p.y, p.z)); }

} // namespace

// ------------------------------------------------------------ descriptor

void ExplosionDescriptor::Init() {
    QEPropDescriptor::Init();
    nextSoundTime = gb.gameTime;
    ownedVoice = 0;
    lowDetailPropName[0] = 0;
    lowDetailRange = kDefaultLowDetailRange;
}

// The base type gets first pick of each line. A name longer than 31 characters is cut to leave
// room for the terminator, and an empty one means Explosion::LoadDone requests no low-detail prop.
bool ExplosionDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    const char* name = nullptr;
    if (line->LoadString("lowDetailPropName", &name)) {
        snprintf(lowDetailPropName, sizeof(lowDetailPropName), "%s", name ? name : "");
        return true;
    }
    return line->LoadFloat("lowDetailRange", &lowDetailRange);
}

bool ExplosionDescriptor::Spawn(ExplosionInit* request) {
    Explosion* e = (Explosion*)CreateInstance();
    if (!e) {
        return false;
    }
    e->Explode(request);
    return true;
}

void ExplosionDescriptor::ResetAll() {
    for (QEProp* p = pFirstInstance; p; p = p->pNextInstance) {
        Explosion* e = (Explosion*)p;
        if ((flags & QEPROP_TYPE_MASK & QEPROP_TYPE_GLOBAL) && ownedVoice && PXSound_IsVoicePlaying(ownedVoice)) {
            PXSound_Stop(&ownedVoice);
        }
        if (e->pLowDetail) {
            e->pLowDetail->Disable();
        }
        e->StopRumble();
        e->Disable();
    }
}

void ExplosionDescriptor::StopRumble() {
    for (QEProp* p = pFirstInstance; p; p = p->pNextInstance) {
        ((Explosion*)p)->StopRumble();
    }
}

void Explosion_ServiceSpawn(QEPropDescriptor* explosionType, const ExplosionInit& request) {
    if (explosionType) {
        ExplosionInit copy = request;
        ((ExplosionDescriptor*)explosionType)->Spawn(&copy);
    }
}

QEProp* Explosion_SpawnAt(const QEVector3& pos, QEProp* cause, int sound, float scale) {
    ExplosionDescriptor* d = (ExplosionDescriptor*)gb.pExplosionDesc;
    Explosion* e = d ? (Explosion*)d->CreateInstance() : nullptr;
    if (!e) {
        return nullptr;
    }
    ExplosionInit request;
    request.Init(pos, cause, sound, true);
    request.scale = scale;
    e->Explode(&request);
    return e;
}

// ------------------------------------------------------------ clouds

void Explosion::Cloud::Setup(const QEVector3& centre, float s) {
    position = centre;
    // The random draws run whether or not the model exists, so a missing model does not shift the
    // random sequence for whatever draws next.
    angularVelocity = QERand_Box(0.025f);
    rotation = QERand_Box(QE_PI);
    Matrix* m = pModel ? pModel->GetLocalToWorld() : nullptr;
    if (m) {
        m->Scale3x3(m, 0.0f);
    }
    // Each axis is its own step: the order of the draws is the replays'.
    position.x += CloudOffset(80.0f * s, 130.0f * s);
    position.y += CloudOffset(80.0f * s, 130.0f * s);
    position.z += CloudOffset(80.0f * s, 130.0f * s);
    if (pModel) {
        SetTranslation(m, position);
        pModel->SetColour(1.5f, 1.5f, 1.5f, 0.5f);
        pModel->SetLocalToWorldDirty();
    }
    targetSize = QERand_Float(0.5f, 0.8f);
    size = QERand_Float(0.2f, 0.3f);
}

// Grows the cloud towards its target and spins it without moving its centre. The rotation is
// written afresh before the scale because Scale3x3 reads the same matrix; scaling last frame's
// result again would compound. With s 2 and size 0.5 the model is drawn at scale 1.
void Explosion::Cloud::Update(float s, float brightness) {
    const float dt = gUpdateTimeDelta;
    size = PXMath_Smooth(size, targetSize, 3.0f, dt);
    rotation = rotation + angularVelocity;
    angularVelocity = Dampen(angularVelocity, 2.4f, dt);
    if (!pModel) {
        return;
    }
    Matrix* m = pModel->GetLocalToWorld();
    m->SetRotationPYR(rotation);
    m->Scale3x3(m, s * size);
    pModel->colour[0] = pModel->colour[1] = pModel->colour[2] = brightness;
    SetTranslation(m, position);
    pModel->SetLocalToWorldDirty();
}

// ------------------------------------------------------------ tendrils

void Explosion::Tendril::Setup(float yawAngle, const QEVector3& centre) {
    roll = QERand_Float(0.0f, QE_TWO_PI);
    rollSpeed = QERand_Float(0.1f, 0.2f);
    if (QERand_Int(0, 2) != 0) {
        rollSpeed = -rollSpeed;
    }
    pitch = QERand_Gaussian();
    yaw = yawAngle;
    // A tiny placeholder size: Update leaves a tendril alone until its start delay has passed, so
    // this is how it stands until then.
    Place(0.01f, centre);
    if (pModel) {
        pModel->SetColour(1.5f, 1.5f, 1.5f, 0.5f);
    }
    size = QERand_Float(-0.2f, 0.3f);
    sizeRate = QERand_Float(2.4f, 4.2f);
    targetSize = QERand_Float(1.0f, 1.6f);
    startDelay = QERand_Float(0.0f, kFlashTime);
}

// Rebuilds the matrix from the three angles on each call, so neither rotation nor scale adds up
// between frames. The translation goes in last and is neither turned nor scaled.
void Explosion::Tendril::Place(float s, const QEVector3& centre) {
    if (!pModel) {
        return;
    }
    Matrix* m = pModel->GetLocalToWorld();
    m->SetIdentity();
    m->SetRotationRoll(roll);
    m->RotatePitch(m, pitch);
    m->RotateYaw(m, yaw);
    m->Scale3x3(m, s);
    SetTranslation(m, centre);
    pModel->SetLocalToWorldDirty();
}

void Explosion::Tendril::Update(float s, const QEVector3& centre, float brightness) {
    size = PXMath_Smooth(size, targetSize, sizeRate, gUpdateTimeDelta);
    roll += rollSpeed;
    rollSpeed *= 0.96f;
    Place(s * size, centre);
    if (pModel) {
        pModel->colour[0] = pModel->colour[1] = pModel->colour[2] = brightness;
    }
}

// ------------------------------------------------------------ explosion

void Explosion::Init() {
    QEProp::Init();
    pMaterial = nullptr;
    scale = 1.0f;
    position = QEVector(0.0f, 0.0f, 0.0f);
    age = 0.0f;
    for (Cloud& c : clouds) {
        c = Cloud{};
    }
    for (Tendril& t : tendrils) {
        t = Tendril{};
    }
    pRing = nullptr;
    tendrilCount = 0;
    flashSize = flashBrightness = 0.0f;
    ringScale = 0.0f;
    ringRotation = QEVector(0.0f, 0.0f, 0.0f);
    bDrawRing = false;
    bShakeStopped = true;
    pLowDetail = nullptr;
    matrix.SetIdentity();
    pLocalToWorld = &matrix;
}

void Explosion::LoadDone() {
    QEProp::LoadDone();
    bDrawRing = true;
    pMaterial = Material::Create("fx_131");
    for (Cloud& c : clouds) {
        c.pModel = MakeModel("P0269_Explosion");
    }
    pRing = Model::Create("P0177_ExploRing");
    for (Tendril& t : tendrils) {
        t.pModel = MakeModel("P0270_ExploTend");
    }
    // The prop shares the ring's matrix, so moving the ring in Update moves the prop with it.
    // Deinit has to point back to the prop's own matrix before it destroys the ring.
    pLocalToWorld = pRing ? pRing->GetLocalToWorld() : &matrix;
    pLowDetail = nullptr;
    QESceneManager* scene = QESceneManager::GetInstance();
    if (scene && GetDescriptor()->lowDetailPropName[0]) {
        // The scene gets the address of pLowDetail and can fill it later; while it is null,
        // WantsFullDetail chooses the full effect unless low detail is demanded. Deinit cancels by
        // the same address, so nothing is written into a prop that is gone.
        scene->CreatePropDeferred(GetDescriptor()->lowDetailPropName, &pLowDetail);
    }
}

void Explosion::Deinit() {
    StopRumble();
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CancelPropDeferred(&pLowDetail);
    }
    if (pMaterial) {
        pMaterial->Destroy();
        pMaterial = nullptr;
    }
    for (Cloud& c : clouds) {
        DestroyModel(&c.pModel);
    }
    pLocalToWorld = &matrix;
    DestroyModel(&pRing);
    for (Tendril& t : tendrils) {
        DestroyModel(&t.pModel);
    }
    QEProp::Deinit();
}

void Explosion::Message(QEMessage* message) {
    // With updates off, Update can no longer end the shake at SHAKE_TIME, so it ends here before
    // the base class handles the message.
    if (message->id == QEPROP_MSG_UPDATE_OFF) {
        StopRumble();
    }
    QEProp::Message(message);
}

void Explosion::StopRumble() {
    if (bShakeStopped) {
        return;
    }
    bShakeStopped = true;
    TrackedShakePropRemoveMessage m;
    m.Init(this);
    gSplitScreen.MessageActiveCameras(&m);
}

// The first rule that applies decides: a second player vehicle or the full flag wins over the low
// flag, and the low flag over a missing prop. With a prop ready, a request without
// EXPLOSION_RANGED takes low detail. A ranged one compares squared distances: at range 5000, an
// offset of (3000, 0, 4000) gives 25,000,000, which is not less than 25,000,000, so it goes low.
// Without a camera the distance is measured from the origin.
bool Explosion::WantsFullDetail(const ExplosionInit* request) const {
    if (gb.pPlayerVehicles[1] || (request->flags & EXPLOSION_FULL_DETAIL)) {
        return true;
    }
    if (request->flags & EXPLOSION_LOW_DETAIL) {
        return false;
    }
    if (!pLowDetail) {
        return true;
    }
    if (!(request->flags & EXPLOSION_RANGED)) {
        return false;
    }
    GameCameraBase* camera = gb.GetCamera();
    const QEVector3 eye = camera ? camera->GetPosition() : QEVector(0.0f, 0.0f, 0.0f);
    const QEVector3 d = eye - request->position;
    // No distance is closer than a range of 0 or less (a squared negative
    // range would pass for its size).
    const float range = GetDescriptor()->lowDetailRange;
    return range > 0.0f && d.x * d.x + d.y * d.y + d.z * d.z < range * range;
}

// Enable comes first because the low-detail path disables the instance again. The sound comes last
// because it plays at position, which both paths set, even when there is no low-detail prop to
// show.
void Explosion::Explode(ExplosionInit* request) {
    tendrilCount = 0;
    Enable();
    if (WantsFullDetail(request)) {
        ExplodeFull(request);
    } else {
        ExplodeLowDetail(request);
    }
    PlayExplosionSound(request);
}

void Explosion::ExplodeFull(ExplosionInit* request) {
    scale = request->scale;
    position = request->position;
    flashSize = 50.0f;
    flashBrightness = 0.0f;
    for (Cloud& c : clouds) {
        c.Setup(position, scale);
    }
    Cloud& core = clouds[0];
    // The first cloud is the core: it went through the same Setup, so the number of draws is
    // unchanged, but it is then put back on the centre, starts larger and spins at half speed.
    // Update also reads its alpha and red for other parts.
    core.position = position;
    core.size = 0.5f;
    core.targetSize = 1.0f;
    core.angularVelocity = core.angularVelocity * 0.5f;
    tendrilCount = QERand_Int(5, 9);
    if (scale <= 0.5f) {
        tendrilCount = 0;
    }
    for (int i = 0; i < tendrilCount; i++) {
        // Each tendril gets a random yaw inside its own equal sector, so they spread all round:
        // with five, the first lies in 0 to 72 degrees and the second in 72 to 144.
        const float a = QE_TWO_PI * (float)i / (float)tendrilCount;
        const float b = QE_TWO_PI * (float)(i + 1) / (float)tendrilCount;
        tendrils[i].Setup(QERand_Float(a, b), position);
    }
    age = 0.0f;
    ringScale = 0.0f;
    ringRotation = QEVector(0.0f, 0.0f, 0.0f);
    if (pRing) {
        pRing->SetRotation(ringRotation);
        Matrix* m = pRing->GetLocalToWorld();
        m->Scale3x3(m, ringScale * scale);
        pRing->SetLocalToWorldDirty();
    }
    if (request->flags & EXPLOSION_SHAKE) {
        AddCameraTrackedShakePropMessage m;
        m.Init(this, 2000.0f, 20.0f * scale, true, 0.7f);
        gSplitScreen.MessageActiveCameras(&m);
        bShakeStopped = false;
    }
}

void Explosion::ExplodeLowDetail(ExplosionInit* request) {
    position = request->position;
    if (!pLowDetail) {
        Disable();
        return;
    }
    if (Matrix* m = pLowDetail->pLocalToWorld) {
        Matrix identity;
        identity.SetIdentity();
        m->Scale3x3(&identity, request->scale);
        SetTranslation(m, position);
    }
    // The low-detail prop carries the scale in its matrix. Its type's
    // emitters are not rescaled: a prop made by name cannot be told to be a
    // property prop without type information, and the level's low-detail
    // type is a particle system of the effects' own family.
    pLowDetail->SimpleMessage(kFunctionOn);
    Disable();
}

void Explosion::PlayExplosionSound(ExplosionInit* request) {
    if (request->sound == 0) {
        return;
    }
    ExplosionDescriptor* d = GetDescriptor();
    if (!(request->flags & EXPLOSION_OWNED_VOICE)) {
        // The clock belongs to the type, so a cluster of explosions bangs once: after one at 10.00
        // s, others are silent until the clock has passed 10.05 s. The extra sound shares the
        // limit.
        if (gb.gameTime > d->nextSoundTime) {
            PXSound_Play3d(request->sound, &position, 0, -1, 0.0f, false);
            if (request->flag) {
                PXSound_Play3d(kExtraSound, &position, 0, -1, 0.0f, false);
            }
            d->nextSoundTime = gb.gameTime + kSoundInterval;
        }
        return;
    }
    if (d->ownedVoice && PXSound_IsVoicePlaying(d->ownedVoice)) {
        PXSound_Stop(&d->ownedVoice);
    }
    d->ownedVoice = PXSound_Play3d(request->sound, &position, 0, -1, 0.0f, false);
    if (request->flag) {
        PXSound_Play3d(kExtraSound, &position, 0, -1, 0.0f, false);
    }
}

void Explosion::Update() {
    const float dt = gUpdateTimeDelta;
    age += dt;
    // The curve is read from 0.2 at age 0 to about 0.53 at the end of the flash; after that size
    // and brightness decay separately, the brightness at the higher rate.
    if (age <= kFlashTime) {
        const float c = Tools_GetCurve(2.0f * (age + 0.1f));
        flashSize = 1500.0f * c;
        flashBrightness = c;
    } else {
        flashSize = PXMath_Dampen(flashSize, 1.2f, dt);
        flashBrightness = PXMath_Dampen(flashBrightness, 3.0f, dt);
    }
    if (age > SHAKE_TIME) {
        StopRumble();
    }
    for (Cloud& c : clouds) {
        if (!c.pModel) {
            continue;
        }
        if (age <= 0.1f) {
            // Opacity climbs from 0.225 at age 0 to 0.975 at 0.1 s, close to the 1.0 then held
            // until one second, so the change of formula makes no visible jump.
            c.pModel->colour[3] = 7.5f * (age + 0.03f);
        } else if (age <= 1.0f) {
            c.pModel->colour[3] = 1.0f;
        } else {
            c.pModel->colour[3] = PXMath_Dampen(c.pModel->colour[3], 12.0f, dt);
        }
    }
    // Tendrils borrow the core cloud's opacity, so they appear and fade with it; without that
    // model they stay at 0.
    const float coreAlpha = clouds[0].pModel ? clouds[0].pModel->colour[3] : 0.0f;
    for (int i = 0; i < tendrilCount; i++) {
        if (tendrils[i].pModel) {
            tendrils[i].pModel->colour[3] = coreAlpha;
        }
    }
    if (pRing) {
        const float c = age <= 0.6f ? 1.0f : PXMath_Dampen(pRing->colour[0], 4.0f, dt);
        pRing->SetColour(c, c, c, c);
    }
    float b = 1.5f;
    if (age > kFlashTime) {
        // The core cloud's red holds the brightness of the previous frame. It must be read before
        // the cloud loop, which writes the new value to the clouds; the tendrils then get the same
        // one.
        const float red = clouds[0].pModel ? clouds[0].pModel->colour[0] : 1.5f;
        b = PXMath_Smooth(red, 0.2f, 6.0f, dt);
    }
    for (Cloud& c : clouds) {
        c.Update(scale, b);
    }
    // A quarter sine wave: about 1.77 at half a second, 2.5 at one second. The clamp on age holds
    // it there instead of letting the ring shrink.
    ringScale = 2.5f * _table_sinf(0.5f * QE_PI * (age < 1.0f ? age : 1.0f));
    if (pRing) {
        pRing->SetRotation(ringRotation);
        Matrix* m = pRing->GetLocalToWorld();
        m->Scale3x3(m, scale * ringScale);
        SetTranslation(m, position + QEVector(0.0f, 5.0f, 0.0f));
        pRing->SetLocalToWorldDirty();
    }
    for (int i = 0; i < tendrilCount; i++) {
        if (tendrils[i].startDelay < age) {
            tendrils[i].Update(scale, position, b);
        }
    }
    if (age > LIFE) {
        pDescriptor->DestroyInstance(this);
        Reset();
    }
}

void Explosion::Draw() {
    View* view = View::GetCurrent();
    if (view) {
        // The flash is drawn at a world position, so no model matrix may still be in force.
        view->SetLocalToWorldMatrix(nullptr);
    }
    if (pMaterial) {
        pMaterial->Use();
    } else {
        Material::UseNone(-1);
    }
    QEShape_DrawParticle(position, QEVector(flashBrightness, flashBrightness, flashBrightness, 1.0f),
                         flashSize * scale, 0.0f);
    for (int i = 0; i < tendrilCount; i++) {
        if (tendrils[i].pModel) {
            tendrils[i].pModel->Draw();
        }
    }
    for (Cloud& c : clouds) {
        if (c.pModel) {
            c.pModel->Draw();
        }
    }
    if (bDrawRing && pRing) {
        pRing->Draw();
    }
}
