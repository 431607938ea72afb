// Animation scripts: both file forms, the shared template and its queries,
// playback (loop, rebound, stop, tweening, root travel) and events in order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ModelModules.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/material/Texture.h"
#include "engine/core/Game.h"
#include "engine/core/QEString.h"
#include "platform/gx.h"
#include "tools/anm/AnmWriter.h"
#include "tools/anm/BbiWriter.h"
#include "engine/core/files/IniFixture.h"
#include "tools/mdl/MdlWriter.h"
#include "support/TexFiles.h"
#include "engine/render/model/Model.h"

namespace {

typedef QEAnimScriptedEvent Ev;

const char* const kSounds[] = {"", "step", "swish", "thud"};

// The framework's part of the seam, as far as scripts use it: a name's
// position in the table, 0 for none.
int ResolveTestSound(const char* name) {
    for (int i = 1; i < 4; i++) {
        if (Str_CompareIgnoreCase(kSounds[i], name) == 0) {
            return i;
        }
    }
    return 0;
}

// The same script in both forms, the text laid out in the order the binary
// form is read (so that even the pooled strings come out alike).
const char* kFormsBad = R"(
mesh Arm.ase
skeleton Arm.anm
anim wave
0-30,LVE
cycle loop
event hit 10-20
event grab 0.5
event Start OnEnter
event QESound 5 swish
soundevent step OnEnter
subobjectevent disable S_Blade 12
event QESubObjectEnableAll OnExit
event QEAliasMaterial 15 skin skin2
event QEAliasMaterial 16 skin skin
anim rest
10-31
cycle rebound
event tick 0.5
)";

BbiScript FormsBinary() {
    BbiScript s;
    s.mesh = "Arm";
    s.skeleton = "Arm.anm";
    BbiAnim wave;
    wave.name = "wave";
    wave.start = 0;
    wave.end = 30;
    wave.length = 30;
    wave.mode = 1;
    wave.lveMode = 1;
    auto ev = [](int type, const char* name, int frame, int end = 0, const char* alias = "") {
        BbiEvent e;
        e.type = type;
        e.name = name;
        e.frame = frame;
        e.end = end;
        e.alias = alias;
        return e;
    };
    wave.events = {ev(BBI_EVENT_CODE, "hit", 10, 20),
                   ev(BBI_EVENT_CODE, "grab", 15, 15),
                   ev(BBI_EVENT_CODE, "Start", BBI_FRAME_ON_ENTER, BBI_FRAME_ON_ENTER),
                   ev(BBI_EVENT_SOUND, "swish", 5),
                   ev(BBI_EVENT_SOUND, "step", BBI_FRAME_ON_ENTER),
                   ev(BBI_EVENT_SUBOBJECT_DISABLE, "S_Blade", 12),
                   ev(BBI_EVENT_SUBOBJECT_ENABLE_ALL, "", BBI_FRAME_ON_EXIT),
                   ev(BBI_EVENT_ALIAS, "skin", 15, 0, "skin2"),
                   ev(BBI_EVENT_ALIAS, "skin", 16, 0, "")};
    BbiAnim rest;
    rest.name = "rest";
    rest.start = 10;
    rest.end = 31;
    rest.length = 21;
    rest.mode = 2;
    rest.events = {ev(BBI_EVENT_CODE, "tick", 20, 20)};
    s.anims = {wave, rest};
    return s;
}

// Playback: frame ranges of 30 frames play in one second at speed 1.
const char* kPlayBad = R"(
mesh none
skeleton lve
anim loop
0-30,LVE
cycle loop
event a 5
event b 3
event range 10-20
event Start OnEnter
event End OnExit
soundevent step 6
soundevent swish OnEnter
anim bounce
0-30
cycle rebound
anim once
0-30
event late 29
anim hold
10
cycle loop
anim ends
0-30,XZ
anim tenths
0-10
event seven 0.7-0.9
)";

// Sub-object and alias events on a model of three boxes.
const char* kSubsBad = R"(
mesh blades
skeleton none
anim swing
0-30
event QESubObjectDisable 6 blade
subobjectevent wobble gem 12
event QESubObjectEnableAll OnExit
event QEAliasMaterial 18 skin skin2
event QEAliasMaterial 24 skin skin
event QEAliasMaterial 9 nosuch skin2
anim idle
0-10
event QESubObjectDisableAll 5
)";

AnmNode Node(const char* name, int parent, std::vector<AnmKey> keys) {
    AnmNode n;
    n.name = name;
    n.parent = parent;
    n.keys = keys;
    return n;
}

AnmKey Key(int frame, float x, float y, float z) {
    AnmKey k;
    k.frame = frame;
    k.pos[0] = x;
    k.pos[1] = y;
    k.pos[2] = z;
    return k;
}

std::vector<std::string> gLog;
void Record(QEAnimScript*, void* data) { gLog.push_back((const char*)data); }

class QEAnimScriptTest : public DiscFixture {
protected:
    void SetUp() override {
        DiscFixture::SetUp();
        std::vector<u8> bbi, anm, ang;
        std::string error;
        ASSERT_TRUE(Bbi_Write(FormsBinary(), &bbi, &error)) << error;
        // World and root: the root travels (6, 3, 9) over frames 0 to 30;
        // "walk" moves its one node along X from 0 at frame 0 to 10 at 10.
        ASSERT_TRUE(Anm_Write({Node("Z_WORLD", -1, {Key(0, 0, 0, 0)}),
                               Node("Z_ROOT", 0, {Key(0, 0, 0, 0), Key(30, 6, 3, 9)})},
                              &anm, &ang, &error));
        MdlModel model;
        model.materials = {"skin"};
        const char* names[] = {"hilt", "blade", "gem"};
        for (int i = 0; i < 3; i++) {
            MdlSubObject so;
            so.name = names[i];
            so.parts.resize(1);
            const float size[3] = {1, 1, 1}, at[3] = {2.0f * i, 0, 0};
            const u8 colour[4] = {255, 255, 255, 255};
            Mdl_AddBox(&so.parts[0], size, at, colour);
            model.subObjects.push_back(so);
        }
        std::vector<u8> blades, bladesGeometry;
        ASSERT_TRUE(Mdl_Write(model, &blades, &bladesGeometry, &error)) << error;
        std::vector<u8> walk, walkAng;
        ASSERT_TRUE(Anm_Write({Node("hips", -1, {Key(0, 0, 0, 0), Key(10, 10, 0, 0)})}, &walk, &walkAng, &error));
        WriteArchive("Data_GC.rkv", {MakeFile("formsText.bad.bni", CompileIniText(kFormsBad)),
                                     MakeFile("formsBinary.bbi", bbi),
                                     MakeFile("play.bad.bni", CompileIniText(kPlayBad)), MakeFile("lve.anm", anm),
                                     MakeFile("lve.ang", ang), MakeFile("walk.anm", walk),
                                     MakeFile("walk.ang", walkAng),
                                     MakeFile("global.mad.bni", CompileIniText("[skin]\n[skin2]\n")),
                                     MakeFile("subs.bad.bni", CompileIniText(kSubsBad)),
                                     MakeFile("skin2.tex", FlatTexture(8, 8, 90)), MakeFile("blades.mdl", blades),
                                     MakeFile("blades.mdg", bladesGeometry)});
        Start();
        GXInit(nullptr, 0);
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        ModelModules_Start();
        QEAnimScript_InitModule();
        gQEGame.ResolveSound = ResolveTestSound;
        gUpdateTimeDelta = 0.1f;
        gLog.clear();
    }
    void TearDown() override {
        EXPECT_TRUE(QEAnimScript::templates.IsEmpty()) << "every test releases its scripts";
        QEAnimScript::templates.Deinit();
        gQEGame.ResolveSound = nullptr;
        ModelModules_Stop();
        gUpdateTimeDelta = 1.0f / 60.0f;
        DiscFixture::TearDown();
    }
};

TEST_F(QEAnimScriptTest, BothFormsGiveTheSameTemplate) {
    QEAnimScript text, binary;
    text.Init("formsText", nullptr);
    binary.Init("formsBinary", nullptr);
    ASSERT_NE(text.pTemplate, nullptr);
    ASSERT_NE(binary.pTemplate, nullptr);
    const QEAnimScriptTemplate* t = text.pTemplate;
    const QEAnimScriptTemplate* b = binary.pTemplate;
    EXPECT_STREQ(text.GetMeshName(), "Arm");
    EXPECT_STREQ(text.GetAnimName(), "Arm.anm");
    ASSERT_EQ(t->animCount, 2);
    ASSERT_EQ(b->animCount, 2);
    EXPECT_EQ(t->dataSize, b->dataSize);
    // The string tables match byte for byte, so names compare by offset.
    ASSERT_EQ(memcmp(t->strings, b->strings, (size_t)(t->dataSize - ((const char*)t->strings - (const char*)t->anims))), 0);
    auto offset = [](const QEAnimScriptTemplate* tp, const char* s) {
        return s ? (long)(s - tp->strings) : -1L;
    };
    EXPECT_EQ(offset(t, t->meshName), offset(b, b->meshName));
    for (int i = 0; i < 2; i++) {
        const QEAnim& x = t->anims[i];
        const QEAnim& y = b->anims[i];
        EXPECT_EQ(offset(t, x.name), offset(b, y.name));
        EXPECT_EQ(x.length, y.length) << x.name;
        EXPECT_EQ(x.mode, y.mode) << x.name;
        EXPECT_EQ(x.lveMode, y.lveMode) << x.name;
        EXPECT_EQ(x.start, y.start) << x.name;
        EXPECT_EQ(x.end, y.end) << x.name;
        for (int l = 0; l < QEAnim::LIST_COUNT; l++) {
            ASSERT_EQ(x.eventCount[l], y.eventCount[l]) << x.name << " list " << l;
            for (int k = 0; k < x.eventCount[l]; k++) {
                const Ev& e = x.events[l][k];
                const Ev& f = y.events[l][k];
                EXPECT_EQ(e.type, f.type);
                EXPECT_EQ(e.frame, f.frame);
                EXPECT_EQ(e.index, f.index);
                EXPECT_EQ(e.end, f.end);
                EXPECT_EQ(e.material, f.material);
                EXPECT_EQ(e.alias, f.alias);
                if (l == QEAnim::LIST_SOUND) {
                    EXPECT_EQ(e.GetSoundId(), f.GetSoundId());
                } else {
                    EXPECT_EQ(offset(t, e.name), offset(b, f.name));
                    EXPECT_EQ(offset(t, e.aliasName), offset(b, f.aliasName));
                }
            }
        }
    }
    // What the text says: a proportion 0.5 of 0-30 is frame 15 and of 10-31
    // frame 20; sounds became ids; equal alias names clear.
    EXPECT_EQ(t->anims[0].events[QEAnim::LIST_CODE][1].frame, 15);
    EXPECT_EQ(t->anims[1].events[QEAnim::LIST_CODE][0].frame, 20);
    EXPECT_EQ(t->anims[0].events[QEAnim::LIST_SOUND][0].GetSoundId(), 2);
    EXPECT_EQ(t->anims[0].events[QEAnim::LIST_SOUND][1].GetSoundId(), 1);
    EXPECT_EQ(t->anims[0].events[QEAnim::LIST_ALIAS][0].alias, Material::Find("skin2"));
    EXPECT_EQ(t->anims[0].events[QEAnim::LIST_ALIAS][1].alias, nullptr);
    // Queries over the template.
    EXPECT_EQ(text.GetEventCount(Ev::CODE), 4);
    EXPECT_EQ(text.GetEventCount(Ev::SUBOBJECT_ENABLE_ALL), 2);
    EXPECT_STREQ(text.GetEventFromList(3, Ev::CODE), "tick");
    EXPECT_EQ(text.GetEventFromList(4, Ev::CODE), nullptr);
    EXPECT_STREQ(text.GetEventByName("HIT", Ev::CODE), "hit");
    EXPECT_EQ((intptr_t)text.GetEventFromList(0, Ev::SOUND), 2);
    EXPECT_EQ(text.GetAnim("REST"), &t->anims[1]);
    EXPECT_EQ(text.GetAnim(""), nullptr);
    EXPECT_EQ(text.GetAnim(2), nullptr);
    short start = 0, end = 0;
    text.GetStartAndEnd(text.GetAnim(1), &start, &end);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(end, 31);
    text.Deinit();
    binary.Deinit();
}

TEST_F(QEAnimScriptTest, TextLinesAndTheirDefaults) {
    const char* text = R"(
mesh Crate.mdl
skeleton Bones.max
[Idle]
anim odd
cycle sway
event nonumber OnSometime
event late 1.5-2
event far 1e40.5
event QESound 3
event QESubObjectEnable 4
subobjectevent wobble p_cape 7
range 5
)";
    WriteArchive("Extra.rkv", {MakeFile("lines.bad.bni", CompileIniText(text))});
    ASSERT_TRUE(FileSys_RegisterArchive("Extra.rkv", false));
    QEAnimScript s;
    s.Init("lines", nullptr);
    ASSERT_NE(s.pTemplate, nullptr);
    EXPECT_STREQ(s.GetMeshName(), "Crate.mdl");
    EXPECT_STREQ(s.GetAnimName(), "Bones");
    ASSERT_EQ(s.pTemplate->animCount, 2);
    const QEAnim* idle = s.GetAnim("idle");
    EXPECT_EQ(idle->start, 0);
    EXPECT_EQ(idle->end, 0);
    const QEAnim* odd = s.GetAnim("odd");
    EXPECT_EQ(odd->start, -1);
    EXPECT_EQ(odd->mode, QEAnim::STOP);
    // Events lacking their words are dropped; an unknown sub-object word
    // gives type 0; proportions of a -1..-1 anim stay at -1, even an
    // infinite one (infinity times an empty range counts as 0).
    ASSERT_EQ(odd->eventCount[QEAnim::LIST_CODE], 2);
    EXPECT_EQ(odd->events[QEAnim::LIST_CODE][0].frame, -1);
    EXPECT_EQ(odd->events[QEAnim::LIST_CODE][1].frame, -1);
    EXPECT_EQ(odd->eventCount[QEAnim::LIST_SOUND], 0);
    ASSERT_EQ(odd->eventCount[QEAnim::LIST_SUBOBJECT], 1);
    EXPECT_EQ(odd->events[QEAnim::LIST_SUBOBJECT][0].type, Ev::CODE);
    EXPECT_STREQ(odd->events[QEAnim::LIST_SUBOBJECT][0].name, "p_cape");

    // A second script of the name shares the template and reads no file.
    QEAnimScript again;
    again.Init("LINES", nullptr);
    EXPECT_EQ(again.pTemplate, s.pTemplate);
    EXPECT_EQ(s.pTemplate->refCount, 2);
    again.Deinit();
    EXPECT_EQ(s.pTemplate->refCount, 1);
    s.Deinit();

    // Proportions multiply in float: 0.7 and 0.9 of 10 frames are 7 and 9.
    QEAnimScript play;
    play.Init("play", nullptr);
    const Ev& seven = play.GetAnim("tenths")->events[QEAnim::LIST_CODE][0];
    EXPECT_EQ(seven.frame, 7);
    EXPECT_EQ(seven.end, 9);
    play.Deinit();

    QEAnimScript none;
    none.Init("absent", nullptr);
    EXPECT_EQ(none.GetName(), nullptr);
    none.Deinit();
}

TEST_F(QEAnimScriptTest, LoopWrapsWithRootTravel) {
    Animation* anim = Animation::Create("lve", 0);
    ASSERT_NE(anim, nullptr);
    QEAnimScript s;
    s.Init("play", nullptr);
    s.SetAnimation(anim);
    s.SetAnim(s.GetAnim("loop"), 1.0f, 0.0f, 0);
    s.JumpToPos(0.9f, -1);
    gUpdateTimeDelta = 0.3f;
    int loops = s.loopCount;
    QEVector3 travel = s.Animate(anim, -1);
    EXPECT_NEAR(s.current.position, 0.2f, 1e-5f);
    EXPECT_TRUE(s.current.flags & QEAnimScript_AnimInfo::WRAPPED);
    EXPECT_EQ(s.loopCount, loops + 1);
    // O(30) - O(27) + O(6) - O(0): the root covers 0.3 of (6, 3, 9).
    EXPECT_NEAR(travel.x, 1.8f, 1e-4f);
    EXPECT_NEAR(travel.y, 0.9f, 1e-4f);
    EXPECT_NEAR(travel.z, 2.7f, 1e-4f);
    EXPECT_EQ(s.GetCurrentFrame(), 6);

    // A huge jump is brought within one wrap instead of looping for ever.
    s.JumpToPos(3.0e9f, -1);
    s.Animate(anim, -1);
    EXPECT_GE(s.current.position, 0.0f);
    EXPECT_LE(s.current.position, 1.0f);

    // A step of more than one cycle still wraps, forwards and backwards, and
    // the travel counts the last wrap.
    struct Case {
        f32 from, step, to, travelCycles;
    } cases[] = {
        {0.5f, 2.5f, 1.0f, 1.5f},    // 3.0: O(1) - O(0.5) + O(1) - O(0)
        {0.2f, -1.5f, 0.7f, -0.5f},  // -1.3: O(0) - O(0.2) + O(0.7) - O(1)
        {0.5f, -2.5f, 0.0f, -1.5f},  // -2.0: O(0) - O(0.5) + O(0) - O(1)
    };
    for (const Case& c : cases) {
        s.JumpToPos(c.from, -1);
        s.speed = c.step < 0.0f ? -1.0f : 1.0f;
        gUpdateTimeDelta = std::fabs(c.step);
        loops = s.loopCount;
        travel = s.Animate(anim, -1);
        EXPECT_NEAR(s.current.position, c.to, 1e-5f) << c.step;
        EXPECT_TRUE(s.current.flags & QEAnimScript_AnimInfo::WRAPPED) << c.step;
        EXPECT_EQ(s.loopCount, loops + 1) << c.step;
        EXPECT_NEAR(travel.x, 6.0f * c.travelCycles, 1e-4f) << c.step;
    }
    s.Deinit();
    anim->Destroy();
}

TEST_F(QEAnimScriptTest, ReboundAndStop) {
    QEAnimScript s;
    s.Init("play", nullptr);
    s.SetAnim(s.GetAnim("bounce"), 1.0f, 0.0f, 0);
    gUpdateTimeDelta = 0.6f;
    s.Animate(nullptr, -1); // 0.6
    s.Animate(nullptr, -1); // turns at 1 without counting
    EXPECT_EQ(s.current.position, 1.0f);
    EXPECT_EQ(s.loopCount, 0);
    s.Animate(nullptr, -1); // 0.4
    s.Animate(nullptr, -1); // back at 0: one cycle
    EXPECT_EQ(s.current.position, 0.0f);
    EXPECT_EQ(s.loopCount, 1);

    const char* late[] = {"late", nullptr};
    s.InitEvents(late);
    s.SetAnim(s.GetAnim("once"), 1.0f, 0.0f, 0);
    s.Animate(nullptr, -1);
    s.Animate(nullptr, -1); // reaches the end: frame 30 passes "late" at 29
    EXPECT_TRUE(s.current.flags & QEAnimScript_AnimInfo::FINISHED);
    EXPECT_TRUE(s.CheckEvent(0));
    QEVector3 t = s.Animate(nullptr, -1);
    EXPECT_EQ(t.x, 0.0f);
    EXPECT_TRUE(s.CheckEvent(0)) << "a finished anim keeps its fired events";
    // The anim already playing restarts only with RESTART or once finished.
    s.SetAnim(s.GetAnim("bounce"), 1.0f, 0.0f, 0);
    s.Animate(nullptr, -1);
    f32 at = s.current.position;
    s.SetAnim(s.GetAnim("bounce"), 1.0f, 0.0f, 0);
    EXPECT_EQ(s.current.position, at);
    s.SetAnim(s.GetAnim("bounce"), 1.0f, 0.0f, QEAnimScript::RESTART);
    EXPECT_EQ(s.current.position, 0.0f);
    // A single-frame anim takes position 0 from any frame.
    s.SetAnim(s.GetAnim("hold"), 1.0f, 0.0f, 0);
    s.SetCurrentFrame(5);
    EXPECT_EQ(s.current.position, 0.0f);
    s.Deinit();
}

TEST_F(QEAnimScriptTest, CodeEventsFireInOrderWithCallbacks) {
    QEAnimScript s;
    s.Init("play", nullptr);
    const char* names[] = {"a", "b", "range", "Start", "End", nullptr};
    s.InitEvents(names);
    s.AddEventCallback("a", Record, (void*)"a");
    s.AddEventCallback("b", Record, (void*)"b");
    s.AddEventCallback("range", Record, (void*)"range");
    s.AddEventCallback("range", Record, (void*)"range2"); // second half of the block
    s.AddEventCallback("range", Record, (void*)"range3"); // a new block
    s.AddEventCallback("Start", Record, (void*)"Start");
    s.SetAnim(s.GetAnim("loop"), 1.0f, 0.0f, 0);
    // "OnEnter" sets its bit and calls nothing.
    EXPECT_TRUE(s.CheckEvent(3));
    EXPECT_TRUE(gLog.empty());
    gUpdateTimeDelta = 0.2f; // six frames a step: 0-6, 6-12, 12-18, 18-24
    std::vector<std::string> seen;
    for (int i = 0; i < 4; i++) {
        s.Animate(nullptr, -1);
        seen.insert(seen.end(), gLog.begin(), gLog.end());
        seen.push_back("|");
        gLog.clear();
    }
    // List order within a step; the 10-20 range on every step it overlaps,
    // each callback once and in the order added.
    std::vector<std::string> want = {"a", "b", "|", "range", "range2", "range3", "|",
                                     "range", "range2", "range3", "|", "range", "range2", "range3", "|"};
    EXPECT_EQ(seen, want);
    EXPECT_TRUE(s.CheckEvent(2));
    EXPECT_FALSE(s.CheckEvent(0));
    // Leaving the anim sets "OnExit".
    s.SetAnim(s.GetAnim("bounce"), 1.0f, 0.0f, 0);
    EXPECT_TRUE(s.CheckEvent(4));
    // Set to play backwards, the entry step starts at the entry frame and
    // crosses no event; stepping down then meets the range.
    s.SetAnim(s.GetAnim("loop"), -1.0f, 0.0f, 0);
    EXPECT_EQ(s.firedEvents, 1u << 3) << "only OnEnter";
    EXPECT_TRUE(gLog.empty());
    s.Animate(nullptr, -1); // 0 back to 24 through the wrap
    EXPECT_TRUE(gLog.empty());
    s.Animate(nullptr, -1); // 24 back to 18
    EXPECT_EQ(gLog, (std::vector<std::string>{"range", "range2", "range3"}));
    s.Deinit();
}

TEST_F(QEAnimScriptTest, SoundEventsOfEachStep) {
    QEAnimScript s;
    s.Init("play", nullptr);
    s.SetAnim(s.GetAnim("loop"), 1.0f, 0.0f, 0);
    const char* out[4];
    // The entry step: frames -1 to 0 hold the entry frame.
    ASSERT_EQ(s.GetEvents(Ev::SOUND, out, 4), 1);
    EXPECT_EQ((intptr_t)out[0], 2); // swish, on entry
    gUpdateTimeDelta = 0.2f;
    s.Animate(nullptr, -1); // 0 to 6
    ASSERT_EQ(s.GetEvents(Ev::SOUND, out, 4), 2);
    EXPECT_EQ((intptr_t)out[0], 1); // step at 6
    EXPECT_EQ((intptr_t)s.GetEvent(0, Ev::SOUND), 1);
    EXPECT_EQ(s.GetEvents(Ev::SOUND, out, 1), 1);
    s.Animate(nullptr, -1); // 6 to 12
    EXPECT_EQ(s.GetEvents(Ev::SOUND, out, 4), 0);
    s.Deinit();
}

TEST_F(QEAnimScriptTest, TweenFromTheHeldPose) {
    Animation* anim = Animation::Create("walk", 0);
    QEAnimScript s;
    s.Init("play", nullptr);
    s.SetAnimation(anim);
    Animation::FrameInstance* hips = anim->GetFrameInstance(0);
    anim->CalculateMatrices(nullptr, 1, nullptr, nullptr); // holds frame 0: x = 0
    // "hold" sits on frame 10 (x = 10). A quarter-second tween in steps of
    // 0.05 s: SetAnim applies the first share, and each share moves the held
    // pose toward the target so that it arrives with the fourth step.
    gUpdateTimeDelta = 0.05f;
    s.SetAnim(s.GetAnim("hold"), 1.0f, 0.25f, 0);
    for (int step = 0; step < 5; step++) {
        if (step > 0) {
            s.Animate(anim, -1);
        }
        anim->CalculateMatrices(nullptr, 1, nullptr, nullptr);
        EXPECT_NEAR(hips->pos.x, 2.0f * (step + 1), 1e-4f) << step;
        EXPECT_TRUE(s.current.flags & QEAnimScript_AnimInfo::TWEENING);
    }
    // The tween amount reaches 1 after a quarter of a second.
    s.Animate(anim, -1);
    anim->CalculateMatrices(nullptr, 1, nullptr, nullptr);
    EXPECT_NEAR(hips->pos.x, 10.0f, 1e-4f);
    EXPECT_FALSE(s.current.flags & QEAnimScript_AnimInfo::TWEENING);
    EXPECT_EQ(s.GetCurrentTweenAmount(), 1.0f);
    s.Deinit();
    anim->Destroy();
}

TEST_F(QEAnimScriptTest, SubObjectAndAliasEventsActOnTheModel) {
    Model* model = Model::Create("blades");
    ASSERT_NE(model, nullptr);
    QEAnimScript s;
    s.Init("subs", model);
    const QEAnim* swing = s.GetAnim("swing");
    EXPECT_EQ(swing->events[QEAnim::LIST_SUBOBJECT][0].index, 1);
    EXPECT_EQ(swing->events[QEAnim::LIST_SUBOBJECT][1].index, 2);
    Material* skin = Material::Find("skin");
    Material* skin2 = Material::Find("skin2");
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(skin2->pTexture, nullptr);
    s.SetAnim(s.GetAnim("swing"), 1.0f, 0.0f, 0);
    gUpdateTimeDelta = 0.1f; // three frames a step
    struct Step {
        int frame;
        bool hilt, blade, gem;
        bool aliased;
        u32 touched;
    } steps[] = {
        {3, true, true, true, false, 0},  {6, true, false, true, false, 2},  {9, true, false, true, false, 2},
        {12, true, false, false, false, 6}, {18, true, false, false, true, 6}, {24, true, false, false, false, 6},
    };
    for (const Step& st : steps) {
        while (s.currentFrame < st.frame) {
            s.Animate(nullptr, -1);
        }
        ASSERT_EQ(s.currentFrame, st.frame);
        EXPECT_EQ(model->IsSubObjectEnabled(SUBOBJECT_MESH, 0), st.hilt) << st.frame;
        EXPECT_EQ(model->IsSubObjectEnabled(SUBOBJECT_MESH, 1), st.blade) << st.frame;
        EXPECT_EQ(model->IsSubObjectEnabled(SUBOBJECT_MESH, 2), st.gem) << st.frame;
        EXPECT_EQ(skin->pAlias, st.aliased ? skin2->pTexture : nullptr) << st.frame;
        EXPECT_EQ(s.touchedSubObjects, st.touched) << st.frame;
    }
    // Leaving the anim shows every sub-object; the next one hides them all.
    s.SetAnim(s.GetAnim("idle"), 1.0f, 0.0f, 0);
    EXPECT_TRUE(model->IsSubObjectEnabled(SUBOBJECT_MESH, 1));
    EXPECT_TRUE(model->IsSubObjectEnabled(SUBOBJECT_MESH, 2));
    EXPECT_EQ(s.touchedSubObjects, 0xFFFFFFFFu);
    s.Animate(nullptr, -1);
    s.Animate(nullptr, -1);
    EXPECT_FALSE(model->IsSubObjectEnabled(SUBOBJECT_MESH, 0));
    s.Deinit();
    // The text form's references go with the template; the model keeps its own.
    EXPECT_EQ(Material::Find("skin2"), nullptr);
    EXPECT_EQ(Material::Find("skin"), skin);
    model->Destroy();
}

TEST_F(QEAnimScriptTest, DamagedBinaryScriptsAreRefused) {
    std::vector<u8> good;
    std::string error;
    ASSERT_TRUE(Bbi_Write(FormsBinary(), &good, &error));
    struct Case {
        const char* what;
        size_t at;
        u8 value;
        size_t cut;
    } cases[] = {
        {"short", 0, 0, good.size() - 60},
        {"anims past the end", 56 + 8, 0x7F, 0},
        {"code list past the end", 72 + 16, 0x7F, 0},
        {"negative count", 72 + 14, 0x80, 0},
        {"root-motion mode", 72 + 9, 3, 0},
        {"event of another kind", 72 + 48 * 2 + 5, 3, 0}, // the first code event becomes a disable
        {"unterminated names", 0, 0, 1},
    };
    for (const Case& c : cases) {
        std::vector<u8> bad = good;
        if (c.value) {
            bad[c.at] = c.value;
        }
        bad.resize(bad.size() - c.cut);
        if (c.cut == 1) {
            bad.back() = 'x';
        }
        const char* why = nullptr;
        EXPECT_EQ(QEAnimScript_LoadBinary(bad.data(), (int)bad.size(), &why), nullptr) << c.what;
        EXPECT_NE(why, nullptr) << c.what;
    }
    QEAnimScriptTemplate* t = QEAnimScript_LoadBinary(good.data(), (int)good.size(), nullptr);
    ASSERT_NE(t, nullptr);
    QEAnimScript_FreeTemplate(t);
}

} // namespace
