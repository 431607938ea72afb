/*
 * Fills a message box's parameters from ini lines and owns the avatar material they name. Init
 * sets the defaults, LoadLine or LoadSubLine store keys as they arrive, LoadDone turns the avatar
 * name into a material, and Deinit destroys it. Init clears the pointer without destroying
 * anything, so a loaded object needs Deinit first.
 */
#include "game/flow/records/ControlTextParameters.h"

#include <cstdio>

#include "engine/core/files/QEIni.h"
#include "engine/render/material/Material.h"

const char* const ControlTextParameters::LINENAMES[LINE_COUNT] = {"heading", "body", "action"};

namespace {

// Copies the line's first word, cut to fit.
void CopyWord(const QEIniLine* line, char* out, int size) {
    const char* s = line->GetString(0);
    // A line without a word gives an empty string, and snprintf terminates the text even when it
    // cuts it.
    snprintf(out, (size_t)size, "%s", s ? s : "");
}

} // namespace

void ControlTextParameters::Init() {
    for (s32& id : stringId) {
        id = -1;
    }
    avatarName[0] = 0;
    avatar = nullptr;
    responseType = RESPONSE_JUMP;
    musicTrack[0] = 0;
    bPlayGameMusicOnExit = true;
    bShowAction = true;
}

bool ControlTextParameters::LoadLine(QEIniLine* line, const char* blockName) {
    if (!line->IsField(blockName ? blockName : "controlTextParameters")) {
        return LoadSubLine(line);
    }
    if (QEIni* ini = line->GetIni()) {
        for (QEIniLine* sub = ini->GetSubLine(line); sub; sub = ini->GetNextLine(sub)) {
            // Unknown keys inside the block are skipped, since the result is ignored.
            LoadSubLine(sub);
        }
    }
    return true;
}

bool ControlTextParameters::LoadSubLine(QEIniLine* line) {
    if (line->IsField("characterAvatar")) {
        CopyWord(line, avatarName, AVATAR_NAME_SIZE);
        return true;
    }
    if (line->IsField("musicTrack")) {
        CopyWord(line, musicTrack, MUSIC_TRACK_SIZE);
        return true;
    }
    if (line->LoadInt("responseType", &responseType) || line->LoadBool("bPlayGameMusicOnExit", &bPlayGameMusicOnExit) ||
        line->LoadBool("bShowAction", &bShowAction)) {
        return true;
    }
    for (int i = 0; i < LINE_COUNT; i++) {
        if (line->LoadInt(LINENAMES[i], &stringId[i])) {
            return true;
        }
    }
    return false;
}

void ControlTextParameters::LoadDone() {
    // A second call keeps the material already held.
    if (!avatar && avatarName[0]) {
        avatar = Material::Create(avatarName);
    }
}

void ControlTextParameters::Deinit() {
    // The name is kept, so a later LoadDone can create the material again.
    if (avatar) {
        avatar->Destroy();
        avatar = nullptr;
    }
    for (s32& id : stringId) {
        id = -1;
    }
}
