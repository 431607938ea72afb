/*
 * Drives a camera through whole frames and single messages, then checks what it did with hero
 * data, stored messages and switches, and how the jump offset follows the hero's height. The
 * camera tests share a rig that is started before the test body and shut down after it. Hero data
 * goes from the rig to the camera, and the result is read back after running frames. The jump
 * tests skip the camera: they feed hero data straight into the offset object, one height per
 * frame, so the expected values can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/camera/CameraFixture.h"

namespace {

// A hero prop that remembers the messages it was sent.
class RecordingProp : public QEProp {
public:
    RecordingProp() {
        // Cleared before Init runs, so Init finds a null descriptor and not an indeterminate
        // pointer.
        pDescriptor = nullptr;
        QEProp::Init();
    }
    // Keeps just the id, since the message object may be gone once the call returns.
    void Message(QEMessage* msg) override { ids.push_back(msg->id); }
    std::vector<int> ids;
};

class CameraMessagesTest : public ::testing::Test {
protected:
    void SetUp() override { rig.Start(); }
    void TearDown() override { rig.Deinit(); }

    CameraRig rig;
};

// ---------------------------------------------------------------- hero data

// A move of more than 500 units in a frame, or data from another prop, is a
// teleport: the camera sees no motion and the drag stays at rest.
TEST_F(CameraMessagesTest, TeleportsGiveNoMotionAndNoDrag) {
    RecordingProp first, second;
    // The two distances lie on either side of the 500 unit limit. The last case moves only 10
    // units, so nothing but the change of prop can explain the missing motion.
    const struct {
        const char* name;
        float distance;
        RecordingProp* prop;
        bool bMotion;
    } kCases[] = {
        {"400 units away", 400.0f, &first, true},
        {"600 units away", 600.0f, &first, false},
        {"another hero prop", 10.0f, &second, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case starts over from the first prop at the origin, so the place and prop left by
        // the previous case cannot count as a move. The drag must be at rest here, or the checks
        // after the move would prove nothing.
        rig.hero.pHeroProp = &first;
        rig.SetHero({0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
        rig.SendHero();
        rig.camera.ResetCamera();
        rig.Frames(3);
        ASSERT_EQ(rig.camera.GetDelta()->GetZDrag(), 0.0f);

        // Away from the camera (it sits at +Z, behind the hero).
        rig.hero.pHeroProp = c.prop;
        rig.MoveHero({0.0f, 0.0f, -c.distance, 0.0f});
        rig.Frames(1);
        const PXCameraHeroData* data = rig.camera.GetHeroData();
        const QEVector3 motion = data->GetPos() - data->GetPrevPos();
        if (c.bMotion) {
            EXPECT_FLOAT_EQ(motion.z, -c.distance);
            EXPECT_GT(rig.camera.GetDelta()->GetZDrag(), 0.0f);
        } else {
            EXPECT_EQ(motion.Dot(), 0.0f);
            EXPECT_EQ(rig.camera.GetDelta()->GetZDrag(), 0.0f);
        }
    }
    // Both props are locals that die before TearDown runs, so the rig and the camera are given a
    // null prop first.
    rig.hero.pHeroProp = nullptr;
    rig.SendHero();
}

TEST_F(CameraMessagesTest, TheHeroPropHearsOfEveryUpdate) {
    RecordingProp hero;
    rig.hero.pHeroProp = &hero;
    rig.Frames(2);
    // Comparing the whole list also catches extra messages and a wrong order: two frames give two
    // entries and nothing else.
    EXPECT_EQ(hero.ids, (std::vector<int>{MSG_CAMERA_UPDATED, MSG_CAMERA_UPDATED}));
    rig.hero.pHeroProp = nullptr;
    rig.SendHero();
}

TEST_F(CameraMessagesTest, TheDebugPropReplacesTheHero) {
    RecordingProp followed;
    Matrix m;
    m.SetIdentity();
    *m.Translation3() = {300.0f, 20.0f, -40.0f, 0.0f};
    // The prop holds the address of this local matrix, so the matrix has to outlive the frames in
    // which the camera follows the prop.
    followed.pLocalToWorld = &m;

    CameraDebugFollowMessage follow;
    follow.Init(&followed);
    rig.camera.Message(&follow);
    rig.Frames(1);
    const HeroDataMessage& data = rig.camera.GetHeroData()->GetMessage();
    EXPECT_EQ(data.GetPos().x, 300.0f);
    // The prop stands at height 20, so its head is expected 80 units above it.
    EXPECT_EQ(data.headPosition.y, 100.0f);
    EXPECT_EQ(data.pHeroProp, &followed);

    // Once unfollowed, the next frame must take the rig's own hero again, whose x is 0 and not
    // 300.
    rig.Send(MSG_CAMERA_DEBUG_UNFOLLOW);
    rig.Frames(1);
    EXPECT_EQ(rig.camera.GetHeroData()->GetPos().x, 0.0f);
}

// ---------------------------------------------------------------- message storage

TEST_F(CameraMessagesTest, StorageKeepsTheLatestOfEachIdUntilTheEndOfTheUpdate) {
    PXMessageStorage* storage = rig.camera.GetMessageStorage();
    TestStoredMessage a, b;
    // Both messages carry the same id, so the second overwrites the first: the count stays 1 and
    // the values are those seeded with 20. Checking element 3 as well shows that the copy reaches
    // beyond the first value.
    a.Init(TESTCAM_MSG_STORED_FIRST, 10);
    b.Init(TESTCAM_MSG_STORED_FIRST, 20);
    rig.camera.Message(&a);
    rig.camera.Message(&b);
    ASSERT_EQ(storage->GetStoredCount(), 1);
    const TestStoredMessage* kept = (const TestStoredMessage*)storage->GetMessage(TESTCAM_MSG_STORED_FIRST);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->value[0], 20);
    EXPECT_EQ(kept->value[3], 23);

    rig.Send(4321); // no row
    EXPECT_FALSE(storage->IsMessageStored(4321));

    rig.Frames(1);
    EXPECT_EQ(storage->GetStoredCount(), 0);
    EXPECT_FALSE(storage->IsMessageStored(TESTCAM_MSG_STORED_FIRST));

    // This id has a row and the storage was just emptied, so only the switch can be the reason for
    // the refusal.
    rig.camera.bStoreMessages = 0;
    rig.camera.Message(&a);
    EXPECT_FALSE(storage->IsMessageStored(TESTCAM_MSG_STORED_FIRST));
}

TEST_F(CameraMessagesTest, ANinthDistinctIdIsNotStored) {
    PXMessageStorage* storage = rig.camera.GetMessageStorage();
    ASSERT_EQ(rig.desc.maxStateMessagesStored, 8);
    for (int i = 0; i < 9; i++) {
        TestStoredMessage m;
        m.Init(TESTCAM_MSG_STORED_FIRST + i, i);
        // Ids for i from 0 to 7 fill the eight slots; i = 8 has a new id and finds none free.
        EXPECT_EQ(storage->StoreMessage(&m), i < 8) << i;
    }
    EXPECT_EQ(storage->GetStoredCount(), 8);
    EXPECT_FALSE(storage->IsMessageStored(TESTCAM_MSG_STORED_FIRST + 8));
    // A stored id still takes its newer copy.
    TestStoredMessage again;
    // The storage is still full, so this works only because a known id reuses its own slot.
    again.Init(TESTCAM_MSG_STORED_FIRST + 7, 70);
    EXPECT_TRUE(storage->StoreMessage(&again));
    EXPECT_EQ(((const TestStoredMessage*)storage->GetMessage(TESTCAM_MSG_STORED_FIRST + 7))->value[0], 70);
}

// The row says how many bytes are copied; the rest of the slot keeps its fill.
TEST_F(CameraMessagesTest, AStoredCopyNeverExceedsItsRow) {
    PXMessageStorage* storage = rig.camera.GetMessageStorage();
    TestStoredMessage big;
    // The object is a full TestStoredMessage, but its id belongs to a row that allows only the
    // size of a QESimpleMessage. The id decides the copied length, not the type of the object.
    big.Init(TESTCAM_MSG_STORED_SHORT, 99);
    ASSERT_TRUE(storage->StoreMessage(&big));
    const u8* slot = (const u8*)storage->GetMessage(TESTCAM_MSG_STORED_SHORT);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(memcmp(slot, &big, sizeof(QESimpleMessage)), 0);
    for (size_t i = sizeof(QESimpleMessage); i < sizeof(TestStoredMessage); i++) {
        EXPECT_EQ(slot[i], 0xFC) << i;
    }
}

TEST(CameraMessageStorage, WithoutRowsOrSlotsNothingIsStored) {
    const PXMessageStorageDescriptor empty[] = {{nullptr, 0, 0}};
    PXMessageStorage storage;
    storage.Init(empty, 8);
    TestStoredMessage m;
    m.Init(TESTCAM_MSG_STORED_FIRST, 1);
    EXPECT_FALSE(storage.StoreMessage(&m));
    storage.Deinit();

    // Now there are rows but no slots. CanMessageBeStored answers from the rows alone, so it says
    // yes while StoreMessage still fails.
    storage.Init(TestCamera::StorageTable(), 0);
    EXPECT_TRUE(storage.CanMessageBeStored(TESTCAM_MSG_STORED_FIRST));
    EXPECT_FALSE(storage.StoreMessage(&m));
    storage.Deinit();

    // A row larger than a slot takes is never stored (nor copied).
    struct Huge : QESimpleMessage {
        // With the base class in front, this array makes the struct larger than the maximum
        // whatever the size of the base.
        u8 bytes[PXMessageStorage::MAX_MESSAGE_SIZE];
    } huge;
    huge.id = 1300;
    huge.data = 0;
    // The oversized row comes first, so storing the second message shows that such a row is passed
    // over and does not end the table. The all-zero row marks the end.
    const PXMessageStorageDescriptor rows[] = {{"Huge", (s32)sizeof(Huge), 1300},
                                               {"TestStoredMessage", (s32)sizeof(TestStoredMessage), 1301},
                                               {nullptr, 0, 0}};
    storage.Init(rows, 4);
    EXPECT_FALSE(storage.StoreMessage(&huge));
    m.Init(1301, 5);
    EXPECT_TRUE(storage.StoreMessage(&m)) << "the rows that fit are stored";
    storage.Deinit();
}

// ---------------------------------------------------------------- messages to the camera

TEST_F(CameraMessagesTest, MiscMessagesSwitchTheCamera) {
    PXCamera& c = rig.camera;
    // Off is sent before on, so each check sees a real change whatever state the camera started
    // in.
    rig.Send(MSG_CAMERA_SNAP_TO_SAFETY_OFF);
    EXPECT_FALSE(c.TestUserStateFlag(PXCAMUSER_SNAP_TO_SAFETY));
    rig.Send(MSG_CAMERA_SNAP_TO_SAFETY_ON);
    EXPECT_TRUE(c.TestUserStateFlag(PXCAMUSER_SNAP_TO_SAFETY));
    rig.Send(MSG_CAMERA_VISIBLE_TARGET_OFF);
    EXPECT_FALSE(c.TestUserStateFlag(PXCAMUSER_VISIBLE_TARGET));

    rig.Send(MSG_CAMERA_JUMP_OFFSET_SUSPEND);
    EXPECT_TRUE(c.GetJumpTargetOffset()->flags & PXCameraJumpTargetOffset::FLAG_SUSPENDED);
    rig.Send(MSG_CAMERA_JUMP_OFFSET_RESUME);
    EXPECT_FALSE(c.GetJumpTargetOffset()->flags & PXCameraJumpTargetOffset::FLAG_SUSPENDED);

    PXInput alternate;
    alternate.Init(INPUT_PAD1);
    c.pAlternateInput = &alternate;
    rig.Send(MSG_CAMERA_USE_ALTERNATE_INPUT);
    EXPECT_EQ(c.GetInput(), &alternate);
    rig.Send(MSG_CAMERA_USE_ASSIGNED_INPUT);
    EXPECT_EQ(c.GetInput(), &rig.input);
    // The alternate input is a local, so the camera must drop the pointer before the test returns.
    // It was already switched back to the assigned input above.
    c.pAlternateInput = nullptr;

    rig.Send(MSG_CAMERA_DRAG_DISABLE);
    EXPECT_FALSE(c.GetDelta()->GetDrag().bEnabled);
    rig.Send(MSG_CAMERA_DRAG_ENABLE);
    EXPECT_TRUE(c.GetDelta()->GetDrag().bEnabled);

    CameraYawDeltaMessage yaw;
    yaw.Init(0.25f);
    c.Message(&yaw);
    // Deltas add up until they are used: 0.25 twice gives 0.5.
    c.Message(&yaw);
    EXPECT_FLOAT_EQ(c.yawDelta, 0.5f);
}

TEST(CameraLifecycle, MessagesBeforeInitAndAfterDeinitAreIgnored) {
    TestCamera camera;
    CameraYawDeltaMessage yaw;
    yaw.Init(1.0f);
    camera.Message(&yaw); // nothing exists yet: a handled message would crash
    EXPECT_EQ(camera.yawDelta, 0.0f);

    CameraRig rig;
    rig.Start();
    rig.camera.Deinit();
    rig.camera.Message(&yaw);
    rig.SendHero();
    EXPECT_EQ(rig.camera.yawDelta, 0.0f);
    EXPECT_EQ(rig.camera.GetHeroData(), nullptr);
    // The camera has already been shut down above, so only the descriptor is left to release here.
    rig.desc.Deinit();
}

// ---------------------------------------------------------------- jump target offset

// The hero's data of a frame, through Copy (which keeps the previous frame).
struct JumpRig {
    PXCameraHeroData hero;
    PXCameraJumpTargetOffset offset;

    JumpRig() {
        hero.ClearData();
        // With these numbers the offset is minus the rise divided by 225, times 150. A rise of
        // 112.5 gives -75.
        offset.Init(225.0f);
        offset.SetEnabled(true);
        offset.SetMaxYOffset(150.0f);
        // A global that outlives this rig. It makes each call of Frame stand for a sixtieth of a
        // second.
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
    // One frame with the hero at height y.
    float Frame(float y, bool inAir) {
        HeroDataMessage m;
        Matrix mat;
        mat.SetIdentity();
        *mat.Translation3() = {0.0f, y, 0.0f, 0.0f};
        m.Init(mat);
        m.bInAir = inAir ? 1 : 0;
        // Copy must come before Update: it moves the last frame's data to the previous slot, and
        // the offset needs both heights to tell rising from falling.
        hero.Copy(&m);
        offset.Update(&hero);
        return offset.GetTargetYOffset();
    }
};

TEST(CameraJumpTargetOffset, FollowsRisingJumpsOnly) {
    {
        SCOPED_TRACE("walking off a ledge starts no jump");
        JumpRig r;
        r.Frame(100.0f, false);
        for (float y = 90.0f; y > 0.0f; y -= 10.0f) {
            EXPECT_EQ(r.Frame(y, true), 0.0f);
        }
    }
    {
        SCOPED_TRACE("rising by the whole jump height, from height 0, gives the whole offset");
        JumpRig r;
        r.Frame(0.0f, false);
        r.Frame(0.0f, false);
        r.Frame(100.0f, true);
        EXPECT_FLOAT_EQ(r.Frame(225.0f, true), -150.0f);
        // Without the limit, a rise of 400 would give about -266.7.
        EXPECT_FLOAT_EQ(r.Frame(400.0f, true), -150.0f); // never below the maximum
    }
    {
        SCOPED_TRACE("landing higher keeps the offset, then it decays to 0");
        JumpRig r;
        r.Frame(0.0f, false);
        r.Frame(0.0f, false);
        r.Frame(90.0f, true);
        const float top = r.Frame(112.5f, true);
        EXPECT_FLOAT_EQ(top, -75.0f);
        // Falling, it only shrinks: to the 100 units still above take-off.
        const float falling = r.Frame(100.0f, true);
        EXPECT_FLOAT_EQ(falling, -100.0f / 225.0f * 150.0f);
        const float landed = r.Frame(100.0f, false);
        EXPECT_LT(landed, 0.0f);
        EXPECT_GT(landed, falling);
        int frames = 0;
        // The condition itself runs a frame, so the decay advances on each test. The cap of 200
        // turns an offset that never reaches 0 into a failure and not an endless loop.
        while (r.Frame(100.0f, false) != 0.0f && frames < 200) {
            frames++;
        }
        EXPECT_LT(frames, 200);
        EXPECT_FALSE(r.offset.flags & PXCameraJumpTargetOffset::FLAG_ACTIVE);
    }
    {
        SCOPED_TRACE("suspending ends the jump; resuming in the air waits for a rise");
        JumpRig r;
        r.Frame(0.0f, false);
        r.Frame(0.0f, false);
        r.Frame(50.0f, true);
        ASSERT_LT(r.Frame(100.0f, true), 0.0f);
        r.offset.SetSuspended(true);
        const float before = r.offset.GetTargetYOffset();
        // The hero still rises from 100 to 120, yet the offset moves back towards 0, because a
        // suspended jump decays.
        EXPECT_GT(r.Frame(120.0f, true), before);
        EXPECT_EQ(r.offset.takeOffHeight, 0.0f);
        while (r.offset.flags & PXCameraJumpTargetOffset::FLAG_ACTIVE) {
            r.Frame(120.0f, true);
        }
        r.offset.SetSuspended(false);
        EXPECT_EQ(r.Frame(110.0f, true), 0.0f); // falling: no new jump
        // The new take-off height is the one before the rise, 110, and not the ground or the
        // current 130.
        r.Frame(130.0f, true);                  // rising from 110
        EXPECT_FLOAT_EQ(r.offset.takeOffHeight, 110.0f);
    }
}

TEST(CameraJumpTargetOffset, DisabledIsZero) {
    JumpRig r;
    r.offset.SetEnabled(false);
    r.Frame(0.0f, false);
    r.Frame(0.0f, false);
    // The same frames with the offset enabled would give about -66.7 here and -133.3 on the next
    // line.
    EXPECT_EQ(r.Frame(100.0f, true), 0.0f);
    EXPECT_EQ(r.Frame(200.0f, true), 0.0f);
}

} // namespace
