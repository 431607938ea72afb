// The game's local lights: point lights and region lights collected per
// loaded chunk into a coarse 4 x 4 x 4 grid, a pool of five dynamic
// lights, and the choice of the two lights that light one draw, on top of
// the level's three directional lights and ambient colour. Every drawn
// actor and prop brackets its draw with LightBegin / LightEnd; a
// GameLightHint per object keeps its choice while it does not move.
//
// Static members only; main thread only.
#pragma once

#include "engine/core/PtrList.h"
#include "engine/core/math/QEVector.h"
#include "engine/render/model/BoundingVolume.h"
#include "platform/types.h"

class Model;
class QEProp;
class QEPropDescriptor;
class TriggerObject;
struct ChunkInfo;

enum {
    GAMELIGHT_ACTIVE = 0x80,
    GAMELIGHT_DIRECTIONAL = 0x40,
    GAMELIGHT_FILL_ONLY = 0x20,
    GAMELIGHT_DYNAMIC = 0x10,
};

struct GameLight {
    QEVector4 colour; // 0 to 1
    QEVector3 position;
    f32 radius;
    TriggerObject* region;
    f32 recipRadiusSq;
    u8 flags;

    // The in-use bit is the caller's; directional and dynamic are cleared.
    void Set(const QEVector3& pos, float r, const QEVector4& c, TriggerObject* reg);
    // Placed at the centre of the region's box, with a range of half its
    // diagonal so that every point of the box is in range.
    void SetDirectional(const QEVector4& c, TriggerObject* reg);
    void SetPos(const QEVector3& pos) { position = pos; }
    const QEVector3& GetPos() const { return position; }
    TriggerObject* GetRegion() const { return region; }
    const QEVector4& GetColor() const { return colour; }
    bool IsActive() const { return (flags & GAMELIGHT_ACTIVE) != 0; }
    bool IsDirectional() const { return (flags & GAMELIGHT_DIRECTIONAL) != 0; }
    bool IsFillOnly() const { return (flags & GAMELIGHT_FILL_ONLY) != 0; }
};

enum {
    GAMELIGHT_MAX_CHUNKS = 4,
    GAMELIGHT_MAX_PER_CHUNK = 40,
    GAMELIGHT_MAX_DYNAMIC = 5,
    GAMELIGHT_GRID = 4,
    GAMELIGHT_CELLS = GAMELIGHT_GRID * GAMELIGHT_GRID * GAMELIGHT_GRID,
    GAMELIGHT_GRID_MIN_LIGHTS = 5,
};

struct GameLightChunkData {
    BoundingVolume volume; // encloses the volumes of all its lights
    ChunkInfo* pChunk;     // null: a free entry
    GameLight* pLights;
    int lightCount;
    int nx, ny, nz; // 4, 4, 4 when there is a grid
    QEVector3 cellSize;
    QEVector3 recipCellSize;
    GameLight*** pCells; // nx x ny x nz null-ended lists (or null); null: no grid
};

enum {
    LIGHTHINT_RECHECK = 0x80,
    LIGHTHINT_RESELECT = 0x40,
    LIGHTHINT_DARK = 0x20,
};

// An object's last light choice.
struct GameLightHint {
    GameLight* light[2];
    f32 weight[2]; // fade weights of directional lights
    u8 flags;
    QEVector3 position; // at the last re-check
    QEVector3 fillDir;  // the view's third light direction for this object
    f32 darkWeight;

    void Init();
};

class GameLightManager {
public:
    static void InitModule();
    static void DeinitModule();
    // Once per frame from the level's update: ends a hint flush.
    static void Update();
    static void SetAmbientColor(const QEVector4& colour) { ambientColor = colour; }
    static void SetDirectionalColor(const QEVector4& colour) { directionalColor = colour; }

    // A chunk's lights, in placement order (their in-use bits are set
    // here), copied into the chunk's message pool with the grid: at most 40.
    // False (and logged) when the chunk gets no lights because all four
    // entries are taken or its pool has no room for them; without room for
    // the grid its lights are searched one by one. Lights with no range (a
    // point light with a radius of 0 or less) are left out.
    static bool AddLightSet(ChunkInfo* chunk, const GameLight* lights, int count);
    // The lights of a chunk that finished loading, from its descriptor
    // chain: every DirectionalLightBox, and every instance of a light
    // descriptor with a "lights" property (GameLightPropertyBase), in chain
    // and instance order; the light property's instance learns its light.
    // False when the chunk has lights but no entry is free (logged); a
    // chunk without lights takes no entry.
    static bool AddLights(ChunkInfo* chunk, QEPropDescriptor* first);
    // Frees the chunk's entry and makes every hint search again this frame.
    // The light data stays in the chunk's pool, which goes with the chunk.
    static void RemoveLights(ChunkInfo* chunk);

    // Null when all five are in use or the radius gives no range.
    static GameLight* AddDynamicLight(const QEVector3& pos, float radius, const QEVector4& colour,
                                      TriggerObject* region, bool fillOnly);
    static void RemoveDynamicLight(GameLight* light);

    // Chooses the lights for a draw at point with the model colour and
    // loads the view's and the hardware lights.
    static void SetLights(const QEVector3& point, QEVector4 colour, GameLightHint* hint);
    static void ProcessLight(GameLight* light);

    // A prop's model lit at pos raised by half its descriptor's height; a
    // prelit prop (flag 0x40) only resets the lights.
    static void LightBegin(QEProp* prop, const QEVector3& pos, GameLightHint* hint);
    static void LightBegin(Model* model, const QEVector3& pos, GameLightHint* hint);
    static void LightEnd();
    static void ResetLights();
    static void ResetLightsRadio();
    static void UpdateShadowLightDir(QEVector3& dir, bool useDefault);

    // The grid cell list of an entry for vCentrePos (inside its volume).
    static GameLight** FindGrid(GameLightChunkData* data);
    static void CalculateVolume(GameLightChunkData* data);

    static QEVector4 directionalColor;
    static QEVector4 ambientColor;
    static GameLightChunkData lights[GAMELIGHT_MAX_CHUNKS];
    static PtrListDL<GameLight> dynamicList;
    static f32 fMaxDstSq;
    static ChunkInfo* pChunkInfo;

    // Working state of the choice; entry 0 is the nearer light.
    static QEVector3 vCentrePos;
    static GameLight* pLight[2];
    static f32 fDistSq[2];
    static QEVector3 vOffset[2];
    static f32 brightness[2];
    static f32 fDist[2];

    static bool bHintsFlush;
    static bool bResetLights;
    // ProcessLight calls since start-up (tests and benchmarks read it).
    static u32 processCount;
};
