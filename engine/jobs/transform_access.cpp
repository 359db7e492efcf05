/*
 * Keeps a copied list of transform pointers beside an equally long zeroed position buffer, which
 * ApplyPositions later writes into the transforms.
 */
#include "engine/jobs/transform_access.h"

#include "engine/scene/transform.h"  // Required for: Transform

namespace eng {

void TransformAccessArray::Allocate(Transform* const* transforms, int count) {
    Dispose();
    if (count < 0) count = 0;
    transforms_ = std::make_unique<Transform*[]>(static_cast<size_t>(count > 0 ? count : 1));
    for (int i = 0; i < count; ++i) transforms_[static_cast<size_t>(i)] = transforms[i];
    pending_.Allocate(count);
}

void TransformAccessArray::Dispose() {
    transforms_.reset();
    pending_.Dispose();
}

void TransformAccessArray::ApplyPositions(int first) {
    // An entry never written since Allocate is sent to the world origin; null entries are skipped,
    // and a negative first starts at 0.
    for (int i = first < 0 ? 0 : first; i < length(); ++i)
        if (Transform* t = transforms_[static_cast<size_t>(i)]) t->SetPosition(pending_[i]);
}

}  // namespace eng
