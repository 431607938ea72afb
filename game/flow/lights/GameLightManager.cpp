// Light sets per chunk, the dynamic pool, and the choice of two lights
// per draw.
#include "game/flow/lights/GameLightManager.h"

#include <cmath>

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "framework/PXMath.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/lights/LightProps.h"
#include "game/flow/level/TriggerObject.h"
#include "platform/os.h"

// Keeps up to four sets of lights, one per loaded chunk, plus a pool of dynamic lights, and picks
// the two nearest lights for a point about to be drawn. The Add calls fill a chunk's set and
// CalculateVolume gives it bounds and, for larger sets, a cell grid. A draw goes from LightBegin
// to SetLights, which keeps the hint's lights or searches the sets, then writes the result to the
// current view; LightEnd puts the model's colour back. The choice is held in static arrays shared
// by the helpers, so one draw is lit at a time, between its LightBegin and LightEnd.
QEVector4 GameLightManager::directionalColor;
QEVector4 GameLightManager::ambientColor;
// An entry is free while its pChunk is null; the Add calls set pChunk last, so an entry whose
// allocation failed stays free.
GameLightChunkData GameLightManager::lights[GAMELIGHT_MAX_CHUNKS];
PtrListDL<GameLight> GameLightManager::dynamicList;
// The largest squared radius of the point lights added since InitModule, used as the starting
// limit of a search. It is not lowered when lights go; ProcessLight still tests a point light's
// own radius.
f32 GameLightManager::fMaxDstSq;
ChunkInfo* GameLightManager::pChunkInfo;
QEVector3 GameLightManager::vCentrePos;
// The arrays from here to fDist share one index per chosen light, so a swap must move them
// together. fDist is the exception: LoadChosenLights fills it after the choice is final.
GameLight* GameLightManager::pLight[2];
f32 GameLightManager::fDistSq[2];
QEVector3 GameLightManager::vOffset[2];
f32 GameLightManager::brightness[2];
f32 GameLightManager::fDist[2];
bool GameLightManager::bHintsFlush;
bool GameLightManager::bResetLights;
u32 GameLightManager::processCount;

namespace {

// The light data lives in the pool of the chunk being lit (pChunkInfo) and
// goes with it; 16-byte steps keep the pointer lists aligned.
void* PoolAlloc(int bytes) {
    // AddLightSet and AddLights set pChunkInfo first; without a chunk the result is null, the same
    // as for a full pool.
    ChunkInfo* chunk = GameLightManager::pChunkInfo;
    return chunk ? chunk->msgPool.Alloc(bytes, MEMPOOL_ALIGN_16) : nullptr;
}

Model* pModelCur;
GameLightHint* pCurHint;
// Holds one model's colour between LightBegin and LightEnd, so the pairs cannot be nested.
f32 savedColour[4];
// About 1000 long, the same scale UpdateShadowLightDir gives the directions it works out from
// lights.
const QEVector3 vLightDirDefault = {1.0f, -1000.0f, 0.0f, 0.0f};

// A null region contains nothing here. A light without a region is unrestricted, so callers test
// for null before they ask.
bool RegionContains(TriggerObject* region, const QEVector3& p) { return region != nullptr && region->CheckPos(p); }

BoundingVolume RegionBox(TriggerObject* region) { return region != nullptr ? region->GetAABB() : BoundingVolume{}; }

// The fallback equals what GetDir gives for an unrotated placement.
QEVector3 RegionDir(TriggerObject* region) {
    return region != nullptr ? region->GetDir() : QEVector3{0.0f, 0.0f, -1.0f, 0.0f};
}

// Touching counts as overlapping.
bool Overlaps(const BoundingVolume& a, const BoundingVolume& b) {
    // Two ranges overlap on an axis when each starts no later than the other ends: 0..2 and 2..5
    // pass, as 0 <= 5 and 2 <= 2. A light on a cell border is therefore listed in the cells on
    // both sides.
    return a.min.x <= b.min.x + b.size.x && b.min.x <= a.min.x + a.size.x && a.min.y <= b.min.y + b.size.y &&
           b.min.y <= a.min.y + a.size.y && a.min.z <= b.min.z + b.size.z && b.min.z <= a.min.z + a.size.z;
}

bool Contains(const BoundingVolume& v, const QEVector3& p) {
    return p.x >= v.min.x && p.x <= v.min.x + v.size.x && p.y >= v.min.y && p.y <= v.min.y + v.size.y &&
           p.z >= v.min.z && p.z <= v.min.z + v.size.z;
}

// The box used for a light in the chunk bounds and the grid. A directional light has its region's
// box; a point light has the cube round its sphere, cut down to the region's box. With x = 10,
// radius 4 and a region from 8 to 20, the cube 6..14 becomes 8..14.
BoundingVolume LightVolume(const GameLight& l) {
    if (l.IsDirectional()) {
        return RegionBox(l.region);
    }
    BoundingVolume cube;
    cube.min = {l.position.x - l.radius, l.position.y - l.radius, l.position.z - l.radius, 0.0f};
    cube.size = {2.0f * l.radius, 2.0f * l.radius, 2.0f * l.radius, 0.0f};
    if (l.region != nullptr) {
        BoundingVolume box = RegionBox(l.region);
        // Cutting boxes that do not meet would give a negative size (0..2 against 5..7 gives
        // 5..2), so the cube is then left whole.
        if (Overlaps(cube, box)) {
            QEVector3 lo = {fmaxf(cube.min.x, box.min.x), fmaxf(cube.min.y, box.min.y), fmaxf(cube.min.z, box.min.z),
                            0.0f};
            QEVector3 hiA = cube.min + cube.size, hiB = box.min + box.size;
            QEVector3 hi = {fminf(hiA.x, hiB.x), fminf(hiA.y, hiB.y), fminf(hiA.z, hiB.z), 0.0f};
            cube.min = lo;
            cube.size = hi - lo;
        }
    }
    return cube;
}

f32 Clamp01(f32 v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

QEVector4 Mul4(const QEVector4& a, const QEVector4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }

QEVector3 LevelThirdLightDir(const QEVector3& fallback) {
    LevelInfo* level = Level::GetCurrentLevel();
    return level != nullptr ? level->lights.dir[2] : fallback;
}

bool CutscenePlaying() {
    CutsceneSystemBase* system = gCutsceneServices.GetMainSystem ? gCutsceneServices.GetMainSystem() : nullptr;
    return system != nullptr && system->IsPlaying();
}

// Two units per second, so a full fade takes half a second. The weight lives in the hint and
// carries over from draw to draw; brightness is the copy for the current draw.
void FadeIn(GameLightHint* h, int e, f32 dt) {
    h->weight[e] = fminf(h->weight[e] + 2.0f * dt, 1.0f);
    GameLightManager::brightness[e] = h->weight[e];
}

// Returns the new weight so that the caller can let the light go once it reaches 0.
f32 FadeOut(GameLightHint* h, int e, f32 dt) {
    h->weight[e] = fmaxf(h->weight[e] - 2.0f * dt, 0.0f);
    GameLightManager::brightness[e] = h->weight[e];
    return h->weight[e];
}

// The offset runs from the light to the point, the direction in which the light travels.
// Brightness is left to the fade helpers.
void SetEntry(int e, GameLight* l, const QEVector3& p) {
    GameLightManager::pLight[e] = l;
    GameLightManager::vOffset[e] = p - l->position;
    GameLightManager::fDistSq[e] = GameLightManager::vOffset[e].Dot(GameLightManager::vOffset[e]);
}

} // namespace

// Clears the directional and dynamic flags but keeps the others, so the active flag can be set
// before this call while the dynamic flag has to be set after it. A radius of 0 or less gives a
// reciprocal of 0 instead of a division by zero.
void GameLight::Set(const QEVector3& pos, float r, const QEVector4& c, TriggerObject* reg) {
    position = pos;
    radius = r;
    colour = c;
    region = reg;
    recipRadiusSq = r > 0.0f ? 1.0f / (r * r) : 0.0f;
    flags &= (u8) ~(GAMELIGHT_DIRECTIONAL | GAMELIGHT_DYNAMIC);
}

// Gives the light a sphere round its region's box, so that the distance tests also work for
// directional lights. The radius is half the diagonal: a box of 2 by 3 by 6 has a diagonal of 7
// and a radius of 3.5.
void GameLight::SetDirectional(const QEVector4& c, TriggerObject* reg) {
    colour = c;
    region = reg;
    flags = (u8)((flags | GAMELIGHT_DIRECTIONAL) & ~GAMELIGHT_DYNAMIC);
    BoundingVolume box = RegionBox(reg);
    position = box.GetCentre();
    radius = 0.5f * sqrtf(box.size.Dot(box.size));
    recipRadiusSq = radius > 0.0f ? 1.0f / (radius * radius) : 0.0f;
}

void GameLightHint::Init() {
    light[0] = light[1] = nullptr;
    weight[0] = weight[1] = 0.0f;
    flags = 0;
    position = {};
    fillDir = {};
    darkWeight = 0.0f;
}

void GameLightManager::InitModule() {
    // Deinit comes first so that the module can be started again over an earlier list.
    dynamicList.Deinit();
    dynamicList.Init("GameLightManager DynamicLights", GAMELIGHT_MAX_DYNAMIC);
    fMaxDstSq = 0.0f;
    pChunkInfo = nullptr;
    for (GameLightChunkData& d : lights) {
        d = GameLightChunkData{};
    }
    bHintsFlush = bResetLights = false;
    pModelCur = nullptr;
    pCurHint = nullptr;
}

void GameLightManager::DeinitModule() { dynamicList.Deinit(); }

// Ends the flush begun by RemoveLights: draws between the two calls search anew instead of keeping
// their hinted lights.
void GameLightManager::Update() { bHintsFlush = false; }

namespace {

const char* ChunkName(ChunkInfo* chunk) { return chunk && chunk->name ? chunk->name : "?"; }

// The first free entry; -1 (logged) when all four hold lights.
int FreeEntry(ChunkInfo* chunk) {
    for (int entry = 0; entry < GAMELIGHT_MAX_CHUNKS; entry++) {
        if (GameLightManager::lights[entry].pChunk == nullptr) {
            return entry;
        }
    }
    // Four chunks hold lights at most; up to six can be loaded.
    OSReport("lights: %d chunks already have lights; chunk %s gets none\n", GAMELIGHT_MAX_CHUNKS, ChunkName(chunk));
    return -1;
}

// The cap is also the size of the volumes array in CalculateVolume, so a set must pass through
// here before its lights are counted in.
int CapCount(ChunkInfo* chunk, int count) {
    if (count > GAMELIGHT_MAX_PER_CHUNK) {
        OSReport("lights: chunk %s has %d lights; the first %d are used\n", ChunkName(chunk), count,
                 GAMELIGHT_MAX_PER_CHUNK);
        return GAMELIGHT_MAX_PER_CHUNK;
    }
    return count;
}

// The light property of a light descriptor: null for a directional box or
// a descriptor that is no light. *directional tells the two apart.
GameLightPropertyBase* LightPropertyOf(QEPropDescriptor* d, bool* directional) {
    *directional = false;
    if (!(d->searchMask & PROP_Light)) {
        return nullptr;
    }
    // Both tests must pass; a descriptor with the directional bit that is not such a box goes on
    // to the property lookup.
    if ((d->searchMask & PROP_LightDirectional) && DirectionalLightBoxDescriptor::IsOne(d)) {
        *directional = true;
        return nullptr;
    }
    return GameLightPropertyBase::FindFor(d);
}

// Room for count lights in the chunk's pool; null (logged) when it has none.
GameLight* AllocLights(ChunkInfo* chunk, int count) {
    GameLight* l = (GameLight*)PoolAlloc(count * (int)sizeof(GameLight));
    if (!l) {
        OSReport("lights: chunk %s's message pool has no room for %d lights; it gets none\n", ChunkName(chunk),
                 count);
    }
    return l;
}

} // namespace

bool GameLightManager::AddLightSet(ChunkInfo* chunk, const GameLight* source, int count) {
    pChunkInfo = chunk;
    const int entry = FreeEntry(chunk);
    if (entry < 0) {
        return false;
    }
    count = CapCount(chunk, count);
    GameLightChunkData& d = lights[entry];
    d = GameLightChunkData{};
    // The entry's pChunk is still null here, so giving up leaves the entry free for another chunk.
    if (count > 0 && !(d.pLights = AllocLights(chunk, count))) {
        return false;
    }
    for (int i = 0; i < count; i++) {
        const GameLight& l = source[i];
        // A point light without a positive radius is dropped, and the kept lights close up:
        // lightCount can end below count, with the unused slots at the end of the block.
        if (!l.IsDirectional() && !(l.radius > 0.0f)) {
            continue;
        }
        if (!l.IsDirectional() && l.radius * l.radius > fMaxDstSq) {
            fMaxDstSq = l.radius * l.radius;
        }
        GameLight& out = d.pLights[d.lightCount++];
        // The copy shares the source's region pointer, so the region has to live as long as the
        // set.
        out = l;
        out.flags |= GAMELIGHT_ACTIVE;
    }
    // Takes the entry. This comes before CalculateVolume, whose message reads the chunk's name
    // from it.
    d.pChunk = chunk;
    CalculateVolume(&d);
    return true;
}

bool GameLightManager::AddLights(ChunkInfo* chunk, QEPropDescriptor* first) {
    pChunkInfo = chunk;
    // Instances are counted first because the lights go into one block of fixed size. The count
    // includes boxes without a volume and lights without a radius, which are dropped later, so the
    // block may be larger than needed.
    int total = 0;
    for (QEPropDescriptor* desc = first; desc; desc = desc->pNext) {
        bool directional;
        if (LightPropertyOf(desc, &directional) || directional) {
            for (QEProp* p = desc->pFirstInstance; p; p = p->pNextInstance) {
                total++;
            }
        }
    }
    if (total == 0) {
        // A chunk without lights counts as a success and takes no entry.
        return true;
    }
    const int entry = FreeEntry(chunk);
    if (entry < 0) {
        return false;
    }
    GameLightChunkData& d = lights[entry];
    d = GameLightChunkData{};
    if (!(d.pLights = AllocLights(chunk, CapCount(chunk, total)))) {
        return false;
    }
    for (QEPropDescriptor* desc = first; desc && d.lightCount < GAMELIGHT_MAX_PER_CHUNK; desc = desc->pNext) {
        bool directional;
        GameLightPropertyBase* property = LightPropertyOf(desc, &directional);
        if (!property && !directional) {
            continue;
        }
        for (QEProp* p = desc->pFirstInstance; p && d.lightCount < GAMELIGHT_MAX_PER_CHUNK; p = p->pNextInstance) {
            GameLight& light = d.pLights[d.lightCount];
            // An instance that is skipped does not raise lightCount, so the next one reuses its
            // slot and must start from a cleared light.
            light = GameLight{};
            if (directional) {
                // A box whose volume failed to load lights nothing.
                DirectionalLightBox* box = (DirectionalLightBox*)p;
                if (TriggerObject* volume = box->GetVolume()) {
                    // Set before SetDirectional, which keeps the flag and adds its own.
                    light.flags = GAMELIGHT_ACTIVE;
                    light.SetDirectional(box->lightColor, volume);
                    d.lightCount++;
                }
                continue;
            }
            // One property object is read for instance after instance, so the context of p has to
            // be in place before its getters are called.
            PropertyContextHelper context(p);
            const float radius = property->GetRadius();
            if (!(radius > 0.0f)) {
                continue; // no range, no light
            }
            if (radius * radius > fMaxDstSq) {
                fMaxDstSq = radius * radius;
            }
            LightRegionProp* regionProp = property->GetRegionProp();
            // The property receives the light's address in the pool, so lights must stay in their
            // slots after this point.
            property->SetParent(&light);
            light.flags = GAMELIGHT_ACTIVE;
            light.Set(property->GetPos(), radius, property->GetColor(), regionProp ? regionProp->GetVolume() : nullptr);
            d.lightCount++;
        }
    }
    d.pChunk = chunk;
    CalculateVolume(&d);
    return true;
}

// Joins the lights' boxes into the chunk's bounds, which SearchLights uses to pass over whole
// chunks. From GAMELIGHT_GRID_MIN_LIGHTS lights on it also cuts the bounds into four cells per
// axis, with a null-ended list of the lights that reach into a cell. The lists point into pLights,
// so that array has to be final before this call.
void GameLightManager::CalculateVolume(GameLightChunkData* d) {
    d->volume = BoundingVolume{};
    d->pCells = nullptr;
    d->nx = d->ny = d->nz = 0;
    BoundingVolume volumes[GAMELIGHT_MAX_PER_CHUNK];
    for (int i = 0; i < d->lightCount; i++) {
        volumes[i] = LightVolume(d->pLights[i]);
        if (i == 0) {
            // The first box replaces the default volume instead of joining it; otherwise the
            // bounds would stretch to take that volume in.
            d->volume = volumes[0];
        } else {
            d->volume.Include(&volumes[i]);
        }
    }
    if (d->lightCount < GAMELIGHT_GRID_MIN_LIGHTS) {
        return;
    }
    d->nx = d->ny = d->nz = GAMELIGHT_GRID;
    // A quarter of the bounds per cell, matching the four cells per axis that FindGrid assumes.
    d->cellSize = d->volume.size * 0.25f;
    // A flat axis gets a reciprocal of 0, which puts every point in cell 0 of that axis.
    d->recipCellSize = {d->cellSize.x > 0.0f ? 1.0f / d->cellSize.x : 0.0f,
                        d->cellSize.y > 0.0f ? 1.0f / d->cellSize.y : 0.0f,
                        d->cellSize.z > 0.0f ? 1.0f / d->cellSize.z : 0.0f, 0.0f};
    GameLight*** cells = (GameLight***)PoolAlloc(GAMELIGHT_CELLS * (int)sizeof(GameLight**));
    for (int z = 0; cells && z < GAMELIGHT_GRID; z++) {
        for (int y = 0; cells && y < GAMELIGHT_GRID; y++) {
            for (int x = 0; cells && x < GAMELIGHT_GRID; x++) {
                BoundingVolume cell;
                cell.min = {d->volume.min.x + x * d->cellSize.x, d->volume.min.y + y * d->cellSize.y,
                            d->volume.min.z + z * d->cellSize.z, 0.0f};
                cell.size = d->cellSize;
                int n = 0;
                for (int i = 0; i < d->lightCount; i++) {
                    // The lights are counted, then listed by the same test, so the list exactly
                    // fits its n pointers and the closing null.
                    n += Overlaps(volumes[i], cell) ? 1 : 0;
                }
                GameLight** list = nullptr;
                if (n > 0) {
                    list = (GameLight**)PoolAlloc((n + 1) * (int)sizeof(GameLight*));
                    if (!list) {
                        // Clearing cells ends the two outer loops as well, through their
                        // conditions. Lists made so far stay in the pool.
                        cells = nullptr;
                        break;
                    }
                    n = 0;
                    for (int i = 0; i < d->lightCount; i++) {
                        if (Overlaps(volumes[i], cell)) {
                            list[n++] = &d->pLights[i];
                        }
                    }
                    list[n] = nullptr;
                }
                // Must match the index in FindGrid: x = 3, y = 2, z = 1 gives 3 + 8 + 16 = 27.
                // Empty cells store null, so the whole table is written.
                cells[x + 4 * y + 16 * z] = list;
            }
        }
    }
    if (!cells) {
        // Searched light by light instead, with the same result.
        OSReport("lights: chunk %s's message pool has no room for its light grid; its lights are searched one by "
                 "one\n",
                 d->pChunk && d->pChunk->name ? d->pChunk->name : "?");
        d->nx = d->ny = d->nz = 0;
        return;
    }
    // Set only when the grid is complete; until then the null pCells makes SearchLights go through
    // pLights.
    d->pCells = cells;
}

// Needs a set with a grid, and vCentrePos already at the point searched for. With bounds starting
// at 100 and 40 wide a cell is 10 wide, so 127 falls in cell 2.
GameLight** GameLightManager::FindGrid(GameLightChunkData* d) {
    const QEVector3& p = vCentrePos;
    int i = (int)((p.x - d->volume.min.x) * d->recipCellSize.x);
    int j = (int)((p.y - d->volume.min.y) * d->recipCellSize.y);
    int k = (int)((p.z - d->volume.min.z) * d->recipCellSize.z);
    // A point on the far face of the bounds gives 4, which has no cell, so it is moved back to the
    // last one.
    i = i < 0 ? 0 : i > 3 ? 3 : i;
    j = j < 0 ? 0 : j > 3 ? 3 : j;
    k = k < 0 ? 0 : k > 3 ? 3 : k;
    return d->pCells[i + 4 * j + 16 * k];
}

void GameLightManager::RemoveLights(ChunkInfo* chunk) {
    // Hints may still point at lights of this chunk. While the flag is set KeepHintedLights takes
    // nothing from a hint, and the search that follows overwrites its lights.
    bHintsFlush = true;
    for (GameLightChunkData& d : lights) {
        // Free entries have a null pChunk, so a null chunk must not match. The lights themselves
        // are not freed here, as their memory belongs to the chunk's pool.
        if (d.pChunk == chunk && chunk != nullptr) {
            d = GameLightChunkData{};
        }
    }
}

// Returns null for a radius that is not positive or when the list gives no light, so callers have
// to check. The caller hands the light back through RemoveDynamicLight.
GameLight* GameLightManager::AddDynamicLight(const QEVector3& pos, float radius, const QEVector4& colour,
                                             TriggerObject* region, bool fillOnly) {
    if (!(radius > 0.0f)) {
        return nullptr;
    }
    GameLight* l = dynamicList.Get();
    if (l == nullptr) {
        return nullptr;
    }
    // Assigned, not added, so that nothing is left of an earlier use of the light, such as the
    // fill-only flag.
    l->flags = GAMELIGHT_ACTIVE;
    l->Set(pos, radius, colour, region);
    // Has to follow Set, which clears this flag.
    l->flags |= GAMELIGHT_DYNAMIC;
    if (fillOnly) {
        l->flags |= GAMELIGHT_FILL_ONLY;
    }
    if (radius * radius > fMaxDstSq) {
        fMaxDstSq = radius * radius;
    }
    return l;
}

void GameLightManager::RemoveDynamicLight(GameLight* l) {
    if (l == nullptr) {
        return;
    }
    // Cleared before the light goes back to the list: a hint may still point at it, and
    // ClearChoice drops hinted lights that are not active.
    l->flags &= (u8)~GAMELIGHT_ACTIVE;
    dynamicList.Destroy(l);
}

// Offers one light to the choice, which keeps the two nearest with the nearer first. With squared
// distances 9 and 25 held, a light at 16 replaces the 25, while one at 4 takes entry 0 and moves
// the 9 to entry 1. The region test comes last, after the distance tests have ruled out what they
// can.
void GameLightManager::ProcessLight(GameLight* l) {
    processCount++;
    // A light kept from the hint turns up again in the search and must not fill both entries.
    if (l == pLight[0] || l == pLight[1] || !l->IsActive()) {
        return;
    }
    // A fill-only light does not compete for a place once both entries are taken.
    if (l->IsFillOnly() && pLight[0] != nullptr && pLight[1] != nullptr) {
        return;
    }
    QEVector3 offset = vCentrePos - l->position;
    f32 d2 = offset.Dot(offset);
    // At exactly the radius the falloff in LoadChosenLights is 0, so such a light would add
    // nothing.
    if (!l->IsDirectional() && d2 >= l->radius * l->radius) {
        return;
    }
    if (d2 >= fDistSq[1]) {
        return;
    }
    if (l->region != nullptr && !RegionContains(l->region, vCentrePos)) {
        return;
    }
    if (d2 < fDistSq[0]) {
        // Entry 0 has to be moved down before it is overwritten.
        pLight[1] = pLight[0];
        fDistSq[1] = fDistSq[0];
        vOffset[1] = vOffset[0];
        pLight[0] = l;
        fDistSq[0] = d2;
        vOffset[0] = offset;
    } else {
        pLight[1] = l;
        fDistSq[1] = d2;
        vOffset[1] = offset;
    }
}

namespace {

// A new choice: no lights, and a hint forgets any light switched off since.
void ClearChoice(GameLightHint* H) {
    for (int e = 0; e < 2; e++) {
        GameLightManager::brightness[e] = 0.0f;
        GameLightManager::pLight[e] = nullptr;
        // Entries start at the search limit, so a light has to be nearer than this to get in.
        // Without any point light the limit would be 0 and would turn directional lights away too;
        // 1000 units, squared, is used instead.
        GameLightManager::fDistSq[e] =
            GameLightManager::fMaxDstSq != 0.0f ? GameLightManager::fMaxDstSq : 1000000.0f;
    }
    if (H != nullptr) {
        for (int e = 0; e < 2; e++) {
            if (H->light[e] != nullptr && !H->light[e]->IsActive()) {
                H->light[e] = nullptr;
                H->flags |= LIGHTHINT_RESELECT;
            }
        }
    }
}

// One hinted light at P after a move: kept while in range and region; a
// directional light fades out of its region before it is let go.
void RecheckHintedLight(int e, const QEVector3& P, GameLightHint* H, f32 dt) {
    GameLight* L = H->light[e];
    if (L == nullptr) {
        return;
    }
    QEVector3 offset = P - L->position;
    f32 d2 = offset.Dot(offset);
    bool inRange = d2 < L->radius * L->radius;
    bool inRegion = L->region == nullptr || RegionContains(L->region, P);
    // For a directional light the range is the sphere round its box, so a point can be in range
    // yet outside the region; that zone is where the light fades out.
    if (inRange && inRegion) {
        SetEntry(e, L, P);
        if (L->IsDirectional()) {
            FadeIn(H, e, dt);
        }
    } else if (inRange && L->IsDirectional()) {
        // Without this flag an object that stops outside the region would skip the recheck, and
        // its fade would stand still.
        H->flags |= LIGHTHINT_RECHECK;
        if (FadeOut(H, e, dt) > 0.0f) {
            // The light stays in the choice while it fades, so the object does not lose it in one
            // step.
            SetEntry(e, L, P);
        } else {
            H->light[e] = nullptr;
        }
    } else if (L->IsDirectional()) {
        if (FadeOut(H, e, dt) <= 0.0f) {
            H->light[e] = nullptr;
        }
    } else {
        H->light[e] = nullptr;
    }
}

void SwapEntries() {
    GameLight* l = GameLightManager::pLight[0];
    GameLightManager::pLight[0] = GameLightManager::pLight[1];
    GameLightManager::pLight[1] = l;
    f32 f = GameLightManager::fDistSq[0];
    GameLightManager::fDistSq[0] = GameLightManager::fDistSq[1];
    GameLightManager::fDistSq[1] = f;
    QEVector3 o = GameLightManager::vOffset[0];
    GameLightManager::vOffset[0] = GameLightManager::vOffset[1];
    GameLightManager::vOffset[1] = o;
    f = GameLightManager::brightness[0];
    GameLightManager::brightness[0] = GameLightManager::brightness[1];
    GameLightManager::brightness[1] = f;
}

// The hint's lights as the choice while they still light P; true when the
// choice has to be searched for (no hint, a reselect, a flush, or a light
// the hint lost).
bool KeepHintedLights(const QEVector3& P, GameLightHint* H, f32 dt) {
    if (H == nullptr || (H->flags & LIGHTHINT_RESELECT) != 0 || GameLightManager::bHintsFlush) {
        return true;
    }
    QEVector3 moved = H->position - P;
    // The limit is on the squared distance, so about 0.003 units. H->position changes only when
    // the test passes, so slow movement adds up until it does.
    if (moved.Dot(moved) >= 0.00001f || (H->flags & LIGHTHINT_RECHECK) != 0) {
        H->flags &= (u8)~LIGHTHINT_RECHECK;
        H->position = P;
        for (int e = 0; e < 2; e++) {
            RecheckHintedLight(e, P, H, dt);
        }
        // Moves the remaining light to entry 0 and the untouched starting limit to entry 1, where
        // the search can fill it. The hint is not swapped here: light[0] is null, so a search
        // follows and rewrites it.
        if (H->light[0] == nullptr && H->light[1] != nullptr) {
            SwapEntries();
        }
        return H->light[0] == nullptr || H->light[1] == nullptr;
    }
    // An object at rest keeps its lights without range or region tests, and without a search even
    // if one entry is empty. The entries are still written, because ClearChoice emptied them for
    // this draw.
    for (int e = 0; e < 2; e++) {
        GameLight* L = H->light[e];
        if (L != nullptr) {
            SetEntry(e, L, P);
            if (L->IsDirectional()) {
                FadeIn(H, e, dt);
            }
        }
    }
    return false;
}

// The two nearest lights at vCentrePos, from the chunks whose volume holds
// P and the dynamic pool; the hint keeps them.
void SearchLights(const QEVector3& P, GameLightHint* H) {
    for (GameLightChunkData& d : GameLightManager::lights) {
        if (d.pChunk == nullptr || !Contains(d.volume, P)) {
            continue;
        }
        if (d.pCells != nullptr) {
            if (GameLight** list = GameLightManager::FindGrid(&d)) {
                // The lists end in null; a cell without lights has no list at all.
                for (; *list != nullptr; list++) {
                    GameLightManager::ProcessLight(*list);
                }
            }
        } else {
            for (int i = 0; i < d.lightCount; i++) {
                GameLightManager::ProcessLight(&d.pLights[i]);
            }
        }
    }
    for (GameLight** p = GameLightManager::dynamicList.Begin(); p != nullptr && *p != nullptr; p++) {
        if ((*p)->IsActive()) {
            GameLightManager::ProcessLight(*p);
        }
    }
    if (H != nullptr) {
        for (int e = 0; e < 2; e++) {
            GameLight* l = GameLightManager::pLight[e];
            // A directional light new to this entry starts dark and is faded in by later draws.
            // The comparison needs the hint's old light, so it comes before the assignment below.
            if (l != nullptr && l->IsDirectional() && l != H->light[e]) {
                H->weight[e] = 0.0f;
            }
            H->light[e] = l;
            // A fill-only light is no lasting choice: the flag makes the next draw search again,
            // so that other lights can claim the entry.
            if (l != nullptr && l->IsFillOnly()) {
                H->flags |= LIGHTHINT_RESELECT;
            }
        }
    }
}

// The chosen lights into the view's first two slots and the point lights
// for the hardware; returns the model colour less what the lights add,
// halved.
QEVector4 LoadChosenLights(View* view, QEVector4 C, View::PointLight points[2], bool isPoint[2]) {
    bool subtracted = false;
    for (int e = 0; e < 2; e++) {
        GameLight* L = GameLightManager::pLight[e];
        if (L == nullptr) {
            if (view != nullptr) {
                // Black clears what an earlier draw left in the slot. fDist keeps its old value,
                // which is harmless as UpdateShadowLightDir reads it only when both entries hold
                // lights.
                view->lightColor[e] = QEVector4{0.0f, 0.0f, 0.0f, 0.0f};
            }
            continue;
        }
        f32 k;
        QEVector3 dir;
        const f32 d2 = GameLightManager::fDistSq[e];
        if (L->IsDirectional()) {
            k = GameLightManager::brightness[e];
            dir = RegionDir(L->region);
            GameLightManager::fDist[e] = 0.0f;
        } else {
            // Falls from 1 at the light to 0 at its radius, with the square of the distance.
            // Radius 10 and distance 5 give (100 - 25) * 0.01 = 0.75, and so a slot of 0.5625
            // times the light's colour.
            k = (L->radius * L->radius - d2) * L->recipRadiusSq;
            const f32 dist = GameLightManager::fDist[e] = sqrtf(d2);
            // At distance 0 the direction is arbitrary; straight down keeps
            // it finite.
            dir = dist > 0.0f ? GameLightManager::vOffset[e] * (1.0f / dist) : QEVector3{0.0f, -1.0f, 0.0f, 0.0f};
            isPoint[e] = true;
            points[e].position = L->position;
            points[e].colour = L->colour;
            points[e].k1 = 25.0f * d2 / (L->radius * L->radius * L->radius);
        }
        QEVector4 slot = L->colour * (k * 0.75f);
        if (view != nullptr) {
            view->lightColor[e] = slot;
            view->lightDirection[e] = dir;
        }
        if (!L->IsFillOnly()) {
            // A quarter of the slot comes off the model colour: a channel of 1 with a slot of
            // 0.5625 becomes about 0.86, then 0.43 after the halving. Fill-only lights take
            // nothing off.
            C = C - slot * 0.25f;
            subtracted = true;
        }
    }
    C = C * 0.5f;
    // Strong lights can push a channel below 0. Without a subtraction the halved colour is left as
    // it is, even above 1.
    if (subtracted) {
        C.x = Clamp01(C.x);
        C.y = Clamp01(C.y);
        C.z = Clamp01(C.z);
    }
    // The arithmetic above also ran over w, so it is set afresh.
    C.w = 1.0f;
    return C;
}

// An object in the dark (colour C) gets a fill light from the camera's side
// that fades in, brightening its directional colour C2 and ambient A; out
// of the dark the fill turns back to the level's third light.
void FillDark(View* view, const QEVector3& P, GameLightHint* H, const QEVector4& C, QEVector4* C2, QEVector4* A,
              f32 dt) {
    // A full change of the fill takes 2.5 seconds, or half a second in a cutscene.
    f32 rate = (CutscenePlaying() ? 2.0f : 0.4f) * dt;
    // 1 takes the target direction at once, once the weight has settled near 0 or 1; in between
    // the direction is eased over several draws.
    f32 blend = 1.0f;
    QEVector3 target;
    // Tests the halved colour: a grey of 0.18 sums to about 0.097 and counts as dark, 0.19 sums to
    // about 0.108 and does not.
    if (C.x * C.x + C.y * C.y + C.z * C.z < 0.1f) {
        // Runs once on going dark: the fill starts from nothing and from the direction the view
        // has now, so it does not jump.
        if ((H->flags & LIGHTHINT_DARK) == 0) {
            H->darkWeight = 0.0f;
            H->fillDir = view->lightDirection[2];
            H->flags |= LIGHTHINT_DARK;
        }
        Matrix m;
        m.SetIdentity();
        QEVector3 up = {view->cameraMatrix.m[4], view->cameraMatrix.m[5], view->cameraMatrix.m[6], 0.0f};
        // The forward (-Z) axis points from the object to the camera.
        QEVector3 fwd = *view->cameraMatrix.Translation3() - P;
        if (PXMath_BuildMatrixFromFwd(&m, fwd, &up)) {
            QEVector3 x = {m.m[0], m.m[1], m.m[2], 0.0f};
            QEVector3 y = {m.m[4], m.m[5], m.m[6], 0.0f};
            QEVector3 z = {m.m[8], m.m[9], m.m[10], 0.0f};
            target = z * -1.0f - y * 0.8f + x * 0.1f;
            target.Normalise();
        } else {
            // With no matrix to aim by, the fill keeps its direction.
            target = H->fillDir;
        }
        H->darkWeight = fminf(H->darkWeight + rate, 1.0f);
        if (H->darkWeight < 0.99f) {
            blend = 5.0f * dt;
        }
    } else {
        H->flags &= (u8)~LIGHTHINT_DARK;
        H->darkWeight = fmaxf(H->darkWeight - rate, 0.0f);
        if (H->darkWeight > 0.01f) {
            blend = 5.0f * dt;
        }
        target = LevelThirdLightDir(H->fillDir);
    }
    // At full weight the directional colour gains 0.4 per channel and the ambient 0.2 in z alone.
    // Both are the caller's copies, so the level's colours stay unchanged.
    C2->x += 0.4f * H->darkWeight;
    C2->y += 0.4f * H->darkWeight;
    C2->z += 0.4f * H->darkWeight;
    A->z += 0.2f * H->darkWeight;
    H->fillDir = InterpolateLinear(H->fillDir, target, blend);
    view->lightDirection[2] = H->fillDir;
}

} // namespace

void GameLightManager::SetLights(const QEVector3& P, QEVector4 C, GameLightHint* H) {
    const f32 dt = gUpdateTimeDelta;
    pCurHint = H;
    // Has to come before KeepHintedLights, which writes entries only for the lights it keeps.
    ClearChoice(H);
    bool search = KeepHintedLights(P, H, dt);
    // ProcessLight and FindGrid read the point from here, so it must be set before the search.
    vCentrePos = P;
    if (search) {
        SearchLights(P, H);
    }

    View* view = View::GetCurrent();
    View::PointLight points[2];
    bool isPoint[2] = {false, false};
    C = LoadChosenLights(view, C, points, isPoint);
    // C2 is the copy the dark fill brightens for the directional light; the ambient term below
    // still uses the plain C.
    QEVector4 C2 = C;
    QEVector4 A = ambientColor;
    if (H != nullptr && view != nullptr) {
        FillDark(view, P, H, C, &C2, &A, dt);
    }
    if (view != nullptr) {
        view->lightColor[2] = Mul4(directionalColor, C2);
        view->ambientColor = Mul4(A, C);
        // Directional and empty entries pass null; they reach the view through its light slots
        // alone.
        view->LoadHardwareLights(isPoint[0] ? &points[0] : nullptr, isPoint[1] ? &points[1] : nullptr);
    }
    // Tells ResetLights that the view no longer holds the plain level lighting.
    bResetLights = true;
}

void GameLightManager::LightBegin(QEProp* prop, const QEVector3& pos, GameLightHint* hint) {
    if (prop == nullptr || prop->pModel == nullptr) {
        return;
    }
    // These props are drawn with the plain level lighting. No model is recorded, so LightEnd has
    // no colour to restore for them.
    if (prop->flags & 0x40) {
        ResetLights();
        return;
    }
    QEVector3 point = pos;
    if (prop->pDescriptor != nullptr && prop->pDescriptor->pBoundingVolume != nullptr) {
        // Lights the object from half its height: at y = 10 with a height of 2, the point is at
        // 11.
        point.y += 0.5f * prop->pDescriptor->pBoundingVolume->size.y;
    }
    LightBegin(prop->pModel, point, hint);
}

void GameLightManager::LightBegin(Model* model, const QEVector3& pos, GameLightHint* hint) {
    if (model == nullptr) {
        return;
    }
    pModelCur = model;
    pCurHint = hint;
    for (int i = 0; i < 4; i++) {
        savedColour[i] = model->colour[i];
    }
    // Reads the model's own colour, so it must run before the line below overwrites it. The 2
    // there is the counterpart of the halving in LoadChosenLights; alpha is left alone.
    SetLights(pos, QEVector4{model->colour[0], model->colour[1], model->colour[2], model->colour[3]}, hint);
    model->colour[0] = model->colour[1] = model->colour[2] = 2.0f;
}

void GameLightManager::LightEnd() {
    // Null when no model was begun, and cleared afterwards, so a second call restores nothing.
    if (pModelCur != nullptr) {
        for (int i = 0; i < 4; i++) {
            pModelCur->colour[i] = savedColour[i];
        }
        pModelCur = nullptr;
    }
    // Only a draw with a hint goes through FillDark, which turns the third light; it is turned
    // back here, or left as it is without a level.
    if (pCurHint != nullptr) {
        if (View* view = View::GetCurrent()) {
            view->lightDirection[2] = LevelThirdLightDir(view->lightDirection[2]);
        }
        pCurHint = nullptr;
    }
}

void GameLightManager::ResetLights() {
    // Does nothing unless SetLights has run since the last reset, so repeated calls do not touch
    // the view.
    if (!bResetLights) {
        return;
    }
    bResetLights = false;
    View* view = View::GetCurrent();
    if (view == nullptr) {
        return;
    }
    view->lightColor[0] = view->lightColor[1] = QEVector4{0.0f, 0.0f, 0.0f, 0.0f};
    view->lightColor[2] = directionalColor;
    view->ambientColor = ambientColor;
    view->UpdateLighting();
}

// Full white ambient and no other light, applied whether or not SetLights has run.
void GameLightManager::ResetLightsRadio() {
    bResetLights = false;
    View* view = View::GetCurrent();
    if (view == nullptr) {
        return;
    }
    view->lightColor[0] = view->lightColor[1] = view->lightColor[2] = QEVector4{0.0f, 0.0f, 0.0f, 0.0f};
    view->ambientColor = QEVector4{1.0f, 1.0f, 1.0f, 1.0f};
    view->UpdateLighting();
}

// Eases dir towards the direction of the chosen lights, or the default. It reads the entries and
// view directions left by the last SetLights, and dir must carry over between calls for the easing
// to work.
void GameLightManager::UpdateShadowLightDir(QEVector3& dir, bool useDefault) {
    QEVector3 target = vLightDirDefault;
    View* view = View::GetCurrent();
    if (!useDefault && view != nullptr) {
        bool a = pLight[0] != nullptr && !pLight[0]->IsFillOnly();
        bool b = pLight[1] != nullptr && !pLight[1]->IsFillOnly();
        const QEVector3& d0 = view->lightDirection[0];
        const QEVector3& d1 = view->lightDirection[1];
        if (a && b) {
            f32 sum = fDist[0] + fDist[1];
            // The nearer light gets the larger share: distances 2 and 6 give light 0 a weight of 6
            // / 8 = 0.75. A directional light has distance 0 and outweighs a point light fully;
            // when both are 0 they share evenly.
            f32 w = sum != 0.0f ? fDist[1] / sum : 0.5f;
            // Both directions must point down; if either is level or rises, the default stands.
            if (!(d0.y >= 0.0f || d1.y >= 0.0f)) {
                target = (d0 * w + d1 * (1.0f - w)) * 1000.0f;
            }
        } else if (a || b) {
            const QEVector3& d = a ? d0 : d1;
            if (!(d.y >= 0.0f)) {
                target = d * 1000.0f;
            }
        }
    }
    dir = InterpolateLinear(dir, target, 5.0f * gUpdateTimeDelta);
}
