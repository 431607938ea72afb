/*
 * Runs two shatterables: a stone with a two-beam barrier and a generator with its own health
 * count. The stone's waypoints come from LoadLine, and TakeBeams fills its beam slots in LoadDone
 * and again in Reset; FreeEnergyBeams empties them on the extended shatter message, and the hum
 * follows bBeamsOn. The generator filters its messages so that flame punches reach
 * DecrementHealth, and leaves the breaking to Shatterable.
 */
#include "game/traversal/breakables/VortexStone.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/sound/PXSound.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"

// ---------------------------------------------------------- vortex stone

void VortexStoneDescriptor::Init() {
    ShatterableDescriptor::Init();
    pBeams = nullptr;
}

void VortexStoneDescriptor::LoadDone() {
    ShatterableDescriptor::LoadDone();
    QESceneManager* scene = QESceneManager::GetInstance();
    // One beam effect per stone type, shared by its stones; without a scene it stays null and the
    // stones get no beams.
    pBeams = scene ? (VorrathEnergyBeam*)scene->CreateProp("VorrathEnergyBeam") : nullptr;
}

void VortexStone::Init() {
    Shatterable::Init();
    beams[0] = beams[1] = nullptr;
    bHasWaypoints = 0;
    bBeamsOn = 0;
    hum.Init(0.25f, 0.25f);
    start = end = humPos = QEVector(0.0f, 0.0f, 0.0f);
}

bool VortexStone::LoadLine(QEIniLine* line) {
    if (Shatterable::LoadLine(line)) {
        return true;
    }
    if (!line->IsField("Waypoints")) {
        return false;
    }
    QEIni* ini = line->GetIni();
    QEVector3* points[2] = {&start, &end};
    int n = 0;
    // Takes the first two sub-lines that load as a waypoint and skips others; n < 2 is tested
    // before points[n] is used.
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub && n < 2; sub = ini->GetNextLine(sub)) {
        if (sub->LoadVector3("waypoint", points[n])) {
            n++;
        }
    }
    bHasWaypoints = 1;
    return true;
}

// Fills only empty slots, so the call from Reset spawns no second pair over beams still held.
void VortexStone::TakeBeams() {
    VorrathEnergyBeam* b = GetDescriptor()->pBeams;
    for (VorrathEnergyBeam::EnergyBeam*& beam : beams) {
        if (!beam && b) {
            // None free: that beam stays away; the hum plays all the same.
            beam = b->SpawnEnergyBeam(start, end, 1.0f, nullptr, nullptr);
        }
    }
    bBeamsOn = 1;
}

void VortexStone::LoadDone() {
    Shatterable::LoadDone();
    if (bHasWaypoints) {
        TakeBeams();
        humPos = (start + end) * 0.5f;
    }
}

void VortexStone::Deinit() {
    hum.Reset();
    Shatterable::Deinit();
}

void VortexStone::Reset() {
    // Reads state before the base reset can change it: a stone that is shattered at this moment
    // takes no beams here.
    if (GetDescriptor()->pBeams && state != STATE_SHATTERED && bHasWaypoints) {
        TakeBeams();
    }
    Shatterable::Reset();
}

// The slots are nulled even when there is nothing to kill, because TakeBeams spawns only into null
// slots.
void VortexStone::FreeEnergyBeams() {
    VorrathEnergyBeam* b = GetDescriptor()->pBeams;
    for (VorrathEnergyBeam::EnergyBeam*& beam : beams) {
        if (b && beam) {
            b->KillEnergyBeam(beam);
        }
        beam = nullptr;
    }
    bBeamsOn = 0;
}

void VortexStone::Update() {
    Shatterable::Update();
    hum.Update(SND_HUM, true, bBeamsOn && bHasWaypoints, this, &humPos, 0, -1);
}

void VortexStone::Message(QEMessage* m) {
    if (!m) {
        return;
    }
    hum.player.Message(m);
    if (m->id == MSG_SHATTER_EXTENDED) {
        FreeEnergyBeams();
        if (pLocalToWorld) {
            QEVector3 at = GetPos();
            PXSound_Play3d(SND_OFF, &at);
        }
    }
    Shatterable::Message(m);
}

// ------------------------------------------------------------- generator

void VorrathGeneratorDescriptor::Init() {
    ShatterableDescriptor::Init();
    searchMask |= PROP_Enemy | PROP_CutScene;
}

void VorrathGenerator::Init() {
    Shatterable::Init();
    flameHealth = FULL_HEALTH;
    explodeRadius = kDefaultRadius;
}

bool VorrathGenerator::LoadLine(QEIniLine* line) {
    return Shatterable::LoadLine(line) || line->LoadFloat("explodeRadius", &explodeRadius);
}

void VorrathGenerator::Deinit() { Shatterable::Deinit(); }

// At 2 a hit from 100, the fiftieth hit brings the health to 0 and shatters; the first test drops
// later hits, so the blast is not repeated.
void VorrathGenerator::DecrementHealth() {
    if (flameHealth <= 0) {
        return;
    }
    flameHealth -= FLAME_DAMAGE;
    if (flameHealth > 0) {
        return;
    }
    SimpleMessage(MSG_SHATTER);
    QESceneManager* scene = QESceneManager::GetInstance();
    if (scene && pLocalToWorld) {
        // Another generator in range takes this message through the default case of its Message,
        // not through DecrementHealth, so it sends no blast from here in turn.
        QESimpleMessage shatter;
        shatter.id = MSG_SHATTER;
        shatter.data = 0;
        QEVector3 at = GetPos();
        scene->SendMessage(&shatter, PROP_Prop, false, &at, explodeRadius, true);
    }
}

void VorrathGenerator::Message(QEMessage* m) {
    if (!m) {
        return;
    }
    switch (m->id) {
    // These return without reaching Shatterable, as do punches of other types, so none of them
    // lowers flameHealth.
    case MSG_IVE_BITTEN_YOU:
    case MSG_EXPLODE:
    case MSG_TARGET_REQUEST_BITE:
    case MSG_HIT_BY_PROJECTILE: return;
    case MSG_RADIZU_PUNCH:
        if (static_cast<RadizuPunchMsg*>(m)->GetType() == PUNCH_FLAME) {
            DecrementHealth();
        }
        return;
    default: Shatterable::Message(m); return;
    }
}
