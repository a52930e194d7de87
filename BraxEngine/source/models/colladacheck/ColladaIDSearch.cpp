/*
 * Builds an Aho-Corasick automaton over the added ids and scans a text for the first position
 * where any id ends. Add grows a trie whose edges are kept twice: in each state's list, for the
 * breadth-first walk in Build, and in a hash map keyed by state and byte, for lookups. Build runs
 * lazily on the first FindIn. It gives each state a fail link and the value of the longest id
 * ending there.
 */
#include "ColladaIDSearch.h"

#include <deque>

namespace BraxEngine
{
    namespace
    {
        // Packs the state above the byte so each (state, byte) pair has its own key; state 2 with
        // byte 97 gives 2 × 256 + 97 = 609.
        std::uint64_t Key(int state, unsigned char character)
        {
            return (static_cast<std::uint64_t>(state) << 8) | character;
        }
    }

    // State 0 is the root and exists before any id is added.
    ColladaIDSearch::ColladaIDSearch() : states(1), built(false)
    {
    }

    void ColladaIDSearch::Add(const std::string& id, std::size_t value)
    {
        // An empty id would give the root a value, which Build copies into found, so every
        // nonempty text would match.
        if (id.empty())
            return;
        int state = 0;
        for (char character : id)
        {
            const unsigned char byte = static_cast<unsigned char>(character);
            auto found = this->transitions.find(Key(state, byte));
            if (found != this->transitions.end())
            {
                state = found->second;
                continue;
            }
            const int added = static_cast<int>(this->states.size());
            this->states.emplace_back();
            this->states[state].edges.emplace_back(byte, added);
            this->transitions.emplace(Key(state, byte), added);
            state = added;
        }
        // For a duplicate id, the value added first is kept.
        if (this->states[state].own < 0)
            this->states[state].own = static_cast<long long>(value);
    }

    // Follows fail links until some state has an edge for the byte; if even the root has none, the
    // scan restarts at the root.
    int ColladaIDSearch::Next(int state, unsigned char character) const
    {
        for (;;)
        {
            auto found = this->transitions.find(Key(state, character));
            if (found != this->transitions.end())
                return found->second;
            if (state == 0)
                return 0;
            state = this->states[state].fail;
        }
    }

    void ColladaIDSearch::Build()
    {
        this->built = true;
        std::deque<int> queue;
        this->states[0].found = this->states[0].own;
        for (const auto& edge : this->states[0].edges)
        {
            this->states[edge.second].fail = 0;
            queue.push_back(edge.second);
        }
        while (!queue.empty())
        {
            const int state = queue.front();
            queue.pop_front();
            State& current = this->states[state];
            // Breadth-first order means the shallower fail state already has its found value, so a
            // state without its own id inherits the value of the longest id that ends its path.
            current.found = current.own >= 0 ? current.own : this->states[current.fail].found;
            for (const auto& edge : current.edges)
            {
                // Children of the root keep fail 0, because Next starts from the root's fail link
                // of 0.
                this->states[edge.second].fail = Next(this->states[state].fail, edge.first);
                queue.push_back(edge.second);
            }
        }
    }

    long long ColladaIDSearch::FindIn(const std::string& text)
    {
        if (!this->built)
            Build();
        int state = 0;
        for (char character : text)
        {
            state = Next(state, static_cast<unsigned char>(character));
            // Ids "ab" (1) and "b" (2) give ab a fail link to b; on text "xab", the last byte
            // reaches state ab, which owns 1, so 1 is returned.
            if (this->states[state].found >= 0)
                return this->states[state].found;
        }
        return -1;
    }
}
