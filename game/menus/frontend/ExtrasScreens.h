// The extras of the front end: the menu page, the concept pictures unlocked
// by the picture frames collected, the movie page (which only looks after
// the menu music around the movies) and the music player, which plays the
// tracks listed in "music<language code>.ini". Main thread only.
#pragma once

#include "framework/ui/UIElements.h"

class DSText;
class Material;
class QEIni;

// "ConceptArt" is offered once a picture frame has been collected.
class ExtrasScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    void Init() override;
    void Resolve() override;
    void OnEnter() override;

    UIButtonGroup* buttons;
};

// Pictures "G_001" up to the number of picture frames collected, paged
// with the directions (wrapping both ways); "Index" reads "n/<total>". The
// pictures before, at and after the one shown are held.
class ConceptArtScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum { PICTURE_FRAMES = 2, MATERIAL_PRELIT = 3, SOUND_PAGE = 122 };

    void Init() override;
    // The pictures go before the children: the image must not free them.
    void Deinit() override;
    void Update() override;
    void FreeResources() override;
    void Resolve() override;
    void OnEnter() override;
    void OnExit() override;

    // Picture n, counted from 1.
    static Material* CreatePicture(int n);

    UIImage* image;
    UIText* indexText;
    s32 current;
    s32 count;
    Material* prevMaterial;
    Material* currentMaterial;
    Material* nextMaterial;
    char indexBuffer[24];

private:
    void ShowIndex();
    void DestroyMaterials();
};

// Stops the menu music when a movie is pushed over the page.
class MoviePlayerScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    void OnEnter() override;
    void OnExit() override;
};

// Left and right choose a track of the list, A plays it. The list is read
// once per visit of the page's resources, so a change of language shows
// the old list until they are freed. With an empty list A and the
// directions do nothing and no name is shown.
class MusicPlayerScreen : public UIScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    struct Track {
        const char* name;
        const char* track;
    };

    void Init() override;
    void Deinit() override;
    void LoadDone() override;
    void Update() override;
    void Draw(const RenderContext& ctx) override;
    void FreeResources() override;
    void Resolve() override;
    void OnEnter() override;
    void OnExit() override;

    // Every sub-line of the "music" lines of an open ini, in file order.
    static void ReadTracks(QEIni* file);

    DSText* trackText;
    s32 current;

    // Names and tracks point into the open ini.
    static Track* pMusic;
    static s32 musicCount;
    static QEIni* ini;
    static bool bLoaded;
};
