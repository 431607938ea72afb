// How a collectable shows itself: its model with bob, turn and camera
// facing, the faded look of an item collected on an earlier visit, the drop
// shadow, the pick-up sparkles, the glow square, the locator beam that some
// boomerangs reveal, and its dot on the HUD map.
#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"
#include "framework/PXDropShadow.h"
#include "framework/PropFlags.h"
#include "framework/ui/UIObject.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/RadizuStone.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/pickups/Collectable.h"
#include "game/props/base/PropEffects.h"

namespace {

const float kPi = 3.14159265f;
const float kAlreadyCollectedAlpha = 0.15f;
const int kGroundMask = 0x200;

// The shared sparkle volume: made once from the first item model resolved.
BoundingVolume gSparkleVolume;
// Turns true once gSparkleVolume holds a real box; until then ResolvePresentation leaves the
// particle descriptors' volume pointers alone.
bool gbSparkleVolumeMade = false;

// The game camera comes first, then the view being drawn. The result is null when there is
// neither, so both callers test it.
const Matrix* CameraMatrix() {
    if (gb.pCamera) {
        return &gb.pCamera->cameraMatrix;
    }
    View* view = View::GetCurrent();
    return view ? &view->cameraMatrix : nullptr;
}

// Collision sub-objects ("C_...") are never drawn.
void HideCollisionSubObjects(Model* model) {
    const int n = model->GetNmbrOfSubObjects(SUBOBJECT_MESH);
    for (int i = 0; i < n; i++) {
        const char* name = model->GetSubObjectName(SUBOBJECT_MESH, i);
        if (name && name[0] == 'C' && name[1] == '_') {
            model->EnableSubObject(SUBOBJECT_MESH, i, false, 0xFF);
        }
    }
}

} // namespace

// Works out the alpha, poses the model, draws it, then adds the beam and the glow. With
// CF_CLASS_MODEL the instances share the descriptor's model: this one borrows it for the length of
// the call and sets pModel back to null at the end. The glow has to come before that, because
// DrawGlow reads the model's position and colour.
void Collectable::Draw() {
    CollectableDescriptor* d = GetDescriptor();
    // Set before the visibility test, so drawAlpha is current for a hidden item too. With
    // fadeAlpha at 1, an item collected on an earlier visit gets 1.0 * 0.15 = 0.15.
    drawAlpha = fadeAlpha * (HasFlag(CIF_ALREADY_COLLECTED) ? kAlreadyCollectedAlpha : 1.0f);
    if (!(flags & PROPFLAG_VISIBLE)) {
        return;
    }
    const bool bClassModel = d->HasFlag(CF_CLASS_MODEL);
    // The shared matrix may still hold the pose of another instance, so this item's saved pose
    // goes in first. The pose is saved back to ownMatrix below for the same reason.
    if (bClassModel) {
        pModel = d->pModel;
        if (pModel) {
            *pModel->GetLocalToWorld() = ownMatrix;
        }
    }
    if (!pModel) {
        return;
    }
    Matrix* m = pModel->GetLocalToWorld();
    if (d->HasFlag(CF_FRONT_FACING)) {
        RotateCameraFacing();
    } else if (d->HasFlag(CF_BOB | CF_ROTATE)) {
        m->SetIdentity();
        m->SetRotationPYR(rotation);
        m->Scale3x3(m, scale);
        m->SetTranslation(position + QEVector(0.0f, bobOffset, 0.0f));
    }
    if (bClassModel) {
        ownMatrix = *m;
    }
    pModel->SetLocalToWorldDirty();
    // The first branch also resets the tint to white; the second touches the alpha alone and
    // leaves the model's red, green and blue.
    if (d->bChangeModelColor) {
        pModel->SetColour(1.0f, 1.0f, 1.0f, drawAlpha);
    } else {
        pModel->colour[3] = drawAlpha;
    }
    HideCollisionSubObjects(pModel);
    GameLightManager::ResetLights();
    pModel->Draw();
    if (d->HasFlag(CF_LOCATOR)) {
        DrawLocator();
    }
    if (d->pGlowMaterial) {
        DrawGlow();
    }
    if (bClassModel) {
        pModel = nullptr;
    }
}

// Combines spin, tilt, the turn to the camera, scale and position, in that order. Without a model
// the result goes to ownMatrix; without a camera the facing turn is left out and the rest still
// applies.
void Collectable::RotateCameraFacing() {
    CollectableDescriptor* d = GetDescriptor();
    Matrix* out = pModel ? pModel->GetLocalToWorld() : &ownMatrix;
    Matrix r;
    r.SetIdentity();
    if (d->HasFlag(CF_ROTATE)) {
        r.SetRotationYaw(rotation.y);
    }
    Matrix tilt;
    tilt.SetIdentity();
    if (d->HasFlag(CF_PITCH)) {
        tilt.SetRotationPitch(d->pitchAngle);
    }
    r.Multiply3x3(&r, &tilt);
    if (const Matrix* cam = CameraMatrix()) {
        const QEVector3 c = *cam->Translation3();
        Matrix face;
        face.SetIdentity();
        // The camera's height plays no part, so it cannot tip the item. A camera straight along +z
        // gives an atan2f of 0 and a yaw of pi; one along +x gives pi - pi/2 = pi/2.
        face.SetRotationYaw(kPi - atan2f(c.x - position.x, c.z - position.z));
        r.Multiply3x3(&r, &face);
    }
    r.Scale3x3(&r, scale);
    r.SetTranslation(position + QEVector(0.0f, bobOffset, 0.0f));
    *out = r;
}

// The low three bits are the least level, 0 to 7; the rest is a mask of abilities that must all be
// present. For 0x43 the mask is 0x40 and the level 3: abilities 0xC0 pass at level 3 and fail at
// level 2.
bool Collectable::LocatorRevealed(u32 rangFlags, u32 abilities, int level) {
    const u32 need = rangFlags & ~7u;
    return (abilities & need) == need && level >= (int)(rangFlags & 7u);
}

void Collectable::DrawLocator() {
    CollectableDescriptor* d = GetDescriptor();
    RadizuStoneCollection* stones = gHeroServices.GetCurrentRangStones ? gHeroServices.GetCurrentRangStones() : nullptr;
    if (!stones || !d->pLocatorMaterial || !pLocalToWorld) {
        return;
    }
    // The level is looked up just for a non-empty ability mask; otherwise it counts as 0.
    const u32 need = d->locatorRangFlags & ~7u;
    if (!LocatorRevealed(d->locatorRangFlags, stones->currentAbilities, need ? stones->GetLevel((int)need) : 0)) {
        return;
    }
    const float r = d->BoundingRadius();
    const float h = d->locatorHeight;
    d->pLocatorMaterial->Use();
    QEPrimitive(QEPRIM_UNLIT | QEPRIM_TRIANGLESTRIP, 0);
    QESetMatrix(*pLocalToWorld);
    QESetColor(d->locatorColour);
    QEBegin(4);
    QESetTexCoord1(0.0f, 8.0f);
    QESetPosition(-r, 0.0f, 0.0f);
    QESetTexCoord1(0.0f, 0.0f);
    QESetPosition(-r, h, 0.0f);
    QESetTexCoord1(1.0f, 8.0f);
    QESetPosition(r, 0.0f, 0.0f);
    QESetTexCoord1(1.0f, 0.0f);
    QESetPosition(r, h, 0.0f);
    QEEnd();
    QEEndPrimitive();
}

void Collectable::DrawGlow() {
    CollectableDescriptor* d = GetDescriptor();
    const Matrix* cam = CameraMatrix();
    if (!d->pGlowMaterial || !cam || !pModel) {
        return;
    }
    // Half the side of the square: radius 50 at scale 1 gives 100, so the square is 200 across.
    const float s = scale * 2.0f * d->BoundingRadius();
    Matrix roll;
    roll.SetIdentity();
    roll.SetRotationRoll(rotation.y);
    Matrix m;
    m.SetIdentity();
    // The camera's rotation keeps the square flat to the screen, and the roll turns it within that
    // plane by the item's yaw.
    m.CopyRotation(cam);
    m.ClearWColumn();
    m.Multiply3x3(&roll, &m);
    m.SetTranslation(*pModel->GetLocalToWorld()->Translation3());
    d->pGlowMaterial->Use();
    QEPrimitive(QEPRIM_UNLIT | QEPRIM_TRIANGLESTRIP, 0);
    QESetMatrix(m);
    QESetBaseColor(pModel->colour[0], pModel->colour[1], pModel->colour[2], pModel->colour[3]);
    QEBegin(4);
    QESetTexCoord1(0.0f, 0.0f);
    QESetPosition(-s, -s, 0.0f);
    QESetTexCoord1(0.0f, 1.0f);
    QESetPosition(-s, s, 0.0f);
    QESetTexCoord1(1.0f, 0.0f);
    QESetPosition(s, -s, 0.0f);
    QESetTexCoord1(1.0f, 1.0f);
    QESetPosition(s, s, 0.0f);
    QEEnd();
    QEEndPrimitive();
}

// ------------------------------------------------------------------ shadow

void Collectable::CalcShadowPos() {
    // Looks 400 units straight down and stores the ground's normal and a height one unit above the
    // hit for UpdateShadow. A hit at y = 20 gives 21.
    QECollisionResult hit;
    hit.Init();
    const QEVector3 below = position - QEVector(0.0f, 400.0f, 0.0f);
    // Over a pit the last ground found stays.
    if (QECollision_RayCollide(position, below, &hit, QECOLLISION_MODE_STATIC, kGroundMask)) {
        shadowNormal = hit.normal;
        shadowHeight = hit.pos.y + 1.0f;
    }
}

void Collectable::UpdateShadow() {
    if (!gb.pDropShadow) {
        return;
    }
    // x and z follow the item, while height and normal are the ones CalcShadowPos stored last.
    const QEVector3 at = QEVector(position.x, shadowHeight, position.z);
    ((PXDropShadow*)gb.pDropShadow)->Add(at, shadowNormal, scale * GetDescriptor()->BoundingRadius(), 0.35f);
}

// ------------------------------------------------------------------ sparkles and map dot

void Collectable::UpdateSparkles() {
    if (!GetDescriptor()->bUseParticleSystem || state == COLLECTABLE_COLLECTED) {
        return;
    }
    sparkleTimer -= gUpdateTimeDelta;
    if (sparkleTimer > 0.0f || !pSparkleSystem) {
        return;
    }
    // Adding to the timer carries an overshoot into the next interval. Two periods at 60 Hz make
    // one sparkle every 1/30 s; without a known period 60 Hz is assumed.
    sparkleTimer += 2.0f * (gDisplay.framePeriod > 0.0f ? gDisplay.framePeriod : 1.0f / 60.0f);
    if (gPropEffectServices.SpawnPickupSparkle) {
        gPropEffectServices.SpawnPickupSparkle(pSparkleSystem, position, GetDescriptor()->particleColour, 1.0f);
    }
}

void Collectable::ResolvePresentation() {
    CollectableDescriptor* d = GetDescriptor();
    if (pSparkleSystem && pSparkleSystem->pLocalToWorld) {
        Matrix* m = pSparkleSystem->pLocalToWorld;
        *m = pLocalToWorld ? *pLocalToWorld : Matrix::identity;
        m->SetTranslation(position);
        pSparkleSystem->groupMask = groupMask;
        BoundingVolume* own = d->pModel && gQEPropGeometry.pGetModelBoundingVolume
                                  ? gQEPropGeometry.pGetModelBoundingVolume(d->pModel)
                                  : nullptr;
        // Done by the first item whose class model has a volume, then shared by later ones. A box
        // with min -10 and size 20 becomes min -20 and size 40, and its height gains another 100.
        // Working on a copy leaves the model's own volume unchanged.
        if (!gbSparkleVolumeMade && own) {
            gSparkleVolume = *own;
            gSparkleVolume.min = gSparkleVolume.min * 2.0f;
            gSparkleVolume.size = gSparkleVolume.size * 2.0f;
            gSparkleVolume.size.y += 100.0f;
            gbSparkleVolumeMade = true;
        }
        if (gbSparkleVolumeMade && pSparkleSystem->pDescriptor) {
            pSparkleSystem->pDescriptor->pBoundingVolume = &gSparkleVolume;
        }
    }
    if (pMapDot && gHudServices.MapAddDot) {
        gHudServices.MapAddDot(pMapDot, true);
    }
}

// A map item not yet gained hides the dot whatever else holds. Numbered items then go by the saved
// record, not by state; one without a record, or with an index past its total, shows.
bool Collectable::ShowMapDot() {
    CollectableDescriptor* d = GetDescriptor();
    if (d->pMapItem && !d->pMapItem->ObjectGained()) {
        return false;
    }
    if (itemIndex >= 0) {
        GameData* data = GetGameData();
        CollectableData* r = (data && d->collectableRecord >= 0 && d->collectableRecord < GameData::COLLECT_KINDS)
                                 ? data->GetCollectableData(d->collectableRecord)
                                 : nullptr;
        return !(r && itemIndex < r->total && r->GetCollected(itemIndex));
    }
    // Leans on the order of the state enum: a state added between these two would show a dot as
    // well.
    return state >= COLLECTABLE_SPAWNING && state <= COLLECTABLE_MAGNETISED && fade >= 1.0f;
}

// The dot follows its prop; its look (picture, texture corners, colour)
// is not applied yet: the map draws its dots its own way.
UIObject* UIObject_CreateMapDot(const MapDotData*, QEProp* prop) {
    UIObjectDescriptor* type = UIObjectDescriptor::FindByName("MapDot");
    UIObject* dot = type ? type->CreateInstance() : nullptr;
    if (!dot) {
        return nullptr;
    }
    if (gHudServices.MapDotSetProp) {
        gHudServices.MapDotSetProp(dot, prop);
    }
    return dot;
}

void UIObject_DestroyMapDot(UIObject* dot) {
    if (dot) {
        dot->Destroy();
    }
}
