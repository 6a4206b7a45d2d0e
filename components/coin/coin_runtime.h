// Coin and SoQt are set up once per process, on the first control.
#pragma once

class QWidget;

namespace pelorane::coin {

// Coin opens zlib, FreeType, Fontconfig and bzip2 at run time by their unversioned development
// names, which only the -dev packages provide: points it at the versioned runtime names, which
// are always there, unless the environment already names them. Call before SoDB::init().
void preferRuntimeLibraryNames();

// Initialises SoQt with the host's main window (it reuses the host's QApplication), then the
// world reading and script hooks. Later calls do nothing.
void ensureCoinRuntime(QWidget* mainWindow);

}  // namespace pelorane::coin
