// The friends' test room: the actors' collision floor, a hero stand-in
// with a controller whose "action" the test presses, a cutscene system
// that says whether it plays, a spy on the friends' cutscene requests, the
// level's exclamation marker, and missions loaded from ini text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/CharacterPlacement.h"
#include "game/actors/CharacterServices.h"
#include "game/effects/screen/Exclamation.h"
#include "game/flow/CutsceneSystemDouble.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/friends/Friend.h"
#include "game/friends/FriendServices.h"

namespace {

// A friend that notes the messages it gets and its hit reactions.
template <class Base>
class Noting : public Base {
public:
    // The id is noted before the base handles the message, so a message that the handling itself
    // sends back to this object comes later in the list.
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        Base::Message(m);
    }
    void DoHitAction() override {
        hitActions++;
        Base::DoHitAction();
    }
    // Counts since the friend was made: nothing clears the list, so tests compare running totals.
    int Count(int id) const {
        int n = 0;
        for (int i : ids) {
            n += i == id;
        }
        return n;
    }
    std::vector<int> ids;
    int hitActions = 0;
};

typedef Noting<Friend> TestFriend;

// An event receiver: notes the message ids it is sent.
class EventSpy : public QEProp {
public:
    // The spy has no descriptor or placement to fill it, so the base fields are set by hand. The
    // id stays 0 until a test gives it one to be found by.
    EventSpy() {
        pDescriptor = nullptr;
        pModel = nullptr;
        pLocalToWorld = nullptr;
        flags = 0;
        id = 0;
        chunkIndex = -1;
        groupMask = 0;
    }
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    std::vector<int> ids;
};

// This is global because the service hook is a lambda without captures and can't reach the
// fixture. SetUp empties it for each test.
std::vector<int> gPlayed;        // cutscene numbers the friends asked for
// The CutscenePlay hook reaches the current fixture's cutscene system through this pointer, for
// the same reason.
CutsceneSystemDouble* gCutscenes = nullptr;

class FriendWorld : public ColObjWorld {
protected:
    void SetUp() override {
        ColObjWorld::SetUp();
        // Static because the module is handed its address, which thus stays good after SetUp
        // returns.
        static f32 minAlpha = 0.3f;
        PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
        PXProp_InitModule(&info);
        savedDt = gUpdateTimeDelta;
        // A fixed step of 1/60 s lets the tests count time in frames: 600 updates are ten seconds.
        gUpdateTimeDelta = 1.0f / 60.0f;
        // The values go in by position, so their order must match the members of the struct below.
        // TearDown puts them back from there.
        saved = {gb.pCutsceneSystem, gb.pHeroInterface, gb.pHero, gb.pInputRegistry, gb.pScreenMask, gb.pExclamation,
                 gb.gameTime, gb.bTriggerActed};
        gb.pCutsceneSystem = &cutscenes;
        gCutscenes = &cutscenes;
        gb.pHeroInterface = &hero;
        gb.pHero = hero.GetProp();
        gb.pInputRegistry = nullptr;
        gb.bTriggerActed = false;
        gb.pScreenMask = nullptr;
        gb.gameTime = 10.0f;
        exclamation.pDescriptor = nullptr;
        exclamation.Init();
        gb.pExclamation = &exclamation;
        gCharacterServices = {};
        savedFriends = gFriendServices;
        gPlayed.clear();
        // Notes the number and reports success, but leaves bPlaying alone. A friend can therefore
        // be asked again at once, unlike after a status cutscene.
        gFriendServices.PlayCutscene = [](int number, QEProp*) {
            gPlayed.push_back(number);
            return true;
        };
        savedCutsceneServices = gCutsceneServices;
        // A status cutscene starts at once, as the mission data starts it.
        gCutsceneServices.CutscenePlay = [](CutsceneObject*) { gCutscenes->bPlaying = true; };
        savedBroadcast = MissionData::pfnBroadcast;
        MissionData::pfnBroadcast = [](MissionChangedMessage*) {};
        savedCreateMaterial = MissionData::pfnCreateMaterial;
        MissionData::pfnCreateMaterial = nullptr;
        // The pointer is static and would otherwise carry a friend deleted by an earlier test into
        // this one.
        Friend::pPlayingCutscene = nullptr;
        QESceneManager::PropResolver_Init();
        input.Init(INPUT_PAD0);
        controller.prop = hero.GetProp();
        controller.input = &input;
        // The hero starts far from the usual friend at z -200, so a test has to bring him in
        // before the friend can notice him.
        SetHero(V(0, 0, 1000));
    }
    void TearDown() override {
        // The friends go before the types, since they were created from those descriptors.
        for (Character* f : friends) {
            f->Deinit();
            f->~Character();
            ::operator delete((void*)f);
        }
        for (CharacterDescriptor* d : types) {
            d->Deinit();
            delete d;
        }
        // The mission data is taken down while the test's hooks are still in place; the saved ones
        // return after it.
        GetMissionData()->Deinit();
        QESceneManager::PropResolver_Deinit();
        MissionData::pfnBroadcast = savedBroadcast;
        MissionData::pfnCreateMaterial = savedCreateMaterial;
        gCutsceneServices = savedCutsceneServices;
        gFriendServices = savedFriends;
        gb.pCutsceneSystem = saved.cutscenes;
        gb.pHeroInterface = saved.hero;
        gb.pHero = saved.heroProp;
        gb.pInputRegistry = saved.registry;
        gb.pScreenMask = saved.mask;
        gb.pExclamation = saved.exclamation;
        gb.gameTime = saved.gameTime;
        gb.bTriggerActed = saved.bTriggerActed;
        gUpdateTimeDelta = savedDt;
        ColObjWorld::TearDown();
    }
    // The text is compiled into a fixture member, so the ini outlives this call. Call it before
    // placing friends whose data names missions.
    void LoadMissions(const std::string& text) {
        missions.Load(text);
        GetMissionData()->InitFromIni(&missions.ini);
    }
    // Missions are found by number, so the text id is converted first. The pointer leads to the
    // live record, and tests may change it.
    Mission* M(const char* id) {
        int n = 0;
        MissionData_GetMissionIDNumber(id, &n);
        return GetMissionData()->FindMission(n);
    }
    // The descriptor is cast without a check, so create must really make a D. The lines are read
    // in the [pal] section.
    template <class D>
    D* Type(QEPropDescriptor* (*create)(), const std::string& lines = "") {
        // Held by pointer so that an ini given to an earlier type doesn't move when the vector
        // grows.
        inis.push_back(std::make_unique<CompiledIni>());
        D* d = (D*)CharacterType_Load(inis.back().get(), create, "[pal]\n" + lines);
        types.push_back(d);
        return d;
    }
    // The cast is unchecked here too: createProp must make an F, and F must derive from Character.
    // The fixture takes ownership, so a test must not delete the friend.
    template <class F>
    F* Place(QEProp* (*createProp)(QEPropDescriptor*), CharacterDescriptor* d, const std::string& placement) {
        F* f = (F*)createProp(d);
        CharacterPlacement_Load(f, d, placement);
        friends.push_back(f);
        return f;
    }
    void SetHero(const QEVector3& p) { hero.matrix.SetTranslation(p); }
    // One frame of "action": pressed or not, after its state last frame.
    void Action(bool now, bool before) {
        input.controls[ZU_ACTION] = now ? 1.0f : 0.0f;
        // Both frames are set by hand because nothing here copies the current state into the
        // previous one. Now without before is a rising press; both together are a held button.
        input.prevControls[ZU_ACTION] = before ? 1.0f : 0.0f;
    }
    // A rising press delivered as the registry delivers it; the handled flag.
    bool Press(Friend* f) {
        Action(true, false);
        // A new message per press, so bHandled tells about this press and not an earlier one.
        InputMessage m(&controller);
        f->Message(&m);
        return m.bHandled != 0;
    }
    // Press, then the frame that holds the conversation.
    void Talk(Friend* f) {
        // The message only leaves a request on the friend; the Update after it acts on the
        // request. A refused press fails the test here but doesn't end it.
        EXPECT_TRUE(Press(f));
        f->Update();
    }

    float savedDt = 0.0f;
    struct {
        CutsceneSystemBase* cutscenes;
        BaseHeroInterface* hero;
        QEProp* heroProp;
        InputRegistry* registry;
        ScreenMask* mask;
        QEProp* exclamation;
        float gameTime;
        bool bTriggerActed;
    } saved = {};
    FriendServices savedFriends;
    CutsceneServices savedCutsceneServices;
    void (*savedBroadcast)(MissionChangedMessage*) = nullptr;
    Material* (*savedCreateMaterial)(const char*, u32) = nullptr;
    CutsceneSystemDouble cutscenes;
    HeroDouble hero;
    Exclamation exclamation;
    PXInput input;
    InputController controller;
    CompiledIni missions;
    // These three lists hold what TearDown has to free. The inis free themselves with the fixture,
    // after the types and friends are gone.
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<CharacterDescriptor*> types;
    std::vector<Character*> friends;
};

} // namespace
