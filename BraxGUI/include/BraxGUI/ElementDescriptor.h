#pragma once

namespace BraxGUI
{
    // One element of a mark-up document as the loader read it. Every text but
    // a generated id points into the loader's copy of the document.
    struct ElementDescriptor
    {
        const char* tag;
        const char* id;            // null until a generated one is given
        const char* parentid;
        const char* styleclass;    // class names separated by white space
        const char* style;         // declarations of the style language
        const char* text;
        ElementDescriptor* next;   // document order
        ElementDescriptor* parent; // the enclosing element's descriptor
        bool ownsId;               // the id was generated and is freed with the descriptor
    };
}
