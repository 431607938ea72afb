// A level prop that owns a cutscene: it starts it on "CutsceneBegin",
// preloads it on "CutscenePreload", ends a preloaded one on "CutsceneEnd",
// and plays the level's intro cutscene when the level sends 121.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/render/model/BoundingVolume.h"
#include "game/flow/CutsceneObject.h"
#include "game/flow/messages/GameMessages.h"

class CutsceneSystem;
class QELevelChunk;

// Two points of a "camera" block; the prop only stores them.
struct CameraObject {
    bool LoadLine(QEIniLine* line);
    QEVector3 cameraSource = {0.0f, 0.0f, 0.0f, 0.0f};
    QEVector3 cameraTarget = {0.0f, 0.0f, 0.0f, 0.0f};
};

enum {
    MSG_LEVEL_INTRO = 121,
    MSG_CUTSCENE_EVENTS_OFF = 125,
    MSG_CUTSCENE_PROP_DISABLE = 134,
    MSG_CUTSCENE_PRELOAD = 296,
    MSG_CUTSCENE_END = 298,
    MSG_QUERY_CHUNK_LOADED = 341,
};

class CutsceneProp : public QEProp {
public:
    enum : u8 {
        FLAG_LEVEL_INTRO = 0x80,
        FLAG_USE_CHUNK_MEM = 0x40,
        FLAG_BLANK_AT_START = 0x20,
        FLAG_PLAY_PENDING = 0x10,
        FLAG_PRELOAD = 0x08,
        FLAG_PRELOAD_REQUESTED = 0x04,
    };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Message(QEMessage* message) override;
    void Disable() override;

    bool IsLoaded();
    CutsceneSystem* GetCutsceneSystem();
    const char* GetCutsceneMissionName() const { return object.missionName; }
    bool Has(u8 flag) const { return (cutsceneFlags & flag) != 0; }

    alignas(16) Matrix placement;
    BoundingVolume everywhere;
    CutsceneObject object;
    CameraObject camera;
    u8 cutsceneFlags;
    QELevelChunk* pChunk;

private:
    void Set(u8 flag, bool bOn) { cutsceneFlags = bOn ? (u8)(cutsceneFlags | flag) : (u8)(cutsceneFlags & ~flag); }
    bool HeroDying() const;
    void Begin();
    void Preload();
    void LevelIntro();
};

QEProp* CutsceneProp_Create(QEPropDescriptor* descriptor);
