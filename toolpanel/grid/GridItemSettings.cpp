/*
 * Builds the one grid settings object on the first ItemSettings call, with the system hand cursor,
 * and never frees it. Name and progress text default to 宋体 converted to GBK. RegisterLayerPainters
 * fills indices 0 to 4 of the layer table with CToolGridItem's draw methods, replacing any painter
 * already stored there.
 */
#include "toolpanel/grid/GridItemSettings.h"

#include "toolpanel/grid/ToolGridItem.h"

#include "platform/base/CodePage.h"
#include "platform/window/input/Input.h"

GridTextStyle::GridTextStyle()
    : fontFace(GBK("宋体"))
{
}

GridProgressStyle::GridProgressStyle()
    : fontFace(GBK("宋体"))
{
}

GridItemSettings& ItemSettings()
{
    static auto* settings = [] {
        auto* made = new GridItemSettings;
        made->handCursor = LoadCursor(nullptr, IDC_HAND);
        return made;
    }();
    return *settings;
}

void RegisterLayerPainters()
{
    auto& layers = ItemSettings().layers;
    layers[GridLayerIcon] = &CToolGridItem::DrawIconLayer;
    layers[GridLayerBadge] = &CToolGridItem::DrawBadgeLayer;
    layers[GridLayerBand] = &CToolGridItem::DrawBandLayer;
    layers[GridLayerCaption] = &CToolGridItem::DrawCaptionLayer;
    layers[GridLayerHover] = &CToolGridItem::DrawHoverLayer;
}
