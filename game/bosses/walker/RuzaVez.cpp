/*
 * Runs a six-legged boss from its descriptor's data. The descriptor looks up animations and node
 * indices at load and limits the hits per leg; the walker reads them through GetDescriptor. A
 * frame runs the state machine, which steers and moves the matrix, then sets the walker on the
 * ground and adds ripples at the place it ended up. Projectile hits come in through Message and go
 * to HitLeg, whose count legsLost is at once the index of the leg being worn down, the key to the
 * gait and the test for death. Init must set up the state machine before LoadDone forces the
 * patrol state.
 */
#include "game/bosses/walker/RuzaVez.h"

#include <cmath>
#include <cstdio>

#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/water/QEOcean.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/PXWaterVolume.h"
#include "framework/PropFlags.h"
#include "framework/ui/UIObject.h"
#include "game/actors/CharacterMessages.h"
#include "game/effects/trails/Wakes.h"
#include "game/flow/level/BlockProp.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/Hud.h"
#include "game/props/base/ChunkDescriptorList.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"
#include "platform/os.h"

// ------------------------------------------------------------------ descriptor and its list

RuzaVezDescriptor* RuzaVezDescriptor::pFirstDesc = nullptr;

const char* const RuzaVezDescriptor::kGaitNames[GAITS] = {"walk01", "walk02", "walk03",
                                                          "walk04", "walk05", "walk06"};
// The index is the order in which legs are lost: middle pair, back pair, then front pair, which
// runs right before left. kFootNames must keep the same order, since HitLeg uses one index for a
// leg's shin and foot.
const char* const RuzaVezDescriptor::kShinNames[LEGS] = {"z_a096_midshin_l",  "z_a096_midshin_r",
                                                         "z_a096_backshin_l", "z_a096_backshin_r",
                                                         "z_a096_frontshin_r", "z_a096_frontshin_l"};
const char* const RuzaVezDescriptor::kFootNames[LEGS] = {"z_a096_midfoot_l",  "z_a096_midfoot_r",
                                                         "z_a096_backfoot_l", "z_a096_backfoot_r",
                                                         "z_a096_frontfoot_r", "z_a096_frontfoot_l"};

QEPropDescriptor* RuzaVezDescriptor_Create() {
    return PXPropExCreationRow<RuzaVezDescriptor, RuzaVez>::CreateDescriptor();
}

QEProp* RuzaVez_Create(QEPropDescriptor* descriptor) {
    return PXPropExCreationRow<RuzaVezDescriptor, RuzaVez>::CreateProp(descriptor);
}

void RuzaVezDescriptor::Init() {
    GamePropDescriptor::Init();
    legHitpoints = 10;
    for (QEAnim*& a : gaits) {
        a = nullptr;
    }
    for (QEAnim*& a : laserAnims) {
        a = nullptr;
    }
    death = nullptr;
    for (int i = 0; i < LEGS; i++) {
        shinNodes[i] = footNodes[i] = -1;
    }
    ChunkDescriptorList_Link(this);
}

bool RuzaVezDescriptor::LoadLine(QEIniLine* line) {
    return line->LoadInt("LegHitpoints", &legHitpoints) || GamePropDescriptor::LoadLine(line);
}

void RuzaVezDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    for (int i = 0; i < GAITS; i++) {
        // Without an anim script the pointer stays null, and PlayGait then leaves the running
        // animation alone.
        gaits[i] = pAnimScript ? pAnimScript->GetAnim(kGaitNames[i]) : nullptr;
    }
    static const char* const kLaserParts[3] = {"Enter", "Loop", "Exit"};
    // k runs on across both loops, so six legs fill slots 0 to 2 (laser6_Enter, laser6_Loop,
    // laser6_Exit) and one leg fills 15 to 17, exactly the 18 entries of the array.
    for (int legsLeft = 6, k = 0; legsLeft >= 1; legsLeft--) {
        for (const char* part : kLaserParts) {
            char name[32];
            snprintf(name, sizeof name, "laser%d_%s", legsLeft, part);
            laserAnims[k++] = pAnimScript ? pAnimScript->GetAnim(name) : nullptr;
        }
    }
    death = pAnimScript ? pAnimScript->GetAnim("death") : nullptr;
    // Each leg takes at least one hit, and six legs' worth stays within an int.
    const int kMostHits = 100000;
    // At the upper bound the bar's total is 6 * 100000 = 600000. A value of 0 or less becomes 1,
    // so a leg still needs a hit before it goes.
    if (legHitpoints < 1 || legHitpoints > kMostHits) {
        OSReport("RuzaVez: LegHitpoints %d held within 1 to %d\n", legHitpoints, kMostHits);
        legHitpoints = legHitpoints < 1 ? 1 : kMostHits;
    }
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    for (int i = 0; i < LEGS; i++) {
        // An index of -1 is a valid result here: NodePos answers it with the walker's own
        // position, so effects still have a place to appear.
        shinNodes[i] = anim ? anim->GetNodeIndex(kShinNames[i]) : -1;
        footNodes[i] = anim ? anim->GetNodeIndex(kFootNames[i]) : -1;
    }
    searchMask |= PROP_Friend;
}

void RuzaVezDescriptor::Deinit() {
    ChunkDescriptorList_Unlink(this);
    GamePropDescriptor::Deinit();
}

RuzaVezDescriptor* RuzaVezDescriptor::GetFirstLinkedDesc() { return ChunkDescriptorList_FromInPlay(pFirstDesc); }

RuzaVezDescriptor* RuzaVezDescriptor::GetNextLinkedDesc() { return ChunkDescriptorList_FromInPlay(pNextDesc); }

// ------------------------------------------------------------------ set-up

typedef PXStateMachine<RuzaVez> Machine;
// Rows are indexed by the State enum, so their order must follow it. The first column runs on
// entering a state and the last on every update. The destroyed row has no update, and no
// transition in the walker's code leads out of it.
const Machine::State RuzaVez::kStates[NUM_STATES] = {
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, &RuzaVez::IdleUpdate},
    {&RuzaVez::PatrolEnter, nullptr, &RuzaVez::PatrolUpdate},
    {&RuzaVez::DestroyedEnter, nullptr, nullptr},
};

void RuzaVez::Init() {
    GameProp::Init();
    fsm.Init(kStates, this, nullptr);
    const int hits = GetDescriptor()->legHitpoints;
    for (int i = 0; i < LEGS; i++) {
        // Hits are copied per walker, since the descriptor is shared by type and must not be worn
        // down.
        legs[i].hitPoints = hits;
        snprintf(legs[i].wakeName, sizeof legs[i].wakeName, "FX_RuzaVezLegWake_%d", i);
        legs[i].wake.Init(legs[i].wakeName, 600.0f, 1.0f);
    }
    legsLost = 0;
    pathIterator.Init();
    onDeath.Clear();
    explosionVoice = 0;
    bodyWake.Init("FX_RuzaVezWake", 600.0f, 1.0f);
    waterFlags = 0;
    pShadow = nullptr;
    bHealthBarSetUp = false;
}

bool RuzaVez::LoadLine(QEIniLine* line) { return GameProp::LoadLine(line) || onDeath.LoadLine(line, "OnDeath"); }

void RuzaVez::LoadDone() {
    GameProp::LoadDone();
    // Forced, so the patrol's enter step runs and starts the gait whatever state the machine
    // holds.
    SetState(STATE_PATROL, true);
    // The flag keeps a second LoadDone from adding the bar to the HUD twice, and tells the other
    // methods whether the bar may be touched.
    if (!bHealthBarSetUp) {
        healthBar.Init();
        healthBar.Setup("Fe_999_Ruzavez", LEGS * GetDescriptor()->legHitpoints);
        healthBar.LoadResources();
        Hud_AddItem(&healthBar, HUD_CENTRE);
        // Hidden until the level starts the fight (133).
        healthBar.SendMessage(UIMSG_HIDE);
        bHealthBarSetUp = true;
    }
    if (gEffectServices.ShadowInit && pModel && !pShadow) {
        pShadow = gEffectServices.ShadowInit(pModel, 3000.0f, nullptr, 500.0f, this);
    }
}

void RuzaVez::Reset() {
    GameProp::Reset();
    const int hits = GetDescriptor()->legHitpoints;
    for (Leg& l : legs) {
        l.hitPoints = hits;
    }
    // The legs lost stay lost, so the bar shows what the others can take:
    // a full bar would empty before the last leg went.
    if (bHealthBarSetUp) {
        // With two legs lost and 10 hits a leg, the bar restarts at (6 - 2) * 10 = 40, matching
        // the 40 hits still needed.
        healthBar.Reset((float)((LEGS - legsLost) * hits));
    }
    SetBlockable(true);
    // The path is picked from wherever the base reset has left the walker. Until the iterator has
    // a segment, PatrolUpdate returns before it moves anything.
    pathIterator = PXPathManager::NearestPoint(PATH_TYPE, GetPos());
    if (pShadow && gEffectServices.ShadowSetVisible) {
        gEffectServices.ShadowSetVisible(pShadow, true);
    }
    waterFlags = 0;
    PXSound_Stop(&explosionVoice);
}

void RuzaVez::Deinit() {
    GameProp::Deinit();
    // The bar leaves the HUD before its resources are freed, so the HUD no longer holds an item
    // that has been torn down.
    if (bHealthBarSetUp) {
        Hud_RemoveItem(&healthBar);
        healthBar.FreeResources();
        healthBar.Deinit();
        bHealthBarSetUp = false;
    }
    SetBlockable(false);
    pathIterator.Deinit();
    if (pShadow && gEffectServices.ShadowDeinit) {
        gEffectServices.ShadowDeinit(pShadow);
    }
    pShadow = nullptr;
    for (Leg& l : legs) {
        l.wake.Deinit();
    }
    bodyWake.Deinit();
    fsm.Deinit();
}

void RuzaVez::SetBlockable(const bool& on) {
    BlockPropManager* blocks = gb.pBlockManager;
    if (!blocks) {
        return;
    }
    if (on) {
        // Reset asks for blocking each time it runs, so the search keeps the walker from being
        // listed more than once.
        if (!blocks->Find(this)) {
            blocks->AddToList(this, kBlockInfluence, kBlockCollision, false, nullptr);
        }
    } else {
        blocks->RemoveFromList(this);
    }
}

// ------------------------------------------------------------------ every frame

void RuzaVez::Update() {
    // The walker waits out a cutscene where it stands.
    CutsceneSystemBase* cutscenes = gb.pCutsceneSystem;
    // Returning before the base update also holds the state machine, the bar and the wakes, not
    // just the walking.
    if (cutscenes && cutscenes->IsLoaded() && cutscenes->GetState() != 0) {
        return;
    }
    GameProp::Update();
    // The state may move the matrix, so the ground clamp follows it, and the foot effects come
    // last to use the corrected height.
    fsm.Update(this);
    ClampToGround();
    if (bHealthBarSetUp) {
        healthBar.Update();
    }
    UpdateFootEffects();
}

void RuzaVez::Draw() {
    GameProp::Draw();
    for (Leg& l : legs) {
        WakeList::AddToDrawList(&l.wake, waterFlags);
    }
    WakeList::AddToDrawList(&bodyWake, waterFlags);
}

QEVector3 RuzaVez::NodePos(int node) const {
    return pModel && node >= 0 ? pModel->GetNodeWorldPosition(node) : GetPos();
}

bool RuzaVez::CheckForObstruction() {
    // Takes the walker's own collision out until the helper leaves scope; otherwise the sweep,
    // which starts inside its bulk, could report the walker itself as the obstacle.
    QECollisionTempDisableHelper off(&collisionInfo, false);
    const QEVector3 from = GetPos() + QEVector(0.0f, 1000.0f, 0.0f);
    const QEVector3 forward = -*pLocalToWorld->ZAxis3();
    // The walker faces along -Z, so the sweep goes that way: a sphere of radius 100, 1000 units
    // above its origin, tested 3800 units ahead.
    return QECollision_SweepSphereCollide(from, from + forward * 3800.0f, 100.0f, nullptr, QECOLLISION_MODE_ALL, 0);
}

void RuzaVez::ClampToGround() {
    QECollisionTempDisableHelper off(&collisionInfo, false);
    const QEVector3 pos = GetPos();
    QECollisionResult hit;
    hit.Init();
    // The ray spans 100 above to 400 below the origin. Ground within that range sets the new
    // position; a deeper drop gives no hit and leaves the height as it was.
    if (QECollision_RayCollide(pos + QEVector(0.0f, 100.0f, 0.0f), pos - QEVector(0.0f, 400.0f, 0.0f), &hit,
                               QECOLLISION_MODE_STATIC, 0)) {
        pLocalToWorld->SetTranslation(hit.pos);
    }
}

bool RuzaVez::InWater(float* depth, int* flags) {
    const QEVector3 pos = GetPos();
    {
        QECollisionTempDisableHelper off(&collisionInfo, false);
        QECollisionResult hit;
        hit.Init();
        // Standing on a surface whose flags are exactly 256 counts as dry, even inside a water
        // volume. Neither output is written then, so the caller's earlier flags stay.
        if (QECollision_RayCollide(pos + QEVector(0.0f, 100.0f, 0.0f), pos - QEVector(0.0f, 400.0f, 0.0f), &hit,
                                   QECOLLISION_MODE_STATIC, 0) &&
            hit.collisionFlags == 256) {
            return false;
        }
    }
    float surface = 0.0f;
    int types = 0;
    const bool in = PXWaterVolume::IsWithin(pos, &surface, &types);
    if (in && depth) {
        if (flags) {
            *flags = types;
        }
        // Bit 2 takes the surface from the ocean's height at this spot; other volumes use their
        // own level. Either way depth is the surface minus the walker's height: a surface at 300
        // over feet at 120 gives 180.
        if (types & 2) {
            *depth = QEOcean::GetHeight(pos) - pos.y;
        } else {
            QESceneManager* scene = QESceneManager::GetInstance();
            // Reports no water for a type with bit 1 while the walker is enabled in the working
            // chunk. The flags have already been written by then, but depth has not.
            if ((types & 1) && scene && scene->IsEnabled(this, scene->GetWorkingChunkIndex())) {
                return false;
            }
            *depth = surface - pos.y;
        }
    }
    return in;
}

void RuzaVez::Explode(const QEVector3& pos, const float& scale, const bool& sound, const bool& flag) {
    if (gb.pExplosionDesc && gPropEffectServices.SpawnExplosion) {
        ExplosionInit init;
        init.Init(pos, nullptr, SND_BANG, true);
        init.scale = scale;
        if (flag) {
            init.flags |= 16;
        }
        gPropEffectServices.SpawnExplosion(gb.pExplosionDesc, init);
    }
    // One voice is shared by all the blasts, so a request made while it still plays is dropped
    // rather than layered over it.
    if (sound && !PXSound_IsVoicePlaying(explosionVoice)) {
        QEVector3 at = GetPos();
        explosionVoice = PXSound_Play3d(SND_LEG_BLAST, &at);
    }
}

void RuzaVez::UpdateFootEffects() {
    float depth = 0.0f;
    const bool in = InWater(&depth, &waterFlags);
    const RuzaVezDescriptor* d = GetDescriptor();
    // The offset is flat, with y at 0, so ripples spread around a point without leaving its
    // height.
    auto scatter = [] { return QEVector(QERand_Float(-200.0f, 200.0f), 0.0f, QERand_Float(-200.0f, 200.0f)); };
    for (int i = 0; i < LEGS; i++) {
        if (in && legs[i].hitPoints > 0) {
            QEVector3 at = NodePos(d->footNodes[i]);
            at.y += 10.0f + depth;
            // The draw lets only some frames add a ripple, which keeps the wake broken up instead
            // of one solid trail.
            if (QERand_Int(0, 10) == 0) {
                legs[i].wake.AddSingleRipple(at + scatter(), 1.0f, QERand_Float(60.0f, 120.0f));
            }
        }
        // Updated for lost legs and on dry ground too, so ripples already made carry on after new
        // ones stop.
        legs[i].wake.Update();
    }
    if (legsLost >= 4 && in) {
        // The body drags in the water once it is down to two legs.
        const QEVector3 behind = *pLocalToWorld->ZAxis3();
        // Forward is -Z, so the plain Z axis points behind; the ripples start 1000 units back from
        // the origin.
        QEVector3 at = GetPos() + behind * 1000.0f;
        at.y = GetPos().y + 10.0f + depth;
        if (QERand_Int(0, 10) == 0) {
            bodyWake.AddSingleRipple(at + scatter(), 1.0f, QERand_Float(120.0f, 240.0f));
        }
    }
    bodyWake.Update();
}

// ------------------------------------------------------------------ states

void RuzaVez::PlayGait() {
    // With two legs lost, left is 4 and gaits[3], "walk04", plays. With none left there is no
    // gait, and the test keeps the index from reaching -1.
    const int left = LEGS - legsLost;
    QEAnim* gait = left >= 1 ? GetDescriptor()->gaits[left - 1] : nullptr;
    if (animScript && gait) {
        animScript->SetAnim(gait, 1.0f, 0.0f, 0);
    }
}

void RuzaVez::IdleUpdate() {
    // Checked every update while standing, so walking resumes as soon as the way is clear;
    // PatrolEnter then starts the gait that fits the legs left.
    if (!CheckForObstruction()) {
        SetState(STATE_PATROL);
    }
}

void RuzaVez::PatrolEnter() { PlayGait(); }

void RuzaVez::PatrolUpdate() {
    PXPathSegment* segment = pathIterator.pSegment;
    if (!segment || pathIterator.index < 0 || pathIterator.index >= segment->GetNumPoints()) {
        return;
    }
    const QEVector3 pos = GetPos();
    QEVector3 p = pathIterator.GetCurrentPos();
    const float dx = p.x - pos.x, dz = p.z - pos.z;
    // 250000 is 500 squared, so a point counts as reached within 500 units on the flat, without a
    // square root. Height is left out, since the ground clamp sets it.
    if (pathIterator.IsPastPoint(pos) || dx * dx + dz * dz < 250000.0f) {
        // The index test comes first, so the iterator is not advanced from the segment's last
        // point; the walker stops there in idle.
        if (pathIterator.index >= segment->GetNumPoints() - 1 || !pathIterator.Next()) {
            SetState(STATE_IDLE);
            return;
        }
        p = pathIterator.GetCurrentPos();
    }
    // The yaw the matrix faces along -Z with: (sin yaw, 0, -cos yaw).
    QEVector3 pyr = pLocalToWorld->GetRotationPYR();
    const QEVector3 toP = QEVector(p.x - pos.x, 0.0f, p.z - pos.z);
    // A target straight above or below has no direction on the flat, so the yaw is kept.
    if (toP.x != 0.0f || toP.z != 0.0f) {
        // A point along -Z gives atan2f(0, positive) = 0, and one along +X gives a quarter turn,
        // in line with the facing noted above.
        pyr.y = PXMath_SmoothToAngle(pyr.y, atan2f(toP.x, -toP.z), kYawRate, gUpdateTimeDelta);
    }
    Matrix m;
    m.SetIdentity();
    m.SetRotationPYR(pyr);
    const QEVector3 forward = -*m.ZAxis3();
    // The step follows the new facing, not the target, so the walker swings round in an arc. A
    // time delta of 0.1 moves it 115 units.
    m.SetTranslation(pos + forward * (kSpeed * gUpdateTimeDelta));
    *pLocalToWorld = m;
    // Obstacles are looked for only as a gait cycle ends, so the walker stops between cycles and
    // not in mid-stride. If the way is clear the gait starts over.
    if (animScript &&
        (animScript->current.flags & (QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED)) != 0) {
        if (CheckForObstruction()) {
            SetState(STATE_IDLE);
        } else {
            PlayGait();
        }
    }
}

void RuzaVez::DestroyedEnter() {
    onDeath.Send(this);
    QEAnim* death = GetDescriptor()->death;
    if (animScript && death) {
        animScript->SetAnim(death, 1.0f, 0.0f, 0);
    }
    // The wreck stops counting as a blocker once the last leg is gone.
    SetBlockable(false);
}

// ------------------------------------------------------------------ messages

void RuzaVez::HitLeg(QEMessage* message) {
    HitByProjectileMessage* m = (HitByProjectileMessage*)message;
    // Every hit counts, the player's own bullets and bombs (which carry the
    // owned-by-hero flag) above all; only a hit the walker sent itself is not.
    if (GetState() == STATE_DESTROYED || m->pProjectile == this || legsLost >= LEGS) {
        return;
    }
    const RuzaVezDescriptor* d = GetDescriptor();
    // Where the projectile struck does not choose the leg. The count of lost legs is the index of
    // the one now being worn down, and the guard above keeps it below 6.
    const int i = legsLost;
    Leg& leg = legs[i];
    if (bHealthBarSetUp) {
        // One unit off the bar for each hit on a leg keeps the two in step: six legs of 10 hits
        // empty it on the 60th.
        healthBar.Decrement(1.0f);
    }
    leg.hitPoints--;
    const QEVector3 hitPos = m->pResult ? m->pResult->pos : GetPos();
    if (leg.hitPoints <= 0) {
        leg.hitPoints = 0;
        Explode(hitPos, 1.6666666f, false, false);
        // The shin and foot blasts both ask for sound, but Explode drops the second request while
        // the first voice plays.
        Explode(NodePos(d->shinNodes[i]), 3.3333333f, true, false);
        Explode(NodePos(d->footNodes[i]), 3.3333333f, true, false);
        legsLost++;
        // A walker standing idle is left alone, as PatrolEnter will pick the gait for the new
        // count. With no legs left the death animation takes over instead.
        if (GetState() == STATE_PATROL && legsLost < LEGS) {
            PlayGait();
        }
    } else {
        Explode(hitPos, 1.6666666f, false, false);
        Explode(NodePos(d->shinNodes[i]), 1.0f, false, false);
    }
    if (legsLost == LEGS) {
        m->bFlag = 1;
        SetState(STATE_DESTROYED);
    }
}

void RuzaVez::Message(QEMessage* message) {
    switch (message->id) {
    case MSG_PLAY_STARTS:
        if (bHealthBarSetUp) {
            healthBar.SendMessage(UIMSG_SHOW);
        }
        return;
    case MSG_HIT_BY_PROJECTILE:
        HitLeg(message);
        return;
    case AttackRequestMsg::MSG_ID:
        if (GetState() != STATE_DESTROYED) {
            ((AttackRequestMsg*)message)->numAttackers++;
        }
        return;
    case MSG_TARGET_POSITION_REQUEST:
        if (GetState() != STATE_DESTROYED) {
            TargetPositionRequest* r = (TargetPositionRequest*)message;
            // Aims 1500 to 3500 units above the origin, at a new random height for each request,
            // so shots spread over the tall body.
            r->position = GetPos() + QEVector(0.0f, 100.0f * QERand_Float(15.0f, 35.0f), 0.0f);
            r->bAnswered = 1;
        }
        return;
    case MSG_GENERIC_QUERY: {
        // Answers yes only while the walker's chunk is enabled, the prop is updating and it has
        // not been destroyed.
        QESceneManager* scene = QESceneManager::GetInstance();
        ((GenericQuery*)message)->bAnswer = scene && scene->IsEnabled(this, scene->GetWorkingChunkIndex()) &&
                                            (flags & PROPFLAG_UPDATING) && GetState() != STATE_DESTROYED;
        return;
    }
    default:
        GameProp::Message(message);
    }
}

void RuzaVez_InstallServices() {
    // Null asks for the first descriptor in play and a descriptor for the one after it, so a
    // caller can walk the list by passing back each result.
    gPropServices.RuzaVezNextDesc = [](QEPropDescriptor* after) -> QEPropDescriptor* {
        return after ? static_cast<RuzaVezDescriptor*>(after)->GetNextLinkedDesc()
                     : RuzaVezDescriptor::GetFirstLinkedDesc();
    };
}
