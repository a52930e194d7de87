/*
 * Tests how FontServer hands out fonts. AcquireFont picks a file through the server's cache, loads
 * one Font per equal request and counts its references. UnacquireFont drops a reference and
 * deletes the font at the last release, and attached handlers hear of each load and deletion. The
 * fixture links three font files into a folder of its own so that a scan finds only those.
 * References reads a font's count from the server's list.
 */
#include <BraxType/FontServer.h>
#include <BraxType/FreeTypeLibrary.h>

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

using namespace BraxType;

namespace
{
    // One handler call, recording whether the font had an atlas at that moment.
    struct Event
    {
        const char* kind;
        FontServer* server;
        Font* font;
        bool hadAtlas;

        bool operator==(const Event& other) const
        {
            return std::string(kind) == other.kind && server == other.server && font == other.font && hadAtlas == other.hadAtlas;
        }
    };

    std::ostream& operator<<(std::ostream& out, const Event& event)
    {
        return out << event.kind << " " << event.font << (event.hadAtlas ? " with atlas" : "");
    }

    class RecordingHandler : public FontEventHandler
    {
    public:
        std::vector<Event> events;

        void OnFontLoaded(FontServer* server, Font* font) override
        {
            events.push_back({"loaded", server, font, font->atlas.mipmaps.count > 0});
        }

        void OnFontDeleted(FontServer* server, Font* font) override
        {
            events.push_back({"deleted", server, font, font->atlas.mipmaps.count > 0});
        }
    };

    // A server whose cache knows three DejaVu faces, reached through links in
    // a folder of the test's own.
    class FontServerTest : public testing::Test
    {
    protected:
        TemporaryFolder folder;
        std::string cacheFile = folder.File("fonts.cache");
        RecordingHandler handler;

        void SetUp() override
        {
            ASSERT_EQ(mkdir(folder.File("fonts").c_str(), 0700), 0);
            for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-BoldOblique.ttf", "DejaVuSansMono.ttf"})
            {
                std::string target = std::string("/usr/share/fonts/truetype/dejavu/") + name;
                // Links leave the real files in place, so a test can unlink one without touching
                // its target.
                ASSERT_EQ(symlink(target.c_str(), folder.File(std::string("fonts/") + name).c_str()), 0);
            }
        }

        static std::int32_t References(const FontServer& server, const Font* font)
        {
            for (const BraxCore::ListItem<FontServer::LoadedFont*>* item = server.loadedFonts.root; item != nullptr; item = item->next)
            {
                if (item->value->font == font)
                    return item->value->referenceCount;
            }
            // Returns 0 once the font is no longer in the server's list.
            return 0;
        }
    };

    FontInfo& Request(FontInfo& request, const char* family, const char* styles)
    {
        request.family = family;
        ClearStyles(request.styles);
        // The styles are cleared before adding, so a request can be reused; only A, V and a are
        // asked for.
        AddStyles(request.styles, styles);
        request.characters = "AVa";
        return request;
    }
}

TEST_F(FontServerTest, EqualRequestsShareOneFontUntilTheLastRelease)
{
    FontServer server(cacheFile.c_str());
    ASSERT_TRUE(server.cache.LoadDirectory(folder.File("fonts").c_str()));
    server.AttachEventHandler(&handler);
    // Attaching the same handler twice still yields one event per load, as the event lists show.
    server.AttachEventHandler(&handler);

    FontInfo first;
    Font* font = server.AcquireFont(Request(first, "DejaVu Sans", "Bold Italic"));
    ASSERT_NE(font, &server.defaultFont);
    EXPECT_EQ(std::string(font->info.path), folder.File("fonts/DejaVuSans-BoldOblique.ttf"));
    // The request itself still has no path; the font's own description holds it.
    EXPECT_EQ(first.path, nullptr);
    EXPECT_EQ(handler.events, (std::vector<Event>{{"loaded", &server, font, true}}));

    // Another case of the family, another order of the words, other characters.
    FontInfo second;
    Request(second, "dejavu sans", "italic bold").characters = "xyz";
    EXPECT_EQ(server.AcquireFont(second), font);
    // The second request counts as equal despite case, word order and characters, so the font
    // gains a reference. It keeps only the glyphs of the first request.
    EXPECT_EQ(References(server, font), 2);
    EXPECT_NE(font->GetGlyph('A'), nullptr);
    EXPECT_EQ(font->GetGlyph('x'), nullptr);

    server.UnacquireFont(font);
    EXPECT_EQ(References(server, font), 1);
    // No deletion happens while a reference remains.
    EXPECT_EQ(handler.events.size(), 1u);

    server.UnacquireFont(font);
    EXPECT_EQ(server.loadedFonts.root, nullptr);
    EXPECT_EQ(server.fontsToDelete.root, nullptr);
    EXPECT_EQ(handler.events, (std::vector<Event>{{"loaded", &server, font, true}, {"deleted", &server, font, true}}));

    // A stale pointer and the default font are ignored.
    server.UnacquireFont(font);
    server.UnacquireFont(&server.defaultFont);
    server.UnacquireFont(nullptr);
    EXPECT_EQ(handler.events.size(), 2u);
    EXPECT_EQ(FreeTypeLibraryCount, 0);
}

TEST_F(FontServerTest, DifferentRequestsGetFontsOfTheirOwn)
{
    FontServer server(cacheFile.c_str());
    server.cache.LoadDirectory(folder.File("fonts").c_str());
    server.AttachEventHandler(&handler);

    FontInfo sans, mono, bigger;
    Font* a = server.AcquireFont(Request(sans, "DejaVu Sans", ""));
    Font* b = server.AcquireFont(Request(mono, "DejaVu Sans Mono", ""));
    Request(bigger, "DejaVu Sans", "").sizeInPoints = 20.0f;
    Font* c = server.AcquireFont(bigger);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(std::string(b->info.path), folder.File("fonts/DejaVuSansMono.ttf"));
    EXPECT_EQ(handler.events.size(), 3u);
    // One library is counted per live font: 3 here, and 0 once all are released.
    EXPECT_EQ(FreeTypeLibraryCount, 3);

    // A font's own description holds 72 x 72 dpi: it never equals such a request again.
    FontInfo unset;
    Request(unset, "DejaVu Sans", "").dpiX = 0;
    unset.dpiY = 0;
    Font* d = server.AcquireFont(unset);
    // d's description now holds 72 dpi, so this request equals no loaded font and a fifth one is
    // made.
    Font* e = server.AcquireFont(unset);
    EXPECT_NE(d, e);
    EXPECT_EQ(d->info.dpiX, 72u);

    for (Font* font : {a, b, c, d, e})
        server.UnacquireFont(font);
    // Five loads and five deletions.
    EXPECT_EQ(handler.events.size(), 10u);
    EXPECT_EQ(FreeTypeLibraryCount, 0);
}

TEST_F(FontServerTest, AnEmptyCacheGivesTheDefaultFontToEveryRequest)
{
    FontServer server(cacheFile.c_str());
    server.AttachEventHandler(&handler);
    FontInfo request;
    Font* font = server.AcquireFont(Request(request, "DejaVu Sans", ""));
    // With no entry to match, the request gets the server's default font, which has no glyphs and
    // a line height of 0; releasing it adds no event.
    EXPECT_EQ(font, &server.defaultFont);
    EXPECT_EQ(font->GetLineHeight(), 0);
    EXPECT_EQ(font->GetGlyph('A'), nullptr);
    server.UnacquireFont(font);
    EXPECT_EQ(server.loadedFonts.root, nullptr);
    EXPECT_TRUE(handler.events.empty());
}

TEST_F(FontServerTest, AFontWhoseFaceFailsIsStillAnnounced)
{
    const std::string gone = folder.File("fonts/DejaVuSansMono.ttf");
    FontServer server(cacheFile.c_str());
    server.cache.LoadDirectory(folder.File("fonts").c_str());
    server.AttachEventHandler(&handler);
    // The cache still names the file, but the link is gone by the time the font loads.
    ASSERT_EQ(unlink(gone.c_str()), 0);

    FontInfo request;
    Font* font = server.AcquireFont(Request(request, "DejaVu Sans Mono", ""));
    EXPECT_EQ(font->face, nullptr);
    EXPECT_EQ(font->GetLineHeight(), 0);
    // The load is announced even though no face opened and no atlas was built.
    EXPECT_EQ(handler.events, (std::vector<Event>{{"loaded", &server, font, false}}));
    server.UnacquireFont(font);
}

TEST_F(FontServerTest, DestructionDeletesLoadedFontsSilentlyAndWritesTheCache)
{
    {
        FontServer server(cacheFile.c_str());
        server.cache.LoadDirectory(folder.File("fonts").c_str());
        server.AttachEventHandler(&handler);
        FontInfo request;
        server.AcquireFont(Request(request, "DejaVu Sans", ""));
        // The same request twice gives two references to one font, and neither is released.
        server.AcquireFont(request);
    }
    // Only the load is heard: destruction deletes the font without a deleted event.
    EXPECT_EQ(handler.events.size(), 1u);
    EXPECT_EQ(FreeTypeLibraryCount, 0);

    FontServer again(cacheFile.c_str());
    // The destroyed server wrote its cache, so a new server reads the three scanned entries back.
    EXPECT_EQ(again.cache.entries.count, 3u);
}
