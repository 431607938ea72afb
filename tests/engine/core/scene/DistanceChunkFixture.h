// A distance chunk of hand-made props, outside any heap and load, ready and
// applied in full.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ChunkFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"

// Drives one chunk directly, without a loader: the chunk is marked ready by hand, Descriptor and
// Prop hand it their objects, and Optimise then builds trees over what was added. The fixture owns
// the descriptors, names and props, while the chunk gets raw pointers to them. Distance settings
// live in the global gQE, so they are saved and put back around each test.
class QEDistanceLevelChunkTest : public testing::Test {
protected:
    void SetUp() override {
        ChunkLog().clear();
        savedScale = gQE.propDistanceScale;
        savedMin = gQE.minPropDistance;
        gQE.propDistanceScale = 1.0f;
        gQE.minPropDistance = 0.0f;
        QELevelChunkInit init = {0, nullptr};
        chunk.Init(&init);
        chunk.state = QECHUNK_READY;
        chunk.SetActivePoint(QEVector3{0, 0, 0, 0});
    }
    void TearDown() override {
        // Runs while the props still exist, since they are destroyed only with the fixture.
        chunk.staticTree.Reset();
        gQE.propDistanceScale = savedScale;
        gQE.minPropDistance = savedMin;
    }
    // Builds the chunk's trees, as its load does before it is ready.
    void Optimise() {
        // The cap turns a build that never finishes into a failed assertion instead of a hang.
        for (int i = 0; i < 10000 && !chunk.Optimise(); i++) {
        }
        ASSERT_TRUE(chunk.staticTree.IsDone());
    }
    ChunkDescriptor* Descriptor(const char* name, u32 type, int priority = 0, float updateDist = 100.0f,
                                u32 searchMask = 0) {
        descriptors.push_back(std::make_unique<ChunkDescriptor>());
        ChunkDescriptor* d = descriptors.back().get();
        d->Init();
        // d->name points into this string. A short std::string can hold its characters inside the
        // object itself, so each has its own allocation and the pointer survives growth of the
        // vector.
        names.push_back(std::make_unique<std::string>(name));
        d->name = names.back()->data();
        // Replaces the type bits alone; other flags set by Init stay.
        d->flags = (d->flags & ~QEPROP_TYPE_MASK) | type;
        d->updatePriority = priority;
        d->maxUpdateDist = updateDist;
        d->searchMask = searchMask;
        chunk.AddDescriptor(d);
        return d;
    }
    // A prop at x on the X axis (no position when bPlaced is false).
    ChunkProp* Prop(ChunkDescriptor* d, int id, float x = 0.0f, bool bPlaced = true) {
        props.push_back(std::make_unique<ChunkProp>());
        ChunkProp* p = props.back().get();
        p->pDescriptor = d;
        p->flags = d->flags;
        p->id = id;
        p->groupMask = 1;
        snprintf(p->tag, sizeof(p->tag), "%s", d->name);
        if (bPlaced) {
            p->Place(x, 0, 0);
        }
        chunk.AddProp(p);
        return p;
    }
    std::vector<QEProp*> List(QEProp* head) {
        std::vector<QEProp*> out;
        // The list is circular with head as a sentinel, so an empty one gives an empty vector.
        for (QEProp* p = head->pNext; p != head; p = p->pNext) {
            out.push_back(p);
        }
        return out;
    }
    // The log since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        for (const std::string& e : ChunkLog()) {
            // True unless the entry starts with the prefix: "update desc prop_lamp" is dropped,
            // "update prop_lamp#7" is kept.
            if (e.rfind("update desc", 0) != 0) {
                out.push_back(e);
            }
        }
        ChunkLog().clear();
        return out;
    }

    QEDistanceLevelChunk chunk;
    std::vector<std::unique_ptr<ChunkDescriptor>> descriptors;
    std::vector<std::unique_ptr<std::string>> names;
    std::vector<std::unique_ptr<ChunkProp>> props;
    float savedScale = 1, savedMin = 0;
};

