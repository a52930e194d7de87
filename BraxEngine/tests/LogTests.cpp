/*
 * Checks the engine's logging: each test starts from a reset engine configuration inside its own
 * temporary working folder, and captures standard output or standard error through gtest while it
 * calls StartLogging, Log, PostError and StopLogging. Printed text is compared exactly. The log
 * file is read back through the folder and searched for each message, because in the file a line
 * carries more than the message and ends with \r\n. StopLogging is called after capture ends, so
 * the compared output holds only the calls under test.
 */
#include <BraxEngine/Log.h>

#include <BraxCore/ErrorHandler.h>
#include <BraxCore/Log.h>

#include "EngineStateReset.h"
#include "TemporaryWorkingFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // Runs ResetEngineConfiguration on both sides of every test, so a log started or an error
    // route set in one test is not seen by the next. Log files given by relative name are read
    // back through folder.
    class LogTest : public testing::Test
    {
    protected:
        void SetUp() override { ResetEngineConfiguration(); }
        void TearDown() override { ResetEngineConfiguration(); }

        TemporaryWorkingFolder folder;
    };

    // A trailing carriage return is dropped, so file lines ending in \r\n compare equal to printed
    // lines ending in \n. A last line without a newline is still kept, and empty text gives no
    // lines.
    std::vector<std::string> SplitLines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        std::string line;
        while (std::getline(stream, line))
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    // Arguments that contain %, %d, %s or %n must come out verbatim, both on standard output and
    // in the file: the formatted result is not used as a format a second time.
    TEST_F(LogTest, PercentSignsAreWrittenAsFormatted)
    {
        BraxEngine::StartLogging("engine.txt");
        testing::internal::CaptureStdout();
        BraxEngine::Log("%s", "100% done, %d %s %n");
        BraxEngine::Log("%d%% of %s", 50, "%x");
        BraxEngine::PostError("%s", "error at 5%s");
        std::string printed = testing::internal::GetCapturedStdout();
        BraxEngine::StopLogging();

        // Printed lines end with a bare \n, while the file lines checked below end with \r\n.
        EXPECT_EQ(printed, "100% done, %d %s %n\n50% of %x\nerror at 5%s\n");
        std::string log = folder.Read("engine.txt");
        EXPECT_NE(log.find("100% done, %d %s %n\r\n"), std::string::npos) << log;
        EXPECT_NE(log.find("50% of %x\r\n"), std::string::npos);
        EXPECT_NE(log.find("error at 5%s\r\n"), std::string::npos);
    }

    // Without StartLogging, Log and PostError still print each formatted line, one per call.
    TEST_F(LogTest, LinesWithoutALogGoToStandardOutputOnly)
    {
        testing::internal::CaptureStdout();
        BraxEngine::Log("before %s", "logging");
        BraxEngine::PostError("error %d", 7);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "before logging\nerror 7\n");
    }

    TEST_F(LogTest, AnHTMLLogHoldsTheLinesAsRows)
    {
        // The log's parent folders are created first; a path into a missing folder is the failure
        // case of the next test.
        std::filesystem::create_directories(folder.path + "/var/logs");
        BraxEngine::StartLogging("var/logs/engine.html");
        testing::internal::CaptureStdout();
        BraxEngine::Log("Starting <everything> & %s", "more");
        testing::internal::GetCapturedStdout();
        BraxEngine::StopLogging();
        std::string log = folder.Read("var/logs/engine.html");
        EXPECT_NE(log.find("BraxEngine"), std::string::npos);
        // The formatted line is HTML-escaped: each space becomes &nbsp;, < and > become &lt; and
        // &gt;, and & becomes &amp;.
        EXPECT_NE(log.find("Starting&nbsp;&lt;everything&gt;&nbsp;&amp;&nbsp;more"), std::string::npos) << log;
        EXPECT_NE(log.find("</html>"), std::string::npos);
    }

    TEST_F(LogTest, ALogFileThatCannotBeCreatedIsReportedAndLinesStillReachStandardOutput)
    {
        testing::internal::CaptureStderr();
        // The folder does not exist inside the temporary working folder, so the file cannot be
        // created, and the report on standard error must name the path.
        BraxEngine::StartLogging("no/such/folder/engine.html");
        std::string reported = testing::internal::GetCapturedStderr();
        EXPECT_NE(reported.find("no/such/folder/engine.html"), std::string::npos) << reported;
        // Even after the failure engineLog is still set, and the lines below still print.
        ASSERT_NE(BraxEngine::engineLog, nullptr);

        testing::internal::CaptureStdout();
        BraxEngine::Log("still %s", "here");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "still here\n");

        // No name is no error: the configuration asked for no log.
        testing::internal::CaptureStderr();
        BraxEngine::StartLogging(nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_NE(BraxEngine::engineLog, nullptr);
    }

    // Errors posted through BraxCore::PostError are printed and logged only between StartLogging
    // and StopLogging. After StopLogging the same call prints nothing.
    TEST_F(LogTest, CoreErrorsReachTheLogOnlyWhileItIsOpen)
    {
        BraxEngine::StartLogging("engine.txt");
        testing::internal::CaptureStdout();
        BraxCore::PostError("Image - %s", "broken PNG");
        std::string printed = testing::internal::GetCapturedStdout();
        BraxEngine::StopLogging();
        EXPECT_EQ(printed, "Image - broken PNG\n");
        EXPECT_NE(folder.Read("engine.txt").find("Image - broken PNG"), std::string::npos);

        testing::internal::CaptureStdout();
        BraxCore::PostError("%s", "after the log");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }

    TEST_F(LogTest, LinesFromSeveralThreadsAtOnceStayWhole)
    {
        // 8 threads of 200 lines each give 1,600 distinct messages, and each must appear exactly
        // once in both outputs.
        const int threadCount = 8;
        const int linesPerThread = 200;
        BraxEngine::StartLogging("threads.txt");
        testing::internal::CaptureStdout();
        std::vector<std::thread> threads;
        for (int thread = 0; thread < threadCount; ++thread)
        {
            // The thread number is captured by value, so each lambda keeps its own number after
            // the loop variable moves on.
            threads.emplace_back([thread] {
                for (int line = 0; line < linesPerThread; ++line)
                    BraxEngine::Log("thread %d line %d of 100%%", thread, line);
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        std::string printed = testing::internal::GetCapturedStdout();
        BraxEngine::StopLogging();

        // Every expected message starts with count 0. The %% in the format becomes a single % in
        // the text.
        std::map<std::string, int> expected;
        for (int thread = 0; thread < threadCount; ++thread)
            for (int line = 0; line < linesPerThread; ++line)
                expected["thread " + std::to_string(thread) + " line " + std::to_string(line) + " of 100%"] = 0;

        std::map<std::string, int> printedLines;
        for (const std::string& line : SplitLines(printed))
            ++printedLines[line];
        // Equal sizes, with every printed line being expected and seen once, mean that no line was
        // lost, split or merged with another.
        EXPECT_EQ(printedLines.size(), expected.size());
        for (const auto& [line, count] : printedLines)
        {
            EXPECT_EQ(expected.count(line), 1u) << line;
            EXPECT_EQ(count, 1) << line;
        }

        // Each log line ends with the message after its time stamp.
        std::map<std::string, int> loggedLines = expected;
        for (const std::string& line : SplitLines(folder.Read("threads.txt")))
        {
            // Lines without "thread " are skipped. For the others, the text from "thread " to the
            // end must be one whole message.
            size_t start = line.find("thread ");
            if (start == std::string::npos)
                continue;
            auto found = loggedLines.find(line.substr(start));
            // A line found in no entry means its text was altered, for example by another thread's
            // write landing inside it.
            ASSERT_NE(found, loggedLines.end()) << line;
            ++found->second;
        }
        for (const auto& [line, count] : loggedLines)
            EXPECT_EQ(count, 1) << line;
    }
}
