// Ini fixtures: text compiled by the ini compiler and read through QEIni
// from memory, so tests of the reader need no disc.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/files/QEIni.h"
#include "tools/ini/IniCompiler.h"

inline std::vector<uint8_t> CompileIniText(const std::string& text) {
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_TRUE(Ini_Compile(text, "test.ini", &image, &error)) << error;
    return image;
}

// One compiled ini, loaded in place from its own image.
struct CompiledIni {
    std::vector<uint8_t> image;
    QEIni ini;

    CompiledIni() = default;
    CompiledIni(const std::string& text, int flags = 0, const char* maskName = nullptr) { Load(text, flags, maskName); }
    CompiledIni(const CompiledIni&) = delete;
    ~CompiledIni() { ini.Deinit(); }

    bool Load(const std::string& text, int flags = 0, const char* maskName = nullptr) {
        ini.Deinit();
        image = CompileIniText(text);
        bool ok = ini.InitFromImage("test", image.data(), (int)image.size(), flags, maskName);
        EXPECT_TRUE(ok) << (QEIni::GetLoadError() ? QEIni::GetLoadError() : "");
        return ok;
    }
    QEIni* operator->() { return &ini; }
};
