// The band that says where the link under the pointer leads; the following of links itself is
// CoinControl::followUrl, in anchor_follow.cpp.
#pragma once

class QLabel;
class QWidget;

namespace pelorane::coin {

// A band for the description of the Anchor under the pointer, hidden until a world has links.
QLabel* createLinkBand(QWidget* parent);

}  // namespace pelorane::coin
