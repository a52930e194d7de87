#pragma once

namespace BraxType
{
    class TextManager;

    // Told after every change of a text manager's text. The manager passes
    // itself, so a handler can read the new text with GetText.
    class TextManagerEventHandler
    {
    public:
        virtual ~TextManagerEventHandler() {}
        virtual void OnTextChanged(TextManager* manager) { (void)manager; }
    };
}
