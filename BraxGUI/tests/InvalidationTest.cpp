/*
 * Checks that an element's invalidation passes leave the validation queue in the same order as a
 * plain recursive model of the propagation rules, and that collecting invalidations and reusing
 * child walks end with the same queue as running every invalidation at once. PlainInvalidation
 * holds a copy of the queue as a vector and moves nodes to its tail exactly as the rules say. A
 * test copies the live queue into it, runs the model and then the element's own call on the same
 * element, and compares the two orders. The collecting tests instead load identical markup into
 * two servers, switch one to plain running, apply identical random changes to both, and compare
 * their queues by element id and node kind. Every generator has a fixed seed, so a failing step
 * replays.
 */
#include "LayoutTestFixture.h"

#include <BraxGUI/StyleKeywords.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace BraxGUI;

namespace
{
    // The propagation rules as a plain recursion over a model of the queue,
    // where queueing moves a node to the tail. The element's own passes must
    // leave the same order without repeating the recursion's work.
    class PlainInvalidation
    {
    public:
        // Takes a snapshot of the queue's order, head first; every later step edits only this
        // vector, never the server's queue.
        explicit PlainInvalidation(std::vector<const ValidateCommand*> queue) : queue(std::move(queue)) {}

        // Some trees make the plain recursion endless (the passes take each
        // step once); a model that goes this deep gives up.
        struct TooDeep
        {
        };

        // Width model: the element's width node, its text node when it has text, and its position
        // with siblings. Then the percentage-width siblings of an auto-positioned element are
        // redone, then its children, and last its auto-width parent.
        void Width(Element& e)
        {
            // Counts this frame's nesting; past 400 nested Width or Height calls the model throws
            // TooDeep instead of exhausting the stack.
            Depth depth(*this);
            // Queue moves a node that is already pending to the tail, so only the last request
            // decides where a node stands.
            Queue(e.updateWidthCommand);
            if (HasText(e))
                Queue(e.textCommand);
            // Passing true lets Position also replace the flow siblings and climb to the parent's
            // auto sizes.
            Position(e, true);
            Element* p = e.parent;
            // Only an element that is auto-positioned and not itself a percentage width sends the
            // percentage-width siblings round again; a percentage-width element leaves them alone.
            if (p != nullptr && AutoPositioned(e) && !PercentWidth(e))
            {
                for (Element* s = p->firstChild; s != nullptr; s = s->nextSibling)
                {
                    if (PercentWidth(*s))
                        Width(*s);
                }
            }
            // Not auto covers both fixed and percentage widths: the children are then redone by
            // ChildrenWidth, and the first child is placed again with its siblings.
            if (!AutoWidth(e))
            {
                ChildrenWidth(e);
                if (e.firstChild != nullptr)
                    Position(*e.firstChild, true);
            }
            else
            {
                // Under an auto-width element only the children that are not auto-positioned are
                // sized here. Flow children are placed by FlowChildrenPositions once these are
                // done.
                for (Element* c = e.firstChild; c != nullptr; c = c->nextSibling)
                {
                    if (!AutoPositioned(*c))
                    {
                        Width(*c);
                        Position(*c, true);
                    }
                }
                FlowChildrenPositions(e);
            }
            // Climbs to the parent last, so the parent's width node ends after the child's.
            // AnAutoChildComesBeforeItsAutoParent checks this order for the real passes.
            if (p != nullptr && AutoWidth(*p) && !PercentWidth(e) && AutoPositioned(e))
                Width(*p);
        }

        // Height model, shaped like Width but with the height attributes. It also handles font
        // size: a percentage font size queues the font node and redoes the text with auto-size
        // checks, and any other text only queues its text node.
        void Height(Element& e)
        {
            Depth depth(*this);
            Queue(e.updateHeightCommand);
            // Here Text is called with checking on. Text never returns to Height when the font
            // size is a percentage, so Height → Text → Height cannot loop.
            if (e.styleStack.resolved.fontSize->format == Percent)
            {
                Queue(e.fontCommand);
                Text(e, true);
            }
            else if (HasText(e))
            {
                Text(e, false);
            }
            Position(e, true);
            Element* p = e.parent;
            if (p != nullptr && AutoPositioned(e) && !PercentHeight(e))
            {
                for (Element* s = p->firstChild; s != nullptr; s = s->nextSibling)
                {
                    if (PercentHeight(*s))
                        Height(*s);
                }
            }
            // As in Width, a fixed or percentage height redoes every child; an auto height sizes
            // only the children that are not auto-positioned and then places the flow children.
            if (!AutoHeight(e))
            {
                ChildrenHeight(e);
                if (e.firstChild != nullptr)
                    Position(*e.firstChild, true);
            }
            else
            {
                for (Element* c = e.firstChild; c != nullptr; c = c->nextSibling)
                {
                    if (!AutoPositioned(*c))
                    {
                        Height(*c);
                        Position(*c, true);
                    }
                }
                FlowChildrenPositions(e);
            }
            // The mirror of Width's last step: the parent's height node is queued after this
            // element's.
            if (p != nullptr && AutoHeight(*p) && !PercentHeight(e) && AutoPositioned(e))
                Height(*p);
        }

        // Position model. It always queues the element's own position node and stops there when
        // the element is not auto-positioned, when siblings is false, or when there is no parent.
        // Otherwise it places every flow sibling again, the element itself included, and then
        // sizes an auto-sized parent.
        void Position(Element& e, bool siblings)
        {
            Queue(e.updatePositionCommand);
            Element* p = e.parent;
            if (!AutoPositioned(e) || !siblings || p == nullptr)
                return;
            // Siblings are placed with false, so the walk stays one level deep instead of
            // restarting from each sibling.
            for (Element* s = p->firstChild; s != nullptr; s = s->nextSibling)
            {
                if (s->IsFlowElement())
                    Position(*s, false);
            }
            // A percentage size along an axis does not climb to the parent on that axis, just as
            // in Width and Height.
            if (AutoWidth(*p) && !PercentWidth(e))
                Width(*p);
            if (AutoHeight(*p) && !PercentHeight(e))
                Height(*p);
        }

        // Text model: queues the text node and, when checkAutoSize is set, redoes an auto width,
        // and an auto height when the font size is not a percentage.
        void Text(Element& e, bool checkAutoSize)
        {
            Queue(e.textCommand);
            // Passing false stops after the text node. Height uses this for text that cannot
            // change its own size.
            if (!checkAutoSize)
                return;
            if (AutoWidth(e))
                Width(e);
            // The percentage font-size test keeps this from calling back into Height, which had
            // called Text for exactly that case.
            if (AutoHeight(e) && e.styleStack.resolved.fontSize->format != Percent)
                Height(e);
        }

        // Two passes put percentage-width children after all others. For children [x at 50%, y at
        // 30px] the order is Width(y), then Width(x).
        void ChildrenWidth(Element& e)
        {
            for (Element* c = e.firstChild; c != nullptr; c = c->nextSibling)
            {
                if (!PercentWidth(*c))
                    Width(*c);
            }
            for (Element* c = e.firstChild; c != nullptr; c = c->nextSibling)
            {
                if (PercentWidth(*c))
                    Width(*c);
            }
        }

        void ChildrenHeight(Element& e)
        {
            for (Element* c = e.firstChild; c != nullptr; c = c->nextSibling)
            {
                if (!PercentHeight(*c))
                    Height(*c);
            }
            for (Element* c = e.firstChild; c != nullptr; c = c->nextSibling)
            {
                if (PercentHeight(*c))
                    Height(*c);
            }
        }

        // A single node moved to the tail, as the server does with text nodes.
        void Enqueue(const ValidateCommand& node) { Queue(node); }

        // The modelled order, head first; compared whole with the server's queue, untouched nodes
        // included.
        std::vector<const ValidateCommand*> queue;

    private:
        // Scope guard that raises depth on entry and lowers it on exit, so depth tracks only the
        // active Width and Height frames.
        struct Depth
        {
            explicit Depth(PlainInvalidation& plain) : plain(plain)
            {
                if (++plain.depth > 400)
                    throw TooDeep();
            }
            ~Depth() { --plain.depth; }
            PlainInvalidation& plain;
        };
        // Current number of nested Width and Height calls.
        int depth = 0;

        // Flow children of an auto-sized element are placed again after its
        // size, which depends on them and which centring depends on.
        void FlowChildrenPositions(Element& e)
        {
            // Only flow children are placed, each without its siblings, so this adds no further
            // climbing.
            for (Element* c = e.firstChild; c != nullptr; c = c->nextSibling)
            {
                if (c->IsFlowElement())
                    Position(*c, false);
            }
        }

        // Models the queue's Enqueue: a pending node is taken out and appended, so it is never
        // present twice. For [a, b], queueing a gives [b, a].
        void Queue(const ValidateCommand& node)
        {
            this->queue.erase(std::remove(this->queue.begin(), this->queue.end(), &node), this->queue.end());
            this->queue.push_back(&node);
        }

        // These predicates read only the resolved style, so the model sees the same attribute
        // values that the real passes read.
        static bool AutoPositioned(const Element& e) { return e.styleStack.resolved.positioning->value == Positioning_Auto; }
        static bool PercentWidth(const Element& e) { return e.styleStack.resolved.width->format == Percent; }
        static bool PercentHeight(const Element& e) { return e.styleStack.resolved.height->format == Percent; }
        static bool AutoWidth(const Element& e) { return e.styleStack.resolved.width->format == Auto; }
        static bool AutoHeight(const Element& e) { return e.styleStack.resolved.height->format == Auto; }
        // Editable text counts as text even when there is no content.
        static bool HasText(const Element& e)
        {
            return e.textManager.HasContent() || e.styleStack.resolved.editableText->value;
        }
    };

    // Adds a random-tree builder to LayoutTest; the ids it gives stay distinct across all trees of
    // one fixture.
    class InvalidationTest : public LayoutTest
    {
    protected:
        // A random tree of elements, each with a random mix of the styles that
        // steer the propagation.
        // parents limits the parents to the first elements, for long rows of
        // siblings; 0 lets every element be a parent.
        std::vector<Element*> RandomTree(std::mt19937& random, int count, int parents = 0)
        {
            // Each element gets one value per attribute. Three of the five positionings are auto,
            // so most elements take part in flow and sibling walks.
            static const char* const widths[] = {"auto", "50%", "30px"};
            static const char* const heights[] = {"auto", "40%", "20px"};
            static const char* const positionings[] = {"auto", "auto", "auto", "relative", "absolute"};
            std::vector<Element*> tree;
            for (int index = 0; index < count; ++index)
            {
                // For example "width: 50%; height: auto; positioning: auto; visible: true;
                // font-size: 9pt; editable-text: false;". Each part has its own draw, in this
                // order.
                std::string declarations = std::string("width: ") + widths[random() % 3] + "; height: "
                                           + heights[random() % 3] + "; positioning: " + positionings[random() % 5]
                                           + "; visible: " + (random() % 6 == 0 ? "false" : "true")
                                           + "; font-size: " + (random() % 4 == 0 ? "50%" : "9pt")
                                           + "; editable-text: " + (random() % 4 == 0 ? "true" : "false") + ";";
                // With parents 4 and 10 elements built, only indices 0 to 3 can be parents, which
                // makes long rows of siblings. With parents 0 any earlier element can be.
                const std::size_t candidates =
                    parents > 0 ? std::min(tree.size(), static_cast<std::size_t>(parents)) : tree.size();
                // The first element has no parent, so it is the root; this also keeps the modulo
                // away from an empty tree.
                Element* parent = tree.empty() ? nullptr : tree[random() % candidates];
                // The round counter in the id (for example "t2_5") keeps the ids of a new tree
                // clear of those built earlier in the same fixture.
                std::string id = "t" + std::to_string(this->treeCount) + "_" + std::to_string(index);
                tree.push_back(Box(id, declarations, parent));
                // About one element in five gets text content, which brings text nodes into the
                // propagation.
                if (random() % 5 == 0)
                    tree.back()->SetText("text");
            }
            ++this->treeCount;
            return tree;
        }

        int treeCount = 0;
    };
}

TEST(ValidationQueueTest, QueueingMovesToTheTailAndRemovalClearsTheLinks)
{
    // A bare node with a null element, enough for queue operations that never run it.
    struct Node : ValidateCommand
    {
        Node() : ValidateCommand(nullptr) {}
        void Execute() override {}
    };
    Node a, b, c;
    ValidationQueue queue;
    // [a] → [a, b] → [b, a]: queueing a pending node again moves it to the tail.
    queue.Enqueue(&a);
    queue.Enqueue(&b);
    queue.Enqueue(&a);
    EXPECT_EQ(queue.head, &b);
    EXPECT_EQ(queue.tail, &a);
    // Removing b leaves a alone, and every link of both nodes must be null afterwards.
    queue.Remove(&b);
    EXPECT_EQ(queue.head, &a);
    EXPECT_EQ(queue.tail, &a);
    EXPECT_EQ(a.prev, nullptr);
    EXPECT_EQ(a.next, nullptr);
    EXPECT_EQ(b.prev, nullptr);
    EXPECT_EQ(b.next, nullptr);
    // A second removal of b, which is no longer pending, must leave a queued and b out.
    queue.Remove(&b);
    EXPECT_TRUE(queue.IsQueued(&a));
    EXPECT_FALSE(queue.IsQueued(&b));

    // [a] -> [c, a] -> [c, b, a]; moving the head in front of the tail.
    queue.InsertBefore(&c, &a);
    // InsertBefore places a node directly ahead of the given one, keeping head and tail up to
    // date.
    queue.InsertBefore(&b, &a);
    EXPECT_EQ(queue.head, &c);
    EXPECT_EQ(c.next, &b);
    EXPECT_EQ(b.next, &a);
    EXPECT_EQ(a.prev, &b);
    // c is the head; inserting it before a unlinks it from the front, so b becomes the head: [b,
    // c, a].
    queue.InsertBefore(&c, &a);
    EXPECT_EQ(queue.head, &b);
    EXPECT_EQ(b.next, &c);
    EXPECT_EQ(c.next, &a);
    EXPECT_EQ(queue.tail, &a);
    // Removing every node must empty both ends.
    queue.Remove(&a);
    queue.Remove(&b);
    queue.Remove(&c);
    EXPECT_EQ(queue.head, nullptr);
    EXPECT_EQ(queue.tail, nullptr);
}

// Every invalidation of every element of random trees leaves the queue as
// the plain recursion does, starting from a queue that holds other nodes.
TEST_F(InvalidationTest, PassesLeaveTheOrderOfThePlainRecursion)
{
    // Each round builds a new tree from this generator, so the same trees and queues come back on
    // every run.
    std::mt19937 random(20261212);
    using Invalidate = std::function<void(Element&, PlainInvalidation*)>;
    // Each lambda runs the model when given a PlainInvalidation and the element's own method when
    // given null, so one table drives both sides.
    const std::pair<const char*, Invalidate> operations[] = {
        {"width", [](Element& e, PlainInvalidation* plain) { plain ? plain->Width(e) : e.InvalidateWidth(); }},
        {"height", [](Element& e, PlainInvalidation* plain) { plain ? plain->Height(e) : e.InvalidateHeight(); }},
        {"position", [](Element& e, PlainInvalidation* plain) { plain ? plain->Position(e, true) : e.InvalidatePosition(true); }},
        {"own position", [](Element& e, PlainInvalidation* plain) { plain ? plain->Position(e, false) : e.InvalidatePosition(false); }},
        {"text", [](Element& e, PlainInvalidation* plain) { plain ? plain->Text(e, true) : e.InvalidateText(true); }},
        {"children width", [](Element& e, PlainInvalidation* plain) { plain ? plain->ChildrenWidth(e) : e.InvalidateChildrenWidth(); }},
        {"children height", [](Element& e, PlainInvalidation* plain) { plain ? plain->ChildrenHeight(e) : e.InvalidateChildrenHeight(); }},
    };
    // 12 trees of 14 elements, each element with all seven operations: 1176 comparisons.
    for (int round = 0; round < 12; ++round)
    {
        std::vector<Element*> tree = RandomTree(random, 14);
        for (Element* element : tree)
        {
            for (const auto& operation : operations)
            {
                SCOPED_TRACE(std::string(element->id) + " " + operation.first);
                // Each comparison starts from a queue of up to six position nodes (repeats just
                // move), to check that the passes put their nodes among pending ones the same way
                // the model does.
                ClearQueue();
                // Nodes queued before keep their place unless touched.
                for (int other = 0; other < 6; ++other)
                    server.validationQueue.Enqueue(&tree[random() % tree.size()]->updatePositionCommand);
                PlainInvalidation plain(Queue());
                // The model runs first on its snapshot; it never touches the server's queue, so
                // the real call then starts from the same order.
                operation.second(*element, &plain);
                operation.second(*element, nullptr);
                ASSERT_EQ(Queue(), plain.queue);
            }
        }
    }
}

// Each level of a chain of auto-sized ancestors reaches its parent twice (by
// its position and by its own size), so a plain recursion would do 2^200
// steps here. Every ancestor's size is queued once, after its child's.
TEST_F(InvalidationTest, DeepAutoSizedChainsReachEachAncestorOnce)
{
    // 200 nested auto-sized boxes with a 7×3 leaf at the bottom; after validation every level
    // takes the leaf's size.
    std::vector<Element*> chain;
    for (int level = 0; level < 200; ++level)
        chain.push_back(Box("chain" + std::to_string(level), "width: auto; height: auto;",
                            chain.empty() ? nullptr : chain.back()));
    Box("leaf", "width: 7px; height: 3px;", chain.back());
    Validate();
    EXPECT_EQ(chain.front()->width, 7);
    EXPECT_EQ(chain.front()->height, 3);

    ClearQueue();
    // Invalidating the innermost box's width must reach all 200 ancestors.
    chain.back()->InvalidateWidth();
    std::vector<const ValidateCommand*> queue = Queue();
    auto previous = queue.begin();
    // Walks from the innermost level outward; each ancestor's width node must be pending and must
    // not stand before its child's.
    for (auto level = chain.rbegin(); level != chain.rend(); ++level)
    {
        auto found = std::find(queue.begin(), queue.end(), &(*level)->updateWidthCommand);
        ASSERT_NE(found, queue.end());
        EXPECT_GE(found, previous);
        previous = found;
    }

    // A new leaf width must still reach the outermost box through the whole chain.
    Style("leaf", "width", "9px");
    Validate();
    EXPECT_EQ(chain.front()->width, 9);
}

// The parent's width depends on the child's: its node comes after.
TEST_F(InvalidationTest, AnAutoChildComesBeforeItsAutoParent)
{
    // The parent is validated while its child has a fixed width; making the child auto must queue
    // the child's width node before the parent's.
    Element* parent = Box("p", "width: auto;");
    Element* child = Box("c", "width: 20px;", parent);
    Validate();
    Style("c", "width", "auto");
    std::vector<const ValidateCommand*> expected = {&child->updateWidthCommand, &parent->updateWidthCommand};
    // QueueOf keeps only these two nodes, so other nodes queued by the change do not matter.
    EXPECT_EQ(QueueOf(expected), expected);
}

// Invalidations reuse what earlier ones left in the queue (the run of a
// parent's flow positions). Through a long life of style changes, moves,
// partial drains and other queueing, every invalidation must still leave the
// order of the plain recursion.
TEST_F(InvalidationTest, PassesKeepThePlainOrderThroughALongLife)
{
    // 8 rounds of 400 random steps over one tree each; the queue is never cleared within a round,
    // so every invalidation starts from what earlier steps left.
    std::mt19937 random(20261213);
    for (int round = 0; round < 8; ++round)
    {
        // Only the first four elements are parents, which gives the long rows of siblings whose
        // walks can be kept.
        std::vector<Element*> tree = RandomTree(random, 24, 4);
        auto pick = [&]() { return tree[random() % tree.size()]; };
        for (int step = 0; step < 400; ++step)
        {
            SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step));
            Element* element = pick();
            // 0 is a style change, 1 adds or moves an element, 2 detaches, 3 drains partly, 4
            // edits the queue directly, and 5 to 9 (half the steps) compare an invalidation with
            // the model.
            switch (random() % 10)
            {
            case 0:
            {
                static const char* const changes[][2] = {
                    {"visible", "false"}, {"visible", "true"},   {"positioning", "relative"},
                    {"positioning", "auto"}, {"width", "auto"}, {"width", "50%"},
                    {"height", "20px"},   {"height", "auto"},   {"child-plane", "horizontal"}};
                const auto& change = changes[random() % (sizeof(changes) / sizeof(changes[0]))];
                Style(element->id, change[0], change[1]);
                break;
            }
            case 1:
            {
                // A new box always goes under one of the first four elements. Otherwise the
                // element is moved under parent, skipped when the two are the same or IsAncestor
                // holds.
                Element* parent = pick();
                if (random() % 2 == 0)
                    tree.push_back(Box("n" + std::to_string(round) + "_" + std::to_string(step),
                                       "width: 10px; height: auto;", tree[random() % 4]));
                else if (parent != element && !parent->IsAncestor(element))
                    parent->AttachChild(element);
                break;
            }
            case 2:
                // A root cannot be detached; the second argument of DetachChild is drawn at random
                // to cover both of its paths.
                if (element->parent != nullptr)
                    element->parent->DetachChild(element, random() % 2 == 0);
                break;
            case 3:
                // Takes up to three head nodes off without running them, so what remains can have
                // run ahead of the tree; one call in eight runs a full Validate.
                for (int count = random() % 4; count > 0 && server.validationQueue.head != nullptr; --count)
                    server.validationQueue.Remove(server.validationQueue.head);
                if (random() % 8 == 0)
                    Validate();
                break;
            case 4:
                // Moves one of the element's nodes to the tail by hand, and sometimes takes a
                // random element's position node off, pending or not.
                if (random() % 2 == 0)
                    server.validationQueue.Enqueue(&element->updatePositionCommand);
                else
                    server.validationQueue.Enqueue(&element->updateWidthCommand);
                if (random() % 2 == 0)
                    server.validationQueue.Remove(&pick()->updatePositionCommand);
                break;
            default:
            {
                // The model and the real pass start from the same snapshot, and the whole queue
                // must then match.
                PlainInvalidation plain(Queue());
                switch (random() % 4)
                {
                case 0:
                    plain.Width(*element);
                    element->InvalidateWidth();
                    break;
                case 1:
                    plain.Height(*element);
                    element->InvalidateHeight();
                    break;
                case 2:
                    plain.Position(*element, true);
                    element->InvalidatePosition(true);
                    break;
                default:
                    plain.ChildrenHeight(*element);
                    element->InvalidateChildrenHeight();
                    break;
                }
                ASSERT_EQ(Queue(), plain.queue);
            }
            }
        }
        // Clears the queue so the next round's tree starts from an empty queue.
        ClearQueue();
    }
}

// A walk over the many children of a fixed-size panel moves the blocks an
// earlier walk left, when nothing they hold or read changed. Through style
// changes of the panel, its children and grandchildren, texts, moves,
// deletions, partial drains and other queueing, every invalidation must still
// leave the order of the plain recursion, and walks must have been reused.
TEST_F(InvalidationTest, KeptChildWalksLeaveThePlainOrder)
{
    // Counts rounds in which a kept walk of the panel was moved; the test fails unless reuse
    // happened in at least three of six rounds.
    std::mt19937 random(20261216);
    int roundsWithReuse = 0;
    // The first three styles are the plain rows; 7 gives an editable auto box, and the others
    // bring in percentage, absolute and horizontal children.
    static const char* const childStyles[] = {
        "width: auto; height: auto; child-plane: horizontal;", "width: 30px; height: 12px;",
        "width: auto; height: 10px;", "width: 40%; height: auto;", "width: 20px; height: 20%;",
        "width: 10px; height: 10px; positioning: absolute;", "width: auto; height: auto; editable-text: true;"};
    for (int round = 0; round < 6; ++round)
    {
        const std::string prefix = "k" + std::to_string(round) + "_";
        // Even rounds use a fixed-size panel, odd rounds one of auto height, so the panel's own
        // size passes run both ways.
        Element* panel = Box(prefix + "panel", round % 2 == 0 ? "width: 300px; height: 200px;" : "width: 300px; height: auto;");
        std::vector<Element*> elements{panel};
        for (int index = 0; index < 30; ++index)
        {
            // Mostly plain rows, so that long ranges of them can be kept.
            const char* style = childStyles[random() % 4 == 0 ? random() % 7 : random() % 3];
            // One in four rows draws from all seven styles, the rest from the first three.
            Element* child = Box(prefix + std::to_string(index), style, panel);
            elements.push_back(child);
            // Each row gets 0 to 2 fixed-size cells as grandchildren of the panel.
            for (int cell = random() % 3; cell > 0; --cell)
                elements.push_back(Box(prefix + std::to_string(index) + "c" + std::to_string(cell),
                                       "width: 8px; height: 6px;", child));
            if (random() % 6 == 0)
                child->SetText("text");
        }
        auto pick = [&]() { return elements[random() % elements.size()]; };
        int created = 0;
        for (int step = 0; step < 500; ++step)
        {
            SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step));
            Element* element = pick();
            // 0 is a style change, 1 a text, 2 an addition or move, 3 a detachment, 4 a partial
            // drain, 5 a raw queue edit, and 6 to 15 (ten in sixteen) a compared invalidation.
            const int operation = random() % 16;
            if (operation == 0)
            {
                static const char* const changes[][2] = {
                    {"visible", "false"}, {"visible", "true"},  {"positioning", "absolute"}, {"positioning", "auto"},
                    {"width", "auto"},    {"width", "50%"},     {"width", "25px"},           {"height", "auto"},
                    {"height", "15px"},   {"font-size", "50%"}, {"font-size", "9pt"},        {"editable-text", "true"}};
                const auto& change = changes[random() % (sizeof(changes) / sizeof(changes[0]))];
                Style(element->id, change[0], change[1]);
            }
            else if (operation == 1)
            {
                element->SetText(random() % 2 == 0 ? "text" : "");
            }
            else if (operation == 2)
            {
                // The plain recursion is exponential in the depth: the tree stays shallow.
                Element* parent = pick();
                // New and moved elements go only under the panel or one of its direct children,
                // and an element with children goes only under the panel.
                if (random() % 2 == 0 || parent->parent != panel || element->firstChild != nullptr)
                    parent = panel;
                // A third of the time a new box is added; otherwise the element is moved, never
                // the panel, never onto itself and never where IsAncestor holds.
                if (random() % 3 == 0)
                    elements.push_back(Box(prefix + "n" + std::to_string(created++), "width: 10px; height: auto;", parent));
                else if (element != panel && parent != element && !parent->IsAncestor(element))
                    parent->AttachChild(element);
            }
            else if (operation == 3)
            {
                if (element != panel && element->parent != nullptr)
                    element->parent->DetachChild(element, random() % 2 == 0);
            }
            else if (operation == 4)
            {
                for (int count = random() % 6; count > 0 && server.validationQueue.head != nullptr; --count)
                    server.validationQueue.Remove(server.validationQueue.head);
                if (random() % 10 == 0)
                    Validate();
            }
            else if (operation == 5)
            {
                ValidateCommand* const nodes[] = {&element->updatePositionCommand, &element->updateWidthCommand,
                                                  &element->textCommand};
                // One of the element's position, width and text nodes, queued to the tail or taken
                // off, to disturb what kept walks rely on.
                ValidateCommand* node = nodes[random() % 3];
                if (random() % 2 == 0)
                    server.validationQueue.Enqueue(node);
                else
                    server.validationQueue.Remove(node);
            }
            else
            {
                // Mostly the panel's own walks, which the kept walks serve.
                Element& target = random() % 3 != 0 ? *panel : *element;
                PlainInvalidation plain(Queue());
                const int kind = random() % 5;
                // The model may give up with TooDeep; the real invalidation still runs so the tree
                // and queue go on as before, but that step is not compared.
                bool modelled = true;
                try
                {
                    switch (kind)
                    {
                    case 0:
                        plain.Width(target);
                        break;
                    case 1:
                        plain.Height(target);
                        break;
                    case 2:
                        plain.ChildrenWidth(target);
                        break;
                    case 3:
                        plain.ChildrenHeight(target);
                        break;
                    // Models server.InvalidateElement as
                    // WholeElementInvalidationLeavesTheOrderOfEveryStep spells it out: width,
                    // height, position with siblings, the text node, then the auto sizes once
                    // more.
                    default:
                    {
                        const ResolvedStyle& style = target.styleStack.resolved;
                        plain.Width(target);
                        plain.Height(target);
                        plain.Position(target, true);
                        plain.Enqueue(target.textCommand);
                        if (style.width->format == Auto)
                            plain.Width(target);
                        // A percentage font size leaves out the second height pass, as Text does.
                        if (style.height->format == Auto && style.fontSize->format != Percent)
                            plain.Height(target);
                        break;
                    }
                    }
                }
                catch (const PlainInvalidation::TooDeep&)
                {
                    modelled = false;
                }
                switch (kind)
                {
                case 0:
                    target.InvalidateWidth();
                    break;
                case 1:
                    target.InvalidateHeight();
                    break;
                case 2:
                    target.InvalidateChildrenWidth();
                    break;
                case 3:
                    target.InvalidateChildrenHeight();
                    break;
                default:
                    server.InvalidateElement(target);
                    break;
                }
                if (!modelled)
                    continue;
                ASSERT_EQ(Queue(), plain.queue);
            }
        }
        // A nonzero movedInPass in either of the panel's two childWalks counts the round as one
        // where a kept walk was moved.
        if (panel->childWalks[0].movedInPass != 0 || panel->childWalks[1].movedInPass != 0)
            ++roundsWithReuse;
        ClearQueue();
    }
    EXPECT_GE(roundsWithReuse, 3);
}

// The server's invalidation of a whole element (and a style refresh, which
// asks for the auto sizes first) leaves out size invalidations that a later
// identical one repeats; the queue must end as with all of them.
TEST_F(InvalidationTest, WholeElementInvalidationLeavesTheOrderOfEveryStep)
{
    // Eight trees of 14 elements; every element is invalidated whole twice, once as is and once
    // modelled after a style refresh.
    std::mt19937 random(20261214);
    for (int round = 0; round < 8; ++round)
    {
        std::vector<Element*> tree = RandomTree(random, 14);
        for (Element* element : tree)
        {
            for (bool afterRefresh : {false, true})
            {
                SCOPED_TRACE(std::string(element->id) + (afterRefresh ? " after refresh" : ""));
                ClearQueue();
                for (int other = 0; other < 6; ++other)
                    server.validationQueue.Enqueue(&tree[random() % tree.size()]->updatePositionCommand);
                // Read before the model runs; the model never changes styles, so these flags hold
                // for the whole step.
                const ResolvedStyle& style = element->styleStack.resolved;
                const bool autoWidth = style.width->format == Auto;
                // A percentage font size rules out the auto height pass, matching Text's
                // condition.
                const bool autoHeight = style.height->format == Auto && style.fontSize->format != Percent;
                PlainInvalidation plain(Queue());
                // In the refresh case only the model gets the leading auto-size passes while the
                // server gets the same single call: the final orders must still be equal.
                if (afterRefresh)
                {
                    if (autoWidth)
                        plain.Width(*element);
                    if (autoHeight)
                        plain.Height(*element);
                }
                plain.Width(*element);
                plain.Height(*element);
                plain.Position(*element, true);
                plain.Enqueue(element->textCommand);
                if (autoWidth)
                    plain.Width(*element);
                if (autoHeight)
                    plain.Height(*element);
                server.InvalidateElement(*element);
                ASSERT_EQ(Queue(), plain.queue);
            }
        }
    }
}

namespace
{
    // The queue as (element id, node kind) pairs, comparable across servers.
    std::vector<std::string> QueueNames(const Server& server)
    {
        // Element ids and kinds make the two servers' queues comparable, since their nodes are
        // distinct objects. For example a pending width node of "e3" reads "e3:W".
        std::vector<std::string> names;
        for (const ValidateCommand* node = server.validationQueue.head; node != nullptr; node = node->next)
        {
            const Element& e = *node->element;
            // W, H, P and T name the element's width, height, position and text nodes; any other
            // node of the element reads F.
            const char* kind = node == &e.updateWidthCommand    ? "W"
                               : node == &e.updateHeightCommand ? "H"
                               : node == &e.updatePositionCommand ? "P"
                               : node == &e.textCommand         ? "T"
                                                                : "F";
            names.push_back(std::string(e.id) + ":" + kind);
        }
        return names;
    }
}

namespace
{
    // The server the collecting one is compared with: no collection, no
    // kept walks.
    void RunEveryInvalidationAtOnce(Server& server)
    {
        // With both switches off, every invalidation runs as it is asked for and every child walk
        // is taken again: this server is the reference.
        server.validationQueue.collectInvalidations = false;
        server.validationQueue.reuseChildWalks = false;
    }

    // Elements "e0" (outermost) to "e<depth - 1>", each the only child of the one before.
    std::string AutoSizedChain(int depth)
    {
        // For depth 2 this gives "<div id='e0' style='width: auto; height: auto;'><div id='e1'
        // style='width: auto; height: auto;'></div></div>".
        std::string markup;
        for (int level = 0; level < depth; ++level)
            markup += "<div id='e" + std::to_string(level) + "' style='width: auto; height: auto;'>";
        for (int level = 0; level < depth; ++level)
            markup += "</div>";
        return markup;
    }

    // A few nested elements of random styles and texts, loaded under an
    // element of the tree.
    std::string RandomFragment(const std::string& parent, const std::vector<std::string>& alive, int& count,
                               std::mt19937& random)
    {
        // Seven styles, drawn uniformly: auto, padded, percentage, fixed, relative, percentage
        // font size and hidden.
        static const char* const styles[] = {"width: auto; height: auto;", "width: auto; height: auto; padding-left: 1px;",
                                             "width: 50%; height: auto;", "width: 20px; height: auto;",
                                             "width: auto; height: 10px; positioning: relative;",
                                             "width: auto; height: auto; font-size: 50%;", "visible: false;"};
        std::string markup;
        int open = 0;
        // Makes 1 to 4 elements. Each either stays open, so the next one nests inside it, or is
        // closed at once.
        for (int element = 1 + random() % 4; element > 0; --element)
        {
            markup += "<div id='e" + std::to_string(count++) + "'";
            // Only elements at the outer level of the fragment name parentid, so they attach under
            // parent as siblings while nested ones follow the markup.
            if (open == 0)
                markup += " parentid='" + parent + "'";
            markup += std::string(" style='") + styles[random() % 7] + "'>";
            if (random() % 3 == 0)
                markup += "text";
            if (random() % 2 == 0)
                ++open;
            else
                markup += "</div>";
        }
        // Closes whatever the loop left open, so the fragment always nests properly.
        for (; open > 0; --open)
            markup += "</div>";
        // Its script then changes the tree while the document's
        // invalidations are still collected.
        static const char* const scripts[] = {
            "local a, b = Server._Elems[\"%A\"], Server._Elems[\"%B\"]; if a and b and a ~= b then a:AttachChild(b) end;",
            "Server._Elems[\"%A\"]:SetText(\"moved\");", "Server._Elems[\"%B\"]:SetText(\"\");",
            "Server._Elems[\"%A\"]:SetStyle(\"width\", \"50%\");",
            "local p = Server.Element:Create(\"%N\"); p:AttachChild(Server.Element:Create(\"%M\")); "
            "Server._Elems[\"%A\"]:AttachChild(p);"};
        // 0 to 2 script statements, each picked from the five templates.
        std::string script;
        for (int statement = random() % 3; statement > 0; --statement)
        {
            std::string line = scripts[random() % 5];
            const std::pair<const char*, std::string> names[] = {{"%A", alive[random() % alive.size()]},
                                                                 {"%B", alive[random() % alive.size()]},
                                                                 {"%N", "e" + std::to_string(count)},
                                                                 {"%M", "e" + std::to_string(count + 1)}};
            // A statement that creates two elements uses the next two ids, taken from count before
            // the increment, so the caller adds them to alive.
            if (line.find("%N") != std::string::npos)
                count += 2;
            for (const auto& name : names)
            {
                // Replaces every occurrence of each two-character placeholder, which is why
                // replace takes 2 characters.
                for (std::size_t at = line.find(name.first); at != std::string::npos; at = line.find(name.first))
                    line.replace(at, 2, name.second);
            }
            script += line;
        }
        // No script element is written for zero statements.
        if (!script.empty())
            markup += "<script>" + script + "</script>";
        return markup;
    }

    void ExpectTheQueueOfPlainPasses(const std::string& markup, int count, std::mt19937& random, bool loads = false)
    {
        // Both servers load the same fonts and markup; only their switches differ.
        Server collecting(&DejaVuTestFonts());
        Server direct(&DejaVuTestFonts());
        RunEveryInvalidationAtOnce(direct);
        Server* const servers[] = {&collecting, &direct};
        for (Server* server : servers)
        {
            server->SetViewportSize(640, 480);
            ASSERT_TRUE(server->LoadFromXML(markup.c_str()));
        }
        // The queues left by the initial load must already match.
        ASSERT_EQ(QueueNames(collecting), QueueNames(direct));

        // The markup gives ids e0 to e<count - 1>; alive is the list the random steps draw from.
        std::vector<std::string> alive;
        for (int index = 0; index < count; ++index)
            alive.push_back("e" + std::to_string(index));
        static const char* const changes[][2] = {
            {"visible", "false"},        {"visible", "true"},      {"positioning", "relative"},
            {"positioning", "auto"},     {"width", "auto"},        {"width", "50%"},
            {"width", "12px"},           {"height", "auto"},       {"height", "30%"},
            {"font-size", "50%"},        {"font-size", "8pt"},     {"editable-text", "true"},
            {"child-plane", "horizontal"}, {"padding-left", "3px"}, {"margin-top", "2px"}};
        // Up to 600 steps, ending early if every element has been deleted.
        for (int step = 0; step < 600 && !alive.empty(); ++step)
        {
            SCOPED_TRACE("step " + std::to_string(step));
            // Every random value is drawn once, before the loop over the servers, so both servers
            // receive the identical change.
            const std::string first = alive[random() % alive.size()];
            const std::string second = alive[random() % alive.size()];
            // 14 operations: 0 attaches, 1 detaches, 2 sets a text, 3 deletes, 4 runs the whole
            // queue, 5 and 6 invalidate the parent whole, and 7 to 13 change a style.
            const int operation = random() % 14;
            const auto& change = changes[random() % (sizeof(changes) / sizeof(changes[0]))];
            const bool text = random() % 2 == 0;
            for (Server* server : servers)
            {
                Element* a = server->GetElementByID(first.c_str());
                Element* b = server->GetElementByID(second.c_str());
                switch (operation)
                {
                case 0:
                    // Skips self-attachment and any attachment where IsAncestor holds.
                    if (a != b && !b->IsAncestor(a))
                        b->AttachChild(a);
                    break;
                case 1:
                    if (a->parent != nullptr)
                        a->parent->DetachChild(a, true);
                    break;
                case 2:
                    a->SetText(text ? "text" : "");
                    break;
                case 3:
                    // Deletes only on every third step, so the tree does not empty too fast.
                    if (step % 3 == 0)
                        server->DeleteElement(a, true);
                    break;
                case 4:
                    // Runs each head node before taking it off, so the queue empties by executing,
                    // the same way in both servers.
                    while (server->validationQueue.head != nullptr)
                    {
                        ValidateCommand* node = server->validationQueue.head;
                        node->Execute();
                        server->validationQueue.Remove(node);
                    }
                    break;
                case 5:
                case 6:
                    // The parent's walk over its children again, as after a
                    // child was attached or detached.
                    if (a->parent != nullptr)
                        server->InvalidateElement(*a->parent);
                    break;
                default:
                    a->SetStyle(change[0], change[1]);
                    break;
                }
            }
            // Fragments are loaded only when requested, on operations 11 to 13. The fragment is
            // built once, so both servers load the same markup.
            if (loads && operation >= 11)
            {
                const int before = count;
                // Advances count past every element and script-created element of the fragment;
                // their ids are then added to alive.
                const std::string fragment = RandomFragment(first, alive, count, random);
                for (Server* server : servers)
                    ASSERT_TRUE(server->LoadFromXML(fragment.c_str())) << fragment;
                for (int index = before; index < count; ++index)
                    alive.push_back("e" + std::to_string(index));
            }
            // A deletion takes the element's children with it.
            alive.erase(std::remove_if(alive.begin(), alive.end(),
                                       [&](const std::string& id) { return collecting.GetElementByID(id.c_str()) == nullptr; }),
                        alive.end());
            // After every step the two queues must agree, node kind by node kind.
            ASSERT_EQ(QueueNames(collecting), QueueNames(direct));
        }
    }
}

// A style refresh and an attachment collect their invalidations and run each
// distinct one once, and run what they collected before anything the passes
// read changes; walks over many children move what the last walk left.
// Through random style changes, moves, texts and deletions the queue must end
// as when every invalidation runs at once and every walk is taken again.
TEST(CollectedInvalidationTest, TheQueueEndsAsWithoutCollecting)
{
    std::mt19937 random(20261215);
    static const char* const widths[] = {"auto", "50%", "30px"};
    static const char* const heights[] = {"auto", "40%", "20px"};
    static const char* const positionings[] = {"auto", "auto", "relative", "absolute"};
    // 30 elements nested at random, each with a random width, height, positioning and font size.
    const int count = 30;
    std::string markup;
    std::vector<int> open;
    for (int index = 0; index < count; ++index)
    {
        // Before each new element, open elements are closed while a one-in-three draw keeps
        // succeeding, which gives both deep and wide parts.
        while (!open.empty() && random() % 3 == 0)
        {
            markup += "</div>";
            open.pop_back();
        }
        markup += "<div id='e" + std::to_string(index) + "' style='width: " + widths[random() % 3]
                  + "; height: " + heights[random() % 3] + "; positioning: " + positionings[random() % 4]
                  + "; font-size: " + (random() % 4 == 0 ? "50%" : "9pt") + ";'>";
        open.push_back(index);
    }
    // Closes every element still open, so the document nests properly.
    for (std::size_t closing = 0; closing < open.size(); ++closing)
        markup += "</div>";

    // No fragments are loaded here: the tree changes only through the random steps.
    ExpectTheQueueOfPlainPasses(markup, count, random);
}

// Fixed-size panels of many rows, each with a few cells.
TEST(CollectedInvalidationTest, TheQueueOfWidePanelsEndsAsWithoutKeptWalks)
{
    std::mt19937 random(20261217);
    // Three in four rows use one of the first two styles, the rest any of the five, so long runs
    // of alike rows can be kept.
    static const char* const rowStyles[] = {"width: auto; height: auto; child-plane: horizontal;",
                                            "width: 30px; height: 12px;", "width: auto; height: 10px;",
                                            "width: 40%; height: auto;", "width: 10px; height: 8px; positioning: absolute;"};
    static const char* const panelStyles[] = {"width: 300px; height: 200px;", "width: 300px; height: auto;",
                                              "width: auto; height: 150px;"};
    std::string markup;
    int count = 0;
    for (const char* panelStyle : panelStyles)
    {
        markup += "<div id='e" + std::to_string(count++) + "' style='" + panelStyle + "'>";
        for (int row = 0; row < 15; ++row)
        {
            // Ids keep counting across all three panels, so alive covers panels, rows and cells.
            markup += "<div id='e" + std::to_string(count++) + "' style='" + rowStyles[random() % 4 == 0 ? random() % 5 : random() % 2] + "'>";
            for (int cell = random() % 3; cell > 0; --cell)
                markup += "<div id='e" + std::to_string(count++) + "' style='width: 8px; height: 6px;' />";
            markup += "</div>";
        }
        markup += "</div>";
    }
    // Starts with count set to the total number of elements written.
    ExpectTheQueueOfPlainPasses(markup, count, random);
}

// Documents loaded into the tree collect the invalidations of all their
// elements (attachments, texts, style refreshes) and run them once at the
// end, on the tree as it then is. Loaded under random elements of a deep
// chain of auto-sized elements, between random changes, they must leave the
// queue as when every invalidation runs at once.
TEST(CollectedInvalidationTest, DocumentsLoadedIntoTheTreeLeaveTheQueueAsWithoutCollecting)
{
    std::mt19937 random(20261213);
    // A chain of 12 auto-sized elements with fragments loaded under random elements between
    // changes.
    ExpectTheQueueOfPlainPasses(AutoSizedChain(12), 12, random, true);
}

// Any changes made while invalidations are collected (new elements attached
// bare, with children or with a style, elements moved and detached, texts
// and styles changed) must leave the queue, once the collection ends, as
// when every invalidation runs at once.
TEST(CollectedInvalidationTest, ChangesWithinOneCollectionLeaveTheQueueAsWithoutCollecting)
{
    std::mt19937 random(20261214);
    static const char* const styles[][2] = {
        {"width", "auto"},       {"width", "50%"},         {"width", "20px"},           {"height", "auto"},
        {"height", "40%"},       {"height", "10px"},       {"positioning", "relative"}, {"positioning", "auto"},
        {"visible", "false"},    {"visible", "true"},      {"font-size", "50%"},        {"font-size", "9pt"},
        {"editable-text", "true"}, {"child-plane", "horizontal"}};
    // Each of 40 rounds starts two fresh servers with an auto-sized chain of 8.
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        Server collecting(&DejaVuTestFonts());
        Server direct(&DejaVuTestFonts());
        RunEveryInvalidationAtOnce(direct);
        Server* const servers[] = {&collecting, &direct};
        int count = 8;
        for (Server* server : servers)
            ASSERT_TRUE(server->LoadFromXML(AutoSizedChain(count).c_str()));
        std::vector<std::string> alive;
        for (int index = 0; index < count; ++index)
            alive.push_back("e" + std::to_string(index));
        for (int batch = 0; batch < 12; ++batch)
        {
            SCOPED_TRACE("batch " + std::to_string(batch));
            // Only the collecting server gathers during the batch; the reference runs each
            // invalidation at once and is compared only after EndCollecting.
            collecting.validationQueue.BeginCollecting();
            for (int change = 0; change < 6; ++change)
            {
                const std::string first = alive[random() % alive.size()];
                const std::string second = alive[random() % alive.size()];
                // 0 and 1 attach a bare new element, 2 a new one with a child or a style, 3 moves,
                // 4 detaches, 5 sets a text, and 6 to 8 change a style.
                const int operation = random() % 9;
                const auto& style = styles[random() % (sizeof(styles) / sizeof(styles[0]))];
                const bool choice = random() % 2 == 0;
                // New ids are fixed before the server loop, so both servers create elements with
                // the same names.
                const std::string made = "e" + std::to_string(count);
                const std::string madeChild = "e" + std::to_string(count + 1);
                for (Server* server : servers)
                {
                    Element* a = server->GetElementByID(first.c_str());
                    Element* b = server->GetElementByID(second.c_str());
                    switch (operation)
                    {
                    case 0:
                    case 1:
                        a->AttachChild(server->CreateElement(made.c_str()));
                        break;
                    case 2:
                    {
                        Element* element = server->CreateElement(made.c_str());
                        if (choice)
                            element->AttachChild(server->CreateElement(madeChild.c_str()));
                        else
                            element->SetStyle(style[0], style[1]);
                        a->AttachChild(element);
                        break;
                    }
                    case 3:
                        if (a != b && !b->IsAncestor(a))
                            b->AttachChild(a);
                        break;
                    case 4:
                        // e0 is never detached, so the chain's outer element stays in place.
                        if (a->parent != nullptr && first != "e0")
                            a->parent->DetachChild(a, true);
                        break;
                    case 5:
                        a->SetText(choice ? "text" : "");
                        break;
                    default:
                        a->SetStyle(style[0], style[1]);
                        break;
                    }
                }
                // Records the new element, and its child only when case 2 actually made one, so
                // count stays in step with the ids used.
                if (operation <= 2)
                {
                    alive.push_back(made);
                    ++count;
                    if (collecting.GetElementByID(madeChild.c_str()) != nullptr)
                    {
                        alive.push_back(madeChild);
                        ++count;
                    }
                }
            }
            // Ends the batch of six changes; only then must the two queues agree.
            collecting.validationQueue.EndCollecting();
            ASSERT_EQ(QueueNames(collecting), QueueNames(direct));
        }
    }
}

// A child's size walk asks whether its parent has children with a percentage
// size, and walks them. A walk over the children kept before the parent had
// any (here "c" is counted once its style is refreshed) must not be moved as
// it was: "a"'s width walk now reaches "c".
TEST(CollectedInvalidationTest, AFirstPercentageChildEndsTheParentsKeptWalks)
{
    Server collecting(&DejaVuTestFonts());
    Server direct(&DejaVuTestFonts());
    RunEveryInvalidationAtOnce(direct);
    // The first document builds q and p with f, a and b under p; the later ones load c and then d,
    // with its hidden child e, into p, and the queues are compared after each load.
    const char* const documents[] = {
        "<div id='q' style='width: auto; height: auto;'><div id='p' style='width: auto; height: 30%; visible: false;'>"
        "<div id='f' style='width: 20px; height: auto;' />"
        "<div id='a' style='width: auto; height: auto; font-size: 50%;'>a</div>"
        "<div id='b' style='width: 20px; height: auto;' /></div></div>",
        "<div id='c' parentid='p' style='visible: false;' />",
        "<div id='d' parentid='p' style='width: 50%; height: auto;'>d"
        "<div id='e' style='visible: false;'>e</div></div>"};
    for (const char* document : documents)
    {
        for (Server* server : {&collecting, &direct})
            ASSERT_TRUE(server->LoadFromXML(document));
        ASSERT_EQ(QueueNames(collecting), QueueNames(direct)) << document;
    }
}
