// Props for the plane's weapon and damage tests: a sphere in the sky's
// collision that keeps every message it is sent and answers the questions
// a crash or a hit asks (171 harmless, a collect request taken, a hit that
// kills).
#pragma once

#include <vector>

#include "../PlaneWorld.h"
#include "engine/collision/QECollisionManager.h"
#include "game/flow/messages/GameMessages.h"
#include "game/props/base/PropMessages.h"

class SphereTarget : public QEProp {
public:
    void Place(QECollisionManager* manager, const QEVector3& at, float radius) {
        matrix.SetIdentity();
        matrix.SetTranslation(at);
        pLocalToWorld = &matrix;
        info.prop = this;
        manager->AddSphere(matrix.Translation3(), radius, 0.0f, QEVector(1.0f, 1.0f, 1.0f, 1.0f),
                           (QECollisionMode)7, &info, 0);
        manager->Update(); // a moving item joins the grid on the manager's update
    }
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == MSG_HIT_BY_PROJECTILE) {
            HitByProjectileMessage* hit = (HitByProjectileMessage*)m;
            teams.push_back(hit->trailing);
            fromPlayer.push_back(hit->bOwnedByHero != 0);
            hit->bFlag = bKilledByHit;
        } else if (m->id == MSG_COLLECT_REQUEST) {
            ((CollectRequestMsg*)m)->bFlag = bTakesCollect;
        } else if (m->id == 171) {
            ((TestFlagMsg*)m)->bFlag = bHarmless;
        }
    }
    int Count(int id) const {
        int n = 0;
        for (int i : ids) {
            n += i == id;
        }
        return n;
    }

    Matrix matrix;
    QECollisionInfo info;
    std::vector<int> ids;
    std::vector<int> teams;
    std::vector<bool> fromPlayer;
    bool bKilledByHit = false;
    bool bTakesCollect = false;
    bool bHarmless = false;
};

// The sky of PlaneWorld with the manager its targets join.
class PlaneTargetWorld : public PlaneWorld {
protected:
    // The ground's manager covers only the ground: the targets have one
    // of their own over the whole sky.
    QECollisionManager* Sky() {
        if (!targetSky) {
            targetSky = Manager(V3(-50000, -1000, -50000), V3(50000, 100000, 50000));
        }
        return targetSky;
    }
    SphereTarget* Target(const QEVector3& at, float radius = 100.0f) {
        targets.push_back(std::make_unique<SphereTarget>());
        targets.back()->Place(Sky(), at, radius);
        return targets.back().get();
    }
    void TearDown() override {
        PlaneWorld::TearDown();
        targets.clear();
    }
    std::vector<std::unique_ptr<SphereTarget>> targets;
    QECollisionManager* targetSky = nullptr;
};
