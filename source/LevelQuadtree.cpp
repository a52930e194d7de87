/*
 * Keeps the level's cells in a quadtree whose nodes split on demand. Insert walks down, calling
 * Subdivide on each node it enters that has no children, until it reaches a node of a single cell,
 * which keeps the item. Find follows that same single path, while Query and IsEmpty visit every
 * node overlapping a half-open rectangle. ClearItems empties the leaves but keeps the nodes.
 * Subdivide places the four children in one raw allocation with placement new, and the destructor
 * frees them as a block.
 */
#include "LevelQuadtree.h"

#include <BraxCore/Assert.h>

#include <new>

LevelQuadtree::LevelQuadtree(int left, int top, int right, int bottom)
    : left(left), top(top), right(right), bottom(bottom), children{ nullptr, nullptr, nullptr, nullptr }, item(nullptr)
{
    BRAXCORE_ASSERT(left <= right);
    BRAXCORE_ASSERT(top <= bottom);
}

LevelQuadtree::~LevelQuadtree()
{
    // All four children are set together in Subdivide, so checking the first is enough.
    if (this->children[0] == nullptr)
        return;
    // The children are destroyed in place, then the single block holding all four is freed through
    // the first child's address, which is its start.
    for (int index = 3; index >= 0; --index)
        this->children[index]->~LevelQuadtree();
    ::operator delete(this->children[0]);
}

bool LevelQuadtree::Insert(LevelCell* item, int x, int y)
{
    if (x < this->left || x > this->right || y < this->top || y > this->bottom)
        return false;
    // Only a node of exactly one cell stores an item, and inserting again at the same cell
    // replaces it.
    if (this->left == this->right && this->top == this->bottom)
    {
        this->item = item;
        return true;
    }
    // A node splits the first time a cell passes through it, so the tree grows only where cells
    // are inserted.
    if (this->children[0] == nullptr)
        Subdivide();
    for (LevelQuadtree* child : this->children)
    {
        if (child->Insert(item, x, y))
            return true;
    }
    return false;
}

void LevelQuadtree::Subdivide()
{
    if (this->children[0] != nullptr)
        return;
    // Halves by integer division. For columns 0..4, a is 2, giving children 0..2 and 2..4, which
    // overlap on column 2. For columns 0..3, a is 1, giving 0..1 and 2..3.
    int a = (this->right - this->left) / 2;
    int c = (this->bottom - this->top) / 2;
    // The four children share one allocation: a level subdivides down to
    // single cells, some hundreds of nodes, and is rebuilt for every level.
    LevelQuadtree* quarters = static_cast<LevelQuadtree*>(::operator new(4 * sizeof(LevelQuadtree)));
    this->children[0] = new (&quarters[0]) LevelQuadtree(this->left, this->top, this->left + a, this->top + c);
    this->children[1] = new (&quarters[1]) LevelQuadtree(this->right - a, this->top, this->right, this->top + c);
    this->children[2] = new (&quarters[2]) LevelQuadtree(this->left, this->bottom - c, this->left + a, this->bottom);
    this->children[3] = new (&quarters[3]) LevelQuadtree(this->right - a, this->bottom - c, this->right, this->bottom);
}

void LevelQuadtree::ClearItems()
{
    this->item = nullptr;
    if (this->children[0] == nullptr)
        return;
    for (LevelQuadtree* child : this->children)
        child->ClearItems();
}

bool LevelQuadtree::Overlaps(int left, int top, int right, int bottom) const
{
    // The node's inclusive bounds are tested against a half-open rectangle. A query with left 2
    // and right 5 reaches nodes covering columns 2 to 4.
    return this->left < right && this->right >= left && this->top < bottom && this->bottom >= top;
}

void LevelQuadtree::Query(int left, int top, int right, int bottom, BraxCore::Vector<LevelCell*>& out) const
{
    if (!Overlaps(left, top, right, bottom))
        return;
    if (this->item != nullptr)
        out.PushBack(this->item);
    if (this->children[0] == nullptr)
        return;
    for (const LevelQuadtree* child : this->children)
        child->Query(left, top, right, bottom, out);
}

LevelCell* LevelQuadtree::Find(int x, int y) const
{
    // Insert hands a cell to the first child that contains it, and a node that
    // contains a cell always accepts it, so one path down the tree holds the
    // cell or nothing does.
    const LevelQuadtree* node = this;
    while (node != nullptr)
    {
        if (x < node->left || x > node->right || y < node->top || y > node->bottom)
            return nullptr;
        if (node->item != nullptr)
            return node->item;
        // A node with neither children nor an item means the cell was never inserted.
        if (node->children[0] == nullptr)
            return nullptr;
        const LevelQuadtree* next = nullptr;
        for (const LevelQuadtree* child : node->children)
        {
            // The first child containing the point is taken, which matches the first child that
            // accepts it in Insert, so overlapping children never hide the cell.
            if (x >= child->left && x <= child->right && y >= child->top && y <= child->bottom)
            {
                next = child;
                break;
            }
        }
        node = next;
    }
    return nullptr;
}

bool LevelQuadtree::IsEmpty(int left, int top, int right, int bottom) const
{
    // Returns early: a node outside the rectangle holds nothing in it, and a single item inside
    // ends the search.
    if (!Overlaps(left, top, right, bottom))
        return true;
    if (this->item != nullptr)
        return false;
    if (this->children[0] == nullptr)
        return true;
    for (const LevelQuadtree* child : this->children)
    {
        if (!child->IsEmpty(left, top, right, bottom))
            return false;
    }
    return true;
}
