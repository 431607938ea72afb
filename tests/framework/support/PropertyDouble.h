// Stand-ins for what property props meet in the game (subsystems 5 and 15):
// the game's message map (names to ids from 255, the flag messages at their
// places), the game's registered message-handler subclass ("MessageHandler",
// converting its message name through that map), a recording property
// class ("TestRecord", and "TestUpdate" which updates every frame) that
// logs every call with the prop current at the time, and a property prop
// class made through the framework's creation row.
#pragma once

#include <string>
#include <vector>

#include "framework/PXPropEx.h"

// The id of a name (ignoring case), 0 for none: 255 + its index.
int TestMessageMap_GetId(const char* name);

class TestHandlerProperty : public PXMessageHandlerProperty {
public:
    void Resolve(PXPropertySet* set) override;
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    static PXPropertyClassInfo classInfo;
};

// Logs "<name>.<Call> <prop index>" lines; command n logs "<name>.Command n".
class TestRecordProperty : public PXProperty {
public:
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int ResolveCommand(const char* command) const override;
    int GetInstanceDataSize() const override { return size; }
    int GetInstanceDataAlignment() const override { return alignment; }
    bool LoadLine(QEIniLine* line) override;
    void InitInstance() override { Log("InitInstance"); }
    void DeinitInstance() override { Log("DeinitInstance"); }
    bool LoadLineInstance(QEIniLine*) override {
        Log("LoadLineInstance");
        return true; // whatever it says, the prop reads the line too
    }
    void LoadDoneInstance() override { Log("LoadDoneInstance"); }
    void ResolveInstance() override { Log("ResolveInstance"); }
    void Update() override { Log("Update"); }
    void Command(int c) override { Log("Command " + std::to_string(c)); }

    static PXPropertyClassInfo classInfo;
    int size = 4;
    int alignment = 4;

protected:
    void Log(const std::string& what);
};

class TestUpdateProperty : public TestRecordProperty {
public:
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    bool Query(int q) override { return q == PXPROPERTY_QUERY_UPDATES; }
    static PXPropertyClassInfo classInfo;
};

class TestPropEx : public PXPropEx {
public:
    int index = 0; // what the log names the prop by
    u32 extra[8] = {}; // a class bigger than its base
};

typedef PXPropExCreationRow<PXPropExDescriptor, TestPropEx> TestPropExRow;

// The test prop class's descriptor of a section (its "[name]" line first),
// flags added before it is read. The section's ini is gone once this
// returns, as a chunk's image is once the chunk resolves.
PXPropExDescriptor* TestPropEx_LoadDescriptor(const std::string& section, u32 flags = 0);
// A prop placed as a chunk section places it: Init, its lines, geometry,
// load done and swap-in; resolving is the caller's.
void TestProp_Place(QEProp* prop, const std::string& lines);

// The game's registration: the framework's classes, then these.
void TestProperties_RegisterAll();
std::vector<std::string>& TestProperties_Log();
