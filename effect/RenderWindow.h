// The part of a render window that the Source image does not cover.
#pragma once

#include "host/ofx/ImageLayer.h"
#include "image/Rect.h"

// Zeros into every pixel of layer outside keep; an empty keep clears it all.
void clearOutside(ZQ::Host::OFX::ImageLayer& layer, const ZQ::Image::Rect& keep);
