#pragma once

#include <BraxCore/Vector.h>

namespace BraxEngine
{
    // One deferred piece of drawing: recorded on the update thread, executed on
    // the main thread in the frame after. It holds plain values and pointers to
    // resources that live at least until then.
    class RenderCommand
    {
    public:
        virtual ~RenderCommand() = default;
        virtual void Execute() = 0;
    };

    // The queue holds the commands without owning them: whoever records a
    // command keeps it. Emptying a queue sets its count to 0 and keeps the buffer.
    using RenderCommandQueue = BraxCore::Vector<RenderCommand*>;
}
