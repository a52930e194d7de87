#include <BraxEngine/GarbageCollector.h>

#include <BraxEngine/Framebuffer.h>
#include <BraxEngine/Shader.h>
#include <BraxEngine/Texture2D.h>
#include <BraxEngine/VertexArray.h>

#include <mutex>
#include <vector>

namespace BraxEngine
{
    BraxCore::List<GCItem<Texture2D>> GarbageCollector::textures;
    BraxCore::List<GCItem<Shader>> GarbageCollector::shaders;
    BraxCore::List<GCItem<Framebuffer>> GarbageCollector::framebuffers;
    BraxCore::List<GCItem<VertexArray>> GarbageCollector::vertexArrays;

    namespace
    {
        template <typename T>
        void DeleteObject(T* object)
        {
            delete object;
        }

        // Every deletion of a shader goes through its own destruction.
        void DeleteObject(Shader* shader)
        {
            shader->Destroy();
        }

        // A counter of 1 lets the object live through the pass of the frame in
        // which it was marked, while the queue recorded before still draws it.
        // Models let go on the update thread mark their arrays while the main
        // thread may be collecting: the lists are only touched under this lock.
        std::mutex listsLock;

        template <typename T>
        void Mark(BraxCore::List<GCItem<T>>& list, T* object)
        {
            std::lock_guard<std::mutex> guard(listsLock);
            list.Append(GCItem<T>{object, 1});
        }

        // The objects due are taken out under the lock and deleted after it,
        // in list order, so a deletion that marks something else cannot deadlock.
        template <typename T>
        void Collect(BraxCore::List<GCItem<T>>& list, bool everything = false)
        {
            std::vector<T*> due;
            {
                std::lock_guard<std::mutex> guard(listsLock);
                BraxCore::ListItem<GCItem<T>>* item = list.root;
                while (item != nullptr)
                {
                    BraxCore::ListItem<GCItem<T>>* next = item->next;
                    if (item->value.counter > 0 && !everything)
                    {
                        --item->value.counter;
                    }
                    else
                    {
                        due.push_back(item->value.object);
                        delete list.Remove(item);
                    }
                    item = next;
                }
            }
            for (T* object : due)
                DeleteObject(object);
        }
    }

    void GarbageCollector::MarkForCollection(Texture2D* texture) { Mark(textures, texture); }
    void GarbageCollector::MarkForCollection(Shader* shader) { Mark(shaders, shader); }
    void GarbageCollector::MarkForCollection(Framebuffer* framebuffer) { Mark(framebuffers, framebuffer); }
    void GarbageCollector::MarkForCollection(VertexArray* vertexArray) { Mark(vertexArrays, vertexArray); }

    void GarbageCollector::CollectTextures() { Collect(textures); }
    void GarbageCollector::CollectShaders() { Collect(shaders); }
    void GarbageCollector::CollectFramebuffers() { Collect(framebuffers); }
    void GarbageCollector::CollectVertexArrays() { Collect(vertexArrays); }

    void GarbageCollector::Shutdown()
    {
        // A deletion may mark another object: passes go on until nothing waits.
        for (;;)
        {
            {
                std::lock_guard<std::mutex> guard(listsLock);
                if (textures.root == nullptr && shaders.root == nullptr && framebuffers.root == nullptr &&
                    vertexArrays.root == nullptr)
                    return;
            }
            Collect(textures, true);
            Collect(shaders, true);
            Collect(framebuffers, true);
            Collect(vertexArrays, true);
        }
    }
}
