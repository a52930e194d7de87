#pragma once

#include <BraxGUI/ValidationQueue.h>

namespace BraxGUI
{
    // Runs one invalidation that the queue collected, as the call that asked
    // for it would have.
    void RunInvalidation(ValidationQueue& queue, const CollectedInvalidation& invalidation);
}
