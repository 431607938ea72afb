// The two-player mech battle: the arena's start over two player spots
// (views, pads and targeting by the spot's player index, one player, an
// arena missing a spot, message 133 twice), the spots' mech kinds, and a
// freed battle mech leaving no game-wide pointer into it.
#include "game/mech/shadow/RadizuArena.h"

#include <string.h>

#include "engine/core/files/QEIni.h"
#include "game/camera/PXCamera.h"
#include "game/flow/states/SplitScreen.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/HeroNeighbours.h"
#include "game/mech/RadizuWorld.h"
#include "game/props/ObjectiveWorld.h"

namespace {

// A player's view: records what the arena does to it.
class ViewCamera : public PXCamera {
public:
    // The overrides only count calls and do none of PXCamera's own work, so the views need no real
    // camera set-up.
    void UpdateCamera() override { updates++; }
    void ResetCamera() override { resets++; }
    void Enable() override { enables++; }
    void Message(QEMessage*) override {}
    int updates = 0;
    int resets = 0;
    int enables = 0;
};

// Stands in for the hero on foot. It stores the ids and handles nothing, so the tests can count
// exactly what the arena sent.
class OnFoot : public QEProp {
public:
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    int Count(int id) const { return (int)std::count(ids.begin(), ids.end(), id); }
    std::vector<int> ids;
};

// Holds the last prop given to the SetHero hook. It is a global because the hook is a lambda
// without captures.
QEProp* gCritterHero = nullptr;

class Arena : public ObjectiveWorldOn<RadizuWorld> {
protected:
    void SetUp() override {
        ObjectiveWorldOn<RadizuWorld>::SetUp();
        gSplitScreen.Init(4);
        hero.pDescriptor = nullptr; // Init reads it
        hero.Init();
        gb.pHero = &hero;
        gb.inputs.pHeroInputs[0] = &pads[0];
        gb.inputs.pHeroInputs[1] = &pads[1];
        // The second pad starts locked so that the arena's unlocking can be seen.
        pads[1].bLocked = 1;
        gb.numPlayers = 2;
        gb.gameMode = 1;
        // The hook table is shared by the whole program, so it is saved here and put back in
        // TearDown.
        savedCritters = gHeroCritters;
        gHeroCritters.SetHero = [](QEProp* p) { gCritterHero = p; };
        gCritterHero = nullptr;
        spotType.Init();
    }
    void TearDown() override {
        ObjectiveWorldOn<RadizuWorld>::TearDown();
        gSplitScreen.Deinit();
        spotType.Deinit();
        // Put back last: a mech's Deinit can call SetHero, and while the base classes clean up
        // that call should still reach the test's hook.
        gHeroCritters = savedCritters;
    }
    // A spot of that id and player holding a plain mech.
    DummyRadizuProp* SpotWith(int id, int player) {
        // Each spot has its own allocation, so its address stays the same when the vector grows;
        // the resolver and the tests hold plain pointers to it.
        spots.push_back(std::make_unique<DummyRadizuProp>());
        DummyRadizuProp* s = spots.back().get();
        s->pDescriptor = &spotType;
        s->Init();
        s->id = id;
        s->chunkIndex = -1;
        s->playerIndex = player;
        // The qualified name picks RadizuWorld's Place for mechs and not the Place template that
        // ArenaOf uses.
        s->mech = RadizuWorld::Place(Type());
        s->mech->flags |= PROPFLAG_UPDATING;
        // The arena's lines name spots by id, so a spot must be registered before ArenaOf is
        // called for the arena to find it.
        QESceneManager::PropResolver_Add(s, "spot");
        return s;
    }
    RadizuArena* ArenaOf(const std::string& lines) {
        RadizuArena* a = Place<RadizuArena>(90, lines);
        for (int i = 0; i < RadizuArena::PLAYERS; i++) {
            // The recording views go in after the arena is placed and before any test starts it,
            // so a start works on them.
            a->cameras[i] = &views[i];
        }
        return a;
    }

    OnFoot hero;
    PXInput pads[2];
    ViewCamera views[2];
    DummyRadizuPropDescriptor spotType;
    HeroCritterNeighbour savedCritters = {};
    std::vector<std::unique_ptr<DummyRadizuProp>> spots;
};

} // namespace

TEST_F(Arena, EachMechGetsTheViewPadAndTargetingOfItsSpotsPlayerIndex) {
    // The first spot is player 1's: the choice goes by index, not order.
    DummyRadizuProp* first = SpotWith(11, 1);
    DummyRadizuProp* second = SpotWith(12, 0);
    RadizuArena* a = ArenaOf("radizu1 = 11\nradizu2 = 12\n");
    // Targeting exists as soon as the arena is placed, before it is activated.
    ASSERT_NE(a->targets[0], nullptr);
    ASSERT_NE(a->targets[1], nullptr);
    Send(a, LevelObjective::MSG_OBJECTIVE_ACTIVATE);
    ASSERT_TRUE(a->IsActive());
    // The line radizu1 names spot 11, whose player index is 1, so its mech gets view, pad and
    // targeting number 1. Going by the order of the lines would give it number 0.
    EXPECT_EQ(first->mech->pOwnCamera, &views[1]);
    EXPECT_EQ(first->mech->pOwnAutoTarget, a->targets[1]);
    EXPECT_EQ(first->mech->pOwnInput, &pads[1]);
    EXPECT_EQ(second->mech->pOwnCamera, &views[0]);
    EXPECT_EQ(second->mech->pOwnInput, &pads[0]);
    EXPECT_EQ(pads[1].bLocked, 0) << "the second pad is unlocked";
    EXPECT_EQ(views[1].pAssignedInput, &pads[1]);
    EXPECT_EQ(gSplitScreen.GetActiveCameraCount(), 2);
    EXPECT_EQ(gSplitScreen.GetCameraAtIndex(1), &views[1]);
    EXPECT_EQ(views[0].updates, 1);
    EXPECT_EQ(hero.Count(RadizuArena::MSG_HERO_CAMERA_OFF), 1);
    EXPECT_EQ(hero.Count(RadizuArena::MSG_DISABLE), 1);
    a->End();
    EXPECT_EQ(gSplitScreen.GetActiveCameraCount(), 0) << "the views leave the screen";
}

TEST_F(Arena, StartTableOnePlayerMissingSpotAndMessage133) {
    // Each row gives the arena's lines, the number of players, the game mode and how often message
    // 133 is sent, then what must follow: running or not, views on screen and disables sent to the
    // hero.
    const struct {
        const char* lines;
        int players;
        int mode;
        int sends133;
        bool bRuns;
        int views;
        int disables;
    } cases[] = {
        {"radizu1 = 11\nradizu2 = 12\n", 1, 1, 1, true, 1, 1}, // one player: the second mech off
        {"radizu1 = 11\n", 2, 1, 1, false, 0, 0},              // no second spot: never starts
        {"radizu1 = 11\nradizu2 = 12\n", 2, 1, 2, true, 2, 1}, // 133 while running: nothing more
        {"radizu1 = 11\nradizu2 = 12\n", 2, 4, 1, false, 0, 0}, // the one-player game mode
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        // The screen, the hero's messages, the resolver and the spots are all renewed for each
        // row, so views and counts from an arena that ran cannot leak into the next.
        gSplitScreen.Deinit();
        gSplitScreen.Init(4);
        hero.ids.clear();
        gb.numPlayers = c.players;
        gb.gameMode = c.mode;
        // The resolver is emptied before the spots are freed, so it never holds an entry for a
        // spot that is gone.
        QESceneManager::PropResolver_Deinit();
        QESceneManager::PropResolver_Init();
        spots.clear();
        SpotWith(11, 0);
        DummyRadizuProp* second = SpotWith(12, 1);
        RadizuArena* a = ArenaOf(c.lines);
        // Targeting depends on the named spots alone: the last row has it for both although its
        // mode keeps the arena from starting.
        EXPECT_EQ(a->targets[1] != nullptr, strstr(c.lines, "radizu2") != nullptr) << "targeting per named spot";
        for (int i = 0; i < c.sends133; i++) {
            Send(a, RadizuArena::MSG_CHUNK_ENABLED);
        }
        EXPECT_EQ(a->IsActive(), c.bRuns);
        EXPECT_EQ(gSplitScreen.GetActiveCameraCount(), c.views);
        // The row that sends 133 twice still expects one disable, so a second start would show
        // here as 2.
        EXPECT_EQ(hero.Count(RadizuArena::MSG_DISABLE), c.disables);
        if (c.players == 1) {
            // With one player the spot is found and its mech exists, but it must be left without a
            // view, switched off and without collision.
            EXPECT_EQ(second->mech->pOwnCamera, nullptr) << "no view for the second mech";
            EXPECT_TRUE(second->mech->IsDisabled()) << "switched off";
            EXPECT_EQ(second->mech->collisionInfo.enabled, 0);
        }
        // End is called on each row, also where the arena never started.
        a->End();
    }
}

TEST_F(Arena, AFreedBattleMechLeavesNoGameWidePointerIntoIt) {
    DummyRadizuProp* first = SpotWith(11, 0);
    DummyRadizuProp* second = SpotWith(12, 1);
    RadizuArena* a = ArenaOf("radizu1 = 11\nradizu2 = 12\n");
    Send(a, LevelObjective::MSG_OBJECTIVE_ACTIVATE);
    Radizu* last = second->mech;
    // The pointer leads to a member inside the mech, so it would dangle if it were still set once
    // the mech is freed.
    EXPECT_EQ(gb.pZuBodyPos, &last->collideCentre) << "kept: the last mech to board holds the pointers";
    EXPECT_EQ(gCritterHero, last);
    // A punch from the other mech changes no health: the mech's table
    // answers none (kept as written).
    RadizuPunchMsg punch;
    punch.pPuncher = first->mech;
    punch.hitType = 4;
    last->Message(&punch);
    EXPECT_EQ(last->health, 1.0f);
    last->Deinit();
    // The mech is freed by hand below, so it leaves the world's list first and the clean-up cannot
    // free it a second time.
    mechs.erase(std::find(mechs.begin(), mechs.end(), last));
    EXPECT_EQ(gb.pZuBodyPos, nullptr);
    EXPECT_EQ(gCritterHero, gb.pHero) << "the critters get the hero back";
    last->~Radizu();
    ::operator delete((void*)last);
    // The spot still points at the freed mech; clearing the pointer keeps later clean-up from
    // following it.
    second->mech = nullptr;
}

TEST_F(Arena, TheSpotKeepsEveryMechKindNameAndFindsThePlayersChoice) {
    // The compiled text is kept in the fixture because the line found below belongs to it and is
    // loaded twice.
    inis.push_back(std::make_unique<CompiledIni>());
    inis.back()->Load("[spot]\nradizuDescs = PlainMech ShadowMech Upgraded\n");
    QEIniLine* line = inis.back()->ini.GetFirstLine();
    // The walk ends at the wanted field or at null, and the check after it stops the test if the
    // field is not there.
    for (; line && !line->IsField("radizuDescs"); line = inis.back()->ini.GetNextLine(line)) {
    }
    ASSERT_NE(line, nullptr);
    DummyRadizuPropDescriptor d;
    d.Init();
    ASSERT_TRUE(d.LoadLine(line));
    EXPECT_EQ(d.kindCount, 3);
    EXPECT_STREQ(d.GetKind(1), "ShadowMech");
    // Three names have the indexes 0 to 2, so 3 is the first one past the end. Both it and -1 must
    // give null.
    EXPECT_EQ(d.GetKind(3), nullptr);
    EXPECT_EQ(d.GetKind(-1), nullptr);
    ASSERT_TRUE(d.LoadLine(line)) << "a second line replaces the first";
    // Loading the same line again must leave 3 names, not 6.
    EXPECT_EQ(d.kindCount, 3);
    d.Deinit();
    EXPECT_EQ(d.kinds, nullptr);
    // A spot whose player chose a kind past the list makes no mech.
    DummyRadizuProp spot;
    spot.pDescriptor = &spotType;
    spot.Init();
    spot.playerIndex = 0;
    // The test loads no list of names into spotType, so a choice of 5 has nothing to match.
    gb.playerChoice[0] = 5;
    spot.LoadDone();
    EXPECT_EQ(spot.mech, nullptr);
    // Resolve and Deinit must also cope with a spot that has no mech.
    spot.Resolve();
    spot.Deinit();
}
