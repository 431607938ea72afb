#include "game/demo/DemoBreakable.h"

#include "engine/collision/QECollision.h"
#include "engine/collision/QECollisionModel.h"
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "framework/PXDropShadow.h"
#include "framework/physics/PXRigidBody.h"
#include "framework/physics/PXShatter.h"
#include "game/effects/impacts/Explosion.h"
#include "platform/os.h"

namespace {

const QEVector3 kCratePlace = {-3100.0f, 0.0f, -650.0f, 0.0f};
const float kBreakEvery = 4.0f; // seconds from one break to the next
const float kLife = 2.5f;       // the pieces fly this long, then it is whole
const int kExplosionSound = 49;
const float kExplosionScale = 0.7f;
const float kFirstBreak = 1.5f; // seconds from placing the crate to its first break

Model* gpCrate = nullptr;
PXShatter* gpShatter = nullptr;
float gClock = 0.0f;
int gBreaks = 0;
PXDropShadowDescriptor* gpShadowDesc = nullptr;
PXDropShadow* gpShadow = nullptr;

void PlaceCrate() {
    QECollisionResult ground;
    const QEVector3 probe = {kCratePlace.x, 5000.0f, kCratePlace.z, 0.0f};
    if (!QECollision_GetGroundPoint(probe, 10000.0f, &ground, 0, 0, nullptr, QECOLLISION_MODE_GROUND)) {
        return; // the meadow is not loaded yet
    }
    gpCrate = Model::Create("ShatterCrate");
    if (!gpCrate) {
        OSReport("demo breakable: ShatterCrate not loaded\n");
        return;
    }
    gpCrate->SetPosition(QEVector(kCratePlace.x, ground.pos.y - 5.0f, kCratePlace.z));
    gpShatter = PXShatter_Add(gpCrate, 2500.0f, 0.35f, kLife, 0.2f);
    gClock = kBreakEvery - kFirstBreak;
}

// The dropped box: a crate of 100 units (the unit crate model drawn x 100),
// let go 500 units above the meadow turned on an edge and spinning, under
// the game's gravity (the body's default); dropped again every 8 s.
const QEVector3 kBoxPlace = {-2850.0f, 0.0f, -450.0f, 0.0f};
const float kBoxHalf = 50.0f;
const float kDropEvery = 8.0f;
Model* gpBox = nullptr;
PXRigidBody gBox;
float gBoxClock = 0.0f;
bool gbBoxDropped = false;

// The ground straight below p, its normal of unit length.
bool GroundBelow(const QEVector3& p, float depth, QECollisionResult* ground) {
    return QECollision_GetGroundPoint(p, depth, ground, 0, QECOLLISION_GROUND_OPTION_NORMAL, nullptr,
                                      QECOLLISION_MODE_GROUND);
}

void DropBox() {
    QECollisionResult ground;
    if (!GroundBelow(QEVector(kBoxPlace.x, 5000.0f, kBoxPlace.z), 10000.0f, &ground)) {
        return; // the meadow is not loaded yet
    }
    gBox.Init(kBoxHalf);
    gBox.pos = QEVector(kBoxPlace.x, ground.pos.y + 500.0f, kBoxPlace.z);
    QuatRotation tilt, turn;
    tilt.ConvertVector(QEVector(0.45f, 0.0f, 0.3f));
    turn.ConvertVector(QEVector(0.0f, 0.7f, 0.0f));
    gBox.rotation.Multiply(&turn, &tilt);
    gBox.angVel = QEVector(0.0f, 1.5f, 0.0f);
    gBoxClock = 0.0f;
    gbBoxDropped = true;
}

// One frame of the box: integrate, then hand Collide the corners that
// reach into the ground straight below them.
void UpdateBox() {
    if (!gbBoxDropped || gBoxClock >= kDropEvery) {
        DropBox();
        return;
    }
    const float dt = gUpdateTimeDelta;
    if (dt <= 0.0f) {
        return;
    }
    gBoxClock += dt;
    gBox.Update(dt);
    Matrix m;
    gBox.GetMatrix(&m);
    PXRigidBody::CollisionPoint points[8];
    int n = 0;
    for (int i = 0; i < 8; i++) {
        const float sx = (i & 1) ? kBoxHalf : -kBoxHalf;
        const float sy = (i & 2) ? kBoxHalf : -kBoxHalf;
        const float sz = (i & 4) ? kBoxHalf : -kBoxHalf;
        const QEVector3 corner = *m.Translation3() + *m.XAxis3() * sx + *m.YAxis3() * sy + *m.ZAxis3() * sz;
        QECollisionResult ground;
        if (!GroundBelow(corner + QEVector(0.0f, 100.0f, 0.0f), 200.0f, &ground)) {
            continue;
        }
        const QEVector3 normal = ground.normal;
        const float depth = (ground.pos - corner).Dot(normal);
        if (depth < 0.0f) {
            continue; // still above the ground
        }
        points[n] = PXRigidBody::CollisionPoint();
        points[n].point = corner;
        points[n].normal = normal;
        points[n].depth = depth;
        n++;
    }
    gBox.Collide(points, n, nullptr, 0);
}

} // namespace

void DemoBreakable_Start() {
    gBreaks = 0;
    gpShadowDesc = QE_NEW PXDropShadowDescriptor;
    gpShadowDesc->name = nullptr;
    gpShadowDesc->Init();
    gpShadowDesc->shadowColour = QEVector(0.05f, 0.05f, 0.1f, 0.75f);
    gpShadowDesc->pMaterial = Material::Create("demo_blob");
    gpShadow = QE_NEW PXDropShadow;
    gpShadow->pDescriptor = gpShadowDesc;
    gpShadow->Init();
    gpShadow->LoadDone();
}

void DemoBreakable_Update() {
    if (!gpBox) {
        gpBox = Model::Create("DemoCrate");
    }
    if (gpBox) {
        UpdateBox();
    }
    if (!gpCrate) {
        PlaceCrate();
        return;
    }
    gClock += gUpdateTimeDelta;
    if (gpShatter && gClock >= kBreakEvery) {
        gClock -= kBreakEvery;
        QEVector3 up = QEVector(0.0f, 600.0f, 0.0f);
        gpShatter->Explode(&up, 5.0f, 400.0f, false, 0);
        if (gpShatter->IsActive()) {
            gBreaks++;
            // It bursts: the level's explosion (flash, clouds, tendrils,
            // ring, bang and a camera shake) where it stood.
            Explosion_SpawnAt(*gpCrate->GetLocalToWorld()->Translation3() + QEVector(0.0f, 50.0f, 0.0f), nullptr,
                              kExplosionSound, kExplosionScale);
        }
    }
}

void DemoBreakable_Stop() {
    // The records go with PXShatter_Deinit; unhook this one from its model
    // first, while the model is still there.
    if (gpShatter) {
        PXShatter_Remove(gpShatter);
        gpShatter = nullptr;
    }
    if (gpCrate) {
        gpCrate->Destroy();
        gpCrate = nullptr;
    }
    if (gpBox) {
        gpBox->Destroy();
        gpBox = nullptr;
    }
    gbBoxDropped = false;
    if (gpShadow) {
        gpShadow->Deinit();
        delete gpShadow;
        gpShadow = nullptr;
    }
    if (gpShadowDesc) {
        if (gpShadowDesc->pMaterial) {
            gpShadowDesc->pMaterial->Destroy();
            gpShadowDesc->pMaterial = nullptr;
        }
        gpShadowDesc->Deinit();
        delete gpShadowDesc;
        gpShadowDesc = nullptr;
    }
}

void DemoBreakable_Draw() {
    if (gpCrate && !(gpShatter && gpShatter->IsActive())) {
        gpCrate->Draw();
    }
    if (gpBox && gbBoxDropped) {
        // The model is a unit cube: its axes carry the box's size.
        Matrix* m = gpBox->GetLocalToWorld();
        gBox.GetMatrix(m);
        const float size = 2.0f * kBoxHalf;
        *m->XAxis3() = *m->XAxis3() * size;
        *m->YAxis3() = *m->YAxis3() * size;
        *m->ZAxis3() = *m->ZAxis3() * size;
        gpBox->SetLocalToWorldDirty();
        gpBox->Draw();
    }
}

void DemoBreakable_BallShadow(const QEVector3& base, float groundY) {
    if (!gpShadow) {
        return;
    }
    // The quad lies a unit above the point it is given: just over the
    // ground. It shrinks and fades as the ball rises (up to 230 units).
    const float height = base.y - groundY;
    float f = 1.0f - height * 0.0035f;
    f = f < 0.2f ? 0.2f : (f > 1.0f ? 1.0f : f);
    QECollisionResult flat;
    flat.Init();
    flat.normal = QEVector(0.0f, 1.0f, 0.0f);
    gpShadow->Draw(QEVector(base.x, groundY - 1.0f + 3.0f, base.z), 110.0f * f, f, &flat);
}

int DemoBreakable_GetBreakCount() { return gBreaks; }

const PXRigidBody* DemoBreakable_GetBox(float* sinceDrop) {
    if (sinceDrop) {
        *sinceDrop = gBoxClock;
    }
    return gbBoxDropped ? &gBox : nullptr;
}
