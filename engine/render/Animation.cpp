/*
 * Answers each call of the animation interface with a fixed, neutral result and holds no state
 * beyond one template pointer that starts out null. Load and Create return null, so a caller must
 * test the pointer before it goes on. Queries report zero nodes, null names and zero vectors,
 * while the void methods have empty bodies and leave the matrices and frames passed to them
 * untouched.
 */
#include "engine/render/Animation.h"

AnimationTemplate* Animation_pTemplates = nullptr;

void Animation_InitModule() {}

const char* AnimationData::Node::GetName() const { return nullptr; }
const AnimationData::Key* AnimationData::Node::GetKeys() const { return nullptr; }
u32 AnimationData::GetBlockOffset(int) const { return 0; }
void AnimationData::UnpackTemplatePointers(bool) {}
AnimationData* AnimationData::Load(void*, int, const char** error) {
    // The caller may pass null for error; the null return alone signals the failure.
    if (error) {
        *error = "not built yet";
    }
    return nullptr;
}
bool AnimationData::CheckGuts(int, const char**) const { return false; }

Animation* Animation::Create(const char*, int) { return nullptr; }
void Animation::Destroy() {}
void Animation::UnloadGuts() {}
void Animation::ReloadGuts() {}
bool Animation::IsGutted() const { return true; }
void Animation::Tween(f32, f32) {}
void Animation::TweenNode(f32, f32, int) {}
void Animation::SetNodeMatrix(int, Matrix*, bool) {}
void Animation::EnableCustomMatrices(bool) {}
Matrix* Animation::CalculateMatrices(Matrix*, int, short*, Matrix*) { return nullptr; }
void Animation::ConvertFramesToMatrices(Matrix*, char*, int) {}
void Animation::CalculateFrame(FrameInstance*, AnimationData::Node*) {}
void Animation::InterpolateFrame(FrameInstance*, AnimationData::Node*, f32) {}
void Animation::InterpolateFrameData(FrameInstance*, f32, const QEVector3&, const QEVector4&, const QEVector3&,
                                     const QEVector3&, const QEVector4&, const QEVector3&) {}
void Animation::EnableVelocityExtraction(QELVEMode, QEVector3) {}
QEVector3 Animation::GetLVERootPos() { return {0, 0, 0, 0}; }
QEVector3 Animation::GetPositionalOffset(f32) { return {0, 0, 0, 0}; }
const char* Animation::GetName() const { return nullptr; }
int Animation::GetNmbrOfNodes() const { return 0; }
// The index argument is not written, so a caller must not read it after false.
bool Animation::NodeExists(const char*, int*) const { return false; }
// -1 means not found, since 0 would be a valid index.
int Animation::GetNodeIndex(const char*) const { return -1; }
QEVector3 Animation::GetNodeOrigin(int) const { return {0, 0, 0, 0}; }
const char* Animation::GetNodeName(int) const { return nullptr; }
void Animation::SetNodeOriginSource(int, const QEVector3*) {}
Animation::FrameInstance* Animation::GetFrameInstance(int) { return nullptr; }
QEVector3 Animation::DecompressVector(const u8*) { return {0, 0, 0, 0}; }
// Identity rotation (w is 1); four zeros would not be a valid rotation.
QEVector4 Animation::DecompressQuaternion(const u8*) { return {0, 0, 0, 1}; }
void Animation::CalculateNodePose(int) {}
