/*
 * Returns the built-in CSS text that gives HTML elements their default presentation: display
 * types, margins, fonts, list markers, table layout and the look of form controls.
 */
#include "platform/browser/internal/page/PageContainer.h"

namespace platform::browser {

// The HTML elements' default presentation, after the sample style sheet of
// CSS 2.1 (its appendix D), with the form controls and the legacy
// presentational elements that pages of this box still use.
const char* DefaultStyleSheet()
{
    // The raw string literal has static storage, so the returned pointer stays valid for the whole
    // process. A few rules go beyond plain defaults. br is a block. Hidden inputs are not shown.
    // Links are underlined blue both through a:link and through a[href]. Buttons and button-type
    // inputs get an outset border, while other inputs get an inset one.
    return R"css(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, nav, section, article, aside, main, figure,
figcaption, details, summary, legend { display: block; }
head, script, style, title, meta, link, base, template, noscript, param, datalist { display: none; }
li { display: list-item; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
tr { display: table-row; vertical-align: inherit; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
col { display: table-column; }
colgroup { display: table-column-group; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
caption { display: table-caption; text-align: center; }
img { display: inline-block; }
input, button, select, textarea { display: inline-block; }
body { margin: 8px; color: black; }
h1 { font-size: 2em; margin: .67em 0; }
h2 { font-size: 1.5em; margin: .75em 0; }
h3 { font-size: 1.17em; margin: .83em 0; }
h4, p, blockquote, ul, fieldset, form, ol, dl, dir, menu { margin: 1.12em 0; }
h5 { font-size: .83em; margin: 1.5em 0; }
h6 { font-size: .75em; margin: 1.67em 0; }
h1, h2, h3, h4, h5, h6, b, strong, th { font-weight: bold; }
blockquote { margin-left: 40px; margin-right: 40px; }
i, cite, em, var, address, dfn { font-style: italic; }
pre, tt, code, kbd, samp { font-family: monospace; }
pre { white-space: pre; margin: 1em 0; }
big { font-size: 1.17em; }
small, sub, sup { font-size: .83em; }
sub { vertical-align: sub; }
sup { vertical-align: super; }
s, strike, del { text-decoration: line-through; }
u, ins { text-decoration: underline; }
hr { border: 1px inset; margin: .5em auto; height: 0; }
ol, ul, dir, menu, dd { margin-left: 0; padding-left: 40px; }
ol { list-style-type: decimal; }
ul { list-style-type: disc; }
ol ul, ul ol, ul ul, ol ol { margin-top: 0; margin-bottom: 0; }
ul ul { list-style-type: circle; }
center { text-align: center; }
a:link, a:visited { color: #0000EE; text-decoration: underline; cursor: pointer; }
a[href] { color: #0000EE; text-decoration: underline; cursor: pointer; }
br { display: block; }
input, select, textarea, button { border: 2px inset #E0E0E0; background-color: white; padding: 1px; font-size: 13px; }
button, input[type="button"], input[type="submit"] { border: 2px outset #E0E0E0; background-color: #E0E0E0; padding: 1px 6px; }
input[type="hidden"] { display: none; }
)css";
}

} // namespace platform::browser
