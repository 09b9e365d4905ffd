#pragma once

// The DOM path a host walks from the document a command hands it: the
// document, its parent window and the window's current event object, whose
// properties (for example "messageText") are read through IDispatch.

#include "platform/browser/ComTypes.h"

extern const IID IID_IHTMLDocument2;
extern const IID IID_IHTMLWindow2;
extern const IID IID_IHTMLEventObj;

struct IHTMLWindow2;
struct IHTMLEventObj;

struct IHTMLDocument2 : IDispatch {
    virtual HRESULT get_parentWindow(IHTMLWindow2** window) = 0;
    virtual HRESULT get_title(BSTR* title) = 0;

protected:
    ~IHTMLDocument2() = default;
};

struct IHTMLWindow2 : IDispatch {
    virtual HRESULT get_event(IHTMLEventObj** event) = 0;

protected:
    ~IHTMLWindow2() = default;
};

// Its IDispatch reads the event's properties by name.
struct IHTMLEventObj : IDispatch {
protected:
    ~IHTMLEventObj() = default;
};
