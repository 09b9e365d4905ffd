/*
 * Answers test queries about a shown page that arrive from another process. Two verbs registered
 * on the window channel forward each request by SendMessage to the control window. The control
 * window's thread fills a PageFactsQuery in AnswerPageFacts. Ask tells a control from any other
 * window by the answered flag, which only AnswerPageFacts sets.
 */
#include "platform/browser/internal/PageFacts.h"

#include "platform/browser/internal/BrowserObject.h"
#include "platform/window/core/Messaging.h"
#include "platform/window/core/WindowPlacement.h"
#include "platform/window/remote/internal/WindowChannel.h"

#include <mutex>

namespace platform::browser {

namespace {

// Asks the control's thread; nothing when the window is no control.
std::optional<PageFactsQuery> Ask(HWND control, std::string elementId)
{
    PageFactsQuery query;
    query.elementId = std::move(elementId);
    // SendMessage runs the window's handler and waits for it, so the query on this stack stays
    // valid. For a window that is not a control the message is not answered, and answered stays
    // false.
    SendMessage(control, kPageFactsMessage, 0, reinterpret_cast<LPARAM>(&query));
    return query.answered ? std::optional<PageFactsQuery>(std::move(query)) : std::nullopt;
}

} // namespace

void AddPageFactsVerbs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using Lines = std::vector<std::vector<std::string>>;
        window::AddChannelVerb("page-text", [](HWND control, const std::vector<std::string>&) -> std::optional<Lines> {
            const std::optional<PageFactsQuery> facts = Ask(control, {});
            return facts ? std::optional<Lines>(Lines { { facts->text } }) : std::nullopt;
        });
        window::AddChannelVerb("page-element", [](HWND control, const std::vector<std::string>& request) -> std::optional<Lines> {
            // The element id is the third word of the request, after the verb and the control. A
            // shorter request asks with an empty id and so never gets an element.
            const std::optional<PageFactsQuery> facts = Ask(control, request.size() > 2 ? request[2] : std::string());
            if (!facts || !facts->hasElement)
                return std::nullopt;
            const RECT& rect = facts->element;
            // One line of four numbers in screen pixels: left, top, right, bottom.
            return Lines { { std::to_string(rect.left), std::to_string(rect.top), std::to_string(rect.right),
                std::to_string(rect.bottom) } };
        });
    });
}

void BrowserObject::AnswerPageFacts(PageFactsQuery& query) const
{
    query.answered = true;
    query.text = PageText();
    // The text is filled even when no element is asked for or found. In that case hasElement stays
    // false.
    if (query.elementId.empty() || m_page == nullptr || !ElementRect(query.elementId, query.element))
        return;
    // Only the two corners are converted from page-client coordinates to screen coordinates.
    POINT corners[2] = { { query.element.left, query.element.top }, { query.element.right, query.element.bottom } };
    for (POINT& corner : corners)
        ClientToScreen(m_page, &corner);
    query.element = { corners[0].x, corners[0].y, corners[1].x, corners[1].y };
    query.hasElement = true;
}

} // namespace platform::browser
