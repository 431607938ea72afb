// A broadcast list of prop descriptors: explosions, boomerangs, projectiles
// and lock-on find or message every instance of the listed descriptors
// inside a sphere without asking the scene manager. The chunk manager adds
// a chunk's descriptors when the chunk is created and takes them off when it
// goes. Fixed capacity, set once by Init; most recent entry first.
// Main thread only.
#pragma once

#include "engine/core/PtrList.h"
#include "engine/core/math/QEVector.h"

class QEProp;
class QEPropDescriptor;
struct QEMessage;

struct MessagePropData {
    QEPropDescriptor* pDescriptor;
};

class MessagePropList {
public:
    void Init(const char* name, int capacity);
    void Deinit();
    // The new entry; null when the list is full or the descriptor null.
    MessagePropData* Add(QEPropDescriptor* descriptor);
    void Remove(QEPropDescriptor* descriptor);
    void Remove(MessagePropData* entry);
    // Linear; null when absent.
    MessagePropData* Find(QEPropDescriptor* descriptor) const;
    int GetCount() const { return list.pFirst ? list.GetSize() : 0; }
    const char* GetName() const { return name; }

    // The message to every enabled instance (in the working chunk's sense)
    // with a matrix strictly within radius of centre, of the descriptors
    // whose type mask shares a bit with mask (all of them for mask 0).
    void SendMessage(QEMessage* message, int mask, const QEVector3& centre, float radius) const;
    // The same walk without the enabled test, storing at most max props;
    // returns the number stored.
    int GetPropsInRange(QEProp** out, int max, const QEVector3& centre, float radius, int mask) const;

private:
    const char* name = nullptr;
    PtrListDL<MessagePropData> list = {};
};

// The chunk manager's hook into the three lists of GameGlobals.
void MessagePropList_ChunkHook(QEPropDescriptor* descriptor, int lists, bool bAdd);
