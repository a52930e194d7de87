#pragma once

#include "FPSGame.h"
#include "GameDataTest.h"

#include <BraxEngine/GameEvent.h>
#include <BraxGUI/Element.h>
#include <BraxGUI/Server.h>
#include <BraxType/FontServer.h>

#include <memory>

// The game without a window, over the shipped documents in its own GUI
// server, run from the data folder.
class WindowlessGameTest : public GameDataTest
{
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        // The DejaVu files of the data folder only, whatever the machine has.
        auto* fonts = new BraxType::FontServer("game-state-tests-fonts.cache");
        fonts->cache.LoadDirectory("engine/fonts");
        this->game = std::make_unique<FPSGame>(fonts);
        ASSERT_NE(nullptr, this->game->GetGUI());
        this->server = this->game->GetGUI();
        this->server->SetViewportSize(1280, 720);
    }

    void TearDown() override
    {
        this->game.reset();
        GameDataTest::TearDown();
    }

    BraxGUI::Element* Get(const char* id) { return this->server->GetElementByID(id); }

    // Through the engine's event queue, as the window delivers input.
    void Send(BraxEngine::GameEventCode code, std::int32_t a = 0, std::int32_t b = 0)
    {
        this->game->PushEvent({code, a, b, 0, 0});
        this->game->HandleEvents();
    }

    std::unique_ptr<FPSGame> game;
    BraxGUI::Server* server = nullptr;
};
