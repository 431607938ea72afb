// What the split boss's states and frame update call: the volleys and
// lobbed shots, the contact with the hero and its knock-back, the recovery
// after a charge, the hero's side, the facing on joining, the shield, the
// spoken hints, the head and the hurt effects.
#include <math.h>

#include "engine/collision/QECollision.h"
#include "engine/core/math/QERand.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXProperty.h"
#include "framework/sound/PXSound.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/Hexovorr.h"
#include "game/bosses/HexovorrProjectile.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

QEVector3 Horizontal(QEVector3 v) {
    v.y = 0.0f;
    return v;
}

bool RayClear(const QEVector3& from, const QEVector3& to) {
    // Only static collision blocks the ray, so moving props do not count as obstacles to a
    // retreat.
    QECollisionResult result;
    return !QECollision_RayCollide(from, to, &result, QECOLLISION_MODE_STATIC, 0);
}

} // namespace

// ---------------------------------------------------------------- volleys

void Hexovorr::Attack1FireProjectile() {
    const QEVector3 facing = GetDir();
    QEVector3 start = GetPos();
    start.y += 50.0f;
    // The shot starts 350 units ahead and 50 up, clear of the body's centre.
    start = start + facing * 350.0f;
    QEVector3 dir = facing;
    if (pathIdAttack1 > 0 && pathIterator.GetCurrentSegment()) {
        if (PXPathPoint* next = pathIterator.GetNextPoint()) {
            // Aims at the next path point, so on a bend the shot leads along the path and not
            // along the body's present facing.
            dir = Normalise(next->GetPos() - GetPos());
        }
    }
    // Thrown up: the shot arcs before it burrows (not normalised again).
    dir.y = 0.75f;

    // Fewer hits left allow more shots. The pattern must stay within 0 to 2: it picks a row of
    // kLanes, and pattern + 1 shots are taken from the three projectiles.
    if (health == 9) {
        attackPattern = 0;
    } else if (health == 8) {
        attackPattern = QERand_Int(0, 2);
    } else if (health == 7) {
        attackPattern = QERand_Int(1, 3);
    }
    // One row per pattern, one column per shot, the value being the shot's lane. The -1 entries
    // are never read, since the loop stops at pattern + 1: pattern 1 sends projectiles 0 and 1
    // down lanes 0 and 1, while pattern 0 sends its single shot down lane 2.
    static const int kLanes[3][3] = {{2, -1, -1}, {0, 1, -1}, {0, 1, 2}};
    const int count = attackPattern + 1;
    // All or nothing: every shot needed is checked before the first is fired, so a busy or absent
    // one cancels the volley rather than thinning it.
    for (int i = 0; i < count; i++) {
        if (!projectiles[i] || !projectiles[i]->ReadyToFire()) {
            return;
        }
    }
    const QEVector3 zero = QEVector(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < count; i++) {
        projectiles[i]->FireProjectileForAttack1(this, start, dir, GetPos(), zero, kLanes[attackPattern][i]);
    }
    QEVector3 pos = GetPos();
    PXSound_Play3d(SND_FIRE, &pos);
}

void Hexovorr::Attack2FireProjectile() {
    QEVector3 start = GetPos();
    start.y += 50.0f;
    QEVector3 dir = Normalise(HeroPos() - GetPos());
    // Set after normalising, so the shot rises steeply whatever the height of the hero, and the
    // vector is longer than a unit.
    dir.y = 0.95f;
    // Fires one shot per call, the first that is ready of projectiles 0 and 1. When both are busy
    // the call does nothing, which limits the lobbed shots in flight to two.
    for (int i = 0; i < 2; i++) {
        if (projectiles[i] && projectiles[i]->ReadyToFire()) {
            projectiles[i]->FireProjectileForAttack2(start, dir, GetPos());
            QEVector3 pos = GetPos();
            PXSound_Play3d(SND_FIRE, &pos);
            return;
        }
    }
}

// ---------------------------------------------------------------- contact

void Hexovorr::CheckTyCollision() {
    const int state = GetState();
    // While the body recovers from a charge, contact is ignored; otherwise the switch to
    // STATE_RUN_STOP below would break off the retreat.
    if (state == STATE_BACKUP_FROM_CHARGE || state == STATE_MOVE_TO_SIDE_FROM_CHARGE ||
        state == STATE_TURN_TO_HERO || !gb.pHeroInterface) {
        return;
    }
    QEVector3 centre = GetPos();
    if (stage == 0) {
        // Characters face -Z, so this moves the centre 100 units towards the tail, where the
        // larger stage 0 sphere is wanted.
        centre = centre + *pLocalToWorld->ZAxis3() * 100.0f;
    }
    centre.y += 100.0f;
    const float radius = stage == 0 ? 380.0f : 175.0f;
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (!hero->CollidingWithSphere(centre, radius)) {
        return;
    }
    const QEVector3 knock = CalcKnockBackHeroVel(centre);
    const bool bInvincible = hero->IsInvincible();
    HurtMessage hurt = Boss_ContactHurt(this, knock, Boss_ContactDamage(), bInvincible);
    // The voice test keeps the cry from restarting on every frame of a lasting contact. The hurt
    // message below is sent regardless.
    if (!hero->IsDieing() && !bInvincible && !PXSound_IsVoicePlaying(heroHitVoice)) {
        QEVector3 at = hero->GetPos();
        heroHitVoice = PXSound_Play3d(SND_HERO_HIT, &at);
    }
    hero->Message(&hurt);
    // The state is read again because the hero has handled the message in between. Hurt is never
    // cut short here, as its exit has collision to restore.
    if (GetState() != STATE_HURT) {
        SetState(STATE_RUN_STOP);
    }
}

QEVector3 Hexovorr::CalcKnockBackHeroVel(const QEVector3& point) const {
    // Stage 0 throws the hero along the body's own facing at 600 units a second; later stages push
    // away from the contact centre at 300. Both are horizontal and far above the 10 that
    // Boss_ContactHurt needs for a strong knock-back.
    QEVector3 d = stage == 0 ? GetDir() : HeroPos() - point;
    d.y = 0.0f;
    d.Normalise();
    return d * (stage == 0 ? 600.0f : 300.0f);
}

// ---------------------------------------------------------------- recovery

bool Hexovorr::CanBackUpBehind(float distance) {
    const QEVector3 pos = GetPos();
    QEVector3 away = Horizontal(HeroPos() - pos);
    away.Normalise();
    // Straight away from the hero: with the body at the origin, the hero at (0, 0, -500) and a
    // distance of 900, this is (0, 0, 900). It is written even when the ray is blocked, so use it
    // only after a true result.
    backupPos = pos - away * distance;
    backupPos.y = pos.y;
    return RayClear(pos, backupPos);
}

bool Hexovorr::CanBackUpToTheSide(int side) {
    const QEVector3 pos = GetPos();
    const QEVector3 x = *pLocalToWorld->XAxis3();
    // The first leg runs diagonally, halfway between the facing and the body's +X axis (side 0) or
    // -X axis (side 1).
    QEVector3 along = side == 0 ? GetDir() + x : GetDir() - x;
    along.Normalise();
    sidePos = pos + along * 450.0f;
    sidePos.y = pos.y;
    const QEVector3 hero = HeroPos();
    QEVector3 out = sidePos - hero;
    out.Normalise();
    // The final spot lies 900 units from the hero on the line through sidePos, so the second leg
    // opens the distance from where the side step ends.
    backupPos = hero + out * 900.0f;
    backupPos.y = pos.y;
    return RayClear(pos, backupPos);
}

int Hexovorr::DetermineChargeBackupPos() {
    const bool wasOn = IsCollisionEnabled();
    // The rays start inside the body, so its own collision is off while they are cast. It is
    // turned on again only if it was on before, since a gate's strike may have switched it off on
    // purpose.
    DisableCollision();
    int result = -1;
    // Choices in falling order: 900 units straight back, a random side and then the other, 400
    // straight back. Each test overwrites backupPos, and the search stops at the first success, so
    // the positions left behind belong to the choice returned.
    if (CanBackUpBehind(900.0f)) {
        result = 0;
    } else {
        const int first = QERand_Int(0, 2) == 0 ? 0 : 1;
        if (CanBackUpToTheSide(first) || CanBackUpToTheSide(1 - first)) {
            result = 1;
        } else if (CanBackUpBehind(400.0f)) {
            result = 0;
        }
    }
    if (wasOn) {
        EnableCollision();
    }
    if (result < 0) {
        // On failure the state has already been changed here, so a caller that gets -1 must not
        // set another.
        SetState(STATE_TAUNT);
    }
    return result;
}

int Hexovorr::DetermineHeroSide() const {
    const QEVector3 f = GetDir();
    const QEVector3 h = Normalise(HeroPos() - GetPos());
    // The sign of the horizontal cross product gives the side. Facing (0, 0, -1) with the hero
    // towards +X, the value is 0 * 0 - 1 * -1 = 1, so the result is 0; towards -X it is -1 and the
    // result is 1. Dead ahead counts as 0.
    return h.z * f.x - h.x * f.z < 0.0f ? 1 : 0;
}

void Hexovorr::SetFacingDirectionOnJoin() {
    QEVector3 dir = QEVector(0.0f, 0.0f, 0.0f);
    if (stage == 1 && !bAttack2Done && pathIdAttack2 > 0) {
        if (PXPathSegment* segment = Boss_ResolvePath(pathIdAttack2)) {
            // More than a lookup: this also leaves the iterator at the start of the second path,
            // ready for the run that follows.
            pathIterator.SetTo(segment, 0);
            if (PXPathPoint* next = pathIterator.GetNextPoint()) {
                dir = next->GetPos() - GetPos();
            }
        }
    } else if (stage == 2 || bAttack2Done) {
        dir = HeroPos() - GetPos();
    }
    dir.y = 0.0f;
    // A zero direction has no yaw, so the body keeps its facing. That covers stage 0, a missing
    // path and a hero standing on the spot.
    if (!dir.IsZero()) {
        movement.rotation.y = Boss_YawOf(dir);
        UpdateModel();
    }
}

// ---------------------------------------------------------------- shield, hints, head, hurt

void Hexovorr::UpdateShield() {
    // In range means under 600 units horizontally, as 600 * 600 is 360000. The position and the
    // light are renewed each frame, but the shield gets a message only when the state flips.
    const bool on = stage == 0 && distToHeroSqXZ < 360000.0f;
    if (on) {
        const QEVector3 pos = GetPos();
        if (shield) {
            ((PXProp*)shield)->SetPos(pos);
        }
        if (gHeroServices.ApplyPointLight) {
            gHeroServices.ApplyPointLight(pos, 780.0f, QEVector4{0.8f, 0.1f, 1.0f, 1.0f});
        }
    }
    if (on != bShieldOn && shield) {
        EventMessage::SendTo(shield, on ? BOSS_MSG_ENABLE : BOSS_MSG_DISABLE, this);
    }
    bShieldOn = on;
}

void Hexovorr::HintUpdate() {
    if (hintTimer > 0.0f) {
        hintTimer -= gb.savedFrameTime;
    }
    if (hintTimer > 0.0f) {
        return;
    }
    // The "OnHint..." event lists are the level's: the body speaks through
    // its phrase players only.
    PXProperty* const* phrases = GetDesc()->hintPhrases;
    // A hint is spoken only while the stage's first hit is still to come. After a hit neither
    // branch runs and the expired timer stays expired, so the body falls silent. A missing phrase
    // still counts towards the limit of three, or two in stage 1.
    if (stage == 0 && health == maxHealth) {
        if (phrases[0]) {
            PropertyContextHelper context(this);
            phrases[0]->Command(1);
        }
        hintTimer = 30.0f;
        if (++hintCount >= 3) {
            bHintsDone = true;
        }
    } else if (stage == 1 && health == StageHealth(1)) {
        if (phrases[1]) {
            PropertyContextHelper context(this);
            phrases[1]->Command(1);
        }
        hintTimer = 45.0f;
        if (++hintCount >= 2) {
            bHintsDone = true;
        }
    }
}

void Hexovorr::UpdateHeadNode() {
    if (headNode < 0 || !pModel) {
        return;
    }
    QEVector3 target = HeroPos();
    // When walking back the target is put at the head's own height, so the head turns sideways
    // without tilting. The first test is needed because a missing animation is null on both sides
    // and would match.
    if (GetCurrentAnim() && GetCurrentAnim() == GetDesc()->anims[HexovorrDescriptor::ANIM_WALK_BACK]) {
        target.y = pModel->GetNodeWorldPosition(headNode).y;
    }
    headLookAt.Update(&target);
}

void Hexovorr::UpdateHurtEffects() {
    if ((stateFlags & CHARACTER_STATE_RAGDOLL_ACTIVE) || !animScript) {
        return;
    }
    // The animation times the effect, so particles, cry and loop start together.
    // BOSS_MSG_HERO_DIED also ends the particles and the loop, for a hurt animation cut off before
    // its stop event.
    if (animScript->CheckEvent(EVENT_START_HURT_EFFECT)) {
        EventMessage::SendTo(this, BOSS_MSG_PARTICLES1_ON, this);
        QEVector3 pos = GetPos();
        PXSound_Play3d(SND_HURT, &pos);
        bHurtEffect = true;
    }
    if (animScript->CheckEvent(EVENT_STOP_HURT_EFFECT)) {
        EventMessage::SendTo(this, BOSS_MSG_PARTICLES1_OFF, this);
        bHurtEffect = false;
    }
}
