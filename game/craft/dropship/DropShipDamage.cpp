// The drop ship's health and damage effects, the crash along its crash
// path, the explosion with its shatter prop, and the wreck fragment.
#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "framework/sound/PXSound.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/ToolsSpline.h"
#include "game/craft/dropship/DropShip.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"
#include "game/props/breakables/Shatterable.h"

namespace {

constexpr float kPi = 3.14159265f;

} // namespace

// ------------------------------------------------------------------ health

int DropShip::SetHealth(int h) {
    // Zero is final: once health has reached it, later calls change nothing, so the crash or death
    // below starts once and a destroyed ship can't be repaired.
    if (health <= 0) {
        return health;
    }
    // Negative values become 0, but nothing caps the value at MaxHealth. The effects are refreshed
    // before the state change, so a crashing ship already shows those of level 0.
    health = h < 0 ? 0 : h;
    EnableParticlesForHealth();
    if (health == 0) {
        // With a crash path, death is only postponed: CrashEnter or CrashUpdate sends
        // MSG_DROPSHIP_DIE later. Without one the ship dies here, inside the call that took the
        // last health.
        if (GetCrashPath()) {
            SetState(STATE_CRASH);
        } else {
            SimpleMessage(MSG_DROPSHIP_DIE);
        }
    }
    return health;
}

void DropShip::DecHealth() {
    if (health > 0) {
        SetHealth(health - 1);
    }
}

// Starts from everything off, then switches on the groups of each level from the current health up
// to MaxHealth - 1, so damage effects add up. With MaxHealth 4 and health 2, levels 2 and 3 are
// on; at full health the loop doesn't run and none are.
void DropShip::EnableParticlesForHealth() {
    particles.Enable(false, -1);
    const DropShipDescriptor* d = GetDescriptor();
    for (int level = health < 0 ? 0 : health; level < d->MaxHealth; level++) {
        if (const DropShipDescriptor::HealthEffects* e = d->EffectsFor(level)) {
            for (int i = 0; i < e->count; i++) {
                particles.Enable(true, e->groups[i]);
            }
        }
    }
}

// Returns false only for a shot from the ship's own missile pool; every other message returns
// true, even if it costs no health. Anything but MSG_DROPSHIP_HIT is cast to RadizuPunchMsg, so
// callers must pass no third kind.
bool DropShip::TakeHit(QEMessage* message) {
    if (message->id == MSG_DROPSHIP_HIT) {
        // These ships absorb the shot: it counts as a hit, but health stays as it is.
        if (GetDescriptor()->DropsAlongPath() || GetState() == STATE_CRASH || !bDestructable) {
            return true;
        }
        QEProp* shot = static_cast<HitByProjectileMessage*>(message)->pProjectile;
        DropShipDataManager* m = GetDataManager();
        // The pool belongs to the data manager that ships share, so missiles fired by another ship
        // using it are let through too. A hit without a projectile skips the search and does
        // damage.
        if (Tools_PropCreator* own = m ? m->GetMissiles() : nullptr) {
            for (int i = 0; shot && i < own->GetPropCount(); i++) {
                if (own->GetProp(i) == shot) {
                    return false;
                }
            }
        }
        // One roll per hit decides between losing all health and losing one point. With a chance
        // of 0.25, about one hit in four destroys the ship whatever health it has left.
        if (QERand_Float(0.0f, 1.0f) < GetDescriptor()->fullExplodeChance) {
            SetHealth(0);
        } else {
            DecHealth();
        }
        return true;
    }
    if (health == 0) {
        return true;
    }
    switch (static_cast<RadizuPunchMsg*>(message)->GetType()) {
    case 0:
    case 1:
    case 2:
        // Types 0 to 2 share one cooldown, so a punch reported over several frames costs one
        // point. Types 4 and 5 ignore the cooldown and don't start it.
        if (punchCooldown <= 0.0f) {
            DecHealth();
            punchCooldown = kPunchCooldown;
        }
        break;
    case 4: DecHealth(); break;
    case 5: SetHealth(0); break;
    default: break;
    }
    return true;
}

// ------------------------------------------------------------------- crash

void DropShip::CrashEnter() {
    // Picks the first point in path order that is far enough away and ahead of the ship, not the
    // nearest one. If no point qualifies, the ship dies on the spot.
    PXPathSegment* path = GetCrashPath();
    const QEVector3 facing = pLocalToWorld ? GetDir() : QEVector(0.0f, 0.0f, -1.0f);
    for (int i = 0; path && i < path->GetNumPoints(); i++) {
        const QEVector3 p = path->GetPoint(i)->GetPos();
        const float dx = p.x - position.x, dz = p.z - position.z;
        // Range is measured on the ground plane only, while the test for being ahead uses the full
        // offset, height included.
        if (dx * dx + dz * dz > kCrashRangeSq && (p - position).Dot(facing) > 0.0f) {
            QEVector3 at = position;
            PXSound_Play3d(kCrashSound, &at, 0, -1, 0.0f, false);
            // The first sound plays lower (pitch 0.8): the layer takes no
            // pitch on a one-shot yet.
            PXSound_Play3d(kBangSound, &at, 0, -1, 0.0f, false);
            SetSpline(p);
            // Die reads this flag to move the explosion towards the point of contact.
            bCrashCollision = true;
            // Moved, not teleported: a box teleport sets it down on the
            // ground under the ship.
            if (pBox) {
                pBox->Move(position);
            }
            return;
        }
    }
    SimpleMessage(MSG_DROPSHIP_DIE);
}

void DropShip::CrashExit() { bCrashCollision = false; }

void DropShip::CrashUpdate() {
    UpdateFlakTimer();
    // An eighth of a turn, 45 degrees, each second.
    roll += kPi * 0.25f * gUpdateTimeDelta;
    // Reaching the end of the spline also kills the ship, so a crash that touches nothing still
    // ends.
    if ((pBox && pBox->HasHitAnything()) || AtEndOfSpline()) {
        SimpleMessage(MSG_DROPSHIP_DIE);
    }
}

// ----------------------------------------------------------------- dying

void DropShip::Die() {
    // Taken before the ship is switched off below, so the debris gets the pose the ship had at
    // death. Without a matrix, the position with no rotation stands in.
    Matrix copy;
    if (pLocalToWorld) {
        copy = *pLocalToWorld;
    } else {
        copy.SetIdentity();
        copy.SetTranslation(position);
    }
    QEVector3 centre = pModel ? pModel->GetCentre() : position;
    // After a crash the blast moves halfway to the contact, trying floor, then wall, then roof,
    // and using the first that has one. A centre at height 100 and a floor contact at 0 give 50.
    if (bCrashCollision && pBox) {
        ContextInfo* lists[3] = {&pBox->floor, &pBox->wall, &pBox->roof};
        for (ContextInfo* l : lists) {
            if (l->count > 0) {
                centre = (centre + l->LastResult()->pos) * 0.5f;
                break;
            }
        }
    }
    SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    Explode(centre, &copy);
    if (QEProp* o = objective.GetProp()) {
        PropHasDiedMessage m(this);
        o->Message(&m);
    }
}

// The point given places only the explosion effect. The sound uses the ship's position, and the
// shatter prop and fragment start from the matrix.
void DropShip::Explode(const QEVector3& at, Matrix* matrix) {
    if (gb.pExplosionDesc && gPropEffectServices.SpawnExplosion) {
        ExplosionInit e;
        e.Init(at, this, kExplosionKind, true);
        e.scale = 3.0f;
        gPropEffectServices.SpawnExplosion(gb.pExplosionDesc, e);
    }
    QEVector3 here = position;
    PXSound_Play3d(kBangSound, &here, 0, -1, 0.0f, false);
    if (Shatterable* s = static_cast<Shatterable*>(pShatterable)) {
        s->Enable();
        // Height and pose must be set before MSG_SHATTER goes out, so that the pieces start where
        // the ship was.
        s->loadHeight = matrix->Translation3()->y;
        if (s->pLocalToWorld) {
            *s->pLocalToWorld = *matrix;
        }
        s->SimpleMessage(MSG_SHATTER);
    }
    if (DropShipFragPiece* f = static_cast<DropShipFragPiece*>(pFragPiece)) {
        QEProp* camera = gb.GetCamera();
        // The fragment is thrown towards the camera; without one, it aims at the ship's own
        // position.
        const QEVector3 eye = camera && camera->pLocalToWorld ? camera->GetPos() : position;
        f->StartFlight(*matrix->Translation3(), eye);
    }
    const int count = GetDropPropLoopCount();
    for (int i = 0; i < count; i++) {
        if (GameProp* p = static_cast<GameProp*>(GetDropProp(i))) {
            CanPropBeDroppedMessage q;
            p->Message(&q);
            // Still carried: it goes down with the ship.
            if (q.bCanDrop) {
                p->Disable();
            }
        }
    }
    OnExplosion.Send(this);
}

void DropShip::UpdateShatterable() {
    Shatterable* s = static_cast<Shatterable*>(pShatterable);
    // A shatter in progress is left to play out. Otherwise the prop is disabled whenever the scene
    // has it enabled, which keeps it out of sight until Explode needs it.
    if (!s || s->state == Shatterable::STATE_SHATTERING) {
        return;
    }
    QESceneManager* scene = QESceneManager::GetInstance();
    if (scene && scene->IsEnabled(s, QESceneManager::WorkingChunkIndex())) {
        s->Disable();
    }
}

// ----------------------------------------------------------------- wreck

void DropShipFragPiece::LoadDone() {
    GameProp::LoadDone();
    // StartFlight adds three nodes: start, top of the arc and end.
    spline.Init(3, false);
    fraction = roll = length = 0.0f;
    PropFlagsClear(&flags, PROPFLAG_ENABLED);
}

void DropShipFragPiece::Deinit() {
    spline.Deinit();
    GameProp::Deinit();
}

void DropShipFragPiece::StartFlight(const QEVector3& from, const QEVector3& target) {
    QEProp* camera = gb.GetCamera();
    QEVector3 facing = camera && camera->pLocalToWorld ? camera->GetDir() : QEVector(0.0f, 0.0f, -1.0f);
    facing.y = 0.0f;
    // The end lies 300 above the target and up to 100 behind it, against the camera's view. Since
    // the height of the view direction is dropped without rescaling, a steep view shortens that
    // distance.
    const QEVector3 end = target + QEVector(0.0f, 300.0f, 0.0f) - facing * 100.0f;
    // Emptied first, so the piece can fly again without the nodes of the last flight.
    spline.numNodes = 0;
    spline.totalLength = 0.0f;
    spline.AddNode(from);
    // The midpoint is raised by 300 to make an arc. From height 0 with the target at 100, the end
    // is at 400, the plain midpoint at 200 and this node at 500.
    spline.AddNode((from + end) * 0.5f + QEVector(0.0f, 300.0f, 0.0f));
    spline.AddNode(end);
    fraction = 0.0f;
    length = Tools_GetSplineLength(&spline, 64);
    roll = 0.0f;
    PropFlagsSet(&flags, PROPFLAG_ENABLED);
}

void DropShipFragPiece::PropUpdate() {
    GameProp::PropUpdate();
    // Also guards the division by length below.
    if (spline.numNodes < 2 || !(length > 0.0f)) {
        return;
    }
    // Dividing by the length keeps the speed the same on any arc: a path twice as long gains half
    // as much fraction per frame.
    fraction += kSpeed * gUpdateTimeDelta / length;
    if (fraction > 1.0f) {
        fraction = 1.0f;
    }
    const QEVector3 at = spline.GetPosition(fraction);
    roll += kPi * 0.5f * gUpdateTimeDelta;
    if (pLocalToWorld) {
        pLocalToWorld->SetRotationPYR(QEVector(0.0f, PXMath_GetYaw(spline.GetVelocity(fraction)), roll));
        pLocalToWorld->SetTranslation(at);
    }
    // The piece is placed at the end of the arc first and then disables itself, until the next
    // StartFlight.
    if (fraction >= 1.0f) {
        PropFlagsClear(&flags, PROPFLAG_ENABLED);
    }
}
