/*
 * Holds two independent effects. The bolt prop draws a jagged line between two points: after
 * Create has given it nodes, Update scrolls its texture and each Draw lays the nodes out afresh.
 * The weather flashes run on the frame counter: StartBurst picks a delay, place and models, Update
 * switches the flash on and off until the burst is spent and starts another, and Draw shows the
 * chosen models while the flash is lit.
 */
#include "game/effects/weather/Lightning.h"

#include <cmath>
#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"

// ----------------------------------------------------------- the bolt prop

void LightningPropDescriptor::Init() {
    QEPropDescriptor::Init();
    pMaterial = Material::Create("LightningMaterial");
}

void LightningPropDescriptor::Deinit() {
    if (pMaterial) {
        pMaterial->Destroy();
        pMaterial = nullptr;
    }
    QEPropDescriptor::Deinit();
}

void LightningProp::Init() {
    QEProp::Init();
    start = end = QEVector(0.0f, 0.0f, 0.0f);
    nodeCount = 2;
    width = 100.0f;
    textureLength = 100.0f;
    scrollSpeed = 300.0f;
    arc = jitter = 0.0f;
    bCreated = false;
    side[0] = side[1] = QEVector(0.0f, 0.0f, 0.0f);
    phase[0] = phase[1] = 0.0f;
    pNodes = nullptr;
}

void LightningProp::Deinit() {
    ::operator delete(pNodes);
    pNodes = nullptr;
    bCreated = false;
    QEProp::Deinit();
}

void LightningProp::Reset() {
    QEProp::Reset();
    phase[0] = phase[1] = 0.0f;
}

// Draw and Update do nothing until this has run. Two nodes are the least, for the start and the
// end; a request for 0 gives 2. An unchanged count reuses the buffer, cleared.
void LightningProp::Create(int nodes) {
    nodes = nodes < 2 ? 2 : nodes;
    if (!pNodes || nodes != nodeCount) {
        ::operator delete(pNodes);
        pNodes = QEHeap_NewZeroedArray<Node>(nodes);
    } else {
        std::memset((void*)pNodes, 0, sizeof(Node) * (size_t)nodes);
    }
    nodeCount = nodes;
    bCreated = pNodes != nullptr;
}

void LightningProp::SetParameters(float w, float texLength, float scroll, float bow, float jit) {
    width = w;
    textureLength = texLength;
    scrollSpeed = scroll;
    arc = bow;
    jitter = jit;
}

void LightningProp::SetPositions(const QEVector3& from, const QEVector3& to) {
    start = from;
    end = to;
}

void LightningProp::Update() {
    if (!bCreated || textureLength == 0.0f) {
        return;
    }
    // In texture lengths: a scroll of 300 over a length of 100 moves 3 a second. The two strips
    // run in opposite directions. The single wrap keeps each phase between 0 and 1 for steps from
    // 0 up to 1.
    const float step = scrollSpeed / textureLength * gUpdateTimeDelta;
    phase[0] += step;
    if (phase[0] >= 1.0f) {
        phase[0] -= 1.0f;
    }
    phase[1] -= step;
    if (phase[1] < 0.0f) {
        phase[1] += 1.0f;
    }
}

void LightningProp::BuildNodes() {
    const QEVector3 d = end - start;
    // A vertical or zero-length bolt has no usable cross product with up, so fixed axes stand in.
    if (d.x * d.x + d.z * d.z <= 0.0f) {
        side[0] = QEVector(1.0f, 0.0f, 0.0f);
        side[1] = QEVector(0.0f, 0.0f, 1.0f);
    } else {
        side[1] = Normalise(Cross(d, QEVector(0.0f, 1.0f, 0.0f)));
        // Perpendicular to the bolt and leaning upwards, so a positive arc on a level bolt bows
        // up.
        side[0] = Normalise(Cross(d, -side[1]));
    }
    const int n = nodeCount;
    pNodes[0].position = start;
    pNodes[0].u = 0.0f;
    for (int i = 1; i < n; i++) {
        QEVector3 p = end;
        if (i < n - 1) {
            const float t = (float)i / (float)(n - 1);
            // A parabola, 0 at the ends and 1 in the middle. At t = 0.25 it is 0.75 and the jitter
            // factor is 1.125; the factor does not drop below 1, so nodes near the ends still
            // shake.
            const float c = 1.0f - 4.0f * (t - 0.5f) * (t - 0.5f);
            const float a = std::fmax(1.5f * c, 1.0f);
            const float r1 = QERand_Float(-1.0f, 1.0f);
            const float r2 = QERand_Float(-1.0f, 1.0f);
            p = start + d * t + side[0] * (arc * c) + side[0] * (a * jitter * r1) + side[1] * (a * jitter * r2);
        }
        p.w = 1.0f;
        pNodes[i].position = p;
        const float length = (p - pNodes[i - 1].position).Magnitude();
        // Follows the real length of the jagged line, so kinks do not stretch the texture: 250
        // units at a textureLength of 100 add 2.5.
        pNodes[i].u = pNodes[i - 1].u + (textureLength != 0.0f ? length / textureLength : 0.0f);
    }
}

void LightningProp::Draw() {
    if (!bCreated) {
        return;
    }
    BuildNodes();
    LightningPropDescriptor* d = GetDescriptor();
    if (d && d->pMaterial) {
        d->pMaterial->Use();
    }
    QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT, 0);
    Matrix identity;
    identity.SetIdentity();
    QESetMatrix(identity);
    const float half = 0.5f * width;
    for (int s = 0; s < 2; s++) {
        QEBegin(2 * nodeCount);
        QESetColor(1.0f, 1.0f, 1.0f, 0.9f);
        for (int i = 0; i < nodeCount; i++) {
            const QEVector3& p = pNodes[i].position;
            const float u = pNodes[i].u + phase[s];
            QESetTexCoord1(u, 0.0f);
            QESetPosition(p + side[s] * half);
            QESetTexCoord1(u, 1.0f);
            QESetPosition(p - side[s] * half);
        }
        QEEnd();
    }
    QEEndPrimitive();
}

// ------------------------------------------------------- weather flashes

namespace {

// Drops any fraction: 0.5 seconds at 60 Hz is 30 frames. Init converts once, so a later change of
// refresh rate is not picked up.
int Frames(float seconds) { return (int)(seconds * gDisplay.refreshRate); }

} // namespace

void Lightning::Init(LightningInit* settings) {
    init = *settings;
    bOn = false;
    minDelay = Frames(init.minSpawnDelay);
    maxDelay = Frames(init.maxSpawnDelay);
    offTime = Frames(init.flashOffTime);
    onTime = Frames(init.flashOnTime);
    seed = 0;
    model = secondModel = -1;
    ppModels = nullptr;
    if (init.modelCount > 0 && init.modelNames) {
        ppModels = QEHeap_NewZeroedArray<Model*>(init.modelCount);
        for (int i = 0; i < init.modelCount; i++) {
            ppModels[i] = init.modelNames[i] ? Model::Create(init.modelNames[i]) : nullptr;
        }
    }
    centre = spawnPos = QEVector(0.0f, 0.0f, 0.0f);
    StartBurst();
}

void Lightning::Deinit() {
    if (ppModels) {
        for (int i = 0; i < init.modelCount; i++) {
            if (ppModels[i]) {
                ppModels[i]->Destroy();
            }
        }
        ::operator delete(ppModels);
        ppModels = nullptr;
    }
    model = secondModel = -1;
    bOn = false;
}

void Lightning::StartBurst() {
    flashesDone = 0;
    const int delay = maxDelay > minDelay ? QERand_Int(&seed, minDelay, maxDelay) : minDelay;
    nextChange = gFrameCounter + (u32)delay;
    ChooseSpawnPoint();
}

void Lightning::ChooseSpawnPoint() {
    // A type without models has no flash to place (and an empty range to
    // draw from).
    if (!ppModels || init.modelCount <= 0) {
        model = secondModel = -1;
        return;
    }
    model = QERand_Int(&seed, 0, init.modelCount);
    // Negative means no second model. With three models the range starts at -8 and ends at 2, so
    // that is the usual outcome.
    secondModel = init.modelCount - 1 > -8 ? QERand_Int(&seed, -8, init.modelCount - 1) : -1;
    const float spread = init.outerRadius - init.innerRadius;
    spawnPos.x = centre.x + init.innerRadius + QERand_Float(&seed, -spread, spread);
    spawnPos.z = centre.z + init.innerRadius + QERand_Float(&seed, -spread, spread);
    spawnPos.y = 0.0f;
    spawnPos.w = 1.0f;
    const int chosen[2] = {model, secondModel};
    for (int index : chosen) {
        Model* m = index >= 0 ? ppModels[index] : nullptr;
        if (!m) {
            continue;
        }
        m->SetPosition(spawnPos);
        const QEVector4& lo = init.minColour;
        const QEVector4& hi = init.maxColour;
        m->SetColour(lo.x + (hi.x - lo.x) * QERand_Float(&seed, 0.0f, 1.0f),
                     lo.y + (hi.y - lo.y) * QERand_Float(&seed, 0.0f, 1.0f),
                     lo.z + (hi.z - lo.z) * QERand_Float(&seed, 0.0f, 1.0f), 1.0f);
    }
}

void Lightning::Update() {
    // The signed difference survives a wrap of the counter: at 0xFFFFFFFE with nextChange 5 it is
    // -7, so the wait goes on.
    if ((s32)(gFrameCounter - nextChange) < 0) {
        return;
    }
    bOn = !bOn;
    if (bOn) {
        // offTime is the wait before going off, that is, how long the flash stays lit; onTime is
        // the dark gap before the next.
        nextChange = gFrameCounter + (u32)offTime;
        return;
    }
    flashesDone++;
    // A flash counts once it goes off, so a numFlashes of 3 means three full on and off turns
    // before the new burst.
    if (flashesDone < init.numFlashes) {
        nextChange = gFrameCounter + (u32)onTime;
    } else {
        StartBurst();
    }
}

void Lightning::Draw(View* view) {
    if (!bOn || !ppModels || model < 0) {
        return;
    }
    // Where the camera is: the game's camera sets the view's matrix and
    // leaves its look-at position behind.
    if (view) {
        // Taken only on lit frames and used by the next StartBurst; the first burst is placed
        // around the origin.
        centre = *view->cameraMatrix.Translation3();
    }
    if (ppModels[model]) {
        ppModels[model]->Draw();
    }
    if (secondModel > 0 && ppModels[secondModel]) {
        ppModels[secondModel]->Draw();
    }
}
