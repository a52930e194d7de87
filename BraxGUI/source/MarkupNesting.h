#pragma once

namespace BraxGUI
{
    // True when the XML parser, reading the text, would open more than limit
    // elements inside one another. The parser recurses once per open element,
    // so a deep enough document would overflow the stack instead of being
    // refused. The scan follows the parser's own grammar step by step (a
    // DOCTYPE's internal subset, comments, CDATA, processing instructions,
    // quoted attribute values), so the two always agree on the depth; text
    // that the parser would reject ends the scan with false and is left to
    // the parser to refuse.
    bool NestsDeeperThan(const char* text, int limit);
}
