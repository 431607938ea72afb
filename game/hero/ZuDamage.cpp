// The hero hurt: the answer to a HurtMessage, the damage with its block,
// warp shield and invincibility, rumble and bubbles, and the hero's side of
// being attacked (the attack manager's information, the battle health
// display, the gauntlet glow's timer).
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/input/PXInput.h"
#include "framework/sound/PXSound.h"
#include "framework/PXWaterVolume.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuEffectsProp.h"
#include "game/hero/ZuUtils.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"

namespace {

// Turns a HurtMessage into lost health, shield drain and a reaction, and keeps the attack manager,
// battle display and glow up to date. Hurt is the entry: it calls DealDamage, whose result
// together with the message's force flags decides whether rumble, flinch, state change and bubbles
// follow. DealDamage tries block and shield first, then invincibility, then the vehicle, and takes
// health last. UpdateAttackRequest arms two timers, which UpdateBattleHud and UpdateVorrachGlow
// count down by the frame time to switch their displays off again.
enum {
    SOUND_BLOCK = 1321,
    ANIM_FLINCH_FIRST = 65, // "Flinch1" to "Flinch3"
    ANIM_FLINCH_END = 68,
    ANIM_COMBAT_BLOCK_INTO = 120,
    ANIM_COMBAT_BLOCK_OUT = 121,
    ANIM_FLAGS_FLINCH = 12,
    WARP_ABILITY_LEVEL = 3,
    HURT_BUBBLES = 30,
};
const float kInvincibleTime = 4.0f;
const float kShieldHitTime = 0.25f;

} // namespace

bool Zu::Hurt(HurtMessage* h) {
    if (gb.autoLevelSwitchMode || (abilities & ZU_ABILITY_UNHURTABLE)) {
        return false;
    }
    const int state = GetState();
    // The first-person case uses the state read before the damage, because DealDamage sends
    // messages that can change the state.
    const bool bConsequences = h->bForce || (h->bInFirstPerson && state == STATE_FIRST_PERSON);
    const bool bDealt = DealDamage(h->amount, h->type != HurtMessage::TYPE_NO_INVINCIBILITY, h->bIgnoreInvincible, h);
    // Checked after the damage call, so a hero who is already dead, or dies during it, gets no
    // second reaction and no second change to the death state.
    if (GetState() == STATE_DEATH) {
        return false;
    }
    // An undealt hurt still has its reaction when it is forced, unblockable and no shield hit is
    // running. A blocked hit fails this test, since it was blockable; a forced hit on an
    // invincible hero passes, and shakes him without taking health.
    if (!bDealt && !(bConsequences && !h->bBlockable && shieldHitTime == 0.0f)) {
        return false;
    }
    HurtRumble(h->rumble);
    if (health.GetInfo()->current > 0) {
        // In a vehicle the hero plays no flinch and enters no hurt state, and his boomerangs in
        // flight are left alone. Only the rumble has happened by now.
        if (GetState() == STATE_VEHICLE) {
            return true;
        }
        if (h->type == HurtMessage::TYPE_FLINCH) {
            SetAnim(QERand_Int(ANIM_FLINCH_FIRST, ANIM_FLINCH_END), 0.15f, ANIM_SCRIPT_UPPER_BODY, ANIM_FLAGS_FLINCH);
        } else if (h->type >= HurtMessage::TYPE_KNOCK_BACK && h->type <= HurtMessage::TYPE_KNOCK_TO_SAFETY) {
            // The message goes along as the state's argument, so the hurt state can read the
            // knock-back from it.
            TryChangeState(true, STATE_HURT, h, false);
        }
    } else {
        ResetWarningSound();
        TryChangeState(true, STATE_DEATH, nullptr, false);
    }
    if (GetMedium() == MEDIUM_UNDER_WATER) {
        HurtBubbles();
    }
    rangManager.DestroyRangsInFlight(RANG_CONTROL);
    return true;
}

void Zu::HurtRumble(int kind) {
    PXInput* input = GetInput();
    // With a second hero input present, the vehicle case takes the base class's input instead of
    // this class's own choice.
    if (GetState() == STATE_VEHICLE && gb.inputs.pHeroInputs[1]) {
        input = Hero::GetInput();
    }
    // A locked input gets no rumble; kinds other than light and strong do nothing either.
    if (!input || input == gb.inputs.pLockedInput) {
        return;
    }
    if (kind == HurtMessage::RUMBLE_LIGHT) {
        input->RumblePlay(0.1f, 0.1f, 0.17f, 0, 4.0f);
    } else if (kind == HurtMessage::RUMBLE_STRONG) {
        input->RumblePlay(0.2f, 0.5f, 0.17f, 0, 4.0f);
    }
}

void Zu::HurtBubbles() {
    const QEVector3 head = GetNodePos(NODE_HEAD);
    // IsWithin fills in the water height at the head, and all the bubbles of this burst share it.
    float surface = 0.0f;
    if (!PXWaterVolume::IsWithin(head, &surface, nullptr) || !pBubblePS) {
        return;
    }
    for (int i = 0; i < HURT_BUBBLES; i++) {
        QEVector3 at = head + QERand_Vector(QEVector(-10.0f, -10.0f, -10.0f), QEVector(10.0f, 10.0f, 10.0f));
        if (gHeroBody.BubbleSpawn) {
            gHeroBody.BubbleSpawn(pBubblePS, at, QERand_Float(1.0f, 2.5f), surface, 4.5f, 0.0f);
        }
        // Sounds at 0, 9, 18 and 27, so 30 bubbles make four sounds and not thirty.
        if (i % 9 == 0 && gHeroBody.BubblePlaySound) {
            gHeroBody.BubblePlaySound(pBubblePS, &at);
        }
    }
}

int Zu::WarpShieldLevel() {
    const BoomerangDescriptor* held = rangManager.GetCurrentRangDescriptor();
    // No boomerang in hand counts as level 0, which is below the level the shield needs.
    return held ? held->GetLevel(RANG_WARP) : 0;
}

bool Zu::DealDamage(float amount, bool giveInvincibility, bool ignoreInvincible, HurtMessage* h) {
    // This comes before block, shield and invincibility, so a hurt of 0 gets its reaction through
    // all three.
    if (amount == 0.0f) {
        return true; // the hurt acts without damage
    }
    // The running hit time keeps the shield up after its energy is gone, so the hit that empties
    // it still protects for the rest of that quarter second.
    const bool bShield = WarpShieldLevel() >= WARP_ABILITY_LEVEL && (shieldEnergy > 0.0f || shieldHitTime > 0.0f);
    const bool bBlocking = IsBlocking();
    if ((h->bBlockable && bBlocking) || bShield) {
        // The voice is remembered so that hits in quick succession don't stack the block sound.
        if (!PXSound_IsVoicePlaying(shieldSoundVoice)) {
            QEVector3 at = GetPos();
            shieldSoundVoice = PXSound_Play3d(SOUND_BLOCK, &at);
        }
        // A hero who blocks by hand spends no shield energy and doesn't delay the recharge.
        if (bShield && !bBlocking) {
            // One drain per hit window: further hits while shieldHitTime runs cost nothing. With
            // 10 left, a hit of 0.5 leaves 9.5, cut to 9; with 2 left, a hit of 5 gives -3, stored
            // as 0.
            if (shieldHitTime <= 0.0f) {
                // The whole part of what is left; never below 0.
                const float left = (float)(int)(shieldEnergy - amount);
                shieldEnergy = left > 0.0f ? left : 0.0f;
                shieldHitTime = kShieldHitTime;
            }
            shieldRechargeDelay = 3.0f;
        }
        // True for the shield, so Hurt goes on to rumble and reaction without lost health; false
        // for a plain block, which ends the hurt there.
        return bShield;
    }
    // ignoreInvincible gets past the invincibility only; a hero who is not attackable is spared
    // all the same.
    if (!IsAttackable() || (IsInvincible() && !ignoreInvincible)) {
        return false;
    }
    // The source is asked for its own hit sound; a 0 left in the message means none.
    if (h->pSource) {
        HitHeroSndMsg ask;
        h->pSource->Message(&ask);
        if (ask.sound) {
            QEVector3 at = GetPos();
            PXSound_Play3d(ask.sound, &at);
        }
    }
    if (GetState() == STATE_VEHICLE) {
        // The vehicle decides.
        HurtMessage pass;
        pass.Init(h->type, this, h->knockBack, false, HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
        stateMachine.Message(&pass);
        // The hero's own health is untouched, and false lets Hurt go on only for a forced hurt.
        return false;
    }
    if (gb.bDevNoDamage) {
        // The invincible time is given here too, so hits come at the same pace as with damage on.
        if (giveInvincibility) {
            invincibleUntil.endTime = gb.gameTime + kInvincibleTime;
            StartRainbow();
        }
        return false;
    }
    health.Dec(amount);
    // Kept: the count takes whole hits, so a hurt of 0.5 counts none.
    if (GameData* data = GameData::GetInstance()) {
        data->IncHeroHitCount((int)amount);
    }
    if (giveInvincibility) {
        invincibleUntil.endTime = gb.gameTime + kInvincibleTime;
        // A killing hit starts no rainbow; Hurt reads the same health value next to choose death.
        if (health.GetInfo()->current > 0) {
            StartRainbow();
        }
    }
    return true;
}

void Zu::StartRainbow() {
    if (!gHeroBody.RainbowStartEffect || !pModel) {
        return;
    }
    const float r = GetCollideRadius();
    // The effect runs as long as the invincibility and scales with the hero: a radius of 40 gives
    // a size of 56, raised by 40.
    gHeroBody.RainbowStartEffect(pRainbowEffect, this, kInvincibleTime, pModel->GetLocalToWorld()->Translation3(), 1.4f * r,
                                 QEVector(0.0f, r, 0.0f));
}

bool Zu::IsBlocking() {
    return IsCurrentAnim(ANIM_COMBAT_BLOCK_INTO, ANIM_SCRIPT_WHOLE_BODY) ||
           IsCurrentAnim(ANIM_COMBAT_BLOCK_OUT, ANIM_SCRIPT_WHOLE_BODY);
}

void Zu::UpdateAttackRequest() {
    AttackManager* attack = gb.pAttackManager;
    if (!attack) {
        return;
    }
    const bool bVehicle = GetState() == STATE_VEHICLE;
    // Set again on each call while the count is above 0, so the glow lasts 0.2 seconds past the
    // last such call.
    if (attack->GetNumOfVorrath(this) > 0) {
        vorrachGlowTimer = 0.2f;
    }
    if (attack->GetNumOfAttackers(this) > 0 && !bVehicle) {
        battleHudTimer = GetDesc()->battleHudDisplayTime;
    }
    Matrix head;
    GetHeadNodeMatrix(&head);
    // The direction is the hero's velocity, as every other owner gives: the
    // enemies lead their shots and throws by it (the waist position there
    // would send every lead off by the hero's distance from the origin).
    attack->UpdateAttackInfo(this, GetCollideCentre(), bVehicle ? 170.0f : GetCollideRadius(), IsInvincible(),
                             velocity, &head, true, false, bVehicle, CanBeHeard(), !IsInvisible());
}

void Zu::UpdateBattleHud() {
    if (battleHudTimer <= 0.0f) {
        return;
    }
    battleHudTimer -= gUpdateTimeDelta;
    const bool bVehicle = GetState() == STATE_VEHICLE;
    // Entering a vehicle takes the display off at once, without waiting for the timer.
    if (!bBattleHudOn && !bVehicle) {
        TurnBattleHudOn(true);
    } else if (battleHudTimer <= 0.0f || bVehicle) {
        TurnBattleHudOff(true);
    }
}

void Zu::TurnBattleHudOn(bool animated) {
    if (gHeroHud.HealthSetOnScreen) {
        gHeroHud.HealthSetOnScreen(true, animated);
    }
    bBattleHudOn = 1;
}

void Zu::TurnBattleHudOff(bool animated) {
    if (gHeroHud.HealthSetOnScreen) {
        gHeroHud.HealthSetOnScreen(false, animated);
    }
    if (gHeroHud.HealthForceExit) {
        gHeroHud.HealthForceExit(health.GetLife());
    }
    bBattleHudOn = 0;
    // Cleared so that UpdateBattleHud returns early until an attacker arms the timer again.
    battleHudTimer = 0.0f;
}

void Zu::UpdateVorrachGlow() {
    if (vorrachGlowTimer <= 0.0f) {
        return;
    }
    vorrachGlowTimer -= gUpdateTimeDelta;
    ZuGlowEffect* glow = pEffectsProp ? pEffectsProp->pGlow : nullptr;
    if (vorrachGlowTimer <= 0.0f) {
        vorrachGlowTimer = 0.0f;
        // Turned off without asking for the gauntlet, so a glow already lit goes out even if the
        // gauntlet was taken away meanwhile.
        if (glow) {
            glow->TurnOff();
        }
    } else if (glow && GetDesc()->HasGauntlet()) {
        glow->TurnOn();
    }
}
