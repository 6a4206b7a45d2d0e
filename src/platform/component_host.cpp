#include "component_host.h"

#include <QDir>
#include <QFile>
#include <QPluginLoader>
#include <map>

#include "com.h"
#include "registry.h"
#include "regular_file.h"

namespace platform {

namespace {

[[noreturn]] void Raise(HRESULT code, const QString& description = {}) {
  throw EOleSysError(OleErrorMessage(code, description), code);
}

// Our plug-ins say so in their metadata, which Qt reads from the file without running any of
// its code: another library is never loaded, so its constructors never run.
bool DeclaresOurFactory(const QPluginLoader& loader) {
  return loader.metaData().value(QStringLiteral("IID")).toString() ==
         QLatin1String(PELORANE_CONTROL_FACTORY_IID);
}

// A shared object of the system's format: it would load, but serves no class of ours.
bool IsSharedObject(const RegularFile& file) { return file.ReadPrefix(4) == "\177ELF"; }

// Loaded plug-ins by file; never unloaded, as COM keeps its servers while objects may live.
pelorane::ControlFactory* LoadFactory(const QString& library) {
  static std::map<QString, std::unique_ptr<QPluginLoader>> loaders;
  auto& loader = loaders[library];
  if (!loader) {
    // A pipe or a device is no module, and reading it for metadata might never end.
    const RegularFile file(QFile::encodeName(library).toStdString());
    if (!file.IsOpen()) Raise(HRESULT_MOD_NOT_FOUND);
    auto candidate = std::make_unique<QPluginLoader>(library);
    if (!DeclaresOurFactory(*candidate)) {
      Raise(IsSharedObject(file) ? CLASS_E_CLASSNOTAVAILABLE : HRESULT_MOD_NOT_FOUND);
    }
    loader = std::move(candidate);
  }
  if (auto* factory = qobject_cast<pelorane::ControlFactory*>(loader->instance())) return factory;
  // Ours by its metadata, yet it does not load (a missing dependency, another architecture):
  // missing, as for any other module.
  Raise(loader->isLoaded() ? CLASS_E_CLASSNOTAVAILABLE : HRESULT_MOD_NOT_FOUND);
}

}  // namespace

QString RegisteredLibrary(const QString& classId) {
  const auto value =
      ClassRegistry::Installed().Value("CLSID\\" + classId + "\\InprocServer32", QString());
  if (!value || value->data.isEmpty()) return {};
  if (QDir::isAbsolutePath(value->data)) return value->data;
  return QDir(value->sourceFolder).absoluteFilePath(value->data);
}

std::unique_ptr<pelorane::Control> CoCreateControl(const QString& classId, QWidget* parent) {
  if (!CoInitialized()) Raise(CO_E_NOTINITIALIZED);
  const QString library = RegisteredLibrary(classId);
  if (library.isEmpty()) Raise(REGDB_E_CLASSNOTREG);
  pelorane::ControlFactory* factory = LoadFactory(library);
  pelorane::Control* control = nullptr;
  QString description;
  const HRESULT result = factory->createControl(classId, parent, &control, &description);
  std::unique_ptr<pelorane::Control> owned(control);
  if (result < 0) Raise(result, description);
  if (!owned) Raise(E_FAIL, description);
  return owned;
}

}  // namespace platform
