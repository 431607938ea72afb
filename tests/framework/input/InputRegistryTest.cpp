// Input delivery: listeners in priority order, controllers newest first,
// handling stops one controller's message, removal during delivery.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/input/InputRegistry.h"

namespace {

// Tests one registry update as a nested walk: the outer loop takes controllers, the inner one
// offers each controller's message to the listeners. Listening props and a plain callback append
// to a shared log through a global pointer, which the fixture sets before each test and clears
// afterwards. The tests then compare the log's exact order, so a skipped, repeated or misplaced
// delivery shows up as a different list.
struct Log {
    std::vector<std::string> calls;
};
Log* gLog = nullptr;

class ListeningProp final : public QEProp {
public:
    std::string name;
    bool bHandle = false;
    InputRegistry* removeFrom = nullptr; // removes this listener when it receives
    InputListener* toRemove = nullptr;
    InputController* controllerToRemove = nullptr;
    InputListener listener;

    void Message(QEMessage* message) override {
        // A failed ASSERT returns from Message, so the cast below never runs on another message
        // type.
        ASSERT_EQ(message->id, INPUT_MESSAGE_ID);
        auto* m = static_cast<InputMessage*>(message);
        EXPECT_EQ(m->word, 0);
        // The cast holds because Control gives each controller a ListeningProp; entries read
        // "listener:controller".
        gLog->calls.push_back(name + ":" + static_cast<ListeningProp*>(m->controller->prop)->name);
        if (removeFrom && toRemove) {
            EXPECT_TRUE(removeFrom->RemoveListener(toRemove));
            // Cleared because Message runs again for the next controller, and a second removal
            // would return false and fail the check.
            toRemove = nullptr;
        }
        if (removeFrom && controllerToRemove) {
            EXPECT_TRUE(removeFrom->RemoveController(controllerToRemove));
            controllerToRemove = nullptr;
        }
        if (bHandle) {
            m->bHandled = 1;
        }
    }
};

class InputRegistryTest : public testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    // A listener prop of the given priority, added now.
    ListeningProp* Listen(const char* name, short priority) {
        props.emplace_back(new ListeningProp);
        ListeningProp* p = props.back().get();
        p->name = name;
        p->listener.Init(p, priority, &registry);
        return p;
    }
    InputController* Control(const char* name) {
        props.emplace_back(new ListeningProp);
        ListeningProp* p = props.back().get();
        p->name = name;
        controllers.emplace_back(new InputController);
        controllers.back()->Init(p, &input, &registry);
        return controllers.back().get();
    }
    std::vector<std::string> Deliver() {
        log.calls.clear();
        registry.Update();
        return log.calls;
    }
    Log log;
    PXInput input;
    InputRegistry registry;
    // Held by pointer so that a prop, and the listener inside it, keeps its address while the
    // vector grows.
    std::vector<std::unique_ptr<ListeningProp>> props;
    std::vector<std::unique_ptr<InputController>> controllers;
};

void Callback(InputMessage* m) { gLog->calls.push_back("cb"); }

} // namespace

TEST_F(InputRegistryTest, ListenersByPriorityControllersNewestFirst) {
    EXPECT_TRUE(Deliver().empty()) << "no lists";
    Listen("first5", 5);
    EXPECT_TRUE(Deliver().empty()) << "no controller";
    Listen("one", 1);
    Listen("second5", 5);
    InputListener cb;
    cb.InitCallback(Callback, 3, &registry);
    Control("c1");
    InputController* c2 = Control("c2");
    // Equal priorities run newest first, so second5 precedes first5.
    EXPECT_EQ(Deliver(), (std::vector<std::string>{"one:c2", "cb", "second5:c2", "first5:c2", "one:c1", "cb",
                                                   "second5:c1", "first5:c1"}));
    c2->bActive = 0;
    EXPECT_EQ(Deliver(), (std::vector<std::string>{"one:c1", "cb", "second5:c1", "first5:c1"}));
    // Switching a controller off only skips it: c2 is still ahead of c1 once active again.
    c2->bActive = 1;

    // A handler stops that controller's message only.
    props[2]->bHandle = true; // second5
    EXPECT_EQ(Deliver(), (std::vector<std::string>{"one:c2", "cb", "second5:c2", "one:c1", "cb", "second5:c1"}));

    // Removal: unlinks, clears the links, refuses what is not listed.
    EXPECT_TRUE(registry.RemoveListener(&cb));
    EXPECT_EQ(cb.prev, nullptr);
    EXPECT_EQ(cb.next, nullptr);
    EXPECT_FALSE(registry.RemoveListener(&cb));
    EXPECT_TRUE(registry.RemoveListener(&props[1]->listener)); // the head, "one"
    EXPECT_EQ(registry.listeners, &props[2]->listener);
    EXPECT_EQ(registry.listeners->prev, nullptr);
    EXPECT_TRUE(registry.RemoveController(c2));
    EXPECT_FALSE(registry.RemoveController(c2));
    EXPECT_FALSE(registry.RemoveListener(nullptr));
    // first5 is still listed, but second5 still handles the message before it.
    EXPECT_EQ(Deliver(), (std::vector<std::string>{"second5:c1"}));
}

TEST_F(InputRegistryTest, RemovalDuringDeliveryDoesNotBreakTheWalk) {
    ListeningProp* a = Listen("a", 1);
    ListeningProp* b = Listen("b", 2);
    Listen("c", 3);
    Control("c1");
    InputController* c2 = Control("c2");
    // a removes itself, then b removes the listener after it.
    a->removeFrom = &registry;
    a->toRemove = &a->listener;
    // a gets c2's message before unlinking itself, so only c1's round lacks it.
    EXPECT_EQ(Deliver(), (std::vector<std::string>{"a:c2", "b:c2", "c:c2", "b:c1", "c:c1"}));
    b->removeFrom = &registry;
    b->toRemove = &props[2]->listener;
    // c is unlinked while b handles c2's message, so it misses even that round.
    EXPECT_EQ(Deliver(), (std::vector<std::string>{"b:c2", "b:c1"}));
    // A listener that removes the controller served next.
    b->toRemove = nullptr;
    Control("c3");
    b->controllerToRemove = c2;
    // c2 is unlinked during c3's message, and the walk goes on to c1.
    EXPECT_EQ(Deliver(), (std::vector<std::string>{"b:c3", "b:c1"}));
}
