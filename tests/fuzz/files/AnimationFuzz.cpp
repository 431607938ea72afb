// Fuzzes the .anm/.ang readers: the input is a big-endian u16 length, that
// many bytes of .anm and the rest as its .ang. An accepted pair is walked
// the way poses read it: every node's name, every key's three items. Then
// the pair is loaded as the animation "fuzz" and played: tweened to frames
// before, inside and past its keys, blended, posed with custom matrices and
// root travel, unloaded and reloaded; every pose matrix must come out of the
// files' numbers without reading outside them.
#include <cstdlib>
#include <cstring>

#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEEndian.h"
#include "engine/core/QEString.h"
#include "engine/render/model/Animation.h"

namespace {

const u8* gAnm = nullptr;
const u8* gAng = nullptr;
size_t gAnmSize = 0, gAngSize = 0;

// Exactly the file's bytes in the arena (the loader relocates the .anm in
// place), freed after each input.
void* Load(const char* name, int* outSize, void*, int, int* reserved) {
    const u8* file;
    size_t size;
    if (Str_CompareIgnoreCase(name, "fuzz.anm") == 0) {
        file = gAnm, size = gAnmSize;
    } else if (Str_CompareIgnoreCase(name, "fuzz.ang") == 0) {
        file = gAng, size = gAngSize;
    } else {
        return nullptr;
    }
    if (Fuzz_HandedOutCount() == 8) {
        abort(); // a loader that loads again and again
    }
    return Fuzz_HandOut(file, (u32)size, outSize, reserved);
}

// A disc whose archive lists the two files (so that the animation finds
// them; their bytes come from the intercept).
void Start() {
    std::vector<RkvInputFile> files(2);
    files[0].name = "fuzz.anm";
    files[1].name = "fuzz.ang";
    files[0].data = files[1].data = std::vector<u8>(1, 0);
    Fuzz_StartDisc(files, Load);
    Animation_InitModule();
}

void Play(Animation* a) {
    volatile f32 sink = 0.0f;
    int n = a->GetNmbrOfNodes();
    Matrix* out = new Matrix[(size_t)(n > 0 ? n : 1)];
    const f32 frames[] = {-5.0f, 0.0f, 0.5f, 7.25f, 100.0f, 70000.0f};
    for (f32 f : frames) {
        a->Tween(f, 1.0f);
        Matrix* m = a->CalculateMatrices(nullptr, n, nullptr, nullptr);
        for (int i = 0; m && i < n; i++) {
            sink = sink + m[i].m[12];
        }
    }
    a->Tween(3.0f, 0.5f); // a blend toward the target
    a->TweenNode(9.0f, 1.0f, n - 1);
    short some[3] = {0, (short)(n - 1), (short)n};
    a->CalculateMatrices(out, 3, some, nullptr);
    a->EnableCustomMatrices(true);
    Matrix custom;
    custom.SetIdentity();
    a->SetNodeMatrix(0, &custom, false);
    a->SetNodeMatrix(n - 1, &custom, true);
    a->Tween(12.0f, 1.0f);
    a->CalculateMatrices(out, n, nullptr, &custom);
    a->EnableCustomMatrices(false);
    a->EnableVelocityExtraction(QELVE_XZ, QEVector3{0, 0, 0, 0});
    sink = sink + a->GetPositionalOffset(4.0f).x + a->GetPositionalOffset(-1.0f).z + a->GetLVERootPos().y;
    for (int i = -1; i <= n; i++) {
        const char* name = a->GetNodeName(i);
        if (name) {
            sink = sink + (f32)a->GetNodeIndex(name);
        }
        sink = sink + a->GetNodeOrigin(i).x;
    }
    a->UnloadGuts();
    a->Tween(5.0f, 1.0f);
    a->ReloadGuts();
    a->Tween(5.0f, 1.0f);
    a->CalculateMatrices(out, n, nullptr, nullptr);
    delete[] out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        Start();
        bStarted = true;
    }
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
    bool bGood = d && d->CheckGuts((int)angSize, &why);
    if (bGood) {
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

    // The same pair through the engine's loading and posing.
    gAnm = data + 2, gAnmSize = anmSize;
    gAng = data + 2 + anmSize, gAngSize = angSize;
    Animation* a = Animation::Create("fuzz", 1);
    if (!a != !bGood) {
        abort(); // the animation loads exactly the pairs the readers accept
    }
    if (a) {
        Play(a);
        a->Destroy();
    }
    if (Animation_pTemplates) {
        abort(); // the last instance frees its template
    }
    Fuzz_FreeHandedOut();
    return 0;
}
