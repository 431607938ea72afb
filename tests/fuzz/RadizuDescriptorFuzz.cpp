// Fuzzes the mech type and placement: any ini (text when the first byte
// is '#', else a compiled image) is read as mech type sections (weapon
// words of any count, the weapon ids before, on and beyond the table,
// empty prefixes, unknown animations); a section's sub-lines place one
// mech, which is reset, run parked and ridden (no driver) for a few frames
// and drawn. Whatever is read, the weapon table holds exactly its words,
// the attack angle is a cosine, the plain mech's nodes stay absent and
// nothing the mech computes is NaN.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/ModelModules.h"
#include "framework/PXPropEx.h"
#include "framework/PropFlags.h"
#include "game/flow/services/GameGlobals.h"
#include "game/mech/Radizu.h"

namespace {

typedef PXPropExCreationRow<RadizuDescriptor, Radizu> MechRow;

const int kMaxDescriptors = 8;

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void Place(RadizuDescriptor* d, QEIni* ini, QEIniLine* section) {
    Radizu* m = (Radizu*)MechRow::CreateProp(d);
    m->pDescriptor = d;
    m->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        m->LoadLine(l);
    }
    m->CreateGeometry();
    m->LoadDone();
    m->Resolve();
    m->Reset();
    Check(m->GetState() == Radizu::STATE_SLEEP);
    Check(m->waistNode == -1 && m->punchPivotNode == -1);
    PXInput pad;
    pad.Init(INPUT_PAD0);
    m->pOwnInput = &pad;
    const float dt = gUpdateTimeDelta;
    const float frame = gb.savedFrameTime;
    gUpdateTimeDelta = gb.savedFrameTime = 1.0f / 30.0f;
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
        m->Update();
        m->Draw();
        Check(Finite(m->GetPos()) || !Finite(m->movement.startPosition.ToVector3()));
        Check(std::isfinite(m->velocity.y) || !Finite(m->movement.startPosition.ToVector3()));
    }
    m->bBoarded = false;
    gUpdateTimeDelta = dt;
    gb.savedFrameTime = frame;
    gb.timeScale[0] = 1.0f;
    m->Deinit();
    m->~Radizu();
    ::operator delete((void*)m);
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
    for (QEIniLine* l = ini.GetFirstLine(); l && (int)descriptors.size() < kMaxDescriptors; l = ini.GetNextLine(l)) {
        if (!l->GetSectionName()) {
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
    ini.Deinit();
    ModelModules_Stop();
    Fuzz_FreeHandedOut();
    return 0;
}
