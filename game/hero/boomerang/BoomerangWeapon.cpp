/*
 * Runs the throw and catch of one hand's boomerangs of one kind. allRangs keeps the boomerangs
 * made by Init in creation order, while loadedRangs is the queue in the hand, whose head is the
 * one loaded and drawn. Fire stores the aim and starts the state machine, which reaches DoFire
 * when bFireNow is set or the hand clip ends, and DoFire takes the head off the queue. A returning
 * boomerang comes in through StartCatch, and DoCatch puts it at the tail. The manager may be null,
 * in which case the hand works without clips or flight counting.
 */
#include "game/hero/boomerang/BoomerangWeapon.h"

#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Hero.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/hero/boomerang/BoomerangManager.h"
#include "platform/os.h"

// Rows are indexed by WeaponState and must keep its order; each holds enter, exit and update. Idle
// has no handlers, so the hand rests there until Fire or StartCatch moves it.
const PXStateMachine<BoomerangWeapon>::State BoomerangWeapon::boomerangLauncherStates[NUM_STATES] = {
    {nullptr, nullptr, nullptr},
    {&BoomerangWeapon::EnterWaitingForFire, nullptr, &BoomerangWeapon::UpdateWaitingForFire},
    {nullptr, &BoomerangWeapon::ExitFiring, &BoomerangWeapon::UpdateFiring},
    {&BoomerangWeapon::EnterCatching, &BoomerangWeapon::ExitCatching, &BoomerangWeapon::UpdateCatching},
};

namespace {

// The kind's boomerang by class name; null (and nothing made) when the
// name leads to no boomerang class.
Boomerang* CreateRang(const char* className) {
    QESceneManager* scene = QESceneManager::GetInstance();
    if (!scene || !className) {
        return nullptr;
    }
    QEPropCreationTable* row = nullptr;
    // The row's creation function proves the class before CreateProp runs, because the cast below
    // checks nothing.
    if (!scene->CreateDescriptor(className, &row) || !row || row->pCreateDescriptor != Boomerang_CreateDescriptor) {
        return nullptr;
    }
    return (Boomerang*)scene->CreateProp(className);
}

} // namespace

void BoomerangWeapon::Init(int index, BoomerangSide s, const char* className, BoomerangManager* manager) {
    side = s;
    pManager = manager;
    typeIndex = index;
    bFireNow = bCatchNow = 0;
    pCatching = nullptr;
    bEnabled = 1;
    bShowParticles = 1;
    stateMachine.Init(boomerangLauncherStates, this, nullptr);
    // The machine is set up before any prop is made, so the early return for an unknown kind still
    // leaves it in idle.
    stateMachine.SetState(this, STATE_IDLE);
    Boomerang* first = CreateRang(className);
    if (!first || !first->pDescriptor) {
        // An unknown kind: an empty, disabled hand that never throws.
        OSReport("boomerang: kind %d \"%s\" has no boomerang class; disabled\n", index, className ? className : "");
        pDescriptor = nullptr;
        bEnabled = 0;
        loadedRangs.SetCapacity(0);
        allRangs.SetCapacity(0);
        return;
    }
    // The first boomerang has to exist before the queues can be sized, since the ammo count comes
    // from its descriptor.
    pDescriptor = first->GetDescriptor();
    loadedRangs.SetCapacity(pDescriptor->ammoCount);
    allRangs.SetCapacity(pDescriptor->ammoCount);
    const bool bScale = manager && manager->bScaleWithDistance;
    for (Boomerang* b = first; b;) {
        b->Setup(this, bScale);
        *allRangs.Add() = b;
        *loadedRangs.Add() = b;
        // With ammoCount 2, the first pass stores one and makes a second, and the next pass fills
        // the queue and ends the loop. A failed creation also ends it, leaving fewer boomerangs.
        b = allRangs.GetCount() < allRangs.GetCapacity() ? CreateRang(className) : nullptr;
    }
    // Only the head is loaded; DoFire and DoCatch load a later one when it becomes the front.
    Front()->Load();
}

// Links both directions, so one call serves both hands. If this hand has two boomerangs and the
// other one, index 1 finds no counterpart and its partner is left as it was.
void BoomerangWeapon::SetupOtherBoomerangs(RangQueue* rightHand) {
    for (int i = 0; i < allRangs.GetCount(); i++) {
        Boomerang** other = rightHand ? rightHand->Get(i) : nullptr;
        if (other) {
            (*allRangs.Get(i))->pPartner = *other;
            (*other)->pPartner = *allRangs.Get(i);
        }
    }
}

void BoomerangWeapon::Deinit() {
    // The boomerangs may already be taken down with their chunk: a catch
    // under way is not finished on them.
    pCatching = nullptr;
    stateMachine.Deinit(this);
    loadedRangs.SetCapacity(0);
    allRangs.SetCapacity(0);
}

void BoomerangWeapon::Reset() {
    // A weapon without a descriptor has nothing to throw, so a reset must not enable it.
    bEnabled = pDescriptor ? 1 : 0;
    pCatching = nullptr;
    catchLeadTime = 0.17f;
    targetPos = fireDir = QEVector3{};
    colour = QEVector4{1.0f, 1.0f, 1.0f, 1.0f};
    stateMachine.Init(boomerangLauncherStates, this, nullptr);
    stateMachine.SetState(this, STATE_IDLE);
    // Emptied before the loop puts every boomerang back; otherwise those still in the hand would
    // be queued twice. The hand is in creation order again afterwards.
    loadedRangs.Clear();
    for (int i = 0; i < allRangs.GetCount(); i++) {
        Boomerang* b = *allRangs.Get(i);
        if (b->GetState() == Boomerang::STATE_FIRED) {
            b->Deactivate();
        }
        b->Reset();
        b->Unload();
        *loadedRangs.Add() = b;
    }
    if (Front()) {
        Front()->Load();
    }
}

void BoomerangWeapon::Unload() {
    ForEachRang([](Boomerang* b, int) { b->Unload(); });
}

// A null hand or colour keeps the last one given. The state machine is stepped even when
// bUpdateRangs is false, so a throw or catch goes on while the boomerangs are not updated here.
void BoomerangWeapon::Update(Matrix* hand, QEVector4* c, bool bUpdateRangs) {
    if (hand) {
        handMatrix = *hand;
    }
    if (c) {
        colour = *c;
    }
    if (bUpdateRangs) {
        ForEachRang([](Boomerang* b, int) { b->Update(); });
    }
    stateMachine.Update(this);
}

void BoomerangWeapon::Draw() {
    if (Front()) {
        Front()->Draw();
    }
}

bool BoomerangWeapon::IsReady() {
    if (!bEnabled || loadedRangs.GetCount() == 0) {
        return false;
    }
    const int s = GetState();
    // A catch counts as ready once the boomerang is in the queue and pCatching is null, so a new
    // throw may cut off the rest of the catch clip.
    return s == STATE_IDLE || (s == STATE_CATCHING && !pCatching);
}

// True means that the throw has begun, not that a boomerang has left: DoFire can still be refused
// later. The aim is copied into members because it is used only then.
bool BoomerangWeapon::Fire(const QEVector3& dir, const QEVector3* target) {
    if (!IsReady()) {
        return false;
    }
    bHasTarget = target ? 1 : 0;
    targetPos = target ? *target : QEVector3{};
    fireDir = dir;
    stateMachine.SetState(this, STATE_WAITING_FOR_FIRE);
    stateMachine.Update(this);
    return true;
}

void BoomerangWeapon::DoFire() {
    Boomerang* b = Front();
    if (!b) {
        return;
    }
    QEVector3 dir = fireDir;
    QEVector3 target = targetPos;
    if (!b->Fire(&dir, bHasTarget ? &target : nullptr)) {
        return; // refused: it stays in the hand
    }
    if (pManager) {
        pManager->OnFired();
    }
    // Removed only after a successful throw. With two in the hand, the second becomes the head
    // here and is loaded next.
    loadedRangs.RemoveHead();
    if (Front() && bEnabled) {
        Front()->Load();
    }
}

// Only an idle hand plays the catch. In any other state the boomerang goes straight into the
// queue, so a second one returning during a catch does not replace pCatching.
void BoomerangWeapon::StartCatch(Boomerang* b) {
    if (GetState() == STATE_IDLE) {
        pCatching = b;
        stateMachine.SetState(this, STATE_CATCHING);
        stateMachine.Update(this);
    } else {
        DoCatch(b);
    }
}

void BoomerangWeapon::DoCatch(Boomerang* b) {
    if (!b) {
        return;
    }
    if (pManager) {
        pManager->OnCaught();
    }
    b->Deactivate();
    *loadedRangs.Add() = b;
    // True only when the hand was empty; otherwise an earlier boomerang is already at the front
    // and this one waits behind it unloaded.
    if (Front() == b && bEnabled) {
        b->Load();
    }
}

void BoomerangWeapon::Enable() {
    if (Front() && Front()->GetState() == Boomerang::STATE_UNLOADED) {
        Front()->Load();
    }
    bEnabled = pDescriptor ? 1 : 0;
}

void BoomerangWeapon::Disable() {
    bEnabled = 0;
    if (Front() && Front()->GetState() != Boomerang::STATE_UNLOADED) {
        Front()->Deactivate();
    }
}

void BoomerangWeapon::SetShadow(bool bOn) {
    // Only one shadow per hand, and none while the current hero is hidden.
    const Hero* hero = static_cast<const Hero*>(gb.GetZu());
    const bool bShown = bOn && !(hero && !hero->bVisible);
    // Index 0 follows creation order, not the hand's queue, so the shadow stays with the same
    // boomerang whichever is at the front.
    ForEachRang([bShown](Boomerang* b, int i) { b->SetShadow(bShown && i == 0); });
}

void BoomerangWeapon::ShowShadow(bool bOn) {
    ForEachRang([bOn](Boomerang* b, int) { b->ShowShadow(bOn); });
}

void BoomerangWeapon::SetShadowDir(const QEVector3& dir) {
    ForEachRang([&dir](Boomerang* b, int) { b->SetShadowDir(dir); });
}

void BoomerangWeapon::SetAlpha(float alpha) {
    ForEachRang([this, alpha](Boomerang* b, int) {
        // Boomerangs in flight keep their colour; the rest combine the last stored red, green and
        // blue with the new alpha.
        if (b->GetState() != Boomerang::STATE_FIRED && b->pModel) {
            b->pModel->SetColour(colour.x, colour.y, colour.z, alpha);
        }
    });
}

void BoomerangWeapon::Message(QEMessage* m) {
    ForEachRang([m](Boomerang* b, int) { b->Message(m); });
}

QEProp* BoomerangWeapon::GetOwnersQEProp() const { return pManager ? pManager->GetOwner() : nullptr; }

void BoomerangWeapon::DestroyRangsInFlight(int abilityMask) {
    if (!pDescriptor) {
        return;
    }
    // A mask of -1 also takes in a kind whose current abilities are 0; other masks act only
    // through HasAbility.
    const bool bActs = pDescriptor->HasAbility(abilityMask) ||
                       (abilityMask == -1 && pDescriptor->GetCurrentAbilities() == 0);
    if (!bActs) {
        return;
    }
    const bool bControl = pDescriptor->HasAbility(RANG_CONTROL);
    for (int i = 0; i < allRangs.GetCount(); i++) {
        Boomerang* b = *allRangs.Get(i);
        if (b->GetState() != Boomerang::STATE_FIRED) {
            continue;
        }
        if (bControl) {
            b->Deactivate(); // its Reset starts the weapon's catch
        } else {
            // Caught back, not only deactivated: otherwise the flight count
            // never drops and the hand stays empty.
            if (pCatching == b) {
                // Forgotten before DoCatch, or the catching state would catch the same boomerang
                // again and queue it twice.
                pCatching = nullptr;
            }
            DoCatch(b);
        }
    }
    const int s = GetState();
    if (s == STATE_WAITING_FOR_FIRE || s == STATE_FIRING) {
        stateMachine.SetState(this, STATE_IDLE);
    }
}

// ------------------------------------------------------------ states

bool BoomerangWeapon::HandAnimDone() const {
    // Without a script there is nothing to wait for, so the states move on at once.
    if (!pManager || !pManager->HasAnimScript()) {
        return true;
    }
    QEAnimScript* script = pManager->GetHandScript(side);
    return !script->GetCurrentAnim() || (script->current.flags & QEAnimScript_AnimInfo::FINISHED);
}

void BoomerangWeapon::ReleaseWaist() {
    if (pManager && pManager->GetWaistSide() == side) {
        // 2 is neither hand (0 left, 1 right), so the waist belongs to no side. The test above
        // keeps one hand from releasing the other's hold.
        pManager->SetWaistSide(2);
    }
}

void BoomerangWeapon::EnterWaitingForFire() {
    if (pManager && pManager->HasAnimScript()) {
        // Cleared before the clip starts, or the flag left from the last throw would release this
        // one at once.
        bFireNow = 0;
        pManager->StartThrowAnim(side);
    } else {
        bFireNow = 1;
    }
}

void BoomerangWeapon::UpdateWaitingForFire() {
    // A clip without its throw event, or none, must not strand the hand.
    if (bFireNow || HandAnimDone()) {
        stateMachine.SetState(this, STATE_FIRING);
    }
}

void BoomerangWeapon::UpdateFiring() {
    // bFireNow is not cleared on the way from WaitingForFire, so a throw released by it passes
    // this test too.
    if (bFireNow || HandAnimDone()) {
        stateMachine.SetState(this, STATE_IDLE);
        DoFire();
    }
}

void BoomerangWeapon::ExitFiring() {
    catchLeadTime = 0.17f;
    ReleaseWaist();
    if (pManager) {
        pManager->SetBothHands(false);
    }
}

void BoomerangWeapon::EnterCatching() {
    if (pManager && pManager->HasAnimScript()) {
        bCatchNow = 0;
        pManager->StartCatchAnim(side);
    } else {
        bCatchNow = 1;
    }
}

void BoomerangWeapon::UpdateCatching() {
    // Taking the boomerang and leaving the state are separate steps: the flag does the first, the
    // end of the clip the second.
    if (bCatchNow && pCatching) {
        DoCatch(pCatching);
        pCatching = nullptr;
        ReleaseWaist();
    }
    if (HandAnimDone()) {
        stateMachine.SetState(this, STATE_IDLE);
    }
}

void BoomerangWeapon::ExitCatching() {
    ReleaseWaist();
    // If the clip ends or a new state cuts in before bCatchNow, the catch is completed here, so
    // the boomerang is not lost to the hand.
    if (pCatching) {
        Boomerang* b = pCatching;
        pCatching = nullptr;
        DoCatch(b);
    }
}
