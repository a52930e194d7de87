#pragma once

#include "GUITestFixture.h"

#include <BraxGUI/Element.h>

#include <string>

// Elements styled by their own class and laid out as the server's step does.
class LayoutTest : public GUITest
{
protected:
    // An element holding "*" and its own class "#id" with the declarations.
    BraxGUI::Element* Box(const std::string& id, const std::string& declarations, BraxGUI::Element* parent = nullptr)
    {
        std::string name = "#" + id;
        LoadStyles((name + " { " + declarations + " }").c_str());
        return MakeElement(id.c_str(), {name.c_str()}, parent);
    }

    void Style(const std::string& id, const char* attribute, const char* value)
    {
        ASSERT_TRUE(Set(Class(("#" + id).c_str()), attribute, value)) << attribute;
    }

    // Executes the head and takes it off until the queue is empty.
    void Validate()
    {
        BraxGUI::ValidationQueue& queue = this->server.validationQueue;
        while (queue.head != nullptr)
        {
            BraxGUI::ValidateCommand* node = queue.head;
            node->Execute();
            queue.Remove(node);
        }
    }
};
