// Fuzzes the enemy type and placement: any ini (text when the first byte
// is '#', else a compiled image) is read as enemy type sections (damage
// rows of any length and name, animation names, ranges, the time-share
// frequency), each loaded as a chunk does; a section's sub-lines place one
// enemy (waypoints, region radius, "OnDeath", sleep, spawner), which is
// reset, offered attack requests, walked along its path, asked for sight
// and run for a few frames. Whatever is read, the time-share counter stays
// within a frequency of at least 1, damage comes only from the table, the
// path parameter stays in 0..1 and nothing the enemy computes is NaN.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzEnemyTypes.h"
#include "FuzzStart.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/ModelModules.h"
#include "framework/PXPropEx.h"
#include "framework/PropFlags.h"
#include "game/enemies/base/Enemies.h"
#include "game/enemies/base/Enemy.h"
#include "game/flow/records/RadizuStone.h"

namespace {

typedef PXPropExCreationRow<EnemyDescriptor, Enemy> EnemyRow;

const int kMaxDescriptors = 8;

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The most a table may give: the plain row's second value and every other
// row's largest, each at most 32767.
void CheckDamage(EnemyDescriptor* d) {
    Check(d->TimeShareFrequency >= 1);
    Check(d->timeShareCounter >= 0 && d->timeShareCounter < d->TimeShareFrequency);
    RadizuStoneAbility abilities[2];
    RadizuStoneCollection stones;
    stones.SetDefaults(nullptr);
    stones.pBasicAbility = nullptr;
    for (int level = 0; level <= 8; level += 4) {
        abilities[0].SetDefaults();
        abilities[1].SetDefaults();
        abilities[0].flags = 0x100 | level;           // lash
        abilities[1].flags = 0x8 | 0x800 | (level / 2); // fire, multi-target
        stones.slots[0] = &abilities[0];
        stones.slots[1] = &abilities[1];
        stones.slotCount = 2;
        stones.currentAbilities = 0x100 | 0x8 | 0x800;
        const int damage = d->GetRangDamage(&stones);
        Check(damage >= -3 * 32768 && damage <= 3 * 32767);
    }
    Check(d->GetRangDamage(nullptr) == d->rangAbilityDamage[0][1]);
}

void Place(EnemyDescriptor* d, QEIni* ini, QEIniLine* section) {
    Enemy* e = (Enemy*)EnemyRow::CreateProp(d);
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
    Check(e->health == d->maxHealth);
    Check(e->timeShareSlot >= 0 && e->timeShareSlot < d->TimeShareFrequency);
    const float dt = gUpdateTimeDelta;
    gUpdateTimeDelta = 1.0f / 30.0f;
    for (int frame = 0; frame < 4; frame++) {
        e->flags |= PROPFLAG_UPDATING | PROPFLAG_VISIBLE;
        AttackRequestMsg offer;
        offer.Init(e, e->GetPos() + QEVector(50.0f * frame, 0.0f, -100.0f), 30.0f, false,
                   QEVector(100.0f, 0.0f, 0.0f), frame, true, false, false, true, true);
        e->Message(&offer);
        float speed = 100.0f * frame;
        e->UpdateSplinePos(&speed);
        Check(e->pathParameter >= 0.0f && e->pathParameter <= 1.0f);
        e->IsThisVisible(e->GetPos() + QEVector(0.0f, 0.0f, 100.0f), frame & 1, true);
        e->InEnemyRegion(QEVector(0.0f, 0.0f, 0.0f));
        e->CheckMeleeHitHero(0, nullptr);
        e->Update();
        e->Draw();
        d->Update();
        Check(Finite(e->GetPos()) || !Finite(e->movement.startPosition.ToVector3()));
    }
    gUpdateTimeDelta = dt;
    e->Deinit();
    e->~Enemy();
    ::operator delete((void*)e);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!FuzzEnemy_Begin(data, size, &aligned, &ini)) {
        return 0;
    }
    std::vector<EnemyDescriptor*> descriptors;
    for (QEIniLine* l = ini.GetFirstLine(); l && (int)descriptors.size() < kMaxDescriptors; l = ini.GetNextLine(l)) {
        if (!l->GetSectionName()) {
            continue;
        }
        EnemyDescriptor* d = (EnemyDescriptor*)EnemyRow::CreateDescriptor();
        d->Init();
        d->ParseGMSection(&ini, l);
        d->pModelName = nullptr; // no models on this disc
        d->CreateGeometry();
        d->LoadDone();
        descriptors.push_back(d);
        CheckDamage(d);
        if (l->GetNmbrOfSubLines() > 0) {
            d->Resolve();
            Place(d, &ini, l);
        }
    }
    for (EnemyDescriptor* d : descriptors) {
        d->Deinit();
        delete d;
    }
    FuzzEnemy_End(&ini);
    return 0;
}
