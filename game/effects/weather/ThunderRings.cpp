/*
 * Runs two kinds of lightning ring, both taken from a descriptor's instances and both striking
 * through SendLightningAttack, which marks the target and notes where its bolt should end.
 * ThunderRingEffect moves through the base class's states: Spawn leaves it paused or expanding,
 * and its handlers lead on to the hold, the fade-out and idle. ThunderRingEffect2 keeps its own
 * phase and timers instead, and works out its radius from the time left. Bolts and arcs sit in the
 * descriptors and are shared by their rings; the code that uses them copes with null. Both kinds
 * end in Destroy, which hands the instance back to its descriptor.
 */
#include "game/effects/weather/ThunderRings.h"

#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/effects/weather/ElectricRibbons.h"
#include "game/effects/weather/Lightning.h"
#include "game/flow/services/GameGlobals.h"

namespace {

const float kTwoPi = 6.2831853f;
// PlaceModel divides the wanted diameter by this to get a scale: radius 455 gives 2 * 455 / 910, a
// scale of 1.
const float kRingModelSize = 910.00006f; // the ring model's diameter

float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// Both rings' attack: a target that answers is zapped, its bolt ending at
// the height it asks for.
void SendLightningAttack(AreaEffectTargetInfo* target, QEProp* boomerang, const QEVector3& centre) {
    // The hit is noted whether or not the prop answers. Only an answer sets bZapped, and
    // ThunderRingEffect::Draw skips targets without it.
    target->bHit = true;
    AOEMessage attack(boomerang, centre, AOEMessage::KIND_LIGHTNING);
    target->pProp->Message(&attack);
    if (attack.bAnswer) {
        target->bZapped = true;
        target->boltHeight = attack.boltHeight;
    }
}

// Up to a full turn either way about each axis, in radians. The draws are separate statements, so
// the order in which they use up the random sequence is fixed.
QEVector3 RandomRotation() {
    QEVector3 r;
    r.z = QERand_Float(-kTwoPi, kTwoPi);
    r.y = QERand_Float(-kTwoPi, kTwoPi);
    r.x = QERand_Float(-kTwoPi, kTwoPi);
    r.w = 0.0f;
    return r;
}

// Gives null without a scene or when the prop can't be made; DrawBolt accepts that, so a missing
// bolt costs only the picture and not the attack.
LightningProp* MakeBolt(int nodes, float width, float textureLength, float scroll, float arc, float jitter) {
    QESceneManager* scene = QESceneManager::GetInstance();
    LightningProp* bolt = scene ? (LightningProp*)scene->CreateProp("LightningEffectProp") : nullptr;
    if (bolt) {
        bolt->Create(nodes);
        bolt->SetParameters(width, textureLength, scroll, arc, jitter);
        bolt->Disable();
    }
    return bolt;
}

// Places, updates and draws in one go, so a single bolt can serve many targets in a frame: each
// call has drawn it before the next one moves it.
void DrawBolt(LightningProp* bolt, const QEVector3& from, const QEVector3& to) {
    if (bolt) {
        bolt->SetPositions(from, to);
        bolt->Update();
        bolt->Draw();
    }
}

// A camera-facing square of half size s about the origin of m, axes U and R.
void DrawSquare(Material* material, const Matrix& m, float s, const QEVector3& U, const QEVector3& R,
                const QEVector4& colour) {
    if (material) {
        material->Use();
    }
    QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT, 0);
    QESetMatrix(m);
    // The corners go in strip order, left then right, top then bottom. With U = (0, 1, 0), R = (1,
    // 0, 0) and s = 10 they are (-10, 10), (10, 10), (-10, -10) and (10, -10). U and R must be
    // unit length and at right angles, or the shape is no longer a square of that size.
    QEBegin(4);
    QESetColor(colour);
    QESetTexCoord1(0.0f, 1.0f);
    QESetPosition((U - R) * s);
    QESetTexCoord1(1.0f, 1.0f);
    QESetPosition((U + R) * s);
    QESetTexCoord1(0.0f, 0.0f);
    QESetPosition((U + R) * -s);
    QESetTexCoord1(1.0f, 0.0f);
    QESetPosition((R - U) * s);
    QEEnd();
    QEEndPrimitive();
}

} // namespace

// ------------------------------------------------------ the follow ring

void ThunderRingEffectDescriptor::Init() {
    AreaEffectDescriptor::Init();
    // Null until LoadDone makes them, so a ring drawn before then shows no bolts.
    pSmallBolt = pBigBolt = nullptr;
}

void ThunderRingEffectDescriptor::LoadDone() {
    AreaEffectDescriptor::LoadDone();
    // The arguments are nodes, width, texture length, scroll speed, arc and jitter. The small bolt
    // joins the ring's centre to its targets; the big one comes down from above in the fade-out.
    pSmallBolt = MakeBolt(10, 60.0f, 30.0f, 100.0f, 50.0f, 20.0f);
    pBigBolt = MakeBolt(20, 200.0f, 100.0f, 150.0f, 70.0f, 20.0f);
}

QEProp* ThunderRingEffectDescriptor::Spawn(QEVector3* position, const QEVector3& up, float maxRadius, float speed,
                                           QEProp* boomerang) {
    ThunderRingEffect* ring = position ? (ThunderRingEffect*)CreateInstance() : nullptr;
    if (!ring) {
        return nullptr;
    }
    ring->Spawn(*position, up, maxRadius, speed, boomerang, true);
    // Must follow the ring's own Spawn, whose ResetData clears pFollowed. Set any earlier, the
    // ring would stay where it was spawned.
    ring->pFollowed = position;
    return ring;
}

void ThunderRingEffectDescriptor::Reset() {
    for (QEProp* p = pFirstInstance; p; p = p->pNextInstance) {
        p->SimpleMessage(MSG_RESET);
    }
}

void ThunderRingEffect::Init() {
    pFollowed = nullptr;
    bPlay = false;
    timer = 0.0f;
    fader.Init(0.25f, 0.25f);
    AreaEffect::Init();
    // Comes after the base Init, so the null stands whatever the base leaves there. The ring is
    // placed through the model's own matrix instead.
    pLocalToWorld = nullptr;
}

void ThunderRingEffect::ResetData() {
    AreaEffect::ResetData();
    pFollowed = nullptr;
    bPlay = true;
}

void ThunderRingEffect::Deinit() {
    fader.Reset();
    AreaEffect::Deinit();
}

void ThunderRingEffect::Message(QEMessage* message) {
    if (message->id == -4 || message->id == MSG_RACE_END) {
        // An idle ring no longer updates its fader: its loop would run on.
        fader.Reset();
    }
    AreaEffect::Message(message);
}

QEProp* ThunderRingEffect::Spawn(const QEVector3& at, const QEVector3& upDir, float maxRange, float growth,
                                 QEProp* boomerang, bool pause) {
    // Goes first because it wipes what the instance's last use left behind, pFollowed included,
    // and turns bPlay back on after the last fade-out cleared it.
    ResetData();
    centre = at;
    maxRadius = maxRange;
    pBoomerang = boomerang;
    speed = growth;
    ringRotation = QEVector(0.0f, 1.0f, 0.0f);
    if (pModel) {
        pModel->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
        Matrix* m = pModel->GetLocalToWorld();
        m->SetIdentity();
        PXMath_BuildMatrixFromUp(m, upDir, QEVector(0.0f, 0.0f, -1.0f));
        if (animScript && animScript->GetAnim(0)) {
            animScript->SetAnim(animScript->GetAnim(0), 1.0f, 0.0f, QEAnimScript::RESTART);
        }
        // Starts at a diameter of 0.01 instead of zero, so the matrix keeps axes with some length.
        // The translation is set after the scale and so keeps its full value.
        m->Scale3x3(m, 0.01f / 910.0f);
        m->SetTranslation(centre);
        pModel->SetLocalToWorldDirty();
    }
    SetState(pause ? STATE_PAUSE : STATE_EXPANDING, true);
    return this;
}

void ThunderRingEffect::Update() {
    if (GetState() == STATE_IDLE) {
        return;
    }
    if (pFollowed) {
        // Copied before the sound and the base update run, so both work from this frame's
        // position. Without a followed position the centre stays where Spawn put it.
        centre = *pFollowed;
    }
    // Runs ahead of the base update, since the fade-out may end in Destroy. bPlay is true from
    // ResetData until FadeoutEnter clears it, which leaves the fader the whole fade-out to bring
    // the loop down.
    fader.Update(SOUND_LOOP, true, bPlay, this, nullptr, 0, -1);
    AreaEffect::Update();
}

// Rebuilds the matrix from identity on every call, so scale and rotation never build up from frame
// to frame. What counts is ringRotation, radius and centre as they are now.
void ThunderRingEffect::PlaceModel() {
    if (!pModel) {
        return;
    }
    Matrix* m = pModel->GetLocalToWorld();
    m->SetIdentity();
    m->RotatePYR(m, ringRotation);
    m->Scale3x3(m, 2.0f * radius / kRingModelSize);
    m->SetTranslation(centre);
    pModel->SetLocalToWorldDirty();
}

void ThunderRingEffect::ExpandingEnter() {
    PXSound_Play3d(pBoomerang ? SOUND_BOOMERANG : SOUND_START, &centre);
    PXSound_Play3d(SOUND_CRACK, &centre);
    AreaEffect::ExpandingEnter();
}

void ThunderRingEffect::ExpandingUpdate() {
    AreaEffect::ExpandingUpdate();
    PlaceModel();
    CheckPropsInRadius();
    // Tested after the model is placed and the props are checked, so the frame that reaches full
    // size still strikes what lies at the edge.
    if (radius >= maxRadius) {
        SetState(STATE_SECOND_EXPANDING);
    }
}

void ThunderRingEffect::SecondExpandingUpdate() {
    // SecondExpandingEnter loaded the timer with HOLD_TIME: at 60 frames a second the hold lasts
    // about 30 frames. The radius stays put and no props are checked meanwhile.
    timer -= gUpdateTimeDelta;
    if (timer <= 0.0f) {
        SetState(STATE_FADEOUT);
    }
}

void ThunderRingEffect::FadeoutEnter() {
    SimpleMessage(MSG_FUNCTION_OFF);
    timer = FADE_TIME;
    bPlay = false;
}

void ThunderRingEffect::FadeoutUpdate() {
    timer -= gUpdateTimeDelta;
    // The ring shrinks at its growth speed, but the timer ends the state. From radius 800, a speed
    // of 500 leaves 300 when the second is up, while a speed of 1000 reaches the floor after 0.8 s
    // and waits there. The floor keeps the model's scale above zero.
    radius = Clamp(radius - speed * gUpdateTimeDelta, 0.0001f, maxRadius);
    PlaceModel();
    if (timer <= 0.0f) {
        // Idle is set before the instance is given back, so Update and Draw ignore it from here
        // on.
        SetState(STATE_IDLE);
        Destroy();
    }
}

void ThunderRingEffect::SendAttackMessage(AreaEffectTargetInfo* target) {
    SendLightningAttack(target, pBoomerang, centre);
}

void ThunderRingEffect::Destroy() {
    SimpleMessage(MSG_FUNCTION_OFF);
    if (pDescriptor) {
        pDescriptor->DestroyInstance(this);
    }
}

void ThunderRingEffect::Draw() {
    const int state = GetState();
    if (state == STATE_IDLE) {
        return;
    }
    // The model is drawn in the paused state too; the return below holds back only the bolts.
    PXPropEx::Draw();
    ThunderRingEffectDescriptor* d = GetDescriptor();
    if (!d || state == STATE_PAUSE) {
        return;
    }
    const bool bFade = state == STATE_FADEOUT;
    LightningProp* bolt = bFade ? d->pBigBolt : d->pSmallBolt;
    // In the fade-out the bolts start 1000 above the centre and strike down; before it they run
    // outwards from the centre itself.
    const QEVector3 from = bFade ? centre + QEVector(0.0f, BIG_BOLT_HEIGHT, 0.0f) : centre;
    for (AreaEffectTargetInfo& t : targets) {
        // The prop's position is read anew each frame, so a bolt stays on a moving target. It ends
        // boltHeight above that position, the height the prop gave in its answer.
        if (t.pProp && t.bZapped) {
            DrawBolt(bolt, from, t.pProp->GetPos() + QEVector(0.0f, t.boltHeight, 0.0f));
        }
    }
}

// ---------------------------------------------------- the boomerang ring

void ThunderRingEffect2Descriptor::Init() {
    AreaEffectDescriptor::Init();
    pFlashMaterial = Material::Create("FX_Thunder2Flash");
    pRingMaterial = Material::Create("FX_Thunder2Ring");
    pArcs = nullptr;
}

void ThunderRingEffect2Descriptor::Deinit() {
    Material* materials[2] = {pFlashMaterial, pRingMaterial};
    for (Material* m : materials) {
        if (m) {
            m->Destroy();
        }
    }
    pFlashMaterial = pRingMaterial = nullptr;
    AreaEffectDescriptor::Deinit();
}

void ThunderRingEffect2Descriptor::Resolve() {
    AreaEffectDescriptor::Resolve();
    QESceneManager* scene = QESceneManager::GetInstance();
    pArcs = scene ? (ElectricArcs*)scene->CreateProp("ElectricArcs") : nullptr;
    if (pArcs) {
        // Resolved by hand as soon as it is made, so it has been through that step before a ring
        // asks it for an arc.
        pArcs->Resolve();
    }
}

QEProp* ThunderRingEffect2Descriptor::Spawn(const QEVector3& centre, const QEVector3& up, float maxRadius,
                                            QEProp* boomerang) {
    ThunderRingEffect2* ring = (ThunderRingEffect2*)CreateInstance();
    return ring ? ring->Spawn(centre, up, maxRadius, boomerang) : nullptr;
}

QEProp* ThunderRing2_ServiceSpawn(const QEVector3& centre, const QEVector3& up, float radius, QEProp* boomerang) {
    ThunderRingEffect2Descriptor* d = (ThunderRingEffect2Descriptor*)gb.pThunderRing2Desc;
    return d ? d->Spawn(centre, up, radius, boomerang) : nullptr;
}

void ThunderRingEffect2::Init() {
    AreaEffect::Init();
    pLocalToWorld = nullptr;
    // SetDefaults leaves the phase idle and totalTimer at zero, which is what makes Draw and the
    // ring's own part of Update do nothing until Spawn.
    SetDefaults();
}

void ThunderRingEffect2::SetDefaults() {
    phase = PHASE_IDLE;
    flashTimer = totalTimer = zapTimer = 0.0f;
    bTargetsGathered = false;
    // Only forgets the voice and doesn't stop it, so a playing loop must be stopped before this is
    // called, as Destroy does.
    loopVoice = 0;
    flashRotation = RandomRotation();
    flashLevel = 0.0f;
    origin = up = QEVector(0.0f, 0.0f, 0.0f);
}

QEProp* ThunderRingEffect2::Spawn(const QEVector3& at, const QEVector3& upDir, float maxRange, QEProp* boomerang) {
    ResetData();
    centre = at;
    maxRadius = maxRange;
    pBoomerang = boomerang;
    // The radius doesn't depend on this: Update derives it from totalTimer.
    speed = 1.0f;
    ringRotation = QEVector(0.0f, 1.0f, 0.0f);
    origin = centre + upDir * ORIGIN_HEIGHT;
    origin.w = 1.0f;
    up = upDir;
    flashRotation = RandomRotation();
    flashTimer = MAX_THUNDER_RING2_FLASH_TIME;
    totalTimer = MAX_THUNDER_RING2_TIME;
    // A full timer puts the first free zap 0.3 s after the spawn. The opening flash is at level 1;
    // UpdateZapArcs sets later ones to 0.75.
    zapTimer = MAX_THUNDER_RING2_ZAP_SPAWN_TIME;
    phase = PHASE_GROWING;
    flashLevel = 1.0f;
    bTargetsGathered = false;
    if (boomerang) {
        PXSound_Play3d(ThunderRingEffect::SOUND_BOOMERANG, &centre);
    }
    loopVoice = PXSound_Play3d(ThunderRingEffect::SOUND_LOOP, &centre);
    PXSound_Play3d(ThunderRingEffect::SOUND_CRACK, &centre);
    return this;
}

void ThunderRingEffect2::Update() {
    AreaEffect::Update();
    // Zero here means idle. A running ring gets past it because the end of growth reloads the
    // timer for the shrink in the same frame.
    if (totalTimer <= 0.0f) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    if (phase == PHASE_GROWING) {
        if (!bTargetsGathered) {
            // This ring never calls SetState, so the base's entry step is run by hand, once, on
            // the first update after Spawn.
            ExpandingEnter();
            bTargetsGathered = true;
        }
        flashTimer = Clamp(flashTimer - dt, 0.0f, MAX_THUNDER_RING2_FLASH_TIME);
        totalTimer = Clamp(totalTimer - dt, 0.0f, MAX_THUNDER_RING2_TIME);
        zapTimer = Clamp(zapTimer - dt, 0.0f, MAX_THUNDER_RING2_ZAP_SPAWN_TIME);
        // The 0.5 is one over MAX_THUNDER_RING2_TIME, and the two must change together. With
        // maxRadius 400, totalTimer 2 gives 0, 1.5 gives 100 and 0 gives the full 400.
        radius = maxRadius * (1.0f - 0.5f * totalTimer);
        CheckPropsInRadius();
        if (totalTimer <= 0.0f) {
            // The phase changes before UpdateZapArcs is called below, so no new zap starts on the
            // last growing frame. The radius stays at its maximum from here; DrawRing alone makes
            // the ring look smaller.
            phase = PHASE_SHRINKING;
            totalTimer = MAX_THUNDER_RING2_SHRINK_TIME;
            SimpleMessage(MSG_FUNCTION_OFF);
            PXSound_Stop(&loopVoice);
            loopVoice = 0;
        }
        UpdateZapArcs();
    } else if (phase == PHASE_SHRINKING) {
        totalTimer = Clamp(totalTimer - dt, 0.0f, MAX_THUNDER_RING2_SHRINK_TIME);
        flashTimer = Clamp(flashTimer - dt, 0.0f, MAX_THUNDER_RING2_FLASH_TIME);
        UpdateZapArcs();
        if (totalTimer <= 0.0f) {
            Destroy();
        }
    }
}

void ThunderRingEffect2::UpdateZapArcs() {
    if (zapTimer > 0.0f || phase != PHASE_GROWING) {
        return;
    }
    zapTimer = MAX_THUNDER_RING2_ZAP_SPAWN_TIME;
    // A flash lasts 0.25 s and zaps come 0.3 s apart, so each has died away before the next
    // begins.
    flashTimer = MAX_THUNDER_RING2_FLASH_TIME;
    flashLevel = 0.75f;
    QEVector3 r;
    r.z = QERand_Float(-1.0f, 1.0f);
    r.y = QERand_Float(-1.0f, 1.0f);
    r.x = QERand_Float(-1.0f, 1.0f);
    r.w = 0.0f;
    // The direction isn't normalised, so ZAP_LENGTH is a scale and not a fixed length. With up =
    // (0, 1, 0), r = (1, -1, 0) gives (0.75, 0.25, 0), about 1186 long, and r = (0, 1, 0) gives
    // 2625. The upward part never falls below 0.25, so zaps don't point into the ground.
    const QEVector3 direction = up + r * 0.75f;
    QEVector3 far = origin + direction * ZAP_LENGTH;
    far.w = 1.0f;
    QEVector3* followed = nullptr;
    QECollisionResult hit;
    hit.Init();
    if (QECollision_RayCollide(origin, far, &hit, QECOLLISION_MODE_ALL, 0)) {
        QEProp* prop = hit.GetProp();
        if (prop && prop->pLocalToWorld) {
            // This is the address of the prop's translation, not a copy, so the arc's end can move
            // with the prop.
            followed = prop->pLocalToWorld->Translation3();
        } else if ((hit.pos - origin).Dot() > 200.0f * 200.0f) {
            // A hit nearer than that leaves the zap its full length.
            far = hit.pos;
        }
    }
    ThunderRingEffect2Descriptor* d = GetDescriptor();
    if (d && d->pArcs) {
        d->pArcs->SpawnZapArc(origin, far, 1.0f, nullptr, followed);
    }
    flashRotation = RandomRotation();
}

void ThunderRingEffect2::SendAttackMessage(AreaEffectTargetInfo* target) {
    SendLightningAttack(target, pBoomerang, centre);
    ThunderRingEffect2Descriptor* d = GetDescriptor();
    if (d && d->pArcs && target->pProp->pLocalToWorld) {
        // The end point is passed as zeros because the target's own translation is given to
        // follow. The arc appears even if the prop didn't answer the attack; a prop without a
        // matrix gets the attack alone.
        d->pArcs->SpawnZapArc(origin, QEVector(0.0f, 0.0f, 0.0f), 1.0f, nullptr,
                              target->pProp->pLocalToWorld->Translation3());
    }
}

void ThunderRingEffect2::Destroy() {
    SimpleMessage(MSG_FUNCTION_OFF);
    // The voice has to be stopped before SetDefaults clears its number. After a full run Update
    // has already stopped it; this covers a ring that is destroyed while still growing.
    PXSound_Stop(&loopVoice);
    loopVoice = 0;
    ThunderRingEffect2Descriptor* d = GetDescriptor();
    if (d && d->pArcs) {
        d->pArcs->StopArcs();
    }
    SetDefaults();
    if (pDescriptor) {
        pDescriptor->DestroyInstance(this);
    }
}

void ThunderRingEffect2::Draw() {
    if (phase == PHASE_IDLE) {
        return;
    }
    DrawFlash();
    DrawRing();
}

namespace {

// Faces the camera about the origin.
bool FacingFrame(const QEVector3& origin, Matrix* m) {
    View* view = View::pCurrentView;
    if (!view) {
        return false;
    }
    *m = view->cameraMatrix;
    // The camera's axes are kept and only its position is replaced, so a square drawn along X and
    // Y lies parallel to the screen.
    m->SetTranslation(origin);
    return true;
}

} // namespace

void ThunderRingEffect2::DrawFlash() {
    Matrix m;
    ThunderRingEffect2Descriptor* d = GetDescriptor();
    if (!d || !FacingFrame(origin, &m)) {
        return;
    }
    // a runs from 1 to 0, so the flash grows as it darkens. At level 0.75, radius 200 and a = 0.5
    // the half size is 0.75 * 0.5 * 1200 = 450 and the colour is half bright.
    const float a = flashTimer / MAX_THUNDER_RING2_FLASH_TIME;
    const float s = flashLevel * (1.0f - a) * (1000.0f + radius);
    Matrix turn;
    turn.SetRotationPYR(flashRotation);
    // Row vectors: (0, 1, 0) and (1, 0, 0) turn into the Y and X rows.
    const QEVector3 U = Normalise(*turn.YAxis3());
    const QEVector3 R = Normalise(*turn.XAxis3());
    DrawSquare(d->pFlashMaterial, m, s, U, R, QEVector(a, a, a, 1.0f));
}

void ThunderRingEffect2::DrawRing() {
    Matrix m;
    ThunderRingEffect2Descriptor* d = GetDescriptor();
    if (!d || !FacingFrame(origin, &m)) {
        return;
    }
    // p falls from 1 to 0 while growing and climbs back to 1 while shrinking. As radius itself
    // grows with 1 - p, the drawn size follows the square of the progress: with maxRadius 400,
    // halfway gives 0.5 * 200 + 100 = 200 and the end 500. The random 0 to 5 makes the edge
    // flicker.
    const float p = phase == PHASE_GROWING ? 0.5f * totalTimer : 1.0f - totalTimer / MAX_THUNDER_RING2_SHRINK_TIME;
    const float s = (1.0f - p) * radius + 100.0f + QERand_Float(0.0f, 5.0f);
    DrawSquare(d->pRingMaterial, m, s, QEVector(0.0f, 1.0f, 0.0f), QEVector(1.0f, 0.0f, 0.0f),
               QEVector(1.0f, 1.0f, 1.0f, 1.0f));
}
