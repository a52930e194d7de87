#pragma once

namespace BraxCore
{
    class Script;
}

namespace BraxGUI
{
    // Binds the C functions of System into the table on top of the stack,
    // in their fixed order.
    void BindSystemFunctions(BraxCore::Script& script);

    // Binds Server.New into the table on top of the stack.
    void BindServerFunctions(BraxCore::Script& script);
}
