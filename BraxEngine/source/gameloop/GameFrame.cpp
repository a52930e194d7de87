/*
 * Runs the game's frame loop and the per-frame services around it. Each pass pumps window messages
 * and drains the event queues. It then runs Update, which advances time, samples the captured
 * mouse, swaps render command queues and, when set, starts the update job on the update thread.
 * Draw follows: it executes the front command queue, draws the GUI and swaps buffers. Afterwards
 * textures, shaders, framebuffers and vertex arrays are collected, the update job is waited for
 * and frame statistics are recorded. Mouse capture and the debugging overlay keep their state on
 * the Game between frames.
 */
#include <BraxEngine/FrameStats.h>
#include <BraxEngine/Game.h>
#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/ModelViewport.h>
#include <BraxEngine/Renderer.h>

#include <BraxCore/Thread.h>
#include <BraxCore/Timer.h>
#include <BraxCore/Window.h>

#include <BraxGUI/Element.h>
#include <BraxGUI/Server.h>

#include <cstdio>
#include <cstring>

namespace BraxEngine
{
    void Game::Run()
    {
        // Publishes this game's statistics as the active ones for the whole loop and clears them
        // afterwards, before the run report.
        FrameStats::active.store(&this->frameStats);
        this->frameProgress.Open();
        // closing is set when Dispatch handles a close event, so the frame that drains it still
        // finishes.
        while (!this->closing)
        {
            const FrameStats::Clock::time_point frameStart = FrameStats::Clock::now();
            BraxCore::PumpWindowMessages();
            HandleEvents();
            if (this->gui != nullptr)
                this->gui->HandleEvents();
            Update();
            Draw();
            GarbageCollector::CollectTextures();
            GarbageCollector::CollectShaders();
            GarbageCollector::CollectFramebuffers();
            GarbageCollector::CollectVertexArrays();
            // The update job started in Update runs alongside Draw and collection; waiting here
            // ends it before the next frame, and the wait is timed as its own stage.
            if (this->updateThread != nullptr)
            {
                FrameStageTimer timer(FrameStage_Wait);
                this->updateThread->Wait();
            }
            OnEndFrame();
            this->frameStats.Add(FrameStage_Frame, FrameStats::Clock::now() - frameStart);
            this->frameStats.EndFrame();
            this->frameProgress.Write(this->frameStats.GetFrameCount(), this->totalTime, this->worldTime);
        }
        this->frameProgress.Close();
        FrameStats::active.store(nullptr);
        this->frameStats.ReportRun();
    }

    void Game::UpdateTime()
    {
        double step = this->timer.Update();
        // The step is capped at one second, e.g. a 3.2 second stall counts as 1.0; totalTime stops
        // while paused, but deltaTime does not.
        this->deltaTime = step < 1.0 ? step : 1.0;
        if (!this->paused)
            this->totalTime += this->deltaTime;
    }

    void Game::Update()
    {
        // Time and mouse offsets are refreshed first, so OnStartFrame and the job see this frame's
        // deltaTime, and the queues are swapped before the job starts.
        UpdateTime();
        UpdateMouseCapture();
        SwapRCQueues();
        OnStartFrame();
        if (this->updateThread != nullptr && this->updateJob != nullptr)
            this->updateThread->Start(this->updateJob);
    }

    void Game::SwapRCQueues()
    {
        Renderer::SwapRCQueues();
        if (this->gui != nullptr)
            this->gui->SwapRCBuffers();
        if (this->modelViewerActive && this->modelViewer != nullptr)
            this->modelViewer->renderer.OnSwapRCQueues();
        OnSwapRCQueues();
    }

    void Game::Draw()
    {
        {
            FrameStageTimer timer(FrameStage_Execution);
            OnDraw();
            RenderCommandQueue* front = Renderer::GetFrontRCQueue();
            // A null front queue executes nothing.
            for (uint32_t i = 0; front != nullptr && i < front->count; ++i)
                front->buffer[i]->Execute();
            Renderer::CollectGarbage();
            OnPostDraw();
            Renderer::SetFramebuffer(nullptr);
        }
        if (this->gui != nullptr)
        {
            FrameStageTimer timer(FrameStage_GUI);
            Renderer::DrawGUI(this->gui);
        }
        // This timer lives to the end of the function, so the Swap stage covers only SwapBuffers.
        FrameStageTimer timer(FrameStage_Swap);
        Renderer::SwapBuffers();
    }

    void GameUpdateJob::Run()
    {
        // The recording inside the job is taken out of update when the frame closes.
        FrameStageTimer timer(FrameStage_Update);
        // Runs on the update thread when one is set, alongside Draw on the main thread.
        if (this->game->modelViewerActive && this->game->modelViewer != nullptr)
            this->game->modelViewer->eventHandler.Update(this->game->deltaTime);
        if (this->game->overlay.visible)
            this->game->RefreshOverlay();
        this->game->OnUpdate();
    }

    void Game::CaptureMouse()
    {
        if (this->captured)
            return;
        BraxCore::HideCursor();
        this->captured = true;
        this->savedCursorX = 0;
        this->savedCursorY = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        if (this->window != nullptr)
        {
            BraxCore::GetCursorPosition(this->window->window, this->savedCursorX, this->savedCursorY);
            BraxCore::GetWindowClientSize(this->window->window, width, height);
        }
        // e.g. a 1280 by 720 client area gives the centre 640, 360; without a window both the
        // centre and the saved position stay 0, 0.
        this->centreX = width / 2;
        this->centreY = height / 2;
        if (this->window != nullptr)
            BraxCore::SetCursorPosition(this->window->window, this->centreX, this->centreY);
    }

    void Game::ReleaseMouse()
    {
        if (!this->captured)
            return;
        BraxCore::ShowCursor();
        this->captured = false;
        if (this->window != nullptr)
            BraxCore::SetCursorPosition(this->window->window, this->savedCursorX, this->savedCursorY);
    }

    void Game::UpdateMouseCapture()
    {
        if (!this->captured)
            return;
        std::int32_t x = this->centreX;
        std::int32_t y = this->centreY;
        if (this->window != nullptr)
            BraxCore::GetCursorPosition(this->window->window, x, y);
        // Two slots are written in turn: after the flip, offsetIndex points at the slot written
        // the frame before, the older sample.
        this->offsetX[this->offsetIndex] = x - this->centreX;
        this->offsetY[this->offsetIndex] = y - this->centreY;
        this->offsetIndex = 1 - this->offsetIndex;
        // Recentring makes the next sample the movement since this frame.
        if (this->window != nullptr)
            BraxCore::SetCursorPosition(this->window->window, this->centreX, this->centreY);
    }

    void Game::GetMouseOffset(float& x, float& y) const
    {
        if (!this->captured)
        {
            x = 0;
            y = 0;
            return;
        }
        // The older sample has the full weight, the newer one half; the divisor is 2.
        std::uint32_t older = this->offsetIndex;
        std::uint32_t newer = 1 - older;
        // e.g. older 10 and newer 4 give (10 + 0.5 * 4) / 2 = 6.
        x = (static_cast<float>(this->offsetX[older]) + 0.5f * static_cast<float>(this->offsetX[newer])) / 2.0f;
        y = (static_cast<float>(this->offsetY[older]) + 0.5f * static_cast<float>(this->offsetY[newer])) / 2.0f;
    }

    bool Game::IsMouseButtonDown(std::int32_t button) const
    {
        // Without focus every button reads as up, whatever its flag.
        if (!this->hasFocus)
            return false;
        BraxCore::SearchResult found = this->mouseButtons.Find(button);
        return found.exists && this->mouseButtons.buffer[found.index]->value;
    }

    namespace
    {
        void SetVisible(BraxGUI::Server* gui, BraxGUI::Element* element, const char* value)
        {
            // Visibility is written as the visible style attribute of the element's primary style
            // class; without one nothing changes.
            BraxGUI::StyleClass* styleClass = element->GetPrimaryStyleClass();
            if (styleClass != nullptr)
                gui->styleServer.SetStyleAttribute(*styleClass, "visible", -1, value);
        }
    }

    void Game::ShowDebugging()
    {
        DebuggingOverlay& overlay = this->overlay;
        if (this->gui == nullptr)
            return;
        if (!overlay.loaded)
        {
            // A missing document is tried again at the next request.
            if (!this->gui->LoadFromFile("engine/gui/debugging.xml"))
                return;
            // Element lookups are done once and cached; a missing ID leaves its pointer null.
            overlay.gui = this->gui;
            overlay.main = this->gui->GetElementByID("DebuggingMain");
            overlay.fpsValue = this->gui->GetElementByID("FPSValue");
            overlay.deltaValue = this->gui->GetElementByID("DeltaValue");
            overlay.loaded = true;
        }
        // Without the main element the overlay cannot be shown, and visible stays as it was.
        if (overlay.main == nullptr)
            return;
        if (!overlay.main->IsVisible())
            SetVisible(this->gui, overlay.main, "true");
        // The update job refreshes the overlay only while this flag is set.
        overlay.visible = true;
    }

    void Game::HideDebugging()
    {
        DebuggingOverlay& overlay = this->overlay;
        if (overlay.main == nullptr)
            return;
        if (overlay.main->IsVisible())
            SetVisible(this->gui, overlay.main, "false");
        overlay.visible = false;
    }

    void Game::RefreshOverlay()
    {
        DebuggingOverlay& overlay = this->overlay;
        double elapsed = BraxCore::GetTimeInSeconds() - overlay.timer.lastTime;
        // e.g. 30 frames in 0.5 seconds give an averageDelta of about 0.0167 and an FPS text of
        // 60.0.
        if (elapsed >= overlay.refreshInterval)
        {
            // At least 1, so the division never divides by zero.
            std::uint32_t frames = overlay.frameCount > 0 ? overlay.frameCount : 1;
            overlay.frameCount = 0;
            overlay.averageDelta = elapsed / frames;
            overlay.timer = BraxCore::Timer();
            char text[64];
            if (overlay.fpsValue != nullptr)
            {
                std::snprintf(text, sizeof text, "%.1f", 1.0 / overlay.averageDelta);
                overlay.fpsValue->SetText(text);
            }
            if (overlay.deltaValue != nullptr)
            {
                std::snprintf(text, sizeof text, "%f", overlay.averageDelta);
                overlay.deltaValue->SetText(text);
            }
        }
        // Counted after the check, so the frame that refreshes is the first of the next interval.
        overlay.frameCount += 1;
    }
}
