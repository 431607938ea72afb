// The movie playback wrapper.
#include "engine/core/Video.h"

#include <cstdio>
#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/sound/Sound.h"
#include "engine/core/sound/SoundVoice.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "platform/dvd.h"
#include "platform/os.h"
#include "platform/vi.h"

// Plays one movie at a time by driving the THP player and pointing a material's three planes at
// the frame on display. Video_CreateStreaming claims the sound output, opens the file, supplies
// work memory, starts playback and waits briefly for a picture. Video_Update then has to run
// regularly to follow the frames, and Video_Draw draws the material. Video_Destroy undoes it all
// and returns the sound output. The functions share currentVideo, the player's own ActivePlayer
// and Sound_CurrentState.
Video currentVideo;
u8 videoVolume = 0;

namespace {

// Retraces to wait for the first frame before giving up: the player shows
// it when prepared, so this only bounds a player that fails.
const int kFirstFrameWait = 120;

void SetPlanes(Material* m, u8* y, u8* u, u8* v) {
    if (m && m->pTexture) {
        m->pTexture->planes[0] = y;
        m->pTexture->planes[1] = u;
        m->pTexture->planes[2] = v;
    }
}

void ShowFrameOnDisplay(Video* video) {
    // Until a first frame is on display there is no set, and the material keeps the planes it had.
    if (const THPTextureSet* set = ActivePlayer.dispTextureSet) {
        SetPlanes(video->material, set->ytexture, set->utexture, set->vtexture);
    }
}

// Stops and closes the player and gives back owned work memory; the
// material no longer points into it.
void StopAndRelease(Video* video) {
    // The player is stopped and closed before the block is freed, since it works in that memory. A
    // buffer supplied by the caller is only forgotten, not freed.
    THPPlayerStop();
    THPPlayerClose();
    if (video->bOwnsBuffer && video->buffer) {
        QEHeap::Main()->TFree(video->buffer, __FILE__, __LINE__);
    }
    video->buffer = nullptr;
    video->bOwnsBuffer = 0;
    SetPlanes(video->material, nullptr, nullptr, nullptr);
}

} // namespace

void Video_InitModule() {
    memset(&currentVideo, 0, sizeof currentVideo);
}

// Only a playing movie: the player issues the draw-done marker while it
// plays, so a movie stopped by a damaged frame must leave it to the loop.
bool Video_IsMovieActive() { return currentVideo.bActive && ActivePlayer.state == THP_STATE_PLAY; }

void Video_SwitchSoundState(int state) {
    // Repeated calls for the same state end here, so the player is not initialised or shut down
    // twice in a row.
    if (state == Sound_CurrentState) {
        return;
    }
    if (state == SOUND_STATE_MOVIE) {
        videoVolume = (u8)GetVideoVolume();
        THPPlayerInit(TRUE);
        THPPlayerSetVolume(videoVolume, 0);
    } else {
        THPPlayerQuit();
    }
    Sound_CurrentState = state;
}

Video* Video_CreateStreaming(const char* name, Material* material, bool, int audioTrack, void* buffer, int) {
    // A finished movie's record still held: released first, or its
    // material would be lost.
    if (currentVideo.bActive || currentVideo.material) {
        Video_Destroy(&currentVideo);
    }
    Video_SwitchSoundState(SOUND_STATE_MOVIE);

    char path[128];
    snprintf(path, sizeof path, "video/%s.thp", name ? name : "");
    // Only the first "_50" in the path counts: "video/intro_50.thp" becomes "video/intro_60.thp"
    // when the former is not on the disc.
    if (char* rate = strstr(path, "_50")) {
        if (DVDConvertPathToEntrynum(path) < 0) {
            rate[1] = '6'; // a 50 Hz version falls back to the 60 Hz one
        }
    }
    if (!THPPlayerOpen(path, FALSE)) {
        return nullptr;
    }

    Video* video = &currentVideo;
    memset(video, 0, sizeof *video);
    // The size of a caller's buffer is not checked here; it must cover what
    // THPPlayerCalcNeedMemory reports for the opened movie.
    if (buffer) {
        video->buffer = buffer;
    } else {
        // Allowed to fail: a movie with no room does not start.
        video->buffer = QEHeap::Main()->TAlloc((int)THPPlayerCalcNeedMemory(), __FILE__, __LINE__, true);
        video->bOwnsBuffer = video->buffer != nullptr;
    }
    if (!video->buffer || !THPPlayerSetBuffer((u8*)video->buffer)) {
        OSReport("Video %s: no work memory for the movie\n", path);
        StopAndRelease(video);
        return nullptr;
    }
    THPPlayerGetVideoInfo(&video->videoInfo);
    THPPlayerGetAudioInfo(&video->audioInfo);
    video->audioTrack = audioTrack;
    // Preparing has to come before playing, and both need the work memory set above. On failure
    // bActive is still 0 and no material has been attached yet.
    if (!THPPlayerPrepare(0, 0, audioTrack) || !THPPlayerPlay()) {
        OSReport("Video %s: the movie does not start\n", path);
        StopAndRelease(video);
        return nullptr;
    }
    video->bActive = 1;

    if (!material) {
        // The override encloses just this creation, so allocations made afterwards are not
        // affected.
        QEHeap::ActivateTempMemOverride();
        video->material = Material::CreateMpegTarget(name, nullptr, (int)video->videoInfo.xSize,
                                                     (int)video->videoInfo.ySize);
        QEHeap::DeactivateTempMemOverride();
        video->bOwnsMaterial = 1;
    } else {
        video->material = material;
    }

    // At most 120 retraces, about 2 seconds at 60 Hz. If no frame arrives the movie is still
    // returned, and later calls to Video_Update pick up the picture.
    for (int i = 0; i < kFirstFrameWait && !ActivePlayer.dispTextureSet; i++) {
        s32 state = THPPlayerGetState();
        if (state != THP_STATE_PREPARED && state != THP_STATE_PLAY) {
            break;
        }
        VIWaitForRetrace();
    }
    ShowFrameOnDisplay(video);
    return video;
}

bool Video_Update(Video* video) {
    if (!video || !video->bActive) {
        return false;
    }
    s32 state = THPPlayerGetState();
    // bActive and the work memory stay as they are here, so the caller still has to call
    // Video_Destroy.
    if (state == THP_STATE_STOP || state == THP_STATE_ERROR) {
        return false;
    }
    if (state == THP_STATE_PLAYED) {
        // Finished: no longer running, so the frame loop takes the
        // draw-done marker back; Video_Destroy releases the rest.
        StopAndRelease(video);
        // The material stays in the record, which is what lets Video_Destroy get past its first
        // test and give the sound output back.
        video->bActive = 0;
        return false;
    }
    ShowFrameOnDisplay(video);
    // Read again on each update, so a volume changed during the movie takes effect while it plays.
    videoVolume = (u8)GetVideoVolume();
    THPPlayerSetVolume(videoVolume, 0);
    return true;
}

void Video_Draw(Video* video, float x0, float y0, float x1, float y1, float z) {
    View* view = View::GetCurrent();
    if (!video || !video->material || !view) {
        return;
    }
    video->material->Use();
    // The earlier projection mode is kept and put back after the quad, so drawing a movie does not
    // disturb the view's other users.
    bool bWasOrtho = view->SetOrtho(true);
    QEPrimitive(QEPRIM_TRIANGLESTRIP, 0);
    QESetColor(1.0f, 1.0f, 1.0f, 1.0f);
    QEBegin(4);
    QESetTexCoord1(0.0f, 0.0f);
    QESetPosition(x0, y0, z);
    QESetTexCoord1(0.0f, 1.0f);
    QESetPosition(x0, y1, z);
    QESetTexCoord1(1.0f, 0.0f);
    QESetPosition(x1, y0, z);
    QESetTexCoord1(1.0f, 1.0f);
    QESetPosition(x1, y1, z);
    QEEnd();
    QEEndPrimitive();
    view->SetOrtho(bWasOrtho);
}

float Video_GetRemainingTime(Video* video) {
    const THPTextureSet* set = ActivePlayer.dispTextureSet;
    if (!video || !ActivePlayer.open || !set || ActivePlayer.numFrames == 0) {
        return 0.0f;
    }
    // Brings the frame number back into 0 to numFrames - 1. With 300 frames, starting at 0 and
    // showing 149, left is 300 - 150 = 150, which is 5 seconds at 30 frames per second.
    s64 shown = ((s64)set->frameNumber + ActivePlayer.initReadFrame) % ActivePlayer.numFrames;
    s64 left = (s64)THPPlayerGetTotalFrame() - (shown + 1);
    f32 rate = THPPlayerGetFrameRate();
    return left > 0 && rate > 0.0f ? (f32)left / rate : 0.0f;
}

void Video_Destroy(Video* video) {
    if (!video || (!video->bActive && !video->material && !video->buffer)) {
        return;
    }
    // Runs while the material still exists, because it also clears the material's planes.
    StopAndRelease(video);
    if (video->bOwnsMaterial && video->material) {
        video->material->Destroy();
    }
    video->material = nullptr;
    video->bOwnsMaterial = 0;
    video->bActive = 0;
    Video_SwitchSoundState(SOUND_STATE_NORMAL);
}

void Video_DeinitModule() {
    THPPlayerStop();
    THPPlayerClose();
    THPPlayerQuit();
    currentVideo.bActive = 0;
    // Set directly: the player has already been shut down above, and Video_SwitchSoundState would
    // do it a second time.
    Sound_CurrentState = SOUND_STATE_NORMAL;
}

int Video_GetYUVData(void** y, void** u, void** v) {
    if (!ActivePlayer.open || ActivePlayer.state == THP_STATE_STOP) {
        return -1;
    }
    const THPTextureSet* set = ActivePlayer.dispTextureSet;
    if (!set) {
        return 0;
    }
    if (y) {
        *y = set->ytexture;
    }
    if (u) {
        *u = set->utexture;
    }
    if (v) {
        *v = set->vtexture;
    }
    // The caller's pointers are written only on this path; each may be null when that plane is not
    // wanted.
    return set->frameNumber + 1;
}
