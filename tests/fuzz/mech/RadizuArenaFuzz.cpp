// Fuzzes the mech battle and the shadow mech: any ini (text when the first
// byte is '#', else a compiled image) is read section by section. "spot..."
// sections are player spots (a "radizuDescs" list of any length and any
// names, any "playerIndex" and player choice); "arena..." sections are
// arenas over those spots (any ids), started by message 133 twice and
// ended; "pickup..." sections are battle pick-ups with any six chances, in
// both game modes, drawn for every kind of plane; "shield..." sections are
// nucleon shields run past their duration; "smech..." sections are shadow
// mechs placed and ridden with each weapon fired, held and released.
// Whatever is read: a spot keeps at most 32 names, none null; an arena
// makes a targeting object exactly per named spot; the chances are each
// within [0, 1] and sum to 1; every draw is a kind the mode allows and
// the plane may get; the shield's values are never negative; and nothing
// the shadow mech computes is NaN.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/ModelModules.h"
#include "framework/PXPropEx.h"
#include "framework/PropFlags.h"
#include "game/flow/services/GameGlobals.h"
#include "game/mech/shadow/DadadaCollectable.h"
#include "game/mech/shadow/NucleonShield.h"
#include "game/mech/shadow/RadizuArena.h"
#include "game/mech/shadow/ShadowRadizu.h"

namespace {

const int kMaxSections = 8;

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Named(QEIniLine* l, const char* prefix) {
    const char* name = l->GetSectionName();
    return name && strncmp(name, prefix, strlen(prefix)) == 0;
}

template <class P> void LoadSubLines(P* p, QEIni* ini, QEIniLine* section) {
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        p->LoadLine(l);
    }
}

struct Clock {
    float dt = gUpdateTimeDelta;
    float frame = gb.savedFrameTime;
    Clock() { gUpdateTimeDelta = gb.savedFrameTime = 1.0f / 30.0f; }
    ~Clock() {
        gUpdateTimeDelta = dt;
        gb.savedFrameTime = frame;
        gb.timeScale[0] = 1.0f;
    }
};

void Spot(QEIni* ini, QEIniLine* section, std::vector<DummyRadizuPropDescriptor*>* kept) {
    DummyRadizuPropDescriptor* d = (DummyRadizuPropDescriptor*)DummyRadizuPropDescriptor_Create();
    d->Init();
    d->ParseGMSection(ini, section);
    Check(d->kindCount >= 0 && d->kindCount <= DummyRadizuPropDescriptor::MAX_KINDS);
    for (int i = 0; i < d->kindCount; i++) {
        Check(d->GetKind(i) != nullptr);
    }
    Check(d->GetKind(d->kindCount) == nullptr && d->GetKind(-1) == nullptr);
    DummyRadizuProp* s = (DummyRadizuProp*)DummyRadizuProp_Create(d);
    s->pDescriptor = d;
    s->Init();
    LoadSubLines(s, ini, section);
    s->LoadDone();
    s->Resolve();
    Check(s->mech == nullptr); // no scene to make one
    if (s->id > 0) {
        QESceneManager::PropResolver_Add(s, "spot");
    }
    kept->push_back(d);
    // The spot stays for the arenas that name it; freed with the run.
    d->pFirstInstance = s;
}

void Arena(QEIni* ini, QEIniLine* section, int mode) {
    QEPropDescriptor d = {};
    d.Init();
    RadizuArena* a = (RadizuArena*)RadizuArena_Create(&d);
    a->pDescriptor = &d;
    a->Init();
    LoadSubLines(a, ini, section);
    a->LoadDone();
    Check((a->targets[0] != nullptr) == (a->radizu1 != 0));
    Check((a->targets[1] != nullptr) == (a->radizu2 != 0));
    gb.gameMode = mode;
    a->Resolve();
    a->Reset();
    for (int i = 0; i < 2; i++) {
        a->SimpleMessage(RadizuArena::MSG_CHUNK_ENABLED);
    }
    Check(!a->IsActive() || (a->radizu1 != 0 && a->radizu2 != 0));
    a->End();
    a->Deinit();
    delete a;
    d.Deinit();
}

void Pickup(QEIni* ini, QEIniLine* section, int mode) {
    gb.gameMode = mode;
    DadadaCollectableDescriptor* d = (DadadaCollectableDescriptor*)DadadaCollectableDescriptor_Create();
    d->Init();
    d->ParseGMSection(ini, section);
    d->pModelName = nullptr;
    d->CreateGeometry();
    d->LoadDone();
    DadadaCollectable* p = (DadadaCollectable*)DadadaCollectable_Create(d);
    p->pDescriptor = d;
    p->Init();
    LoadSubLines(p, ini, section);
    p->CreateGeometry();
    p->LoadDone();
    float sum = 0.0f;
    for (float c : p->chances) {
        Check(c >= 0.0f && c <= 1.0f);
        sum += c;
    }
    Check(std::fabs(sum - 1.0f) < 1e-4f);
    for (int plane = 0; plane < 4; plane++) {
        const bool canHeal = (plane & 1) != 0, noMissiles = (plane & 2) != 0;
        for (int i = 0; i <= 8; i++) {
            const int k = p->SelectPickupTypeFrom(i / 8.0f + (i == 8 ? 0.5f : 0.0f), canHeal, noMissiles);
            Check(k >= 0 && k < DADADA_KINDS && p->KindCounts(k));
            Check(!(k == DADADA_HEALTH && !canHeal) && !(k == DADADA_GUIDED_MISSILES && noMissiles));
        }
    }
    p->Reset();
    p->Deinit();
    delete p;
    d->Deinit();
    delete d;
}

void Shield(QEIni* ini, QEIniLine* section) {
    typedef PXPropExCreationRow<NucleonShieldDescriptor, NucleonShield> Row;
    NucleonShieldDescriptor* d = (NucleonShieldDescriptor*)Row::CreateDescriptor();
    d->Init();
    d->ParseGMSection(ini, section);
    d->pModelName = nullptr;
    d->CreateGeometry();
    d->LoadDone();
    Check(d->duration >= 0.0f && d->radius >= 0.0f && d->hitInterval >= 0.0f);
    NucleonShield* s = (NucleonShield*)Row::CreateProp(d);
    s->pDescriptor = d;
    s->Init();
    s->LoadDone();
    Matrix m;
    m.SetIdentity();
    s->pLocalToWorld = &m;
    const Clock clock;
    s->SimpleMessage(NucleonShield::MSG_FUNCTION_ON);
    for (int i = 0; i < 8; i++) {
        s->Update();
        Check(std::isfinite(s->hitTimer) && s->hitTimer <= d->hitInterval + 1e-3f);
    }
    s->SimpleMessage(NucleonShield::MSG_FUNCTION_OFF);
    Check(!s->IsOn());
    s->Deinit();
    s->~NucleonShield();
    ::operator delete((void*)s);
    d->Deinit();
    delete d;
}

void Shadow(QEIni* ini, QEIniLine* section) {
    typedef PXPropExCreationRow<ShadowRadizuDescriptor, ShadowRadizu> Row;
    ShadowRadizuDescriptor* d = (ShadowRadizuDescriptor*)Row::CreateDescriptor();
    d->Init();
    d->ParseGMSection(ini, section);
    d->pModelName = nullptr; // no models on this disc
    d->CreateGeometry();
    d->LoadDone();
    Check(d->colObjDesc.radius == 120.0f && (d->colObjDesc.queryFlags & 0x2000u) == 0);
    ShadowRadizu* m = (ShadowRadizu*)Row::CreateProp(d);
    m->pDescriptor = d;
    m->Init();
    LoadSubLines(m, ini, section);
    m->CreateGeometry();
    m->LoadDone();
    m->Resolve();
    m->Reset();
    PXInput pad;
    pad.Init(INPUT_PAD0);
    m->pOwnInput = &pad;
    const Clock clock;
    m->bBoarded = true;
    m->SetState(Radizu::STATE_IDLE, true);
    for (int i = 0; i < 24; i++) {
        if (i % 6 == 0) {
            m->SetCurrentWeapon(i / 6 + (i == 18 ? 3 : 0)); // the last round a weapon past the four
        }
        m->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE;
        m->collision.floor.count = (i % 5) != 4 ? 1 : 0;
        pad.prevControls[ZU_THROW] = pad.controls[ZU_THROW];
        pad.controls[ZU_THROW] = (i % 6) < 4 ? 1.0f : 0.0f;
        pad.leftStickX = (i & 1) ? 1.0f : -1.0f;
        pad.leftStickY = (i & 2) ? 1.0f : -1.0f;
        if (i == 9) {
            m->bBeamOn = m->bBlasting; // the beam without its animation event
        }
        m->Update();
        m->Draw();
        Check(m->health >= 0.0f && m->health <= 1.0f);
        Check(m->power >= 0.0f && m->power <= 1.0f);
        Check(m->GetCurrentWeapon() < ShadowRadizu::WEAPONS || m->GetCurrentWeaponName() == nullptr);
        Check(std::isfinite(m->armPitch) && std::isfinite(m->torsoTwist));
        Check(Finite(m->beamEnd) && Finite(m->beamStart));
        Check(m->aimReach >= -210.0f && m->aimReach <= 400.0f);
    }
    m->bBoarded = false;
    m->Deinit();
    m->~ShadowRadizu();
    ::operator delete((void*)m);
    d->Deinit();
    delete d;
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
    QESceneManager::PropResolver_Init();
    gb.numPlayers = 1 + (int)(size & 1);
    gb.playerChoice[0] = (int)(size % 5) - 1;
    gb.playerChoice[1] = (int)(size % 3);
    std::vector<DummyRadizuPropDescriptor*> spots;
    int sections = 0;
    for (QEIniLine* l = ini.GetFirstLine(); l && sections < kMaxSections; l = ini.GetNextLine(l)) {
        if (!l->GetSectionName()) {
            continue;
        }
        const int mode = (sections & 1) ? 4 : 1;
        sections++;
        if (Named(l, "spot")) {
            Spot(&ini, l, &spots);
        } else if (Named(l, "arena")) {
            Arena(&ini, l, mode);
        } else if (Named(l, "pickup")) {
            Pickup(&ini, l, mode);
        } else if (Named(l, "shield")) {
            Shield(&ini, l);
        } else if (Named(l, "smech")) {
            Shadow(&ini, l);
        }
    }
    for (DummyRadizuPropDescriptor* d : spots) {
        DummyRadizuProp* s = (DummyRadizuProp*)d->pFirstInstance;
        s->Deinit();
        delete s;
        d->Deinit();
        delete d;
    }
    QESceneManager::PropResolver_Deinit();
    gb.gameMode = 0;
    gb.numPlayers = 1;
    ini.Deinit();
    ModelModules_Stop();
    Fuzz_FreeHandedOut();
    return 0;
}
