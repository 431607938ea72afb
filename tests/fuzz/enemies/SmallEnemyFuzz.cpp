// Fuzzes the small species' types and placements: any ini (text when the
// first byte is '#', else a compiled image) is read as type sections,
// taken in turn as a Gunship, a Spider, a Toad, a Bat and a Leech
// (animation and reference-point names of any kind, spline waypoints,
// "bHoverOnSpline"); a section's sub-lines place one, which is switched on,
// offered the hero with a head matrix, sent into its attack (the leech
// onto the head), hit by an explosion and run for a few frames. Whatever is
// read, nothing the enemy computes is NaN and the toad's reference points
// are found or -1.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzEnemyTypes.h"
#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/ModelModules.h"
#include "framework/PropFlags.h"
#include "game/enemies/small/Bat.h"
#include "game/enemies/base/Enemies.h"
#include "game/enemies/small/Gunship.h"
#include "game/enemies/small/Leech.h"
#include "game/enemies/small/Spider.h"
#include "game/enemies/small/Toad.h"

namespace {

const int kMaxDescriptors = 10;

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

typedef FuzzEnemyKind Kind;
const Kind kKinds[] = {
    {Gunship_CreateDescriptor, Gunship_Create}, {Spider_CreateDescriptor, Spider_Create},
    {Toad_CreateDescriptor, Toad_Create},       {Bat_CreateDescriptor, Bat_Create},
    {Leech_CreateDescriptor, Leech_Create},
};
const int kKindCount = (int)(sizeof(kKinds) / sizeof(kKinds[0]));
const int kLeech = 4;

void Place(int which, EnemyDescriptor* d, QEIni* ini, QEIniLine* section, int round) {
    Enemy* e = (Enemy*)kKinds[which].create(d);
    e->pDescriptor = d;
    e->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        e->LoadLine(l);
    }
    e->CreateGeometry();
    e->LoadDone();
    e->Resolve();
    e->OnPropSwapIn();
    e->Reset();
    const float dt = gUpdateTimeDelta;
    gUpdateTimeDelta = (round & 1) ? 1.0f / 30.0f : 0.0f; // a paused frame too
    QEMessage on = {};
    on.id = PROPFLAG_MSG_FUNCTION_ON;
    e->Message(&on);
    for (int frame = 0; frame < 8; frame++) {
        e->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE;
        AttackRequestMsg offer;
        offer.Init(e, e->GetPos() + QEVector(40.0f * frame, -30.0f, -60.0f), 30.0f, false,
                   QEVector(0.0f, 0.0f, 0.0f), 2, true, false, false, true, true);
        offer.matrix.SetRotationYaw(0.3f * frame);
        offer.matrix.SetTranslation(e->GetPos() + QEVector(0.0f, 60.0f, -30.0f));
        e->Message(&offer);
        if (frame == 1) {
            e->SetState(Enemy::STATE_ATTACK, true);
        } else if (frame == 2 && which == kLeech) {
            e->SetSubState(Leech::Attack_Suck, true);
        } else if (frame == 5) {
            e->SetState(Enemy::STATE_DEATH, true);
        }
        e->Update();
        e->Draw();
        d->Update();
        // A placement near the float range's end overflows on the first
        // distance taken: only a placement of a sane size must stay finite.
        const QEVector3 start = e->movement.startPosition.ToVector3();
        const bool bSane = Finite(start) && start.MagSquared() < 1e12f;
        Check(!bSane || Finite(e->GetPos()));
        Check(!bSane || (std::isfinite(e->movement.rotation.x) && std::isfinite(e->movement.rotation.y)));
    }
    gUpdateTimeDelta = dt;
    e->Deinit();
    e->~Enemy();
    ::operator delete((void*)e);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzEnemy_ReadTypes<EnemyDescriptor>(
        data, size, kKinds, kKindCount, kMaxDescriptors, [](int which, EnemyDescriptor* d) {
            if (which == 2) {
                const ToadDescriptor* t = (const ToadDescriptor*)d;
                Check(t->meleeRefIndex == -1 && t->rangedRefIndex == -1); // no model: nothing found
            }
        },
        [](int which, EnemyDescriptor* d, QEIni* ini, QEIniLine* section, int round) { Place(which, d, ini, section, round); });
}
