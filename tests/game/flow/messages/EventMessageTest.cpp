// Event messages in their three forms, sent by id through the prop
// resolver, and the chunk message pool they are allocated from.
#include "game/flow/messages/EventMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/LevelInfo.h"

namespace {

// What a receiver that asks who sent a message reads: the sender right
// after the id, where a pointer takes the plain message's second word.
struct SenderMessage : QEMessage {
    QEProp* pSender;
};

// Records what each delivery looked like while it was under way. The three lists grow together, so
// index n in each belongs to the same delivery.
class Target : public QEProp {
public:
    void Message(QEMessage* msg) override {
        ids.push_back(msg->id);
        // The cast reads past a plain message's id, which holds only because the tests reach this
        // class through event messages, whose records are EVENT_MESSAGE_BYTES long.
        senders.push_back(((SenderMessage*)msg)->pSender);
        // Past the sender the whole message reads zeros.
        const u8* bytes = (const u8*)msg;
        bool bZero = true;
        for (size_t i = sizeof(SenderMessage); i < EVENT_MESSAGE_BYTES; i++) {
            bZero = bZero && bytes[i] == 0;
        }
        zeroFilled.push_back(bZero);
    }
    std::vector<int> ids;
    std::vector<QEProp*> senders;
    std::vector<bool> zeroFilled;
};

// A working chunk whose record owns a pool, and props 1 to 4 in the
// resolver ("FunctionOn" is 268, "FunctionOff" 267, "Spawn" 255).
class EventMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        QESceneManager::PropResolver_Init();
        for (int i = 0; i < 4; i++) {
            // Ids start at 1 while the array starts at 0: the prop with id 2 is targets[1], and
            // its messages are read with Received(1).
            targets[i].id = i + 1;
            targets[i].chunkIndex = -1;
            QESceneManager::PropResolver_Add(&targets[i], "target");
        }
        record.Init();
        record.msgMemSize = 256;
        record.Initialise();
        slot.pChunk = &record;
        chunk.pUserData = &slot;
        // Pool space is found through the working chunk: its user data is the slot, the slot
        // points at the record, and the record owns the pool. Any gap in that path leaves events
        // nowhere to be allocated.
        gQE.SetWorkingChunk(&chunk);
    }
    void TearDown() override {
        // Cleared before the record gives up its pool, so that no allocation can reach it through
        // the working chunk.
        gQE.SetWorkingChunk(nullptr);
        record.Deinitialise();
        QESceneManager::PropResolver_Deinit();
    }
    // Parses the first line of the text in either the multi-block or the plain form. The line must
    // be accepted even if its contents are refused; a refused load shows as word0 being 0, not as
    // a false return. The text stays in the fixture's ini, so a test can read the same line again.
    EventMessage Load(const std::string& text, bool bMulti) {
        ini.Load(text);
        EventMessage m;
        m.Clear();
        QEIniLine* line = ini->GetFirstLine();
        EXPECT_TRUE(bMulti ? m.LoadLineMulti(line, "Message") : m.LoadLine(line, "onStart")) << text;
        return m;
    }
    std::vector<int> Received(int i) const { return targets[i].ids; }

    Target targets[4];
    ChunkInfo record;
    ChunkSlotInfo slot = {};
    QEDistanceLevelChunk chunk;
    CompiledIni ini;
};

// Writes one event as a nested block, with the message given as text and the target as a number.
std::string Event(const char* field, const char* message, int target) {
    return std::string(field) + " {\n message = " + message + "\n targetID = " + std::to_string(target) + "\n}\n";
}

TEST_F(EventMessageTest, SingleEventStaysInTheRecord) {
    u8* before = record.msgPool.pNext;
    EventMessage m = Load("onStart {\n" + Event("event", "FunctionOn", 2) + "}\n", false);
    // A lone event needs no pool: the first word holds the message id and the second the target's
    // id.
    EXPECT_EQ(m.word0, 268);
    EXPECT_EQ(m.word1, 2);
    EXPECT_EQ(record.msgPool.pNext, before) << "no pool space";
    EXPECT_TRUE(m.IsValid());
    EXPECT_EQ(m.GetMultiCount(), 1);
    Target sender;
    m.Send(&sender);
    EXPECT_EQ(Received(1), std::vector<int>{268});
    EXPECT_EQ(targets[1].senders[0], &sender) << "the sender right after the id";
    EXPECT_TRUE(targets[1].zeroFilled[0]);
    EventMessageMsg whole;
    SenderMessage plain;
    // Target reads the sender through SenderMessage, so both structures must keep it at the same
    // offset, whatever padding the pointer's alignment brings.
    EXPECT_EQ((u8*)&whole.pSender - (u8*)&whole, (u8*)&plain.pSender - (u8*)&plain);

    EventMessage other;
    // A field name that differs from the line's makes LoadLine return false.
    EXPECT_FALSE(other.LoadLine(ini->GetFirstLine(), "onSuccess")) << "another field";
}

TEST_F(EventMessageTest, AMessageIsGivenByNameOnly) {
    const struct {
        // 340 is the very id that "FIRE" gives, yet written as digits it is still not accepted.
        const char* message;
        int id;
    } cases[] = {{"FIRE", 340}, {"169", 0}, {"340", 0}, {"NoSuchMessage", 0}};
    for (const auto& c : cases) {
        EventMessage m = Load("onStart {\n" + Event("event", c.message, 2) + "}\n", false);
        EXPECT_EQ(m.word0, c.id) << '"' << c.message << '"';
        // A first word of 0 means there is no event, so Send does nothing for the last three
        // cases.
        m.Send(nullptr);
    }
    EXPECT_EQ(Received(1), std::vector<int>{340}) << "a number or an unknown name sends nothing";
}

TEST_F(EventMessageTest, ListSendsEveryEventAndSkipsUnknownTargets) {
    EventMessage m = Load("onStart {\n" + Event("e", "FunctionOn", 1) + Event("e", "Spawn", 99) +
                              Event("e", "FunctionOff", 3) + Event("e", "FunctionOn", 0) + "}\n",
                          false);
    EXPECT_TRUE(m.IsList());
    // The low 16 bits hold the number of events. All four are counted, since targets are looked up
    // when sending, not when loading.
    EXPECT_EQ(m.word0 & 0xFFFF, 4);
    EXPECT_EQ(m.GetMultiCount(), 0);
    // Four events of 8 bytes each.
    EXPECT_EQ(record.msgPool.pNext - record.msgPool.pBase, 32);
    m.Send(nullptr, 7); // the block number means nothing to a list
    EXPECT_EQ(Received(0), std::vector<int>{268});
    EXPECT_EQ(Received(2), std::vector<int>{267});
    EXPECT_TRUE(Received(1).empty() && Received(3).empty()) << "id 99 resolves to nothing, 0 is no target";
}

TEST_F(EventMessageTest, MultiBlockFormGroupsByBlockDigit) {
    // Blocks 0, 2 and 5, one "none" event that is not counted.
    EventMessage m = Load("Message {\n" + Event("Message0", "FunctionOn", 1) + Event("Message2", "Spawn", 2) +
                              Event("Message2", "FunctionOff", 3) + "Message2 {\n message = none\n}\n" +
                              Event("Message5", "FunctionOn", 4) + "}\n",
                          true);
    // The count is the highest block digit plus one, so the empty blocks 1, 3 and 4 are included.
    ASSERT_EQ(m.GetMultiCount(), 6);
    // The last two entries ask for blocks 6 and 7, past the count, and must also give 0.
    const int counts[] = {1, 0, 2, 0, 0, 1, 0, 0};
    for (int b = 0; b < 8; b++) {
        EventBlock* events = nullptr;
        EXPECT_EQ(m.GetEvents(&events, b), counts[b]) << "block " << b;
    }
    // Table of 6 entries (12 bytes) then 4 events.
    EXPECT_EQ(record.msgPool.pNext - record.msgPool.pBase, 12 + 4 * 8);
    // Both events of block 2 go out, one to id 2 and one to id 3, and nothing from blocks 0 or 5.
    m.Send(nullptr, 2);
    EXPECT_EQ(Received(1), std::vector<int>{255});
    EXPECT_EQ(Received(2), std::vector<int>{267});
    EXPECT_TRUE(Received(0).empty());
    m.Send(nullptr, 7);
    m.Send(nullptr, -1);
    EXPECT_TRUE(Received(0).empty() && Received(3).empty()) << "blocks past the count send nothing";
}

TEST_F(EventMessageTest, MultiBlockEventsListedOutOfOrderStayInTheirBlocks) {
    // Block 1 comes first in the text, so events cannot simply be stored in reading order. The
    // unknown message in block 0 sends nothing but must not shift the other events into the wrong
    // block.
    EventMessage m = Load("Message {\n" + Event("Message1", "Spawn", 2) + Event("Message0", "NoSuchMessage", 1) +
                              Event("Message0", "FunctionOn", 3) + "}\n",
                          true);
    ASSERT_EQ(m.GetMultiCount(), 2);
    m.Send(nullptr, 0);
    EXPECT_EQ(Received(2), std::vector<int>{268});
    EXPECT_TRUE(Received(1).empty()) << "block 1's event is not sent with block 0";
    m.Send(nullptr, 1);
    EXPECT_EQ(Received(1), std::vector<int>{255});
}

TEST_F(EventMessageTest, BlockZeroOnlyGivesSingleOrListForms) {
    // With block 0 alone no table is needed: one event takes the single form, several take the
    // list form.
    EventMessage one = Load("Message {\n" + Event("Message0", "FunctionOn", 1) + "}\n", true);
    EXPECT_FALSE(one.IsList());
    EXPECT_EQ(one.word0, 268);
    // "none" is recognised in capitals too and is dropped, which leaves a list of two.
    EventMessage two = Load("Message {\n" + Event("Message0", "FunctionOn", 1) +
                                "Message0 {\n message = NONE\n}\n" + Event("Message0", "Spawn", 2) + "}\n",
                            true);
    EXPECT_TRUE(two.IsList());
    EXPECT_EQ(two.word0 & 0xFFFF, 2);
    two.Send(nullptr);
    EXPECT_EQ(Received(0), std::vector<int>{268});
    EXPECT_EQ(Received(1), std::vector<int>{255});
}

TEST_F(EventMessageTest, RefusedAndSpentLoadsLeaveTheRecordEmpty) {
    // 32 events of block 0 push block 1's start past byte 255 of the table.
    std::string text = "Message {\n";
    // Two table entries take 4 bytes and 32 events take 256, so block 1 would start at byte 260.
    for (int i = 0; i < 32; i++) {
        text += Event("Message0", "FunctionOn", 1);
    }
    text += Event("Message1", "Spawn", 2) + "}\n";
    record.msgPool.Deinit();
    // The larger pool makes sure that the refusal comes from the table's limit and not from lack
    // of space: 4 + 33 x 8 = 268 bytes would not fit in the fixture's 256 either.
    record.msgPool.size = 4096;
    record.msgPool.Load();
    EventMessage far = Load(text, true);
    EXPECT_EQ(far.word0, 0);
    EXPECT_FALSE(far.IsValid());
    EXPECT_EQ(record.msgPool.pNext, record.msgPool.pBase) << "nothing taken for a refused line";

    // 31 events still fit: block 1 starts at byte 4 + 248.
    text = "Message {\n";
    for (int i = 0; i < 31; i++) {
        text += Event("Message0", "FunctionOn", 1);
    }
    text += Event("Message1", "Spawn", 2) + "}\n";
    EventMessage near = Load(text, true);
    EXPECT_EQ(near.GetMultiCount(), 2);
    EventBlock* events = nullptr;
    // This event sits at byte 252, so finding it shows that the largest offsets are read back
    // correctly.
    ASSERT_EQ(near.GetEvents(&events, 1), 1);
    EXPECT_EQ(events[0].message, 255);

    // A pool too small for the list.
    record.msgPool.Deinit();
    // Room for one event of 8 bytes, while the list below needs 16.
    record.msgPool.size = 8;
    record.msgPool.Load();
    EventMessage spent = Load("onStart {\n" + Event("e", "FunctionOn", 1) + Event("e", "Spawn", 2) + "}\n", false);
    // A failed allocation leaves the message empty, so the Send that follows has nothing to read
    // from the pool.
    EXPECT_EQ(spent.word0, 0);
    spent.Send(nullptr);
    EXPECT_TRUE(Received(0).empty());

    // No working chunk: no pool.
    gQE.SetWorkingChunk(nullptr);
    EXPECT_EQ(EventMessage::MsgAlloc(4), nullptr);
}

TEST(MemPool, AlignmentExhaustionAndSizes) {
    MemPool pool;
    pool.Init();
    EXPECT_EQ(pool.size, -1);
    // The memory is reserved by Load, from the size set beforehand.
    pool.Load();
    ASSERT_NE(pool.pBase, nullptr);
    EXPECT_EQ(pool.pEnd - pool.pBase, 4096) << "-1 is the default";
    u8* a = (u8*)pool.Alloc(5, MEMPOOL_ALIGN_4);
    EXPECT_EQ(a, pool.pBase);
    // The 5 bytes are rounded up to the next multiple of 4.
    EXPECT_EQ(pool.pNext - pool.pBase, 8);
    u8* b = (u8*)pool.Alloc(20, MEMPOOL_ALIGN_16);
    EXPECT_EQ((uintptr_t)b % 16, 0u);
    // Worked out from the real address, since the base itself may not be a multiple of 16. If it
    // is, the block starts at byte 16, and its 20 bytes are rounded up to 32.
    EXPECT_EQ(b, (u8*)(((uintptr_t)pool.pBase + 8 + 15) & ~(uintptr_t)15));
    EXPECT_EQ(pool.pNext, b + 32);
    EXPECT_EQ(pool.Alloc(5000), nullptr);
    // Four bytes would easily fit in what is left of the 4096; the earlier failure alone makes
    // this request fail.
    EXPECT_EQ(pool.Alloc(4), nullptr) << "a spent pool stays spent";
    pool.Deinit();
    EXPECT_EQ(pool.pBase, nullptr);

    pool.Init();
    pool.size = 0;
    pool.Load();
    EXPECT_EQ(pool.pBase, nullptr);
    EXPECT_EQ(pool.Alloc(4), nullptr) << "size 0 reserves none";
    pool.size = 10;
    // There is no Init before this Load, so the failed request just above must not carry over into
    // the newly reserved memory.
    pool.Load();
    EXPECT_EQ(pool.pEnd - pool.pBase, 12) << "rounded up to 4";
    EXPECT_NE(pool.Alloc(12), nullptr) << "an exact fit";
    // A negative size has to fail rather than move the next free position backwards.
    EXPECT_EQ(pool.Alloc(-4), nullptr);
    pool.Deinit();

    CompiledIni ini("msgMemSize = 512\n");
    pool.Init();
    EXPECT_TRUE(pool.LoadLine(ini->GetFirstLine(), "msgMemSize"));
    EXPECT_EQ(pool.size, 512);
}

// A receiver asking who sent a message: the event being delivered names its
// sender, through nested deliveries too; a bare message, or an event record
// kept past its delivery, names none.
class AskingTarget : public QEProp {
public:
    // Asks for the sender on arrival and, if there is a prop to forward to, again after the nested
    // delivery. Clearing pForward makes it forward only once, so a later message adds just one
    // answer.
    void Message(QEMessage* msg) override {
        senders.push_back(EventMessage::GetSender(msg));
        if (pForward) {
            EventMessage::SendTo(pForward, 268, this);
            senders.push_back(EventMessage::GetSender(msg));
            pForward = nullptr;
        }
        pLast = msg;
    }
    QEProp* pForward = nullptr;
    QEMessage* pLast = nullptr;
    std::vector<QEProp*> senders;
};

TEST(EventMessageSender, OnlyTheEventBeingDeliveredNamesItsSender) {
    AskingTarget outer;
    AskingTarget inner;
    // The inner prop plays two parts: it is named as sender of the outer event and also receives
    // the nested one.
    QEProp* sender = &inner; // any prop will do
    outer.pForward = &inner;
    EventMessage::SendTo(&outer, 230, sender);
    ASSERT_EQ(outer.senders.size(), 2u);
    EXPECT_EQ(outer.senders[0], sender);
    EXPECT_EQ(outer.senders[1], sender) << "the outer delivery again once the nested one returns";
    ASSERT_EQ(inner.senders.size(), 1u);
    // The nested event was sent by the outer prop, so that is the name it carries, not the first
    // sender's.
    EXPECT_EQ(inner.senders[0], &outer);
    QESimpleMessage bare;
    bare.id = 230;
    // The value lies in the second word, about where an event keeps its sender, and must not be
    // taken for a pointer.
    bare.data = 1234;
    // Called directly instead of through SendTo, so no event is being delivered at this moment.
    outer.Message(&bare);
    EXPECT_EQ(outer.senders.back(), nullptr) << "no sender in a bare message";
    EXPECT_EQ(EventMessage::GetSender(nullptr), nullptr);
}

} // namespace
