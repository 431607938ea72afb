// Fuzzes the critter fields' readers: every section of any ini (text when
// the first byte is '#', else a compiled image) is read as a firefly field
// type (every key of the type, its sampler and sounds, the movement block
// "movementSettingsFly" with any enumeration names) and its sub-lines as a
// placement ("critterCount" of any sign and size, embedded waypoint lists
// of any length, path ids). The field is resolved and updated, its critters
// steered, jumped and clipped for a while, then taken down: the count
// stays within its bound and a clipped point of a sound box lies on or
// inside its rim.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzPropSections.h"
#include "game/friends/critters/CSFirefly.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A box whose matrices are finite and whose size is neither tiny nor huge
// (a degenerate box's inverse loses every digit).
bool BoxFinite(CSCritterField* f) {
    for (int i = 0; i < 16; i++) {
        if (!std::isfinite(f->GetLocalToWorld()->m[i]) || !std::isfinite(f->GetLocalToWorldInverse()->m[i])) {
            return false;
        }
    }
    const QEVector3& s = f->size;
    const float lo = 1e-2f, hi = 1e6f;
    return std::fabs(s.x) > lo && std::fabs(s.y) > lo && std::fabs(s.z) > lo && std::fabs(s.x) < hi &&
           std::fabs(s.y) < hi && std::fabs(s.z) < hi && f->GetLocalToWorld()->m[1] == 0.0f;
}

void Play(QEIni* ini, QEIniLine* section) {
    auto* d = (CSCritterFieldFireflyDescriptor*)CSCritterFieldFirefly_CreateDescriptor();
    d->Init();
    d->ParseGMSection(ini, section);
    d->LoadDone();
    auto* f = (CSCritterFieldFirefly*)CSCritterFieldFirefly_Create(d);
    f->pDescriptor = d;
    f->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        f->LoadLine(l);
    }
    f->LoadDone();
    Check(f->GetCritterCount() >= 0 && f->GetCritterCount() <= 4096);
    f->Resolve();
    for (int frame = 0; frame < 4; frame++) {
        f->Update();
        for (int i = 0; i < f->GetCritterCount() && i < 32; i++) {
            CSCritter* c = f->GetCritter(i);
            c->Update();
            c->GetMovement()->Update(c, &c->matrix);
            c->GetMovement()->UpdateJumping(c, &c->matrix);
            static_cast<CSFirefly*>(c)->GetAnimationFrame();
            // A finite point of a finite box comes back inside its rim.
            const QEVector3 p = f->ClipPositionToField(*c->GetPosition(), nullptr);
            const QEVector3 l = ApplyMatrix(p, f->GetLocalToWorldInverse());
            if (Finite(l) && Finite(*c->GetPosition()) && BoxFinite(f)) {
                Check(std::fabs(l.x) <= 0.5f + 1e-3f && std::fabs(l.z) <= 0.5f + 1e-3f);
            }
            f->GetWeaponHit(c);
        }
    }
    f->Deinit();
    delete f;
    d->Deinit();
    delete d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static float clock = 0.0f;
    CritterSystem_Init(&clock);
    // The fuzz run has no chunk scene manager to look drop shadows up in.
    CSCritterFieldDescriptor::pSceneManager = nullptr;
    CritterSystem_EnableWeapon(1, 25.0f);
    CritterSystem_SetWeaponPosition(0, QEVector(0, 0, 0));
    return Fuzz_ReadPropSections(data, size, "critters.ini", 8, Play);
}
