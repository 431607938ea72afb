/*
 * Messages only move an index round a table of headings, and UpdateRotate then eases the yaw
 * toward the chosen entry. LoadDone builds that table, so NumberOfPoints has to be read before it
 * runs. The angle still to go decides whether the rotate loop sounds and at what pitch. Without a
 * point the table stays null, and this code leaves both index and yaw alone.
 */
#include "game/traversal/mechanisms/TurningPlatform.h"

#include <math.h>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/traversal/mechanisms/MechanismKeys.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

const float kTwoPi = 6.28318530718f;
const float kTiltRate = 3.0f;
const float kTargetRaise = 20.0f;

} // namespace

// Height is ignored. With a at the origin, b at z 10 and c at x -5, z 5, the test is 0 > -50,
// which is true; with c at x 5 it is 0 > 50, which is false.
bool _IsCounterClockWise(const QEVector3& a, const QEVector3& b, const QEVector3& c) {
    return (b.x - a.x) * (c.z - a.z) > (b.z - a.z) * (c.x - a.x);
}

void TurningPlatformDescriptor::Init() {
    PlatformDescriptor::Init();
    platformDesc.tiltSpeed = kTiltRate;
    searchMask = PROP_Prop;
    sndRotateLP = 0;
}

bool TurningPlatformDescriptor::LoadLine(QEIniLine* line) {
    return PlatformDescriptor::LoadLine(line) || PXSound_LoadLine(line, "sndRotateLP", &sndRotateLP);
}

void TurningPlatform::Init() {
    Platform::Init();
    NumberOfPoints = 8;
    currentPoint = 0;
    stepAngle = 0.0f;
    turnSpeedFactor = 2.0f;
    pHeadings = nullptr;
    rotateSound.Init(0.2f, 0.5f);
    bTurning = false;
    bPitchRefSet = false;
    pitchRef = 0.0f;
    punchCooldown = 0.0f;
}

bool TurningPlatform::LoadLine(QEIniLine* line) {
    return Platform::LoadLine(line) || line->LoadInt("NumberOfPoints", &NumberOfPoints) ||
           Mechanism_LoadFinite(line, "turnSpeedFactor", &turnSpeedFactor);
}

void TurningPlatform::LoadDone() {
    Platform::LoadDone();
    if (NumberOfPoints > MAX_POINTS) {
        NumberOfPoints = MAX_POINTS;
    }
    ::operator delete(pHeadings);
    // Cleared before the early return below, so a prop without points never keeps a pointer to the
    // freed table.
    pHeadings = nullptr;
    if (NumberOfPoints < 1) {
        return;
    }
    // In radians: 8 points give steps of about 0.785, so entry 2 is the placed yaw plus about
    // 1.571, normalised. Entry 0 is the placed yaw itself.
    stepAngle = kTwoPi / (float)NumberOfPoints;
    pHeadings = QEHeap_NewZeroedArray<float>(NumberOfPoints);
    for (int i = 0; i < NumberOfPoints; i++) {
        pHeadings[i] = PXMath_NormaliseAngle(initialRotation.y + (float)i * stepAngle);
    }
}

void TurningPlatform::Deinit() {
    Platform::Deinit();
    ::operator delete(pHeadings);
    pHeadings = nullptr;
    rotateSound.Reset();
}

void TurningPlatform::Reset() {
    Platform::Reset();
    // Entry 0 holds the placed yaw, so this makes the starting heading the target again.
    currentPoint = 0;
    punchCooldown = 0.0f;
}

// Both keep their guard: without a point the modulo would divide by zero.
void TurningPlatform::TurnClockwize() {
    if (NumberOfPoints >= 1) {
        // Wraps at the low end: with 8 points, 0 goes to 7.
        currentPoint = currentPoint <= 0 ? NumberOfPoints - 1 : currentPoint - 1;
    }
}

void TurningPlatform::TurnAntiClockwize() {
    if (NumberOfPoints >= 1) {
        currentPoint = (currentPoint + 1) % NumberOfPoints;
    }
}

void TurningPlatform::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    switch (message->id) {
    case MSG_LOOK_REQUEST:
        return; // never a look-at target
    case QEPROP_MSG_UPDATE_OFF:
        rotateSound.player.Stop();
        break;
    case MSG_RADIZU_PUNCH:
        if (punchCooldown <= 0.0f) {
            // The wait starts before the pointers are checked, so a punch that lacks its data
            // still uses it up. Boomerang hits and FunctionOn are not held back by it.
            punchCooldown = kPunchCooldown;
            RadizuPunchMsg* punch = static_cast<RadizuPunchMsg*>(message);
            if (punch->pPuncher && punch->pPuncher->pLocalToWorld && punch->pHitPos && pLocalToWorld) {
                if (_IsCounterClockWise(punch->pPuncher->GetPos(), GetPos(), *punch->pHitPos)) {
                    TurnClockwize();
                } else {
                    TurnAntiClockwize();
                }
            }
        }
        break;
    case MSG_TARGET_REQUEST_RANG: {
        QEVector3 at = GetPos();
        if (BoundingVolume* box = pModel ? pModel->GetBoundingVolume(-1) : nullptr) {
            const QEVector3 centre = QEVector(box->min.x + 0.5f * box->size.x, box->min.y + 0.5f * box->size.y,
                                              box->min.z + 0.5f * box->size.z);
            // The box centre is in model space and has to be taken to the world. The raise below
            // comes after that, so it is straight up however the platform is tilted.
            at = pLocalToWorld ? ApplyMatrix(centre, pLocalToWorld) : centre;
        }
        at.y += kTargetRaise;
        TargetRequestMsg::TargetNode node = {at, at, this, {0, 0, 1, 0}};
        static_cast<TargetRequestMsg*>(message)->answers.Add(node);
        break;
    }
    case MSG_BOOMERANG: {
        QEProp* rang = static_cast<BoomerangMessage*>(message)->pBoomerang;
        if (rang && rang->pLocalToWorld && pLocalToWorld) {
            // The side is judged from the line between hero and platform; with no hero, the world
            // origin stands in for him.
            const QEVector3 hero = gb.pHeroInterface ? gb.pHeroInterface->GetPos() : QEVector(0.0f, 0.0f, 0.0f);
            if (_IsCounterClockWise(hero, GetPos(), rang->GetPos())) {
                TurnClockwize();
            } else {
                TurnAntiClockwize();
            }
        }
        break;
    }
    case PROPFLAG_MSG_FUNCTION_ON:
        TurnAntiClockwize();
        break;
    default:
        break;
    }
    Platform::Message(message);
}

void TurningPlatform::UpdateRotate() {
    // Counted down ahead of the early return, so the wait also runs out on a platform without
    // headings.
    punchCooldown = fmaxf(punchCooldown - gUpdateTimeDelta, 0.0f);
    if (NumberOfPoints < 1 || !pHeadings) {
        UpdateSounds(0.0f, 0.0f, false);
        return;
    }
    const float target = pHeadings[currentPoint];
    QEVector3 pyr = platform.GetPYR();
    // Only the yaw is eased; pitch and roll go back as they were read.
    pyr.y = PXMath_SmoothToAngle(pyr.y, target, turnSpeedFactor, gUpdateTimeDelta);
    platform.SetPYR(pyr);
    UpdateSounds(target, pyr.y, true);
}

void TurningPlatform::UpdateSounds(float target, float yaw, bool bActive) {
    // With 8 points the loop counts as turning while more than 0.2 x 0.785, about 0.157 radians,
    // is left.
    if (bActive && fabsf(PXMath_GetSmallestAngle(yaw, target)) > kTurningFraction * stepAngle) {
        AdjustPitch(target, yaw);
        bTurning = true;
    } else {
        bTurning = false;
        if (bActive) {
            // Forgotten only on arrival, so the next turn measures its own full distance. A new
            // hit in mid turn goes on with the old reference.
            bPitchRefSet = false;
        }
    }
    rotateSound.Update(GetDescriptor()->sndRotateLP, true, bTurning, this, nullptr, 0, -1);
}

float TurningPlatform::AdjustPitch(float target, float yaw) {
    const float d = fabsf(PXMath_GetSmallestAngle(yaw, target));
    if (!bPitchRefSet) {
        pitchRef = d;
        bPitchRefSet = true;
    }
    // The pitch follows the share of the turn still to go: with a reference of 0.785, 0.39 left
    // gives about 0.9. The test avoids dividing by a zero reference.
    const float pitch = pitchRef > 0.0f ? kPitchNear + kPitchRange * d / pitchRef : kPitchNear;
    if (rotateSound.player.handle) {
        PXSound_SetPitch(rotateSound.player.handle, pitch);
    }
    return pitch;
}
