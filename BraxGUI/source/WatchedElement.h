#pragma once

#include <BraxGUI/Server.h>

namespace BraxGUI
{
    // Watches an element while its handlers and scripts run: any of them may
    // delete it, and then the caller must stop using it.
    class WatchedElement
    {
    public:
        WatchedElement(Server& server, Element* element) : server(server), watch{element, server.elementWatches}
        {
            // A false alarm: the destructor takes the watch off the list before it goes.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
            server.elementWatches = &this->watch;
#pragma GCC diagnostic pop
        }

        ~WatchedElement() { this->server.elementWatches = this->watch.next; }

        WatchedElement(const WatchedElement&) = delete;
        WatchedElement& operator=(const WatchedElement&) = delete;

        bool IsDeleted() const { return this->watch.element == nullptr; }

        static void OnElementDeleted(Server& server, const Element* element)
        {
            for (Server::ElementWatch* watch = server.elementWatches; watch != nullptr; watch = watch->next)
            {
                if (watch->element == element)
                    watch->element = nullptr;
            }
        }

    private:
        Server& server;
        Server::ElementWatch watch;
    };
}
