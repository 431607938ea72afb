/*
 * Moves a boss's shot along under the ground, raising a trail of dirt furrows, until it bursts up
 * through the surface, sinks back and is idle again. The FireProjectile methods set position,
 * velocity and target and then choose a state; the state functions do the moving from there.
 * Update first handles hits, furrows and the lane position, then runs the state. Furrows live in a
 * ring with their own states and go on rising and sinking after the shot has ended, and
 * ReadyToFire takes them into account.
 */
#include "game/bosses/HexovorrProjectile.h"

#include <math.h>

#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXProp.h"
#include "framework/sound/PXSound.h"
#include "game/bosses/BossTools.h"
#include "game/effects/particles/FootParticles.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

typedef PXStateMachine<HexovorrProjectile>::State Row;
typedef HexovorrProjectile P;

// Indexed by state number, so the order must match the enum. Three rows share DrillUpUpdate, which
// asks GetState when it needs to tell them apart.
const Row kStates[P::NUM_STATES] = {
    {nullptr, nullptr, nullptr},
    {&P::IdleEnter, nullptr, nullptr},
    {nullptr, nullptr, &P::ShootUpUpdate},
    {nullptr, nullptr, &P::ShootDownUpdate},
    {&P::BurstEnter, nullptr, &P::DrillUpUpdate},
    {nullptr, nullptr, &P::DrillDownUpdate},
    {nullptr, nullptr, &P::Attack1ShootDownUpdate},
    {&P::Attack1FollowPathEnter, nullptr, &P::Attack1FollowPathUpdate},
    {&P::Attack1DrillUpEnter, nullptr, &P::DrillUpUpdate},
    {nullptr, nullptr, &P::Attack2ShootDownUpdate},
    {&P::Attack2ShootEnter, nullptr, &P::Attack2ShootUpdate},
    {&P::BurstEnter, nullptr, &P::DrillUpUpdate},
};

// Sideways distance of each lane from the path; the two lanes run 360 units apart.
constexpr float kLaneOffset = 180.0f;
// Steps used both to measure a lane's length and to find its nearest point, so a search is exact
// to a hundredth of a lap.
constexpr int kLaneSamples = 100;

const QEVector4 kWhite = {1.0f, 1.0f, 1.0f, 1.0f};

void EmitDust(const QEVector3& at) {
    if (FootParticleSystem* feet = (FootParticleSystem*)gb.pFootParticles) {
        feet->EmitStep(1, 1.0f, at, QEVector(0.0f, 0.0f, 0.0f), kWhite, 0, false, false, false);
    }
}

// The matrix of a forward direction: -Z along it, Y as near up as it allows.
void OrientAlong(Matrix* m, QEVector3 forward) {
    // No direction, no change: a projectile standing still keeps its last heading. The translation
    // isn't set here; callers do that.
    if (forward.Normalise() == 0.0f) {
        return;
    }
    QEVector3 up = QEVector(0.0f, 1.0f, 0.0f);
    QEVector3 x = Cross(up, -forward);
    // A forward that points straight up or down has no cross product with up, so a fixed X axis is
    // used in its place.
    if (x.Normalise() == 0.0f) {
        x = QEVector(1.0f, 0.0f, 0.0f);
    }
    const QEVector3 y = Cross(-forward, x);
    m->SetXAxis(x);
    m->SetYAxis(y);
    m->SetZAxis(-forward);
}

} // namespace

QEPropDescriptor* HexovorrProjectileDescriptor_Create() {
    return PXPropExCreationRow<HexovorrProjectileDescriptor, HexovorrProjectile>::CreateDescriptor();
}

QEProp* HexovorrProjectile_Create(QEPropDescriptor* descriptor) {
    return PXPropExCreationRow<HexovorrProjectileDescriptor, HexovorrProjectile>::CreateProp(descriptor);
}

void HexovorrProjectileDescriptor::Init() {
    PXPropExDescriptor::Init();
    searchMask = (u32)PROP_Prop;
    sndHitHero = 0;
}

bool HexovorrProjectileDescriptor::LoadLine(QEIniLine* line) {
    // The sound key is tried first; a line that isn't it goes on to the base class.
    return PXSound_LoadLine(line, "sndHitHero", &sndHitHero) || PXPropExDescriptor::LoadLine(line);
}

// ---------------------------------------------------------------- lifecycle

void HexovorrProjectile::Init() {
    PXPropEx::Init();
    stateMachine.Init(kStates, this, nullptr);
    pathIterator.Init();
    pathIterator.pSegment = nullptr;
    pathIterator.index = 0;
    pathId = 0;
    travelTime = 0.0f;
    bMoving = false;
    direction = velocity = origin = drillStart = target = prevPos = sideOffset = QEVector(0.0f, 0.0f, 0.0f);
    furrowTimer = 0.0f;
    for (Model*& m : furrowModels) {
        m = nullptr;
    }
    bSplinesBuilt = false;
    for (int i = 0; i < 2; i++) {
        laneT[i] = laneLength[i] = 0.0f;
    }
    // The lanes run at different speeds, so shots on them don't stay level.
    laneSpeed[0] = 95.0f;
    laneSpeed[1] = 108.0f;
    // Neither 0 nor 1, so the lane code stays off until FireProjectileForAttack1 gives a lane.
    lane = 2;
    owner = nullptr;
    burstEffect = nullptr;
    loopSounds[0].Init(1.0f, 0.7f);
    loopSounds[1].Init(1.0f, 0.7f);
    spin = 0.0f;
    matrix.SetIdentity();
}

bool HexovorrProjectile::LoadLine(QEIniLine* line) { return PXPropEx::LoadLine(line); }

void HexovorrProjectile::LoadDone() {
    PXPropEx::LoadDone();
    // Falls back on the projectile's own matrix when it wasn't given one. Deinit undoes exactly
    // this case.
    if (!pLocalToWorld) {
        pLocalToWorld = &matrix;
    }
    pLocalToWorld->SetIdentity();
    for (Model*& m : furrowModels) {
        // Without a create hook the model stays null; furrows then still rise and hit, but Draw
        // skips them.
        m = gQEPropGeometry.pCreateModel ? gQEPropGeometry.pCreateModel("P1242_DirtFurrow", nullptr) : nullptr;
    }
    furrows.Init(FURROWS);
    for (int i = 0; i < FURROWS; i++) {
        // Slots start as FURROW_DOWN, the state that Draw skips and UpdateFurrows removes.
        furrows.items[i] = FurrowStruct{furrowModels[i], 0.0f, FURROW_DOWN, Matrix::identity};
    }
    Boss_CreateDeferred("FX052_DirtFurrow", &burstEffect);
    SetState(STATE_DISABLED, true);
}

void HexovorrProjectile::Resolve() {
    PXPropEx::Resolve();
    if (burstEffect) {
        // The effect reads the projectile's matrix, so it follows the shot without being moved
        // itself. It is enabled but switched off until a burst.
        burstEffect->pLocalToWorld = pLocalToWorld;
        burstEffect->Enable();
        EventMessage::SendTo(burstEffect, BOSS_MSG_FUNCTION_OFF, this);
    }
}

void HexovorrProjectile::Deinit() {
    Boss_CancelDeferred(&burstEffect);
    for (Model*& m : furrowModels) {
        if (m && gQEPropGeometry.pDestroyModel) {
            gQEPropGeometry.pDestroyModel(m);
        }
        m = nullptr;
    }
    furrows.Deinit();
    for (PXSoundFader& s : loopSounds) {
        s.Reset();
    }
    // The splines exist only after CreateSplines has run, so the flag guards their release.
    if (bSplinesBuilt) {
        laneSplines[0].Deinit();
        laneSplines[1].Deinit();
        bSplinesBuilt = false;
    }
    // The pointer leads into this object, so it is cleared before the base class tears down.
    if (pLocalToWorld == &matrix) {
        pLocalToWorld = nullptr;
    }
    PXPropEx::Deinit();
}

void HexovorrProjectile::Message(QEMessage* message) {
    for (PXSoundFader& s : loopSounds) {
        s.player.Message(message);
    }
    PXPropEx::Message(message);
}

// ---------------------------------------------------------------- firing

bool HexovorrProjectile::ReadyToFire() const {
    const int state = GetState();
    // A shot still travelling or bursting can't be fired again. Idle is reached when
    // DrillDownUpdate has taken it back under the ground.
    return FurrowReady() && (state == STATE_DISABLED || state == STATE_IDLE);
}

void HexovorrProjectile::FireProjectileForAttack1(QEProp* shooter, const QEVector3& start, const QEVector3& dir,
                                                  const QEVector3& shooterPos, const QEVector3& offset,
                                                  int laneIndex) {
    direction = dir;
    velocity = dir * kAttack1Speed;
    pLocalToWorld->SetTranslation(start);
    origin = shooterPos;
    sideOffset = offset;
    owner = shooter;
    lane = laneIndex;
    // Comes last because Attack1FollowPathEnter reads the new position and lane to find where to
    // join the path.
    SetState(STATE_ATTACK1_FOLLOW_PATH, true);
}

void HexovorrProjectile::FireProjectileForAttack2(const QEVector3& start, const QEVector3& dir,
                                                  const QEVector3& shooterPos) {
    velocity = dir * kAttack2Speed;
    // The hero's position is read once, at firing, so he can step out of the way.
    target = gb.pHeroInterface ? gb.pHeroInterface->GetPos() : start;
    pLocalToWorld->SetTranslation(start);
    origin = shooterPos;
    SetState(STATE_ATTACK2_SHOOT);
}

void HexovorrProjectile::FireProjectileForAttack3(const QEVector3& start, const QEVector3& dir,
                                                  const QEVector3& shooterPos) {
    velocity = dir * kAttack2Speed;
    const QEVector3 hero = gb.pHeroInterface ? gb.pHeroInterface->GetPos() : GetPos();
    const float reach = (hero - GetPos()).Magnitude();
    // Only the distance to the hero counts here, not where he stands: the shot goes along dir for
    // that length. With dir (0, 0, 2) and a reach of 800 the target is 800 units along Z, since
    // dir is normalised first.
    target = start + Normalise(dir) * reach;
    pLocalToWorld->SetTranslation(start);
    origin = shooterPos;
    // Shares its travel and burst with attack 2; the target is the only thing that differs.
    SetState(STATE_ATTACK2_SHOOT);
}

void HexovorrProjectile::SetPath(const PXPathIterator& it, int id) {
    // The position and the three travel flags are copied over separately.
    pathIterator.SetTo(it);
    pathIterator.bLoop = it.bLoop;
    pathIterator.bBounce = it.bBounce;
    pathIterator.bBiDirectional = it.bBiDirectional;
    // An id of 0 or below makes Attack1FollowPathEnter leave the iterator where it is.
    pathId = id;
}

// Builds two closed curves, one on each side of the current path segment, for shots with lane 0 or
// 1. Fewer than two points give no direction, so whatever lanes there were are kept.
void HexovorrProjectile::CreateSplines() {
    PXPathSegment* segment = pathIterator.GetCurrentSegment();
    if (!segment || segment->GetNumPoints() < 2) {
        return;
    }
    const int n = segment->GetNumPoints();
    if (bSplinesBuilt) {
        laneSplines[0].Deinit();
        laneSplines[1].Deinit();
    }
    for (int l = 0; l < 2; l++) {
        laneSplines[l].Init(n + 1, false);
        const float side = l == 0 ? kLaneOffset : -kLaneOffset;
        // Runs to n inclusive so that the last node repeats the first and closes the loop. With 4
        // points, i = 4 gives k = 0 again.
        for (int i = 0; i <= n; i++) {
            const int k = i % n;
            const QEVector3 p = segment->GetPoint(k)->GetPos();
            // Neighbours wrap round the ends: for point 0 of 4 they are 3 and 1. The line between
            // them gives the local direction of the path.
            const QEVector3 prev = segment->GetPoint((k + n - 1) % n)->GetPos();
            const QEVector3 next = segment->GetPoint((k + 1) % n)->GetPos();
            QEVector3 along = next - prev;
            // Flattened, so the lanes move out sideways only and keep the height of the path
            // points.
            along.y = 0.0f;
            QEVector3 across = Cross2DUp(along);
            across.Normalise();
            laneSplines[l].AddNode(p + across * side);
        }
        float length = 0.0f;
        QEVector3 last = laneSplines[l].GetPosition(0.0f);
        // The length is the sum of 100 straight pieces, a little under the true curve. Update
        // needs it to turn a speed into a share of the lap.
        for (int s = 1; s <= kLaneSamples; s++) {
            const QEVector3 here = laneSplines[l].GetPosition((float)s / kLaneSamples);
            length += (here - last).Magnitude();
            last = here;
        }
        // At least 1, because Update divides by it.
        laneLength[l] = length > 1.0f ? length : 1.0f;
    }
    laneSpeed[0] = 95.0f;
    laneSpeed[1] = 108.0f;
    bSplinesBuilt = true;
}

// ---------------------------------------------------------------- update

void HexovorrProjectile::Update() {
    if (GetState() == STATE_DISABLED) {
        return;
    }
    PXPropEx::Update();
    // Hits are tested where the projectile stood at the end of the last update, before this one
    // moves it.
    DoCollisionCheck(GetPos(), 22.0f);
    UpdateFurrows();
    if ((lane == 0 || lane == 1) && bSplinesBuilt) {
        // The speed divided by the length gives laps per second: 95 on a lane 1900 long is 0.05, a
        // lap in 20 seconds.
        laneT[lane] += gUpdateTimeDelta * laneSpeed[lane] / laneLength[lane];
        if (laneT[lane] >= 1.0f) {
            // The lane is closed, so 0 is the same place as 1.
            laneT[lane] = 0.0f;
        }
    }
    QEVector3 pos = GetPos();
    loopSounds[0].Update(SND_LOOP_A, true, bMoving, nullptr, &pos, 0, -1);
    loopSounds[1].Update(SND_LOOP_B, true, bMoving, nullptr, &pos, 0, -1);
    // Taken before the state moves the shot, so that Attack1DrillUpEnter can get the direction of
    // travel from the difference.
    prevPos = GetPos();
    stateMachine.Update(this);
}

void HexovorrProjectile::Draw() {
    if (GetState() == STATE_DISABLED) {
        return;
    }
    PXPropEx::Draw();
    for (int i = 0; i < furrows.count; i++) {
        FurrowStruct* f = furrows.Get(i);
        if (f->state != FURROW_DOWN && f->pModel) {
            *f->pModel->GetLocalToWorld() = f->matrix;
            f->pModel->SetLocalToWorldDirty();
            f->pModel->Draw();
        }
    }
}

// Used for the projectile itself and for each furrow as it surfaces. An invincible hero is passed
// over, with no damage, sound or message.
bool HexovorrProjectile::DoCollisionCheck(const QEVector3& point, float radius) {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (!hero || !hero->CollidingWithSphere(point, radius) || hero->IsInvincible()) {
        return false;
    }
    const QEVector3 knock = Boss_KnockAwayFrom(point, 220.0f);
    HurtMessage hurt = Boss_ContactHurt(this, knock, Boss_ContactDamage(), false);
    hero->Message(&hurt);
    if (GetDesc()->sndHitHero) {
        QEVector3 at = GetPos();
        PXSound_Play3d(GetDesc()->sndHitHero, &at);
    }
    // Set only by FireProjectileForAttack1, so until then a hit isn't reported to a shooter.
    if (owner) {
        EventMessage::SendTo(owner, BOSS_MSG_STOP_MOVING, this);
    }
    return true;
}

void HexovorrProjectile::CreateFurrow() {
    FurrowStruct* f = furrows.Add();
    if (!f) {
        return;
    }
    // Each slot of the ring owns one of the fifteen models: a full ring
    // drops its oldest, and the new furrow reuses that slot's model.
    f->pModel = furrowModels[f - furrows.items];
    f->matrix.SetIdentity();
    // Only the horizontal heading counts, so the furrow lies flat even while the shot is climbing
    // or falling. A zero heading leaves the identity rotation.
    QEVector3 forward = velocity;
    forward.y = 0.0f;
    OrientAlong(&f->matrix, forward);
    QEVector3 at = GetPos();
    // Starts 40 units under the surface and rises from there in UpdateFurrows.
    at.y = GroundY() - 40.0f;
    f->matrix.SetTranslation(at);
    f->timer = 0.0f;
    f->state = FURROW_RISING;
}

// Takes each furrow through rising, waiting and sinking. The rise and the sink are fixed steps per
// update, while the wait is counted in seconds.
void HexovorrProjectile::UpdateFurrows() {
    for (int i = 0; i < furrows.count; i++) {
        FurrowStruct* f = furrows.Get(i);
        QEVector3* at = f->matrix.Translation3();
        switch (f->state) {
        case FURROW_RISING:
            at->y += kFurrowRise;
            if (at->y >= GroundY()) {
                // Set to the exact ground height, since the last step may have gone past it.
                at->y = GroundY();
                EmitDust(*at);
                // Tested once, at the moment it surfaces; a furrow that is waiting or sinking no
                // longer hurts.
                DoCollisionCheck(*at, 55.0f);
                f->timer = 1.0f;
                f->state = FURROW_WAITING;
            }
            break;
        case FURROW_WAITING:
            f->timer -= gUpdateTimeDelta;
            if (f->timer <= 0.0f) {
                f->state = FURROW_SINKING;
            }
            break;
        case FURROW_SINKING:
            at->y -= kFurrowSink;
            // It sinks 50 units, deeper than the 40 it started from, before it counts as down.
            if (at->y <= GroundY() - 50.0f) {
                f->state = FURROW_DOWN;
            }
            break;
        default:
            break;
        }
    }
    // Sunk furrows leave the ring from its oldest end (they sink in order).
    while (furrows.count > 0 && furrows.Get(0)->state == FURROW_DOWN) {
        // Removing the oldest only moves the start on, wrapping at the end: from 14 in a ring of
        // 15 it goes to 0. The other slots stay in place, so each keeps its own model.
        furrows.start = (furrows.start + 1) % furrows.capacity;
        furrows.count--;
    }
}

// ---------------------------------------------------------------- movement

void HexovorrProjectile::UpdateMovement(float gravity) {
    const float dt = gUpdateTimeDelta;
    // The velocity changes before the position, so the new speed already counts in this step. A
    // positive value pulls upward, as in ShootUpUpdate.
    velocity.y += gravity * dt;
    pLocalToWorld->SetTranslation(GetPos() + velocity * dt);
}

void HexovorrProjectile::UpdateRotation() {
    const QEVector3 at = GetPos();
    OrientAlong(pLocalToWorld, velocity);
    // The position is put back after the axes are rewritten.
    pLocalToWorld->SetTranslation(at);
}

void HexovorrProjectile::Spin() {
    spin += kBurstSpin;
    // The matrix is overwritten whole below, so the position has to be kept and set again.
    const QEVector3 at = GetPos();
    Matrix yaw;
    yaw.SetIdentity();
    yaw.SetRotationYaw(spin);
    Matrix pitch;
    pitch.SetIdentity();
    pitch.SetRotationPitch(-1.5707960f);
    *pLocalToWorld = pitch;
    pLocalToWorld->SetXAxis(*yaw.XAxis3());
    pLocalToWorld->SetTranslation(at);
}

void HexovorrProjectile::PlaceBurstEffect() {
    if (!burstEffect || !burstEffect->pLocalToWorld) {
        return;
    }
    // The ray starts above the shot because it is usually under the ground: at -50 with the
    // surface at 0 it runs from 150 to -1050 and hits 0. With no hit the projectile's own position
    // is used.
    QEVector3 from = GetPos();
    from.y += 200.0f;
    QEVector3 to = GetPos();
    to.y -= 1000.0f;
    QECollisionResult hit;
    QEVector3 at = GetPos();
    if (QECollision_RayCollide(from, to, &hit, QECOLLISION_MODE_ALL, 0)) {
        at = hit.pos;
    }
    at.y += 30.0f;
    if (burstEffect->pLocalToWorld != pLocalToWorld) {
        *burstEffect->pLocalToWorld = *pLocalToWorld;
    }
    burstEffect->pLocalToWorld->SetTranslation(at);
}

// Begins a burst where the projectile is now, so a caller that wants another place must move it
// first, as Attack1DrillUpEnter does.
void HexovorrProjectile::BurstEnter() {
    drillStart = GetPos();
    spin = 0.0f;
    Spin();
    QEVector3 at = GetPos();
    PXSound_Play3d(SND_BURST, &at);
    if (burstEffect) {
        EventMessage::SendTo(burstEffect, BOSS_MSG_FUNCTION_ON, this);
    }
    PlaceBurstEffect();
}

void HexovorrProjectile::IdleEnter() { bMoving = false; }

void HexovorrProjectile::ShootUpUpdate() {
    // The pull is upward here: a shot that came down at 490 a second slows to a stop in half a
    // second and is back at the same depth after one, where it bursts.
    UpdateMovement(980.0f);
    if (GetPos().y >= GroundY() - kDepth) {
        SetState(STATE_DRILL_UP);
    }
}

void HexovorrProjectile::ShootDownUpdate() {
    UpdateMovement(-980.0f);
    if (GetPos().y < GroundY() - kDepth) {
        SetState(STATE_SHOOT_UP);
    }
}

// Climbs at a steady rate, without gravity, to 130 units above the ground, then hands over to the
// way down.
void HexovorrProjectile::DrillUpUpdate() {
    QEVector3 at = GetPos();
    at.y += kBurstRate * gUpdateTimeDelta;
    pLocalToWorld->SetTranslation(at);
    Spin();
    if (at.y >= GroundY() + 130.0f) {
        if (GetState() != STATE_DRILL_UP && burstEffect) {
            EventMessage::SendTo(burstEffect, BOSS_MSG_FUNCTION_OFF, this);
        }
        SetState(STATE_DRILL_DOWN);
    }
}

void HexovorrProjectile::DrillDownUpdate() {
    QEVector3 at = GetPos();
    at.y -= kBurstRate * gUpdateTimeDelta;
    pLocalToWorld->SetTranslation(at);
    Spin();
    if (at.y <= GroundY() - 130.0f) {
        // Idle again 130 units under the ground, one of the two states ReadyToFire accepts.
        SetState(STATE_IDLE);
    }
}

void HexovorrProjectile::Attack1ShootDownUpdate() {
    UpdateMovement(-980.0f);
    // Stops the fall just above the ground; the path state then puts the shot at its travelling
    // depth.
    if (GetPos().y < GroundY() + 10.0f) {
        EmitDust(GetPos());
        SetState(STATE_ATTACK1_FOLLOW_PATH);
    }
}

void HexovorrProjectile::Attack1FollowPathEnter() {
    if (pathId > 0) {
        if (PXPathSegment* segment = pathIterator.GetCurrentSegment()) {
            // The nearest point of the stage-0 path.
            const QEVector3 pos = GetPos();
            // Joins the path at the point nearest to the shot, so it doesn't double back to the
            // first one. Squared distances are enough for picking the smallest.
            int best = 0;
            float bestD = 1e30f;
            for (int i = 0; i < segment->GetNumPoints(); i++) {
                const float d = (segment->GetPoint(i)->GetPos() - pos).Dot();
                if (d < bestD) {
                    bestD = d;
                    best = i;
                }
            }
            pathIterator.SetTo(segment, best);
            pathIterator.bLoop = true;
            pathIterator.bBounce = false;
            pathIterator.bBiDirectional = false;
        }
    }
    bMoving = true;
    // Two seconds under the ground, after which it bursts wherever it has got to.
    travelTime = 2.0f;
    furrowTimer = 0.0f;
    if ((lane == 0 || lane == 1) && bSplinesBuilt) {
        const QEVector3 pos = GetPos();
        float bestD = 1e30f;
        // The same search along the lane, over t from 0 to 0.99; 1 would be the start again.
        // Update moves laneT on from the one found here.
        for (int s = 0; s < kLaneSamples; s++) {
            const float t = (float)s / kLaneSamples;
            const float d = (laneSplines[lane].GetPosition(t) - pos).Dot();
            if (d < bestD) {
                bestD = d;
                laneT[lane] = t;
            }
        }
    }
}

// Three ways to travel, tried in order: along a lane, from point to point of the path, or straight
// ahead. Each of them leaves velocity set, because the furrows and the next UpdateRotation take
// their heading from it.
void HexovorrProjectile::Attack1FollowPathUpdate() {
    UpdateRotation();
    if ((lane == 0 || lane == 1) && bSplinesBuilt) {
        QEVector3 at = laneSplines[lane].GetPosition(laneT[lane]);
        // Only the lane's horizontal position is used; the height comes from the ground and
        // kDepth.
        at.y = GroundY() - kDepth;
        pLocalToWorld->SetTranslation(at);
        velocity = laneSplines[lane].GetVelocity(laneT[lane]);
    } else if (pathIterator.GetCurrentSegment()) {
        QEVector3 goal = pathIterator.GetCurrentPos();
        // The point is lowered by the travelling depth so that the shot heads along under the path
        // rather than up to it.
        goal.y -= kDepth;
        const QEVector3 pos = GetPos();
        if (pathIterator.IsPastPoint(pos) || pathIterator.IsNearPoint(pos, 50.0f)) {
            pathIterator.Next();
            goal = pathIterator.GetCurrentPos();
            goal.y -= kDepth;
        }
        velocity = Normalise(goal - pos) * kAttack1Speed;
        // No gravity, since the velocity already points straight at the goal.
        UpdateMovement(0.0f);
    } else {
        // No path: straight on under the ground.
        velocity.y = 0.0f;
        velocity = Normalise(velocity) * kAttack1Speed;
        QEVector3 at = GetPos() + velocity * gUpdateTimeDelta;
        at.y = GroundY() - kDepth;
        pLocalToWorld->SetTranslation(at);
    }
    furrowTimer += gUpdateTimeDelta;
    if (furrowTimer >= kFurrowEvery) {
        // Starts again from zero, so a new furrow comes at the first update past each
        // kFurrowEvery.
        furrowTimer = 0.0f;
        CreateFurrow();
    }
    travelTime -= gUpdateTimeDelta;
    if (travelTime <= 0.0f) {
        bMoving = false;
        SetState(STATE_ATTACK1_DRILL_UP);
    }
}

void HexovorrProjectile::Attack1DrillUpEnter() {
    // The burst point moves to the side the offset names.
    QEVector3 moved = GetPos() - prevPos;
    moved.y = 0.0f;
    moved.Normalise();
    const QEVector3 side = Cross2DUp(moved);
    QEVector3 at = GetPos();
    // An offset within 50 either way bursts in place: 20 leaves the shot where it is, 120 moves it
    // 180 units along side and -120 as far the other way.
    if (sideOffset.x > 50.0f) {
        at = at + side * 180.0f;
    } else if (sideOffset.x < -50.0f) {
        at = at - side * 180.0f;
    }
    pLocalToWorld->SetTranslation(at);
    // Called after the move, so that the start point, sound and effect all belong to the shifted
    // place.
    BurstEnter();
}

void HexovorrProjectile::Attack2ShootDownUpdate() {
    UpdateMovement(-980.0f);
    if (GetPos().y < GroundY() - kDepth) {
        SetState(STATE_DRILL_UP);
    }
}

void HexovorrProjectile::Attack2ShootEnter() {
    travelTime = 2.0f;
    bMoving = true;
    furrowTimer = 0.0f;
}

void HexovorrProjectile::Attack2ShootUpdate() {
    QEVector3 toward = target - GetPos();
    toward.y = 0.0f;
    toward.Normalise();
    // Aimed again on each update at a target that doesn't move. A shot that gets there early keeps
    // turning back to it until its time is up.
    velocity = toward * kAttack2Speed;
    QEVector3 at = GetPos() + velocity * gUpdateTimeDelta;
    at.y = GroundY() - kDepth;
    pLocalToWorld->SetTranslation(at);
    // Comes after the move; it changes only the heading and keeps the position just set.
    UpdateRotation();
    furrowTimer += gUpdateTimeDelta;
    if (furrowTimer >= kFurrowEvery) {
        furrowTimer = 0.0f;
        CreateFurrow();
    }
    travelTime -= gUpdateTimeDelta;
    // Time alone decides the burst, not reaching the target.
    if (travelTime <= 0.0f) {
        bMoving = false;
        SetState(STATE_ATTACK2_DRILL_UP);
    }
}
