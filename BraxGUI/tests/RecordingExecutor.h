#pragma once

#include <BraxGUI/RC.h>

#include <BraxCore/Vector.h>

#include <string>
#include <vector>

// Stands in for the application's GUI renderer: executing a command appends
// a line describing it, so tests read a whole command list as text.
namespace RecordingExecutor
{
    std::vector<std::string>& Lines();
    void Clear();
    // Executes every command of the list in order and returns the lines.
    std::vector<std::string> Execute(const BraxCore::Vector<BraxGUI::RC*>& list);
}
