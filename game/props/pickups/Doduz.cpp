// The rescued animal.
#include "game/props/pickups/Doduz.h"

#include <cstring>

#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/pickups/Opal.h"

DoduzDescriptor* DoduzDescriptor::pFirstDesc = nullptr;

namespace {

// Null when there is no game data, so callers have to test the result.
CollectableData* RescueRecord() {
    GameData* data = GetGameData();
    return data ? data->GetCollectableData(DoduzDescriptor::RECORD) : nullptr;
}

// The range is tested before GetCollected is called. A null record, a negative index or one at or
// past total counts as not collected.
bool RecordHas(CollectableData* r, int index) {
    return r && index >= 0 && index < r->total && r->GetCollected(index);
}

// A word that does not fit with its terminator is dropped whole, not cut. With a size of 32, 31
// characters are copied and 32 leave the name empty, which Find then treats as no animation.
void CopyWord(const char* s, char* out, int size) {
    out[0] = '\0';
    if (s && (int)strlen(s) < size) {
        strcpy(out, s);
    }
}

QEAnim* Find(QEAnimScript* script, const char* name) {
    return script && name[0] ? script->GetAnim(name) : nullptr;
}

} // namespace

// ------------------------------------------------------------------ type

void DoduzDescriptor::Init() {
    GamePropDescriptor::Init();
    animRescuedName[0] = '\0';
    rescueMusicTrack[0] = '\0';
    pAnimRescued = nullptr;
    // Deinit frees both lists whether or not an animsIdle line was read, so they must start as
    // null.
    pIdleNames = nullptr;
    pAnimsIdle = nullptr;
    idleCount = 0;
    bIdleLineTaken = false;
    reward = 250;
    musicDelay = 0.5f;
    mapItemId = 0;
    pMapItem = nullptr;
    ChunkDescriptorList_Link(this);
}

bool DoduzDescriptor::LoadLine(QEIniLine* line) {
    if (GamePropDescriptor::LoadLine(line) || MissionData_LoadID(line, "mapItemID", &mapItemId)) {
        return true;
    }
    if (line->IsField("animRescued")) {
        CopyWord(line->GetString(0), animRescuedName, NAME_LENGTH);
        return true;
    }
    if (line->IsField("rescueMusicTrack")) {
        CopyWord(line->GetString(0), rescueMusicTrack, NAME_LENGTH);
        return true;
    }
    if (line->LoadFloat("musicRescueDelayTime", &musicDelay) || line->LoadInt("reward", &reward)) {
        return true;
    }
    // Only the first list is taken; a later one is left to others.
    if (!line->IsField("animsIdle") || bIdleLineTaken) {
        return false;
    }
    // Set before the words are counted, so even an empty list uses up the one that is taken.
    bIdleLineTaken = true;
    const int n = line->wordCount > 0 ? line->wordCount : 0;
    if (n > 0) {
        idleCount = n;
        // The two arrays run in parallel: entry i of the animations belongs to name i. LoadDone
        // fills in the animations.
        pIdleNames = new char[n][NAME_LENGTH];
        pAnimsIdle = new QEAnim*[n];
        for (int i = 0; i < n; i++) {
            CopyWord(line->GetString(i), pIdleNames[i], NAME_LENGTH);
            pAnimsIdle[i] = nullptr;
        }
    }
    return true;
}

void DoduzDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    pAnimRescued = Find(pAnimScript, animRescuedName);
    for (int i = 0; i < idleCount; i++) {
        pAnimsIdle[i] = Find(pAnimScript, pIdleNames[i]);
    }
    // An id of 0 means that no item is needed. An id that finds nothing also leaves pMapItem null,
    // and ShowMapDot tells the two apart by the id.
    if (mapItemId != 0) {
        GameData* data = GetGameData();
        pMapItem = data ? data->GetMissionData()->FindItem(mapItemId) : nullptr;
    }
}

void DoduzDescriptor::Deinit() {
    GamePropDescriptor::Deinit();
    delete[] pIdleNames;
    delete[] pAnimsIdle;
    pIdleNames = nullptr;
    pAnimsIdle = nullptr;
    idleCount = 0;
    ChunkDescriptorList_Unlink(this);
}

// ------------------------------------------------------------------ instance

void Doduz::Init() {
    GameProp::Init();
    idleType = 0;
    rescueState = WAITING;
    shrinkScale = 1.0f;
    bShrinking = false;
    // A type of -1 has no place in the record: such an animal can be rescued, but Rescued stays
    // false and a reset brings it back.
    type = -1;
    pBag = nullptr;
    bMusicPending = false;
    musicTime = 0.0f;
}

bool Doduz::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || line->LoadInt("idleType", &idleType) || line->LoadInt("type", &type);
}

void Doduz::LoadDone() {
    GameProp::LoadDone();
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The scene manager is given the address of pBag to fill in later, so pBag may still be
        // null wherever it is used. Deinit cancels by the same address, so that nothing is written
        // into a prop that has gone.
        scene->CreatePropDeferred("OpalBag", reinterpret_cast<QEProp**>(&pBag));
    }
}

void Doduz::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CancelPropDeferred(reinterpret_cast<QEProp**>(&pBag));
    }
    GameProp::Deinit();
}

void Doduz::Resolve() {
    GameProp::Resolve();
    if (pBag) {
        pBag->pOwner = this;
    }
}

bool Doduz::Rescued() const { return type >= 0 && RecordHas(RescueRecord(), type); }

QEAnim* Doduz::IdleAnim() const {
    // Placements are to keep idleType inside the list; one that does not
    // takes the last entry (or none) rather than reading past it.
    const DoduzDescriptor* d = GetDescriptor();
    if (d->idleCount <= 0 || !d->pAnimsIdle) {
        return nullptr;
    }
    // A negative idleType takes the first entry. With three entries, -2 gives index 0 and 7 gives
    // index 2.
    int i = idleType < 0 ? 0 : idleType;
    if (i >= d->idleCount) {
        i = d->idleCount - 1;
    }
    return d->pAnimsIdle[i];
}

// A null animation leaves the current one playing, so a type may leave out any of its names.
void Doduz::Play(QEAnim* anim) {
    if (anim && animScript) {
        animScript->SetAnim(anim, 1.0f, 0.0f, 0);
    }
}

bool Doduz::AnimFinished() const {
    return animScript && animScript->GetCurrentAnim() &&
           (animScript->current.flags & QEAnimScript_AnimInfo::FINISHED) != 0;
}

bool Doduz::AnimLooped() const {
    return animScript && animScript->GetCurrentAnim() &&
           (animScript->current.flags & QEAnimScript_AnimInfo::WRAPPED) != 0;
}

void Doduz::Reset() {
    GameProp::Reset();
    rescueState = WAITING;
    Play(IdleAnim());
    shrinkScale = 1.0f;
    bShrinking = false;
    if (pBag) {
        PropFlagsClear(&pBag->flags, PROPFLAG_ENABLED);
    }
    // The record decides which of the two is in play: the bag at the animal's place once it is
    // rescued, otherwise the animal with its bag disabled.
    if (Rescued()) {
        if (pBag) {
            pBag->ReplaceItem(pLocalToWorld, 0);
        }
        Disable();
    } else if (pBag) {
        pBag->Disable();
    }
}

void Doduz::Update() {
    GameProp::Update();
    switch (rescueState) {
    case WAITING:
        if (AnimFinished()) {
            Play(IdleAnim());
        }
        CheckForRescue();
        break;
    // Lasts a single update. CheckForRescue sets this state during WAITING, the next update pays
    // the reward here, and moving on to LEAVING keeps it from being paid twice.
    case RESCUED: {
        DoduzDescriptor* d = GetDescriptor();
        Play(d->pAnimRescued);
        bMusicPending = true;
        // A rescue handled at game time 20.0 with the default delay of 0.5 starts its music at
        // 20.5.
        musicTime = gb.gameTime + d->musicDelay;
        if (gHudServices.OpalHudCollectedMissionReward) {
            gHudServices.OpalHudCollectedMissionReward(d->reward, true);
        }
        shrinkScale = 1.0f;
        bShrinking = false;
        // Comes after the record was marked and the reward handed over, so the save can include
        // both.
        if (gMenuServices.AutosaveActivate) {
            gMenuServices.AutosaveActivate();
        }
        rescueState = LEAVING;
        break;
    }
    case LEAVING: Leave(); break;
    default: break;
    }
    // Called outside the switch because the delay usually runs out in LEAVING, not in the state
    // that set it.
    UpdateRescueMusicDelay();
}

// Shrinking waits until the rescued animation has wrapped or finished once. The flag is set below
// its test, so the scale first drops on the following update.
void Doduz::Leave() {
    if (bShrinking) {
        // The scale falls by 0.5 per unit of time, so going from 1 to 0 takes 2. The test for 0
        // comes before the scaling, so the matrix is never given a zero or negative scale.
        shrinkScale -= 0.5f * gUpdateTimeDelta;
        if (shrinkScale <= 0.0f) {
            Disable();
        } else if (pLocalToWorld) {
            pLocalToWorld->Scale3x3(pLocalToWorld, shrinkScale);
        }
    }
    if (AnimLooped()) {
        bShrinking = true;
    }
    if (AnimFinished()) {
        bShrinking = true;
        // An animation that does not loop is started again, so the animal keeps moving while it
        // shrinks.
        Play(GetDescriptor()->pAnimRescued);
    }
}

void Doduz::CheckForRescue() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (!hero || !pLocalToWorld) {
        return;
    }
    const float reach = hero->GetHeroType() == 1 ? DoduzDescriptor::RADIZU_DODUZ_COLLECT_DISTANCE
                                                 : DoduzDescriptor::DODUZ_COLLECT_DISTANCE;
    QEVector3 delta = hero->GetCollisionCentre() - GetPos();
    // Keeps the fourth component out of the squared length below.
    delta.w = 0.0f;
    // Exactly at the reach is still too far: with a reach of 100, an offset of (60, 0, 80) gives
    // 10000 and fails, while (60, 0, 79) gives 9841 and passes.
    if (delta.Dot(delta) >= reach * reach) {
        return;
    }
    if (type >= 0) {
        CollectableData* r = RescueRecord();
        // A type past the end of the record is not marked, but the rescue itself still goes ahead.
        if (r && type < r->total) {
            r->SetCollected(type);
        }
    }
    CollectMeMsg m;
    m.pItem = this;
    m.bClaim = 0;
    hero->Message(&m);
    // Leaving WAITING stops the distance check, so the hero gets the message once per rescue.
    rescueState = RESCUED;
}

void Doduz::UpdateRescueMusicDelay() {
    if (!bMusicPending || gb.gameTime < musicTime) {
        return;
    }
    const char* track = GetDescriptor()->rescueMusicTrack;
    if (gb.pMusicBox && track[0]) {
        gb.pMusicBox->PlayMusic(track, nullptr);
    }
    // Cleared even when there is no track or music box, so the music is tried only once.
    bMusicPending = false;
}

bool Doduz::ShowMapDot() {
    DoduzDescriptor* d = GetDescriptor();
    // With an item id set, the dot stays hidden until that item is gained, and also when the item
    // was not found.
    const bool bItem = d->mapItemId == 0 || (d->pMapItem && d->pMapItem->ObjectGained());
    return bItem && rescueState == WAITING && !Rescued();
}

void Doduz::Message(QEMessage* message) {
    // The query is answered here and does not reach the base.
    if (message->id == MSG_GENERIC_QUERY) {
        static_cast<GenericQuery*>(message)->bAnswer = ShowMapDot() ? 1 : 0;
        return;
    }
    GameProp::Message(message);
}
