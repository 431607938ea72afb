// What the memory-card screens' tests share: card slot A backed by a
// folder of the test's own (the card stand-in's faults at hand), the card
// texts on the disc, the card module started, and the card screens in the
// pause menu's system, driven a frame at a time as play drives them (the
// card service, the autosave, then the paused menu).
#pragma once

#include <string>
#include <vector>

#include "MenusFixture.h"
#include "framework/PXMemoryCard.h"
#include "platform/card.h"
#include "support/TestFolder.h"

class MCActionScreen;
class MCSelectFileScreen;

class CardScreenTest : public MenusTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts a card in slot A (its folder kept across calls).
    void Insert(const CARDTestCard& card = CARDTestCard{});
    // A save written straight through the service, as an earlier run left it.
    void ServiceSave(int file, const std::vector<u8>& data);
    // Checks card A through the operation machine, as a screen does.
    void CheckCardA();

    // One frame of play with the menu open: the card service, the autosave,
    // the pause menu; buttons pressed this frame.
    void Step(u16 buttons = 0);
    // Presses and releases.
    void Press(u16 buttons);
    // Steps until the top screen has that id (at most frames), true when
    // it has.
    bool RunUntilScreen(const char* id, int frames = 600);
    // Steps until the predicate holds (at most frames).
    bool RunUntil(bool (*done)(), int frames = 600);
    // Opens the pause menu over play on the screen.
    void Open(const char* screen);
    std::string TopId() const;
    UIScreen* Top() const;
    template <class T>
    T* Screen(const char* id) const {
        return ui_cast<T*>(FindScreen(id));
    }
    UIObject* FindScreen(const char* id) const;
    // The card folder's file, or "" when missing.
    std::string ReadCardFile(const char* name) const;

    TestFolder cards;
    std::string dirA;
};
