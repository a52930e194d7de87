#pragma once

#include <BraxCore/Vector.h>

struct LevelCell;

// A quadtree over the cells of a level, subdivided on demand. A node covers an
// inclusive rectangle of cells; only nodes of exactly one cell hold an item.
// Children may overlap by one row or column, and the first child that accepts a
// cell keeps it. A node owns its children, never the items.
class LevelQuadtree
{
public:
    LevelQuadtree(int left, int top, int right, int bottom);
    ~LevelQuadtree();

    LevelQuadtree(const LevelQuadtree&) = delete;
    LevelQuadtree& operator=(const LevelQuadtree&) = delete;

    // Stores the item at (x, y), replacing an earlier one; false outside the node.
    bool Insert(LevelCell* item, int x, int y);

    void Subdivide();

    // Forgets every item and keeps the nodes, so that the next level of the
    // same size fills the same tree without allocating it again.
    void ClearItems();

    // Appends every item whose cell lies in [left, right) x [top, bottom).
    void Query(int left, int top, int right, int bottom, BraxCore::Vector<LevelCell*>& out) const;

    LevelCell* Find(int x, int y) const;

    // True when no item lies in [left, right) x [top, bottom).
    bool IsEmpty(int left, int top, int right, int bottom) const;

    int left;
    int top;
    int right;
    int bottom;
    LevelQuadtree* children[4];
    LevelCell* item;

private:
    bool Overlaps(int left, int top, int right, int bottom) const;
};
