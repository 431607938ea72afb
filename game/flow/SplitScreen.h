// The list of game cameras drawn into parts of the screen, one per player.
// Only the queries the toolbox asks are here; cameras are counted, not kept.
// One object, gSplitScreen, inactive until Init. Main thread only.
#pragma once

class SplitScreen {
public:
    void Init(int capacity) {
        active = true;
        cameraCount = 0;
        maxCameras = capacity;
    }
    void Deinit() {
        active = false;
        cameraCount = 0;
    }
    // A camera joins (false when the list is inactive or full).
    bool AddCamera() {
        if (!active || cameraCount >= maxCameras) {
            return false;
        }
        cameraCount++;
        return true;
    }
    void RemoveCamera() {
        if (active && cameraCount > 0) {
            cameraCount--;
        }
    }
    int GetCameraCount() const { return cameraCount; }
    // Initialised with at least one camera.
    bool IsActive() const { return active && cameraCount > 0; }

private:
    bool active = false;
    int cameraCount = 0;
    int maxCameras = 0;
};

extern SplitScreen gSplitScreen;
