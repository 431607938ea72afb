// Fuzzes the shops' readers: every section of any ini (text when the first
// byte is '#', else a compiled image) is read as the type of each of the
// three shop classes ("ModelData" lines of any length, "ShopType" values,
// costs, race levels), and the section's sub-lines as one placement of
// each (mission ids, secondary messages, target ids, music names). Each
// shop is opened, given frames and closed and taken down: its screen file
// is not on the disc, so it must close by its freeing path and leave the
// game running.
#include <cstdint>
#include <cstdlib>

#include "FuzzPropEx.h"
#include "FuzzPropSections.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/System_GC.h"
#include "framework/PropFlags.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/shops/ArenaShop.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

void Frames(ShopProp* p) {
    p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    for (int frame = 0; frame < 12; frame++) {
        QEPackage_Update();
        if (frame == 6) {
            p->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
        }
        p->Update();
        p->UpdateTextItems();
    }
    const ShopPropDescriptor* d = p->GetDesc();
    for (int i = 0; i < d->modelDataCount; i++) {
        Check(d->modelData[i].animCount >= 0 && (d->modelData[i].animCount == 0 || d->modelData[i].animNames));
    }
    Check(ShopPropDescriptor::pShopProp == nullptr);
    Check(!gb.bPaused);
}

template <class D, class P> void Read(QEIni* ini, QEIniLine* section) {
    FuzzPropEx_ReadOne<D, P>(ini, section, [](P* p) { Frames(p); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        QEPackage_InitModule();
        bStarted = true;
    }
    return Fuzz_ReadPropSections(data, size, "shops.ini", 4, [](QEIni* ini, QEIniLine* l) {
        Read<ShopPropDescriptor, ShopProp>(ini, l);
        Read<ArenaShopPropDescriptor, ArenaShopProp>(ini, l);
        Read<ShopPropDescriptor, RadizuRunShop>(ini, l);
        ShopPropDescriptor::ClearStatics();
    });
}
