/*
 * Fires pooled effect props at random times and places. The shared base reads the effect's name
 * and count, asks the scene for that many props once loading is done, and hands them out in
 * rotation through Fire. The two spawners differ in their Update: the box picks a point in its
 * volume whenever the spawn time has passed, the squib spawner also runs through active and
 * passive phases and optional groups. Both compare gb.gameTime with nextSpawnTime, which
 * DrawNextSpawnTime sets anew before each shot. The scene holds addresses of pool slots, so Deinit
 * cancels the requests before it frees the array.
 */
#include "game/effects/base/SpawnEffects.h"

#include <cstdio>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "framework/sound/PXSound.h"
#include "game/flow/messages/MessageMap.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "platform/os.h"

namespace {

const int kFunctionOff = 267;
const int kFunctionOn = 268;
const int kSquibSound = 294;
// Upper ends of the countdown clamps in SpawnSquibEffect::Update. A longer setting is cut at its
// first step: a group pause of 150 seconds drops to 100.
const f32 kPhaseLimit = 10000.0f;
const f32 kGroupLimit = 100.0f;
const int kGroupSize = 3;

// The lower bound is tested first, so a value below lo gives lo even when lo is greater than hi.
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Outside a level heap a pointer array larger than this is refused.
const size_t kGeneralLimit = 64u << 20;

// The pointer array, or null when it cannot be had (no upper limit is set
// on the count, and running out of heap stops the game).
QEProp** AllocEffects(int count) {
    if (count <= 0) {
        return nullptr;
    }
    // The array must fit between the heap's top and its temporary bottom with 64 bytes to spare:
    // ten 4-byte pointers take 40 bytes, so more than 104 must be free. It is allocated as u8 and
    // has to be deleted as u8. The slots are not cleared here; LoadDone does that.
    const size_t bytes = sizeof(QEProp*) * (size_t)count;
    QEHeap* heap = QEHeap::Current();
    const size_t room = heap ? (size_t)(heap->GetTempBottom() - heap->GetTop()) : kGeneralLimit;
    return bytes + 64 < room ? (QEProp**)QE_NEW u8[bytes] : nullptr;
}

} // namespace

// ------------------------------------------------------------ shared

void SpawnEffectBase::Init() {
    QEProp::Init();
    effectName[0] = 0;
    ppEffects = nullptr;
    createCount = 0;
    next = 0;
    bEnabled = false;
    bInitiallyEnabled = false;
    minInterval = 0.4f;
    maxInterval = 0.5f;
    nextSpawnTime = 0.0f;
    matrix.SetIdentity();
    // Points at the prop's own matrix, so LoadDone can later copy the loaded placement into it
    // without touching the pointer.
    pLocalToWorld = &matrix;
}

bool SpawnEffectBase::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line)) {
        return true;
    }
    const char* name = nullptr;
    if (line->LoadString("SpawnEffectName", &name)) {
        // Names longer than 31 characters are cut to fit, always with a closing zero.
        snprintf(effectName, sizeof(effectName), "%s", name ? name : "");
        return true;
    }
    if (line->IsField("box")) {
        // The lines under "box" go to loadInfo, whose matrix LoadDone then takes as the placement.
        QEIni* ini = line->GetIni();
        for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
            loadInfo.LoadLine(sub);
        }
        return true;
    }
    return line->LoadInt("createCount", &createCount) || line->LoadBool("bInitiallyEnabled", &bInitiallyEnabled) ||
           line->LoadFloat("minSpawnEffectTime", &minInterval) || line->LoadFloat("maxSpawnEffectTime", &maxInterval);
}

void SpawnEffectBase::LoadDone() {
    QEProp::LoadDone();
    matrix = loadInfo.matrix;
    const char* label = pDescriptor && pDescriptor->name ? pDescriptor->name : "";
    if (createCount < 0) {
        OSReport("%s: createCount %d taken as 0\n", label, createCount);
        createCount = 0;
    }
    ppEffects = nullptr;
    if (effectName[0] && createCount > 0) {
        ppEffects = AllocEffects(createCount);
        if (!ppEffects) {
            OSReport("%s: no room for %d effect props, none made\n", label, createCount);
            // Count and array must agree: with no array the count goes to 0 too.
            createCount = 0;
        }
    }
    QESceneManager* scene = QESceneManager::GetInstance();
    for (int i = 0; ppEffects && i < createCount; i++) {
        // Cleared before its address is handed over, because the prop arrives later or perhaps not
        // at all. Until then Fire finds null and skips the slot. The array must not move while
        // requests are open.
        ppEffects[i] = nullptr;
        if (scene) {
            scene->CreatePropDeferred(effectName, &ppEffects[i]);
        }
    }
    next = 0;
    DrawNextSpawnTime();
}

void SpawnEffectBase::Deinit() {
    QESceneManager* scene = QESceneManager::GetInstance();
    for (int i = 0; ppEffects && i < createCount; i++) {
        if (scene) {
            // Has to come before the delete, or a request still open could write into freed
            // memory.
            scene->CancelPropDeferred(&ppEffects[i]);
        }
    }
    delete[] (u8*)ppEffects;
    ppEffects = nullptr;
    QEProp::Deinit();
}

void SpawnEffectBase::Message(QEMessage* message) {
    if (message->id == kFunctionOn) {
        bEnabled = true;
        // Without a new draw, a spawn time that passed while the spawner was off would set off an
        // effect at once.
        DrawNextSpawnTime();
    } else if (message->id == kFunctionOff) {
        bEnabled = false;
    }
    QEProp::Message(message);
}

// A point in game time, not a countdown: at 12.0 seconds the default interval gives a time between
// 12.4 and 12.5.
void SpawnEffectBase::DrawNextSpawnTime() { nextSpawnTime = gb.gameTime + QERand_Float(minInterval, maxInterval); }

QEProp* SpawnEffectBase::Fire(const QEVector3& p, int message) {
    if (!ppEffects || createCount <= 0) {
        return nullptr;
    }
    QEProp* effect = ppEffects[next];
    // The turn moves on even when the slot is still empty, so one missing prop costs a shot but
    // does not block the others. With three props the order is 0, 1, 2, 0.
    next = (next + 1) % createCount;
    if (!effect) {
        return nullptr;
    }
    if (effect->pLocalToWorld) {
        effect->pLocalToWorld->SetTranslation(p);
    }
    if (message) {
        effect->SimpleMessage(message);
    }
    return effect;
}

// ------------------------------------------------------------ box

void SpawnEffectBoxDescriptor::Init() {
    QEPropDescriptor::Init();
    // Stands for "not given", which LoadDone tells apart from an explicit 0.
    effectMessage = -1;
}

bool SpawnEffectBoxDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    return MessageMap_LoadLine(line, "effectOnMessageID", &effectMessage);
}

void SpawnEffectBox::Init() {
    SpawnEffectBase::Init();
    box = PXVolume{};
}

void SpawnEffectBox::LoadDone() {
    SpawnEffectBase::LoadDone();
    // Needs the matrix that the base's LoadDone has just copied from the placement.
    box.Init(matrix);
    bEnabled = bInitiallyEnabled;
    SpawnEffectBoxDescriptor* d = GetDescriptor();
    if (d->effectMessage < 0) {
        // The type names no message: its effect props are only moved.
        OSReport("%s: no effectOnMessageID, the effect props are only moved\n", d->name ? d->name : "");
        // Written to the descriptor, so further boxes sharing it find 0 and do not report again.
        d->effectMessage = 0;
    }
}

void SpawnEffectBox::Deinit() {
    box.Deinit();
    SpawnEffectBase::Deinit();
}

void SpawnEffectBox::Update() {
    if (!bEnabled || gb.gameTime < nextSpawnTime) {
        return;
    }
    // Counts from now rather than from the missed time, so a long frame brings one effect and not
    // a burst.
    DrawNextSpawnTime();
    // Used as half sizes: a centre x of 100 and a width of 20 give points from 80 to 120.
    const float hw = box.GetWidth(), hh = box.GetHeight(), hd = box.GetDepth();
    const QEVector3 c = box.GetCenterPos();
    // Drawn depth first, then height, then width.
    const float z = QERand_Float(-hd, hd);
    const float y = QERand_Float(-hh, hh);
    const float x = QERand_Float(-hw, hw);
    Fire(QEVector(c.x + x, c.y + y, c.z + z), GetDescriptor()->effectMessage);
}

// ------------------------------------------------------------ squibs

void SpawnSquibEffectDescriptor::Init() {
    QEPropDescriptor::Init();
    effectMessage = 0;
    minRadius = 50.0f;
    maxRadius = 200.0f;
}

bool SpawnSquibEffectDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    return MessageMap_LoadLine(line, "effectOnMessageID", &effectMessage) ||
           line->LoadFloat("minRadius", &minRadius) || line->LoadFloat("maxRadius", &maxRadius);
}

void SpawnSquibEffect::Init() {
    SpawnEffectBase::Init();
    // Replaces the base's 0, so a squib spawner has a pool even when the level gives no count;
    // this must follow the base's Init.
    createCount = 10;
    phaseTimer = 0.0f;
    maxActivePhaseTime = 10.0f;
    maxPassivePhaseTime = 5.0f;
    bActive = false;
    groupPause = 0.0f;
    groupTimer = 0.0f;
    groupCount = 0;
    maxClusterSpread = 10.0f;
    lastSquib = QEVector(0.0f, 0.0f, 0.0f);
}

bool SpawnSquibEffect::LoadLine(QEIniLine* line) {
    if (SpawnEffectBase::LoadLine(line)) {
        return true;
    }
    return line->LoadFloat("maxActivePhaseTime", &maxActivePhaseTime) ||
           line->LoadFloat("maxPassivePhaseTime", &maxPassivePhaseTime) ||
           line->LoadFloat("groupOfThreePause", &groupPause) || line->LoadFloat("maxClusterSpread", &maxClusterSpread);
}

void SpawnSquibEffect::LoadDone() {
    SpawnEffectBase::LoadDone();
    bEnabled = bInitiallyEnabled;
}

void SpawnSquibEffect::Reset() {
    // A zero timer makes the next enabled Update begin a new phase.
    phaseTimer = 0.0f;
    groupTimer = 0.0f;
    groupCount = 0;
    bEnabled = bInitiallyEnabled;
    QEProp::Reset();
}

void SpawnSquibEffect::Message(QEMessage* message) {
    if (message->id == kFunctionOff) {
        // Update does not run the phase while switched off, so the zero stays and switching on
        // starts with a new phase.
        phaseTimer = 0.0f;
    }
    SpawnEffectBase::Message(message);
}

void SpawnSquibEffect::BeginPhase() {
    bActive = QERand_Int(0, 2) != 0;
    groupTimer = 0.0f;
    groupCount = 0;
    // By default 2 to 10 seconds when active and 2 to 5 when passive. Zero would mean "phase over"
    // to Update.
    phaseTimer = QERand_Float(2.0f, bActive ? maxActivePhaseTime : maxPassivePhaseTime);
}

void SpawnSquibEffect::Squib() {
    SpawnSquibEffectDescriptor* d = GetDescriptor();
    BaseHeroInterface* hero = gb.pHeroInterface;
    // Without a hero the squibs fall round the spawner itself.
    const QEVector3 heroPos = hero ? hero->GetPos() : GetPos();
    QEVector3 centre = heroPos;
    float r;
    if (groupCount == 0) {
        // Draws below the minimum are raised to it: with 50 and 200, a draw of 30 lands at exactly
        // 50, which keeps the first squib of a group off the hero.
        r = Clamp(QERand_Float(0.0f, d->maxRadius), d->minRadius, d->maxRadius);
    } else {
        r = QERand_Float(1.0f, maxClusterSpread);
        // Later squibs of a group are placed round the one before, so the third is near the
        // second, not necessarily near the first.
        centre = lastSquib;
    }
    const float yaw = QERand_Float(0.0f, QE_TWO_PI);
    float s, c;
    _table_sincosf(yaw, s, c);
    // (0, 0, r) turned by the yaw; the ground under the hero is the hero's
    // own height (the hero stands on it).
    const QEVector3 p = QEVector(centre.x + r * s, heroPos.y, centre.z + r * c);
    lastSquib = p;
    if (QEProp* effect = Fire(p, d->effectMessage)) {
        // The sound gets an address, so it is given the effect's position or the lastSquib member;
        // the local p would be gone after the return.
        PXSound_Play3d(kSquibSound, effect->pLocalToWorld ? effect->GetPosPtr() : &lastSquib);
    }
    // Without a pause the count stays 0 and every squib is placed round the hero.
    if (groupPause > 0.0f) {
        groupCount++;
    }
}

void SpawnSquibEffect::Update() {
    QEProp::Update();
    if (!bEnabled) {
        return;
    }
    if (phaseTimer != 0.0f) {
        // The clamp ends at exactly 0, which makes the equality test below reliable.
        phaseTimer = Clamp(phaseTimer - gUpdateTimeDelta, 0.0f, kPhaseLimit);
    }
    if (phaseTimer == 0.0f) {
        BeginPhase();
    }
    if (gb.gameTime < nextSpawnTime || !bActive) {
        return;
    }
    // With a pause of 2 seconds, the fourth due shot is held back: the count returns to 0 and the
    // timer starts at 2. The timer runs only here, past the spawn-time test, so the pause adds to
    // the normal interval.
    if (groupPause > 0.0f && groupCount >= kGroupSize) {
        groupCount = 0;
        groupTimer = groupPause;
    }
    if (groupTimer > 0.0f) {
        groupTimer = Clamp(groupTimer - gUpdateTimeDelta, 0.0f, kGroupLimit);
        // Leaves even on the update that brings the timer to 0; the shot follows on a later one.
        return;
    }
    DrawNextSpawnTime();
    Squib();
}
