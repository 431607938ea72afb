/*
 * Runs a placed sound as a loop of three states: start, playing and pausing. Update moves on when
 * the player's handle turns positive, when it falls back to 0, and when the pause timer runs out.
 * The player finds the position through pLocalToWorld, which Init points at the prop's own matrix
 * and LoadDone fills from the placement. Deinit and Reset stop the voice, so none outlives the
 * prop's use.
 */
#include "framework/sound/PXSoundProp.h"

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/sound/PXSoundInternal.h"

void PXSoundPropDescriptor::Init() {
    QEPropDescriptor::Init();
    volume.min = QEVector(-5.0f, -5.0f, -5.0f);
    volume.min.w = 0.0f;
    // The size's fourth word is the volume's flag word: only its three low
    // bits are cleared.
    volume.size.x = volume.size.y = volume.size.z = 10.0f;
    volume.SetFlags(volume.GetFlags() & ~BoundingVolume::LOW_FLAGS);
    pBoundingVolume = &volume;
}

void PXSoundProp::Init() {
    QEProp::Init();
    soundId = 0;
    state = STATE_START;
    minDelay = maxDelay = pauseTimer = 0.0f;
    player.handle = 0;
    matrix.SetIdentity();
    pLocalToWorld = &matrix;
}

bool PXSoundProp::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line)) {
        return true;
    }
    const char* name;
    if (line->LoadString("sound", &name)) {
        // "*bird" resolves as "bird", the same as the plain name.
        soundId = PXSound_ResolveSound(name[0] == '*' ? name + 1 : name);
        return true;
    }
    return line->IsField("dummySphere") || line->LoadFloat("minDelay", &minDelay) ||
           line->LoadFloat("maxDelay", &maxDelay);
}

void PXSoundProp::LoadDone() {
    QEProp::LoadDone();
    matrix = loadInfo.matrix;
}

void PXSoundProp::Deinit() {
    QEProp::Deinit();
    player.Stop();
}

void PXSoundProp::Reset() {
    QEProp::Reset();
    player.Stop();
    pauseTimer = 0.0f;
    state = STATE_START;
}

void PXSoundProp::Play() {
    player.Update(soundId, false, true, this, nullptr, 0, -1);
    // The pause is drawn at the start of a play, but counts down only in STATE_PAUSING. Attempts
    // that start nothing draw again, and the last draw counts.
    pauseTimer = gPXSoundHooks.Random(minDelay, maxDelay);
}

void PXSoundProp::Update() {
    switch (state) {
    case STATE_START:
        Play();
        // Out of range the handle stays 0, so the state stays and the start is tried again on each
        // update.
        if (player.handle > 0) {
            state = STATE_PLAYING;
        }
        break;
    case STATE_PLAYING:
        player.Update(soundId, false, true, this, nullptr, 0, -1);
        // The player clears the handle when the voice has ended, which begins the pause.
        if (player.handle == 0) {
            state = STATE_PAUSING;
        }
        break;
    case STATE_PAUSING:
        pauseTimer -= gUpdateTimeDelta;
        if (pauseTimer <= 0.0f) {
            state = STATE_START;
        }
        break;
    }
}

void PXSoundProp::Message(QEMessage* message) {
    if (message->id == QEPROP_MSG_UPDATE_OFF && state != 0) {
        player.Stop();
        state = STATE_START;
    }
    QEProp::Message(message);
}

QEPropDescriptor* PXSoundProp_CreateDescriptor() { return QE_NEW PXSoundPropDescriptor; }
QEProp* PXSoundProp_Create(QEPropDescriptor*) { return QE_NEW PXSoundProp; }
