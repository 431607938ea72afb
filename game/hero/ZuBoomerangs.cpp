// The hero's hands: the boomerang manager over the type's kinds, the two
// hand matrices the weapons follow each frame, the throw press with its
// target and its hand-off to close combat, the spin and sideways throws,
// the selection wheel's conditions, and the automatic change to the
// under-water kind and back.
#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "framework/input/InputRegistry.h"
#include "framework/input/PXInput.h"
#include "game/actors/ToolsShape.h"
#include "game/camera/PXCamera.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuDescriptor.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/hero/boomerang/BoomerangSounds.h"

namespace {

const float kHalfPi = 1.5707964f;
// The shift of each hand along the camera's X axis, left negative and right positive, which puts
// the hands 56 apart.
const float kFirstPersonHandSpread = 28.0f;

// The manager of the player's hero, for game flow's questions.
BoomerangManager* HeroRangs() {
    QEProp* hero = gb.GetZu();
    BoomerangManager* m = BoomerangManager::pHeroManager;
    // A manager registered by some other hero does not count. The functions below then answer 0,
    // null or false.
    return hero && m && m->GetOwner() == hero ? m : nullptr;
}

int TotalRangs() { return HeroRangs() ? HeroRangs()->GetTotalRangs() : 0; }

int AvailableRangs() { return HeroRangs() ? HeroRangs()->GetNumberOfAvailableRangs() : 0; }

RadizuStoneCollection* CurrentRangStones() {
    BoomerangDescriptor* d = HeroRangs() ? HeroRangs()->GetCurrentRangDescriptor() : nullptr;
    return d ? d->GetCollection() : nullptr;
}

// The kind of the boomerang a 141 came from.
RadizuStoneCollection* HitRangStones(QEMessage* m) {
    // The id is checked first because the cast to BoomerangMessage holds only for this message.
    if (!m || m->id != MSG_BOOMERANG) {
        return nullptr;
    }
    Boomerang* b = static_cast<Boomerang*>(((BoomerangMessage*)m)->pBoomerang);
    BoomerangDescriptor* d = b ? b->GetDescriptor() : nullptr;
    return d ? d->GetCollection() : nullptr;
}

// The kind the hero switches to, and its item's title (for the HUD's
// caption).
int NextRangType() { return HeroRangs() ? (int)HeroRangs()->GetRequestedType() : 0; }

// On false the caller's titleId is left untouched.
bool RangTitleId(int kind, int* titleId) {
    BoomerangDescriptor* d = HeroRangs() ? HeroRangs()->GetRangDescriptor(kind) : nullptr;
    MissionDataObject* item = d ? d->GetItem() : nullptr;
    if (!item || !titleId) {
        return false;
    }
    *titleId = item->GetTitleID();
    return true;
}

void SurpressRangName() {
    if (gHeroHud.BoomerangHudSurpressRangName) {
        gHeroHud.BoomerangHudSurpressRangName();
    }
}

} // namespace

// The functions that ask about the hero's manager look it up at each call, so they follow a change
// of hero without being installed again.
void ZuBoomerangs_InstallServices() {
    gHeroServices.BoomerangSoundsInit = BoomerangSounds_Init;
    gHeroServices.GetTotalRangs = TotalRangs;
    gHeroServices.GetNumberOfAvailableRangs = AvailableRangs;
    gHeroServices.GetCurrentRangStones = CurrentRangStones;
    gHeroServices.GetHitRangStones = HitRangStones;
    gHeroServices.GetNextBoomerangType = NextRangType;
    gHeroServices.GetBoomerangTitleId = RangTitleId;
}

void Zu::InitBoomerangs() {
    ZuDescriptor* d = GetDesc();
    BoomerangManagerInit init;
    init.rangNames = d->rangNames;
    // The count is 0 without a name list, so a count never comes with a null list.
    init.numTypes = d->rangNames ? (u32)d->numRangNames : 0;
    const int saved = GetGameData()->GetCurrentHeroBoomerangType();
    // A negative saved kind becomes 0; cast directly, -1 would turn into a huge index.
    init.initialType = saved > 0 ? (u32)saved : 0;
    // Without a script template the hands play nothing and throw at once.
    init.pAnimScript = animScript[ANIM_SCRIPT_WHOLE_BODY].pTemplate ? &animScript[ANIM_SCRIPT_WHOLE_BODY] : nullptr;
    init.waistNode = nodeIndex[NODE_WAIST];
    init.bicepNode[0] = nodeIndex[NODE_BICEP_L];
    init.bicepNode[1] = nodeIndex[NODE_BICEP_R];
    init.anims.bCatchFromWaist = 1;
    init.anims.pBothThrowAnim = GetQEAnim(29);
    init.anims.pThrowAnim[0] = GetQEAnim(30);
    init.anims.pThrowAnim[1] = GetQEAnim(31);
    init.anims.pCatchAnim[0] = GetQEAnim(32);
    init.anims.pCatchAnim[1] = GetQEAnim(33);
    init.pOwnerMatrix = pLocalToWorld;
    init.pOwner = this;
    init.pOwnerCollisionInfo = &collisionInfo;
    rangManager.Init(&init);
    // Only the player's hero registers its manager, as HeroRangs checks the owner against the same
    // GetZu.
    if (gb.GetZu() == this) {
        BoomerangManager::pHeroManager = &rangManager;
    }
    BoomerangDescriptor* held = rangManager.GetCurrentRangDescriptor();
    // The hero does not start with an under-water kind in hand. Kind 0 goes into the game data as
    // well as the manager, and the manager is updated at once, without hands or colour, instead of
    // waiting for the first frame.
    if (held && held->HasAbility(RANG_UNDER_WATER)) {
        GetGameData()->SetCurrentHeroBoomerangType(0);
        rangManager.SetType(0);
        rangManager.Update(nullptr, nullptr, nullptr, false, false);
    }
}

// The order within a frame matters: the hand matrices first, then the throw press, then the
// manager's update, so a press is fired before the manager moves its boomerangs for this frame.
void Zu::UpdateBoomerangs(bool updateRangProps) {
    Matrix left, right;
    left.SetIdentity();
    right.SetIdentity();
    GameCameraBase* camera = gb.GetCamera();
    if (GetState() == STATE_FIRST_PERSON && camera) {
        right = camera->cameraMatrix;
        left = right;
        BoomerangDescriptor* held = rangManager.GetCurrentRangDescriptor();
        if (held && held->HasAbility(RANG_LASH)) {
            // Both hands in view.
            const QEVector3 x = *camera->cameraMatrix.XAxis3();
            // Copies, because Translate writes to the matrix it would otherwise read from.
            Matrix l = left, r = right;
            left.Translate(&l, x * -kFirstPersonHandSpread);
            right.Translate(&r, x * kFirstPersonHandSpread);
        }
    } else {
        const bool bWheel = gHeroHud.BoomerangHudRangSelectionIsEnabled && gHeroHud.BoomerangHudRangSelectionIsEnabled();
        // The hands rise with the shock wave, as the camera target does, except while the
        // selection wheel is open.
        const float lift = bWheel ? 0.0f : shockWaveHeight;
        BoomerangManager_HandMatrix(pModel, nodeIndex[NODE_RANG_L], lift, true, GetPos(), &left);
        BoomerangManager_HandMatrix(pModel, nodeIndex[NODE_RANG_R], lift, false, GetPos(), &right);
    }
    // In close combat mode the press no longer throws; CheckForBoomerangThrow is itself what turns
    // that mode on.
    if ((abilities & ZU_ABILITY_THROW) && !gb.closeCombat.mode) {
        CheckForBoomerangThrow();
    }
    const int medium = GetMedium();
    if (medium == MEDIUM_WATER_SURFACE || medium == MEDIUM_UNDER_WATER) {
        // Asked for every frame in water, not just on entry. RANG_CONTROL is the ability with
        // which a fired boomerang takes over the controls in HandleInput.
        rangManager.DestroyRangsInFlight(RANG_CONTROL);
    }
    QEVector4 colour = pModel ? QEVector4{pModel->colour[0], pModel->colour[1], pModel->colour[2], pModel->colour[3]}
                              : QEVector4{1.0f, 1.0f, 1.0f, 1.0f};
    rangManager.Update(&left, &right, &colour, GetState() == STATE_BITE, updateRangProps);
}

int Zu::GetNextBoomerangType() { return (int)rangManager.GetRequestedType(); }

void Zu::SwitchToAquaRang() {
    BoomerangDescriptor* requested = rangManager.GetRangDescriptor(GetNextBoomerangType());
    // With an under-water kind already requested the remembered kind must stay. If the hero goes
    // from kind 2 to an under-water kind 4, a second call stops here, and 2 is still the kind to
    // come back to.
    if (requested && requested->HasAbility(RANG_UNDER_WATER)) {
        return;
    }
    // Stored before the search, because SwitchBackFromAquaRang needs it even when no under-water
    // kind is found and the manager is disabled.
    rangTypeBeforeAqua = GetNextBoomerangType();
    for (int i = 0; i < rangManager.GetTotalRangs(); i++) {
        BoomerangDescriptor* d = rangManager.GetRangDescriptor(i);
        if (d && d->HasAbility(RANG_UNDER_WATER)) {
            // The lowest numbered under-water kind wins.
            rangManager.SetType((u32)i);
            SurpressRangName();
            return;
        }
    }
    // Nothing can be thrown in water.
    rangManager.Disable();
}

// Undoes both outcomes of SwitchToAquaRang, the changed kind and the disabled manager, without
// asking which it was. The cloth spheres are set up again last, from the weapons as they are then.
void Zu::SwitchBackFromAquaRang() {
    rangManager.SetType((u32)rangTypeBeforeAqua);
    rangManager.Enable();
    rangManager.DrawOn(RANG_SIDE_LEFT);
    rangManager.DrawOn(RANG_SIDE_RIGHT);
    EnableRangCollision();
    SurpressRangName();
}

namespace {

const float kFloorAhead = 300.0f;
const float kFloorRise = 200.0f;
const float kFloorDepth = 190.0f;
// About 81 degrees off the facing.
const float kUnderWaterTargetCos = 0.15f;
const s32 kCloseCombatEntry = ZUSTATE_MSG_CC_THROW;
// Against the auto-target's facing: below this the target is behind the
// hero, up to kSideCos beside it.
const float kBehindCos = -0.8f;
const float kSideCos = 0.5f;
// The hero's animation ids of the two throws and their sideways forms.
enum { ANIM_LEFT_THROW = 30, ANIM_RIGHT_THROW = 31, ANIM_LEFT_THROW_SIDE = 43, ANIM_RIGHT_THROW_SIDE = 44 };

bool CloseCombatTargetExists(AutoTarget* target) { return target && target->CloseCombatTargetExists(); }

} // namespace

// True only when the camera's lock-on and the auto-target agree on the prop. The direction, of
// unit length, is written only then. True also means that pAutoTarget is not null, which the
// callers rely on.
bool Zu::LockedRangTarget(QEVector3* toTarget) {
    QEProp* locked = pCamera ? pCamera->GetCurrentLockOnProp() : nullptr;
    if (!locked || !pAutoTarget || locked != pAutoTarget->GetRangProp()) {
        return false;
    }
    *toTarget = Normalise(locked->GetPos() - pAutoTarget->GetLookOrigin());
    return true;
}

// Only asks, and throws nothing. LockedRangTarget has to stand before the dot product, as it fills
// v and vouches for pAutoTarget. Behind means more than about 143 degrees off the facing.
bool Zu::CanSpinThrow() {
    PXInput* input = GetInput();
    QEVector3 v;
    return input && input->WasPressed(ZU_THROW) && !(abilities & ZU_ABILITY_RANGS_AWAY) && LockedRangTarget(&v) &&
           v.Dot(pAutoTarget->GetFacing()) < kBehindCos;
}

// Picks the throw animation for the hand that throws next, so it has to run before Fire.
void Zu::DoDodgySidewaysThrowCode() {
    QEVector3 v;
    if (!LockedRangTarget(&v) || !pLocalToWorld) {
        return;
    }
    const float a = v.Dot(pAutoTarget->GetFacing());
    const float s = v.Dot(*pLocalToWorld->XAxis3());
    // Goes on only for a target between about 60 and 143 degrees off the facing.
    if (a < kBehindCos || a >= kSideCos) {
        return; // the set keeps what was put there last
    }
    // The whole set is copied, changed in one place and written back, so the other hand's throw
    // and the catches keep their animations.
    BoomerangManagerAnims set = rangManager.GetAnims();
    if (rangManager.GetNextSide() == RANG_SIDE_LEFT) {
        // The left hand throws sideways for a target on the positive X side, the right hand for
        // one on the negative side. With the left hand next, s = 0.9 gives animation 43 and s =
        // -0.9 gives 30.
        set.pThrowAnim[RANG_SIDE_LEFT] = GetQEAnim(s > 0.0f ? ANIM_LEFT_THROW_SIDE : ANIM_LEFT_THROW);
    } else {
        set.pThrowAnim[RANG_SIDE_RIGHT] = GetQEAnim(s < 0.0f ? ANIM_RIGHT_THROW_SIDE : ANIM_RIGHT_THROW);
    }
    rangManager.SetAnims(&set);
}

bool Zu::HandleInput(InputController* controller) {
    if (bDieing) {
        return false;
    }
    BoomerangDescriptor* held = rangManager.GetCurrentRangDescriptor();
    // HasFired alone is not enough: with other kinds in flight the hero keeps his input.
    if (rangManager.HasFired() && held && held->HasAbility(RANG_CONTROL)) {
        return false; // the stick and the buttons are the boomerang's
    }
    PXInput* input = controller ? controller->input : nullptr;
    // Kept for CanUseBoomerangSelectionScreen, which reads this flag and not the input. A null
    // controller clears it.
    bRangSelectPressed = input && input->WasPressed(ZU_ACTION) ? 1 : 0;
    return bRangSelectPressed != 0;
}

bool Zu::CanUseBoomerangSelectionScreen() {
    if (!bRangSelectPressed || bRangSelectBlocked) {
        return false;
    }
    CutsceneSystemBase* cutscenes = gb.pCutsceneSystem;
    // A cutscene in mode 1 does not block the wheel; a playing cutscene in another mode does.
    if (cutscenes && cutscenes->IsPlaying() && cutscenes->GetMode() != 1) {
        return false;
    }
    if (!(abilities & ZU_ABILITY_RANG_SELECT) || GetState() == STATE_VEHICLE || (abilities & ZU_ABILITY_RANGS_AWAY) ||
        !bMovementEnabled || !rangManager.HasMoreThanOneRang()) {
        return false;
    }
    // Only the low 16 bits count: a state of 0x10000 lets the wheel open, a state of 1 does not.
    if (gb.pScreenMask && (gb.pScreenMask->GetState() & 0xffff) != 0) {
        return false;
    }
    LevelInfo* level = Level::GetCurrentLevel();
    if (level && level->bCreditsLevel) {
        return false;
    }
    // Without the HUD's hook the collection screen counts as closed.
    return !(gHudServices.CollectionScreenActive && gHudServices.CollectionScreenActive());
}

// Without an auto-target these getters answer null or 0, and the setters below drop their value.
QEProp* Zu::GetRangTargetProp() { return pAutoTarget ? pAutoTarget->GetRangProp() : nullptr; }
float Zu::GetRangTargetRange() { return pAutoTarget ? pAutoTarget->rangRange : 0.0f; }
void Zu::SetRangTargetRange(float range) {
    if (pAutoTarget) {
        pAutoTarget->rangRange = range;
    }
}
float Zu::GetRangTargetScope() { return pAutoTarget ? pAutoTarget->rangScope : 0.0f; }
void Zu::SetRangTargetScope(float scope) {
    if (pAutoTarget) {
        pAutoTarget->rangScope = scope;
    }
}
float Zu::GetMaxTargetHeightDifference() { return pAutoTarget ? pAutoTarget->maxTargetHeightDiff : 0.0f; }
void Zu::SetMaxTargetHeightDifference(float difference) {
    if (pAutoTarget) {
        pAutoTarget->maxTargetHeightDiff = difference;
    }
}

// One press does one thing: it either enters close combat and returns, or throws. For a throw the
// direction is worked out first, then the target is tested from the throwing hand, and both go to
// Fire.
void Zu::CheckForBoomerangThrow() {
    PXInput* input = GetInput();
    if (!input || !input->WasPressed(ZU_THROW)) {
        return;
    }
    const int state = GetState();
    const int medium = GetMedium();
    const bool bWater = medium == MEDIUM_WATER_SURFACE || medium == MEDIUM_UNDER_WATER;
    if (GetDesc()->HasGauntlet() && CloseCombatTargetExists(pAutoTarget) && state != STATE_FIRST_PERSON && !bWater) {
        // The mode is switched on before the state change, because TryChangeState is passed the
        // mode as it stands after this call.
        gb.closeCombat.SetCCombatmode(true);
        QEMessage entry;
        entry.id = kCloseCombatEntry;
        TryChangeState(gb.closeCombat.mode, STATE_CLOSE_COMBAT, &entry, false);
        return;
    }
    // The facing, level and not normalised.
    QEVector3 d = pLocalToWorld ? -*pLocalToWorld->ZAxis3() : QEVector(0.0f, 0.0f, 1.0f);
    d.y = 0.0f;
    d.w = 0.0f;
    const QEVector3 at = GetPos();
    if (medium == MEDIUM_UNDER_WATER) {
        const float pitch = nodeRotation.pyr.x;
        // The sine a quarter turn on is the cosine of the pitch. A pitch of 0.5 scales the level
        // part by about 0.88 and sets y to about -0.48, so a positive pitch throws downward.
        const float c = std::sin(pitch + kHalfPi);
        d.x *= c;
        d.z *= c;
        d.y = -std::sin(pitch);
    } else {
        // The throw follows rising ground.
        QEVector3 probe = at + d * kFloorAhead;
        probe.y += kFloorRise;
        QECollisionResult floor;
        floor.Init();
        // Ground lower than the hero, or belonging to a prop, leaves the throw level. Ground 100
        // higher at 300 ahead tilts it to about 0.32 upward.
        if (Tools_TestFloor(probe, &floor, kFloorDepth, QECOLLISION_MODE_STATIC) && floor.pos.y > at.y &&
            !floor.GetProp()) {
            d = Normalise(floor.pos - at);
        }
    }
    // The camera's direction replaces whatever the pitch or the ground gave.
    if (state == STATE_FIRST_PERSON && pCamera) {
        d = pCamera->GetDir();
    }
    QEVector3 target = {};
    bool bTarget = false;
    if (QEVector3* aim = pAutoTarget ? pAutoTarget->GetRangTarget() : nullptr) {
        target = *aim;
        bTarget = true;
        // The line of sight starts at the hand that throws next, or at the hero's position when
        // the model or the node is lacking.
        const int node = nodeIndex[rangManager.GetNextSide() == RANG_SIDE_LEFT ? NODE_RANG_L : NODE_RANG_R];
        const QEVector3 hand = pModel && node >= 0 ? pModel->GetNodeWorldPosition(node) : at;
        QECollisionResult ray;
        ray.Init();
        if (QECollision_RayCollide(hand, target, &ray, QECOLLISION_MODE_ALL, 0)) {
            QEProp* hit = ray.GetProp();
            // A ray that hits nothing keeps the target. A ray that hits keeps it only if the hit
            // is the target prop itself, so level geometry or another prop in between cancels it.
            bTarget = hit && hit == pAutoTarget->GetRangProp() && hit != this;
        }
        if (bTarget && state == STATE_UNDER_WATER && pLocalToWorld) {
            const QEVector3 facing = -*pLocalToWorld->ZAxis3();
            // Under water a target well to the side or behind is given up, and the boomerang flies
            // straight.
            bTarget = facing.Dot(Normalise(target - hand)) >= kUnderWaterTargetCos;
        }
    }
    DoDodgySidewaysThrowCode();
    // In first person the target is withheld even when one was found, so the throw goes where the
    // camera looks.
    rangManager.Fire(d, bTarget && state != STATE_FIRST_PERSON ? &target : nullptr);
    // Told whether or not a boomerang left the hand.
    BoomerangThrownMsg thrown(this);
    // Enemies within the descriptor's radius get the message.
    if (pSendMessageHelper) {
        pSendMessageHelper->SendMessage(&thrown, PROP_Enemy, GetDesc()->attackMsgBroadcastRadius);
    }
}
