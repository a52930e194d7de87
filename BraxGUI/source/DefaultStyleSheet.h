#pragma once

namespace BraxGUI
{
    // The built-in sheet with the rules "*" and "#_Root", on one line.
    const char* GetDefaultStyleSheet();
}
