// The split boss's lifecycle, frame update, messages and stage flow.
#include "game/bosses/Hexovorr.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSound.h"
#include "game/actors/CharacterMessages.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/HexovorrHalf.h"
#include "game/bosses/HexovorrProjectile.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/effects/impacts/ShockWave.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/Zu.h"
#include "platform/os.h"

namespace {

typedef PXStateMachine<Character>::State Row;
typedef void (Character::*CharacterFn)();

// The state table holds Character member pointers, so each Hexovorr method is cast down to that
// type. Calling through such a pointer is only defined when the object really is a Hexovorr, which
// holds because Init binds the table to this.
CharacterFn C(void (Hexovorr::*fn)()) { return static_cast<CharacterFn>(fn); }

// The rows are indexed by the State enum, so their order must match it: row 1 is STATE_HURT, row
// 16 STATE_ATTACK1_REACTION. The columns are enter, exit and update, with null where a state needs
// none. The two split states have no update because Update returns early while the body is split.
const Row kStates[Hexovorr::NUM_STATES] = {
    {C(&Hexovorr::IdleEnter), nullptr, nullptr},
    {C(&Hexovorr::HurtEnter), C(&Hexovorr::HurtExit), C(&Hexovorr::HurtUpdate)},
    {C(&Hexovorr::TauntEnter), nullptr, C(&Hexovorr::TauntUpdate)},
    {C(&Hexovorr::JoinEnter), nullptr, C(&Hexovorr::JoinUpdate)},
    {C(&Hexovorr::SeparateEnter), nullptr, C(&Hexovorr::SeparateUpdate)},
    {C(&Hexovorr::RunStopEnter), nullptr, C(&Hexovorr::RunStopUpdate)},
    {C(&Hexovorr::FollowPathEnter), nullptr, C(&Hexovorr::FollowPathUpdate)},
    {C(&Hexovorr::RestEnter), nullptr, C(&Hexovorr::RestUpdate)},
    {C(&Hexovorr::Attack2MoveEnter), nullptr, C(&Hexovorr::Attack2MoveUpdate)},
    {C(&Hexovorr::Attack2SplitEnter), C(&Hexovorr::Attack2SplitExit), nullptr},
    {C(&Hexovorr::ChargeEnter), nullptr, C(&Hexovorr::ChargeUpdate)},
    {C(&Hexovorr::SlideEnter), nullptr, C(&Hexovorr::SlideUpdate)},
    {C(&Hexovorr::Attack3SplitEnter), C(&Hexovorr::Attack3SplitExit), nullptr},
    {C(&Hexovorr::BackupFromChargeEnter), nullptr, C(&Hexovorr::BackupFromChargeUpdate)},
    {C(&Hexovorr::MoveToSideFromChargeEnter), nullptr, C(&Hexovorr::MoveToSideFromChargeUpdate)},
    {C(&Hexovorr::TurnToHeroEnter), nullptr, C(&Hexovorr::TurnToHeroUpdate)},
    {C(&Hexovorr::Attack1ReactionEnter), nullptr, C(&Hexovorr::Attack1ReactionUpdate)},
};

// Indexed by HexovorrDescriptor::Anim, so a name added or moved here needs the same change in the
// enum; otherwise the states would play the wrong animation.
const char* const kAnimNames[HexovorrDescriptor::ANIM_COUNT] = {
    "IdleNeutral", "Walk", "WalkBack", "Run", "RunStop", "Flinch", "Breathe", "Strike",
    "Skid", "Taunt01", "Taunt02", "Join", "Separate", "RotateLeft", "RotateRight", "Setup",
};

// The position in this list is the event number passed to CheckEvent: "StartSkid" is
// EVENT_START_SKID (0), "startHurtEffect" is 1, "stopHurtEffect" is 2. InitEvents gets no count,
// so the closing null must stay last.
const char* kAnimEvents[] = {"StartSkid", "startHurtEffect", "stopHurtEffect", nullptr};

const char* const kHintKeys[5] = {"OnHint1", "OnHint1b", "OnHint1c", "OnHint2", "OnHint2b"};

// A third of pi: the head turns at most 60 degrees to either side.
constexpr float kHeadYawLimit = 1.0471976f;

void SetBattleHud(bool on) {
    if (Zu* hero = (Zu*)gb.pHero) {
        hero->TurnBattleHudOn(on);
    }
}

} // namespace

QEPropDescriptor* HexovorrDescriptor_Create() {
    return PXPropExCreationRow<HexovorrDescriptor, Hexovorr>::CreateDescriptor();
}

QEProp* Hexovorr_Create(QEPropDescriptor* descriptor) {
    return PXPropExCreationRow<HexovorrDescriptor, Hexovorr>::CreateProp(descriptor);
}

// ---------------------------------------------------------------- descriptor

void HexovorrDescriptor::Init() {
    BossDescriptor::Init();
    collisionRadius = 170.0f;
    collisionOffsetY = 50.0f;
    colObjDesc.radius = colObjDesc.heightOffset = 140.0f; // the sphere rests on the floor
    sndHitByHero = 29;
    for (QEAnim*& a : anims) {
        a = nullptr;
    }
    hintPhrases[0] = hintPhrases[1] = nullptr;
}

void HexovorrDescriptor::LoadDone() {
    BossDescriptor::LoadDone();
    for (int i = 0; i < ANIM_COUNT; i++) {
        // A missing script or animation leaves null here, so code that compares with an entry has
        // to rule out null first, as UpdateHeadNode does.
        anims[i] = pAnimScript ? pAnimScript->GetAnim(kAnimNames[i]) : nullptr;
    }
    hintPhrases[0] = propertySet.Find("hintphrase1");
    hintPhrases[1] = propertySet.Find("hintphrase2");
}

// ---------------------------------------------------------------- lifecycle

void Hexovorr::Init() {
    Boss::Init();
    stateMachine.Init(kStates, this, nullptr);
    pathIterator.Init();
    stage = 0;
    tauntVoice = heroHitVoice = 0;
    pathIdAttack1 = pathIdAttack2 = 0;
    for (HexovorrProjectile*& p : projectiles) {
        p = nullptr;
    }
    // The timers must start above zero: CanFire, TimerExpired and TimerExpiredAttackTwo treat zero
    // or less as stopped and would then stay false.
    fireTimer = 0.75f;
    stateTimer = 10.0f;
    attack2Timer = 10.0f;
    savedStateTimer = 15.0f;
    attack2StartPos = QEVector(0.0f, 0.0f, 0.0f);
    halfId = triggerBoxId = 0;
    half = nullptr;
    triggerProp = nullptr;
    slideCount = attackPattern = stopMessageCount = 0;
    for (PXSoundFader& s : moveSounds) {
        s.Init(0.25f, 0.25f);
    }
    bMoving = bShieldOn = bHurtEffect = false;
    hintTimer = 0.0f;
    // Hints stay silent until a stage clears this flag and sets hintTimer: the start message or a
    // restart in stage 0, SetupNextAttackPhase or a restart in stage 1.
    bHintsDone = true;
    hintCount = 0;
    shield = nullptr;
    distToHeroSqXZ = 0.0f;
    bAttack2Done = false;
    backupPos = sidePos = QEVector(0.0f, 0.0f, 0.0f);
    headNode = -1;
    headLookAt = NodeLookAt();
    backupYaw = 0.0f;
    bFireEnabled = false;
    shockWave = nullptr;
    footNodeFL = footNodeFR = -1;
    bWalking = false;
    objectiveId = 0;
    objective = nullptr;
    onEndAttackOne.Clear();
    onEndAttackTwo.Clear();
    onDeath.Clear();
    for (EventMessage& e : onHints) {
        e.Clear();
    }
    targetPos = QEVector(0.0f, 0.0f, 0.0f);
    bStruckByGate = false;
}

bool Hexovorr::LoadLine(QEIniLine* line) {
    // The first loader that takes the line ends the chain, so a key known to Boss never reaches
    // the fields below it.
    if (Boss::LoadLine(line) || line->LoadInt("pathIDattack1", &pathIdAttack1) ||
        line->LoadInt("pathIDattack2", &pathIdAttack2) || line->LoadVector3("attack2StartPos", &attack2StartPos) ||
        line->LoadInt("HexovorrHalfID", &halfId) || line->LoadInt("TriggerboxID", &triggerBoxId) ||
        onEndAttackOne.LoadLine(line, "OnEndAttackOne") || onEndAttackTwo.LoadLine(line, "OnEndAttackTwo") ||
        onDeath.LoadLine(line, "OnDeath")) {
        return true;
    }
    for (int i = 0; i < 5; i++) {
        if (onHints[i].LoadLine(line, kHintKeys[i])) {
            return true;
        }
    }
    return line->LoadInt("objectiveID", &objectiveId);
}

void Hexovorr::LoadDone() {
    Boss::LoadDone();
    for (HexovorrProjectile*& p : projectiles) {
        // The address of the member is handed over, not a value, so the array must stay in place
        // until Deinit cancels the request. Later code tests each pointer for null before using
        // it.
        Boss_CreateDeferred("HexovorrProjectile", (QEProp**)&p);
    }
    Boss_CreateDeferred("HexovorrShield", &shield);
    Boss_CreateDeferred("ShockWave", (QEProp**)&shockWave);
    if (animScript) {
        animScript->InitEvents(kAnimEvents);
    }
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    headNode = anim ? anim->GetNodeIndex("z_A300_Head") : -1;
    if (pModel && headNode >= 0) {
        headLookAt.Init(pModel, headNode, (NLStyle)0);
        headLookAt.minYaw = -kHeadYawLimit;
        headLookAt.maxYaw = kHeadYawLimit;
    }
    // The bar stays hidden until BOSS_MSG_FUNCTION_ON shows it at the start of the fight.
    HideBossHealth();
    footNodeFL = anim ? anim->GetNodeIndex("z_A300_Foot_FL") : -1;
    footNodeFR = anim ? anim->GetNodeIndex("z_A300_Foot_FR") : -1;
    SetState(STATE_IDLE);
}

void Hexovorr::Resolve() {
    Boss::Resolve();
    objective = Boss_ResolveId(objectiveId);
    if (pathIdAttack1 > 0) {
        if (PXPathSegment* segment = Boss_ResolvePath(pathIdAttack1)) {
            // The iterator is fully set up before the shots receive it and before the body is
            // placed, since both take their start from it.
            pathIterator.SetTo(segment, 0);
            pathIterator.bLoop = true;
            pathIterator.bBounce = false;
            pathIterator.bBiDirectional = false;
            for (HexovorrProjectile* p : projectiles) {
                if (p) {
                    p->SetPath(pathIterator, pathIdAttack1);
                    p->CreateSplines();
                }
            }
            const QEVector3 at = pathIterator.GetCurrentPos();
            TeleportPos(at, nullptr);
        } else {
            OSReport("Hexovorr: path %d is not a path segment\n", pathIdAttack1);
            // With the id cleared, Attack1FireProjectile aims along the body's facing instead of
            // at a path point.
            pathIdAttack1 = 0;
        }
    }
    if (shield) {
        // Brings the shield in line with bShieldOn, which starts false. UpdateShield only sends a
        // message when that flag changes, so a shield left on here would stay on until the hero
        // had come near and gone again.
        EventMessage::SendTo(shield, BOSS_MSG_DISABLE, this);
    }
    half = (HexovorrHalf*)Boss_ResolveId(halfId);
    if (!half) {
        // The split states then stall: the level data must name the half.
        OSReport("Hexovorr: HexovorrHalfID %d does not resolve; the split cannot start\n", halfId);
    }
    triggerProp = Boss_ResolveId(triggerBoxId);
    if (shockWave) {
        shockWave->SetMessage(id, BOSS_MSG_HERO_HIT, this);
    }
}

void Hexovorr::Reset() {
    Character::Reset();
    PXSound_Stop(&tauntVoice);
    PXSound_Stop(&heroHitVoice);
}

void Hexovorr::Deinit() {
    // Undoes the requests of LoadDone while the members they point at still exist.
    for (HexovorrProjectile*& p : projectiles) {
        Boss_CancelDeferred((QEProp**)&p);
    }
    Boss_CancelDeferred(&shield);
    Boss_CancelDeferred((QEProp**)&shockWave);
    Boss::Deinit();
    pathIterator.Deinit();
    for (PXSoundFader& s : moveSounds) {
        s.Reset();
    }
}

QEVector3 Hexovorr::HeroPos() const {
    // Without a hero this is the body's own position, so callers get a zero offset instead of a
    // null access. The distance then counts as 0, which UpdateShield takes as near.
    return gb.pHeroInterface ? gb.pHeroInterface->GetPos() : GetPos();
}

// A normal cutscene freezes the whole body. Otherwise the order matters: the distance is refreshed
// before UpdateShield reads it, and contact is tested before Boss::Update, so a state change
// caused by touching the hero is already in place when the base runs. The sounds and the head come
// last and use the position after that update.
void Hexovorr::Update() {
    if (CutscenePlayingNormal()) {
        return;
    }
    if (IsSplit()) {
        // While split, the halves do the fighting but report their hits to this body, so its bar
        // must keep running although all else stops.
        if (bHealthBarSetUp) {
            healthBar.Update();
        }
        return;
    }
    QEVector3 d = HeroPos() - GetPos();
    // Height is dropped and the square kept, so ranges are compared as squares: 600 units is
    // 360000.
    d.y = 0.0f;
    distToHeroSqXZ = d.Dot();
    UpdateShield();
    CheckTyCollision();
    Boss::Update();
    if (!bHintsDone) {
        HintUpdate();
    }
    QEVector3 pos = GetPos();
    moveSounds[0].Update(SND_MOVE, true, bMoving, nullptr, &pos, 0, -1);
    moveSounds[1].Update(SND_SHIELD, true, bShieldOn, this, nullptr, 0, -1);
    moveSounds[2].Update(SND_HURT_LOOP, true, bHurtEffect, this, nullptr, 0, -1);
    UpdateHeadNode();
}

void Hexovorr::Draw() {
    if (CutscenePlayingNormal() || IsSplit()) {
        return;
    }
    Boss::Draw();
}

// ---------------------------------------------------------------- messages

void Hexovorr::Message(QEMessage* message) {
    // Cases that break go on to Boss::Message after the switch, so the base still sees them.
    switch (message->id) {
    case -4:
        for (PXSoundFader& s : moveSounds) {
            s.player.Message(message);
        }
        break;
    case BOSS_MSG_HERO_DIED:
        if (stage == 0) {
            // Rearms the trigger box that starts the fight, undoing the BOSS_MSG_FUNCTION_OFF sent
            // to it when stage 0 began. In later stages the body keeps its state until the hero
            // respawns.
            if (triggerProp) {
                triggerProp->Reset();
                EventMessage::SendTo(triggerProp, BOSS_MSG_FUNCTION_ON, this);
            }
            SetState(STATE_IDLE);
        }
        EventMessage::SendTo(this, BOSS_MSG_PARTICLES1_OFF, this);
        bHurtEffect = false;
        break;
    case BOSS_MSG_HERO_RESPAWNED:
        // A beaten boss must not be brought back by a hero who respawns afterwards.
        if (health > 0) {
            ResetToAttackStage();
        }
        break;
    case MSG_BOOMERANG:
        ((BoomerangMessage*)message)->bDeflect = 1;
        break;
    case JeepKillMessage::ID:
        // Split, the body is hidden and has no collision: a gate cannot
        // have caught it.
        if (!IsSplit() && GetState() != STATE_HURT) {
            SetState(STATE_HURT);
        }
        break;
    case MSG_GENERIC_QUERY: {
        GenericQuery* q = (GenericQuery*)message;
        QESceneManager* scene = QESceneManager::GetInstance();
        q->bAnswer = health > 0 && scene && scene->IsEnabled(this, scene->GetWorkingChunkIndex()) && !IsSplit();
        // Returns instead of breaking, so Boss::Message cannot overwrite the answer.
        return;
    }
    case BOSS_MSG_FUNCTION_OFF:
        SetBattleHud(false);
        break;
    case BOSS_MSG_FUNCTION_ON:
        SetBattleHud(true);
        ShowBossHealth();
        if (stage == 0) {
            // Only stage 0 starts its hints here. Stage 1 had its own set when
            // SetupNextAttackPhase entered it.
            hintTimer = 30.0f;
            bHintsDone = false;
            SetState(STATE_TAUNT);
            if (triggerProp) {
                EventMessage::SendTo(triggerProp, BOSS_MSG_FUNCTION_OFF, this);
            }
        } else if (stage == 1) {
            TeleportPos(attack2StartPos, nullptr);
            attack2Timer = 10.0f;
            SetState(STATE_TAUNT);
        } else if (stage == 2) {
            TeleportPos(attack2StartPos, nullptr);
            SetState(STATE_TAUNT);
        }
        break;
    case BOSS_MSG_STOP_MOVING: {
        QEProp* sender = EventMessage::GetSender(message);
        // The sender is told apart by its descriptor's name, because a trigger box and other
        // senders use the same message id for different stops.
        const char* name = sender && sender->pDescriptor ? sender->pDescriptor->name : nullptr;
        const int state = GetState();
        if (name && strnicmp(name, "TriggerBoxProp", 64) == 0) {
            // Trigger box messages count in pairs: the first only raises the counter to 1, the
            // second resets it to 0 and stops the run. The reset happens even when the current
            // state refuses the stop, so the next pair starts afresh.
            if (++stopMessageCount >= 2) {
                stopMessageCount = 0;
                if (state != STATE_REST && state != STATE_RUN_STOP && state != STATE_HURT &&
                    state != STATE_ATTACK1_REACTION) {
                    SetState(STATE_RUN_STOP);
                }
            }
        } else if (stage == 0 && state != STATE_REST && state != STATE_IDLE && state != STATE_HURT &&
                   state != STATE_ATTACK1_REACTION) {
            SetState(STATE_REST);
        }
        break;
    }
    case MSG_GC2_CAN_DRAW_LOCK_ON_TARGET:
        ((CanDrawLockOnTargetMessage*)message)->bMayDraw = 0;
        break;
    default:
        break;
    }
    Boss::Message(message);
}

// ---------------------------------------------------------------- stage flow

void Hexovorr::TakeDamage() {
    // Health never drops below 0 through this call, which matters because HealthDepleted tests for
    // exactly 0. The bar is lowered only together with the count, so the two stay equal in step.
    if (health > 0) {
        health--;
        DecrementBossHealth();
    }
}

void Hexovorr::ResumeAttacking() {
    // The body is turned before Join starts, so the joining animation already plays in the new
    // direction.
    SetFacingDirectionOnJoin();
    SetState(STATE_JOIN);
}

void Hexovorr::Attack2Complete() {
    // Must be set before the facing is chosen: with it, SetFacingDirectionOnJoin turns to the
    // hero; without it, stage 1 would turn to the second path and rewind the iterator.
    bAttack2Done = true;
    SetFacingDirectionOnJoin();
    SetState(STATE_JOIN);
}

// Takes the last hit, then tells the level through onDeath. SetupNextAttackPhase calls it on
// reaching stage 3; if the health is already 0, TakeDamage changes nothing.
void Hexovorr::Attack3Complete() {
    TakeDamage();
    HideBossHealth();
    onDeath.Send(this);
}

void Hexovorr::SetupNextAttackPhase() {
    // Raised first, so the tests below see the stage being entered. Stage 1 idles until
    // BOSS_MSG_FUNCTION_ON arrives, stage 2 goes straight to its taunt, and stage 3 ends the
    // fight.
    stage++;
    if (stage == 1) {
        onEndAttackOne.Send(this);
        bHintsDone = false;
        hintCount = 0;
        hintTimer = 45.0f;
        SetState(STATE_IDLE);
    } else if (stage == 2) {
        onEndAttackTwo.Send(this);
        SetState(STATE_TAUNT);
    } else if (stage == 3) {
        Attack3Complete();
        SetState(STATE_IDLE);
    }
}

// Restarts the current stage after the hero's respawn, without changing the stage number. Stage 0
// carries on from where the body stands with its path rewound; stages 1 and 2 go back to
// attack2StartPos. At stage 3 nothing happens.
void Hexovorr::ResetToAttackStage() {
    // Each stage restarts at its own share of maxHealth (9, 6 and 3 for the
    // usual 9): a fixed 9 would leave stage 0 unwinnable for any other
    // "MaxHealth", since its end tests maxHealth - 3.
    if (stage == 0) {
        const QEVector3 at = GetPos();
        pLocalToWorld->SetTranslation(at);
        TeleportPos(at, nullptr);
        if (PXPathSegment* segment = Boss_ResolvePath(pathIdAttack1)) {
            pathIterator.SetTo(segment, 0);
            pathIterator.bLoop = true;
            pathIterator.bBounce = false;
            pathIterator.bBiDirectional = false;
        }
        health = StageHealth(0);
        ResetBossHealth((float)health);
        hintTimer = 30.0f;
        bHintsDone = false;
        hintCount = 0;
        bFireEnabled = false;
        SetState(STATE_FOLLOW_PATH);
    } else if (stage == 1) {
        health = StageHealth(1);
        ResetBossHealth((float)health);
        hintTimer = 45.0f;
        bHintsDone = false;
        hintCount = 0;
        if (half) {
            // The hero can die during a split, so both halves are switched off before the body is
            // placed and shown again.
            half->DisableBothHexovorrHalf();
        }
        TeleportPos(attack2StartPos, nullptr);
        attack2Timer = 10.0f;
        SetState(STATE_ATTACK2_MOVE);
    } else if (stage == 2) {
        health = StageHealth(2);
        ResetBossHealth((float)health);
        if (half) {
            half->DisableBothHexovorrHalf();
        }
        TeleportPos(attack2StartPos, nullptr);
        SetState(STATE_CHARGE);
    }
}

int Hexovorr::StageHealth(int stageIndex) const {
    // Worked out in 64 bits, because a very low maxHealth would overflow an int: -2147483647 at
    // stage 2 gives -2147483653, which is then held at -2147483647.
    const long long h = (long long)maxHealth - 3LL * stageIndex;
    return h < -2147483647LL ? -2147483647 : (int)h;
}

// ---------------------------------------------------------------- timers

bool Hexovorr::TimerExpired() {
    if (stateTimer <= 0.0f) {
        return false;
    }
    stateTimer -= gb.savedFrameTime;
    return stateTimer <= 0.0f;
}

// The same one-shot rule on a separate timer, so the second attack's length runs independently of
// stateTimer.
bool Hexovorr::TimerExpiredAttackTwo() {
    if (attack2Timer <= 0.0f) {
        return false;
    }
    attack2Timer -= gb.savedFrameTime;
    return attack2Timer <= 0.0f;
}

bool Hexovorr::CanFire(float reload) {
    if (fireTimer <= 0.0f) {
        return false;
    }
    fireTimer -= gb.savedFrameTime;
    if (fireTimer <= 0.0f) {
        // The timer restarts itself, unlike the two above. The overshoot is dropped: with a reload
        // of 0.75, a timer at -0.01 goes back to 0.75, not 0.74. A reload of zero or less would
        // stop the firing for good.
        fireTimer = reload;
        return true;
    }
    return false;
}
