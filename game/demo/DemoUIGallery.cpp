#include "game/demo/DemoUIGallery.h"

#include <cmath>
#include <cstring>

#include "engine/core/QECommandLine.h"
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/Hud.h"
#include "game/hud/OpalHud.h"

namespace {

const f32 kBossStep = 1.0f;   // a piece a second
const f32 kBossRefill = 2.0f; // empty this long, then full again
const f32 kOpalCycle = 3.0f;
const f32 kKillGap = 0.3f;
const f32 kOpalGap = 0.1f;
const QEVector4 kAwardColour = {1.0f, 0.85f, 0.2f, 1.0f};

} // namespace

DemoUIGallery::Mode DemoUIGallery::ModeOf(const char* name) {
    if (name && strcmp(name, "boss") == 0) {
        return MODE_BOSS;
    }
    if (name && strcmp(name, "opals") == 0) {
        return MODE_OPALS;
    }
    return MODE_NONE;
}

void DemoUIGallery::Init() {
    QEProp::Init();
    mode = ModeOf(System_GetCommandLineParameter("uiGallery", false));
    clock = nextStep = 0.0f;
    step = 0;
    bBossShown = false;
    boss.pDescriptor = &BossHealth::descriptor;
    boss.Init();
}

void DemoUIGallery::Deinit() {
    // The bar is this prop's: out of the HUD before it goes.
    Hud_RemoveItem(&boss);
    boss.FreeResources();
    boss.Deinit();
    QEProp::Deinit();
}

QEVector3 DemoUIGallery::InFrontOfHero(int index) const {
    BaseHeroInterface* hero = gb.pHeroInterface;
    QEVector3 pos = hero ? hero->GetPos() : QEVector3{0.0f, 0.0f, 0.0f, 1.0f};
    QEVector3 dir = hero ? hero->GetDir() : QEVector3{0.0f, 0.0f, 1.0f, 0.0f};
    // Across a row 300 units ahead, 120 up.
    const f32 side = 40.0f * (f32)(index - OPALS / 2);
    return {pos.x + 300.0f * dir.x - side * dir.z, pos.y + 120.0f, pos.z + 300.0f * dir.z + side * dir.x, 1.0f};
}

void DemoUIGallery::UpdateBoss() {
    if (!bBossShown) {
        if (!pHud) {
            return; // the HUD comes with the level's first step
        }
        boss.Setup("demo_bossface", BOSS_MAXIMUM);
        boss.LoadResources();
        boss.Reset((f32)BOSS_MAXIMUM);
        Hud_AddItem(&boss, HUD_CENTRE);
        bBossShown = true;
        nextStep = clock + kBossStep;
    }
    boss.Update();
    if (clock < nextStep) {
        return;
    }
    if (boss.value <= 0.0f) {
        boss.Reset((f32)BOSS_MAXIMUM);
        nextStep = clock + kBossStep;
    } else {
        boss.Decrement((f32)BOSS_HIT);
        nextStep = clock + (boss.value <= 0.0f ? kBossRefill : kBossStep);
    }
}

// One cycle: KILLS kills kKillGap apart, then the award, then the opals
// kOpalGap apart; the next cycle kOpalCycle after the first kill.
void DemoUIGallery::UpdateOpals() {
    while (clock >= nextStep) {
        if (step < KILLS) {
            OpalHud_EnemyKilled();
            nextStep += kKillGap;
        } else if (step == KILLS) {
            OpalHud_CollectedAward(InFrontOfHero(OPALS / 2), AWARD, kAwardColour);
            nextStep += kOpalGap;
        } else if (step <= KILLS + OPALS) {
            OpalHud_CollectedOpal(InFrontOfHero(step - KILLS - 1));
            nextStep += kOpalGap;
        }
        step++;
        if (step > KILLS + OPALS) {
            step = 0;
            nextStep = floorf(clock / kOpalCycle + 1.0f) * kOpalCycle;
        }
    }
}

void DemoUIGallery::Update() {
    if (mode == MODE_NONE) {
        return;
    }
    clock += gUpdateTimeDelta;
    if (mode == MODE_BOSS) {
        UpdateBoss();
    } else {
        UpdateOpals();
    }
}

QEProp* DemoUIGallery_Create(QEPropDescriptor*) { return QE_NEW DemoUIGallery; }
