// Fuzzes the turrets and hazards: every section of any ini (text when the
// first byte is '#', else a compiled image) is read as the type of the gun
// turret, the shield turret, the meteor, the laser trap and the lava trap,
// and the section's sub-lines as their placements (eighteen laser traps
// packed within reach, more than the type runs). Everything is updated on
// the level clock with a hero double standing among them, sent the hits,
// switches and queries of its protocol and taken down: no matrix, aim or
// end point may hold a NaN, and a turret's volley is never negative.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzPropSections.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/PXPropEx.h"
#include "framework/physics/PXShatter.h"
#include "framework/physics/PXShatter2.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/PropMessages.h"
#include "game/traversal/turrets/LaserTrap.h"
#include "game/traversal/turrets/LavaTrap.h"
#include "game/traversal/turrets/Meteor.h"
#include "game/traversal/turrets/ShieldTurret.h"
#include "game/traversal/turrets/TurretProp.h"

namespace {

// Aborts outright instead of using assert, so a failed check still stops the run in a build with
// NDEBUG, and the fuzzer keeps the input as a crash.
void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

// Only NaN fails here; an infinite component passes.
void CheckVector(const QEVector3& v) { Check(!std::isnan(v.x) && !std::isnan(v.y) && !std::isnan(v.z)); }

// A null matrix passes, since a prop may have no pLocalToWorld.
void CheckMatrix(const Matrix* m) {
    if (m) {
        for (float v : m->m) {
            Check(!std::isnan(v));
        }
    }
}

class FuzzHero : public BaseHeroInterface {
public:
    FuzzHero() {
        prop.pDescriptor = nullptr;
        prop.QEProp::Init();
        matrix.SetIdentity();
        matrix.SetTranslation(QEVector(50.0f, 0.0f, -40.0f));
        // The prop points into this same object, so a copied FuzzHero would still refer to the
        // first one's matrix.
        prop.pLocalToWorld = &matrix;
    }
    QEProp* GetProp() override { return &prop; }
    void Message(QEMessage* m) override {
        // The id is tested before the cast, because every kind of message arrives here; a hurt
        // whose knock-back holds a NaN ends the run.
        if (m->id == HurtMessage::ID) {
            CheckVector(((HurtMessage*)m)->knockBack);
        }
    }
    void Enable() override {}
    void Disable() override {}
    PXInput* GetInput() override { return nullptr; }
    int GetHeroType() override { return 0; }
    bool IsInvincible() override { return false; }
    bool IsDieing() override { return false; }
    bool IsAttackable() override { return true; }
    float GetCollideRadius() override { return 30.0f; }
    QEVector3 GetCollideCentre() override { return GetPos(); }
    QEProp prop;
    Matrix matrix;
};

template <class D, class P> struct Built {
    D* type = nullptr;
    std::vector<P*> props;
};

// The type from the section, n placements from its sub-lines, each moved
// along x by spacing; loaded, resolved and reset.
template <class D, class P> Built<D, P> Build(QEIni* ini, QEIniLine* section, int n, float spacing) {
    typedef PXPropExCreationRow<D, P> Row;
    Built<D, P> b;
    // The type must be fully read before the first CreateProp, which takes it as its argument.
    b.type = (D*)Row::CreateDescriptor();
    b.type->Init();
    b.type->ParseGMSection(ini, section);
    b.type->CreateGeometry();
    b.type->LoadDone();
    for (int i = 0; i < n; i++) {
        P* p = (P*)Row::CreateProp(b.type);
        p->pDescriptor = b.type;
        p->Init();
        // Every placement reads the same sub-lines, so without the shift by spacing below they
        // would all load at the same spot.
        for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->CreateGeometry();
        p->LoadDone();
        // Each instance goes in at the head, so the type's list runs in the reverse order of
        // props.
        p->pNextInstance = b.type->pFirstInstance;
        b.type->pFirstInstance = p;
        if (p->pLocalToWorld) {
            // Element 12 is the x translation: with a spacing of 30, placement 0 stays put and
            // placement 17 moves by 510.
            p->pLocalToWorld->m[12] += spacing * (float)i;
        }
        b.props.push_back(p);
    }
    // Resolving waits until all placements are linked, and resetting until all are resolved, so
    // neither step meets a half-built sibling.
    for (P* p : b.props) {
        p->Resolve();
    }
    for (P* p : b.props) {
        p->Reset();
    }
    return b;
}

// Instances go before their type, because each still points at it through pDescriptor during
// Deinit. The destructor is called by hand and the memory returned to the global operator delete,
// bypassing any operator delete of the class. The pointers in b dangle afterwards.
template <class D, class P> void TakeDown(Built<D, P>& b) {
    for (P* p : b.props) {
        p->Deinit();
        p->~P();
        ::operator delete((void*)p);
    }
    // The list still names freed instances, so it is emptied before the type's own Deinit can walk
    // it.
    b.type->pFirstInstance = nullptr;
    b.type->Deinit();
    delete b.type;
}

template <class P> void Protocol(P* p) {
    ExplodeMsg blast;
    RadizuPunchMsg punch;
    TargetRequestMsg rang;
    rang.Init(TargetRequestMsg::kIdAlt);
    GenericQuery query;
    p->Message(&blast);
    p->Message(&punch);
    p->Message(&rang);
    p->Message(&query);
    // Off comes before on and disable before enable, so the shatter message follows a request to
    // switch the prop back on.
    const int ids[] = {PROPFLAG_MSG_FUNCTION_OFF, PROPFLAG_MSG_FUNCTION_ON, PROPFLAG_MSG_DISABLE, PROPFLAG_MSG_ENABLE,
                       (int)MSG_SHATTER, -4, -3};
    for (int id : ids) {
        p->SimpleMessage(id);
    }
}

void Run(QEIni* ini, QEIniLine* section) {
    FuzzHero hero;
    // Set before anything is built, so that loading, resetting and updating can already find a
    // hero.
    gb.pHeroInterface = &hero;
    Built<TurretPropDescriptor, TurretProp> turrets = Build<TurretPropDescriptor, TurretProp>(ini, section, 2, 300.0f);
    Built<ShieldTurretDescriptor, ShieldTurret> shields =
        Build<ShieldTurretDescriptor, ShieldTurret>(ini, section, 1, 0.0f);
    Built<MeteorDescriptor, Meteor> meteors = Build<MeteorDescriptor, Meteor>(ini, section, 3, 200.0f);
    Built<LaserTrapDescriptor, LaserTrap> traps = Build<LaserTrapDescriptor, LaserTrap>(ini, section, 18, 30.0f);
    Built<LavaTrapDescriptor, LavaTrap> vents = Build<LavaTrapDescriptor, LavaTrap>(ini, section, 2, 100.0f);
    for (TurretProp* t : turrets.props) {
        t->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    }
    for (ShieldTurret* s : shields.props) {
        s->Start();
        s->SetTurretTarget(hero.GetPos());
    }
    for (int frame = 0; frame < 150; frame++) {
        // The clock moves before the updates, so all props of a frame see the same new time. It is
        // not set back between sections: the next one starts where this one ended.
        gb.gameTime += gUpdateTimeDelta;
        for (TurretProp* t : turrets.props) {
            t->Update();
            Check(t->shotsLeft >= 0);
            CheckVector(t->aimDir);
            CheckVector(t->targetPoint);
            CheckMatrix(t->pLocalToWorld);
        }
        for (ShieldTurret* s : shields.props) {
            s->Update();
            Check(!std::isnan(s->yaw) && !std::isnan(s->pitch));
            CheckVector(s->laserEnd);
        }
        for (Meteor* m : meteors.props) {
            m->Update();
            CheckMatrix(m->pLocalToWorld);
            CheckVector(m->impactPoint);
        }
        // The traps are driven by one call on their type per frame, not by updating each of the
        // eighteen.
        traps.type->Update();
        Check(traps.type->activeCount <= LaserTrapDescriptor::MAX_ACTIVE);
        // This must come before the loop below, which uses beamCount as its index limit.
        Check(traps.type->beamCount <= LaserTrapDescriptor::MAX_BEAMS);
        for (int i = 0; i < traps.type->beamCount; i++) {
            // Both end pointers are followed without a null test, so every counted beam must have
            // them set.
            CheckVector(*traps.type->beams[i].pEndA);
            CheckVector(*traps.type->beams[i].pEndB);
        }
        for (LavaTrap* v : vents.props) {
            v->Update();
            Check(!std::isnan(v->columnHeight) && !std::isnan(v->hurtTime));
        }
        PXShatter_Update();
    }
    for (TurretProp* t : turrets.props) {
        // The second and third rounds reach a turret that has already been hit, switched and told
        // to shatter; the Update after them runs on whatever state that leaves.
        Protocol(t);
        Protocol(t);
        Protocol(t);
        t->Update();
    }
    for (ShieldTurret* s : shields.props) {
        // Stopped first, so the shield turrets take the messages after Stop, whereas the gun
        // turrets get theirs without one.
        s->Stop();
        Protocol(s);
    }
    for (Meteor* m : meteors.props) {
        Protocol(m);
    }
    for (LaserTrap* t : traps.props) {
        Protocol(t);
    }
    for (LavaTrap* v : vents.props) {
        Protocol(v);
    }
    // The kinds are taken down in the reverse of the order they were built in.
    TakeDown(vents);
    TakeDown(traps);
    TakeDown(meteors);
    TakeDown(shields);
    TakeDown(turrets);
    // The hero is a local of this function, so the global must not keep its address; it is cleared
    // only after the take-downs, which may still look for a hero.
    gb.pHeroInterface = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The modules are started afresh for each input and stopped in reverse order, after Run has
    // freed the props of every section it was given.
    PXShatter_Init();
    PXShatter2::InitModule();
    QESceneManager::PropResolver_Init();
    Fuzz_ReadPropSections(data, size, "hazards.ini", 3, Run);
    QESceneManager::PropResolver_Deinit();
    PXShatter2::DeinitModule();
    PXShatter_Deinit();
    return 0;
}
