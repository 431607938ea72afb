/*
 * Fires salvos from a pool of placed missile props, timed by the level clock. LoadLine collects
 * the ids, Update waits for the clock and calls FireSalvo, which looks up each id and launches the
 * missiles that are hidden. bReady runs parallel to missileIds, so that a slot gets its LoadDone
 * once, before its first launch.
 */
#include "game/demo/DemoMissileLauncher.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/math/QEVector.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/traversal/ZeveviMissile.h"

void DemoMissileLauncher::Init() {
    PXPropEx::Init();
    missileCount = 0;
    salvo = 3;
    range = 3000.0f;
    interval = 4.0f;
    launchHeight = 150.0f;
    turnRate = 2.5f;
    nextSalvoTime = 0.0f;
    for (bool& b : bReady) {
        b = false;
    }
}

bool DemoMissileLauncher::LoadLine(QEIniLine* line) {
    int id = 0;
    if (line->LoadInt("missile", &id)) {
        // A seventh id is dropped, but its line still counts as read.
        if (missileCount < MAX_MISSILES) {
            missileIds[missileCount++] = id;
        }
        return true;
    }
    return line->LoadInt("salvo", &salvo) || line->LoadFloat("range", &range) ||
           line->LoadFloat("interval", &interval) || line->LoadFloat("launchHeight", &launchHeight) ||
           line->LoadFloat("turnRate", &turnRate) || PXPropEx::LoadLine(line);
}

ZeveviMissile* DemoMissileLauncher::Missile(int i) {
    // Only missiles of the missile class: an id naming another prop is
    // skipped.
    QEProp* p = QESceneManager::PropResolver_Resolve(missileIds[i]);
    // The cast below checks nothing at run time, so the class bit has to be tested first.
    if (!p || !p->pDescriptor || !(p->pDescriptor->searchMask & PROP_ExplodeMsg) || !p->pLocalToWorld) {
        return nullptr;
    }
    return static_cast<ZeveviMissile*>(p);
}

void DemoMissileLauncher::Update() {
    PXPropEx::Update();
    if (gb.gameTime < nextSalvoTime) {
        return;
    }
    // The clock moves on only after a launch. A salvo at 10 seconds with interval 4 sets the next
    // for 14, while an empty one is tried again on the next update.
    if (FireSalvo() > 0) {
        nextSalvoTime = gb.gameTime + interval;
    }
}

int DemoMissileLauncher::FireSalvo() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (!hero || !pLocalToWorld || SquareDistance(hero->GetPos(), GetPos()) > range * range) {
        return 0;
    }
    const QEVector3 from = GetPos() + QEVector(0.0f, launchHeight, 0.0f);
    QEVector3 toward = hero->GetPos() - from;
    // Only the heading is kept. Half a unit forward plus one up climbs at about 63 degrees.
    toward.y = 0.0f;
    // Up first, leaning toward the hero: the missiles turn onto it in flight.
    const QEVector3 dir = Normalise(Normalise(toward) * 0.5f + QEVector(0.0f, 1.0f, 0.0f));
    int fired = 0;
    for (int i = 0; i < missileCount && fired < salvo; i++) {
        ZeveviMissile* m = Missile(i);
        if (!m || m->GetState() != ZEVEVI_HIDDEN) {
            continue;
        }
        if (!bReady[i]) {
            m->LoadDone(0, 0, this);
            bReady[i] = true;
        }
        m->pOwner = this;
        // The lead is the first missile launched, not slot 0: with slot 0 in flight, slot 1 can
        // lead.
        m->Launch(from, dir, fired == 0, nullptr, true, turnRate, QEVector(0.0f, 1.0f, 0.0f));
        fired++;
    }
    return fired;
}
