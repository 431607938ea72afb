/*
 * Runs a hovering prop that carries a set of lasers, wobbles when shot and falls out of the air
 * once its hit points are gone. Loading stores the laser ids and the home position, Resolve ties
 * the lasers to a shared anchor point below the body, and Reset refills the hit points. On a hit
 * Message lowers the points, feeds the wobble and, when they reach 0, finds the height at which
 * the fall ends. Update acts on that state, bobbing about home while points remain and otherwise
 * falling until Land blows the prop up and disables it.
 */
#include "game/enemies/air/CheapFortress.h"

#include <cmath>
#include <cstdio>

#include "engine/collision/QECollision.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"

namespace {

const float kDegrees = 3.14159265f / 180.0f;

} // namespace

void CheapFortressDescriptor::Init() {
    GamePropDescriptor::Init();
    hitPoints = 6;
}

void CheapFortress::Init() {
    GameProp::Init();
    homePosition = laserAnchor = rotation = QEVector(0.0f, 0.0f, 0.0f);
    hitPoints = 0;
    numLasers = 0;
    laserIds = nullptr;
    bobOffset = bobPhase = fallVelocity = crashHeight = 0.0f;
    shakePitchPhase = shakeRollPhase = shakeAmplitude = 0.0f;
    onDeath.Clear();
}

void CheapFortress::FreeLasers() {
    delete[] laserIds;
    laserIds = nullptr;
    numLasers = 0;
}

bool CheapFortress::LoadLine(QEIniLine* line) {
    if (GameProp::LoadLine(line) || onDeath.LoadLine(line, "OnDeath")) {
        return true;
    }
    int count = 0;
    if (line->LoadInt("NumLasers", &count)) {
        // A second line replaces the first list; a negative count is none.
        FreeLasers();
        numLasers = count > 0 ? count : 0;
        // At least one entry is allocated, so laserIds is set even for a count of 0. The ids start
        // at 0, which Laser takes as no laser.
        laserIds = QE_NEW s32[numLasers > 0 ? numLasers : 1];
        for (int i = 0; i < numLasers; i++) {
            laserIds[i] = 0;
        }
        return true;
    }
    // Laser keys count only after "NumLasers"; before it they fall through.
    for (int i = 0; laserIds && i < numLasers; i++) {
        char key[LASER_KEY_LENGTH];
        // Keys count from 1 with two digits: index 0 reads "LaserProp01", index 11 "LaserProp12".
        snprintf(key, sizeof key, "LaserProp%02d", i + 1);
        if (line->LoadInt(key, &laserIds[i])) {
            return true;
        }
    }
    return false;
}

void CheapFortress::LoadDone() {
    GameProp::LoadDone();
    homePosition = QEProp::loadInfo.pos;
    rotation = QEProp::loadInfo.rot;
}

void CheapFortress::Deinit() {
    FreeLasers();
    GameProp::Deinit();
}

// Looks the id up on each call instead of keeping a pointer, and gives null for an empty id, a
// prop that does not resolve or one that is not a laser, so callers must test the result.
QEProp* CheapFortress::Laser(int index) const {
    QEProp* p = laserIds && index >= 0 && index < numLasers && laserIds[index]
                    ? QESceneManager::PropResolver_Resolve(laserIds[index])
                    : nullptr;
    return p && gEffectServices.LaserIs && gEffectServices.LaserIs(p) ? p : nullptr;
}

void CheapFortress::AnchorLasers() {
    if (numLasers <= 0 || !pLocalToWorld) {
        return;
    }
    // The lasers are handed the address of this point, so it has to be a member and not a local.
    // The drop follows the body's own up axis and tilts with it.
    laserAnchor = GetPos() - *pLocalToWorld->YAxis3() * kLaserDrop;
    for (int i = 0; i < numLasers; i++) {
        QEProp* laser = Laser(i);
        if (laser && gEffectServices.LaserSetPosPtr) {
            gEffectServices.LaserSetPosPtr(laser, &laserAnchor, nullptr, nullptr, 0.0f);
        }
    }
}

void CheapFortress::Resolve() {
    GameProp::Resolve();
    AnchorLasers();
}

void CheapFortress::Reset() {
    GameProp::Reset();
    hitPoints = GetDescriptor()->hitPoints;
    bobOffset = bobPhase = fallVelocity = 0.0f;
    shakePitchPhase = shakeRollPhase = shakeAmplitude = 0.0f;
}

void CheapFortress::Bang(const QEVector3& pos, QEProp* cause, float scale, int sound) {
    if (gb.pExplosionDesc && gPropEffectServices.SpawnExplosion) {
        ExplosionInit init;
        init.Init(pos, cause, sound, true);
        init.scale = scale;
        gPropEffectServices.SpawnExplosion(gb.pExplosionDesc, init);
    }
}

void CheapFortress::Shake() {
    const float dt = gUpdateTimeDelta;
    rotation = pLocalToWorld->GetRotationPYR();
    // At 1/60 s the phase moves on by 6 to 21 degrees; a separate draw for each axis keeps the two
    // swings from running in step.
    shakePitchPhase = PXMath_NormaliseAngle(shakePitchPhase + dt * QERand_Float(360.0f, 1260.0f) * kDegrees);
    shakeRollPhase = PXMath_NormaliseAngle(shakeRollPhase + dt * QERand_Float(360.0f, 1260.0f) * kDegrees);
    shakeAmplitude = PXMath_Smooth(shakeAmplitude, 0.0f, 0.9f, dt);
    // Angles scaled by the frame time, as the game has it.
    rotation.x = dt * shakeAmplitude * std::sin(shakePitchPhase);
    rotation.z = dt * shakeAmplitude * std::sin(shakeRollPhase);
    const QEVector3 at = GetPos();
    pLocalToWorld->SetRotationPYR(rotation);
    pLocalToWorld->SetTranslation(at);
    // Skipped during the fall: setting the place from homePosition would undo the drop made by
    // Update. The bob takes pi seconds a cycle and reaches 1% of the model's height, so 5 units
    // each way for a height of 500.
    if (hitPoints > 0) {
        bobPhase += 2.0f * dt;
        const BoundingVolume* box = pModel ? pModel->GetBoundingVolume(-1) : nullptr;
        const float height = box ? box->size.y : 0.0f;
        bobOffset = std::sin(bobPhase) * 0.01f * height;
        pLocalToWorld->SetTranslation(homePosition + QEVector(0.0f, bobOffset, 0.0f));
    }
}

void CheapFortress::Land() {
    const QEVector3 at = GetPos();
    Bang(at + QERand_UnitVector() * 1000.0f, this, 15.0f, SND_HIT);
    Bang(at, this, 15.0f, SND_BANG);
    QEVector3 soundAt = at;
    PXSound_Play3d(SND_CRASH, &soundAt);
    if (gPropServices.CollectableSpawn) {
        gPropServices.CollectableSpawn(at, OPALS, 200.0f, -1, nullptr);
    }
    // Once disabled, Update returns before the fall code, so the blasts and the collectables come
    // once per fall.
    Disable();
    for (int i = 0; i < numLasers; i++) {
        if (QEProp* laser = Laser(i)) {
            laser->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
        }
    }
}

void CheapFortress::Update() {
    // Landed: nothing moves until a reset enables it again.
    if (groupMask & QEPROP_DISABLED) {
        return;
    }
    GameProp::Update();
    Shake();
    if (hitPoints <= 0) {
        const float dt = gUpdateTimeDelta;
        fallVelocity -= kGravity * dt;
        QEVector3 at = GetPos();
        at.y += fallVelocity * dt;
        pLocalToWorld->SetTranslation(at);
        if (at.y <= crashHeight) {
            Land();
            return;
        }
        if (QERand_Int(0, 8) == 0) {
            Bang(at + QERand_UnitVector() * 1000.0f, this, 2.0f, SND_BANG);
        }
    }
    AnchorLasers();
}

void CheapFortress::Message(QEMessage* message) {
    if (message->id == MSG_HIT_BY_PROJECTILE) {
        // A hit at 0 during the fall still explodes and takes it to -1,
        // once, as the game has it.
        if (hitPoints < 0) {
            // With 6 points the sixth hit starts the fall at 0, the seventh gives -1 and the
            // eighth stops here.
            return;
        }
        const HitByProjectileMessage* m = (const HitByProjectileMessage*)message;
        const QEVector3 hitPos = m->pResult ? m->pResult->pos : GetPos();
        Bang(hitPos + QERand_UnitVector() * 200.0f, nullptr, 2.0f, SND_HIT);
        shakePitchPhase = shakeRollPhase = 0.0f;
        shakeAmplitude += 0.25f;
        hitPoints--;
        // Tested for exactly 0 so that the extra hit to -1 does not send onDeath or probe the
        // ground again.
        if (hitPoints == 0) {
            onDeath.Send(this);
            shakePitchPhase = shakeRollPhase = 0.0f;
            shakeAmplitude += 1.0f;
            QECollisionResult ground;
            ground.Init();
            const QEVector3 at = GetPos();
            // Takes the body out of collision for the probe, which starts at its own position and
            // could otherwise find the body itself.
            QECollisionTempDisableHelper self(&collisionInfo, false);
            // With no ground in reach the crash height is set kGroundProbe below the current
            // position, so the fall still has an end.
            crashHeight = QECollision_GetGroundPoint(at, kGroundProbe, &ground, 0, 0, nullptr, QECOLLISION_MODE_ALL)
                              ? ground.pos.y
                              : at.y - kGroundProbe;
        }
        return;
    }
    if (message->id == MSG_TARGET_REQUEST_RANG) {
        TargetRequestMsg* m = (TargetRequestMsg*)message;
        // A falling body gives no answer, and neither does one asked when ten are already in the
        // list.
        if (hitPoints >= 1 && m->answers.added < 10) {
            TargetRequestMsg::TargetNode node;
            node.pos = node.pos2 = GetPos();
            node.pProp = this;
            node.flags[0] = hitPoints == 1 ? 1 : 0;
            node.flags[1] = node.flags[2] = node.flags[3] = 0;
            m->answers.Add(node);
        }
        return;
    }
    GameProp::Message(message);
}
