/*
 * Creates controls through registration files and a real test component, then checks the outcome
 * from three sides: the exception raised, the widgets left in the owner, and the journal the
 * component writes. Each test gets its own registrations and its own journal, whose path reaches
 * the component through an environment variable. The failure table covers the stages from a
 * missing registration to a refusal by the component itself. The later fixtures place TOleControl
 * in a shown form to check its geometry, property puts, background colour and destruction. The
 * component system must be initialised throughout, except in the one test that closes it and then
 * restores it.
 */
#include "platform/component_host.h"

#include <dlfcn.h>

#include <gtest/gtest.h>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "platform/com.h"
#include "platform/form.h"
#include "platform/ole_control.h"
#include "support/qt_printers.h"
#include "support/registrations.h"
#include "support/row_name.h"

namespace {

using platform::TControlData;
using platform::TOleControl;
using testing_support::kCreatedClasses;
using testing_support::Registrations;
using testing_support::ScopedEnv;

// Both pointers refer to entries of the shared class list, so the ids compared with the journal
// are the same strings the registrations are built from.
const char* const kCosmo = kCreatedClasses[0];
const char* const kBlaxxun = kCreatedClasses[2];
const char* const kUnserved = "{0BADC1A5-0000-4000-8000-000000000001}";
// The test control's colour until it shows a source; another one afterwards.
const QColor kControlBackColor(0x20, 0x40, 0x60);

// Dropped files are ignored: the form serves purely as a parent with a menu and a client area.
class EmptyForm : public platform::TForm {
 protected:
  void WMDropFiles(platform::TMessage&) override {}
};

// Builds the text of a .reg file naming the server library of one class. Backslashes are doubled
// because the format uses them as escapes inside quotes, so a\b is written a\\b. The two-argument
// arg() fills both places in one pass, so a "%1" or "%2" inside a path is not replaced in turn.
QString Reg(const QString& classId, const QString& library) {
  QString escaped = library;
  escaped.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
  return QStringLiteral(
             "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\CLSID\\%1\\InprocServer32]\r\n@=\"%2\"\r\n")
      .arg(classId, escaped);
}

// A shared library of the system that loads but is no plug-in: the one holding Qt's core.
QString NonPluginLibrary() {
  Dl_info info{};
  // dladdr names the library that contains the address of qVersion and returns zero when it finds
  // none. The empty result then fails the calling case at its check for an empty class id.
  if (dladdr(reinterpret_cast<void*>(&qVersion), &info) == 0 || !info.dli_fname) return {};
  return QFile::decodeName(info.dli_fname);
}

// A library built with the tests whose constructor journals its loading.
QString NotAPlugin() {
  // The library is looked for in the folder of the test component, so the two have to be built
  // side by side.
  return QFileInfo(Registrations::TestComponent())
      .dir()
      .filePath(QStringLiteral("libpelorane_notaplugin.so"));
}

// A Qt plug-in of another interface: the offscreen platform the tests run on.
QString OtherQtPlugin() {
  // Takes the first library folder that holds the file; with none, the empty result makes the case
  // fail instead of passing unnoticed.
  for (const QString& folder : QCoreApplication::libraryPaths()) {
    const QString path = folder + QStringLiteral("/platforms/libqoffscreen.so");
    if (QFile::exists(path)) return path;
  }
  return {};
}

// Every test has its own registration folder and journal.
class ComponentHostTest : public testing::Test {
 protected:
  // The preconditions are checked first, so a missing environment variable or component is
  // reported as such and not as a puzzling creation error.
  void SetUp() override {
    ASSERT_FALSE(Registrations::TestComponent().isEmpty()) << "PELORANE_TESTCONTROL is not set";
    ASSERT_TRUE(QFile::exists(Registrations::TestComponent()));
    ASSERT_TRUE(work_.isValid());
  }

  // Returns the journal's lines in the order they were written. A file that cannot be opened reads
  // as an empty list, which is what a test sees when the component has written nothing.
  QStringList Journal() const {
    QFile file(journalPath_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  Registrations registrations_;
  QTemporaryDir work_;
  // The order of these members matters: the path is made from work_, and journal_ from the path.
  // Destruction runs in reverse, so journal_ goes before the folder it points into.
  QString journalPath_ = work_.filePath(QStringLiteral("journal.txt"));
  ScopedEnv journal_{"PELORANE_TEST_JOURNAL", QFile::encodeName(journalPath_)};
};

// One way for creation to fail, with the code and text the caller must then receive.
struct FailureCase {
  const char* name;
  // Writes the registrations (and files) of the case; returns the class to create.
  std::function<QString(Registrations&, const QTemporaryDir& work)> setUp;
  // The classes the test component refuses to create, if any.
  const char* failCreate;
  // Unsigned, so that codes with the top bit set can be written as plain literals; the error's
  // code is cast to match.
  std::uint32_t code;
  QString message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class CreationFailureTest : public ComponentHostTest,
                            public testing::WithParamInterface<FailureCase> {};

TEST_P(CreationFailureTest, RaisesTheCodeAndMessageAndLeavesNoWindow) {
  const FailureCase& c = GetParam();
  // The optional lets the variable be set conditionally and still stay in force until the end of
  // the test, beyond the if.
  std::optional<ScopedEnv> refuse;
  if (c.failCreate) refuse.emplace("PELORANE_TEST_FAIL_CREATE", c.failCreate);
  const QString classId = c.setUp(registrations_, work_);
  ASSERT_FALSE(classId.isEmpty());
  // Kept in a named variable because constData() points into it and the control's data holds that
  // pointer.
  const QByteArray id = classId.toLatin1();
  QWidget owner;
  try {
    TOleControl control(&owner, {id.constData(), TControlData::cfBackColor});
    ADD_FAILURE() << "the control was created";
  } catch (const platform::EOleSysError& error) {
    EXPECT_EQ(static_cast<std::uint32_t>(error.ErrorCode()), c.code);
    EXPECT_EQ(error.Message(), c.message);
  }
  // A widget created before the failure and then forgotten would still be a child of the owner
  // here.
  EXPECT_TRUE(owner.findChildren<QWidget*>().isEmpty());
  // A "create" line would mean that the component had built the control in spite of the error
  // reported.
  EXPECT_FALSE(Journal().contains(QStringLiteral("create ") + classId.toUpper()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CreationFailureTest,
    testing::Values(
        FailureCase{"NotRegistered",
                    [](Registrations& r, const QTemporaryDir&) {
                      r.Install({1, 2, 3, 4}, {2});
                      return QString::fromLatin1(kCosmo);
                    },
                    nullptr, 0x80040154u, "Classe non enregistrée"},
        FailureCase{"KeyWithoutServer",
                    [](Registrations& r, const QTemporaryDir&) {
                      // The class key exists but has no InprocServer32 below it, which must give
                      // the same answer as no key at all.
                      r.Write("key.reg",
                              QStringLiteral("REGEDIT4\r\n[HKEY_CLASSES_ROOT\\CLSID\\%1]\r\n")
                                  .arg(QString::fromLatin1(kCosmo)));
                      return QString::fromLatin1(kCosmo);
                    },
                    nullptr, 0x80040154u, "Classe non enregistrée"},
        FailureCase{"LibraryMissing",
                    [](Registrations& r, const QTemporaryDir& work) {
                      // Nothing ever creates absent.so, so the registration is valid and the file
                      // is what is missing.
                      r.Write("missing.reg",
                              Reg(kCosmo, work.filePath(QStringLiteral("absent.so"))));
                      return QString::fromLatin1(kCosmo);
                    },
                    nullptr, 0x8007007Eu, "Le module spécifié est introuvable"},
        FailureCase{"LibraryIsAFolder",
                    [](Registrations& r, const QTemporaryDir& work) {
                      // The registered path exists but is a folder, so an existence check alone
                      // would not be enough to give this code.
                      r.Write("folder.reg", Reg(kCosmo, work.path()));
                      return QString::fromLatin1(kCosmo);
                    },
                    nullptr, 0x8007007Eu, "Le module spécifié est introuvable"},
        FailureCase{"LibraryNotLoadable",
                    [](Registrations& r, const QTemporaryDir& work) {
                      const QString path = work.filePath(QStringLiteral("texte.so"));
                      QFile file(path);
                      // The file closes when the lambda returns, so its text is on disk before the
                      // creation tries to load it.
                      if (file.open(QIODevice::WriteOnly)) file.write("pas une bibliothèque\n");
                      r.Write("text.reg", Reg(kCosmo, path));
                      return QString::fromLatin1(kCosmo);
                    },
                    nullptr, 0x8007007Eu, "Le module spécifié est introuvable"},
        FailureCase{"LibraryNotAPlugin",
                    [](Registrations& r, const QTemporaryDir&) {
                      // This library exists and can be loaded, so the code changes: the module is
                      // found, but it cannot supply the class. The four cases before it never get
                      // that far.
                      const QString library = NonPluginLibrary();
                      if (library.isEmpty()) return QString();
                      r.Write("plain.reg", Reg(kCosmo, library));
                      return QString::fromLatin1(kCosmo);
                    },
                    nullptr, 0x80040111u, "ClassFactory ne peut pas fournir la classe demandée"},
        FailureCase{"OtherQtPlugin",
                    [](Registrations& r, const QTemporaryDir&) {
                      // A genuine Qt plug-in, but of another interface; being a plug-in is not
                      // enough, and the result equals that of a plain library.
                      const QString library = OtherQtPlugin();
                      if (library.isEmpty()) return QString();
                      r.Write("qt.reg", Reg(kCosmo, library));
                      return QString::fromLatin1(kCosmo);
                    },
                    nullptr, 0x80040111u, "ClassFactory ne peut pas fournir la classe demandée"},
        FailureCase{"ClassNotServed",
                    [](Registrations& r, const QTemporaryDir&) {
                      // The component is the right one and is registered for this id, yet it does
                      // not provide the class.
                      r.Write("unserved.reg", Reg(kUnserved, Registrations::TestComponent()));
                      return QString::fromLatin1(kUnserved);
                    },
                    nullptr, 0x80040111u, "ClassFactory ne peut pas fournir la classe demandée"},
        FailureCase{"CreationRefused",
                    [](Registrations& r, const QTemporaryDir&) {
                      // Here the registration is in order and the refusal comes from the
                      // component, told by failCreate which class to refuse. Its own description
                      // replaces the standard text for 0x80004005, "Erreur non spécifiée".
                      r.Install({}, {1, 2});
                      return QString::fromLatin1(kCosmo);
                    },
                    kCosmo, 0x80004005u, "Création refusée par le composant de test"}),
    testing_support::RowName());

TEST_F(ComponentHostTest, WithoutTheComponentSystemNothingIsCreated) {
  registrations_.Install({}, {1});
  platform::CoUninitialize();
  // Initialises again when the test is left by whatever path, including a failed assertion.
  // Otherwise the count would stay at zero for the tests that follow.
  struct Restore {
    ~Restore() { platform::CoInitialize(nullptr); }
  } restore;
  QWidget owner;
  try {
    platform::CoCreateControl(QString::fromLatin1(kCosmo), &owner);
    ADD_FAILURE() << "the control was created";
  } catch (const platform::EOleSysError& error) {
    EXPECT_EQ(static_cast<std::uint32_t>(error.ErrorCode()), 0x800401F0u);
    EXPECT_EQ(error.Message(), QStringLiteral("CoInitialize n'a pas été appelé"));
  }
  // An empty journal shows that the component was not asked to create anything before the refusal.
  EXPECT_TRUE(Journal().isEmpty());
}

TEST_F(ComponentHostTest, ARelativeLibraryIsTakenAgainstTheRegistrationFolder) {
  QDir(registrations_.Folder()).mkpath(QStringLiteral("composants"));
  const QString copy = registrations_.Folder() + QStringLiteral("/composants/controle.so");
  // This makes a symbolic link, so the component is reachable under a path inside the registration
  // folder.
  ASSERT_TRUE(QFile::link(Registrations::TestComponent(), copy));
  registrations_.Write("relative.reg", Reg(kBlaxxun, QStringLiteral("composants/controle.so")));
  // The answer is the link's own path, not that of the library it leads to.
  EXPECT_EQ(platform::RegisteredLibrary(QString::fromLatin1(kBlaxxun)), copy);

  QWidget owner;
  const auto control = platform::CoCreateControl(QString::fromLatin1(kBlaxxun), &owner);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->widget()->parentWidget(), &owner);
  // Comparing the whole list also shows that the control was created exactly once.
  EXPECT_EQ(Journal(), QStringList{QStringLiteral("create ") + kBlaxxun});
}

TEST_F(ComponentHostTest, ALibraryThatIsNoPluginOfOursIsNeverLoaded) {
  const QString library = NotAPlugin();
  ASSERT_TRUE(QFile::exists(library)) << library.toStdString();
  registrations_.Write("plain.reg", Reg(kCosmo, library));
  QWidget owner;
  // The second attempt must be refused like the first, whatever the first one left behind.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    try {
      platform::CoCreateControl(QString::fromLatin1(kCosmo), &owner);
      ADD_FAILURE() << "the control was created";
    } catch (const platform::EOleSysError& error) {
      EXPECT_EQ(static_cast<std::uint32_t>(error.ErrorCode()), 0x80040111u);
    }
  }
  const QByteArray name = QFile::encodeName(library);
  // RTLD_NOLOAD returns a handle only for a library already in the process, so null proves that
  // neither attempt loaded it. This must come before the real load below.
  EXPECT_EQ(dlopen(name.constData(), RTLD_NOW | RTLD_NOLOAD), nullptr);
  EXPECT_TRUE(Journal().isEmpty()) << Journal().join('\n').toStdString();

  // Loaded, the library does say so.
  void* handle = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  // Shows that the library's constructor does write to this journal. Without this step the empty
  // journal above would prove nothing.
  EXPECT_EQ(Journal(), QStringList{QStringLiteral("loaded not-a-plugin")});
  dlclose(handle);
}

TEST_F(ComponentHostTest, ClassIdsCompareWithoutRegardToCase) {
  // The id is registered in lower case and asked for as the class list spells it. The second id
  // has no registration at all, which gives an empty path and not an error.
  registrations_.Write("lower.reg",
                       Reg(QString::fromLatin1(kCosmo).toLower(), Registrations::TestComponent()));
  QWidget owner;
  EXPECT_NE(platform::CoCreateControl(QString::fromLatin1(kCosmo), &owner), nullptr);
  EXPECT_TRUE(platform::RegisteredLibrary(QStringLiteral("{0BADC1A5-0000-4000-8000-000000000002}"))
                  .isEmpty());
}

// A control placed in a shown form, as the main form does at the first load.
class OleControlTest : public ComponentHostTest {
 protected:
  // The form is shown and its events are processed before any control is placed, so the menu bar
  // and the client area already have their real sizes when a test measures them.
  void SetUp() override {
    ComponentHostTest::SetUp();
    registrations_.Install({}, {1, 3});
    form_.menuBar()->addMenu(QStringLiteral("&Fichier"));
    form_.resize(544, 375);
    form_.show();
    QApplication::processEvents();
  }

  // Where the host window lies in the form, and the client area's own rectangle there.
  QRect InForm(const QWidget* widget) const {
    // mapTo needs the form to be an ancestor of the widget, so this works only once the control
    // has been placed.
    return QRect(widget->mapTo(&form_, QPoint(0, 0)), widget->size());
  }

  EmptyForm form_;
};

TEST_F(OleControlTest, FillsTheClientAreaBelowTheMenuAndFollowsTheFormsSize) {
  TOleControl control(&form_, {kCosmo, TControlData::cfBackColor | TControlData::cfEnabled});
  control.SetParent(&form_);
  control.SetAlign(platform::alClient);
  // Lets pending layout and resize events run, so the rectangles below are the settled ones.
  QApplication::processEvents();
  QWidget* host = control.HostWindow();
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(host->isVisible());
  EXPECT_EQ(InForm(host), InForm(form_.ClientArea()));
  // QRect::bottom() is the last row inside the rectangle, hence the + 1. A menu bar 20 pixels high
  // at the top has bottom 19, and the host may start at row 20.
  EXPECT_GE(InForm(host).top(), form_.menuBar()->geometry().bottom() + 1);
  EXPECT_EQ(InForm(host).bottom(), form_.height() - 1);
  EXPECT_EQ(InForm(host).width(), form_.width());

  const QSize before = host->size();
  form_.resize(700, 500);
  QApplication::processEvents();
  // Guards the comparisons that follow: they would also hold if neither the host nor the client
  // area had followed the form.
  EXPECT_NE(host->size(), before);
  EXPECT_EQ(InForm(host), InForm(form_.ClientArea()));
  EXPECT_EQ(InForm(host).bottom(), form_.height() - 1);
  EXPECT_EQ(InForm(host).width(), 700);
  // The component's window fills the host.
  auto* shown = form_.findChild<QLabel*>(QStringLiteral("TestControl"));
  ASSERT_NE(shown, nullptr);
  // findChild searches the whole tree below the form, so the label is found inside the host; its
  // size must follow the host's, not just its first size.
  EXPECT_EQ(shown->size(), host->size());
}

TEST_F(OleControlTest, PutsTheSourceAsUnicodeText) {
  TOleControl control(&form_, {kCosmo, TControlData::cfBackColor});
  control.SetParent(&form_);
  control.SetAlign(platform::alClient);
  const QString world = QStringLiteral("/mondes/été/мир 世界.wrl");
  // The same value is put twice on purpose: both puts must reach the component, so the wrapper may
  // not skip a value that has not changed. The accents and Chinese characters would be damaged by
  // a narrow single-byte conversion on the way.
  control.SetWideStringProp(1, world);
  control.SetWideStringProp(1, world);
  EXPECT_EQ(Journal(),
            (QStringList{QStringLiteral("create ") + kCosmo, "put 1 " + world, "put 1 " + world}));
  auto* shown = form_.findChild<QLabel*>(QStringLiteral("TestControl"));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text(), world);
}

TEST_F(OleControlTest, ARefusedPutRaisesTheControlsDescription) {
  // Has to stay in scope until the put, since the component is made to refuse puts, not the
  // creation.
  const ScopedEnv refuse("PELORANE_TEST_FAIL_PUT", kCosmo);
  TOleControl control(&form_, {kCosmo, TControlData::cfBackColor});
  control.SetParent(&form_);
  try {
    control.SetWideStringProp(1, QStringLiteral("/mondes/maison.wrl"));
    ADD_FAILURE() << "the put was accepted";
  } catch (const platform::EOleException& error) {
    EXPECT_EQ(static_cast<std::uint32_t>(error.ErrorCode()), 0x80020009u);
    EXPECT_EQ(error.Message(), QStringLiteral("Source refusée par le composant de test"));
  }
  // The journal holds the creation alone, so a refused put leaves no line.
  EXPECT_EQ(Journal(), QStringList{QStringLiteral("create ") + kCosmo});
}

TEST_F(OleControlTest, DestructionReleasesTheControlAndRemovesItsWindow) {
  // A QPointer turns null when its widget is deleted, so the host can be checked after the control
  // is gone without touching freed memory.
  QPointer<QWidget> host;
  {
    TOleControl control(&form_, {kBlaxxun, 0});
    control.SetParent(&form_);
    control.SetAlign(platform::alClient);
    host = control.HostWindow();
    // Confirms that the window is there before the scope ends; otherwise its absence afterwards
    // would mean nothing.
    ASSERT_NE(form_.findChild<QLabel*>(QStringLiteral("TestControl")), nullptr);
  }
  QApplication::processEvents();
  EXPECT_TRUE(host.isNull());
  EXPECT_EQ(form_.findChild<QLabel*>(QStringLiteral("TestControl")), nullptr);
  EXPECT_TRUE(form_.ClientArea()->findChildren<QWidget*>().isEmpty());
  // One creation and one destruction, in that order: the component's object is released together
  // with the wrapper, and only once.
  EXPECT_EQ(Journal(), (QStringList{QStringLiteral("create ") + kBlaxxun,
                                    QStringLiteral("destroy ") + kBlaxxun}));
}

// A combination of flags and call order, with whether the host must take over the control's
// colour.
struct BackColourCase {
  const char* name;
  unsigned flags;
  bool putFirst;
  bool taken;
};

void PrintTo(const BackColourCase& c, std::ostream* os) { *os << c.name; }

class BackColourTest : public OleControlTest, public testing::WithParamInterface<BackColourCase> {};

TEST_P(BackColourTest, IsTakenFromTheControlOnlyWhenTheWrapperAsks) {
  const BackColourCase& c = GetParam();
  TOleControl control(&form_, {kCosmo, c.flags});
  // A put before the control has a parent. The control changes colour once it shows a source, so
  // the "AtAnEarlierPut" row passes only if the colour was read before the value reached the
  // control.
  if (c.putFirst) control.SetWideStringProp(1, QStringLiteral("/mondes/maison.wrl"));
  control.SetParent(&form_);
  control.SetAlign(platform::alClient);
  QWidget* host = control.HostWindow();
  // Compared as two booleans so that one line covers both outcomes: where the colour is not asked
  // for, the host must have a different one.
  EXPECT_EQ(host->palette().color(QPalette::Window) == kControlBackColor, c.taken);
  EXPECT_EQ(host->autoFillBackground(), c.taken);
}

// The colour depends on cfBackColor alone: cfEnabled neither brings it nor prevents it, and an
// early put does not change the answer.
INSTANTIATE_TEST_SUITE_P(
    Table, BackColourTest,
    testing::Values(BackColourCase{"WhenPlaced", TControlData::cfBackColor, false, true},
                    BackColourCase{"AtAnEarlierPut", TControlData::cfBackColor, true, true},
                    BackColourCase{"WithEnabledToo",
                                   TControlData::cfBackColor | TControlData::cfEnabled, false,
                                   true},
                    BackColourCase{"NotAsked", 0, false, false},
                    BackColourCase{"NotAskedWithPut", 0, true, false},
                    BackColourCase{"EnabledOnly", TControlData::cfEnabled, false, false}),
    testing_support::RowName());

}  // namespace
