// The final boss's lifecycle, frame update, messages, damage, shield and
// hint phrases.
#include "game/bosses/final/VorrKing.h"

#include <math.h>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "framework/PXProperty.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/final/FinalBossTools.h"
#include "game/bosses/final/VorrKingLarge.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/effects/hits/HitFX.h"
#include "game/flow/audio/PhrasePlayer.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "platform/os.h"

namespace {

// Indexed by VorrKingDescriptor::Anim, so the order must follow that enum: entry 5, "run00", is
// ANIM_RUN. A name inserted here without its enum value shifts every later animation.
const char* const kAnimNames[VorrKingDescriptor::ANIM_COUNT] = {
    "CombatIdle",       "CombatLeft",          "CombatRight",      "CombatForward",    "CombatBack",
    "run00",            "actionIdle",          "CombatSlash02",    "CombatSlash01",    "CombatSlash03",
    "UnblockableSwipe", "CombatBlocked01",     "Jump",             "Fall",             "CombatAirSlash02",
    "CombatAirSlash01", "CombatAirBigHit",     "CombatBlockInto",  "CombatBlockOut",   "flinch1",
    "CombatEvadeLeft",  "CombatEvadeLeftLand", "CombatEvadeRight", "CombatEvadeRightLand",
    "CombatEvadeBack",  "CombatEvadeBackLand", "CombatEvadeForward", "CombatEvadeForwardLand",
    "LeftThrow",        "RightThrow",          "LeftCatch",        "RightCatch",
};

// The position of a name is its event number in the descriptor's EVENT_ enum ("Land" is 2), and
// the null ends the list.
const char* kAnimEvents[] = {"Slash", "SideStep", "Land", "Launch", "ForwardStep", nullptr};

const char* const kRangNames[] = {"CLS_VorrKingRang"};

// Colour of each shield kind and the boomerang ability that deals it 3.
struct ShieldKind {
    QEVector4 colour;
    int ability;
};
// Indexed by shieldKind in the order of the SHIELD_ enum. The pairs are opposites, not matches:
// the red shield falls fastest to RANG_ICE, the blue one to RANG_FIRE.
const ShieldKind kShieldKinds[VorrKing::SHIELD_KINDS] = {
    {{1.0f, 0.0f, 0.0f, 1.0f}, RANG_ICE},
    {{0.0f, 0.0f, 1.0f, 1.0f}, RANG_FIRE},
    {{1.0f, 1.0f, 0.0f, 1.0f}, RANG_AIR},
    {{0.0f, 1.0f, 0.0f, 1.0f}, RANG_EARTH},
};

constexpr int kLockOnTypeBit = 0x800000; // the hero's lock-on checks test it
constexpr float kPi = 3.14159265f;
constexpr int kIntentBlockChance = 30;

void SpawnHit(const QEVector3& at, int kind) { HitFX_ServiceSpawn(gb.pHitFX, at, 1.0f, kind); }

// Null for a strike that carries no boomerang. RangHas then answers false, so such a strike counts
// as an ordinary one: 1 shield point or 1 health.
BoomerangDescriptor* RangKind(const BoomerangMessage* m) {
    return m->pBoomerang ? static_cast<Boomerang*>(m->pBoomerang)->GetDescriptor() : nullptr;
}

bool RangHas(const BoomerangMessage* m, int ability) {
    BoomerangDescriptor* d = RangKind(m);
    return d && d->HasAbility(ability);
}

QEVector3 HitPosition(const BoomerangMessage* m, const QEVector3& fallback) {
    return m->pResult ? m->pResult->pos : fallback;
}

} // namespace

// Turn speeds are in radians a second: 160 x pi / 180 = 2.7925.
const float VorrKing::RUN_TURN_SPEED = 2.7925268f;
const float VorrKing::COMBAT_TURN_SPEED = kPi;
const float VorrKing::WALK_TURN_SPEED = 5.9341192f;

QEPropDescriptor* VorrKingDescriptor_Create() {
    return PXPropExCreationRow<VorrKingDescriptor, VorrKing>::CreateDescriptor();
}

QEProp* VorrKing_Create(QEPropDescriptor* descriptor) {
    return PXPropExCreationRow<VorrKingDescriptor, VorrKing>::CreateProp(descriptor);
}

// ---------------------------------------------------------------- descriptor

void VorrKingDescriptor::Init() {
    BossDescriptor::Init();
    // Added to the base's mask, so this must come after BossDescriptor::Init.
    searchMask |= (u32)PROP_Enemy | (u32)kLockOnTypeBit;
    for (QEAnim*& a : anims) {
        a = nullptr;
    }
    leftHandNode = rightHandNode = leftBicepNode = rightBicepNode = waistNode = -1;
    shieldMaterial = nullptr;
    shieldSubObject = -1;
    hintPhrase = nullptr;
}

void VorrKingDescriptor::LoadDone() {
    BossDescriptor::LoadDone();
    // Only logged; maxHealth stays as loaded. With 40, for example, the first call of
    // SetStageOnHealth gives stage 1, because stage 0 needs more than 42.
    if (maxHealth < MIN_MAX_HEALTH) {
        OSReport("VorrKing: warning: MaxHealth %d is below %d; the fight starts past its first stage\n", (int)maxHealth,
                 (int)MIN_MAX_HEALTH);
    }
    for (int i = 0; i < ANIM_COUNT; i++) {
        anims[i] = pAnimScript ? pAnimScript->GetAnim(kAnimNames[i]) : nullptr;
    }
    colObjDesc.radius = colObjDesc.heightOffset = collisionRadius;
    shieldMaterial = Material::Find("A360_VorrkingShield_Env");
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    leftHandNode = anim ? anim->GetNodeIndex("Z_Middle_L") : -1;
    rightHandNode = anim ? anim->GetNodeIndex("Z_Middle_R") : -1;
    leftBicepNode = anim ? anim->GetNodeIndex("Z_Bicep_L") : -1;
    rightBicepNode = anim ? anim->GetNodeIndex("Z_Bicep_R") : -1;
    waistNode = anim ? anim->GetNodeIndex("Z_waist") : -1;
    int index = -1;
    // index is a local, so a failed search yields -1 whatever it holds, and SetShield then skips
    // the model.
    shieldSubObject = pModel && pModel->SubObjectExists(SUBOBJECT_MESH, "M_VorrkingShield", &index) ? index : -1;
    hintPhrase = property_cast<PhrasePlayerProperty*>(propertySet.Find("phrase1"));
}

// ---------------------------------------------------------------- lifecycle

void VorrKing::Init() {
    Boss::Init();
    stateMachine.Init(fsmStates, this, nullptr);
    difficulty.Init();
    hintTimer = HINT_FIRST;
    // These chances repeat the bases in UpdateAttackVariables and hold until its first call, so
    // change both together. unblockableChance is not recomputed there and keeps its 30.
    jumpChance = 10;
    evadeChance = 20;
    attackChance = 50;
    stepAroundChance = 50;
    blockChance = 25;
    tauntChance = 30;
    unblockableChance = 30;
    stage = 0;
    comboCount = 0;
    shieldKind = SHIELD_RED;
    shieldPoints = 0;
    vorrKingLargeID = -1;
    stepLeft = false;
    attackDelay = 0.0f;
    shieldRegrowTimer = 0.0f;
    shieldColour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    onStage3.Clear();
    heroTarget = QEVector(0.0f, 0.0f, 0.0f);
    vorrKingLarge = nullptr;
    stateTimer = 0.0f;
    bShieldOn = false;
    // Draw, Update, Reset, Deinit and Message test this flag before touching the manager, which is
    // not set up until LoadDone.
    bBoomerangsReady = false;
}

bool VorrKing::LoadLine(QEIniLine* line) {
    // The first reader that takes the line ends the chain. A level without "vorrKingLargeID" keeps
    // the -1 from Init.
    return Boss::LoadLine(line) || onStage3.LoadLine(line, "OnStage3") ||
           line->LoadInt("vorrKingLargeID", &vorrKingLargeID);
}

void VorrKing::LoadDone() {
    Boss::LoadDone();
    VorrKingDescriptor* d = GetDesc();
    if (animScript) {
        animScript->InitEvents(kAnimEvents);
    }
    // The nodes and animations come from the descriptor, so its LoadDone must have run before this
    // one. numTypes has to match the length of kRangNames.
    BoomerangManagerInit init;
    init.rangNames = kRangNames;
    init.numTypes = 1;
    init.pAnimScript = animScript;
    init.waistNode = d->waistNode;
    init.bicepNode[0] = d->leftBicepNode;
    init.bicepNode[1] = d->rightBicepNode;
    init.anims.bCatchFromWaist = 1;
    // The two-handed throw has no animation of its own and shares the left-hand one.
    init.anims.pBothThrowAnim = d->anims[VorrKingDescriptor::ANIM_LEFT_THROW];
    init.anims.pThrowAnim[0] = d->anims[VorrKingDescriptor::ANIM_LEFT_THROW];
    init.anims.pThrowAnim[1] = d->anims[VorrKingDescriptor::ANIM_RIGHT_THROW];
    init.anims.pCatchAnim[0] = d->anims[VorrKingDescriptor::ANIM_LEFT_CATCH];
    init.anims.pCatchAnim[1] = d->anims[VorrKingDescriptor::ANIM_RIGHT_CATCH];
    init.pOwnerMatrix = pLocalToWorld;
    init.pOwner = this;
    init.pOwnerCollisionInfo = &collisionInfo;
    boomerangs.Init(&init);
    bBoomerangsReady = true;
}

void VorrKing::Deinit() {
    Boss::Deinit();
    // Clearing the flag keeps a second Deinit from taking the manager down twice.
    if (bBoomerangsReady) {
        boomerangs.Deinit();
        bBoomerangsReady = false;
    }
}

void VorrKing::Resolve() {
    // The base's resolve binds the prop's property instances (the hint
    // player among them) and the character's platform link.
    Boss::Resolve();
    // The cast is unchecked, so the id must name a VorrKingLarge.
    vorrKingLarge = (VorrKingLarge*)Boss_ResolveId(vorrKingLargeID);
    if (!vorrKingLarge) {
        // The fight then ends its stage 1 at 21 with "OnStage3" and no giant.
        OSReport("VorrKing: vorrKingLargeID %d does not resolve; the fight has no giant form\n", (int)vorrKingLargeID);
        return;
    }
    // The owner is set first, so the giant already knows it when the disable message arrives.
    vorrKingLarge->SetOwner(this);
    EventMessage::SendTo(vorrKingLarge, BOSS_MSG_DISABLE, this);
}

void VorrKing::Reset() {
    Character::Reset();
    hintTimer = HINT_FIRST;
    // Set directly, not through SetStageOnHealth, so the chances keep their last values until that
    // is next called.
    stage = 0;
    shieldRegrowTimer = 0.0f;
    // Health is restored before ResetBossHealth, which is handed the new value.
    health = maxHealth;
    heroTarget = gb.pHeroInterface ? gb.pHeroInterface->GetCollideCentre() : GetPos();
    SetShield(false);
    if (bBoomerangsReady) {
        boomerangs.Reset();
        boomerangs.SetShadow(false);
    }
    ResetBossHealth((float)health);
    SetState(STATE_IDLE);
}

void VorrKing::Draw() {
    Boss::Draw();
    if (bBoomerangsReady) {
        boomerangs.Draw();
    }
}

// ---------------------------------------------------------------- frame

void VorrKing::Update() {
    if (stage == 2 && bHealthBarSetUp) {
        // Boss::Update, which would step the bar, no longer runs.
        healthBar.Update();
    }
    // Runs ahead of the updating test, because hints must go on after this form has frozen and the
    // giant fights in its place.
    UpdateHint();
    if (!(flags & PROPFLAG_UPDATING)) {
        return;
    }
    // Refreshed before Boss::Update, so code run from there sees this frame's hero position.
    // Without a hero the boss targets its own position.
    heroTarget = gb.pHeroInterface ? gb.pHeroInterface->GetCollideCentre() : GetPos();
    Boss::Update();
    // Counts down only while the shield is off and stops at exactly 0, the value at which
    // RaiseShield may act.
    if (!ShieldEnabled()) {
        shieldRegrowTimer = shieldRegrowTimer - gb.savedFrameTime > 0.0f ? shieldRegrowTimer - gb.savedFrameTime : 0.0f;
    }
    if (bBoomerangsReady) {
        VorrKingDescriptor* d = GetDesc();
        boomerangs.UpdateAnimation(pModel);
        Matrix left, right;
        const QEVector3 fallback = GetTargetPos();
        left.SetIdentity();
        right.SetIdentity();
        BoomerangManager_HandMatrix(pModel, d->rightHandNode, 0.0f, false, fallback, &right);
        BoomerangManager_HandMatrix(pModel, d->leftHandNode, 0.0f, true, fallback, &left);
        // The boomerangs are given the model's current colour, or white without a model.
        QEVector4 colour = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
        if (pModel) {
            colour = QEVector(pModel->colour[0], pModel->colour[1], pModel->colour[2], pModel->colour[3]);
        }
        boomerangs.Update(&left, &right, &colour, false, true);
    }
    difficulty.Update();
    if (stage != 2 && gb.pAttackManager) {
        // Asked as the other fighters ask; the answer is not used.
        gb.pAttackManager->GetNearestAttackTarget(this, GetPos(), 0);
    }
    // Every updating frame, also before "FunctionOn": the level decides
    // when the boss updates.
    FinalBoss_SendCamera(MSG_GC2_LOCK_ON_ENTER);
    FinalBoss_SendCameraTarget(this, GetTargetPos());
}

QEVector3 VorrKing::GetTargetPos() const {
    // Works on a copy, so only the aim point is raised and the boss stays where it is.
    QEVector3 at = GetPos();
    at.y += GetDesc()->collisionOffsetY;
    return at;
}

QEVector3 VorrKing::HeroPos() const { return gb.pHeroInterface ? gb.pHeroInterface->GetPos() : GetPos(); }

bool VorrKing::IsNearHero(float range) const {
    const QEVector3 d = HeroPos() - GetPos();
    // Compares squares to avoid a root. An offset of (48, 0, 36) gives 2304 + 1296 = 3600, which
    // is not less than 60 x 60, so the hero at exactly 60 is not near. With no hero the offset is
    // zero and any non-zero range passes.
    return d.Dot() < range * range;
}

QEVector3 VorrKing::Facing() const {
    return pLocalToWorld ? PXMath_GetDirection(pLocalToWorld) : QEVector(0.0f, 0.0f, -1.0f);
}

// ---------------------------------------------------------------- stages and damage

void VorrKing::SetStageOnHealth() {
    // The stage moves only when this runs; DecrementHealth leaves it alone. A hit from 44 to 37 is
    // therefore still fought in stage 0 until the next call. The stage 1 floor of 21 lies on the
    // stage 2 side of the rule, so reaching the floor is what opens the last stage.
    stage = health > 42 ? 0 : (health >= 22 ? 1 : 2);
    UpdateAttackVariables();
}

void VorrKing::UpdateAttackVariables() {
    // Reads the scales as VorrKingDDA last left them. Update refreshes those on each updating
    // frame, but the chances follow only when this is called.
    const float* s = difficulty.scales;
    jumpChance = (int)(10.0f * s[VorrKingDDA::JUMP]);
    evadeChance = (int)(20.0f * s[VorrKingDDA::EVADE]);
    attackChance = (int)(50.0f * s[VorrKingDDA::ATTACK]);
    stepAroundChance = (int)(50.0f * s[VorrKingDDA::STEP_AROUND]);
    blockChance = (int)(25.0f * s[VorrKingDDA::BLOCK]);
    tauntChance = (int)(30.0f * s[VorrKingDDA::TAUNT]);
}

// The comparison includes c, so a chance of 0 still passes on a roll of 0.
bool VorrKing::Chance(int c) { return QERand_Int(0, 100) <= c; }

void VorrKing::DecrementHealth(float amount) {
    // In stage 1 a hit of 7 at health 25 would leave 18, so it is cut to 4 and health stops at 21.
    // Without the cut one strong hit could eat into the health meant for the giant's stage.
    if (stage == 1 && (float)health - amount < STAGE1_FLOOR) {
        amount = (float)health - STAGE1_FLOOR;
    }
    if (amount < 0.0f) {
        // Already at the floor: a hit must not raise health.
        amount = 0.0f;
    }
    // Counted even when the amount was cut to 0, so the difficulty still sees the hit.
    difficulty.hitsTaken++;
    // Health loses the whole part and the bar the full amount: 1.5 takes 1 from health and 1.5
    // from the bar.
    health -= (int)amount;
    if (bHealthBarSetUp) {
        healthBar.Decrement(amount);
    }
}

// ---------------------------------------------------------------- shield

void VorrKing::SetShield(bool on) {
    // Set before the model is looked at, so the shield works in the fight even where the model has
    // no mesh for it.
    bShieldOn = on;
    const int sub = GetDesc()->shieldSubObject;
    if (pModel && sub >= 0) {
        pModel->EnableSubObject(SUBOBJECT_MESH, sub, on, SUBOBJECT_FLAG_HIDDEN);
    }
}

bool VorrKing::ShieldHit(const QEVector3& at, int points) {
    SpawnHit(at, HitFX::KIND_HIT);
    shieldPoints -= points;
    if (shieldPoints <= 0) {
        shieldPoints = 0;
        // The wait starts at the break. A later wound in Message sets it back to 0, which lets the
        // next RaiseShield act at once.
        shieldRegrowTimer = SHIELD_REGROW_TIME;
        SetShield(false);
    }
    return true;
}

// Not a plain question: with the shield up it also deals the damage, so call it once for each hit.
// Five points fall to two matching hits (5, 2, then below 0) or to five others.
bool VorrKing::CanHurtShield(BoomerangMessage* message) {
    if (!ShieldEnabled()) {
        return true;
    }
    if (shieldKind < 0 || shieldKind >= SHIELD_KINDS) {
        return false;
    }
    const QEVector3 at = HitPosition(message, GetTargetPos());
    return ShieldHit(at, RangHas(message, kShieldKinds[shieldKind].ability) ? 3 : 1);
}

void VorrKing::RaiseShield() {
    // Also leaves a standing shield alone, so repeated calls neither refill its points nor change
    // its colour.
    if (shieldRegrowTimer > 0.0f || ShieldEnabled()) {
        return;
    }
    shieldKind = QERand_Int(0, SHIELD_KINDS);
    shieldPoints = 5;
    SetShield(true);
    shieldColour = kShieldKinds[shieldKind].colour;
    // The material belongs to the descriptor, so the colour is written where everything drawn with
    // that material sees it.
    if (Material* m = GetDesc()->shieldMaterial) {
        m->colour[0] = shieldColour.x;
        m->colour[1] = shieldColour.y;
        m->colour[2] = shieldColour.z;
        m->colour[3] = shieldColour.w;
    }
}

// ---------------------------------------------------------------- hints

void VorrKing::StopHint() {
    if (PhrasePlayerProperty* p = GetDesc()->hintPhrase) {
        PropertyContextHelper context(this);
        p->Command(PhrasePlayerProperty::CMD_DEACTIVATE);
    }
}

void VorrKing::UpdateHint() {
    PhrasePlayerProperty* p = GetDesc()->hintPhrase;
    // Leaves before the timer is touched, so a cutscene pauses the wait for the next hint.
    if ((gb.pCutsceneSystem && gb.pCutsceneSystem->GetState() != 0) || !p) {
        return;
    }
    // The property hangs on the descriptor while the player belongs to this boss; the context has
    // to be in place before GetPlayer is called.
    PropertyContextHelper context(this);
    PhrasePlayer* player = p->GetPlayer();
    if (!(flags & PROPFLAG_UPDATING)) {
        // The property set is stepped with the prop's own update, which no
        // longer runs.
        player->Update();
    }
    // Comes after the player's step, so a phrase already playing is still stepped once health is
    // gone, but no new one starts.
    if (health <= 0) {
        return;
    }
    hintTimer -= gb.savedFrameTime;
    if (hintTimer < 0.0f) {
        // In the last stage the hint is played from the giant's position, if there is a giant.
        player->Play(stage == 2 && vorrKingLarge ? vorrKingLarge->GetPosPtr() : GetPosPtr());
        hintTimer = HINT_INTERVAL;
    }
}

// ---------------------------------------------------------------- messages

void VorrKing::Message(QEMessage* message) {
    // A case that breaks goes on to the boomerang manager and Boss::Message at the end; a case
    // that returns keeps the message from both.
    switch (message->id) {
    case BOSS_MSG_FUNCTION_ON:
        FinalBoss_SendCameraTarget(this, GetTargetPos());
        FinalBoss_SendCamera(MSG_GC2_LOCK_ON_ENTER);
        if (bBoomerangsReady) {
            boomerangs.Reset();
        }
        ShowBossHealth();
        SelectState();
        break;
    case MSG_BOOMERANG: {
        BoomerangMessage* m = (BoomerangMessage*)message;
        // A boss already reeling ignores further hits, without a deflection or a flash, so one
        // flurry cannot wound it twice within a knock-back.
        if (IsState(STATE_KNOCK_BACK) || stage == 2) {
            return;
        }
        const QEVector3 at = HitPosition(m, GetTargetPos());
        // Order matters: a thrown boomerang is deflected before CanHurtShield is asked, so only
        // melee strikes wear the shield down.
        if (!m->bMelee || !CanHurtShield(m)) {
            m->bDeflect = 1;
            SpawnHit(at, HitFX::KIND_BLOCK);
            return;
        }
        // Still up after losing its points: the hit is spent. The hit that breaks the shield gets
        // past this test and goes on to the block and wound rules below.
        if (ShieldEnabled()) {
            return;
        }
        if (IsState(STATE_BLOCK)) {
            SpawnHit(at, HitFX::KIND_BLOCK);
            m->bDeflect = 1;
            // A blocked strike may be answered with a swing, starting from a random combo count.
            if (Chance(attackChance)) {
                comboCount = QERand_Int(0, 6);
                SetState(STATE_RIGHT_SWING);
            }
            return;
        }
        // Any other state may turn the hit into a block by chance, but a jump cannot be broken off
        // this way, so a hit during it lands.
        if (!IsState(STATE_JUMP) && Chance(blockChance)) {
            SpawnHit(at, HitFX::KIND_BLOCK);
            SetState(STATE_BLOCK);
            m->bDeflect = 1;
            return;
        }
        if (health > 0) {
            shieldRegrowTimer = 0.0f;
            // A strike with RANG_SHADOW takes 7, any other 1, before the stage 1 cut.
            DecrementHealth(RangHas(m, RANG_SHADOW) ? 7.0f : 1.0f);
            SetState(STATE_KNOCK_BACK);
        }
        break;
    }
    case MSG_IVE_BITTEN_YOU: {
        IveBittenYouMsg* m = (IveBittenYouMsg*)message;
        // bBitten marks a bite that has already been claimed, so one bite wounds one target at
        // most.
        if (IsState(STATE_KNOCK_BACK) || stage == 2 || m->bBitten) {
            return;
        }
        const bool bGuarded = IsState(STATE_BLOCK) || ShieldEnabled();
        if (bGuarded || Chance(blockChance)) {
            if (bGuarded) {
                // Not switched off here, even at 0: it breaks at its next hit.
                shieldPoints--;
            }
            // The flash goes to a random point 30 to 50 units around the boss, at aim height; this
            // case takes no contact position from the message.
            const QEVector3 dir = PXMath_GetDirection(QERand_Float(0.0f, 2.0f * kPi));
            const float reach = QERand_Float(30.0f, 50.0f);
            QEVector3 at = GetPos() + QEVector(dir.x * reach, 0.0f, dir.z * reach);
            at.y += GetDesc()->collisionOffsetY;
            SpawnHit(at, HitFX::KIND_BLOCK);
            if (!bGuarded) {
                SetState(STATE_BLOCK);
            } else if (Chance(attackChance)) {
                // Unlike the counter after a blocked strike, this one leaves comboCount as it was.
                SetState(STATE_RIGHT_SWING);
            }
            return;
        }
        m->bBitten = 1;
        if (health > 0) {
            shieldRegrowTimer = 0.0f;
            DecrementHealth(1.0f);
            SetState(STATE_KNOCK_BACK);
        }
        return;
    }
    case BOSS_MSG_HERO_RESPAWNED:
        // Idle means the fight has not begun, and in the last stage the giant carries it on, so
        // neither refills health.
        if (IsState(STATE_IDLE) || stage == 2) {
            return;
        }
        // A retry returns to the top of the current stage: full health in stage 0, otherwise 42,
        // the highest value that still counts as stage 1.
        health = stage == 0 ? maxHealth : 42;
        ResetBossHealth((float)health);
        SelectState();
        return;
    case MSG_TARGET_REQUEST_BITE:
    case MSG_TARGET_REQUEST_RANG: {
        // Not offered as a target before the fight begins or once the giant has taken over.
        if (IsState(STATE_IDLE) || stage == 2) {
            return;
        }
        FinalBoss_AddTargetNode((TargetRequestMsg*)message, this, GetTargetPos());
        return;
    }
    case MSG_TARGET_POSITION_REQUEST:
        // In the last stage the request goes back unanswered.
        if (stage != 2) {
            FinalBoss_AnswerAimPosition(message, GetTargetPos());
        }
        return;
    case AttackIntentMessage::kId: {
        AttackIntentMessage* m = (AttackIntentMessage*)message;
        // A negative product means the announced attack comes from behind the boss, which it does
        // not react to.
        if (stage == 2 || (m->position - GetPos()).Dot(Facing()) < 0.0f) {
            return;
        }
        const int s = GetState();
        // From these four states the guard always goes up; from a swing, a jump or a jump slash it
        // does so only by kIntentBlockChance. Other states carry on.
        if (s == STATE_MOVE || s == STATE_COMBAT_IDLE || s == STATE_TAUNT || s == STATE_STEP_AROUND) {
            SetState(STATE_BLOCK);
        } else if ((s == STATE_LEFT_SWING || s == STATE_RIGHT_SWING || s == STATE_JUMP ||
                    s == STATE_JUMP_LEFT_SLASH || s == STATE_JUMP_RIGHT_SLASH) &&
                   Chance(kIntentBlockChance)) {
            SetState(STATE_BLOCK);
        }
        return;
    }
    default:
        if (FinalBoss_AnswerAlways(message)) {
            return;
        }
        break;
    }
    if (bBoomerangsReady) {
        boomerangs.Message(message);
    }
    Boss::Message(message);
}
