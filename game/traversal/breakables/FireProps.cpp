/*
 * Runs three burning props: one that is set alight and fades away, a torch that wobbles when hit
 * and can be put out and relit, and a wall of fire that freezing wears down. Messages mostly just
 * set timers and states, and the update methods then play them out over the following frames. The
 * first two ask for their particle system in LoadDone; the pointer can still be null later, and
 * then they go on without flames. Apart from an area hit on a prop already burning, messages also
 * go on to GameProp.
 */
#include "game/traversal/breakables/FireProps.h"

#include <algorithm>
#include <cmath>

#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/CharacterServices.h"
#include "game/effects/particles/WaterSplash.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/breakables/Shatterable.h"
#include "game/traversal/breakables/BreakablesShared.h"

namespace {

// A missing boomerang or an unset service counts as not having the ability.
bool RangHas(QEProp* rang, u32 bits) {
    return rang && gCharacterServices.BoomerangHasAbility && gCharacterServices.BoomerangHasAbility(rang, bits);
}

// Level 0 stands for no boomerang or no service, so it fails a test such as "above 1".
int RangLevel(QEProp* rang, u32 bit) {
    return rang && gShatterableServices.BoomerangStoneLevel ? gShatterableServices.BoomerangStoneLevel(rang, bit) : 0;
}

// Where a boomerang struck: its contact, else the boomerang itself.
bool RangHitPoint(BoomerangMessage* m, QEVector3* out) {
    if (m->pResult) {
        *out = m->pResult->pos;
        return true;
    }
    if (m->pBoomerang && m->pBoomerang->pLocalToWorld) {
        *out = m->pBoomerang->GetPos();
        return true;
    }
    // The output is left untouched, so callers must check the result before using the point.
    return false;
}

const QEVector4 kWhiteLight = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

// ------------------------------------------------------------ burnable prop

void BurnableProp::Init() {
    GameProp::Init();
    if (pDescriptor) {
        // The mask belongs to the descriptor, so this holds for every prop that shares it.
        pDescriptor->searchMask |= PROP_Prop;
    }
    pFire = nullptr;
    burnEnd = nextEmit = 0.0f;
    emitInterval = 1.0f / kFlamesPer200;
    bVisible = 1;
    burning.Init(0.2f, 0.2f);
}

void BurnableProp::LoadDone() {
    GameProp::LoadDone();
    burnEnd = 0.0f;
    bVisible = 1;
    Breakables_RequestProp("FireParticleSystem", &pFire);
    nextEmit = 0.0f;
    BoundingVolume* bv = pModel ? pModel->GetBoundingVolume(SUBOBJECT_MESH, -1) : nullptr;
    // Distance from the model's origin to the box's lowest corner, used as the measure of size.
    // Without a box it is 0 and takes the fallback below.
    float corner = bv ? QEVector(bv->min.x, bv->min.y, bv->min.z).Magnitude() : 0.0f;
    // A box whose corner lies at its origin would give an endless interval
    // (no flames at all): it counts as one of 200 units.
    if (!(corner > 1e-3f) || !std::isfinite(corner)) {
        corner = 200.0f;
    }
    // Bigger boxes get more flames: a corner at 400 units halves the interval of one at 200.
    emitInterval = 1.0f / (kFlamesPer200 * (corner / 200.0f));
}

void BurnableProp::Deinit() {
    GameProp::Deinit();
    burning.Reset();
}

void BurnableProp::Resolve() {
    GameProp::Resolve();
    // The fire system arrives by deferred creation and may not be there. It takes over the prop's
    // matrix pointer, so it stands where the prop stands.
    if (pFire && pLocalToWorld) {
        pFire->pLocalToWorld = pLocalToWorld;
        Effects_TakeModelVolume(pFire->pDescriptor, pModel);
    }
}

QEVector3 BurnableProp::BoxCentre() {
    BoundingVolume* bv = pModel ? pModel->GetBoundingVolume(SUBOBJECT_MESH, -1) : nullptr;
    QEVector3 c = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    return bv ? c + bv->min + bv->size * 0.5f : c;
}

// Turns the collision off and starts the burn time. A fire boomerang on a prop already burning
// comes through here again and restarts that time.
void BurnableProp::Ignite() {
    collisionInfo.enabled = 0;
    burnEnd = gb.gameTime + kBurnTime;
    // Without this, the loop in Emit would try to make up for all the time since the prop was
    // loaded.
    nextEmit = gb.gameTime;
    if (pLocalToWorld) {
        QEVector3 at = GetPos();
        PXSound_Play3d(SND_IGNITE, &at);
    }
}

void BurnableProp::Emit() {
    BoundingVolume* bv = pModel ? pModel->GetBoundingVolume(SUBOBJECT_MESH, -1) : nullptr;
    // The points are drawn between lo and -lo, which takes the box as centred on the model's
    // origin.
    const QEVector3 lo = bv ? bv->min * kBoxSpread : QEVector(0.0f, 0.0f, 0.0f);
    // Catches up by time, not by frame: with an interval of 0.01 s, a frame of 1/30 s gives three
    // or four flames.
    while (nextEmit < gb.gameTime) {
        nextEmit += emitInterval;
        const QEVector3 local =
            QEVector(QERand_Float(lo.x, -lo.x), QERand_Float(lo.y, -lo.y), QERand_Float(lo.z, -lo.z));
        const QEVector3 at = pLocalToWorld ? ApplyMatrix(local, pLocalToWorld) : local;
        // Sizes run from 2.2 to 3.0, and the rising speed follows with 132 to 180, so larger
        // flames climb faster.
        const float size = 0.4f + QERand_Float(1.8f, 2.6f);
        const QEVector3 v = QEVector(QERand_Float(-10.0f, 10.0f), 60.0f * size, QERand_Float(-10.0f, 10.0f));
        // With no free particle or no system, the rest of the backlog waits for the next update.
        if (!Breakables_Flame(pFire, at, v, size)) {
            break;
        }
    }
}

void BurnableProp::Update() {
    GameProp::Update();
    const float now = gb.gameTime;
    if (burnEnd > now) {
        const float alpha = (burnEnd - now) / kBurnTime;
        if (pModel) {
            pModel->colour[3] = alpha;
        }
        // Hides the prop shortly before the end, at an alpha of about 0.034 with steps of 1/60 s.
        // Once the time is up the alpha goes back to 1, and a prop still visible would flash up
        // whole.
        if (alpha <= 2.02f * gUpdateTimeDelta) {
            bVisible = 0;
        }
        Emit();
        burning.Update(SND_BURNING, true, true, this, nullptr, 0, -1);
    } else {
        if (pModel) {
            pModel->colour[3] = 1.0f;
        }
        burning.Update(SND_BURNING, true, false, this, nullptr, 0, -1);
    }
}

void BurnableProp::Draw() {
    if (!bVisible || !pModel) {
        return;
    }
    // Multiplies in place, which relies on Update having written the alpha afresh; two draws after
    // one update would apply the fade twice.
    pModel->colour[3] *= fadeAlpha;
    pModel->Draw();
}

void BurnableProp::Message(QEMessage* m) {
    if (!m) {
        return;
    }
    switch (m->id) {
    case MSG_BOOMERANG: {
        QEProp* rang = static_cast<BoomerangMessage*>(m)->pBoomerang;
        // Fire ignites at any level, earth from level 2 on.
        if (RangHas(rang, RANG_FIRE) || (RangHas(rang, RANG_EARTH) && RangLevel(rang, RANG_EARTH) > 1)) {
            Ignite();
        }
        break;
    }
    case MSG_AOE:
        if (IsLit()) {
            return; // dropped whole while burning
        }
        if (static_cast<AOEMessage*>(m)->kind == AOEMessage::KIND_FIRE) {
            Ignite();
        }
        break;
    case MSG_LOOK_REQUEST: {
        LookRequestMsg::LookNode node{};
        node.pos = node.pos2 = BoxCentre();
        node.pProp = this;
        static_cast<LookRequestMsg*>(m)->answers.Add(node);
        break;
    }
    case MSG_TARGET_REQUEST_RANG:
        // Once lit, the prop no longer offers itself as a target.
        if (!IsLit()) {
            TargetRequestMsg::TargetNode node{};
            node.pos = node.pos2 = BoxCentre();
            node.pProp = this;
            node.flags[1] = 1;
            static_cast<TargetRequestMsg*>(m)->answers.Add(node);
        }
        break;
    case MSG_STOP_SOUNDS: burning.player.Message(m); break;
    default: break;
    }
    GameProp::Message(m);
}

// ------------------------------------------------------------------- torch

void TorchDescriptor::Init() {
    GamePropDescriptor::Init();
    // Set after the base's Init, so that this value stands.
    rangHitSound = RANG_HIT_SOUND;
}

void Torch::Init() {
    GameProp::Init();
    baseRot = curRot = flamePos = QEVector(0.0f, 0.0f, 0.0f);
    swingSpeed = 0.0f;
    swingPhase = 1;
    swingCount = 0;
    nextEmit = 0.0f;
    extinguished = 0;
    torchState = STILL;
    bBurning = 0;
    pFire = nullptr;
    // -1 means no flame point; TakeFlamePos then uses the torch's own position.
    flameRef = -1;
    pMaterial = nullptr;
}

void Torch::LoadDone() {
    GameProp::LoadDone();
    bBurning = 1;
    // The torch owns this material and destroys it in Deinit.
    pMaterial = Material::Create("fx_091");
    // The placed rotation is the rest position that the wobble is measured from and returns to.
    baseRot = curRot = QEProp::loadInfo.rot;
    ApplyRotation();
    Breakables_RequestProp("FireParticleSystem", &pFire);
    flameRef = pModel ? pModel->GetRefPointIndex("R_Flame") : -1;
}

void Torch::Deinit() {
    if (pMaterial) {
        pMaterial->Destroy();
        pMaterial = nullptr;
    }
    crackle.Stop();
    GameProp::Deinit();
}

void Torch::Resolve() {
    GameProp::Resolve();
    flags |= 0x100 | 0x80; // drawn last, with the translucent props
    if (pFire && pLocalToWorld) {
        pFire->pLocalToWorld = pLocalToWorld;
        // Writes a box from -200 to 200 on each axis into the system's descriptor, so whatever
        // else uses that descriptor gets it too.
        if (BoundingVolume* bv = pFire->pDescriptor ? pFire->pDescriptor->pBoundingVolume : nullptr) {
            bv->min = QEVector(-200.0f, -200.0f, -200.0f);
            bv->size = QEVector(400.0f, 400.0f, 400.0f);
        }
        pFire->flags = flags;
    }
}

void Torch::Reset() {
    GameProp::Reset();
    SetState(STILL, 1);
    extinguished = 0;
    curRot = baseRot;
    bBurning = 1;
    nextEmit = QERand_Float(0.0f, 0.3f);
    TakeFlamePos();
}

void Torch::SetState(TorchState s, int force) {
    if (torchState != s || force) {
        torchState = s;
    }
}

void Torch::TakeFlamePos() {
    if (pModel && flameRef >= 0) {
        flamePos = pModel->GetRefPointWorldPosition(flameRef);
    } else if (pLocalToWorld) {
        flamePos = GetPos();
    }
}

void Torch::ApplyRotation() {
    if (!pLocalToWorld) {
        return;
    }
    // The position is read first and put back after, so the torch turns in place.
    const QEVector3 at = GetPos();
    pLocalToWorld->SetRotationPYR(curRot);
    pLocalToWorld->SetTranslation(at);
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
}

// The step is fixed from the current frame's time for the whole wobble: 0.05 at 1/60 s, 0.1 at
// 1/30 s. The rotation isn't reset, so a new hit during a wobble carries on from the current lean.
void Torch::StartSwing() {
    swingPhase = 1;
    swingCount = 0;
    swingSpeed = 3.0f * gUpdateTimeDelta;
    SetState(WOBBLING, 0);
}

bool Torch::NearFlame(const QEVector3* at) const { return at && Breakables_Within(*at, flamePos, kReach); }

// One step of the wobble: out, back past the rest, home; four swings,
// the third and fourth slower.
void Torch::Hit() {
    // Each call is one step, and x alone decides the turning points while z moves along. From rest
    // at 0 with a step of 0.05, and leaving rounding aside, the first swing goes out to 0.10, back
    // to -0.10 and home to 0: eight calls.
    switch (swingPhase) {
    case 1:
        curRot.x += swingSpeed;
        curRot.z += swingSpeed;
        if (curRot.x > baseRot.x + swingSpeed) {
            swingPhase = 2;
        }
        break;
    case 2:
        curRot.x -= swingSpeed;
        curRot.z -= swingSpeed;
        if (curRot.x < baseRot.x - swingSpeed) {
            swingPhase = 3;
        }
        break;
    case 3:
        curRot.x += swingSpeed;
        curRot.z += swingSpeed;
        if (curRot.x >= baseRot.x) {
            swingCount++;
            // The third swing runs at half the step and the fourth at a third: 0.05, then 0.025,
            // then about 0.017.
            if (swingCount == 2) {
                swingSpeed *= 0.5f;
            } else if (swingCount == 3) {
                swingSpeed *= 0.6667f;
            }
            swingPhase = swingCount >= 4 ? 4 : 1;
        }
        break;
    // Reached on the call after the fourth swing; setting the rest rotation outright removes any
    // drift from the steps.
    default:
        SetState(STILL, 0);
        curRot = baseRot;
        break;
    }
    ApplyRotation();
}

void Torch::EmitFire() {
    if (gb.gameTime <= nextEmit) {
        return;
    }
    // Counted from now, so a long frame still gives one flame, unlike the burnable prop's catching
    // up.
    nextEmit = gb.gameTime + kEmitInterval;
    const QEVector3 at = flamePos + QEVector(QERand_Float(-10.0f, 10.0f), 0.0f, QERand_Float(-10.0f, 10.0f));
    const QEVector3 v = QEVector(QERand_Float(-20.0f, 20.0f), 120.0f, QERand_Float(-20.0f, 20.0f));
    Breakables_Flame(pFire, at, v, 2.0f);
}

void Torch::UpdateSound() { crackle.Update(SND_CRACKLE, true, bBurning != 0, this, nullptr, 0, -1); }

// The dark time counts frames, as tuned: 5 s at 60 Hz, 10 s under the
// 30-frame lock.
void Torch::Update() {
    GameProp::Update();
    // bBurning is worked out anew from this counter at each update, so messages need only set the
    // counter. A torch whose counter is 1 stays dark for this update and burns at the next.
    if (extinguished > 0) {
        extinguished--;
        bBurning = 0;
    } else {
        bBurning = 1;
    }
    if (torchState == WOBBLING) {
        Hit();
    }
    // Comes after the swing, so flame, light and the next reach test use the torch's new position.
    TakeFlamePos();
    if (bBurning) {
        EmitFire();
        if (gHeroServices.ApplyPointLight) {
            // The small random offset makes the light flicker.
            gHeroServices.ApplyPointLight(flamePos + QERand_Box(4.0f), kLightRadius, kWhiteLight);
        }
    }
    UpdateSound();
}

void Torch::Message(QEMessage* m) {
    if (!m) {
        return;
    }
    switch (m->id) {
    case MSG_BOOMERANG: {
        BoomerangMessage* b = static_cast<BoomerangMessage*>(m);
        // Any boomerang restarts the wobble, while a punch starts one only if the torch isn't
        // wobbling already.
        StartSwing();
        QEVector3 at = QEVector(0.0f, 0.0f, 0.0f);
        const bool bAt = RangHitPoint(b, &at);
        // Ice is asked first, so a boomerang with both abilities puts the torch out. On a torch
        // already dark it starts the dark time over.
        if (RangHas(b->pBoomerang, RANG_ICE)) {
            if (bAt && NearFlame(&at)) {
                extinguished = OUT_FRAMES;
            }
        } else if (RangHas(b->pBoomerang, RANG_FIRE) && extinguished > 0 && bAt && NearFlame(&at)) {
            extinguished = 0;
        }
        break;
    }
    case MSG_RADIZU_PUNCH: {
        RadizuPunchMsg* p = static_cast<RadizuPunchMsg*>(m);
        if (torchState != WOBBLING) {
            StartSwing();
        }
        if (p->GetType() == PUNCH_FREEZE && NearFlame(p->pHitPos)) {
            extinguished = OUT_FRAMES;
        }
        break;
    }
    case MSG_STOP_SOUNDS: crackle.Message(m); break;
    default: break;
    }
    GameProp::Message(m);
}

// --------------------------------------------------------------- fire wall

void FireWallPropDescriptor::Init() {
    sndExtinguish = 0;
    GamePropDescriptor::Init();
}

bool FireWallPropDescriptor::LoadLine(QEIniLine* line) {
    // The base sees the line first; the sound is tried when the base doesn't take it.
    return GamePropDescriptor::LoadLine(line) || PXSound_LoadLine(line, "sndExtinguish", &sndExtinguish);
}

void FireWallProp::Init() {
    GameProp::Init();
    onExtinguish.Clear();
    fadeState = BURNING;
    // Strength is what freezing wears down; alpha is the fade that is drawn. They run separately.
    strength = alpha = targetAlpha = 1.0f;
}

bool FireWallProp::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || onExtinguish.LoadLine(line, "OnExtinguish");
}

void FireWallProp::Reset() {
    GameProp::Reset();
    strength = 1.0f;
    fadeState = BURNING;
    alpha = targetAlpha = 1.0f;
}

// Only sets the goal: PropUpdate fades the wall, sends the event and disables it. Calling it again
// during the fade changes nothing.
void FireWallProp::GoOut() {
    targetAlpha = 0.0f;
    fadeState = FADING;
}

// Fades the wall in from nothing. Strength keeps its value and starts to regrow when the fade is
// complete.
void FireWallProp::Activate() {
    GameProp::Activate();
    alpha = 0.0f;
    targetAlpha = 1.0f;
    fadeState = FADING;
}

void FireWallProp::PropUpdate() {
    GameProp::PropUpdate();
    const float dt = gUpdateTimeDelta;
    if (fadeState == BURNING) {
        // Strength grows back in kRegrow seconds from empty, so freezing has to wear it faster
        // than this to put the wall out.
        strength = std::min(1.0f, strength + dt / kRegrow);
        return;
    }
    if (alpha > targetAlpha) {
        // The alpha changes by 1 per second, so a full fade takes one second either way.
        alpha -= dt;
        if (alpha <= targetAlpha) {
            // The event, the sound and the stop of the ambient sound come before Disable, while
            // the prop is still enabled.
            onExtinguish.Send(this, 0);
            const int snd = GetDescriptor()->sndExtinguish;
            if (snd > 0 && pLocalToWorld) {
                QEVector3 at = GetPos();
                PXSound_Play3d(snd, &at, 0, -1, 0.0f, false);
            }
            ActivateAmbientSound(false);
            Disable();
        }
    } else {
        alpha += dt;
        if (alpha >= targetAlpha) {
            // Cuts off the overshoot of the last step, so the wall burns on at exactly its target.
            alpha = targetAlpha;
            fadeState = BURNING;
        }
    }
}

void FireWallProp::Draw() {
    if (alpha <= 0.0f) {
        return;
    }
    // The fade applies to this one draw. Without restoring the value, the factor would build up
    // from frame to frame.
    const float saved = fadeAlpha;
    if (alpha < 1.0f) {
        fadeAlpha *= alpha;
    }
    GameProp::Draw();
    fadeAlpha = saved;
}

void FireWallProp::Message(QEMessage* m) {
    if (!m) {
        return;
    }
    if (m->id == MSG_RADIZU_PUNCH && static_cast<RadizuPunchMsg*>(m)->GetType() == PUNCH_FREEZE) {
        // The wear is scaled by the frame's time, so it fits a freeze punch that is sent again on
        // every frame it touches the wall.
        strength -= kWear * gUpdateTimeDelta;
        if (strength <= 0.0f) {
            GoOut();
        }
    } else if (m->id == PROPFLAG_MSG_FUNCTION_OFF) {
        GoOut();
    }
    GameProp::Message(m);
}
