/*
 * Answers aiming, look and attach requests with the hook's position and drops notes while the hero
 * is near. Init puts each hook at the head of a static linked list and Deinit takes it out;
 * FromProp searches that list, and the two hero callbacks rely on it to tell a hook from another
 * prop. The note system is asked for in LoadDone, set up in Resolve and used in Update, the last
 * two checking for null since it may not have come. bActive, switched through SetFree, gates the
 * answers but not the notes.
 */
#include "game/traversal/mechanisms/RuzezidirHook.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Model.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/traversal/mechanisms/MechanismKeys.h"

namespace {

const float kBoxBottom = -1500.0f;
const float kBoxHeight = 1600.0f;
const float kNoteAge = 6.0f;
const float kNoteSpread = 10.0f;

} // namespace

RuzezidirHook* RuzezidirHook::pFirstLive = nullptr;

RuzezidirHook* RuzezidirHook::FromProp(QEProp* prop) {
    // The argument is only compared with list entries, never read, so a prop of another kind comes
    // back as null.
    for (RuzezidirHook* h = pFirstLive; h && prop; h = h->pNextLive) {
        if (h == prop) {
            return h;
        }
    }
    return nullptr;
}

void RuzezidirHookDescriptor::Init() {
    GamePropDescriptor::Init();
    searchMask = PROP_Hook | PROP_Prop;
    bWarpHook = false;
}

bool RuzezidirHookDescriptor::LoadLine(QEIniLine* line) {
    return GamePropDescriptor::LoadLine(line) || line->LoadBool("bWarpHook", &bWarpHook);
}

void RuzezidirHook::Init() {
    GameProp::Init();
    pNotes = nullptr;
    nextNoteTime = 0.0f;
    ParticleDistance = kDefaultDistance;
    bActive = 1;
    // Init must be paired with Deinit. A second Init while the hook is still listed would tie the
    // list into a ring, and FromProp would not end for a prop it can't find.
    pNextLive = pFirstLive;
    pFirstLive = this;
}

bool RuzezidirHook::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || Mechanism_LoadFinite(line, "ParticleDistance", &ParticleDistance);
}

void RuzezidirHook::LoadDone() {
    GameProp::LoadDone();
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // The address of pNotes is handed over to be filled later, so Deinit has to cancel the
        // request before this object goes.
        scene->CreatePropDeferred("ChildMusicalNoteParticles", (QEProp**)&pNotes);
    }
    nextNoteTime = 0.0f;
    // Squared once so that Update can compare without a root: the default 1000 becomes 1000000.
    // Running LoadDone twice would square it again.
    ParticleDistance *= ParticleDistance;
}

void RuzezidirHook::Resolve() {
    GameProp::Resolve();
    if (!pNotes) {
        return;
    }
    pNotes->pLocalToWorld = pLocalToWorld;
    // The notes fall from the hook (the numbers below say so, whatever the
    // hint's intent), so the box reaches 1500 below it and 100 above.
    if (BoundingVolume* box = pModel ? pModel->GetBoundingVolume(-1) : nullptr) {
        if (pNotes->pDescriptor) {
            BoundingVolume notes = *box;
            notes.min.y = kBoxBottom;
            notes.size.y = kBoxHeight;
            static_cast<QEBaseParticleSystemDescriptor*>(pNotes->pDescriptor)->boundingVolume = notes;
        }
    }
    pNotes->SetColour(QEVector4{0.8f, 0.8f, 0.0f, 1.0f});
    pNotes->SetMaxParticleAge(kNoteAge);
}

void RuzezidirHook::Deinit() {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CancelPropDeferred((QEProp**)&pNotes);
    }
    pNotes = nullptr;
    // Walking the links by address lets the first hook and a later one be unlinked by the same
    // assignment.
    for (RuzezidirHook** link = &pFirstLive; *link; link = &(*link)->pNextLive) {
        if (*link == this) {
            *link = pNextLive;
            break;
        }
    }
    GameProp::Deinit();
}

bool RuzezidirHook::Answers() const { return (flags & PROPFLAG_ENABLED) && bActive && pLocalToWorld; }

void RuzezidirHook::Update() {
    if (!(flags & PROPFLAG_ENABLED)) {
        return;
    }
    GameProp::Update();
    if (!pLocalToWorld || !gb.pHeroInterface) {
        return;
    }
    QEVector3 d = GetPos() - gb.pHeroInterface->GetPos();
    // Height is left out, so a hero far below the hook still counts as near.
    d.y = 0.0f;
    // ParticleDistance holds the square already.
    if (d.MagSquared() <= ParticleDistance && nextNoteTime < gb.gameTime) {
        // At most one note per 0.33 of game time: one dropped at 10.0 holds the next until after
        // 10.33. The time moves on even when there is no note system.
        nextNoteTime = gb.gameTime + kNoteGap;
        const float vx = QERand_Float(-10.0f, 10.0f);
        // The notes fall from the hook rather than rise: these are the
        // numbers the hint is tuned by, kept as they are.
        const float vy = QERand_Float(-180.0f, -130.0f);
        const float vz = QERand_Float(-10.0f, 10.0f);
        const QEVector3 at = GetPos() + QERand_UnitVector() * kNoteSpread;
        if (pNotes) {
            pNotes->Spawn(at, QEVector(vx, vy, vz), 1.0f);
        }
    }
}

void RuzezidirHook::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    switch (message->id) {
    case MSG_TARGET_REQUEST_RANG: {
        TargetRequestMsg* request = static_cast<TargetRequestMsg*>(message);
        // A named boomerang must be able to latch: other kinds' requests
        // (the multi-target's) reach hooks too.
        Boomerang* rang = request->pBoomerang;
        BoomerangDescriptor* d = rang ? rang->GetDescriptor() : nullptr;
        // A request that names no boomerang is accepted. bWarpHook plays no part here; the hero
        // learns it through IsWarpHook.
        const bool bKind = !rang || (d && d->HasAbility(RANG_LASH_OR_WARP));
        if (Answers() && bKind) {
            TargetRequestMsg::TargetNode node = {GetPos(), GetPos(), this, {0, 0, 1, 0}};
            request->answers.Add(node);
        }
        break;
    }
    case MSG_LOOK_REQUEST:
        if (Answers()) {
            LookRequestMsg::LookNode node = {GetPos(), GetPos(), this};
            static_cast<LookRequestMsg*>(message)->answers.Add(node);
        }
        break;
    case BuniypAttach::ID:
        if (Answers()) {
            // Hands over the address of the position, not a copy, so the receiver must not use it
            // after the hook is gone.
            static_cast<BuniypAttach*>(message)->pAttachPoint = GetPosPtr();
        }
        break;
    case MSG_RADIZU_PUNCH:
        static_cast<RadizuPunchMsg*>(message)->bGrabbed = 1;
        break;
    default:
        break;
    }
    GameProp::Message(message);
}

void RuzezidirHook_InstallHeroEntries() {
    gHeroHooks.IsWarpHook = [](QEProp* hook) {
        RuzezidirHook* h = RuzezidirHook::FromProp(hook);
        return h && h->GetDescriptor()->bWarpHook;
    };
    gHeroHooks.SetFree = [](QEProp* hook, bool bFree) {
        if (RuzezidirHook* h = RuzezidirHook::FromProp(hook)) {
            h->bActive = bFree ? 1 : 0;
        }
    };
}
