// A Demo03 chunk with friends in it, played alone as "chunk=NAME" chooses
// it, with the friends' hooks installed as Game_Init installs them.
#pragma once

#include <vector>

#include "DemoLevelRun.h"
#include "game/friends/FriendServices.h"
#include "game/friends/Friends.h"

class DemoFriendsRun : public DemoHeroRun {
protected:
    explicit DemoFriendsRun(const char* chunk) : chunkName(chunk) {}
    void SetUp() override {
        savedChunkName = pStartChunkName;
        pStartChunkName = chunkName;
        savedFriends = gFriendServices;
        Friends_Install();
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        DemoHeroRun::TearDown();
        pStartChunkName = savedChunkName;
        gFriendServices = savedFriends;
    }
    // The chunk's i-th prop of the type, or null.
    template <class T> T* One(const char* type, size_t i = 0) {
        std::vector<T*> all = DemoChunkPropsAs<T>(chunkName, type);
        return all.size() > i ? all[i] : nullptr;
    }
    const char* chunkName;
    const char* savedChunkName = nullptr;
    FriendServices savedFriends = {};
};
