/*
 * Implements the concrete interface elements: text, images, models, references, buttons, button
 * groups and the video screen. LoadLine takes the keys an element knows and hands the rest to its
 * base, Resolve binds targets and events, LoadResources builds the font, material or model, and
 * Draw combines the parent's context with the element's attributes. Names and copied texts live in
 * the UI string table, where the entry held is removed before it is replaced or dropped. Buttons
 * and groups work through messages and send their events from there.
 */
#include "framework/ui/UIElements.h"

#include <cstdio>
#include <cstring>

#include "engine/collision/SoftBody.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/core/Video.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/QEFont.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"
#include "framework/input/PXInput.h"
#include "framework/sound/PXSound.h"
#include "framework/ui/UIControls.h"


namespace {

// A front-end command crossed the press threshold upward this frame.
bool AnyCommandPressed(const PXInput* input, int first, int last) {
    // Both ends are included, so a call with 4 and 15 tests twelve commands.
    for (int i = first; i <= last; i++) {
        if (input->WasPressed(i)) {
            return true;
        }
    }
    return false;
}

// The strip of an image or a fade: four corners with their UVs.
void DrawQuad(const Matrix* matrix, const QEVector4& colour, float x0, float y0, float x1, float y1,
              float u0, float v0, float u1, float v1, int type) {
    QEPrimitive(type | QEPRIM_TRIANGLESTRIP, 0);
    if (matrix) {
        QESetMatrix(*matrix);
    }
    QEBegin(4);
    QESetColor(colour);
    QESetTexCoord1(u0, v0);
    // The corners go top left, top right, bottom left, bottom right, so that the strip's two
    // triangles share a diagonal and fill the rectangle.
    QESetPosition(x0, y0, 0.0f);
    QESetTexCoord1(u1, v0);
    QESetPosition(x1, y0, 0.0f);
    QESetTexCoord1(u0, v1);
    QESetPosition(x0, y1, 0.0f);
    QESetTexCoord1(u1, v1);
    QESetPosition(x1, y1, 0.0f);
    QEEnd();
    QEEndPrimitive();
}

// Each material of each mesh sub-object, and the overlays chained behind.
template <class F>
void ForEachMaterial(Model* model, F f) {
    if (!model) {
        return;
    }
    int subObjects = model->GetNmbrOfSubObjects(SUBOBJECT_MESH);
    for (int s = 0; s < subObjects; s++) {
        int n = model->GetNmbrOfSubObjectMaterials(SUBOBJECT_MESH, s);
        for (int i = 0; i < n; i++) {
            // The guard ends a chain after eight materials, which also stops overlays that link
            // back in a circle. Repeats aren't filtered out, so f has to tolerate meeting the same
            // material twice.
            int guard = 0;
            for (Material* m = model->GetSubObjectMaterial(s, i); m && guard < 8; guard++) {
                f(m);
                Material* next = m->pOverlay;
                if (next == m) {
                    break;
                }
                m = next;
            }
        }
    }
}

} // namespace

// ---------------------------------------------------------------- text

UI_DEFINE_DESCRIPTOR(UIText, "UIText", nullptr);
// One switch for all texts, as it is static: with it on, strings go through the current input's
// RemapString before drawing.
bool UIText::bRemap = false;

namespace {

// The tint of the text being drawn (main thread only, as all drawing).
QEVector4 gTextTint = {1.0f, 1.0f, 1.0f, 1.0f};

// Handed to DrawString as its glyph callback. The tint arrives through gTextTint because the
// parameters have no room for it, so Draw has to set it before the call.
void TintedChars(TextCharStrip** chars, int count, const Matrix& matrix) {
    for (int i = 0; i < count; i++) {
        QEVector4& c = chars[i]->colour;
        c = {c.x * gTextTint.x, c.y * gTextTint.y, c.z * gTextTint.z, c.w * gTextTint.w};
    }
    QEFont::RenderChars(chars, count, matrix);
}

} // namespace

void UIText::Init() {
    UIObject::Init();
    fontName = nullptr;
    pFont = nullptr;
    text = nullptr;
    stringId = -1;
    shadowOffsetX = 0.0f;
    shadowOffsetY = 0.0f;
    bOwnsText = false;
}

void UIText::Deinit() {
    UIObject::Deinit(); // frees the font first
    UIStringTable_Remove(fontName);
    fontName = nullptr;
    UseText(nullptr);
    stringId = -1;
}

// Borrows s without copying, so the caller has to keep it alive while the element uses it. An
// owned earlier text is released first.
void UIText::UseText(const char* s) {
    if (bOwnsText) {
        UIStringTable_Remove(text);
    }
    text = s;
    bOwnsText = false;
}

void UIText::CopyText(const char* s) {
    // The copy is made before UseText releases the old text, so s may point into the text being
    // replaced.
    const char* copy = UIStringTable_Add(s);
    UseText(copy);
    bOwnsText = copy != nullptr;
}

bool UIText::LoadLine(UIDataLine* line) {
    if (line->IsField("font")) {
        UIStringTable_Remove(fontName);
        fontName = UIStringTable_Add(line->GetString(0));
        return true;
    }
    if (line->IsField("text")) {
        CopyText(line->GetString(0));
        // GetString prefers an id of 0 or more, so a literal text has to switch the id off to be
        // seen.
        stringId = -1;
        return true;
    }
    int n;
    if (line->LoadInt("stringId", &n)) {
        stringId = n;
        return true;
    }
    return UIObject::LoadLine(line);
}

void UIText::LoadResources() {
    // A font already present is kept: a changed fontName takes effect only after FreeResources.
    if (!pFont && fontName) {
        pFont = QEFont::Create(fontName);
    }
}

void UIText::FreeResources() {
    if (pFont) {
        pFont->Destroy();
        pFont = nullptr;
    }
}

const char* UIText::GetString() const {
    if (stringId >= 0) {
        return Translation_GetString(stringId);
    }
    return text;
}

// Returns either the stored string itself or the caller's buffer, so the result is good only as
// long as the buffer is. Null passes through, and Draw tests for it.
const char* UIText::PrepareString(char* buffer) const {
    const char* s = GetString();
    if (!s || !bRemap) {
        return s;
    }
    // Texts longer than the buffer are cut at 511 characters.
    strncpy(buffer, s, REMAP_BUFFER - 1);
    // strncpy writes no terminator when the source fills the space.
    buffer[REMAP_BUFFER - 1] = 0;
    if (PXInput* input = PXInput::GetCurrentInput()) {
        input->RemapString(buffer, REMAP_BUFFER);
    }
    return buffer;
}

// Packs x into the lowest byte and w into the highest, with 128 standing for 1.0: 0.5 gives 64,
// and 2.0 would give 256 and is held at 255.
u32 UIText::PackColour(const QEVector4& c) {
    auto byte = [](f32 v) -> u32 {
        f32 b = 128.0f * v;
        // Written as a negation so that NaN gives 0 as well as negative values.
        if (!(b > 0.0f)) {
            return 0;
        }
        return b >= 255.0f ? 255u : (u32)b;
    };
    return byte(c.x) | (byte(c.y) << 8) | (byte(c.z) << 16) | (byte(c.w) << 24);
}

void UIText::Draw(const RenderContext& ctx) {
    // The negated comparisons also reject a NaN size, along with zero and negative ones.
    if ((!text && stringId < 0) || !pFont || !(attributes.width > 0.0f) || !(attributes.height > 0.0f)) {
        return;
    }
    RenderContext local(ctx, attributes);
    // The element's own colour is the font's default; the parents' colour
    // (a screen's fade) tints every glyph after the layout, so that the
    // text's colour ranges, which the font draws in their own colours, fade
    // with the rest.
    const QEVector4 own = (attributes.flags & UIATTR_COLOUR) ? attributes.colour : QEVector4{1.0f, 1.0f, 1.0f, 1.0f};
    const u32 colour = PackColour(own);
    // Taken from ctx and not from local, because the element's own colour already goes to the font
    // as its default.
    gTextTint = ctx.colour;
    const int h = attributes.alignment & UIALIGN_HMASK;
    const int v = attributes.alignment & UIALIGN_VMASK;
    // Shifts the text by half its box, depending on the alignment: at width 200, left gives +100,
    // right -100 and centred 0. Height works the same way with top and bottom.
    QEVector3 shift = {h == UIALIGN_LEFT ? attributes.width * 0.5f : h == UIALIGN_RIGHT ? -attributes.width * 0.5f : 0.0f,
                       v == UIALIGN_TOP ? attributes.height * 0.5f
                                        : v == UIALIGN_BOTTOM ? -attributes.height * 0.5f : 0.0f,
                       0.0f, 1.0f};
    Matrix m;
    m.SetIdentity();
    m.SetTranslation(shift);
    Matrix placed;
    placed.Multiply(&m, &local.matrix);

    char buffer[REMAP_BUFFER];
    const char* s = PrepareString(buffer);
    if (!s) {
        return;
    }
    if (shadowOffsetX != 0.0f || shadowOffsetY != 0.0f) {
        Matrix shadow = placed;
        // Added to the finished translation, so the offset isn't turned or scaled with the element
        // itself.
        shadow.m[12] += shadowOffsetX;
        shadow.m[13] += shadowOffsetY;
        // Drawn before the text so that it lies beneath. The mask keeps only the top byte, giving
        // black with the text's own alpha, and the tint callback fades it along with the text.
        pFont->DrawString(s, attributes.width, attributes.height, &shadow, attributes.alignment, colour & 0xFF000000u,
                          1.0f, 1.0f, TintedChars, true);
    }
    pFont->DrawString(s, attributes.width, attributes.height, &placed, attributes.alignment, colour, 1.0f, 1.0f,
                      TintedChars, true);
}

// ---------------------------------------------------------------- image

UI_DEFINE_DESCRIPTOR(UIImage, "UIImage", nullptr);

void UIImage::Init() {
    UIObject::Init();
    textureName = nullptr;
    pMaterial = nullptr;
    SetUVs(0.0f, 0.0f, 1.0f, 1.0f);
}

void UIImage::Deinit() {
    UIObject::Deinit();
    UIStringTable_Remove(textureName);
    textureName = nullptr;
}

bool UIImage::LoadLine(UIDataLine* line) {
    if (line->IsField("texture")) {
        UIStringTable_Remove(textureName);
        textureName = UIStringTable_Add(line->GetString(0));
        return true;
    }
    if (line->IsField("UVs")) {
        SetUVs(line->GetFloat(0), line->GetFloat(1), line->GetFloat(2), line->GetFloat(3));
        return true;
    }
    return UIObject::LoadLine(line);
}

void UIImage::SetUVs(float left, float top, float right, float bottom) {
    uLeft = left;
    vTop = top;
    uRight = right;
    vBottom = bottom;
}

// The material flag is a negative one: setting it turns depth writes off. Without a material the
// call is lost, so it has to come after LoadResources.
void UIImage::EnableZWrite(bool bOn) {
    if (pMaterial) {
        pMaterial->flags = bOn ? (pMaterial->flags & ~MATERIAL_FLAG_NO_ZWRITE) : (pMaterial->flags | MATERIAL_FLAG_NO_ZWRITE);
    }
}

void UIImage::EnableZRead(bool bOn) {
    if (pMaterial) {
        pMaterial->flags = bOn ? (pMaterial->flags & ~MATERIAL_FLAG_NO_ZTEST) : (pMaterial->flags | MATERIAL_FLAG_NO_ZTEST);
    }
}

void UIImage::LoadResources() {
    if (!pMaterial && textureName) {
        pMaterial = Material::Create(textureName);
        if (pMaterial) {
            pMaterial->type = MATERIAL_TYPE_PRELIT;
        }
    }
}

// Gives up the name while the material stays. After a later FreeResources, LoadResources has
// nothing to build from until a new name is loaded.
void UIImage::ReleaseTextureName() {
    UIStringTable_Remove(textureName);
    textureName = nullptr;
}

void UIImage::FreeResources() {
    if (pMaterial) {
        pMaterial->Destroy();
        pMaterial = nullptr;
    }
}

void UIImage::Draw(const RenderContext& ctx) {
    RenderContext local(ctx, attributes);
    const f32 w = attributes.width;
    const f32 h = attributes.height;
    // Without an alignment of its own the image hangs from its top left corner.
    if (attributes.flags & UIATTR_ALIGNMENT) {
        const int ha = attributes.alignment & UIALIGN_HMASK;
        const int va = attributes.alignment & UIALIGN_VMASK;
        const f32 dy = va == UIALIGN_MIDDLE ? -h * 0.5f : va == UIALIGN_BOTTOM ? -h : 0.0f;
        const f32 dx = ha == UIALIGN_CENTRE ? -w * 0.5f : ha == UIALIGN_RIGHT ? -w : 0.0f;
        for (int i = 0; i < 3; i++) {
            // The offset runs along the matrix's own x and y axes, so a turned or scaled image
            // keeps its anchor. A centred image 100 wide moves by -50 along its x axis.
            local.matrix.m[12 + i] += dy * local.matrix.m[4 + i] + dx * local.matrix.m[i];
        }
    }
    int type = 0;
    if (pMaterial) {
        pMaterial->Use();
    } else {
        // With no material the rectangle is still drawn, as a plain area in the element's colour.
        Material::UseNone(-1);
        type = QEPRIM_NO_MATERIAL;
    }
    DrawQuad(&local.matrix, local.colour, 0.0f, 0.0f, w, h, uLeft, vTop, uRight, vBottom, type);
}

// ---------------------------------------------------------------- model

UI_DEFINE_DESCRIPTOR(UIModel, "UIModel", nullptr);

void UIModel::Init() {
    UIObject::Init();
    modelName = nullptr;
    pModel = nullptr;
}

void UIModel::Deinit() {
    UIObject::Deinit();
    UIStringTable_Remove(modelName);
    modelName = nullptr;
}

bool UIModel::LoadLine(UIDataLine* line) {
    if (line->IsField("model")) {
        UIStringTable_Remove(modelName);
        modelName = UIStringTable_Add(line->GetString(0));
        return true;
    }
    return UIObject::LoadLine(line);
}

namespace {

// Collision, frame and light helpers are not drawn in the interface.
void HideHelpers(Model* model) {
    int n = model->GetNmbrOfSubObjects(SUBOBJECT_MESH);
    for (int i = 0; i < n; i++) {
        const char* name = model->GetSubObjectName(SUBOBJECT_MESH, i);
        // The comparison ignores case, so "c_floor" is hidden just as "C_Floor" is.
        if (name && (strnicmp(name, "F_", 2) == 0 || strnicmp(name, "C_", 2) == 0 || strnicmp(name, "L_", 2) == 0)) {
            model->EnableSubObject(SUBOBJECT_MESH, i, false, SUBOBJECT_FLAG_HIDDEN);
        }
    }
}

} // namespace

void UIModel::LoadResources() {
    // A model already present is kept, so repeated calls don't load it twice.
    if (!pModel && modelName) {
        pModel = Model::Create(modelName, nullptr, 0);
        if (pModel) {
            pModel->SetRenderTypeOverride(3);
            HideHelpers(pModel);
        }
    }
}

// As with an image's texture name, a freed model can't be loaded again once its name is gone.
void UIModel::ReleaseModelName() {
    UIStringTable_Remove(modelName);
    modelName = nullptr;
}

void UIModel::FreeResources() {
    if (pModel) {
        pModel->Destroy();
        pModel = nullptr;
    }
}

// Carries the element's 2D placement over to the model's 3D matrix. Draw and ResetCloth switch the
// view out of ortho before calling it, and a new caller should do the same. The view's camera is
// changed and not put back here.
void UIModel::UpdateMatrix(RenderContext* ctx) {
    View* view = View::GetCurrent();
    if (!pModel || !view) {
        return;
    }
    // A fixed camera at the origin looking along +z makes the 2D to 3D conversion below
    // independent of where the camera stood before.
    view->SetCameraLookAt({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f});
    Matrix* out = pModel->GetLocalToWorld();
    const Matrix& c = ctx->matrix;
    for (int row = 0; row < 3; row++) {
        out->m[row * 4 + 0] = c.m[row * 4 + 0];
        // Together with the loop below this flips the y axis on both sides of the matrix. m[5] is
        // negated twice and keeps its sign, while m[1], m[4], m[6] and m[9] change theirs; two
        // flips leave the handedness as it was, so faces aren't turned inside out.
        out->m[row * 4 + 1] = -c.m[row * 4 + 1];
        out->m[row * 4 + 2] = c.m[row * 4 + 2];
        out->m[row * 4 + 3] = 0.0f;
    }
    for (int i = 4; i < 7; i++) {
        out->m[i] = -out->m[i];
    }
    QEVector3 p;
    // The element's z becomes a depth in front of the camera: 0 gives 1000, 0.5 gives 1500 and -1
    // gives 0.
    view->TransformPoint2Dto3D(c.m[12], c.m[13], 1000.0f * (c.m[14] + 1.0f), &p);
    out->m[12] = p.x;
    out->m[13] = p.y;
    out->m[14] = p.z;
    out->m[15] = 1.0f;
    // The matrix was written through its pointer, so the model has to be told that it changed.
    pModel->SetLocalToWorldDirty();
    pModel->SetColour(ctx->colour.x, ctx->colour.y, ctx->colour.z, ctx->colour.w);
}

void UIModel::Draw(const RenderContext& ctx) {
    Model* model = GetModel();
    View* view = View::GetCurrent();
    if (!model || !view) {
        return;
    }
    // Models need perspective, the elements around them don't: the old mode is put back after
    // drawing. The early return comes before the switch, so it has nothing to restore.
    bool bWasOrtho = view->SetOrtho(false);
    RenderContext local(ctx, attributes);
    UpdateMatrix(&local);
    model->Draw();
    view->SetOrtho(bWasOrtho);
}

void UIModel::EnableZRead() {
    ForEachMaterial(pModel, [](Material* m) { m->flags &= ~MATERIAL_FLAG_NO_ZTEST; });
}

void UIModel::DisableZRead() {
    ForEachMaterial(pModel, [](Material* m) { m->flags |= MATERIAL_FLAG_NO_ZTEST; });
}

void UIModel::SetMatFlag(unsigned bits) {
    // The cull bits are masked out because they form a mode and not single flags; or-ing into them
    // could produce a different mode. SetMatCullMode changes them instead.
    ForEachMaterial(pModel, [bits](Material* m) { m->flags |= bits & ~MATERIAL_CULL_MASK; });
}

void UIModel::ClearMatFlag(unsigned bits) {
    ForEachMaterial(pModel, [bits](Material* m) { m->flags &= ~(bits & ~MATERIAL_CULL_MASK); });
}

void UIModel::SetMatCullMode(unsigned mode) {
    ForEachMaterial(pModel, [mode](Material* m) { m->SetCullMode((int)(mode & 3)); });
}

void UIModel::SetTextureAlias(Texture* texture) {
    // Only the first material of the first sub-object takes the alias; other materials keep their
    // textures.
    if (Material* m = pModel ? pModel->GetSubObjectMaterial(0, 0) : nullptr) {
        m->SetTextureAlias(texture);
    }
}

void UIModel::SetTextureAlias(Material* material) {
    if (Material* m = pModel ? pModel->GetSubObjectMaterial(0, 0) : nullptr) {
        m->SetTextureAlias(material);
    }
}

// Puts the model at its present place before resetting the cloth, so that the cloth starts from
// there and not from where the model was last drawn.
void UIModel::ResetCloth() {
    View* view = View::GetCurrent();
    if (!pModel || !view || pModel->GetNmbrOfClothObjects() <= 0) {
        return;
    }
    // No drawing pass supplies a context here, so the element's full one is fetched with
    // GetContext.
    RenderContext full;
    GetContext(&full);
    bool bWasOrtho = view->SetOrtho(false);
    UpdateMatrix(&full);
    view->SetOrtho(bWasOrtho);
    for (int i = 0; i < pModel->GetNmbrOfClothObjects(); i++) {
        if (QECloth* cloth = pModel->GetClothObject(i)) {
            cloth->Reset();
        }
    }
}

// ---------------------------------------------------------------- animated model

UI_DEFINE_DESCRIPTOR(UIAnimatedModel, "UIAnimatedModel", &UIModel::descriptor);

// Replaces the base method without calling it: modelName is used here to set up the animation
// script, which in turn names the mesh and the animation to load.
void UIAnimatedModel::LoadResources() {
    if (pModel || !modelName) {
        return;
    }
    animScript.Init(modelName, nullptr);
    if (!animScript.pTemplate) {
        return;
    }
    pModel = Model::Create(animScript.GetMeshName(), animScript.GetAnimName(), 0);
    if (!pModel) {
        // Undoes the script's Init, so that a failed load leaves no half-built state and a later
        // call can start over.
        animScript.Deinit();
        return;
    }
    pModel->SetRenderTypeOverride(3);
    animScript.pModel = pModel;
    animScript.CalculateSubObjectIndices();
    animScript.SetAnimation(pModel->GetAnimation());
    // Starts on the script's first animation, so there is a current one for Update to advance.
    animScript.SetAnim(animScript.GetAnim(0), 1.0f, 0.0f, 0);
}

void UIAnimatedModel::FreeResources() {
    UIModel::FreeResources();
    // The model goes first, then the script; its model pointer is cleared because that model no
    // longer exists.
    animScript.Deinit();
    animScript.pModel = nullptr;
}

void UIAnimatedModel::Update() {
    // A disabled element holds its pose: neither the animation nor its sounds advance.
    if (pModel && animScript.GetCurrentAnim() && bEnabled) {
        animScript.Animate(animScript.pAnimation, -1);
        PXSound_Play(&animScript, 0);
    }
}

// ---------------------------------------------------------------- reference

UI_DEFINE_DESCRIPTOR(UIReference, "UIReference", nullptr);

void UIReference::Init() {
    UIObject::Init();
    targetName = nullptr;
    pTarget = nullptr;
    bDrawing = 0;
}

void UIReference::Deinit() {
    UIStringTable_Remove(targetName);
    targetName = nullptr;
    UIObject::Deinit();
}

bool UIReference::LoadLine(UIDataLine* line) {
    if (line->IsField("target")) {
        UIStringTable_Remove(targetName);
        targetName = UIStringTable_Add(line->GetString(0));
        return true;
    }
    return UIObject::LoadLine(line);
}

void UIReference::Resolve() {
    // The name is dropped even when Find returns nothing, so there is no second attempt; a
    // repeated Resolve leaves pTarget as it is.
    if (targetName) {
        pTarget = Find(targetName);
        UIStringTable_Remove(targetName);
        targetName = nullptr;
    }
}

void UIReference::Draw(const RenderContext& ctx) {
    // bDrawing breaks cycles: if the target's drawing leads back to this reference, the inner call
    // returns instead of recursing without end.
    if (!pTarget || bDrawing) {
        return;
    }
    bDrawing = 1;
    RenderContext local(ctx, attributes);
    // The target is drawn within the reference's context, so one element can appear in several
    // places. It isn't owned here, and Deinit leaves it alone.
    pTarget->Draw(local);
    bDrawing = 0;
}

// ---------------------------------------------------------------- button

UI_DEFINE_DESCRIPTOR(UIButton, "UIButton", &UIContainer::descriptor);

namespace {
// LoadLine pairs these names with events by index, so their order has to match the EVENT_
// constants that Message uses.
const char* const kButtonEvents[UIButton::EVENT_COUNT] = {"OnActivate", "OnSelection", "OnDeselection"};
}

void UIButton::Deinit() {
    for (UIEvent& e : events) {
        e.Release();
    }
    UIContainer::Deinit();
}

bool UIButton::LoadLine(UIDataLine* line) {
    for (int i = 0; i < EVENT_COUNT; i++) {
        if (events[i].LoadLine(kButtonEvents[i], line)) {
            return true;
        }
    }
    return UIContainer::LoadLine(line);
}

void UIButton::Update() {
    // The colour is rewritten on each update, so red, green and blue loaded from data don't last;
    // the alpha in w is left untouched. Disabled grey takes precedence over the selection colour.
    attributes.flags |= UIATTR_COLOUR;
    QEVector4& c = attributes.colour;
    if (!bEnabled) {
        c.x = c.y = c.z = 0.5f;
    } else if (bSelected) {
        c.x = 1.0f;
        c.y = 0.5f;
        c.z = 0.25f;
    } else {
        c.x = c.y = c.z = 1.0f;
    }
    UIContainer::Update();
}

void UIButton::Resolve() {
    UIContainer::Resolve();
    for (UIEvent& e : events) {
        e.Resolve(this);
    }
}

int UIButton::Message(UIMessage* msg) {
    switch (msg->id) {
    case UIMSG_SELECT:
        // The flag changes before the event is sent, so whatever the event sets off already sees
        // the new state. The same holds for deselection.
        bSelected = 1;
        events[EVENT_SELECTION].Send();
        break;
    case UIMSG_ACTIVATE:
        events[EVENT_ACTIVATE].Send();
        break;
    case UIMSG_DESELECT:
        bSelected = 0;
        events[EVENT_DESELECTION].Send();
        break;
    default:
        break;
    }
    return UIContainer::Message(msg);
}

// ---------------------------------------------------------------- button group

UI_DEFINE_DESCRIPTOR(UIButtonGroup, "UIButtonGroup", &UIContainer::descriptor);

void UIButtonGroup::Init() {
    UIContainer::Init();
    selection = -1;
}

void UIButtonGroup::Deinit() {
    onSelectionChanged.Release();
    UIContainer::Deinit();
}

bool UIButtonGroup::LoadLine(UIDataLine* line) {
    if (onSelectionChanged.LoadLine("OnSelectionChanged", line)) {
        return true;
    }
    return UIContainer::LoadLine(line);
}

void UIButtonGroup::Resolve() {
    UIContainer::Resolve();
    onSelectionChanged.Resolve(this);
}

// Refuses a missing or disabled child and leaves the old selection in place. Sends no event of the
// group's own: callers decide whether the change is announced.
bool UIButtonGroup::SetSelection(int i) {
    UIObject* child = GetChild(i);
    if (!child || !child->bEnabled) {
        return false;
    }
    // The old child is deselected before the new one is selected. Choosing the current index again
    // sends it both messages.
    if (UIObject* old = GetChild(selection)) {
        old->SendMessage(UIMSG_DESELECT);
    }
    selection = i;
    child->SendMessage(UIMSG_SELECT);
    return true;
}

// Moves to the next enabled child, wrapping at both ends: with four children, a step of +1 from 3
// tries 0 first. Returns 1 only when the selection changed.
int UIButtonGroup::Step(int direction) {
    if (!bEnabled || childCount <= 0) {
        return 0;
    }
    const int start = selection;
    int i = start;
    // The count bounds the search when nothing is selected yet: starting from -1, i never meets
    // start again, and with all children disabled the loop would not end.
    for (int tries = 0; tries < childCount; tries++) {
        i += direction;
        if (i >= childCount) {
            i = 0;
        } else if (i < 0) {
            i = childCount - 1;
        }
        if (i == start) {
            break;
        }
        if (SetSelection(i)) {
            break;
        }
    }
    if (selection != start) {
        onSelectionChanged.Send();
        return 1;
    }
    return 0;
}

int UIButtonGroup::Message(UIMessage* msg) {
    switch (msg->id) {
    case UIMSG_RESET:
        // A reset sets the selection without sending OnSelectionChanged, then goes on to the
        // container as well.
        SetSelection(msg->GetInt());
        break;
    case UIMSG_ACTIVATE:
        // Activation reaches the selected child only and ends here; passing it to the container is
        // skipped.
        if (UIObject* child = GetChild(selection)) {
            child->Message(msg);
        }
        return 1;
    case UIMSG_SELECT_NEXT:
        return Step(1);
    case UIMSG_SELECT_PREVIOUS:
        return Step(-1);
    case UIMSG_SET_SELECTION:
        // Announced whenever the child accepts, even if it was selected already, unlike Step.
        if (SetSelection(msg->GetInt())) {
            onSelectionChanged.Send();
            return 1;
        }
        return 0;
    default:
        break;
    }
    return UIContainer::Message(msg);
}

// ---------------------------------------------------------------- video screen

UI_DEFINE_DESCRIPTOR(UIVideoScreen, "UIVideoScreen", &UIScreen::descriptor);

void UIVideoScreen::Init() {
    UIScreen::Init();
    videoName = nullptr;
    pVideo = nullptr;
    fadeTarget = 0.0f;
    fadeLevel = 0.0f;
    endFrames = 0;
    bFadeIn = bFadeOut = bWideScreen = bZoom = bLocalized = bButtonPressed = 0;
    savedMusicVolume = 1.0f;
    savedSoundVolume = 1.0f;
}

void UIVideoScreen::Deinit() {
    if (pVideo) {
        Video_Destroy(pVideo);
        pVideo = nullptr;
    }
    UIStringTable_Remove(videoName);
    videoName = nullptr;
    onComplete.Release();
    onButtonPressed.Release();
    UIScreen::Deinit();
}

bool UIVideoScreen::LoadLine(UIDataLine* line) {
    if (line->IsField("video")) {
        UIStringTable_Remove(videoName);
        videoName = UIStringTable_Add(line->GetString(0));
        return true;
    }
    if (onComplete.LoadLine("OnComplete", line) || onButtonPressed.LoadLine("OnButtonPressed", line)) {
        return true;
    }
    struct Flag {
        const char* key;
        u8* field;
    } const flags[] = {{"bFadeIn", &bFadeIn},
                       {"bFadeOut", &bFadeOut},
                       {"bWideScreen", &bWideScreen},
                       {"bZoom", &bZoom},
                       {"bLocalized", &bLocalized}};
    // The first key that matches takes the line, and its value is reduced to 0 or 1.
    for (const Flag& f : flags) {
        int v;
        if (line->LoadFlag(f.key, &v)) {
            *f.field = v ? 1 : 0;
            return true;
        }
    }
    return UIScreen::LoadLine(line);
}

void UIVideoScreen::Resolve() {
    UIScreen::Resolve();
    onComplete.Resolve(this);
    onButtonPressed.Resolve(this);
}

int UIVideoScreen::AudioTrackForLanguage(int language) {
    static const int kTracks[10] = {0, 0, 1, 2, 3, 4, 5, 6, 0, 0};
    // A language outside 0 to 9 falls back to track 0.
    return language >= 0 && language < 10 ? kTracks[language] : 0;
}

void UIVideoScreen::OnEnter() {
    UIScreen::OnEnter();
    // The volumes have to be saved before both are set to full; StopVideo puts them back.
    savedSoundVolume = PXSound_GetMasterSoundVolume();
    savedMusicVolume = PXSound_GetMasterMusicVolume();
    PXSound_SetMasterVolume(1.0f, 1.0f);
    if (videoName && !pVideo) {
        const int track = bLocalized ? AudioTrackForLanguage(Translation_GetLanguage()) : 0;
        char name[96];
        // The file is chosen by display rate: at 60 Hz "intro" becomes "intro_60", at 50 Hz
        // "intro_50". Names too long for the buffer are cut.
        snprintf(name, sizeof name, "%s%s", videoName, gDisplay.refreshRate > 55.0f ? "_60" : "_50");
        pVideo = Video_CreateStreaming(name, nullptr, true, track, nullptr, 0);
    }
    // A fade-in starts at full black and runs down to the target of 0. Without a video there is
    // nothing to reveal, so it is skipped.
    fadeLevel = bFadeIn && pVideo ? 1.0f : 0.0f;
    fadeTarget = 0.0f;
    endFrames = 0;
    bButtonPressed = 0;
}

void UIVideoScreen::StopVideo() {
    if (pVideo) {
        Video_Destroy(pVideo);
        pVideo = nullptr;
    }
    PXSound_SetMasterVolume(savedSoundVolume, savedMusicVolume);
}

void UIVideoScreen::OnExit() {
    // With a fade-out the exit is only requested: Update raises the level and later calls
    // StopVideo and UIScreen::OnExit itself, so it has to keep running after this call. A button
    // press skips the fade and exits at once.
    if (bFadeOut && !bButtonPressed) {
        fadeTarget = 1.0f;
        return;
    }
    StopVideo();
    UIScreen::OnExit();
}

void UIVideoScreen::Update() {
    UIScreen::Update();
    if (!bButtonPressed && AnyCommandPressed(UIInput(-1), 4, 15)) {
        bButtonPressed = 1;
        onButtonPressed.Send();
    }
    // A whole fade takes half a second: a frame of 0.1 s moves the level by 0.2.
    const f32 step = gUpdateTimeDelta / 0.5f;
    if (fadeTarget > fadeLevel) {
        fadeLevel = fadeLevel + step < fadeTarget ? fadeLevel + step : fadeTarget;
        // Sound follows the picture on the way to black only; a fade-in leaves the volume as it
        // is.
        PXSound_SetMasterVolume(1.0f - fadeLevel, 1.0f - fadeLevel);
    } else if (fadeTarget < fadeLevel) {
        fadeLevel = fadeLevel - step > fadeTarget ? fadeLevel - step : fadeTarget;
    } else if (fadeTarget == 1.0f && fadeLevel == 1.0f) {
        // The video is released on the third update spent at full black, not on the one that
        // reaches it.
        if (++endFrames >= 3) {
            StopVideo();
            UIScreen::OnExit();
            return;
        }
    }
    if (pVideo) {
        if (bFadeOut && !bButtonPressed) {
            const f32 left = Video_GetRemainingTime(pVideo);
            // Completion is reported in the last half second, the length of the fade, so that the
            // fade-out can cover the video's end. It can be sent on several updates, so its
            // receiver has to accept repeats.
            if (left > 0.0f && left < 0.5f) {
                onComplete.Send();
            }
        }
        if (!Video_Update(pVideo)) {
            // During the fade-out the exit is already under way, so the video's end isn't reported
            // again.
            if (!(bFadeOut && fadeTarget == 1.0f)) {
                onComplete.Send();
            }
        }
    } else if (!bButtonPressed) {
        // With no video, because none was named or it could not be created, the screen completes
        // straight away instead of waiting for an end that never comes.
        onComplete.Send();
    }
}

void UIVideoScreen::GetVideoRect(float* x0, float* y0, float* x1, float* y1) const {
    const bool bWide = System_IsWideScreenEnabled();
    *x0 = 0.0f;
    *y0 = 0.0f;
    *x1 = 640.0f;
    *y1 = 512.0f;
    // Wide pictures fill the 856 units from -108 to 748 on a wide display; otherwise they shrink
    // to 384 lines with 64 free above and below.
    if (bWideScreen) {
        if (bWide) {
            *x0 = -108.0f;
            *x1 = 748.0f;
        } else {
            *y0 = 64.0f;
            *y1 = 448.0f;
        }
    } else if (bZoom && bWide) {
        *x0 = -108.0f;
        *y0 = -86.0f;
        *x1 = 748.0f;
        *y1 = 598.0f;
    }
}

void UIVideoScreen::Draw(const RenderContext& ctx) {
    // At full black the video would be covered completely, so it isn't drawn.
    if (pVideo && fadeLevel < 1.0f) {
        float x0, y0, x1, y1;
        GetVideoRect(&x0, &y0, &x1, &y1);
        Video_Draw(pVideo, x0, y0, x1, y1, 0.5f);
    }
    // The children come between the video and the black quad, so they lie over the picture and
    // fade with it.
    UIContainer::Draw(ctx);
    if (fadeLevel > 0.0f) {
        Material::UseNone(-1);
        // The quad spans -108 to 748 so that it also covers the side margins of a wide display.
        DrawQuad(nullptr, {0.0f, 0.0f, 0.0f, fadeLevel}, -108.0f, 0.0f, 748.0f, 512.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 QEPRIM_NO_MATERIAL);
    }
}
