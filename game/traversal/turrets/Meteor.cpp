// The meteor.
#include "game/traversal/turrets/Meteor.h"

#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "framework/PXDataMessage.h"
#include "framework/PXDropShadow.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/actors/HurtMessage.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/effects/impacts/ShockWave.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/properties/GameProperties.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "platform/os.h"

// ------------------------------------------------------------------ type

void MeteorDescriptor::Init() {
    ShatterableDescriptor::Init();
    // FIRST stands for no behaviour named; the choice of a meteor then falls on the first instance
    // in the list.
    behaviour = FIRST;
    // With these defaults a meteor falls 30000 units in 2 s and lies shattered for 4 s before it
    // resets.
    startHeight = 30000.0f;
    flightTime = 2.0f;
    spawnDelay = 4.0f;
    sndWarningStartPoint = 1.0f;
    sndWarning = 0;
    pLaunchMeteor = nullptr;
}

bool MeteorDescriptor::LoadLine(QEIniLine* line) {
    if (ShatterableDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->IsField("behaviour")) {
        const char* s = line->GetString(0);
        if (s && Str_CompareIgnoreCase(s, "closestToHero") == 0) {
            behaviour = CLOSEST_TO_HERO;
        } else if (s && Str_CompareIgnoreCase(s, "furthestFromHero") == 0) {
            behaviour = FURTHEST_FROM_HERO;
        }
        // An unknown word is left to others unless a behaviour was named.
        return behaviour != FIRST;
    }
    return line->LoadFloat("startHeight", &startHeight) || line->LoadFloat("flightTime", &flightTime) ||
           line->LoadFloat("spawnDelay", &spawnDelay) ||
           line->LoadFloat("sndWarningStartPoint", &sndWarningStartPoint) ||
           PXSound_LoadLine(line, "sndWarning", &sndWarning);
}

// Picks the one meteor of the type whose turn it is, by the squared distance from the hero to each
// impact point. Without a hero the distances are taken from the origin, and without instances the
// choice is null.
void MeteorDescriptor::CalculateMeteorToLaunch() {
    const QEVector3 hero = gb.pHeroInterface ? gb.pHeroInterface->GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    Meteor* chosen = nullptr;
    float chosenDist = 0.0f;
    for (QEProp* p = pFirstInstance; p; p = p->pNextInstance) {
        Meteor* m = static_cast<Meteor*>(p);
        const float d = (m->impactPoint - hero).Dot();
        // Ties go different ways. For squared distances 4, 4, 9, 9 the closest is the first, as a
        // later one must be strictly nearer, and the furthest is the fourth, as an equal one
        // replaces it.
        const bool bTake = !chosen || (behaviour == CLOSEST_TO_HERO && d < chosenDist) ||
                           (behaviour == FURTHEST_FROM_HERO && d >= chosenDist);
        if (bTake) {
            chosen = m;
            chosenDist = d;
        }
    }
    pLaunchMeteor = chosen;
}

// ------------------------------------------------------------------ meteor

void Meteor::Init() {
    Shatterable::Init();
    groundNormal = QEVector(0.0f, 1.0f, 0.0f);
    groundPoint = impactPoint = QEVector(0.0f, 0.0f, 0.0f);
    spinAngle = timer = 0.0f;
    bWarned = false;
    pShockWave = nullptr;
}

void Meteor::FindGround() {
    const QEVector3 from = GetPos();
    const QEVector3 to = from - QEVector(0.0f, kGroundSearch, 0.0f);
    QECollisionResult hit;
    hit.Init();
    // The hit's position and normal are kept, since the scatter in Reset and the shadow in Fall
    // both build on them.
    if (QECollision_RayCollide(from, to, &hit, QECOLLISION_MODE_ALL, 0)) {
        groundPoint = hit.pos;
        groundNormal = hit.normal;
        return;
    }
    // Nothing below: the spot is taken as the search's end, level ground.
    OSReport("Meteor: no ground within %.0f below (%.0f, %.0f, %.0f); falling to the search's end\n",
             (double)kGroundSearch, (double)from.x, (double)from.y, (double)from.z);
    groundPoint = to;
    groundNormal = QEVector(0.0f, 1.0f, 0.0f);
}

void Meteor::LoadDone() {
    Shatterable::LoadDone();
    if (pLocalToWorld) {
        FindGround();
    }
    impactPoint = groundPoint;
    loadHeight = groundPoint.y;
    bWarned = false;
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CreatePropDeferred("ShockWave", (QEProp**)&pShockWave);
    }
    // Registers the meteor with the camera as a source of shake. Impact triggers it, and Deinit
    // has to take it out again because the camera was told of this very object.
    if (GameCameraBase* camera = gb.GetCamera()) {
        AddCameraTrackedShakePropMessage shake;
        shake.Init(this, 3000.0f, 75.0f, false, 0.08f);
        camera->Message(&shake);
    }
}

void Meteor::Resolve() {
    GameProp::Resolve();
    if (pShockWave) {
        pShockWave->SetMessage(id, MSG_HERO_HIT, this);
    }
}

void Meteor::Reset() {
    Shatterable::Reset();
    spinAngle = timer = 0.0f;
    // Scatters around the ground point found at load, not around the last impact, so the spot does
    // not drift over many falls. Only x and z vary; the height stays that of the ground point.
    impactPoint = groundPoint + QEVector(QERand_Float(-kSpotScatter, kSpotScatter), 0.0f,
                                         QERand_Float(-kSpotScatter, kSpotScatter));
    if (pLocalToWorld) {
        pLocalToWorld->SetTranslation(impactPoint + QEVector(0.0f, GetDescriptor()->startHeight, 0.0f));
    }
    // Must come after the new impact point, which the choice measures. Since each reset chooses
    // again, the turn can pass to another meteor of the type.
    GetDescriptor()->CalculateMeteorToLaunch();
    collisionInfo.enabled = 0;
}

void Meteor::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The scene holds the address of this member for the deferred creation, so the request is
        // withdrawn before the meteor goes.
        scene->CancelPropDeferred((QEProp**)&pShockWave);
    }
    if (GameCameraBase* camera = gb.GetCamera()) {
        TrackedShakePropRemoveMessage m;
        m.Init(this);
        camera->Message(&m);
    }
    MeteorDescriptor* d = GetDescriptor();
    // The type must not keep a pointer to a meteor that is gone; the next reset of any meteor
    // chooses anew.
    if (d && d->pLaunchMeteor == this) {
        d->pLaunchMeteor = nullptr;
    }
    Shatterable::Deinit();
}

void Meteor::Draw() {
    if (IsLaunch()) {
        Shatterable::Draw();
    }
}

void Meteor::Update() {
    Shatterable::Update();
    collisionInfo.enabled = 0; // a meteor never blocks anything
    if (!IsLaunch() || !pLocalToWorld) {
        return;
    }
    MeteorDescriptor* d = GetDescriptor();
    const float dt = gUpdateTimeDelta;
    // The same timer serves two phases: while shattered it counts the spawn delay, from the zero
    // set in Impact, and after the reset it counts the flight.
    if (state != STATE_INTACT) {
        timer += dt;
        if (timer >= d->spawnDelay) {
            Reset();
        }
        return;
    }
    BaseHeroInterface* hero = gb.pHeroInterface;
    // The first half second of a fall waits for the hero to be attackable.
    if (timer < kWaitForHero && !(hero && hero->IsAttackable())) {
        return;
    }
    timer += dt;
    // The share of the flight done: 0.5 s of 2 s gives 0.25. A flight time of zero or less gives
    // 2, which leads straight to the impact without a division by zero.
    const float t = d->flightTime > 0.0f ? timer / d->flightTime : 2.0f;
    // The start point is a share of the flight, not seconds: 0.5 in a 2 s flight sounds after 1 s.
    // Testing it before the impact lets the default of 1 still sound on the last frame, and the
    // flag keeps it to once a fall.
    if (t >= d->sndWarningStartPoint && !bWarned) {
        QEVector3 at = GetPos();
        PXSound_Play3d(d->sndWarning, &at);
        bWarned = true;
    }
    if (t > 1.0f) {
        Impact();
    } else {
        Fall(t);
    }
}

// Takes the hero as present; both callers check him first.
void Meteor::HurtHero(float knockSpeed, int rumble) {
    BaseHeroInterface* hero = gb.pHeroInterface;
    QEVector3 knock = Normalise(hero->GetPos() - GetPos()) * knockSpeed;
    // Flattened after scaling, so the steeper the line from meteor to hero, the weaker the push: a
    // direction of (0.6, -0.8, 0) at speed 500 leaves 300 along x.
    knock.y = 0.0f;
    HurtMessage hurt;
    hurt.Init(HurtMessage::TYPE_KNOCK_BACK, this, knock, false, (HurtMessage::Rumble)rumble, 0.0f, false, true);
    hero->Message(&hurt);
}

void Meteor::Impact() {
    bWarned = false;
    QEVector3 up = QEVector(0.0f, 1000.0f, 0.0f);
    Shatter(false, nullptr, -1, &up);
    // Restarted so that Update can count the spawn delay from the moment of impact.
    timer = 0.0f;
    BaseHeroInterface* hero = gb.pHeroInterface;
    // A hero in the air escapes both the camera shake and the hurt, so a well-timed jump avoids
    // the impact.
    if (hero && !hero->InAir()) {
        if (GameCameraBase* camera = gb.GetCamera()) {
            TrackedShakePropTriggerMessage m;
            m.Init(this);
            camera->Message(&m);
        }
        if ((hero->GetPos() - GetPos()).Dot() <= kImpactHurtRange * kImpactHurtRange) {
            HurtHero(kImpactKnock, HurtMessage::RUMBLE_NONE);
        }
    }
    // The props around the spot shatter whether or not the hero jumped.
    QESimpleMessage shatter;
    shatter.id = MSG_SHATTER;
    shatter.data = 0;
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // Centred on the impact point, so only the area within kShatterRange of it is addressed.
        scene->SendMessage(&shatter, 0, false, &impactPoint, kShatterRange, false);
    }
}

void Meteor::Fall(float t) {
    MeteorDescriptor* d = GetDescriptor();
    const float dt = gUpdateTimeDelta;
    // A straight fall at constant speed: from 30000 the meteor is 22500 above the spot at t = 0.25
    // and on it at t = 1. Working from t rather than adding steps keeps frame errors from piling
    // up.
    pLocalToWorld->SetTranslation(impactPoint + QEVector(0.0f, d->startHeight * (1.0f - t), 0.0f));
    BaseHeroInterface* hero = gb.pHeroInterface;
    // Tested on each falling frame against the meteor's new position, so the body can hit the hero
    // before it lands.
    if (hero && (hero->GetPos() - GetPos()).Dot() <= kFallHurtRange * kFallHurtRange) {
        HurtHero(kFallKnock, HurtMessage::RUMBLE_NONE);
    }
    const float previous = spinAngle;
    // Wrapped on each frame, so the angle does not grow with the length of the fall.
    spinAngle = PXMath_NormaliseAngle(spinAngle + kSpinRate * dt);
    pLocalToWorld->SetRotationPYR(QEVector(PXMath_SmoothToAngle(previous, spinAngle, 90.0f, dt), 0.0f, 0.0f));
    if (gb.pDropShadow) {
        // The shadow lies at the landing spot rather than under the meteor and grows with t, half
        // size at 0.5 and full at 1, which shows where and how soon it will land. It is raised 3
        // units above the ground point.
        static_cast<PXDropShadow*>(gb.pDropShadow)->Add(impactPoint + QEVector(0.0f, 3.0f, 0.0f), groundNormal,
                                                        kShadowSize * t, 1.0f);
    }
}
