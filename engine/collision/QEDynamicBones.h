// Wobble bones: single skeleton nodes of animated models that lag behind the
// animation and swing back. Each bone's tip is a point mass on a spring
// towards its animated place, kept at the bone's length from the bone's
// origin; the node is turned by the angle between the animated and the
// simulated direction and written into the animation as a custom matrix.
//
// The records come with the model (custom data type 7), 128 bytes each, in
// either byte order: the copy is swapped when its mark at 0x3C does not read
// 1.0. All bones of all models live in one pool of 192 entries, newest first.
//
// A bone whose node is itself the child of a wobble node reads its parent's
// matrix as written the frame before (the list runs newest first): one frame
// of lag, which nobody sees.
//
// Main thread only.
#pragma once

#include "engine/core/PtrList.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"
#include "platform/types.h"

class Model;

// One wobble bone: the model's record, copied.
struct QEDynamicBone {
    Matrix matrix;     // relative to the node's matrix; element 15 is the byte-order mark
    QEVector4 drift;   // added to the tip per second (fourth float unused)
    QEVector3 tip;     // run time
    QEVector3 prevTip; // run time
    u16 node;
    u16 bEnabled;
    f32 length;    // of the tip from the bone's origin, along its Y axis
    f32 stiffness; // times 30 once the bone is added
    f32 damping;

    // Copies matrix, tip and prevTip into other (nothing else).
    void CopyData(QEDynamicBone* other) const;
    // On the model's current pose, at rest.
    void Reset(Model* model);
    // One frame: the tip moves and the node's custom matrix is written.
    void Update(Model* model);
    // Swaps every float field and the node index: the record was stored in
    // the other byte order.
    void SwapByteOrder();
};
static_assert(sizeof(QEDynamicBone) == 128, "wobble-bone record");

struct QEDynamicBoneData {
    QEDynamicBone bone;
    Model* pModel;
};

// While 0 every wobble bone follows its animation and keeps its state.
extern int gDynamicBoneEnable;

class QEDynamicBoneSystem {
public:
    enum { MAX_BONES = 192 };

    // The pool, all free (a pool from an earlier Init is given back first).
    void Init();
    void Deinit();
    // Every bone of every model with an animation, in list order.
    void Update();
    // One bone per record of the model's type-7 entry. A record whose node
    // lies outside the animation, and every record once the pool is full,
    // is refused with a message.
    void AddModel(Model* model);
    void RemoveModel(Model* model);
    void Enable(Model* model, bool enable);
    void ResetModel(Model* model);
    // The list slot of the model's next entry after cursor (null: from the
    // head); null when there is none.
    QEDynamicBoneData** GetBoneData(Model* model, QEDynamicBoneData** cursor);
    int GetBoneCount(const Model* model) const;

    PtrListDL<QEDynamicBoneData> pool;
};

extern QEDynamicBoneSystem gDynamicBones;
