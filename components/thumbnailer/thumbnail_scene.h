// The scene a thumbnail draws: the world seen from its first Viewpoint (or its own camera),
// or framed whole as the Coin client frames a world without one, lit by a headlight unless its
// NavigationInfo turns it off, before its first Background.
#pragma once

class SoSeparator;

namespace pelorane::thumbnailer {

// A new scene, referenced once for the caller, holding `world`; nullptr when the world has
// nothing to draw.
SoSeparator* thumbnailScene(SoSeparator* world);

}  // namespace pelorane::thumbnailer
