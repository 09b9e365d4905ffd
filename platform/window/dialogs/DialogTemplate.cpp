/*
 * Computes the pixel base units of a dialog template from its font size, and holds the one
 * process-wide template source that lookups go through.
 */
#include "platform/window/dialogs/DialogTemplate.h"

#include "platform/window/core/WindowStyles.h"

#include <atomic>

namespace platform::window {

namespace {

// Atomic, so one thread may install a source while another looks templates up.
std::atomic<DialogTemplateSource> g_source { nullptr };

int RoundedRatio(int value, int numerator, int denominator)
{
    // Adding half the denominator before dividing rounds to nearest: 9 * 4 / 3 gives (72 + 3) / 6
    // = 12.
    return (value * numerator * 2 + denominator) / (denominator * 2);
}

} // namespace

BaseUnits DialogBaseUnits(const DialogTemplate& dialogTemplate)
{
    if (!(dialogTemplate.style & DS_SETFONT) || dialogTemplate.fontPointSize <= 0)
        return { 8, 16 };
    return { RoundedRatio(dialogTemplate.fontPointSize, 2, 3), RoundedRatio(dialogTemplate.fontPointSize, 4, 3) };
}

void SetDialogTemplateSource(DialogTemplateSource source)
{
    g_source = source;
}

const DialogTemplate* FindDialogTemplate(HINSTANCE module, UINT id)
{
    // Reads the pointer once, so the test and the call use the same source.
    DialogTemplateSource source = g_source;
    return source ? source(module, id) : nullptr;
}

} // namespace platform::window
