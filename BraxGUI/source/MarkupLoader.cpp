/*
 * Parses a mark-up text into what the document loader consumes: a chain of element descriptors in
 * document order, plus the URLs and bodies of script and style nodes and the URLs of include
 * nodes. Load copies the text into a buffer that the loader keeps, refuses it when elements nest
 * too deeply, then lets rapidxml parse the buffer in place and walks the tree from the document
 * node. The descriptors' strings point into that buffer, so the buffer lives as long as the loader
 * and each Load clears the previous results first. Any failure leaves no descriptors and sets
 * errorMessage.
 */
#include <BraxGUI/MarkupLoader.h>

#include <BraxGUI/MarkupLock.h>

#include <BraxCore/Format.h>
#include <BraxCore/XMLNesting.h>

#include <rapidxml/rapidxml.hpp>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

namespace BraxGUI
{
    namespace
    {
        typedef rapidxml::xml_node<char> Node;
        typedef rapidxml::xml_attribute<char> Attribute;

        // Released on every way out of Load, so that a rejected document
        // never keeps the next one waiting.
        class MarkupLockHolder
        {
        public:
            // Every Load in the process runs under one shared mutex.
            MarkupLockHolder() { MarkupLock().Lock(); }
            ~MarkupLockHolder() { MarkupLock().Unlock(); }

            MarkupLockHolder(const MarkupLockHolder&) = delete;
            MarkupLockHolder& operator=(const MarkupLockHolder&) = delete;
        };

        bool HasName(const Node* node, const char* name)
        {
            return std::strcmp(node->name(), name) == 0;
        }

        bool HasName(const Attribute* attribute, const char* name)
        {
            return std::strcmp(attribute->name(), name) == 0;
        }
    }

    MarkupLoader::MarkupLoader(Server* server)
        : server(server),
          buffer(nullptr),
          bufferSize(0),
          error(false),
          firstDescriptor(nullptr),
          lastDescriptor(nullptr)
    {
    }

    MarkupLoader::~MarkupLoader()
    {
        Clear();
        std::free(this->buffer);
    }

    void MarkupLoader::Clear()
    {
        ElementDescriptor* descriptor = this->firstDescriptor;
        while (descriptor != nullptr)
        {
            ElementDescriptor* next = descriptor->next;
            // Ids taken from attributes point into the buffer and are not freed here.
            if (descriptor->ownsId)
                std::free(const_cast<char*>(descriptor->id));
            delete descriptor;
            descriptor = next;
        }
        this->firstDescriptor = nullptr;
        this->lastDescriptor = nullptr;
        this->scripts.Clear();
        this->scriptURLs.Clear();
        this->styles.Clear();
        this->styleURLs.Clear();
        this->includeURLs.Clear();
        this->errorMessage.Assign("");
    }

    bool MarkupLoader::Load(const char* text)
    {
        MarkupLockHolder lock;
        // Cleared before the copy overwrites the buffer that the old descriptors point into.
        Clear();
        this->error = false;
        // A null text parses as an empty document.
        if (!CopyText(text != nullptr ? text : ""))
        {
            this->error = true;
            this->errorMessage.Assign("MarkupLoader::Load() - Out of memory.");
            return false;
        }
        // Checked before parsing, since rapidxml recurses once per nested element and too deep a
        // text would exhaust the stack.
        if (BraxCore::XML::NestsDeeperThan(this->buffer, BraxCore::XML::deepestNesting))
        {
            this->error = true;
            this->errorMessage.Assign("MarkupLoader::Load() - Elements are nested deeper than 1024 levels.");
            return false;
        }
        Parse();
        return !this->error;
    }

    bool MarkupLoader::CopyText(const char* text)
    {
        std::size_t size = std::strlen(text) + 1;
        if (size > UINT32_MAX)
            return false;
        // The buffer only grows; a shorter text reuses it.
        if (size > this->bufferSize)
        {
            char* grown = static_cast<char*>(std::realloc(this->buffer, size));
            if (grown == nullptr)
                return false;
            this->buffer = grown;
            this->bufferSize = static_cast<std::uint32_t>(size);
        }
        std::memcpy(this->buffer, text, size);
        return true;
    }

    void MarkupLoader::Parse()
    {
        char message[256] = "";
        // The parser reports by throwing; nothing of it may leave the library.
        try
        {
            std::unique_ptr<rapidxml::xml_document<char>> document(new rapidxml::xml_document<char>());
            // With flags 0, rapidxml parses destructively in place, writing terminators into the
            // buffer and pointing node names and values into it.
            document->parse<0>(this->buffer);
            ProcessNode(document.get(), nullptr);
        }
        catch (const rapidxml::parse_error& parseError)
        {
            const char* where = parseError.where<char>();
            long offset = where != nullptr ? static_cast<long>(where - this->buffer) : 0;
            BraxCore::Strings::Format(message, sizeof(message), "MarkupLoader::Load() - %s at byte %ld.",
                                      parseError.what(), offset);
            this->error = true;
        }
        catch (const std::exception&)
        {
            BraxCore::Strings::Format(message, sizeof(message), "%s", "MarkupLoader::Load() - Out of memory.");
            this->error = true;
        }
        if (this->error)
        {
            // Descriptors read before the parser gave up belong to no document.
            Clear();
            this->errorMessage.Assign(message);
        }
    }

    void MarkupLoader::ProcessNode(rapidxml::xml_node<char>* node, ElementDescriptor* enclosing)
    {
        if (node->type() == rapidxml::node_element)
        {
            // Script, style and include nodes become no descriptor, and their child elements are
            // never walked.
            if (HasName(node, "script"))
                AddSpecialNode(node, this->scriptURLs, &this->scripts);
            else if (HasName(node, "style"))
                AddSpecialNode(node, this->styleURLs, &this->styles);
            else if (HasName(node, "include"))
                AddSpecialNode(node, this->includeURLs, nullptr);
            else
                AddElement(node, enclosing);
            return;
        }
        // Non-element nodes, chiefly the document node, pass their children on with no enclosing
        // element, so top-level elements have no parent.
        for (Node* child = node->first_node(); child != nullptr; child = child->next_sibling())
            ProcessNode(child, nullptr);
    }

    void MarkupLoader::AddSpecialNode(rapidxml::xml_node<char>* node, BraxCore::StringBuilder& urls,
                                      BraxCore::StringBuilder* bodies)
    {
        // When a node has both a url attribute and a body, both are kept.
        Attribute* url = node->first_attribute("url");
        if (url != nullptr)
            urls.Append(url->value(), static_cast<std::int32_t>(url->value_size()));
        if (bodies == nullptr)
            return;
        Node* first = node->first_node();
        // A body written as CDATA is taken from the CDATA node; otherwise from the node's own
        // value, which rapidxml fills with its first text.
        const Node* body = first != nullptr && first->type() == rapidxml::node_cdata ? first : node;
        bodies->Append(body->value(), static_cast<std::int32_t>(body->value_size()));
    }

    void MarkupLoader::AddElement(rapidxml::xml_node<char>* node, ElementDescriptor* enclosing)
    {
        // Its strings are taken straight from the parsed buffer and are not owned; the enclosing
        // element's descriptor is kept for the parent id.
        ElementDescriptor* descriptor = new ElementDescriptor{node->name(), nullptr, nullptr, nullptr, nullptr,
                                                              nullptr, nullptr, enclosing, false};
        for (Attribute* attribute = node->first_attribute(); attribute != nullptr;
             attribute = attribute->next_attribute())
        {
            // Unknown attributes are ignored, and a repeated attribute keeps its last value.
            if (HasName(attribute, "id"))
                descriptor->id = attribute->value();
            else if (HasName(attribute, "styleclass"))
                descriptor->styleclass = attribute->value();
            else if (HasName(attribute, "style"))
                descriptor->style = attribute->value();
            else if (HasName(attribute, "parentid"))
                descriptor->parentid = attribute->value();
        }
        // Appended before the children are walked, so every descriptor follows its enclosing one
        // in the chain, as BuildMarkupCode needs.
        if (this->lastDescriptor != nullptr)
            this->lastDescriptor->next = descriptor;
        else
            this->firstDescriptor = descriptor;
        this->lastDescriptor = descriptor;

        // The element has no child nodes at all, not even text, so the value rapidxml reports is
        // empty.
        if (node->first_node() == nullptr)
        {
            descriptor->text = node->value();
            return;
        }
        // A text child sets the text from the element's value; element children are walked with
        // this descriptor as the enclosing one.
        for (Node* child = node->first_node(); child != nullptr; child = child->next_sibling())
        {
            if (child->type() == rapidxml::node_data)
                descriptor->text = node->value();
            else
                ProcessNode(child, descriptor);
        }
    }
}
