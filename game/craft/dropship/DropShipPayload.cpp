// The drop ship's payload and weapons: the carry protocol with the props
// it hangs under it, the drop sequence, bombs near the hero, missiles from
// its hatches and flak from its flak points, and the data manager that
// holds the pools every ship of a level shares.
#include <cmath>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PropFlags.h"
#include "framework/sound/PXSound.h"
#include "game/craft/dropship/DropShip.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/hits/Projectile.h"

// ------------------------------------------------------------- data manager

void DropShipDataManager::Init() {
    QEProp::Init();
    missiles = bombs = flak = Tools_ResolvableProp();
}

bool DropShipDataManager::LoadLine(QEIniLine* line) {
    // The first reader to accept the line ends the chain, so each line is used once.
    return QEProp::LoadLine(line) || missiles.LoadLine(line, "missiles") || bombs.LoadLine(line, "bombs") ||
           flak.LoadLine(line, "flak");
}

Tools_PropCreator* DropShipDataManager::Pool(const Tools_ResolvableProp& r) {
    // The classes of these props are not told apart at run time: data must
    // name pool props here.
    return static_cast<Tools_PropCreator*>(r.GetProp());
}

void DropShipDataManager::Message(QEMessage* message) {
    // Only missiles are hidden; bombs and flak keep their state. The message still goes on to the
    // base class afterwards.
    if (message->id == MSG_DROPSHIP_RESET_POOLS) {
        if (Tools_PropCreator* pool = GetMissiles()) {
            for (int i = 0; i < pool->GetPropCount(); i++) {
                if (Projectile* p = static_cast<Projectile*>(pool->GetProp(i))) {
                    p->StartHide();
                }
            }
        }
    }
    QEProp::Message(message);
}

// ------------------------------------------------------------------ carrying

int DropShip::GetCanReleaseDropPropCount() const {
    // Counts the props still hanging under the ship. FollowDropPathUpdate uses the result to
    // decide whether a drop sequence is worth starting.
    int n = 0;
    const int count = GetDropPropLoopCount();
    for (int i = 0; i < count; i++) {
        if (QEProp* p = GetDropProp(i)) {
            // The message's answer is a flag: a prop that does not answer
            // counts as one that cannot be dropped.
            CanPropBeDroppedMessage m;
            p->Message(&m);
            n += m.bCanDrop ? 1 : 0;
        }
    }
    return n;
}

void DropShip::ReleaseDropProps() {
    const int count = GetDropPropLoopCount();
    for (int i = 0; i < count; i++) {
        QEProp* p = GetDropProp(i);
        if (!p) {
            continue;
        }
        CanPropBeDroppedMessage q;
        p->Message(&q);
        // Asked again for each prop, so one that has already been released is not told to drop a
        // second time.
        if (q.bCanDrop) {
            DropFromDropShipMessage m;
            m.pCollision = &collisionInfo;
            p->Message(&m);
        }
    }
}

// Keeps the props that are still carried at their reference points. Released ones answer that they
// can't be dropped and are skipped, or they would be pulled back to the ship.
void DropShip::UpdateDropPropsLTW() {
    const int count = GetDropPropLoopCount();
    const DropShipDescriptor* d = GetDescriptor();
    for (int i = 0; i < count; i++) {
        QEProp* p = GetDropProp(i);
        if (!p) {
            continue;
        }
        CanPropBeDroppedMessage q;
        p->Message(&q);
        if (!q.bCanDrop) {
            continue;
        }
        // Four carry points: the props beyond the fourth share the last.
        const int point = i < DropShipDescriptor::CARRY_POINTS ? i : DropShipDescriptor::CARRY_POINTS - 1;
        SetPosAndRotMessage m;
        m.position = GetRefPointPos(d->refPoints[point]);
        // Only the ship's yaw is passed on, so the load stays level while the ship pitches or
        // rolls.
        m.rotation = QEVector(0.0f, rotation.y, 0.0f);
        p->Message(&m);
    }
}

// Doesn't ask whether a prop is still carried, unlike the methods above. FollowDropPathEnter calls
// it only while bDropped is unset.
void DropShip::EnableDropProps() {
    const int count = GetDropPropLoopCount();
    for (int i = 0; i < count; i++) {
        if (GameProp* p = static_cast<GameProp*>(GetDropProp(i))) {
            p->Enable();
        }
    }
}

// ------------------------------------------------------------ drop sequence

void DropShip::DropPayloadEnter() {
    // The step counts the animations: 0 opening, 1 hovering open, 2 closing. DropPayloadUpdate
    // relies on starting from 0.
    dropStep = 0;
    SetAnim(GetDescriptor()->pOpenHatch);
    SetNoTargetPos();
}

bool DropShip::AnimDone(QEAnim* anim, int loops) const {
    // A type without the animation (or a ship without a script) does the
    // step at once.
    return !anim || !animScript || (animScript->GetCurrentAnim() == anim && animScript->loopCount >= loops);
}

// The props are released after the hatch has opened once, the hover plays twice, and then the
// hatch closes. The steps are separate ifs rather than a chain of else, so a ship with none of the
// animations goes through all three in one update.
void DropShip::DropPayloadUpdate() {
    const DropShipDescriptor* d = GetDescriptor();
    if (dropStep == 0 && AnimDone(d->pOpenHatch, 1)) {
        ReleaseDropProps();
        SetAnim(d->pOpenHatchHover);
        dropStep = 1;
    }
    if (dropStep == 1 && AnimDone(d->pOpenHatchHover, 2)) {
        SetAnim(d->pCloseHatch);
        dropStep = 2;
    }
    if (dropStep == 2 && AnimDone(d->pCloseHatch, 1)) {
        // Ships that drop along a path return to it, where FollowDropPathEnter resumes from
        // savedFraction; the others leave the battle area.
        SetState(d->DropsAlongPath() ? STATE_FOLLOW_DROP_PATH : STATE_LEAVE_BATTLE_AREA);
        return;
    }
    UpdateFlakTimer();
}

void DropShip::FollowDropPathEnter() {
    // This state is entered twice by a ship that stops to drop. The first time it starts the path
    // with its load enabled and hung; the second time it continues from where it left off.
    if (!bDropped) {
        SetSpline(GetApproachBattleAreaSegment(), true);
        EnableDropProps();
        HangDropProps();
    } else {
        SetSpline(GetApproachBattleAreaSegment(), false);
        // Must follow SetSpline, so that the saved progress is what applies to the newly set path.
        splineFraction = savedFraction;
    }
}

void DropShip::FollowDropPathUpdate() {
    HangDropProps();
    UpdateFlakTimer();
    DropBombWhenNearHeroUpdate();
    if (!bDropped && gb.gameTime > stateTime + dropPropsTime) {
        // Both values are stored before the state changes, because the next FollowDropPathEnter
        // reads them. The flag also keeps this block from running again on the rest of the path.
        bDropped = true;
        savedFraction = splineFraction;
        if (GetCanReleaseDropPropCount() > 0) {
            SetState(STATE_DROP_PAYLOAD);
            return;
        }
        // With nothing left to release, the ship doesn't stop. It drops one bomb at the named
        // prop, if there is one, and flies on.
        if (QEProp* near = dropPropsWhenNearProp.GetProp()) {
            DropBomb(near->GetPos());
        }
    }
    // A path with fewer than two nodes can't be flown, so it counts as finished.
    if (AtEndOfSpline() || spline.numNodes < 2) {
        ReachedEndOfPath();
    }
}

// ------------------------------------------------------------------- bombs

bool DropShip::DropBomb(const QEVector3& target) {
    // Fires the first pool bomb that isn't already in flight. Returns false when there is no pool
    // or every bomb is busy; no bomb is taken back early.
    DropShipDataManager* m = GetDataManager();
    Tools_PropCreator* pool = m ? m->GetBombs() : nullptr;
    if (!pool) {
        return false;
    }
    for (int i = 0; i < pool->GetPropCount(); i++) {
        Projectile* b = static_cast<Projectile*>(pool->GetProp(i));
        if (b && b->state != PROJECTILE_FIRE) {
            b->SetOwnerCollision(&collisionInfo);
            b->StartFire(position, Normalise(target - position) * kBombSpeed, true, true);
            return true;
        }
    }
    return false;
}

void DropShip::DropBombWhenNearHeroUpdate() {
    if (!bDropBombWhenNearHero || !gb.pHero || !gb.pHero->pLocalToWorld) {
        return;
    }
    const QEVector3 h = gb.pHero->GetPos();
    const float dx = h.x - position.x, dz = h.z - position.z;
    if (dx * dx + dz * dz < kBombRangeSq && gb.gameTime >= bombTime) {
        DropBomb(h);
        // The timer advances even if DropBomb found no free bomb, so the next attempt also waits a
        // full interval.
        bombTime = gb.gameTime + kBombInterval;
    }
}

// -------------------------------------------------------------------- flak

void DropShip::UpdateFlakTimer() {
    DropShipDataManager* m = GetDataManager();
    Tools_PropCreator* pool = m ? m->GetFlak() : nullptr;
    // Flak needs a pool and either of the two flags. Several states call this each frame, and
    // flakTime alone sets the pace.
    if (!pool || !(bAlwaysSpawnFlak || bFlakOn) || gb.gameTime < flakTime) {
        return;
    }
    const DropShipDescriptor* d = GetDescriptor();
    flakTime = gb.gameTime + QERand_Float(d->minSpawnFlakTime, d->maxSpawnFlakTime);
    const int point = QERand_Int(0, DropShipDescriptor::FLAK_POINTS);
    // Flak points follow the carry points in the same array: with four carry points, flak point 0
    // is refPoints[4].
    QEVector3 at = GetRefPointPos(d->refPoints[DropShipDescriptor::CARRY_POINTS + point]);
    if (QEProp* f = pool->GetNextProp()) {
        if (f->pLocalToWorld) {
            f->pLocalToWorld->SetTranslation(at);
        }
        f->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    }
    // The sound and the roll below happen even if the pool had no prop to show.
    PXSound_Play3d(kFlakSound, &at, 0, -1, 0.0f, false);
    // Any burst may end the ship. The death message is sent directly, without going through
    // SetHealth, so health isn't lowered and no crash is started here.
    if (bCanExplodeFromFlak && QERand_Float(0.0f, 1.0f) < DropShipDescriptor::kFlakExplodeChance) {
        SimpleMessage(MSG_DROPSHIP_DIE);
    }
}

// ----------------------------------------------------------------- missiles

bool DropShip::FireMissile() {
    PXPathSegment* targets = GetMissileTargetSegment();
    DropShipDataManager* m = GetDataManager();
    Tools_PropCreator* pool = m ? m->GetMissiles() : nullptr;
    if (!targets || targets->GetNumPoints() < 1 || !pool) {
        return false;
    }
    // The stored index may come from a longer segment, so it is checked before use.
    if (nextMissileTarget >= targets->GetNumPoints()) {
        nextMissileTarget = 0;
    }
    const PXPathPoint* target = targets->GetPoint(nextMissileTarget);
    // Moves on before a hatch is found, so a target is used up even if nothing fires. Three points
    // are taken as 0, 1, 2, 0.
    nextMissileTarget = (nextMissileTarget + 1) % targets->GetNumPoints();
    const QEVector3 at = target->GetPos();
    for (int h = 0; h < missileCount; h++) {
        for (int i = 0; i < pool->GetPropCount(); i++) {
            Projectile* p = static_cast<Projectile*>(pool->GetProp(i));
            // TryFire refuses a busy hatch or a flying missile, so the search stops at the first
            // idle hatch paired with a usable missile. One call starts at most one missile.
            if (p && pMissiles[h].TryFire(p, &at, &collisionInfo)) {
                return true;
            }
        }
    }
    return false;
}

void DropShip::UpdateMissileData() {
    for (int i = 0; i < missileCount; i++) {
        pMissiles[i].Update(this);
    }
}

// Each hatch has a script of its own, set up from the ship's, so it can open and close while the
// ship plays something else. The hatch owns it and Deinit deletes it; without a ship script, it
// works with no animation.
void DropShip::MissileData::Init(QEAnimScript* shipScript, DropShipDescriptor::MissileHatch* h, Model* model) {
    pHatch = h;
    pModel = model;
    pScript = nullptr;
    if (shipScript && shipScript->pTemplate) {
        pScript = QE_NEW QEAnimScript();
        pScript->Init(shipScript, model);
    }
    SetState(IDLE);
}

void DropShip::MissileData::Deinit() {
    if (pScript) {
        pScript->Deinit();
        delete pScript;
        pScript = nullptr;
    }
}

void DropShip::MissileData::Play(QEAnim* anim) {
    if (pScript && anim) {
        pScript->SetAnim(anim, 1.0f, 0.0f, QEAnimScript::RESTART);
    }
}

bool DropShip::MissileData::Finished(QEAnim* anim) const {
    // A hatch without its animation opens and closes at once.
    return !pScript || !anim || pScript->GetCurrentAnim() != anim || pScript->loopCount >= 1;
}

void DropShip::MissileData::SetState(State s) {
    state = s;
    switch (s) {
    case IDLE:
        // The missile is let go only here, once the hatch has closed, and TryFire accepts a new
        // one only in this state.
        bTarget = false;
        pProjectile = nullptr;
        break;
    case OPENING: Play(pHatch ? pHatch->pOpen : nullptr); break;
    case FIRE:
        // Resets the missile on entering the state; the next Update launches it.
        if (pProjectile) {
            pProjectile->Reset();
        }
        break;
    case CLOSING: Play(pHatch ? pHatch->pClose : nullptr); break;
    }
}

bool DropShip::MissileData::TryFire(Projectile* p, const QEVector3* target, QECollisionInfo* info) {
    if (state != IDLE || !p || p->state == PROJECTILE_FIRE) {
        return false;
    }
    pProjectile = p;
    // The target point is copied, so the caller's variable may go out of scope while the hatch
    // opens. The collision info is kept as a pointer and must still exist at launch.
    this->target = *target;
    bTarget = true;
    pInfo = info;
    SetState(OPENING);
    return true;
}

QEVector3 DropShip::MissileData::GetNodePos(DropShip* ship) const {
    if (pModel && pModel->GetAnimation() && pHatch && pHatch->node >= 0 && ship->pLocalToWorld) {
        return pModel->GetNodeWorldPosition(pHatch->node);
    }
    return ship->position;
}

// Makes at most one state change per call. A hatch without animations therefore takes three
// updates after TryFire: to FIRE, to CLOSING with the launch, and back to IDLE.
void DropShip::MissileData::Update(DropShip* ship) {
    if (pScript && pScript->GetCurrentAnim() && pModel && pModel->GetAnimation() && pHatch && pHatch->node >= 0) {
        pScript->Animate(pModel->GetAnimation(), pHatch->node);
    }
    switch (state) {
    case OPENING:
        if (Finished(pHatch ? pHatch->pOpen : nullptr)) {
            SetState(FIRE);
        }
        break;
    case FIRE:
        if (pProjectile && bTarget) {
            // The start point is read at launch, not when the hatch began to open, so the missile
            // leaves from where the moving ship is now.
            const QEVector3 from = GetNodePos(ship);
            pProjectile->SetOwnerCollision(pInfo);
            pProjectile->StartFire(from, Normalise(target - from) * kMissileSpeed, true, true);
        }
        SetState(CLOSING);
        break;
    case CLOSING:
        if (Finished(pHatch ? pHatch->pClose : nullptr)) {
            SetState(IDLE);
        }
        break;
    default: break;
    }
}
