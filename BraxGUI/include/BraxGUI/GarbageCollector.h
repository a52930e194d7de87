#pragma once

#include <BraxGUI/GCItem.h>

#include <BraxCore/List.h>

#include <unordered_set>

namespace BraxType
{
    class TextManagerRenderingInfo;
}

namespace BraxGUI
{
    class Element;

    // Deleted elements and replaced text quads wait here until no command
    // list that may still point at them can be executed: each lives through
    // the next buffer swap and is destroyed at the one after it.
    class GarbageCollector
    {
    public:
        GarbageCollector() = default;
        // Destroys whatever is still waiting.
        ~GarbageCollector();

        GarbageCollector(const GarbageCollector&) = delete;
        GarbageCollector& operator=(const GarbageCollector&) = delete;

        void MarkForCollection(Element* element);
        void MarkForCollection(BraxType::TextManagerRenderingInfo* renderingInfo);
        bool IsMarked(const Element* element) const;
        // Elements first: a rendering info that an element's destructor marks
        // waits one swap more than the element.
        void Collect(bool force);

        BraxCore::List<GCItem<Element>> elements;
        BraxCore::List<GCItem<BraxType::TextManagerRenderingInfo>> renderingInfos;

    private:
        // The elements of the list above, so that asking costs no walk.
        std::unordered_set<const Element*> markedElements;
    };
}
