// The band under the view that says where the link under the pointer leads.
#pragma once

class QLabel;
class QWidget;

namespace pelorane::coin {

struct PointerTarget;

// A band for the description of the Anchor under the pointer, hidden until a world has links.
QLabel* createLinkBand(QWidget* parent);

// Shows what `target` leads to when it is an Anchor, and nothing otherwise.
void showLinkIn(QLabel* band, const PointerTarget& target);

}  // namespace pelorane::coin
