// One client control: a Coin viewer with the client's navigation, and a message shown over it
// when a world cannot be loaded.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "control_interface.h"
#include "navigation.h"
#include "world_reader.h"

class QLabel;
class QTimer;
class QWindow;
class SoQtViewer;
class SoSeparator;

namespace pelorane::coin {

class ExposeWatch;
class PartWatch;
class ScriptWorld;
class WorldLoad;

class CoinControl : public Control {
 public:
  CoinControl(Navigation navigation, QWidget* parent);
  ~CoinControl() override;
  CoinControl(const CoinControl&) = delete;
  CoinControl& operator=(const CoinControl&) = delete;

  QWidget* widget() override;
  HResult putProperty(int dispid, const QString& value, QString* description) override;
  QVariant property(int dispid) const override;

 private:
  void load(const QString& source);
  void finishLoad();
  void applyLoad(ReadResult result);
  void showProgress();
  void stopLoad();
  void show(SoSeparator* world, std::shared_ptr<const void> arrays);
  void showMessage(const QString& text);
  void partChanged(const QString& fileName);
  void addMessageLine(const QString& line);
  void followUrl(const QString& url, const QString& baseFile);
  void destroyViewer();
  void rememberCamera();
  QString cameraText() const;
  void redrawIfStale();

  Navigation navigation_;
  QPointer<QWidget> container_;
  QPointer<QWidget> viewerWidget_;
  SoQtViewer* viewer_ = nullptr;
  const DrawnSize* drawn_ = nullptr;    // the viewer's view of itself
  ExposeWatch* exposeWatch_ = nullptr;  // child of the window
  QPointer<QWindow> exposeWatched_;
  QLabel* message_ = nullptr;                // child of the window, gone with it
  SoSeparator* scene_ = nullptr;             // what the viewer shows, referenced
  std::shared_ptr<const void> sceneArrays_;  // what its fields point into, released after it
  std::unique_ptr<ScriptWorld> scripts_;     // the scene's scripts, stopped before it goes
  QString source_;
  std::unique_ptr<WorldLoad> load_;  // the load under way, if any
  int loadNumber_ = 0;               // which put the load under way answers
  QString loadingPath_;
  QElapsedTimer loadClock_;
  // Children of the window, which the host may destroy before the control.
  QPointer<QTimer> progressTimer_;
  QPointer<PartWatch> partWatch_;
  QString worldPath_;
  QStringList warnings_;
  int loadCount_ = 0;
};

}  // namespace pelorane::coin
