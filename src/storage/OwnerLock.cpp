/*
 * Moving leaves -1 in the source, so only the destination's release() closes the handle.
 */
#include "storage/OwnerLock.h"

#include <utility>

namespace lw {

OwnerLock::~OwnerLock() {
    release();
}

OwnerLock::OwnerLock(OwnerLock&& other) noexcept
    : m_handle(std::exchange(other.m_handle, -1))
    , m_path(std::move(other.m_path)) {}

OwnerLock& OwnerLock::operator=(OwnerLock&& other) noexcept {
    if (this != &other) {
        // Overwriting m_handle without this would leave the old lock held until the process ends.
        release();
        m_handle = std::exchange(other.m_handle, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

} // namespace lw
