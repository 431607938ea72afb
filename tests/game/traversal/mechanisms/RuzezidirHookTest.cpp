// The hook: the first note, range measured flat whatever the height, a
// distance of 0, the requests by boomerang kind and the active flag, the
// mech's punch and attach, and the hero's hook record.
#include "game/traversal/mechanisms/RuzezidirHook.h"

#include "MechanismWorld.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "game/actors/CharacterMessages.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/records/RadizuStone.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"

namespace {

// Places hooks in a scene and checks the notes they spawn and the messages they answer. Hook loads
// one, switches on its note system and sets the game clock; Notes then counts the particles in
// that system. Requests go straight to the hook through Message, with bActive and the boomerang's
// abilities set by hand. The hero's side goes through the global gHeroHooks, which the fixture
// saves before each test and restores after it.
const char* const kTypes = "[Hook]\nalias = CLS_RuzezidirHook\nModel = Slab\n"
                           "[WarpHook]\nalias = CLS_RuzezidirHook\nModel = Slab\nbWarpHook = 1\n"
                           "[ChildMusicalNoteParticles]\nalias = CLS_MusicalNoteParticles\n";

class HookWorld : public MechanismWorld {
protected:
    void SetUp() override {
        MechanismWorld::SetUp();
        // One test installs the hook's own entries in this global record. Without the copy they
        // would stay in place for whichever test runs next.
        savedHooks = gHeroHooks;
    }
    void TearDown() override {
        gHeroHooks = savedHooks;
        MechanismWorld::TearDown();
    }
    RuzezidirHook* Hook(const char* type, const char* lines = "") {
        if (!bSceneUp) {
            StartScene(kTypes);
        }
        // The index is taken before loading because a hook with notes adds two props, itself and
        // then its note system; the back of the list would be the wrong one.
        const size_t first = scene.props.size();
        LoadChunk(std::string("[") + type + "] {\n pos = 0 450 -200\n" + lines + "}\n");
        RuzezidirHook* h = static_cast<RuzezidirHook*>(scene.props[first]); // its note system comes after it
        if (h->pNotes) {
            Send(h->pNotes, QEPROP_MSG_UPDATE_ON); // as the level switches it on
        }
        gb.gameTime = 1.0f; // a level under way
        return h;
    }
    // Counts the particles held at this moment, so callers compare a count before with a count
    // after. The hook must have a note system, since pNotes is used unchecked.
    static int Notes(RuzezidirHook* h) {
        int n = 0;
        QEBaseParticleSystem::ParticleRec cursor;
        for (QEParticle* p = h->pNotes->GetFirstParticle(&cursor); p; p = h->pNotes->GetNextParticle(&cursor)) {
            n++;
        }
        return n;
    }
    HeroHookNeighbour savedHooks;
};

TEST_F(HookWorld, NotesComeAtOnceInRangeMeasuredFlatAndThreeTimesASecond) {
    RuzezidirHook* h = Hook("Hook");
    ASSERT_NE(h->pNotes, nullptr) << "the note system came by deferred creation";
    EXPECT_FLOAT_EQ(h->ParticleDistance, 1000.0f * 1000.0f) << "stored squared";
    struct Case {
        QEVector3 hero;
        bool bNotes;
    } cases[] = {
        {QEVector(0, -9000, -200), true},     // straight below, far down
        {QEVector(0, 20000, -200), true},     // straight above
        {QEVector(999, 450, -200), true},     // just inside
        {QEVector(800, 450, -200 + 601), false}, // 1000.6 away flat
    };
    // The range test uses x and z alone. The last case gives 800 * 800 + 601 * 601 = 1001201, just
    // over the stored 1000000, while 999 * 999 = 998001 is under it.
    for (const Case& c : cases) {
        HeroAt(c.hero.x, c.hero.y, c.hero.z);
        // Makes a note due at once. Otherwise the wait left by the previous case would hide
        // whether this position is in range.
        h->nextNoteTime = 0.0f;
        const int before = Notes(h);
        Frames(h, 1);
        EXPECT_EQ(Notes(h) - before, c.bNotes ? 1 : 0) << c.hero.x << " " << c.hero.y;
    }
    HeroAt(0, 450, -200);
    h->nextNoteTime = 0.0f;
    const int before = Notes(h);
    Frames(h, 60);
    // 0.33 s is 19.8 frames, so each note waits for the twentieth frame after the last: frames 1,
    // 21 and 41, with the next falling outside the 60.
    EXPECT_EQ(Notes(h) - before, 3) << "one note every 0.33 s";
}

TEST_F(HookWorld, ADistanceOf0SpawnsOnlyRightOverTheOrigin) {
    RuzezidirHook* h = Hook("Hook", " ParticleDistance = 0\n");
    HeroAt(0.5f, 0, -200);
    Frames(h, 5);
    EXPECT_EQ(Notes(h), 0);
    // The hero is 550 above the hook but at a flat distance of exactly 0, which a limit of 0 still
    // admits. Half a unit to the side was already too far.
    HeroAt(0, 1000, -200);
    Frames(h, 1);
    EXPECT_EQ(Notes(h), 1);
}

TEST_F(HookWorld, RequestsByKindAndTheActiveFlag) {
    RuzezidirHook* h = Hook("Hook");
    RadizuStoneCollection stones = {};
    BoomerangDescriptor kind;
    kind.collection = &stones;
    Boomerang rang;
    rang.pDescriptor = &kind;
    struct Case {
        const char* what;
        Boomerang* boomerang;
        s32 abilities;
        bool bActive;
        bool bAnswered;
    } cases[] = {
        {"no boomerang named", nullptr, 0, true, true},
        {"lash", &rang, 0x100, true, true},
        {"warp", &rang, 0x200, true, true},
        {"neither", &rang, 0x8, true, false},
        {"inactive", nullptr, 0, false, false},
        {"inactive lash", &rang, 0x100, false, false},
    };
    for (const Case& c : cases) {
        // The boomerang reaches this record through its descriptor, so changing it here changes
        // the kind of the same boomerang for the next request.
        stones.currentAbilities = c.abilities;
        h->bActive = c.bActive ? 1 : 0;
        TargetRequestMsg request;
        request.InitRang(nullptr, c.boomerang, false);
        h->Message(&request);
        EXPECT_EQ(request.answers.added, c.bAnswered ? 1u : 0u) << c.what;
        if (c.bAnswered) {
            EXPECT_EQ(request.answers.GetItem(0).pProp, h);
            EXPECT_FLOAT_EQ(request.answers.GetItem(0).pos.y, 450.0f);
        }
        LookRequestMsg look;
        h->Message(&look);
        // Looks and attaches depend on the active flag alone: in the "neither" case the throw is
        // refused, yet both of these are answered.
        EXPECT_EQ(look.answers.added, c.bActive ? 1u : 0u) << c.what;
        BuniypAttach attach;
        h->Message(&attach);
        // Pointers are compared, not positions: the mech receives the address of the hook's own
        // position, so it must not outlive the hook.
        EXPECT_EQ(attach.pAttachPoint, c.bActive ? h->GetPosPtr() : nullptr) << c.what;
        RadizuPunchMsg punch;
        h->Message(&punch);
        EXPECT_EQ(punch.bGrabbed, 1) << "a punch is answered in any state";
    }
    TargetRequestMsg bite;
    bite.Init(MSG_TARGET_REQUEST_BITE);
    // The last case left the hook inactive. It must be active here, or the missing answer would
    // say nothing about bites.
    h->bActive = 1;
    h->Message(&bite);
    EXPECT_EQ(bite.answers.added, 0u) << "bites get no answer";
    // The descriptor is a local of this test that the boomerang doesn't own, so the link is cut
    // before the boomerang is destroyed.
    rang.pDescriptor = nullptr;
}

TEST_F(HookWorld, TheHerosHookRecordReadsWarpHooksAndSwitchesTheActiveFlag) {
    RuzezidirHook* plain = Hook("Hook");
    RuzezidirHook* warp = Hook("WarpHook");
    RuzezidirHook_InstallHeroEntries();
    EXPECT_FALSE(gHeroHooks.IsWarpHook(plain));
    EXPECT_TRUE(gHeroHooks.IsWarpHook(warp));
    gHeroHooks.SetFree(warp, false);
    EXPECT_EQ(warp->bActive, 0);
    TargetRequestMsg request;
    // With no boomerang named an active hook answers, so the 0 below comes from the flag that
    // SetFree cleared.
    request.InitRang(nullptr, nullptr, false);
    warp->Message(&request);
    EXPECT_EQ(request.answers.added, 0u) << "a second throw cannot target a hook the hero hangs on";
    gHeroHooks.SetFree(warp, true);
    EXPECT_EQ(warp->bActive, 1);
    RiderProp* other = Rider(0, 0, 0);
    EXPECT_FALSE(gHeroHooks.IsWarpHook(other)) << "anything else is no hook";
    // A prop of another class must pass through SetFree without being treated as a hook.
    gHeroHooks.SetFree(other, false);
    EXPECT_FALSE(gHeroHooks.IsWarpHook(nullptr));
}

} // namespace
