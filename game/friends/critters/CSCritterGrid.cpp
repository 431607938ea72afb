/*
 * Sorts critters into a flat array of equal cells by x and z, ignoring height. Init sizes the
 * arrays once from the descriptor; each refill then starts with SetDimensions, which fits the grid
 * to a box and empties it, followed by UpdateCellLocation for each critter. Cell c owns the
 * capacity slots of pEntries from c * capacity, of which the first pCounts[c] are filled. The
 * descriptor is kept by pointer and read on later calls, so it must outlive the grid and keep its
 * cell counts.
 */
#include "game/friends/critters/CSCritterGrid.h"

#include <algorithm>

#include "engine/core/files/QEIni.h"
#include "platform/os.h"
#include "game/friends/critters/CSCritter.h"

namespace {
// Keeps a huge capacity from asking for more memory than any field needs.
constexpr long long kMaxGridEntries = 1 << 20;
} // namespace

void CSCritterGridDescriptor::Init() {
    cellCountWidth = cellCountLength = maximumCrittersPerCell = 0;
    smallestCellDimensions = smallestGridWidth = smallestGridLength = 0.0f;
}

bool CSCritterGridDescriptor::LoadLine(QEIniLine* line) {
    return line->LoadInt("cellCountWidth", &cellCountWidth) || line->LoadInt("cellCountLength", &cellCountLength) ||
           line->LoadInt("maximumCrittersPerCell", &maximumCrittersPerCell) ||
           line->LoadFloat("smallestCellDimensions", &smallestCellDimensions);
}

// Scales in place, so it must run once per load. A 2.5 m cell on a 4 x 3 grid becomes 250, giving
// a smallest grid of 1000 x 750.
void CSCritterGridDescriptor::LoadDone() {
    smallestCellDimensions *= 100.0f;
    smallestGridWidth = smallestCellDimensions * (float)cellCountWidth;
    smallestGridLength = smallestCellDimensions * (float)cellCountLength;
}

void CSCritterGrid::Init(CSCritterField* f, CSCritterGridDescriptor* d) {
    field = f;
    desc = d;
    const bool cells = d->cellCountWidth > 0 && d->cellCountLength > 0;
    const long long total = cells ? (long long)d->cellCountWidth * d->cellCountLength : 0;
    // A grid of more cells than any field fills (its count would not even
    // fit an int) keeps no cells: every critter is in none.
    if (total > kMaxGridEntries) {
        OSReport("critter grid: %d x %d cells is too many; no grid\n", d->cellCountWidth, d->cellCountLength);
    }
    cellTotal = total > kMaxGridEntries ? 0 : (int)total;
    capacity = std::max(d->maximumCrittersPerCell, 0);
    // Cells take priority over depth: 1000 x 1000 cells at 10 critters each would need 10,000,000
    // entries, so capacity drops to 1048576 / 1000000 = 1.
    if ((long long)cellTotal * capacity > kMaxGridEntries) {
        capacity = (int)(kMaxGridEntries / std::max(cellTotal, 1));
    }
    if (cellTotal > 0) {
        pCounts = new int[cellTotal]();
        // The extra entry keeps the array from having zero length when capacity is 0; such a grid
        // has cells but accepts no critter.
        pEntries = new CSCritterGridEntry[(size_t)cellTotal * capacity + 1]();
    }
}

void CSCritterGrid::Deinit() {
    delete[] pCounts;
    delete[] pEntries;
    pCounts = nullptr;
    pEntries = nullptr;
    // With no cells left, GetCell answers -1 and GetEntry null, so the freed arrays are not
    // reached.
    cellTotal = capacity = 0;
}

void CSCritterGrid::SetDimensions(const QEVector3& min, const QEVector3& max) {
    minCorner = min;
    maxCorner = max;
    width = max.x - min.x;
    length = max.z - min.z;
    // Widens evenly about the centre: x from 0 to 600 with a smallest width of 1000 becomes -200
    // to 800.
    if (width < desc->smallestGridWidth) {
        const float half = 0.5f * (desc->smallestGridWidth - width);
        minCorner.x -= half;
        maxCorner.x += half;
        width = maxCorner.x - minCorner.x;
    }
    if (length < desc->smallestGridLength) {
        const float half = 0.5f * (desc->smallestGridLength - length);
        minCorner.z -= half;
        maxCorner.z += half;
        length = maxCorner.z - minCorner.z;
    }
    // UpdateCellLocation only appends, so without this reset the last frame's critters would stay
    // and fill the cells.
    if (cellTotal > 0) {
        std::fill(pCounts, pCounts + cellTotal, 0);
        std::fill(pEntries, pEntries + (size_t)cellTotal * capacity, CSCritterGridEntry{});
    }
    // The 0.01 avoids division by zero for a flat box and keeps the far edge inside: on a width of
    // 400 with 4 columns, x = 400 gives 3.9999, column 3.
    inverseWidth = 1.0f / (0.01f + width);
    inverseLength = 1.0f / (0.01f + length);
}

// Column and row are not bounded on their own: a point past a row's end
// falls into the next row.
int CSCritterGrid::GetCell(const QEVector3& pos) const {
    if (cellTotal <= 0) {
        return -1;
    }
    const float col = inverseWidth * ((pos.x - minCorner.x) * (float)desc->cellCountWidth);
    const float row = inverseLength * ((pos.z - minCorner.z) * (float)desc->cellCountLength);
    // Far outside (or not a number) is outside before the integer cast.
    const float limit = (float)cellTotal + 1.0f;
    if (!(col > -limit && col < limit && row > -limit && row < limit)) {
        return -1;
    }
    // The casts cut toward zero. On a 4 x 3 grid of 400 x 300 from the origin, (250, 150) gives
    // column 2, row 1, so cell 1 * 4 + 2 = 6.
    const long long index = (long long)(int)row * desc->cellCountWidth + (int)col;
    return index < 0 || index >= cellTotal ? -1 : (int)index;
}

void CSCritterGrid::UpdateCellLocation(CSCritter* critter) {
    const int cell = GetCell(*critter->GetPosition());
    // A full cell turns the critter away, so gridCell -1 can mean crowded out as well as outside.
    if (cell < 0 || pCounts[cell] >= capacity) {
        critter->gridCell = -1;
        return;
    }
    CSCritterGridEntry* e = &pEntries[(size_t)cell * capacity + pCounts[cell]];
    e->critter = critter;
    // A copy, so the entry keeps the position the critter had at the refill even if it moves
    // later.
    e->position = *critter->GetPosition();
    pCounts[cell]++;
    critter->gridCell = cell;
}

const CSCritterGridEntry* CSCritterGrid::GetEntry(int cell, int i) const {
    return cell >= 0 && cell < cellTotal && i >= 0 && i < pCounts[cell] ? &pEntries[(size_t)cell * capacity + i]
                                                                          : nullptr;
}

// The diagonals test only the column; the final clamp catches a row beyond
// the grid, so GetNearestCell(10, next row next column) on 4 x 3 gives 11
// (15 clamped), kept as found: nothing calls it.
int CSCritterGrid::GetNearestCell(int cell, CSCritterGridDirection direction) const {
    const int w = desc->cellCountWidth;
    if (w <= 0 || desc->cellCountLength <= 0 || cellTotal <= 0) {
        return -1;
    }
    const int n = cellTotal;
    const bool prevColumn = cell % w != 0;
    const bool nextColumn = cell % w != w - 1;
    int r = -1;
    switch (direction) {
    case CS_GRID_SELF: r = cell; break;
    case CS_GRID_PREV_ROW: r = cell >= w ? cell - w : -1; break;
    case CS_GRID_PREV_COLUMN: r = prevColumn ? cell - 1 : -1; break;
    case CS_GRID_NEXT_ROW: r = cell < w * (desc->cellCountLength - 1) ? cell + w : -1; break;
    case CS_GRID_NEXT_COLUMN: r = nextColumn ? cell + 1 : -1; break;
    case CS_GRID_PREV_ROW_PREV_COLUMN: r = prevColumn ? cell - w - 1 : -1; break;
    case CS_GRID_PREV_ROW_NEXT_COLUMN: r = nextColumn ? cell - w + 1 : -1; break;
    case CS_GRID_NEXT_ROW_PREV_COLUMN: r = prevColumn ? cell + w - 1 : -1; break;
    case CS_GRID_NEXT_ROW_NEXT_COLUMN: r = nextColumn ? cell + w + 1 : -1; break;
    }
    // The lower bound handles diagonals above the first row: from cell 2 on a width of 4, previous
    // row and column is 2 - 4 - 1 = -3, which becomes -1.
    return std::clamp(r, -1, n - 1);
}
