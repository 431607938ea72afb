// The extras pages: concept art offered and paged by the picture frames
// collected, and the music player's list read once per visit of the
// page's resources.
#include <gtest/gtest.h>

#include "game/menus/OptionsFixture.h"
#include "engine/core/files/Translation.h"
#include "engine/render/material/Material.h"
#include "game/hud/UITools.h"
#include "game/menus/frontend/ExtrasScreens.h"

namespace {

// "ConceptArt" names both a button and a page; the button is looked up through the group that
// holds it. The picture's texture from the file gives way to the page's own materials once
// pictures are unlocked.
const char kExtrasUi[] = R"(extras {
    ExtrasScreen {
        id = Extras
        UIButtonGroup {
            id = Buttons
            UIButton {
                id = ConceptArt
            }
            UIButton {
                id = Music
            }
        }
    }
    ConceptArtScreen {
        id = ConceptArt
        UIImage {
            id = Image
            texture = "from_the_file"
        }
        UIText {
            id = Index
        }
    }
    MusicPlayerScreen {
        id = MusicPlayer
        DSText {
            id = MusicTrack
        }
    }
    UIScreen {
        id = Elsewhere
    }
}
)";

class ExtrasTest : public OptionsTest {
protected:
    void SetUp() override {
        OptionsTest::SetUp();
        // The option fixture saves the settings and the camera but not the collectables, so these
        // tests keep their own copy.
        frames = *GetGameData()->GetCollectableData(ConceptArtScreen::PICTURE_FRAMES);
    }
    void TearDown() override {
        *GetGameData()->GetCollectableData(ConceptArtScreen::PICTURE_FRAMES) = frames;
        OptionsTest::TearDown();
    }
    void SetFrames(int collected, int total) {
        CollectableData* d = GetGameData()->GetCollectableData(ConceptArtScreen::PICTURE_FRAMES);
        d->collected = collected;
        d->total = total;
    }
    // On an empty stack "Elsewhere" goes in first, so that a page that closes has a screen to
    // return to. The frame afterwards lets the pushed page be entered.
    void Push(const char* id) {
        if (!Top()) {
            Open("Elsewhere");
        }
        pSystem->PushScreen(id);
        Frame(Step);
    }
    // Has to match the name the page asks for, which ends in the language code.
    static std::string MusicFile() {
        return std::string("music") + Translation_GetLanguageCode(TRANSLATION_ENGLISH) + ".ini";
    }

    CollectableData frames;
};

TEST_F(ExtrasTest, ConceptArtIsOfferedFromOneFrameAndPagesTheUnlockedPicturesBothWays) {
    SetFrames(0, 5);
    ASSERT_TRUE(Build(kExtrasUi));
    ExtrasScreen* extras = Screen<ExtrasScreen>("Extras");
    Open("Extras");
    EXPECT_FALSE(extras->buttons->FindChild("ConceptArt")->bEnabled);

    // Reached anyway (a screen-file link), the page closes itself.
    Push("ConceptArt");
    // Push has already run one frame; this one gives the page's closing time to take effect.
    Frame(Step);
    EXPECT_EQ(Top(), Screen<UIScreen>("Extras"));

    ConceptArtScreen* art = Screen<ConceptArtScreen>("ConceptArt");
    SetFrames(1, 5);
    Push("ConceptArt");
    EXPECT_STREQ(art->indexText->GetString(), "1/5");
    Press(PAD_BUTTON_RIGHT);
    EXPECT_EQ(art->current, 0) << "one picture: nothing to page";

    // The count is changed first and the page then left and entered again, so that it starts from
    // three unlocked pictures.
    SetFrames(3, 5);
    pSystem->PopScreen();
    Frame(Step);
    Push("ConceptArt");
    ASSERT_NE(art->currentMaterial, nullptr);
    EXPECT_STREQ(art->currentMaterial->name, "G_001");
    // Index 0 wraps to 2. Names and the shown number count from one, so this is "G_003" and "3/5",
    // the 5 being the total and not the unlocked count. Its neighbours wrap as well: index 1
    // before it, index 0 after it.
    Press(PAD_BUTTON_LEFT);
    EXPECT_EQ(art->current, 2) << "left from the first shows the last";
    EXPECT_STREQ(art->indexText->GetString(), "3/5");
    EXPECT_STREQ(art->currentMaterial->name, "G_003");
    EXPECT_STREQ(art->prevMaterial->name, "G_002");
    EXPECT_STREQ(art->nextMaterial->name, "G_001");
    Press(PAD_BUTTON_RIGHT);
    Press(PAD_BUTTON_RIGHT);
    EXPECT_EQ(art->current, 1) << "right from the last shows the first, then the second";
    EXPECT_STREQ(art->currentMaterial->name, "G_002");
    EXPECT_EQ(art->image->pMaterial, art->currentMaterial);
    // One left and two rights. The press made with a single picture unlocked gave no sound.
    EXPECT_EQ(Count(ConceptArtScreen::SOUND_PAGE), 3);
    pSystem->PopScreen();
    Frame(Step);
    // Leaving drops the materials, and the image's pointer goes with them, so it cannot refer to
    // one that has been released.
    EXPECT_EQ(art->currentMaterial, nullptr);
    EXPECT_EQ(art->image->pMaterial, nullptr);
}

TEST_F(ExtrasTest, TheMusicListIsReadOncePerVisitOfTheResourcesAndAnEmptyListIsNeverIndexed) {
    UIDisc_Serve(MusicFile(), R"(music {
    "First tune" = track_one
    "Second tune" = track_two
}
)");
    ASSERT_TRUE(Build(kExtrasUi));
    MusicPlayerScreen* page = Screen<MusicPlayerScreen>("MusicPlayer");
    Push("MusicPlayer");
    // The list and its count are static members, shared by the class, which is why they can
    // outlast a visit to the page.
    ASSERT_EQ(MusicPlayerScreen::musicCount, 2);
    EXPECT_STREQ(MusicPlayerScreen::pMusic[1].name, "Second tune");
    EXPECT_STREQ(MusicPlayerScreen::pMusic[1].track, "track_two");
    // With two tracks, left from 0 wraps to 1, and right from 1 wraps back to 0.
    Press(PAD_BUTTON_LEFT);
    EXPECT_EQ(page->current, 1) << "wraps to the last";
    Press(PAD_BUTTON_RIGHT);
    EXPECT_EQ(page->current, 0);

    // Another list on the disc is not read until the resources are freed.
    UIDisc_Serve(MusicFile(), "music {\n}\n");
    pSystem->PopScreen();
    Frame(Step);
    Push("MusicPlayer");
    EXPECT_EQ(MusicPlayerScreen::musicCount, 2);
    EXPECT_EQ(page->current, 0) << "each visit starts at the first";

    // Popping the page leaves the list in memory; freeing the resources is what makes the next
    // visit read the file, which is empty by now.
    page->FreeResources();
    pSystem->PopScreen();
    Frame(Step);
    Push("MusicPlayer");
    EXPECT_EQ(MusicPlayerScreen::musicCount, 0);
    // Drops the sounds of the earlier presses, so that whatever is recorded from here on comes
    // from the empty list.
    Sounds().clear();
    Press(PAD_BUTTON_A);
    Press(PAD_BUTTON_RIGHT);
    EXPECT_TRUE(Sounds().empty()) << "nothing to play or choose";
    EXPECT_EQ(page->current, 0);
    RenderContext ctx;
    // With no tracks there is no entry 0 to take a name from, so drawing has to leave the text
    // unset.
    page->Draw(ctx);
    EXPECT_EQ(page->trackText->GetString(), nullptr);
}

} // namespace
