/*
 * Flies the glowing shots and runs the boxes that own the shooters. A box queues its shooters'
 * creation in LoadDone, then hands each its start and target point in Resolve, after the points
 * have been dropped to the floor. From then on it passes messages, mission status and resets to
 * them, counts the living and sends one event when none is left. Boxes and pools find each other
 * through lists of live props, so a reference to the wrong kind of prop comes out as null. The
 * shots share one per-frame counter, which the shooters read to avoid firing together.
 */
#include "game/enemies/troopers/WeaponShooter.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/actors/CharacterMessages.h"
#include "game/effects/impacts/Explosion.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "game/enemies/troopers/ZombieFrill.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropEffects.h"
#include "platform/os.h"

// Resolve and TargetPoint cast path points to QEVector3 pointers and the shooters keep them. That
// works only while a point holds nothing but its vector, and a size change stops the build here.
static_assert(sizeof(PXPathPoint) == sizeof(QEVector3), "a shooter keeps its path point as a vector");

// ---------------------------------------------------------------- shot

int WeaponShooterProjectile::numThisFrame = 0;

// Has to run each frame. With the counter stuck above 0, shooters could no longer go straight from
// a volley or a strafe into the next volley and would pass through Idle every time.
void WeaponShooter_NewFrame() { WeaponShooterProjectile::numThisFrame = 0; }

void WeaponShooterProjectile::Init(WeaponShooter* shooter, int sound) {
    start = target = position = QEVector(0.0f, 0.0f, 0.0f);
    colour = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    bActive = false;
    bExplodes = false;
    totalDistSq = elapsed = flightTime = 0.0f;
    fireSound = sound;
    owner = shooter;
}

void WeaponShooterProjectile::FireProjectile(const QEVector3& from, const QEVector3& to) {
    if (bActive) {
        return;
    }
    numThisFrame++;
    bActive = true;
    target = to;
    // The aim is scattered up to 300 units upwards, never down, and up to 500 to either side along
    // world X; Z is left exact. Most shots therefore pass above the point aimed at.
    target.y += QERand_Float(0.0f, 300.0f);
    target.x += QERand_Float(-500.0f, 500.0f);
    start = position = from;
    // About one shot in six rises too little to pass over the target: it
    // lands and explodes.
    bExplodes = target.y - to.y < EXPLODE_HEIGHT;
    colour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    totalDistSq = (target - start).MagSquared();
    elapsed = 0.0f;
    // A shot fired from its own end point still flies a frame, so its
    // progress is never 0 / 0.
    flightTime = std::sqrt(totalDistSq) / SPEED;
    if (!(flightTime >= MIN_FLIGHT_TIME)) {
        flightTime = MIN_FLIGHT_TIME;
    }
    // Three shots in four are heard; the fourth is silent.
    if (QERand_Int(0, 4) >= 1) {
        PXSound_Play3d(fireSound, &position, 0, -1);
    }
}

void WeaponShooterProjectile::Update() {
    if (!bActive) {
        return;
    }
    elapsed += gUpdateTimeDelta;
    // The position is worked out from the start each time, not added up, so frame times cause no
    // drift.
    position = Lerp(start, target, elapsed / flightTime);
    if (!bExplodes) {
        // Only shots that won't explode fade. The ratio is of squared distances, so with a fifth
        // of the way left it is 0.04 and alpha is 5 * 0.04 = 0.2. Fading starts when the ratio
        // drops under 0.2, at about 55 percent of the flight, and runs from 1 down to 0 without a
        // jump. The clamp also covers a last step that goes beyond the target.
        float t = totalDistSq > 0.0f ? (target - position).MagSquared() / totalDistSq : 0.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        colour = QEVector(1.0f, 1.0f, 1.0f, t < FADE_FRACTION ? 5.0f * t : 1.0f);
    }
    if (elapsed < flightTime) {
        return;
    }
    // Frees the record for the owner's next shot, whether or not this one explodes.
    bActive = false;
    if (bExplodes && gPropEffectServices.SpawnExplosion) {
        const WeaponShooterDescriptor* d = owner ? owner->GetDescriptor() : nullptr;
        ExplosionInit request;
        // The explosion is put at the target, not at the current position, which the last step may
        // have carried past it. Sound and rumble come from the shooter's type; without an owner
        // there is no sound id and rumble stays on.
        request.Init(target, nullptr, d ? d->sndProjectileExplode : 0, d ? d->bPlayExplodeRumbleSound : true);
        request.scale = 0.1f;
        request.flags = (request.flags & ~(u32)EXPLOSION_SHAKE) | EXPLOSION_LOW_DETAIL;
        gPropEffectServices.SpawnExplosion(gb.pExplosionDesc, request);
    }
}

void WeaponShooterProjectile::Draw(Model* model) {
    if (!bActive) {
        return;
    }
    if (model) {
        // One model serves every shot of the box type, so matrix and colour are written anew
        // before each draw and hold nothing between shots.
        Matrix* m = model->GetLocalToWorld();
        PXMath_BuildMatrixFromFwd(m, Normalise(target - start), nullptr);
        m->SetTranslation(position);
        model->SetLocalToWorldDirty();
        model->SetColour(colour.x, colour.y, colour.z, colour.w);
        model->Draw();
    }
    // The view being drawn decides: in split screen the last camera drawn
    // has the say, so a shot only the first player sees may end silently.
    if (bExplodes) {
        View* view = View::GetCurrent();
        // Once cleared it stays cleared for this shot, and Update then fades it out like one that
        // passes over. Without a current view it is cleared too.
        bExplodes = view && view->worldFrustum.IsVisible(target, VIEW_RADIUS);
    }
}

// ---------------------------------------------------------------- box type

void WeaponShooterBoxDescriptor::Init() {
    QEPropDescriptor::Init();
    collisionDesc.Init();
    shooterClassName = nullptr;
    projectileModelName = nullptr;
    projectileModel = nullptr;
    changeToEnemyMag = 0.0f;
    zombie = false;
}

bool WeaponShooterBoxDescriptor::LoadLine(QEIniLine* line) {
    // The first reader that knows the key ends the chain, so a key known to the prop or the grid
    // never reaches the box's own.
    return QEPropDescriptor::LoadLine(line) || collisionDesc.LoadLine(line) ||
           line->LoadString("WeaponShooterClassName", &shooterClassName) ||
           line->LoadString("ProjectileModelName", &projectileModelName) ||
           line->LoadFloat("changeToEnemyMag", &changeToEnemyMag) || line->LoadBool("zombie", &zombie);
}

void WeaponShooterBoxDescriptor::LoadDone() {
    QEPropDescriptor::LoadDone();
    // The type owns the model and all its boxes share it. The null test keeps a second LoadDone
    // from creating another, and Deinit destroys it.
    if (projectileModelName && !projectileModel) {
        projectileModel = Model::Create(projectileModelName, nullptr, 0);
    }
}

void WeaponShooterBoxDescriptor::Deinit() {
    if (projectileModel) {
        projectileModel->Destroy();
        projectileModel = nullptr;
    }
    QEPropDescriptor::Deinit();
}

// ---------------------------------------------------------------- box

void WeaponShooterBox::Init() {
    QEProp::Init();
    // Entered here and removed in Deinit, so GetTargetWeaponShooterBox can find this box only
    // while it exists.
    LivePropList<WeaponShooterBox>::Add(this);
    collision.Init(&GetDescriptor()->collisionDesc);
    shooterWaypoints.Init();
    targetWaypoints.Init();
    onAllDead.Clear();
    bAllDeadSent = false;
    targetBox = Tools_ResolvableProp();
    pool = Tools_ResolvableProp();
    shooterType = STANDING;
    bStayAtSpawnPos = false;
    bRespawnDead = true;
    bEnabled = true;
    bShooting = true;
    bInvincible = false;
    shooters = nullptr;
    shooterCount = 0;
    missionIDs = PropMissionID{0, 0, 0, 0};
    placement.SetIdentity();
    inversePlacement.SetIdentity();
    placementScale = QEVector(1.0f, 1.0f, 1.0f);
}

bool WeaponShooterBox::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line) || collision.LoadLine(line)) {
        return true;
    }
    // Only the named blocks: a stray "waypoint" line belongs to neither path.
    for (auto path : {std::make_pair("shooterWaypoints", &shooterWaypoints),
                      std::make_pair("targetWaypoints", &targetWaypoints)}) {
        if (line->IsField(path.first)) {
            path.second->LoadWaypoints(line, path.first);
            return true;
        }
    }
    return onAllDead.LoadLine(line, "onAllDead") || targetBox.LoadLine(line, "targetWeaponShooterBoxID") ||
           pool.LoadLine(line, "FutureFrillPool") || line->LoadInt("shooterType", &shooterType) ||
           line->LoadBool("bStayAtSpawnPos", &bStayAtSpawnPos) || line->LoadBool("bRespawnDead", &bRespawnDead) ||
           line->LoadBool("bEnabled", &bEnabled) || line->LoadBool("bShooting", &bShooting) ||
           line->LoadBool("bInvincible", &bInvincible) || MissionData_LoadPropMissionID(line, &missionIDs);
}

void WeaponShooterBox::LoadDone() {
    QEProp::LoadDone();
    // The grid is given the addresses of these three members, so they are filled in first and must
    // live as long as the box.
    placement = loadInfo.matrix;
    inversePlacement.Inverse(&placement);
    placementScale = loadInfo.scale;
    collision.LoadDone(&placement, &inversePlacement, &placementScale);
    shooterWaypoints.LoadDone();
    targetWaypoints.LoadDone();
    bAllDeadSent = false;
    const int targets = targetWaypoints.GetNumPoints();
    if (targets < GetWeaponShooterCount()) {
        OSReport("WeaponShooterBox %d: %d shooters but %d targets; the extra shooters aim at the last target\n", id,
                 GetWeaponShooterCount(), targets);
    }
    shooterCount = GetWeaponShooterCount();
    // The slots start as null and are filled by the scene later, at the addresses passed below.
    // The array must not move in the meantime, and whoever walks it has to expect null. Without a
    // scene or a class name the slots stay null.
    shooters = QEHeap_NewZeroedArray<WeaponShooter*>(shooterCount);
    QESceneManager* scene = QESceneManager::GetInstance();
    const char* name = GetDescriptor()->shooterClassName;
    for (int i = 0; i < shooterCount && scene && name; i++) {
        scene->CreatePropDeferred(name, (QEProp**)&shooters[i]);
    }
}

void WeaponShooterBox::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // A creation still queued must not land in the freed array.
        for (int i = 0; i < shooterCount; i++) {
            scene->CancelPropDeferred((QEProp**)&shooters[i]);
        }
    }
    // Frees the array of pointers only; the shooters themselves are not destroyed here.
    delete[] (u8*)shooters;
    shooters = nullptr;
    shooterCount = 0;
    shooterWaypoints.Deinit();
    targetWaypoints.Deinit();
    collision.Deinit();
    LivePropList<WeaponShooterBox>::Remove(this);
    QEProp::Deinit();
}

QEVector3* WeaponShooterBox::TargetPoint(int i) const {
    const int n = targetWaypoints.GetNumPoints();
    if (n <= 0) {
        return nullptr;
    }
    // With five shooters and three targets, shooters 0 to 2 take points 0 to 2, and shooters 3 and
    // 4 both take point 2.
    return (QEVector3*)targetWaypoints.GetPoint(i < n ? i : n - 1);
}

void WeaponShooterBox::Resolve() {
    QEProp::Resolve();
    collision.Resolve();
    // Must come before Setup, which places each shooter on its point. The points themselves are
    // changed, so a shooter that dies later returns to the floor height as well. With
    // bStayAtSpawnPos the loop does not run and the heights from the level data stand.
    for (int i = 0; i < shooterWaypoints.GetNumPoints() && !bStayAtSpawnPos; i++) {
        PXPathPoint* p = shooterWaypoints.GetPoint(i);
        p->y = collision.GetFloor(p->GetPos(), false);
    }
    for (int i = 0; i < shooterCount; i++) {
        WeaponShooter* s = shooters[i];
        if (!s) {
            continue;
        }
        s->Setup(this, (QEVector3*)shooterWaypoints.GetPoint(i), TargetPoint(i));
        if (!bEnabled) {
            s->Deactivate();
            s->Disable();
        }
        // Only ever switches off, since a shooter's Init has already set it to true.
        if (!bShooting) {
            s->bShooting = false;
        }
        // Sent in both cases, so each shooter starts out agreeing with the box whatever it held
        // before.
        s->SimpleMessage(bInvincible ? WeaponShooter::MSG_SET_INVINCIBLE : WeaponShooter::MSG_UNSET_INVINCIBLE);
    }
}

void WeaponShooterBox::Update() {
    QEProp::Update();
    collision.Update();
    // Sent once: shooters that come back and die again don't trigger it, until Reset clears the
    // flag. A shooter replaced by a pooled enemy still counts as alive, so the event waits for
    // that enemy to be done. The count comes last because it walks all the shooters.
    if (!bAllDeadSent && onAllDead.IsValid() && GetAliveCount() == 0) {
        bAllDeadSent = true;
        onAllDead.Send(nullptr);
    }
}

void WeaponShooterBox::UpdateMissionStatus() {
    MissionData_UpdatePropFromStatus(this, &missionIDs);
    EachShooter([this](WeaponShooter* s) { MissionData_UpdatePropFromStatus(s, &missionIDs); });
}

void WeaponShooterBox::Reset() {
    QEProp::Reset();
    bAllDeadSent = false;
    // The pool goes first, so that whatever its reset does to a swapped shooter is overridden by
    // the shooter's own Reset, which ends in Idle. Mission status comes last and applies to the
    // props as reset.
    if (FutureFrillPool* troopers = GetFrillPool()) {
        troopers->Reset();
    } else if (ZombieFrillPool* zombies = GetZombieFrillPool()) {
        zombies->Reset();
    }
    EachShooter([](WeaponShooter* s) { s->Reset(); });
    UpdateMissionStatus();
}

void WeaponShooterBox::Message(QEMessage* message) {
    switch (message->id) {
    case MSG_MISSION_CHANGED:
        if (MissionData_IsPropMission(((MissionChangedMessage*)message)->missionId, missionIDs)) {
            UpdateMissionStatus();
        }
        break;
    case MSG_MISSION_RESET:
        // An id of 0 means the box has no such mission, so a reset message carrying 0 must not
        // match it. This case returns, so neither the prop nor the grid gets the message.
        if (missionIDs.during != 0 && missionIDs.during == ((MissionResetMessage*)message)->missionId) {
            Reset();
        }
        return;
    case MSG_FUNCTION_OFF:
    case MSG_FUNCTION_ON: {
        const bool bOn = message->id == MSG_FUNCTION_ON;
        // Sets the shooters' flags and leaves the box's own as loaded. IdleUpdate reads the flag,
        // so a volley under way is not cut short.
        EachShooter([bOn](WeaponShooter* s) { s->bShooting = bOn; });
        break;
    }
    case MSG_ENABLE:
        EachShooter([](WeaponShooter* s) {
            s->Activate();
            s->Enable();
        });
        break;
    case MSG_DISABLE:
        EachShooter([](WeaponShooter* s) {
            s->Deactivate();
            s->Disable();
        });
        break;
    case WeaponShooter::MSG_SET_INVINCIBLE:
    case WeaponShooter::MSG_UNSET_INVINCIBLE:
        // The box keeps its own flag in step and hands the same message on; each shooter reads on
        // or off from the id.
        bInvincible = message->id == WeaponShooter::MSG_SET_INVINCIBLE;
        EachShooter([message](WeaponShooter* s) { s->Message(message); });
        break;
    default:
        break;
    }
    QEProp::Message(message);
    collision.Message(message);
}

int WeaponShooterBox::GetAliveCount() const {
    int alive = 0;
    for (int i = 0; i < shooterCount; i++) {
        // An empty slot counts as not alive. Dying counts as dead from the first frame of the
        // death animation.
        alive += shooters[i] && shooters[i]->IsAlive() ? 1 : 0;
    }
    return alive;
}

WeaponShooterBox* WeaponShooterBox::GetTargetWeaponShooterBox() const {
    // Only a box: an id naming another kind of prop fights nobody.
    return LivePropList<WeaponShooterBox>::Find(targetBox.GetProp());
}

bool WeaponShooterBox::TargetHasNobodyAlive() const {
    WeaponShooterBox* target = GetTargetWeaponShooterBox();
    // True only for a target box that exists and has no one left. Without a target box it is
    // false, so shooters with nothing but target points go on firing.
    return target && target->GetAliveCount() == 0;
}

// A pool of the other kind than the box type names (or another prop) is
// no pool at all.
FutureFrillPool* WeaponShooterBox::GetFrillPool() const {
    // At most one of the two pool getters returns a pool, decided by the type's zombie flag, so
    // Reset can try one after the other and SpawnFromPool can branch on the flag alone.
    return GetDescriptor()->zombie ? nullptr : LivePropList<FutureFrillPool>::Find(pool.GetProp());
}

ZombieFrillPool* WeaponShooterBox::GetZombieFrillPool() const {
    return GetDescriptor()->zombie ? LivePropList<ZombieFrillPool>::Find(pool.GetProp()) : nullptr;
}

bool WeaponShooterBox::GetPool() const { return GetDescriptor()->zombie ? GetZombieFrillPool() != nullptr : GetFrillPool() != nullptr; }

QEPropDescriptor* WeaponShooterBox_CreateDescriptor() {
    return DescriptorCreatorHelper<WeaponShooterBoxDescriptor>::Create();
}
QEProp* WeaponShooterBox_Create(QEPropDescriptor* descriptor) {
    return PropCreatorHelper<WeaponShooterBox>::Create(descriptor);
}
