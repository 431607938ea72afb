// Orb and picture frame pick-ups.
#include "game/props/pickups/SpecialPickups.h"

#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "framework/PropFlags.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/PropEffects.h"

// Head of the list that Init links this type into and Deinit takes it out of.
NuvexiumOrbDescriptor* NuvexiumOrbDescriptor::pFirstDesc = nullptr;
PickupFrameDescriptor* PickupFrameDescriptor::pFirstDesc = nullptr;

namespace {

// Without game data, without the record, or with an index outside 0 to total - 1 the answer is
// false, so an item that cannot be looked up counts as not collected.
bool RecordHas(int record, int index) {
    GameData* data = GetGameData();
    CollectableData* r = data ? data->GetCollectableData(record) : nullptr;
    return r && index >= 0 && index < r->total && r->GetCollected(index);
}

} // namespace

// ------------------------------------------------------------------ orb

void NuvexiumOrbDescriptor::Init() {
    // The base sets its defaults first, so the values below replace them and are not overwritten.
    CollectableDescriptor::Init();
    collectableFlags = CF_BOB | CF_ROTATE | CF_FRONT_FACING | CF_MUSIC_DUCK | CF_LOOK_TARGET | CF_AUTOSAVE;
    boomerangLevel = BOOMERANG_LEVEL;
    collectableRecord = RECORD;
    bClaim = true;
    bMagnetic = false;
    opalReward = OPAL_REWARD;
    ChunkDescriptorList_Link(this);
}

void NuvexiumOrbDescriptor::Deinit() {
    // Unlinked before the base is torn down, the reverse of the order in Init.
    ChunkDescriptorList_Unlink(this);
    CollectableDescriptor::Deinit();
}

bool NuvexiumOrb::CollectedBefore() const {
    return RecordHas(NuvexiumOrbDescriptor::RECORD, itemIndex);
}

void NuvexiumOrb::LoadDone() {
    Collectable::LoadDone();
    // Zero lets the first letter go out on the first eligible update after game time passes zero.
    nextLetterTime = 0.0f;
    // Both pointers start null because the scene is given their addresses and fills them in later.
    // Resolve and EmitLetter test them for null for that reason.
    pLetters = nullptr;
    pBag = nullptr;
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CreatePropDeferred("NuvexLetterPS", &pLetters);
        scene->CreatePropDeferred("OpalBag", reinterpret_cast<QEProp**>(&pBag));
    }
}

void NuvexiumOrb::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The requests hold the addresses of this orb's members, so they are withdrawn before the
        // orb goes away.
        scene->CancelPropDeferred(&pLetters);
        scene->CancelPropDeferred(reinterpret_cast<QEProp**>(&pBag));
    }
    Collectable::Deinit();
}

void NuvexiumOrb::Resolve() {
    Collectable::Resolve();
    if (pLetters) {
        // The matrix pointer is shared, not copied, so the letter effect follows the orb as it
        // moves.
        pLetters->pLocalToWorld = pLocalToWorld;
        if (pLetters->pBoundingVolume && pModel && GetDescriptor()->pBoundingVolume) {
            *pLetters->pBoundingVolume = *GetDescriptor()->pBoundingVolume;
        }
        pLetters->groupMask = groupMask;
    }
    if (!pBag) {
        return;
    }
    pBag->pOwner = this;
    PropFlagsClear(&pBag->flags, PROPFLAG_ENABLED);
    // The bag and the orb are never both in play after this: a collected orb hands its place and
    // platform to the bag and switches off, otherwise the bag is switched off.
    if (CollectedBefore()) {
        pBag->ReplaceItem(pLocalToWorld, platformId);
        Disable();
    } else {
        pBag->Disable();
    }
}

void NuvexiumOrb::Enable() {
    Collectable::Enable();
    // The base has just enabled the orb, so a collected one has to be switched off again here.
    if (CollectedBefore()) {
        Disable();
    }
}

void NuvexiumOrb::Reset() {
    Collectable::Reset();
    // Set after the base Reset so that its defaults do not win: the hero's field leaves the orb
    // alone, while a boomerang may pull it.
    SetMagnetic(false);
    collectFlags |= CIF_RANG_MAGNETISABLE;
}

void NuvexiumOrb::Update() {
    Collectable::Update();
    if (!(flags & PROPFLAG_VISIBLE) || state == COLLECTABLE_GONE || IsDisabled() || gb.gameTime <= nextLetterTime) {
        return;
    }
    // The gap is 8 to 11 update steps, not seconds: with a step of 1/60 s a letter follows after
    // about 0.13 to 0.18 s.
    nextLetterTime = gb.gameTime + gUpdateTimeDelta * QERand_Float(8.0f, 11.0f);
    EmitLetter();
}

void NuvexiumOrb::EmitLetter() {
    // The letter starts on the side facing the camera. This +z direction stands in when there is
    // no camera, or when it sits exactly on the orb and the length is zero.
    QEVector3 d = QEVector(0.0f, 0.0f, 1.0f);
    if (GameCameraBase* camera = gb.GetCamera(); camera && camera->pLocalToWorld) {
        QEVector3 to = camera->GetPos() - position;
        to.w = 0.0f;
        const float len = to.Magnitude();
        if (len > 0.0f) {
            d = to * (1.0f / len);
        }
    }
    QEVector3 p = position + d * (30.0f * scale);
    // Only the random part shrinks with the orb: the lift is 20 to 70 units at scale 1 and 20 to
    // 45 at scale 0.5.
    p.y += 20.0f + scale * QERand_Float(0.0f, 50.0f);
    const float side = QERand_Float(-30.0f, 30.0f) * scale;
    // (d.z, -d.x) is at right angles to d on the ground plane, so this spreads letters sideways as
    // the camera sees them. With d = (0, 0, 1) and side = 10, x grows by 10 and z stays put.
    p.x += d.z * side;
    p.z -= d.x * side;
    p.w = 1.0f;
    if (pLetters && gPropEffectServices.SpawnLetter) {
        gPropEffectServices.SpawnLetter(pLetters, p, scale);
    }
}

void NuvexiumOrb::CollectingStateInit() {
    Collectable::CollectingStateInit();
    const int reward = GetDescriptor()->opalReward;
    // Each HUD service is an optional function pointer, so a missing one skips its own effect and
    // the rest of the collect goes on.
    if (gHudServices.OpalHudCollectedMissionReward) {
        gHudServices.OpalHudCollectedMissionReward(reward, false);
    }
    distanceSq = 0.0f;
    if (gb.pMusicBox) {
        gb.pMusicBox->PlayMusic("Orb", nullptr);
    }
    if (gHudServices.OpalHudCollectedAward) {
        gHudServices.OpalHudCollectedAward(position + QEVector(0.0f, 10.0f, 0.0f), reward,
                                           QEVector4{1.0f, 1.0f, 1.0f, 1.0f});
    }
    if (gHudServices.OrbHudCollectLetter) {
        gHudServices.OrbHudCollectLetter(position, rotation, scale);
    }
}

// ------------------------------------------------------------------ frame

void PickupFrameDescriptor::Init() {
    CollectableDescriptor::Init();
    collectableFlags = CF_BOB | CF_FRONT_FACING | CF_LOOK_TARGET;
    collectableRecord = RECORD;
    boomerangLevel = BOOMERANG_LEVEL;
    ChunkDescriptorList_Link(this);
}

void PickupFrameDescriptor::Deinit() {
    ChunkDescriptorList_Unlink(this);
    CollectableDescriptor::Deinit();
}

void PickupFrame::Reset() {
    Collectable::Reset();
    // Unlike the orb, the frame answers to the hero's field as well as to boomerangs. Both
    // settings follow the base Reset so that they stand.
    SetMagnetic(true);
    collectFlags |= CIF_RANG_MAGNETISABLE;
}
