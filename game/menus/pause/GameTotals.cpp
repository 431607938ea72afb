/*
 * Shows the game's totals as numbers and as a ring of eight coloured arcs, with one more arc for
 * the overall percentage. Resolve points the texts at fixed buffers and builds the arcs; after
 * that Refresh rewrites the buffers and the arc angles without touching the texts again. Entering
 * the screen sends a reset message, which Message turns into a Refresh. counterInfo, counterColors
 * and counterArcs share one index, which is also the sector's place on the ring. Deinit detaches
 * the texts from the buffers before the base class is shut down.
 */
#include "game/menus/pause/GameTotals.h"

#include <cstdio>

#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/hero/boomerang/BoomerangManager.h"
#include "game/hud/UIShapes.h"

UI_DEFINE_DESCRIPTOR(GameTotalsScreen, "GameTotalsScreen", &TransitionScreen::descriptor);

// The name is the id of the box looked up under the screen. The number selects the source in
// Refresh: 0 to 6 ask GameData, 7 the boomerangs, 8 the six named items, anything else the
// missions. Sector and colour follow the position in this table, not that number: type 0 sits in
// sector 2.
GameTotalsScreen::CounterInfo GameTotalsScreen::counterInfo[COUNTERS] = {
    {2, "Picture", {}, {}}, {3, "NuvexiumOrb", {}, {}}, {0, "DirIzoBerries", {}, {}}, {7, "Rangs", {}, {}},
    {8, "Radizus", {}, {}}, {4, "Viduv", {}, {}},       {1, "Doduz", {}, {}},         {9, "Missions", {}, {}},
};

const QEVector4 GameTotalsScreen::counterColors[COUNTERS] = {
    {0.7f, 0.0f, 0.0f, 1.0f},    {0.86f, 0.45f, 0.0f, 1.0f}, {0.96f, 0.94f, 0.0f, 1.0f},
    {0.8f, 0.98f, 0.4f, 1.0f},   {0.27f, 0.8f, 0.18f, 1.0f}, {0.13f, 0.69f, 0.46f, 1.0f},
    {0.13f, 0.5f, 0.79f, 1.0f},  {0.41f, 0.23f, 0.43f, 1.0f},
};

namespace {

const f32 kTwoPi = 6.2831855f;
const f32 kSector = 0.7853982f;   // 45 degrees
const f32 kDivider = 0.016f;      // the dividers' width
const f32 kSectorArc = 0.7693982f; // a sector less its divider
const QEVector3 kCentre = {320.0f, 260.0f, 0.0f, 1.0f};
const QEVector4 kDividerColour = {0.07f, 0.27f, 0.47f, 1.0f};
const char* const kStoneItems[6] = {"i150", "i151", "i152", "i153", "i154", "i155"};

UIContainer* ContainerChild(UIContainer* in, const char* id) { return in ? ui_cast<UIContainer*>(in->FindChild(id)) : nullptr; }

void PointText(UIContainer* in, const char* id, const char* text) {
    if (UIText* t = in ? ui_cast<UIText*>(in->FindChild(id)) : nullptr) {
        t->UseText(text);
        t->stringId = -1;
    }
}

void ClearText(UIContainer* in, const char* id) {
    if (UIText* t = in ? ui_cast<UIText*>(in->FindChild(id)) : nullptr) {
        t->UseText(nullptr);
    }
}

int AtLeast0(int v) { return v < 0 ? 0 : v; }

// text cut to a field of size bytes.
void CopyCut(char* out, size_t size, const char* text) {
    // i + 1 keeps room for the terminator, so an 8-byte field holds 7 characters; size must be at
    // least 1.
    size_t i = 0;
    for (; i + 1 < size && text[i]; i++) {
        out[i] = text[i];
    }
    out[i] = '\0';
}

// "%d" cut to the field (the table's texts are 8 bytes).
void Number(char* out, size_t size, int v) {
    // A 32-bit int needs at most 12 bytes with sign and terminator, so only CopyCut ever shortens
    // the number.
    char text[16];
    snprintf(text, sizeof(text), "%d", v);
    CopyCut(out, size, text);
}

} // namespace

void GameTotalsScreen::Init() {
    TransitionScreen::Init();
    gameTimeText[0] = percentText[0] = opalText[0] = '\0';
    percentArc = nullptr;
    for (ImageArc*& a : counterArcs) {
        a = nullptr;
    }
}

void GameTotalsScreen::Deinit() {
    for (const CounterInfo& c : counterInfo) {
        UIContainer* box = ContainerChild(this, c.name);
        ClearText(box, "counter");
        ClearText(box, "Total");
    }
    ClearText(ContainerChild(this, "Opal"), "counter");
    ClearText(ContainerChild(this, "GameTime"), "counter");
    ClearText(this, "Percent");
    // The arcs were added to the screen as children, so just the pointers are dropped here. A null
    // percentArc is also what makes a later Resolve build them again.
    percentArc = nullptr;
    for (ImageArc*& a : counterArcs) {
        a = nullptr;
    }
    TransitionScreen::Deinit();
}

void GameTotalsScreen::Resolve() {
    UIScreen::Resolve();
    GameData* data = GetGameData();
    for (CounterInfo& c : counterInfo) {
        UIContainer* box = ContainerChild(this, c.name);
        PointText(box, "counter", c.counterText);
        // These totals are written here and not in Refresh, which rewrites the total texts of the
        // other types on each call.
        if (c.type <= 6) {
            Number(c.totalText, sizeof(c.totalText), data->GetCollectedMax(c.type));
        }
        PointText(box, "Total", c.totalText);
    }
    PointText(ContainerChild(this, "Opal"), "counter", opalText);
    PointText(ContainerChild(this, "GameTime"), "counter", gameTimeText);
    PointText(this, "Percent", percentText);
    // One pointer stands for the whole set; without this test a second Resolve would add another
    // full ring of arcs.
    if (!percentArc) {
        MakeArcs();
    }
}

namespace {

ImageArc* Arc(UIContainer* screen, float size, int alignment, const QEVector4& colour, float thickness, float turn,
              float angle) {
    ImageArc* a = (ImageArc*)ImageArc::descriptor.CreateInstance();
    Attributes& at = a->attributes;
    at.flags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_ROTATION | UIATTR_SIZE | UIATTR_ALIGNMENT;
    at.position = kCentre;
    at.width = at.height = size;
    at.alignment = alignment;
    at.colour = colour;
    at.rotation = {0.0f, 0.0f, turn, 0.0f};
    a->thickness = thickness;
    a->arcAngle = angle;
    screen->AddBefore(nullptr, a);
    return a;
}

} // namespace

void GameTotalsScreen::MakeArcs() {
    Arc(this, 250.0f, UIALIGN_MIDDLE, {0.15f, 0.15f, 0.15f, 1.0f}, 30.0f, 0.0f, kTwoPi);
    percentArc = Arc(this, 250.0f, UIALIGN_TOP, {0.16f, 0.625f, 0.97f, 1.0f}, 15.0f, 0.0f, 0.0f);
    for (int i = 0; i < COUNTERS; i++) {
        // Each sector starts one divider width past its 45-degree mark and is shorter by the same
        // width, so the two together fill the step: 0.016 + 0.7693982 = 0.7853982. Sector 1 is
        // turned by -0.8013982 and its divider by -0.7853982.
        counterArcs[i] =
            Arc(this, 250.0f, UIALIGN_BOTTOM, counterColors[i], 15.0f, -kSector * (float)i - kDivider, kSectorArc);
    }
    for (int i = 0; i < COUNTERS; i++) {
        // Divider 0 has the 30 thickness and middle alignment of the background ring; the other
        // seven have the 15 and bottom alignment of the sectors they part.
        Arc(this, 250.0f, i == 0 ? UIALIGN_MIDDLE : UIALIGN_BOTTOM, kDividerColour, i == 0 ? 30.0f : 15.0f,
            -kSector * (float)i, kDivider);
    }
    Arc(this, 250.0f, UIALIGN_MIDDLE, kDividerColour, 3.0f, 0.0f, kTwoPi);
    Arc(this, 220.0f, UIALIGN_TOP, kDividerColour, 3.0f, 0.0f, kTwoPi);
    Arc(this, 280.0f, UIALIGN_BOTTOM, kDividerColour, 3.0f, 0.0f, kTwoPi);
}

void GameTotalsScreen::OnEnter() {
    TransitionScreen::OnEnter();
    SendMessage(UIMSG_RESET);
}

int GameTotalsScreen::Message(UIMessage* msg) {
    if (msg->id == UIMSG_RESET) {
        Refresh();
    }
    return UIScreen::Message(msg);
}

// Writes the number even when the arcs do not exist yet. With 3 of 6 the arc becomes 0.7693982 * 3
// / 6, about 0.385, half of its sector.
void GameTotalsScreen::ShowCounter(int i, int count, int total) {
    Number(counterInfo[i].counterText, sizeof(counterInfo[i].counterText), count);
    if (counterArcs[i]) {
        // Nothing to count: an empty arc rather than a division by 0.
        counterArcs[i]->arcAngle = total > 0 ? kSectorArc * (float)count / (float)total : 0.0f;
    }
}

void GameTotalsScreen::Refresh() {
    GameData* data = GetGameData();
    MissionData* missions = GetMissionData();
    for (int i = 0; i < COUNTERS; i++) {
        CounterInfo& c = counterInfo[i];
        int count = 0, total = 0;
        if (c.type <= 6) {
            count = data->GetCollectedCount(c.type);
            total = data->GetCollectedMax(c.type);
        } else if (c.type == 7) {
            if (BoomerangManager* rangs = BoomerangManager::pHeroManager) {
                // Two are left out of both figures, and the result is held at 0: 5 available show
                // as 3, and 1 shows as 0. Without a manager the counter reads 0 of 0.
                count = AtLeast0(rangs->GetNumberOfAvailableRangs() - 2);
                total = AtLeast0(rangs->GetTotalRangs() - 2);
            }
            Number(c.totalText, sizeof(c.totalText), total);
        } else if (c.type == 8) {
            for (const char* name : kStoneItems) {
                int id = 0;
                // A name that gives no id, or an id without an item, counts as not gained; the
                // total stays 6, the length of kStoneItems.
                Item* item = MissionData_GetMissionIDNumber(name, &id) ? missions->FindItem(id) : nullptr;
                count += item && item->ObjectGained() ? 1 : 0;
            }
            total = 6;
            Number(c.totalText, sizeof(c.totalText), total);
        } else {
            for (int m = 0; m < missions->GetMissionCount(); m++) {
                Mission* mission = missions->GetMission(m);
                // Only missions with the lowest type bit set enter the total, and empty slots are
                // skipped.
                if (mission && (mission->typeFlags & 1u)) {
                    total++;
                    count += mission->ObjectGained() ? 1 : 0;
                }
            }
            Number(c.totalText, sizeof(c.totalText), total);
        }
        ShowCounter(i, count, total);
    }
    FormatTime(data->header.playTime, gameTimeText);
    const int percent = data->GetGameCompletePercent();
    snprintf(percentText, sizeof(percentText), "%d%%", percent);
    snprintf(opalText, sizeof(opalText), "$%d", data->GetOpalCount());
    // The percentage is a share of the full circle: 50 gives about 3.14, half the ring.
    if (percentArc) {
        percentArc->arcAngle = kTwoPi * (float)percent / 100.0f;
    }
}

// NaN fails both comparisons and so becomes 0 as well; the upper bound keeps the cast within an
// int.
void GameTotalsScreen::FormatTime(float seconds, char* out) {
    // Out of range play times (a damaged save) count as 0.
    const int total = seconds > 0.0f && seconds < 2.0e9f ? (int)seconds : 0;
    // 3725 seconds make 1 hour with 125 left over, shown as "01:02.05". Hours do not wrap and %02d
    // is only a minimum width, so the text can grow and is cut to TEXT_LENGTH at the end.
    const int hours = total / 3600;
    const int rest = total - hours * 3600;
    char text[40];
    snprintf(text, sizeof(text), "%02d:%02d.%02d", hours, rest / 60, rest % 60);
    CopyCut(out, TEXT_LENGTH, text);
}
