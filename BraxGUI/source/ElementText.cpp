#include <BraxGUI/Element.h>

#include <BraxGUI/ElementEventHandler.h>
#include <BraxGUI/Layout.h>
#include <BraxGUI/Server.h>
#include <BraxGUI/StyleKeywords.h>

#include <BraxType/FontServer.h>
#include <BraxType/TextManagerRenderingInfo.h>

namespace BraxGUI
{
    void Element::SetText(const char* text)
    {
        // Of what the collected invalidations read, a text changes only
        // whether the element's size walk queues its text node, and the
        // change queues that node again behind them all (OnTextChanged):
        // they may run later, on the new text.
        ForgetChildWalks();
        this->textManager.SetText(text);
    }

    const char* Element::GetText()
    {
        return this->textManager.HasContent() ? this->textManager.GetText() : nullptr;
    }

    void Element::UpdateTextContainer()
    {
        // An element narrower than its padding and border has no room for
        // text: an unsigned container must not wrap to a huge one.
        std::int32_t innerWidth = GetInnerWidth();
        std::int32_t innerHeight = GetInnerHeight();
        this->textManager.containerWidth = innerWidth > 0 ? static_cast<std::uint32_t>(innerWidth) : 0;
        this->textManager.containerHeight = innerHeight > 0 ? static_cast<std::uint32_t>(innerHeight) : 0;
        this->textManager.UpdateTextRect();
        this->textManager.UpdateCursorPosition();
    }

    void Element::UpdateTextAlignment()
    {
        // The style's alignment codes are the text library's.
        std::int32_t horizontal = this->styleStack.resolved.horizontalAlign->value;
        this->textManager.horizontalAlignment = horizontal == Align_Right    ? BraxType::Alignment::Right
                                                : horizontal == Align_Center ? BraxType::Alignment::Center
                                                                             : BraxType::Alignment::Left;
        this->textManager.UpdateTextRect();
        this->textManager.UpdateCursorPosition();

        std::int32_t vertical = this->styleStack.resolved.verticalAlign->value;
        this->textManager.verticalAlignment = vertical == Align_Bottom   ? BraxType::Alignment::Bottom
                                              : vertical == Align_Center ? BraxType::Alignment::Center
                                                                         : BraxType::Alignment::Top;
        this->textManager.UpdateTextRect();
        this->textManager.UpdateCursorPosition();
    }

    void Element::UpdateTextRenderingInfo()
    {
        // Commands already recorded may still draw the old quads.
        if (this->textRenderingInfo != nullptr)
            this->server->garbageCollector.MarkForCollection(this->textRenderingInfo);
        this->textRenderingInfo = nullptr;
        if (!this->textManager.HasContent())
            return;
        this->textRenderingInfo = new BraxType::TextManagerRenderingInfo();
        this->textManager.GetRenderingInfo(true, *this->textRenderingInfo);
        ReleaseRetiredFonts();
    }

    void Element::RetireFont(BraxType::Font* previous)
    {
        BraxType::FontServer* fonts = this->server->fontServer;
        // A font that nothing drew with, or one still held as the current
        // font, can go back at once.
        if (previous == this->textManager.defaultFont || this->textRenderingInfo == nullptr)
            fonts->UnacquireFont(previous);
        else
            this->retiredFonts.Append(RetiredFont{previous, this->textRenderingInfo});
        ReleaseRetiredFonts();
    }

    void Element::ReleaseRetiredFonts()
    {
        const BraxCore::List<GCItem<BraxType::TextManagerRenderingInfo>>& waiting =
            this->server->garbageCollector.renderingInfos;
        BraxCore::ListItem<RetiredFont>* item = this->retiredFonts.root;
        while (item != nullptr)
        {
            BraxCore::ListItem<RetiredFont>* next = item->next;
            const BraxType::TextManagerRenderingInfo* drawnBy = item->value.drawnBy;
            bool collected = drawnBy != this->textRenderingInfo;
            for (auto* entry = waiting.root; collected && entry != nullptr; entry = entry->next)
                collected = entry->value.object != drawnBy;
            if (collected)
            {
                this->server->fontServer->UnacquireFont(item->value.font);
                delete this->retiredFonts.Remove(item);
            }
            item = next;
        }
    }

    void Element::TextEventHandler::OnTextChanged(BraxType::TextManager*)
    {
        Element& element = *this->owner;
        const ResolvedStyle& style = element.styleStack.resolved;
        element.ForgetChildWalks();
        element.server->validationQueue.Enqueue(&element.textCommand);
        if (style.width->format == Auto)
            element.InvalidateWidth();
        // A font size in percent follows the height, so the height must not
        // follow the text then.
        if (style.height->format == Auto && style.fontSize->format != Percent)
            element.InvalidateHeight();
        for (BraxCore::ListItem<ElementEventHandler*>* item = element.eventHandlers.root; item != nullptr;
             item = item->next)
            item->value->OnTextChanged(&element);
    }
}
