// The walking mech until its area lands: a mech that is never placed, only
// made by tests to ride (queries only: where it is, how big, whether it is
// in the air or invincible, the messages it gets). It fills the hero's mech
// record. Main thread only.
#pragma once

#include <vector>

#include "engine/collision/QECollision.h"
#include "engine/core/QEMatrix.h"
#include "engine/core/QEProp.h"

class Radizu : public QEProp {
public:
    Radizu();
    // Records the id, as a mech healed (64, 65) would answer.
    void Message(QEMessage* message) override { ids.push_back(message->id); }

    QEVector3 GetCollideCentre() const { return centre; }
    float GetCollideRadius() const { return radius; }
    // The squared distance from the centre to c is below (r + radius)
    // squared.
    bool CollidingWithSphere(const QEVector3& c, float r) const;

    Matrix matrix;
    QEVector3 centre = {0.0f, 0.0f, 0.0f, 0.0f};
    float radius = 150.0f;
    bool bInAir = false;
    bool bInvincible = false;
    QECollisionInfo info;
    std::vector<int> ids;
};

void StandInMech_Install();
