// The hero's frame: the update in its fixed order, the draw, hiding and
// showing, and the pose queries the frame leaves behind.
#include "game/hero/Zu.h"

#include "engine/core/math/QEMatrix.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/grass/QEGrass.h"
#include "game/actors/ToolsShape.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "engine/core/math/QERand.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/ZuEffectsProp.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"

namespace {

enum { PROPFLAG_HERO_DRAWN = 8, NEARBY_PROP_TYPES = 0x22e };

const float kGrassPushRadius = 100.0f;
const float kRangLightRadius = 1000.0f;
const QEVector4 kFireLight = {1.0f, 0.6f, 0.1f, 1.0f};
// The gauntlet's glow light (its level from the effects prop's glow).
const QEVector4 kGlowLight = {0.45f, 0.75f, 1.0f, 1.0f};
const float kVehicleCollectRadius = 1200.0f;

// Between updates the matrix carries the shock wave's lift for display.
void LiftMatrix(Matrix* m, float lift) {
    // A missing matrix is passed over, so callers need not test for one.
    if (m) {
        m->Translation3()->y += lift;
        m->Translation3()->w = 1.0f;
    }
}

// The held rail, while its chunk is there (a grind rail is a prop of
// traversal's, single inheritance).
void SetRailCollision(const PropHandle& held, bool bOn) {
    GrindRail* rail = reinterpret_cast<GrindRail*>(held.Get());
    if (rail && gHeroTraversal.GrindRailSetCollision) {
        gHeroTraversal.GrindRailSetCollision(rail, bOn);
    }
}

} // namespace

// The order is the contract: targets are gathered first, then collision, animation, states and
// movement settle the hero, and the steps that read the final position come after. The lift and
// the held rail's collision are taken away at the top and must be put back on both ways out.
void Zu::Update() {
    // Takes off the lift added at the end of the last update, so the logic works at the true
    // height. shockWaveHeight must therefore not change between updates, or the difference stays
    // in the position. A change during the update is fine: in at 10 and out at 14 gives -10, then
    // +14.
    LiftMatrix(pLocalToWorld, -shockWaveHeight);
    flags |= PROPFLAG_HERO_DRAWN;
    // The hero's own queries must not find the hero; restored on every
    // way out.
    QECollisionTempDisableHelper ownCollision(&collisionInfo, false);
    SetRailCollision(pGrindRail, false);
    // These three come before the frozen test, so they run on while the hero is switched off.
    UpdateBattleHud();
    UpdateVorrachGlow();
    UpdateScreenMask();
    if (!bFunctionOn) {
        // Frozen, but the held rail is not left without collision.
        SetRailCollision(pGrindRail, true);
        LiftMatrix(pLocalToWorld, shockWaveHeight);
        return;
    }
    wake.Update();
    // Taken before anything moves the hero, as the base for frameDeltaY and the effects.
    frameStartPos = QEVector(GetPos(), 1.0f);
    if (pSendMessageHelper) {
        pSendMessageHelper->StoreClosestProps(pModel ? pModel->GetWorldCentre() : GetPos(), closestPropsDist,
                                              NEARBY_PROP_TYPES);
    }
    if (pAutoTarget) {
        pAutoTarget->UpdateTargeting(GetState() == STATE_UNDER_WATER);
    }
    Hero::Update();
    BridgeHit(0.0f, 200.0f);
    OnRopeBridge();
    if (!(abilities & ZU_ABILITY_ON_ROPE_BRIDGE) && (abilities & ZU_ABILITY_PUSH_OUT) && !pPlatform.Get()) {
        CollisionPushOut();
    }
    UpdateNet();
    PositionFromCollision();
    UpdateAnimation();
    stateMachine.Update();
    mediumFSM.Update(this, false);
    UpdateEvents();
    rangManager.UpdateAnimation(pModel);
    UpdateFrameMovement();
    // Measured before PlatformUpdate, so what that adds is not counted. LandToAirTransition reads
    // it to tell whether a hero against a lip is sinking; called from a state's update, it sees
    // the previous frame's value.
    frameDeltaY = GetPos().y - frameStartPos.y;
    PlatformUpdate();
    Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
    if (animation && !animation->IsGutted()) {
        // Done once movement and platform have settled the matrix, so that node queries further
        // down see this frame's body.
        animation->CalculateMatrices(nullptr, animation->GetNmbrOfNodes(), nullptr, pLocalToWorld);
    }
    if (abilities & ZU_ABILITY_EDGE_DETECT) {
        CheckForEdge();
    } else {
        // Must be cleared when detection is off: a stale 1 would keep AddFootEffect silent.
        bNearEdge = 0;
    }
    QEVector3 grass = GetPos();
    // The sphere's radius travels in w.
    grass.w = kGrassPushRadius;
    QEGrass_SetPushAwaySphere(grass, 0);
    ColorZuFromGround(0.1f);
    UpdateLastSafePos();
    QEVector3 start = frameStartPos.ToVector3();
    UpdateEffects(&start);
    UpdateBoomerangs(true);
    UpdateCameraInfo();
    CheckCameraButtons();
    opalMagnet.Update(shockWaveHeight);
    UpdateLighting();
    UpdateParticleEffects();
    // In a vehicle the stored type is left as it was.
    if (GetState() != STATE_VEHICLE) {
        GetGameData()->SetCurrentHeroBoomerangType((int)rangManager.GetType());
    }
    soundPlayer.Update();
    UpdateAttackRequest();
    // A slow-down lasts no longer than this update and has to be set again to go on.
    bSlowed = 0;
    if (pGrindRail.Get()) {
        SetRailCollision(pGrindRail, true);
        // The release waits until here because the handle is the only way back to the rail:
        // cleared earlier, the rail would stay without collision.
        if (bReleaseGrindRail) {
            pGrindRail.Clear();
            bReleaseGrindRail = 0;
        }
    }
    if (pModel) {
        GetDesc()->cloth.Update(pModel);
    }
    UpdateClothCollision();
    if (CanUseBoomerangSelectionScreen() && gHeroHud.BoomerangHudEnableRangSelectionScreen) {
        gHeroHud.BoomerangHudEnableRangSelectionScreen(true);
    }
    UpdateSonarBeepSnd();
    UpdateShield(gUpdateTimeDelta);
    bRangSelectBlocked = bRangSelectPressed = 0;
    LiftMatrix(pLocalToWorld, shockWaveHeight);
    if (pModel) {
        // The matrix was changed through its pointer, so the model has to be told.
        pModel->SetLocalToWorldDirty();
    }
}

void Zu::UpdateFrameMovement() {
    const int state = GetState();
    // Cutscenes and STATE_CLAIM move the hero even with movement disabled. A vehicle with movement
    // disabled gets neither call.
    if (bMovementEnabled || (bInCutscene && state != STATE_VEHICLE) || state == STATE_CLAIM) {
        UpdateMovement();
    } else if (state != STATE_VEHICLE) {
        // The body keeps leaning while the hero stands held.
        UpdateRoll();
    }
}

// Energy refills at one unit per unit of dt once the delay has run out, and stops at the number of
// health segments. With a full value of 3, an energy of 2.99 and a dt of 0.03, the sum 3.02 is cut
// to 3. The timers may end a little below 0, hence the tests against <= 0.
void Zu::UpdateShield(float dt) {
    if (shieldRechargeDelay > 0.0f) {
        shieldRechargeDelay -= dt;
    }
    if (shieldHitTime > 0.0f) {
        shieldHitTime -= dt;
    }
    const float full = (float)GetDesc()->maxHealthSegments;
    if (shieldRechargeDelay <= 0.0f && shieldEnergy < full) {
        shieldEnergy = shieldEnergy + dt < full ? shieldEnergy + dt : full;
    }
}

void Zu::Draw() {
    if (IsDisabled() || !bVisible) {
        return;
    }
    // The model's colour is borrowed for lighting and fading below and put back at the end;
    // without a model the lights are set for plain white.
    float saved[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (pModel) {
        for (int i = 0; i < 4; i++) {
            saved[i] = pModel->colour[i];
        }
    }
    GameLight* rangLights[2] = {};
    // Has to come before SetLights, so that the boomerang lights are there when the hero's lights
    // are set.
    AddRangLights(rangLights);
    SetLighting();
    GameLightManager::SetLights(GetCollideCentre(), QEVector(saved[0], saved[1], saved[2], saved[3]), &lightHint);
    for (GameLight* light : rangLights) {
        // Made dynamic and fill-only, so gone again once the lights are set.
        if (light && (light->flags & (GAMELIGHT_DYNAMIC | GAMELIGHT_FILL_ONLY)) ==
                         (GAMELIGHT_DYNAMIC | GAMELIGHT_FILL_ONLY)) {
            GameLightManager::RemoveDynamicLight(light);
        }
    }
    const float savedAlpha = saved[3];
    if (pModel) {
        // The lights are made for the doubled colour.
        pModel->colour[0] = pModel->colour[1] = pModel->colour[2] = 2.0f;
    }
    QEVector3 shadowDir = QEVector(0.0f, -1.0f, 0.0f);
    GameLightManager::UpdateShadowLightDir(shadowDir, InAir());
    rangManager.SetShadowDir(shadowDir);
    stateMachine.Draw();
    if (pModel) {
        // Built from the saved alpha, not the current one: a model at 0.8 with the hero at 0.5
        // draws at 0.4.
        pModel->colour[3] = savedAlpha * alpha;
    }
    // The override covers the body and the held boomerangs, so both take the warp material. It is
    // global render state and must be restored before anything else draws.
    Material* savedOverride = gRenderState.pOverrideMaterial;
    if (IsInvisible()) {
        gRenderState.pOverrideMaterial = GetDesc()->warpShieldMaterial;
    }
    Hero::Draw();
    if (!(abilities & ZU_ABILITY_RANGS_AWAY)) {
        rangManager.Draw();
    }
    gRenderState.pOverrideMaterial = savedOverride;
    ResetLighting();
    GameLightManager::LightEnd();
    // Without this the next Draw would save the doubled colour and the faded alpha as the model's
    // own, and the fade would grow frame by frame.
    if (pModel) {
        for (int i = 0; i < 4; i++) {
            pModel->colour[i] = saved[i];
        }
    }
    DrawWarpShield();
    // Recorded only when the hero is really drawn; a hidden or disabled hero keeps the last value.
    bodyPos = QEVector(GetNodePos(NODE_WAIST), 1.0f);
}

// Fills at most one light for each hand, index 0 being the left. Slots left alone stay null, which
// Draw passes over.
void Zu::AddRangLights(GameLight** lights) {
    const bool ready[2] = {rangManager.IsReady(0), rangManager.IsReady(1)};
    ZuGlowEffect* glowEffect = pEffectsProp ? pEffectsProp->pGlow : nullptr;
    // Half the level, so 0.5 at full glow, and -1 for no glow. As the target is tested too, the
    // light goes out at once on TurnOff while the model still fades.
    const float glow = glowEffect && glowEffect->target > 0.0f ? 0.5f * glowEffect->level : -1.0f;
    const BoomerangDescriptor* held = rangManager.GetCurrentRangDescriptor();
    const bool fire = held && (held->GetCurrentAbilities() & RANG_FIRE) && (ready[0] || ready[1]);
    const QEVector3 wingL = GetRefPos(REFPT_WING_L), wingR = GetRefPos(REFPT_WING_R);
    if (fire) {
        // The flicker draws from the shared generator, once a drawn frame
        // with fire in hand, so the replays' count of draws stays fixed.
        const float k = QERand_Float(0.8f, 1.0f);
        const QEVector4 flame = QEVector(kFireLight.x * k, kFireLight.y * k, kFireLight.z * k, kFireLight.w * k);
        if (ready[1]) {
            lights[1] = GameLightManager::AddDynamicLight(wingR, kRangLightRadius, flame, nullptr, true);
        }
        if (ready[0]) {
            // One light serves the left hand, so fire and glow are mixed: at full glow, half of
            // each.
            const QEVector4 c = glow > 0.0f ? flame * (1.0f - glow) + kGlowLight * glow : flame;
            lights[0] = GameLightManager::AddDynamicLight(wingL, kRangLightRadius, c, nullptr, true);
            return;
        }
    }
    // Reached without fire, or with fire in the right hand only. Doubling undoes the half above,
    // so a full glow gives the whole kGlowLight.
    if (glow > 0.0f) {
        lights[0] = GameLightManager::AddDynamicLight(wingL, kRangLightRadius, kGlowLight * (2.0f * glow), nullptr,
                                                      true);
    }
}

void Zu::DrawWarpShield() {
    Model* shield = GetDesc()->pWarpShieldModel;
    // With the energy gone the shield still shows while shieldHitTime runs, so the hit that
    // emptied it is seen.
    if (!shield || WarpShieldLevel() < 3 || (shieldEnergy <= 0.0f && shieldHitTime <= 0.0f) || !pLocalToWorld) {
        return;
    }
    *shield->GetLocalToWorld() = *pLocalToWorld;
    shield->SetLocalToWorldDirty();
    shield->Draw();
}

void Zu::Hide() {
    Hero::Hide();
    rangManager.SetShadow(false);
    if (gb.pAttackManager) {
        // Hidden in first person the hero is still there to be attacked; hidden in any other state
        // he is not.
        gb.pAttackManager->SetAttackable(this, GetState() == STATE_FIRST_PERSON);
    }
    if (GetState() != STATE_FIRST_PERSON && !RadizuActivated()) {
        EnableClothCollision(false);
    }
    if (gHeroHud.MapHide) {
        gHeroHud.MapHide();
    }
}

void Zu::Show() {
    Hero::Show();
    // Boomerangs that are away are not drawn, so they get no shadow back either.
    if (!(abilities & ZU_ABILITY_RANGS_AWAY)) {
        rangManager.SetShadow(true);
    }
    if (gb.pAttackManager) {
        gb.pAttackManager->SetAttackable(this, !RadizuActivated());
    }
    if (!RadizuActivated()) {
        EnableClothCollision(true);
    }
    if (gHeroHud.MapShow) {
        gHeroHud.MapShow();
    }
}

void Zu::GetHeadNodeMatrix(Matrix* out) {
    Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
    const int node = nodeIndex[NODE_HEAD];
    // Without a usable head node the hero's own matrix stands in, or identity, so out is always
    // filled.
    if (!animation || animation->IsGutted() || node < 0 || !pLocalToWorld) {
        *out = pLocalToWorld ? *pLocalToWorld : Matrix::identity;
        return;
    }
    short n = (short)node;
    // Computes this one node straight into out. The translation is then replaced by GetNodePos, so
    // the matrix agrees with the position other code asks for.
    animation->CalculateMatrices(out, 1, &n, pLocalToWorld);
    *out->Translation3() = GetNodePos(NODE_HEAD);
    out->Translation3()->w = 1.0f;
}

QEVector3 Zu::GetRefPos(RefPoints refPoint) {
    // An unknown point, or a model without it, falls back to the hero's position. Callers such as
    // the trails get a usable point but cannot tell the difference.
    const int index = refPoint >= 0 && refPoint < NUM_REFPOINTS ? refPointIndex[refPoint] : -1;
    if (!pModel || index < 0) {
        return GetPos();
    }
    return pModel->GetRefPointWorldPosition(index);
}

float Zu::GetCollectBroadcastRadius(bool withMagnet) {
    // An active magnet wins even in a vehicle, where its range replaces the 1200 units used below.
    if (withMagnet && opalMagnet.IsActive()) {
        return opalMagnet.GetCurrentRange();
    }
    if (GetState() == STATE_VEHICLE) {
        return kVehicleCollectRadius;
    }
    return Hero::GetCollectBroadcastRadius(withMagnet);
}
