/*
 * Keeps what the world tells a camera in a form its update can read. PXCameraHeroData::Copy stores
 * the hero's message beside an earlier position, and the moving, rising and falling tests compare
 * the two. PXCameraJumpTargetOffset::Update relies on those tests, so Copy has to run before it
 * for the offset to follow the current move. PXMessageStorage stands apart: Init sizes its slots
 * from a descriptor table, StoreMessage fills them by id, and Empty makes them reusable without
 * freeing them.
 */
#include "game/camera/PXCameraMessages.h"

#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "game/camera/PXCameraDebug.h"
#include "platform/os.h"

// ---------------------------------------------------------------- hero data message

void HeroDataMessage::ClearData() {
    id = MSG_CAMERA_HERO_DATA;
    matrix.SetIdentity();
    collisionCentre = {};
    targetOffset = {};
    headPosition = {};
    up = {0.0f, 1.0f, 0.0f, 0.0f};
    value = 0.0f;
    bInAir = 0;
    bFlag = 0;
    collideRadius = 0.001f;
    collisionIgnoreMaterials = 0;
    collisionMode = 7;
    pCollisionInfo = nullptr;
    pHeroProp = nullptr;
    values[0] = values[1] = 0.0f;
}

void HeroDataMessage::Init(const Matrix& m) {
    ClearData();
    matrix = m;
    collideRadius = 50.0f;
    const QEVector3 pos = GetPos();
    collisionCentre = pos + QEVector3{0.0f, 50.0f, 0.0f, 0.0f};
    headPosition = pos + QEVector3{0.0f, 80.0f, 0.0f, 0.0f};
}

// ---------------------------------------------------------------- hero data

void PXCameraHeroData::ClearData() {
    bReceived = 0;
    message.ClearData();
    pDebugProp = nullptr;
    previousPos = {};
    takeOffHeight = 0.0f;
}

void PXCameraHeroData::Copy(const HeroDataMessage* msg) {
    // Farther than this in one frame is a teleport, not a move.
    const float kTeleportDistance = 500.0f;

    bReceived = 1;
    const QEVector3 before = message.GetPos();
    const QEProp* heroBefore = message.pHeroProp;
    const bool wasInAir = message.bInAir != 0;

    // Init clears bInAir, so a followed debug prop never counts as jumping, and it nulls
    // pHeroProp, which is why that is set afterwards. msg is not read on this path.
    if (pDebugProp && pDebugProp->pLocalToWorld) {
        message.Init(*pDebugProp->pLocalToWorld);
        message.pHeroProp = pDebugProp;
    } else {
        message = *msg;
    }

    const QEVector3 now = message.GetPos();
    // A changed hero prop or too long a move sets previousPos to the new position, so IsMoving,
    // IsRising and IsFalling all answer false until the next Copy. Squared lengths are compared:
    // 250000 stands for 500 units.
    if ((now - previousPos).Dot() <= kTeleportDistance * kTeleportDistance && message.pHeroProp == heroBefore) {
        previousPos = before;
    } else {
        previousPos = now;
        if (message.bInAir) {
            takeOffHeight = now.y;
        }
    }
    if (!wasInAir && message.bInAir) {
        takeOffHeight = now.y;
    }
}

QEVector3 PXCameraHeroData::GetDir() const { return -*message.matrix.ZAxis3(); }

QEVector3 PXCameraHeroData::GetInvDir() const { return *message.matrix.ZAxis3(); }

bool PXCameraHeroData::IsMoving() const { return (GetPos() - previousPos).Dot() >= 1.0f; }

bool PXCameraHeroData::IsRising() const { return IsInAir() && GetPos().y > previousPos.y; }

bool PXCameraHeroData::IsFalling() const { return IsInAir() && GetPos().y < previousPos.y; }

// ---------------------------------------------------------------- message storage

void PXMessageStorage::Init(const PXMessageStorageDescriptor* table, int slots) {
    pTable = table;
    rowCount = 0;
    slotSize = 0;
    if (table) {
        // A row above MAX_MESSAGE_SIZE is counted but does not widen the slots: sizes 32, 96 and
        // 200 give a slotSize of 96. CanMessageBeStored is still true for the third row, while
        // StoreMessage refuses it.
        for (; table[rowCount].size > 0; rowCount++) {
            const s32 size = table[rowCount].size;
            slotSize = size > slotSize && size <= MAX_MESSAGE_SIZE ? size : slotSize;
        }
    }
    slotCount = slots > 0 && slotSize > 0 ? slots : 0;
    pSlots = nullptr;
    if (slotCount > 0) {
        pSlots = (u8**)QE_NEW u8*[slotCount];
        for (int i = 0; i < slotCount; i++) {
            pSlots[i] = QE_NEW u8[slotSize];
            memset(pSlots[i], 0xFC, (size_t)slotSize);
        }
    }
    Empty();
}

void PXMessageStorage::Deinit() {
    if (pSlots) {
        for (int i = 0; i < slotCount; i++) {
            delete[] pSlots[i];
        }
        delete[] pSlots;
    }
    pSlots = nullptr;
    slotCount = 0;
    Empty();
}

bool PXMessageStorage::StoreMessage(const QEMessage* msg) {
    const PXMessageStorageDescriptor* desc = GetDesc(msg->id);
    if (desc == nullptr) {
        return false;
    }
    if (desc->size > slotSize) {
        return false;
    }
    // A repeated id reuses its slot, so a full storage still takes updates: with 4 slots in use
    // lastUsed is 3, and only a new id meets 3 + 1 >= 4.
    u8* slot = (u8*)GetMessage(msg->id);
    if (slot == nullptr) {
        if (lastUsed + 1 >= slotCount) {
#ifndef NDEBUG
            OSReport("PXMessageStorage: all %d slots are in use, message %d (%s) not stored\n", (int)slotCount,
                     (int)msg->id, desc->name ? desc->name : "");
#endif
            return false;
        }
        slot = pSlots[++lastUsed];
    }
    // The length comes from the table row, so msg must be an object of at least that size.
    // Pointers in it are copied as pointers.
    memcpy(slot, msg, (size_t)desc->size);
    return true;
}

const QEMessage* PXMessageStorage::GetMessage(int id) const {
    // Slots beyond lastUsed hold the fill pattern or messages that Empty has forgotten, so the
    // search stops there.
    for (int i = 0; i <= lastUsed; i++) {
        const QEMessage* m = (const QEMessage*)pSlots[i];
        if (m->id == id) {
            return m;
        }
    }
    return nullptr;
}

const PXMessageStorageDescriptor* PXMessageStorage::GetDesc(int id) const {
    for (int i = 0; i < rowCount; i++) {
        if (pTable[i].id == id) {
            return &pTable[i];
        }
    }
    return nullptr;
}

const QEMessage* PXMessageStorage::GetMessageAtIndex(int i) const {
    return i >= 0 && i <= lastUsed ? (const QEMessage*)pSlots[i] : nullptr;
}

// ---------------------------------------------------------------- jump target offset

void PXCameraJumpTargetOffset::Init(float maxHeight) {
    ClearData();
    maxJumpHeight = maxHeight;
}

void PXCameraJumpTargetOffset::ClearData() {
    // FLAG_SUSPENDED and maxJumpHeight survive this. The enabled flag and maxYOffset do not, so
    // SetEnabled and SetMaxYOffset belong after Init or ClearData.
    flags &= ~(FLAG_ENABLED | FLAG_ACTIVE | FLAG_TAKE_OFF);
    yOffset = 0.0f;
    maxYOffset = 100.0f;
    takeOffHeight = 0.0f;
    spare = 0.0f;
}

void PXCameraJumpTargetOffset::Update(const PXCameraHeroData* hero) {
    if (!(flags & FLAG_ENABLED)) {
        yOffset = 0.0f;
        return;
    }
    if (hero->IsInAir() && !(flags & FLAG_SUSPENDED)) {
        // Whether a take-off is recorded is a flag of its own: a height of 0
        // would mean "none" for a jump from height 0 and restart it every frame.
        if (!(flags & FLAG_TAKE_OFF) && hero->IsRising()) {
            Enter(hero);
        }
        if (flags & FLAG_ACTIVE) {
            // A zero jump height from the data would divide by zero: no offset.
            float raw = maxJumpHeight > 0.0f
                            ? (takeOffHeight - hero->GetPos().y) / maxJumpHeight * maxYOffset
                            : 0.0f;
            // Take-off at 0, hero at 60, maxJumpHeight 120 and maxYOffset 100 give -50. Below the
            // take-off height the value would be positive and raise the target, so it is cut to 0.
            raw = raw < 0.0f ? raw : 0.0f;
            // The offset may only sink while rising and only climb back while falling, so one left
            // over from an unfinished fade causes no step the wrong way.
            if (hero->IsRising()) {
                yOffset = raw < yOffset ? raw : yOffset;
            } else if (hero->IsFalling()) {
                yOffset = raw > yOffset ? raw : yOffset;
            } else {
                yOffset = raw;
            }
        }
    } else if (flags & FLAG_ACTIVE) {
        takeOffHeight = 0.0f;
        // FLAG_ACTIVE stays set so that the fade goes on each frame until Exit, while a new jump
        // can already record its own take-off.
        flags &= ~FLAG_TAKE_OFF;
        yOffset = PXMath_Dampen(yOffset, 7.0f, gUpdateTimeDelta);
        if (yOffset >= -0.1f && yOffset <= 0.1f) {
            Exit(hero);
        }
    }
    // A jump higher than maxJumpHeight overshoots: 180 over 120 gives -150, held at -100.
    if (yOffset < -maxYOffset) {
        yOffset = -maxYOffset;
    }
}

void PXCameraJumpTargetOffset::Enter(const PXCameraHeroData* hero) {
    PXCameraDebug::LogConsole(Str_Printf("maxYOffset %.3f", (double)maxYOffset));
    flags |= FLAG_ACTIVE | FLAG_TAKE_OFF;
    // Once IsRising is true the hero has already left the ground, so the height before this move
    // is taken.
    takeOffHeight = hero->GetPrevPos().y;
}

void PXCameraJumpTargetOffset::Exit(const PXCameraHeroData* /*hero*/) {
    flags &= ~(FLAG_ACTIVE | FLAG_TAKE_OFF);
    yOffset = 0.0f;
    spare = 0.0f;
}

void PXCameraJumpTargetOffset::SetEnabled(bool on) {
    flags = on ? (flags | FLAG_ENABLED) : (flags & ~FLAG_ENABLED);
}

void PXCameraJumpTargetOffset::SetSuspended(bool on) {
    flags = on ? (flags | FLAG_SUSPENDED) : (flags & ~FLAG_SUSPENDED);
}
