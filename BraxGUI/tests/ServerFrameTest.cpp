/*
 * Drives one whole application frame from a document loaded from disk: it posts a pointer move,
 * handles events, steps, swaps the render-command buffers and replays the finished command list
 * through RecordingExecutor. Shapes trims colour and texture details so that the expected lines
 * stay readable. A press and a release then show the pushed look and run the document's script,
 * and a second load of the same file adds no elements.
 */
#include "ServerTestFixture.h"

#include <string>
#include <vector>

using Lines = std::vector<std::string>;

namespace
{
    // The commands without the text command's colour and the quads' texture coordinates.
    Lines Shapes(const Lines& lines)
    {
        Lines shapes;
        for (const std::string& line : lines)
            shapes.push_back(line.substr(0, line.find(line.rfind("text", 0) == 0 ? " rgb" : " opacity")));
        return shapes;
    }
}

TEST_F(ServerTest, ADocumentFromFilesDrivesAWholeFrame)
{
    ServerMessages& log = this->messages;
    ASSERT_TRUE(this->server.LoadFromFile(BRAX_TEST_DATA_DIR "/frame/menu.xml"));
    ASSERT_TRUE(log.errors.empty()) << log.errors.front();

    // The application's frame: post input, handle it, step, swap, draw.
    this->server.OnMouseMove(60, 45);
    this->server.HandleEvents();
    this->server.Step(1.0 / 60.0);
    this->server.SwapRCBuffers();
    // After the swap, the frame that has just been recorded is in the other of the two buffers, so
    // 1 - rcBufferIndex picks it.
    Lines lines = RecordingExecutor::Execute(this->server.rcLists[1 - this->server.rcBufferIndex]);
    EXPECT_EQ(Shapes(lines), (Lines{
                                 "scissor 0 0 800 600",
                                 "on-draw _Root",
                                 "scissor 50 40 250 140",
                                 "on-draw panel",
                                 "quad 50 40 250 140 rgba 0 0 1 1",
                                 "scissor 50 40 130 60",
                                 "on-draw start",
                                 "quad 50 40 130 60 rgba 1 1 1 1",
                                 "text 50 40 scissor 50 40 130 60",
                             }));
    // 3 is the id that GetCursorFromName gives "hand", so the start button under (60, 45) set the
    // cursor and reported it once.
    EXPECT_EQ(this->server.currentCursor, 3);
    EXPECT_EQ(log.cursors, (std::vector<int>{3}));

    // A press shows the pushed look in the next frame; the release runs the document's script.
    this->server.OnLMBDown();
    this->server.HandleEvents();
    this->server.Step(1.0 / 60.0);
    this->server.SwapRCBuffers();
    lines = RecordingExecutor::Execute(this->server.rcLists[1 - this->server.rcBufferIndex]);
    ASSERT_GE(lines.size(), 8u);
    // Index 7 is the start button's quad: root scissor and on-draw, panel scissor, on-draw and
    // quad, button scissor and on-draw, then its quad, now red instead of white.
    EXPECT_EQ(Shapes(lines)[7], "quad 50 40 130 60 rgba 1 0 0 1");

    this->server.OnLMBUp();
    this->server.HandleEvents();
    EXPECT_EQ(log.logs, (Lines{"pressed start"}));
    EXPECT_TRUE(log.errors.empty());

    // Loaded once per run.
    std::uint32_t elements = this->server.elementsByID.count;
    EXPECT_TRUE(this->server.LoadFromFile(BRAX_TEST_DATA_DIR "/frame/menu.xml"));
    EXPECT_EQ(this->server.elementsByID.count, elements);
}
