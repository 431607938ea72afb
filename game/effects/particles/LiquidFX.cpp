/*
 * Simulates blobs in one pool and mirrors each into a second pool of model copies that is drawn as
 * a batch. Emit and EmitBlob take a pair through TakeBlob, which the emission timer limits; Update
 * then runs each blob through UpdateFlight until a ray lands it, and through UpdateLanded until
 * its age reaches its life. Both write the result into the copy with PlaceCopy. CopyOf pairs the
 * pools by offset from firstUsed, so blobs and copies must be taken and freed together. The
 * descriptor has to be loaded before Init, which sizes both pools from it.
 */
#include "game/effects/particles/LiquidFX.h"

#include <cmath>
#include <cstdio>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/actors/HurtMessage.h"
#include "game/actors/ToolsShape.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "platform/os.h"

namespace {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Max(float a, float b) { return a > b ? a : b; }

// The copy's axes: X the side axis, Y as given, Z = X cross Y, scaled by
// the blob's size, at its position.
void PlaceCopy(const LFX_Blob* b, Model::Blob* copy, const QEVector3& yAxis) {
    Matrix* m = &copy->localToWorld;
    m->SetXAxis(b->sideAxis);
    m->SetYAxis(yAxis);
    m->SetZAxis(Cross(yAxis, b->sideAxis)); // Cross(a, b) is b x a
    // Scaling comes after all three axes are set, because Z is derived from the unscaled ones.
    m->Scale3x3(m, b->size);
    m->SetTranslation(b->position);
}

} // namespace

// ------------------------------------------------------- LiquidFXDescriptor

void LiquidFXDescriptor::Init() {
    PXPropDescriptor::Init();
    maxBlobs = DEFAULT_MAX_BLOBS;
    particleName[0] = 0;
    gravity = -2000.0f;
    bHurtHero = false;
    // LoadLine has no key for this or for interleave, so loading leaves both at these values.
    // Interleave is used as a divisor and must stay above 0.
    particleInterval = 0.2f;
    interleave = 6;
}

bool LiquidFXDescriptor::LoadLine(QEIniLine* line) {
    if (PXPropDescriptor::LoadLine(line)) {
        return true;
    }
    const char* text = nullptr;
    if (line->LoadString("ParticleName", &text)) {
        // A name longer than 63 characters is cut to fit, and a null text counts as no name.
        snprintf(particleName, sizeof(particleName), "%s", text ? text : "");
        return true;
    }
    return line->LoadInt("MaxBlobs", &maxBlobs) || line->LoadFloat("Gravity", &gravity) ||
           line->LoadBool("HurtHero", &bHurtHero);
}

void LiquidFXDescriptor::LoadDone() {
    PXPropDescriptor::LoadDone();
    const s32 asked = maxBlobs;
    // For example, 2000 becomes 1024 and -5 becomes 0, which leaves a prop that can hold no blobs.
    maxBlobs = asked < 0 ? 0 : (asked > MAX_BLOBS_LIMIT ? MAX_BLOBS_LIMIT : asked);
    if (maxBlobs != asked) {
        OSReport("LiquidFX %s: MaxBlobs %d out of range, %d taken\n", name ? name : "", (int)asked, (int)maxBlobs);
    }
    if (!particleName[0]) {
        OSReport("LiquidFX %s: no ParticleName, the blobs have no particles\n", name ? name : "");
    }
}

// ----------------------------------------------------------------- LiquidFX

void LiquidFX::Init() {
    PXProp::Init();
    const int n = GetDesc() ? GetDesc()->maxBlobs : 0;
    blobs.Init("LiquidFX", n);
    copies.Init("LiquidFXDraw", n);
    pParticles = nullptr;
    pOwnerSwitch = nullptr;
    emitCount = 0;
    frameSlot = 0;
    emitTimer = 0.0f;
}

void LiquidFX::LoadDone() {
    PXProp::LoadDone();
    flags |= QEPROP_DRAW_VERY_LAST;
    QESceneManager* scene = QESceneManager::GetInstance();
    if (scene && GetDesc()->particleName[0]) {
        // The request keeps the address of pParticles and fills it later, so every use has to
        // allow for null.
        scene->CreatePropDeferred(GetDesc()->particleName, (QEProp**)&pParticles);
    }
    emitTimer = 0.0f;
}

void LiquidFX::Deinit() {
    QESceneManager* scene = QESceneManager::GetInstance();
    if (scene) {
        // A pending request would still write to pParticles, so it is cancelled before the prop
        // goes away.
        scene->CancelPropDeferred((QEProp**)&pParticles);
    }
    blobs.Deinit();
    copies.Deinit();
    PXProp::Deinit();
}

void LiquidFX::Reset() {
    PXProp::Reset();
    while (blobs.Count() > 0) {
        // Going through FreeBlob empties the copies in step with the blobs.
        FreeBlob(blobs.firstUsed);
    }
    if (pParticles) {
        pParticles->DestroyAllParticles();
    }
}

LFX_Blob* LiquidFX::TakeBlob(Model::Blob** copy) {
    // At 60 Hz two updates take 1/60 each off the 1/30 charged, and a rounding remainder such as
    // 0.000001 still passes.
    if (emitTimer > EMIT_SLACK) {
        return nullptr;
    }
    LFX_Blob* b = blobs.Take();
    if (!b) {
        return nullptr;
    }
    *copy = copies.Take();
    // Charged only once a blob was taken, so a full pool does not delay the next try.
    emitTimer += EMIT_INTERVAL;
    return b;
}

void LiquidFX::FreeBlob(LFX_Blob* blob) {
    // The copy must be looked up first: destroying the blob moves blobs.firstUsed, from which
    // CopyOf measures.
    Model::Blob* copy = CopyOf(blob);
    blobs.Destroy(blob);
    copies.Destroy(copy);
}

void LiquidFX::Orient(LFX_Blob* b, Model::Blob* copy, const QEVector3& up) {
    Matrix* m = &copy->localToWorld;
    m->SetIdentity();
    PXMath_BuildMatrixFromUp(m, up, QEVector(0.0f, 0.0f, 1.0f));
    // Kept because PlaceCopy rebuilds the copy's matrix every frame and needs a steady side
    // direction.
    b->sideAxis = *m->XAxis3();
}

void LiquidFX::Emit(const QEVector3& position, const QEVector3& velocity, const QEVector3& size, const float& life) {
    Model::Blob* copy = nullptr;
    LFX_Blob* b = TakeBlob(&copy);
    if (!b) {
        return;
    }
    b->age = 0.0f;
    b->life = life;
    b->previousPosition = b->position = position;
    b->velocity = velocity;
    b->size = b->baseSize = size;
    b->groundNormal = QEVector(0.0f, 1.0f, 0.0f);
    b->bLanded = false;
    b->impact = 0.0f;
    b->particleTimer = 0.0f;
    // Consecutive numbers put neighbouring blobs in different frame slots, which spreads the
    // collision tests over the frames.
    b->index = emitCount;
    Orient(b, copy, velocity);
    // Must follow Orient, which resets the whole matrix.
    copy->localToWorld.SetTranslation(position);
    copy->colour[0] = copy->colour[1] = copy->colour[2] = 0.5f;
    copy->colour[3] = 1.0f;
    copy->geometryIndex = 0;
    emitCount++;
}

// Calls come in pairs, off then on, and must not nest: a second off would save 0 and the owner
// would stay off.
void LiquidFX::SwitchOwner(bool bOff) {
    if (!pOwnerSwitch) {
        return;
    }
    if (bOff) {
        savedSwitch = pOwnerSwitch->enabled;
        pOwnerSwitch->enabled = 0;
    } else {
        pOwnerSwitch->enabled = savedSwitch;
    }
}

void LiquidFX::SpawnParticles(LFX_Blob* b, int count) {
    if (pParticles) {
        pParticles->SpawnParticle(b, count);
    } else if (!bToldNoParticles && GetDesc()->particleName[0]) {
        // A missing name was said at LoadDone; a name that made nothing is
        // said once per prop.
        bToldNoParticles = true;
        OSReport("LiquidFX %s: particle system \"%s\" not found, blobs run without particles\n",
                 pDescriptor && pDescriptor->name ? pDescriptor->name : "", GetDesc()->particleName);
    }
}

void LiquidFX::Stretch(LFX_Blob* b, float dt) {
    // The fraction s runs from 0 at rest to 1 at 980 or faster. At 490 it is 0.5, so a base size
    // of 10 heads for 20 along the flight and 7.5 across it.
    const float s = Clamp(b->velocity.Magnitude(), 0.0f, MAX_STRETCH_SPEED) / MAX_STRETCH_SPEED;
    const QEVector3& base = b->baseSize;
    b->size.y = PXMath_Smooth(b->size.y, Clamp(base.y * (1.0f + 2.0f * s), 0.15f * base.y, 100.0f), 0.95f, 10.0f * dt);
    b->size.x = Max(
        PXMath_Smooth(b->size.x, Clamp(base.x * (1.0f - 0.5f * s), 0.15f * base.x, 100.0f), 0.95f, 10.0f * dt), 0.4f);
    b->size.z = Max(
        PXMath_Smooth(b->size.z, Clamp(base.z * (1.0f - 0.5f * s), 0.15f * base.z, 100.0f), 0.95f, 10.0f * dt), 0.4f);
}

void LiquidFX::Land(LFX_Blob* b, Model::Blob* copy, const QECollisionResult& hit) {
    b->position = hit.pos + hit.normal;
    b->groundNormal = hit.normal;
    // The 1000 makes the impact outweigh the blob's size, so UpdateLanded's targets run into their
    // limits even after a slow landing.
    b->impact = 1000.0f + b->velocity.Magnitude();
    b->bLanded = true;
    Orient(b, copy, hit.normal);
}

void LiquidFX::TestHero(LFX_Blob* b) {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (!GetDesc()->bHurtHero || !hero || hero->IsInvincible()) {
        return;
    }
    // The capsule runs from the last tested position to the present one, so it covers the frames
    // between two tests. A hit does not end the blob, which flies on.
    const float r = fabsf(b->size.x) + hero->GetCollideRadius();
    if (!Tools_CapsuleTest(b->previousPosition, b->position, r, r, hero->GetCollideCentre())) {
        return;
    }
    QEVector3 knock = b->position - b->previousPosition;
    // Only the horizontal part of the flight gives the knock its direction; its strength is fixed.
    knock.y = 0.0f;
    knock = Normalise(knock) * KNOCK_BACK;
    HurtMessage hurt;
    hurt.Init(HurtMessage::TYPE_KNOCK_BACK, this, knock, true, HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
    if (QEProp* prop = hero->GetProp()) {
        prop->Message(&hurt);
    }
    // The word after the id is the receiver's reply: the sound of its hurt.
    PXSound_Play3d(hurt.word ? hurt.word : SOUND_HURT, &b->position);
}

void LiquidFX::TestGround(LFX_Blob* b, Model::Blob* copy) {
    QECollisionResult hit;
    hit.Init();
    if (!QECollision_RayCollide(b->previousPosition, b->position, &hit, QECOLLISION_MODE_ALL, 0)) {
        // Moves up only on a miss, so the next ray starts where this one ended and no part of the
        // path is skipped.
        b->previousPosition = b->position;
        return;
    }
    Land(b, copy, hit);
    if (hit.info && hit.info->prop) {
        QESimpleMessage contact;
        contact.id = MSG_FIRE_CONTACT;
        contact.data = 0;
        hit.info->prop->Message(&contact);
    }
    // The splash grows with the emitted size: a base Y of 10 asks for 50 particles, one below 0.2
    // for none.
    SpawnParticles(b, (int)(5.0f * b->baseSize.y));
}

void LiquidFX::UpdateFlight(LFX_Blob* b, Model::Blob* copy, float dt) {
    // Gravity scales with the emitted size, so big blobs drop faster: at -2000 a base Y of 0.5
    // gives -1000.
    b->velocity.y += GetDesc()->gravity * b->baseSize.y * dt;
    b->position += b->velocity * dt;
    Stretch(b, dt);
    // With an interleave of 6, blob 8 is tested on the frames whose slot is 2.
    if (b->index % GetDesc()->interleave == frameSlot) {
        // The hero comes first, because TestGround moves previousPosition up or shifts the blob
        // onto the ground.
        TestHero(b);
        TestGround(b, copy);
    }
    const float speed = b->velocity.Magnitude();
    // A blob without speed has no direction to divide out, so it stands along its stored normal,
    // which is straight up from emission.
    PlaceCopy(b, copy, speed > 0.0f ? b->velocity / speed : b->groundNormal);
}

void LiquidFX::UpdateLanded(LFX_Blob* b, Model::Blob* copy, float dt) {
    const QEVector3& base = b->baseSize;
    // With base size 10 and impact 1490, Y heads for 0.1 while X and Z head for 30: the blob
    // flattens into a disc.
    b->size.y = PXMath_Smooth(b->size.y, Clamp(b->size.y - b->impact, 0.1f, 3.0f * base.y), 0.95f, 15.0f * dt);
    b->size.x = PXMath_Smooth(b->size.x, Clamp(b->size.x + b->impact, 0.1f, 3.0f * base.x), 0.95f, 15.0f * dt);
    b->size.z = PXMath_Smooth(b->size.z, Clamp(b->size.z + b->impact, 0.1f, 3.0f * base.z), 0.95f, 15.0f * dt);
    PlaceCopy(b, copy, b->groundNormal);
}

void LiquidFX::Update() {
    // Off for the whole loop, so any way out of this method has to pass the matching call at the
    // end.
    SwitchOwner(true);
    const float dt = gUpdateTimeDelta;
    // Once a frame, not once a call: owners that emit twice in a frame
    // still get one blob.
    emitTimer -= dt;
    frameSlot = (frameSlot + 1) % GetDesc()->interleave;
    LFX_Blob* b = blobs.firstUsed;
    while (b < blobs.end) {
        Model::Blob* copy = CopyOf(b);
        b->age += dt;
        // Freeing here also guards the fade below: a blob that gets past has a life above 0 to
        // divide by.
        if (b->age >= b->life) {
            FreeBlob(b); // the first used blob moves into this slot
            b++;
            continue;
        }
        if (!b->bLanded) {
            UpdateFlight(b, copy, dt);
        } else {
            UpdateLanded(b, copy, dt);
        }
        b->particleTimer -= dt;
        if (b->particleTimer <= 0.0f) {
            // Set afresh rather than added to, so a long frame gives one particle and no backlog.
            // The timer starts at 0, so a new blob sheds one on its first update.
            b->particleTimer = GetDesc()->particleInterval;
            SpawnParticles(b, 1);
        }
        copy->colour[0] = copy->colour[1] = copy->colour[2] = 1.0f;
        // Opacity falls evenly from 0.5 to 0; a quarter of the way through its life a blob is at
        // 0.375.
        copy->colour[3] = 0.5f * (1.0f - b->age / b->life);
        b++;
    }
    SwitchOwner(false);
}

void LiquidFX::Draw() {
    if (copies.Count() > 0 && pModel) {
        pModel->Blob_Begin();
        // Live copies lie in one unbroken run, so the batch needs just the first one and a count.
        pModel->Blob_Draw(copies.Count(), copies.firstUsed, -1);
    } else if (copies.Count() == 0) {
        // Update keeps lowering the timer while nothing is emitted; clearing it here stops an idle
        // spell from being saved up for a burst.
        emitTimer = 0.0f;
    }
}

// ---------------------------------------------------------- FlameFootStepFX

void FlameFootStepFX::Init() {
    LiquidFX::Init();
    soundHandle = 0;
    soundBlobIndex = -1;
}

void FlameFootStepFX::EmitBlob(const QEVector3& pos, const QEVector3& vel, const QEVector3& size, const float& life,
                               QECollisionResult* ground, int soundEvent) {
    Model::Blob* copy = nullptr;
    LFX_Blob* b = TakeBlob(&copy);
    if (!b) {
        return;
    }
    // Comes after the early return, so a refused emission never leaves the owner switched off.
    SwitchOwner(true);
    b->age = 0.0f;
    b->life = life;
    b->previousPosition = b->position = pos;
    b->velocity = vel;
    b->size = b->baseSize = size;
    b->groundNormal = QEVector(0.0f, 1.0f, 0.0f);
    b->impact = 0.0f;
    b->particleTimer = 0.0f;
    b->index = emitCount++;
    b->bLanded = false;
    // Takes one step of the stretch at once, since the blob may be drawn before its first update.
    Stretch(b, gUpdateTimeDelta);
    if (ground) {
        b->position = ground->pos;
        b->groundNormal = ground->normal;
        b->bLanded = true;
    } else {
        QECollisionResult hit;
        hit.Init();
        // Starting 50 above finds the floor even for a point slightly under it: 20 below the
        // surface, the ray still begins 30 over it.
        if (QECollision_RayCollide(pos + QEVector(0.0f, 50.0f, 0.0f), pos - QEVector(0.0f, 100.0f, 0.0f), &hit,
                                   QECOLLISION_MODE_ALL, 0)) {
            b->position = hit.pos + hit.normal;
            b->groundNormal = hit.normal;
            b->bLanded = true;
        }
    }
    // Set even when no ground was found; Land replaces it if the blob comes down later.
    b->impact = 1000.0f + vel.Magnitude();
    // Waits until the ground is settled, so a laid blob faces along the surface normal and a
    // falling one along its velocity.
    Orient(b, copy, b->bLanded ? b->groundNormal : vel);
    PlaceCopy(b, copy, *copy->localToWorld.YAxis3());
    copy->colour[0] = copy->colour[1] = copy->colour[2] = 0.5f;
    copy->colour[3] = 1.0f;
    copy->geometryIndex = 0;
    SwitchOwner(false);
    if (soundEvent != 0) {
        soundBlobIndex = b->index;
        soundHandle = PXSound_Play3d(soundEvent, &b->position);
    }
}

void FlameFootStepFX::Update() {
    // Runs first, so a blob that expires this frame is already gone when the search below looks
    // for it.
    LiquidFX::Update();
    if (soundBlobIndex < 0) {
        return;
    }
    // The blob is freed on the frame its age reaches its life.
    for (const LFX_Blob* b = blobs.firstUsed; b < blobs.end; b++) {
        if (b->index == soundBlobIndex) {
            return;
        }
    }
    // No live blob carries the index any more, whether it aged out or Reset freed it, so the sound
    // ends here.
    PXSound_Stop(&soundHandle);
    soundHandle = 0;
    soundBlobIndex = -1;
}
