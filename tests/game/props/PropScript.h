// An animation script of the test's own, written onto a disc as a compiled
// .bad and played without a model: props that play named anims are handed
// it (and take it back before they are taken down, since a prop destroys
// its script). Frames run at 30 a second; the tests step 1/30 s.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/ModelModules.h"
#include "engine/render/model/QEAnimScript.h"
#include "platform/gx.h"

class PropScriptFixture : public DiscFixture {
protected:
    void StartScript(const std::string& name, const std::string& text) {
        DiscFixture::SetUp();
        WriteArchive("Data_GC.rkv", {MakeFile(name + ".bad.bni", CompileIniText(text))});
        Start();
        GXInit(nullptr, 0);
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        ModelModules_Start();
        QEAnimScript_InitModule();
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 30.0f;
        script.Init(name.c_str(), nullptr);
        ASSERT_NE(script.pTemplate, nullptr);
    }
    void StopScript() {
        script.Deinit();
        QEAnimScript::templates.Deinit();
        ModelModules_Stop();
        gUpdateTimeDelta = savedDt;
        DiscFixture::TearDown();
    }
    float savedDt = 0.0f;
    QEAnimScript script;
};
