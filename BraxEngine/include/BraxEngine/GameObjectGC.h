#pragma once

#include <BraxCore/List.h>

namespace BraxEngine
{
    class GameObject;

    // Deletes marked game objects once nobody holds them (reference count 0).
    class GameObjectGC
    {
    public:
        BraxCore::List<GameObject*> objects;

        GameObjectGC() = default;
        GameObjectGC(const GameObjectGC&) = delete;
        GameObjectGC& operator=(const GameObjectGC&) = delete;
        // Frees the entries only: objects still listed are not deleted.
        virtual ~GameObjectGC() = default;

        void MarkForCollection(GameObject& object);
        void Collect();
    };
}
