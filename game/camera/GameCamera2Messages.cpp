// The gameplay camera's messages: the storage table, the ids handled
// outside the state tables and the hero's helper ids.
#include "game/camera/GameCamera2.h"

namespace {

// A storage row sized by our own class (the data's sizes are another
// machine's), which must fit a slot.
template <class T>
constexpr PXMessageStorageDescriptor StoredRow(const char* name, int id) {
    static_assert(sizeof(T) <= PXMessageStorage::MAX_MESSAGE_SIZE, "a stored message fits its slot");
    return {name, (s32)sizeof(T), id};
}

// (to be completed)
const PXMessageStorageDescriptor kMessageStorage[] = {
    StoredRow<QESimpleMessage>("QEMessage", MSG_GC2_KEEP_CUTSCENE_PLACEMENT),
    StoredRow<StaticCameraPosEnterMessage>("StaticCameraPosEnterMessage", MSG_GC2_STATIC_POS_ENTER),
    StoredRow<StaticCameraPosExitMessage>("StaticCameraPosExitMessage", MSG_GC2_STATIC_POS_EXIT),
    StoredRow<PXT_Message_SetCamera>("PXT_Message_SetCamera", PXT_MSG_SET_CAMERA),
    StoredRow<CreditsCameraUpdateDataMessage>("CreditsCameraUpdateDataMessage", MSG_GC2_CREDITS_UPDATE),
    StoredRow<QESimpleMessage>("QEMessage", MSG_GC2_TELEPORT_TO_OWN_POSITION),
    {nullptr, 0, 0},
};

} // namespace

const PXMessageStorageDescriptor* GameCamera2::GetMessageStorageTable() { return kMessageStorage; }

// (stubs: to be built)
void GameCamera2::MiscMessage(QEMessage* msg) { PXCamera::MiscMessage(msg); }
void GameCamera2::HeroStateHelperMessage(QEMessage*) {}
void GameCamera2::ClampDeltaTime(const ClampCameraDeltaTimeMessage*, bool) {}
void GameCamera2::DistanceHold(int) {}
void GameCamera2::TeleportByOffset(TeleportCameraByOffsetMessage*) {}
