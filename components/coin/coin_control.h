// One client control: a Coin viewer with the client's navigation, and a message shown over it
// when a world cannot be loaded.
#pragma once

#include <Inventor/SbVec2s.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "control_interface.h"
#include "drawing/bindables.h"
#include "reading/world_reader.h"
#include "view/anchor_desktop.h"
#include "view/camera_moves.h"
#include "view/navigation.h"
#include "view/view_commands.h"

class QLabel;
class QTimer;
class QUrl;
class QWindow;
class SoQtViewer;
class SoGLRenderAction;
class SoSeparator;

namespace pelorane::coin {

class CoarseSets;
class ExposeWatch;
class MovingDetail;
class PartWatch;
class PointerRouter;
class ScriptWorld;
class ViewKeys;
class SoundPlayer;
class ViewRates;
class WorldBindings;
class WorldLoad;
class WorldNavigation;
struct PointerTarget;

class CoinControl : public Control {
 public:
  // `desktop` answers for Anchors leading out of the world; the user's desktop when none.
  CoinControl(Navigation navigation, QWidget* parent,
              std::unique_ptr<AnchorDesktop> desktop = nullptr);
  ~CoinControl() override;
  CoinControl(const CoinControl&) = delete;
  CoinControl& operator=(const CoinControl&) = delete;

  QWidget* widget() override;
  HResult putProperty(int dispid, const QString& value, QString* description) override;
  QVariant property(int dispid) const override;

  // What a piece of a frame at rest may take before the event loop runs (0: a shape a piece).
  void setFramePieceMs(qint64 pieceMs);

  // Who asks for a link: the user (an Anchor clicked) or the world itself (a script).
  enum class LinkFrom { User, World };

  // Follows `url` as written in `baseFile` (a world file or a part of one): a world file is
  // loaded as a put loads one, "#Name" moves to that Viewpoint, other addresses go to the
  // desktop once the user agrees. The host is not told: its own world comes back on its next
  // put. Returns at once and follows from the event loop, so it may be called from anywhere,
  // Coin's event handling and field notifications included.
  // One question at a time: links asked for while one is open are dropped. A world asks about
  // one address outside; the next ones it asks for are dropped until the user presses a button
  // in the view or the host puts a world again.
  void followUrl(const QString& url, const QString& baseFile, LinkFrom from = LinkFrom::User);

  // Where "Enregistrer l'image..." asks for the file to write; Qt's file dialog by default.
  using ImageFileChooser = std::function<QString(QWidget* parent, const QString& suggested)>;
  void setImageFileChooser(ImageFileChooser chooser) { chooseImageFile_ = std::move(chooser); }

 private:
  // Where the user was: the world, and the view in it.
  struct Place {
    QString world;
    Pose pose;
    float heightAngle;
  };

  void followNow(const QString& url, const QString& baseFile, LinkFrom from);
  void askToOpen(const QString& url, const QUrl& address, LinkFrom from);
  void followAnchor(const PointerTarget& target);
  // Binds the Viewpoint DEF'd `name` and moves there, at once when `instant`; false when the
  // world has none of that name.
  bool jumpToViewpoint(const QString& name, bool instant);
  void showLinkOver(const PointerTarget& target);
  void load(const QString& source);
  void finishLoad();
  void applyLoad(const ReadResult& result);
  static void frameStarts(void* control, SoGLRenderAction* action);
  void giveMemoryBack();
  void showProgress();
  void stopLoad();
  void show(SoSeparator* world);
  void bindingChanged(Bindable kind, SoNode* bound);
  void showMessage(const QString& text);
  void partChanged(const QString& fileName);
  void addMessageLine(const QString& line);
  void ensureViewer();
  void drawCoarseWhileMoving(ViewerHooks* hooks);
  void makeCoarseSets(SoSeparator* world);
  void destroyViewer();
  void rememberCamera();
  QString cameraText() const;
  QStringList boundNames() const;
  void redrawIfStale();
  // The view's menu and commands (coin_control_view.cpp).
  void openViewMenu(const SbVec2s& at);
  void run(Command command);
  std::vector<SoNode*> describedViewpoints() const;
  void stepViewpoint(int by);
  void chooseViewpoint(SoNode* viewpoint);
  void viewpointBound(SoNode* viewpoint);
  void goToViewpoint(SoNode* viewpoint, bool instant);
  void noteViewpoint(SoNode* viewpoint);
  std::optional<Place> currentPlace() const;
  void rememberPlace(const std::optional<Place>& place);  // for "Précédent"
  void goBack();
  void saveImage();
  void startSounds(SoSeparator* world);
  void replaceWorld(SoSeparator* world);
  void updateSounds();

  Navigation navigation_;
  QPointer<QWidget> container_;
  QPointer<QWidget> viewerWidget_;
  SoQtViewer* viewer_ = nullptr;
  const DrawnSize* drawn_ = nullptr;    // the viewer's view of itself
  ExposeWatch* exposeWatch_ = nullptr;  // child of the window
  QPointer<QWindow> exposeWatched_;
  QLabel* message_ = nullptr;         // child of the window, gone with it
  QLabel* linkBand_ = nullptr;        // the same: what the link under the pointer says
  PointerRouter* pointer_ = nullptr;  // the viewer's
  std::unique_ptr<WorldNavigation> worldNavigation_;  // the viewer's way of moving
  QPointer<ViewKeys> keys_;                           // a child of the viewer's GL widget
  std::unique_ptr<ViewRates> rates_;  // how fast the viewer moves and draws; goes before it
  MovingDetail* detail_ = nullptr;    // the viewer's frames while it moves, owned by its widget
  std::unique_ptr<AnchorDesktop> desktop_;
  bool asking_ = false;                      // a question about an address outside is open
  bool worldMayAsk_ = true;                  // the world has not asked since the user last acted
  QString putPath_;                          // the world the host put, as a file name
  QString pendingViewpoint_;                 // where a followed link goes once its world is loaded
  SoSeparator* scene_ = nullptr;             // what the viewer shows, referenced
  std::unique_ptr<CoarseSets> coarse_;       // the world's coarse copies, gone before it
  std::unique_ptr<ScriptWorld> scripts_;     // the scene's scripts, stopped before it goes
  std::unique_ptr<SoundPlayer> sounds_;      // what it sounds like, silent once it goes
  std::unique_ptr<WorldBindings> bindings_;  // which of its bindable nodes are in force
  QString source_;
  std::unique_ptr<WorldLoad> load_;  // the load under way, if any
  int loadNumber_ = 0;               // which put the load under way answers
  QString loadingPath_;
  QElapsedTimer loadClock_;
  // Children of the window, which the host may destroy before the control.
  QPointer<QTimer> progressTimer_;
  QPointer<QTimer> soundTimer_;  // brings the sounds up to the world's time and the camera
  QPointer<PartWatch> partWatch_;
  QPointer<QTimer> noteTimer_;  // how long a Viewpoint's description stays in the band
  QString worldPath_;
  QStringList warnings_;
  int loadCount_ = 0;
  bool memoryToGiveBack_ = false;  // once the frame that starts next is drawn
  int memoryGivenBack_ = 0;
  const SoNode* boundViewpoint_ = nullptr;  // the one the view went to last; compared only
  std::vector<Place> back_;                 // where "Précédent" leads, the last at the end
  std::optional<Place> pendingBack_;        // where a link was followed from, until it loads
  std::optional<Place> pendingPlace_;       // where "Précédent" puts the view once loaded
  ImageFileChooser chooseImageFile_;
  qint64 framePieceMs_;
};

}  // namespace pelorane::coin
