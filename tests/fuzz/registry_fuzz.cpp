// A registration file on any bytes (UTF-8 or UTF-16 text in the .reg format), then the
// look-ups the program makes: the four probe keys and the library of each created class.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/registry.h"

namespace {

const char* const kKeys[] = {
    "\\CLSID\\{06646724-bcf3-11d0-9518-00c04fc2dd79}",
    "\\CLSID\\{060990E0-1AF0-11D2-BC8B-00A0C9B61C54}",
    "\\CLSID\\{4B6E3013-6E45-11D0-9309-0020AFE05CC8}",
    "\\CLSID\\{06646725-BCF3-11D0-9518-00C04FC2DD79}",
    "CLSID\\{06646724-BCF3-11D0-9518-00C04FC2DD79}\\InprocServer32",
    "CLSID\\{86A88967-7A20-11D2-8EDA-00600818EDB1}\\InprocServer32",
    "CLSID\\{4B6E3013-6E45-11D0-9309-0020AFE05CC8}\\InprocServer32",
    "CLSID\\{332F83AF-3367-45C8-819F-9F7AE87410F8}\\InprocServer32",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::ClassRegistry registry;
  registry.AddFile(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)),
                   QStringLiteral("/classes"));
  for (const char* key : kKeys) {
    const QString path = QString::fromLatin1(key);
    const bool exists = registry.KeyExists(path);
    // A key with a value was written, so it exists.
    if (registry.Value(path, QString()) && !exists) std::abort();
  }
  return 0;
}
