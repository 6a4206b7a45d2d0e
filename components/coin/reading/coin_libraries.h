// The libraries Coin opens by itself at run time.
#pragma once

namespace pelorane::coin {

// Coin opens zlib, FreeType, Fontconfig and bzip2 at run time by their unversioned development
// names, which only the -dev packages provide: points it at the versioned runtime names, which
// are always there, unless the environment already names them. Call before SoDB::init().
void preferRuntimeLibraryNames();

}  // namespace pelorane::coin
