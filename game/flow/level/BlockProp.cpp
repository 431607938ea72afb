/*
 * Keeps a fixed table of props that block movement and feeds it from a prop type driven by level
 * data. A BlockProp reads its two radii from its lines, enters the table once loading is done and
 * leaves it when it is torn down. An entry with a null pProp is free, so lookup and removal go by
 * the prop pointer.
 */
#include "game/flow/level/BlockProp.h"

#include "engine/core/files/QEIni.h"
#include "game/flow/services/GameGlobals.h"

BlockPropManager gBlockPropManager;

void BlockPropManager::Init() {
    for (int i = 0; i < MAX_BLOCKS; i++) {
        InitBlock(i);
    }
}

void BlockPropManager::InitBlock(int index) {
    if (index < 0 || index >= MAX_BLOCKS) {
        return;
    }
    BlockPropEntry& e = blocks[index];
    e.pProp = nullptr;
    e.influenceRadius = 0.0f;
    e.collisionRadius = 0.0f;
    e.bFlag = 0;
    e.bEnabled = 1;
    e.pPosition = nullptr;
}

bool BlockPropManager::AddToList(QEProp* prop, float influence, float collision, bool bFlag, QEVector3* position) {
    if (!prop) {
        return false;
    }
    // A prop should be listed once: a second call takes another free entry, which Find and
    // RemoveFromList do not reach while the first one stands.
    for (BlockPropEntry& e : blocks) {
        if (!e.pProp) {
            e.pProp = prop;
            e.influenceRadius = influence;
            e.collisionRadius = collision;
            e.bFlag = bFlag ? 1 : 0;
            e.bEnabled = 1;
            e.pPosition = position;
            return true;
        }
    }
    return false;
}

BlockPropEntry* BlockPropManager::Find(QEProp* prop) {
    if (!prop) {
        return nullptr;
    }
    for (BlockPropEntry& e : blocks) {
        if (e.pProp == prop) {
            return &e;
        }
    }
    return nullptr;
}

bool BlockPropManager::RemoveFromList(QEProp* prop) {
    BlockPropEntry* e = Find(prop);
    if (!e) {
        return false;
    }
    // The pointer difference is the entry's index. The entry is reset in place and no other moves,
    // so pointers got from Find for other props stay valid.
    InitBlock((int)(e - blocks));
    return true;
}

void BlockPropManager::SetEnabled(QEProp* prop, bool bEnabled) {
    if (BlockPropEntry* e = Find(prop)) {
        e->bEnabled = bEnabled ? 1 : 0;
    }
}

void BlockProp::Init() {
    PXPropEx::Init();
    influenceRadius = 0.0f;
    collisionRadius = 0.0f;
}

bool BlockProp::LoadLine(QEIniLine* line) {
    if (PXPropEx::LoadLine(line)) {
        return true;
    }
    f32* radius = line->IsField("influenceSphere") ? &influenceRadius
                  : line->IsField("collisionSphere") ? &collisionRadius
                                                     : nullptr;
    if (!radius) {
        return false;
    }
    QEIni* ini = line->GetIni();
    // The line counts as taken even without sub-lines; the radius then keeps its value, 0 from
    // Init.
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
        sub->LoadFloat("radius", radius);
    }
    return true;
}

void BlockProp::LoadDone() {
    PXPropEx::LoadDone();
    if (gb.pBlockManager) {
        gb.pBlockManager->AddToList(this, influenceRadius, collisionRadius, false, nullptr);
    }
}

void BlockProp::Deinit() {
    PXPropEx::Deinit();
    if (gb.pBlockManager) {
        gb.pBlockManager->RemoveFromList(this);
    }
}
