/*
 * Zeros the parts of a layer that lie outside a kept rectangle, clearing them as four strips.
 */
#include "effect/RenderWindow.h"

using ZQ::Image::Rect;

void clearOutside(ZQ::Host::OFX::ImageLayer& layer, const Rect& keep) {
    const Rect& all = layer.bounds;
    if (ZQ::Image::isEmpty(keep)) {
        layer.clearRect(all);
        return;
    }
    // Full-width bands above and below keep come first; the side pieces span only keep's rows.
    layer.clearRect(Rect{all.x1, all.y1, all.x2, keep.y1});
    layer.clearRect(Rect{all.x1, keep.y2, all.x2, all.y2});
    layer.clearRect(Rect{all.x1, keep.y1, keep.x1, keep.y2});
    layer.clearRect(Rect{keep.x2, keep.y1, all.x2, keep.y2});
}
