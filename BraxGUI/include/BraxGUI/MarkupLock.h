#pragma once

#include <BraxCore/Mutex.h>

namespace BraxGUI
{
    // The one process-wide lock held while a mark-up document is copied and
    // parsed, whichever GUI server reads it. Not re-entrant.
    BraxCore::Mutex& MarkupLock();
}
