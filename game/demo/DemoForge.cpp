/*
 * Three timed props that each drive one effect prop named by id. Init sets defaults, the loaded
 * keys replace them, LoadDone swaps unusable times for the defaults, and Update runs a clock on
 * gUpdateTimeDelta. The id is resolved only when the prop is about to act, so a missing effect
 * costs that turn and is looked for again later.
 */
#include "game/demo/DemoForge.h"

#include <cmath>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "game/effects/particles/LiquidFX.h"
#include "game/effects/impacts/SatelliteStrike.h"
#include "game/effects/weather/ElectricBall.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "platform/os.h"

// ---------------------------------------------------------- DemoForgeProp

void DemoForgeProp::Init() {
    QEProp::Init();
    placement.SetIdentity();
    // The pointer aims at the member, so LoadDone can fill in the placement later without setting
    // it again.
    pLocalToWorld = &placement;
}

void DemoForgeProp::LoadDone() {
    QEProp::LoadDone();
    placement = loadInfo.matrix;
}

// ------------------------------------------------------- DemoStrikeCaller

void DemoStrikeCaller::Init() {
    DemoForgeProp::Init();
    strikeId = -1;
    interval = 10.0f;
    range = 2000.0f;
    timer = 0.0f;
    bHeroIn = false;
    strikes = 0;
}

bool DemoStrikeCaller::LoadLine(QEIniLine* line) {
    // The first loader that takes the line ends the chain, so the base sees only lines none of
    // these keys matched.
    return line->LoadInt("strikeID", &strikeId) || line->LoadFloat("interval", &interval) ||
           line->LoadFloat("range", &range) || QEProp::LoadLine(line);
}

void DemoStrikeCaller::LoadDone() {
    DemoForgeProp::LoadDone();
    // A pause of nothing would fire every frame (the strike ignores a
    // second Fire while one runs, but the caller would ask each frame).
    if (!(interval > 0.0f)) {
        // The negated test above also catches NaN, which fails every ordered comparison.
        OSReport("demo strike caller %d: interval %.2f is not a pause, 10 taken\n", (int)id, interval);
        interval = 10.0f;
    }
}

void DemoStrikeCaller::Update() {
    QEProp::Update();
    BaseHeroInterface* hero = gb.pHeroInterface;
    const bool bIn = hero && SquareDistance(hero->GetPos(), GetPos()) <= range * range;
    if (!bIn) {
        // Leaving ends the pause: a hero who steps out and back in gets a strike at once, even if
        // the last one was a second ago.
        bHeroIn = false;
        return;
    }
    if (!bHeroIn) {
        bHeroIn = true;
        timer = 0.0f; // at once on the way in
    }
    timer -= gUpdateTimeDelta;
    if (timer > 0.0f) {
        return;
    }
    // Set before the lookup, so a missing strike is tried again only after a full interval. Time
    // overshot is dropped: at -0.05 the timer goes to 10, not 9.95, and a long frame asks for one
    // strike at most.
    timer = interval;
    if (QEProp* strike = QESceneManager::PropResolver_Resolve(strikeId)) {
        ((SatelliteStrike*)strike)->Fire(hero->GetPos());
        // Counts calls to Fire, including any the strike ignores because one is still running.
        strikes++;
    }
}

QEProp* DemoStrikeCaller_Create(QEPropDescriptor*) { return QE_NEW DemoStrikeCaller; }

// ------------------------------------------------------- DemoLiquidEmitter

void DemoLiquidEmitter::Init() {
    DemoForgeProp::Init();
    liquidId = -1;
    velocity = QEVector(0.0f, 400.0f, 400.0f);
    size = QEVector(1.0f, 1.0f, 1.0f);
    life = 2.0f;
    // With no sweep the angle below stays 0, and the throw keeps to velocity exactly.
    sweep = 0.0f;
    onTime = offTime = 1.5f;
    clock = 0.0f;
}

bool DemoLiquidEmitter::LoadLine(QEIniLine* line) {
    return line->LoadInt("liquidID", &liquidId) || line->LoadVector3("velocity", &velocity) ||
           line->LoadVector3("size", &size) || line->LoadFloat("life", &life) || line->LoadFloat("sweep", &sweep) ||
           line->LoadFloat("onTime", &onTime) || line->LoadFloat("offTime", &offTime) || QEProp::LoadLine(line);
}

void DemoLiquidEmitter::LoadDone() {
    DemoForgeProp::LoadDone();
    // offTime may be 0, which throws without a pause, but onTime must be above 0; this also keeps
    // the cycle, the divisor in Update, above 0. One bad value replaces both.
    if (!(onTime > 0.0f) || !(offTime >= 0.0f)) {
        OSReport("demo liquid emitter %d: on %.2f, off %.2f are not times; 1.5 and 1.5 taken\n", (int)id, onTime,
                 offTime);
        onTime = offTime = 1.5f;
    }
}

void DemoLiquidEmitter::Update() {
    QEProp::Update();
    const float cycle = onTime + offTime;
    clock = fmodf(clock + gUpdateTimeDelta, cycle * 64.0f); // kept small, a whole number of cycles
    // With the defaults the cycle is 3: at clock 4 the remainder is 1 and blobs fly, at clock 5 it
    // is 2 and the emitter rests. The clock has already moved on, so the rhythm holds while the
    // liquid is missing.
    if (fmodf(clock, cycle) >= onTime) {
        return;
    }
    QEProp* liquid = QESceneManager::PropResolver_Resolve(liquidId);
    if (!liquid) {
        return;
    }
    // The throw swings about the vertical as the emitter's clock runs.
    const float a = sweep * sinf(2.3f * clock), c = cosf(a), s = sinf(a);
    // Turns x and z and leaves y alone, so the horizontal speed is kept. For velocity (0, 400,
    // 400) and an angle of 0.5 the throw is about (192, 400, 351).
    const QEVector3 v = QEVector(velocity.x * c + velocity.z * s, velocity.y, velocity.z * c - velocity.x * s);
    ((LiquidFX*)liquid)->Emit(GetPos(), v, size, life);
}

QEProp* DemoLiquidEmitter_Create(QEPropDescriptor*) { return QE_NEW DemoLiquidEmitter; }

// -------------------------------------------------------- DemoBallStarter

void DemoBallStarter::Init() {
    DemoForgeProp::Init();
    ballId = -1;
    interval = 5.0f;
    scale = 1.0f;
    holdTime = 1.5f;
    timer = 0.0f;
    at = QEVector(0.0f, 0.0f, 0.0f);
    starts = 0;
}

bool DemoBallStarter::LoadLine(QEIniLine* line) {
    return line->LoadInt("ballID", &ballId) || line->LoadFloat("interval", &interval) ||
           line->LoadFloat("scale", &scale) || line->LoadFloat("holdTime", &holdTime) || QEProp::LoadLine(line);
}

void DemoBallStarter::LoadDone() {
    DemoForgeProp::LoadDone();
    if (!(interval > 0.0f)) {
        OSReport("demo ball starter %d: interval %.2f is not a pause, 5 taken\n", (int)id, interval);
        interval = 5.0f;
    }
    // A member rather than a local in Update because Start is handed its address, and the ball
    // goes on following it after Update returns.
    at = GetPos();
    timer = 0.0f;
}

void DemoBallStarter::Update() {
    QEProp::Update();
    timer -= gUpdateTimeDelta;
    if (timer > 0.0f) {
        return;
    }
    // As in the strike caller, the pause begins again even when the ball is not found.
    timer = interval;
    if (QEProp* ball = QESceneManager::PropResolver_Resolve(ballId)) {
        ((ElectricBall*)ball)->Start(&at, scale, holdTime);
        starts++;
    }
}

QEProp* DemoBallStarter_Create(QEPropDescriptor*) { return QE_NEW DemoBallStarter; }
