#pragma once

// A node event handler that writes down what it hears, as lines in the same form
// as RecordingScene ("Transform n1", "Attach p c"...), into a log it may share.
// Declare it before the nodes it listens to: a node announces its own destruction.

#include <BraxEngine/Component.h>
#include <BraxEngine/SceneNode.h>
#include <BraxEngine/SceneNodeEventHandler.h>

#include <string>
#include <vector>

namespace BraxEngineTest
{
    class RecordingHandler : public BraxEngine::SceneNodeEventHandler
    {
    public:
        std::vector<std::string> ownEvents;
        std::vector<std::string>* events;

        RecordingHandler() : events(&ownEvents) {}
        explicit RecordingHandler(std::vector<std::string>& shared) : events(&shared) {}

        void OnAttach(BraxEngine::SceneNode& p, BraxEngine::SceneNode& c) override { Add("Attach", p, &c); }
        void OnDetach(BraxEngine::SceneNode& p, BraxEngine::SceneNode& c) override { Add("Detach", p, &c); }
        void OnDestroy(BraxEngine::SceneNode& n) override { Add("Destroy", n); }
        void OnTransform(BraxEngine::SceneNode& n) override { Add("Transform", n); }
        void OnScale(BraxEngine::SceneNode& n) override { Add("Scale", n); }
        void OnSceneChanged(BraxEngine::SceneNode& n, BraxEngine::Scene*) override { Add("SceneChanged", n); }
        void OnVisibilityChanged(BraxEngine::SceneNode& n) override { Add("Visibility", n); }
        void OnComponentAdded(BraxEngine::SceneNode& n, BraxEngine::Component& c) override
        {
            Add(std::string("ComponentAdded ") + c.GetName(), n);
        }
        void OnComponentRemoved(BraxEngine::SceneNode& n, BraxEngine::Component& c) override
        {
            Add(std::string("ComponentRemoved ") + c.GetName(), n);
        }
        void OnUpdate(BraxEngine::SceneNode& n, double) override { Add("Update", n); }

    private:
        void Add(const std::string& what, BraxEngine::SceneNode& n, BraxEngine::SceneNode* other = nullptr)
        {
            std::string line = what + " " + n.name.c_str();
            if (other != nullptr)
                line += std::string(" ") + other->name.c_str();
            this->events->push_back(line);
        }
    };
}
