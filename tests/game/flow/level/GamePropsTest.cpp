// The game's side of framework props: the message map's ids (the flag
// messages where the framework expects them), the registration of the
// property classes, and the game's handler resolving its message by name.
#include <gtest/gtest.h>

#include "engine/core/files/IniFixture.h"
#include "engine/core/files/QEIni.h"
#include "framework/PropFlags.h"
#include "game/flow/level/GameProps.h"
#include "game/flow/messages/MessageMap.h"

namespace {

TEST(GameProps, MessageMapPutsTheFlagMessagesWhereTheFrameworkReadsThem) {
    const struct {
        const char* name;
        int id;
    } cases[] = {
        {"UpdateOff", PROPFLAG_MSG_UPDATE_OFF},     {"updateon", PROPFLAG_MSG_UPDATE_ON},
        {"DrawOff", PROPFLAG_MSG_DRAW_OFF},         {"DRAWON", PROPFLAG_MSG_DRAW_ON},
        {"CollideOff", PROPFLAG_MSG_COLLIDE_OFF},   {"CollideOn", PROPFLAG_MSG_COLLIDE_ON},
        {"FunctionOff", PROPFLAG_MSG_FUNCTION_OFF}, {"FunctionOn", PROPFLAG_MSG_FUNCTION_ON},
        {"Enable", PROPFLAG_MSG_ENABLE},            {"Disable", PROPFLAG_MSG_DISABLE},
        {"Spawn", MESSAGEMAP_FIRST_ID},             {"NoSuchMessage", 0},
        {"", 0},                                    {nullptr, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(globalMessageMap.GetIdFromString(c.name), c.id) << (c.name ? c.name : "(null)");
    }
    EXPECT_STREQ(globalMessageMap.GetString(PROPFLAG_MSG_ENABLE), "Enable");
    EXPECT_EQ(globalMessageMap.GetString(MESSAGEMAP_FIRST_ID - 1), nullptr);
    EXPECT_EQ(globalMessageMap.GetString(0), nullptr);
}

TEST(GameProps, RegistrationAddsTheGameHandlerAfterTheFrameworkClasses) {
    Vo2Properties_RegisterAll();
    Vo2Properties_RegisterAll(); // a second call adds nothing
    PXPropertyClassRegistry& r = PXPropExDescriptor::propertyClassRegistry;
    EXPECT_EQ(r.Find("PXAnim"), &PXAnimProperty::classInfo);
    EXPECT_EQ(r.Find("messagehandler"), &MessageHandlerProperty::classInfo);
    // The game's classes (MessageHandler first) come after every framework one.
    bool bGame = false;
    for (PXPropertyClassInfo* c = r.first; c; c = c->next) {
        bGame = bGame || c == &MessageHandlerProperty::classInfo;
        EXPECT_FALSE(bGame && c == &PXAmbientSoundProperty::classInfo) << "a framework class after the game's";
    }
    EXPECT_TRUE(bGame);
    EXPECT_EQ(r.Find("PXMessageHandler"), nullptr);

    // A handler takes its message's id from the map; an unknown name gets 0,
    // which no message carries.
    PXPropertySet set;
    set.Clear();
    CompiledIni ini("*MessageHandler = open {\n  message = Enable\n}\n*MessageHandler = odd {\n"
                    "  message = NoSuchMessage\n}\n");
    for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
        EXPECT_TRUE(set.LoadLine(l, &r));
    }
    set.LoadDone();
    MessageHandlerProperty* open = property_cast<MessageHandlerProperty*>(set.Find("open"));
    MessageHandlerProperty* odd = property_cast<MessageHandlerProperty*>(set.Find("odd"));
    ASSERT_TRUE(open && odd);
    EXPECT_EQ(open->message, PROPFLAG_MSG_ENABLE);
    EXPECT_EQ(odd->message, 0);
    while (PXProperty* p = set.first) {
        set.Remove(p);
        p->Deinit();
        delete p;
    }
}

} // namespace
