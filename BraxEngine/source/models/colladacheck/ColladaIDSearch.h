#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace BraxEngine
{
    // Finds whether any of many ids occurs inside a text, in time linear in
    // the ids and the text (Aho-Corasick), where the importer tries every id
    // against every text.
    class ColladaIDSearch
    {
    public:
        ColladaIDSearch();

        // Ids are added before the first search; empty ids are not found.
        void Add(const std::string& id, std::size_t value);

        // The value of an id that occurs in the text, or -1.
        long long FindIn(const std::string& text);

    private:
        void Build();
        int Next(int state, unsigned char character) const;

        struct State
        {
            int fail = 0;
            long long own = -1;
            long long found = -1;
            std::vector<std::pair<unsigned char, int>> edges;
        };

        std::vector<State> states;
        std::unordered_map<std::uint64_t, int> transitions;
        bool built;
    };
}
