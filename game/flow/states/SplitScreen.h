// The list of game cameras that are each drawn into an area of the screen,
// one per player index. Cameras add themselves when they take control and
// remove themselves when they give it back; the in-game state asks which
// camera belongs to which player and where on screen each is drawn.
//
// Records live in a fixed pool whose order is the pool's: a new record goes
// first, and freeing one moves the first record into its place. Every
// search walks that order and takes the first match. The list does not own
// its cameras.
//
// One object, gSplitScreen, inactive until Init. Main thread only.
#pragma once

#include "engine/core/PtrList.h"

class GameCameraBase;
class View;
struct QEMessage;

class SplitScreen {
public:
    struct CameraData {
        GameCameraBase* camera;
        int index;  // the player index given when it was added
        bool active; // drawn, and found by the per-player lookups
    };

    SplitScreen();

    // A pool of capacity records, all free.
    void Init(int capacity);
    // Drops every record and releases the pool.
    void Deinit();

    // A listed camera is made active again under its old index. Otherwise a
    // camera of index 0 becomes the global camera (and the cutscene
    // player's), and a record is taken. False, logged, when the camera is
    // not listed afterwards: the list is inactive, the pool is full or the
    // camera is null.
    bool AddCamera(GameCameraBase* camera, int index);
    // With destroy the record is freed, else it is only made inactive.
    // Nothing before Init or for a camera without a record. Never changes
    // the global camera.
    void RemoveCamera(GameCameraBase* camera, const bool& destroy);

    CameraData* GetCameraData(GameCameraBase* camera);
    // The camera of the first active record of this index, or null.
    GameCameraBase* GetCameraAtIndex(int index);
    int GetActiveCameraCount();
    // Records in use, active or not.
    int GetCameraCount();
    // Initialised with at least one record.
    bool IsActive();
    // Every record's camera, active or not, in list order.
    void MessageActiveCameras(QEMessage* msg);

    // The area of the 640 x 512 screen the camera of index draws into among
    // count cameras, and the view's aspect values (wide screen narrows the
    // horizontal one to 0.75); the projection is not reapplied. A
    // combination outside the table leaves both unchanged. The view is
    // made current in every case.
    static void SetRenderArea(View* view, int index, int count);

    bool active;
    PtrListDL<CameraData> cameras; // "SplitScreen"
};

extern SplitScreen gSplitScreen;
