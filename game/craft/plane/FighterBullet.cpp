/*
 * Fires, moves and draws the bullets of one owner. Fire fills a pool slot with the values of that
 * moment; Update ages each bullet, moves it, casts a ray over the step and tells the prop it hit;
 * Draw shows what the pool still holds. A hit does not free the slot: it sets the bullet's life to
 * zero, and the next Update removes it. The receiver answers inside the hit message itself, and
 * that answer decides whether the owner is told of a kill.
 */
#include "game/craft/plane/FighterBullet.h"

#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/scene/QEProp.h"
#include "engine/render/QEPrimitive.h"
#include "game/craft/plane/FrameTimeSwap.h"
#include "game/flow/messages/GameMessages.h"
#include "game/hero/Hero.h"
#include "game/hero/Zu.h"
#include "game/props/base/PropMessages.h"

int FighterBullet::rayCount = 0;

namespace {

constexpr int kMsgKilledByBullet = 218;
constexpr float kTracerHalfWidth = 5.0f;

// -Z along dir, Y as near world up as dir allows, at position.
void AimMatrix(Matrix* m, const QEVector3& dir, const QEVector3& position) {
    // dir must be of unit length: Z takes it as it is and Y is built from Z.
    m->SetIdentity();
    const QEVector3 z = -dir;
    QEVector3 x = Cross(z, QEVector(0.0f, 1.0f, 0.0f)); // up x z
    if (x.Dot() < 1e-8f) {
        x = QEVector(1.0f, 0.0f, 0.0f); // straight up or down: any side will do
    }
    x = Normalise(x);
    const QEVector3 y = Cross(x, z); // z x x
    *m->XAxis3() = x;
    *m->YAxis3() = y;
    *m->ZAxis3() = z;
    m->SetTranslation(position);
}

void ShowHit(const QEVector3& at) {
    if (Hero* hero = Hero_Find(gb.pHero)) {
        ((Zu*)hero)->EmitHit(at);
    }
}

} // namespace

// The request points at the collector's live position, so the collector must outlive it. Callers
// test pLocalToWorld first.
void FighterBullet_InitCollectRequest(CollectRequestMsg* request, QEProp* collector, int type) {
    request->collectionType = type;
    request->pCollector = collector;
    request->pCollectorPos = collector->GetPosPtr();
    request->collectHeight = 100.0f;
    request->collectRadius = 400.0f;
    request->fieldStrength = 1.0f;
    request->broadcastRadius = 400.0f;
    request->count = 1;
}

void FighterBullet::Init(QEProp* newOwner, bool player, QEVector4 newColour) {
    bullets.Init("Bullets", POOL_SIZE);
    owner = newOwner;
    playerBullet = player;
    colour = newColour;
    life = kLife;
    // Init puts the team back to 0, so a plane's team has to be set after it.
    team = 0;
}

void FighterBullet::Deinit() {
    bullets.Deinit();
    owner = nullptr;
}

// direction must be of unit length: Update multiplies it by the speed, and a vector of length 2
// would fly twice as far as travelled counts. Colour and life are copied, so changing the pool's
// values leaves bullets in the air alone.
bool FighterBullet::Fire(QEVector3* position, QEVector3* direction, float speed) {
    Bullet* b = bullets.Take();
    if (!b) {
        return false;
    }
    AimMatrix(&b->matrix, *direction, *position);
    b->direction = QEVector(direction->x, direction->y, direction->z, 0.0f);
    b->colour = colour;
    b->speed = speed;
    b->life = life;
    b->length = 0.0f;
    b->travelled = 0.0f;
    return true;
}

void FighterBullet::Clear() { bullets.firstUsed = bullets.end; }

void FighterBullet::Update() {
    const FrameTimeSwap swap(playerBullet);
    const float dt = gUpdateTimeDelta;
    // A freed slot takes the first used bullet, which lies before it and has
    // already moved: walking up from the first used one moves each once.
    for (Bullet* b = bullets.firstUsed; b < bullets.end; b++) {
        b->life -= dt;
        if (b->life <= 0.0f) {
            bullets.Destroy(b);
            continue;
        }
        const QEVector3 from = *b->matrix.Translation3();
        const QEVector3 dir = QEVector(b->direction.x, b->direction.y, b->direction.z);
        const float step = b->speed * dt;
        const QEVector3 to = from + dir * step;
        b->matrix.SetTranslation(to);
        b->travelled += step;
        // Three steps long, but not longer than the way flown, so the tracer does not reach back
        // behind the muzzle. At 150 units a frame it measures 150, 300, then stays at 450.
        b->length = fminf(b->travelled, 3.0f * step);

        QECollisionResult hit;
        hit.Init();
        rayCount++;
        if (!QECollision_RayCollide(from, to, &hit, (QECollisionMode)7, 0x200)) {
            continue;
        }
        b->life = 0.0f;
        QEProp* prop = hit.GetProp();
        if (!prop) {
            continue;
        }
        // The shooter's team goes with the hit: the receiver tells friendly
        // fire apart, the bullet does not.
        HitByProjectileMessage m;
        m.pProjectile = owner;
        m.pResult = &hit;
        m.bOwnedByHero = playerBullet;
        // Cleared first because the receiver sets it when this hit kills, as
        // FighterPlane::HitByProjectile does. The test after the call then credits the owner.
        m.bFlag = 0;
        m.value = 1.0f;
        m.trailing = team;
        prop->Message(&m);
        ShowHit(hit.pos);
        if (m.bFlag && owner) {
            owner->SimpleMessage(kMsgKilledByBullet);
        }
        if (owner && playerBullet && owner->pLocalToWorld) {
            CollectRequestMsg request;
            FighterBullet_InitCollectRequest(&request, owner, 0);
            prop->Message(&request);
        }
    }
}

void FighterBullet::Draw() {
    if (bullets.Count() == 0) {
        return;
    }
    static const float kOff[4][2] = {{0.0f, 1.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f}};
    for (const Bullet* b = bullets.firstUsed; b < bullets.end; b++) {
        // The tracer lies behind the bullet, along +Z of its matrix.
        QESetMatrix(b->matrix);
        QEPrimitive(QEPRIM_TRIANGLES | QEPRIM_UNLIT | QEPRIM_NO_MATERIAL, 0);
        QEBegin(12);
        // Each of the four triangles runs from the bullet to the tail, with its middle corner 5
        // units off the axis at a tenth of the length. The tail has half the colour and zero
        // alpha.
        const QEVector4 tail = QEVector(0.5f * b->colour.x, 0.5f * b->colour.y, 0.5f * b->colour.z, 0.0f);
        for (const auto& o : kOff) {
            QESetColor(b->colour);
            QESetPosition(0.0f, 0.0f, 0.0f);
            QESetColor(b->colour);
            QESetPosition(o[0] * kTracerHalfWidth, o[1] * kTracerHalfWidth, 0.1f * b->length);
            QESetColor(tail);
            QESetPosition(0.0f, 0.0f, b->length);
        }
        QEEnd();
        QEEndPrimitive();
    }
}
