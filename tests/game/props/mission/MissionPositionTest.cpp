// Mission positions: the kinds a "postype" line names, the shown rule the
// maps share (by kind and mission status), and the dot's retry colour, from
// the start once the mission was completed before and on its change
// message when it is completed in play; a type whose dot property names
// nothing has no dot.
#include "game/props/mission/MissionPosition.h"

#include <gtest/gtest.h>

#include "game/props/PropMaker.h"
#include "framework/ui/UIElements.h"
#include "framework/ui/UIObject.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/level/GameProps.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameServices.h"

namespace {

class PositionDot : public UIImage {
public:
    UI_DECLARE_DESCRIPTOR();
};
UI_DEFINE_DESCRIPTOR(PositionDot, "MapDot", &UIImage::descriptor);

typedef MissionPositionDescriptor D;
const int kM1 = ('m' << 24) | 1;

class MissionPositionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Vo2Properties_RegisterAll();
        UIObjectDescriptor::Register(&PositionDot::descriptor);
        UIObject_MenuStringsInit(256);
        savedHud = gHudServices;
        gHudServices = HudServices{};
        gHudServices.MapDotSetMission = [](UIObject* dot, Mission* m) {
            boundDot = dot;
            boundMission = m;
        };
        boundDot = nullptr;
        boundMission = nullptr;
        savedCreateMaterial = MissionData::pfnCreateMaterial;
        MissionData::pfnCreateMaterial = nullptr;
        missions.Load("missionData {\n missions {\n  mission {\n   id = m1\n  }\n }\n}\n");
        GetMissionData()->InitFromIni(&missions.ini);
        m1 = GetMissionData()->FindMission(kM1);
        ASSERT_NE(m1, nullptr);
    }
    void TearDown() override {
        maker.Clear();
        GetMissionData()->Deinit();
        MissionData::pfnCreateMaterial = savedCreateMaterial;
        gHudServices = savedHud;
        UIObject_MenuStringsDeinit();
    }
    D* Type(const std::string& lines) { return maker.Type<D, MissionPosition>(lines); }
    MissionPosition* Marker(D* type, const char* mission) {
        return maker.Make<D, MissionPosition>(type, std::string("missionID = ") + mission + "\n");
    }
    static bool Shown(MissionPosition* p) {
        GenericQuery query(MSG_GENERIC_QUERY);
        p->Message(&query);
        return query.bAnswer != 0;
    }

    static UIObject* boundDot;
    static Mission* boundMission;
    PropMaker maker;
    CompiledIni missions;
    Mission* m1 = nullptr;
    HudServices savedHud = {};
    Material* (*savedCreateMaterial)(const char*, u32) = nullptr;
};
UIObject* MissionPositionTest::boundDot = nullptr;
Mission* MissionPositionTest::boundMission = nullptr;

TEST_F(MissionPositionTest, TheKindAndTheMissionsStatusDecideTheDot) {
    struct Case {
        const char* postype;
        int kind;
    } kinds[] = {{"waiting", D::POS_WAITING}, {"ACTIVE", D::POS_ACTIVE}, {"fulfilled", D::POS_FULFILLED},
                 {"default", D::POS_DEFAULT}, {"nowhere", D::POS_DEFAULT}};
    for (const Case& k : kinds) {
        EXPECT_EQ(Type(std::string("postype = ") + k.postype + "\n")->postype, k.kind) << k.postype;
    }
    // Which kinds each status shows, in the order waiting, active,
    // fulfilled, default.
    struct Row {
        int status;
        bool shown[4];
    } rows[] = {
        {Mission::UNAVAILABLE, {false, false, false, true}},   {Mission::AVAILABLE, {true, false, false, true}},
        {Mission::WAITING, {true, false, false, true}},        {Mission::ACTIVATED, {false, true, false, true}},
        {Mission::FULFILLED, {false, false, true, true}},      {Mission::RETRY_WAITING, {true, false, false, true}},
        {Mission::RETRY_ACTIVATED, {false, true, false, true}}, {Mission::RETRY_FULFILLED, {false, false, true, true}},
        {Mission::COMPLETED, {false, false, false, true}},     {Mission::CLOSED, {false, false, false, true}},
    };
    MissionPosition* markers[4];
    for (int kind = 0; kind < 4; kind++) {
        markers[kind] = Marker(Type(std::string("postype = ") + D::MISSION_POSITION_TYPES[kind] + "\n"), "m1");
        ASSERT_EQ(markers[kind]->GetMission(), m1);
        EXPECT_EQ(markers[kind]->GetType(), kind);
    }
    for (const Row& r : rows) {
        m1->status = r.status;
        for (int kind = 0; kind < 4; kind++) {
            EXPECT_EQ(Shown(markers[kind]), r.shown[kind]) << "status " << r.status << ", kind " << kind;
        }
    }
    // Without a mission only the default kind is shown.
    EXPECT_FALSE(Shown(Marker(Type("postype = waiting\n"), "none")));
    EXPECT_TRUE(Shown(Marker(Type("postype = default\n"), "none")));
}

TEST_F(MissionPositionTest, TheDotTakesTheRetryColourOnceItsMissionWasCompleted) {
    const std::string dotted = "*MapDot = dot {\n  colour = 1 1 0 1\n}\ndotPropertyName = dot\nretryColour = 0 0 1 0.5\n";
    // Completed before the level: the retry colour from the start.
    m1->completionCount = 1;
    MissionPosition* before = Marker(Type(dotted), "m1");
    ASSERT_NE(before->GetMapDot(), nullptr);
    EXPECT_EQ(before->GetMapDot()->attributes.colour.z, 1.0f);
    EXPECT_EQ(before->GetMapDot()->attributes.colour.w, 0.5f);
    EXPECT_EQ(boundDot, before->GetMapDot());
    EXPECT_EQ(boundMission, m1);

    // Completed in play: the colour changes on its mission's message only.
    m1->completionCount = 0;
    MissionPosition* during = Marker(Type(dotted), "m1");
    UIObject* dot = during->GetMapDot();
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->attributes.colour.x, 1.0f);
    m1->completionCount = 1;
    MissionChangedMessage other = {MSG_MISSION_CHANGED, ('m' << 24) | 2, 0, 0};
    during->Message(reinterpret_cast<QEMessage*>(&other));
    EXPECT_EQ(dot->attributes.colour.x, 1.0f) << "another mission's change";
    MissionChangedMessage mine = {MSG_MISSION_CHANGED, kM1, 0, 0};
    during->Message(reinterpret_cast<QEMessage*>(&mine));
    EXPECT_EQ(dot->attributes.colour.x, 0.0f);
    EXPECT_EQ(dot->attributes.colour.z, 1.0f);

    // A marker of no mission is bound to none (the map's no-mission mark).
    MissionPosition* free = Marker(Type(dotted), "none");
    EXPECT_EQ(boundDot, free->GetMapDot());
    EXPECT_EQ(boundMission, nullptr);

    // A dot property name that names nothing: no dot, nothing coloured.
    MissionPosition* none = Marker(Type("dotPropertyName = nothing\n"), "m1");
    EXPECT_EQ(none->GetMapDot(), nullptr);
    none->Message(reinterpret_cast<QEMessage*>(&mine));
}

} // namespace
