/*
 * Turns hook messages into the sounds of a carried prop. Message handlers set flags for water,
 * release and falling, and a knock is voiced at once; the per-frame update reads the flags to run
 * the under-water loop, find the landing and time the cry after it. The event ids come from the
 * shared descriptor, and an id of 0 plays nothing. bHooked is only tested and cleared here, so the
 * subclass must raise it before knocks are heard.
 */
#include "game/craft/rescue/BaseVehicleRescueProp.h"

#include "engine/collision/QECollision.h"
#include "framework/sound/PXSound.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// Plays a set event 3D at the prop (the layer's defaults); 0 when none.
int PlayAt(int id, QEProp* prop) { return id > 0 ? PXSound_Play3d(id, prop->GetPosPtr()) : 0; }

} // namespace

void BaseVehicleRescuePropDescriptor::Init() {
    GamePropDescriptor::Init();
    // A key missing from the data leaves its id at 0, which PlayAt takes as no sound.
    sndPickupReaction = sndImpact = sndImpactReaction = sndSplash = 0;
    sndUnderWater = sndDropImpact = sndDropReaction = 0;
}

bool BaseVehicleRescuePropDescriptor::LoadLine(QEIniLine* line) {
    if (GamePropDescriptor::LoadLine(line)) {
        return true;
    }
    struct Key {
        const char* name;
        int* id;
    };
    // The table holds addresses of this object's own fields, so it is built on each call and must
    // not become static.
    const Key keys[] = {
        {"sndPickupReaction", &sndPickupReaction}, {"sndImpact", &sndImpact},
        {"sndImpactReaction", &sndImpactReaction}, {"sndSplash", &sndSplash},
        {"sndUnderWater", &sndUnderWater},         {"sndDropImpact", &sndDropImpact},
        {"sndDropReaction", &sndDropReaction},
    };
    for (const Key& k : keys) {
        if (PXSound_LoadLine(line, k.name, k.id)) {
            return true;
        }
    }
    return false;
}

void BaseVehicleRescueProp::Init() {
    GameProp::Init();
    impactReactionVoice = 0;
    bInWater = bRescued = bReleased = bHooked = bFalling = bDropReactionPending = 0;
    underWater.Init(kUnderWaterFade, kUnderWaterFade);
    nextImpactReaction.Init();
    dropReactionTime.Init();
    onRescued.Clear();
}

bool BaseVehicleRescueProp::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || onRescued.LoadLine(line, "OnRescued");
}

void BaseVehicleRescueProp::Reset() {
    GameProp::Reset();
    bRescued = bReleased = bInWater = 0;
}

void BaseVehicleRescueProp::Deinit() {
    GameProp::Deinit();
    underWater.Reset();
}

void BaseVehicleRescueProp::Update() {
    GameProp::Update();
    UpdateSounds();
}

void BaseVehicleRescueProp::Message(QEMessage* message) {
    switch (message->id) {
    case QEPROP_MSG_UPDATE_OFF: underWater.player.Message(message); break;
    case MSG_PICK_UP: ((PickUpMessage*)message)->sound = GetDescriptor()->sndSplash; break;
    case MSG_PUT_DOWN:
    case MSG_HELICOPTER_CRASH: RespondHelicopterCrash(); break;
    case MSG_HOOK_COLLIDE: RespondHookCollide(message); break;
    case MSG_HOOK_ENTER_WATER: RespondHookEnterWater(); break;
    case MSG_HOOK_EXIT_WATER: RespondHookExitWater(); break;
    default: break;
    }
    GameProp::Message(message);
}

// Replaces the running gap rather than adding to it. Called with 3 at game time 20, it silences
// knocks until 23, even if a longer wait was set before.
void BaseVehicleRescueProp::DelayHurtReactionSnd(float seconds) { nextImpactReaction.endTime = gb.gameTime + seconds; }

void BaseVehicleRescueProp::RespondHookCollide(QEMessage* message) {
    const HelicopterHookCollideMessage* m = (const HelicopterHookCollideMessage*)message;
    if (m->kind != HelicopterHookCollideMessage::KIND_STRUCK || bInWater || !bHooked ||
        gb.gameTime < nextImpactReaction.endTime) {
        return;
    }
    const BaseVehicleRescuePropDescriptor* d = GetDescriptor();
    impactReactionVoice = PlayAt(d->sndImpactReaction, this);
    PlayAt(d->sndImpact, this);
    // A knock at 10.0 blocks others until 11.0. One at 10.6 returns early above and so does not
    // lengthen the gap.
    nextImpactReaction.endTime = gb.gameTime + kImpactGap;
}

void BaseVehicleRescueProp::RespondHelicopterCrash() {
    // UpdateSounds stops driving the fader once bReleased is set, so a loop still playing has to
    // be ended here.
    underWater.Reset();
    bReleased = 1;
    bHooked = 0;
    bFalling = 1;
}

void BaseVehicleRescueProp::UpdateSounds() {
    const BaseVehicleRescuePropDescriptor* d = GetDescriptor();
    if (!bReleased) {
        underWater.Update(d->sndUnderWater, true, bInWater != 0, this, nullptr, 0, -1);
    }
    if (bFalling && pLocalToWorld) {
        const QEVector3 from = GetPos();
        QEVector3 to = from;
        // A prop at height 120 probes down to 70, so ground at 80 counts as landed.
        to.y -= kGroundProbe;
        QECollisionResult hit;
        hit.Init();
        if (QECollision_RayCollide(from, to, &hit, QECOLLISION_MODE_ALL, 0)) {
            PlayAt(d->sndDropImpact, this);
            // Clearing the flag keeps the thump to one per release; the cry's delay runs from the
            // landing, not from the release.
            bFalling = 0;
            dropReactionTime.endTime = gb.gameTime + kDropReactionDelay;
            bDropReactionPending = 1;
        }
    }
    if (d->sndDropReaction && bDropReactionPending && gb.gameTime >= dropReactionTime.endTime) {
        PlayAt(d->sndDropReaction, this);
        bDropReactionPending = 0;
    }
}
