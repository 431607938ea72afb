// The collectable's type keys, life, states and collect protocol.
#include "game/props/pickups/Collectable.h"

#include <cmath>
#include <cstring>

#include "engine/collision/QECollision.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/sound/PXSound.h"
#include "framework/PXWaterVolume.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/PlatformObject.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

const float kTwoPi = 6.28318531f;
const float kPi = 3.14159265f;
const int kSpawnCollisionMask = 0x200;

// Message uses these as case labels beside ids from the headers, so a number equal to one of those
// would not compile.
enum {
    MSG_HERO_DIED = 83,
    MSG_PLATFORM_MOVE_ID = 126,
    MSG_PLATFORM_ATTACH_ID = 127,
    MSG_PLATFORM_DETACH_ID = 128,
    MSG_LEVEL_ENTERED = 133,
    MSG_MISSION_CHANGED_ID = 189,
    MSG_MISSION_RESET_ID = 190,
    MSG_GET_POS_ID = 205,
    MSG_GENERIC_QUERY_ID = 241,
    MSG_AUTO_COLLECT = 269,
    MSG_BE_COLLECTED = 270,
};

struct FlagWord {
    const char* word;
    u32 bit;
};

// Maps the words of a "collectableFlags" line to bits. Case does not matter, and a new flag cannot
// be set from data until it has a row here.
const FlagWord kFlagWords[] = {
    {"bob", CF_BOB},
    {"rotate", CF_ROTATE},
    {"frontFacing", CF_FRONT_FACING},
    {"classModel", CF_CLASS_MODEL},
    {"locator", CF_LOCATOR},
    {"blitterLOD", CF_BLITTER_LOD},
    {"pitch", CF_PITCH},
    {"musicDuck", CF_MUSIC_DUCK},
    {"transparent", CF_TRANSPARENT},
    {"lookTarget", CF_LOOK_TARGET},
    {"collectImmediately", CF_COLLECT_IMMEDIATELY},
    {"autosave", CF_AUTOSAVE},
    {"respawning", CF_RESPAWNING},
    {"reset", CF_RESET},
    {"DontCheckCollisionOnSpawn", CF_NO_SPAWN_COLLISION},
};

// Compares without regard to ASCII case. The last line makes both words end together: "bob"
// against "bobs" stops at the end of the first and fails because 's' is not the terminator.
bool SameWord(const char* a, const char* b) {
    for (; *a && *b; a++, b++) {
        char x = *a, y = *b;
        x = (x >= 'A' && x <= 'Z') ? (char)(x + 32) : x;
        y = (y >= 'A' && y <= 'Z') ? (char)(y + 32) : y;
        if (x != y) {
            return false;
        }
    }
    return *a == *b;
}

// A name word of at most size - 1 characters; anything else leaves "".
void CopyName(const QEIniLine* line, char* out, int size) {
    const char* s = line->GetString(0);
    out[0] = '\0';
    if (s && (int)strlen(s) < size) {
        strcpy(out, s);
    }
}

// Claims the line as soon as the key matches. A sound that cannot be loaded becomes
// PXSOUND_NO_SOUND instead of leaving the default in place.
bool LoadSoundKey(QEIniLine* line, const char* key, int* out) {
    if (!line->IsField(key)) {
        return false;
    }
    if (!PXSound_LoadLine(line, key, out)) {
        *out = PXSOUND_NO_SOUND;
    }
    return true;
}

// Null for id 0 and while there is no game data, so users of the result must test it.
Item* FindItem(int id) {
    if (id == 0) {
        return nullptr;
    }
    GameData* data = GetGameData();
    return data ? data->GetMissionData()->FindItem(id) : nullptr;
}

// Null for a record outside the table, which includes the default of -1 for types that keep no
// record.
CollectableData* RecordOf(int record) {
    GameData* data = GetGameData();
    return (data && record >= 0 && record < GameData::COLLECT_KINDS) ? data->GetCollectableData(record) : nullptr;
}

// An index outside the record reads as not collected; the default itemIndex of -1 therefore never
// counts as taken.
bool RecordBitSet(int record, int index) {
    CollectableData* r = RecordOf(record);
    return r && index >= 0 && index < r->total && r->GetCollected(index);
}

// A parabola that is 0 at both ends and 1 in the middle: t = 0.25 gives 1 - 4 * 0.0625 = 0.75.
float Arc(float t) { return 1.0f - 4.0f * (t - 0.5f) * (t - 0.5f); }

QEProp* HeroProp() { return gb.pHeroInterface ? gb.pHeroInterface->GetProp() : nullptr; }

float HeroCollectHeight() { return gb.pHeroInterface ? gb.pHeroInterface->GetCollectHeight() : 0.0f; }

} // namespace

// Without a scene manager there are no chunks to ask, so the prop's own switch decides.
bool Collectable_EnabledInWorkingChunk(QEProp* prop) {
    QESceneManager* scene = QESceneManager::GetInstance();
    return scene ? scene->IsEnabled(prop, QESceneManager::WorkingChunkIndex()) : !prop->IsDisabled();
}

// ------------------------------------------------------------------ descriptor

CollectableDescriptor* CollectableDescriptor::pFirstType = nullptr;

// Compares addresses without reading through d, so any descriptor, or null, may be passed to find
// out whether a cast to this class is right.
bool CollectableDescriptor::IsCollectableType(const QEPropDescriptor* d) {
    for (const CollectableDescriptor* t = pFirstType; t; t = t->pNextType) {
        if (t == d) {
            return true;
        }
    }
    return false;
}

void CollectableDescriptor::LeaveTypeList() {
    // Walks the links themselves rather than the entries, so removing the head needs no special
    // case, and a type that is not on the list changes nothing.
    for (CollectableDescriptor** at = &pFirstType; *at; at = &(*at)->pNextType) {
        if (*at == this) {
            *at = pNextType;
            break;
        }
    }
    pNextType = nullptr;
}

void CollectableDescriptor::Init() {
    QEPropDescriptor::Init();
    LeaveTypeList(); // a type made again joins once
    pNextType = pFirstType;
    pFirstType = this;
    // Starting values for types whose data leaves the keys out. A zero means no limit for timeout
    // and magRange, and a collectableRecord of -1 means that collecting is not recorded.
    searchMask = PROP_Prop | PROP_CollectRequestMsg;
    sndCollect = 121;
    bClaim = false;
    bChangeModelColor = true;
    bShadow = true;
    bMagnetic = false;
    bUseParticleSystem = false;
    rotateSpeed = kPi / 4.0f;
    pitchAngle = kPi / 4.0f;
    bobHeight = 6.0f;
    bobSpeed = 2.5f;
    respawnTime = 0.0f;
    timeout = 0.0f;
    particleColour = QEVector4{0.0f, 1.0f, 0.0f, 1.0f};
    collectableRecord = -1;
    collectableFlags = 0;
    collectSoundHoldBack = 0.0f;
    magRange = 0.0f;
    beeper.Init();
    boomerangLevel = 0;
    mapItemId = 0;
    collectItemId = 0;
    pMapItem = nullptr;
    pCollectItem = nullptr;
    pMapDotData = nullptr;
    locatorMaterialName[0] = '\0';
    pLocatorMaterial = nullptr;
    locatorColour = QEVector4{1.0f, 1.0f, 1.0f, 1.0f};
    locatorRangFlags = 0;
    locatorHeight = 5000.0f;
    glowMaterialName[0] = '\0';
    pGlowMaterial = nullptr;
    bInMapDotBlock = false;
}

// Reads a block that "mapDotData" opens. Its inner keys count only while the block is open;
// LoadLine closes it at the first line this method does not take, so a later "colour" line cannot
// end up in the map dot by accident.
bool CollectableDescriptor::LoadMapDotLine(QEIniLine* line) {
    if (line->IsField("mapDotData")) {
        // A block seen again fills the same record.
        if (!pMapDotData) {
            pMapDotData = new MapDotData;
            pMapDotData->colour = QEVector4{1.0f, 1.0f, 1.0f, 1.0f};
            pMapDotData->material[0] = '\0';
            // Without UV keys the dot covers the full range from 0 to 1 in both directions.
            pMapDotData->upperUV[0] = pMapDotData->upperUV[1] = 0.0f;
            pMapDotData->lowerUV[0] = pMapDotData->lowerUV[1] = 1.0f;
        }
        bInMapDotBlock = true;
        return true;
    }
    if (!bInMapDotBlock || !pMapDotData) {
        return false;
    }
    if (line->LoadVector4("colour", &pMapDotData->colour)) {
        return true;
    }
    if (line->IsField("material")) {
        CopyName(line, pMapDotData->material, (int)sizeof pMapDotData->material);
        return true;
    }
    if (line->IsField("upperUV")) {
        line->AsFloat(0, &pMapDotData->upperUV[0]);
        line->AsFloat(1, &pMapDotData->upperUV[1]);
        return true;
    }
    if (line->IsField("lowerUV")) {
        line->AsFloat(0, &pMapDotData->lowerUV[0]);
        line->AsFloat(1, &pMapDotData->lowerUV[1]);
        return true;
    }
    return false;
}

bool CollectableDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    if (LoadMapDotLine(line)) {
        return true;
    }
    // Reached once a line is not part of the map dot, which ends the block.
    bInMapDotBlock = false;
    if (beeper.LoadLine(line)) {
        return true;
    }
    // The loader wants an int while the field is unsigned, so the value goes through a copy and is
    // written back on a match. locatorRangFlags does the same below.
    int mask = (int)searchMask;
    if (PropTypes_LoadLine(line, "searchMask", &mask)) {
        searchMask = (u32)mask;
        return true;
    }
    if (line->IsField("collectableFlags")) {
        // Words that match no flag are ignored.
        for (int i = 0; line->GetString(i); i++) {
            for (const FlagWord& f : kFlagWords) {
                if (SameWord(line->GetString(i), f.word)) {
                    collectableFlags |= f.bit;
                }
            }
        }
        return true;
    }
    if (line->IsField("locatorMaterial")) {
        CopyName(line, locatorMaterialName, NAME_LENGTH);
        return true;
    }
    if (line->IsField("GlowMaterial")) {
        CopyName(line, glowMaterialName, NAME_LENGTH);
        return true;
    }
    int rangFlags = (int)locatorRangFlags;
    if (line->LoadInt("locatorRangFlags", &rangFlags)) {
        locatorRangFlags = (u32)rangFlags;
        return true;
    }
    return MissionData_LoadID(line, "mapItemID", &mapItemId) ||
           MissionData_LoadID(line, "collectItemID", &collectItemId) || line->LoadFloat("respawnTime", &respawnTime) || line->LoadBool("bChangeModelColor", &bChangeModelColor) ||
           line->LoadBool("bMagnetic", &bMagnetic) || line->LoadBool("bShadow", &bShadow) ||
           line->LoadBool("bClaim", &bClaim) ||
           line->LoadFloat("timeout", &timeout) || line->LoadFloat("magRange", &magRange) ||
           LoadSoundKey(line, "sndCollect", &sndCollect) || line->LoadInt("boomerangLevel", &boomerangLevel) ||
           line->LoadBool("bUseParticleSystem", &bUseParticleSystem) ||
           line->LoadVector4("ParticleColour", &particleColour) ||
           line->LoadVector4("locatorColour", &locatorColour) || line->LoadFloat("locatorHeight", &locatorHeight);
}

void CollectableDescriptor::LoadDone() {
    QEPropDescriptor::LoadDone();
    if (magRange > 0.0f) {
        // Squared once here so that a request can compare it with a squared distance: a range of
        // 300 is kept as 90000. Running this step twice on the same value would square it again.
        magRange *= magRange;
    }
    if (pModel) {
        pModel->SetRenderTypeOverride(3);
        pModel->SetColour(1.0f, 1.0f, 1.0f, 0.0f);
    }
    pMapItem = FindItem(mapItemId);
    pCollectItem = FindItem(collectItemId);
    if (HasFlag(CF_LOCATOR)) {
        // A locator needs both a material name and rang flags. With either missing the flag itself
        // is dropped, so HasFlag then answers no.
        if (!locatorMaterialName[0] || !locatorRangFlags) {
            collectableFlags &= ~(u32)CF_LOCATOR;
        } else if (gQEPropGeometry.pCreateMaterial) {
            pLocatorMaterial = gQEPropGeometry.pCreateMaterial(locatorMaterialName);
        }
    }
    if (glowMaterialName[0] && gQEPropGeometry.pCreateMaterial) {
        pGlowMaterial = gQEPropGeometry.pCreateMaterial(glowMaterialName);
    }
}

void CollectableDescriptor::Deinit() {
    if (gQEPropGeometry.pDestroyMaterial) {
        if (pLocatorMaterial) {
            gQEPropGeometry.pDestroyMaterial(pLocatorMaterial);
        }
        if (pGlowMaterial) {
            gQEPropGeometry.pDestroyMaterial(pGlowMaterial);
        }
    }
    // Nulled even when no destroy service is installed, so a later Init or Deinit does not meet
    // old materials.
    pLocatorMaterial = pGlowMaterial = nullptr;
    delete pMapDotData;
    pMapDotData = nullptr;
    // The list holds bare pointers, so a type has to leave it before its memory goes.
    LeaveTypeList();
    QEPropDescriptor::Deinit();
}

void CollectableDescriptor::Update() {
    QEPropDescriptor::Update();
    beeper.Update();
}

float CollectableDescriptor::BoundingRadius() const {
    return pBoundingVolume ? pBoundingVolume->min.w : 0.0f;
}

// ------------------------------------------------------------------ life

void Collectable::Init() {
    QEProp::Init();
    position = rotation = startPoint = shadowNormal = target = QEVector3{0.0f, 0.0f, 0.0f, 0.0f};
    ownMatrix.SetIdentity();
    scale = fade = fieldStrength = shadowHeight = 1.0f;
    presentDirection = 0.0f;
    // A random start keeps items placed side by side from bobbing in step.
    bobPhase = QERand_Float(0.0f, kTwoPi);
    bobOffset = stateTimer = progress = lifetime = sparkleTimer = collectHeight = 0.0f;
    state = COLLECTABLE_IDLE;
    itemIndex = -1;
    pSparkleSystem = pCollector = pPlatform = pOwner = nullptr;
    // CIF_SPAWNABLE is off at first, so Spawn refuses the item until SetSpawnable(true).
    collectFlags = CIF_COLLECTABLE;
    PropFlagsInit(&flags, PROPFLAG_ENABLED);
    missionIds = {0, 0, 0, 0};
    pMapDot = nullptr;
    onCollected.Clear();
    platformId = 0;
    drawAlpha = 1.0f;
}

bool Collectable::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line) || PropFlagsLoadLine(&flags, line) ||
        MissionData_LoadPropMissionID(line, &missionIds)) {
        return true;
    }
    // The "type" key fills itemIndex, the item's place in the collected record of its type.
    return line->LoadInt("type", &itemIndex) || line->LoadInt("platformID", &platformId) ||
           onCollected.LoadLine(line, "onCollected");
}

void Collectable::CreateGeometry() {
    QEProp::CreateGeometry();
    CollectableDescriptor* d = GetDescriptor();
    // An item gets its own model unless its type draws one shared class model. The prop's matrix
    // is then the model's, and LoadDone supplies ownMatrix when there is none.
    if (!d->HasFlag(CF_CLASS_MODEL) && d->pModel && gQEPropGeometry.pCreateModel) {
        pModel = gQEPropGeometry.pCreateModel(d->pModel->GetName(), nullptr);
        if (pModel) {
            pLocalToWorld = pModel->GetLocalToWorld();
            pLocalToWorld->SetTranslation(position);
        }
    }
    ClearData();
}

void Collectable::LoadDone() {
    position = loadInfo.pos;
    position.w = 1.0f;
    rotation = loadInfo.rot;
    scale = loadInfo.scale.x;
    QEProp::LoadDone();
    ClearData();
    CollectableDescriptor* d = GetDescriptor();
    if (d->HasFlag(CF_CLASS_MODEL) || !pLocalToWorld) {
        ownMatrix.SetIdentity();
        ownMatrix.SetTranslation(position);
        pLocalToWorld = &ownMatrix;
    }
    if (d->bUseParticleSystem && QESceneManager::GetInstance()) {
        // The sparkle system is written into pSparkleSystem later, so Deinit has to cancel the
        // request or the write would land in a dead prop.
        QESceneManager::GetInstance()->CreatePropDeferred("SpecialPickupPS", &pSparkleSystem);
    }
    if (d->bShadow) {
        CalcShadowPos();
    }
    if (d->pMapDotData && gHudServices.MapDotSetProp) {
        pMapDot = UIObject_CreateMapDot(d->pMapDotData, this);
    }
}

void Collectable::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CancelPropDeferred(&pSparkleSystem);
    }
    // Tells the owner while the item is still whole, so it can let go of its pointer.
    SendOwner(MSG_COLLECTABLE_GONE);
    // A disabled item does not attach in Resolve, so it sends no detach here either.
    if (pPlatform && !IsDisabled()) {
        PlatformAttachDetachMsg detach;
        detach.Init(MSG_PLATFORM_DETACH_ID, this, nullptr, false);
        pPlatform->Message(&detach);
    }
    pPlatform = nullptr;
    if (pMapDot) {
        // The map lets go of the dot before the dot is destroyed.
        if (gHudServices.MapRemoveDot) {
            gHudServices.MapRemoveDot(pMapDot);
        }
        UIObject_DestroyMapDot(pMapDot);
        pMapDot = nullptr;
    }
    // The class model is the type's: it is not this prop's to destroy.
    if (GetDescriptor()->HasFlag(CF_CLASS_MODEL)) {
        pModel = nullptr;
    }
    QEProp::Deinit();
}

void Collectable::Resolve() {
    QEProp::Resolve();
    CollectableDescriptor* d = GetDescriptor();
    if (RecordBitSet(d->collectableRecord, itemIndex)) {
        // Set before SetState, which would otherwise send onCollected again for an item taken in
        // an earlier session. A type with CF_TRANSPARENT keeps its state and only carries the
        // mark.
        collectFlags |= CIF_ALREADY_COLLECTED;
        if (!d->HasFlag(CF_TRANSPARENT)) {
            SetState(COLLECTABLE_COLLECTED);
        }
    }
    pPlatform = nullptr;
    // Comes after the record check, because an already collected item may have been switched off
    // there and must not ride the platform.
    if (platformId > 0 && !IsDisabled()) {
        if (QEProp* platform = QESceneManager::PropResolver_Resolve(platformId)) {
            PlatformAttachDetachMsg attach;
            attach.Init(MSG_PLATFORM_ATTACH_ID, this, nullptr, false);
            platform->Message(&attach);
            pPlatform = platform;
        }
    }
    ResolvePresentation();
}

// Puts the size, fade and drop marks back to normal. State and position are not touched, so
// callers change those themselves.
void Collectable::ClearData() {
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
    scale = 1.0f;
    fade = 1.0f;
    collectFlags &= ~(u32)(CIF_FAR_DROP | CIF_RANG_MAGNETISABLE);
    sparkleTimer = 0.0f;
}

void Collectable::ApplyGating() {
    MissionData_UpdatePropFromStatus(this, &missionIds);
}

void Collectable::Reset() {
    QEProp::Reset();
    ClearData();
    // Types without CF_RESET stay collected through a reset. Gating runs last because
    // SetState(COLLECTABLE_IDLE) switches the item on and the mission may want it off.
    if (GetDescriptor()->HasFlag(CF_RESET)) {
        ResetToUncollectedState();
    }
    ApplyGating();
}

void Collectable::ResetToUncollectedState() {
    // Clears the item's own mark and leaves the record alone. Collecting it again therefore sends
    // onCollected again, but CollectingStateInit finds the record bit set and does not count it
    // twice.
    collectFlags &= ~(u32)CIF_ALREADY_COLLECTED;
    SetState(COLLECTABLE_IDLE);
    PropFlagsSet(&flags, PROPFLAG_VISIBLE);
}

void Collectable::SetSpawnable(bool b) {
    if (b) {
        collectFlags |= CIF_SPAWNABLE;
    } else {
        collectFlags &= ~(u32)CIF_SPAWNABLE;
    }
}

void Collectable::PlaceMatrix() {
    // Writes just the translation, since position is the value the states work on and the matrix
    // is its copy.
    if (!pLocalToWorld) {
        return;
    }
    QEVector3 p = position;
    p.w = 1.0f;
    *pLocalToWorld->Translation3() = p;
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
}

void Collectable::SendOwner(int id) {
    if (!pOwner) {
        return;
    }
    CollectableOwnerMsg m;
    m.id = id;
    m.pItem = this;
    // For the gone message pOwner is cleared before the owner hears it, so the message goes out
    // once even if the owner answers by calling back into this item.
    QEProp* owner = pOwner;
    if (id == MSG_COLLECTABLE_GONE) {
        pOwner = nullptr;
    }
    owner->Message(&m);
}

void Collectable::SetOn() {
    PropFlagsSet(&flags, PROPFLAG_ENABLED);
    Enable();
}

// Does the entry work of the new state and stores it last. Anything called from here still sees
// the old state, and a state set from inside such a call is overwritten at the end.
void Collectable::SetState(CollectableState s) {
    CollectableDescriptor* d = GetDescriptor();
    switch (s) {
    case COLLECTABLE_GONE:
    case COLLECTABLE_DISABLED:
    case COLLECTABLE_COLLECTED:
        if (s == COLLECTABLE_COLLECTED && !HasFlag(CIF_ALREADY_COLLECTED)) {
            onCollected.Send(this);
        }
        if (!d->HasFlag(CF_RESPAWNING)) {
            PropFlagsClear(&flags, PROPFLAG_ENABLED);
            Disable();
        } else {
            // A respawning item stays enabled, and the timer holds a point in game time instead of
            // a countdown. A respawnTime of 10 brings it back 10 to 15 after now.
            stateTimer = gb.gameTime + d->respawnTime * QERand_Float(1.0f, 1.5f);
        }
        // Gone, disabled and collected look the same to an owner: the item is no longer there.
        SendOwner(MSG_COLLECTABLE_GONE);
        break;
    case COLLECTABLE_SPAWNING:
        SetOn();
        progress = 0.0f;
        // A landing leaves the timer below zero; a fresh arc starts from
        // zero so that it runs its whole second.
        stateTimer = 0.0f;
        break;
    case COLLECTABLE_JUST_SPAWNED:
        SetOn();
        stateTimer = kJustSpawnedTime;
        break;
    case COLLECTABLE_IDLE:
    case COLLECTABLE_PRESENTING:
        SetOn();
        break;
    case COLLECTABLE_MAGNETISED:
        SetOn();
        progress = 0.0f;
        break;
    case COLLECTABLE_COLLECTING:
        SetOn();
        CollectingStateInit();
        // Leaves the platform so that its move messages no longer drag an item that is on its way
        // out.
        if (pPlatform) {
            PlatformAttachDetachMsg detach;
            detach.Init(MSG_PLATFORM_DETACH_ID, this, nullptr, false);
            pPlatform->Message(&detach);
            pPlatform = nullptr;
        }
        break;
    }
    state = s;
}

// ------------------------------------------------------------------ frame

void Collectable::Bob() {
    CollectableDescriptor* d = GetDescriptor();
    if (!d->HasFlag(CF_BOB)) {
        return;
    }
    // The offset is kept apart from position, so bobbing does not affect collect distances. At the
    // default speed of 2.5 a full swing takes about 2.5 seconds.
    bobOffset = d->bobHeight * sinf(bobPhase);
    bobPhase += d->bobSpeed * gUpdateTimeDelta;
    if (bobPhase >= kTwoPi) {
        bobPhase -= kTwoPi;
    }
}

void Collectable::Rotate() {
    CollectableDescriptor* d = GetDescriptor();
    if (d->HasFlag(CF_ROTATE)) {
        rotation.y += d->rotateSpeed * gUpdateTimeDelta;
    }
}

void Collectable::RecomputeGround() {
    if (GetHasShadow()) {
        CalcShadowPos();
    }
}

void Collectable::Update() {
    CollectableDescriptor* d = GetDescriptor();
    // A gone item of a type that does not respawn has nothing left to run, not even its matrix or
    // sparkles.
    if (state == COLLECTABLE_GONE && !d->HasFlag(CF_RESPAWNING)) {
        return;
    }
    if (!(flags & PROPFLAG_UPDATING)) {
        return;
    }
    // One state handler runs per update; a state it switches to gets its first turn in the next
    // one.
    switch (state) {
    case COLLECTABLE_SPAWNING: SpawningState(); break;
    case COLLECTABLE_JUST_SPAWNED: JustSpawnedState(); break;
    case COLLECTABLE_IDLE: IdleState(); break;
    case COLLECTABLE_MAGNETISED: MagnetisedState(); break;
    case COLLECTABLE_COLLECTING: CollectingState(); break;
    case COLLECTABLE_PRESENTING: PresentingState(); break;
    case COLLECTABLE_COLLECTED: CollectedState(); break;
    default: break;
    }
    UpdateSparkles();
    if (d->HasFlag(CF_ROTATE)) {
        // Takes the turning speed off the phase that Bob advanced. With the defaults a bobbing,
        // rotating item moves its phase by 2.5 - 0.785, about 1.71 radians a second. fmodf keeps
        // the sign, so a negative phase is lifted back into range.
        bobPhase -= d->rotateSpeed * gUpdateTimeDelta;
        bobPhase = fmodf(bobPhase, kTwoPi);
        if (bobPhase < 0.0f) {
            bobPhase += kTwoPi;
        }
    }
    // Comes after the state handler, so a position changed there reaches the matrix in the same
    // frame.
    PlaceMatrix();
    if (d->bShadow && (flags & PROPFLAG_VISIBLE)) {
        UpdateShadow();
    }
}

void Collectable::SpawningState() {
    RecomputeGround();
    // Progress grows by one a second. At 0.5 the item is halfway between start and target with the
    // full kArcHeight on top; at 0 and 1 the arc adds nothing.
    if (progress < 1.0f && stateTimer >= 0.0f) {
        position.x = startPoint.x + (target.x - startPoint.x) * progress;
        position.z = startPoint.z + (target.z - startPoint.z) * progress;
        position.y = startPoint.y + (target.y - startPoint.y) * progress + kArcHeight * Arc(progress);
        progress += gUpdateTimeDelta;
        Rotate();
        return;
    }
    position = target;
    RecomputeGround();
    // A normal landing rests for a moment first. A far drop, one with no near ground under it, is
    // sent to the hero instead.
    if (!HasFlag(CIF_FAR_DROP)) {
        SetState(COLLECTABLE_JUST_SPAWNED);
        return;
    }
    QEProp* hero = HeroProp();
    pCollector = hero;
    collectHeight = HeroCollectHeight();
    // With no hero to go to, the state stays as it is and this branch is tried again on the next
    // update.
    if (hero && Collectable_EnabledInWorkingChunk(hero)) {
        SetState(COLLECTABLE_MAGNETISED);
    }
}

void Collectable::JustSpawnedState() {
    Bob();
    Rotate();
    stateTimer -= gUpdateTimeDelta;
    if (stateTimer < 0.0f) {
        RecomputeGround();
        SetState(COLLECTABLE_IDLE);
    }
}

void Collectable::IdleState() {
    Bob();
    Rotate();
    // 0: no limit; below 0: timed out and shrinking away at 4 a second.
    if (lifetime == 0.0f) {
        return;
    }
    if (lifetime > 0.0f) {
        lifetime -= gUpdateTimeDelta;
        if (lifetime >= 0.0f) {
            // Zero means no limit, so a timer that lands exactly on zero is pushed just below it;
            // otherwise the item would stay for good.
            lifetime = lifetime > 0.0f ? lifetime : -1e-6f;
            return;
        }
    }
    // From full size this takes a quarter of a second.
    scale -= 4.0f * gUpdateTimeDelta;
    if (scale <= 0.0f) {
        // Size and limit go back to normal, so a later spawn does not start shrunken or already
        // timed out.
        lifetime = 0.0f;
        scale = 1.0f;
        SetState(COLLECTABLE_GONE);
    }
}

void Collectable::MagnetisedState() {
    // progress counts the seconds in the field here. After kMagnetTimeout the item is collected
    // wherever it is, so it cannot chase a collector forever.
    if (progress >= kMagnetTimeout) {
        SetState(COLLECTABLE_COLLECTING);
        return;
    }
    // Starts from the last point seen, so the item still has somewhere to go if the collector
    // vanishes or its chunk is switched off.
    QEVector3 to = target;
    if (pCollector && Collectable_EnabledInWorkingChunk(pCollector) && pCollector->pLocalToWorld) {
        to = pCollector->GetPos();
        to.y += collectHeight;
        target = to;
    }
    QEVector3 delta = to - position;
    delta.w = 0.0f;
    const float d = delta.Magnitude();
    if (d > 0.0f) {
        // The pull grows with the time in the field; past 3.75 s at 60 Hz
        // one step would carry the item beyond the target and then away
        // from it, so a step never goes further than the target.
        float step = progress * 32.0f * d * fieldStrength * gUpdateTimeDelta;
        if (step > d) {
            step = d;
        }
        position = position + delta * (step / d);
    }
    progress += gUpdateTimeDelta;
    // The cast drops the fraction, so this holds for each frame while the whole part of the time
    // is a multiple of 5, such as 10.0 to 10.99. The ground probe is skipped the rest of the time.
    if (GetHasShadow() && ((int)gb.gameTime % 5) == 0) {
        CalcShadowPos();
    }
}

void Collectable::SendCollectMe() {
    CollectMeMsg m;
    m.pItem = this;
    // The collector answers through the same field. If a claim type gets it back as 0 the item is
    // finished at once; if it stays 1 the item remains in the collecting state.
    m.bClaim = GetDescriptor()->bClaim ? 1 : 0;
    if (pCollector) {
        pCollector->Message(&m);
    }
    if (GetDescriptor()->bClaim && !m.bClaim) {
        SetState(COLLECTABLE_COLLECTED);
    }
}

void Collectable::CollectingState() {
    CollectableDescriptor* d = GetDescriptor();
    fade -= 2.0f * gUpdateTimeDelta;
    if (scale > 0.0f) {
        scale -= 4.0f * gUpdateTimeDelta;
    }
    // From full size the scale runs out first, after a quarter of a second, while the fade would
    // need half a second.
    if (fade <= 0.0f || scale <= 0.0f || d->HasFlag(CF_COLLECT_IMMEDIATELY)) {
        fade = scale = 0.0f;
        // A claim type that is still waiting comes through here every frame and asks again. Once
        // CIF_CLAIM_HELD is set, the item finishes without asking.
        if (!HasFlag(CIF_CLAIM_HELD)) {
            SendCollectMe();
        }
        // The state is tested again because SendCollectMe may already have moved it on; a second
        // SetState would send onCollected twice.
        if (state == COLLECTABLE_COLLECTING && (HasFlag(CIF_CLAIM_HELD) || !d->bClaim)) {
            SetState(COLLECTABLE_COLLECTED);
        }
    }
}

void Collectable::PresentingState() {
    // Goes from nothing to full size, or back, in 0.4 seconds, and the clamp holds it at either
    // end.
    scale += 2.5f * presentDirection * gUpdateTimeDelta;
    scale = scale < 0.0f ? 0.0f : (scale > 1.0f ? 1.0f : scale);
    Rotate();
}

void Collectable::CollectedState() {
    CollectableDescriptor* d = GetDescriptor();
    // stateTimer is a game time here, set by SetState when the item was taken.
    if (!d->HasFlag(CF_RESPAWNING) || gb.gameTime <= stateTimer) {
        return;
    }
    scale += 4.0f * gUpdateTimeDelta;
    if (scale > 1.0f) {
        scale = 1.0f;
    }
    fade = scale;
    if (scale >= 1.0f) {
        stateTimer = 0.0f;
        RecomputeGround();
        // A type with both flags loses its collected mark as well, so it comes back as if
        // untouched.
        if (d->HasFlag(CF_RESET)) {
            ResetToUncollectedState();
        }
        SetState(COLLECTABLE_IDLE);
    }
}

void Collectable::CollectingStateInit() {
    CollectableDescriptor* d = GetDescriptor();
    // An item whose record bit is already set is not counted again in numGiven. Without a record
    // or an index there is nothing to check, so each collection counts.
    bool bCount = true;
    if (d->collectableRecord >= 0) {
        CollectableData* record = RecordOf(d->collectableRecord);
        if (itemIndex >= 0 && RecordBitSet(d->collectableRecord, itemIndex)) {
            bCount = false;
        } else if (record && itemIndex >= 0 && itemIndex < record->total) {
            record->SetCollected(itemIndex);
        }
    }
    if (bCount && d->pCollectItem) {
        d->pCollectItem->numGiven++;
    }
    // The hold-back time belongs to the type, so a handful of equal items taken together makes one
    // sound, not one each. A negative sound id is silent.
    if (d->sndCollect >= 0 && gb.gameTime >= d->collectSoundHoldBack) {
        d->collectSoundHoldBack = gb.gameTime + CollectableDescriptor::kCollectSoundGap;
        // Music ducking around the voice ("musicDuck") is a service that
        // does nothing, so the voice is not needed.
        PlayCollectSound();
    }
    if (d->HasFlag(CF_AUTOSAVE) && gMenuServices.AutosaveActivate) {
        gMenuServices.AutosaveActivate();
    }
    collectFlags &= ~(u32)CIF_CLAIM_HELD;
}

int Collectable::PlayCollectSound() {
    CollectableDescriptor* d = GetDescriptor();
    // An id of 0 passes the caller's test and means the type's beep sequence, which has no voice
    // to return.
    if (d->sndCollect > 0) {
        return PXSound_Play3d(d->sndCollect, &position);
    }
    d->beeper.StartPlayingBeepSequence(false);
    return 0;
}

// ------------------------------------------------------------------ spawning

void Collectable::Spawn(const QEVector3* pos, const QEVector3* to, bool bImmediate) {
    // An item being collected, or past that, cannot be spawned again until it has come back. The
    // comparison relies on the order of the state enum.
    if (!HasFlag(CIF_SPAWNABLE) || state >= COLLECTABLE_COLLECTING) {
        return;
    }
    // Copied before anything moves, because pos may point at this item's own position.
    const QEVector3 from = pos ? *pos : position;
    Enable();
    collectFlags |= CIF_COLLECTABLE;
    scale = 1.0f;
    if (bImmediate) {
        position = target = to ? *to : from;
        PlaceMatrix();
        SetState(COLLECTABLE_IDLE);
    } else if (to) {
        SpawnStatic(from, *to);
    } else {
        SpawnDynamic(from);
    }
    flags &= ~(u32)QEPROP_NOT_DRAWN;
    // Set after the state change; a timeout of 0 leaves the item without a limit.
    lifetime = GetDescriptor()->timeout;
    SendOwner(MSG_COLLECTABLE_SPAWNED);
}

void Collectable::SpawnDynamic(const QEVector3& pos) {
    // Picks a random direction and a distance of 100 to 280 on the level; an angle of 0 throws
    // along positive z.
    const float a = QERand_Float(0.0f, kTwoPi);
    const float dist = QERand_Float(100.0f, 280.0f);
    QEVector3 to = pos;
    to.x += sinf(a) * dist;
    to.z += cosf(a) * dist;
    SpawnStatic(pos, to);
}

void Collectable::SpawnStatic(const QEVector3& pos, const QEVector3& to) {
    // Goes first because entering the spawning state clears progress and the timer for the new
    // arc.
    SetState(COLLECTABLE_SPAWNING);
    position = pos;
    position.w = 1.0f;
    target = to;
    target.w = 1.0f;
    PlaceMatrix();
    const bool bCheck = !GetDescriptor()->HasFlag(CF_NO_SPAWN_COLLISION);
    // Both ends are raised by 20 so that the ray does not catch on the floor the item lies on.
    const QEVector3 a = pos + QEVector(0.0f, 20.0f, 0.0f);
    const QEVector3 b = to + QEVector(0.0f, 20.0f, 0.0f);
    if (bCheck) {
        QECollisionResult hit;
        hit.Init();
        if (QECollision_RayCollide(a, b, &hit, QECOLLISION_MODE_ALL, kSpawnCollisionMask)) {
            QEVector3 along = b - a;
            along.w = 0.0f;
            const float len = along.Magnitude();
            QEVector3 p = hit.pos;
            if (len > 0.0f) {
                // Pulls the landing point back 50 units from the hit: on a throw of 200 that is a
                // quarter of the path. The length test avoids dividing by zero.
                p = p - along * (50.0f / len);
            }
            // If even a sphere of 10 does not fit there, the item lands where it started.
            if (QECollision_SphereCollide(p, 10.0f, nullptr, 1, QECOLLISION_MODE_ALL, kSpawnCollisionMask) > 0) {
                p = a;
            }
            target = p;
        }
        QECollisionResult ground;
        ground.Init();
        // Looks for static ground from 100 above the target to 1000 below it.
        const QEVector3 top = target + QEVector(0.0f, 100.0f, 0.0f);
        const QEVector3 bottom = target - QEVector(0.0f, 1000.0f, 0.0f);
        if (QECollision_RayCollide(top, bottom, &ground, QECOLLISION_MODE_STATIC, kSpawnCollisionMask)) {
            if (!PXWaterVolume::IsWithin(target, nullptr, nullptr)) {
                // With ground at 0, a target at 250 is a far drop and one at 150 is not. In both
                // cases the item then aims 50 above the ground.
                if (target.y - ground.pos.y > 200.0f) {
                    collectFlags |= CIF_FAR_DROP;
                } else {
                    collectFlags &= ~(u32)CIF_FAR_DROP;
                }
                target.y = ground.pos.y + 50.0f;
            }
        } else {
            // Nothing within reach below means the item would fall out of the level, so it goes to
            // the hero after its arc.
            collectFlags |= CIF_FAR_DROP;
        }
    }
    // Tests the water at the item's foot, 50 below its centre. With the foot at 0 and the surface
    // at 60 the target becomes 60 + 50 = 110; a surface at 150 is too far up and the item stays
    // under water.
    target.y -= 50.0f;
    float surface = 0.0f;
    if (PXWaterVolume::IsWithin(target, &surface, nullptr) && surface - target.y < 100.0f) {
        target.y = surface;
    }
    target.y += 50.0f;
    target.w = 1.0f;
    // Taken from position, which was set above, since the target has moved in the meantime.
    startPoint = position;
    progress = 0.0f;
}

// ------------------------------------------------------------------ protocol

bool Collectable::HandleCollectRequest(CollectRequestMsg* m) {
    // Cheap rejections first: every collector sends this every frame.
    if (!(collectFlags & CIF_COLLECTABLE) || state < COLLECTABLE_SPAWNING || state > COLLECTABLE_MAGNETISED ||
        !(flags & PROPFLAG_VISIBLE)) {
        return true;
    }
    // A thrown item cannot be taken in the first 0.6 of its arc, so it is seen to leave before it
    // is caught.
    if (state == COLLECTABLE_SPAWNING && progress < 0.6f) {
        return true;
    }
    if (!Collectable_EnabledInWorkingChunk(this)) {
        return true;
    }
    CollectableDescriptor* d = GetDescriptor();
    // A request of type 1 has to bring a count of at least boomerangLevel: level 2 refuses a count
    // of 1.
    if (m->collectionType == 1 && d->boomerangLevel > m->count) {
        return true;
    }
    if (!m->pCollector || !m->pCollectorPos || !Collectable_EnabledInWorkingChunk(m->pCollector)) {
        return true;
    }
    float h = m->collectHeight;
    float field = m->broadcastRadius;
    float magnet = d->magRange;
    if (m->collectionType == 5) {
        // The range is a square, so four times the value doubles the distance: 90000, a range of
        // 300, becomes 360000, a range of 600.
        magnet *= 4.0f;
        if (d->collectableRecord >= 0) {
            h = 0.0f;
            field /= 5.0f;
        }
    }
    // Stored even when the item turns out to be out of reach, so the latest valid request decides
    // whom a magnetised item follows.
    pCollector = m->pCollector;
    collectHeight = h;
    QEVector3 at = *m->pCollectorPos;
    at.y += h;
    at.w = 0.0f;
    QEVector3 delta = at - position;
    delta.w = 0.0f;
    const float d2 = delta.Dot(delta);
    // The state test keeps a pull that is already running from starting over, which would put its
    // progress back to zero. A field of 0 does not pull.
    if (field != 0.0f && d2 < field * field && state <= COLLECTABLE_IDLE) {
        const bool bPull = m->collectionType != 1 ? d->bMagnetic : HasFlag(CIF_RANG_MAGNETISABLE);
        if (bPull && (magnet == 0.0f || d2 <= magnet)) {
            SetState(COLLECTABLE_MAGNETISED);
            fieldStrength = m->fieldStrength;
        }
    }
    // Tested apart from the pull, so an item already close enough is collected within the same
    // request, even if it was magnetised a moment ago.
    if (d2 < m->collectRadius * m->collectRadius) {
        SetState(COLLECTABLE_COLLECTING);
    }
    return true;
}

void Collectable::BecomeCollectedBy(QEProp* hero, float height) {
    pCollector = hero;
    collectHeight = height;
}

bool Collectable::MessageControl(QEMessage* message) {
    CollectableControlMsg* m = static_cast<CollectableControlMsg*>(message);
    switch (m->state) {
    case 0: position = m->pos; break;
    case 1:
        PropFlagsSet(&flags, PROPFLAG_ENABLED);
        scale = 0.0f;
        presentDirection = 1.0f;
        break;
    case 2:
        scale = 1.0f;
        presentDirection = -1.0f;
        break;
    default: SetState(COLLECTABLE_COLLECTED); break;
    }
    // Written directly rather than through SetState, so none of the entry work runs; command 1
    // switches the item on itself for that reason.
    if (state < COLLECTABLE_PRESENTING || state == COLLECTABLE_COLLECTED) {
        state = COLLECTABLE_PRESENTING;
    }
    return true;
}

void Collectable::Message(QEMessage* message) {
    // Cases that return keep the message from the base class; those that break pass it on at the
    // end.
    switch (message->id) {
    case MSG_COLLECT_REQUEST:
        HandleCollectRequest(static_cast<CollectRequestMsg*>(message));
        return;
    case MSG_COLLECTABLE_CONTROL:
        MessageControl(message);
        break;
    case MSG_LOOK_REQUEST:
        if (GetDescriptor()->HasFlag(CF_LOOK_TARGET) && (flags & PROPFLAG_VISIBLE) &&
            Collectable_EnabledInWorkingChunk(this)) {
            LookRequestMsg::LookNode node;
            node.pos = position + QEVector(0.0f, 30.0f, 0.0f);
            node.pos2 = node.pos;
            node.pProp = this;
            static_cast<LookRequestMsg*>(message)->answers.Add(node);
        }
        break;
    case MSG_HERO_DIED:
        // The hero's death breaks a pull, so the item drops back to idle. One already being
        // collected finishes without sending CollectMe to him.
        if (state == COLLECTABLE_MAGNETISED) {
            SetState(COLLECTABLE_IDLE);
            pCollector = nullptr;
        } else if (state == COLLECTABLE_COLLECTING) {
            collectFlags |= CIF_CLAIM_HELD;
        }
        break;
    case MSG_PLATFORM_MOVE_ID: {
        PlatformMoveMsg* m = static_cast<PlatformMoveMsg*>(message);
        if (m->pNewPos) {
            position = *m->pNewPos;
            PlaceMatrix();
        }
        break;
    }
    case MSG_PLATFORM_DETACH_ID:
        // The platform has let go by itself, so there is no detach to send back.
        pPlatform = nullptr;
        return;
    case MSG_LEVEL_ENTERED:
        if (state == COLLECTABLE_MAGNETISED || state == COLLECTABLE_COLLECTING) {
            SetState(COLLECTABLE_IDLE);
        }
        break;
    case MSG_MISSION_CHANGED_ID: {
        const int mission = reinterpret_cast<MissionChangedMessage*>(message)->missionId;
        // Unused mission slots hold 0, so the zero test keeps a message for mission 0 from
        // matching them.
        if (mission != 0 && (mission == missionIds.before || mission == missionIds.during ||
                             mission == missionIds.after || mission == missionIds.retry)) {
            ApplyGating();
        }
        break;
    }
    case MSG_MISSION_RESET_ID: {
        const int mission = static_cast<MissionResetMessage*>(message)->missionId;
        if (missionIds.during != 0 && mission == missionIds.during) {
            Reset();
        }
        return;
    }
    case MSG_GET_POS_ID:
        // Hands out the live position, not a copy; the receiver may use it only while this item
        // exists.
        static_cast<GetPosMsg*>(message)->pPos = &position;
        return;
    case MSG_COLLECTABLE_REMOVE:
        if (pOwner) {
            // Clears pOwner, so the gone message that SetState sends next finds no owner and is
            // not sent twice.
            SendOwner(MSG_COLLECTABLE_GONE);
            SetState(COLLECTABLE_GONE);
        }
        break;
    case MSG_GENERIC_QUERY_ID:
        static_cast<GenericQuery*>(message)->bAnswer = ShowMapDot() ? 1 : 0;
        return;
    case MSG_AUTO_COLLECT:
        AutoCollect();
        break;
    case MSG_BE_COLLECTED:
        if (!Collectable_EnabledInWorkingChunk(this) || !(flags & PROPFLAG_VISIBLE) ||
            state >= COLLECTABLE_COLLECTING) {
            break;
        }
        if (state == COLLECTABLE_DISABLED) {
            // A switched-off item is collected without being switched on: the state is set
            // directly and the counting and sound are run by hand. The collector has to be known
            // before SendCollectMe, which sends to it.
            state = COLLECTABLE_COLLECTING;
            CollectingStateInit();
            BecomeCollectedBy(HeroProp(), HeroCollectHeight());
            SendCollectMe();
        } else {
            AutoCollect();
        }
        break;
    case PROPFLAG_MSG_ENABLE:
        // The switches are updated before SetState, whose entry work then has the last word on
        // them.
        PropFlagsMessage(&flags, message);
        SetState(COLLECTABLE_JUST_SPAWNED);
        break;
    case PROPFLAG_MSG_DISABLE:
        PropFlagsMessage(&flags, message);
        SetState(COLLECTABLE_DISABLED);
        break;
    case PXT_MSG_PROP_OFFSET_POS:
        // Only the position moves here; the matrix follows when Update next calls PlaceMatrix.
        position = position + static_cast<PXT_Message_PropOffsetPos*>(message)->offset;
        position.w = 1.0f;
        break;
    default:
        PropFlagsMessage(&flags, message);
        break;
    }
    QEProp::Message(message);
}

void Collectable::AutoCollect() {
    QEProp* hero = HeroProp();
    if (hero && hero->pLocalToWorld) {
        // Puts the item at the hero's collect point, so his next collect request finds it within
        // reach. The update right after carries the new position into the matrix instead of
        // waiting a frame.
        position = hero->GetPos() + QEVector(0.0f, HeroCollectHeight(), 0.0f);
        position.w = 1.0f;
    }
    SetState(COLLECTABLE_IDLE);
    Update();
}
