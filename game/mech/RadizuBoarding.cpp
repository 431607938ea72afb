// Boarding and leaving the mech, the driver in the seat, the camera data
// the mech sends while it is the hero, and the hero interface it installs.
#include "engine/collision/QECollision.h"
#include "engine/render/model/Model.h"
#include "framework/PropFlags.h"
#include "game/camera/PXCamera.h"
#include "game/camera/PXCameraMessages.h"
#include "game/effects/screen/Exclamation.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/HeroInterface.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/mech/Radizu.h"
#include "game/mech/RadizuBay.h"
#include "game/mech/RadizuWeaponSelectScreen.h"
#include "platform/os.h"

namespace {

constexpr int kMarkerKind = 16;
constexpr int kSeatTeleportMode = 30;
constexpr u32 kMediumAir = Zu::MEDIUM_AIR;
constexpr int kHeroControlsOn = 257;

} // namespace

// ---------------------------------------------------------------- helpers

void Radizu::SendCamera(int id) {
    PXCamera* cam = GetCamera();
    // Without a camera the message is dropped, so the boarding steps can send without testing
    // first.
    if (!cam) {
        return;
    }
    QESimpleMessage m;
    m.id = id;
    m.data = 0;
    cam->Message(&m);
}

void Radizu::ShowMarker(bool show) {
    // Set before the early return, because HandleInputMessage refuses boarding while this flag is
    // false. It must be right even when there is no marker to show.
    bHeroNear = show;
    Exclamation* marker = (Exclamation*)gb.pExclamation;
    QEVector4* target = gb.pZuBodyPos;
    if (!marker || !target) {
        return;
    }
    if (show) {
        const ColObjDescriptor& c = GetDesc()->colObjDesc;
        // The offset grows with the mech's size: a radius of 60 and a height offset of 40 give
        // 160.
        marker->Spawn(kMarkerKind, (QEVector3*)target, 2.0f * c.radius + c.heightOffset);
    } else {
        marker->Stop((QEVector3*)target, false);
    }
}

QEVector3 Radizu::GetSeatPos() {
    // Without a seat point the driver sits at the mech's position.
    const CharacterRefPoint& seat = refPoints[REF_SEAT];
    if (pModel && seat.nodeIndex >= 0) {
        return pModel->GetNodeWorldPosition(seat.nodeIndex);
    }
    return GetPos();
}

// ---------------------------------------------------------------- boarding

bool Radizu::CanZuEnterRadizu() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    // The null test must stay first, as the rest of the chain uses the pointer. Type 0 is the hero
    // on foot, so nobody can board while another kind of hero is in control.
    return hero && hero->GetHeroType() == 0 && !hero->IsDieing() && !hero->IsWarping() && !hero->IsSpawning() &&
           !hero->IsRespawning();
}

// Returns true only when the press was used: to start boarding, or to latch the action for a mech
// that is already boarded. A press refused for any reason returns false.
bool Radizu::HandleInputMessage(InputController* controller) {
    PXInput* in = controller ? controller->input : nullptr;
    if (!in || !in->WasPressed(ZU_ACTION)) {
        return false;
    }
    if (!bBoarded) {
        BaseHeroInterface* hero = gb.pHeroInterface;
        if (!bHeroNear || !hero || !CanZuEnterRadizu()) {
            return false;
        }
        // Only with a clear line from the hero to the mech: not through a
        // wall. A plain mech registers no body of its own to hit (its
        // sphere has radius 0), so a line that reaches its centre without
        // a hit is clear too.
        QECollisionResult r;
        r.Init();
        // Three outcomes let the hero in or keep him out: no hit is clear, a hit on this mech is
        // clear, and a hit on another prop or on something without collision info blocks the way.
        if (QECollision_RayCollide(hero->GetCollideCentre(), GetCollideCentre(), &r, (QECollisionMode)7, 0) &&
            (!r.info || r.info->prop != this)) {
            return false;
        }
        // The driver is stored before the state changes, since SwitchToRadizu skips the seat, the
        // messages and the pad when pDriver is null.
        pDriver = (Zu*)controller->prop;
        bQuickStart = false;
        SetState(STATE_START, true);
        return true;
    }
    const int s = GetState();
    // The range test depends on the order of the state enum: a state added between idle and under
    // water would accept the action too. The press is only latched here, not acted on.
    if (pDriver && ((s >= STATE_IDLE && s <= STATE_UNDER_WATER) || s == STATE_FIRST_PERSON || s == STATE_OTHER)) {
        bActionLatched = true;
        return true;
    }
    return false;
}

void Radizu::SwitchToRadizu() {
    // Makes a repeated call harmless; otherwise the messages and the hero change would be sent
    // twice.
    if (bBoarded) {
        return;
    }
    bPlayerControl = true;
    bBoarded = true;
    gb.timeScale[0] = 1.0f;
    if (bUseRadizuCameraDistances) {
        SendCamera(1179);
    }
    SendCamera(1165);
    SendCamera(1150);
    // There may be no driver, as after HackyMultiplayerSetupFunction, which does not set one. The
    // mech then counts as boarded but does not become gb's hero.
    if (pDriver) {
        pDriver->Teleport(GetSeatPos(), kSeatTeleportMode);
        HeroToRadizuMsg boarded(HeroToRadizuMsg::ID_BOARDED, this);
        pDriver->Message(&boarded);
        QEMessage on;
        on.id = kHeroControlsOn;
        pDriver->Message(&on);
        // Comes after the driver's messages, so the driver handles them while the earlier hero is
        // still installed.
        gb.SetHero(&heroInterface);
    }
    // The address of the mech's own centre, not a copy, so readers follow the mech as it moves.
    gb.pZuBodyPos = &collideCentre;
    SendCamera(1168);
    bDrawBody = true;
    // The critters scatter from the mech now; the hero takes them back on
    // 227.
    if (gHeroCritters.SetHero) {
        gHeroCritters.SetHero(this);
        pCritterHero = this;
    }
    if (pDriver) {
        // The pad drives the mech now.
        inputController.input = pDriver->pInput;
        // Exactly one of the two controllers is left active, so a press does not steer both the
        // mech and the driver.
        inputController.bActive = 1;
        pDriver->inputController.bActive = 0;
    }
    UpdateCameraInfo();
}

// There are two ways out. With launch the driver is thrown up out of the seat; without it the mech
// goes idle and is disabled, and the driver is put back at the last position recorded for him. The
// camera, hero and pad steps after that are common to both.
void Radizu::SwitchFromRadizu(bool launch) {
    if (!bBoarded) {
        return;
    }
    RadizuWeaponHud_EnableRadizuWeaponSelectionScreen(false);
    gb.timeScale[0] = 1.0f;
    // Cleared before the state change and the messages, so a nested call made from one of them
    // returns at the top.
    bBoarded = false;
    // The local copy keeps the driver at hand for the later steps even if a call in between
    // changes pDriver.
    Zu* driver = pDriver;
    if (driver) {
        if (launch) {
            // The driver is placed, put in the air medium and turned to the mech's yaw before the
            // throw, so the launch starts from the seat. The vector has no sideways part.
            driver->Teleport(GetSeatPos(), kSeatTeleportMode);
            driver->SetMedium(kMediumAir);
            driver->RotateYawTowards(movement.rotation.y, 1000.0f);
            LaunchMessage throwUp;
            throwUp.Init(QEVector(0.0f, 1100.0f, 0.0f));
            driver->Message(&throwUp);
        } else {
            SetState(STATE_IDLE, true);
            Disable();
            StableRepositionHero back;
            // This position is the one UpdateZuPosition kept up to date during the ride.
            back.Init(driver->GetLastSafePos().ToVector3(), movement.rotation.y, true);
            driver->Message(&back);
        }
    }
    SendCamera(1169);
    if (driver) {
        HeroToRadizuMsg left(HeroToRadizuMsg::ID_LEFT, nullptr);
        driver->Message(&left);
    }
    if (gb.pHeroInterface == &heroInterface) {
        // The hero answers 227 by taking its own interface back; a driver
        // that did not (or none) must not leave gb with this one.
        gb.SetHero(driver ? (BaseHeroInterface*)driver->GetInterface() : nullptr);
    }
    bDrawBody = false;
    SendCamera(1178);
    SendCamera(1165);
    SendEvent(onEnd);
    // The mech lets go of the pad before the driver's controller is switched on again.
    if (driver) {
        inputController.bActive = 0;
        inputController.input = nullptr;
        driver->inputController.bActive = 1;
    }
    // Cleared last, so the end event above still goes out with the driver set.
    pDriver = nullptr;
}

// Carries the driver's body along with the mech, then records where to put him if he has to be
// returned. The body is moved in every state; the recording has stricter conditions.
void Radizu::UpdateZuPosition() {
    if (!pDriver) {
        return;
    }
    if (pDriver->pCollisionObject) {
        pDriver->pCollisionObject->Move(GetSeatPos());
    }
    if (pDriver->pLocalToWorld) {
        // The driver takes the mech's orientation, and only the translation is replaced by the
        // seat.
        Matrix m = *pLocalToWorld;
        *m.Translation3() = QEVector(GetSeatPos(), 1.0f);
        *pDriver->pLocalToWorld = m;
    }
    // A return point is recorded only while the mech stands or walks on a floor that is neither a
    // platform nor one of kUnsafeFloors. Otherwise the driver could be put back where nothing is
    // left to stand on.
    const int s = GetState();
    if ((s != STATE_IDLE && s != STATE_MOVE) || GetPlatform() || !collision.HasHitFloor() ||
        TestFloorID(kUnsafeFloors)) {
        return;
    }
    const QEVector3 pos = GetPos();
    const QEVector3 fromSafe = pos - pDriver->GetLastSafePos().ToVector3();
    if (!bSafeCandidate) {
        QECollisionResult floor;
        // The cheap distance test comes first and spares the floor query while the mech stays
        // within 40 of the recorded position.
        if (fromSafe.Dot() > 40.0f * 40.0f && FindStaticFloorPosY(pos, 10.0f, &floor)) {
            safeCandidate = QEVector(floor.pos, 1.0f);
            bSafeCandidate = true;
        }
        return;
    }
    const QEVector3 fromCandidate = pos - safeCandidate.ToVector3();
    // A candidate counts only once the mech has got more than 90 beyond it. From a recorded x of
    // 0, a mech at 50 makes 50 the candidate, and at 141 that candidate becomes the recorded
    // position. The driver therefore returns to ground the mech has already crossed.
    if (fromCandidate.Dot() > 90.0f * 90.0f) {
        pDriver->SetLastSafePos(safeCandidate.ToVector3());
        bSafeCandidate = false;
    }
}

void Radizu::HackyMultiplayerSetupFunction(PXInput* input, PXCamera* camera, AutoTarget* target, int player) {
    pOwnInput = input;
    pOwnCamera = camera;
    pOwnAutoTarget = target;
    (void)player; // the meter's placement per screen half comes with the meter
    SetState(STATE_START, true);
}

void Radizu::UpdateCameraInfo() {
    PXCamera* cam = GetCamera();
    // The matrix is dereferenced below, so a mech without one sends nothing.
    if (!cam || !pLocalToWorld) {
        return;
    }
    const float lift = GetDesc()->colObjDesc.heightOffset;
    HeroDataMessage data;
    data.Init(*pLocalToWorld);
    data.collisionCentre = GetCollideCentre();
    data.bInAir = InAir() ? 1 : 0;
    data.collideRadius = GetCollideRadius();
    data.collisionIgnoreMaterials = GetDesc()->colObjDesc.queryFlags;
    // A pointer to the mech's own record, so it is valid only as long as the mech is.
    data.pCollisionInfo = &collisionInfo;
    data.pHeroProp = this;
    data.headPosition = GetPos() + QEVector(0.0f, lift, 0.0f) - *pLocalToWorld->ZAxis3() * -1.0f;
    data.values[0] = 200.0f;
    data.values[1] = 120.0f;
    cam->Message(&data);
}

// ---------------------------------------------------------------- hero interface

QEProp* RadizuHeroInterface::GetProp() { return pRadizu; }
// The forwarders use pRadizu unchecked, so it must be set before this interface is handed to
// gb.SetHero.
void RadizuHeroInterface::Message(QEMessage* message) { pRadizu->Message(message); }
void RadizuHeroInterface::Update() { pRadizu->Update(); }
void RadizuHeroInterface::Enable() { pRadizu->Enable(); }
void RadizuHeroInterface::Disable() { pRadizu->Disable(); }
float RadizuHeroInterface::GetCollideRadius() { return pRadizu->GetCollideRadius(); }
QEVector3 RadizuHeroInterface::GetCollideCentre() { return pRadizu->GetCollideCentre(); }
u32 RadizuHeroInterface::GetCollisionIgnoreMaterials() { return pRadizu->GetDesc()->colObjDesc.queryFlags; }
QECollisionInfo* RadizuHeroInterface::GetCollisionInfo() { return &pRadizu->collisionInfo; }
// Health is scaled by 100 and cut, not rounded: 0.125 reads as 12, and 0.005 reads as 0 although
// some health is left.
int RadizuHeroInterface::GetCurrentHealth() { return (int)(100.0f * pRadizu->health); }
PXInput* RadizuHeroInterface::GetInput() { return pRadizu->GetInput(); }
QEProp* RadizuHeroInterface::GetCamera() { return pRadizu->GetCamera(); }
void RadizuHeroInterface::UpdateCameraInfo(const QEVector3&) { pRadizu->UpdateCameraInfo(); }
bool RadizuHeroInterface::IsAttackable() { return pRadizu->IsAttackable(); }
bool RadizuHeroInterface::IsInvincible() {
    const int s = pRadizu->GetState();
    // Outside the run of states from idle to other the mech cannot be hurt, whatever the timer
    // says; within it the timer decides. Moving a state in the enum changes this answer.
    return s < Radizu::STATE_IDLE || s > Radizu::STATE_OTHER || pRadizu->invulnerableTime > 0.0f;
}
bool RadizuHeroInterface::IsDieing() { return pRadizu->IsDieing(); }
bool RadizuHeroInterface::IsInFirstPerson() { return pRadizu->IsInFirstPerson(); }
bool RadizuHeroInterface::InAir() { return pRadizu->InAir(); }
bool RadizuHeroInterface::IsInWater() { return pRadizu->IsInWater(); }
QEProp* RadizuHeroInterface::OnProp() { return pRadizu->OnProp(); }
QEVector3 RadizuHeroInterface::GetHeadPos() { return pRadizu->GetHeadPos(); }
float RadizuHeroInterface::GetCollectHeight() { return pRadizu->GetCollectHeight(); }
bool RadizuHeroInterface::CollidingWithSphere(const QEVector3& c, float r) {
    const float reach = r + GetCollideRadius();
    // Comparing squares saves a root. Spheres that just touch do not count as colliding.
    return (GetCollideCentre() - c).Dot() < reach * reach;
}

// ---------------------------------------------------------------- the hero's record

namespace {

// Plain functions, because Mech_Install stores them in the fields of gHeroMech. Apart from this
// one they use m unchecked.
QEProp* Mech_GetProp(Radizu* m) { return m; }
bool Mech_InAir(Radizu* m) { return m->InAir(); }
// Asks the hero interface, where the rule about states and timer lives, so both routes give the
// same answer.
bool Mech_IsInvincible(Radizu* m) { return m->GetHeroInterface()->IsInvincible(); }
bool Mech_CollidingWithSphere(Radizu* m, const QEVector3& c, float r) {
    return m->GetHeroInterface()->CollidingWithSphere(c, r);
}
float Mech_GetCollideRadius(Radizu* m) { return m->GetCollideRadius(); }
QEVector3 Mech_GetCollideCentre(Radizu* m) { return m->GetCollideCentre(); }
QECollisionInfo* Mech_GetCollisionInfo(Radizu* m) { return &m->collisionInfo; }

} // namespace

void Mech_Install() {
    gHeroMech.GetProp = Mech_GetProp;
    gHeroMech.InAir = Mech_InAir;
    gHeroMech.IsInvincible = Mech_IsInvincible;
    gHeroMech.CollidingWithSphere = Mech_CollidingWithSphere;
    gHeroMech.GetCollideRadius = Mech_GetCollideRadius;
    gHeroMech.GetCollideCentre = Mech_GetCollideCentre;
    gHeroMech.GetCollisionInfo = Mech_GetCollisionInfo;
    // The bay and weapon services are filled from here too, so one call sets up the mech's side.
    RadizuBay_Install();
    RadizuWeaponHud_Install();
}
