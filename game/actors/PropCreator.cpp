#include "game/actors/PropCreator.h"

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "platform/os.h"

namespace {

// The keys of the prop being loaded: props are initialised, fed their
// lines and finished one at a time, so each creator's LoadDone consumes its
// own.
int gCreatePropCount = 0;
const char* gCreatePropName = nullptr;

} // namespace

void Tools_PropCreatorObject::Init(const char* className, int n) {
    count = n > 0 ? n : 0;
    nextIndex = 0;
    ppProps = nullptr;
    // The scene queues no more than its ring holds, and the creator stops at
    // the first refusal: a larger count would only allocate unused slots.
    const int ring = gQE.GetDeferredLength();
    if (count > ring) {
        OSReport("PropCreator: %d \"%s\" asked for, the request ring holds %d\n", count,
                 className ? className : "(null)", ring);
        count = ring > 0 ? ring : 0;
    }
    if (count == 0) {
        return;
    }
    ppProps = QEHeap_NewZeroedArray<QEProp*>(count);
    for (int i = 0; i < count; i++) {
        // Once the scene refuses (no ring, or the ring is full) every later
        // request would be refused too: the creator keeps what was queued.
        if (!gQE.CreatePropDeferred(className, &ppProps[i])) {
            OSReport("PropCreator: %d of %d \"%s\" asked for\n", i, count, className ? className : "(null)");
            count = i;
            break;
        }
    }
}

void Tools_PropCreatorObject::Resolve() {
    for (int i = 0; i < count; i++) {
        if (ppProps[i]) {
            ppProps[i]->SimpleMessage(TOOLS_MSG_PROP_CREATOR_RESOLVE);
        }
    }
}

void Tools_PropCreatorObject::Deinit() {
    if (ppProps) {
        // Requests not yet served would write into the freed array.
        for (int i = 0; i < count; i++) {
            gQE.CancelPropDeferred(&ppProps[i]);
        }
        ::operator delete(ppProps);
    }
    ppProps = nullptr;
    count = 0;
    nextIndex = 0;
}

QEProp* Tools_PropCreatorObject::GetNextProp() {
    if (count == 0) {
        return nullptr;
    }
    QEProp* p = ppProps[nextIndex];
    nextIndex = nextIndex + 1 < count ? nextIndex + 1 : 0;
    return p;
}

void Tools_PropCreator::Init() {
    QEProp::Init();
    gCreatePropCount = 0;
    gCreatePropName = nullptr;
}

bool Tools_PropCreator::LoadLine(QEIniLine* line) {
    return QEProp::LoadLine(line) || line->LoadInt("createPropCount", &gCreatePropCount) ||
           line->LoadString("createPropName", &gCreatePropName);
}

void Tools_PropCreator::LoadDone() {
    QEProp::LoadDone();
    if (gCreatePropName && gCreatePropName[0]) {
        creator.Init(gCreatePropName, gCreatePropCount);
    }
    gCreatePropCount = 0;
    gCreatePropName = nullptr;
}

void Tools_PropCreator::Resolve() {
    QEProp::Resolve();
    creator.Resolve();
}

void Tools_PropCreator::Deinit() {
    creator.Deinit();
    QEProp::Deinit();
}

bool Tools_ResolvableProp::LoadLine(QEIniLine* line, const char* key) { return line->LoadInt(key, &propId); }

QEProp* Tools_ResolvableProp::GetProp() const {
    return pProp ? pProp : QESceneManager::PropResolver_Resolve(propId);
}
