#include "component_host.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QPluginLoader>
#include <map>

#include "com.h"
#include "registry.h"

namespace platform {

namespace {

[[noreturn]] void Raise(HRESULT code, const QString& description = {}) {
  throw EOleSysError(OleErrorMessage(code, description), code);
}

// Loaded plug-ins by file; never unloaded, as COM keeps its servers while objects may live.
pelorane::ControlFactory* LoadFactory(const QString& library) {
  static std::map<QString, std::unique_ptr<QPluginLoader>> loaders;
  auto& loader = loaders[library];
  if (!loader) loader = std::make_unique<QPluginLoader>(library);
  if (auto* factory = qobject_cast<pelorane::ControlFactory*>(loader->instance())) return factory;
  if (!QFileInfo(library).isFile()) Raise(HRESULT_MOD_NOT_FOUND);
  // A library that loads but is not one of our plug-ins serves no class; one that does not
  // load at all counts as missing, as for any other module.
  QLibrary plain(library);
  if (!plain.load()) Raise(HRESULT_MOD_NOT_FOUND);
  plain.unload();
  Raise(CLASS_E_CLASSNOTAVAILABLE);
}

}  // namespace

QString RegisteredLibrary(const QString& classId) {
  const auto registry = ClassRegistry::FromFolders(ClassRegistry::DefaultFolders());
  const auto value = registry.Value("CLSID\\" + classId + "\\InprocServer32", QString());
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
