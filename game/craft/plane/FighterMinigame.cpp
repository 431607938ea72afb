/*
 * Runs a dogfight objective from level load to teardown. LoadLine gathers settings and prop ids,
 * LoadDone creates the planes and their inputs, Resolve turns start ids into positions, and Start,
 * called for the level-start message or by a later Update, places the planes and switches the hero
 * off. From then on Update refreshes the HUD and scores, while death messages lead to PlaneDied.
 * Success and Fail normally just record a pending result, which Update hands to LevelObjective
 * once the screen mask is held. planes and overrides share one index, so entry i of one describes
 * entry i of the other, and index 0 is the player.
 */
#include "game/craft/plane/FighterMinigame.h"

#include <cstdio>
#include <cstring>

#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/grass/QEGrass.h"
#include "framework/input/Controls.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/craft/plane/FighterPlane.h"
#include "game/effects/screen/Shadow.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/Hud.h"
#include "game/hud/Maps.h"
#include "game/hud/race/FighterPlaneHud.h"
#include "game/menus/frontend/FrontEnd.h"
#include "game/props/mission/EnemySpawner.h"
#include "platform/os.h"

namespace {

enum {
    MSG_HERO_CONTROLS_OFF = 256,
    MSG_HERO_CONTROLS_ON = 257,
    MSG_HERO_MOVEMENT_OFF = 258,
    MSG_HERO_MOVEMENT_ON = 259,
};

const QEVector4 kGreen = {17.0f / 255.0f, 208.0f / 255.0f, 22.0f / 255.0f, 0.7f};
const QEVector4 kPink = {1.0f, 92.0f / 255.0f, 230.0f / 255.0f, 0.7f};

// Head of a linked list threaded through pNextMinigame. Init pushes an object on the front and
// Deinit unlinks it, so FighterMinigame_FromProp must not be asked to find one outside that span.
FighterMinigame* gFirstMinigame = nullptr;

const char* const kDefaultPlaneType = "V038_DadadaPlaneMultiplayer";

// Sends the ids in array order, so the caller's array fixes the sequence and n must equal its
// length. Without a hero nothing is sent.
void HeroMessages(const int* ids, int n) {
    if (!gb.pHero) {
        return;
    }
    for (int i = 0; i < n; i++) {
        gb.pHero->SimpleMessage(ids[i]);
    }
}

// One hit record is enough, because the caller needs to know whether something is there and not
// what it is.
bool SpotTaken(const QEVector3& at, float radius, u32 flags) {
    QECollisionResult hit;
    return QECollision_SphereCollide(at, radius, &hit, 1, QECOLLISION_MODE_DYNAMIC, (int)flags) > 0;
}

} // namespace

void PlaneOverride::Init() {
    plane = nullptr;
    // An empty name makes CreatePlayerPlanes skip the entry in campaign mode, leaving a null plane
    // at that index.
    typeName[0] = 0;
    id = 0;
    leaderID = 0;
    team = 0;
    bRespawnable = true;
    bInvulnerable = false;
    bSpawnOverProtectProp = false;
    protectProp = nullptr;
    // -1 stands for no prop. Resolve looks up anything above -1, so 0 counts as an id here, while
    // the minigame's own protectPropID and bossPropID must be above 0.
    protectPropID = -1;
    bRespawnFromAbove = false;
    attackDistance = 100000.0f;
    bFollowPaths = false;
    bDoVisibilityTests = false;
    bUseGuidedMissiles = false;
    bSet = false;
}

// ---------------------------------------------------------------- loading

void FighterMinigame::Init() {
    LevelObjective::Init();
    matrix.SetIdentity();
    memset(playerStarts, 0, sizeof playerStarts);
    memset(enemyStarts, 0, sizeof enemyStarts);
    planes = nullptr;
    playAreaCount = 0;
    zone = 0;
    bossPropID = 0;
    boss = nullptr;
    protectPropID = -1;
    lives = 0;
    maxLives = 3;
    protectProp = nullptr;
    // Two planes are assumed until a PlaneOverrides section sets another number or LoadDone picks
    // six for a lone human in multiplayer.
    planeCount = DEFAULT_PLANE_COUNT;
    enemyStartCount = playerStartCount = 0;
    bActivateAtLevelStart = true;
    bResetPlanesOnDeath = true;
    startPending = false;
    overrides = nullptr;
    overrideCount = 0;
    pendingResult = RESULT_NONE;
    createdCount = 0;
    typeFlags |= TYPE_MULTIPLAYER;
    countGoal = 10;
    // Creation can yield null, so every later use of hud is guarded. The HUD stays hidden until
    // Start shows it.
    hud = FighterPlaneHud::Create("Fe_999_GenericKill");
    if (hud) {
        hud->HideHud();
    }
    pNextMinigame = gFirstMinigame;
    gFirstMinigame = this;
}

// Returns true on each path, because the line was recognised even when it yields no overrides.
// With no sub-lines the plane count and any earlier overrides stay as they are.
bool FighterMinigame::LoadOverrides(QEIniLine* line) {
    QEIni* ini = line->GetIni();
    const int n = line->GetNmbrOfSubLines();
    if (!ini || n <= 0) {
        return true;
    }
    int count = n;
    // Extra lines are cut, not refused: 50 sub-lines give 48 entries. The loop below tests i
    // against count for the same reason.
    if (count > MAX_PLANES) {
        OSReport("FighterMinigame %d: %d planes, the first %d kept\n", (int)id, n, (int)MAX_PLANES);
        count = MAX_PLANES;
    }
    // A second PlaneOverrides section replaces the first one instead of adding to it.
    delete[] overrides;
    overrides = QE_NEW PlaneOverride[count];
    overrideCount = count;
    int i = 0;
    for (QEIniLine* p = ini->GetSubLine(line); p && i < count; p = ini->GetNextLine(p), i++) {
        PlaneOverride& o = overrides[i];
        o.Init();
        // Every sub-line is a plane's place; one that is not a Plane line
        // makes no plane.
        if (!p->IsField("Plane")) {
            OSReport("FighterMinigame %d: \"%s\" in PlaneOverrides is not a Plane line\n", (int)id,
                      p->GetFieldName() ? p->GetFieldName() : "");
            continue;
        }
        o.bSet = true;
        for (QEIniLine* k = ini->GetSubLine(p); k; k = ini->GetNextLine(k)) {
            const char* name = nullptr;
            if (k->LoadString("pOverRidePlaneName", &name)) {
                snprintf(o.typeName, sizeof o.typeName, "%s", name ? name : "");
                continue;
            }
            // The chain stops at the first loader that accepts the line, so one sub-line fills one
            // field. A key that none of them knows is ignored, and fields not named keep the
            // defaults from Init.
            k->LoadInt("ID", &o.id) || k->LoadInt("leaderID", &o.leaderID) || k->LoadInt("team", &o.team) ||
                k->LoadBool("bRespawnable", &o.bRespawnable) || k->LoadBool("bInvulnerable", &o.bInvulnerable) ||
                k->LoadBool("bSpawnOverProtectProp", &o.bSpawnOverProtectProp) ||
                k->LoadInt("protectPropID", &o.protectPropID) ||
                k->LoadBool("bRespawnFromAbove", &o.bRespawnFromAbove) ||
                k->LoadFloat("attackDistance", &o.attackDistance) || k->LoadBool("bFollowPaths", &o.bFollowPaths) ||
                k->LoadBool("bDoVisibilityTests", &o.bDoVisibilityTests) ||
                k->LoadBool("bUseGuidedMissiles", &o.bUseGuidedMissiles);
        }
        // A first plane named "none" switches the whole table off. The test succeeds on the first
        // pass, before further lines are read, and planeCount is not touched. In campaign mode
        // CanStart then refuses, since overrides is null.
        if (overrides[0].bSet && !strcmp(overrides[0].typeName, "none")) {
            delete[] overrides;
            overrides = nullptr;
            overrideCount = 0;
            return true;
        }
    }
    // Sub-lines that are not Plane lines are counted too, which keeps planes and overrides aligned
    // by index.
    planeCount = count;
    return true;
}

// Stores ids only. The position, heading and zone stay zero until ResolveStarts looks the props
// up, so the starts are not usable before Resolve. The count is reset first, so a repeated section
// replaces the earlier one.
bool FighterMinigame::LoadStarts(QEIniLine* line, PlaneStartPoint* starts, s32* count) {
    QEIni* ini = line->GetIni();
    *count = 0;
    if (!ini) {
        return true;
    }
    for (QEIniLine* s = ini->GetSubLine(line); s; s = ini->GetNextLine(s)) {
        int spawnId = 0;
        // A sub-line without a SpawnPoint value takes no place in the array.
        if (!s->LoadInt("SpawnPoint", &spawnId)) {
            continue;
        }
        if (*count >= MAX_STARTS) {
            OSReport("FighterMinigame %d: more than %d start points, the rest left out\n", (int)id,
                      (int)MAX_STARTS);
            break;
        }
        PlaneStartPoint& p = starts[(*count)++];
        memset(&p, 0, sizeof p);
        p.id = spawnId;
    }
    return true;
}

// Boxes add up over several Volume sections, because playAreaCount is not reset here. The limit of
// MAX_BOXES therefore holds for all sections together.
bool FighterMinigame::LoadVolume(QEIniLine* line) {
    QEIni* ini = line->GetIni();
    if (!ini) {
        return true;
    }
    for (QEIniLine* b = ini->GetSubLine(line); b; b = ini->GetNextLine(b)) {
        if (playAreaCount >= MAX_BOXES) {
            OSReport("FighterMinigame %d: more than %d play-area boxes, the rest left out\n", (int)id,
                      (int)MAX_BOXES);
            break;
        }
        // A sub-line that is not a box holds no box.
        if (!b->IsField("box")) {
            OSReport("FighterMinigame %d: \"%s\" in Volume is not a box\n", (int)id,
                      b->GetFieldName() ? b->GetFieldName() : "");
            continue;
        }
        QEVector3 pos = {}, rot = {}, scale = {};
        for (QEIniLine* k = ini->GetSubLine(b); k; k = ini->GetNextLine(k)) {
            k->LoadVector3("pos", &pos) || k->LoadVector3("rot", &rot) || k->LoadVector3("scale", &scale);
        }
        // The box matrix is built as rotation first, then scale, then position. Writing the
        // translation last means pos is used exactly as given, not multiplied by the scale.
        Matrix m;
        m.SetIdentity();
        m.SetRotationPYR(rot);
        Matrix scaled;
        scaled.Scale3x3(&m, scale);
        scaled.SetTranslation(pos);
        playArea[playAreaCount++].Init(scaled);
    }
    return true;
}

// The base class gets the first chance at each line, so a key it accepts never reaches the tests
// below. False tells the caller that neither class knows the line.
bool FighterMinigame::LoadLine(QEIniLine* line) {
    if (LevelObjective::LoadLine(line)) {
        return true;
    }
    if (line->IsField("PlaneOverrides")) {
        return LoadOverrides(line);
    }
    if (line->IsField("PlayerStartPoints")) {
        return LoadStarts(line, playerStarts, &playerStartCount);
    }
    if (line->IsField("EnemyStartPoints")) {
        LoadStarts(line, enemyStarts, &enemyStartCount);
        // A first id below 1 marks the section as empty: ids 0, 12, 13 give no enemy starts at
        // all, not two. Start and PlaneDied then fall back to the player starts for the enemies.
        if (enemyStartCount == 0 || enemyStarts[0].id < 1) {
            enemyStartCount = 0;
        }
        return true;
    }
    if (line->IsField("Volume")) {
        return LoadVolume(line);
    }
    return line->LoadBool("bActivateAtLevelStart", &bActivateAtLevelStart) ||
           line->LoadBool("bResetPlanesOnDeath", &bResetPlanesOnDeath) ||
           line->LoadInt("protectPropID", &protectPropID) || line->LoadInt("bossPropID", &bossPropID) ||
           line->LoadInt("maxLives", &maxLives);
}

// Clamps the global player count to the one or two humans this mode supports: 0 gives 1, and 4
// gives 2.
int FighterMinigame::HumanPlayers() const {
    const int n = gb.numPlayers;
    return n < 1 ? 1 : (n > 2 ? 2 : n);
}

// The order matters here: planeCount must be final before the array is allocated, and the planes
// must exist before inputs and cameras are attached to them.
void FighterMinigame::LoadDone() {
    LevelObjective::LoadDone();
    boss = bossPropID > 0 ? QESceneManager::PropResolver_Resolve(bossPropID) : nullptr;
    // A lone human in multiplayer gets five computer planes as company, whatever number was loaded
    // before.
    if (IsMultiplayer() && HumanPlayers() == 1) {
        planeCount = 6;
    }
    if (planeCount < 0) {
        planeCount = 0;
    }
    planes = planeCount > 0 ? QE_NEW FighterPlane*[planeCount] : nullptr;
    // Cleared by hand because CreatePlayerPlanes can skip entries, and every loop over planes
    // relies on null meaning that no plane exists there.
    for (int i = 0; i < planeCount; i++) {
        planes[i] = nullptr;
    }
    protectProp = protectPropID > 0 ? QESceneManager::PropResolver_Resolve(protectPropID) : nullptr;
    // The matrix is copied into this object and pLocalToWorld is pointed at the copy, so the
    // prop's transform lives as long as the minigame does.
    matrix = loadInfo.matrix;
    pLocalToWorld = &matrix;
    CreatePlayerPlanes();
    if (hud) {
        Hud_AddItem(hud, 0);
    }
    const int humans = HumanPlayers();
    // This sound setting belongs to the loaded minigame, not to one run: Deinit clears it and End
    // leaves it on.
    if (humans == 2) {
        PXSound_SetSplitScreen(true);
    }
    for (int i = 0; i < planeCount; i++) {
        FighterPlane* p = planes[i];
        if (!p) {
            continue;
        }
        if (IsMultiplayer()) {
            // Plane 0 takes pad 0. With two humans the other plane takes pad 1, and with one human
            // the rest get a created input.
            if (i == 0 || humans == 2) {
                p->SetInput(gb.inputs.pPlaneInputs[i == 0 ? 0 : 1], i, this);
            } else {
                p->CreateInput(i, this, false);
            }
            if (i < humans) {
                p->CreateCamera(i);
            }
        } else if (i == 0) {
            p->SetInput(gb.inputs.pPlaneInputs[0], 0, this);
            p->CreateCamera(0);
        } else {
            // The last argument is true for a plane whose override puts it on team 0, the team
            // that Start also gives the player.
            p->CreateInput(i, this, overrides && i < overrideCount && overrides[i].team == 0);
        }
    }
}

// A plane that cannot be made leaves a null entry and does not shift later ones, so indices still
// match the overrides. createdCount can therefore be lower than planeCount.
void FighterMinigame::CreatePlayerPlanes() {
    QESceneManager* scene = QESceneManager::GetInstance();
    createdCount = 0;
    if (!scene || !planes) {
        return;
    }
    for (int i = 0; i < planeCount; i++) {
        char name[2 * PlaneOverride::NAME_LENGTH];
        if (IsMultiplayer()) {
            // An empty name (globals not started) is the start-up default.
            const char* base = gb.planeModelNames[i == 0 ? 0 : 1];
            if (!base[0]) {
                base = kDefaultPlaneType;
            }
            // Computer planes use the "NPC" variant of the chosen model. With one human and an
            // empty global name, plane 1 becomes "V038_DadadaPlaneMultiplayerNPC". A name that
            // already ends in "NPC" gets no second suffix.
            const size_t len = strlen(base);
            const bool npc = len >= 3 && !strcmp(base + len - 3, "NPC");
            snprintf(name, sizeof name, "%.40s%s", base, i > 0 && HumanPlayers() == 1 && !npc ? "NPC" : "");
        } else {
            if (!overrides || i >= overrideCount || !overrides[i].bSet || !overrides[i].typeName[0]) {
                continue;
            }
            snprintf(name, sizeof name, "%.63s", overrides[i].typeName);
        }
        QEProp* made = scene->CreateProp(name);
        // The descriptor is checked before the cast, because a name from the level data could
        // belong to some other kind of prop.
        FighterPlane* plane =
            made && FighterPlaneDescriptor::IsPlaneType(made->pDescriptor) ? (FighterPlane*)made : nullptr;
        planes[i] = plane;
        if (!plane) {
            OSReport("FighterMinigame %d: no plane of type \"%s\"\n", (int)id, name);
            continue;
        }
        createdCount++;
        if (!IsMultiplayer()) {
            // PlaneDied finds a plane's override again through this pointer, so a plane without it
            // would not respawn in campaign mode.
            overrides[i].plane = plane;
            plane->bInBossLevel = boss != nullptr;
            plane->id = overrides[i].id;
            if (overrides[i].id > -1) {
                QESceneManager::PropResolver_Add(plane, nullptr);
            }
        }
        // New planes are disabled at once and stay waiting until Start resets them and sends
        // PROPFLAG_MSG_FUNCTION_ON.
        plane->SimpleMessage(PROPFLAG_MSG_DISABLE);
    }
}

// Compacts the array in place. kept never runs ahead of i, so an entry is read before its slot is
// overwritten: if the second of three starts is missing, the third moves to index 1 and the count
// becomes 2.
void FighterMinigame::ResolveStarts(PlaneStartPoint* starts, s32* count) {
    int kept = 0;
    for (int i = 0; i < *count; i++) {
        QEProp* p = starts[i].id > 0 ? QESceneManager::PropResolver_Resolve(starts[i].id) : nullptr;
        // A start that names no placed prop would put a plane at the origin.
        if (!p || !p->pLocalToWorld) {
            OSReport("FighterMinigame %d: start point %d is not a placed prop, left out\n", (int)id,
                     (int)starts[i].id);
            continue;
        }
        PlaneStartPoint& s = starts[kept++];
        s.id = starts[i].id;
        s.position = p->GetPos();
        // Only the heading is kept, so a tilted spawn point still gives a level plane.
        s.pyr = QEVector(0.0f, p->pLocalToWorld->GetRotationPYR().y, 0.0f);
        // A spawn point keeps its matrix inside itself; any other prop has
        // no zone.
        SpawnPoint* point = (SpawnPoint*)p;
        s.zone = p->pLocalToWorld == &point->matrix ? point->spawnZone : 0;
    }
    *count = kept;
}

// Runs after LoadDone has created the planes, since it needs the full set to link leaders.
// Compacting the starts here also means that CanStart counts usable points, not loaded lines.
void FighterMinigame::Resolve() {
    LevelObjective::Resolve();
    ResolveStarts(playerStarts, &playerStartCount);
    ResolveStarts(enemyStarts, &enemyStartCount);
    for (int i = 0; i < planeCount; i++) {
        FighterPlane* p = planes[i];
        if (!p) {
            continue;
        }
        if (!IsMultiplayer() && overrides && i < overrideCount) {
            PlaneOverride& o = overrides[i];
            FighterPlane* leader = nullptr;
            // A leaderID below 1 skips the search and leaves the plane without a leader. The plane
            // itself is excluded, so an id equal to its own cannot make it follow itself.
            for (int j = 0; o.leaderID >= 1 && j < planeCount; j++) {
                if (planes[j] && planes[j] != p && planes[j]->id == o.leaderID) {
                    leader = planes[j];
                }
            }
            p->SetLeader(leader);
            p->bInvulnerable = o.bInvulnerable;
            p->attackDistance = o.attackDistance;
            p->bFollowPaths = o.bFollowPaths;
            p->bDoVisibilityTests = o.bDoVisibilityTests;
            p->pickup.bUseGuidedMissiles = o.bUseGuidedMissiles;
            o.protectProp = o.protectPropID > -1 ? QESceneManager::PropResolver_Resolve(o.protectPropID) : nullptr;
        }
        const bool human = i < HumanPlayers() && (IsMultiplayer() || i == 0);
        // The slot is -1 when there is no HUD or radar. The test for a slot of 0 or more therefore
        // also protects the use of hud below.
        p->radarSlot = FighterMinigame_NextRadarSlot(hud, human, i);
        if (p->radarSlot >= 0 && p->pLocalToWorld) {
            hud->SetRaceStartPosition(p->GetPosPtr(), &p->yaw, p->radarSlot);
            if (!human) {
                const int team = !IsMultiplayer() && overrides && i < overrideCount ? overrides[i].team : 1;
                FighterMinigame_ColourRadarSlot(hud, p->radarSlot, !IsMultiplayer(), team);
            }
        }
    }
}

// ---------------------------------------------------------------- running

bool FighterMinigame::CanStart() const {
    if (!IsMultiplayer() && !overrides) {
        OSReport("FighterMinigame %d: campaign mode without PlaneOverrides, not started\n", (int)id);
        return false;
    }
    // This count was already reduced by ResolveStarts, so a level whose start ids all fail to
    // resolve is refused here.
    if (playerStartCount == 0) {
        OSReport("FighterMinigame %d: no player start points, not started\n", (int)id);
        return false;
    }
    if (!GetPlane(0)) {
        OSReport("FighterMinigame %d: no player plane, not started\n", (int)id);
        return false;
    }
    return true;
}

// Returns an index into starts, or -1 when count is 0. count must not exceed MAX_STARTS, the size
// of the candidate array. With zoneOnly and zone 2, starts in zones 0, 0 and 1 give no match, so
// all three become candidates.
int FighterMinigame::ChooseStart(const PlaneStartPoint* starts, int count, bool zoneOnly, float radius, int tests,
                                 u32 flags) {
    int candidates[MAX_STARTS];
    int n = 0;
    for (int i = 0; i < count; i++) {
        if (!zoneOnly || starts[i].zone == zone) {
            candidates[n++] = i;
        }
    }
    // No point of the zone: any point serves.
    if (n == 0) {
        for (int i = 0; i < count; i++) {
            candidates[n++] = i;
        }
    }
    if (n == 0) {
        return -1;
    }
    int pick = candidates[QERand_Int(0, n)];
    // The last pick is accepted untested, so a crowded area cannot block a respawn. With tests at
    // 5 there are at most four collision checks and five picks; with tests at 1 there is no check.
    for (int t = 1; t < tests && SpotTaken(starts[pick].position, radius, flags); t++) {
        pick = candidates[QERand_Int(0, n)];
    }
    return pick;
}

// The caller shares list and count between calls, which is how planes placed in one round avoid
// each other's points. choices holds positions in list, and list holds indices into starts.
void FighterMinigame::SetStartPos(int plane, int* list, int* count, const PlaneStartPoint* starts, int startCount) {
    FighterPlane* p = GetPlane(plane);
    if (!p || startCount <= 0) {
        return;
    }
    // The zone's free points first, then any free point, then the zone's
    // (or any) points again: never two planes on one point while a point
    // is free.
    int choices[MAX_STARTS];
    int n = 0;
    for (int i = 0; i < *count; i++) {
        if (starts[list[i]].zone == zone) {
            choices[n++] = i;
        }
    }
    // Testing n in the loop condition lets just one entry through: after the first pass n is 1 and
    // the loop ends. When the zone has no free point, the first entry left in list is therefore
    // used.
    for (int i = 0; n == 0 && i < *count; i++) {
        choices[n++] = i;
    }
    int start = -1;
    if (n > 0) {
        const int entry = choices[QERand_Int(0, n)];
        start = list[entry];
        // Removes the used entry by moving the last one into its place, so order is lost but
        // nothing is shifted. Taking entry 0 from {0, 1, 2} leaves {2, 1} and a count of 2.
        list[entry] = list[--(*count)];
    } else {
        // With all points used up, planes have to share. A tests value of 1 means no collision
        // check, so the radius and flags of 0 play no part.
        start = ChooseStart(starts, startCount, true, 0.0f, 1, 0);
    }
    if (start >= 0) {
        p->Teleport(starts[start].position, starts[start].pyr, false);
    }
}

// Does two jobs. On an idle minigame it checks CanStart, starts the base objective and sets up the
// planes, hero and HUD. On a running one it resets only lives, HUD values and the pending result.
void FighterMinigame::Start(bool cutscene) {
    const bool wasActive = IsActive();
    if (!wasActive) {
        if (!CanStart()) {
            return;
        }
        LevelObjective::Start(false);
    }
    // The base class may have declined to start, and nothing global should be changed in that
    // case.
    if (!IsActive()) {
        return;
    }
    // A boss fight does not register itself as the current minigame. End and Deinit compare before
    // clearing, so they leave another minigame's entry alone.
    if (!boss) {
        gb.pMinigame = this;
    }
    lives = maxLives;
    if (hud) {
        hud->Reset();
    }
    pendingResult = RESULT_NONE;
    // A repeated Start ends here, so planes in flight are not moved and the hero is not switched
    // off twice.
    if (wasActive) {
        return;
    }
    const int humans = HumanPlayers();
    Controls_ActivatePlaneControllers(humans);
    static const int kOff[] = {MSG_HERO_MOVEMENT_OFF, MSG_HERO_CONTROLS_OFF, PROPFLAG_MSG_DISABLE,
                               PROPFLAG_MSG_DRAW_OFF};
    HeroMessages(kOff, 4);
    // Two views are drawn in split screen, and grass and shadows are off for them. End and Deinit
    // both turn them on again.
    if (humans == 2) {
        QEGrass_Enable(false);
        Shadow_Enable(false);
    } else {
        Shadow_Enable(true);
    }
    // The list begins as every start index in order, and SetStartPos takes entries out of it as
    // planes are placed.
    int list[MAX_STARTS];
    int count = playerStartCount;
    for (int i = 0; i < count; i++) {
        list[i] = i;
    }
    if (IsMultiplayer()) {
        for (int i = 0; i < planeCount; i++) {
            FighterPlane* p = planes[i];
            if (!p) {
                continue;
            }
            p->Reset();
            p->GetDescriptor()->SetIsEnemy();
            if (i == 0) {
                SetStartPos(0, list, &count, playerStarts, playerStartCount);
                p->SetAttackable(true, 0);
                gb.pPlayerVehicles[0] = p;
            } else {
                p->SetAttackable(true, 1);
                if (humans == 2) {
                    gb.pPlayerVehicles[1] = p;
                } else {
                    // With one human, UpdateWinConditions and the HUD read just planes 0 and 1 for
                    // the two scores, though up to five computer planes fly.
                    p->bSharedKills = true;
                }
                SetStartPos(i, list, &count, playerStarts, playerStartCount);
            }
            p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        }
    } else {
        if (FighterPlane* p = planes[0]) {
            p->Reset();
            p->SetAttackable(true, 0);
            SetStartPos(0, list, &count, playerStarts, playerStartCount);
            p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
            gb.pPlayerVehicles[0] = p;
        }
        // Enemies draw from their own points when there are some. The list is refilled for the
        // chosen array, because the indices left from placing the player refer to playerStarts.
        const PlaneStartPoint* starts = enemyStartCount > 0 ? enemyStarts : playerStarts;
        const int startCount = enemyStartCount > 0 ? enemyStartCount : playerStartCount;
        count = startCount;
        for (int i = 0; i < count; i++) {
            list[i] = i;
        }
        for (int i = 1; i < planeCount; i++) {
            FighterPlane* p = planes[i];
            if (!p) {
                continue;
            }
            // overrideCount is 0 whenever overrides is null, so the index test also protects the
            // access.
            const int team = i < overrideCount ? overrides[i].team : 1;
            p->Reset();
            p->SetAttackable(true, team);
            if (team == 1) {
                p->GetDescriptor()->SetIsEnemy();
            }
            SetStartPos(i, list, &count, starts, startCount);
            p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        }
    }
    if (hud) {
        hud->ShowHud(humans, IsMultiplayer(), !IsMultiplayer() && !boss);
        hud->SetUpHudPositions(humans);
    }
    gb.pZuBodyPos = nullptr;
    (void)cutscene;
}

// The steps run in order: a delayed start, the HUD, a pending result, then scoring and the boss.
// Each early return keeps the later steps from running on a minigame that is not in play.
void FighterMinigame::Update() {
    LevelObjective::Update();
    // The start waits while a cutscene is playing, unless that cutscene has reached state 7. The
    // flag is cleared even if Start refuses, so a failed start is not retried every frame.
    if (startPending) {
        CutsceneSystemBase* c = gb.pCutsceneSystem;
        if (!c || !c->IsPlaying() || c->GetState() == 7) {
            Start(true);
            startPending = false;
            return;
        }
    }
    UpdateHUD(false);
    if (!IsActive()) {
        return;
    }
    // While a result waits, no scoring or boss checks run, so the outcome can't change. Any mask
    // state other than CLOSING or HELD just waits for another frame.
    if (pendingResult != RESULT_NONE) {
        // Without a screen mask the state counts as HELD, so the result is delivered on the next
        // update instead of waiting for ever.
        const int mask = gb.pScreenMask ? (gb.pScreenMask->GetState() & 0xFFFF) : ScreenMask::HELD;
        if (mask == ScreenMask::CLOSING) {
            gb.timeScale[0] = 1.0f;
        } else if (mask == ScreenMask::HELD) {
            gb.timeScale[0] = 1.0f;
            const int result = pendingResult;
            // The result is cleared before the base call, and the base versions are named
            // explicitly. Calling the overrides here would record a new pending result and close
            // the mask again.
            pendingResult = RESULT_NONE;
            if (result == RESULT_SUCCESS) {
                LevelObjective::Success();
            } else {
                LevelObjective::Fail();
            }
        }
        return;
    }
    UpdateWinConditions();
    // The active state is tested again because the win check above can end the objective within
    // this same update.
    if (boss && IsActive()) {
        // The boss is asked by message every frame and answers through bFlag. A flag that is left
        // at zero reads as not in that stage.
        TestFlagMsg finalStage(MSG_TEST_FINAL_STAGE), hover(MSG_TEST_HOVER_STAGE);
        boss->Message(&finalStage);
        boss->Message(&hover);
        for (int i = 0; i < planeCount; i++) {
            FighterPlane* p = planes[i];
            if (!p) {
                continue;
            }
            const bool f = finalStage.bFlag != 0, h = hover.bFlag != 0;
            // The setters are called only on a change, so a stage switch reaches a plane once and
            // not every frame.
            if (p->bFinalStage != f) {
                p->SetIsFinalStageOfBossLevel(f);
            }
            if (p->bHoverStage != h) {
                p->SetIsHoverStageOfBossLevel(h);
            }
        }
    }
}

void FighterMinigame::UpdateWinConditions() {
    if (!IsActive() || !IsMultiplayer()) {
        return;
    }
    // Only the planes that exist are read.
    for (int i = 0; i < 2; i++) {
        FighterPlane* p = GetPlane(i);
        if (!p) {
            continue;
        }
        gb.battleScore[i] = p->GetKillCount();
        // With a countGoal of 10 the tenth kill ends the battle. Success is called whichever of
        // the two planes got there, and the scores in gb.battleScore tell who won.
        if (gb.battleScore[i] >= countGoal) {
            Success();
            return;
        }
    }
}

// Also runs while the minigame is inactive, since Update calls it before its active check. The
// values are pushed first and hud->Update comes last, so the HUD works on this frame's data.
void FighterMinigame::UpdateHUD(bool immediate) {
    if (!hud) {
        return;
    }
    const int humans = HumanPlayers();
    for (int i = 0; i < humans; i++) {
        FighterPlane* p = GetPlane(i);
        if (!p) {
            continue;
        }
        hud->SetHealth(i, p->GetHealthPercent(), immediate);
        hud->SetPower(i, p->GetPowerPercent(), immediate);
        hud->SetKillCount(i, p->GetKillCount());
        // The loop covers humans only, so with one human the opponents' score on the second
        // counter has to be set separately.
        if (IsMultiplayer() && humans == 1 && GetPlane(1)) {
            hud->SetKillCount(1, GetPlane(1)->GetKillCount());
        }
        const FighterPlane::pickupParams& k = p->pickup;
        // The row order is the HUD's slot index, so rows must not be reordered. -1 marks a value
        // the pickup doesn't have: timed ones have no count, and missiles and fire bombs have no
        // charge.
        const struct {
            bool shown;
            int count;
            float charge;
        } slots[6] = {
            {k.shieldTime > 0.0f && !k.bShieldHold, -1, k.shieldTime},
            {k.turboTime > 0.0f, -1, k.turboTime},
            {k.missileCount > 0, k.missileCount, -1.0f},
            {k.fireBombCount > 0, k.fireBombCount, -1.0f},
            {k.warpTime > 0.0f, -1, k.warpTime},
            {k.healthTime > 0.0f, -1, -1.0f},
        };
        for (int s = 0; s < 6; s++) {
            hud->SetPickupHud(i, s, slots[s].shown, slots[s].count, slots[s].charge);
        }
    }
    for (int i = 0; i < planeCount; i++) {
        // Covers computer planes as well. A plane leaves the radar when its health reaches 0 and
        // returns once a respawn restores it.
        if (FighterPlane* p = planes[i]) {
            FighterMinigame_ShowRadarSlot(hud, p->radarSlot, p->health > 0.0f);
        }
    }
    hud->Update();
}

// Multiplayer ignores lives and overrides and picks from all player starts. Campaign mode takes
// lives from the player and lets the plane's override decide whether and where it returns.
void FighterMinigame::PlaneDied(FighterPlane* plane) {
    if (IsMultiplayer()) {
        if (playerStartCount <= 0) {
            return;
        }
        // Zones are ignored here, and a point counts as taken when something dynamic is within 500
        // units.
        const int start = ChooseStart(playerStarts, playerStartCount, false, 500.0f, 5, 0);
        if (bResetPlanesOnDeath && start >= 0) {
            plane->Reset();
            plane->Teleport(playerStarts[start].position, playerStarts[start].pyr, !plane->bPlayerControlled);
        }
        return;
    }
    const bool player = plane == GetPlane(0);
    // With maxLives at 3 the first two deaths leave 2 and 1, and the third reaches 0 and calls
    // Fail. A maxLives of 0 means no limit, and boss fights do not count lives.
    if (maxLives != 0 && player && !boss) {
        lives--;
        if (lives <= 0) {
            Fail();
        }
    }
    int o = -1;
    for (int i = 0; overrides && i < overrideCount; i++) {
        if (overrides[i].plane == plane) {
            o = i;
        }
    }
    if (o < 0 || !overrides[o].bRespawnable) {
        return;
    }
    const PlaneStartPoint* starts = playerStarts;
    int count = playerStartCount;
    // Index 0 is the player, who keeps the player starts. In a boss fight the boss is told that
    // the player is coming back.
    if (o == 0) {
        if (boss) {
            boss->SimpleMessage(MSG_HERO_BACK);
        }
    } else if (enemyStartCount > 0) {
        starts = enemyStarts;
        count = enemyStartCount;
    }
    // Prefers the current zone, so respawns follow the zone messages, and falls back to any start
    // if the zone has none.
    const int start = ChooseStart(starts, count, true, 600.0f, 5, 0x200);
    if (start < 0) {
        return;
    }
    plane->Reset();
    PlaneOverride& ov = overrides[o];
    if (ov.bSpawnOverProtectProp && ov.protectProp && ov.protectProp->pLocalToWorld) {
        QEVector3 at = ov.protectProp->GetPos();
        // Takes the place and heading of the protected prop but the height of the chosen start. A
        // prop at (100, 5, 200) and a start at height 80 put the plane at (100, 80, 200), not on
        // top of the prop.
        at.y = starts[start].position.y;
        const QEVector3 pyr = QEVector(0.0f, ov.protectProp->pLocalToWorld->GetRotationPYR().y, 0.0f);
        plane->Teleport(at, pyr, false);
    } else {
        plane->Teleport(starts[start].position, starts[start].pyr, ov.bRespawnFromAbove);
    }
}

// The quit and zone messages are used up here. All others, including level start and deaths, are
// passed on to the base class afterwards.
void FighterMinigame::Message(QEMessage* message) {
    const int msgId = message->id;
    if (msgId == MSG_LEVEL_START) {
        if (bActivateAtLevelStart) {
            if (gb.pCutsceneSystem && gb.pCutsceneSystem->IsPlaying()) {
                startPending = true;
            } else {
                Start(true);
            }
        }
    } else if (msgId == MSG_QUIT_MINIGAME) {
        if (IsActive()) {
            Abort();
        }
        return;
    } else if (msgId == MSG_JUST_DIED) {
        // The cast is valid only because the id was checked. A death counts only if the sender is
        // one of this minigame's planes, and the HUD is then refreshed with the immediate flag
        // set.
        QEProp* sender = ((JustDiedMessage*)message)->pProp;
        for (int i = 0; i < planeCount; i++) {
            if (planes[i] && planes[i] == sender) {
                PlaneDied(planes[i]);
            }
        }
        UpdateHUD(true);
    } else if (msgId >= MSG_SET_ZONE_0 && msgId <= MSG_SET_ZONE_5) {
        // The ids are consecutive, so the zone is the offset from the first: message 380 selects
        // zone 2. It affects later placements and does not move planes already flying.
        zone = msgId - MSG_SET_ZONE_0;
        return;
    }
    LevelObjective::Message(message);
}

// The first call only records the result and starts closing the mask; Update finishes the job.
// With TYPE_ATTRACT set there is no waiting and the base class is called at once.
void FighterMinigame::Success() {
    if (!(typeFlags & TYPE_ATTRACT) && pendingResult == RESULT_NONE) {
        pendingResult = RESULT_SUCCESS;
        if (gb.pScreenMask) {
            gb.pScreenMask->SetState(ScreenMask::CLOSING, true);
        }
        gb.timeScale[0] = 1.0f;
        return;
    }
    LevelObjective::Success();
}

void FighterMinigame::Fail() {
    if (!(typeFlags & TYPE_ATTRACT) && pendingResult == RESULT_NONE) {
        pendingResult = RESULT_FAIL;
        if (gb.pScreenMask) {
            gb.pScreenMask->SetState(ScreenMask::CLOSING, true);
        }
        // The planes stop as soon as the loss is recorded, not when the mask has closed.
        for (int i = 0; i < planeCount; i++) {
            if (planes[i]) {
                planes[i]->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
            }
        }
        return;
    }
    LevelObjective::Fail();
}

// Goes straight to the held mask and the base class without recording a result, so quitting does
// not wait for the mask to close.
void FighterMinigame::Abort() {
    if (!IsActive()) {
        return;
    }
    if (gb.pScreenMask) {
        gb.pScreenMask->SetState(ScreenMask::HELD, true);
    }
    LevelObjective::Abort();
}

// Undoes the global changes made by Start, but keeps the planes, starts and overrides, so the same
// minigame can be started again.
void FighterMinigame::End() {
    LevelObjective::End();
    Shadow_Enable(true);
    QEGrass_Enable(true);
    if (gb.pMinigame == this) {
        gb.pMinigame = nullptr;
    }
    for (int i = 0; i < planeCount; i++) {
        if (planes[i]) {
            planes[i]->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
        }
    }
    gb.pPlayerVehicles[0] = gb.pPlayerVehicles[1] = nullptr;
    if (hud) {
        hud->HideHud();
    }
    Controls_ActivateHeroController();
    if (!(typeFlags & TYPE_ATTRACT)) {
        // The counterparts of the messages sent in Start, in the same order. Both sets must change
        // together, or the hero would stay partly switched off.
        static const int kOn[] = {MSG_HERO_MOVEMENT_ON, MSG_HERO_CONTROLS_ON, PROPFLAG_MSG_ENABLE,
                                  PROPFLAG_MSG_DRAW_ON};
        HeroMessages(kOn, 4);
        if (IsMultiplayer()) {
            FrontEnd_GotoDadadaResults();
        }
    }
}

// Repeats the global restores from End, so they also happen when the minigame is torn down without
// having ended.
void FighterMinigame::Deinit() {
    LevelObjective::Deinit();
    Controls_ActivateHeroController();
    Shadow_Enable(true);
    QEGrass_Enable(true);
    if (hud) {
        // Made from its type's pool: given back there.
        Hud_RemoveItem(hud);
        hud->Destroy();
        hud = nullptr;
    }
    if (gb.pMinigame == this) {
        gb.pMinigame = nullptr;
    }
    for (int i = 0; i < playAreaCount; i++) {
        playArea[i].Deinit();
    }
    playAreaCount = 0;
    playerStartCount = enemyStartCount = 0;
    // The counts are zeroed along with the pointers, so loops over planes or overrides do nothing
    // and GetPlane returns null afterwards.
    delete[] overrides;
    overrides = nullptr;
    overrideCount = 0;
    // Frees the array of pointers only. The planes are props created through the scene manager and
    // are not deleted here.
    delete[] planes;
    planes = nullptr;
    planeCount = 0;
    PXSound_SetSplitScreen(false);
    // m points at the link that leads to the current entry, so removing the head and removing a
    // middle entry are the same assignment. Skipping this would leave a dangling pointer in the
    // list.
    for (FighterMinigame** m = &gFirstMinigame; *m; m = &(*m)->pNextMinigame) {
        if (*m == this) {
            *m = pNextMinigame;
            break;
        }
    }
}

bool FighterMinigame::InPlayArea(QEVector3 point) const {
    for (int i = 0; i < playAreaCount; i++) {
        if (playArea[i].IsWithin(point, nullptr)) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- helpers

FighterMinigame* FighterMinigame_FromProp(QEProp* prop) {
    // Compares addresses without looking at the prop's type, so a prop of any kind can be passed
    // in. A null prop ends the loop at once.
    for (FighterMinigame* m = gFirstMinigame; m && prop; m = m->pNextMinigame) {
        if (m == prop) {
            return m;
        }
    }
    return nullptr;
}

int FighterMinigame_NextRadarSlot(FighterPlaneHud* hud, bool player, int index) {
    return hud && hud->radar ? hud->radar->GetNextFreeSlot(player, index) : -1;
}

// Pink needs both campaign mode and team 0, so a multiplayer plane is green whatever its team. A
// slot of -1 is ignored, so callers can pass on what FighterMinigame_NextRadarSlot returned.
void FighterMinigame_ColourRadarSlot(FighterPlaneHud* hud, int slot, bool campaign, int team) {
    if (hud && hud->radar && slot >= 0) {
        hud->radar->SetSlotColour(slot, campaign && team == 0 ? kPink : kGreen);
    }
}

void FighterMinigame_ShowRadarSlot(FighterPlaneHud* hud, int slot, bool shown) {
    if (hud && hud->radar && slot >= 0) {
        hud->radar->SetSlotVisible(slot, shown);
    }
}

QEProp* FighterMinigame_Create(QEPropDescriptor*) { return QE_NEW FighterMinigame; }
