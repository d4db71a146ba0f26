#pragma once
// AddRef and Release for the layer's objects: thread-safe counts, the object deleted when the last goes.

#include "d3d8.h"

#include <atomic>

namespace d3d8 {

template <typename Interface> class RefCounted : public Interface {
public:
    ULONG AddRef() override { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

    ULONG Release() override
    {
        const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }

private:
    std::atomic<ULONG> references_{1};
};

}  // namespace d3d8
