/*
 * Checks that the material, shader, model and audio readers, given a named pipe or a folder where
 * their file should be, return failure with at most their usual message and never block, and that
 * loading a shader folder skips a pipe among its files without a word. Each reader runs on a
 * helper thread through ReturnsUnaided, which frees a reader stuck opening a pipe by opening the
 * pipe's write end, so a broken reader fails its case instead of hanging the suite. The fixture
 * works in a TemporaryWorkingFolder and shuts the three libraries down after each test.
 */
#include <BraxEngine/AudioComposer.h>
#include <BraxEngine/Material.h>
#include <BraxEngine/MaterialLibrary.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelLibrary.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/ShaderLibraryShader.h>

#include "EngineStateReset.h"
#include "TemporaryWorkingFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace BraxEngine;

namespace
{
    // Runs the reader on a helper thread. A reader stuck opening a named pipe
    // that has no writer is freed, after a generous while, by opening the
    // pipe's other end, so a broken reader fails the test instead of hanging
    // it. True when the reader returned unaided.
    bool ReturnsUnaided(const std::function<void()>& read, const std::string& path)
    {
        // A future from std::async blocks in its destructor until the thread ends, so the function
        // cannot return while the reader is still stuck; the loop below must free it first.
        std::future<void> done = std::async(std::launch::async, read);
        if (done.wait_for(std::chrono::seconds(30)) == std::future_status::ready)
            return true;
        // The write end is opened again each second because one opening can come before the reader
        // has the pipe open. O_NONBLOCK keeps this thread from waiting when no reader is there,
        // and closing at once lets the reader's open return and read end of file.
        while (done.wait_for(std::chrono::seconds(1)) != std::future_status::ready)
        {
            int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                close(writer);
        }
        return false;
    }

    class NonRegularFileTest : public testing::Test
    {
    protected:
        // Shutting the libraries down after each test keeps what one test loaded from reaching the
        // next.
        void TearDown() override
        {
            MaterialLibrary::Shutdown();
            ShaderLibrary::Shutdown();
            ModelLibrary::Shutdown();
        }

        TemporaryWorkingFolder folder;
    };

    // Each reader, given a named pipe or a folder where its file should be,
    // treats it as a file that cannot be opened: it neither waits for a
    // writer nor takes a folder's size for a file's.
    TEST_F(NonRegularFileTest, ReadersRefuseANamedPipeOrAFolderAsAFileThatCannotBeOpened)
    {
        struct Reader
        {
            const char* name;
            const char* extension;
            const char* message;    // all a refusal prints, %s the file's name
            std::function<bool(const char*)> refuses;
        };
        // An empty message means the reader must print nothing at all when it refuses.
        const Reader readers[] = {
            {"MaterialLibrary::Create", ".material", "",
             [](const char* path) {
                 // Only whether the pointer was null matters; anything made is deleted so that no
                 // case leaks into the next.
                 Material* material = MaterialLibrary::Create(path);
                 delete material;
                 return material == nullptr;
             }},
            {"ShaderLibrary::LoadFromFile", ".xml", "",
             [](const char* path) { return !ShaderLibrary::LoadFromFile(path); }},
            // The importer would wait on the pipe whatever the model's format.
            {"ModelLibrary::LoadFromFile", ".dae", "Error importing %s: The path names a folder, a named pipe or a device, not a file.",
             [](const char* path) {
                 Model* model = ModelLibrary::LoadFromFile(path);
                 delete model;
                 return model == nullptr;
             }},
            {"ModelLibrary::LoadFromFile", ".obj", "Error importing %s: The path names a folder, a named pipe or a device, not a file.",
             [](const char* path) {
                 Model* model = ModelLibrary::LoadFromFile(path);
                 delete model;
                 return model == nullptr;
             }},
            {"AudioComposer::Play", ".wav", "Could not play file: %s.",
             [](const char* path) {
                 // The last argument 0 keeps any driver choice already set in the environment;
                 // otherwise OpenAL Soft uses its null output. A failed Startup counts as not
                 // refusing, so the case fails instead of passing untested.
                 setenv("ALSOFT_DRIVERS", "null", 0);
                 if (!AudioComposer::Startup())
                     return false;
                 bool played = AudioComposer::Play(path);
                 AudioComposer::WaitForSounds();
                 AudioComposer::Shutdown();
                 return !played;
             }},
        };
        struct Kind
        {
            const char* name;
            std::function<bool(const std::string&)> make;
        };
        const Kind kinds[] = {
            {"pipe", [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }},
            {"folder", [](const std::string& path) { return std::filesystem::create_directory(path); }},
        };
        ResetEngineConfiguration();
        for (const Reader& reader : readers)
        {
            for (const Kind& kind : kinds)
            {
                // Each reader has its own extension, so every name, from pipe.material to
                // folder.wav, is new and make can succeed.
                const std::string name = std::string(kind.name) + reader.extension;
                SCOPED_TRACE(std::string(reader.name) + " of " + name);
                ASSERT_TRUE(kind.make(name));
                bool refused = false;
                testing::internal::CaptureStdout();
                // The lambda writes refused on the helper thread; it is read only after the future
                // is ready.
                const bool returned = ReturnsUnaided([&] { refused = reader.refuses(name.c_str()); }, name);
                const std::string printed = testing::internal::GetCapturedStdout();
                EXPECT_TRUE(returned) << "the reader waited for a writer";
                EXPECT_TRUE(refused);
                std::string message = reader.message;
                const size_t field = message.find("%s");
                if (field != std::string::npos)
                    message.replace(field, 2, name);
                if (message.empty())
                    EXPECT_EQ(printed, "");
                else
                    EXPECT_EQ(printed.substr(0, printed.find_last_not_of('\n') + 1), message) << printed;
            }
        }
        ResetEngineConfiguration();
    }

    TEST_F(NonRegularFileTest, AShaderLibraryFolderSkipsANamedPipeSilently)
    {
        folder.Write("shaders/a.xml", "<shader id=\"A\">a</shader>");
        // The pipe goes in after a.xml has been written, since mkfifo makes no parent folders.
        ASSERT_EQ(mkfifo("shaders/b.xml", 0600), 0);
        folder.Write("shaders/c.xml", "<shader id=\"C\">c</shader>");
        bool loaded = false;
        testing::internal::CaptureStdout();
        const bool returned = ReturnsUnaided([&] { loaded = ShaderLibrary::LoadFromDirectory("shaders"); },
                                             "shaders/b.xml");
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(returned) << "the library waited for a writer";
        EXPECT_TRUE(loaded);
        // Skipping the pipe prints nothing, and the folder as a whole still loads.
        EXPECT_EQ(printed, "");
        struct Case { const char* id; const char* source; };
        // The shaders on both sides of the pipe must load with their own source.
        for (const Case& c : {Case{"A", "a"}, Case{"C", "c"}})
        {
            ShaderLibraryShader* shader = ShaderLibrary::FindShader(c.id);
            ASSERT_NE(shader, nullptr) << c.id;
            EXPECT_STREQ(shader->GetSource(), c.source);
        }
    }
}
