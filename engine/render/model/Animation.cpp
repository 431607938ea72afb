/*
 * Plays keyframed node animations: an .anm image holding nodes and keys and an .ang block holding
 * the packed values are shared by name through counted templates, while each Animation has its own
 * pose state. Create loads or shares the template, Tween records a frame and a blend amount, and
 * CalculateMatrices works out the pending poses and joins them from parent to child. Evaluation is
 * lazy: FRAME_VALID marks a node whose pose is current, and bDirty marks the matrix cache as
 * stale. The scratch arrays are static, so matrix calculations must not overlap between threads.
 */
#include "engine/render/model/Animation.h"

#include <cmath>
#include <cstring>

#include "engine/core/files/FileSys.h"
#include "engine/core/files/QEEndian.h"
#include "engine/core/QEHeap.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/QEString.h"
#include "engine/render/material/Texture.h"
#include "platform/os.h"

// Head of the list of loaded templates; FindOrLoadTemplate adds at the front and ReleaseTemplate
// removes.
AnimationTemplate* Animation_pTemplates = nullptr;

namespace {

// Working storage of the calls that write to an output array; calls without
// one work in the animation's own result array.
Matrix pMats[128] __attribute__((aligned(16)));
// Marks for one CalculateMatrices call: 0 is not needed, 1 is requested, 2 is an ancestor needed
// only to reach a requested node. The node count comes from a signed byte, so at most 127 entries
// are used.
s16 pMatFlags[128];
char nodesToCalculate[128];

// Maps the stored integer 16383 to 1.0.
const f32 kQuatScale = 6.1038882e-05f;
const int ITEM = AnimationData::ITEM_SIZE;


// A link is the distance from the field itself to its target, with 0 for none, so it holds
// wherever the image lies in memory.
inline const u8* FollowLink(const s32* field) {
    return *field ? reinterpret_cast<const u8*>(field) + *field : nullptr;
}

// File offset (> 0) to link and back; base is the image start.
void ToLink(s32* field, const u8* base) {
    // A field 40 bytes into the image with file offset 200 becomes the link 160. Zero and negative
    // offsets become 0, which FollowLink reads as null.
    s32 off = *field;
    *field = off > 0 ? off - (s32)(reinterpret_cast<u8*>(field) - base) : 0;
}

void ToOffset(s32* field, const u8* base) {
    // Reverses ToLink: the link 160 in a field at 40 becomes offset 200 again.
    s32 link = *field;
    *field = link ? link + (s32)(reinterpret_cast<u8*>(field) - base) : 0;
}

// The copy stops at the first dot, so "walk" and "walk.anm" share one template. At most 31
// characters are kept, and src must not be null.
void CopyTemplateName(char* dst, const char* src) {
    int i = 0;
    for (; i < 31 && src[i] && src[i] != '.'; i++) {
        dst[i] = src[i];
    }
    dst[i] = 0;
}

// Whether s (length len) has "tag" at position at, ignoring case.
bool TagAt(const char* s, int len, int wantLen, int at, const char* tag) {
    // The length is tested first, so s + at is not formed beyond the end of a short name.
    return len == wantLen && strnicmp(s + at, tag, (int)strlen(tag)) == 0;
}

// Besides the plain name this accepts a ROOT ending behind a prefix of exactly 6 or 7 characters,
// giving lengths of 10 and 11. IsWorldName does the same with WORLD, for lengths 11 and 12.
bool IsRootName(const char* s) {
    int n = (int)strlen(s);
    return Str_CompareIgnoreCase(s, "Z_ROOT") == 0 || TagAt(s, n, 10, 6, "ROOT") || TagAt(s, n, 11, 7, "ROOT");
}

bool IsWorldName(const char* s) {
    int n = (int)strlen(s);
    return Str_CompareIgnoreCase(s, "Z_WORLD") == 0 || TagAt(s, n, 11, 6, "WORLD") || TagAt(s, n, 12, 7, "WORLD");
}

// Builds a 32-bit float from a sign bit, 15 mantissa bits and a separate 5-bit exponent. Adding
// 112 turns the exponent's bias of 15 into the float's 127. Word 0x4000 with field 15 gives 1.5;
// field 0 gives zero whatever the word holds.
f32 DecompressComponent(u16 word, u32 field) {
    if (field == 0) {
        return 0.0f;
    }
    u32 bits = ((u32)(word & 0x8000) << 16) | ((field + 112) << 23) | ((u32)(word & 0x7FFF) << 8);
    f32 f;
    memcpy(&f, &bits, 4);
    return f;
}

} // namespace

static Animation* CreateForProp(const char* name, bool bCacheWorldspace) {
    return Animation::Create(name, bCacheWorldspace ? 1 : 0);
}

static void DestroyForProp(Animation* animation) { animation->Destroy(); }

// Installs the two adapters above as function pointers in gQEPropGeometry.
void Animation_InitModule() {
    gQEPropGeometry.pCreateAnimation = CreateForProp;
    gQEPropGeometry.pDestroyAnimation = DestroyForProp;
}

// ------------------------------------------------------------ the image

const char* AnimationData::Node::GetName() const { return reinterpret_cast<const char*>(FollowLink(&name)); }

const AnimationData::Key* AnimationData::Node::GetKeys() const {
    return reinterpret_cast<const Key*>(FollowLink(&keys));
}

// Entries are 8 bytes apart and stay big-endian in memory, so the offset is converted on every
// read. It counts from the start of the .ang data. The index is not checked here; Load has done
// that.
u32 AnimationData::GetBlockOffset(int b) const { return BE32(FollowLink(&blockTable) + b * 8); }

// Each direction may run only once in a row: converting fields that are already links would treat
// them as offsets and spoil them. The fields must be in native byte order.
void AnimationData::UnpackTemplatePointers(bool pack) {
    u8* base = reinterpret_cast<u8*>(this);
    void (*convert)(s32*, const u8*) = pack ? ToOffset : ToLink;
    convert(&blockTable, base);
    for (int i = 0; i < nodeCount; i++) {
        convert(&GetNode(i)->name, base);
        convert(&GetNode(i)->keys, base);
    }
}

// Checks the whole image before changing a byte of it, then converts it in place and returns the
// same memory. On refusal the image is untouched and still belongs to the caller, who frees it.
AnimationData* AnimationData::Load(void* image, int size, const char** error) {
    const char* why = nullptr;
    u8* b = static_cast<u8*>(image);
    int n = size >= HEADER_SIZE ? (s8)b[4] : 0;
    // 64-bit sums keep large counts and offsets from overflowing and slipping past the comparisons
    // below.
    s64 nodesEnd = HEADER_SIZE + (s64)NODE_SIZE * (n > 0 ? n : 0);
    s32 table = size >= HEADER_SIZE ? (s32)BE32(b + 8) : 0;
    if (!image || size < HEADER_SIZE) {
        why = "shorter than its header";
    } else if (n < 0) {
        why = "negative node count";
    } else if (nodesEnd > size) {
        why = "node records beyond the file";
    } else if (n > 0 && (table < nodesEnd || table > size)) {
        why = "block table outside the data";
    }
    for (int i = 0; i < n && !why; i++) {
        const u8* r = b + HEADER_SIZE + i * NODE_SIZE;
        s32 name = (s32)BE32(r + 16);
        u32 keyCount = BE16(r + 20);
        int parent = (s8)r[22];
        int block = (s8)r[23];
        s32 keys = (s32)BE32(r + 24);
        // Parents must come before their children, with -1 for none. CalculateMatrices relies on
        // this to finish a parent before its child in one pass, and TweenNode relies on it to look
        // for children only at higher indices.
        if (parent < -1 || parent >= i) {
            // An offset of 0 or less means an unnamed node. Otherwise the terminator must lie
            // inside the file, since the name is later read as a plain C string.
            why = "a parent does not precede its child";
        } else if (name > 0 && (name < nodesEnd || name >= size || !memchr(b + name, 0, (size_t)(size - name)))) {
            // At least one key is required because interpolation indexes keys[n - 1].
            why = "a node name outside the data or unterminated";
        } else if (keyCount == 0) {
            why = "a node without keys";
        } else if (keys < nodesEnd || keys + (s64)keyCount * KEY_SIZE > size) {
            // The entry must fit completely: block 2 of a table at 400 needs a file of at least
            // 424 bytes.
            why = "a key table outside the data";
        } else if (block < 0 || table + (s64)(block + 1) * 8 > size) {
            why = "a block index outside the block table";
        }
        // The test of why keeps this loop from reading keys until the table is known to lie inside
        // the file.
        for (u32 k = 1; k < keyCount && !why; k++) {
            // Two keys may share a frame (the search takes the later one
            // from that frame on); only a frame before its predecessor's
            // breaks the search.
            if (BE16(b + keys + k * KEY_SIZE) < BE16(b + keys + (k - 1) * KEY_SIZE)) {
                why = "key frames descend";
            }
        }
    }
    if (why) {
        if (error) {
            *error = why;
        }
        return nullptr;
    }
    AnimationData* d = static_cast<AnimationData*>(image);
    // Only the header field and the node fields are swapped. Block table entries and keys stay
    // big-endian, and parent and block are single bytes.
    FlipEndian(reinterpret_cast<u32*>(&d->blockTable));
    d->gutsWord = 0;
    for (int i = 0; i < n; i++) {
        Node* node = d->GetNode(i);
        FlipEndian(&node->origin.x);
        FlipEndian(&node->origin.y);
        FlipEndian(&node->origin.z);
        FlipEndian(&node->origin.w);
        FlipEndian(&node->name);
        FlipEndian(&node->keyCount);
        FlipEndian(&node->keys);
    }
    // This has to follow the swaps, as ToLink does arithmetic on the offsets.
    d->UnpackTemplatePointers(false);
    return d;
}

// Load cannot see the .ang data, so the item indices are checked here against its size before any
// pose reads them. The end of each item is tested, in 64 bits so that a large block offset cannot
// wrap. A negative size counts as 0.
bool AnimationData::CheckGuts(int angSize, const char** error) const {
    for (int i = 0; i < nodeCount; i++) {
        const Node* node = GetNode(i);
        u64 block = GetBlockOffset(node->block);
        const Key* keys = node->GetKeys();
        for (int k = 0; k < node->keyCount; k++) {
            u16 items[3] = {keys[k].Pos(), keys[k].Rot(), keys[k].Scale()};
            for (u16 item : items) {
                if (block + (u64)(item + 1) * ITEM_SIZE > (u64)(angSize < 0 ? 0 : angSize)) {
                    if (error) {
                        *error = "a key points past the frame data";
                    }
                    return false;
                }
            }
        }
    }
    return true;
}

// ---------------------------------------------------------- key values

QEVector3 Animation::DecompressVector(const u8* item) {
    u16 e = BE16(item + 6);
    return {DecompressComponent(BE16(item), (e >> 10) & 31), DecompressComponent(BE16(item + 2), (e >> 5) & 31),
            DecompressComponent(BE16(item + 4), e & 31), 0.0f};
}

// Four signed words in the order x, y, z, w; (0, 0, 0, 16383) is the identity rotation.
QEVector4 Animation::DecompressQuaternion(const u8* item) {
    return {(s16)BE16(item) * kQuatScale, (s16)BE16(item + 2) * kQuatScale, (s16)BE16(item + 4) * kQuatScale,
            (s16)BE16(item + 6) * kQuatScale};
}

// ------------------------------------------------------------ creation

static void ReleaseTemplate(AnimationTemplate* t) {
    // Each Animation holds one reference. The last release frees the frame data and the image and
    // takes the template off the list.
    if (--t->refCount > 0) {
        return;
    }
    if (t->guts) {
        QEHeap::FreeFromAnyHeap((void*)t->guts, __FILE__, __LINE__);
    }
    QEHeap::FreeFromAnyHeap(t->data, __FILE__, __LINE__);
    if (t->prev) {
        t->prev->next = t->next;
    } else if (Animation_pTemplates == t) {
        Animation_pTemplates = t->next;
    }
    if (t->next) {
        t->next->prev = t->prev;
    }
    delete t;
}

static AnimationTemplate* FindOrLoadTemplate(const char* name) {
    for (AnimationTemplate* t = Animation_pTemplates; t; t = t->next) {
        // A template whose chunk is not available is passed over, and a second one of the same
        // name is loaded.
        if (QEResource_NameEquals(t->name, name) && t->IsResourceAvailable()) {
            t->refCount++;
            return t;
        }
    }
    const char* path = Str_Printf("%s.anm", name);
    int size = 0;
    if (!FileSys_Exists(path, &size)) {
        OSReport("Animation %s: no such file\n", path);
        return nullptr;
    }
    void* image = FileSys_Load(path, &size, nullptr, -1);
    // This text is reported when the file gives no image at all; Load replaces it with its own
    // reason.
    const char* why = "could not be loaded";
    AnimationData* data = image ? AnimationData::Load(image, size, &why) : nullptr;
    if (!data) {
        OSReport("Animation %s refused: %s\n", path, why);
        if (image) {
            QEHeap::FreeFromAnyHeap(image, __FILE__, __LINE__);
        }
        return nullptr;
    }
    AnimationTemplate* t = QE_NEW AnimationTemplate;
    memset((void*)t, 0, sizeof(*t));
    // The frame data is not loaded here: guts stays null from the clearing above until ReloadGuts
    // fetches it.
    CopyTemplateName(t->name, name);
    t->data = data;
    t->refCount = 1;
    t->chunkId = QEResource::sWorkingChunkID;
    t->next = Animation_pTemplates;
    if (t->next) {
        t->next->prev = t;
    }
    Animation_pTemplates = t;
    return t;
}

Animation* Animation::Create(const char* name, int cacheMatrices) {
    if (!name) {
        return nullptr;
    }
    char base[32];
    // Cutting the name before the lookup makes the search, the stored name and the file path
    // agree.
    CopyTemplateName(base, name);
    AnimationTemplate* t = FindOrLoadTemplate(base);
    if (!t) {
        return nullptr;
    }
    int n = t->data->nodeCount;
    // One allocation holds the Animation, its frame instances and its matrices. The head rounds up
    // to a multiple of 16 so that the matrices start on such an offset: 100 becomes 112.
    size_t head = (sizeof(Animation) + sizeof(FrameInstance) * n + 15) & ~(size_t)15;
    // The cache has one matrix more than there are nodes, to keep the parent matrix its results
    // were made with. Ten nodes with a cache need 10 + 11 = 21 matrices.
    size_t size = head + sizeof(Matrix) * (n + (cacheMatrices ? n + 1 : 0));
    u8* block = QE_NEW u8[size];
    memset(block, 0, size);
    Animation* a = reinterpret_cast<Animation*>(block);
    a->pTemplate = t;
    a->pFrames = reinterpret_cast<FrameInstance*>(block + sizeof(Animation));
    a->pResult = reinterpret_cast<Matrix*>(block + head);
    a->pMatrixCache = cacheMatrices ? a->pResult + n : nullptr;
    a->bCacheRequested = cacheMatrices;
    a->ReloadGuts();
    // A template shared with a live animation may already have its data, in which case ReloadGuts
    // did nothing. On failure the name is printed before Destroy, which may free the template that
    // holds it.
    if (a->IsGutted()) {
        OSReport("Animation %s: no usable frame data\n", t->name);
        a->Destroy();
        return nullptr;
    }
    a->bDirty = true;
    a->lveMode = QELVE_OFF;
    a->rootNode = a->worldNode = -1;
    for (int i = 0; i < n; i++) {
        const char* s = t->data->GetNode(i)->GetName();
        if (s && IsRootName(s)) {
            a->rootNode = i;
        }
        if (s && IsWorldName(s)) {
            a->worldNode = i;
        }
    }
    // Root travel needs both nodes, so finding just one counts as finding neither. If several
    // names match, the last one is taken.
    if (a->rootNode < 0 || a->worldNode < 0) {
        a->rootNode = a->worldNode = -1;
    }
    for (int i = 0; i < n; i++) {
        FrameInstance* fi = &a->pFrames[i];
        fi->node = t->data->GetNode(i);
        // The origin is a pointer into the shared template until SetNodeOriginSource redirects it.
        fi->origin = &fi->node->origin;
        fi->rot = {0.0f, 0.0f, 0.0f, 1.0f};
    }
    // An amount of 1 ignores the earlier pose, so the cleared frames are not blended in.
    a->Tween(0.0f, 1.0f);
    return a;
}

void Animation::Destroy() {
    if (pTemplate) {
        ReleaseTemplate(pTemplate);
    }
    // This is reached after the template may be gone. Passing false matters: EnableCustomMatrices
    // then skips the node count, which would read the template.
    EnableCustomMatrices(false);
    // The object was laid out in a u8 array, so it is freed as one and no destructor runs.
    delete[] reinterpret_cast<u8*>(this);
}

// ---------------------------------------------------------- frame data

void Animation::UnloadGuts() {
    if (pTemplate->guts) {
        QEHeap::FreeFromAnyHeap((void*)pTemplate->guts, __FILE__, __LINE__);
        pTemplate->guts = nullptr;
        pTemplate->gutsSize = 0;
    }
}

void Animation::ReloadGuts() {
    AnimationTemplate* t = pTemplate;
    if (t->guts) {
        return;
    }
    const char* path = Str_Printf("%s%s", t->name, ".ang");
    int size = 0;
    if (!FileSys_Exists(path, &size)) {
        OSReport("Animation %s: no such file\n", path);
        return;
    }
    u8* guts = (u8*)FileSys_Load(path, &size, nullptr, -1);
    const char* why = "could not be loaded";
    // Data that fails the check is freed and guts stays null, so IsGutted remains true and a later
    // call may try again.
    if (!guts || !t->data->CheckGuts(size, &why)) {
        OSReport("Animation %s refused: %s\n", path, why);
        if (guts) {
            QEHeap::FreeFromAnyHeap(guts, __FILE__, __LINE__);
        }
        return;
    }
    t->guts = guts;
    t->gutsSize = size;
}

bool Animation::IsGutted() const { return pTemplate->guts == nullptr; }

// ------------------------------------------------------------- tweening

void Animation::Tween(f32 frame, f32 amount) {
    if (IsGutted()) {
        return;
    }
    if (amount > 1.0f) {
        amount = 1.0f;
    }
    if (amount < 0.0f) {
        amount = 0.0f;
    }
    int n = GetNmbrOfNodes();
    for (int i = 0; i < n; i++) {
        FrameInstance* fi = &pFrames[i];
        // A partial blend starts from the current pose, so a pose still pending from the previous
        // tween must be worked out first. After Tween(10, 1), Tween(20, 0.25) calculates frame 10
        // here and later moves a quarter of the way towards frame 20.
        if (!(fi->flags & FRAME_VALID) && amount != 1.0f) {
            CalculateFrame(fi, fi->node);
        }
        fi->frame = frame;
        fi->amount = amount;
        // The new pose is calculated when something asks for it; repeated full tweens between
        // draws cost no key lookups.
        fi->flags &= ~FRAME_VALID;
    }
    bDirty = true;
}

void Animation::TweenNode(f32 frame, f32 amount, int node) {
    int n = GetNmbrOfNodes();
    if (node < 0 || node >= n) {
        return;
    }
    FrameInstance* fi = &pFrames[node];
    if (!(fi->flags & FRAME_VALID) && amount != 1.0f) {
        CalculateFrame(fi, fi->node);
    }
    fi->frame = frame;
    fi->amount = amount;
    fi->flags &= ~FRAME_VALID;
    // Direct children are found by their parent index and the recursion carries the tween down to
    // the whole subtree. Starting after node is enough because children follow their parents.
    for (int j = node + 1; j < n; j++) {
        if (pFrames[j].node->parent == node) {
            TweenNode(frame, amount, j);
        }
    }
    bDirty = true;
}

void Animation::CalculateFrame(FrameInstance* fi, AnimationData::Node* node) {
    if (IsGutted()) {
        return; // the pose waits for the frame data
    }
    if (fi->amount == 1.0f) {
        InterpolateFrame(fi, node, fi->frame);
    } else {
        // Sampling into a copy keeps fi's pos, rot and scale as the start of the blend. Only the
        // key hint is taken back from the copy.
        FrameInstance keyed = *fi;
        InterpolateFrame(&keyed, node, fi->frame);
        fi->lastKey = keyed.lastKey;
        InterpolateFrameData(fi, fi->amount, fi->pos, fi->rot, fi->scale, keyed.pos, keyed.rot, keyed.scale);
    }
    fi->flags |= FRAME_VALID;
}

void Animation::InterpolateFrame(FrameInstance* fi, AnimationData::Node* node, f32 t) {
    if (IsGutted()) {
        return;
    }
    const AnimationData::Key* keys = node->GetKeys();
    const u8* block = pTemplate->guts + pTemplate->data->GetBlockOffset(node->block);
    int n = node->keyCount;
    // The pair used last time is tried first, which suits playback that moves in small steps. The
    // clamping covers the last key and a single key, where lo and hi are the same.
    int lo = fi->lastKey < n - 1 ? fi->lastKey : n - 1;
    int hi = lo + 1 < n - 1 ? lo + 1 : n - 1;
    if (!(keys[lo].Frame() <= t && t <= keys[hi].Frame())) {
        lo = 0;
        hi = n - 1;
        // Halves the range until lo and hi are neighbours. With keys at 0, 10, 20, 30 and t = 12,
        // mid = 1 moves lo to 1, then mid = 2 moves hi to 2. Taking lo on equality makes the later
        // of two keys on one frame win.
        while (hi - lo > 1) {
            int mid = (lo + hi) / 2;
            if (keys[mid].Frame() <= t) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        fi->lastKey = (u16)lo;
    }
    const AnimationData::Key* k0 = &keys[lo];
    const AnimationData::Key* k1 = &keys[hi];
    // On a key the pair answers, so keys sharing a frame give the one the
    // hint's pair holds (a search ends on the later). A pair on one frame
    // has no span to blend over: past it, the nearer key holds.
    const bool bOneFrame = k0->Frame() == k1->Frame();
    // Handling a pair on one frame here also keeps the division below from having a zero divisor.
    if (bOneFrame || t == k0->Frame() || t == k1->Frame()) {
        const AnimationData::Key* k = t == k0->Frame() ? k0 : t == k1->Frame() ? k1 : t < k0->Frame() ? k0 : k1;
        fi->pos = DecompressVector(block + k->Pos() * ITEM);
        fi->rot = DecompressQuaternion(block + k->Rot() * ITEM);
        fi->scale = DecompressVector(block + k->Scale() * ITEM);
        return;
    }
    // Between keys at 10 and 20, t = 12.5 gives p = 0.25.
    f32 p = (t - k0->Frame()) / (f32)(k1->Frame() - k0->Frame());
    InterpolateFrameData(fi, p, DecompressVector(block + k0->Pos() * ITEM), DecompressQuaternion(block + k0->Rot() * ITEM),
                         DecompressVector(block + k0->Scale() * ITEM), DecompressVector(block + k1->Pos() * ITEM),
                         DecompressQuaternion(block + k1->Rot() * ITEM), DecompressVector(block + k1->Scale() * ITEM));
}

void Animation::InterpolateFrameData(FrameInstance* fi, f32 t, const QEVector3& pos0, const QEVector4& rot0,
                                     const QEVector3& scale0, const QEVector3& pos1, const QEVector4& rot1,
                                     const QEVector3& scale1) {
    // CalculateFrame passes fi's own pos, rot and scale as the start values. That works because
    // each is written after its last read, so rot must stay the last to be stored.
    fi->pos = Lerp(pos0, pos1, t);
    fi->scale = Lerp(scale0, scale1, t);
    f32 d = rot0.x * rot1.x + rot0.y * rot1.y + rot0.z * rot1.z + rot0.w * rot1.w;
    f32 s = 1.0f - t;
    QEVector4 q;
    // q and -q are the same rotation, so on a negative dot product rot0 is negated to blend along
    // the shorter way. Halfway between (0, 0, 0, 1) and (0, 0, 0, -1) this gives w = -1, where a
    // plain blend would cancel to zero.
    if (d >= 0.0f) {
        q = {rot0.x * s + rot1.x * t, rot0.y * s + rot1.y * t, rot0.z * s + rot1.z * t, rot0.w * s + rot1.w * t};
    } else {
        q = {rot1.x * t - rot0.x * s, rot1.y * t - rot0.y * s, rot1.z * t - rot0.z * s, rot1.w * t - rot0.w * s};
    }
    f32 m = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // A zero quaternion has no direction; it stays zero rather than NaN.
    if (m > 0.0f) {
        f32 y0 = 1.0f / std::sqrt(m);
        // One Newton step refines the reciprocal square root; for an exact y0 the factor is (3 -
        // 1) / 2 = 1 and nothing changes.
        f32 y = y0 * (3.0f - y0 * y0 * m) * 0.5f;
        q = {q.x * y, q.y * y, q.z * y, q.w * y};
    }
    fi->rot = q;
}

// ------------------------------------------------------ custom matrices

void Animation::SetNodeMatrix(int node, Matrix* m, bool replace) {
    if (node < 0 || node >= GetNmbrOfNodes()) {
        return;
    }
    FrameInstance* fi = &pFrames[node];
    // Null returns the node to its animated pose. A matrix has an effect only after
    // EnableCustomMatrices(true) has made the table. With replace it stands in for the node's
    // local matrix; otherwise it is multiplied in front of it. The parent's matrix applies in both
    // cases.
    if (!m) {
        fi->flags &= ~(FRAME_CUSTOM | FRAME_REPLACE);
    } else if (pCustomMatrices) {
        pCustomMatrices[node] = *m;
        fi->flags |= FRAME_CUSTOM;
        fi->flags = replace ? (fi->flags | FRAME_REPLACE) : (fi->flags & ~FRAME_REPLACE);
    }
    bDirty = true;
}

void Animation::EnableCustomMatrices(bool enable) {
    if (pCustomMatrices) {
        delete[] pCustomMatrices;
        pCustomMatrices = nullptr;
    }
    // enable is tested first, so turning the matrices off does not touch the template; Destroy
    // depends on that.
    if (enable && GetNmbrOfNodes() > 0) {
        pCustomMatrices = QE_NEW Matrix[GetNmbrOfNodes()];
    }
    // Custom flags count only while a table exists, so cached results change.
    bDirty = true;
}

// ------------------------------------------------------------- matrices

void Animation::ConvertFramesToMatrices(Matrix* out, char* nodes, int count) {
    for (int k = 0; k < count; k++) {
        int i = nodes[k];
        const FrameInstance* fi = &pFrames[i];
        // Scaled by the square root of 2, the products give the doubled terms.
        f32 x = fi->rot.x * 1.4142135f, y = fi->rot.y * 1.4142135f, z = fi->rot.z * 1.4142135f,
            w = fi->rot.w * 1.4142135f;
        f32 sx = fi->scale.x, sy = fi->scale.y, sz = fi->scale.z;
        Matrix local;
        f32* r = local.m;
        // Each row is scaled as a whole, so with row vectors the scale acts before the rotation.
        r[0] = sx * (1.0f - (y * y + z * z));
        r[1] = sx * (x * y - w * z);
        r[2] = sx * (x * z + w * y);
        r[3] = 0.0f;
        r[4] = sy * (x * y + w * z);
        r[5] = sy * (1.0f - (x * x + z * z));
        r[6] = sy * (y * z - w * x);
        r[7] = 0.0f;
        r[8] = sz * (x * z - w * y);
        r[9] = sz * (y * z + w * x);
        r[10] = sz * (1.0f - (x * x + y * y));
        r[11] = 0.0f;
        const QEVector3& o = *fi->origin;
        for (int c = 0; c < 3; c++) {
            // Turns and scales about the origin point instead of (0, 0, 0). With origin (1, 0, 0),
            // no pos and a quarter turn whose first row is (0, -1, 0), the translation is (1, 1,
            // 0), which maps the origin back onto itself.
            r[12 + c] = (&fi->pos.x)[c] + (&o.x)[c] - (o.x * r[c] + o.y * r[4 + c] + o.z * r[8 + c]);
        }
        r[15] = 1.0f;
        if ((fi->flags & FRAME_CUSTOM) && pCustomMatrices) {
            out[i].Multiply(&pCustomMatrices[i], &local);
        } else {
            out[i] = local;
        }
    }
}

void Animation::CalculateNodePose(int node) {
    FrameInstance* fi = &pFrames[node];
    CalculateFrame(fi, fi->node);
    // Takes the root's travel out of the pose by moving the world node the opposite way. With
    // lveReference.x = 2 and the root at x = 5 the world node gets -3, and the two add up to 2
    // again. The vertical part stays in the animation except in QELVE_XYZ mode.
    if (node == worldNode && lveMode != QELVE_OFF && rootNode >= 0) {
        FrameInstance* root = &pFrames[rootNode];
        // The root may have a higher index than the world node and not be calculated yet, so its
        // pose is brought up to date first.
        if (!(root->flags & FRAME_VALID)) {
            CalculateFrame(root, root->node);
        }
        fi->pos.x = lveReference.x - root->pos.x;
        fi->pos.z = lveReference.z - root->pos.z;
        if (lveMode == QELVE_XYZ) {
            fi->pos.y = lveReference.y - root->pos.y;
        }
    }
}

u32 Animation::calculateMatricesCalls = 0;

// With out, the requested matrices are packed into it and the result is null. Without it, the
// result is an array owned by the animation and indexed by node; it holds until a later
// calculation overwrites it. Null nodes means the first count nodes, and indices out of range are
// skipped.
Matrix* Animation::CalculateMatrices(Matrix* out, int count, short* nodes, Matrix* parent) {
    calculateMatricesCalls++;
    int n = GetNmbrOfNodes();
    const Matrix* pm = parent ? parent : &Matrix::identity;
    // The cache serves only if nothing has changed and the parent matrix is byte for byte the one
    // stored in slot n. A null parent counts as the identity.
    if (pMatrixCache && !bDirty && memcmp(&pMatrixCache[n], pm, sizeof(Matrix)) == 0) {
        // The cache is indexed by node, so it serves any request made
        // without an output array.
        if (!out) {
            return pMatrixCache;
        }
        int k = 0;
        for (int j = 0; j < count; j++) {
            int i = nodes ? nodes[j] : j;
            if (i >= 0 && i < n) {
                out[k++] = pMatrixCache[i];
            }
        }
        return nullptr;
    }
    Matrix* mats = out ? pMats : pResult;
    memset(pMatFlags, 0, sizeof(pMatFlags));
    // Nodes above the highest requested index cannot be ancestors of a requested one, so the
    // passes below stop at h.
    int h = -1;
    for (int j = 0; j < count; j++) {
        int i = nodes ? nodes[j] : j;
        if (i >= 0 && i < n) {
            pMatFlags[i] = 1;
            h = i > h ? i : h;
        }
    }
    // Going downwards, one pass marks whole chains, because a parent's turn comes after its
    // child's. Requesting node 5, with parent 3 and grandparent 1, marks 5 with 1 and both 3 and 1
    // with 2.
    for (int i = h; i >= 0; i--) {
        int p = pFrames[i].node->parent;
        if (pMatFlags[i] && p >= 0 && !pMatFlags[p]) {
            pMatFlags[p] = 2;
        }
    }
    int listed = 0;
    for (int i = 0; i <= h; i++) {
        if (!pMatFlags[i]) {
            continue;
        }
        FrameInstance* fi = &pFrames[i];
        if (!(fi->flags & FRAME_VALID)) {
            CalculateNodePose(i);
        }
        // Custom flags only count while their table exists.
        if (!(fi->flags & FRAME_REPLACE) || !pCustomMatrices) {
            nodesToCalculate[listed++] = (char)i;
        } else if (fi->flags & FRAME_CUSTOM) {
            mats[i] = pCustomMatrices[i];
        } else {
            mats[i].SetIdentity();
        }
    }
    ConvertFramesToMatrices(mats, nodesToCalculate, listed);
    int k = 0;
    // Going upwards, mats[p] already includes its own ancestors when the child is multiplied by
    // it. The conversion has to be complete before this loop starts.
    for (int i = 0; i <= h; i++) {
        if (!pMatFlags[i]) {
            continue;
        }
        int p = pFrames[i].node->parent;
        if (p >= 0) {
            mats[i].Multiply(&mats[i], &mats[p]);
        } else if (parent) {
            mats[i].Multiply(&mats[i], parent);
        }
        // Ancestors marked 2 were needed for the product but were not asked for.
        if (out && pMatFlags[i] == 1) {
            out[k++] = mats[i];
        }
    }
    // Only a full request fills every cache slot. After any other the cache stays marked as stale,
    // so the next call calculates again.
    if (pMatrixCache && !nodes && count == n) {
        memcpy(pMatrixCache, mats, sizeof(Matrix) * n);
        pMatrixCache[n] = *pm;
        bDirty = false;
    } else {
        bDirty = true;
    }
    return out ? nullptr : pResult;
}

// --------------------------------------------------------- root travel

void Animation::EnableVelocityExtraction(QELVEMode mode, QEVector3 reference) {
    lveMode = mode;
    lveReference = reference;
}

QEVector3 Animation::GetLVERootPos() {
    if (rootNode < 0) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    FrameInstance* root = &pFrames[rootNode];
    // Works out a pending tween first, so the position matches the latest frame and blend amount.
    if (!(root->flags & FRAME_VALID)) {
        CalculateFrame(root, root->node);
    }
    return root->pos;
}

// Reads the root's travel from the keys at the given frame, without the blending GetLVERootPos
// includes. A negative frame stands for the root's current one. The search leaves the lastKey hint
// alone, so asking about other frames does not disturb playback.
QEVector3 Animation::GetPositionalOffset(f32 frame) {
    if (lveMode == QELVE_OFF || rootNode < 0 || IsGutted()) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const FrameInstance* root = &pFrames[rootNode];
    const AnimationData::Node* node = root->node;
    if (frame < 0.0f) {
        frame = root->frame;
    }
    const AnimationData::Key* keys = node->GetKeys();
    const u8* block = pTemplate->guts + pTemplate->data->GetBlockOffset(node->block);
    int n = node->keyCount;
    int lo = 0, hi = n - 1;
    while (hi - lo > 1) {
        int mid = (lo + hi) / 2;
        if (keys[mid].Frame() <= frame) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    QEVector3 pos;
    const bool bOneFrame = keys[lo].Frame() == keys[hi].Frame();
    // For two keys on one frame, a frame before them takes the first and any other the second,
    // which avoids dividing by a zero span.
    if (bOneFrame ? frame < keys[lo].Frame() : frame == keys[lo].Frame()) {
        pos = DecompressVector(block + keys[lo].Pos() * ITEM);
    } else if (bOneFrame || frame == keys[hi].Frame()) {
        pos = DecompressVector(block + keys[hi].Pos() * ITEM);
    } else {
        f32 p = (frame - keys[lo].Frame()) / (f32)(keys[hi].Frame() - keys[lo].Frame());
        pos = Lerp(DecompressVector(block + keys[lo].Pos() * ITEM), DecompressVector(block + keys[hi].Pos() * ITEM), p);
    }
    // The result is relative to the reference: position (5, 1, 7) with reference (2, 0, 3) gives
    // (3, 0, 4) in QELVE_XZ mode, where y is cleared because the pose keeps its vertical movement.
    pos -= lveReference;
    if (lveMode == QELVE_XZ) {
        pos.y = 0.0f;
    }
    pos.w = 0.0f;
    return pos;
}

// -------------------------------------------------------------- queries

const char* Animation::GetName() const { return pTemplate->name; }

int Animation::GetNmbrOfNodes() const { return pTemplate->data->nodeCount; }

bool Animation::NodeExists(const char* name, int* index) const {
    int i = GetNodeIndex(name);
    if (i < 0) {
        return false;
    }
    if (index) {
        *index = i;
    }
    return true;
}

// Ignores case, skips unnamed nodes and returns the first match, or -1 for a null or unknown name.
int Animation::GetNodeIndex(const char* name) const {
    if (!name) {
        return -1;
    }
    for (int i = 0; i < GetNmbrOfNodes(); i++) {
        const char* s = pTemplate->data->GetNode(i)->GetName();
        if (s && Str_CompareIgnoreCase(s, name) == 0) {
            return i;
        }
    }
    return -1;
}

QEVector3 Animation::GetNodeOrigin(int node) const {
    if (node < 0 || node >= GetNmbrOfNodes()) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    // This is the template's own origin, even when SetNodeOriginSource has redirected the node.
    return pTemplate->data->GetNode(node)->origin;
}

const char* Animation::GetNodeName(int node) const {
    if (node < 0 || node >= GetNmbrOfNodes()) {
        return nullptr;
    }
    return pTemplate->data->GetNode(node)->GetName();
}

void Animation::SetNodeOriginSource(int node, const QEVector3* origin) {
    if (node < 0 || node >= GetNmbrOfNodes()) {
        return;
    }
    FrameInstance* fi = &pFrames[node];
    // The pointer is kept, not the value, so the vector must outlive its use here; null goes back
    // to the template's origin. A later change to the vector does not set bDirty, and cached
    // matrices will not show it until something else does.
    fi->origin = origin ? origin : &fi->node->origin;
    bDirty = true;
}

// The pointer leads into the animation's own block and ends with Destroy. Changes made through it
// do not mark the matrix cache as stale.
Animation::FrameInstance* Animation::GetFrameInstance(int node) {
    return node >= 0 && node < GetNmbrOfNodes() ? &pFrames[node] : nullptr;
}
