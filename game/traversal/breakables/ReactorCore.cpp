/*
 * Moves a charge level between 0 and 1 toward a target that hits set, and shows it as a risen beam
 * and a hum. Message only changes the target; Update lets Charge step the level first, then
 * MoveBeam and the sounds read the new value, so a hit shows with the next Update. LoadDone looks
 * up the beam's node and reference points, without which MoveBeam does nothing.
 */
#include "game/traversal/breakables/ReactorCore.h"

#include <algorithm>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/props/breakables/Shatterable.h"

const float MOVEMENTSPEED = 0.375f;
const float MOVEMENTRATE = 0.125f;
const float PUNCHSOUND_DELAY = 0.3f;

namespace {
const float kFade = 0.25f;
} // namespace

void ReactorCoreDescriptor::Init() {
    GamePropDescriptor::Init();
    verticalBoundingOffset = 0.0f;
}

bool ReactorCoreDescriptor::LoadLine(QEIniLine* line) {
    return GamePropDescriptor::LoadLine(line) || line->LoadFloat("verticalBoundingOffset", &verticalBoundingOffset);
}

void ReactorCoreDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    if (pBoundingVolume) {
        pBoundingVolume->size.y += verticalBoundingOffset;
    }
}

void ReactorCore::Init() {
    GameProp::Init();
    onComplete.Clear();
    hum.Init(SND_HUM, kFade, kFade, this, true);
    drone.Init(kFade, kFade);
    level = target = 0.0f;
    // -1 marks an index as not found; MoveBeam leaves the beam alone while one of the three is
    // negative.
    beamNode = beamBottom = beamTop = -1;
    hitSoundDelay = 0.0f;
}

bool ReactorCore::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || onComplete.LoadLine(line, "OnComplete");
}

void ReactorCore::LoadDone() {
    GameProp::LoadDone();
    if (!pModel) {
        return;
    }
    if (Animation* a = pModel->GetAnimation()) {
        beamNode = a->GetNodeIndex("M_CGLightBeam");
        a->EnableCustomMatrices(true);
    }
    beamBottom = pModel->GetRefPointIndex("R_BeamDown");
    beamTop = pModel->GetRefPointIndex("R_BeamUp");
}

void ReactorCore::Reset() {
    GameProp::Reset();
    level = target = 0.0f;
    hitSoundDelay = 0.0f;
}

void ReactorCore::Deinit() {
    GameProp::Deinit();
    hum.Deinit();
    drone.Reset();
}

// Steps the level without overshooting: std::max and std::min end the last step on target itself,
// which is why the exact float comparisons work. One hit from 0 sets target to 0.125, reached
// after a third of a second; then target becomes 0 and the level drains at the same speed. At 1
// the first test returns at once, so onComplete is not sent again before a Reset.
void ReactorCore::Charge() {
    if (level == 1.0f || level == target) {
        return;
    }
    const float step = MOVEMENTSPEED * gUpdateTimeDelta;
    level = level > target ? std::max(target, level - step) : std::min(target, level + step);
    if (level != target) {
        return;
    }
    if (target == 1.0f) {
        onComplete.Send(this, 0);
    } else {
        target = 0.0f; // a partial charge drains back
    }
}

void ReactorCore::MoveBeam() {
    Animation* a = pModel ? pModel->GetAnimation() : nullptr;
    if (!a || beamNode < 0 || beamBottom < 0 || beamTop < 0) {
        return;
    }
    // The whole way from the bottom to the top point, scaled by level: at 0.5 the beam has risen
    // half of it.
    const QEVector3 rise = (pModel->GetRefPointOrigin(beamTop) - pModel->GetRefPointOrigin(beamBottom)) * level;
    Matrix m;
    m.SetIdentity();
    m.SetTranslation(rise);
    a->SetNodeMatrix(beamNode, &m, false);
}

void ReactorCore::Update() {
    Charge();
    MoveBeam();
    QEVector3 at = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    hum.Update(0, &at, level > 0.0f, -1);
    hum.AdjustPitch(1.0f + level);
    // As the call is given: the drone plays while the core is empty.
    drone.Update(SND_DRONE, true, level == 0.0f, this, nullptr, 0, -1);
    hitSoundDelay = std::max(0.0f, hitSoundDelay - gUpdateTimeDelta);
    GameProp::Update();
}

void ReactorCore::Message(QEMessage* m) {
    if (!m) {
        return;
    }
    switch (m->id) {
    case MSG_GENERIC_QUERY: {
        QESceneManager* sm = QESceneManager::GetInstance();
        const bool bOn = sm ? sm->IsEnabled(this, QESceneManager::WorkingChunkIndex()) : !IsDisabled();
        // Tests target, not level: once a hit has set target to 1 the answer is no, although the
        // level is still climbing.
        static_cast<GenericQuery*>(m)->bAnswer = bOn && (flags & PROPFLAG_UPDATING) && target < 1.0f ? 1 : 0;
        return;
    }
    case MSG_RADIZU_PUNCH: {
        const int type = static_cast<RadizuPunchMsg*>(m)->GetType();
        if (type == PUNCH_A || type == PUNCH_B) {
            // Counts from the current level, not from the old target: a second hit at level 0.1
            // gives 0.225, not 0.25, so quick hits do not add up in full.
            target = std::min(1.0f, level + MOVEMENTRATE);
            // The hit sound (SND_HIT, at most every PUNCHSOUND_DELAY) stays
            // unplayed: its trigger wants a punch type of 0 here, which no
            // charging hit has.
        }
        break;
    }
    case MSG_FIRE: target = std::min(1.0f, level + MOVEMENTRATE); break;
    default: GameProp::Message(m); break;
    }
    hum.Message(m);
    drone.player.Message(m);
}
