#pragma once

namespace BraxCore
{
    namespace XML
    {
        // The deepest nesting of elements that the readers hand to the XML
        // parser: it recurses once per open element, so a deeper document
        // would overflow the stack instead of being refused.
        const int deepestNesting = 1024;

        // True when the XML parser, reading the text, would open more than limit
        // elements inside one another. The scan follows the parser's own grammar
        // step by step (a DOCTYPE's internal subset, comments, CDATA, processing
        // instructions, quoted attribute values), so the two agree on the depth;
        // text that the parser would reject ends the scan with false and is left
        // to the parser to refuse. The scan ends at the first NUL byte, as the
        // parser does. Character references alone are not checked: past a bad one,
        // where the parser stops, the scan reads on and may answer true, which
        // refuses a text that the parser would refuse anyway.
        bool NestsDeeperThan(const char* text, int limit);
    }
}
