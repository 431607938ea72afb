/*
 * Runs a set of drills as one small state machine: Update picks the pass for the current state,
 * and each pass walks the drill block and skips dead records. OrbitStep, UpdateAttack and
 * UpdateReturn each move a drill by writing its matrix translation, then call DamageTarget there,
 * so contact is tested at the new position. The shared timer means time since appearing in APPEAR
 * but time left in ATTACK and RETURN, so whatever changes the state must also set it. Init must
 * run before anything that loops over the drills, since it allocates their block.
 */
#include "game/mech/OrbitingWeapon.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include "engine/collision/QECollision.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/sound/PXSound.h"
#include "game/actors/CharacterMessages.h"
#include "game/effects/particles/FootParticles.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/flow/services/GameGlobals.h"

namespace {

constexpr float kTwoPi = 6.28318531f;

// Takes off at most one turn, which is enough for the steps of up to 0.025 rad that OrbitStep
// adds: 6.30 becomes about 0.017. A negative angle passes through unchanged.
float WrapAngle(float a) { return a > kTwoPi ? a - kTwoPi : a; }

} // namespace

// ---------------------------------------------------------------- descriptor

void OrbitingWeaponDescriptor::Init() {
    QEPropDescriptor::Init();
    maxHealth = 3;
    maxWeapons = 6;
    radius = 150.0f;
    damageRadius = 40.0f;
    rotSpeed = 3.14159265f;
    moveSpeed = 1500.0f;
    returnSpeed = 1500.0f;
    yOffset = 100.0f;
    maxAttackRadius = 1500.0f;
    bUseRandomOrbit = true;
    sndWeaponHit = 0;
    sndWeaponFire = 0;
    sndWeaponOrbit = 0;
}

// The base class gets the line first, and the chain below stops at the first key that matches, so
// a line fills one field at most.
bool OrbitingWeaponDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->LoadInt("MaxWeapons", &maxWeapons)) {
        // The drill block is sized by it.
        if (maxWeapons < 0) {
            OSReport("OrbitingWeapon %s: MaxWeapons %d is negative, 0 taken\n", name ? name : "", (int)maxWeapons);
            maxWeapons = 0;
        }
        return true;
    }
    return line->LoadInt("MaxHealth", &maxHealth) || line->LoadFloat("Radius", &radius) ||
           line->LoadFloat("DamageRadius", &damageRadius) || line->LoadFloat("RotSpeed", &rotSpeed) ||
           line->LoadFloat("MoveSpeed", &moveSpeed) || line->LoadFloat("YOffset", &yOffset) ||
           line->LoadFloat("MaxAttackRadius", &maxAttackRadius) || line->LoadBool("UseRandomOrbit", &bUseRandomOrbit) ||
           PXSound_LoadLine(line, "sndWeaponHit", &sndWeaponHit) ||
           PXSound_LoadLine(line, "sndWeaponFire", &sndWeaponFire) ||
           PXSound_LoadLine(line, "sndWeaponOrbit", &sndWeaponOrbit);
}

// ---------------------------------------------------------------- lifecycle

void OrbitingWeapon::Init() {
    QEProp::Init();
    fireVoice = 0;
    bOrbitSound = false;
    orbitSound.Init(0.25f, 0.25f);
    // DrillCount reads the count from the descriptor on each call, so maxWeapons must not grow
    // after this allocation or the loops would run past the block.
    drills = QEHeap_NewZeroedArray<Drill>(GetDesc()->maxWeapons);
    timer = 0.0f;
    disappearTimer = 0.0f;
    state = STATE_OFF;
}

void OrbitingWeapon::Deinit() {
    orbitSound.Reset();
    PXSound_Stop(&fireVoice);
    ::operator delete((void*)drills);
    // With a null block DrillCount gives 0, so any later loop over the drills does nothing.
    drills = nullptr;
    // The model is the descriptor's, shared by every drill: not ours to
    // destroy. The matrix is the mech's.
    pModel = nullptr;
    pLocalToWorld = nullptr;
    QEProp::Deinit();
}

// Restores the drill records and stops the firing sound but leaves state and timer alone; a caller
// that wants the drills to run sets those afterwards, as Message does.
void OrbitingWeapon::Reset() {
    QEProp::Reset();
    groupMask |= 2;
    pModel = GetDesc()->pModel;
    PXSound_Stop(&fireVoice);
    bOrbitSound = false;
    const bool bRandom = GetDesc()->bUseRandomOrbit;
    for (int i = 0; i < DrillCount(); i++) {
        Drill& d = drills[i];
        d.health = GetDesc()->maxHealth;
        d.scale = 0.0f;
        d.target.Clear();
        d.matrix.SetIdentity();
        d.direction = QEVector(0.0f, 0.0f, 0.0f);
        d.yaw = 0.0f;
        d.tilt = QEVector(0.0f, 0.0f, 0.0f);
        // Each drill draws its own start angle and plane, so the drills do not travel in step. The
        // matrix starts at the orbit centre, and the first OrbitStep moves it out to the radius.
        if (bRandom) {
            d.yaw = QERand_Float(0.0f, kTwoPi);
            d.tilt.z = QERand_Float(0.0f, kTwoPi);
            d.tilt.x = QERand_Float(0.0f, kTwoPi);
            Matrix rot;
            rot.SetIdentity();
            rot.SetRotationPYR(d.tilt);
            d.matrix = rot;
            *d.matrix.Translation3() = Centre();
        }
    }
}

void OrbitingWeapon::Enable() {
    QEProp::Enable();
    Reset();
    disappearTimer = 0.0f;
}

// ---------------------------------------------------------------- geometry

int OrbitingWeapon::LivingDrills() const {
    int n = 0;
    for (int i = 0; i < DrillCount(); i++) {
        n += drills[i].IsAlive() ? 1 : 0;
    }
    return n;
}

// The offset follows the mech's up axis, so the centre leans with the mech. Without a matrix it is
// measured from the world origin.
QEVector3 OrbitingWeapon::Centre() const {
    if (!pLocalToWorld) {
        return QEVector(0.0f, GetDesc()->yOffset, 0.0f);
    }
    return GetPos() + *pLocalToWorld->YAxis3() * GetDesc()->yOffset;
}

// Repeats the arithmetic of PlaceOnOrbit without writing to the drill. The two must stay in step,
// or a returning drill would be pulled to one spot and jump to another when the orbit resumes.
QEVector3 OrbitingWeapon::OrbitSlot(const Drill& d) const {
    Matrix m;
    m.SetIdentity();
    m.SetRotationYaw(d.yaw);
    *m.Translation3() = *m.ZAxis3() * GetDesc()->radius;
    Matrix tilted;
    tilted.RotatePYR(&m, d.tilt);
    return *tilted.Translation3() + Centre();
}

// The order matters: yaw sets the point on a flat circle round the origin, tilt turns that circle,
// and only then is the centre added. Adding the centre earlier would make the tilt swing the
// centre as well.
void OrbitingWeapon::PlaceOnOrbit(Drill* d) const {
    Matrix m;
    m.SetIdentity();
    m.SetRotationYaw(d->yaw);
    *m.Translation3() = *m.ZAxis3() * GetDesc()->radius;
    d->matrix.RotatePYR(&m, d->tilt);
    *d->matrix.Translation3() = *d->matrix.Translation3() + Centre();
}

void OrbitingWeapon::OrbitStep(Drill* d) {
    const float dt = gUpdateTimeDelta;
    // Growth of 2 per second brings a new drill to full size in 0.5 s, the same time as
    // APPEAR_TIME.
    d->scale = fminf(1.0f, d->scale + 2.0f * dt);
    d->yaw += GetDesc()->rotSpeed * dt;
    // At the default rotSpeed a lap takes 2 s, so the plane shifts by 0.01 to 0.025 rad on each
    // axis about every two seconds.
    if (d->yaw > kTwoPi) {
        // Each lap the orbit plane precesses a little.
        d->yaw -= kTwoPi;
        d->tilt.x = WrapAngle(d->tilt.x + QERand_Float(0.01f, 0.025f));
        d->tilt.z = WrapAngle(d->tilt.z + QERand_Float(0.01f, 0.025f));
    }
    PlaceOnOrbit(d);
    DamageTarget(d);
}

// ---------------------------------------------------------------- contact

bool OrbitingWeapon::DamageTarget(Drill* d) {
    QECollisionResult hit;
    hit.Init();
    QEVector3 at = *d->matrix.Translation3();
    if (QECollision_SphereCollide(at, GetDesc()->damageRadius, &hit, 1, (QECollisionMode)7, 0) <= 0) {
        return false;
    }
    QEProp* prop = hit.info ? hit.info->prop : nullptr;
    // A hit without a prop is plain world geometry: it makes particles, costs no health and never
    // counts as reaching the target.
    if (!prop) {
        // The drill throws up whatever the ground is made of.
        if (FootParticleSystem* feet = (FootParticleSystem*)gb.pFootParticles) {
            feet->EmitStep(1, 1.0f, at, QEVector(0.0f, 10.0f, 0.0f), hit.color, hit.collisionFlags, false, false,
                           false);
        }
        return false;
    }
    static RadizuPunchMsg punch;
    static QEVector3 from;
    from = pLocalToWorld ? GetPos() : at;
    // The static message is rebuilt for each hit so that no field of the last one carries over.
    // pResult points at a local, so a receiver may use it only during the call.
    punch = RadizuPunchMsg();
    punch.pPuncher = this;
    punch.pHitPos = &from;
    punch.hitType = PUNCH_DRILL;
    punch.pResult = &hit;
    prop->Message(&punch);
    // One health per frame of contact with an enemy: the wear depends on
    // the frame rate, as the drills were tuned.
    if (prop->pDescriptor && (prop->pDescriptor->searchMask & PROP_Enemy)) {
        d->health--;
    }
    // The target handle may be empty, and since prop is not null here that compares as false.
    return d->target.Get() == prop;
}

// ---------------------------------------------------------------- states

void OrbitingWeapon::OrbitPass() {
    bOrbitSound = true;
    for (int i = 0; i < DrillCount(); i++) {
        if (drills[i].IsAlive()) {
            OrbitStep(&drills[i]);
        }
    }
    // Counted after the steps, because a drill can wear out in this very pass. A weapon with no
    // drills also ends up here on its first pass.
    if (LivingDrills() == 0) {
        state = STATE_OFF;
    }
}

void OrbitingWeapon::LaunchAttack() {
    const OrbitingWeaponDescriptor* desc = GetDesc();
    state = STATE_ATTACK;
    bOrbitSound = false;
    QEVector3 here = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    fireVoice = PXSound_Play3d(desc->sndWeaponFire, &here);

    QEProp* found[MAX_TARGETS];
    float rank[MAX_TARGETS];
    // The broadcast list holds the enemies of every loaded chunk.
    int n = gb.enemyList.GetPropsInRange(found, MAX_TARGETS, here, desc->maxAttackRadius, 0);
    // The count indexes both local arrays, so it is held to 0..MAX_TARGETS whatever the query
    // gives back.
    n = n < 0 ? 0 : (n > MAX_TARGETS ? MAX_TARGETS : n);
    int active = 0;
    for (int i = 0; i < n; i++) {
        AreYouActiveMsg ask;
        ask.pSender = this;
        found[i]->Message(&ask);
        // An inactive enemy ranks behind all active ones, so after the sort the first `active`
        // entries are the usable targets, nearest first. Enemies at 300 (active), 200 (inactive)
        // and 100 (active) rank 90000, FLT_MAX and 10000, which leaves 100, 300 and then the
        // inactive one.
        rank[i] = ask.bReply ? SquareDistance(found[i]->GetPos(), here) : FLT_MAX;
        active += ask.bReply ? 1 : 0;
    }
    // Exchange sort, swapping only on a strictly smaller rank, so equal
    // ranks keep the order found.
    for (int i = 0; i < n; i++) {
        for (int j = i + 1; j < n; j++) {
            if (rank[j] < rank[i]) {
                const float r = rank[i];
                rank[i] = rank[j];
                rank[j] = r;
                QEProp* p = found[i];
                found[i] = found[j];
                found[j] = p;
            }
        }
    }
    int next = 0;
    for (int i = 0; i < DrillCount(); i++) {
        Drill& d = drills[i];
        if (!d.IsAlive()) {
            continue;
        }
        // One target per drill: with two active enemies and six living drills, two drills home in
        // and four fly straight out.
        if (next < active) {
            d.target.Set(found[next++]);
            continue;
        }
        d.target.Clear();
        QEVector3 out = *d.matrix.Translation3() - here;
        // Dropping the height makes a drill without a target fly level, away from the mech.
        out.y = 0.0f;
        d.direction = Normalise(out);
    }
    // Time to cover the attack radius: 1500 units at 1500 units/s gives 1 s. A speed of zero or
    // less gives 0, so the attack ends on its first update.
    timer = desc->moveSpeed > 0.0f ? desc->maxAttackRadius / desc->moveSpeed : 0.0f;
}

void OrbitingWeapon::UpdateAttack() {
    const OrbitingWeaponDescriptor* desc = GetDesc();
    const float dt = gUpdateTimeDelta;
    timer -= dt;
    for (int i = 0; i < DrillCount(); i++) {
        Drill& d = drills[i];
        if (!d.IsAlive()) {
            continue;
        }
        QEVector3* pos = d.matrix.Translation3();
        if (QEProp* target = d.target.Get()) {
            // Aimed afresh each frame, so the drill follows a moving target. The last direction is
            // kept and carries the drill on once the target is gone.
            d.direction = Normalise(target->GetPos() - *pos + QEVector(0.0f, AIM_HEIGHT, 0.0f));
        } else {
            // Gone (or never had one): fly on straight.
            d.target.Clear();
        }
        *pos = *pos + d.direction * (desc->moveSpeed * dt);
        if (DamageTarget(&d)) {
            // Clearing the target after the hit stops the homing and keeps the hit sound to one
            // per target; the drill flies on in the same direction.
            d.target.Clear();
            QEVector3 here = pLocalToWorld ? GetPos() : *pos;
            PXSound_Play3d(desc->sndWeaponHit, &here);
        }
    }
    if (timer <= 0.0f) {
        // With the defaults this is 0.25 + 1500 / 1500 = 1.25 s: UpdateReturn spends the first
        // 0.25 s in steered flight and the last second in the final pull.
        timer = 0.25f + (desc->returnSpeed > 0.0f ? desc->maxAttackRadius / desc->returnSpeed : 0.0f);
        state = STATE_RETURN;
    }
    // Tested after the timer so that OFF wins over the RETURN just set when no drill is left.
    if (LivingDrills() == 0) {
        state = STATE_OFF;
    }
}

void OrbitingWeapon::UpdateReturn() {
    const OrbitingWeaponDescriptor* desc = GetDesc();
    const float dt = gUpdateTimeDelta;
    // Comes before the refill at the end of this method, so a set that is wholly dead on entry
    // switches off instead of being revived.
    if (LivingDrills() == 0) {
        state = STATE_OFF;
        return;
    }
    timer -= dt;
    const QEVector3 here = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < DrillCount(); i++) {
        Drill& d = drills[i];
        if (!d.IsAlive()) {
            continue;
        }
        QEVector3* pos = d.matrix.Translation3();
        // The yaw stands still during the return, so this slot moves only as the mech does.
        const QEVector3 home = OrbitSlot(d);
        d.direction = Normalise(home - *pos);
        if (timer >= 1.0f) {
            // Inside the orbit sphere it waits for the final pull.
            const QEVector3 next = *pos + d.direction * (desc->returnSpeed * dt);
            if (!next.IsNear(here, desc->radius)) {
                *pos = next;
            }
        } else {
            // The share of the remaining gap closed this frame grows as time runs out: a quarter
            // at timer 0.75, half at 0.5, and the whole gap at 0.
            const float t = 1.0f - timer;
            *pos = *pos + (home - *pos) * t;
        }
        DamageTarget(&d);
    }
    if (timer <= 0.0f) {
        // One survivor is enough to bring back the full set. Dead drills grow in again from scale
        // 0, while survivors keep their size and only regain health.
        for (int i = 0; i < DrillCount(); i++) {
            if (!drills[i].IsAlive()) {
                drills[i].scale = 0.0f;
            }
            drills[i].health = desc->maxHealth;
        }
        state = STATE_APPEAR;
        timer = 0.0f;
    }
}

void OrbitingWeapon::Update() {
    const float dt = gUpdateTimeDelta;
    switch (state) {
    case STATE_APPEAR:
        OrbitPass();
        timer += dt;
        // OrbitPass may have just set OFF; without the state test this line would turn an empty
        // weapon back to ORBIT.
        if (state == STATE_APPEAR && timer >= APPEAR_TIME) {
            state = STATE_ORBIT;
        }
        break;
    case STATE_ORBIT:
        OrbitPass();
        break;
    case STATE_ATTACK:
        UpdateAttack();
        break;
    case STATE_RETURN:
        UpdateReturn();
        break;
    case STATE_DISAPPEAR:
        disappearTimer = fmaxf(0.0f, disappearTimer - dt);
        if (disappearTimer <= 0.0f) {
            state = STATE_OFF;
        }
        break;
    default:
        break;
    }
    QEVector3 at = Centre();
    // Runs in every state, OFF included, so a change of bOrbitSound reaches the fader whichever
    // branch ran above.
    orbitSound.Update(GetDesc()->sndWeaponOrbit, true, bOrbitSound, pLocalToWorld ? this : nullptr, &at, 0, -1);
}

void OrbitingWeapon::Draw() {
    if (state == STATE_OFF || !pModel) {
        return;
    }
    for (int i = 0; i < DrillCount(); i++) {
        const Drill& d = drills[i];
        if (!d.IsAlive()) {
            continue;
        }
        // The model is shared by the drills, so its matrix has to be set right before each Draw
        // call.
        pModel->localToWorld.Scale3x3(&d.matrix, d.scale);
        pModel->Draw();
    }
}

void OrbitingWeapon::Message(QEMessage* message) {
    switch (message->id) {
    case MSG_FUNCTION_ON:
        // ON starts the weapon from OFF and fires it from ORBIT; in the other states it does
        // nothing, so drills still appearing or coming home cannot be launched.
        if (state == STATE_OFF) {
            disappearTimer = 0.0f;
            Reset();
            state = STATE_APPEAR;
            timer = 0.0f;
        } else if (state == STATE_ORBIT) {
            LaunchAttack();
        }
        break;
    case MSG_FUNCTION_OFF:
        if (state != STATE_OFF && state != STATE_DISAPPEAR) {
            state = STATE_DISAPPEAR;
        }
        bOrbitSound = false;
        break;
    default:
        break;
    }
    // The sound player and the base class see every message, including the two handled above.
    orbitSound.player.Message(message);
    QEProp::Message(message);
}
