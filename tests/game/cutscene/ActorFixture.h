// Cutscene actor tests: the guide's anim script, skeleton and model on the
// test's own disc, a recording prop registered under an id, a recording
// pair of event classes, and a player that parses a track handed to it.
#pragma once

#include <string>
#include <vector>

#include "CutsceneFixture.h"
#include "engine/render/model/ModelModules.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXCutsceneMessages.h"
#include "platform/gx.h"
#include "tools/anm/AnmWriter.h"
#include "tools/mdl/MdlWriter.h"

namespace cutscene {

// Anims of 20 frames each, then the head range and the lip range.
inline const char* kGuideBad = R"(
mesh guide
skeleton guide
anim Idle
0-20
cycle loop
anim Talk
20-40
cycle loop
anim Wave
40-60
cycle loop
anim Nod
60-70
cycle loop
anim Shake
70-80
cycle loop
anim Mouth
80-100
anim Still
5
anim Back
50-30
)";

// Records the player's messages; answers 2049 only when told to and
// clears 2053's apply or sets 2054's handled when told to.
class RecordingProp : public QEProp {
public:
    void Message(QEMessage* m) override {
        // Logged before the branches, so Count also sees messages the prop leaves unanswered.
        ids.push_back(m->id);
        // Without bAnswer the message goes back as it came, and the player gets no prop from it.
        if (m->id == PXT_MSG_PROP_RESOLVE && bAnswer) {
            ((PXT_Message_PropResolve*)m)->Set(this, answerScript);
        } else if (m->id == PXT_MSG_PROP_END) {
            // Messages are copied by value, so a test can read them after the call. Each copy
            // holds the latest message of its type.
            end = *(PXT_Message_PropEnd*)m;
        } else if (m->id == PXT_MSG_PROP_SET_POS_ROT) {
            posRot = *(PXT_Message_PropSetPosRot*)m;
        } else if (m->id == PXT_MSG_PROP_BODY_ANIM_UPDATE) {
            // Copied before the answer is written, so body.bApply shows what the player sent and
            // not what the prop replied.
            body = *(PXT_Message_PropBodyAnimUpdate*)m;
            ((PXT_Message_PropBodyAnimUpdate*)m)->bApply = !bAnimatesItself;
        } else if (m->id == PXT_MSG_PROP_LOOK_UPDATE) {
            ((PXT_Message_PropLookUpdate*)m)->bHandled = bTurnsHead;
        }
    }
    int Count(int id) const {
        int n = 0;
        for (int i : ids) n += i == id;
        return n;
    }

    std::vector<int> ids;
    bool bAnswer = false;
    // Handed over with the resolve answer; left null, the prop answers without a script.
    QEAnimScript* answerScript = nullptr;
    // When true, the reply clears bApply, which tells the player not to apply the body animation
    // itself.
    bool bAnimatesItself = false;
    bool bTurnsHead = false;
    PXT_Message_PropEnd end;
    PXT_Message_PropSetPosRot posRot;
    PXT_Message_PropBodyAnimUpdate body;
};

// One log for all events, in call order, so a test can check how calls to different events
// interleave. It outlives a test, which is why SetUp clears it.
inline std::vector<std::string>& EventLog() {
    static std::vector<std::string> log;
    return log;
}

// Two event classes that log their calls with the bar's value.
class LogEvent : public PXTempraPlayerEvent {
public:
    void Init() override { Log("Init"); }
    void Deinit() override { Log("Deinit"); }
    void LoadLine() override {
        // Room for a tag of seven characters and the terminator.
        char text[8];
        if (LoadString("tag", text, sizeof text)) tag = text;
    }
    void Enter() override { Log("Enter"); }
    void Update() override {
        Log("Update");
        // One entry for each Update, so the bar's value can be followed step by step.
        values.push_back(updateData.value);
    }
    void Exit() override { Log("Exit"); }
    void Draw() override { Log("Draw"); }
    void Log(const char* what) { EventLog().push_back(tag + ":" + what); }

    // Stays "?" until LoadLine finds a "tag" key, so a call logged before that reads "?:Init".
    std::string tag = "?";
    std::vector<float> values;
    static PXTempraPlayerEvent* Create() { return new LogEvent; }
};

// Names itself before its first log entry, which therefore reads "other:Init" and shows which
// class the table created. A "tag" key read later would still replace the name.
class OtherEvent : public LogEvent {
public:
    void Init() override {
        tag = "other";
        Log("Init");
    }
    static PXTempraPlayerEvent* Create() { return new OtherEvent; }
};

// The null entry marks the end of the table and must stay last.
inline PXTempraPlayerEventCreationTable kEventTable[] = {
    {"Log", LogEvent::Create}, {"Other", OtherEvent::Create}, {nullptr, nullptr}};

// Writes the guide's files, starts the modules the player needs and leaves the player idle. A test
// then adds props, plays a track and steps it, and TearDown undoes the setup.
class ActorFixture : public CutsceneFixture {
protected:
    void SetUp() override {
        CutsceneFixture::SetUp();
        EventLog().clear();
        // Static members keep their values from test to test, so they are cleared here.
        gResolveCalls = 0;
        gCallbackScript = nullptr;
        std::vector<u8> anm, ang, mdl, mdg;
        std::string error;
        // Two equal keys at frames 0 and 100 hold the node still across all the script's ranges,
        // the last of which ends at 100.
        auto node = [](const char* name, int parent, float y) {
            AnmNode n;
            n.name = name;
            n.parent = parent;
            AnmKey k;
            k.frame = 0;
            k.pos[0] = 0;
            k.pos[1] = y;
            k.pos[2] = 0;
            AnmKey k2 = k;
            k2.frame = 100;
            n.keys = {k, k2};
            return n;
        };
        // Parents are given as positions in this list, so inserting or moving a node means
        // renumbering: 0 is the root and 1 the head, which carries the head and lip nodes.
        ASSERT_TRUE(Anm_Write({node("z_a_root", -1, 0), node("z_a_head", 0, 100), node("z_a_headAnims", 1, 0),
                               node("z_a_lipAnims", 1, -5), node("z_a_leftHand", 0, 50),
                               node("z_a_rightHand", 0, 50)},
                              &anm, &ang, &error))
            << error;
        MdlModel model;
        model.materials = {"skin"};
        const char* names[] = {"guide", "guide_LOD1", "cape"};
        for (int i = 0; i < 3; i++) {
            MdlSubObject so;
            so.name = names[i];
            so.parts.resize(1);
            // Boxes 10 high at steps of 20 stay clear of one another.
            const float size[3] = {10, 10, 10}, at[3] = {0, 20.0f * i, 0};
            const u8 colour[4] = {255, 255, 255, 255};
            Mdl_AddBox(&so.parts[0], size, at, colour);
            model.subObjects.push_back(so);
        }
        ASSERT_TRUE(Mdl_Write(model, &mdl, &mdg, &error)) << error;
        // The names before the dots match the "mesh guide" and "skeleton guide" lines of the
        // script, which is how the model and skeleton are found.
        StartDisc({MakeFile("guide.bad.bni", CompileIniText(kGuideBad)), MakeFile("guide.anm", anm),
                   MakeFile("guide.ang", ang), MakeFile("guide.mdl", mdl), MakeFile("guide.mdg", mdg),
                   MakeFile("global.mad.bni", CompileIniText("[skin]\n"))});
        GXInit(nullptr, 0);
        ModelModules_Start();
        QEAnimScript_InitModule();
        QESceneManager::PropResolver_Init();
        PXTempraPlayer3::pEventCreationTable = kEventTable;
        // Also static: a callback set by an earlier test must not supply scripts to this one.
        PXTempraPlayer3::pActorCallback = nullptr;
        player.Deinit(); // set up only by Init: not in use until a test plays
    }
    void TearDown() override {
        // Relies on the order of the state values: all from priming to playing count as in use.
        // Unloading comes first, while the scripts and models the actors use still exist.
        if (player.GetState() >= PXTempraPlayer3::STATE_PRIMING_SOUND &&
            player.GetState() <= PXTempraPlayer3::STATE_PLAYING) {
            player.Unload();
        }
        // Scripts a test puts in this list are destroyed here, so the test must not destroy them
        // as well.
        for (QEAnimScript* s : scripts) s->Destroy();
        Model::Purge();
        Model::Purge();
        Model::Purge();
        Model::Purge();
        QEAnimScript::templates.Deinit();
        // The props live until the fixture itself is destroyed, after TearDown, so the resolver is
        // closed while its pointers are still good.
        QESceneManager::PropResolver_Deinit();
        PXTempraPlayer3::pEventCreationTable = nullptr;
        ModelModules_Stop();
        CutsceneFixture::TearDown();
    }

    // A prop the track finds by its "PropID".
    RecordingProp* AddProp(int id) {
        // Held by pointer, so the address given to the resolver stays good when the vector grows.
        props.push_back(std::make_unique<RecordingProp>());
        RecordingProp* p = props.back().get();
        p->id = id;
        p->chunkIndex = -1;
        QESceneManager::PropResolver_Add(p, "prop");
        return p;
    }
    // The track parsed with its files resident and played from frame 0.
    void Play(const TrackBuilder& track, bool cameraOn = true) {
        player.Init("test.tq2", false, true, Given(track), false, false);
        // A failed assertion here leaves Play but not the calling test, which carries on with a
        // player that was never started.
        ASSERT_EQ(player.GetState(), PXTempraPlayer3::STATE_READY);
        player.Play(cameraOn);
    }
    // Steps until the frame reaches at least frame.
    void StepTo(int frame) {
        // The cap ends the loop when the frame stops advancing, so a test should check the frame
        // if it depends on it. One update may also step past the frame asked for.
        for (int i = 0; i < 100000 && player.frame < frame; i++) player.Update();
    }
    PXTP_Actor* Actor(const char* name) { return player.actorList.FindActor(name); }

    static int gResolveCalls;
    static QEAnimScript* gCallbackScript;
    // Supplies the script to the actor "Guide" only.
    static void Callback(const char* name, Model**, QEAnimScript** script) {
        // Counts every call, including those for actors that get a null script.
        gResolveCalls++;
        *script = std::string(name) == "Guide" ? gCallbackScript : nullptr;
    }

    std::vector<std::unique_ptr<RecordingProp>> props;
    std::vector<QEAnimScript*> scripts;
};

// Defined inline so that several test files can include this header without duplicate definitions
// at link time.
inline int ActorFixture::gResolveCalls = 0;
inline QEAnimScript* ActorFixture::gCallbackScript = nullptr;

} // namespace cutscene
