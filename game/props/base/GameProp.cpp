/*
 * Gives gameplay props their switching, slowed time, ice crystals, mission gating and ambient
 * sounds, largely driven by messages. Message first lets the flag word and the parent class take
 * the message, then tries the fixed ids and last the named ones, so the handlers here see flags
 * that are already changed. Update then runs on the state they leave, above all the chrono effect,
 * which scales the global time step for this prop alone. LoadDone and Resolve enter the prop with
 * the block manager and its controller, and Deinit takes it out again.
 */
#include "game/props/base/GameProp.h"
#include "game/props/base/IceCrystalList.h"

#include "game/props/base/ControllerProp.h"

#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/CharacterServices.h"
#include "game/actors/PlatformObject.h" // GetPosMsg
#include "game/flow/level/BlockProp.h"
#include "game/flow/level/ChunkManager.h" // MSG_CHUNK_DISABLED
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/os.h"

namespace {

// A missing or over-long name leaves the field empty (no animation).
void CopyAnimName(QEIniLine* line, char* out, int size) {
    const char* name = nullptr;
    out[0] = '\0';
    // The length must be strictly below the size, which leaves room for the terminator that strcpy
    // writes.
    if (line->AsString(0, &name) && name && (int)strlen(name) < size) {
        strcpy(out, name);
    }
}

// Null stands for no animation, and PlayAnim accepts it as nothing to play.
QEAnim* LookUpAnim(QEAnimScript* script, const char* name) {
    return script && name[0] ? script->GetAnim(name) : nullptr;
}

// The result says that the line belongs to this key, not that a sound was found. A key whose sound
// fails to load is still consumed and stores PXSOUND_NO_SOUND.
bool LoadSound(QEIniLine* line, const char* key, int* out) {
    if (!line->IsField(key)) {
        return false;
    }
    if (!PXSound_LoadLine(line, key, out)) {
        *out = PXSOUND_NO_SOUND;
    }
    return true;
}

// As with LoadSound, true means only that the key matched.
bool LoadBool(QEIniLine* line, const char* key, bool* out) {
    if (!line->IsField(key)) {
        return false;
    }
    line->AsBool(0, out);
    return true;
}

bool LoadFloat(QEIniLine* line, const char* key, f32* out) {
    if (!line->IsField(key)) {
        return false;
    }
    line->AsFloat(0, out);
    return true;
}

// The scene manager's view of the prop, or its own disabled bit without one.
bool EnabledInWorkingChunk(QEProp* prop) {
    QESceneManager* scene = QESceneManager::GetInstance();
    return scene ? scene->IsEnabled(prop, QESceneManager::WorkingChunkIndex()) : !prop->IsDisabled();
}

} // namespace

// ------------------------------------------------------------------ descriptor

void GamePropDescriptor::Init() {
    PXPropExDescriptor::Init();
    animHitName[0] = '\0';
    animEnableName[0] = '\0';
    animDisableName[0] = '\0';
    pAnimHit = nullptr;
    pAnimEnable = nullptr;
    pAnimDisable = nullptr;
    bChronorangable = false;
    bBlockable = false;
    bShatterable = false;
    influenceRadius = 0.0f;
    collisionRadius = 0.0f;
    rangHitSound = 29;
    sndHitByRadizu = PXSOUND_NO_SOUND;
    sndHitHero = PXSOUND_NO_SOUND;
    bSndFunctionOnOff = false;
}

bool GamePropDescriptor::LoadLine(QEIniLine* line) {
    if (PXPropExDescriptor::LoadLine(line)) {
        return true;
    }
    if (LoadBool(line, "bChronorangable", &bChronorangable)) {
        return true;
    }
    // The loader writes an int while the field is unsigned, so a copy is passed. It starts from
    // the present mask and is written back only when the line matched.
    int mask = (int)searchMask;
    if (PropTypes_LoadLine(line, "searchMask", &mask)) {
        searchMask = (u32)mask;
        return true;
    }
    // Pairs each key with the field it fills, so a further animation needs only a row here besides
    // its fields.
    static const struct {
        const char* key;
        char (GamePropDescriptor::*name)[ANIM_NAME_LENGTH];
    } kAnims[] = {{"animHit", &GamePropDescriptor::animHitName},
                  {"animEnable", &GamePropDescriptor::animEnableName},
                  {"animDisable", &GamePropDescriptor::animDisableName}};
    for (const auto& a : kAnims) {
        if (line->IsField(a.key)) {
            CopyAnimName(line, this->*a.name, ANIM_NAME_LENGTH);
            return true;
        }
    }
    return LoadSound(line, "sndHitByRadizu", &sndHitByRadizu) || LoadSound(line, "sndHitHero", &sndHitHero) ||
           LoadBool(line, "bSndFunctionOnOff", &bSndFunctionOnOff) || LoadBool(line, "bBlockable", &bBlockable) ||
           LoadBool(line, "bShatterable", &bShatterable) ||
           LoadFloat(line, "influenceRadius", &influenceRadius) ||
           LoadFloat(line, "collisionRadius", &collisionRadius);
}

void GamePropDescriptor::LoadDone() {
    PXPropExDescriptor::LoadDone();
    // After CreateGeometry the script field holds the script, not its name.
    pAnimHit = LookUpAnim(pAnimScript, animHitName);
    pAnimEnable = LookUpAnim(pAnimScript, animEnableName);
    pAnimDisable = LookUpAnim(pAnimScript, animDisableName);
    // Added after the lines are read, so a "searchMask" in the data cannot leave this bit out.
    searchMask |= PROP_CutScene;
}

// ------------------------------------------------------------------ life cycle

void GameProp::Init() {
    PXPropEx::Init();
    PropFlagsInit(&flags, PROPFLAG_ENABLED);
    // Resolve and the controlled-bit code test for ids above 0, so both -1 and 0 mean no
    // controller.
    controllerPropId = -1;
    localTime = 0.0f;
    chronoStart = 0.0f;
    // A factor of 1 leaves the time step unchanged.
    chronoFactor = 1.0f;
    pChronoEffect = nullptr;
    pIceCrystals = nullptr;
    punchSoundTime.Init();
    bPunchLatch = false;
    bMissionChangePending = false;
    pendingMissionId = -1;
    missionIds = {0, 0, 0, 0};
    controller.Clear();
}

bool GameProp::LoadLine(QEIniLine* line) {
    if (PXPropEx::LoadLine(line) || PropFlagsLoadLine(&flags, line) ||
        MissionData_LoadPropMissionID(line, &missionIds)) {
        return true;
    }
    if (line->IsField("ControllerPropID")) {
        line->AsInt(0, &controllerPropId);
        return true;
    }
    return false;
}

void GameProp::LoadDone() {
    PXPropEx::LoadDone();
    GamePropDescriptor* d = GetDescriptor();
    if (d->bBlockable && gb.pBlockManager) {
        // Both radii grow with the mean of the x and y scale; z is not used. A scale of (2, 4, 1)
        // gives s = 3, so an influence radius of 50 is entered as 150.
        const f32 s = (loadInfo.scale.x + loadInfo.scale.y) * 0.5f;
        // A full list leaves the prop out without notice.
        gb.pBlockManager->AddToList(this, d->influenceRadius * s, d->collisionRadius * s, d->bShatterable, nullptr);
    }
    if (pModel && pModel->GetNmbrOfClothObjects() > 0) {
        pModel->SetClothManualUpdate(true);
    }
    // The no-trivial-rejection flag asks for a model that is never culled;
    // this renderer clips every model alike, so the flag needs no more.
    ApplyMissionGating();
}

void GameProp::Resolve() {
    PXPropEx::Resolve();
    if (controllerPropId <= 0) {
        return;
    }
    if (QEProp* target = QESceneManager::PropResolver_Resolve(controllerPropId)) {
        // The message carries the request out and the answer back: the target fills in pStoredBy
        // while Message runs.
        RegisterMsg reg;
        reg.pProp = this;
        target->Message(&reg);
        // Keeps the prop that says it stored this one, not simply the target the id names. Deinit
        // casts this handle to ControllerProp and calls Unregister on it.
        controller.Set((QEProp*)reg.pStoredBy);
    }
}

void GameProp::Reset() {
    PXPropEx::Reset();
    localTime = 0.0f;
    // The distortion instance is released, not just forgotten, so the pool
    // gets it back.
    ActivateChronoParticle(false);
    DestroyIceCrystals();
    // Reset does not restore the flags themselves; it brings collision and animation back in line
    // with what they say now.
    collisionInfo.enabled = (flags & PROPFLAG_COLLIDE_ON) ? 1 : 0;
    GamePropDescriptor* d = GetDescriptor();
    PlayAnim((flags & PROPFLAG_FUNCTIONING) ? d->pAnimEnable : d->pAnimDisable);
    // A change held back for the end of a cutscene can be dropped, because ApplyMissionGating
    // below works from the current mission status anyway.
    bMissionChangePending = false;
    pendingMissionId = -1;
    chronoFactor = 1.0f;
    ApplyMissionGating();
    ResetAmbientSound();
}

void GameProp::Deinit() {
    if (GetDescriptor()->bBlockable && gb.pBlockManager) {
        gb.pBlockManager->RemoveFromList(this);
    }
    // Here the crystals shatter, whereas Reset removes them through the destroy service.
    ShatterIceCrystals();
    ActivateChronoParticle(false);
    // The controller must not update a prop that is gone; a controller
    // already taken down is no longer found.
    if (QEProp* c = controller.Get()) {
        static_cast<ControllerProp*>(c)->Unregister(this);
    }
    controller.Clear();
    if (gCharacterServices.ObjectivePointerRemove) {
        gCharacterServices.ObjectivePointerRemove(this);
    }
    PXPropEx::Deinit();
}

void GameProp::ApplyMissionGating() { MissionData_UpdatePropFromStatus(this, &missionIds); }

// A prop without a matrix reports a yaw of 0.
float GameProp::GetYaw() const { return pLocalToWorld ? pLocalToWorld->GetRotationPYR().y : 0.0f; }

// ------------------------------------------------------------------ update and draw

void GameProp::UpdateGroundColour() {
    // Needs both the type's flag and this prop's own bit. The bit is cleared below, so the lookup
    // runs once for each time it is set.
    if (!bColorToGround || !(GetDescriptor()->pxFlags & PXPROP_USE_GROUND_COLOR)) {
        return;
    }
    // Asks, through the prop's own Message, for a linked prop. If there is one, its collision is
    // off while SetColorToGround runs.
    LinkedPropQueryMsg query;
    Message(&query);
    CollisionMsg suspend;
    suspend.id = MSG_COLLISION_SUSPEND;
    // Preset to 1, so a linked prop that does not answer the suspend message is sent an enabled
    // state on restore.
    suspend.bFlag = 1;
    if (query.pAnswer) {
        query.pAnswer->Message(&suspend);
    }
    SetColorToGround();
    QESimpleMessage found;
    found.id = MSG_GROUND_COLOUR_FOUND;
    found.data = 0;
    Message(&found);
    bColorToGround = 0;
    if (query.pAnswer) {
        // The same message object is sent back with a new id, because its bFlag now holds the
        // collision state that the linked prop wrote into it on suspend.
        suspend.id = MSG_COLLISION_RESTORE;
        query.pAnswer->Message(&suspend);
    }
}

void GameProp::Update() {
    UpdateGroundColour();
    if (flags & PROPFLAG_UPDATING) {
        // Restored below on the one way out: nothing may keep the scaled step.
        const f32 savedDelta = gUpdateTimeDelta;
        // The step is a global, so scaling it slows whatever reads it during this update. With a
        // factor of 0.5, a step of 0.04 becomes 0.02 for the parent's Update, localTime and
        // PropUpdate.
        if (pChronoEffect) {
            gUpdateTimeDelta *= chronoFactor;
        }
        if (animScript && pLocalToWorld) {
            PXSound_Play3d(animScript, pLocalToWorld->Translation3(), 0, 0.0f, false);
        }
        PXPropEx::Update();
        localTime += gUpdateTimeDelta;
        PropUpdate();
        gUpdateTimeDelta = savedDelta;
        // Measured in game time and not in the scaled localTime, so the effect lasts
        // kChronoSeconds whatever its factor. The check sits in the updating branch, so a prop
        // that is not updating keeps its effect until it updates again or something else ends it.
        if (pChronoEffect && chronoStart + kChronoSeconds < gb.gameTime) {
            ActivateChronoParticle(false);
        }
    } else if (flags & PROPFLAG_VISIBLE) {
        // A visible prop that is not updating still needs its camera fade kept current.
        UpdateCameraAlpha();
    }
}

void GameProp::Draw() {
    if (!(flags & PROPFLAG_VISIBLE)) {
        return;
    }
    const bool bLit = pLocalToWorld != nullptr;
    // The lights are chosen from the prop's position, so a prop without a matrix is drawn without
    // a light bracket of its own.
    if (bLit) {
        GameLightManager::LightBegin(this, *pLocalToWorld->Translation3(), nullptr);
    }
    PXPropEx::Draw();
    if (bLit) {
        GameLightManager::LightEnd();
        // The props drawn after this one without a light bracket of their
        // own (plain framework props) take the level's lights again, not
        // the ones chosen here.
        GameLightManager::ResetLights();
    }
}

// ------------------------------------------------------------------ switching

void GameProp::Activate() {
    PropFlagsSet(&flags, PROPFLAG_ENABLED);
    // Enabling the prop does not override its collide flag: a prop with collision switched off
    // stays that way.
    if (flags & PROPFLAG_COLLIDE_ON) {
        collisionInfo.enabled = 1;
    }
    // A running effect gets a new start time; none is started here.
    if (pChronoEffect) {
        ActivateChronoParticle(true);
    }
    PlayAnim(GetDescriptor()->pAnimEnable);
    if (GetDescriptor()->bSndFunctionOnOff) {
        ActivateAmbientSound(true);
    }
    // Puts the controlled bit back, so that the chunk's update loop keeps leaving the prop to its
    // controller.
    if (controllerPropId > 0) {
        flags |= FLAG_CONTROLLED;
    }
}

void GameProp::Deactivate() {
    PropFlagsClear(&flags, PROPFLAG_ENABLED);
    collisionInfo.enabled = 0;
    ActivateChronoParticle(false);
    PlayAnim(GetDescriptor()->pAnimDisable);
    // Sound goes off whatever bSndFunctionOnOff says, while Activate starts it only when that is
    // set.
    ActivateAmbientSound(false);
}

void GameProp::PlayAnim(QEAnim* anim) {
    // A null animation leaves the one now playing untouched; a given one restarts from the
    // beginning even if it is already running.
    if (anim && animScript) {
        animScript->SetAnim(anim, 1.0f, 0.0f, QEAnimScript::RESTART);
    }
}

// ------------------------------------------------------------------ chrono

void GameProp::ActivateChronoParticle(bool bOn) {
    if (bOn) {
        // One effect at a time: a second hit keeps the running instance and only renews
        // chronoStart, which extends the slowdown.
        if (!pChronoEffect && gCharacterServices.AddChronoParticle) {
            pChronoEffect = gCharacterServices.AddChronoParticle(pModel, nullptr);
        }
        chronoStart = gb.gameTime;
        return;
    }
    if (pChronoEffect && gCharacterServices.RemoveChronoParticle) {
        gCharacterServices.RemoveChronoParticle(pChronoEffect);
    }
    // pChronoEffect doubles as the sign that time is slowed, so clearing it also ends the scaling
    // in Update.
    pChronoEffect = nullptr;
}

void GameProp::HandleBoomerang(QEMessage* message) {
    BoomerangMessage* m = static_cast<BoomerangMessage*>(message);
    // Filled in before the test below, so the sender gets a hit sound even from a prop that is not
    // updating.
    m->hitSound = GetDescriptor()->rangHitSound;
    if (!(flags & PROPFLAG_UPDATING) || !m->pBoomerang) {
        return;
    }
    if (gCharacterServices.BoomerangHasAbility &&
        gCharacterServices.BoomerangHasAbility(m->pBoomerang, BOOMERANG_ABILITY_CHRONO)) {
        ChronoEffectMessage chrono;
        chrono.pProp = this;
        chrono.pBoomerang = m->pBoomerang;
        // Sent through Message rather than calling HandleChrono, so the parent class sees it like
        // one from outside. HandleChrono still refuses it unless the type is bChronorangable.
        Message(&chrono);
    }
    PlayAnim(GetDescriptor()->pAnimHit);
}

void GameProp::HandleChrono(QEMessage* message) {
    if (!GetDescriptor()->bChronorangable) {
        return;
    }
    ChronoEffectMessage* m = static_cast<ChronoEffectMessage*>(message);
    ActivateChronoParticle(true);
    // The default holds for senders without a chrono boomerang; the boomerang's own multiplier
    // replaces it only if the ability and both services are there.
    chronoFactor = kChronoDefaultFactor;
    if (m->pBoomerang && gCharacterServices.BoomerangHasAbility &&
        gCharacterServices.BoomerangHasAbility(m->pBoomerang, BOOMERANG_ABILITY_CHRONO) &&
        gCharacterServices.BoomerangChronoMultiplier) {
        chronoFactor = gCharacterServices.BoomerangChronoMultiplier(m->pBoomerang);
    }
}

// ------------------------------------------------------------------ ice

void GameProp::HandleSpawnIce(QEMessage* message) {
    // One message serves two cases. The prop that was hit gets a crystal at the hit point, and
    // with bRing set, other props that receive the message get one at their model's centre, facing
    // the hit point.
    SpawnIceMessage* m = static_cast<SpawnIceMessage*>(message);
    QEProp* hitProp = m->pResult ? m->pResult->GetProp() : nullptr;
    const s32 material = GetDescriptor()->materialID;
    // A filled pSpawned means the message has already produced its direct-hit crystal, so no
    // second one is made. The new crystal goes back to the sender in the same field.
    if (!m->pSpawned && hitProp == this && gCharacterServices.SpawnIceCrystal) {
        m->pSpawned = gCharacterServices.SpawnIceCrystal(gb.pIceCrystalDesc, m->pResult->pos, m->pResult->normal, this,
                                                         kIceLife);
        AddIceCrystal(m->pSpawned);
    }
    if (m->bRing) {
        // The prop that was hit has had its turn above and must not get a ring crystal as well.
        if (hitProp == this) {
            return;
        }
        if (!(material & GamePropDescriptor::MATERIAL_NO_AREA_ICE) && pModel && m->pResult &&
            gCharacterServices.SpawnIceCrystal) {
            const QEVector3 centre = pModel->GetWorldCentre();
            QEVector3 dir = m->pResult->pos - centre;
            const f32 len = dir.Magnitude();
            // Normalises the direction. A hit point offset by (3, 0, 4) has length 5 and gives
            // (0.6, 0, 0.8); one exactly at the centre would divide by zero and gets straight up
            // instead.
            dir = len > 0.0f ? dir * (1.0f / len) : QEVector(0.0f, 1.0f, 0.0f);
            AddIceCrystal(gCharacterServices.SpawnIceCrystal(gb.pIceCrystalDesc, centre, dir, this, kIceLife));
        }
    }
    // On these materials ice does not stay: the first crystal in the list is shattered right after
    // spawning.
    if (pIceCrystals &&
        (material & (GamePropDescriptor::MATERIAL_NO_AREA_ICE | GamePropDescriptor::MATERIAL_SHATTER_AT_ONCE))) {
        IceCrystalList_Shatter(pIceCrystals);
    }
}

void GameProp::AddIceCrystal(QEProp* crystal) {
    // A crystal without a list link cannot be chained, so it is not added.
    if (!IceCrystalList_Link(crystal)) {
        return;
    }
    const QEVector3 at = crystal->GetPos();
    // Each link is taken before the shatter: the crystal unlinks itself.
    for (QEProp* c = pIceCrystals; c;) {
        QEProp** next = IceCrystalList_Link(c);
        QEProp* after = next ? *next : nullptr;
        // Compares squared distances, so 10000 means 100 units. An older crystal offset by 60 and
        // 70 gives 3600 + 4900 = 8500 and shatters; one offset by 80 and 70 gives 11300 and stays.
        if (c != crystal && (c->GetPos() - at).Dot() < 10000.0f) {
            IceCrystalList_Shatter(c);
        }
        c = after;
    }
    // Added only after the loop, so the new crystal thins out its older neighbours and not itself.
    IceCrystalList_Push(&pIceCrystals, crystal);
}

void GameProp::RemoveIceCrystal(QEProp* crystal) { IceCrystalList_Remove(&pIceCrystals, crystal); }

int GameProp::IceCrystalCount() const { return IceCrystalList_Count(pIceCrystals); }

void GameProp::ShatterIceCrystals() { IceCrystalList_ShatterAll(&pIceCrystals); }

void GameProp::DestroyIceCrystals() {
    // The list head is passed each time, relying on a destroyed crystal to unlink itself. The
    // count taken at the start bounds the loop even if one does not.
    for (int n = IceCrystalCount(); n > 0 && pIceCrystals && gCharacterServices.DestroyIceCrystal; n--) {
        gCharacterServices.DestroyIceCrystal(pIceCrystals);
    }
    pIceCrystals = nullptr;
}

// ------------------------------------------------------------------ mech punch

void GameProp::HandleRadizuPunchMessage(QEMessage* message) {
    const int sound = GetDescriptor()->sndHitByRadizu;
    // Both PXSOUND_NO_SOUND and 0 mean silence here, and a message with a non-zero word is passed
    // over without touching the latch.
    if (sound == PXSOUND_NO_SOUND || sound == 0 || static_cast<RadizuPunchMsg*>(message)->word != 0) {
        return;
    }
    // The latch stops rapid punches from stacking the sound. A punch at time 10 plays and sets the
    // end to 10 plus kPunchHoldBack; punches before that end are silent and do not extend it.
    if (!bPunchLatch) {
        punchSoundTime.endTime = gb.gameTime + kPunchHoldBack;
        bPunchLatch = true;
        if (pLocalToWorld) {
            PXSound_Play3d(sound, pLocalToWorld->Translation3());
        }
        return;
    }
    // Kept as the game has it: the first punch after the window only
    // re-arms the latch and is silent; the next one plays.
    if (gb.gameTime >= punchSoundTime.endTime) {
        bPunchLatch = false;
    }
}

// ------------------------------------------------------------------ ambient sounds

namespace {

// Each ambient-sound property of the prop's type, with the prop current.
template <class F> void ForEachAmbientSound(GameProp* prop, F f) {
    // The properties hang on the descriptor, which props of the same type share. The helper makes
    // this prop the one they act on for as long as it is in scope, so f must not keep the pointer
    // for later use.
    PropertyContextHelper context(prop);
    for (PXProperty* p = prop->GetDescriptor()->propertySet.first; p; p = p->next) {
        if (PXAmbientSoundProperty* sound = property_cast<PXAmbientSoundProperty*>(p)) {
            f(sound);
        }
    }
}

} // namespace

void GameProp::ActivateAmbientSound(bool bOn) {
    ForEachAmbientSound(this, [bOn](PXAmbientSoundProperty* s) { s->Command(bOn ? 1 : 2); });
}

void GameProp::ResetAmbientSound() {
    ForEachAmbientSound(this, [](PXAmbientSoundProperty* s) { s->ResetSoundFader(); });
}

void GameProp::SetAmbientSoundPitch(float pitch) {
    ForEachAmbientSound(this, [pitch](PXAmbientSoundProperty* s) { s->SetSoundFaderPitch(pitch); });
}

void GameProp::MessageAmbientSound(QEMessage* message) {
    ForEachAmbientSound(this, [message](PXAmbientSoundProperty* s) { s->MessageSoundFader(message); });
}

// ------------------------------------------------------------------ messages

void GameProp::HandleMissionChanged(QEMessage* message) {
    MissionChangedMessage* m = reinterpret_cast<MissionChangedMessage*>(message);
    // A change that comes with a cutscene is only noted, and MSG_CUTSCENE_STOP applies it.
    // Otherwise gating runs at once, if the mission is one of this prop's.
    if (m->bCutsceneStarted) {
        // A second change during the same cutscene replaces the first.
        pendingMissionId = m->missionId;
        bMissionChangePending = true;
    } else if (MissionData_IsPropMission(m->missionId, missionIds)) {
        ApplyMissionGating();
    }
}

// The fixed ids below the message map's.
bool GameProp::MessageGameIds(QEMessage* message) {
    // True means the id was dealt with here, and Message then skips MessageNamedIds.
    switch (message->id) {
    case QEPROP_MSG_UPDATE_OFF:
        MessageAmbientSound(message);
        ActivateAmbientSound(false);
        // Losing its updates alone does not cost the prop its objective pointer; it must also
        // count as disabled in the working chunk.
        if (!EnabledInWorkingChunk(this) && gCharacterServices.ObjectivePointerRemove) {
            gCharacterServices.ObjectivePointerRemove(this);
        }
        return true;
    case QEPROP_MSG_UPDATE_ON:
        ResetAmbientSound();
        if (controllerPropId > 0) {
            flags |= FLAG_CONTROLLED;
        }
        return true;
    case MSG_RADIZU_PUNCH:
        HandleRadizuPunchMessage(message);
        return true;
    case MSG_HIT_HERO_SND: {
        const int sound = GetDescriptor()->sndHitHero;
        // The sender gets 0 for no sound and does not have to know PXSOUND_NO_SOUND.
        static_cast<HitHeroSndMsg*>(message)->sound = sound == PXSOUND_NO_SOUND ? 0 : sound;
        return true;
    }
    case MSG_CUTSCENE_STOP:
        // The mission is checked only now, since the change was stored without looking at whose it
        // was. The pending state is cleared either way.
        if (bMissionChangePending && MissionData_IsPropMission(pendingMissionId, missionIds)) {
            ApplyMissionGating();
        }
        bMissionChangePending = false;
        pendingMissionId = -1;
        return true;
    case MSG_CHUNK_DISABLED:
        ActivateAmbientSound(false);
        return true;
    case MSG_BOOMERANG:
        HandleBoomerang(message);
        return true;
    case MSG_CHRONO_EFFECT:
        HandleChrono(message);
        return true;
    case MSG_SPAWN_ICE:
        HandleSpawnIce(message);
        return true;
    case MSG_REMOVE_ICE:
        RemoveIceCrystal(static_cast<RemoveIceMessage*>(message)->pCrystal);
        return true;
    case MSG_SET_LTW:
        if (pLocalToWorld) {
            *pLocalToWorld = static_cast<SetLTWMessage*>(message)->matrix;
            if (pModel) {
                // The matrix was overwritten directly, so the model has to be told that it
                // changed.
                pModel->SetLocalToWorldDirty();
            }
        }
        return true;
    case MSG_COLLISION_SUSPEND:
        // The old state travels in the sender's message and is not kept in the prop. A prop whose
        // collision was already off thus returns to off, provided the restore carries the same
        // bFlag.
        static_cast<CollisionMsg*>(message)->bFlag = collisionInfo.enabled;
        collisionInfo.enabled = 0;
        return true;
    case MSG_COLLISION_RESTORE:
        collisionInfo.enabled = static_cast<CollisionMsg*>(message)->bFlag;
        return true;
    case MSG_MISSION_CHANGED:
        HandleMissionChanged(message);
        return true;
    case MSG_MISSION_RESET:
        // A during id of 0 means no mission; without the first test, a reset for id 0 would reset
        // props that belong to none.
        if (missionIds.during != 0 && missionIds.during == static_cast<MissionResetMessage*>(message)->missionId) {
            Reset();
        }
        return true;
    case MSG_GET_POS:
        if (pLocalToWorld) {
            // Hands out a pointer into the matrix, not a copy, so it follows the prop as it moves
            // and must not outlive the matrix.
            static_cast<GetPosMsg*>(message)->pPos = pLocalToWorld->Translation3();
        }
        return true;
    case MSG_GENERIC_QUERY:
        static_cast<GenericQuery*>(message)->bAnswer = EnabledInWorkingChunk(this);
        return true;
    default:
        return false;
    }
}

// The named messages of the message map.
bool GameProp::MessageNamedIds(QEMessage* message) {
    GamePropDescriptor* d = GetDescriptor();
    switch (message->id) {
    case PROPFLAG_MSG_COLLIDE_OFF:
    case PROPFLAG_MSG_COLLIDE_ON:
        // One line serves both messages, because PropFlagsMessage has already put the new state
        // into the flags.
        collisionInfo.enabled = (flags & PROPFLAG_COLLIDE_ON) ? 1 : 0;
        return true;
    case PROPFLAG_MSG_FUNCTION_OFF:
    case PROPFLAG_MSG_FUNCTION_ON: {
        const bool bOn = message->id == PROPFLAG_MSG_FUNCTION_ON;
        // Functioning is separate from being enabled: animation and sound follow it, while
        // collision is left alone.
        PlayAnim(bOn ? d->pAnimEnable : d->pAnimDisable);
        if (d->bSndFunctionOnOff) {
            ActivateAmbientSound(bOn);
        }
        return true;
    }
    case MSG_SHATTER:
        ShatterIceCrystals();
        return true;
    case PROPFLAG_MSG_ENABLE:
        Activate();
        return true;
    case PROPFLAG_MSG_DISABLE:
        Deactivate();
        return true;
    case MSG_RESET:
        Reset();
        return true;
    case MSG_GAIN_OBJECTIVE_POINTER:
        if (gCharacterServices.ObjectivePointerAdd) {
            gCharacterServices.ObjectivePointerAdd(this);
        }
        return true;
    case MSG_LOSE_OBJECTIVE_POINTER:
        if (gCharacterServices.ObjectivePointerRemove) {
            gCharacterServices.ObjectivePointerRemove(this);
        }
        return true;
    case MSG_RESET_EACH_INSTANCE:
        Tools_ResetEachInstance(pDescriptor);
        return true;
    default:
        return false;
    }
}

void GameProp::Message(QEMessage* message) {
    // The handlers further down read the id without a check of their own, so null has to stop
    // here.
    if (!message) {
        return;
    }
    PropFlagsMessage(&flags, message);
    PXPropEx::Message(message);
    // The parent has had the message by now, so an id that neither handler knows needs nothing
    // more.
    if (!MessageGameIds(message)) {
        MessageNamedIds(message);
    }
}
