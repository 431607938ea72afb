// Three small feedback loops of the hero: the low-air warning whose beat
// quickens as the air runs out, the sonar that beeps the way to the
// nearest hidden prop while the held kind has "ultra", and the dent a net
// makes under the hero.
#include "engine/core/System_GC.h"
#include "engine/render/effects/QEShockWave.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/camera/PXCamera.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroHealth.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/ZuUtils.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"

namespace {

enum { SLOT_WARNING = 4 };
const int kWarningUnits = 2;
const float kDrownPeriod = 22.5f;
const int kSonarSound = 50;
const u32 kNetFloor = 0x1000;
const float kNetSagMaxDepth = -100.0f;
const float kNetSagSpring = 8.0f;
const float kNetSagDamping = 3.5f;
const float kNetSagWidth = 800.0f;
const float kNetSagRadius = 0.0f;
const float kNetSagGone = -2.0f;

void CameraMessage(Zu* zu, int id) {
    if (PXCamera* camera = zu->GetCamera()) {
        camera->SimpleMessage(id);
    }
}

} // namespace

void Zu::UpdateWarningSound() {
    if (!bWarningPlaying) {
        const int left = health.GetInfo()->current;
        if (left <= kWarningUnits && GetState() != STATE_DEATH) {
            warningPeriod = kDrownPeriod * (float)left;
            warningTimer.endTime = gb.gameTime + warningPeriod;
            bWarningPlaying = 1;
            soundPlayer.FadeIn(SLOT_WARNING);
        }
        return;
    }
    // The progress starts at 0; slot 4's pitch rule (0.8 + 0.5 x speed)
    // makes that a beat of 0.8, not a stop.
    soundPlayer.SetSpeed(SLOT_WARNING, warningTimer.GetNormalised(gb.gameTime, warningPeriod));
}

void Zu::ResetWarningSound() {
    if (bWarningPlaying) {
        soundPlayer.FadeOut(SLOT_WARNING);
        bWarningPlaying = 0;
    }
}

void Zu::DetermineClosestInvisibleObject(QEMessage* msg) {
    QEProp* prop = ((InvisibleObjectNearHeroMsg*)msg)->pProp;
    BoomerangDescriptor* held = rangManager.GetCurrentRangDescriptor();
    if (!prop || !held) {
        return;
    }
    const int level = held->GetLevel(RANG_ULTRA);
    if (level < 1 || (level == 1 && GetState() != STATE_FIRST_PERSON)) {
        return;
    }
    // From this hero's own camera: in split screen the first player's one
    // is not this hero's view.
    if (!pCamera) {
        return;
    }
    const QEVector3 at = prop->GetPos();
    const float d2 = SquareDistance(at, pCamera->GetPosition());
    if (d2 >= sonarMaxDistSq) {
        return;
    }
    if (!pSonarTarget || d2 < sonarBestDistSq) {
        pSonarTarget = prop;
        sonarTargetPos = at;
        sonarBestDistSq = d2;
    }
}

void Zu::UpdateSonarBeepSnd() {
    if (pSonarTarget && gb.gameTime >= nextBeepTime.endTime) {
        PXSound_Play3d(kSonarSound, &sonarTargetPos);
        nextBeepTime.endTime = gb.gameTime + 1.0f + 3.0f * (sonarBestDistSq / sonarMaxDistSq);
    }
    // The hidden props report again every frame.
    pSonarTarget = nullptr;
}

void Zu::UpdateNet() {
    const ZuCollisionObject* body = pCollisionObject;
    const bool bOnNet = body && body->floor.count > 0 && body->wall.count == 0 && body->roof.count == 0 &&
                        body->floor.HitID(kNetFloor);
    if (bOnNet) {
        // The camera is told while the net sags (1041) and once it is flat
        // again (1040).
        if (abilities & ZU_ABILITY_NET_TRACKING) {
            CameraMessage(this, MSG_CAMERA_VISIBLE_TARGET_OFF);
            netSagDepth = Tools_DampedSpring(netSagDepth, kNetSagMaxDepth, &netSagVelocity, kNetSagSpring,
                                             kNetSagDamping, SafeDt());
        }
    } else {
        if (netSagDepth == 0.0f) {
            return;
        }
        netSagVelocity = 0.0f;
        netSagDepth = PXMath_Dampen(netSagDepth, 5.0f, gUpdateTimeDelta);
        if (netSagDepth > kNetSagGone) {
            CameraMessage(this, MSG_CAMERA_VISIBLE_TARGET_ON);
            QEShockWave_Disable();
            netSagDepth = 0.0f;
            return;
        }
    }
    // The engine's one shock wave, shared with explosions and ground shocks:
    // the latest user draws.
    QEShockWave_Set(GetPos(), kNetSagRadius, kNetSagWidth, netSagDepth);
}
