// A temporary class registry for one test: registration files naming the test component,
// with the probe keys of the clients the test calls installed.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <set>

#include "environment.h"

namespace testing_support {

// The class ids the wrappers create, and the same in client-number order.
inline constexpr const char* kCosmoPlayerClass = "{06646724-BCF3-11D0-9518-00C04FC2DD79}";
inline constexpr const char* kCortonaClass = "{86A88967-7A20-11D2-8EDA-00600818EDB1}";
inline constexpr const char* kBlaxxunClass = "{4B6E3013-6E45-11D0-9309-0020AFE05CC8}";
inline constexpr const char* kPivoronClass = "{332F83AF-3367-45C8-819F-9F7AE87410F8}";
extern const char* const kCreatedClasses[4];
// The probe keys, in client-number order.
extern const char* const kProbeKeys[4];

class Registrations {
 public:
  // Points PELORANE_CLASSES at a new empty folder until the object goes.
  Registrations();

  // Writes a registration file in which the given clients (1 to 4) are installed (probe key
  // present) and the given clients' classes are served by the test component.
  void Install(std::set<int> probed, std::set<int> served);
  // Writes a registration file of the given text.
  void Write(const QString& fileName, const QString& text);

  QString Folder() const { return dir_.path(); }
  static QString TestComponent();

 private:
  QTemporaryDir dir_;
  EnvironmentGuard classes_{"PELORANE_CLASSES"};
};

}  // namespace testing_support
