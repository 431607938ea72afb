/*
 * Drives the group sound of a critter field through faders that it creates, updates and frees
 * itself. The descriptor's flags decide in Init which faders exist, and a null pointer marks one
 * that was not wanted, so the later methods test each pointer. Update moves the sound to the first
 * critter's position, Message passes on only the update-off message, and Deinit stops and frees
 * the voices.
 */
#include "game/friends/critters/CSCritterGridSound.h"

#include "engine/core/files/QEIni.h"
#include "framework/sound/PXSound.h"
#include "framework/sound/PXSoundPlayer.h"
#include "game/friends/critters/CSCritter.h"
#include "game/friends/critters/CSCritterField.h"

namespace {

// Returns whether the key was found, not its value, so that a flag set to false still ends the
// caller's chain of alternatives.
bool LoadFlag(QEIniLine* line, const char* key, u32 bit, u32* flags) {
    bool b = false;
    if (!line->LoadBool(key, &b)) {
        return false;
    }
    *flags = b ? *flags | bit : *flags & ~bit;
    return true;
}

PXSoundFader* NewFader() {
    PXSoundFader* f = new PXSoundFader;
    f->Init(0.25f, 0.25f);
    return f;
}

void FreeFader(PXSoundFader** f) {
    if (*f) {
        // The voice is stopped first because its handle lives inside the fader about to be
        // deleted.
        PXSound_Stop(&(*f)->player.handle);
        delete *f;
        *f = nullptr;
    }
}

} // namespace

void CSCritterGridSoundSystemDescriptor::Init() {
    // No key in LoadLine touches FLAG_ENABLED, so loading a section leaves it on.
    flags = FLAG_ENABLED;
    sndScattered = 0;
    sndFormed = PXSOUND_NO_SOUND;
}

bool CSCritterGridSoundSystemDescriptor::LoadLine(QEIniLine* line) {
    return LoadFlag(line, "SoundsForCrittersScattered", FLAG_SCATTERED, &flags) ||
           LoadFlag(line, "SoundsForCrittersFormed", FLAG_FORMED, &flags) ||
           PXSound_LoadLine(line, "sndScattered", &sndScattered) || PXSound_LoadLine(line, "sndFormed", &sndFormed);
}

void CSCritterGridSoundSystem::Init(CSCritterField* f) {
    field = f;
    desc = &f->GetDescriptor()->gridSoundDescriptor;
    if (desc->flags & CSCritterGridSoundSystemDescriptor::FLAG_FORMED) {
        pFormed = NewFader();
    }
    for (PXSoundFader*& s : pScattered) {
        // The flags are read here only; changing the scattered or formed flag later neither adds
        // nor removes a fader.
        s = desc->flags & CSCritterGridSoundSystemDescriptor::FLAG_SCATTERED ? NewFader() : nullptr;
    }
}

// A field of no critters has no first critter to follow: nothing to update.
void CSCritterGridSoundSystem::Update() {
    if (!(desc->flags & CSCritterGridSoundSystemDescriptor::FLAG_ENABLED) || field->GetCritterCount() <= 0) {
        return;
    }
    position = *field->GetCritter(0)->GetPosition();
    if (pFormed) {
        pFormed->Update(desc->sndFormed, true, true, nullptr, &position, 0, -1);
    }
    for (int i = 0; i < CS_SCATTERED_FADERS; i++) {
        if (pScattered[i]) {
            // Only the first scattered fader is given a position; the others get null.
            pScattered[i]->Update(desc->sndScattered, true, false, nullptr, i == 0 ? &position : nullptr, 0, -1);
        }
    }
}

void CSCritterGridSoundSystem::Message(QEMessage* message) {
    if (message->id != QEPROP_MSG_UPDATE_OFF) {
        return;
    }
    if (pFormed) {
        pFormed->player.Message(message);
    }
    for (PXSoundFader* s : pScattered) {
        if (s) {
            s->player.Message(message);
        }
    }
}

void CSCritterGridSoundSystem::Deinit() {
    FreeFader(&pFormed);
    for (PXSoundFader*& s : pScattered) {
        FreeFader(&s);
    }
}
