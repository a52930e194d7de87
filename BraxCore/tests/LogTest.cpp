/*
 * Tests the Log writer against golden files and through its handler callbacks. The fixture fixes
 * the locale and time zone and installs TickingClock, so each Write gets the next second and the
 * output matches the stored .html and .txt files byte for byte. Only names ending in lower-case
 * .html give XHTML, and each XHTML write replaces the closing footer with a new row followed by
 * the footer, so the file is a whole document after every message. Handlers receive Open's name
 * and title and the message before escaping.
 */
#include "ScratchFolder.h"

#include <BraxCore/Log.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <thread>

using namespace BraxCore;

namespace
{
    // Reset to the same starting second in SetUp, and before each file in the loops, so each log's
    // first message carries the same time stamp.
    std::int64_t fakeNow = 0;

    // Starts at 2023-11-14 22:13:20 UTC and ticks one second per message.
    std::int64_t TickingClock()
    {
        // Post-increment: each call returns the current second and moves one ahead.
        return fakeNow++;
    }

    // Records each callback as a line of text, so tests can compare the whole sequence of events.
    struct Recorder : LogEventHandler
    {
        void OnOpen(const char* fileName, const char* title) override
        {
            this->events.push_back(std::string("open ") + fileName + " " + title);
        }
        void OnWrite(const char* message) override { this->events.push_back(std::string("write ") + message); }
        std::vector<std::string> events;
    };

    std::string Golden(const char* name)
    {
        return ReadWholeFile(std::string(BRAX_TEST_DATA_DIR) + "/" + name);
    }

    // The message cell of every row of an XHTML log.
    std::vector<std::string> MessageCells(const std::string& document)
    {
        // Each cell runs from the opening tag to the next "</td>" plus newline; cells are
        // collected in document order.
        const std::string open = "<td class=\"row-right\">", close = "</td>\n";
        std::vector<std::string> cells;
        for (size_t at = document.find(open); at != std::string::npos; at = document.find(open, at))
        {
            at += open.size();
            cells.push_back(document.substr(at, document.find(close, at) - at));
        }
        return cells;
    }

    const std::string footer = "        </table>\n    </body>\n</html>";
}

class LogTest : public testing::Test
{
protected:
    // Time stamps in a known zone and the C locale's short date.
    static void SetUpTestSuite()
    {
        setenv("LC_ALL", "C", 1);
        setenv("TZ", "UTC", 1);
        tzset();
    }

    void SetUp() override
    {
        // fakeNow is shared by all tests, so each one starts again from the same second.
        fakeNow = 1700000000;
        Log::SetClock(TickingClock);
    }

    void TearDown() override { Log::SetClock(nullptr); }

    ScratchFolder folder;
};

TEST_F(LogTest, FreshXHTMLLogIsTheHeaderAndTheFooter)
{
    Recorder recorder;
    std::string name = folder / "engine.html";
    {
        Log log;
        log.AddEventHandler(nullptr);    // skipped
        log.AddEventHandler(&recorder);
        ASSERT_TRUE(log.Open(name.c_str()));
        EXPECT_EQ(log.isHTML, 1);
        EXPECT_TRUE(log.isOpen);
        EXPECT_FALSE(log.Open(name.c_str()));    // opened once
    }
    EXPECT_EQ(ReadWholeFile(name), Golden("log-fresh.html"));
    // The handler sees exactly one open event, with the file's path and the title BraxEngine, and
    // no writes.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"open " + name + " BraxEngine"});
}

TEST_F(LogTest, XHTMLRowsReplaceTheFooterEachTime)
{
    std::string name = folder / "engine.html";
    Log log;
    ASSERT_TRUE(log.Open(name.c_str()));
    log.Write("Starting %s Sub-System...", "Rendering");

    // Complete after every message: the row's four lines, then the footer.
    std::string afterOne = ReadWholeFile(name);
    // Spaces in the message become &nbsp;, and the time stamp is the first tick of TickingClock in
    // UTC and the C locale's short date.
    std::string expectedEnd = "                <tr >\n"
                              "                    <td class=\"row-left\">11/14/23 22:13:20</td>\n"
                              "                    <td class=\"row-right\">Starting&nbsp;Rendering&nbsp;Sub-System...</td>\n"
                              "                </tr>\n" + footer;
    ASSERT_GE(afterOne.size(), expectedEnd.size());
    EXPECT_EQ(afterOne.substr(afterOne.size() - expectedEnd.size()), expectedEnd);

    log.Write("%s", "a <b>  c & d");
    EXPECT_EQ(ReadWholeFile(name), Golden("log-rows.html"));
}

TEST_F(LogTest, OtherNamesGiveTextLogs)
{
    // An upper-case extension, no extension, or .html not at the end all give a text log with the
    // same golden content.
    for (const char* fileName : {"engine.txt", "engine.HTML", "engine", "engine.html.bak"})
    {
        SCOPED_TRACE(fileName);
        fakeNow = 1700000000;
        std::string name = folder / fileName;
        Log log;
        ASSERT_TRUE(log.Open(name.c_str()));
        EXPECT_EQ(log.isHTML, 0);
        log.Write("Starting %s Sub-System...", "Rendering");
        log.Write("%s", "a <b>  c & d");
        EXPECT_EQ(ReadWholeFile(name), Golden("log-rows.txt"));
    }
}

TEST_F(LogTest, MessagesAreEscapedForXHTML)
{
    struct Case { const char* message; const char* cell; };
    // Worked cases: in "x\r\ny" the \r is kept and the \n becomes a break, while in "x\n\ry" the
    // \r after the \n is dropped. A tab becomes four &nbsp;, and & is always escaped, even in text
    // already shaped like an entity.
    const Case cases[] = {
        {"a <b>  c", "a&nbsp;&lt;b&gt;&nbsp;&nbsp;c"},
        {"x\r\ny", "x\r<br />y"},
        {"x\n\ry", "x<br />y"},
        {"x\n\ny", "x<br /><br />y"},
        {"\tt", "&nbsp;&nbsp;&nbsp;&nbsp;t"},
        {"&lt; & &amp;", "&amp;lt;&nbsp;&amp;&nbsp;&amp;amp;"},
        {"100% \"quoted\"", "100%&nbsp;\"quoted\""},
        {"", ""},
    };
    std::string name = folder / "escaped.html";
    Log log;
    ASSERT_TRUE(log.Open(name.c_str()));
    std::vector<std::string> expected;
    for (const Case& c : cases)
    {
        log.Write("%s", c.message);
        expected.push_back(c.cell);
    }
    EXPECT_EQ(MessageCells(ReadWholeFile(name)), expected);
}

// What a message costs the file is told before it is written, in either
// format, however its escaping grows it; a log without a file costs nothing.
TEST_F(LogTest, AMessagesWrittenSizeIsWhatItsWriteAddsToTheFile)
{
    // A thousand tabs make the growth per tab large enough to measure.
    const std::string tabs(1000, '\t');
    const char* const messages[] = {"", "plain", "a <b>  c & d", "x\r\ny\n\rz\n", tabs.c_str()};
    for (const char* fileName : {"sizes.html", "sizes.txt"})
    {
        SCOPED_TRACE(fileName);
        std::string name = folder / fileName;
        Log log;
        // Before Open there is no file, so any message costs zero.
        EXPECT_EQ(0u, log.WrittenSize("never written"));
        ASSERT_TRUE(log.Open(name.c_str()));
        for (const char* message : messages)
        {
            SCOPED_TRACE(message);
            const std::size_t before = ReadWholeFile(name).size();
            const std::size_t size = log.WrittenSize(message);
            log.Write("%s", message);
            EXPECT_EQ(before + size, ReadWholeFile(name).size());
        }
        // A tab is four entities in a row, and plain text once in a line.
        const std::size_t perTab = std::string(fileName) == "sizes.html" ? 24 : 1;
        // Subtracting the empty message's size cancels the fixed cost of a row, leaving only the
        // tabs: in HTML each tab is four six-character &nbsp; entities, 24 bytes.
        EXPECT_EQ(perTab * 1000, log.WrittenSize(tabs.c_str()) - log.WrittenSize(""));
    }
}

TEST_F(LogTest, LongMessagesGrowTheBuffersAndShortOnesReuseThem)
{
    std::string longMessage, longCell;
    // 5000 repetitions give a 20000-character message that escapes to 75000 characters, far longer
    // than the short messages on either side of it.
    for (int index = 0; index < 5000; ++index)
    {
        longMessage += "<x> ";
        longCell += "&lt;x&gt;&nbsp;";
    }
    std::string name = folder / "long.html";
    Log log;
    ASSERT_TRUE(log.Open(name.c_str()));
    log.Write("%s", "short one");
    log.Write("%s", longMessage.c_str());
    log.Write("%s", "short two");
    std::vector<std::string> expected = {"short&nbsp;one", longCell, "short&nbsp;two"};
    std::string document = ReadWholeFile(name);
    EXPECT_EQ(MessageCells(document), expected);
    // The footer still ends the file after the long message and a shorter one following it.
    EXPECT_EQ(document.substr(document.size() - footer.size()), footer);
}

TEST_F(LogTest, HandlersSeeTheUnescapedMessage)
{
    Recorder first, second;
    Log log;
    log.AddEventHandler(&first);
    log.AddEventHandler(&second);
    std::string name = folder / "engine.html";
    ASSERT_TRUE(log.Open(name.c_str()));
    log.Write("%d <%s>", 7, "x");
    // After removal only second receives the later write; first keeps what it had already seen.
    log.RemoveEventHandler(&first);
    log.Write("%s", "later");

    EXPECT_EQ(first.events, (std::vector<std::string>{"open " + name + " BraxEngine", "write 7 <x>"}));
    EXPECT_EQ(second.events,
              (std::vector<std::string>{"open " + name + " BraxEngine", "write 7 <x>", "write later"}));
}

TEST_F(LogTest, ALogThatIsNotOpenWritesNothing)
{
    Recorder recorder;
    Log never;
    never.AddEventHandler(&recorder);
    never.Write("%s", "dropped");
    // Opening a null name fails without any handler being called.
    EXPECT_FALSE(never.Open(nullptr));

    Log failed;
    failed.AddEventHandler(&recorder);
    EXPECT_FALSE(failed.Open((folder / "missing/engine.html").c_str()));
    // A failed Open leaves no file and isOpen false, so the later Write reaches no handler for
    // either log.
    EXPECT_EQ(failed.file, nullptr);
    EXPECT_FALSE(failed.isOpen);
    failed.Write("%s", "dropped");
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(LogTest, ThreadsWritingAtOnceKeepTheDocumentWhole)
{
    std::string name = folder / "threads.html";
    Log log;
    ASSERT_TRUE(log.Open(name.c_str()));
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 4; ++writer)
    {
        // Four writers with 50 messages each share one Log.
        writers.emplace_back([&log, writer] {
            for (int message = 0; message < 50; ++message)
                log.Write("writer %d message %d", writer, message);
        });
    }
    for (std::thread& writer : writers)
        writer.join();

    std::string document = ReadWholeFile(name);
    // 200 rows and one footer at the very end: no row landed inside another write's footer
    // rewrite.
    EXPECT_EQ(MessageCells(document).size(), 200u);
    EXPECT_EQ(document.find(footer), document.size() - footer.size());
}
