// The engine is built without run-time type information and the tests with
// it, so a test class derived from a polymorphic engine class needs type
// information for its base that the engine never emits. These stand in for
// it (the bases have no base classes of their own).
#include <cxxabi.h>

__cxxabiv1::__class_type_info gQEPropTypeInfo __asm__("_ZTI6QEProp")("6QEProp");
__cxxabiv1::__class_type_info gQEPropDescriptorTypeInfo __asm__("_ZTI16QEPropDescriptor")("16QEPropDescriptor");
__cxxabiv1::__class_type_info gQESceneManagerTypeInfo __asm__("_ZTI14QESceneManager")("14QESceneManager");
