/*
 * Turns a track's camera data into a matrix, field of view and clip planes for each frame.
 * HeapAddSize measures the memory needed and loads the .cad and .mcd files; Parse then takes that
 * memory and fills it, so both must count the same lines. Update picks the bar that covers the
 * frame and passes it to UpdateTool, which plays recorded keys, or to UpdatePath, which moves eye
 * and target along splines. The .cad and .mcd data belong to the camera and are freed by Deinit,
 * while paths, bars and tool cameras live in the Tempra heap.
 */
#include "game/cutscene/PXTPCamera.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/files/FileSys.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "framework/PXMath.h"
#include "game/cutscene/PXTempraHeap.h"
#include "platform/os.h"

namespace {

const float kDegToRad = 0.0174533f;
// These two limits tell a cut from a movement between neighbouring tool keys. The distance is
// compared squared, which saves a root: a jump of 90 units gives 8100 and counts as a cut.
const float kCutDistanceSquared = 6400.0f; // 80 units
const float kCutCos = 0.9396926f;          // cos 20 degrees

// The file is little-endian whatever the host.
u32 ReadU32(const u8* p) { return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24; }
s32 ReadS32(const u8* p) { return (s32)ReadU32(p); }
// The cast through u16 restores the sign: the bytes 00 C0 make 0xC000, which becomes -16384.
s16 ReadS16(const u8* p) { return (s16)(u16)((u32)p[0] | (u32)p[1] << 8); }
// Copying the bits avoids reading a float through a pointer that may not be aligned for one.
float ReadF32(const u8* p) {
    const u32 bits = ReadU32(p);
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

bool IsToolBarName(const char* name) {
    // The tests run left to right and stop at the first mismatch, so a name shorter than four
    // characters is not read past its terminator.
    return name && (name[0] == 'M' || name[0] == 'm') && (name[1] == 'A' || name[1] == 'a') &&
           (name[2] == 'X' || name[2] == 'x') && name[3] == ':';
}

// The result sizes a path's arrays, so it has to count the same keys that ParsePaths() later adds
// as nodes.
int CountKeys(QEIni* track, QEIniLine* line, const char* key) {
    int n = 0;
    for (QEIniLine* sub = track->GetSubLine(line); sub; sub = track->GetNextLine(sub)) {
        n += sub->IsField(key) ? 1 : 0;
    }
    return n;
}

// A path's own arrays, sized and taken by the same call in both passes.
void TakePathArrays(PXTempraHeap* heap, bool bSizing, int eyes, int dsts, PXTP_CameraPath* path) {
    float* rolls = PXTempraHeap_Take<float>(heap, bSizing, eyes, PXTH_ALIGN4);
    auto* eyeNodes = PXTempraHeap_Take<PXUniformSpline::uniformSplineData>(heap, bSizing, eyes, PXTH_ALIGN16);
    auto* dstNodes = PXTempraHeap_Take<PXUniformSpline::uniformSplineData>(heap, bSizing, dsts, PXTH_ALIGN16);
    // In the sizing pass path is null, so nothing below may run then.
    if (bSizing) {
        return;
    }
    path->rolls = rolls;
    // A failed piece leaves an empty spline.
    path->eye.Init(eyeNodes, eyeNodes && rolls ? eyes : 0, false);
    path->target.Init(dstNodes, dstNodes ? dsts : 0, false);
}

} // namespace

// Sets the pointers to null without freeing anything, so a camera that has loaded files must go
// through Deinit(), which ends by calling this.
void PXTP_Camera::Init() {
    matrix.SetIdentity();
    eye = QEVector(0.0f, 0.0f, 0.0f);
    target = QEVector(0.0f, 0.0f, 0.0f);
    // The first update replaces it; 60 degrees, as the projection takes
    // radians.
    fieldOfView = 1.0471976f;
    nearPlane = 30.0f;
    farPlane = 200000.0f;
    bCut = false;
    currentBar = 0;
    pathCount = 0;
    pPaths = nullptr;
    toolCameraCount = 0;
    pCad = nullptr;
    pToolCameras = nullptr;
    barCount = 0;
    pBars = nullptr;
    mcdSize = 0;
    pMcd = nullptr;
    pKeys = nullptr;
    keyCount = 0;
}

// --------------------------------------------------------------- sizing

PXTP_CameraPath* PXTP_Camera::TakePaths(PXTempraHeap* heap, bool bSizing, QEIni* track) {
    // Both passes run this same code over the same track, so the amount measured and the amount
    // taken agree. When the path array itself cannot be had, the second pass stops before indexing
    // it.
    const int n = PXTP_CountLines(track, "CAMERA_NODES");
    PXTP_CameraPath* paths = PXTempraHeap_Take<PXTP_CameraPath>(heap, bSizing, n, PXTH_ALIGN4);
    int i = 0;
    for (QEIniLine* line = PXTP_FirstLine(track, "CAMERA_NODES"); line && i < n; line = PXTP_NextLine(track, line)) {
        if (!bSizing && !paths) {
            break;
        }
        TakePathArrays(heap, bSizing, CountKeys(track, line, "eye"), CountKeys(track, line, "dst"),
                       bSizing ? nullptr : &paths[i]);
        i++;
    }
    return paths;
}

PXTP_CameraBar* PXTP_Camera::TakeBars(PXTempraHeap* heap, bool bSizing, QEIni* track) {
    return PXTempraHeap_Take<PXTP_CameraBar>(heap, bSizing, PXTP_CountLines(track, "CAMERA"), PXTH_ALIGN4);
}

void PXTP_Camera::HeapAddSize(PXTempraHeap* heap, const char* name, QEIni* track) {
    TakePaths(heap, true, track);
    TakeBars(heap, true, track);
    HeapAddSizeCAD(heap, name);
}

// The .cad has to be read during sizing, since only its text tells how many tool cameras there
// are. It is kept in pCad for ParseCAD(). Without a .cad the .mcd is not looked for and pCad stays
// null.
void PXTP_Camera::HeapAddSizeCAD(PXTempraHeap* heap, const char* name) {
    char cad[64];
    snprintf(cad, sizeof cad, "%s.cad", name);
    if (!QEIni::Exists(cad)) {
        return;
    }
    char mcd[64];
    snprintf(mcd, sizeof mcd, "%s.mcd", name);
    ParseMCDFile(mcd);
    pCad = QE_NEW QEIni;
    if (!pCad->Init(cad, 0, nullptr)) {
        OSReport("PXTP_Camera: %s cannot be read; no tool cameras\n", cad);
    }
    PXTempraHeap_Take<PXTP_ToolCamera>(heap, true, PXTP_CountLines(pCad, "Camera"), PXTH_ALIGN4);
}

// -------------------------------------------------------------- parsing

void PXTP_Camera::Parse(PXTempraHeap* heap, const char* name, QEIni* track, int& frameCount) {
    (void)name;
    // Tool cameras and paths come before the bars, because ParseBars() looks up their names and
    // stores pointers to them. If the heap has failed, barCount keeps the 0 from Init() and
    // Update() does nothing.
    ParseCAD(heap);
    ParsePaths(heap, track);
    pBars = TakeBars(heap, false, track);
    if (!heap->Failed()) {
        ParseBars(track, frameCount);
    }
}

void PXTP_Camera::ParseCAD(PXTempraHeap* heap) {
    if (!pCad) {
        return;
    }
    const int n = PXTP_CountLines(pCad, "Camera");
    pToolCameras = PXTempraHeap_Take<PXTP_ToolCamera>(heap, false, n, PXTH_ALIGN4);
    if (!pToolCameras) {
        return;
    }
    int i = 0;
    for (QEIniLine* line = PXTP_FirstLine(pCad, "Camera"); line && i < n; line = PXTP_NextLine(pCad, line)) {
        PXTP_ToolCamera& tool = pToolCameras[i++];
        const char* field = line->GetFieldName();
        snprintf(tool.name, sizeof tool.name, "%s", field ? field : "");
        tool.first = 0;
        tool.length = 0;
        QEIniLine* key = pCad->GetSubLine(line);
        // Only the first sub-line is looked at. A Range of 10 to 50 gives first 10 and length 40;
        // without one both stay 0 and the tool camera rests on frame 0.
        if (key && key->IsField("Range")) {
            tool.first = key->GetInt(0);
            tool.length = key->GetInt(1) - tool.first;
        }
    }
    toolCameraCount = i;
}

void PXTP_Camera::ParsePaths(PXTempraHeap* heap, QEIni* track) {
    pPaths = TakePaths(heap, false, track);
    if (!pPaths || heap->Failed()) {
        return;
    }
    const int n = PXTP_CountLines(track, "CAMERA_NODES");
    int i = 0;
    for (QEIniLine* line = PXTP_FirstLine(track, "CAMERA_NODES"); line && i < n; line = PXTP_NextLine(track, line)) {
        PXTP_CameraPath& path = pPaths[i++];
        // The pointer is kept, not a copy, so the string has to stay valid while ParseBars()
        // searches by name.
        path.name = line->GetFieldName();
        // The default is 45 degrees in radians. The track gives degrees and each value is
        // converted as it is read, so 60 becomes about 1.047.
        path.fromFov = path.toFov = 0.785398f;
        path.nearPlane = 30.0f;
        path.farPlane = 30000.0f;
        for (QEIniLine* key = track->GetSubLine(line); key; key = track->GetNextLine(key)) {
            if (key->LoadFloat("FromFOV", &path.fromFov)) {
                path.fromFov *= kDegToRad;
            } else if (key->LoadFloat("ToFOV", &path.toFov)) {
                path.toFov *= kDegToRad;
            } else if (key->LoadFloat("NearPlane", &path.nearPlane) || key->LoadFloat("FarPlane", &path.farPlane)) {
            } else if (key->IsField("eye")) {
                if (path.rolls && path.eye.numNodes < path.eye.maxNodes) {
                    // The roll is the fourth value of an eye key. It is stored before AddNode(),
                    // while numNodes is still the index of the node about to be added.
                    path.rolls[path.eye.numNodes] = key->GetFloat(3);
                    path.eye.AddNode(key->GetVector3(0));
                }
            } else if (key->IsField("dst")) {
                path.target.AddNode(key->GetVector3(0));
            }
        }
    }
    pathCount = i;
}

void PXTP_Camera::ParseBars(QEIni* track, int& frameCount) {
    const int n = PXTP_CountLines(track, "CAMERA");
    if (n == 0 || !pBars) {
        return;
    }
    int i = 0;
    for (QEIniLine* line = PXTP_FirstLine(track, "CAMERA"); line && i < n; line = PXTP_NextLine(track, line)) {
        PXTP_CameraBar& bar = pBars[i++];
        bar.start = bar.length = 0;
        // Both name envelopes: in UpdatePath() env eases the eye and freq eases the target.
        bar.env = bar.freq = 0;
        bar.path = nullptr;
        bar.tool = nullptr;
        for (QEIniLine* key = track->GetSubLine(line); key; key = track->GetNextLine(key)) {
            const char* barName = nullptr;
            if (key->LoadString("BarName", &barName)) {
                if (IsToolBarName(barName)) {
                    // The prefix is skipped, so "max:Cam01" looks for "Cam01". A name that is not
                    // found leaves the pointer null, and Update() then leaves the view unchanged
                    // for that bar.
                    bar.tool = FindCAD(barName + 4);
                } else {
                    bar.path = FindCameraPath(barName);
                }
            } else if (!key->LoadInt("start", &bar.start) && !key->LoadInt("length", &bar.length) &&
                       !key->LoadInt("env", &bar.env)) {
                key->LoadInt("freq", &bar.freq);
            }
        }
        // The camera can lengthen the track but not shorten it: a bar from 100 with length 50
        // raises a count of 120 to 150.
        if (bar.start + bar.length > frameCount) {
            frameCount = bar.start + bar.length;
        }
    }
    barCount = i;
}

// Case is ignored and the first match wins. A null name finds nothing.
PXTP_ToolCamera* PXTP_Camera::FindCAD(const char* name) const {
    for (int i = 0; name && i < toolCameraCount; i++) {
        if (Str_CompareIgnoreCase(pToolCameras[i].name, name) == 0) {
            return &pToolCameras[i];
        }
    }
    return nullptr;
}

PXTP_CameraPath* PXTP_Camera::FindCameraPath(const char* name) const {
    for (int i = 0; name && i < pathCount; i++) {
        if (pPaths[i].name && Str_CompareIgnoreCase(pPaths[i].name, name) == 0) {
            return &pPaths[i];
        }
    }
    return nullptr;
}

// ------------------------------------------------------------ .mcd file

bool PXTP_Camera::ParseMCDFile(const char* fileName) {
    // pKeys points into pMcd, so the old buffer and everything that refers to it go together. A
    // load that fails then leaves no keys behind.
    delete[] pMcd;
    pMcd = nullptr;
    mcdSize = 0;
    pKeys = nullptr;
    keyCount = 0;
    int size = 0;
    if (!FileSys_Exists(fileName, &size)) {
        return false;
    }
    pMcd = (u8*)FileSys_Load(fileName, &size, nullptr, -1);
    if (!pMcd) {
        return false;
    }
    mcdSize = size;
    if (!ParseMCDData(pMcd, size)) {
        OSReport("PXTP_Camera: %s holds no camera keys\n", fileName);
        return false;
    }
    return true;
}

// Walks chunks made of a four-byte tag, a four-byte payload size and the payload. In a CAMD chunk
// the key count is at payload offset 8 and the keys start at 12. If there are several, the last
// one decides. A size that runs past the file ends the walk but keeps the keys found so far.
bool PXTP_Camera::ParseMCDData(const u8* data, int size) {
    pKeys = nullptr;
    keyCount = 0;
    long at = 0;
    while (data && size >= 8 && at <= (long)size - 8) {
        const u8* chunk = data + at;
        const u32 bytes = ReadU32(chunk + 4);
        // The size is compared with what is left and not added to the position, so a huge value
        // cannot overflow. In a file of 100 bytes, a chunk at 40 may hold at most 52.
        if ((unsigned long)bytes > (unsigned long)((long)size - at - 8)) {
            OSReport("PXTP_Camera: a chunk of %u bytes at %ld passes the file's end\n", bytes, at);
            break;
        }
        if (memcmp(chunk, "CAMD", 4) == 0) {
            // A payload under 12 bytes has no room for a count and is given -1. That fails the
            // test below before bytes - 12 could wrap.
            const s32 count = bytes >= 12 ? ReadS32(chunk + 16) : -1;
            if (count >= 0 && (unsigned long)count * MCD_KEY_SIZE <= (unsigned long)(bytes - 12)) {
                pKeys = chunk + 20;
                keyCount = count;
            } else {
                OSReport("PXTP_Camera: a camera chunk of %u bytes cannot hold its keys\n", bytes);
                pKeys = nullptr;
                keyCount = 0;
            }
        }
        // Even an empty chunk moves on by its 8 header bytes, so the loop ends.
        at += 8 + (long)bytes;
    }
    return keyCount > 0;
}

// The index is not checked, so callers keep it from 0 to keyCount - 1. Bytes 22 and 23 of a key,
// between the axes and the position, are not read.
void PXTP_Camera::GetKey(int i, PXTP_ToolKey* out) const {
    const u8* k = pKeys + (size_t)i * MCD_KEY_SIZE;
    out->frame = ReadS32(k);
    for (int row = 0; row < 3; row++) {
        const u8* r = k + 4 + row * 6;
        // The axes are stored as fixed point where 16384 is 1.0, so 8192 reads as 0.5.
        out->rows[row] = QEVector((float)ReadS16(r) / 16384.0f, (float)ReadS16(r + 2) / 16384.0f,
                                  (float)ReadS16(r + 4) / 16384.0f);
    }
    out->position = QEVector(ReadF32(k + 24), ReadF32(k + 28), ReadF32(k + 32));
    out->fov = ReadF32(k + 36);
    out->nearPlane = ReadF32(k + 40);
    out->farPlane = ReadF32(k + 44);
}

// --------------------------------------------------------------- update

void PXTP_Camera::Update(const char* name, float frameTime, PXTP_EnvelopeList* envelopes) {
    (void)name;
    // Valid for one update only; UpdateTool() sets it when it shows a key as it stands.
    bCut = false;
    if (barCount <= 0) {
        return;
    }
    const int frame = (int)frameTime;
    // The end is exclusive: start 10 with length 5 covers frames 10 to 14.
    auto contains = [frame](const PXTP_CameraBar& b) { return b.start <= frame && frame < b.start + b.length; };
    // The current bar is kept as long as it covers the frame, so an overlapping bar takes over
    // only when it ends. After that the first match in file order wins, and if no bar matches, the
    // last one stays in use.
    if (currentBar < 0 || currentBar >= barCount || !contains(pBars[currentBar])) {
        for (int i = 0; i < barCount; i++) {
            if (contains(pBars[i])) {
                currentBar = i;
                break;
            }
        }
    }
    if (currentBar < 0 || currentBar >= barCount) {
        return;
    }
    const PXTP_CameraBar& bar = pBars[currentBar];
    const float r = bar.GetRelPos(frameTime);
    if (bar.tool) {
        UpdateTool(bar.tool, r);
    } else if (bar.path) {
        UpdatePath(&bar, r, frameTime, envelopes);
    }
}

void PXTP_Camera::UpdateTool(const PXTP_ToolCamera* tool, float r) {
    if (keyCount <= 0) {
        return;
    }
    // Maps progress through the bar onto the tool camera's own range: first 10, length 40 and r =
    // 0.25 give tool frame 20.
    const float toolFrameTime = (float)tool->first + r * (float)tool->length;
    const int toolFrame = (int)toolFrameTime;
    PXTP_ToolKey a, b;
    int i = 0;
    GetKey(0, &a);
    // Searches from the first key on each call and leaves in a the last key that is not later than
    // the tool frame, which relies on keys sorted by frame. Past the final key, a is that key and
    // there is nothing to blend with.
    while (i + 1 < keyCount) {
        GetKey(i + 1, &b);
        if (b.frame > toolFrame) {
            break;
        }
        a = b;
        i++;
    }
    float f = 0.0f;
    if (i + 1 < keyCount) {
        GetKey(i + 1, &b);
        // Keys further apart than one tool frame are held.
        if ((long)b.frame - (long)a.frame == 1) {
            // The fraction of the way to the next key: a time of 20.25 between keys 20 and 21
            // gives 0.25.
            f = toolFrameTime - (float)a.frame;
        }
        // A large jump or turn between neighbouring keys is a cut in the recording. The earlier
        // key is held, as blending would sweep the camera through the space between two shots.
        if (f != 0.0f && (SquareDistance(a.position, b.position) > kCutDistanceSquared ||
                          a.rows[2].Dot(b.rows[2]) < kCutCos)) {
            f = 0.0f;
        }
    }
    if (f == 0.0f) {
        bCut = true;
        matrix.SetXAxis(a.rows[0]);
        matrix.SetYAxis(a.rows[1]);
        matrix.SetZAxis(a.rows[2]);
        matrix.SetTranslation(a.position);
        fieldOfView = a.fov;
        nearPlane = a.nearPlane;
        farPlane = a.farPlane;
    } else {
        // Blended axes are neither unit length nor at right angles. The three cross products
        // rebuild a proper frame that keeps the blended z direction and adjusts x to fit it.
        const QEVector3 x = Normalise(Lerp(a.rows[0], b.rows[0], f));
        const QEVector3 z = Normalise(Lerp(a.rows[2], b.rows[2], f));
        // The engine's Cross is the usual b x a.
        const QEVector3 y2 = Normalise(Cross(x, z));
        const QEVector3 x2 = Normalise(Cross(z, y2));
        const QEVector3 z2 = Normalise(Cross(y2, x2));
        matrix.SetXAxis(x2);
        matrix.SetYAxis(y2);
        matrix.SetZAxis(z2);
        matrix.SetTranslation(Lerp(a.position, b.position, f));
        fieldOfView = a.fov + (b.fov - a.fov) * f;
        nearPlane = a.nearPlane + (b.nearPlane - a.nearPlane) * f;
        farPlane = a.farPlane + (b.farPlane - a.farPlane) * f;
    }
    eye = *matrix.Translation3();
    // A tool key has no target, so one is put 50 units ahead along the view's z axis.
    target = eye + *matrix.ZAxis3() * 50.0f;
}

void PXTP_Camera::UpdatePath(const PXTP_CameraBar* bar, float r, float frameTime, PXTP_EnvelopeList* envelopes) {
    const PXTP_CameraPath* path = bar->path;
    // A path without "eye" or "dst" keys has nothing to show.
    if (path->eye.numNodes < 1 || path->target.numNodes < 1) {
        return;
    }
    nearPlane = path->nearPlane;
    farPlane = path->farPlane;
    // The field of view follows the bar's plain progress, without an envelope.
    fieldOfView = path->fromFov * (1.0f - r) + path->toFov * r;
    const PXBasicEnvelope* eyeEnvelope = envelopes ? envelopes->GetEnvelope(bar->env) : nullptr;
    const float t = eyeEnvelope ? eyeEnvelope->GetValue(r) : r;
    const PXBasicEnvelope* targetEnvelope = envelopes ? envelopes->GetEnvelope(bar->freq) : nullptr;
    // Without an envelope of its own the target uses the eye's eased time t, not the raw r, so
    // both keep the same pace.
    const float u = targetEnvelope ? targetEnvelope->GetValue(r) : t;
    eye = path->eye.GetPosition(t);
    target = path->target.GetPosition(u);
    int segment = 0;
    float g = 0.0f;
    // The first node's roll is the fallback when no segment is found. Reading it needs no test,
    // since eye nodes are only added when rolls exists.
    float roll = path->rolls[0];
    if (PXTP_ToolsGetSplinePercent(bar, &path->eye, eyeEnvelope, frameTime, segment, g)) {
        const float a = path->rolls[segment];
        const float b = path->rolls[segment + 1];
        // Equal rolls skip the blend; otherwise it runs from this node's roll to the next one's by
        // g.
        roll = a == b ? a : PXMath_SmoothToAngle(a, b, g);
    }
    Matrix lookAt;
    lookAt.SetIdentity();
    lookAt.SetLookAt(eye, target);
    lookAt.SetTranslation(eye);
    Matrix rollMatrix;
    rollMatrix.SetIdentity();
    rollMatrix.RotateRoll(&rollMatrix, roll);
    // The operand order matters: lookAt carries the eye position, while rollMatrix only turns.
    matrix.Multiply(&rollMatrix, &lookAt);
}

// Paths, bars and tool cameras are not deleted here, because they belong to the Tempra heap. The
// closing Init() nulls all pointers, so a second call frees nothing twice.
void PXTP_Camera::Deinit() {
    if (pCad) {
        pCad->Deinit();
        delete pCad;
    }
    delete[] pMcd;
    Init();
}
