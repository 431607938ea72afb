// The magma boss's type, its lifecycle, bar, phases, body spheres, frame
// and messages.
#include "game/bosses/magma/Magmavorr.h"

#include <cmath>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/ui/UIObject.h"
#include "game/actors/CharacterMessages.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/final/FinalBossTools.h"
#include "game/bosses/magma/MagmaVorrRock.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/effects/hits/HitFX.h"
#include "game/effects/impacts/ShockWave.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/hud/Hud.h"
#include "game/mech/cannon/MortarCannon.h"
#include "game/props/base/PropMessages.h"
#include "platform/os.h"

namespace {
const float kDegreesToRadians = 0.017453292f;
const char* const kBarPicture = "Fe_999_Magmavorr";
const char* const kTargetMaterial = "A322_Magma_Target";
// The position in this list is the sphere's index in spheres, so the entry at VULNERABLE_SPHERE
// names the weak spot. Reordering the names would move the weak spot to another part of the body.
const char* const kSphereNames[Magmavorr::NUM_SPHERES] = {"R_A322_Sphere01", "R_A322_Sphere02", "R_A322_Sphere03",
                                                           "R_A322_Sphere04"};
} // namespace

QEPropDescriptor* MagmavorrDescriptor_Create() {
    return PXPropExCreationRow<MagmavorrDescriptor, Magmavorr>::CreateDescriptor();
}

QEProp* Magmavorr_Create(QEPropDescriptor* descriptor) {
    return PXPropExCreationRow<MagmavorrDescriptor, Magmavorr>::CreateProp(descriptor);
}

// ---------------------------------------------------------------- anims and patterns

const char* const MagmavorrAnims::kKeys[COUNT] = {"CallHelpAnim",    "RangedIdleAnim", "CallHelpIdleAnim",
                                                   "LeftAttackAnim",  "RightAttackAnim", "TauntAnim",
                                                   "TauntInAnim",     "TauntOutAnim"};

// Null in both arrays is what Resolve relies on to tell a key that was not given from one that
// was.
void MagmavorrAnims::Init() {
    for (int i = 0; i < COUNT; i++) {
        names[i] = nullptr;
        anims[i] = nullptr;
    }
}

// A matching key claims the line even when AsString yields nothing. The name then stays as it was,
// and a null name ends as a null animation in Resolve rather than as a load error.
bool MagmavorrAnims::LoadLine(QEIniLine* line) {
    for (int i = 0; i < COUNT; i++) {
        if (line->IsField(kKeys[i])) {
            line->AsString(0, &names[i]);
            return true;
        }
    }
    return false;
}

// Names are turned into animations only here, because the script is at hand once the descriptor
// has finished loading. Without a script, or for a key the data left out, the entry becomes null,
// so users of anims must be ready for null.
void MagmavorrAnims::Resolve(QEAnimScript* script) {
    for (int i = 0; i < COUNT; i++) {
        anims[i] = script && names[i] ? script->GetAnim(names[i]) : nullptr;
    }
}

// Runs for a fresh pattern and again from LoadLine, so it has to clear everything a previous block
// may have filled.
void MagmaVorrAttackPattern::Init() {
    count = 0;
    for (int i = 0; i < MAX_REF_POINTS; i++) {
        refPoints[i] = -1;
        names[i] = nullptr;
    }
}

// Collects ref point names only; LoadDone turns them into indices once a model exists. True means
// the line was this pattern's key, even if its block held no usable name.
bool MagmaVorrAttackPattern::LoadLine(QEIniLine* line, const char* key) {
    if (!line->IsField(key)) {
        return false;
    }
    // A later block of the same key replaces the earlier one whole.
    Init();
    QEIni* ini = line->GetIni();
    const int n = ini ? line->GetNmbrOfSubLines() : 0;
    int read = 0, given = 0;
    // The walk ends after n sub-lines or when no next line comes back, whichever is first.
    // Sub-lines with another key still use up the count, which keeps the loop from running into
    // lines after the block.
    for (QEIniLine* sub = n > 0 ? ini->GetSubLine(line) : nullptr; sub && read < n; sub = ini->GetNextLine(sub)) {
        read++;
        if (!sub->IsField("refNode")) {
            continue;
        }
        // One refNode line may carry several names, and several such lines add up. Lines holding
        // two and then four names fill all five places, and the sixth name is reported and
        // dropped.
        for (int w = 0; w < sub->wordCount; w++) {
            const char* name = nullptr;
            if (!sub->AsString(w, &name)) {
                continue;
            }
            if (given < MAX_REF_POINTS) {
                names[given++] = name;
            } else {
                OSReport("Magmavorr: \"%s\" holds five ref points; \"%s\" is ignored\n", key, name);
            }
        }
    }
    return true;
}

// Packs the points the model really has to the front, so readers can loop from 0 to count without
// gaps. With names A, B, C where the model lacks B, refPoints becomes A's index, C's index, -1,
// -1, -1 and count is 2. The names stay untouched, so a place in refPoints need not match the same
// place in names.
void MagmaVorrAttackPattern::LoadDone(Model* model) {
    count = 0;
    for (int i = 0; i < MAX_REF_POINTS; i++) {
        int index = -1;
        if (model && names[i] && model->RefPointExists(names[i], &index)) {
            refPoints[count++] = index;
        }
    }
    for (int i = count; i < MAX_REF_POINTS; i++) {
        refPoints[i] = -1;
    }
}

// ---------------------------------------------------------------- descriptor

const char* MagmavorrDescriptor::magAnimEventNames[EVENT_COUNT + 1] = {"Attack",   "GetRock", "ThrowRock", "Land",
                                                                       "CallHelp", "Slam",    nullptr};
// Runs parallel to the descriptor's patterns array: LoadLine hands key i to pattern i, so both
// must keep the same order.
const char* const MagmavorrDescriptor::kPatternKeys[PATTERN_COUNT] = {
    "attackPatternLeftMelee", "attackPatternRightMelee", "attackPatternBothMelee"};

// These are the values a type keeps when its data leaves a key out, so they have to be set before
// any line is read. chaseRotSpeed is still in degrees at this point.
void MagmavorrDescriptor::Init() {
    EnemyDescriptor::Init();
    projectileName = nullptr;
    chaseMoveSpeed = 400.0f;
    chaseRotSpeed = 120.0f;
    attackDelay = 4.0f;
    bNoSpawnHelp = false;
    bM24 = false;
    largeHitMeleeChance = 50;
    callHelpTime = kCallHelpTime;
    anims.Init();
    for (MagmaVorrAttackPattern& p : patterns) {
        p.Init();
    }
    pTargetMaterial = nullptr;
    rockNode = chestNode = -1;
}

// The base class gets the first look at each line, so a key it claims does not reach the boss's
// own fields. The chained loads stop at the first one that accepts the line.
bool MagmavorrDescriptor::LoadLine(QEIniLine* line) {
    if (EnemyDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->LoadString("projectileName", &projectileName) || line->LoadFloat("chaseMoveSpeed", &chaseMoveSpeed) ||
        line->LoadFloat("chaseRotSpeed", &chaseRotSpeed) || line->LoadFloat("attackDelay", &attackDelay) ||
        line->LoadBool("bNoSpawnHelp", &bNoSpawnHelp) || line->LoadBool("m24", &bM24) ||
        line->LoadInt("largeHitMeleeChance", &largeHitMeleeChance) || anims.LoadLine(line)) {
        return true;
    }
    for (int i = 0; i < PATTERN_COUNT; i++) {
        if (patterns[i].LoadLine(line, kPatternKeys[i])) {
            return true;
        }
    }
    return false;
}

// Runs after all lines are read, since it converts loaded values and looks up loaded names. The
// base call comes first because the steps below read the model and the animation script.
void MagmavorrDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    pTargetMaterial = Material::Find(kTargetMaterial);
    colObjDesc.radius = collisionRadius;
    colObjDesc.heightOffset = collisionRadius;
    // Degrees up to here, radians afterwards: the default 120 becomes about 2.094. The conversion
    // is done in place, so it must happen once per load.
    chaseRotSpeed *= kDegreesToRadians;
    anims.Resolve(pAnimScript);
    for (MagmaVorrAttackPattern& p : patterns) {
        p.LoadDone(pModel);
    }
    Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
    // Both nodes fall back to -1 when the model has no animation, so users must check the index
    // before asking for a node's position.
    rockNode = animation ? animation->GetNodeIndex("z_A322_Rock") : -1;
    chestNode = animation ? animation->GetNodeIndex("z_A322_Chest") : -1;
    if (pAnimScript) {
        // "Land" is registered as the game registers it; no state reacts to it.
        pAnimScript->InitEvents(magAnimEventNames);
    }
}

// ---------------------------------------------------------------- lifecycle

void Magmavorr::Init() {
    // The descriptor pointer is fetched before anything else here because helpTimer is read from
    // it further down. The attack values are only starting values; UpdateAttackVariables
    // overwrites them on Reset. mortarCannonID, rockGravity and rockSpeed are defaults that
    // LoadLine may replace.
    Enemy::Init();
    pMagDescriptor = GetDescriptor();
    throwChance = helpChance = phase = 0;
    continueChance = 15;
    helpKillCount = 0;
    waitTurnChance = 100;
    speedMultiplier = 1.0f;
    attackDelay = 3.0f;
    bCalledForHelp = false;
    // Zeroed even with "bNoSpawnHelp", where nothing else touches it.
    spawner.Init();
    helpTimer = pMagDescriptor->callHelpTime;
    for (Projectile*& r : rocks) {
        r = nullptr;
    }
    pCurrentRock = nullptr;
    pShockWave = nullptr;
    bHealthBarSetUp = false;
    for (CharacterRefPoint& s : spheres) {
        s = CharacterRefPoint();
    }
    vulnerableInfo = QECollisionInfo();
    mortarCannonID = -1;
    pCannon = nullptr;
    onTakeDamage.Clear();
    rockGravity = -1000.0f;
    rockSpeed = 1200.0f;
    volleyCounter = 0;
    tauntTime = 0.0f;
    glow = 1.0f;
    unseenTime = 0.0f;
    targetPoint = QEVector(0.0f, 0.0f, 0.0f);
}

bool Magmavorr::LoadLine(QEIniLine* line) {
    if (Enemy::LoadLine(line)) {
        return true;
    }
    if (line->LoadInt("mortarCannonID", &mortarCannonID) || onTakeDamage.LoadLine(line, "OnTakeDamage") ||
        line->LoadFloat("rockGravity", &rockGravity) || line->LoadFloat("rockSpeed", &rockSpeed)) {
        return true;
    }
    // Without help the spawner is not asked, so its keys stay unclaimed and the line is reported
    // back as unknown.
    return HasHelp() && spawner.LoadLine(line);
}

void Magmavorr::LoadDone() {
    Enemy::LoadDone();
    InitSubFSM();
    MagmavorrDescriptor* d = GetDescriptor();
    healthBar.Init();
    // The bar's full length must match what SetHealth later gives this variant, or bar and health
    // would start apart.
    healthBar.Setup(kBarPicture, IsCannonVariant() ? CANNON_HEALTH : d->maxHealth);
    healthBar.LoadResources();
    // The bar starts hidden and appears on MSG_UPDATE_ON, when the boss comes into play.
    healthBar.SendMessage(UIMSG_HIDE);
    // The HUD is given the address of a member of this boss, so Deinit has to take the item out
    // again before the boss goes away. bHealthBarSetUp records that this is owed, and every bar
    // call checks it.
    Hud_AddItem(&healthBar, HUD_CENTRE);
    bHealthBarSetUp = true;
    if (d->projectileName) {
        for (Projectile*& r : rocks) {
            // The request is tied to the address of the slot, which is filled later. Code that
            // uses rocks therefore tests for null, and Deinit cancels with the same address.
            Boss_CreateDeferred(d->projectileName, (QEProp**)&r);
        }
    }
    Boss_CreateDeferred("ShockWave", (QEProp**)&pShockWave);
    vulnerableInfo.enabled = 1;
    vulnerableInfo.prop = this;
    for (int i = 0; i < NUM_SPHERES; i++) {
        spheres[i].nodeIndex = pModel ? pModel->GetRefPointIndex(kSphereNames[i]) : -1;
        spheres[i].radius = spheres[i].nodeIndex >= 0 ? pModel->GetRefPointRadius(spheres[i].nodeIndex) : 0.0f;
        // A rig without the point gets index -1, radius 0 and the boss's own position, so the
        // sphere holds defined values although no collision is added for it.
        spheres[i].position = spheres[i].nodeIndex >= 0 ? pModel->GetRefPointWorldPosition(spheres[i].nodeIndex)
                                                        : GetPos();
    }
}

void Magmavorr::InitSubFSM() { subStateMachine.Init(MagmavorrSubStates, this, nullptr); }

// Deferred creations are cancelled first, so none can write into a slot of a boss that is being
// torn down. The flag is cleared at the end, so a second call leaves the bar alone.
void Magmavorr::Deinit() {
    for (Projectile*& r : rocks) {
        Boss_CancelDeferred((QEProp**)&r);
    }
    Boss_CancelDeferred((QEProp**)&pShockWave);
    subStateMachine.Deinit();
    Enemy::Deinit();
    if (bHealthBarSetUp) {
        Hud_RemoveItem(&healthBar);
        healthBar.FreeResources();
        healthBar.Deinit();
        bHealthBarSetUp = false;
    }
}

// Works on links to other props, which is why it is separate from LoadDone: ids can be looked up
// and the deferred shock wave may be there by now. The shock wave is still tested for null.
void Magmavorr::Resolve() {
    Enemy::Resolve();
    if (HasHelp()) {
        spawner.Resolve();
    }
    if (pShockWave) {
        pShockWave->SetMessage(id, MSG_HERO_HIT, this);
    }
    if (IsCannonVariant() && mortarCannonID >= 0) {
        // A prop of another class under that id is no cannon: the variant
        // then plays as if the cannon were never manned.
        pCannon = MortarCannon::Find(Boss_ResolveId(mortarCannonID));
        if (!pCannon) {
            OSReport("Magmavorr %d: mortarCannonID %d names no cannon\n", id, (int)mortarCannonID);
        }
    }
}

// The order matters: phase goes to 0 before UpdateAttackVariables and SetHealth, as both choose
// their values by phase. SetHealth also follows Enemy::Reset, so the boss's own health value is
// the one that stands.
void Magmavorr::Reset() {
    Enemy::Reset();
    phase = 0;
    UpdateAttackVariables();
    bCalledForHelp = false;
    helpKillCount = 0;
    waitTurnChance = 100;
    if (pShockWave) {
        pShockWave->Reset();
    }
    SetHealth();
    if (HasHelp()) {
        // It may call again: the enemies wait for that call.
        spawner.Hold();
    }
    for (Projectile* r : rocks) {
        if (r) {
            r->Reset();
        }
    }
    volleyCounter = 0;
    unseenTime = 0.0f;
}

// The weak spot has a collision info of its own beside collisionInfo, so it has to be switched
// along with the base class's. Otherwise one sphere would stay hittable while the rest of the body
// is off.
void Magmavorr::DisableCollision() {
    Enemy::DisableCollision();
    vulnerableInfo.enabled = 0;
}

void Magmavorr::EnableCollision() {
    Enemy::EnableCollision();
    vulnerableInfo.enabled = 1;
}

// Adds one sphere for each ref point the rig has, looking up index, radius and position afresh.
// EnemyPostUpdate later refreshes the same position fields from the animated model.
void Magmavorr::SetupCollisionSphere() {
    QECollisionManager* manager = gQE.GetCollisionManager();
    if (!manager || !pModel) {
        return;
    }
    const QEVector4 one = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    const u32 sphereFlags = (u32)GetDescriptor()->materialID;
    for (int i = 0; i < NUM_SPHERES; i++) {
        spheres[i].nodeIndex = pModel->GetRefPointIndex(kSphereNames[i]);
        if (spheres[i].nodeIndex < 0) {
            continue; // a rig without the point has no sphere there
        }
        spheres[i].radius = pModel->GetRefPointRadius(spheres[i].nodeIndex);
        spheres[i].position = pModel->GetRefPointWorldPosition(spheres[i].nodeIndex);
        // The weak spot differs from the other spheres only by this info pointer.
        // HasHurtVunrableSpot compares against its address, so giving another sphere the same info
        // would make that one count as well.
        QECollisionInfo* info = i == VULNERABLE_SPHERE ? &vulnerableInfo : &collisionInfo;
        manager->AddSphere(&spheres[i].position, spheres[i].radius, 0.0f, one, QECOLLISION_MODE_DYNAMIC, info,
                           sphereFlags);
    }
}

bool Magmavorr::IsThisVisible(const QEVector3& target, bool bUseViewCone, bool bTimeShared) {
    // The helper works until the function returns, so it also covers the base class's test below.
    // It keeps the weak-spot sphere out of that test.
    QECollisionTempDisableHelper off(&vulnerableInfo, false);
    // The cannon variant sees any target, whatever the view cone or distance.
    if (IsCannonVariant()) {
        return true;
    }
    return Enemy::IsThisVisible(target, bUseViewCone, bTimeShared);
}

// ---------------------------------------------------------------- bar and phases

void Magmavorr::ShowBossHealth() {
    if (bHealthBarSetUp) {
        healthBar.SendMessage(UIMSG_SHOW);
    }
}

void Magmavorr::HideBossHealth() {
    if (bHealthBarSetUp) {
        healthBar.SendMessage(UIMSG_HIDE);
    }
}

void Magmavorr::DecrementBossHealth(float) {
    // The amount is ignored, as the game ignores it: every counted hit is one.
    if (bHealthBarSetUp) {
        healthBar.Decrement(1.0f);
    }
}

void Magmavorr::ResetBossHealth(float n) {
    if (bHealthBarSetUp) {
        healthBar.Reset(n);
    }
}

// Gives full health for the current phase and refills the bar to match. Phase 0 uses the type's
// maxHealth, phase 1 uses 6 and phase 2 uses 3. The last two are the highest values that
// EnemyPostUpdate still counts as those phases, so the next frame does not change the phase again.
void Magmavorr::SetHealth() {
    static const int kByPhase[3] = {0, 6, 3};
    if (IsCannonVariant()) {
        health = CANNON_HEALTH;
    } else {
        health = phase <= 0 ? GetDescriptor()->maxHealth : kByPhase[phase > 2 ? 2 : phase];
    }
    ResetBossHealth((float)health);
}

// Each row scales the type's own values instead of replacing them. With an attackDelay of 4.0,
// phase 1 gives 0.6 * 4.0 = 2.4 and phase 2 gives 2.0. It also restarts helpTimer, so a phase
// change shortens or renews the wait for the next call. Phase is clamped to 0..2 before it is used
// as an index.
void Magmavorr::UpdateAttackVariables() {
    struct Row {
        f32 speed;
        s32 throwC, helpC;
        f32 helpScale;
        s32 continueC;
        f32 delayScale;
        s32 waitTurnC;
    };
    // The help chance of 0 makes CheckForCallForHelp give up at once for the cannon variant.
    static const Row kCannon = {1.5f, 100, 0, 1.0f, 80, 1.0f, 100};
    static const Row kPhases[3] = {{1.0f, 100, 10, 1.0f, 15, 1.0f, 100},
                                   {1.2f, 70, 30, 0.8f, 35, 0.6f, 100},
                                   {1.6f, 60, 60, 0.4f, 50, 0.5f, 100}};
    const MagmavorrDescriptor* d = GetDescriptor();
    const Row& r = IsCannonVariant() ? kCannon : kPhases[phase < 0 ? 0 : (phase > 2 ? 2 : phase)];
    speedMultiplier = r.speed;
    throwChance = r.throwC;
    helpChance = r.helpC;
    helpTimer = r.helpScale * d->callHelpTime;
    continueChance = r.continueC;
    attackDelay = r.delayScale * d->attackDelay;
    waitTurnChance = r.waitTurnC;
}

// Compares addresses, not contents. A hit without a collision result counts as a miss of the weak
// spot.
bool Magmavorr::HasHurtVunrableSpot(QECollisionResult* result) const {
    return result && result->info == &vulnerableInfo;
}

// Returns true only when it has already switched the sub-state, so the caller should not choose
// another attack after that.
bool Magmavorr::CheckForCallForHelp() {
    if (bCalledForHelp || !HasHelp() || helpChance == 0) {
        return false;
    }
    if (helpTimer <= 0.0f) {
        // The long wait is set before the roll, so a failed roll also costs ten times
        // callHelpTime. A phase change or the defeat of the called enemies sets a shorter wait
        // again.
        helpTimer = 10.0f * GetDescriptor()->callHelpTime;
        if (Roll(helpChance)) {
            SetSubState(AttackCallHelp, false);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- frame

void Magmavorr::EnemyPostUpdate() {
    helpTimer -= gUpdateTimeDelta;
    if (bHealthBarSetUp) {
        healthBar.Update();
    }
    if (!IsCannonVariant()) {
        // Phase follows health directly: 7 and up is phase 0, 4 to 6 is phase 1, 3 and below is
        // phase 2. A type whose maxHealth is 6 or less thus leaves phase 0 at its first update.
        // Health itself is not changed here, only the attack values.
        const int now = health > 6 ? 0 : (health >= 4 ? 1 : 2);
        if (now != phase) {
            phase = now;
            UpdateAttackVariables();
        }
    }
    if (pModel) {
        for (CharacterRefPoint& s : spheres) {
            if (s.nodeIndex >= 0) {
                s.position = pModel->GetRefPointWorldPosition(s.nodeIndex);
            }
        }
    }
    // Not in the game's list: how long the target has gone unseen.
    unseenTime = attackRequest.bActive && bSeen ? 0.0f : unseenTime + gUpdateTimeDelta;
    const int state = GetState();
    // Sent again on every frame that qualifies, so the camera target follows the boss. It stops
    // while help is called, which leaves the camera free for the fight with the summoned enemies.
    if (!IsCannonVariant() && !bCalledForHelp && attackRequest.bActive &&
        (state == STATE_ATTACK || state == STATE_ALERT || state == STATE_FLINCH)) {
        FinalBoss_SendCamera(MSG_GC2_LOCK_ON_ENTER);
        FinalBoss_SendCameraTarget(this, GetPos());
    }
}

void Magmavorr::DeathEnter() {
    Enemy::DeathEnter();
    if (IsCannonVariant()) {
        // Played after the base class's death entry so that it replaces whatever animation that
        // started. OnDeath goes out here because DeathUpdate skips the base class for this
        // variant.
        PlayAnim(BaseAnim(EnemyBaseAnims::IDLE02), kBlend, 1.0f);
        onDeath.Send(this);
    }
    if (HasHelp()) {
        // The summoned enemies die with the boss, whether or not they are in play at that moment.
        QEMessage die = {MSG_DIE};
        spawner.Message(&die);
    }
    HideBossHealth();
    if (!IsCannonVariant()) {
        FinalBoss_SendCamera(MSG_GC2_LOCK_ON_EXIT);
    }
}

void Magmavorr::DeathUpdate() {
    // The cannon variant sent "OnDeath" on entering and stays where it fell.
    if (!IsCannonVariant()) {
        Enemy::DeathUpdate();
    }
}

// ---------------------------------------------------------------- messages

bool Magmavorr::MayBeHurt() const {
    const int state = GetState();
    return state != STATE_DEATH && state != STATE_RESPAWN && state != STATE_NONE && state != STATE_FLINCH &&
           GetSubState() == AttackTaunt;
}

// Expects health to be lowered already, since it picks flinch or death by what is left.
void Magmavorr::AfterHit() {
    if (health > 0) {
        SetSubState(SubFlinch, true);
    } else {
        SetState(STATE_DEATH, true);
    }
}

void Magmavorr::Message(QEMessage* message) {
    switch (message->id) {
    // These four ids end here and do not reach Enemy::Message.
    case 1:
    case 2:
    case 9:
    case 230:
        return;
    case MSG_RADIZU_PUNCH: {
        if (!MayBeHurt()) {
            return;
        }
        RadizuPunchMsg* m = (RadizuPunchMsg*)message;
        // Set before the weak-spot test, so a blow to another part of the body also updates the
        // knock-back source.
        knockBackSource = PosOf(m->pPuncher, GetPos());
        if (HasHurtVunrableSpot(m->pResult)) {
            DecrementBossHealth(1.0f);
            health--;
            HandleMessageSounds(message);
            if (m->pResult) {
                HitEffect(m->pResult->pos, HitFX::KIND_HIT);
            }
            AfterHit();
        }
        return;
    }
    case MSG_HIT_BY_PROJECTILE: {
        if (!MayBeHurt()) {
            return;
        }
        HitByProjectileMessage* m = (HitByProjectileMessage*)message;
        knockBackSource = PosOf(m->pProjectile, GetPos());
        // A projectile carrying a value of 0 does no harm. Any other value costs exactly one
        // health, however large it is.
        if (m->value != 0.0f && HasHurtVunrableSpot(m->pResult)) {
            health--;
            DecrementBossHealth(1.0f);
            if (health > 0) {
                if (IsCannonVariant()) {
                    // Goes out only for a hit the boss survives; the last hit leads to OnDeath
                    // through DeathEnter instead.
                    onTakeDamage.Send(this);
                }
                SetSubState(SubFlinch, true);
            } else {
                // Only a cannon that resolved is told: the hero leaves it.
                if (IsCannonVariant() && pCannon) {
                    pCannon->stateMachine.SetState(pCannon, MortarCannon::STATE_NONE, false);
                }
                SetState(STATE_DEATH, true);
            }
        }
        return;
    }
    case MSG_BOOMERANG: {
        const int state = GetState();
        if (IsCannonVariant() || state == STATE_DEATH || state == STATE_RESPAWN || state == STATE_NONE ||
            GetSubState() != AttackTaunt) {
            return;
        }
        // A boomerang that cannot damage still goes to the base class for its other handling,
        // while one that could but misses the weak spot is dropped below.
        if (!CanBeDamagedByRang(message)) {
            Enemy::Message(message);
            return;
        }
        BoomerangMessage* m = (BoomerangMessage*)message;
        if (!HasHurtVunrableSpot(m->pResult)) {
            return;
        }
        // The bar follows what the enemy's own handling took, so that bar and
        // health agree for boomerangs of more than one damage.
        const int before = health;
        Enemy::Message(message);
        if (bHealthBarSetUp && before > health) {
            healthBar.Decrement((float)(before - health));
        }
        return;
    }
    case MSG_HERO_DIED:
        // The cannon fight starts over when the hero dies, but a boss already at 0 health is not
        // revived. The ordinary boss keeps its health here.
        if (IsCannonVariant() && health > 0) {
            health = CANNON_HEALTH;
            ResetBossHealth((float)CANNON_HEALTH);
        }
        Enemy::Message(message);
        return;
    case MSG_UPDATE_ON:
        // A dead boss coming back into update must not bring its empty bar back on screen.
        if (health > 0) {
            ShowBossHealth();
        }
        return;
    case MSG_UPDATE_OFF:
        HideBossHealth();
        return;
    case MSG_OBJECTIVE_INCREMENT: {
        const int state = GetState();
        if (state == STATE_DEATH || state == STATE_RESPAWN || state == STATE_NONE) {
            return;
        }
        // Each summoned enemy's defeat arrives as one increment. The first two go on to the base
        // class; the third ends the call, restarts the wait at the full callHelpTime and puts the
        // boss back on the attack by calling AttackEnter directly.
        if (++helpKillCount == SPAWNED) {
            helpTimer = GetDescriptor()->callHelpTime;
            bCalledForHelp = false;
            AttackEnter();
            return;
        }
        Enemy::Message(message);
        return;
    }
    // The answer is written into the sender's own message: 0 forbids drawing the lock-on mark on
    // this boss.
    case MSG_GC2_CAN_DRAW_LOCK_ON_TARGET:
        ((CanDrawLockOnTargetMessage*)message)->bMayDraw = 0;
        return;
    default:
        Enemy::Message(message);
        return;
    }
}
