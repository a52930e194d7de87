#include <BraxGUI/GarbageCollector.h>

#include <BraxGUI/Element.h>

#include <BraxType/TextManagerRenderingInfo.h>

namespace BraxGUI
{
    namespace
    {
        // Destroys the items whose wait is over and counts the others down.
        template <typename T, typename Destroy>
        void CollectList(BraxCore::List<GCItem<T>>& list, bool force, Destroy destroy)
        {
            BraxCore::ListItem<GCItem<T>>* item = list.root;
            while (item != nullptr)
            {
                BraxCore::ListItem<GCItem<T>>* next = item->next;
                if (!force && item->value.counter > 0)
                {
                    --item->value.counter;
                }
                else
                {
                    T* object = item->value.object;
                    delete list.Remove(item);
                    destroy(object);
                }
                item = next;
            }
        }
    }

    GarbageCollector::~GarbageCollector()
    {
        Collect(true);
    }

    void GarbageCollector::MarkForCollection(Element* element)
    {
        // Until it is freed, a change of a class it held would file the
        // element in the layers, the positioned elements and the validation
        // queue again, and they would keep it past its collection.
        element->styleStack.ReleaseClasses();
        this->elements.Append(GCItem<Element>{element, 1});
        this->markedElements.insert(element);
    }

    void GarbageCollector::MarkForCollection(BraxType::TextManagerRenderingInfo* renderingInfo)
    {
        this->renderingInfos.Append(GCItem<BraxType::TextManagerRenderingInfo>{renderingInfo, 1});
    }

    bool GarbageCollector::IsMarked(const Element* element) const
    {
        return this->markedElements.find(element) != this->markedElements.end();
    }

    void GarbageCollector::Collect(bool force)
    {
        // An element's destructor appends its rendering info to the second
        // list while the first is walked; the walk of the first list only
        // ever removes items, so its next link stays valid.
        CollectList(this->elements, force, [this](Element* element) {
            this->markedElements.erase(element);
            delete element;
        });
        CollectList(this->renderingInfos, force, [](BraxType::TextManagerRenderingInfo* info) {
            info->Clear();
            delete info;
        });
    }
}
