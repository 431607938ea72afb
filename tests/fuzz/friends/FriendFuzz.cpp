// Fuzzes the friends' readers: each section of any ini (text when the
// first byte is '#', else a compiled image) is read as a type of one of the
// five friend classes, by turn (the cutscene sets, after-mission keys of
// any number, idle lists before and after "idleCount", anims that are not
// there), and its sub-lines as a placement ("missionData" blocks before and
// after "bUseMissionData", slot keys of any number, path and leader ids).
// The friend is resolved, reset and updated for a few frames, then taken
// down: every set holds at most ten cutscenes, the chosen set is one of
// five, an idle list is never empty and a jump's rate stays finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzPropSections.h"
#include "framework/PXPath.h"
#include "framework/PXPropEx.h"
#include "game/friends/FollowPathFriend.h"
#include "game/friends/Friend.h"
#include "game/friends/IdleFriend.h"
#include "game/friends/Townie.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

void CheckDescriptor(const FriendDescriptor* d) {
    for (int s = 0; s < FriendDescriptor::SETS; s++) {
        Check(d->cutsceneSetCount[s] >= 0 && d->cutsceneSetCount[s] <= FriendDescriptor::SET_SIZE);
    }
}

template <class Descriptor, class Prop>
void Play(QEIni* ini, QEIniLine* section, void (*check)(Prop*)) {
    typedef PXPropExCreationRow<Descriptor, Prop> Row;
    Descriptor* d = (Descriptor*)Row::CreateDescriptor();
    d->Init();
    d->ParseGMSection(ini, section);
    d->CreateGeometry();
    d->LoadDone();
    d->Resolve();
    CheckDescriptor(d);
    Prop* f = (Prop*)Row::CreateProp(d);
    f->pDescriptor = d;
    f->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        f->LoadLine(l);
    }
    f->CreateGeometry();
    f->LoadDone();
    f->Resolve();
    f->Reset();
    f->flags |= PROPFLAG_ENABLED;
    Check(f->cutsceneSetIndex >= 0 && f->cutsceneSetIndex < FriendDescriptor::SETS);
    for (int frame = 0; frame < 6; frame++) {
        f->Update();
        f->HandleConversationRequest();
        check(f);
    }
    f->Deinit();
    f->~Prop();
    ::operator delete((void*)f);
    d->Deinit();
    delete d;
}

void NoCheck(Friend*) {}
void CheckIdle(IdleFriend* f) {
    const IdleFriendDescriptor* d = f->GetDescriptor();
    Check(d->idleCount >= 1 && d->idleList);
    Check(f->lastIdle >= -1 && f->lastIdle < d->idleCount);
}
void CheckEscort(FollowPathFriend* f) {
    Check(std::isfinite(f->jumpRate) && std::isfinite(f->jumpT));
    Check(f->GetDescriptor()->idleCount >= 0 && f->GetDescriptor()->idleCount <= FollowPathFriendDescriptor::IDLES);
}
void CheckVulnerable(VulnerableFollowPathFriend* f) { CheckEscort(f); }
void CheckTownie(Townie*) {}

int sCount = 0;

void Read(QEIni* ini, QEIniLine* section) {
    switch (sCount++ % 5) {
    case 0:
        Play<FriendDescriptor, Friend>(ini, section, NoCheck);
        break;
    case 1:
        Play<IdleFriendDescriptor, IdleFriend>(ini, section, CheckIdle);
        break;
    case 2:
        Play<FollowPathFriendDescriptor, FollowPathFriend>(ini, section, CheckEscort);
        break;
    case 3:
        Play<VulnerableFollowPathFriendDescriptor, VulnerableFollowPathFriend>(ini, section, CheckVulnerable);
        break;
    default:
        Play<TownieDescriptor, Townie>(ini, section, CheckTownie);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sCount = 0;
    PXPathManager::Init(29);
    const int r = Fuzz_ReadPropSections(data, size, "friends.ini", 10, Read);
    PXPathManager::Deinit();
    Check(Townie::pTownieList == nullptr);
    return r;
}
