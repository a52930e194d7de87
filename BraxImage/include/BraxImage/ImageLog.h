#pragma once

#include <BraxCore/Log.h>

namespace BraxImage
{
    // The image library's own log. Nothing opens it, so its messages are dropped
    // unless the application opens it.
    BraxCore::Log& GetImageLog();
}
