/*
 * Carries one boomerang through its life as unloaded, loaded in the hand or fired. Update takes
 * the position from the weapon's hand matrix unless the boomerang is fired, when UpdateFired moves
 * pos, and in each case writes pos to the model's matrix at the end. Reset brings it back from a
 * flight: it releases the ability lock, then ClearData sets up the flight values again from the
 * descriptor. Init has to run before LoadDone, which builds the shadow from the model made there.
 */
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangRope.h"

#include "engine/collision/QECollision.h"
#include "engine/core/QEHeap.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/sound/PXSound.h"
#include "framework/PXVolume.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/Hero.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/boomerang/BoomerangManager.h"
#include "game/hero/boomerang/BoomerangWeapon.h"

BoomerangSounds Boomerang::sounds;

namespace {

const float kPi = 3.14159265f;
const float kShadowSize = 500.0f;
const float kShadowFade = 500.0f;
const float kRopeSoundFade = 0.2f;
const int kRopeSoundEvent = 72;

} // namespace

void Boomerang::Init() {
    QEProp::Init();
    QESceneManager* scene = QESceneManager::GetInstance();
    path.Init(MAX_PATH_NODES, false);
    trail.Init(GetDescriptor() ? GetDescriptor()->trailMatName : BOOMERANG_DEFAULT_TRAIL_MAT, 0.5f);
    pBubbles = scene ? scene->FindProp("ZuBubblePS") : nullptr;
    // An instance of its own: the hand's boomerang and a flying one of the
    // same kind are placed apart.
    BoomerangDescriptor* d = GetDescriptor();
    if (d && d->pModel) {
        pModel = Model::Create(d->pModel->GetName());
    }
    if (pModel) {
        pModel->SetRenderTypeOverride(3);
        pLocalToWorld = pModel->GetLocalToWorld();
        attachRefPoint = pModel->GetRefPointIndex("R_RangAttach");
        motionSubObject = pModel->GetSubObjectIndex("a_motion");
        const int a = pModel->GetRefPointIndex("r_rang01");
        const int b = pModel->GetRefPointIndex("r_rang02");
        // The distance between the two reference points, measured once here; it stays 0 when the
        // model lacks either of them.
        span = a >= 0 && b >= 0 ? (pModel->GetRefPointWorldPosition(a) - pModel->GetRefPointWorldPosition(b)).Magnitude()
                                : 0.0f;
    }
    // This is the boomerang's own flags member, which hides the one in QEProp. The base's bits are
    // reached only by writing QEProp::flags, and leaving the prefix out would change an unrelated
    // bit here.
    flags = FLAG_SCALE_WITH_DISTANCE;
    steerTimer = 0.0f;
    dir = centre = QEVector3{};
    targetHeight = orbitAngle = orbitRadius = 0.0f;
    lashStage = 0;
    state = STATE_UNLOADED;
    pHook.Clear();
    pRope = nullptr;
    pWeapon = nullptr;
    pInput = nullptr;
    pPartner = nullptr;
    pTarget = nullptr;
    pHero = nullptr;
    pRopeSound = nullptr;
    critterWeapon = -1;
    throwSound.Init(d ? d->sndThrowFadeInTime : 0.0f, d ? d->sndThrowFadeOutTime : 0.5f);
    hitSoundTimer.Init();
    // Its weapon updates it.
    QEProp::flags |= QEPROP_NOT_UPDATED;
}

void Boomerang::LoadDone() {
    QEProp::LoadDone();
    BoomerangDescriptor* d = GetDescriptor();
    if (d && d->HasAbility(RANG_LASH)) {
        pRopeSound = QE_NEW PXSoundFader;
        pRopeSound->Init(kRopeSoundFade, kRopeSoundFade);
        // Only lash kinds use the shared ropes: the others never make them.
        if (!bRopeUser) {
            ropes.Init();
            bRopeUser = 1;
        }
    }
    // Every kind but the lash may fly from target to target.
    if (d && !d->HasAbility(RANG_LASH) && !pTargetList) {
        pTargetList = QE_NEW TargetList;
    }
    pHero = gb.GetZu();
    if (pModel) {
        shadow.Init(pModel, kShadowSize, nullptr, kShadowFade, pHero);
    }
    SetShadow(false);
}

void Boomerang::Deinit() {
    // The flag marks a lock this boomerang still holds on its descriptor. Reset and Deinit both
    // clear it as they unlock, so whichever runs first releases the lock and the other leaves it
    // alone.
    if (flags & FLAG_LOCKED) {
        flags &= ~(u32)FLAG_LOCKED;
        if (GetDescriptor()) {
            GetDescriptor()->UnlockAbilities();
        }
    }
    shadow.Deinit();
    path.Deinit();
    trail.Deinit();
    throwSound.Reset();
    if (pRopeSound) {
        pRopeSound->Reset();
        delete pRopeSound;
        pRopeSound = nullptr;
    }
    delete pTargetList;
    pTargetList = nullptr;
    // The rope goes back while this boomerang still counts as a user of the shared ropes.
    // bRopeUser then pairs ropes.Deinit with the ropes.Init made in LoadDone, so kinds without the
    // lash skip both.
    ReturnRope();
    if (bRopeUser) {
        ropes.Deinit();
        bRopeUser = 0;
    }
    QEProp::Deinit();
}

void Boomerang::Setup(BoomerangWeapon* weapon, bool bScaleWithDistance) {
    pWeapon = weapon;
    flags = bScaleWithDistance ? flags | FLAG_SCALE_WITH_DISTANCE : flags & ~(u32)FLAG_SCALE_WITH_DISTANCE;
    QEProp* owner = weapon ? weapon->GetOwnersQEProp() : nullptr;
    // The comparison is what makes the cast to Hero valid. With any other owner pInput keeps the
    // value it had, which is null after Init.
    if (owner && owner == gb.GetZu()) {
        pInput = static_cast<Hero*>(owner)->GetInput();
    }
    if (weapon) {
        *weapon->handMatrix.Translation3() = QEVector3{0.0f, 0.0f, 0.0f, 1.0f};
    }
    pos = QEVector3{};
}

void Boomerang::Load() {
    state = STATE_LOADED;
    InitLoaded();
}

void Boomerang::InitLoaded() { SetShadow(pWeapon && pWeapon->pManager && pWeapon->pManager->ShadowsEnabled()); }

void Boomerang::Unload() {
    state = STATE_UNLOADED;
    SetShadow(false);
}

void Boomerang::SetShadow(bool bOn) {
    bShadow = bOn ? 1 : 0;
    shadow.SetEnabled(bOn);
}

void Boomerang::Deactivate() { Reset(); }

void Boomerang::Reset() {
    BoomerangDescriptor* d = GetDescriptor();
    // Read first, because ClearData sets the state to unloaded and the test at the end needs to
    // know whether a hand held it.
    const bool bHeld = state == STATE_LOADED;
    if (flags & FLAG_LOCKED) {
        flags &= ~(u32)FLAG_LOCKED;
        if (d) {
            d->UnlockAbilities();
        }
        // A steered boomerang's own camera goes, and it comes home through
        // its weapon's catch.
        if (d && d->HasAbility(RANG_CONTROL)) {
            DisableRangCam();
            // This has to come before ClearData, which clears FLAG_CATCH_STARTED and sets
            // critterWeapon to -1. Run later, the catch would be started a second time and the
            // critter weapon would never be disabled.
            if (!(flags & FLAG_CATCH_STARTED) && pWeapon) {
                pWeapon->StartCatch(this);
            }
        }
        if (critterWeapon >= 0 && gHeroCritters.DisableWeapon) {
            gHeroCritters.DisableWeapon(critterWeapon);
        }
    }
    ClearData();
    path.numNodes = 0;
    trail.Reset();
    lashStage = 0;
    ReturnRope();
    pHook.Clear();
    SetShadow(false);
    state = STATE_UNLOADED;
    QEProp::flags |= QEPROP_NOT_UPDATED;
    // The chunk's reset pass resets every prop after the hero: the one a
    // hand shows stays in it.
    if (bHeld && pWeapon && pWeapon->bEnabled && pWeapon->GetLoaded(0) == this) {
        Load();
    }
}

void Boomerang::ClearData() {
    BoomerangDescriptor* d = GetDescriptor();
    tilt = kPi / 6.0f;
    faceCamera = 0.8f;
    t = 0.0f;
    // A steered flight lasts the kind's deathTime; the others last as long as the range takes at
    // full speed, so a range of 3000 at speed 1500 gives 2. The null test comes first because both
    // other cases read the descriptor.
    flightTime = !d ? 0.0f : flight == FLIGHT_CONTROL ? d->deathTime : d->GetRange() / d->GetSpeed();
    flags &= ~(u32)(FLAG_CATCH_STARTED | FLAG_RETURNING | FLAG_DEFLECT | FLAG_TOUCHED_CRITTER | FLAG_THROW_SOUND |
                    FLAG_NEW_THROW_SOUND);
    scale = 1.0f;
    ShowMotion(false);
    state = STATE_UNLOADED;
    pTarget = nullptr;
    targetsHit = 0;
    retargetDelay = 0;
    critterWeapon = -1;
    // All three positions start at the hand, so no movement is left over from the last flight.
    pos = oldPos = startPos = GetCatchPos();
    particleTime = gb.gameTime;
    Disable();
}

void Boomerang::ShowMotion(bool bShow) {
    if (pModel && motionSubObject >= 0) {
        pModel->EnableSubObject(SUBOBJECT_MESH, motionSubObject, bShow, 1);
    }
}

// Returns a reference into the weapon's hand matrix, so the value follows the hand; copy it to
// keep the position of one moment. Without a weapon it is a static origin, which outlives the
// call.
const QEVector3& Boomerang::GetCatchPos() const {
    static const QEVector3 kOrigin = {};
    return pWeapon ? *pWeapon->handMatrix.Translation3() : kOrigin;
}

int Boomerang::GetSide() const { return pWeapon ? pWeapon->side : 0; }

QEProp* Boomerang::GetOwnersQEProp() const { return pWeapon ? pWeapon->GetOwnersQEProp() : nullptr; }

void Boomerang::Teleport(const QEVector3& offset) {
    // Only a fired boomerang needs the shift: in the other states Update takes the position from
    // the hand again.
    if (state == STATE_FIRED) {
        pos = pos + offset;
    }
}

void Boomerang::MirrorModel() {
    if (pLocalToWorld) {
        QEVector3* y = pLocalToWorld->YAxis3();
        *y = -*y;
    }
}

void Boomerang::Update() {
    const bool bLeft = GetSide() == RANG_SIDE_LEFT;
    if (bLeft) {
        MirrorModel(); // last frame's mirror undone
    }
    switch (state) {
    case STATE_LOADED:
        UpdateLoaded();
        UpdateColor();
        if (pWeapon && pWeapon->bShowParticles && !(gHeroHud.BoomerangHudRangSelectionIsEnabled && gHeroHud.BoomerangHudRangSelectionIsEnabled())) {
            UpdateParticleEffect();
        }
        break;
    case STATE_FIRED:
        UpdateFired();
        UpdateTrail();
        if (pLocalToWorld) {
            *pLocalToWorld->Translation3() = pos;
        }
        UpdateColor();
        UpdateParticleEffect();
        SendOpalCollectMessage();
        UpdateCameraInfo();
        break;
    default:
        UpdateLoaded();
        break;
    }
    if (pLocalToWorld) {
        QEVector3 at = pos;
        at.w = 1.0f;
        *pLocalToWorld->Translation3() = at;
    }
    // The left hand shows the model mirrored by a negated Y axis, and it stays so until the next
    // Update. The call at the top negates the axis again, so the code between works on an
    // unmirrored matrix; without it, a matrix kept from frame to frame would flip every time.
    if (bLeft) {
        MirrorModel();
    }
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
    UpdateThrowSound();
    UpdateRopeSounds();
}

void Boomerang::UpdateLoaded() {
    if (!pWeapon || !pLocalToWorld) {
        pos = GetCatchPos();
        return;
    }
    *pLocalToWorld = pWeapon->handMatrix;
    // The attach point onto the hand.
    if (pModel && attachRefPoint >= 0) {
        // Must follow the copy of the hand matrix, since the attach point is measured with the
        // model already placed. With the hand at x = 10 and the attach point at 13, the model
        // moves by -3 to 7 and the attach point lands on 10.
        const QEVector3 hand = *pWeapon->handMatrix.Translation3();
        const QEVector3 attach = pModel->GetRefPointWorldPosition(attachRefPoint);
        QEVector3 moved = *pLocalToWorld->Translation3() + (hand - attach);
        moved.w = 1.0f;
        *pLocalToWorld->Translation3() = moved;
    }
    pos = *pLocalToWorld->Translation3();
}

void Boomerang::Draw() {
    BoomerangDescriptor* d = GetDescriptor();
    if (state == STATE_UNLOADED || !d) {
        return;
    }
    // A steered boomerang is hidden once its catch has started, and also while steerTimer runs
    // after CheckPosition has ended its flight. The return skips the rope and the trail as well.
    if (flight == FLIGHT_CONTROL && ((flags & FLAG_CATCH_STARTED) || steerTimer > 0.0f)) {
        return;
    }
    if (pModel && !(d->HasAbility(RANG_LASH_OR_WARP) && lashStage == 1)) {
        // Both faces of the thin blade show.
        const u32 cull = gQEDefaults.bCullEnabled;
        gQEDefaults.bCullEnabled = 0;
        pModel->Draw();
        // Put back to the saved value and not simply switched on, because the setting is global
        // and other drawing relies on it.
        gQEDefaults.bCullEnabled = cull;
    }
    if (state == STATE_FIRED && pRope) {
        pRope->Draw();
    }
    if (state == STATE_FIRED && !(flags & FLAG_RETURNING) && flight != FLIGHT_LASH) {
        trail.Draw();
    }
}

void Boomerang::Message(QEMessage* m) {
    switch (m->id) {
    case MSG_RANG_UNDER_WATER:
        // The two draw-order bits are exchanged only when the opposite one is set. A repeated
        // message therefore changes nothing, and a boomerang with neither bit keeps its place in
        // the drawing order.
        if (QEProp::flags & QEPROP_DRAW_LAST) {
            QEProp::flags = (QEProp::flags & ~(u32)QEPROP_DRAW_LAST) | QEPROP_DRAW_BEFORE_WATER;
        }
        break;
    case MSG_RANG_LEFT_WATER:
        if (QEProp::flags & QEPROP_DRAW_BEFORE_WATER) {
            QEProp::flags = (QEProp::flags & ~(u32)QEPROP_DRAW_BEFORE_WATER) | QEPROP_DRAW_LAST;
        }
        break;
    case MSG_RANG_CRITTER_COLLIDE: {
        QEVector3 at = pos;
        PXSound_Play3d(((RangCritterCollideMessage*)m)->soundId, &at);
        flags |= FLAG_DEFLECT | FLAG_TOUCHED_CRITTER;
        break;
    }
    case MSG_RANG_POS_CHECK:
        CheckPosition((CheckDoomerangPosHackMessage*)m);
        break;
    case QEPROP_MSG_UPDATE_OFF:
        if (pRopeSound) {
            pRopeSound->player.Message(m);
        }
        break;
    default:
        break;
    }
    QEProp::Message(m);
}

void Boomerang::CheckPosition(CheckDoomerangPosHackMessage* m) {
    BoomerangDescriptor* d = GetDescriptor();
    // Only a steered boomerang in free flight and inside the message's box goes on.
    // FLAG_CATCH_STARTED and a running steerTimer both mean that its flight is already ending.
    if (!d || !d->HasAbility(RANG_CONTROL) || state != STATE_FIRED || steerTimer > 0.0f ||
        (flags & FLAG_CATCH_STARTED) || !m->pBox || !m->pBox->IsWithin(pos, nullptr)) {
        return;
    }
    flags |= FLAG_DEFLECT;
    // No real collision took place, so one is made up at the boomerang's position with the model's
    // Y axis as the surface normal, or straight up without a matrix. It then goes through the same
    // hit calls as a collision with the world.
    QECollisionResult result;
    result.Init();
    result.pos = pos;
    result.normal = pLocalToWorld ? *pLocalToWorld->YAxis3() : QEVector(0.0f, 1.0f, 0.0f);
    result.normal.w = 0.0f;
    result.hit = 1;
    SetShadow(false);
    SendHitMessage(&result, false, 1, nullptr);
    HitWorld(result.pos, (int)result.collisionFlags);
    CollideWithEnvironment(&result, false, false);
    flags &= ~(u32)FLAG_THROW_SOUND;
    // A positive timer makes the test at the top return, so the next message from the same box
    // does not cause a second hit, and Draw hides the boomerang meanwhile.
    steerTimer = 0.5f;
}

// ------------------------------------------------------------ sounds

void Boomerang::UpdateThrowSound() {
    BoomerangDescriptor* d = GetDescriptor();
    const bool bPlays = (flags & FLAG_NEW_THROW_SOUND) && (flags & FLAG_THROW_SOUND);
    throwSound.Update(sounds.GetSoundIndex(RANGSOUND_THROW, d ? d->GetCollection() : nullptr, false), true, bPlays,
                      nullptr, &pos, 0, -1);
    // FLAG_THROW_SOUND says whether the sound should be heard, and FLAG_NEW_THROW_SOUND that this
    // throw's sound is still in use. Clearing the first lets the fader fade out; the second goes
    // only when no voice is left, and after that the sound stays off until both are set again.
    if ((flags & FLAG_NEW_THROW_SOUND) && throwSound.player.handle == 0) {
        flags &= ~(u32)FLAG_NEW_THROW_SOUND;
    }
}

void Boomerang::CatchSound() {
    BoomerangDescriptor* d = GetDescriptor();
    PXSound_Play3d(sounds.GetSoundIndex(RANGSOUND_CAUGHT, d ? d->GetCollection() : nullptr, false), &pos);
}

void Boomerang::UpdateRopeSounds() {
    if (pRopeSound) {
        pRopeSound->Update(kRopeSoundEvent, false, (flags & FLAG_ROPE_SOUND) != 0, this, nullptr, 0, -1);
    }
}

namespace {

// Ice kinds and earth from level 2 make no hit or deflect sounds.
bool SilentOnImpact(const BoomerangDescriptor* d) {
    return d && (d->HasAbility(RANG_ICE) || (d->HasAbility(RANG_EARTH) && d->GetLevel(RANG_EARTH) >= 2));
}

} // namespace

void Boomerang::PlayHitSound(BoomerangMessage* m) {
    BoomerangDescriptor* d = GetDescriptor();
    if (gb.gameTime < hitSoundTimer.endTime) {
        return;
    }
    // One timer covers every kind of hit sound: after a hit at 5.0 the next can sound from 5.1 on.
    // It is set before the silent kinds return, so their hits start the wait too.
    hitSoundTimer.endTime = gb.gameTime + 0.1f;
    if (SilentOnImpact(d)) {
        return;
    }
    RadizuStoneCollection* c = d ? d->GetCollection() : nullptr;
    if (m->hitSound == HIT_SOUND_OWN) {
        const int voice = PXSound_Play3d(sounds.GetSoundIndex(RANGSOUND_HIT, c, false), &pos);
        PXSound_SetPitch(voice, sounds.GetPitch(c));
        // An index of 0 means that the collection has no extra sound to play on top.
        if (const int extra = sounds.GetSoundIndex(RANGSOUND_HIT, c, true)) {
            PXSound_Play3d(extra, &pos);
        }
    } else if (m->hitSound == HIT_SOUND_DEFAULT || m->hitSound == 29) {
        // The value 29 is handled like the default: the deflect sound plays, unless a critter was
        // touched in this flight, which brings its own sound, or the hit was a melee one.
        if (!(flags & FLAG_TOUCHED_CRITTER) && !m->bMelee) {
            PXSound_Play3d(sounds.GetSoundIndex(RANGSOUND_DEFLECT, c, false), &pos);
        }
    } else if (m->hitSound != HIT_SOUND_SILENT) {
        // Any other value is itself the number of the sound to play.
        PXSound_Play3d(m->hitSound, &pos);
    }
}

// Unlike PlayHitSound this has no timer, so each call starts a sound, even two in the same frame.
void Boomerang::PlayDeflectSound(int materialFlags) {
    BoomerangDescriptor* d = GetDescriptor();
    if (SilentOnImpact(d)) {
        return;
    }
    const int type = (materialFlags & 0x200) ? RANGSOUND_DEFLECT_WATER : RANGSOUND_DEFLECT;
    PXSound_Play3d(sounds.GetSoundIndex(type, d ? d->GetCollection() : nullptr, false), &pos);
}

QEPropDescriptor* Boomerang_CreateDescriptor() { return QE_NEW BoomerangDescriptor(); }

// The descriptor passed in is not used here; the methods ask GetDescriptor() for it when they need
// it and test the result for null.
QEProp* Boomerang_Create(QEPropDescriptor*) { return QE_NEW Boomerang(); }
