/*
 * Defers deletion of GameObjects: MarkForCollection lists each object once, and Collect deletes
 * those whose referenceCount is zero, keeping the rest for a later pass.
 */
#include <BraxEngine/GameObjectGC.h>

#include <BraxEngine/GameObject.h>

namespace BraxEngine
{
    void GameObjectGC::MarkForCollection(GameObject& object)
    {
        // Linear scan, so marking an already listed object has no effect.
        for (BraxCore::ListItem<GameObject*>* item = this->objects.root; item != nullptr; item = item->next)
            if (item->value == &object)
                return;
        this->objects.Append(&object);
    }

    void GameObjectGC::Collect()
    {
        BraxCore::ListItem<GameObject*>* item = this->objects.root;
        while (item != nullptr)
        {
            // Saved first because the current entry may be removed and freed below.
            BraxCore::ListItem<GameObject*>* next = item->next;
            if (item->value->referenceCount == 0)
            {
                // Unlinked before the delete, so a destructor that marks another
                // object cannot meet this entry.
                GameObject* object = item->value;
                delete this->objects.Remove(item);
                delete object;
            }
            item = next;
        }
    }
}
