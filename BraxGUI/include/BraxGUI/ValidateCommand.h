#pragma once

namespace BraxGUI
{
    class Element;

    // A node of the server's validation queue. Every element embeds one node
    // of each kind, so queueing never allocates and a node is queued at most
    // once.
    class ValidateCommand
    {
    public:
        explicit ValidateCommand(Element* element) : element(element), prev(nullptr), next(nullptr) {}
        virtual ~ValidateCommand() = default;
        // Computes what the node stands for; never queues or removes nodes.
        virtual void Execute() = 0;

        ValidateCommand(const ValidateCommand&) = delete;
        ValidateCommand& operator=(const ValidateCommand&) = delete;

        Element* element;
        ValidateCommand* prev;
        ValidateCommand* next;
    };

    // Width from the style within the limits; tells the element's handlers
    // when it changed.
    class ValidateCommand_UpdateWidth : public ValidateCommand
    {
    public:
        using ValidateCommand::ValidateCommand;
        void Execute() override;
    };

    class ValidateCommand_UpdateHeight : public ValidateCommand
    {
    public:
        using ValidateCommand::ValidateCommand;
        void Execute() override;
    };

    // Flow, relative or absolute placement.
    class ValidateCommand_UpdatePosition : public ValidateCommand
    {
    public:
        using ValidateCommand::ValidateCommand;
        void Execute() override;
    };

    // Container, offsets, alignment and quads of the element's text.
    class ValidateCommand_Text : public ValidateCommand
    {
    public:
        using ValidateCommand::ValidateCommand;
        void Execute() override;
    };

    // Loads the font the style asks for; always ahead of the text command.
    class ValidateCommand_Font : public ValidateCommand
    {
    public:
        using ValidateCommand::ValidateCommand;
        void Execute() override;
    };
}
