// The property system: list order and the updating tail, the instance
// layout, Find and casts, the command-list forms, handler chains, the life
// cycle a property prop forwards, and the framework prop's fade and
// cutscene handling on a prop without a model.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/PXPropEx.h"
#include "framework/support/PropertyDouble.h"
#include "support/TestPlatform.h"

namespace {

// Loads small ini texts into property descriptors, places test props on them, and checks what the
// property system stores, logs and forwards. A test asks the fixture for a descriptor, then for
// props on it; the test properties append a line such as "D.Update 7" (property, call, prop index)
// to one shared log, which the test empties before the step it measures. Calls on a property act
// on the prop set as the current context, so direct calls run inside a PropertyContextHelper,
// while calls on the prop set that context themselves. The log, the frame time and the module
// settings are global, so the fixture resets them around each test.
typedef std::vector<std::string> Log;

// Owns the descriptors and props a test makes through its helpers. A test that releases one by
// hand must also take it out of the matching vector, or TearDown would release it a second time.
class PXPropertyTest : public ::testing::Test {
protected:
    // The test property classes are registered before a descriptor is loaded, since a line naming
    // an unknown class creates no property. The log is emptied because it outlives the test
    // before.
    void SetUp() override {
        TestPlatform_Start();
        TestProperties_RegisterAll();
        TestProperties_Log().clear();
        gUpdateTimeDelta = 1.0f / 60.0f;
        // The fade floor is passed as the address of a fixture member, so tests can compare
        // against minAlpha itself.
        PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
        PXProp_InitModule(&info);
    }
    // Props go before descriptors: a prop's Deinit still calls DeinitInstance on the properties
    // that its descriptor holds.
    void TearDown() override {
        for (TestPropEx* p : props) {
            p->Deinit();
            ::operator delete(p); // built in place in its block: no sized delete
        }
        for (PXPropExDescriptor* d : descriptors) {
            d->Deinit();
            ::operator delete(d); // as a chunk heap releases it
        }
        // Replaces the settings that carry the address of minAlpha, which dies with the fixture.
        PXProp_InitModule(&kDefaults);
    }

    // A descriptor section; its ini is gone once this returns, as a chunk's
    // image is once the chunk resolves.
    PXPropExDescriptor* Descriptor(const std::string& body, u32 flags = 0) {
        // The section header is added here, so callers pass just the lines of its body.
        PXPropExDescriptor* d = TestPropEx_LoadDescriptor("[prop_test]\n" + body, flags);
        descriptors.push_back(d);
        return d;
    }
    // Makes a prop and takes it through placement and resolving, which leaves its InitInstance to
    // ResolveInstance lines in the log. Descriptor and index are set before placement, because the
    // properties are reached through the one and the log lines end in the other.
    TestPropEx* Prop(PXPropExDescriptor* d, int index, const std::string& lines = "") {
        TestPropEx* p = (TestPropEx*)TestPropExRow::CreateProp(d);
        p->pDescriptor = d;
        p->index = index;
        TestProp_Place(p, lines);
        p->Resolve();
        props.push_back(p);
        return p;
    }
    // Follows the set's own links, so the result shows list order and not the order of the ini
    // lines.
    static std::vector<std::string> Names(const PXPropertySet& set) {
        std::vector<std::string> out;
        for (PXProperty* p = set.first; p; p = p->next) {
            out.push_back(p->name);
        }
        return out;
    }
    // Swapping with an empty log both returns the lines and clears the shared log, so consecutive
    // calls never return the same line twice.
    static Log TakeLog() {
        Log l;
        l.swap(TestProperties_Log());
        return l;
    }

    static constexpr PXPropModuleInfo kDefaults = {0, nullptr, nullptr, 1, 1};
    f32 minAlpha = 0.25f;
    std::vector<PXPropExDescriptor*> descriptors;
    std::vector<TestPropEx*> props;
};

// Each property goes to the front of its own part of the list, and the updating part stays behind
// the other. The four lines give A, then A B, then C A B, then C A D B, and ltwm goes in front
// last. Update can then start at firstUpdating and run to the end without testing each property.
TEST_F(PXPropertyTest, SetKeepsNonUpdatingFirstAndUpdatesOnlyTheTail) {
    PXPropExDescriptor* d = Descriptor("*TestRecord = A\n*TestUpdate = B\n*TestRecord = C\n*TestUpdate = D\n");
    // "ltwm" (no model) joins last, as a non-updating property.
    EXPECT_EQ(Names(d->propertySet), (Log{"ltwm", "C", "A", "D", "B"}));
    ASSERT_TRUE(d->propertySet.firstUpdating);
    EXPECT_STREQ(d->propertySet.firstUpdating->name, "D");

    TestPropEx* p = Prop(d, 7);
    // Drops the life-cycle lines that Prop just caused, so that the next read holds the update
    // alone.
    TakeLog();
    p->Update();
    EXPECT_EQ(TakeLog(), (Log{"D.Update 7", "B.Update 7"}));

    // Removing the tail's head moves the tail on; a stranger is left alone.
    PXProperty* dProp = d->propertySet.firstUpdating;
    d->propertySet.Remove(dProp);
    EXPECT_STREQ(d->propertySet.firstUpdating->name, "B");
    EXPECT_EQ(Names(d->propertySet), (Log{"ltwm", "C", "A", "B"}));
    // dProp is no longer linked here, so this second Remove must find nothing and change nothing.
    d->propertySet.Remove(dProp);
    EXPECT_EQ(Names(d->propertySet), (Log{"ltwm", "C", "A", "B"}));
    // Remove unlinks without releasing, which leaves the test as the owner of dProp.
    dProp->Deinit();
    delete dProp;
}

// Instance data lies behind the prop object in one block, so an offset counts from the start of
// the prop and the first free byte is at sizeof(TestPropEx).
TEST_F(PXPropertyTest, InstanceLayoutAlignsEachPropertyAndMeasuresPublishedFields) {
    // The documented case: a 16-byte, 16-aligned position after 300 bytes.
    PXPropertySet set;
    set.Clear();
    EXPECT_EQ(set.AllocInstanceMem(300, 64), 0);
    PXPositionProperty position;
    // 300 rounded up to a multiple of 16 is 304, and 304 + 16 gives the new size of 320.
    EXPECT_EQ(set.AllocInstanceMem(position.GetInstanceDataSize(), position.GetInstanceDataAlignment()), 304);
    EXPECT_EQ(set.instanceSize, 320);

    PXPropExDescriptor* d = Descriptor("*TestRecord = A {\n  size = 3\n  alignment = 1\n}\n"
                                       "*TestRecord = B {\n  size = 8\n  alignment = 8\n}\n*PXModel = m\n");
    const int classSize = (int)sizeof(TestPropEx);
    // With a class size of 260, for example, m would lie at 264, B at 272 and A at 280. A's 3
    // bytes would end at 283, so the 64-aligned matrix would start at 320 and the instance would
    // measure 384.
    struct {
        const char* name;
        int offset;
    } expected[] = {
        // List order: m, B, A; each at the next multiple of its alignment.
        {"m", (classSize + 7) & ~7},
        {"B", (((classSize + 7) & ~7) + 8 + 7) & ~7},
        {"A", ((((classSize + 7) & ~7) + 8 + 7) & ~7) + 8},
    };
    for (const auto& e : expected) {
        PXProperty* p = d->propertySet.Find(e.name);
        ASSERT_TRUE(p) << e.name;
        EXPECT_EQ(p->instanceDataOffset, e.offset) << e.name;
    }
    // The matrix gets its memory after the properties from the ini, so the instance ends exactly
    // 64 bytes past its offset.
    PXProperty* ltwm = d->propertySet.Find("ltwm");
    ASSERT_TRUE(ltwm);
    EXPECT_EQ(ltwm->instanceDataOffset % 64, 0);
    EXPECT_GE(ltwm->instanceDataOffset, expected[2].offset + 3);
    EXPECT_EQ(d->propertySet.instanceSize, ltwm->instanceDataOffset + 64);

    TestPropEx* p = Prop(d, 1, "pos = 4 5 6\n");
    // The getters below take no prop argument; they work on the prop this helper makes current.
    PropertyContextHelper context(p);
    // The published properties alias the prop's own fields.
    EXPECT_EQ(d->localToWorldProperty.GetMatrixRef(), p->pLocalToWorld);
    // The prop's matrix pointer leads into its own instance block, at the offset measured above,
    // and not to a separate allocation.
    EXPECT_EQ((u8*)p->pLocalToWorld, (u8*)p + ltwm->instanceDataOffset);
    EXPECT_EQ(*d->modelProperty.GetModelRef(), p->pModel);
    EXPECT_EQ(d->animScriptProperty.GetAnimScriptRef(), &p->animScript);
    EXPECT_EQ(p->GetPos().x, 4.0f);
    EXPECT_EQ(p->GetPos().z, 6.0f);
}

// The section makes two properties whose names differ only in case, one that shares its name with
// a published property, and one line of an unknown class. Later lines stand nearer the front, so
// the model "dup" hides the matrix ref "Dup".
TEST_F(PXPropertyTest, FindPrefersTheListOrderAndCastsFollowTheBaseChain) {
    PXPropExDescriptor* d =
        Descriptor("*PXMatrixRef = Dup\n*PXModel = dup\n*PXModel = defaultModel\n*NoSuchClass = x\n"
                   "*PXAnimScript = s\n");
    PXPropertySet& set = d->propertySet;
    // The line that names x has an unknown class, so no property was made for it.
    EXPECT_EQ(set.Find("x"), nullptr);
    EXPECT_EQ(set.Find(nullptr), nullptr);
    // Owned before published, first in list order among duplicates; names
    // compare ignoring case, and were copied before the ini went.
    EXPECT_EQ(set.Find("DEFAULTMODEL")->GetClassInfo(), &PXModelProperty::classInfo);
    EXPECT_NE(set.Find("defaultModel"), &d->modelProperty);
    EXPECT_EQ(set.Find("dup")->GetClassInfo(), &PXModelProperty::classInfo);
    // The section's own anim script is called s, so nothing hides the published one here.
    EXPECT_EQ(set.Find("defaultAnimScript"), &d->animScriptProperty);

    // The matrix ref "Dup" is shadowed by the model "dup": walk to it.
    PXProperty* ref = nullptr;
    // A search by name would stop at the model, so the loop compares class infos instead.
    for (PXProperty* p = set.first; p; p = p->next) {
        if (p->GetClassInfo() == &PXMatrixRefProperty::classInfo) {
            ref = p;
        }
    }
    ASSERT_TRUE(ref);
    // The base chain runs from matrix ref through matrix to position, so a cast to each of the
    // three succeeds. A model is not on that chain, and a null property casts to null.
    EXPECT_EQ(property_cast<PXMatrixRefProperty*>(ref), ref);
    EXPECT_EQ(property_cast<PXMatrixProperty*>(ref), ref);
    EXPECT_EQ(property_cast<PXPositionProperty*>(ref), ref);
    EXPECT_EQ(property_cast<PXModelProperty*>(ref), nullptr);
    EXPECT_EQ(property_cast<PXPositionProperty*>(nullptr), nullptr);
    PXModelProperty* untouched = &d->modelProperty;
    // A failed property_cast_ptr returns false and leaves its target as it was, so the earlier
    // pointer must survive.
    EXPECT_FALSE(property_cast_ptr(untouched, ref));
    EXPECT_EQ(untouched, &d->modelProperty);
    PXMatrixProperty* matrix = nullptr;
    EXPECT_TRUE(property_cast_ptr(matrix, ref));
    EXPECT_EQ(matrix, ref);

    PXPropertyClassRegistry& r = PXPropExDescriptor::propertyClassRegistry;
    EXPECT_EQ(r.Find("pxmatrixref"), &PXMatrixRefProperty::classInfo);
    EXPECT_EQ(r.Find(nullptr), nullptr);
    EXPECT_EQ(r.Find("PXMessageHandler"), nullptr); // the framework's own is not registered
    int before = 0;
    for (PXPropertyClassInfo* c = r.first; c; c = c->next) {
        before++;
    }
    // The link to the next class sits in the class info itself, so a class linked a second time
    // would break the list. Adding a known class must leave the length unchanged.
    r.Add(&PXMatrixRefProperty::classInfo);
    int after = 0;
    for (PXPropertyClassInfo* c = r.first; c; c = c->next) {
        after++;
    }
    EXPECT_EQ(after, before);
    // The framework's classes first, in their documented order.
    const char* const kOrder[] = {"PXScript",       "PXPosition",     "PXMatrix",        "PXMatrixRef",
                                  "PXRefPoint",     "PXModel",        "PXAnimScript",    "PXAnimEvent",
                                  "PXAnim",         "PXPropAttachment", "PXPath",        "PXSplinePath",
                                  "PXPathFollower", "PXCloth",        "PXMaterialAlias", "PXSoundAttachment",
                                  "PXAmbientSound"};
    // Compares the front of the registry only; further classes may follow the seventeen named
    // here.
    PXPropertyClassInfo* c = r.first;
    for (const char* name : kOrder) {
        ASSERT_TRUE(c);
        EXPECT_STREQ(c->name, name);
        c = c->next;
    }
}

// LoadLine returns false for a line it does not take. That covers a starred unknown class, an
// unknown key, and a known class name without its star, which is an ordinary key and makes no
// property.
TEST_F(PXPropertyTest, DescriptorLeavesUnknownClassesAndKeysUnconsumed) {
    PXPropExDescriptor* d = Descriptor("*TestRecord = A\n");
    CompiledIni ini("*NoSuchClass = x\nNotAKey = 1\nTestRecord = B\n*PXScript = s\n");
    QEIniLine* l = ini->GetFirstLine();
    EXPECT_FALSE(d->LoadLine(l));
    // The assignment inside the call moves l on, so each check starts from the line the previous
    // one used.
    EXPECT_FALSE(d->LoadLine(l = ini->GetNextLine(l)));
    EXPECT_FALSE(d->LoadLine(l = ini->GetNextLine(l)));
    EXPECT_TRUE(d->LoadLine(ini->GetNextLine(l)));
}

// A log line such as "A.Command 2 3" reads as command 2 sent to A for the prop with index 3. The
// sections cover both ways to write a script: one command on the script line itself, or a block
// with one or more.
TEST_F(PXPropertyTest, CommandListsHoldOneInPlaceAndSeveralInOrder) {
    PXPropExDescriptor* d = Descriptor("*TestRecord = A\n*TestRecord = B\n"
                                       "*PXScript = inline {\n  script = A two\n}\n"
                                       "*PXScript = single {\n  script {\n    B = one\n  }\n}\n"
                                       "*PXScript = many {\n  script {\n    A = one\n    Missing = one\n"
                                       "    B = two\n    A = nothing\n  }\n}\n");
    // For "many" the count is 4 although three lines are logged: the command for Missing keeps its
    // place in the list and is passed over when the script runs.
    struct {
        const char* script;
        int count;
        Log log;
    } cases[] = {
        {"inline", 1, {"A.Command 2 3"}},
        {"single", 1, {"B.Command 1 3"}},
        // The unresolved property is skipped; an unknown command is 0.
        {"many", 4, {"A.Command 1 3", "B.Command 2 3", "A.Command 0 3"}},
    };
    TestPropEx* p = Prop(d, 3);
    for (const auto& c : cases) {
        PXScriptProperty* s = property_cast<PXScriptProperty*>(d->propertySet.Find(c.script));
        ASSERT_TRUE(s) << c.script;
        EXPECT_EQ(s->commands.count, c.count) << c.script;
        // One command is stored in the list object itself and leaves pMany null; pMany is set from
        // two commands up.
        EXPECT_EQ(s->commands.pMany != nullptr, c.count > 1) << c.script;
        // Command names ignore case. An unknown name gives 0, which is why s->Command(1) below is
        // the call that runs the script.
        EXPECT_EQ(s->ResolveCommand("TRIGGER"), 1);
        EXPECT_EQ(s->ResolveCommand("Play"), 0);
        TakeLog();
        {
            PropertyContextHelper context(p);
            s->Command(1);
        }
        EXPECT_EQ(TakeLog(), c.log) << c.script;
    }
}

// Each script triggers the other, so without a limit the calls would never return. Only ping's
// list also reaches A, so a full round takes two levels of depth and leaves one log line, which
// makes the expected count half the limit.
TEST_F(PXPropertyTest, ScriptsThatTriggerEachOtherInARingStopAtTheDepthLimit) {
    PXPropExDescriptor* d = Descriptor("*TestRecord = A\n"
                                       "*PXScript = ping {\n  script {\n    A = one\n    pong = Trigger\n  }\n}\n"
                                       "*PXScript = pong {\n  script = ping Trigger\n}\n");
    TestPropEx* p = Prop(d, 4);
    PXScriptProperty* ping = property_cast<PXScriptProperty*>(d->propertySet.Find("ping"));
    ASSERT_TRUE(ping);
    // Twice: the depth is back to 0 after the first ring was cut.
    for (int run = 0; run < 2; run++) {
        TakeLog();
        PropertyContextHelper context(p);
        ping->Trigger();
        // ping runs at depths 1, 3, ..., 15; pong's list at 16 is skipped.
        EXPECT_EQ(TakeLog(), Log(PXPROPERTY_MAX_SCRIPT_DEPTH / 2, "A.Command 1 4")) << run;
    }
}

// Each new handler goes to the front of the chain, past the TestRecord lines between them, so
// open2 answers before open1. Handlers name their message without regard to case: "open" and
// "Open" have the same id.
TEST_F(PXPropertyTest, HandlersChainInListOrderAndMatchTheirOwnIds) {
    PXPropExDescriptor* d = Descriptor("*TestRecord = A\n*TestRecord = B\n"
                                       "*MessageHandler = onHit {\n  message = Hit\n  script = B one\n}\n"
                                       "*TestRecord = C\n"
                                       "*MessageHandler = open1 {\n  message = Open\n  script = A one\n}\n"
                                       "*MessageHandler = open2 {\n  message = open\n  script = C two\n}\n");
    ASSERT_TRUE(d->firstMessageHandler);
    EXPECT_STREQ(d->firstMessageHandler->name, "open2");
    TestPropEx* p = Prop(d, 5);
    // C comes before A because open2 heads the chain, and "Spawn" has an id but no handler here,
    // so it must log nothing.
    struct {
        int id;
        Log log;
    } cases[] = {
        {TestMessageMap_GetId("Open"), {"C.Command 2 5", "A.Command 1 5"}},
        {TestMessageMap_GetId("Hit"), {"B.Command 1 5"}},
        {TestMessageMap_GetId("Spawn"), {}},
    };
    for (const auto& c : cases) {
        TakeLog();
        QEMessage m = {c.id};
        // No helper is needed around this call: Message sets the prop's context itself, and the
        // check after the loop shows that it is cleared again.
        p->Message(&m);
        EXPECT_EQ(TakeLog(), c.log) << c.id;
    }
    EXPECT_EQ(PXProperty::pInstanceMem, nullptr);
}

TEST_F(PXPropertyTest, PropForwardsItsLifeCycleUnderItsOwnContext) {
    PXPropExDescriptor* d = Descriptor("*TestRecord = A\n*TestUpdate = U\n");
    TestPropEx* p = Prop(d, 2, "pos = 1 2 3\n");
    // Each phase visits both properties before the next phase begins, with A first because
    // non-updating properties lead the list. The single placement line gives each property one
    // LoadLineInstance call.
    EXPECT_EQ(TakeLog(), (Log{"A.InitInstance 2", "U.InitInstance 2", "A.LoadLineInstance 2",
                              "U.LoadLineInstance 2", "A.LoadDoneInstance 2", "U.LoadDoneInstance 2",
                              "A.ResolveInstance 2", "U.ResolveInstance 2"}));
    // The placement line was read by the prop as well.
    EXPECT_EQ(p->GetPos().y, 2.0f);
    {
        // Calls nest: the prop's own context gives way to the outer one after.
        TestPropEx* outer = Prop(d, 9);
        // Removes the life-cycle lines that making the outer prop added.
        TakeLog();
        PropertyContextHelper context(outer);
        // The prop with index 2 is updated while the prop with index 9 is current. The log must
        // show 2, and the outer context must be back as soon as the call returns.
        p->Update();
        EXPECT_EQ(PXProperty::pInstanceMem, outer);
        EXPECT_EQ(TakeLog(), (Log{"U.Update 2"}));
    }
    EXPECT_EQ(PXProperty::pInstanceMem, nullptr);
    // p was the first prop made, so it is the first entry. It is taken out because this test
    // releases it by hand, and TearDown would otherwise do so again.
    props.erase(props.begin());
    p->Deinit();
    EXPECT_EQ(TakeLog(), (Log{"A.DeinitInstance 2", "U.DeinitInstance 2"}));
    ::operator delete(p);
}

// A position property takes its value from the placement line that carries its name, here
// "offset". The value belongs to the prop and not to the descriptor, so two props on one
// descriptor can differ.
TEST_F(PXPropertyTest, PositionTakesItsPlacementLineAndCollideOffDisablesTheRecord) {
    PXPropExDescriptor* d = Descriptor("*PXPosition = offset\n*PXMatrix = m\n");
    TestPropEx* a = Prop(d, 1, "offset = 1 2 3\ncollide = false\n");
    TestPropEx* b = Prop(d, 2);
    PXPositionProperty* offset = property_cast<PXPositionProperty*>(d->propertySet.Find("offset"));
    PXMatrixProperty* m = property_cast<PXMatrixProperty*>(d->propertySet.Find("m"));
    ASSERT_TRUE(offset && m);
    {
        PropertyContextHelper context(a);
        EXPECT_EQ(offset->GetPos().z, 3.0f);
        // No placement line names m, so its matrix is still the identity, with ones on the
        // diagonal and the origin as its position.
        EXPECT_EQ(m->GetMatrixRef()->m[0], 1.0f);
        EXPECT_EQ(m->GetMatrixRef()->m[5], 1.0f);
        EXPECT_EQ(m->GetPos().x, 0.0f);
    }
    {
        PropertyContextHelper context(b);
        // The second prop has no offset line and must read zero, not the 3 that the first prop
        // got.
        EXPECT_EQ(offset->GetPos().z, 0.0f);
    }
    EXPECT_EQ(a->collisionInfo.enabled, 0);
    EXPECT_NE(a->flags & QEPROP_NO_COLLISION, 0u);
    EXPECT_EQ(b->collisionInfo.enabled, 1);
    EXPECT_EQ(b->flags & QEPROP_NO_COLLISION, 0u);
    EXPECT_EQ(b->collisionInfo.prop, b);
    // A property prop joins message group 1 and, without geometry, is global.
    EXPECT_NE(d->searchMask & PXPROPEX_MESSAGE_GROUP, 0u);
    EXPECT_EQ(b->flags & QEPROP_TYPE_MASK, (u32)QEPROP_TYPE_GLOBAL);
}

// ------------------------------------------------------------ PXProp

TEST_F(PXPropertyTest, FadedPropBrightensBackAndRestoresTheDescriptorFlags) {
    // An eighth of a second keeps the steps exact in binary floating point, so the alpha values
    // can be compared for equality.
    gUpdateTimeDelta = 0.125f; // falls 0.375 a message, rises 0.1875 a frame
    // Props on this descriptor start out not updated. A fade has to clear that flag, or Update
    // would not be called to bring the alpha back.
    PXPropExDescriptor* d = Descriptor("", QEPROP_NOT_UPDATED);
    TestPropEx* p = Prop(d, 1);
    TestPropEx* full = Prop(d, 2, "bDrawAtFullAlpha = true\n");
    QEMessage fade = {PXPROP_MSG_CAMERA_FADE};
    // The alpha goes 1, 0.625, 0.25; the third message would take it to -0.125 and must stop at
    // the floor of 0.25.
    for (int i = 0; i < 3; i++) {
        p->Message(&fade);
        full->Message(&fade);
    }
    EXPECT_EQ(p->cameraAlpha, minAlpha);
    EXPECT_EQ(p->flags & QEPROP_NOT_UPDATED, 0u);
    EXPECT_NE(p->flags & QEPROP_DRAW_VERY_LAST, 0u);
    // A prop placed with bDrawAtFullAlpha ignores the fade, so neither its alpha nor its update
    // flag changes.
    EXPECT_EQ(full->cameraAlpha, 1.0f);
    EXPECT_NE(full->flags & QEPROP_NOT_UPDATED, 0u);
    // (1 - 0.25) / 1.5 = 0.5 s: four frames, flags back in the fourth.
    const f32 expected[] = {0.4375f, 0.625f, 0.8125f, 1.0f};
    for (int frame = 0; frame < 4; frame++) {
        p->Update();
        EXPECT_EQ(p->cameraAlpha, expected[frame]) << frame;
        EXPECT_EQ((p->flags & QEPROP_NOT_UPDATED) != 0, frame == 3) << frame;
        EXPECT_EQ((p->flags & QEPROP_DRAW_VERY_LAST) != 0, frame != 3) << frame;
    }
    // A controlled prop keeps its update flag to its owner.
    p->bControlledUpdate = 1;
    // Stands for an owner that has turned updating on. Reaching full alpha must not bring back the
    // descriptor's flag, as it did for the prop in the loop above.
    p->flags &= ~QEPROP_NOT_UPDATED;
    p->Message(&fade);
    for (int frame = 0; frame < 4; frame++) {
        p->Update();
    }
    EXPECT_EQ(p->cameraAlpha, 1.0f);
    EXPECT_EQ(p->flags & QEPROP_NOT_UPDATED, 0u);
    // Without a minimum set the floor is 0, and nothing reads a null pointer.
    PXPropModuleInfo none = {0, nullptr, nullptr, 1, 1};
    PXProp_InitModule(&none);
    // Starting from 1, the third message would pass zero, so the third and fourth both have to
    // hold at 0.
    for (int i = 0; i < 4; i++) {
        p->Message(&fade);
    }
    EXPECT_EQ(p->cameraAlpha, 0.0f);
}

TEST_F(PXPropertyTest, CutsceneMessagesPlaceResolveAndOffsetTheProp) {
    PXPropExDescriptor* d = Descriptor("");
    TestPropEx* p = Prop(d, 1, "pos = 1 2 3\n");
    TestPropEx* other = Prop(d, 2);

    // Init clears the answer before the message goes round, which lets the first prop be told from
    // the later ones.
    PXT_Message_PropResolve resolve;
    resolve.Init();
    p->Message(&resolve);
    other->Message(&resolve);
    EXPECT_EQ(resolve.prop, p); // the first to answer keeps it
    // The prop has no model, so it answers with itself alone and the other two fields stay null.
    EXPECT_EQ(resolve.animScript, nullptr);
    EXPECT_EQ(resolve.model, nullptr);

    PXT_Message_PropSetPosRot place;
    place.Init(QEVector(10.0f, 20.0f, 30.0f), QEVector(0.0f, 1.5707964f, 0.0f)); // a quarter turn of yaw
    p->Message(&place);
    // A reference into the prop's own matrix, so the checks further down see the later moves too.
    const Matrix& m = *p->pLocalToWorld;
    EXPECT_EQ(m.m[12], 10.0f);
    EXPECT_EQ(m.m[13], 20.0f);
    EXPECT_EQ(m.m[14], 30.0f);
    EXPECT_EQ(m.m[15], 1.0f);
    EXPECT_NEAR(m.m[0], 0.0f, 1e-6f); // the X axis turned off itself
    EXPECT_NEAR(m.m[5], 1.0f, 1e-6f); // the Y axis stays up
    // Only the size is compared, which leaves open the direction in which a positive yaw turns.
    EXPECT_NEAR(fabsf(m.m[2]), 1.0f, 1e-6f);

    PXT_Message_PropOffsetPos offset;
    offset.Init(QEVector(-1.0f, 0.5f, 0.0f));
    p->Message(&offset);
    // The offset is added along the world axes: 10 - 1 = 9 and 20 + 0.5 = 20.5. Taken along the
    // turned axes of the prop, the -1 would have moved Z instead.
    EXPECT_EQ(p->GetPos().x, 9.0f);
    EXPECT_EQ(p->GetPos().y, 20.5f);

    p->SetPos(QEVector(0.0f, 0.0f, 7.0f));
    EXPECT_EQ(p->GetPos().z, 7.0f);
    // SetPos replaces the position alone, so the quarter turn from the earlier message must still
    // be there.
    EXPECT_NEAR(m.m[0], 0.0f, 1e-6f);

    // Disable and Enable keep the collision record in step.
    p->Disable();
    EXPECT_TRUE(p->IsDisabled());
    EXPECT_EQ(p->collisionInfo.enabled, 0);
    p->Enable();
    EXPECT_FALSE(p->IsDisabled());
    EXPECT_EQ(p->collisionInfo.enabled, 1);
}

// Without a model the hit colour is raised by 0.2 a channel; with one it is multiplied by the
// model's colour. Values above 1 are cut to 1, while values below 0 pass through.
TEST_F(PXPropertyTest, GroundColourAddsOrMultipliesAndClampsOnlyAbove) {
    Model model = {};
    model.colour[0] = 0.5f;
    model.colour[1] = 2.0f;
    model.colour[2] = 1.0f;
    // The first row gives 0.9 + 0.2 = 1.1, cut to 1; the second gives -0.5 + 0.2 = -0.3, kept as
    // it is; the third gives 0.8 * 2 = 1.6 in green, cut to 1. The fourth component of the hit
    // varies, yet the result's is 1 in each row.
    struct {
        QEVector4 hit;
        Model* model;
        QEVector4 expected;
    } cases[] = {
        {QEVector(0.9f, 0.5f, 0.0f, 0.3f), nullptr, QEVector(1.0f, 0.7f, 0.2f, 1.0f)},
        {QEVector(-0.5f, 0.0f, 0.1f, 0.0f), nullptr, QEVector(-0.3f, 0.2f, 0.3f, 1.0f)},
        {QEVector(0.8f, 0.8f, 0.4f, 0.5f), &model, QEVector(0.4f, 1.0f, 0.4f, 1.0f)},
    };
    for (const auto& c : cases) {
        QECollisionResult r;
        r.Init();
        r.color = c.hit;
        r.model = c.model;
        QEVector4 g = PXProp_GroundColor(&r);
        EXPECT_NEAR(g.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(g.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(g.z, c.expected.z, 1e-6f);
        EXPECT_EQ(g.w, 1.0f);
    }
}

} // namespace
