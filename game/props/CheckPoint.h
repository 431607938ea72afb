// Where the hero appears at the start of a level and comes back after a
// death (row "CLS_CheckPoint"). The first one placed is the current one;
// the hero's spawn waits for it. Its placement keys: "bLevelSpawn" (the
// level's own spawn point), "bInvisible" (the hero appears in place rather
// than jumping out of it) and "cameraPoint" (where the camera looks at it
// from when the hero comes back). Simple messages 18 (the hero jumps out)
// and 19 (the jump-out is over) are logged until the checkpoint has a look
// of its own. Main thread only.
#pragma once

#include "game/props/GameProp.h"

class CheckPoint : public GameProp {
public:
    enum { MSG_HERO_JUMPS_OUT = 18, MSG_JUMP_OUT_OVER = 19 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The first placed checkpoint becomes the current one.
    void LoadDone() override;
    // A current checkpoint taken down is current no more.
    void Deinit() override;
    void Message(QEMessage* message) override;

    // The direction from its camera point to it (horizontal or not); its
    // facing when the camera point is on it.
    QEVector3 GetCameraDir() const;
    // The chunk it was placed in becomes the game's current chunk (nothing
    // for the level-wide chunk, which belongs to no level).
    void SetCurrentChunk();
    // The mech bay's mech brought to it: there is no mech bay yet.
    void SpawnRadizu(bool) {}

    static CheckPoint* pCurrentCheckPoint;

    bool bLevelSpawn;
    bool bInvisible;
    QEVector3 cameraPoint;
    bool bCameraPoint;
};
