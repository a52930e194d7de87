/*
 * Records GUI render commands as text lines for tests. Each command type's Execute formats its
 * fields with printf-style text and appends the result to one shared static vector. Execute over a
 * list first clears that vector. It then goes through the commands in order, writes the element id
 * line for each on-draw command, runs the command, and returns a copy of all lines. Lines, Clear
 * and every Execute share that one vector, so a caller must read the returned copy before starting
 * another run.
 */
#include "RecordingExecutor.h"

#include <BraxGUI/Element.h>

#include <BraxCore/Vector.h>

#include <cstdarg>
#include <cstdio>

namespace
{
    // The format attribute makes GCC and Clang check each call's arguments against its format
    // string.
    std::string Describe(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Formats into a 256-byte buffer. vsnprintf cuts longer text short and always ends it with a
    // null, so a line holds at most 255 characters.
    std::string Describe(const char* format, ...)
    {
        char text[256];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof(text), format, arguments);
        va_end(arguments);
        return text;
    }
}

namespace RecordingExecutor
{
    std::vector<std::string>& Lines()
    {
        // A function-local static is built on first use and shared by every command's Execute, so
        // the formatting functions need no executor object.
        static std::vector<std::string> lines;
        return lines;
    }

    void Clear()
    {
        Lines().clear();
    }

    std::vector<std::string> Execute(const BraxCore::Vector<BraxGUI::RC*>& list)
    {
        Clear();
        for (std::uint32_t index = 0; index < list.count; ++index)
        {
            // The on-draw command is the GUI's own: name it, then let it call the handlers.
            if (auto* onDraw = dynamic_cast<BraxGUI::RCOnDraw*>(list[index]))
                Lines().push_back(std::string("on-draw ") + onDraw->element->id);
            // The on-draw line is pushed before Execute runs, so any lines the element's handlers
            // add come after their element's id.
            list[index]->Execute();
        }
        // Returns by value, so the result stays intact when a later run clears the shared vector.
        return Lines();
    }
}

namespace BraxGUI
{
    void RCSetScissorRect::Execute()
    {
        RecordingExecutor::Lines().push_back(
            Describe("scissor %d %d %d %d", this->left, this->top, this->right, this->bottom));
    }

    void RCDrawQuad::Execute()
    {
        // The image is shown only as present or absent, so the lines do not depend on pointer
        // values. The UVs are printed in the order left, right, top, bottom.
        RecordingExecutor::Lines().push_back(Describe(
            "quad %d %d %d %d rgba %g %g %g %g opacity %g image %s uv %g %g %g %g", this->left, this->top, this->right,
            this->bottom, this->r, this->g, this->b, this->a, this->opacity, this->image != nullptr ? "yes" : "no",
            this->uLeft, this->uRight, this->vTop, this->vBottom));
    }

    void RCDrawText::Execute()
    {
        RecordingExecutor::Lines().push_back(Describe("text %g %g scissor %d %d %d %d rgb %g %g %g opacity %g",
                                                      this->x, this->y, this->scissorLeft, this->scissorTop,
                                                      this->scissorRight, this->scissorBottom, this->r, this->g,
                                                      this->b, this->opacity));
    }

    void RCDrawShadow::Execute()
    {
        // The inner rectangle is printed before the outer one.
        RecordingExecutor::Lines().push_back(Describe(
            "shadow inner %d %d %d %d outer %d %d %d %d rgba %g %g %g %g opacity %g", this->innerLeft, this->innerTop,
            this->innerRight, this->innerBottom, this->outerLeft, this->outerTop, this->outerRight, this->outerBottom,
            this->r, this->g, this->b, this->a, this->opacity));
    }
}
