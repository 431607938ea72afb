// A breakable block of ice: when activated it grows two to four chunks of
// ice around itself, each its own model with its own shatter record; when
// the block shatters the chunks burst one per frame. Created by the class
// name "CLS_IceBlock" (an ice bridge also breaks with one). Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "game/props/breakables/Shatterable.h"

class Model;
class PXShatter;

class IceBlock : public Shatterable {
public:
    enum { CHUNKS = 4, MIN_CHUNKS = 2 };
    static constexpr const char* kChunkModel = "Prop_0062_ice_03";

    struct Chunk {
        Model* pModel;
        PXShatter* pShatter;
        float targetScale; // [0.5, 1) per activation
        float growRate;    // [6, 12) per activation
        float scale;       // 0.02 at activation
        u8 bActive;        // shown
        QEVector3 offset;  // in the block's frame
        QEVector3 chunkRotation; // pitch, yaw, roll relative to the block
    };

    void Init() override;
    // Four chunk models and records; the block's own fragments ignore the floor.
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Activate() override;
    void Update() override;
    void Draw() override;
    // "Shatter" first shows every chunk at its full size.
    void Message(QEMessage* message) override;
    // The block's matrix becomes m and every chunk follows it.
    void SetLocalToWorld(const Matrix& m);
    // Every chunk's matrix from the block's matrix m.
    void ApplyPropTransform(const Matrix& m);
    // The chunk's matrix in a block at m: scaled, turned by its own rotation
    // and then the block's, at m applied to its offset. Activate and
    // SetLocalToWorld both use it, so any placement gives the same chunks.
    static void ComposeChunk(const Chunk& c, const Matrix& m, Matrix* out);
    int ActiveChunks() const;

    Chunk chunks[CHUNKS];
    int lastChunk; // chunks burst from here downward

private:
    void BurstChunk(Chunk& c);
};
