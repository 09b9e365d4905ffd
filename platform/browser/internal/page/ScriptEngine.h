#pragma once

// Page scripts, on the embedded duktape interpreter. A page gets one engine
// (one heap) for its life; scripts see only the small DOM that the system's
// pages use: `window` (the global object) with `open`, `alert`, `location`
// and `external`, `document.title`, `document.getElementById(id)` with the
// element's `innerText`, `textContent` and `innerHTML`, and `location` with
// `href`, `assign`, `replace` and `reload`.
//
// Hostile scripts stay bounded: each run (a script block or an event
// handler) may execute `kScriptStepBudget` steps of the interpreter (a
// step is a fixed batch of bytecode instructions) and the heap holds at
// most `kScriptHeapBytes`; a run that passes either ends with a script
// error. Calls into `window.external` go through its IDispatch: the name
// through GetIDsOfNames, the call through Invoke with DISPATCH_METHOD |
// DISPATCH_PROPERTYGET, the arguments as VARIANTs (integers as VT_I4).
//
// One thread (the control's). Not reentrant: a DOM call that would run
// another script (a navigation, a window) is queued by the DOM's owner.

#include "platform/browser/ComTypes.h"

#include <cstddef>
#include <memory>
#include <string>

namespace platform::browser {

constexpr int kScriptStepBudget = 64;
constexpr size_t kScriptHeapBytes = 32 * 1024 * 1024;

// What scripts reach; the control implements it.
class ScriptDom {
public:
    virtual std::string Title() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // False when no element has that id.
    virtual bool ElementText(const std::string& id, std::string& text) = 0;
    // `markup`: the text is HTML (innerHTML), else plain text.
    virtual bool SetElementContent(const std::string& id, const std::string& content, bool markup) = 0;
    virtual std::string Location() = 0;
    // A script asked for another page (unresolved address) or a new window.
    virtual void Navigate(const std::string& url) = 0;
    virtual void Reload() = 0;
    virtual void OpenWindow(const std::string& url) = 0;
    virtual void Alert(const std::string& text) = 0;
    // The page's external object with one reference for the caller, or
    // null.
    virtual IDispatch* External() = 0;

protected:
    ~ScriptDom() = default;
};

struct ScriptError {
    std::string message;
    int line = 0;
};

class ScriptEngine {
public:
    explicit ScriptEngine(ScriptDom& dom);
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // Runs one script block; false with `error` filled when it threw (or
    // passed a bound).
    bool Run(const std::string& source, const std::string& name, ScriptError& error);
    // Runs an element's event handler attribute (`onclick`) as a function
    // body; `cancelled` is true when it returned false.
    bool RunHandler(const std::string& code, bool& cancelled, ScriptError& error);

    // For the step check, called by the interpreter.
    bool StepBudgetSpent();

    // The interpreter's heap data; public so the step check can name it.
    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform::browser
