// The halves' shared operations, lifecycle and messages, and the laser.
#include "game/bosses/HexovorrHalf.h"

#include <math.h>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/QEPrimitive.h"
#include "framework/sound/PXSound.h"
#include "game/actors/CharacterMessages.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/Hexovorr.h"
#include "game/bosses/HexovorrProjectile.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "platform/os.h"

const QEVector3 HexovorrHalfBase::kCentre = {14.3f, -480.0f, 2137.0f, 0.0f};
const QEVector3 HexovorrHalfBase::kAxis = {0.0f, 0.0f, 1.0f, 0.0f};

namespace {

// Indexed by the Anim enum. The death clip has no entry because LoadDone asks DeathName() for it.
const char* const kAnimNames[HexovorrHalfDescriptor::ANIM_COUNT - 1] = {
    "HeartOpen", "HeartClose", "Walk", "Run", "RunBackwards", "SideStepLeft",
    "SideStepRight", "Breathe", "Flinch", "Join", "Separate", "Idle",
};

} // namespace

// The state tables (HexovorrHalfStates.cpp).
void HexovorrHalf_InstallStates(HexovorrHalf* h);
void HexovorrOtherHalf_InstallStates(HexovorrOtherHalf* h);

QEPropDescriptor* HexovorrHalfDescriptor_Create() {
    return PXPropExCreationRow<HexovorrHalfDescriptor, HexovorrHalf>::CreateDescriptor();
}

QEProp* HexovorrHalf_Create(QEPropDescriptor* descriptor) {
    return PXPropExCreationRow<HexovorrHalfDescriptor, HexovorrHalf>::CreateProp(descriptor);
}

QEPropDescriptor* HexovorrOtherHalfDescriptor_Create() {
    return PXPropExCreationRow<HexovorrOtherHalfDescriptor, HexovorrOtherHalf>::CreateDescriptor();
}

QEProp* HexovorrOtherHalf_Create(QEPropDescriptor* descriptor) {
    return PXPropExCreationRow<HexovorrOtherHalfDescriptor, HexovorrOtherHalf>::CreateProp(descriptor);
}

// ---------------------------------------------------------------- laser

float HexovorrHalfLaser::BandAlpha(int band) {
    // Rises by 0.2 a band to full at band 5, then falls from the far end: band 2 gives 0.4, 5
    // gives 1.0, 6 gives 0.6 and 8 gives 0.2. Bands 0 and 9 are clear, and the clamp keeps those
    // beyond them clear too: band 12 would give -0.6.
    const float a = band <= 5 ? 0.2f * (float)band : 0.2f * (float)(9 - band);
    return a < 0.0f ? 0.0f : a > 1.0f ? 1.0f : a;
}

void HexovorrHalfLaser::DrawBeam(QEVector3& start, QEVector3& side, QEVector3& dir, float segmentLength,
                                 float taperLength, float widthMultiplier) {
    // The laser's own ribbon, its rows coloured band by band.
    DrawRibbon(start, side, dir, segmentLength, taperLength, widthMultiplier, BandAlpha);
}

QEVector3 HexovorrHalfLaser::GetCollisionStartPos() {
    QEVector3 a = *pStart;
    QEVector3 b = *pEnd;
    a.y -= 40.0f;
    b.y -= 40.0f;
    return a + (b - a) * collisionStartFraction;
}

// ---------------------------------------------------------------- descriptor

void HexovorrHalfDescriptor::Init() {
    BossDescriptor::Init();
    collisionRadius = 200.0f;
    collisionOffsetY = 50.0f;
    searchMask = (u32)PROP_Enemy;
    sndHitByHero = 0;
    for (QEAnim*& a : anims) {
        a = nullptr;
    }
}

// Clips that cannot be looked up for lack of a script stay null, and AnimIs never matches a null
// entry.
void HexovorrHalfDescriptor::LoadDone() {
    BossDescriptor::LoadDone();
    for (int i = 0; i < ANIM_COUNT - 1; i++) {
        anims[i] = pAnimScript ? pAnimScript->GetAnim(kAnimNames[i]) : nullptr;
    }
    anims[ANIM_DEATH] = pAnimScript ? pAnimScript->GetAnim(DeathName()) : nullptr;
}

// ---------------------------------------------------------------- shared

void HexovorrHalfBase::Init() {
    Boss::Init();
    hexovorr = nullptr;
    pathId = pathIdAttack3 = 0;
    pathIterator.Init();
    pathIterator.pSegment = nullptr;
    pathIterator.index = 0;
    attack2StartPos = QEVector(0.0f, 0.0f, 0.0f);
    for (HexovorrProjectile*& p : projectiles) {
        p = nullptr;
    }
    fireTimer = 1.0f;
    stateTimer = 0.0f;
    laserPos = separateTarget = midPos = targetPos = QEVector(0.0f, 0.0f, 0.0f);
    bShieldOn = false;
    shieldLaser = vulnerableEffect = nullptr;
    // -1 means not found. Each use tests for it and falls back to the half's position or does
    // nothing.
    heartNode = valveNode = organs = laserRefPoint = -1;
    joinYaw = 0.0f;
    shieldSound.Init(0.25f, 0.25f);
}

bool HexovorrHalfBase::LoadLine(QEIniLine* line) {
    return Boss::LoadLine(line) || line->LoadInt("pathID", &pathId) ||
           line->LoadVector3("attack2StartPos", &attack2StartPos) || line->LoadInt("pathIDattack3", &pathIdAttack3);
}

void HexovorrHalfBase::LoadDone() {
    Boss::LoadDone();
    for (HexovorrProjectile*& p : projectiles) {
        // The slot's address is handed over and the prop arrives in it later, so the slot must
        // stay where it is and users must allow for null. Deinit cancels with the same address.
        Boss_CreateDeferred("HexovorrProjectile", (QEProp**)&p);
    }
    Boss_CreateDeferred("FX051_Hexowaft", &vulnerableEffect);
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    heartNode = anim ? anim->GetNodeIndex("z_A309_Heart_L") : -1;
    valveNode = anim ? anim->GetNodeIndex("z_A309_Valve_LL") : -1;
    organs = pModel ? pModel->GetSubObjectIndex(SUBOBJECT_MESH, "M_A309_Organs") : -1;
    // Has to follow the index lookup above, since with organs still at -1 the call would do
    // nothing.
    ShowOrgans(false);
}

void HexovorrHalfBase::Deinit() {
    for (HexovorrProjectile*& p : projectiles) {
        Boss_CancelDeferred((QEProp**)&p);
    }
    // Created by each half's own LoadDone, but held in the shared base and so cancelled here for
    // both.
    Boss_CancelDeferred(&shieldLaser);
    Boss_CancelDeferred(&vulnerableEffect);
    shieldSound.Reset();
    pathIterator.Deinit();
    Boss::Deinit();
}

void HexovorrHalfBase::Draw() {
    if (GetState() != 0) {
        Boss::Draw();
    }
}

// The generic query's yes: a living boss, its half enabled in the working
// chunk and out of its disabled state (0 in both halves' tables).
bool HexovorrHalfBase::AnswersQuery() {
    QESceneManager* scene = QESceneManager::GetInstance();
    return hexovorr && !hexovorr->HealthDepleted() && scene && scene->IsEnabled(this, scene->GetWorkingChunkIndex()) &&
           GetState() != 0;
}

void HexovorrHalfBase::PlayAnim(int anim) { SetAnim(GetDesc()->anims[anim], 0.15f, 1.0f, true); }

bool HexovorrHalfBase::AnimIs(int anim) const {
    QEAnim* a = GetDesc()->anims[anim];
    // Without the null test, a missing clip would seem to be playing whenever no clip is.
    return a && GetCurrentAnim() == a;
}

void HexovorrHalfBase::Stop() {
    moveSpeed = 0.0f;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_NONE;
    // StepPath3 leaves the character pointing at targetPos; clearing the pointer drops that target
    // along with the speed.
    SetTargetPosPtr(nullptr);
}

void HexovorrHalfBase::ShowOrgans(bool bShow) {
    if (pModel && organs >= 0) {
        pModel->EnableSubObject(SUBOBJECT_MESH, organs, bShow, SUBOBJECT_FLAG_HIDDEN);
    }
}

// The body's sideways axis, with one half going each way along it. For an unturned body back is
// (0, 0, -1) and up is (0, 1, 0), so the cross product is (1, 0, 0), the same direction as the
// fallback.
QEVector3 HexovorrHalfBase::SplitDirection(bool bOther) const {
    if (!hexovorr || !hexovorr->pLocalToWorld) {
        return QEVector(1.0f, 0.0f, 0.0f);
    }
    const QEVector3 back = -*hexovorr->pLocalToWorld->ZAxis3();
    const QEVector3 up = *hexovorr->pLocalToWorld->YAxis3();
    QEVector3 s = Cross(back, up);
    s.Normalise();
    return bOther ? -s : s;
}

// With no body the stage reads as 0, so a lone half acts as in the early fight: the wide contact
// sphere, and hits that flinch.
int HexovorrHalfBase::BodyStage() const { return hexovorr ? hexovorr->stage : 0; }

void HexovorrHalfBase::CheckContact() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (!hero) {
        return;
    }
    QEVector3 centre = GetPos();
    centre.y += 180.0f;
    // The sphere sits 180 above the half's position, so at stage 2 it spans heights -40 to 400,
    // and at other stages -160 to 520.
    const float radius = BodyStage() == 2 ? 220.0f : 340.0f;
    if (!hero->CollidingWithSphere(centre, radius) || hero->IsInvincible()) {
        return;
    }
    // The push starts from the raised centre, not from the feet. The hero has already been found
    // touching and not invincible.
    HurtMessage hurt = Boss_ContactHurt(this, Boss_KnockAwayFrom(centre, 220.0f), Boss_ContactDamage(), false);
    hero->Message(&hurt);
}

// The cast is unchecked, so call this for boomerang messages only. One without a collision result
// counts as a miss.
bool HexovorrHalfBase::HeartHitNear(QEMessage* message) const {
    BoomerangMessage* b = (BoomerangMessage*)message;
    if (!b->pResult) {
        return false;
    }
    // A rig without the heart node has its heart at the half's position.
    const QEVector3 heart = pModel && heartNode >= 0 ? pModel->GetNodeWorldPosition(heartNode) : GetPos();
    // Compares squares to save the root. A contact 150 across and 200 up from the heart gives
    // 22500 + 40000 = 62500, exactly the limit, and still counts.
    return (b->pResult->pos - heart).Dot() <= 250.0f * 250.0f;
}

// With no hits so far one projectile goes out the attack 2 way; after that a pair goes out the
// attack 3 way. Nothing is queued: if the needed projectiles are absent or still busy, the call
// does nothing and the caller has to try again.
void HexovorrHalfBase::FireShots(bool bOther, int hits) {
    if (!gb.pHeroInterface) {
        return;
    }
    QEVector3 start = GetPos();
    if (bOther) {
        start.y += 50.0f;
    }
    QEVector3 dir = Normalise(gb.pHeroInterface->GetPos() - start);
    if (bOther) {
        // Set after normalising, so the other half's shot climbs whatever the hero's height: a
        // level aim of (0, 0, 1) becomes (0, 0.95, 1).
        dir.y = 0.95f;
    }
    QEVector3 at = GetPos();
    if (hits == 0) {
        if (projectiles[0] && projectiles[0]->ReadyToFire()) {
            projectiles[0]->FireProjectileForAttack2(start, dir, GetPos());
            PXSound_Play3d(SND_FIRE, &at);
        }
        return;
    }
    // The pair fires together or not at all, so one ready projectile waits for its partner.
    if (!projectiles[0] || !projectiles[1] || !projectiles[0]->ReadyToFire() || !projectiles[1]->ReadyToFire()) {
        return;
    }
    // The cross product with world up is level and square to the aim. Starting 150 to each side
    // with the same direction gives two parallel shots 300 apart that pass on either side of the
    // aim line.
    QEVector3 side = Cross(dir, QEVector(0.0f, 1.0f, 0.0f));
    side.Normalise();
    projectiles[0]->FireProjectileForAttack3(start + side * 150.0f, dir, GetPos());
    projectiles[1]->FireProjectileForAttack3(start - side * 150.0f, dir, GetPos());
    PXSound_Play3d(SND_FIRE, &at);
    PXSound_Play3d(SND_FIRE, &at);
}

// Puts the iterator back at point 0 of the path and sets all its travel flags, so changes to them
// belong after this call. False means the id gave no path and the iterator was left alone.
bool HexovorrHalfBase::BindPath3() {
    PXPathSegment* segment = Boss_ResolvePath(pathIdAttack3);
    if (!segment) {
        return false;
    }
    pathIterator.SetTo(segment, 0);
    pathIterator.bLoop = false;
    pathIterator.bReversed = false;
    pathIterator.bBounce = true;
    pathIterator.bBiDirectional = true;
    return true;
}

void HexovorrHalfBase::StepPath3(bool bForward) {
    if (!pathIterator.GetCurrentSegment()) {
        return;
    }
    if (bForward) {
        pathIterator.Next();
    } else {
        pathIterator.Previous();
    }
    // Copied into a member because the character is given its address, not its value; a local
    // would be gone when the pointer is next read.
    targetPos = pathIterator.GetCurrentPos();
    SetTargetPosPtr(&targetPos);
}

void HexovorrHalfBase::EffectAtValve() {
    if (!vulnerableEffect || !vulnerableEffect->pLocalToWorld || !pLocalToWorld) {
        return;
    }
    // If the effect shares the half's own matrix, it already follows, and setting the translation
    // would drag the half itself to its valve. Otherwise the whole matrix is copied for the
    // rotation and then moved to the valve, or left at the half when the node is missing.
    if (vulnerableEffect->pLocalToWorld != pLocalToWorld) {
        *vulnerableEffect->pLocalToWorld = *pLocalToWorld;
        if (pModel && valveNode >= 0) {
            vulnerableEffect->pLocalToWorld->SetTranslation(pModel->GetNodeWorldPosition(valveNode));
        }
    }
}

void HexovorrHalfBase::TellCamera(bool bAdd) {
    if (GameCameraBase* camera = gb.GetCamera()) {
        LockOnPropSetOnDeadListMessage m;
        m.Init(this, bAdd);
        camera->Message(&m);
    }
}

void HexovorrHalfBase::SendTo(QEProp* prop, int message) {
    // Null is accepted so that callers can address deferred props that may not have arrived.
    if (prop) {
        EventMessage::SendTo(prop, message, this);
    }
}

// ---------------------------------------------------------------- the half

void HexovorrHalf::Init() {
    HexovorrHalfBase::Init();
    // Needed before LoadDone, which already sets a state.
    HexovorrHalf_InstallStates(this);
    otherHalfId = hexovorrId = pathIdAttack2 = 0;
    otherHalf = nullptr;
    hits = 0;
    bAttack2Beaten = false;
    laser = nullptr;
    laserStart = laserEnd = QEVector(0.0f, 0.0f, 0.0f);
    bVulnerableSound = false;
    bForward = true;
    reverseTime = 0.0f;
    rotationRate = 0.0f;
    bLaserEnding = false;
    bWaitingForOther = false;
    vulnerableSound.Init(0.25f, 0.5f);
}

bool HexovorrHalf::LoadLine(QEIniLine* line) {
    return HexovorrHalfBase::LoadLine(line) || line->LoadInt("otherHalfID", &otherHalfId) ||
           line->LoadInt("hexovorrID", &hexovorrId) || line->LoadInt("pathIDattack2", &pathIdAttack2);
}

void HexovorrHalf::LoadDone() {
    HexovorrHalfBase::LoadDone();
    Boss_CreateDeferred("HexovorrHalfLaser", (QEProp**)&laser);
    Boss_CreateDeferred("HexovorrShieldLaserStart", &shieldLaser);
    SetState(STATE_DISABLED);
}

// This half does the linking for the pair: it looks up the partner and the body by id, then passes
// itself and the body on through InitialSetup. The other half does not look them up itself.
void HexovorrHalf::Resolve() {
    HexovorrHalfBase::Resolve();
    if (laser) {
        // The beam shares this half's matrix instead of owning a copy, so it moves with the half.
        laser->pLocalToWorld = pLocalToWorld;
        laser->Disable();
        // Gives addresses, so Update only has to write the two members each frame to move the
        // beam.
        laser->SetPosPtr(&laserStart, &laserEnd);
        laser->SetModel(pModel);
        laser->SetParameters(0.0f);
        laser->Reset();
        // The half is collidable through the sweep, and its beam starts
        // inside its own sphere.
        laser->pIgnoredCollision = &collisionInfo;
    }
    otherHalf = (HexovorrOtherHalf*)Boss_ResolveId(otherHalfId);
    hexovorr = (Hexovorr*)Boss_ResolveId(hexovorrId);
    if (!otherHalf || !hexovorr) {
        OSReport("HexovorrHalf: otherHalfID %d or hexovorrID %d does not resolve\n", otherHalfId, hexovorrId);
    }
    if (BindPath3()) {
        // BindPath3 has just switched these on; this half clears them, while the other half keeps
        // them.
        pathIterator.bBounce = pathIterator.bBiDirectional = false;
    }
    if (vulnerableEffect) {
        vulnerableEffect->Enable();
        // The effect is enabled but told to stop working, so it is present and idle until a state
        // needs it.
        SendTo(vulnerableEffect, BOSS_MSG_FUNCTION_OFF);
    }
    if (shieldLaser) {
        laserRefPoint = shieldLaser->pModel ? shieldLaser->pModel->GetRefPointIndex("R_Laser") : -1;
        SendTo(shieldLaser, BOSS_MSG_DISABLE);
    }
    if (otherHalf) {
        // The body may be null here; the shared code reads that as stage 0 and as no to the
        // generic query.
        otherHalf->InitialSetup(this, hexovorr);
    }
}

void HexovorrHalf::Deinit() {
    // Only what this class added; the projectiles, effect and shield laser are cancelled by the
    // base.
    Boss_CancelDeferred((QEProp**)&laser);
    vulnerableSound.Reset();
    HexovorrHalfBase::Deinit();
}

float HexovorrHalf::LaserStartYaw() const {
    // As the game has it: right for this arena, whose axis is +Z and whose
    // centre is fixed.
    QEVector3 d = GetPos() - kCentre;
    d.Normalise();
    return 3.14159265f + d.y;
}

void HexovorrHalf::Update() {
    if (GetState() == STATE_DISABLED) {
        // Repeated each frame while disabled, so collision switched on from elsewhere does not
        // last. Nothing below runs either: no base update, light, contact or sound.
        DisableCollision();
        return;
    }
    Boss::Update();
    if (GetState() == STATE_LASER_ATTACK) {
        // Without a usable reference point the beam starts at the half's position. Without a
        // partner it also ends where it starts, giving a beam of no length.
        laserStart = shieldLaser && shieldLaser->pModel && laserRefPoint >= 0
                         ? shieldLaser->pModel->GetRefPointWorldPosition(laserRefPoint)
                         : GetPos();
        laserEnd = otherHalf ? otherHalf->GetLaserEndPos() : laserStart;
        if (gHeroServices.ApplyPointLight) {
            // One light at the middle of the beam: ends at x 0 and 800 put it at 400. The service
            // is optional and tested before use.
            gHeroServices.ApplyPointLight((laserStart + laserEnd) * 0.5f, 1075.0f, QEVector4{1.0f, 0.2f, 0.0f, 1.0f});
        }
    }
    if (bShieldOn) {
        if (shieldLaser && shieldLaser->pLocalToWorld) {
            // Only the position follows the half; the shield laser keeps its own rotation.
            shieldLaser->pLocalToWorld->SetTranslation(GetPos());
        }
        if (gHeroServices.ApplyPointLight) {
            gHeroServices.ApplyPointLight(GetPos(), 540.0f, QEVector4{0.8f, 0.1f, 1.0f, 1.0f});
        }
    }
    // Read after Boss::Update, so a state change made in there already counts for the contact
    // test.
    const int state = GetState();
    // The raised shield hurts at any stage. At stage 2 the body hurts without it, except in the
    // final rest, when the hero has to come near the heart, and in death.
    if (bShieldOn || (BodyStage() == 2 && state != STATE_REST_FINAL && state != STATE_DEATH)) {
        CheckContact();
    }
    // Also called while the flag is false, since that is how the sound learns that it should stop.
    shieldSound.Update(SND_SHIELD, true, bShieldOn, this, nullptr, 0, -1);
    vulnerableSound.Update(SND_VULNERABLE, true, bVulnerableSound, this, nullptr, 0, -1);
}

void HexovorrHalf::Message(QEMessage* message) {
    const int state = GetState();
    switch (message->id) {
    // Taken here in every state, so the base class never sees a boomerang. Outside the two rest
    // states it has no effect at all, not even the deflect sound.
    case MSG_BOOMERANG:
        if (state == STATE_REST || state == STATE_REST_FINAL) {
            QEVector3 at = GetPos();
            if (HeartHitNear(message)) {
                PXSound_Play3d(SND_HEART_HIT, &at);
                if (state == STATE_REST) {
                    TriggerHit(true);
                } else {
                    TriggerFinalHit();
                }
            } else {
                PXSound_Play3d(SND_DEFLECT, &at);
            }
        }
        return;
    case 80:
    case 79:
        // Passed on in states 1 to 11 only, so a disabled half, state 0, ignores these two
        // messages.
        if (state >= 1 && state <= 11) {
            Boss::Message(message);
        }
        return;
    case BOSS_MSG_HERO_DIED:
        // Ends the beam's sweep and forgets the hits, so the fight starts over. The break matters:
        // the sounds and the base class must hear of this message too.
        bLaserEnding = true;
        rotationRate = 0.0f;
        hits = 0;
        SendTo(vulnerableEffect, BOSS_MSG_FUNCTION_OFF);
        bVulnerableSound = false;
        break;
    case MSG_GC2_CAN_DRAW_LOCK_ON_TARGET:
        ((CanDrawLockOnTargetMessage*)message)->bMayDraw = 0;
        break;
    case MSG_GENERIC_QUERY:
        ((GenericQuery*)message)->bAnswer = AnswersQuery();
        // Returns at once so that nothing further down can change the answer.
        return;
    default:
        break;
    }
    shieldSound.player.Message(message);
    vulnerableSound.player.Message(message);
    Boss::Message(message);
}

// Leaves both halves in their disabled state, where Update keeps collision off. StopAttack tells
// the camera about the other half, so the call here covers this one only.
void HexovorrHalf::DisableBothHexovorrHalf() {
    TellCamera(true);
    DisableCollision();
    if (otherHalf) {
        otherHalf->DisableCollision();
        otherHalf->StopAttack();
    }
    SetState(STATE_DISABLED);
}

void HexovorrHalf::TriggerHit(bool) {
    // Before stage 2 a hit costs the body no health here and only makes the half flinch. The
    // argument is not read.
    if (BodyStage() < 2) {
        SetState(STATE_FLINCH);
    } else {
        TriggerFinalHit();
    }
}

// Damage comes first, because the health test below must see the result of this hit. The killing
// hit is counted as well, then goes to death and returns before the partner is sent back. Without
// a body there is no death, and both halves just move to join.
void HexovorrHalf::TriggerFinalHit() {
    if (hexovorr) {
        hexovorr->TakeDamage();
    }
    hits++;
    if (hexovorr && hexovorr->HealthDepleted()) {
        SetState(STATE_DEATH);
        return;
    }
    if (otherHalf) {
        otherHalf->StartMoveToHexovorr();
    }
    SetState(STATE_MOVE_TO_HEXOVORR);
    bVulnerableSound = false;
}

// ---------------------------------------------------------------- the other half

void HexovorrOtherHalf::Init() {
    HexovorrHalfBase::Init();
    HexovorrOtherHalf_InstallStates(this);
    // Stays null until the driving half's Resolve calls InitialSetup.
    half = nullptr;
}

// Its shield laser is made with its other props, as the half's is: made
// later (by the half's Resolve), it would arrive after this Resolve, which
// looks up its "R_Laser", and the beam would end at the other half's feet.
void HexovorrOtherHalf::LoadDone() {
    HexovorrHalfBase::LoadDone();
    Boss_CreateDeferred("HexovorrShieldLaserEnd", &shieldLaser);
    SetState(STATE_DISABLED);
}

void HexovorrOtherHalf::Resolve() {
    HexovorrHalfBase::Resolve();
    // Without an attack 3 path the rest is skipped. laserRefPoint then stays -1, and
    // GetLaserEndPos gives this half's position.
    if (pathIdAttack3 < 1) {
        return;
    }
    BindPath3();
    if (vulnerableEffect) {
        vulnerableEffect->Enable();
        SendTo(vulnerableEffect, BOSS_MSG_FUNCTION_OFF);
    }
    if (shieldLaser) {
        laserRefPoint = shieldLaser->pModel ? shieldLaser->pModel->GetRefPointIndex("R_Laser") : -1;
        SendTo(shieldLaser, BOSS_MSG_DISABLE);
    }
}

void HexovorrOtherHalf::InitialSetup(HexovorrHalf* driver, Hexovorr* body) {
    half = driver;
    hexovorr = body;
    SetState(STATE_DISABLED);
}

void HexovorrOtherHalf::Update() {
    if (GetState() == STATE_DISABLED) {
        DisableCollision();
        return;
    }
    // The beam and its light are left to the driving half, which asks this one for the end point.
    Boss::Update();
    if (bShieldOn && shieldLaser && shieldLaser->pLocalToWorld) {
        shieldLaser->pLocalToWorld->SetTranslation(GetPos());
    }
    const int state = GetState();
    // Same rule as in the driving half, but with a single rest state to leave the hero room.
    if (bShieldOn || (BodyStage() == 2 && state != STATE_REST && state != STATE_DEATH)) {
        CheckContact();
    }
    shieldSound.Update(SND_SHIELD, true, bShieldOn, this, nullptr, 0, -1);
}

void HexovorrOtherHalf::Message(QEMessage* message) {
    const int state = GetState();
    // The sound player gets messages before the switch, so it also receives those that return
    // early below. Queries are kept from it.
    if (message->id != MSG_GENERIC_QUERY) {
        shieldSound.player.Message(message);
    }
    switch (message->id) {
    case MSG_BOOMERANG:
        if (state == STATE_REST) {
            QEVector3 at = GetPos();
            if (HeartHitNear(message)) {
                PXSound_Play3d(SND_HEART_HIT, &at);
                // A hit on this heart goes straight to flinching, with no damage to the body from
                // here.
                SetState(STATE_FLINCH);
            } else {
                PXSound_Play3d(SND_DEFLECT, &at);
            }
        }
        return;
    case 80:
    case 79:
        // The range ends at 9 here, against 11 in the driving half, as each half has its own state
        // table.
        if (state >= 1 && state <= 9) {
            Boss::Message(message);
        }
        return;
    case BOSS_MSG_HERO_DIED:
        SendTo(vulnerableEffect, BOSS_MSG_FUNCTION_OFF);
        break;
    case MSG_GC2_CAN_DRAW_LOCK_ON_TARGET:
        ((CanDrawLockOnTargetMessage*)message)->bMayDraw = 0;
        break;
    case MSG_GENERIC_QUERY:
        ((GenericQuery*)message)->bAnswer = AnswersQuery();
        return;
    default:
        break;
    }
    Boss::Message(message);
}

void HexovorrOtherHalf::StartAttack(const QEVector3& pos) {
    // Stored before the state change, so the new state finds the position already in place.
    laserPos = pos;
    SetState(STATE_MOVE_TO_LASER_POS);
}

void HexovorrOtherHalf::StartMoveToHexovorr() {
    // Covers the organs again before the half sets off to join the body.
    ShowOrgans(false);
    SetState(STATE_MOVE_TO_HEXOVORR);
}

void HexovorrOtherHalf::StopAttack() {
    TellCamera(true);
    SetState(STATE_DISABLED);
}

void HexovorrOtherHalf::UpdatePosAndRot(const QEVector3& pos, const QEVector3& rot) {
    QEVector3 r = rot;
    // Half a turn is added to the yaw, so this half faces opposite to the given rotation: 0.5
    // becomes about 3.64. The copy leaves the caller's vector unchanged.
    r.y += 3.14159265f;
    TeleportPos(pos, &r);
}

// Read on each frame of the laser attack, so the beam's end follows this half as it moves.
QEVector3 HexovorrOtherHalf::GetLaserEndPos() const {
    if (shieldLaser && shieldLaser->pModel && laserRefPoint >= 0) {
        return shieldLaser->pModel->GetRefPointWorldPosition(laserRefPoint);
    }
    return GetPos();
}
