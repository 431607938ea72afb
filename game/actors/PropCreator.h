// Props that own or point at other props. Tools_PropCreatorObject makes a
// fixed number of props of one registered class at load time (deferred,
// so they arrive once the chunk is built) and hands them out in turn; the
// Tools_PropCreator prop wraps it so level data can place such a pool
// ("createPropCount", "createPropName"). Tools_ResolvableProp is a
// reference to another prop by its id in the ini data, resolved on use.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"

class Tools_PropCreatorObject {
public:
    // Asks for count props of className; none for a count of 0 or less.
    void Init(const char* className, int count);
    // Message 160 to every prop that was made, in slot order.
    void Resolve();
    void Deinit();

    int GetPropCount() const { return count; }
    // Slot i (0 <= i < count), null when it is empty or out of range.
    QEProp* GetProp(int i) const { return i >= 0 && i < count ? ppProps[i] : nullptr; }
    // The slot at the next index, which then moves on, back to 0 after the
    // last; null when there are none.
    QEProp* GetNextProp();

    int count = 0;
    QEProp** ppProps = nullptr;
    int nextIndex = 0;
};

enum { TOOLS_MSG_PROP_CREATOR_RESOLVE = 160 };

class Tools_PropCreator : public QEProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Deinit() override;

    int GetPropCount() const { return creator.GetPropCount(); }
    QEProp* GetProp(int i) const { return creator.GetProp(i); }
    QEProp* GetNextProp() { return creator.GetNextProp(); }

    Tools_PropCreatorObject creator;
};

struct Tools_ResolvableProp {
    // An integer prop id from the field named key; false for another field.
    bool LoadLine(QEIniLine* line, const char* key);
    // The stored prop, else the resolver's prop of the id (looked up again
    // each time: the answer is not kept).
    QEProp* GetProp() const;

    QEProp* pProp = nullptr;
    int propId = 0;
};
