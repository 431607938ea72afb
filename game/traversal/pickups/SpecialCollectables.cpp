// The berry, the rang stone and the shadow ring.
#include "game/traversal/pickups/SpecialCollectables.h"

#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "framework/PropFlags.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/records/RadizuStone.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/traversal/pickups/PickupShared.h"

// One box serves the sparkle systems of all berries. It is static because their descriptors keep a
// pointer to it, which must outlive any single berry.
BoundingVolume DirIzoBerry::sharedSparkleBox;
bool DirIzoBerry::bSharedBoxMade = false;

namespace {

// The collectable flags each type adds to the base's.
const u32 kBerryFlags = CF_ROTATE | CF_PITCH | CF_MUSIC_DUCK | CF_LOOK_TARGET | CF_AUTOSAVE;
// The stone behaves like the berry with one flag more, so a flag added to the berry's set reaches
// the stone too.
const u32 kStoneFlags = kBerryFlags | CF_FRONT_FACING;
const u32 kRingFlags = CF_BOB | CF_ROTATE | CF_FRONT_FACING | CF_MUSIC_DUCK | CF_LOOK_TARGET | CF_AUTOSAVE;

// Whatever cannot be looked up counts as not collected: no game data, no such record, a negative
// index, or one at or past the record's total. With a total of 5, only indices 0 to 4 are read.
bool RecordHas(int record, int index) {
    GameData* data = GetGameData();
    CollectableData* r = data ? data->GetCollectableData(record) : nullptr;
    return r && index >= 0 && index < r->total && r->GetCollected(index);
}

void PlayCue(const char* name) {
    if (gb.pMusicBox) {
        gb.pMusicBox->PlayMusic(name, nullptr);
    }
}

// The bag takes the item's place, or stays out of the way.
void PlaceBag(OpalBag* bag, Collectable* item, bool bCollected) {
    bag->pOwner = item;
    PropFlagsClear(&bag->flags, PROPFLAG_ENABLED);
    if (bCollected) {
        // The bag takes over the item's matrix and platform before the item is disabled, so it
        // stands where the item stood. An item not yet collected keeps its place and the bag is
        // disabled instead.
        bag->ReplaceItem(item->pLocalToWorld, item->platformId);
        item->Disable();
    } else {
        bag->Disable();
    }
}

} // namespace

// ------------------------------------------------------------------ berry

void DirIzoBerryDescriptor::Init() {
    CollectableDescriptor::Init();
    collectableRecord = RECORD;
    // Added to what the base's Init set rather than replacing it, so the base has to run first.
    collectableFlags |= kBerryFlags;
    boomerangLevel = BOOMERANG_LEVEL;
    bMagnetic = false;
    particleColour = QEVector4{1.0f, 0.5f, 0.0f, 1.0f};
    bClaim = true;
    opalReward = OPAL_REWARD;
    musicPickupID = -1;
    musicPickupDelayTime = kDefaultMusicDelay;
}

bool DirIzoBerryDescriptor::LoadLine(QEIniLine* line) {
    // The chain stops at the first key that takes the line; the base sees only lines that neither
    // berry key claimed.
    return line->LoadInt("musicPickupID", &musicPickupID) ||
           line->LoadFloat("musicPickupDelayTime", &musicPickupDelayTime) || CollectableDescriptor::LoadLine(line);
}

void DirIzoBerry::Init() {
    Collectable::Init();
    pSparkles = nullptr;
    pBag = nullptr;
    nextSparkleTime = 0.0f;
    bJinglePending = false;
    jingleTime = 0.0f;
    // From a sequence of the berries' own, so that placing a berry does not
    // shift every later draw of the game's sequence (and with it replays).
    static int sColourSeed = 0xbe77;
    // The seed is static, so it runs on from berry to berry and each one draws the next three
    // numbers. No channel starts below 0.1, which keeps the colour from being black.
    sparkleColour = QEVector4{QERand_Float(&sColourSeed, 0.1f, 1.0f), QERand_Float(&sColourSeed, 0.1f, 1.0f),
                              QERand_Float(&sColourSeed, 0.1f, 1.0f), 1.0f};
}

bool DirIzoBerry::CollectedBefore() const { return RecordHas(DirIzoBerryDescriptor::RECORD, itemIndex); }

void DirIzoBerry::LoadDone() {
    Collectable::LoadDone();
    // Both requests are deferred: the pointers stay null until a later loading step fills them,
    // which is why their users test them first.
    Pickup_RequestProp("SpecialPickupPS", &pSparkles);
    Pickup_RequestProp("OpalBag", &pBag);
}

void DirIzoBerry::Deinit() {
    // The scene manager was given the addresses of these two members, so the requests are
    // withdrawn before the berry goes away.
    Pickup_CancelProp(&pSparkles);
    Pickup_CancelProp(&pBag);
    Collectable::Deinit();
}

void DirIzoBerry::Resolve() {
    Collectable::Resolve();
    if (pSparkles) {
        // The first berry with a model box makes the shared one; later berries reuse it, whatever
        // the size of their own model. If no berry has had a box yet, the system's descriptor
        // keeps the box it has.
        if (!bSharedBoxMade && pModel) {
            if (BoundingVolume* box = pModel->GetBoundingVolume(SUBOBJECT_MESH, -1)) {
                sharedSparkleBox = *box;
                // The box is a corner plus a size, so both are doubled: x from -20 with size 40
                // becomes -40 with size 80, still centred. The extra 100 in y goes into the size
                // alone and so extends the top: a height of 50 becomes 200.
                sharedSparkleBox.min.x *= 2.0f;
                sharedSparkleBox.min.y *= 2.0f;
                sharedSparkleBox.min.z *= 2.0f;
                sharedSparkleBox.size.x *= 2.0f;
                sharedSparkleBox.size.y = sharedSparkleBox.size.y * 2.0f + 100.0f;
                sharedSparkleBox.size.z *= 2.0f;
                bSharedBoxMade = true;
            }
        }
        if (bSharedBoxMade && pSparkles->pDescriptor) {
            pSparkles->pDescriptor->pBoundingVolume = &sharedSparkleBox;
        }
        if (pLocalToWorld) {
            pSparkles->matrix = *pLocalToWorld;
        }
        sparkleEmitPos = QEVector4{position.x, position.y, position.z, 1.0f};
        // The system is handed a pointer, not a copy, so the position has to live in the berry; a
        // local would be gone after this method.
        pSparkles->pSpawnPosition = &sparkleEmitPos;
        if (IsDisabled()) {
            pSparkles->Disable();
        } else {
            pSparkles->Enable();
        }
    }
    if (pBag) {
        // The bag can only be placed here, once the deferred request has been filled. A berry
        // without an index is treated as not collected.
        PlaceBag(pBag, this, itemIndex >= 0 && CollectedBefore());
    }
}

void DirIzoBerry::Enable() {
    Collectable::Enable();
    // Enabling a berry that is already recorded would bring it back beside its bag, so it is
    // switched off again at once.
    if (CollectedBefore()) {
        Disable();
    }
}

void DirIzoBerry::Reset() {
    // Returning before the base's Reset leaves the collected berry disabled and its bag untouched.
    if (itemIndex >= 0 && CollectedBefore()) {
        return;
    }
    Collectable::Reset();
    ClearData();
}

void DirIzoBerry::ClearData() {
    rotation.x = kPitch;
    bobPhase = 0.0f;
    bobOffset = 0.0f;
    collectHeight = kDrawHeight;
    // Zero lies behind the game clock, so sparkling starts at the next update that gets that far.
    nextSparkleTime = 0.0f;
    SetMagnetic(false);
    collectFlags |= CIF_RANG_MAGNETISABLE;
}

void DirIzoBerry::Update() {
    Collectable::Update();
    // Nothing below runs for a gone or invisible berry, and that includes the check for the
    // pending jingle.
    if (state == COLLECTABLE_GONE || !(flags & PROPFLAG_VISIBLE)) {
        return;
    }
    if (nextSparkleTime < gb.gameTime) {
        // One burst a frame at most: a berry that fell behind catches up.
        nextSparkleTime += 3.0f * gDisplay.framePeriod;
        SpawnParticles();
    }
    UpdateBerryMusicDelay();
}

void DirIzoBerry::SpawnParticles() {
    if (pSparkles) {
        pSparkles->Spawn(position, sparkleColour, scale, true);
    }
}

// The jingle is only scheduled here and Update plays it later. Collected at 12.0 s with the
// default delay of 0.5, it starts on the first update at or after 12.5 s. The voice returned is
// that of the base's sound.
int DirIzoBerry::PlayCollectSound() {
    const int voice = Collectable::PlayCollectSound();
    bJinglePending = true;
    jingleTime = gb.gameTime + GetDescriptor()->musicPickupDelayTime;
    return voice;
}

void DirIzoBerry::UpdateBerryMusicDelay() {
    if (bJinglePending && gb.gameTime >= jingleTime) {
        PlayCue("Cog");
        bJinglePending = false;
    }
}

void DirIzoBerry::CollectingStateInit() {
    Collectable::CollectingStateInit();
    const int reward = GetDescriptor()->opalReward;
    // Each HUD service may be left uninstalled, so each is tested by itself; without one, the
    // other still gets the reward. The award is shown 10 units above the berry.
    if (gHudServices.OpalHudCollectedMissionReward) {
        gHudServices.OpalHudCollectedMissionReward(reward, false);
    }
    if (gHudServices.OpalHudCollectedAward) {
        gHudServices.OpalHudCollectedAward(position + QEVector(0.0f, 10.0f, 0.0f), reward,
                                           QEVector4{1.0f, 1.0f, 1.0f, 1.0f});
    }
}

// ------------------------------------------------------------------ stone

u32 RangStoneDescriptor::ChassisCrc(const char* name) {
    // Only a to z are raised, so the result does not depend on the locale: "Abc_1" is hashed as
    // "ABC_1". The buffer needs no terminator because the length is passed along, and characters
    // after the 32nd do not count. A null name gives a length of 0.
    char upper[NAME_LENGTH];
    int n = 0;
    for (; name && name[n] && n < NAME_LENGTH; n++) {
        const char c = name[n];
        upper[n] = c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
    }
    return Crc_Calculate(upper, n);
}

void RangStoneDescriptor::Init() {
    CollectableDescriptor::Init();
    collectableRecord = RECORD;
    collectableFlags |= kStoneFlags;
    boomerangLevel = BOOMERANG_LEVEL;
    bClaim = true;
    // Zero means "none" in both arrays, so types that the ini lines do not reach stay without
    // stone and collector.
    for (int i = 0; i < STONE_TYPES; i++) {
        stoneIDs[i] = 0;
        chassisCrcs[i] = 0;
        pChassis[i] = nullptr;
    }
}

bool RangStoneDescriptor::LoadLine(QEIniLine* line) {
    if (line->IsField("stoneIDs")) {
        // Bounded by the array and by the words present: a line of 3 values sets types 0 to 2 and
        // leaves the rest alone, and a 13th value is ignored.
        for (int i = 0; i < STONE_TYPES && i < line->wordCount; i++) {
            const char* word = line->GetString(i);
            // "0" marks a type without a stone.
            if (!word || !strcmp(word, "0") || !MissionData_LoadID(line, "stoneIDs", &stoneIDs[i], i)) {
                stoneIDs[i] = 0;
            }
        }
        return true;
    }
    if (line->IsField("autoLoadChassis")) {
        for (int i = 0; i < STONE_TYPES && i < line->wordCount; i++) {
            const char* name = line->GetString(i);
            // An empty name is stored as 0 rather than hashed, since LoadDone takes 0 as "no
            // collector" and skips the search.
            chassisCrcs[i] = name && name[0] ? ChassisCrc(name) : 0;
        }
        return true;
    }
    return CollectableDescriptor::LoadLine(line);
}

void RangStoneDescriptor::LoadDone() {
    // Collectors are looked up only after the base has loaded and all lines are read, because the
    // names' CRCs come from those lines. A name that matches nothing leaves a null pointer, which
    // CollectingStateInit accepts.
    CollectableDescriptor::LoadDone();
    RadizuStoneManager* stones = GetRadizuStoneManager();
    for (int t = 0; t < STONE_TYPES; t++) {
        pChassis[t] = nullptr;
        if (!stones || !chassisCrcs[t]) {
            continue;
        }
        // The last collector of the name wins.
        for (int c = 0; c < stones->collectionCount; c++) {
            if (stones->collections[c].nameCrc == chassisCrcs[t]) {
                pChassis[t] = &stones->collections[c];
            }
        }
    }
}

void RangStone::Init() {
    Collectable::Init();
    stoneType = 0;
    pStoneItem = nullptr;
    pBag = nullptr;
}

bool RangStone::LoadLine(QEIniLine* line) {
    // The number is stored unchecked; LoadDone tests its range before it is used as an index.
    return line->LoadInt("RangStoneType", &stoneType) || Collectable::LoadLine(line);
}

bool RangStone::CollectedBefore() const { return RecordHas(RangStoneDescriptor::RECORD, itemIndex); }

bool RangStone::SetStoneType(int type) {
    if (type < 0 || type >= RangStoneDescriptor::STONE_TYPES) {
        return false;
    }
    stoneType = type;
    // The range test above must come first, as the type indexes the descriptor's arrays here and
    // in CollectingStateInit.
    const int id = GetDescriptor()->stoneIDs[type];
    if (id == 0) {
        return true;
    }
    MissionData* missions = GetMissionData();
    pStoneItem = missions ? missions->FindItem(id) : nullptr;
    RadizuStoneManager* stones = GetRadizuStoneManager();
    // Type to id, id to mission item, item to ability: a break anywhere in this chain leaves the
    // model's colour alone, and the call still succeeds because the type itself was valid.
    RadizuStoneAbility* ability = stones && pStoneItem ? stones->FindAbility(pStoneItem) : nullptr;
    if (ability && pModel) {
        pModel->SetColour(ability->colour.x, ability->colour.y, ability->colour.z, ability->colour.w);
    }
    return true;
}

void RangStone::LoadDone() {
    Collectable::LoadDone();
    const int loaded = stoneType;
    // An ini value of 12, for example, is refused and reported, and type 0 is then applied in
    // full, with its item and colour.
    if (!SetStoneType(loaded)) {
        OSReport("RangStone: stone type %d is not 0 to 11; type 0 kept\n", loaded);
        stoneType = 0;
        SetStoneType(0);
    }
    Pickup_RequestProp("OpalBag", &pBag);
}

void RangStone::Deinit() {
    Pickup_CancelProp(&pBag);
    Collectable::Deinit();
}

void RangStone::Reset() {
    Collectable::Reset();
    if (pBag) {
        // Done after the base's Reset, so the choice between stone and bag made here is the one
        // that stands. Unlike the berry, a collected stone does go through the base's Reset.
        PlaceBag(pBag, this, CollectedBefore());
    }
    SetMagnetic(false);
    collectFlags |= CIF_RANG_MAGNETISABLE;
}

void RangStone::Message(QEMessage* message) {
    // A stone already on record is not collected twice. Its bag is reset, put in place and enabled
    // before it gets the message, so that it can be collected instead. The stone's listeners are
    // still told, then the stone is disabled, and the base never sees the message.
    if (message->id == MSG_BE_COLLECTED && pBag && CollectedBefore()) {
        pBag->Reset();
        pBag->ReplaceItem(pLocalToWorld, platformId);
        pBag->Enable();
        pBag->Message(message);
        onCollected.Send(this);
        SimpleMessage(PROPFLAG_MSG_DISABLE);
        return;
    }
    Collectable::Message(message);
}

void RangStone::CollectingStateInit() {
    Collectable::CollectingStateInit();
    PlayCue("Stone");
    RadizuStoneCollection* chassis = GetDescriptor()->pChassis[stoneType];
    RadizuStoneManager* stones = GetRadizuStoneManager();
    RadizuStoneAbility* ability = chassis && stones ? stones->FindAbility(GetCollectItem()) : nullptr;
    if (!ability) {
        return;
    }
    // Clamped so that a larger slot count cannot lead the loop past the collector's fixed number
    // of slots.
    const int slots = chassis->slotCount < RadizuStoneCollection::MAX_SLOTS ? chassis->slotCount
                                                                              : (int)RadizuStoneCollection::MAX_SLOTS;
    for (int s = 0; s < slots; s++) {
        // The return after adding keeps the ability to one slot. With slots 0 and 1 taken out of 3
        // it goes into slot 2; with all taken, the collector stays as it is.
        if (!chassis->GetAbility(s)) {
            chassis->AddAbility(ability, s);
            return;
        }
    }
}

// ------------------------------------------------------------------ ring

void ShadowRingPickupDescriptor::Init() {
    CollectableDescriptor::Init();
    collectableFlags |= kRingFlags;
    boomerangLevel = BOOMERANG_LEVEL;
    // The ring is magnetic from its descriptor, where the berry's descriptor turns this off.
    bMagnetic = true;
    bClaim = true;
}

void ShadowRingPickup::CollectingStateInit() {
    Collectable::CollectingStateInit();
    clipCode = 0;
    PlayCue("Ring");
}

void SpecialCollectables_InstallServices() {
    // The casts are unchecked, so callers must pass a RangStone. A null prop reads as -1, which is
    // no valid type, and setting the type of a null prop does nothing.
    gPropServices.RangStoneGetType = [](QEProp* stone) {
        return stone ? static_cast<RangStone*>(stone)->GetStoneType() : -1;
    };
    gPropServices.RangStoneSetType = [](QEProp* stone, int stoneType) {
        if (stone) {
            static_cast<RangStone*>(stone)->SetStoneType(stoneType);
        }
    };
}
