#pragma once

#include <pugixml.hpp>

#include <cstring>
#include <string>

namespace BraxEngine
{
    // The importer's ways of reading the parsed document.
    namespace ColladaXML
    {
        inline bool IsNamed(pugi::xml_node node, const char* name)
        {
            return std::strcmp(node.name(), name) == 0;
        }

        // An attribute's text, left as it was when the attribute is absent.
        inline bool ReadString(pugi::xml_node node, const char* name, std::string& value)
        {
            pugi::xml_attribute attribute = node.attribute(name);
            if (attribute.empty())
                return false;
            value = attribute.as_string();
            return true;
        }

        inline std::string String(pugi::xml_node node, const char* name)
        {
            return node.attribute(name).as_string();
        }

        inline bool Has(pugi::xml_node node, const char* name)
        {
            return !node.attribute(name).empty();
        }

        // A url names an id after its first character, which the importer
        // demands be a number sign (or fails cleanly).
        inline std::string Target(const std::string& url)
        {
            return url.empty() ? std::string() : url.substr(1);
        }

        // An element's text: its first text or CDATA child.
        inline const char* Text(pugi::xml_node node)
        {
            return node.text().as_string();
        }

        // Every element below the node, in document order, the way the
        // importer walks a subtree: without recursion here, since the
        // document may nest deeply.
        template <typename Visit>
        void ForEachDescendant(pugi::xml_node root, Visit visit)
        {
            pugi::xml_node node = root.first_child();
            while (node)
            {
                if (node.type() == pugi::node_element)
                    visit(node);
                if (node.first_child())
                {
                    node = node.first_child();
                    continue;
                }
                while (node != root && !node.next_sibling())
                    node = node.parent();
                if (node == root)
                    return;
                node = node.next_sibling();
            }
        }
    }
}
