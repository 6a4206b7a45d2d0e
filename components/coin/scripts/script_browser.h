// The Browser object of one script, behind the script's own `Browser` (the prelude turns its
// variadic and array arguments into these calls).
#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QStringList>

namespace pelorane::coin {

class ScriptWorld;

class ScriptBrowser : public QObject {
  Q_OBJECT
 public:
  // `namingFile`: the file holding the script, which the urls it follows are relative to.
  ScriptBrowser(ScriptWorld& world, QString namingFile);

  Q_INVOKABLE QString getName() const;
  Q_INVOKABLE QString getVersion() const;
  Q_INVOKABLE double getTime() const;
  Q_INVOKABLE QString getWorldURL() const;
  Q_INVOKABLE void setDescription(const QString& text) const;
  Q_INVOKABLE void print(const QString& text) const;
  // An MFNode of the nodes the VRML text holds; throws in the script when it is not VRML.
  Q_INVOKABLE QJSValue createVrmlFromString(const QString& text);
  // Only the first url is followed, once the current event is over.
  Q_INVOKABLE void loadURL(const QStringList& urls, const QStringList& parameter);
  Q_INVOKABLE void route(const QJSValue& from, const QString& eventOut, const QJSValue& to,
                         const QString& eventIn, bool add);
  // Reads the first of the urls that is a world, as an Inline is read, once the current event
  // is over, and sends its nodes as an MFNode to `node`'s eventIn `event`.
  Q_INVOKABLE void createVrmlFromURL(const QStringList& urls, const QJSValue& node,
                                     const QString& event);
  // The nodes become the world shown, once the current event is over.
  Q_INVOKABLE void replaceWorld(const QJSValue& nodes);
  Q_INVOKABLE double getCurrentSpeed() const;
  Q_INVOKABLE double getCurrentFrameRate() const;

 private:
  ScriptWorld& world_;
  QString namingFile_;
};

}  // namespace pelorane::coin
