// The pointing-device sensors of the worlds, as worlds expect them of a browser: Coin's own send
// a TouchSensor's touchTime at the press, at each move and at the release of one click, and
// never a drag sensor's trackPoint_changed.
#pragma once

namespace pelorane::coin {

// From now on the TouchSensor, PlaneSensor, CylinderSensor and SphereSensor nodes that Coin
// makes, when it reads a world or copies a node, are ours. Once, after SoDB::init().
void installPointerSensors();

}  // namespace pelorane::coin
