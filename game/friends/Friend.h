// The base of every friendly character: a Character with a conversation
// sphere of 5 x its collision radius. With the hero inside, a rising
// "action" press hands out missions, takes back fulfilled ones, replays a
// recap, closes completed ones, or else plays the next cutscene of the
// current cutscene set. It greets the hero, shows the exclamation marker
// while it has something to say, keeps the objective pointer on itself
// while missions wait, swaps the face on its head material, and reacts to
// boomerang hits, mech punches and ice.
//
// Creation table row "CLS_Friend". Main thread only: the update, the input
// registry's delivery and the cutscene system's callbacks all run there.
#pragma once

#include "framework/input/InputRegistry.h"
#include "game/actors/Character.h"
#include "game/flow/level/TriggerObject.h"
#include "game/flow/messages/EventMessage.h"

class Material;
class Mission;
class MissionDataObject;
class MissionProp;
class Item;

class FriendDescriptor : public CharacterDescriptor {
public:
    enum { SETS = 5, SET_SIZE = 10 };

    // The character's, then: search mask + "PROP_Friend" and
    // "PROP_CutScene", "charaColRadius" 40, "charaColOffsetY" 50, not
    // freezable.
    void Init() override;
    // The character's keys, then "headMaterial", "sayGreetingChance",
    // "greetingRadius", "cutscenes%dAfterMission", "cutsceneSet%d"
    // (d = 1..5; other numbers are ignored with a warning; a set keeps its
    // first ten numbers and logs the rest).
    bool LoadLine(QEIniLine* line) override;
    // The character's; the second collision size equals the first (r);
    // the head material, the after-mission objects and the head node.
    void LoadDone() override;

    // The collision radius r every distance of the friend is made of.
    float Radius() const { return colObjDesc.radius; }

    Material* headMaterial;
    const char* pHeadMaterialName; // into the descriptor ini, until LoadDone
    s32 sayGreetingChance;         // percent; 0: no greeting
    f32 greetingRadius;
    s32 cutsceneAfterMissionIds[SETS];
    MissionDataObject* cutscenesAfterMission[SETS];
    s32 cutsceneSetCount[SETS];
    s32 cutsceneSets[SETS][SET_SIZE];
    // "z_<characterPrefix>_head", -1 without. It hides the character's own
    // head node, which is looked up only for rag dolls.
    s32 headNode;
};

class Friend : public Character {
public:
    enum {
        MSG_RADIZU_PUNCH = 4,
        MSG_IS_WITHIN = 57,
        MSG_LOOK_REQUEST = 80,
        MSG_CUTSCENE_STOPPED = 123,
        MSG_LEVEL_LEFT = 125,
        MSG_CONVERSATION_REQUEST = 293,
        MSG_SAY_PHRASE0 = 305,
        MSG_SAY_PHRASE1 = 306,
        MSG_DISABLE_MISSION_DATA = 356,
        MSG_ENABLE_MISSION_DATA = 357,
        MARKER_TALK = 10,    // exclamation kind with only cutscenes to play
        MARKER_MISSION = 12, // with missions to give or take back
        SLOTS = 5,
    };
    static constexpr float GREETING_REPEAT = 10.0f; // seconds

    // The give and complete slots of a friend that hands out missions.
    class MissionData {
    public:
        enum : u32 {
            BIT_GIVE_ON_RECAP = 0,   // + i
            BIT_FIRE_ON_RECAP = 5,   // + i
            BIT_GIVE_PENDING = 10,   // + i
            BIT_COMPLETE_PENDING = 15,
            BIT_GIVE_PROP_PENDING = 20,
            BIT_COMPLETE_PROP_PENDING = 25,
            BIT_ENABLED = 30,
        };
        // Empty slots, enabled.
        void Init();
        // One sub-line of the "missionData" block; true when used. Keys
        // with a number outside 1..5 are ignored with a warning.
        bool LoadLine(QEIniLine* line);
        // Missions, items and the two mission props by id; what does not
        // resolve stays empty.
        void Resolve();
        bool CanGiveOrCompleteMissions() const;
        bool MissionsInWaiting() const;
        bool IsEnabled() const { return Has(BIT_ENABLED); }
        bool Has(u32 bit) const { return (flags >> bit) & 1u; }
        void Set(u32 bit) { flags |= 1u << bit; }
        void Clear(u32 bit) { flags &= ~(1u << bit); }

        s32 giveMissionIds[SLOTS];
        s32 completeMissionIds[SLOTS];
        s32 giveItemIds[SLOTS];
        s32 completeItemIds[SLOTS];
        Mission* giveMission[SLOTS];
        Mission* completeMission[SLOTS];
        Item* giveItem[SLOTS];
        Item* completeItem[SLOTS];
        EventMessage onGiveMission[SLOTS];
        EventMessage onCompleteMission[SLOTS];
        s32 giveMissionID[SLOTS];
        s32 completeMissionId[SLOTS];
        MissionProp* giveMissionProp[SLOTS];
        MissionProp* completeMissionProp[SLOTS];
        u32 flags;
    };

    struct Greeting {
        bool bSaid;
        float timer;
    };

    void Init() override;
    // The character's keys, then "headIndex", "bUseMissionData" and the
    // "missionData" block (ignored unless "bUseMissionData" came first).
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    // With headIndex 0..3 the shared head material's offset is moved to the
    // face around this friend's own draw and back: correct only while
    // drawing is single-threaded, so both moves stay in this call.
    void Draw() override;
    void Message(QEMessage* message) override;

    virtual void PreUpdate() {}
    virtual void PostUpdate() {}
    virtual void MissionDataUpdate();
    virtual void MissionDataSendMessages();
    virtual void SoundUpdate() {}
    // True (a conversation requested) only on the rising edge of "action"
    // from the hero's controller, with the hero inside the sphere, no
    // cutscene playing, the friend updating, enabled in the working chunk
    // and within its "MaxUpdateDist".
    virtual bool HandleInput(InputController* controller);
    virtual void DoHitAction() {}
    virtual void UpdateGreeting();
    virtual void HandleConversationRequest();

    FriendDescriptor* GetDescriptor() const { return (FriendDescriptor*)pDescriptor; }
    bool CanGiveOrCompleteMissions() const { return pMissionData && pMissionData->CanGiveOrCompleteMissions(); }
    bool MissionsInWaiting() const { return pMissionData && pMissionData->MissionsInWaiting(); }
    // Whether the friend has something to say: missions, or a cutscene in
    // the current set.
    bool HasSomethingToSay() const;
    float& StateTime() { return subclassFloats[0]; }
    float& RunningTime() { return subclassFloats[1]; }
    void SendSelf(int id);

    // The friend whose cutscene runs now, or null.
    static Friend* pPlayingCutscene;

    TriggerSphereObject trigger;
    QEVector3 markerPos;
    MissionData* pMissionData;
    bool bMissionChanged;
    s32 cutsceneSetIndex;
    s32 cutsceneIndex;
    s32 headIndex;
    bool bConversationRequested;
    Greeting greeting;
    InputListener inputListener;

protected:
    // The enabled bit of the trigger from HasSomethingToSay.
    void RecomputeTalkState();
    void UpdateObjectivePointer();
    bool CutscenePlaying() const;
    // The conversation's steps 1 to 4; true when one acted.
    bool TakeBack();
    bool Give();
    bool Recap();
    bool Close();
};

// A key "<prefix><d><suffix>" (no case): 1 and d - 1 in out for d in
// 1..count, 0 when the field is not of that shape, -1 (with a warning) when
// d lies outside 1..count.
int Friend_KeyIndex(const char* field, const char* prefix, const char* suffix, int count, int* out);
