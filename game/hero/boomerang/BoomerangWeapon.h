// One boomerang kind in one hand: the kind's boomerang props, the queue of
// those in the hand (the front one shown), and the hand's throw and catch
// timeline (Idle, WaitingForFire, Firing, Catching). Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "framework/PXStateMachine.h"
#include "framework/PXStaticCircularQueue.h"
#include "platform/types.h"

class Boomerang;
class BoomerangDescriptor;
class BoomerangManager;
class QEProp;
struct QEMessage;

// 0 the left hand, 1 the right.
enum BoomerangSide { RANG_SIDE_LEFT = 0, RANG_SIDE_RIGHT = 1, RANG_NUM_SIDES = 2 };

class BoomerangWeapon {
public:
    enum WeaponState { STATE_IDLE = 0, STATE_WAITING_FOR_FIRE, STATE_FIRING, STATE_CATCHING, NUM_STATES };
    enum { MAX_RANGS = 4 };
    typedef PXStaticCircularQueue<Boomerang*, MAX_RANGS> RangQueue;

    // Creates the kind's boomerangs by class name. A kind whose class or
    // section is missing leaves the weapon disabled and empty.
    void Init(int typeIndex, BoomerangSide side, const char* className, BoomerangManager* manager);
    // The i-th boomerang of each hand becomes the other's partner.
    void SetupOtherBoomerangs(RangQueue* rightHand);
    void Deinit();
    void Reset();
    void Unload();
    void Update(Matrix* hand, QEVector4* colour, bool bUpdateRangs);
    void Draw();
    bool Fire(const QEVector3& dir, const QEVector3* target);
    bool IsReady();
    // A flying boomerang asks to be caught.
    void StartCatch(Boomerang* b);
    void DoFire();
    void DoCatch(Boomerang* b);
    void Enable();
    void Disable();
    void SetShadow(bool bOn);
    void ShowShadow(bool bOn);
    void SetShadowDir(const QEVector3& dir);
    void SetAlpha(float alpha);
    void Message(QEMessage* m);
    QEProp* GetOwnersQEProp() const;
    void DestroyRangsInFlight(int abilityMask);
    // The kind exists (its props were made).
    bool IsValid() const { return pDescriptor != nullptr; }
    int GetState() const { return stateMachine.GetState(); }
    Boomerang* GetRang(int i) { return allRangs.Get(i) ? *allRangs.Get(i) : nullptr; }
    Boomerang* GetLoaded(int i) { return loadedRangs.Get(i) ? *loadedRangs.Get(i) : nullptr; }

    // States.
    void EnterWaitingForFire();
    void UpdateWaitingForFire();
    void UpdateFiring();
    void ExitFiring();
    void EnterCatching();
    void UpdateCatching();
    void ExitCatching();

    static const PXStateMachine<BoomerangWeapon>::State boomerangLauncherStates[NUM_STATES];

    PXStateMachine<BoomerangWeapon> stateMachine;
    Matrix handMatrix = {};
    QEVector3 fireDir = {};
    QEVector3 targetPos = {};
    QEVector4 colour = {1.0f, 1.0f, 1.0f, 1.0f};
    RangQueue loadedRangs;
    RangQueue allRangs;
    BoomerangDescriptor* pDescriptor = nullptr;
    Boomerang* pCatching = nullptr;
    BoomerangSide side = RANG_SIDE_LEFT;
    BoomerangManager* pManager = nullptr;
    u8 bFireNow = 0;
    u8 bCatchNow = 0;
    u8 bHasTarget = 0;
    u8 bEnabled = 0;
    f32 catchLeadTime = 0.17f;
    s32 typeIndex = 0;
    u8 bShowParticles = 1;

private:
    Boomerang* Front() { return GetLoaded(0); }
    // f on every boomerang of the hand, in creation order.
    template <class F> void ForEachRang(F f) {
        for (int i = 0; i < allRangs.GetCount(); i++) {
            f(*allRangs.Get(i), i);
        }
    }
    // The hand's clip is over (or there is none).
    bool HandAnimDone() const;
    void ReleaseWaist();
};
