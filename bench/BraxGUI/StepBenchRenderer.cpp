#include <BraxGUI/RC.h>

// The benchmarks measure recording only: the application's renderer, which
// executes these commands, is not part of the GUI library.
namespace BraxGUI
{
    void RCSetScissorRect::Execute() {}
    void RCDrawQuad::Execute() {}
    void RCDrawText::Execute() {}
    void RCDrawShadow::Execute() {}
}
