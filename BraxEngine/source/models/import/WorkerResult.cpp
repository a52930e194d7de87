#include "WorkerResult.h"

#include "ImportProtocol.h"
#include "NodeDepth.h"

#include <BraxEngine/Bone.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace BraxEngine
{
    namespace
    {
        const char malformedResult[] = "The import process sent a malformed result";

        bool Malformed(ChildImport::Failure& failure, const std::string& what)
        {
            failure.reason = std::string(malformedResult) + ": " + what;
            failure.ofTheFile = false;
            return false;
        }

        // The engine poses a bone by recursion up its chain of parents. The
        // worker refuses a scene nested deeper than it follows, so none of
        // its answers holds a longer chain.
        bool ChainsAreShallow(const ModelDefinition& definition)
        {
            std::unordered_map<const Bone*, unsigned int> depths;
            depths.reserve(definition.bones.count);
            std::vector<const Bone*> chain;
            for (uint32_t index = 0; index < definition.bones.count; ++index)
            {
                chain.clear();
                unsigned int depth = 0;
                for (const Bone* bone = definition.bones.buffer[index]->value; bone != nullptr; bone = bone->parent)
                {
                    const auto known = depths.find(bone);
                    if (known != depths.end())
                    {
                        depth = known->second;
                        break;
                    }
                    chain.push_back(bone);
                    if (chain.size() > NodeDepth::deepest)
                        return false;
                }
                for (std::size_t link = chain.size(); link-- > 0;)
                    depths[chain[link]] = ++depth;
                if (depth > NodeDepth::deepest)
                    return false;
            }
            return true;
        }
    }

    bool WorkerResult::Read(const std::vector<char>& output, DefinitionFormat::Answer& answer,
                            ChildImport::Failure& failure)
    {
        failure = ChildImport::Failure();
        if (output.empty())
            return Malformed(failure, "it is empty.");
        const char* rest = output.data() + 1;
        const std::size_t left = output.size() - 1;
        switch (output[0])
        {
        case ImportProtocol::Failure:
        {
            std::uint64_t size;
            if (left < sizeof(size))
                return Malformed(failure, "its failure is cut short.");
            std::memcpy(&size, rest, sizeof(size));
            if (size != left - sizeof(size))
                return Malformed(failure, "its failure's text is not as long as it says.");
            const std::string reason(rest + sizeof(size), static_cast<std::size_t>(size));
            failure.reason = reason.empty() ? "The importer gave no reason." : reason;
            failure.ofTheFile = true;
            return false;
        }
        case ImportProtocol::Definition:
        {
            std::string error;
            if (!DefinitionFormat::Read(rest, left, answer, error))
                return Malformed(failure, error);
            if (answer.definition != nullptr && !ChainsAreShallow(*answer.definition))
            {
                answer = DefinitionFormat::Answer();
                return Malformed(failure, "a chain of bones is deeper than the engine follows.");
            }
            return true;
        }
        default:
            return Malformed(failure, "it is of no kind the engine knows.");
        }
    }
}
