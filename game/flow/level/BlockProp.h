// Props that block movement: the plane pilots steer round the enabled
// entries and the dragon boss tests its paths against them. Game props that
// are blockable, planes, the fortress and the walker boss list themselves;
// BlockProp is a data-driven prop that does only that. Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "framework/PXPropEx.h"
#include "platform/types.h"

class QEProp;

struct BlockPropEntry {
    QEProp* pProp; // null: free
    f32 influenceRadius;
    f32 collisionRadius;
    u8 bFlag;      // the game prop type's "bShatterable"; false for other callers
    u8 bEnabled;
    QEVector3* pPosition; // null: the prop's own
};

class BlockPropManager {
public:
    enum { MAX_BLOCKS = 52 };

    void Init();
    void Deinit() {}
    void InitBlock(int index);
    // The first free entry; false when all are used or prop is null.
    bool AddToList(QEProp* prop, float influence, float collision, bool bFlag, QEVector3* position);
    bool RemoveFromList(QEProp* prop);
    // Keeps the entry; its users skip it while disabled.
    void SetEnabled(QEProp* prop, bool bEnabled);
    BlockPropEntry* Find(QEProp* prop);

    BlockPropEntry blocks[MAX_BLOCKS];
};

// The one manager; GameGlobals::pBlockManager points at it once set up.
extern BlockPropManager gBlockPropManager;

class BlockProp : public PXPropEx {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;

    f32 influenceRadius;
    f32 collisionRadius;
};
