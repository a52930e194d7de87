/*
 * Checks FaceTowards on a node at (1, 2, 3) turned 30 degrees about y: for each target it must
 * report whether it turned and leave no NaN, pointing forward at the target when it turns and
 * keeping the old orientation when the target is its own place or straight along the up axis.
 */
#include "FacingNode.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

TEST(FacingNodeTest, KeepsTheLastFacingWhenTheViewIsUndefined)
{
    struct Case
    {
        const char* name;
        glm::vec3 target;
        bool turns;
    };
    const glm::vec3 at(1, 2, 3);
    const Case cases[] = {
        {"ahead along +x", {5, 2, 3}, true},
        {"up and aside", {1.5f, 9, 3}, true},
        {"the node's own place", at, false},
        {"straight above", {1, 9, 3}, false},
        {"straight below", {1, -9, 3}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BraxEngine::SceneNode node;
        node.SetPosition(at);
        const glm::quat before = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
        node.SetOrientation(before);
        EXPECT_EQ(c.turns, FaceTowards(node, c.target, glm::vec3(0, 1, 0)));
        const glm::quat after = node.GetWorldOrientation();
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(std::isnan(after[i]));
        // An unturned node must keep the exact quaternion, while a turned one needs a dot product
        // above 0.9999 with the unit direction to the target, which is under about 0.81 degrees
        // off.
        if (!c.turns)
            EXPECT_EQ(before, after);
        else
            EXPECT_GT(glm::dot(node.GetForwardVector(), glm::normalize(c.target - at)), 0.9999f);
    }
}
