/*
 * Fills gaps in the process environment from a table of variable and library name pairs.
 */
#include "coin_libraries.h"

#include <QByteArray>
#include <QtGlobal>

namespace pelorane::coin {

void preferRuntimeLibraryNames() {
  const char* const names[][2] = {
      {"COIN_ZLIB_LIBNAME", "libz.so.1"},
      {"COIN_FREETYPE2_LIBNAME", "libfreetype.so.6"},
      {"COIN_FONTCONFIG_LIBNAME", "libfontconfig.so.1"},
      {"COIN_BZIP2_LIBNAME", "libbz2.so.1.0"},
  };
  for (const auto& [variable, library] : names) {
    // An empty value counts as unset and is replaced.
    if (qEnvironmentVariableIsEmpty(variable)) qputenv(variable, library);
  }
}

}  // namespace pelorane::coin
