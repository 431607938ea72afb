// Parking bays: placed props where the crab submersible is kept. A bay can
// summon its crab onto its pad, park a ridden crab with its "Load" clip and
// place the hero at a target prop beside it. Of all bays the one nearest
// the hero is the current bay (nearestID); each bay's update competes for
// it. The types form a list of their own, as the crab types do.
//
// Creation row "CLS_ParkingBay". Main thread only.
#pragma once

#include "game/props/base/GameProp.h"

class CrabMersible;
class ParkingBay;
class QELevelChunk;
struct QEAnim;

class ParkingBayDescriptor : public GamePropDescriptor {
public:
    enum : u32 { TYPE_FLAG = 0x4000 };
    static constexpr f32 kFar = 3.402823e38f;

    // The base's; the claim distance reopened, the type flag, at the head
    // of the list, with the working chunk.
    void Init() override;
    // The base's; "Idle", "Load" and the pad point "R_CrabPad".
    void LoadDone() override;
    // Out of the list. The last type out forgets the current bay, so that
    // the next level neither resolves an old id nor keeps an old claim.
    void Deinit() override;

    // The bay types whose chunk has registered its collision (a type made
    // outside any chunk always counts), from the head or after this one.
    static ParkingBayDescriptor* GetFirstLinkedDesc();
    ParkingBayDescriptor* GetNextLinkedDesc() const;
    // The current bay, null when none (or the id names no bay).
    static ParkingBay* GetCurrent();
    static int GetCurrentID() { return nearestID; }
    // Every bay re-scored at once, so that the nearest becomes current.
    static void ForceUpdate();
    // The current bay re-scored and sent 268: the crab is summoned there.
    static void SummonToCurrent();
    // The prop as a bay when its type is one of the listed bay types.
    static ParkingBay* FromProp(QEProp* prop);

    QEAnim* pIdleAnim;
    QEAnim* pLoadAnim;
    s32 padPoint; // -1: the model has none
    QELevelChunk* pChunk;
    ParkingBayDescriptor* pPrevDesc;
    ParkingBayDescriptor* pNextDesc;

    static ParkingBayDescriptor* pFirstDesc;
    static int nearestID;
    static f32 distance; // the current bay's squared distance to the hero
};

class ParkingBay : public GameProp {
public:
    enum { MSG_LOADED = 231 };
    enum { SOUND_ON = 1360, SOUND_OFF = 1361 };
    static constexpr f32 kPadDrop = 33.0f;

    void Init() override;
    // The base's lines, "VehicleID" and "TargetID".
    bool LoadLine(QEIniLine* line) override;
    // "Idle" plays; not loading, nothing pending.
    void LoadDone() override;
    void Update() override;
    void Message(QEMessage* message) override;
    // The hero placed at the target prop (nothing without one), then the
    // bay sends itself 268.
    void TeleportHero();

    ParkingBayDescriptor* GetDesc() const { return (ParkingBayDescriptor*)pDescriptor; }
    // The crab VehicleID names, null when it names no crab.
    CrabMersible* GetCrab() const;
    bool IsCurrent() const { return (int)id == ParkingBayDescriptor::nearestID; }

    s32 VehicleID;
    s32 TargetID;
    bool bLoading;
    bool bPending;
    bool bMissingLogged;

private:
    void FunctionOn();
    void PlayBayAnim(QEAnim* anim, f32 blend);
};

QEPropDescriptor* ParkingBay_CreateDescriptor();
QEProp* ParkingBay_Create(QEPropDescriptor* descriptor);
