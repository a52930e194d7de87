#include <BraxGUI/Server.h>

#include <BraxGUI/MarkupCodeBuilder.h>
#include <BraxGUI/MarkupLoader.h>

#include <BraxCore/Format.h>
#include <BraxCore/IO.h>
#include <BraxCore/Path.h>
#include <BraxCore/Strings.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Loading a mark-up document: its includes first, then its style sheets,
// style texts and the elements' own rules, then the Lua that makes the
// elements, then its script files and scripts. Rules and classes thus exist
// before the elements attach them, and scripts find every element.

namespace BraxGUI
{
    namespace
    {
        // Numbers the generated ids of every document of the process; never reset.
        std::int32_t generatedIdCounter = 0;

        // Folds every "." and "name/.." of an absolute path, so that one file
        // has one name however a document refers to it: the loaded files are
        // keyed by it, and an include cycle through "dir/../" would otherwise
        // find a new name on every turn.
        std::string FoldPath(const std::string& path)
        {
            std::vector<std::string> segments;
            std::size_t start = 0;
            while (start <= path.size())
            {
                std::size_t end = path.find('/', start);
                if (end == std::string::npos)
                    end = path.size();
                std::string segment = path.substr(start, end - start);
                if (segment == "..")
                {
                    if (!segments.empty() && segments.back() != "..")
                        segments.pop_back();
                    else if (path.empty() || path[0] != '/')
                        segments.push_back(segment);
                }
                else if (!segment.empty() && segment != ".")
                {
                    segments.push_back(segment);
                }
                start = end + 1;
            }
            std::string folded = !path.empty() && path[0] == '/' ? "/" : "";
            for (std::size_t index = 0; index < segments.size(); ++index)
                folded += (index > 0 ? "/" : "") + segments[index];
            return folded;
        }

        // A path made absolute against the directory, or against the working
        // directory when there is none, and folded.
        std::string MakeAbsolute(const char* url, const char* baseDirectory)
        {
            BraxCore::Path path;
            path.Set(url);
            path.MakeAbsolute(baseDirectory != nullptr ? baseDirectory : BraxCore::IO::GetCurrentDirectory());
            return FoldPath(path.c_str());
        }

        void ReportFileError(ServerEventHandler* handler, const char* format, const char* path)
        {
            char message[256];
            BraxCore::Strings::Format(message, sizeof(message), format, path);
            handler->OnError(message);
        }

        // The whole file with a NUL after it, from malloc; null after a report.
        char* ReadFile(ServerEventHandler* handler, const char* path)
        {
            std::FILE* file = BraxCore::IO::Open(BraxCore::IO::OpenRead, path);
            if (file == nullptr)
            {
                ReportFileError(handler, "Could not find file: %s", path);
                return nullptr;
            }
            std::int64_t size = BraxCore::IO::GetFileSize(file);
            char* text = size >= 0 && size < INT32_MAX ? static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 1))
                                                       : nullptr;
            // A folder opens like a file but reads nothing.
            if (text == nullptr || std::fread(text, 1, static_cast<std::size_t>(size), file) != static_cast<std::size_t>(size) ||
                std::ferror(file))
            {
                std::fclose(file);
                std::free(text);
                ReportFileError(handler, "Server::LoadFromFile() - Could not read file: %s", path);
                return nullptr;
            }
            std::fclose(file);
            text[size] = '\0';
            return text;
        }
    }

    bool Server::IsFileLoaded(const char* path) const
    {
        return path != nullptr && this->loadedFiles.Find(MakeAbsolute(path, nullptr).c_str()).exists;
    }

    bool Server::LoadFromFile(const char* path)
    {
        if (path == nullptr)
            return false;
        if (IsFileLoaded(path))
            return true;
        char* text = ReadFile(this->eventHandler, path);
        if (text == nullptr)
            return false;

        // Recorded before its includes are read, so that a document that
        // includes itself, directly or through others, is read once.
        std::string absolutePath = MakeAbsolute(path, nullptr);
        this->loadedFiles.Add(absolutePath.c_str(), true);
        std::string baseDirectory = absolutePath;
        std::size_t lastSlash = baseDirectory.rfind('/');
        baseDirectory.resize(lastSlash == std::string::npos ? 0 : (lastSlash == 0 ? 1 : lastSlash));

        bool loaded = LoadFromXML(text, nullptr, baseDirectory.c_str());
        if (!loaded)
            this->loadedFiles.Remove(absolutePath.c_str());
        std::free(text);
        return loaded;
    }

    bool Server::LoadFromXML(const char* text, char** firstID, const char* baseDirectory)
    {
        MarkupLoader loader(this);
        if (!loader.Load(text))
        {
            if (loader.errorMessage.lengthInTs > 0)
                this->eventHandler->OnError(loader.errorMessage.c_str());
            return false;
        }

        for (BraxCore::StringBuilderNode* url = loader.includeURLs.root; url != nullptr; url = url->next)
            LoadFromFile(MakeAbsolute(url->start, baseDirectory).c_str());

        MarkupCode code;
        BuildMarkupCode(loader.firstDescriptor, generatedIdCounter, code);
        if (firstID != nullptr && loader.firstDescriptor != nullptr)
            *firstID = BraxCore::Strings::Create(loader.firstDescriptor->id);

        for (BraxCore::StringBuilderNode* url = loader.styleURLs.root; url != nullptr; url = url->next)
            this->styleServer.LoadFromFile(MakeAbsolute(url->start, baseDirectory).c_str());
        for (BraxCore::StringBuilderNode* style = loader.styles.root; style != nullptr; style = style->next)
            this->styleServer.Load(baseDirectory, style->start);
        this->styleServer.Load(baseDirectory, code.styleText.c_str());

        // Every element of the document climbs its auto-sized ancestors
        // when it is attached and styled; collected over the whole document,
        // a chain of them is climbed once.
        this->validationQueue.BeginCollecting();
        this->scriptServer.ExecuteChunk(code.luaText.c_str());
        for (BraxCore::StringBuilderNode* url = loader.scriptURLs.root; url != nullptr; url = url->next)
            this->scriptServer.ExecuteFile(MakeAbsolute(url->start, baseDirectory).c_str());
        for (BraxCore::StringBuilderNode* script = loader.scripts.root; script != nullptr; script = script->next)
            this->scriptServer.ExecuteChunk(script->start);
        this->validationQueue.EndCollecting();
        return true;
    }
}
