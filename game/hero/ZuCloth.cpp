// The hero's cloth collision: nine sweep spheres of the cloth system keep
// the cloth off the head (sphere 0, at the cloth reference point "Head")
// and off the hero's own boomerangs (1 to 8). The spheres are the ones the
// cloth system gave this hero, released as such, so a second hero's are
// its own.
#include "engine/collision/QECloth.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/render/model/Model.h"
#include "game/hero/Zu.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangWeapon.h"

namespace {

const float kRangSphereRadius = 40.0f;
const unsigned short kHeroClothGroup = 1;
// Sphere 0 belongs to the head, so boomerang i uses sphere i + 1 throughout.
const int kNumRangSpheres = Zu::NUM_CLOTH_SPHERES - 1;

void Place(int sphere, const QEVector3& centre, float radius) {
    // A negative sphere is one the cloth system could not give; it is skipped here and in
    // SetActive, so callers need not check.
    if (sphere < 0) {
        return;
    }
    QEVector4 at = QEVector(centre.x, centre.y, centre.z, radius);
    QECloth::ResetCollisionSweepSphere(sphere, &at);
}

void SetActive(int sphere, bool bActive) {
    if (sphere >= 0) {
        QECloth::SetSweepSphereActive(sphere, bActive);
    }
}

} // namespace

// Fills out with the left hand's boomerangs, then the right's, passing over empty slots and
// boomerangs without a matrix. With two on the left and three on the right they take spheres 1 to
// 5. The list closes its gaps, so a boomerang's sphere can change from one call to the next.
int Zu::GatherOwnRangs(Boomerang** out, int max) {
    int n = 0;
    for (int side = 0; side < RANG_NUM_SIDES && n < max; side++) {
        BoomerangWeapon* w = rangManager.GetCurrentWeapon(side);
        for (int i = 0; w && i < BoomerangWeapon::MAX_RANGS && n < max; i++) {
            Boomerang* b = w->GetRang(i);
            if (b && b->pLocalToWorld) {
                out[n++] = b;
            }
        }
    }
    return n;
}

void Zu::InitClothCollision() {
    // A second call would overwrite the spheres held and leave them unreleased.
    if (bClothCollisionInit) {
        return;
    }
    for (s32& sphere : clothSphere) {
        sphere = QECloth::AllocateSweepSphere();
        if (sphere >= 0) {
            QECloth::SweepSphereIgnoreGroup(sphere, kHeroClothGroup);
        }
    }
    bClothCollisionInit = 1;
}

void Zu::DeinitClothCollision() {
    if (!bClothCollisionInit) {
        return;
    }
    for (s32& sphere : clothSphere) {
        if (sphere >= 0) {
            QECloth::ReleaseSweepSphere(sphere);
        }
        // Cleared so that a released sphere, which may go to another hero, is not touched again
        // from here.
        sphere = -1;
    }
    bClothCollisionInit = 0;
}

// Sets the head sphere down with its radius and switches it on. UpdateClothCollision afterwards
// only moves it and passes no radius, so this has to come first.
void Zu::ResetClothCollision() {
    if (!bClothCollisionInit) {
        return;
    }
    if (pModel && clothRefPointIndex >= 0) {
        Place(clothSphere[0], pModel->GetRefPointWorldPosition(clothRefPointIndex),
              pModel->GetRefPointRadius(clothRefPointIndex));
        SetActive(clothSphere[0], true);
    }
    EnableRangCollision();
}

void Zu::EnableClothCollision(bool on) {
    if (!bClothCollisionInit) {
        return;
    }
    if (on) {
        ResetClothCollision();
        return;
    }
    for (s32 sphere : clothSphere) {
        // The head sphere is parked with the boomerangs' radius too; ResetClothCollision gives it
        // its own again.
        Place(sphere, QEVector(0.0f, 0.0f, 0.0f), kRangSphereRadius);
        SetActive(sphere, false);
    }
}

// Sets all the boomerang spheres, including the unused ones, which are parked at the origin and
// switched off. The per-frame update leaves those alone.
void Zu::EnableRangCollision() {
    if (!bClothCollisionInit) {
        return;
    }
    Boomerang* rangs[kNumRangSpheres];
    const int n = GatherOwnRangs(rangs, kNumRangSpheres);
    for (int i = 0; i < kNumRangSpheres; i++) {
        const int sphere = clothSphere[i + 1];
        if (i < n) {
            Place(sphere, rangs[i]->GetPos(), kRangSphereRadius);
            const int state = rangs[i]->GetState();
            SetActive(sphere, state == Boomerang::STATE_LOADED || state == Boomerang::STATE_FIRED);
        } else {
            Place(sphere, QEVector(0.0f, 0.0f, 0.0f), kRangSphereRadius);
            SetActive(sphere, false);
        }
    }
}

void Zu::UpdateClothCollision() {
    if (!bClothCollisionInit) {
        return;
    }
    if (pModel && clothRefPointIndex >= 0 && clothSphere[0] >= 0) {
        QECloth::MoveCollisionSweepSphere(clothSphere[0], pModel->GetRefPointWorldPosition(clothRefPointIndex));
    }
    // The spheres past the chain keep their last settings.
    Boomerang* rangs[kNumRangSpheres];
    const int n = GatherOwnRangs(rangs, kNumRangSpheres);
    for (int i = 0; i < n; i++) {
        const int sphere = clothSphere[i + 1];
        const int state = rangs[i]->GetState();
        if (sphere < 0) {
            continue;
        }
        // In these two states the sphere is set down anew each frame. In the others it is moved on
        // from its last place, so its path between frames can count.
        if (state == Boomerang::STATE_UNLOADED || state == Boomerang::STATE_LOADED) {
            Place(sphere, rangs[i]->GetPos(), kRangSphereRadius);
        } else {
            QECloth::MoveCollisionSweepSphere(sphere, rangs[i]->GetPos());
        }
        // Wider than the test in EnableRangCollision: every state but unloaded keeps the sphere
        // active here.
        SetActive(sphere, state != Boomerang::STATE_UNLOADED);
    }
}

// The hero's matrix must already hold the new rotation, and oldMatrix the old rotation and place.
void Zu::TeleportCloth(const QEVector3& offset, Matrix* oldMatrix) {
    if (!pModel || !oldMatrix || !pLocalToWorld) {
        return;
    }
    // T = translate(-o) R translate(o) translate(offset): the cloth turns
    // with the hero about its old place and moves with it.
    Matrix inverse;
    inverse.InverseSimple(oldMatrix);
    Matrix t;
    t.SetIdentity();
    t.Multiply3x3(pLocalToWorld, &inverse);
    const QEVector3 o = *oldMatrix->Translation3();
    // Without a turn the two o terms cancel and only the offset is left. With a half turn about Y
    // at o = (100, 0, 0) and no offset the translation is (200, 0, 0), which takes a cloth point
    // at x = 110 to 90, on the other side of the hero.
    t.SetTranslation(ApplyRotMatrix(-o, &t) + o + offset);
    for (int i = 0; i < pModel->GetNmbrOfClothObjects(); i++) {
        if (QECloth* cloth = pModel->GetClothObject(i)) {
            cloth->Teleport(t);
        }
    }
}
