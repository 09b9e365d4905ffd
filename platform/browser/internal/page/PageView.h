#pragma once

// One shown page: the engine's document of a loaded page with its
// resources, its scripts and the script-visible DOM, laid out for a view
// size and drawn at a scroll position. Links, script navigations, windows,
// messages and errors go to the host (the control), which decides what they
// do. One thread (the control's).

#include "platform/base/WinTypes.h"
#include "platform/browser/internal/page/PageContainer.h"
#include "platform/browser/internal/page/PageSource.h"
#include "platform/browser/internal/page/ScriptEngine.h"

#include <litehtml/litehtml.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::browser {

class PageViewHost {
public:
    // A link was followed; `target` is its target attribute ("_blank").
    virtual void OnFollowLink(const std::string& url, const std::string& target) = 0;
    virtual void OnScriptNavigate(const std::string& url) = 0;
    virtual void OnScriptReload() = 0;
    virtual void OnScriptOpenWindow(const std::string& url) = 0;
    virtual void OnScriptAlert(const std::string& text) = 0;
    // False stops the page's remaining scripts.
    virtual bool OnScriptError(const ScriptError& error) = 0;
    // With one reference for the caller, or null.
    virtual IDispatch* PageExternal() = 0;
    virtual void OnPageCursor(const std::string& cursor) = 0;

protected:
    ~PageViewHost() = default;
};

class PageView final : public PageEvents, public ScriptDom {
public:
    PageView(PageViewHost& host, std::string url, PageResources resources);
    ~PageView();
    PageView(const PageView&) = delete;
    PageView& operator=(const PageView&) = delete;

    // Builds the document and runs its scripts in order.
    void Load(const PageSource& source);
    // Runs the code of a "javascript:" link.
    void RunScript(const std::string& code);

    const std::string& Url() const { return m_url; }
    const std::string& PageTitle() const { return m_title; }
    // Lays the page out for a view size when it changed or the page did.
    void Layout(int width, int height);
    int ContentWidth() const;
    int ContentHeight() const;
    // Draws the page with its top-left at (-scrollX, -scrollY) into `cr`,
    // within `clip` (view coordinates).
    void Draw(cairo_t* cr, int scrollX, int scrollY, const RECT& clip);

    // Pointer input in view coordinates; true when something must be drawn
    // again (the page then asks for a full redraw).
    bool MouseMove(int x, int y, int scrollX, int scrollY);
    bool MouseLeave();
    bool MouseDown(int x, int y, int scrollX, int scrollY);
    bool MouseUp(int x, int y, int scrollX, int scrollY);

    // The element's box in document coordinates; false when there is none.
    bool ElementBox(const std::string& id, RECT& box) const;
    // The text of all the page's elements, for tests and accessibility.
    std::string Text() const;
    const PageResources& Resources() const { return m_resources; }

private:
    // PageEvents
    void OnAnchorClick(const std::string& url, const litehtml::element::ptr& element) override;
    void OnCursor(const std::string& cursor) override;
    void OnTitle(const std::string& title) override;

    // ScriptDom
    std::string Title() override { return m_title; }
    void SetTitle(const std::string& title) override { m_title = title; }
    bool ElementText(const std::string& id, std::string& text) override;
    bool SetElementContent(const std::string& id, const std::string& content, bool markup) override;
    std::string Location() override { return m_url; }
    void Navigate(const std::string& url) override;
    void Reload() override;
    void OpenWindow(const std::string& url) override;
    void Alert(const std::string& text) override;
    IDispatch* External() override;

    litehtml::element::ptr FindById(const std::string& id) const;
    ScriptEngine& Scripts();
    bool RunClickHandlers(int x, int y, int scrollX, int scrollY);

    PageViewHost& m_host;
    std::string m_url;
    std::string m_title;
    PageResources m_resources;
    PageContainer m_container;
    litehtml::document::ptr m_document;
    // Content scripts replaced that held table parts (SetElementContent).
    litehtml::element::ptr m_replacedTableParts;
    std::unique_ptr<ScriptEngine> m_scripts;
    int m_layoutWidth = -1;
    int m_layoutHeight = -1;
    bool m_dirty = true;
    bool m_suppressAnchor = false;
};

// The page the control shows when a page cannot be shown.
std::string ErrorPageHtml(const std::string& url);

} // namespace platform::browser
