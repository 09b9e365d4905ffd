// Pages as a server may send them: the bytes are decoded, cleaned, laid out,
// their scripts run against the control's DOM (with window.external), and
// the page is drawn and clicked, as the control does with a loaded page.

#include "platform/browser/HtmlDomObjects.h"
#include "platform/browser/internal/page/PageCharset.h"
#include "platform/browser/internal/page/PageView.h"

#include <cairo.h>

#include <string>

namespace {

using namespace platform::browser;

// Answers every name with DISPID 1 and every call with 4.
class FuzzExternal final : public DispatchObject<IDispatch> {
public:
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override
    {
        for (UINT i = 0; i < count; ++i)
            ids[i] = 1;
        return S_OK;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        if (result != nullptr) {
            result->vt = VT_I4;
            result->lVal = 4;
        }
        return S_OK;
    }
};

class FuzzHost final : public PageViewHost {
public:
    void OnFollowLink(const std::string&, const std::string&) override { }
    void OnScriptNavigate(const std::string&) override { }
    void OnScriptReload() override { }
    void OnScriptOpenWindow(const std::string&) override { }
    void OnScriptAlert(const std::string&) override { }
    bool OnScriptError(const ScriptError&) override { return true; }
    IDispatch* PageExternal() override { return new FuzzExternal(); }
    void OnPageCursor(const std::string&) override { }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string url = "http://127.0.0.1/page.html";
    const PageSource source = ParsePage(DecodePage(bytes, ""), url);
    FuzzHost host;
    PageResources resources;
    PageView view(host, url, std::move(resources));
    view.Load(source);
    view.Layout(320, 240);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 240);
    cairo_t* cr = cairo_create(surface);
    view.Draw(cr, 0, 0, RECT { 0, 0, 320, 240 });
    view.MouseMove(40, 20, 0, 0);
    view.MouseDown(40, 20, 0, 0);
    view.MouseUp(40, 20, 0, 0);
    view.Layout(320, 240);
    view.Draw(cr, 0, view.ContentHeight() / 2, RECT { 0, 0, 320, 240 });
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return 0;
}
