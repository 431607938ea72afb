/*
 * Drives a cutscene through a state machine: Init queues the track's package or parses at once,
 * Update advances the current state, and Play enters the playing state. Parsing first sizes every
 * part, then creates the heap, then fills the parts from it. While playing, PlayStep moves one
 * clock and hands the resulting frame to camera, subtitles, actors and events in that order.
 * Unload tears the parts down before the heap they point into, and Update then counts down to the
 * unloaded state.
 */
#include "game/cutscene/PXTempraPlayer3.h"

#include <cstdio>
#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/System_GC.h"
#include "framework/PXCutsceneMessages.h"
#include "platform/os.h"

// Shared by all players. The event table is handed over in Init and must be set before it; the
// camera prop and the actor callback are read at each use.
QEProp* PXTempraPlayer3::pCameraProp = nullptr;
PXTempraActorCallback PXTempraPlayer3::pActorCallback = nullptr;
PXTempraPlayerEventCreationTable* PXTempraPlayer3::pEventCreationTable = nullptr;

void PXTempraPlayer3::Init(const char* trackName, bool resolveAtPlay, bool filesResident, QEIni* track,
                           bool preloadDynamicSounds, bool deferStaticBank) {
    flags = 0;
    flags |= resolveAtPlay ? FLAG_RESOLVE_AT_PLAY : 0;
    flags |= filesResident ? FLAG_FILES_RESIDENT : 0;
    flags |= preloadDynamicSounds ? FLAG_PRELOAD_DYNAMIC_SOUNDS : 0;
    flags |= deferStaticBank ? FLAG_DEFER_STATIC_BANK : 0;
    const char* source = trackName ? trackName : "";
    const char* dot = strchr(source, '.');
    const int length = dot ? (int)(dot - source) : (int)strlen(source);
    snprintf(name, sizeof name, "%.*s", length, source);
    pTrack = track;
    bTrackGiven = track != nullptr;
    heap.Init();
    camera.Init();
    actorList.Init();
    envelopes.Init();
    events.Init(this, pEventCreationTable);
    sounds.Init();
    subtitles.Init();
    time = frameTime = 0.0f;
    frame = 0;
    playSpeed = 1.0f;
    frameCount = 0;
    bWaitingForSound = false;
    pInput = nullptr;
    package = 0;
    unloadCountdown = 0;
    if (!(flags & (FLAG_RESOLVE_AT_PLAY | FLAG_FILES_RESIDENT))) {
        state = STATE_LOADING;
        // Holds 31 characters of name, ".tq2" and the terminator: 36 of 40 bytes.
        char file[NAME_LENGTH + 8];
        snprintf(file, sizeof file, "%s.tq2", name);
        package = QEPackage_QLoad(file, 0);
        return;
    }
    state = STATE_PARSE_DATA;
    // Parses within Init, so the caller finds the player already priming its sounds or ready.
    Update();
}

void PXTempraPlayer3::Update() {
    switch (state) {
        case STATE_LOADING:
            if (QEPackage_QIsLoaded(package, nullptr, nullptr)) {
                ParseData();
            }
            break;
        case STATE_PARSE_DATA:
            ParseData();
            break;
        case STATE_PRIMING_SOUND:
            if (sounds.LoadDynamicSoundBankUpdate()) {
                state = STATE_READY;
            }
            package = sounds.package;
            break;
        case STATE_PLAYING:
            PlayStep(false);
            break;
        case STATE_UNLOADING_WHILE_LOADING:
        case STATE_UNLOADING_AFTER_PARSING:
            UpdateUnloading();
            break;
        default:
            break;
    }
}

// ------------------------------------------------------------- parsing

void PXTempraPlayer3::SizingPass() {
    // Each part must ask here for at least what it takes in ParsingPass, since the blocks cannot
    // grow after Create. The order of the calls does not matter to the heap, which adds up totals.
    envelopes.HeapAddSize(&heap, pTrack);
    sounds.HeapAddSize(&heap, pTrack);
    actorList.HeapAddSize(&heap, pTrack);
    camera.HeapAddSize(&heap, name, pTrack);
    events.HeapAddSize(&heap, pTrack, SoundOn());
}

void PXTempraPlayer3::ParsingPass() {
    envelopes.Parse(&heap, pTrack);
    sounds.ParseDynamicSFX(&heap, pTrack);
    actorList.Parse(&heap, pTrack, frameCount, pInput);
    camera.Parse(&heap, name, pTrack, frameCount);
    // With resolve-at-play the actors are loaded by Play instead. The load reads the camera's bar
    // count, so it follows the camera's parse.
    if (!(flags & FLAG_RESOLVE_AT_PLAY)) {
        actorList.Load(pTrack, frameCount, false, camera.barCount == 0);
    }
    actorList.ResolveLookAt();
    // Events and sounds are given the actor list, so they come after the actors are parsed and
    // their look-at targets resolved.
    events.Parse(this, &heap, name, pTrack, SoundOn(), &actorList, (flags & FLAG_DEFER_STATIC_BANK) != 0);
    sounds.ResolveActors(&actorList);
}

// What a parse that ran out of its heap leaves: nothing to play, and no
// pointer into pieces it never got. The static bank stays for Unload.
void PXTempraPlayer3::EmptyParts() {
    OSReport("PXTempraPlayer3: %s does not fit its heap; it plays as empty\n", name);
    camera.Deinit();
    envelopes.Init();
    actorList.Deinit(false);
    events.Deinit();
    // Cleared by hand because sounds.Deinit belongs to DeinitSounds, which still runs at Unload.
    sounds.entryCount = 0;
    sounds.pEntries = nullptr;
    frameCount = 0;
}

void PXTempraPlayer3::ParseData() {
    sounds.LoadStaticSoundBank(name, (flags & FLAG_DEFER_STATIC_BANK) != 0);
    if (!pTrack) {
        char file[NAME_LENGTH + 8];
        snprintf(file, sizeof file, "%s.tq2", name);
        // Owned by the player, as bTrackGiven is false here; Unload deletes it. The track outlives
        // the parse because Play may load actors from it.
        pTrack = QE_NEW QEIni;
        if (!pTrack->Init(file, 0, nullptr)) {
            OSReport("PXTempraPlayer3: %s cannot be read; the cutscene is empty\n", file);
        }
    }
    // Read as the authoring tool writes it; nothing depends on the value.
    int version = 0;
    if (QEIniLine* line = pTrack->GotoLine("GENERAL", "Version")) {
        line->AsInt(0, &version);
    }
    (void)version;
    SizingPass();
    heap.Create();
    ParsingPass();
    heap.Check();
    // Checked before the state moves on, so a ready player has either complete parts or emptied
    // ones.
    if (heap.Failed()) {
        EmptyParts();
    }
    // The same condition under which Init queued the package, so a package is freed here just when
    // Init loaded it, and after both passes have read the track.
    if (!(flags & (FLAG_RESOLVE_AT_PLAY | FLAG_FILES_RESIDENT))) {
        QEPackage_QFree(package);
        package = 0;
    }
    if (sounds.LoadDynamicSoundBankInit((flags & FLAG_PRELOAD_DYNAMIC_SOUNDS) != 0)) {
        state = STATE_PRIMING_SOUND;
        package = sounds.package;
    } else {
        state = STATE_READY;
    }
}

// ------------------------------------------------------------- playing

void PXTempraPlayer3::Play(bool cameraOn) {
    if (state != STATE_READY) {
        return;
    }
    // The bank has to be loaded before the events can look up their sound IDs in it.
    if (flags & FLAG_DEFER_STATIC_BANK) {
        sounds.LoadStaticSoundBank(name, true);
        events.ResolveStaticSoundIDs();
    }
    if (cameraOn) {
        flags |= FLAG_CAMERA_ON;
    } else {
        flags &= ~FLAG_CAMERA_ON;
    }
    if (flags & FLAG_RESOLVE_AT_PLAY) {
        actorList.Load(pTrack, frameCount, true, !cameraOn);
    }
    ActorCallback(CALLBACK_START);
    actorList.SendMessageToActorProp(true);
    state = STATE_PLAYING;
    // Shows the opening frame within Play: the clock stays at 0 and the sound update is skipped,
    // but camera, actors and events get their first update.
    PlayStep(true);
}

// Sets frame, frameTime and time together so that they agree. For 90 frames that is frame 89 and
// about 2.97 seconds.
void PXTempraPlayer3::ClampToEnd() {
    frame = frameCount - 1;
    frameTime = (float)frame;
    time = frameTime / (float)FRAMES_PER_SECOND;
}

void PXTempraPlayer3::PlayStep(bool bStarting) {
    if (!bStarting) {
        int out = -1;
        // The result is just recorded here; whether the clock stands still is decided below by
        // WaitingForSoundPackage.
        bWaitingForSound = !sounds.Update(frame, frameCount, &out, playSpeed);
        package = sounds.package;
        if (SoundOn()) {
            events.UpdateSfx(&actorList, frame, playSpeed);
        }
        // Tests the frame left by the previous step. With 90 frames, the step that reaches frame
        // 89 shows it, and the next one sets the end flag. This is also how SkipToEnd's clamp
        // becomes an end. An empty cutscene ends on its first Update.
        if (frame >= frameCount - 1) {
            ClampToEnd();
            flags |= FLAG_AT_END;
        }
        // The clock stops at the end, or while a sound package is awaited; a resolve-at-play
        // cutscene does not wait. At speed 1 a delta of 1/60 second gives frameTime 0.5, which is
        // still frame 0.
        if (!(flags & FLAG_AT_END) &&
            ((flags & FLAG_RESOLVE_AT_PLAY) || !sounds.WaitingForSoundPackage())) {
            // gUpdateTimeDelta is already time-scaled: cutscenes slow with
            // the game.
            time += gUpdateTimeDelta * playSpeed;
            frameTime = time * (float)FRAMES_PER_SECOND;
            frame = (int)frameTime;
            if (frame >= frameCount - 1) {
                ClampToEnd();
            }
        }
    }
    // Runs before the actors, whose update takes the camera's eye and cut flag from this step.
    if (flags & FLAG_CAMERA_ON) {
        camera.Update(name, frameTime, &envelopes);
        if (pCameraProp) {
            PXT_Message_SetCamera message;
            message.Init(&camera.matrix, camera.fieldOfView, camera.nearPlane, camera.farPlane);
            pCameraProp->Message(&message);
        }
    }
    subtitles.Update(&actorList, frame);
    actorList.Update(frameTime, &envelopes, camera.eye, camera.bCut);
    events.Update(this, frameTime, (flags & FLAG_AT_END) != 0);
    events.UpdateTweenAnims(frame, &envelopes);
    ActorCallback(CALLBACK_UPDATE);
}

void PXTempraPlayer3::Draw() {
    if (state != STATE_PLAYING) {
        return;
    }
    // A callback replaces the actor list's own drawing; the events are drawn either way.
    if (pActorCallback) {
        ActorCallback(CALLBACK_DRAW);
    } else {
        actorList.Draw();
    }
    events.Draw();
}

void PXTempraPlayer3::SkipToEnd(bool fireEvents) {
    ClampToEnd();
    subtitles.Init();
    // Kept until Unload, which passes it on to the actor list's Deinit.
    flags |= FLAG_SKIPPED;
    if (fireEvents) {
        events.SkipToEnd();
    }
}

void PXTempraPlayer3::ActorCallback(CallBackMode mode) {
    if (pActorCallback) {
        actorList.Callback(pActorCallback, mode);
    }
}

void PXTempraPlayer3::DeinitSounds() {
    // Stops the effects while the event list still exists; Deinit follows.
    if (SoundOn()) {
        events.StopSfx();
    }
    events.Deinit();
    sounds.Deinit((flags & FLAG_DEFER_STATIC_BANK) != 0);
}

// ----------------------------------------------------------- unloading

void PXTempraPlayer3::Unload() {
    const bool bLocal = (flags & (FLAG_RESOLVE_AT_PLAY | FLAG_FILES_RESIDENT)) == 0;
    // While priming, package holds the number taken from sounds.package, so the cancel then
    // concerns a sound package rather than the track's.
    const bool bPriming = (flags & FLAG_FILES_RESIDENT) && state == STATE_PRIMING_SOUND;
    if (package > 0 && (bLocal || bPriming)) {
        QEPackage_QCancel(package);
    }
    // Nothing has been parsed yet, so there are no parts to tear down; UpdateUnloading waits for
    // the package and frees it.
    if (state == STATE_LOADING || state == STATE_PARSE_DATA) {
        state = STATE_UNLOADING_WHILE_LOADING;
        return;
    }
    // Makes a second Unload, or one on an unused player, do nothing.
    if (state < STATE_PRIMING_SOUND || state > STATE_PLAYING) {
        return;
    }
    state = STATE_UNLOADING_AFTER_PARSING;
    DeinitSounds();
    envelopes.Deinit();
    // The callback is told while the actors still exist. The heap goes after the parts that point
    // into it.
    ActorCallback(CALLBACK_UNLOAD);
    actorList.Deinit((flags & FLAG_SKIPPED) != 0);
    camera.Deinit();
    heap.Deinit();
    if (!bTrackGiven && pTrack) {
        pTrack->Deinit();
        delete pTrack;
        pTrack = nullptr;
    }
    // Counts 3, 2, 1, 0 over the following Updates, so the third is the earliest that can reach
    // the unloaded state.
    unloadCountdown = 3;
}

void PXTempraPlayer3::UpdateUnloading() {
    if (state == STATE_UNLOADING_WHILE_LOADING) {
        if (!(flags & (FLAG_RESOLVE_AT_PLAY | FLAG_FILES_RESIDENT))) {
            // Even after the cancel, the package is polled until it reports loaded, and freed
            // after that.
            if (!QEPackage_QIsLoaded(package, nullptr, nullptr)) {
                return;
            }
            QEPackage_QFree(package);
            package = 0;
        }
        state = STATE_UNLOADED;
        return;
    }
    if (!(flags & FLAG_RESOLVE_AT_PLAY)) {
        sounds.UnloadPlaying();
    }
    if (unloadCountdown > 0) {
        unloadCountdown--;
    }
    // A player that leaves dynamic packages alone does not wait for them.
    if (unloadCountdown == 0 && ((flags & FLAG_RESOLVE_AT_PLAY) || !sounds.IsLoading())) {
        state = STATE_UNLOADED;
    }
}
