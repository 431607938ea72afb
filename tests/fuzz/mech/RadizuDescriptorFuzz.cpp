// Fuzzes the mech type and placement: any ini (text when the first byte
// is '#', else a compiled image) is read as mech type sections (weapon
// words of any count, the weapon ids before, on and beyond the table,
// empty prefixes, unknown animations); a section's sub-lines place one
// mech, which is reset, run parked and ridden (no driver) for a few frames,
// punching and hurt, and drawn. Whatever is read, the weapon table holds
// exactly its words, the attack angle is a cosine, the plain mech's nodes
// stay absent, health stays within 0 and 1 and nothing the mech computes
// is NaN. Sections named "bay...", "booster..." and "field..." are the
// mech's base instead: a bay (with or without "radizuID") switched on and
// asked to bring its mech, a booster reset, and a force field over the
// section's path (its "type" and "waypoints"), which never holds more than
// 30 wall sections. Sections named "xmech..." are the upgraded mech: placed,
// ridden with each of its four weapons fired and held, its arm out, and
// taken down; "drill..." sections are its drills, launched, sent to attack
// and recalled: the drill count is never negative and nothing they compute
// is NaN.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzPropEx.h"
#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/ModelModules.h"
#include "framework/PXPath.h"
#include "framework/PXPropEx.h"
#include "framework/PropFlags.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/services/GameGlobals.h"
#include "game/mech/ExtremeRadizu.h"
#include "game/mech/OrbitingWeapon.h"
#include "game/mech/Radizu.h"
#include "game/mech/RadizuBay.h"

namespace {

typedef PXPropExCreationRow<RadizuDescriptor, Radizu> MechRow;

const int kMaxDescriptors = 8;

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A mech of the type, placed by the section's sub-lines, resolved and reset.
template <class M> M* Placed(QEPropDescriptor* d, QEIni* ini, QEIniLine* section, QEProp* (*create)(QEPropDescriptor*)) {
    M* m = (M*)create(d);
    m->pDescriptor = d;
    m->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        m->LoadLine(l);
    }
    m->CreateGeometry();
    m->LoadDone();
    m->Resolve();
    m->Reset();
    return m;
}

// A ridden mech runs at 30 frames a second; the clock and the time scale
// its weapons slow are put back when the run ends.
struct MechClock {
    float dt = gUpdateTimeDelta;
    float frame = gb.savedFrameTime;
    MechClock() { gUpdateTimeDelta = gb.savedFrameTime = 1.0f / 30.0f; }
    ~MechClock() {
        gUpdateTimeDelta = dt;
        gb.savedFrameTime = frame;
        gb.timeScale[0] = 1.0f;
    }
};

void Place(RadizuDescriptor* d, QEIni* ini, QEIniLine* section) {
    Radizu* m = Placed<Radizu>(d, ini, section, MechRow::CreateProp);
    Check(m->GetState() == Radizu::STATE_SLEEP);
    Check(m->waistNode == -1 && m->punchPivotNode == -1);
    PXInput pad;
    pad.Init(INPUT_PAD0);
    m->pOwnInput = &pad;
    const MechClock clock;
    for (int i = 0; i < 6; i++) {
        if (i == 2) {
            m->bBoarded = true; // ridden without a driver, as in the battle
            m->SetState(Radizu::STATE_IDLE, true);
        }
        m->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE;
        pad.leftStickY = 0.3f * i;
        pad.leftStickMagnitude = 0.3f * i > 1.0f ? 1.0f : 0.3f * i;
        pad.prevControls[ZU_JUMP] = pad.controls[ZU_JUMP];
        pad.controls[ZU_JUMP] = (i & 1) ? 1.0f : 0.0f;
        pad.prevControls[ZU_BITE] = pad.controls[ZU_BITE];
        pad.controls[ZU_BITE] = (i & 1) ? 0.0f : 1.0f;
        m->Update();
        m->CheckPunch();
        HurtMessage hurt;
        hurt.Init(HurtMessage::TYPE_KNOCK_BACK, nullptr, QEVector(0.0f, 0.0f, 100.0f * i), false,
                  HurtMessage::RUMBLE_NONE, 10.0f * i, i == 4, true);
        m->Message(&hurt);
        Check(m->health >= 0.0f && m->health <= 1.0f);
        m->Draw();
        Check(Finite(m->GetPos()) || !Finite(m->movement.startPosition.ToVector3()));
        Check(std::isfinite(m->velocity.y) || !Finite(m->movement.startPosition.ToVector3()));
    }
    m->bBoarded = false;
    m->Deinit();
    m->~Radizu();
    ::operator delete((void*)m);
}

template <class D, class P> D* BaseType(QEIni* ini, QEIniLine* section, QEPropDescriptor* (*create)()) {
    D* d = (D*)create();
    d->Init();
    d->ParseGMSection(ini, section);
    d->pModelName = nullptr; // no models on this disc
    d->CreateGeometry();
    return d;
}

template <class P> void Free(P* p) {
    p->Deinit();
    p->~P();
    ::operator delete((void*)p);
}

void Bay(QEIni* ini, QEIniLine* section) {
    RadizuBayDescriptor* d = BaseType<RadizuBayDescriptor, RadizuBay>(ini, section, RadizuBayDescriptor_Create);
    RadizuBay* bay = FuzzPropEx_Place<RadizuBay>(d, ini, section, RadizuBay_Create);
    d->LoadDone();
    d->PlayAnimations(true);
    bay->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Check(RadizuBay::currentBayID == bay->id);
    bay->MoveRadizuToHere(false);
    Check(RadizuBay::GetCurrent() == nullptr || RadizuBay::GetCurrent() == bay);
    Free(bay);
    Check(RadizuBay::GetCurrent() == nullptr); // a bay taken down is no bay
    RadizuBay::currentBayID = 0;
    d->Deinit();
    delete d;
}

void Booster(QEIni* ini, QEIniLine* section) {
    RadizuBoosterDescriptor* d =
        BaseType<RadizuBoosterDescriptor, RadizuBooster>(ini, section, RadizuBoosterDescriptor_Create);
    RadizuBooster* b = FuzzPropEx_Place<RadizuBooster>(d, ini, section, RadizuBooster_Create);
    d->LoadDone();
    b->Reset();
    b->Update();
    Free(b);
    d->Deinit();
    delete d;
}

// The wall sections the listed paths of type 20 make, at most 30.
int ExpectedSections() {
    int n = 0;
    for (PXPathSegment* s = PXPathManager::GetPathList(RadizuForceField::PATH_TYPE); s; s = s->pNext) {
        n += s->GetNumPoints() > 1 ? s->GetNumPoints() - 1 : 0;
    }
    return n < RadizuForceField::MAX_SECTIONS ? n : (int)RadizuForceField::MAX_SECTIONS;
}

void Field(QEIni* ini, QEIniLine* section, std::vector<PXPathSegment*>* paths) {
    PXPathSegment* path = new PXPathSegment;
    path->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        path->LoadLine(l, "waypoints");
    }
    path->LoadDone();
    PXPathManager::AddPath(path);
    paths->push_back(path);
    QEPropDescriptor* d = RadizuForceFieldDescriptor_Create();
    d->Init();
    RadizuForceField* f = (RadizuForceField*)RadizuForceField_Create(d);
    f->pDescriptor = d;
    f->Init();
    f->LoadDone();
    for (int i = 0; i < 3; i++) {
        f->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE;
        f->Update();
        f->Draw();
        Check(f->sectionCount == ExpectedSections());
        f->SimpleMessage(313); // "EnableChunk": rebuilt at the next update
    }
    f->Deinit();
    delete f;
    d->Deinit();
    delete d;
}

void Upgraded(QEIni* ini, QEIniLine* section) {
    typedef PXPropExCreationRow<ExtremeRadizuDescriptor, ExtremeRadizu> Row;
    ExtremeRadizuDescriptor* d = (ExtremeRadizuDescriptor*)Row::CreateDescriptor();
    d->Init();
    d->ParseGMSection(ini, section);
    d->pModelName = nullptr; // no models on this disc
    d->CreateGeometry();
    d->LoadDone();
    Check((d->targetSearchMask & PROP_Hook) != 0);
    ExtremeRadizu* m = Placed<ExtremeRadizu>(d, ini, section, Row::CreateProp);
    PXInput pad;
    pad.Init(INPUT_PAD0);
    m->pOwnInput = &pad;
    const MechClock clock;
    m->bBoarded = true;
    m->SetState(Radizu::STATE_IDLE, true);
    for (int i = 0; i < 16; i++) {
        if (i % 4 == 0) {
            m->SetCurrentWeapon(i / 4 + (i == 12 ? 2 : 0)); // the last round a weapon past the four
        }
        m->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE;
        pad.prevControls[ZU_THROW] = pad.controls[ZU_THROW];
        pad.controls[ZU_THROW] = (i % 4) < 3 ? 1.0f : 0.0f;
        pad.leftStickX = (i & 1) ? 1.0f : -1.0f;
        if (i == 2) {
            m->bArmFired = true;
        }
        m->Update();
        m->Draw();
        Check(m->health >= 0.0f && m->health <= 1.0f);
        Check(m->GetCurrentWeapon() < ExtremeRadizu::WEAPONS || m->GetCurrentWeaponName() == nullptr);
        Check(std::isfinite(m->armExtension));
        Check(Finite(m->GetPos()) || !Finite(m->movement.startPosition.ToVector3()));
    }
    m->bBoarded = false;
    Free(m);
    d->Deinit();
    delete d;
}

void Drills(QEIni* ini, QEIniLine* section) {
    OrbitingWeaponDescriptor d;
    d.Init();
    d.ParseGMSection(ini, section);
    d.pModelName = nullptr;
    Check(d.maxWeapons >= 0);
    // The block is sized as written; past this the harness would only
    // measure the host's allocator.
    if (d.maxWeapons > 4096) {
        d.Deinit();
        return;
    }
    Matrix mech;
    mech.SetIdentity();
    OrbitingWeapon w;
    w.pDescriptor = &d;
    w.Init();
    w.pLocalToWorld = &mech;
    Check(w.DrillCount() == d.maxWeapons);
    const float dt = gUpdateTimeDelta;
    gUpdateTimeDelta = 1.0f / 30.0f;
    w.SimpleMessage(OrbitingWeapon::MSG_FUNCTION_ON);
    for (int i = 0; i < 90; i++) {
        if (i == 20 || i == 40) {
            w.SimpleMessage(OrbitingWeapon::MSG_FUNCTION_ON);
        }
        w.Update();
        w.Draw();
        Check(w.state >= OrbitingWeapon::STATE_APPEAR && w.state <= OrbitingWeapon::STATE_OFF);
        Check(w.LivingDrills() <= w.DrillCount());
    }
    w.SimpleMessage(OrbitingWeapon::MSG_FUNCTION_OFF);
    w.Update();
    Check(w.state == OrbitingWeapon::STATE_OFF);
    gUpdateTimeDelta = dt;
    w.Deinit();
    d.Deinit();
}

bool Named(QEIniLine* l, const char* prefix) {
    const char* name = l->GetSectionName();
    return name && strncmp(name, prefix, strlen(prefix)) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        Fuzz_StartDisc({}, nullptr);
        bStarted = true;
    }
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!Fuzz_LoadIni(data, size, "global.model", &aligned, &ini)) {
        return 0;
    }
    ModelModules_Start();
    Fuzz_StartPropModule();
    std::vector<RadizuDescriptor*> descriptors;
    std::vector<PXPathSegment*> paths;
    PXPathManager::Init(RadizuForceField::PATH_TYPE + 1);
    int sections = 0;
    for (QEIniLine* l = ini.GetFirstLine(); l && sections < kMaxDescriptors; l = ini.GetNextLine(l)) {
        if (!l->GetSectionName()) {
            continue;
        }
        sections++;
        static const struct {
            const char* prefix;
            void (*run)(QEIni*, QEIniLine*);
        } kKinds[] = {{"bay", Bay}, {"booster", Booster}, {"xmech", Upgraded}, {"drill", Drills}};
        bool bDone = false;
        for (const auto& k : kKinds) {
            if (!bDone && Named(l, k.prefix)) {
                k.run(&ini, l);
                bDone = true;
            }
        }
        if (bDone) {
            continue;
        }
        if (Named(l, "field")) {
            Field(&ini, l, &paths);
            continue;
        }
        RadizuDescriptor* d = (RadizuDescriptor*)MechRow::CreateDescriptor();
        d->Init();
        d->ParseGMSection(&ini, l);
        d->pModelName = nullptr; // no models on this disc
        d->CreateGeometry();
        d->LoadDone();
        descriptors.push_back(d);
        Check(d->weaponCount >= 0 && (d->weaponCount == 0) == (d->pWeapons == nullptr));
        Check(!(d->maxAttackAngle > 1.0f) && !(d->maxAttackAngle < -1.0f));
        for (QEAnim* a : d->anims.anims) {
            Check(a == nullptr);
        }
        if (l->GetNmbrOfSubLines() > 0) {
            d->Resolve();
            Place(d, &ini, l);
        }
    }
    for (RadizuDescriptor* d : descriptors) {
        d->Deinit();
        delete d;
    }
    for (PXPathSegment* p : paths) {
        PXPathManager::RemovePath(p);
        p->Deinit();
        delete p;
    }
    PXPathManager::Deinit();
    ini.Deinit();
    ModelModules_Stop();
    Fuzz_FreeHandedOut();
    return 0;
}
