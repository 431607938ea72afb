// The demo level's race ring (data/level/ring.lv3) read as the chunk reads
// it: its paths and width markers give a lap of 12 waypoints, the infield
// bonus route clear of the start line, the bridge's narrow width, and room
// behind the line for a grid of eight on the first segment.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "RaceWorld.h"
#include "game/vehicles/race/WidthProp.h"

namespace {

class RaceRingDataTest : public RaceWorld {
protected:
    // Every prop_path and prop_width section of the chunk, as props.
    void LoadRing() {
        std::ifstream in(std::string(QE_DATA_SOURCE_DIR) + "/level/ring.lv3");
        ASSERT_TRUE(in.good());
        std::stringstream text;
        text << in.rdbuf();
        QEIni* ini = maker.Ini(text.str());
        WidthPropDescriptor* widthType = PlainType<WidthPropDescriptor>();
        std::vector<WidthProp*> widths;
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            const char* name = l->GetSectionName();
            if (!name) {
                continue;
            }
            const std::string section = name;
            if (section == "prop_path") {
                PXPathSegmentProp* p = new PXPathSegmentProp;
                p->pDescriptor = nullptr;
                p->Init();
                for (QEIniLine* s = ini->GetSubLine(l); s; s = ini->GetNextLine(s)) {
                    p->LoadLine(s);
                }
                p->LoadDone();
                p->chunkIndex = -1;
                QESceneManager::PropResolver_Add(p, "path");
                paths.push_back(p);
            } else if (section == "prop_width") {
                WidthProp* w = QE_NEW WidthProp;
                w->pDescriptor = widthType;
                w->Init();
                for (QEIniLine* s = ini->GetSubLine(l); s; s = ini->GetNextLine(s)) {
                    w->LoadLine(s);
                }
                w->LoadDone();
                maker.Adopt(w);
                widths.push_back(w);
            }
        }
        for (WidthProp* w : widths) {
            w->Resolve();
            EXPECT_NE(w->pPathSegment, nullptr);
        }
    }
};

TEST_F(RaceRingDataTest, TheRingIsOneLapWithABonusRouteABridgeAndAGrid) {
    LoadRing();
    ASSERT_EQ(paths.size(), 4u);
    RaceProp* race = Race();
    race->racerCount = RaceProp::MAX_RACERS;
    ASSERT_TRUE(race->SetupTrack());
    ASSERT_EQ(race->mainWaypointCount, 12);
    EXPECT_EQ(race->waypointCount, 15);
    // The bonus route: kind 3 from the third waypoint to the seventh.
    TAWayPointData* a = &race->mainWaypoints[2];
    ASSERT_NE(a->branch, nullptr);
    int n = 0;
    for (TAWayPointData* w = a->branch; w->kind != 0; w = w->next, n++) {
        EXPECT_EQ(w->kind, 3);
        EXPECT_GT(w->index, 2.0f);
        EXPECT_LT(w->index, 6.0f);
    }
    EXPECT_EQ(n, 3);
    // The bridge and the rest of the lap.
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(race->mainWaypoints[i].width, (i == 5 || i == 6) ? 300.0f : 1500.0f) << i;
    }
    // Eight slots on the first segment behind the line (at least 700 long).
    const TAWayPointData* s = race->startWaypoint;
    EXPECT_GE(s->previous->length, 700.0f);
    const QEVector3 back = Normalise(s->previous->position - s->position);
    for (int i = 0; i < RaceProp::MAX_RACERS; i++) {
        const float along = (race->gridPositions[i].ToVector3() - s->position).Dot(back);
        EXPECT_GT(along, 0.0f) << i;
        EXPECT_LT(along, s->previous->length) << i;
    }
}

} // namespace
