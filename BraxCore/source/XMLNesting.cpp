/*
 * Decides, without building a tree, whether XML text opens elements more than limit deep, reading
 * it with the same character tables rapidxml uses. NestsDeeperThan drives one cursor through the
 * text. It skips a UTF-8 byte order mark, then handles white space, text inside elements and
 * closing tags itself, and hands every other node to ScanNode. ScanNode picks a scanner by the
 * node's first characters, and each scanner moves the shared cursor past what it read and reports
 * Closed, Opened or Malformed. Only Opened raises the depth and only a closing tag lowers it.
 * Malformed text and the end of text both give false, so true means the limit was really passed.
 */
#include <BraxCore/XMLNesting.h>

#include <rapidxml/rapidxml.hpp>

#include <cstring>

namespace BraxCore
{
    namespace
    {
        // The parser's own character classes, so that names and white space
        // end exactly where the parser ends them.
        typedef rapidxml::internal::lookup_tables<0> ParserTables;

        // The cast to unsigned char keeps bytes such as 0xC3 from becoming negative indexes where
        // char is signed; the other two table lookups do the same.
        bool IsWhitespace(char c)
        {
            return ParserTables::lookup_whitespace[static_cast<unsigned char>(c)] != 0;
        }

        bool IsNodeNameCharacter(char c)
        {
            return ParserTables::lookup_node_name[static_cast<unsigned char>(c)] != 0;
        }

        bool IsAttributeNameCharacter(char c)
        {
            return ParserTables::lookup_attribute_name[static_cast<unsigned char>(c)] != 0;
        }

        // Stops at the first byte the parser's table does not mark as white space, leaving the
        // cursor on it.
        void SkipWhitespace(const char*& cursor)
        {
            while (IsWhitespace(*cursor))
                ++cursor;
        }

        // On success the cursor lands just past the terminator: with "a?>b" and "?>" it ends on
        // 'b'. On failure it stays where it was and false is returned.
        bool SkipPast(const char*& cursor, const char* terminator)
        {
            const char* end = std::strstr(cursor, terminator);
            if (end == nullptr)
                return false;
            cursor = end + std::strlen(terminator);
            return true;
        }

        enum class Node
        {
            Closed,   // nothing stays open: a comment, an empty element ...
            Opened,   // an element whose contents follow
            Malformed // the parser would throw here
        };

        // A DOCTYPE skips to its '>', jumping over a bracketed internal
        // subset with whatever it holds, '<' and '>' included.
        Node ScanDoctype(const char*& cursor)
        {
            // A '>' ends the DOCTYPE only outside brackets, so "x [<!ENTITY a '>'>]>" ends at its
            // last '>'.
            while (*cursor != '>')
            {
                if (*cursor == '\0')
                    return Node::Malformed;
                if (*cursor != '[')
                {
                    ++cursor;
                    continue;
                }
                ++cursor;
                // The for step also moves past the matching ']', so "[a[b]]>" leaves the cursor on
                // '>'. A '\0' anywhere inside the subset is malformed.
                for (int brackets = 1; brackets > 0; ++cursor)
                {
                    if (*cursor == '[')
                        ++brackets;
                    else if (*cursor == ']')
                        --brackets;
                    else if (*cursor == '\0')
                        return Node::Malformed;
                }
            }
            // Step over the DOCTYPE's own '>'.
            ++cursor;
            return Node::Closed;
        }

        // The cursor starts on the element's name; the name must be at least one name character
        // long and every attribute must be name = quoted value.
        Node ScanElement(const char*& cursor)
        {
            const char* name = cursor;
            while (IsNodeNameCharacter(*cursor))
                ++cursor;
            // No name character at all, as in "<>" or "< a>", is malformed.
            if (cursor == name)
                return Node::Malformed;
            SkipWhitespace(cursor);
            while (IsAttributeNameCharacter(*cursor))
            {
                while (IsAttributeNameCharacter(*cursor))
                    ++cursor;
                SkipWhitespace(cursor);
                if (*cursor != '=')
                    return Node::Malformed;
                ++cursor;
                SkipWhitespace(cursor);
                // Either quote kind may open a value, and only the same kind closes it, so 'say
                // "hi"' is one value.
                const char quote = *cursor;
                if (quote != '\'' && quote != '"')
                    return Node::Malformed;
                ++cursor;
                while (*cursor != quote && *cursor != '\0')
                    ++cursor;
                // The text ended inside a quoted value.
                if (*cursor != quote)
                    return Node::Malformed;
                ++cursor;
                SkipWhitespace(cursor);
            }
            // A plain '>' leaves the element open, so the caller raises the depth.
            if (*cursor == '>')
            {
                ++cursor;
                return Node::Opened;
            }
            // "/>" closes the element at once, so the depth does not change.
            if (cursor[0] == '/' && cursor[1] == '>')
            {
                cursor += 2;
                return Node::Closed;
            }
            // Anything else after the attributes, such as a stray character, is malformed.
            return Node::Malformed;
        }

        // With the cursor just after a node's '<'.
        Node ScanNode(const char*& cursor)
        {
            if (*cursor == '?')
            {
                // An XML declaration and a processing instruction alike run to "?>".
                ++cursor;
                return SkipPast(cursor, "?>") ? Node::Closed : Node::Malformed;
            }
            if (*cursor != '!')
                return ScanElement(cursor);
            // strncmp stops at the first byte that differs, so a short text near its end is not
            // read past its terminator.
            if (std::strncmp(cursor, "!--", 3) == 0)
            {
                cursor += 3;
                return SkipPast(cursor, "-->") ? Node::Closed : Node::Malformed;
            }
            if (std::strncmp(cursor, "![CDATA[", 8) == 0)
            {
                cursor += 8;
                return SkipPast(cursor, "]]>") ? Node::Closed : Node::Malformed;
            }
            // DOCTYPE must be followed by white space, so "<!DOCTYPEx" falls through to the
            // generic '>' skip. The 9 bytes skipped are "!DOCTYPE" and that one white space
            // character.
            if (std::strncmp(cursor, "!DOCTYPE", 8) == 0 && IsWhitespace(cursor[8]))
            {
                cursor += 9;
                return ScanDoctype(cursor);
            }
            // Any other "<!" construct is skipped up to its first '>'.
            ++cursor;
            // Step over the '!' before searching for the first '>'.
            return SkipPast(cursor, ">") ? Node::Closed : Node::Malformed;
        }
    }

    // Returns true as soon as an opening tag makes the depth exceed limit, without reading the
    // rest. With limit 1, "<a><b/></a>" gives false because b closes itself, while
    // "<a><b></b></a>" gives true at b, where the depth becomes 2.
    bool XML::NestsDeeperThan(const char* text, int limit)
    {
        const char* cursor = text;
        // Bytes EF BB BF are a UTF-8 byte order mark. The && stops at the first mismatch, so an
        // empty text is not read past its terminator.
        if (static_cast<unsigned char>(cursor[0]) == 0xEF && static_cast<unsigned char>(cursor[1]) == 0xBB
            && static_cast<unsigned char>(cursor[2]) == 0xBF)
            cursor += 3;
        int depth = 0;
        for (;;)
        {
            SkipWhitespace(cursor);
            if (*cursor == '\0')
                return false;
            // Character data or an entity reference; at depth 0 it is not allowed.
            if (*cursor != '<')
            {
                // Outside every element only white space and nodes may stand.
                if (depth == 0)
                    return false;
                // Jump over the text to the next '<' or to the end.
                while (*cursor != '<' && *cursor != '\0')
                    ++cursor;
                continue;
            }
            ++cursor;
            // "</" only counts as a closing tag inside an element. At depth 0 it reaches
            // ScanElement, where '/' is no name character, so it gives Malformed and false.
            if (depth > 0 && *cursor == '/')
            {
                // A closing tag's name is not checked against the open element.
                ++cursor;
                while (IsNodeNameCharacter(*cursor))
                    ++cursor;
                SkipWhitespace(cursor);
                if (*cursor != '>')
                    return false;
                ++cursor;
                --depth;
                continue;
            }
            switch (ScanNode(cursor))
            {
            case Node::Malformed:
                return false;
            case Node::Opened:
                // The depth is raised before the check, so a limit of 0 is exceeded by the first
                // element.
                if (++depth > limit)
                    return true;
                break;
            case Node::Closed:
                break;
            }
        }
    }
}
