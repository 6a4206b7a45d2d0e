// Small worlds that answer the pointer, for the tests of Anchors and sensors. Each shows one
// object in the middle of the view, lit by its own emissive colour, against a dark background.
#pragma once

namespace pelorane::coin::test {

inline constexpr char kTouchWorld[] = R"(#VRML V2.0 utf8
Background { skyColor 0.1 0.1 0.1 }
Viewpoint { position 0 0 10 }
Group { children [
  DEF Touch TouchSensor { }
  Shape {
    appearance Appearance { material DEF Paint Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } }
    geometry Box { size 4 4 0.2 }
  }
] }
DEF Clock TimeSensor { cycleInterval 0.3 }
DEF Colours ColorInterpolator { key [ 0 0.01 1 ] keyValue [ 1 0 0, 0 1 0, 0 1 0 ] }
ROUTE Touch.touchTime TO Clock.set_startTime
ROUTE Clock.fraction_changed TO Colours.set_fraction
ROUTE Colours.value_changed TO Paint.set_emissiveColor
)";

inline constexpr char kPlaneWorld[] = R"(#VRML V2.0 utf8
Background { skyColor 0.1 0.1 0.1 }
Viewpoint { position 0 0 10 }
DEF Moved Transform { children [
  DEF Drag PlaneSensor { }
  Shape {
    appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } }
    geometry Box { size 2 2 0.2 }
  }
] }
ROUTE Drag.translation_changed TO Moved.set_translation
)";

// An Anchor to "second.wrl", beside a Viewpoint DEF'd "Far" that looks at a green box.
inline constexpr char kAnchorWorld[] = R"(#VRML V2.0 utf8
Background { skyColor 0.1 0.1 0.1 }
Viewpoint { position 0 0 10 }
DEF Far Viewpoint { position 100 0 10 }
Anchor {
  url "second.wrl"
  description "Vers le second monde"
  children [ Shape {
    appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } }
    geometry Box { size 4 4 0.2 }
  } ]
}
Transform { translation 100 0 0 children [ Shape {
  appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 0 1 0 } }
  geometry Box { size 4 4 0.2 }
} ] }
)";

inline constexpr char kSecondWorld[] = R"(#VRML V2.0 utf8
Background { skyColor 0 0 1 }
Viewpoint { position 0 0 10 }
DEF Top Viewpoint { position 0 50 10 }
)";

}  // namespace pelorane::coin::test
