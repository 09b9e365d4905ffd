#pragma once

// `CWebDLg`, the information window's web page: a child skinned DHTML
// dialog (template 103) that opens the address of the Sallowby file beside
// the program, or the built-in default page, with a flat border and scroll
// bars when the page needs them, and never shows script-error boxes. Its
// browser sits one pixel up and left so that no edge shows. UI-thread class.

#include "skin/controls/SkinHtmlDlg.h"
#include "skin/painter/SkinDrawing.h"

class CWebDLg : public CSkinHtmlDlg, public CSkinDrawing {
public:
    enum { IDD = 103 };

    CWebDLg();
    ~CWebDLg() override = default;

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int width, int height);

    DECLARE_MESSAGE_MAP()
};
