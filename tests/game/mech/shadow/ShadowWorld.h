// The shadow mech in the mech's test room: a boarded mech in Idle with a
// camera that keeps its overlay messages, pools of bolts and grenades
// made as the creation rows make them, and marks that record the punches
// they are sent (and may block them).
#pragma once

#include <algorithm>
#include <new>

#include "engine/collision/QECollisionManager.h"
#include "game/camera/PXCamera.h"
#include "game/mech/RadizuWorld.h"
#include "game/mech/shadow/ShadowRadizu.h"
#include "game/mech/shadow/ShadowRadizuProjectiles.h"
#include "game/props/base/PropEffects.h"

namespace {

// Builds the room in which the shadow mech's tests run. SetUp fixes the frame time, prepares the
// lists and the camera and installs an explosion hook; Riding then makes a mech, Arm gives it its
// pools and MarkAt places targets in the collision world. Marks, camera and hook only record what
// reaches them, and a test reads those records after stepping the mech. TearDown detaches the
// pools from the mechs before it frees the projectiles and then their descriptors.
typedef PXPropExCreationRow<ShadowRadizuDescriptor, ShadowRadizu> ShadowRow;

// The values are copied out of the message, so they can still be checked after the sender's
// message is gone.
struct Punch {
    int type;
    float radius;
    bool bFullCharge;
    QEProp* pSender;
};

// Records every punch; blocks them when told to.
class Mark : public QEProp {
public:
    void Message(QEMessage* msg) override {
        if (msg->id == MSG_RADIZU_PUNCH) {
            RadizuPunchMsg* p = (RadizuPunchMsg*)msg;
            punches.push_back({p->GetType(), p->radius, p->bFullCharge != 0, p->pPuncher});
            // The answer goes back in the message itself: the sender reads the flag after the
            // call, and a blocked bolt turns round instead of hiding.
            if (bBlocks) {
                p->bBlocked = 1;
            }
        }
        ids.push_back(msg->id);
    }
    bool bBlocks = false;
    std::vector<Punch> punches;
    std::vector<int> ids;
};

// Keeps the overlay-state and view messages of the weapons.
class OverlayCamera : public PXCamera {
public:
    void Message(QEMessage* msg) override {
        // Any other id is dropped, so Sent() is false for an id missing from this list even if it
        // was sent. A test for a new message has to add its id here.
        const int weaponIds[] = {1069, 1075, 1076, 1094, 1095, 1112, 1113, 1114};
        for (int id : weaponIds) {
            if (msg->id == id) {
                ids.push_back(id);
            }
        }
    }
    std::vector<int> ids;
};

// The explosion hook captures nothing and so cannot know the fixture; it reaches the running
// test's vector through this pointer, which is set from SetUp to TearDown.
std::vector<ExplosionInit>* gShadowExplosions = nullptr;

class ShadowWorld : public RadizuWorld {
protected:
    // Tests compute their expected values from the same step that SetUp gives to the game's clock.
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        RadizuWorld::SetUp();
        gb.enemyList.Init("EnemyList", 50);
        gb.propList.Init("PropList", 100);
        camMatrix.SetIdentity();
        camera.pLocalToWorld = &camMatrix;
        gUpdateTimeDelta = gb.savedFrameTime = kDt;
        gShadowExplosions = &explosions;
        // Saved before the table is cleared, so that TearDown can put the real services back.
        savedEffects = gPropEffectServices;
        gPropEffectServices = {};
        gPropEffectServices.SpawnExplosion = [](QEPropDescriptor*, const ExplosionInit& e) {
            gShadowExplosions->push_back(e);
        };
        gb.pExplosionDesc = &explosionType;
    }
    void TearDown() override {
        // The pools go first: the mechs must not reach into them after.
        for (Radizu* m : mechs) {
            // The cast relies on every mech in the list having been made by Riding.
            ShadowRadizu* s = (ShadowRadizu*)m;
            for (int i = 0; i < ShadowRadizu::POOL; i++) {
                s->lasers[i] = nullptr;
                s->grenades[i] = nullptr;
            }
        }
        // Shot() constructs these in raw memory, so the destructor and the release are separate
        // steps.
        for (Projectile* p : shots) {
            p->Deinit();
            p->~Projectile();
            ::operator delete((void*)p);
        }
        // After the projectiles, because each of them holds a pointer to its descriptor.
        for (ProjectileDescriptor* d : shotTypes) {
            d->Deinit();
            delete d;
        }
        gb.enemyList.Deinit();
        gb.propList.Deinit();
        gPropEffectServices = savedEffects;
        gb.pExplosionDesc = nullptr;
        gShadowExplosions = nullptr;
        RadizuWorld::TearDown();
    }
    // A boarded shadow mech in Idle, facing -Z, on the ground.
    ShadowRadizu* Riding(const std::string& lines = "", const std::string& placement = "pos = 0 100 -200\n") {
        // The ini is kept in the fixture, so it lives on after this call.
        inis.push_back(std::make_unique<CompiledIni>());
        RadizuDescriptor* d =
            (RadizuDescriptor*)CharacterType_Load(inis.back().get(), ShadowRow::CreateDescriptor, "[smech]\n" + lines);
        types.push_back(d);
        ShadowRadizu* m = (ShadowRadizu*)ShadowRow::CreateProp(d);
        CharacterPlacement_Load(m, d, placement);
        m->pOwnInput = &pad;
        m->pOwnCamera = &camera;
        mechs.push_back(m);
        m->flags |= PROPFLAG_UPDATING | PROPFLAG_ENABLED;
        m->bBoarded = true;
        m->SetState(Radizu::STATE_IDLE, true);
        Ground(m, true);
        // Entering Idle may already have sent camera messages; clearing them lets a test see only
        // its own.
        camera.ids.clear();
        return m;
    }
    // A floor count of 0 or 1 stands in for real contact, so no ground geometry is needed.
    static void Ground(ShadowRadizu* m, bool on) { m->collision.floor.count = on ? 1 : 0; }
    template <class P, class D>
    P* Shot(QEPropDescriptor* (*create)(), const std::string& lines = "") {
        inis.push_back(std::make_unique<CompiledIni>());
        inis.back()->Load("[shot]\n" + lines);
        D* d = (D*)create();
        // The type goes through its loading steps in order, with the section parsed before
        // LoadDone and Resolve work on the result.
        d->Init();
        d->ParseGMSection(&inis.back()->ini, inis.back()->ini.GetFirstLine());
        d->CreateGeometry();
        d->LoadDone();
        d->Resolve();
        shotTypes.push_back(d);
        // The property set may ask for more room than the class itself takes, so the larger of the
        // two sizes is allocated.
        const size_t size = d->propertySet.instanceSize > (s32)sizeof(P) ? (size_t)d->propertySet.instanceSize
                                                                          : sizeof(P);
        P* p = new (::operator new(size, __FILE__, __LINE__)) P();
        p->pDescriptor = d;
        p->Init();
        p->CreateGeometry();
        p->LoadDone();
        p->Resolve();
        p->Reset();
        shots.push_back(p);
        return p;
    }
    // Both pools filled and owned by the mech.
    void Arm(ShadowRadizu* m) {
        for (int i = 0; i < ShadowRadizu::POOL; i++) {
            m->lasers[i] = Shot<ShadowRadizuLaser, ShadowRadizuLaserDescriptor>(ShadowRadizuLaserDescriptor_Create);
            m->grenades[i] = Shot<ShadowRadizuGravGrenade, ShadowRadizuGravGrenadeDescriptor>(
                ShadowRadizuGravGrenadeDescriptor_Create);
            // Without an owner the projectile would have no mech to report to.
            m->lasers[i]->owner = m;
            m->grenades[i]->owner = m;
        }
    }
    // A mark with a collision sphere of that radius and surface flags.
    Mark* MarkAt(const QEVector3& at, float radius = 20.0f, u32 surface = 0) {
        // Held by unique_ptr, so the returned pointer stays valid when later marks make the vector
        // grow.
        marks.push_back(std::make_unique<Mark>());
        Mark* t = marks.back().get();
        descriptors.push_back(std::make_unique<QEPropDescriptor>());
        descriptors.back()->Init();
        t->pDescriptor = descriptors.back().get();
        t->Init();
        matrices.push_back(std::make_unique<Matrix>());
        matrices.back()->SetIdentity();
        matrices.back()->SetTranslation(at);
        t->pLocalToWorld = matrices.back().get();
        infos.push_back(std::make_unique<QECollisionInfo>());
        // Links a hit on the sphere back to the mark, which is how punches find it.
        infos.back()->prop = t;
        QECollision_GetManager(0)->AddSphere(matrices.back()->Translation3(), radius, 0.0f, QEVector(1, 1, 1, 1),
                                             QECOLLISION_MODE_DYNAMIC, infos.back().get(), surface);
        return t;
    }
    void Trigger(float value) {
        // The old value moves to the previous frame's slot: 0 then 1 is a press, 1 then 1 a hold,
        // 1 then 0 a release.
        pad.prevControls[ZU_THROW] = pad.controls[ZU_THROW];
        pad.controls[ZU_THROW] = value;
    }
    bool Sent(int id) const { return std::find(camera.ids.begin(), camera.ids.end(), id) != camera.ids.end(); }

    Matrix camMatrix;
    OverlayCamera camera;
    QEPropDescriptor explosionType = {};
    PropEffectServices savedEffects = {};
    std::vector<ExplosionInit> explosions;
    std::vector<std::unique_ptr<Mark>> marks;
    std::vector<Projectile*> shots;
    std::vector<ProjectileDescriptor*> shotTypes;
};

} // namespace
