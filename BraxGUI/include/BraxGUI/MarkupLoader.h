#pragma once

#include <BraxGUI/ElementDescriptor.h>

#include <BraxCore/String.h>
#include <BraxCore/StringBuilder.h>

#include <cstdint>

namespace rapidxml
{
    template <class Ch> class xml_node;
}

namespace BraxGUI
{
    class Server;

    // Reads one mark-up document into element descriptors and the lists of
    // its scripts, style texts and included documents, all pointing into the
    // loader's own copy of the text. Each list is a StringBuilder used as a
    // list of ranges in document order.
    class MarkupLoader
    {
    public:
        explicit MarkupLoader(Server* server);
        ~MarkupLoader();

        MarkupLoader(const MarkupLoader&) = delete;
        MarkupLoader& operator=(const MarkupLoader&) = delete;

        // Copies and parses the text under the mark-up lock. False when the
        // parser rejects it: nothing of the document is kept and
        // errorMessage says why.
        bool Load(const char* text);
        void ProcessNode(rapidxml::xml_node<char>* node, ElementDescriptor* enclosing);
        // Forgets the descriptors and lists of the last document.
        void Clear();

        Server* server;
        char* buffer;
        std::uint32_t bufferSize;
        bool error;
        ElementDescriptor* firstDescriptor;
        ElementDescriptor* lastDescriptor;
        BraxCore::StringBuilder scripts;
        BraxCore::StringBuilder scriptURLs;
        BraxCore::StringBuilder styles;
        BraxCore::StringBuilder styleURLs;
        BraxCore::StringBuilder includeURLs;
        BraxCore::String errorMessage;

    private:
        bool CopyText(const char* text);
        void Parse();
        void AddSpecialNode(rapidxml::xml_node<char>* node, BraxCore::StringBuilder& urls, BraxCore::StringBuilder* bodies);
        void AddElement(rapidxml::xml_node<char>* node, ElementDescriptor* enclosing);
    };
}
