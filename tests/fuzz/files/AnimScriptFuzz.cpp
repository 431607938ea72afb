// Fuzzes both animation-script readers. An input starting with 'B' is a
// .bbi image (the rest, copied exactly); any other input is the text of a
// .bad, compiled by the ini compiler and parsed from the compiled ini. Each
// accepted template has its anims, events and names walked, then is freed.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/files/QEIni.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/material/Texture.h"
#include "support/TestPlatform.h"
#include "tools/ini/IniCompiler.h"

static void Walk(QEAnimScriptTemplate* t) {
    volatile size_t sink = 0;
    for (int i = 0; i < t->animCount; i++) {
        const QEAnim* a = &t->anims[i];
        sink = sink + (a->name ? strlen(a->name) : 0);
        for (int l = 0; l < QEAnim::LIST_COUNT; l++) {
            for (int k = 0; k < a->eventCount[l]; k++) {
                const QEAnimScriptedEvent* e = &a->events[l][k];
                if (l != QEAnim::LIST_SOUND && e->name) {
                    sink = sink + strlen(e->name);
                }
                sink = sink + (e->aliasName ? strlen(e->aliasName) : 0) + (size_t)e->frame;
            }
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        TestPlatform_StartOsHeap();
        Texture::InitModule();
        Material::InitModule();
        bStarted = true;
    }
    QEAnimScriptTemplate* t = nullptr;
    if (size > 0 && data[0] == 'B') {
        // An exact copy, so that any read past the image is caught.
        u8* exact = (u8*)malloc(size - 1 ? size - 1 : 1);
        memcpy(exact, data + 1, size - 1);
        t = QEAnimScript_LoadBinary(exact, (int)(size - 1), nullptr);
        free(exact);
    } else {
        std::vector<uint8_t> image;
        std::string error;
        if (Ini_Compile(std::string((const char*)data, size), "fuzz.bad", &image, &error)) {
            QEIni ini;
            if (ini.InitFromImage("fuzz.bad", image.data(), (int)image.size(), 0, nullptr)) {
                t = QEAnimScript_ParseBadFile(&ini);
                ini.Deinit();
            }
        }
    }
    if (t) {
        Walk(t);
        QEAnimScript_FreeTemplate(t);
    }
    return 0;
}
