/*
 * Turns window callbacks into GameEvent records, queues them on the Game, then drains and
 * dispatches them once per frame. Each handler packs its arguments into the event's first three
 * int fields, and PushEvent adds the event under eventLock. HandleEvents pops until the queue is
 * empty. Dispatch updates the held key and button tables and the focus flag, passes input on to
 * the GUI server when there is one, and calls the game's matching hook; a close event only sets
 * closing. Losing focus releases everything still held.
 */
#include <BraxEngine/Game.h>

#include <BraxGUI/Server.h>

namespace BraxEngine
{
    namespace
    {
        // The fifth field is 0 here, and unused argument fields are 0 too, e.g. OnClose gives
        // {code, 0, 0, 0, 0}.
        void Push(Game* game, std::int32_t code, std::int32_t a = 0, std::int32_t b = 0, std::int32_t c = 0)
        {
            game->PushEvent({code, a, b, c, 0});
        }
    }

    void GameWindowEventHandler::OnSize(std::int32_t width, std::int32_t height)
    {
        Push(this->game, GameEvent_Size, width, height);
    }

    void GameWindowEventHandler::OnClose()
    {
        Push(this->game, GameEvent_Close);
    }

    void GameWindowEventHandler::OnMouseMove(std::int32_t x, std::int32_t y)
    {
        Push(this->game, GameEvent_MouseMove, x, y);
    }

    void GameWindowEventHandler::OnMouseWheel(std::int32_t delta, std::int32_t x, std::int32_t y)
    {
        Push(this->game, GameEvent_MouseWheel, delta, x, y);
    }

    void GameWindowEventHandler::OnMouseButtonDown(std::int32_t button, std::int32_t x, std::int32_t y)
    {
        Push(this->game, GameEvent_MouseButtonDown, button, x, y);
    }

    void GameWindowEventHandler::OnMouseButtonUp(std::int32_t button, std::int32_t x, std::int32_t y)
    {
        Push(this->game, GameEvent_MouseButtonUp, button, x, y);
    }

    void GameWindowEventHandler::OnMouseButtonDoubleClick(std::int32_t button, std::int32_t x, std::int32_t y)
    {
        Push(this->game, GameEvent_MouseButtonDoubleClick, button, x, y);
    }

    void GameWindowEventHandler::OnKeyPressed(std::int32_t key)
    {
        Push(this->game, GameEvent_KeyPressed, key);
    }

    void GameWindowEventHandler::OnKeyReleased(std::int32_t key)
    {
        Push(this->game, GameEvent_KeyReleased, key);
    }

    void GameWindowEventHandler::OnKeyDown(std::int32_t key, std::int32_t repeatCount)
    {
        // One KeyDown event per repeat: a repeatCount of 3 queues three, and 0 or less queues
        // none.
        for (std::int32_t i = 0; i < repeatCount; ++i)
            Push(this->game, GameEvent_KeyDown, key);
    }

    void GameWindowEventHandler::OnKeyUp(std::int32_t key)
    {
        Push(this->game, GameEvent_KeyUp, key);
    }

    void GameWindowEventHandler::OnReceiveFocus()
    {
        Push(this->game, GameEvent_ReceiveFocus);
    }

    void GameWindowEventHandler::OnLoseFocus()
    {
        Push(this->game, GameEvent_LoseFocus);
    }

    void Game::PushEvent(const GameEvent& event)
    {
        // Pushes take eventLock, so concurrent pushes cannot corrupt the ring buffer while it
        // grows.
        this->eventLock.Lock();
        this->eventQueue.Push(event);
        this->eventLock.Unlock();
    }

    void Game::HandleEvents()
    {
        // The window procedure, which pushes, runs on this thread: no lock for the drain.
        GameEvent event = {};
        while (this->eventQueue.Pop(event))
            Dispatch(event);
    }

    void Game::PostGUIButton(std::int32_t code, std::int32_t button)
    {
        // Buttons 1, 2 and 3 map to left, right and middle; any other number, or no GUI, is
        // dropped.
        if (this->gui == nullptr || button < 1 || button > 3)
            return;
        BraxGUI::Server& gui = *this->gui;
        // Any code other than down or up is sent as a double click.
        if (code == GameEvent_MouseButtonDown)
            button == 1 ? gui.OnLMBDown() : button == 2 ? gui.OnRMBDown() : gui.OnMMBDown();
        else if (code == GameEvent_MouseButtonUp)
            button == 1 ? gui.OnLMBUp() : button == 2 ? gui.OnRMBUp() : gui.OnMMBUp();
        else
            button == 1 ? gui.OnLMBDoubleClick() : button == 2 ? gui.OnRMBDoubleClick() : gui.OnMMBDoubleClick();
    }

    void Game::Dispatch(const GameEvent& event)
    {
        switch (event.code)
        {
        // Code 0 stops here and never reaches OnHandleEvent.
        case 0:
            return;
        case GameEvent_Close:
            this->closing = true;
            return;
        case GameEvent_Size:
            if (this->gui != nullptr)
                this->gui->SetViewportSize(static_cast<std::uint32_t>(event.a), static_cast<std::uint32_t>(event.b));
            OnSize(event.a, event.b);
            return;
        case GameEvent_KeyPressed:
            // Marks the key held; the lose-focus case reads these flags to know what to release.
            this->keys.Add(event.a, true);
            OnKeyPressed(event.a);
            return;
        case GameEvent_KeyReleased:
        {
            BraxCore::SearchResult found = this->keys.Find(event.a);
            // A release keeps the entry and only clears its flag; an unknown key changes nothing,
            // but OnKeyReleased still runs.
            if (found.exists)
                this->keys.buffer[found.index]->value = false;
            OnKeyReleased(event.a);
            return;
        }
        case GameEvent_KeyDown:
            // The GUI gets key input only while one of its elements has focus; the game's hook
            // runs either way.
            if (this->gui != nullptr && this->gui->focusedElement != nullptr)
                this->gui->OnKeyDown(event.a);
            OnKeyDown(event.a);
            return;
        case GameEvent_KeyUp:
            if (this->gui != nullptr && this->gui->focusedElement != nullptr)
                this->gui->OnKeyUp(event.a);
            OnKeyUp(event.a);
            return;
        case GameEvent_MouseMove:
            // While captured, moves reach neither the GUI nor the game; UpdateMouseCapture reads
            // the cursor itself.
            if (this->captured)
                return;
            if (this->gui != nullptr)
                this->gui->OnMouseMove(event.a, event.b);
            OnMouseMove(event.a, event.b);
            return;
        case GameEvent_MouseWheel:
            if (this->gui != nullptr)
                this->gui->OnMouseWheel(event.a, event.b, event.c);
            OnMouseWheel(event.a, event.b, event.c);
            return;
        case GameEvent_MouseButtonDown:
            // Same held-flag bookkeeping as for keys, which IsMouseButtonDown reads.
            this->mouseButtons.Add(event.a, true);
            PostGUIButton(event.code, event.a);
            OnMouseButtonDown(event.a, event.b, event.c);
            return;
        case GameEvent_MouseButtonUp:
        {
            BraxCore::SearchResult found = this->mouseButtons.Find(event.a);
            if (found.exists)
                this->mouseButtons.buffer[found.index]->value = false;
            PostGUIButton(event.code, event.a);
            OnMouseButtonUp(event.a, event.b, event.c);
            return;
        }
        case GameEvent_MouseButtonDoubleClick:
            // A double click changes no held flag.
            PostGUIButton(event.code, event.a);
            OnMouseButtonDoubleClick(event.a, event.b, event.c);
            return;
        case GameEvent_ReceiveFocus:
            this->hasFocus = true;
            OnReceiveFocus();
            return;
        case GameEvent_LoseFocus:
        {
            this->hasFocus = false;
            // Held keys and buttons are let go: nothing stays pressed (or firing)
            // while another window has the input.
            for (uint32_t i = 0; i < this->keys.count; ++i)
            {
                // Only held keys are released, each with OnKeyReleased and then OnKeyUp.
                if (!this->keys.buffer[i]->value)
                    continue;
                std::int32_t key = this->keys.buffer[i]->key;
                OnKeyReleased(key);
                OnKeyUp(key);
                this->keys.buffer[i]->value = false;
            }
            for (uint32_t i = 0; i < this->mouseButtons.count; ++i)
            {
                if (!this->mouseButtons.buffer[i]->value)
                    continue;
                std::int32_t button = this->mouseButtons.buffer[i]->key;
                this->mouseButtons.buffer[i]->value = false;
                // The user never let go over the GUI: its pushed element must
                // not count this as a click.
                if (button == 1 && this->gui != nullptr)
                    this->gui->OnLMBCancel();
                else
                    PostGUIButton(GameEvent_MouseButtonUp, button);
                // The position is the GUI's last known mouse position, or 0, 0 without a GUI.
                OnMouseButtonUp(button, this->gui != nullptr ? this->gui->mouseX : 0,
                                this->gui != nullptr ? this->gui->mouseY : 0);
            }
            OnLoseFocus();
            return;
        }
        default:
            // Codes with no case here, such as ones a game pushes through PushEvent, go to
            // OnHandleEvent.
            OnHandleEvent(event);
            return;
        }
    }
}
