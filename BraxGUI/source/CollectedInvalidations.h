#pragma once

#include <BraxGUI/ValidationQueue.h>

#include <cstddef>

namespace BraxGUI
{
    // Runs invalidations asked for one after another, with nothing they read
    // changed in between, as the calls that asked for them would have.
    void RunInvalidations(ValidationQueue& queue, const CollectedInvalidation* invalidations, std::size_t count);
}
