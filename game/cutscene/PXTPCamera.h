// The camera part of the Tempra player. A track's camera is a sequence of
// bars ("CAMERA"); each shows a node path of the track ("CAMERA_NODES": an
// eye spline, a target spline, field of view and planes) or a range of the
// tool camera, a key-frame animation exported from the authoring package
// ("%s.mcd" keys, ranges named in the compiled "%s.cad").
//
// ".mcd": little-endian chunks of a 4-byte tag, a 4-byte size and size
// bytes; the last "CAMD" chunk holds two unused words, the key count and
// 48-byte keys {int32 frame; 9 x int16 rotation rows X, Y, Z / 16384;
// 2 bytes padding; float32 x, y, z, field of view, near, far}. A chunk that
// passes the file's end ends the walk, and a key count that passes its chunk
// gives no keys (both logged).
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "framework/PXSpline.h"
#include "game/cutscene/PXTempraTools.h"

class PXTempraHeap;
class PXTP_EnvelopeList;
class QEIni;

struct PXTP_CameraPath {
    const char* name;          // into the track
    float fromFov;             // radians
    float toFov;               // radians
    float nearPlane;
    float farPlane;
    float* rolls;              // one per eye key
    PXUniformSpline eye;       // one node per "eye" key
    PXUniformSpline target;    // one node per "dst" key
};

struct PXTP_ToolCamera {
    enum { NAME_LENGTH = 32 };
    s32 first;  // tool frame
    s32 length; // last minus first
    char name[NAME_LENGTH];
};

struct PXTP_CameraBar : PXTP_Bar {
    PXTP_CameraPath* path;
    PXTP_ToolCamera* tool;
    s32 env;  // eye envelope
    s32 freq; // target envelope; the eye's parameter when it names none
};

// One tool camera key, as read from the file.
struct PXTP_ToolKey {
    s32 frame;
    QEVector3 rows[3]; // X, Y, Z
    QEVector3 position;
    float fov;
    float nearPlane;
    float farPlane;
};

class PXTP_Camera {
public:
    enum { MCD_KEY_SIZE = 48 };

    void Init();
    // Sizes the paths, bars and tool cameras; reads the side files of the
    // cut name when its ".cad" exists.
    void HeapAddSize(PXTempraHeap* heap, const char* name, QEIni* track);
    void HeapAddSizeCAD(PXTempraHeap* heap, const char* name);
    // Tool cameras, paths, bars; every bar extends frameCount to its end.
    void Parse(PXTempraHeap* heap, const char* name, QEIni* track, int& frameCount);
    // Loads the file whole and finds its keys; false when there are none.
    bool ParseMCDFile(const char* fileName);
    // The same over bytes the caller keeps alive while the keys are used.
    bool ParseMCDData(const u8* data, int size);
    PXTP_ToolCamera* FindCAD(const char* name) const;
    PXTP_CameraPath* FindCameraPath(const char* name) const;
    // The camera at frameTime; a frame in no bar keeps the last bar.
    void Update(const char* name, float frameTime, PXTP_EnvelopeList* envelopes);
    void Deinit();

    int GetKeyCount() const { return keyCount; }
    // Key i of the tool camera (0 <= i < GetKeyCount()).
    void GetKey(int i, PXTP_ToolKey* out) const;

    alignas(16) Matrix matrix;
    QEVector3 eye;
    QEVector3 target;
    float fieldOfView; // radians
    float nearPlane;
    float farPlane;
    bool bCut;
    s32 currentBar;
    s32 pathCount;
    PXTP_CameraPath* pPaths;
    s32 toolCameraCount;
    QEIni* pCad;
    PXTP_ToolCamera* pToolCameras;
    s32 barCount;
    PXTP_CameraBar* pBars;
    s32 mcdSize;
    u8* pMcd;
    const u8* pKeys;
    s32 keyCount;

private:
    PXTP_CameraPath* TakePaths(PXTempraHeap* heap, bool bSizing, QEIni* track);
    PXTP_CameraBar* TakeBars(PXTempraHeap* heap, bool bSizing, QEIni* track);
    void ParsePaths(PXTempraHeap* heap, QEIni* track);
    void ParseBars(QEIni* track, int& frameCount);
    void ParseCAD(PXTempraHeap* heap);
    void UpdateTool(const PXTP_ToolCamera* tool, float r);
    void UpdatePath(const PXTP_CameraBar* bar, float r, float frameTime, PXTP_EnvelopeList* envelopes);
};
