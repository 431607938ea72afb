// The HUD's radar map: a square picture of the map volume the tracked point
// is in (game/props/volumes/MapVolume.h), coloured arrows (slots) for the player and
// racers, and dots for props of interest. It follows the tracked point, the
// window stopping at the picture's edge; steps its zoom on the pad's
// `extra` and `extra2`; grows into a large centred map in 0.125 s and
// shrinks back; and shows large and green in the pause menu.
//
// RaceMap and OverworldMap (game/hud/Maps.h) are the maps in use. MapDot is
// one dot following a prop; CurrentMap is the screen-file type that shows
// whichever map drew itself last (the pause menu's view of the HUD map).
//
// Dots hold a raw prop pointer: their owners remove them in Deinit
// (Hud_Map_RemoveDot). Map_CheckDots is the debug check for one that did
// not: it reports the dots still following a chunk's props.
//
// Main thread only.
#pragma once

#include "framework/ui/UIElements.h"

class AlphaEdgedImage;
class BorderedBox;
class MapVolume;
class QEProp;
class Mission;

// One arrow: it follows a world position and shows a heading, both kept by
// pointer.
struct MapSlot {
    UIImage* image;
    const QEVector3* pos;
    const float* yaw;
    bool bVisible;
};

class MapDot : public UIImage {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    // Depth read and write off, then the image.
    void Draw(const RenderContext& ctx) override;
    QEProp* GetProp() const { return prop; }

    QEProp* prop;     // the prop it follows; null: hidden
    Mission* mission; // the mission the prop belongs to, for the highlight
    bool bHighlight;  // always highlight
};

class Map : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    enum {
        FLAG_OUTSIDE = 1,      // the tracked point has left the map volumes
        FLAG_PAUSE_MAP = 2,    // shown by the pause menu
        FLAG_SAVED_HIDDEN = 4, // FLAG_HIDDEN kept while in the pause map
        FLAG_AT_REST = 8,      // zoom input accepted
        FLAG_HIDDEN = 16,      // hidden by a Hide or Disable message
        FLAG_FADING_OUT = 32,
        FLAG_FADE_ZOOM = 64, // fading and zooming (the overworld map)
        FLAG_DRAWABLE = 128,
    };
    enum { MODE_OFF = 0, MODE_WHOLE = 1, MODE_MEDIUM = 4, MODE_CLOSE = 7, MODE_LARGE = 8, MODE_GROW = 9, MODE_SHRINK = 10 };
    static constexpr f32 kZoomSeconds = 0.125f;
    static constexpr f32 kBigSize = 416.0f;
    static constexpr int kZoomSound = 122;

    void Init() override;
    // The frame joins the children; the picture and the arrows hidden; the
    // small and large places and sizes taken.
    void LoadResources() override;
    // Frees the slots and the parts never added; clears pCurrentMap when it
    // is this map.
    void Deinit() override;
    // Nothing while the message box is open (except in the pause map).
    void Update() override;
    // Only while drawable and not hidden; it becomes pCurrentMap. In the
    // pause map only through CurrentMap: the HUD is drawn again under the
    // pause menu, and would put the pause-sized map at its own corner.
    void Draw(const RenderContext& ctx) override;

    void SetMaxSlots(int n);
    void SetSlotColour(int i, const QEVector4& c);
    QEVector4 GetSlotColour(int i) const;
    // Keeps both pointers (either may be null: the slot stays put, or shows
    // heading 0).
    void SetSlotPosition(const QEVector3* pos, const float* yaw, int i);
    void SetSlotVisible(int i, bool b);
    // Drawable when "<name>.tex" is on the disc.
    void SetMapName(const char* name);
    void AddDots(int n, QEVector4 colour);
    void SetDotProp(int i, QEProp* prop);
    void SetDotColour(int i, QEVector4 colour);
    // The boss-area trigger's entry and exit: the map goes away and comes
    // back as it was.
    void SetZoomRestore();
    void RestoreZoomMode();

    void UpdateZoom();
    void UpdateMap();
    void UpdateDots();

    virtual void UpdateMissionHighLight(Mission*, MapDot*) {}
    virtual void EnterPauseMap();
    virtual void ExitPauseMap();

    // The map position of a world point in the current volume.
    void WorldToMap(float x, float z, float* mapX, float* mapY) const;
    // The transform of the current volume, the arrows placed, the window
    // and the dots: what a frame inside a volume ends with.
    void PlaceInVolume();
    void SetBoxColours(bool bPause);
    MapSlot* GetSlot(int i) const { return i >= 0 && i < maxSlots ? &slots[i] : nullptr; }
    float GetAlpha() const { return attributes.colour.w; }

    static Map* pCurrentMap;
    // True while CurrentMap draws the map it shows.
    static bool bDrawingCurrentMap;

    MapVolume* currentVolume;
    AlphaEdgedImage* mapImage;
    BorderedBox* mapBox;
    UIContainer* dotContainer;
    MapSlot* slots;
    const QEVector3* trackedPos;
    s32 maxSlots, slotCount;
    s32 zoomDirection;
    f32 scaleX, scaleZ;
    f32 originX, originZ;
    f32 offsetX, offsetY;
    u8 flags;
    s32 savedMode;
    s32 restoreMode;
    s32 pauseMode;
    s32 zoomMode;
    f32 zoom;
    f32 size;
    f32 zoomTimer;
    f32 pulse;
    f32 dotScale;
    QEVector3 smallPos, bigPos;
    f32 smallSize, bigSize;

protected:
    void SetSize(float s);
    void SetPosition(const QEVector3& p);

private:
    void TakeZoomInput();
    void ZoomModeWork();
    void UpdateInsideVolume();
    void UpdateOutsideVolumes();
    void FreeSlots();
};

class CurrentMap : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();

    void Update() override;
    // The container, then pCurrentMap in this object's place.
    void Draw(const RenderContext& ctx) override;
};

// True while the HUD's message box is open.
bool Map_MessageBoxOpen();
// Every dot of the map's dot container whose prop lies in the chunk of
// index chunkIndex is reported (its owner did not remove it); the count.
int Map_CheckDots(Map* map, int chunkIndex);
