/*
 * For each material whose effect exists, follows each non-empty texture name through that effect's
 * params to the image name the importer would look up. Resolved ends are kept per effect, so a
 * param shared by several textures is walked only once. Checking stops at the first fault: params
 * that form a circle, or an image that is not in the library and whose name, with ".jpg" added,
 * exceeds the importer's text.
 */
#include "ColladaMaterialCheck.h"

#include <map>
#include <set>

namespace BraxEngine
{
    namespace ColladaMaterialCheck
    {
        namespace
        {
            // The importer gives an unknown image the name it was looked up
            // by with ".jpg" appended, in a text of at most this many bytes.
            const std::size_t longestName = 1023;

            // Where a name leads through the effect's params, or false when
            // the params lead round in a circle. Each param is walked once.
            bool FollowParams(const Collada::Effect& effect, const std::string& start, std::string& end,
                              std::map<std::string, std::string>& ends, std::string& circle)
            {
                // walk keeps the order of the names visited so that each of them can be memoised,
                // and onWalk catches a name seen twice.
                std::vector<std::string> walk;
                std::set<std::string> onWalk;
                std::string name = start;
                for (;;)
                {
                    // With params a→b and b→img, walking from a stores img for both a and b, so a
                    // later texture named b ends here at once.
                    auto known = ends.find(name);
                    if (known != ends.end())
                    {
                        end = known->second;
                        break;
                    }
                    auto param = effect.params.find(name);
                    if (param == effect.params.end())
                    {
                        end = name;
                        break;
                    }
                    // With a→b and b→a, the second visit to a stops the walk with circle "a", and
                    // nothing is memoised.
                    if (!onWalk.insert(name).second)
                    {
                        circle = name;
                        return false;
                    }
                    walk.push_back(name);
                    name = param->second;
                }
                for (const std::string& walked : walk)
                    ends[walked] = end;
                return true;
            }
        }

        void Check(const Collada::Libraries& libraries, ColladaFaults& faults)
        {
            std::map<const Collada::Effect*, std::map<std::string, std::string>> ends;
            for (const auto& material : libraries.materials)
            {
                auto effect = libraries.effects.find(material.second.effect);
                if (effect == libraries.effects.end())
                    continue;
                for (const std::string& texture : effect->second.textures)
                {
                    if (texture.empty())
                        continue;
                    std::string image, circle;
                    if (!FollowParams(effect->second, texture, image, ends[&effect->second], circle))
                    {
                        faults.Add("Effect '" + effect->first + "' has params that refer to each other in a circle through '" +
                                   circle + "'.");
                        return;
                    }
                    // The 4 counts ".jpg": an unknown name of 1020 bytes needs 1024, which is more
                    // than 1023.
                    if (libraries.images.count(image) == 0 && image.size() + 4 > longestName)
                    {
                        faults.Add("Effect '" + effect->first + "' names a texture of " + std::to_string(image.size()) +
                                   " bytes, too long for the importer, which then asserts on an empty path.");
                        return;
                    }
                }
            }
        }
    }
}
