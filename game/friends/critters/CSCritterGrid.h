// A uniform grid of cells over a field's living critters, refilled every
// frame, so that the group sound can tell where its critters gather.
#pragma once

#include "engine/core/math/QEVector.h"

class CSCritter;
class CSCritterField;
struct QEIniLine;

class CSCritterGridDescriptor {
public:
    void Init();
    bool LoadLine(QEIniLine* line);
    // "smallestCellDimensions" is read in metres.
    void LoadDone();

    int cellCountWidth;
    int cellCountLength;
    int maximumCrittersPerCell;
    float smallestCellDimensions;
    float smallestGridWidth;
    float smallestGridLength;
};

// The nine cells around and including a cell.
enum CSCritterGridDirection {
    CS_GRID_SELF,
    CS_GRID_PREV_ROW,
    CS_GRID_PREV_COLUMN,
    CS_GRID_NEXT_ROW,
    CS_GRID_NEXT_COLUMN,
    CS_GRID_PREV_ROW_PREV_COLUMN,
    CS_GRID_PREV_ROW_NEXT_COLUMN,
    CS_GRID_NEXT_ROW_PREV_COLUMN,
    CS_GRID_NEXT_ROW_NEXT_COLUMN,
};

struct CSCritterGridEntry {
    QEVector3 position;
    CSCritter* critter;
};

class CSCritterGrid {
public:
    void Init(CSCritterField* field, CSCritterGridDescriptor* desc);
    void Deinit();
    void SetDimensions(const QEVector3& min, const QEVector3& max);
    // -1 outside the grid (or for a grid of no cells).
    int GetCell(const QEVector3& pos) const;
    void UpdateCellLocation(CSCritter* critter);
    int GetNearestCell(int cell, CSCritterGridDirection direction) const;
    int GetCellCount() const { return cellTotal; }
    int GetCount(int cell) const { return cell >= 0 && cell < cellTotal ? pCounts[cell] : 0; }
    const CSCritterGridEntry* GetEntry(int cell, int i) const;

    CSCritterGridDescriptor* desc = nullptr;
    CSCritterField* field = nullptr;
    CSCritterGridEntry* pEntries = nullptr;
    int* pCounts = nullptr;
    QEVector3 minCorner = {};
    QEVector3 maxCorner = {};
    float width = 0.0f;
    float length = 0.0f;
    float inverseWidth = 0.0f;
    float inverseLength = 0.0f;

private:
    int cellTotal = 0; // 0 for a grid of 0 or fewer cells either way
    int capacity = 0;
};
