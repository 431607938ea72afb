// Shops:
//
//   BM_ShopFrame  one paused frame of an open item shop of 30 items: the
//                 pause hooks' update (controls, the screen's UI) and
//                 drawing (the list re-sorted by price and its rows
//                 filled, the UI drawn through the real renderer). The
//                 shop's scene has no models here.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchFrame.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEFont.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "framework/PropFlags.h"
#include "framework/ui/UIElements.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/shops/ShopProp.h"
#include "platform/gx.h"
#include "support/TestPlatform.h"
#include "tools/ini/IniCompiler.h"

namespace {

const int kItems = 30;
std::vector<uint8_t> gScreen;

// Answers for one name alone, and only when the caller brings no buffer; any other request gets
// null. Each call returns a fresh copy, so the file can be served again. The block has 32 bytes of
// slack behind the data, which outSize leaves out.
void* Serve(const char* name, int* outSize, void* buffer, int, int* reserved) {
    if (buffer || strcmp(name, "shop01.ui.bni") != 0) {
        return nullptr;
    }
    void* block = ::operator new(gScreen.size() + 32);
    memcpy(block, gScreen.data(), gScreen.size());
    *outSize = (int)gScreen.size();
    *reserved = 2;
    return block;
}

// The item box stands in for the HUD's: a plain container under its name.
class BenchBox : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();
};
UI_DEFINE_DESCRIPTOR(BenchBox, "ControlTextBox", &UIContainer::descriptor);

std::string ScreenFile() {
    std::string s = "shop01 {\n UIScreen {\n  id = \"Shop Screen\"\n  ControlTextBox {\n   id = BlueBox\n  }\n"
                    "  UIContainer {\n   id = Stuff\n   UIText {\n    id = \"Opal Count\"\n    font = benchfont\n   }\n"
                    "   UIButtonGroup {\n    id = ItemsB\n";
    // Only five rows for thirty offers, at y = 30, 60, 90, 120 and 150. Ids share the row number:
    // Button3 holds B3Text.
    for (int i = 1; i <= 5; i++) {
        s += "    UIButton {\n     id = Button" + std::to_string(i) + "\n     position = 0 " + std::to_string(i * 30) +
             " 0\n     UIImage {\n      texture = bench_tex\n      width = 200\n      height = 24\n     }\n"
             "     UIText {\n      id = B" + std::to_string(i) + "Text\n      font = benchfont\n     }\n    }\n";
    }
    s += "   }\n   UIImage {\n    id = UpArrow\n    texture = bench_tex\n   }\n   UIImage {\n    id = DownArrow\n"
         "    texture = bench_tex\n   }\n   UIContainer {\n    id = PurchaseGroup\n    UIButtonGroup {\n"
         "     id = ButtonGroup\n     UIButton {\n      id = No\n     }\n     UIButton {\n      id = Yes\n     }\n"
         "    }\n   }\n  }\n }\n UIContainer {\n  id = Shop\n }\n}\n";
    return s;
}

std::string Missions() {
    std::string s = "missionData {\n items {\n";
    // i1 to i4 cost 47, 84, 20 and 57. As 37 and 101 have no common factor, no two of the thirty
    // prices are equal, and all lie between 10 and 110.
    for (int i = 1; i <= kItems; i++) {
        // Prices that rise and fall along the record, so that the sort works.
        s += "  item {\n   id = i" + std::to_string(i) + "\n   cost = " + std::to_string((i * 37) % 101 + 10) +
             "\n   maxNumPurchased = -1\n  }\n";
    }
    s += " }\n shops {\n  shop {\n   id = s1\n   items {\n";
    for (int i = 1; i <= kItems; i++) {
        s += "    id = i" + std::to_string(i) + "\n";
    }
    return s + "   }\n  }\n }\n}\n";
}

// The library may call this function several times with growing iteration counts, so each call
// builds the whole setup and takes it down again, also when the shop does not open.
void BM_ShopFrame(benchmark::State& state) {
    TestPlatform_Start();
    GXInit(nullptr, 0);
    System_SetFixedGraphicsState();
    QE_InvalidateVDMode();
    Texture::InitModule();
    Material::InitModule();
    QEFont::InitModule();
    Material::CreateFromRawData("bench_tex", nullptr, TEXTURE_RAW_RGBA8, 32, 32);
    QEPackage_InitModule();
    UIObject_MenuStringsInit(64 * 1024);
    UIObjectDescriptor::Register(&BenchBox::descriptor);
    std::string error;
    gScreen.clear();
    Ini_Compile(ScreenFile(), "shop01.ui", &gScreen, &error);
    FileSysLoadInterceptHandler saved = FileSys_SetLoadInterceptHandler(Serve);
    gUpdateTimeDelta = 1.0f / 30.0f;
    // Value-initialised globals keep settings of an earlier benchmark away from the shop; the last
    // line does the same for the next one.
    gb = GameGlobals();
    gb.pScreenMask = nullptr;
    CompiledIni missions;
    missions.Load(Missions());
    MissionData::pfnCreateMaterial = nullptr;
    GetMissionData()->InitFromIni(&missions.ini);
    GetGameData()->header.opalCount = 100000;
    {
        // The inner scope ends the lives of frameState and type before the modules below are shut
        // down.
        BenchFrameState frameState;
        ShopPropDescriptor type;
        type.Init();
        // The letter sits in the top byte and the number below it: 0x73000001 for the shop written
        // as s1 in Missions().
        type.shopId = ('s' << 24) | 1;
        ShopProp* shop = new ShopProp();
        shop->pDescriptor = &type;
        shop->Init();
        shop->LoadDone();
        shop->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        // Opening may take several rounds, so packages and shop are updated in turn until the shop
        // has become pShopProp. The limit of 20 keeps a shop that never opens from hanging the
        // run.
        for (int i = 0; i < 20 && ShopPropDescriptor::pShopProp != shop; i++) {
            QEPackage_Update();
            shop->Update();
        }
        if (ShopPropDescriptor::pShopProp != shop) {
            state.SkipWithError("the shop did not open");
        } else {
            // One update ahead of the timing, so that work done only the first time is not
            // measured.
            ShopUpdateFunc();
            for (auto _ : state) {
                ShopUpdateFunc();
                ShopDrawFunc();
                // Waits for the pipeline, so that the rendering of a frame is counted in its own
                // iteration.
                GXDrawDone();
            }
            state.counters["offers"] = (double)shop->offerCount;
        }
        shop->Deinit();
        delete shop;
        type.Deinit();
    }
    GetMissionData()->Deinit();
    FileSys_SetLoadInterceptHandler(saved);
    // From here the modules go down in the reverse of their starting order: menu strings,
    // packages, fonts, materials, textures.
    UIObject_MenuStringsDeinit();
    QEPackage_DeInitModule();
    QEFont::DeinitModule();
    Material::DeinitModule();
    Texture::DeinitModule();
    View::pCurrentView = nullptr;
    QE_InvalidateVDMode();
    gb = GameGlobals();
}
BENCHMARK(BM_ShopFrame)->Unit(benchmark::kMicrosecond);

} // namespace
