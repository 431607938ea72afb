// Fuzzes property props: any ini (text when the first byte is '#', else a
// compiled image) is read as descriptor sections and placements. Every
// section is one property-prop descriptor (the framework's classes and a
// recording class, declared by "*Class = name" lines with sub-lines); the
// section's field lines in its block are then its placements, each one
// prop that is loaded, resolved, updated, sent the flag and cutscene
// messages and torn down. The ini is freed before any prop is made, so no
// name may be read from it once its descriptor has resolved.
#include <cstdint>
#include <vector>

#include "FuzzPropEx.h"
#include "FuzzStart.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/PXPropEx.h"
#include "framework/PropFlags.h"

namespace {

class FuzzPropEx : public PXPropEx {};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage(data, size, "fuzz.ini", &image)) {
        return 0;
    }
    std::vector<uint32_t> aligned = Fuzz_Aligned(image);
    QEIni ini;
    if (!ini.InitFromImage("fuzz", aligned.data(), (int)image.size(), QEIni::FLAG_NO_MASKS, nullptr)) {
        return 0;
    }
    QERand_SetSeed((int)size);
    gUpdateTimeDelta = 1.0f / 60.0f;
    Fuzz_StartPropModule();

    FuzzPropExSet<FuzzPropEx> set;
    set.Read(&ini, true);
    ini.Deinit();

    for (FuzzPropEx* p : set.props) {
        p->Resolve();
    }
    const int ids[] = {261, 262, 263, 264, 277, 278, PXPROP_MSG_CAMERA_FADE, 255, 300};
    for (int frame = 0; frame < 3; frame++) {
        for (FuzzPropEx* p : set.props) {
            p->Update();
            for (int id : ids) {
                QEMessage m = {id};
                p->Message(&m);
                PropFlagsMessage(&p->flags, &m);
            }
            PXT_Message_PropResolve resolve;
            resolve.Init();
            p->Message(&resolve);
            PXT_Message_PropSetPosRot place;
            place.Init(QEVector(1.0f, 2.0f, 3.0f), QEVector(0.1f, 0.2f, 0.3f));
            p->Message(&place);
            PXT_Message_PropOffsetPos offset;
            offset.Init(QEVector(0.5f, 0.0f, 0.0f));
            p->Message(&offset);
            // Every declared property gets every command it names.
            PropertyContextHelper context(p);
            for (PXProperty* q = p->GetDescriptor()->propertySet.first; q; q = q->next) {
                for (int c = 0; c <= 4; c++) {
                    q->Command(c);
                }
            }
        }
    }
    set.Free(true);
    Fuzz_StartPropModule(); // the module as it began, for the next input
    return 0;
}
