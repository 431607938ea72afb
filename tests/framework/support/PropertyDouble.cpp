/*
 * Registers the test property classes, builds descriptors and props from ini text, and collects
 * the recording properties' calls in one log. The log belongs to the whole program and nothing
 * here empties it; the reference from TestProperties_Log lets a test do so.
 */
#include "framework/support/PropertyDouble.h"

#include "engine/core/files/IniFixture.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"

namespace {

// The position decides the id, so a name inserted in the middle shifts all later ones: "Null" is
// 255, "Trigger" 258 and "SwitchSkin" 279.
const char* const kMessageNames[] = {
    "Null",      "Start",    "Stop",       "Trigger", "Reset",       "Open",        "UpdateOff",  "UpdateOn",
    "DrawOff",   "DrawOn",   "CollideOff", "CollideOn", "FunctionOff", "FunctionOn", "Activate", "Deactivate",
    "Hit",       "Use",      "Spawn",      "Kill",    "Show",        "Hide",        "Enable",     "Disable",
    "SwitchSkin",
};

std::vector<std::string> sLog;

} // namespace

int TestMessageMap_GetId(const char* name) {
    // A null name skips the loop and gives 0, which cannot be mistaken for an id.
    for (size_t i = 0; name && i < sizeof(kMessageNames) / sizeof(kMessageNames[0]); i++) {
        if (Str_CompareIgnoreCase(kMessageNames[i], name) == 0) {
            return 255 + (int)i;
        }
    }
    return 0;
}

PXPropertyClassInfo TestHandlerProperty::classInfo = {
    "MessageHandler", &PXPropertyConstructor<TestHandlerProperty>::Construct, &PXMessageHandlerProperty::classInfo,
    nullptr};
PXPropertyClassInfo TestRecordProperty::classInfo = {"TestRecord", &PXPropertyConstructor<TestRecordProperty>::Construct,
                                                     nullptr, nullptr};
PXPropertyClassInfo TestUpdateProperty::classInfo = {"TestUpdate", &PXPropertyConstructor<TestUpdateProperty>::Construct,
                                                     &TestRecordProperty::classInfo, nullptr};

void TestHandlerProperty::Resolve(PXPropertySet* set) {
    // Set first, so that the base class resolves with the id already converted.
    message = TestMessageMap_GetId(messageName);
    PXMessageHandlerProperty::Resolve(set);
}

int TestRecordProperty::ResolveCommand(const char* command) const {
    if (Str_CompareIgnoreCase(command, "one") == 0) {
        return 1;
    }
    return Str_CompareIgnoreCase(command, "two") == 0 ? 2 : 0;
}

bool TestRecordProperty::LoadLine(QEIniLine* line) {
    // The second key is tried only if the first did not take the line; false means that neither
    // did.
    return line->LoadInt("size", &size) || line->LoadInt("alignment", &alignment);
}

void TestRecordProperty::Log(const std::string& what) {
    // The owner must be a TestPropEx, because index is read through this cast. With no owner the
    // line ends in "-".
    TestPropEx* p = (TestPropEx*)GetOwnerProp();
    sLog.push_back(std::string(name ? name : "?") + "." + what + " " + (p ? std::to_string(p->index) : "-"));
}

void TestProperties_RegisterAll() {
    PXPropertyClassRegistry* r = &PXPropExDescriptor::propertyClassRegistry;
    PXCommonProperties_RegisterAll(r);
    r->Add(&TestHandlerProperty::classInfo);
    r->Add(&TestRecordProperty::classInfo);
    r->Add(&TestUpdateProperty::classInfo);
}

std::vector<std::string>& TestProperties_Log() { return sLog; }

PXPropExDescriptor* TestPropEx_LoadDescriptor(const std::string& section, u32 flags) {
    CompiledIni ini(section);
    PXPropExDescriptor* d = (PXPropExDescriptor*)TestPropExRow::CreateDescriptor();
    d->Init();
    // Added with or, so flags already set by Init are kept.
    d->flags |= flags;
    d->ParseGMSection(&ini.ini, ini->GetFirstLine());
    d->CreateGeometry();
    d->LoadDone();
    return d;
}

void TestProp_Place(QEProp* prop, const std::string& lines) {
    prop->Init();
    // Empty text compiles no ini, and the prop goes on with what Init gave it.
    if (!lines.empty()) {
        CompiledIni ini(lines);
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            prop->LoadLine(l);
        }
    }
    prop->CreateGeometry();
    prop->LoadDone();
    prop->OnPropSwapIn();
}
