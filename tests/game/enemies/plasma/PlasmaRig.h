// A field for the plasma-area tests: the breakables' floor (y = 0 over x
// and z in -1000..1000, a wall facing -X at x = 500 up to 300, a pit with
// no ground west of -1000), a hero with a collision sphere, an attackable
// flag and a camera of the camera area aimed by the test, explosions and
// ground particles logged, props that keep what they are sent, and the
// prop types made from ini text as a chunk makes them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/collision/QECollisionManager.h"
#include "game/actors/HurtMessage.h"
#include "game/camera/PXCamera.h"
#include "game/flow/services/GameServices.h"
#include "game/props/BreakableWorld.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"

// A camera of the camera area placed by its source and target (its own
// UpdateLTW builds the matrix).
class KnownCamera : public PXCamera {
public:
    KnownCamera() {
        pSource = &source;
        pTarget = &target;
        pLocalToWorld = &cameraMatrix;
    }
    ~KnownCamera() override { pSource = pTarget = nullptr; }
    void Look(const QEVector3& from, const QEVector3& to) {
        source.pos = from;
        SetTarget(to);
    }
    PXCameraPoint source, target;
};

class PlasmaHero : public HeroDouble {
public:
    void Message(QEMessage* m) override {
        if (m->id == HurtMessage::ID) {
            hurts.push_back(*static_cast<HurtMessage*>(m));
        }
    }
    bool IsInvincible() override { return bInvincible; }
    bool IsAttackable() override { return bAttackable; }
    float GetCollideRadius() override { return 30.0f; }
    QEVector3 GetCollideCentre() override { return GetPos(); }
    QEProp* GetCamera() override { return pCamera; }
    void Place(const QEVector3& at) { matrix.SetTranslation(at); }

    bool bInvincible = false;
    bool bAttackable = true;
    QEProp* pCamera = nullptr;
    std::vector<HurtMessage> hurts;
};

// A prop that keeps the ids it is sent, and the hit and hurt records.
class Recorder : public QEProp {
public:
    Recorder() {
        pDescriptor = nullptr;
        pModel = nullptr;
        flags = 0;
        id = 0;
        chunkIndex = -1;
        groupMask = 1;
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == MSG_HIT_BY_PROJECTILE) {
            hits.push_back(*static_cast<HitByProjectileMessage*>(m));
        } else if (m->id == HurtMessage::ID) {
            hurts.push_back(*static_cast<HurtMessage*>(m));
        }
    }
    std::vector<int> ids;
    std::vector<HitByProjectileMessage> hits;
    std::vector<HurtMessage> hurts;
    Matrix matrix;
};

struct PlasmaEffects {
    std::vector<ExplosionInit> explosions;
    int dustPuffs = 0;
};
inline PlasmaEffects* gPlasmaEffects = nullptr;

class PlasmaRig : public BreakableWorld {
protected:
    void SetUp() override {
        BreakableWorld::SetUp();
        gb.SetHero(&hero);
        gPlasmaEffects = &effects;
        gb.pExplosionDesc = &explosionType;
        gb.pFootParticles = &footParticles;
        gPropEffectServices.SpawnExplosion = [](QEPropDescriptor*, const ExplosionInit& init) {
            gPlasmaEffects->explosions.push_back(init);
        };
        gPropEffectServices.EmitGroundParticles = [](QEProp*, int, float, const QEVector3&, const QEVector3&,
                                                     const QEVector4&, u32) { gPlasmaEffects->dustPuffs++; };
        props = Manager(QEVector(-3000.0f, -3000.0f, -3000.0f), QEVector(3000.0f, 3000.0f, 3000.0f));
    }
    void TearDown() override {
        maker.Clear();
        gHeroServices = HeroServices{};
        gPlasmaEffects = nullptr;
        BreakableWorld::TearDown();
    }
    // A recorder owning a static collision sphere of that radius at pos.
    Recorder* Target(const QEVector3& pos, float radius) {
        targets.push_back(std::make_unique<Recorder>());
        Recorder* r = targets.back().get();
        r->matrix.SetTranslation(pos);
        infos.push_back(std::make_unique<QECollisionInfo>());
        infos.back()->prop = r;
        props->AddSphere(r->GetPosPtr(), radius, 0.0f, QEVector(1.0f, 1.0f, 1.0f, 1.0f), QECOLLISION_MODE_STATIC,
                         infos.back().get(), 0);
        return r;
    }
    template <class P> static void Frames(P* p, int n) {
        for (int i = 0; i < n; i++) {
            gb.gameTime += gUpdateTimeDelta;
            p->Update();
        }
    }

    PlasmaHero hero;
    PlasmaEffects effects;
    QEPropDescriptor explosionType = {};
    QEProp footParticles;
    QECollisionManager* props = nullptr;
    std::vector<std::unique_ptr<Recorder>> targets;
    std::vector<std::unique_ptr<QECollisionInfo>> infos;
};
