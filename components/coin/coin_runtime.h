// Coin and SoQt are set up once per process, on the first control.
#pragma once

class QWidget;

namespace pelorane::coin {

// Initialises Coin and the world reading, then SoQt with the host's main window (it reuses the
// host's QApplication), then the script hooks. Later calls do nothing.
void ensureCoinRuntime(QWidget* mainWindow);

}  // namespace pelorane::coin
