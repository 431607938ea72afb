/*
 * Wears a breakable down phase by phase until it shatters or stays in its last phase. While a type
 * loads, the names of its sub-objects gather in one file-wide table, which LoadDone turns into
 * model indices, so a type must finish loading before the next one's Init clears the counts. In
 * play, Message decides by the type's settings whether a hit counts and passes it to
 * DecrementHealth, which steps through SetPhase or breaks the prop. From then on Shatterable takes
 * over messages and drawing.
 */
#include "game/traversal/breakables/DamageableProp.h"

#include <cstdio>
#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// The phases' names while a type loads, shared by all types: a type's
// LoadDone turns them into indices and empties the table.
struct PhaseNames {
    char names[DamageablePropDescriptor::MAX_PHASES][DamageablePropDescriptor::MAX_NAMES]
              [DamageablePropDescriptor::NAME_LENGTH];
    int counts[DamageablePropDescriptor::MAX_PHASES];
};
PhaseNames gPhaseNames;

// For the log lines: a missing descriptor or name prints as "?".
const char* TypeName(const QEPropDescriptor* d) { return d && d->name ? d->name : "?"; }

} // namespace

DamageablePropDescriptor* DamageablePropDescriptor::pHead = nullptr;

// ------------------------------------------------------------------ type

void DamageablePropDescriptor::Init() {
    ShatterableDescriptor::Init();
    // With no numOfPhases in the data, using up phase 0 already ends the prop's damage.
    numOfPhases = 1;
    bFriend = false;
    bTurnToShatter = true;
    bRespondtoShatterMsg = true;
    bSetAttackable = false;
    for (Phase& p : phases) {
        p.count = 0;
        p.indices[0] = END;
        // A phase without a Hitpoints line keeps 0, so the first hit on it ends it.
        p.hitPoints = 0;
    }
    // The counts alone decide which names are valid, so the text itself needs no clearing.
    memset(gPhaseNames.counts, 0, sizeof gPhaseNames.counts);
    // Links the type in at the head. Init must be paired with Deinit: a second Init while at the
    // head would link the type to itself and the walk would not end.
    pPrev = nullptr;
    pNext = pHead;
    if (pHead) {
        pHead->pPrev = this;
    }
    pHead = this;
    QESceneManager* scene = QESceneManager::GetInstance();
    // Without a scene the chunk stays null, and SkipIdle passes over the type.
    pChunk = scene ? scene->GetWorkingChunk() : nullptr;
}

// The field name of each sub-line is a sub-object's name. A second line for the same phase adds to
// the names already there, because the count is not restarted.
bool DamageablePropDescriptor::LoadPhaseNames(QEIniLine* line, int n) {
    QEIni* ini = line->GetIni();
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
        const char* s = sub->GetFieldName();
        if (!s || !s[0]) {
            continue;
        }
        int& count = gPhaseNames.counts[n];
        // The record holds 30 indices: the rest is cut.
        if (count >= MAX_NAMES || (int)strlen(s) >= NAME_LENGTH) {
            OSReport("DamageableProp %s: Phase%d sub-object \"%s\" left out (at most %d names of %d characters)\n",
                     TypeName(this), n + 1, s, MAX_NAMES, NAME_LENGTH - 1);
            continue;
        }
        // The check above leaves at most 31 characters, so the closing zero still fits into 32.
        strcpy(gPhaseNames.names[n][count++], s);
    }
    // The line counts as handled even when names were left out.
    return true;
}

bool DamageablePropDescriptor::LoadLine(QEIniLine* line) {
    if (ShatterableDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->LoadInt("numOfPhases", &numOfPhases)) {
        // The number bounds the index into phases, so it must stay within 1..5: 0 becomes 1 and 9
        // becomes 5.
        if (numOfPhases > MAX_PHASES || numOfPhases < 1) {
            OSReport("DamageableProp %s: numOfPhases %d cut to 1..%d\n", TypeName(this), numOfPhases, MAX_PHASES);
            numOfPhases = numOfPhases < 1 ? 1 : MAX_PHASES;
        }
        return true;
    }
    if (line->LoadBool("friend", &bFriend) || line->LoadBool("bTurnToShatter", &bTurnToShatter) ||
        line->LoadBool("bRespondtoShatterMsg", &bRespondtoShatterMsg) ||
        line->LoadBool("bSetAttackable", &bSetAttackable)) {
        return true;
    }
    char key[32];
    // The data counts phases from 1 and the array from 0: "Phase3Hitpoints" fills phases[2].
    for (int n = 0; n < MAX_PHASES; n++) {
        snprintf(key, sizeof key, "Phase%d", n + 1);
        if (line->IsField(key)) {
            return LoadPhaseNames(line, n);
        }
        snprintf(key, sizeof key, "Phase%dHitpoints", n + 1);
        int points = 0;
        if (line->LoadInt(key, &points)) {
            phases[n].hitPoints = points;
            return true;
        }
    }
    const char* field = line->GetFieldName();
    int beyond = 0;
    // The scan ignores what follows the number, so "Phase7" and "Phase7Hitpoints" are both
    // reported and taken here instead of going back as unknown fields.
    if (field && sscanf(field, "Phase%d", &beyond) == 1 && beyond > MAX_PHASES) {
        OSReport("DamageableProp %s: %s left out (at most %d phases)\n", TypeName(this), field, MAX_PHASES);
        return true;
    }
    return false;
}

// Names the model lacks are reported and dropped, and the indices found close up without gaps.
void DamageablePropDescriptor::LoadDone() {
    ShatterableDescriptor::LoadDone();
    for (int n = 0; n < MAX_PHASES; n++) {
        Phase& p = phases[n];
        p.count = 0;
        for (int i = 0; i < gPhaseNames.counts[n]; i++) {
            int index = -1;
            if (pModel && pModel->SubObjectExists(SUBOBJECT_MESH, gPhaseNames.names[n][i], &index) && index >= 0) {
                p.indices[p.count++] = (u16)index;
            } else {
                OSReport("DamageableProp %s: Phase%d names \"%s\", which the model lacks\n", TypeName(this), n + 1,
                         gPhaseNames.names[n][i]);
            }
        }
        // With all 30 names found, END goes into the extra 31st slot.
        p.indices[p.count] = END;
        gPhaseNames.counts[n] = 0;
    }
    // Waits until the lines are loaded, because "friend" decides which of the two flags is set.
    searchMask |= PROP_ExplodeMsg | (bFriend ? PROP_Friend : PROP_Enemy);
}

// Unlinks the type from its neighbours, and moves the head on if the type stood first. With the
// links cleared, a second call leaves the list as it is.
void DamageablePropDescriptor::Deinit() {
    ShatterableDescriptor::Deinit();
    if (pPrev) {
        pPrev->pNext = pNext;
    }
    if (pNext) {
        pNext->pPrev = pPrev;
    }
    if (pHead == this) {
        pHead = pNext;
    }
    pPrev = pNext = nullptr;
    pChunk = nullptr;
}

// Tests d itself first, so both callers pass the first candidate, not the one before it.
DamageablePropDescriptor* DamageablePropDescriptor::SkipIdle(DamageablePropDescriptor* d) {
    while (d && !(d->pChunk && (d->pChunk->appliedFlags & QECHUNK_APPLY_UPDATED))) {
        d = d->pNext;
    }
    return d;
}

DamageablePropDescriptor* DamageablePropDescriptor::GetFirstLinkedDesc() { return SkipIdle(pHead); }

DamageablePropDescriptor* DamageablePropDescriptor::GetNextLinkedDesc() const { return SkipIdle(pNext); }

// ------------------------------------------------------------------ prop

void DamageableProp::Init() {
    Shatterable::Init();
    damageState = DAMAGE_INTACT;
    phase = 0;
    hitsLeft = 0;
    // Kept at Init, since the later methods read it without a null check.
    pDamageDesc = GetDescriptor();
}

void DamageableProp::LoadDone() {
    Shatterable::LoadDone();
    SetVisible(&pDamageDesc->phases[0]);
    // Fills hitsLeft, which Init left at 0, from the type's first phase.
    SetPhase(0);
}

void DamageableProp::Reset() {
    Shatterable::Reset();
    damageState = DAMAGE_INTACT;
    SetVisible(&pDamageDesc->phases[0]);
    SetPhase(0);
    // The prop enters the attack manager's targets here and not in LoadDone.
    if (pDamageDesc->bSetAttackable) {
        SetAttackable(true, ATTACK_GROUP);
    }
    // Counterpart of the emitter message sent when the last phase breaks.
    SimpleMessage(MSG_EMITTER_OFF);
}

void DamageableProp::Deinit() {
    Shatterable::Deinit();
    SetAttackable(false, ATTACK_GROUP);
}

// While intact, the shatterable's own drawing is bypassed.
void DamageableProp::Draw() {
    if (damageState == DAMAGE_INTACT) {
        GameProp::Draw();
    } else {
        Shatterable::Draw();
    }
}

void DamageableProp::SetVisible(const DamageablePropDescriptor::Phase* record) {
    if (!pModel) {
        return;
    }
    // Everything is hidden first, so sub-objects of the previous phase don't linger. It also means
    // that a phase without names shows nothing.
    const int n = pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH);
    for (int i = 0; i < n; i++) {
        pModel->EnableSubObject(SUBOBJECT_MESH, i, false, 4);
    }
    if (!record) {
        return;
    }
    for (int i = 0; i < record->count && record->indices[i] != DamageablePropDescriptor::END; i++) {
        // The indices were looked up in the type's model, while this is the prop's: one beyond its
        // mesh count is skipped.
        if (record->indices[i] < n) {
            pModel->EnableSubObject(SUBOBJECT_MESH, record->indices[i], true, 4);
        }
    }
}

// The phase must lie within the array; nothing checks it here. Surplus damage is not carried over:
// a hit of 5 on 3 remaining points still starts the next phase with its full hit points.
void DamageableProp::SetPhase(int p) {
    phase = p;
    hitsLeft = pDamageDesc->phases[p].hitPoints;
    SetVisible(&pDamageDesc->phases[p]);
}

void DamageableProp::SetAttackable(bool bOn, int group) {
    AttackManager* am = gb.pAttackManager;
    if (!am) {
        return;
    }
    if (bOn) {
        // Priority 1, a circle (area type 0), no data.
        am->AddAttackObject(this, 1, 0, nullptr, group);
        am->SetAttackable(this, true);
    } else {
        am->RemoveAttackObject(this);
    }
}

// The state changes before the base runs, so messages that arrive during the break already go to
// Shatterable. The prop is just switched off as a target here; Deinit removes it.
void DamageableProp::Shatter(bool slowSpin, QEVector3* soundPos, int sound, QEVector3* push) {
    damageState = DAMAGE_SHATTERED;
    if (gb.pAttackManager) {
        gb.pAttackManager->SetAttackable(this, false);
    }
    Shatterable::Shatter(slowSpin, soundPos, sound, push);
}

// With two phases of 2 and 1 points, hits of 1 go 2 to 1, then 0, which starts phase 1 with 1
// point; the third hit ends it. If the type doesn't shatter, the prop stays there and later hits
// still play the "Die" reactions.
void DamageableProp::DecrementHealth(float amount) {
    // The data's reactions to "Die" play on every hit.
    SimpleMessage(MSG_DIE);
    // Truncated toward zero: a damage below 1 takes nothing.
    hitsLeft -= (int)amount;
    if (hitsLeft > 0) {
        return;
    }
    if (phase + 1 < pDamageDesc->numOfPhases) {
        SetPhase(phase + 1);
    } else if (pDamageDesc->bTurnToShatter) {
        damageState = DAMAGE_SHATTERED;
        if (gb.pAttackManager) {
            gb.pAttackManager->SetAttackable(this, false);
        }
        // The state is already shattered, so "Shatter" reaches the
        // shatterable and breaks the prop.
        SimpleMessage(MSG_SHATTER);
        SimpleMessage(MSG_TOGGLE);
        SimpleMessage(MSG_EMITTER_ON);
    }
}

void DamageableProp::AnswerTargetRequest(QEMessage* message) {
    TargetRequestMsg::TargetNode node{};
    BoundingVolume* bv = pModel ? pModel->GetBoundingVolume(SUBOBJECT_MESH, -1) : nullptr;
    // Aims at the prop's position, or at the middle of the model's box if there is one. The box
    // offset is added without the prop's rotation.
    node.pos = GetPos();
    if (bv) {
        node.pos = node.pos + bv->min + bv->size * 0.5f;
    }
    node.pos2 = node.pos;
    node.pProp = this;
    node.flags[1] = hitsLeft <= 1 ? 1 : 0; // one more hit breaks it
    static_cast<TargetRequestMsg*>(message)->answers.Add(node);
}

void DamageableProp::Message(QEMessage* m) {
    if (!m) {
        return;
    }
    if (damageState != DAMAGE_INTACT) {
        Shatterable::Message(m);
        return;
    }
    DamageablePropDescriptor* d = pDamageDesc;
    // A refused hit returns as well, so an intact prop's Shatterable part doesn't see these
    // messages and can't break it past its phases.
    switch (m->id) {
    case MSG_IVE_BITTEN_YOU:
        if (d->bBiteable && HitGuard()) {
            DecrementHealth(1.0f);
        }
        return;
    case MSG_BOOMERANG:
        if (HitGuard() && d->CanBeDamagedByRang(static_cast<BoomerangMessage*>(m)->pBoomerang)) {
            DecrementHealth(1.0f);
        }
        return;
    case MSG_AOE:
        if (HitGuard() && d->CanBeDamagedByRang(static_cast<AOEMessage*>(m)->pBoomerang)) {
            DecrementHealth(1.0f);
        }
        return;
    case MSG_SHATTER_EXTENDED:
        if (HitGuard() && d->bRespondtoShatterMsg) {
            // This message brings its own damage: 2.7 takes 2 points. The other hits take 1.
            DecrementHealth(static_cast<ShatterExtendedMsg*>(m)->damage);
        }
        return;
    case MSG_HIT_BY_PROJECTILE:
        // Projectiles, forces, punches and explosions don't ask HitGuard, so a set shattererID
        // doesn't stop them.
        if (!d->bIgnoreProjectile) {
            DecrementHealth(1.0f);
        }
        return;
    case MSG_APPLY_FORCE:
        if (shatter.state != 2 && state != STATE_SHATTERING && d->bShatterUnderForce) {
            DecrementHealth(1.0f);
        }
        return;
    case MSG_RADIZU_PUNCH:
        if (!d->bNoRadizuPunch && d->CanBeDamagedByRadizu(static_cast<RadizuPunchMsg*>(m)->GetType())) {
            DecrementHealth(1.0f);
        }
        return;
    case MSG_EXPLODE:
        if (!d->bIgnoreExplosion) {
            DecrementHealth(1.0f);
        }
        return;
    case MSG_TARGET_REQUEST_RANG: AnswerTargetRequest(m); return;
    case MSG_GENERIC_QUERY: {
        QESceneManager* sm = QESceneManager::GetInstance();
        const bool bOn = sm ? sm->IsEnabled(this, QESceneManager::WorkingChunkIndex()) : !IsDisabled();
        static_cast<GenericQuery*>(m)->bAnswer = bOn ? 1 : 0;
        return;
    }
    default: Shatterable::Message(m); return;
    }
}
