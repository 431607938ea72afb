// Fuzzes the .anm/.ang readers: the input is a big-endian u16 length, that
// many bytes of .anm and the rest as its .ang. An accepted pair is walked
// the way poses read it: every node's name, every key's three items.
#include <cstdlib>
#include <cstring>

#include "engine/core/QEEndian.h"
#include "engine/render/Animation.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    size_t anmSize = BE16(data);
    if (anmSize > size - 2) {
        anmSize = size - 2;
    }
    size_t angSize = size - 2 - anmSize;
    // Exact copies, so that any read past either file is caught.
    u8* anm = (u8*)malloc(anmSize ? anmSize : 1);
    u8* ang = (u8*)malloc(angSize ? angSize : 1);
    memcpy(anm, data + 2, anmSize);
    memcpy(ang, data + 2 + anmSize, angSize);
    const char* why = nullptr;
    AnimationData* d = AnimationData::Load(anm, (int)anmSize, &why);
    if (d && d->CheckGuts((int)angSize, &why)) {
        volatile f32 sink = 0.0f;
        for (int i = 0; i < d->nodeCount; i++) {
            const AnimationData::Node* node = d->GetNode(i);
            if (node->GetName()) {
                sink = sink + (f32)strlen(node->GetName());
            }
            const u8* block = ang + d->GetBlockOffset(node->block);
            const AnimationData::Key* keys = node->GetKeys();
            for (int k = 0; k < node->keyCount; k++) {
                sink = sink + Animation::DecompressVector(block + keys[k].Pos() * 8).x +
                       Animation::DecompressQuaternion(block + keys[k].Rot() * 8).w +
                       Animation::DecompressVector(block + keys[k].Scale() * 8).z + keys[k].Frame();
            }
            if (node->parent >= i) {
                abort(); // parents must precede their children
            }
        }
        d->UnpackTemplatePointers(true);
    }
    free(anm);
    free(ang);
    return 0;
}
