// What the cutscene system's files share: the memory scope and the calls to
// the hero, camera and screen effects that several states make.
#pragma once

#include "game/cutscene/CutsceneSystem.h"

class QELevelChunk;

// Everything the system and its player allocate while a cutscene is handled
// goes to the target chunk's memory (a preload into chunk memory) or to
// temporary memory. The guard restores the working chunk or the override on
// every way out; a chunk-memory scope that finds the state back at 0 clears
// the preload.
class CutsceneMemoryScope {
public:
    CutsceneMemoryScope(CutsceneSystem* system, bool bOpen);
    ~CutsceneMemoryScope();
    CutsceneMemoryScope(const CutsceneMemoryScope&) = delete;
    CutsceneMemoryScope& operator=(const CutsceneMemoryScope&) = delete;

private:
    CutsceneSystem* pSystem;
    bool bOpen;
    bool bChunk;
    QELevelChunk* pSaved;
};

namespace cutscene_detail {
enum {
    MSG_CUTSCENE_LOADING = 117,
    MSG_CUTSCENE_REQUESTER_STOP = 123,
    MSG_ICE_SHATTER = 271,
    MSG_HERO_CONTROLS_OFF = 256,
    MSG_HERO_CONTROLS_ON = 257,
    MSG_HERO_MOVEMENT_OFF = 258,
    MSG_HERO_MOVEMENT_ON = 259,
    MSG_CAMERA_CUTSCENE_LOAD = 1101,
    MSG_CAMERA_CUTSCENE_LOAD_2 = 1159,
};
// The briefing's blue-bar opening, 0 to 0.5, shared by both systems.
extern float gBlueBar;
void HeroMessage(int id);
void CameraMessage(int id);
void LetterBox(bool bIn, bool bSnap);
bool LetterBoxIsIn();
bool HeroDyingOrRespawning();
} // namespace cutscene_detail
