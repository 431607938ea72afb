/*
 * Keeps a pool of camera records, each tying a camera to a screen index and an active flag, and
 * gives a view the part of the screen that belongs to an index. Init must create the pool before
 * AddCamera accepts anything; until then the queries answer null or zero. RemoveCamera either
 * frees a record or only clears its flag, and adding the same camera again revives a record that
 * was merely switched off.
 */
#include "game/flow/states/SplitScreen.h"

#include "engine/render/View.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "platform/os.h"

SplitScreen::SplitScreen() : active(false) {
    // No pool until Init: the queries read an empty list.
    cameras.pFirst = nullptr;
}

void SplitScreen::Init(int capacity) {
    if (cameras.pFirst) {
        cameras.Deinit(); // a second Init starts from an empty pool
    }
    active = true;
    cameras.Init("SplitScreen", capacity);
}

void SplitScreen::Deinit() {
    active = false;
    // Releasing the block frees every record with it.
    cameras.Deinit();
}

// The walk ends at a null entry. Inactive records match too, which lets AddCamera revive one and
// RemoveCamera destroy one that was switched off earlier.
SplitScreen::CameraData* SplitScreen::GetCameraData(GameCameraBase* camera) {
    if (!cameras.pFirst) {
        return nullptr;
    }
    for (CameraData** p = cameras.Begin(); *p; p++) {
        if ((*p)->camera == camera) {
            return *p;
        }
    }
    return nullptr;
}

bool SplitScreen::AddCamera(GameCameraBase* camera, int index) {
    if (!active || !cameras.pFirst || !camera) {
        OSReport("split screen: camera %p (index %d) refused: %s\n", (void*)camera, index,
                 camera ? "the list is not set up" : "no camera");
        return false;
    }
    // Comes before the full check so that a known camera can be switched on again even when no
    // record is free.
    if (CameraData* data = GetCameraData(camera)) {
        data->active = true; // keeps the index it was first given
        return true;
    }
    if (cameras.IsFull()) {
        OSReport("split screen: all %d camera records in use; camera %p (index %d) refused\n",
                 cameras.GetSize(), (void*)camera, index);
        return false;
    }
    // Placed after the full check, so a refused camera never becomes the global one or the
    // cutscene system's.
    if (index == 0) {
        gb.pCamera = camera;
        if (gb.pCutsceneSystem) {
            gb.pCutsceneSystem->SetCameraProp(camera);
        }
    }
    CameraData* data = cameras.Get();
    data->camera = camera;
    data->index = index;
    data->active = true;
    return true;
}

void SplitScreen::RemoveCamera(GameCameraBase* camera, const bool& destroy) {
    if (!active || !cameras.pFirst) {
        return;
    }
    CameraData* data = GetCameraData(camera);
    if (!data) {
        return;
    }
    if (destroy) {
        cameras.Destroy(data);
    } else {
        data->active = false;
    }
}

// AddCamera does not reject a repeated index, so with duplicates the first active record in list
// order wins.
GameCameraBase* SplitScreen::GetCameraAtIndex(int index) {
    if (!cameras.pFirst) {
        return nullptr;
    }
    for (CameraData** p = cameras.Begin(); *p; p++) {
        if ((*p)->active && (*p)->index == index) {
            return (*p)->camera;
        }
    }
    return nullptr;
}

int SplitScreen::GetActiveCameraCount() {
    int n = 0;
    if (cameras.pFirst) {
        for (CameraData** p = cameras.Begin(); *p; p++) {
            n += (*p)->active ? 1 : 0;
        }
    }
    return n;
}

int SplitScreen::GetCameraCount() { return cameras.pFirst ? cameras.GetSize() : 0; }

// The count ignores the records' flags, so this can be true while every camera is switched off.
bool SplitScreen::IsActive() { return active && GetCameraCount() > 0; }

void SplitScreen::MessageActiveCameras(QEMessage* msg) {
    if (!cameras.pFirst) {
        return;
    }
    for (CameraData** p = cameras.Begin(); *p; p++) {
        (*p)->camera->Message(msg);
    }
}

namespace {

struct RenderArea {
    int count, index;
    float left, top, right, bottom;
    float horizontal, vertical; // the horizontal value is scaled by wide screen
};

// Horizontal halves share line 255 and vertical halves column 319.
const RenderArea kRenderAreas[] = {
    {2, 0, 0, 0, 639, 255, 0.5f, 1.0f},     {2, 1, 0, 255, 639, 511, 0.5f, 1.0f},
    {4, 0, 0, 0, 319, 255, 0.5f, 0.5f},     {4, 1, 319, 0, 639, 255, 0.5f, 0.5f},
    {4, 2, 0, 255, 319, 511, 0.5f, 0.5f},   {4, 3, 319, 255, 639, 511, 0.5f, 0.5f},
};

} // namespace

void SplitScreen::SetRenderArea(View* view, int index, int count) {
    if (!view) {
        return;
    }
    const float w = GameData::GetInstance()->GetGameSettings()->bWideScreen ? 0.75f : 1.0f;
    if (count == 0 || count == 1) {
        view->SetRenderArea(0, 0, 639, 511);
        view->horizontalScale = w;
        view->verticalScale = 1.0f;
    } else {
        // Three views use the four-way rows, and indices 0 to 2 leave the lower right quarter
        // free. For count 3, index 2 and wide screen the area is 0, 255 to 319, 511, with
        // horizontal scale 0.5 * 0.75 = 0.375 and vertical 0.5. A pair without a row, such as
        // count 5, keeps the view's previous area and scales, and Use still runs.
        const int rowCount = count == 3 ? 4 : count;
        for (const RenderArea& a : kRenderAreas) {
            if (a.count == rowCount && a.index == index) {
                view->SetRenderArea(a.left, a.top, a.right, a.bottom);
                view->horizontalScale = a.horizontal * w;
                view->verticalScale = a.vertical;
                break;
            }
        }
    }
    view->Use();
}
