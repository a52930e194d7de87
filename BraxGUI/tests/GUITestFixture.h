#pragma once

#include "TestFonts.h"

#include <BraxGUI/Element.h>
#include <BraxGUI/Server.h>
#include <BraxGUI/StyleClass.h>
#include <BraxGUI/StyleServer.h>
#include <BraxGUI/StyleServerEventHandler.h>

#include <BraxCore/Vector.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Keeps every message of a style server.
class MessageCollector : public BraxGUI::StyleServerEventHandler
{
public:
    void OnError(const char* message) override { this->errors.push_back(message); }
    void OnWarning(const char* message) override { this->warnings.push_back(message); }

    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

// A server with its style server and helpers to build styled elements.
class GUITest : public ::testing::Test
{
protected:
    GUITest() : server(&DejaVuTestFonts()) { this->server.styleServer.eventHandler = &this->messages; }

    BraxGUI::StyleServer& Styles() { return this->server.styleServer; }

    // Loads the script and expects it to read without a message.
    void LoadStyles(const char* script)
    {
        ASSERT_TRUE(Styles().Load(nullptr, script));
        ASSERT_TRUE(this->messages.errors.empty()) << this->messages.errors.front();
    }

    BraxGUI::StyleClass* Class(const char* name)
    {
        BraxGUI::StyleClass* styleClass = Styles().FindStyleClass(name);
        EXPECT_NE(styleClass, nullptr) << name;
        return styleClass;
    }

    // A new element holding "*" and then the named classes, the last one on top.
    BraxGUI::Element* MakeElement(const char* id, std::vector<const char*> classNames = {},
                                  BraxGUI::Element* parent = nullptr)
    {
        this->elements.push_back(std::make_unique<BraxGUI::Element>(id, &this->server));
        BraxGUI::Element* element = this->elements.back().get();
        if (parent != nullptr)
            parent->AttachChild(element);
        Attach(element, "*");
        for (const char* name : classNames)
            Attach(element, name);
        return element;
    }

    void Attach(BraxGUI::Element* element, const char* className)
    {
        BraxCore::Vector<BraxGUI::StyleClass*> visited;
        element->AttachStyleClass(Class(className), visited);
    }

    void Detach(BraxGUI::Element* element, const char* className)
    {
        BraxCore::Vector<BraxGUI::StyleClass*> visited;
        element->DetachStyleClass(Class(className), visited);
    }

    bool Set(BraxGUI::StyleClass* styleClass, const char* attribute, const char* value)
    {
        return Styles().SetStyleAttribute(*styleClass, attribute, -1, value);
    }

    // The classes of a stack from the top, by name; event classes as
    // "base:event" when their base is registered.
    std::vector<std::string> StackNames(const BraxGUI::Element* element)
    {
        static const char* const events[] = {"hovered", "pushed", "focused", "disabled"};
        std::vector<std::string> names;
        for (auto* item = element->styleStack.classes.root; item != nullptr; item = item->next)
        {
            const BraxGUI::StyleClass* styleClass = item->value;
            std::string name = styleClass->name;
            if (styleClass->eventIndex >= 0)
            {
                name = "?:" + std::string(events[styleClass->eventIndex]);
                for (std::uint32_t index = 0; index < Styles().classes.count; ++index)
                {
                    const BraxGUI::StyleClass* base = Styles().classes.buffer[index]->value;
                    if (base->eventClasses[styleClass->eventIndex].eventClass == styleClass)
                        name = std::string(base->name) + ":" + events[styleClass->eventIndex];
                }
            }
            names.push_back(name);
        }
        return names;
    }

    void ClearQueue()
    {
        while (this->server.validationQueue.head != nullptr)
            this->server.validationQueue.Remove(this->server.validationQueue.head);
    }

    std::vector<const BraxGUI::ValidateCommand*> Queue()
    {
        std::vector<const BraxGUI::ValidateCommand*> nodes;
        for (const BraxGUI::ValidateCommand* node = this->server.validationQueue.head; node != nullptr; node = node->next)
            nodes.push_back(node);
        return nodes;
    }

    // The queue restricted to the given nodes, in queue order: layout
    // propagation queues further nodes that a test of one effect ignores.
    std::vector<const BraxGUI::ValidateCommand*> QueueOf(std::vector<const BraxGUI::ValidateCommand*> nodes)
    {
        std::vector<const BraxGUI::ValidateCommand*> kept;
        for (const BraxGUI::ValidateCommand* node : Queue())
        {
            if (std::find(nodes.begin(), nodes.end(), node) != nodes.end())
                kept.push_back(node);
        }
        return kept;
    }

    bool IsQueued(const BraxGUI::ValidateCommand& node) { return this->server.validationQueue.IsQueued(&node); }

    MessageCollector messages;
    BraxGUI::Server server;
    // Children before parents at destruction: declared after the server.
    std::vector<std::unique_ptr<BraxGUI::Element>> elements;
};
