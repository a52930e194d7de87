/*
 * Holds the renderer's records whose GL objects must be deleted on the main thread, in one static
 * Lists object whose mutex guards four record lists and a vector of deleted shader addresses. The
 * queue functions run on any thread: they append under the lock and raise an atomic flag. Collect
 * reads that flag without the lock and, when it is set, empties every list, making the GL calls
 * before it frees each record. Discard frees the same records without GL calls. TakeDeletedShaders
 * tells the main thread whether its current shader was among the deleted ones.
 */
#include "DeletionQueues.h"

#include <BraxCore/List.h>
#include <BraxCore/Mutex.h>

#include <braxgl/braxgl.h>

#include "Cg.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace BraxEngine
{
    namespace
    {
        template <typename Record>
        int Count(const BraxCore::List<Record*>& list)
        {
            int count = 0;
            // Walks the linked list from its root, so the cost grows with its length; callers hold
            // the lock while it runs.
            for (BraxCore::ListItem<Record*>* item = list.root; item != nullptr; item = item->next)
                ++count;
            return count;
        }

        template <typename Record, typename DeleteGL>
        void Empty(BraxCore::List<Record*>& list, DeleteGL deleteGL)
        {
            // Takes items off the front until none are left; the callback sees only non-null
            // records, and deleting a null record does nothing, so a queued null still has its
            // list item freed.
            while (list.root != nullptr)
            {
                // The record is deleted after its GL objects, and the list item last, once nothing
                // reads item->value.
                BraxCore::ListItem<Record*>* item = list.Remove(list.root);
                if (item->value != nullptr)
                    deleteGL(item->value);
                delete item->value;
                delete item;
            }
        }

        // Set up before main runs; at process exit the records left are freed
        // without GL calls.
        struct Lists
        {
            // Guards the four lists and deletedShaders; pending and shadersDeleted are atomics so
            // the fast paths can read them without taking it.
            BraxCore::Mutex lock;
            std::atomic<bool> pending{false};
            BraxCore::List<TextureRecord*> textures;
            BraxCore::List<FramebufferRecord*> framebuffers;
            BraxCore::List<ProgramRecord*> programs;
            BraxCore::List<BufferRecord*> buffers;
            // Addresses only: never followed, the shaders are freed.
            std::atomic<bool> shadersDeleted{false};
            std::vector<const Shader*> deletedShaders;

            // With deleteGL false each record is freed but no GL or Cg call is made; lists empty
            // in the order textures, framebuffers, programs, buffers.
            void EmptyAll(bool deleteGL)
            {
                Empty(this->textures, [deleteGL](TextureRecord* record) {
                    if (deleteGL)
                        glDeleteTextures(1, &record->texture);
                });
                Empty(this->framebuffers, [deleteGL](FramebufferRecord* record) {
                    if (deleteGL)
                        glDeleteFramebuffersEXT(1, &record->framebuffer);
                });
                Empty(this->programs, [deleteGL](ProgramRecord* record) {
                    if (deleteGL)
                        cgDestroyProgram(record->program);
                });
                Empty(this->buffers, [deleteGL](BufferRecord* record) {
                    if (deleteGL)
                    {
                        // A buffer record carries two GL names, vertex and index, and both go with
                        // it.
                        glDeleteBuffers(1, &record->vertexBuffer);
                        glDeleteBuffers(1, &record->indexBuffer);
                    }
                });
            }

            ~Lists() { EmptyAll(false); }
        };

        // The one instance that every function here shares.
        Lists lists;

        template <typename Record>
        void Queue(BraxCore::List<Record*>& list, Record* record)
        {
            // pending is raised while the lock is still held, so a Collect that sees true and then
            // locks is sure to find the record.
            lists.lock.Lock();
            list.Append(record);
            lists.pending = true;
            lists.lock.Unlock();
        }
    }

    namespace DeletionQueues
    {
        void QueueTexture(TextureRecord* record)
        {
            Queue(lists.textures, record);
        }

        void QueueFramebuffer(FramebufferRecord* record)
        {
            Queue(lists.framebuffers, record);
        }

        void QueueProgram(ProgramRecord* record)
        {
            Queue(lists.programs, record);
        }

        void QueueBuffers(BufferRecord* record)
        {
            Queue(lists.buffers, record);
        }

        void QueueDeletedShader(const Shader* shader)
        {
            lists.lock.Lock();
            lists.deletedShaders.push_back(shader);
            // Set under the lock after the push, so a TakeDeletedShaders that sees true finds the
            // address in the vector.
            lists.shadersDeleted = true;
            lists.lock.Unlock();
        }

        bool TakeDeletedShaders(const Shader* current)
        {
            // A stale false is harmless: the main thread meets the place of a
            // shader deleted elsewhere only in a frame handed over after the
            // deletion, and the hand-over makes the flag visible.
            if (!lists.shadersDeleted.load())
                return false;
            lists.lock.Lock();
            std::vector<const Shader*>& deleted = lists.deletedShaders;
            // Compares addresses only; nothing behind them is read.
            bool found = std::find(deleted.begin(), deleted.end(), current) != deleted.end();
            // Every queued address is dropped, not just the match, so a later shader built at a
            // reused address is not mistaken for a deleted one.
            deleted.clear();
            lists.shadersDeleted = false;
            lists.lock.Unlock();
            return found;
        }

        void Collect()
        {
            // A stale false only delays the deletion by one frame.
            if (!lists.pending.load(std::memory_order_relaxed))
                return;
            lists.lock.Lock();
            lists.EmptyAll(true);
            // Cleared under the lock after the lists are empty: a Queue waiting on the lock
            // appends afterwards and raises the flag again, so its record is not lost.
            lists.pending = false;
            lists.lock.Unlock();
        }

        void Discard()
        {
            lists.lock.Lock();
            lists.EmptyAll(false);
            // Discard forgets the deleted shader addresses as well, unlike Collect.
            lists.deletedShaders.clear();
            lists.shadersDeleted = false;
            lists.pending = false;
            lists.lock.Unlock();
        }

        int CountQueued()
        {
            lists.lock.Lock();
            int count = Count(lists.textures) + Count(lists.framebuffers) + Count(lists.programs) +
                        Count(lists.buffers);
            lists.lock.Unlock();
            return count;
        }

        bool IsPending()
        {
            // Read without the lock; the answer may already be stale when it returns.
            return lists.pending;
        }
    }
}
