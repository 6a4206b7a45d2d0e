// SoQt's viewers speak English: their wheels are labelled "RotX", "Dolly"..., their buttons
// have no tooltips, and a right click opens a menu of theirs. These give the wheels and buttons
// French words and take the English menu away, the view's own taking its place.
#pragma once

class SoQtViewer;

namespace pelorane::coin {

// Once the viewer is built, and again each time it changes its camera (it labels its wheels
// anew then).
void frenchDecorations(SoQtViewer* viewer);

}  // namespace pelorane::coin
