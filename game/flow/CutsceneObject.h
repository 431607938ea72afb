// One cutscene as game data: which track plays (a number, with an
// alternative for repeat plays), what happens to the hero and the camera
// afterwards, the events sent at each stage and the options. It is embedded
// in what owns a cutscene (a cutscene prop, each mission, friends); the
// cutscene system keeps a pointer to the object it handles and calls it at
// each stage. Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "game/flow/messages/EventMessage.h"
#include "platform/types.h"

class Material;
struct QEIniLine;

enum {
    MSG_CAMERA_HOLD_GIVEN_DIRECTION = 1079,
    MSG_CAMERA_RELEASE_GIVEN_DIRECTION = 1081,
};

// The game camera holds a direction (1079; 1080 changes it for a frame)
// until it is sent 1081.
struct HoldGivenDirectionMessage : QESimpleMessage {
    QEVector3 direction;

    HoldGivenDirectionMessage() : direction{0.0f, 0.0f, 0.0f, 0.0f} {
        id = 0;
        data = 0;
    }
    void Init(int messageId, const QEVector3& dir) {
        id = messageId;
        direction = dir;
    }
    void InitEnter(const QEVector3& dir) { Init(MSG_CAMERA_HOLD_GIVEN_DIRECTION, dir); }
};

struct CutsceneObject {
    enum {
        MISSION_NAME_SIZE = 8, // 7 characters and the terminator
        FILE_NAME_SIZE = 32,
    };
    enum Events {
        EVENT_COMPLETION,
        EVENT_ACTIVATION,
        EVENT_PRELOADED,
        EVENT_NOT_LOADED,
        EVENT_PLAY,
        EVENT_STOP,
        EVENT_YES,
        EVENT_NO,
        EVENT_COUNT,
    };

    CutsceneObject();

    // True when the line is the "cutscene" field (its sub-lines are read).
    bool LoadLine(QEIniLine* line);
    void Resolve();
    // Lets the camera go once the direction it was given has been taken up.
    void Update();
    // The selected entry's number, or its alternative once it has played
    // (unless fixed or without one).
    int GetNumber() const;
    // "cs<mission or level>_<number, 2 digits><language>.tq2"; copied to out
    // (FILE_NAME_SIZE bytes) when given. The returned text lives until the
    // next call.
    const char* GetFileName(char* out) const;
    void Begin();
    void End();
    void PlayEvent() const;
    void StopEvent() const;
    void OnPreloadedEvent() const;
    void OnNotLoadedEvent(QEProp* sender) const;
    void SendEvent(int event, QEProp* sender = nullptr) const;
    // Places the hero and turns the camera as the object asks.
    void ReturnToGame();

    bool bActive;
    bool briefing[1];
    s32 number[1];
    s32 altNumber[1];
    bool played[1];
    bool fixed[1];
    u32 disabledZone;
    s32 entryIndex;
    bool bSnapLetterbox;
    bool bBlankScreenAfter;
    bool bSetHeroPos;
    bool bYesNoOption;
    bool bLeaveHeroVisible;
    bool bSetCameraPos;
    bool bCameraHold;
    bool bUseLoadingScreen;
    const char* pQuestionText;
    char missionName[MISSION_NAME_SIZE];
    EventMessage events[EVENT_COUNT];
    QEVector3 heroPos;
    QEVector3 cameraSource;
    f32 heroLookYaw;
    s32 signPost;
    QEProp* pSignPost; // resolved (the post's snap is an empty operation)
    bool bEventsEnabled;
    Material* pBriefingBackground;
};

// "cs%s_%02d%s.tq2" of the name (the current level's when null or empty),
// the number and the current language's code, bounded to size bytes.
void CutsceneObject_FormatFileName(char* out, int size, const char* name, int number);
