// Skeletal animation: a hierarchy of nodes with keyed position, rotation and
// scale, shared per name and resource scope (<name>.anm), with the packed key
// values in a separate file (<name>.ang) that can be dropped and reloaded.
//
// An Animation is one user's pose source: it holds each node's last pose,
// blends new frames into it (tweening), turns poses into node matrices along
// the hierarchy, takes custom matrices from game code and extracts the travel
// of a root node (linear velocity extraction, LVE).
#pragma once

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEEndian.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

// Fills the prop geometry table's animation entries.
void Animation_InitModule();

enum QELVEMode {
    QELVE_OFF = 0,
    QELVE_XYZ = 1, // extract X, Y and Z
    QELVE_XZ = 2,  // extract X and Z only
};

// The loaded .anm image, used in place. The header and the node records are
// swapped to host order once at load; key tables and the block table stay
// big-endian (two nodes may share a table) and are read through accessors.
// Offsets become self-relative 32-bit links (the target's address minus the
// field's own), so the image works wherever it lies; 0 is none.
struct AnimationData {
    enum {
        MAX_NODES = 127,
        HEADER_SIZE = 16,
        NODE_SIZE = 32,
        KEY_SIZE = 8,
        ITEM_SIZE = 8, // one packed vector or quaternion in the .ang
    };

    // Big-endian: frame, then the position, rotation and scale item indices
    // in the node's block.
    struct Key {
        u8 bytes[KEY_SIZE];

        u16 Frame() const { return BE16(bytes); }
        u16 Pos() const { return BE16(bytes + 2); }
        u16 Rot() const { return BE16(bytes + 4); }
        u16 Scale() const { return BE16(bytes + 6); }
    };

    struct Node {
        QEVector3 origin; // rest origin; the fourth word travels with it
        s32 name;         // link to the NUL-terminated name
        u16 keyCount;
        s8 parent;        // -1 for none; parents precede their children
        s8 block;         // index into the block table
        s32 keys;         // link to keyCount keys, frames ascending (two keys may share one)
        u32 unused;

        const char* GetName() const;
        const Key* GetKeys() const;
    };

    u32 unused0;
    s8 nodeCount;
    u8 unused1[3];
    s32 blockTable; // link to 8-byte entries whose first word is a byte offset into the .ang
    u32 gutsWord;   // 0 in the file; the host keeps the .ang address in the template

    Node* GetNode(int i) { return reinterpret_cast<Node*>(reinterpret_cast<u8*>(this) + HEADER_SIZE) + i; }
    const Node* GetNode(int i) const {
        return reinterpret_cast<const Node*>(reinterpret_cast<const u8*>(this) + HEADER_SIZE) + i;
    }
    // The .ang byte offset of a node's block (the index was checked at load).
    u32 GetBlockOffset(int block) const;

    // Turns the file offsets of the header and of every node (name, key
    // table) into links (pack false) or back into file offsets (pack true).
    void UnpackTemplatePointers(bool pack);

    // Checks a big-endian .anm image of size bytes, swaps it to host order
    // and unpacks it in place. On a damaged image returns null, leaves a
    // message in *error (when error is not null) and may have changed the
    // bytes.
    static AnimationData* Load(void* image, int size, const char** error);
    // Whether every key's items lie inside an .ang of size bytes.
    bool CheckGuts(int angSize, const char** error) const;
};

// The shared, loaded .anm: one per animation name and resource scope, in the
// list headed by Animation_pTemplates.
struct AnimationTemplate : QEResource {
    s32 refCount;
    AnimationData* data;
    const u8* guts; // the loaded .ang (big-endian items), null while unloaded
    s32 gutsSize;
    AnimationTemplate* next;
    AnimationTemplate* prev;
};

extern AnimationTemplate* Animation_pTemplates;

class Animation {
public:
    enum {
        FRAME_VALID = 0x80,   // pose calculated for the current target
        FRAME_CUSTOM = 0x40,  // a custom matrix is set for this node
        FRAME_REPLACE = 0x20, // the custom matrix (or identity) replaces the animated one
    };

    // A node's current pose and its target.
    struct FrameInstance {
        QEVector3 pos;
        QEVector4 rot; // quaternion x, y, z, w
        QEVector3 scale;
        AnimationData::Node* node; // always the animation's own node record
        // The rest origin that poses use: the node's own, or one a model
        // installs with SetNodeOriginSource. Kept apart from node so that a
        // model's origin table never stands in for the key data.
        const QEVector3* origin;
        u16 lastKey; // search hint: start key of the last interpolation
        u8 flags;
        f32 frame;  // target frame
        f32 amount; // blend toward the target, 0 to 1
    };

    // Shares or loads <name>.anm (cut at the first '.'), loads <name>.ang and
    // makes an instance with every node at frame 0, full amount. A matrix
    // cache comes with it when cacheMatrices is non-zero. Null with a message
    // when either file is missing or damaged.
    static Animation* Create(const char* name, int cacheMatrices);
    // Drops the template reference (freeing .ang, .anm and template at zero)
    // and frees the custom matrices and the instance.
    void Destroy();

    void UnloadGuts();
    // Loads <template name>.ang when not loaded; a missing or damaged file
    // leaves it unloaded, with a message.
    void ReloadGuts();
    bool IsGutted() const;

    // Every node's target frame and blend amount (clamped to 0..1); nothing
    // while the frame data is unloaded.
    void Tween(f32 frame, f32 amount);
    // The same for one node and its descendants, unclamped.
    void TweenNode(f32 frame, f32 amount, int node);

    // Sets (m not null) or clears (m null) a node's custom matrix; replace
    // makes it stand in for the animated matrix instead of coming before it.
    void SetNodeMatrix(int node, Matrix* m, bool replace);
    // Allocates (true, contents undefined) or frees (false) the custom table.
    void EnableCustomMatrices(bool enable);

    // World matrices of the requested nodes: the first count entries of
    // nodes, or nodes 0 to count - 1 when nodes is null; indices outside the
    // node table are ignored. parent (null: identity) goes under the roots.
    // With out: the requested nodes' matrices in ascending node order go to
    // out, and the result is null. Without out: the result is indexed by node
    // and belongs to this animation; it stays valid until the next
    // CalculateMatrices on this same animation, so a model can keep using it
    // for its whole draw while other animations (or calls with out) run.
    Matrix* CalculateMatrices(Matrix* out, int count, short* nodes, Matrix* parent);
    // CalculateMatrices calls made by every animation, for benchmarks.
    static u32 calculateMatricesCalls;
    // For each of the count listed nodes, its local matrix at the node's own
    // index in out.
    void ConvertFramesToMatrices(Matrix* out, char* nodes, int count);

    // Brings one node's pose up to its target.
    void CalculateFrame(FrameInstance* fi, AnimationData::Node* node);
    // The node's keyed pose at a frame, into fi (poses only; flags kept).
    void InterpolateFrame(FrameInstance* fi, AnimationData::Node* node, f32 frame);
    // fi = blend of pose 0 and pose 1 at t (positions and scales linear,
    // rotations along the shorter arc, normalised).
    void InterpolateFrameData(FrameInstance* fi, f32 t, const QEVector3& pos0, const QEVector4& rot0,
                              const QEVector3& scale0, const QEVector3& pos1, const QEVector4& rot1,
                              const QEVector3& scale1);

    void EnableVelocityExtraction(QELVEMode mode, QEVector3 reference);
    // The root's current pose position; zero without a root.
    QEVector3 GetLVERootPos();
    // Root position at a frame (negative: the root's target), minus the
    // reference, Y 0 in mode 2; zero when LVE is off or there is no root.
    QEVector3 GetPositionalOffset(f32 frame);

    const char* GetName() const;
    int GetNmbrOfNodes() const;
    bool NodeExists(const char* name, int* index) const;
    int GetNodeIndex(const char* name) const;
    QEVector3 GetNodeOrigin(int node) const;
    const char* GetNodeName(int node) const;

    // A model's rest origin for a node (null: the node's own). Node indices
    // outside the table are ignored.
    void SetNodeOriginSource(int node, const QEVector3* origin);
    // The pose record of a node; null outside the table.
    FrameInstance* GetFrameInstance(int node);
    AnimationTemplate* GetTemplate() const { return pTemplate; }

    // Packed key values.
    static QEVector3 DecompressVector(const u8* item);
    static QEVector4 DecompressQuaternion(const u8* item);

    // Fields in the documented order.
    AnimationTemplate* pTemplate;
    Matrix* pCustomMatrices;
    Matrix* pMatrixCache; // node count + 1 (the parent it was built with)
    s32 bCacheRequested;
    bool bDirty;
    QELVEMode lveMode;
    s32 rootNode;
    s32 worldNode;
    QEVector3 lveReference;
    Matrix* pResult; // node count matrices: the result of calls without out
    FrameInstance* pFrames;

private:
    void CalculateNodePose(int node);
};
