// The hero's hands: the boomerang manager over the type's kinds, the two
// hand matrices the weapons follow each frame, and the automatic change to
// the under-water kind and back. The throw press itself comes with the
// flights.
#include "engine/core/QEMatrix.h"
#include "engine/render/Animation.h"
#include "engine/render/Model.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/hero/boomerang/BoomerangSounds.h"

namespace {

const float kHalfPi = 1.5707964f;
const float kPi = 3.1415927f;
const float kFirstPersonHandSpread = 28.0f;

// The manager of the player's hero, for game flow's questions.
BoomerangManager* HeroRangs() {
    QEProp* hero = gb.GetZu();
    BoomerangManager* m = BoomerangManager::pHeroManager;
    return hero && m && m->GetOwner() == hero ? m : nullptr;
}

int TotalRangs() { return HeroRangs() ? HeroRangs()->GetTotalRangs() : 0; }

int AvailableRangs() { return HeroRangs() ? HeroRangs()->GetNumberOfAvailableRangs() : 0; }

RadizuStoneCollection* CurrentRangStones() {
    BoomerangDescriptor* d = HeroRangs() ? HeroRangs()->GetCurrentRangDescriptor() : nullptr;
    return d ? d->GetCollection() : nullptr;
}

void SurpressRangName() {
    if (gHeroHud.BoomerangHudSurpressRangName) {
        gHeroHud.BoomerangHudSurpressRangName();
    }
}

} // namespace

void ZuBoomerangs_InstallServices() {
    gHeroServices.BoomerangSoundsInit = BoomerangSounds_Init;
    gHeroServices.GetTotalRangs = TotalRangs;
    gHeroServices.GetNumberOfAvailableRangs = AvailableRangs;
    gHeroServices.GetCurrentRangStones = CurrentRangStones;
}

void Zu::InitBoomerangs() {
    ZuDescriptor* d = GetDesc();
    BoomerangManagerInit init;
    init.rangNames = d->rangNames;
    init.numTypes = d->rangNames ? (u32)d->numRangNames : 0;
    const int saved = GetGameData()->GetCurrentHeroBoomerangType();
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
    if (gb.GetZu() == this) {
        BoomerangManager::pHeroManager = &rangManager;
    }
    BoomerangDescriptor* held = rangManager.GetCurrentRangDescriptor();
    if (held && held->HasAbility(RANG_UNDER_WATER)) {
        GetGameData()->SetCurrentHeroBoomerangType(0);
        rangManager.SetType(0);
        rangManager.Update(nullptr, nullptr, nullptr, false, false);
    }
}

namespace {

// The animated world matrix of a hand node, at the node's position raised
// by lift; turned so that the boomerang lies in the hand, the left one
// rolled over (it is drawn mirrored).
void HandMatrix(Model* model, int node, float lift, bool bLeft, QEVector3 fallback, Matrix* out) {
    Matrix hand;
    hand.SetIdentity();
    QEVector3 at = fallback;
    Animation* animation = model ? model->GetAnimation() : nullptr;
    if (animation && node >= 0 && node < animation->GetNmbrOfNodes()) {
        short n = (short)node;
        animation->CalculateMatrices(&hand, 1, &n, model->GetLocalToWorld());
        at = model->GetNodeWorldPosition(node);
    }
    at.y += lift;
    at.w = 1.0f;
    Matrix turn;
    turn.SetRotationYaw(kHalfPi);
    if (bLeft) {
        Matrix yaw = turn;
        turn.RotateRoll(&yaw, kPi);
    }
    out->Multiply3x3(&turn, &hand);
    *out->Translation3() = at;
}

} // namespace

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
            Matrix l = left, r = right;
            left.Translate(&l, x * -kFirstPersonHandSpread);
            right.Translate(&r, x * kFirstPersonHandSpread);
        }
    } else {
        const bool bWheel = gHeroHud.BoomerangHudRangSelectionIsEnabled && gHeroHud.BoomerangHudRangSelectionIsEnabled();
        const float lift = bWheel ? 0.0f : shockWaveHeight;
        HandMatrix(pModel, nodeIndex[NODE_RANG_L], lift, true, GetPos(), &left);
        HandMatrix(pModel, nodeIndex[NODE_RANG_R], lift, false, GetPos(), &right);
    }
    if ((abilities & ZU_ABILITY_THROW) && !gb.closeCombat.mode) {
        CheckForBoomerangThrow();
    }
    const int medium = GetMedium();
    if (medium == MEDIUM_WATER_SURFACE || medium == MEDIUM_UNDER_WATER) {
        rangManager.DestroyRangsInFlight(RANG_CONTROL);
    }
    QEVector4 colour = pModel ? QEVector4{pModel->colour[0], pModel->colour[1], pModel->colour[2], pModel->colour[3]}
                              : QEVector4{1.0f, 1.0f, 1.0f, 1.0f};
    rangManager.Update(&left, &right, &colour, GetState() == STATE_BITE, updateRangProps);
}

int Zu::GetNextBoomerangType() { return (int)rangManager.GetRequestedType(); }

void Zu::SwitchToAquaRang() {
    BoomerangDescriptor* requested = rangManager.GetRangDescriptor(GetNextBoomerangType());
    if (requested && requested->HasAbility(RANG_UNDER_WATER)) {
        return;
    }
    rangTypeBeforeAqua = GetNextBoomerangType();
    for (int i = 0; i < rangManager.GetTotalRangs(); i++) {
        BoomerangDescriptor* d = rangManager.GetRangDescriptor(i);
        if (d && d->HasAbility(RANG_UNDER_WATER)) {
            rangManager.SetType((u32)i);
            SurpressRangName();
            return;
        }
    }
    // Nothing can be thrown in water.
    rangManager.Disable();
}

void Zu::SwitchBackFromAquaRang() {
    rangManager.SetType((u32)rangTypeBeforeAqua);
    rangManager.Enable();
    rangManager.DrawOn(RANG_SIDE_LEFT);
    rangManager.DrawOn(RANG_SIDE_RIGHT);
    EnableRangCollision();
    SurpressRangName();
}
